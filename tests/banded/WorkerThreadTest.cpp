// The worker thread over the platform's threads: where steps run, the order of a step, stopping,
// calls handed to the main thread with their errors, and the thread freeing itself.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "BandedTestWorkers.h"
#include "banded/RLUtils.h"
#include "platform/rtl/Exceptions.h"

using namespace banded;

namespace {

using banded_test_workers::PumpMainThreadUntil;
using thread_tools::TFreedSignal;

TEST(WorkerThreadTest, SynchronizedStepsRunOnTheMainThreadUntilTerminated) {
  std::atomic<bool> freed{false};
  auto signal = std::make_shared<TFreedSignal>(freed);
  std::vector<std::string> order;
  bool allOnMainThread = true;
  TRLThread* worker = nullptr;
  worker = NewWorkerThread([&order] { order.push_back("routine"); }, true, true,
                           [&, signal] {
                             order.push_back("method");
                             allOnMainThread = allOnMainThread && IsMainThread();
                             if (order.size() == 5) worker->Terminate();
                           });
  signal.reset();
  worker->Start();

  ASSERT_TRUE(PumpMainThreadUntil([&] { return freed.load(); }));
  EXPECT_EQ(order, (std::vector<std::string>{"method", "routine", "method", "routine", "method",
                                             "routine"}));
  EXPECT_TRUE(allOnMainThread);
}

TEST(WorkerThreadTest, RunOnMainThreadFromAWorkerWaitsForTheCallAndCarriesItsError) {
  std::atomic<bool> freed{false};
  auto signal = std::make_shared<TFreedSignal>(freed);
  bool workerOnMainThread = true;
  bool callOnMainThread = false;
  bool callDoneBeforeReturn = false;
  std::string error;
  TRLThread* worker = NewWorkerThread(
      [&, signal] {
        workerOnMainThread = IsMainThread();
        RunOnMainThread([&] { callOnMainThread = IsMainThread(); });
        callDoneBeforeReturn = callOnMainThread;
        try {
          RunOnMainThread([] { throw Exception("sem papel"); });
        } catch (const Exception& e) {
          error = e.Message();
        }
      },
      false, false);
  signal.reset();
  worker->Start();

  ASSERT_TRUE(PumpMainThreadUntil([&] { return freed.load(); }));
  EXPECT_FALSE(workerOnMainThread);
  EXPECT_TRUE(callOnMainThread);
  EXPECT_TRUE(callDoneBeforeReturn);
  EXPECT_EQ(error, "sem papel");
}

TEST(WorkerThreadTest, AnErrorEscapingTheBodyStillFreesTheWorker) {
  std::atomic<bool> freed{false};
  auto signal = std::make_shared<TFreedSignal>(freed);
  int routineRuns = 0;
  TRLThread* worker = NewWorkerThread([&routineRuns] { ++routineRuns; }, true, false,
                                      [signal] { throw Exception("falha"); });
  signal.reset();
  worker->Start();
  ASSERT_TRUE(PumpMainThreadUntil([&] { return freed.load(); }));
  EXPECT_EQ(routineRuns, 0);
}

TEST(WorkerThreadTest, OutsideAWorkerRunOnMainThreadCallsWhereItIsMade) {
  std::thread::id ranOn;
  std::thread plain([&] { RunOnMainThread([&] { ranOn = std::this_thread::get_id(); }); });
  std::thread::id plainId = plain.get_id();
  plain.join();
  EXPECT_EQ(ranOn, plainId);
}

}  // namespace
