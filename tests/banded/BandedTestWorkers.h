// Worker threads as the tests of the worker thread, the page store and the preview drive them:
// a body started on a worker with a flag that tells when it ended; the main thread's queue is
// pumped by the shared PumpMainThreadUntil.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "banded/RLUtils.h"
#include "support/ThreadTools.h"

namespace banded_test_workers {

// Runs body on a worker thread; the returned flag is set once it has ended.
inline std::shared_ptr<std::atomic<bool>> StartWorker(std::function<void()> body) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  banded::NewWorkerThread(
      [body = std::move(body), done] {
        body();
        done->store(true);
        WakeWaiters();
      },
      false, false)
      ->Start();
  return done;
}

using thread_tools::PumpMainThreadUntil;

}  // namespace banded_test_workers
