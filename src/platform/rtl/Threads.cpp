// Threads and the main-thread queue. One mutex guards the queue, the wake count and the event
// loop's wake, so that queuing a call also wakes a main thread that waits and a wake is never
// called after its removal; calls run with the mutex released, so a call may queue further work
// or wake waiters.
#include "platform/rtl/Threads.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/rtl/Exceptions.h"

namespace {
namespace threads_detail {

// One call handed from a thread to the main thread; it lives on the thread's stack until Done.
struct TSyncCall {
  const std::function<void()>* Method = nullptr;
  // The call itself when it was posted rather than handed over by a waiting thread.
  std::function<void()> Posted;
  std::exception_ptr Error;
  bool Done = false;
};

class TMainThreadQueue {
public:
  void Run(TSyncCall& call) {
    std::unique_lock lock(FMutex);
    FCalls.push_back(&call);
    ++FWakeCount;
    FChanged.notify_all();
    if (FWakeLoop) FWakeLoop();
    FChanged.wait(lock, [&call] { return call.Done; });
  }

  // A posted call is owned by the queue; nobody waits for it.
  void Post(std::function<void()> method) {
    auto call = std::make_unique<TSyncCall>();
    call->Posted = std::move(method);
    call->Method = &call->Posted;
    std::lock_guard lock(FMutex);
    FCalls.push_back(call.release());
    ++FWakeCount;
    FChanged.notify_all();
    if (FWakeLoop) FWakeLoop();
  }

  bool RunQueued() {
    std::unique_lock lock(FMutex);
    return RunQueuedLocked(lock);
  }

  void SetWake(std::function<void()> wake) {
    std::lock_guard lock(FMutex);
    FWakeLoop = std::move(wake);
    if (FWakeLoop && !FCalls.empty()) FWakeLoop();
  }

  uint64_t WakeCount() {
    std::lock_guard lock(FMutex);
    return FWakeCount;
  }

  void Wake() {
    std::lock_guard lock(FMutex);
    ++FWakeCount;
    FChanged.notify_all();
  }

  void Wait(uint64_t seen, int timeoutMs, bool mainThread) {
    std::unique_lock lock(FMutex);
    auto ready = [&] { return FWakeCount != seen || (mainThread && !FCalls.empty()); };
    if (timeoutMs < 0)
      FChanged.wait(lock, ready);
    else
      FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    if (mainThread) RunQueuedLocked(lock);
  }

private:
  // Each finished call wakes its thread.
  bool RunQueuedLocked(std::unique_lock<std::mutex>& lock) {
    bool ran = false;
    while (!FCalls.empty()) {
      TSyncCall* call = FCalls.front();
      FCalls.pop_front();
      lock.unlock();
      if (call->Posted) {
        // Nobody waits to hear of a posted call's failure; the queue goes on.
        const std::unique_ptr<TSyncCall> posted(call);
        try {
          (*call->Method)();
        } catch (...) {
          // Posted calls report nothing back (see above): the next call still runs.
        }
        lock.lock();
        ran = true;
        continue;
      }
      try {
        (*call->Method)();
      } catch (...) {
        call->Error = std::current_exception();
      }
      lock.lock();
      call->Done = true;
      FChanged.notify_all();
      ran = true;
    }
    return ran;
  }

  std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<TSyncCall*> FCalls;
  uint64_t FWakeCount = 0;
  std::function<void()> FWakeLoop;
};

TMainThreadQueue& MainQueue() {
  static TMainThreadQueue queue;
  return queue;
}

// Taken while the program starts, which happens on its main thread.
const std::thread::id MainThreadId = std::this_thread::get_id();

thread_local TThread* Current = nullptr;

}  // namespace threads_detail
}  // namespace

void TThread::Start() {
  try {
    std::thread([this] { Run(); }).detach();
  } catch (const std::system_error&) {
    delete this;
    throw EOutOfResources(rtltext::OutOfResources);
  }
}

void TThread::Run() {
  threads_detail::Current = this;
  try {
    Execute();
  } catch (...) {
    // Nobody joins a thread that frees itself, so its body's error has no one to go to; escaping,
    // it would end the whole process.
  }
  threads_detail::Current = nullptr;
  delete this;
}

void TThread::Synchronize(const std::function<void()>& method) {
  if (IsMainThread()) {
    method();
    return;
  }
  threads_detail::TSyncCall call;
  call.Method = &method;
  threads_detail::MainQueue().Run(call);
  if (call.Error) std::rethrow_exception(call.Error);
}

TThread* TThread::CurrentThread() { return threads_detail::Current; }

bool IsMainThread() { return std::this_thread::get_id() == threads_detail::MainThreadId; }

void QueueOnMainThread(std::function<void()> call) {
  threads_detail::MainQueue().Post(std::move(call));
}

bool CheckSynchronize() { return IsMainThread() && threads_detail::MainQueue().RunQueued(); }

void SetMainThreadWake(std::function<void()> wake) {
  threads_detail::MainQueue().SetWake(std::move(wake));
}

uint64_t MainThreadWakeCount() { return threads_detail::MainQueue().WakeCount(); }

void WakeWaiters() { threads_detail::MainQueue().Wake(); }

void WaitForMainThreadWork(uint64_t seenWakeCount, int timeoutMs) {
  threads_detail::MainQueue().Wait(seenWakeCount, timeoutMs, IsMainThread());
}
