// Worker threads as the tests of the worker thread, the page store and the preview drive them:
// a body started on a worker with a flag that tells when it ended, and the main thread's queue
// run until a condition holds, the way a waiting reader runs it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "banded/RLUtils.h"

namespace banded_test_workers {

// Runs body on a worker thread; the returned flag is set once it has ended.
inline std::shared_ptr<std::atomic<bool>> StartWorker(std::function<void()> body) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  NewWorkerThread(
      [body = std::move(body), done] {
        body();
        done->store(true);
        WakeWaiters();
      },
      false, false)
      ->Start();
  return done;
}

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

}  // namespace banded_test_workers
