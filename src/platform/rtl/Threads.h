// Threads of the program and the queue of calls they hand to the main thread. A thread runs its
// Execute once and frees itself; a call it hands over waits until the main thread has run it.
// The main thread runs the queue when it waits here or when its event loop pumps it: nothing
// here knows an event loop, so the loop installs a wake that schedules CheckSynchronize.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// A thread whose body is Execute. Made suspended; Start lets it run, after which the object
// belongs to the thread and is freed when Execute ends (an exception escaping it ends the thread
// quietly), so the caller may no longer touch it except from inside the body.
class TThread {
public:
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  virtual ~TThread() = default;

  // Starts the body on a new thread; call once. Raises EOutOfResources when no thread can be
  // made, in which case the object is freed and nothing runs.
  void Start();
  // Asks the body to stop; the body reads Terminated where it can stop.
  void Terminate() { FTerminated.store(true); }
  bool Terminated() const { return FTerminated.load(); }
  // Runs method on the main thread and returns when it has run there; an exception it raises
  // is raised again here. Called on the main thread, it runs method directly.
  void Synchronize(const std::function<void()>& method);

  // The thread whose body runs on the calling thread; null on the main thread and on threads
  // not made by TThread.
  static TThread* CurrentThread();

protected:
  TThread() = default;
  virtual void Execute() = 0;

private:
  void Run();

  std::atomic<bool> FTerminated{false};
};

// True on the thread that started the program.
bool IsMainThread();

// On the main thread: runs every call the threads have queued, in order, and answers whether
// there was any. On other threads it does nothing and answers false. The main thread must call
// it (or WaitForMainThreadWork, or run an event loop that pumps the queue) while it waits for a
// thread that synchronises.
bool CheckSynchronize();

// Hands call to the main thread's queue and returns at once, from any thread: it runs after the
// calls queued before it, the next time the main thread runs its queue (its event loop, or
// CheckSynchronize). What a window would post to itself to be done once the current work is over.
// The call handles its own errors: nobody is left to hear of one, so an exception it lets out is
// dropped and the queue goes on.
void QueueOnMainThread(std::function<void()> call);

// Installs what wakes the main thread's event loop when a call is queued: wake runs on the
// queuing thread with the queue locked, so it must only schedule CheckSynchronize on the main
// thread and call nothing of this header. Empty removes it. When calls are already waiting, the
// new wake runs at once.
void SetMainThreadWake(std::function<void()> wake);

// Waiting without spinning for a state another thread changes. Read MainThreadWakeCount before
// testing the state; if the state is not yet the wanted one, call WaitForMainThreadWork with
// that count. The changing thread calls WakeWaiters after the change, so a change made between
// the test and the wait is never missed.
uint64_t MainThreadWakeCount();
// Wakes every thread in WaitForMainThreadWork.
void WakeWaiters();
// Returns once the wake count differs from seenWakeCount, once queued calls have run (on the
// main thread, which runs them here), or after timeoutMs milliseconds (negative: no limit).
void WaitForMainThreadWork(uint64_t seenWakeCount, int timeoutMs = -1);
