// Threads as the tests of the platform's threads and of their users drive them: a body started
// on a platform thread, a signal that it freed itself, and the main thread's queue run until a
// condition holds, the way a waiting reader runs it. Header only: the runtime is all it needs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/rtl/Threads.h"

namespace thread_tools {

// A platform thread whose body is a function.
class TBodyThread : public TThread {
public:
  explicit TBodyThread(std::function<void()> body) : FBody(std::move(body)) {}

protected:
  void Execute() override { FBody(); }

private:
  std::function<void()> FBody;
};

// Held only by a thread's body: its destruction shows that the thread freed itself.
struct TFreedSignal {
  explicit TFreedSignal(std::atomic<bool>& flag) : Flag(flag) {}
  ~TFreedSignal() {
    Flag.store(true);
    WakeWaiters();
  }
  std::atomic<bool>& Flag;
};

// Starts body on a new platform thread, which frees itself when body ends.
inline void StartThread(std::function<void()> body) { (new TBodyThread(std::move(body)))->Start(); }

// Runs the main thread's queued calls until done() holds; false once patience has passed.
inline bool PumpMainThreadUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds patience = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    const uint64_t seen = MainThreadWakeCount();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    WaitForMainThreadWork(seen, 100);
  }
}

}  // namespace thread_tools
