// Threads as the tests of the platform's threads and of their users drive them: a body started
// on a platform thread, a signal that it freed itself, and the main thread's queue run until a
// condition holds, the way a waiting reader runs it. That last is the one way a test outside the
// GUI waits: for a condition, with a deadline, never for a time. Header only: the runtime is all
// it needs.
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

// How long a test waits for what it expects before it fails: far more than a loaded 2-core
// machine under the sanitizers takes, far less than CTest's limit for a whole test program.
inline constexpr std::chrono::seconds Patience{60};

// Runs the main thread's queued calls until done() holds; false once patience has passed. On
// another thread it only waits. A state changed without WakeWaiters is looked at every tenth of a
// second. The caller says what it waited for and what it saw:
// ASSERT_TRUE(PumpMainThreadUntil([&] { return n == 3; })) << "three calls; seen " << n;
// A short patience with EXPECT_FALSE gives a wrong change the time to show where nothing may
// change.
inline bool PumpMainThreadUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds patience = Patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    const uint64_t seen = MainThreadWakeCount();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    WaitForMainThreadWork(seen, 100);
  }
}

}  // namespace thread_tools
