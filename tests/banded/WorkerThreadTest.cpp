// The worker thread and the main-thread queue: where steps run, the order of a step, stopping,
// calls handed to the main thread with their errors, the thread freeing itself, and waiting for
// a change without spinning.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "BandedTestWorkers.h"
#include "banded/RLUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

using namespace std::chrono_literals;

using banded_test_workers::PumpMainThreadUntil;

// Held only by a worker's calls: its destruction shows that the worker freed itself.
struct FreedSignal {
  explicit FreedSignal(std::atomic<bool>& flag) : Flag(flag) {}
  ~FreedSignal() {
    Flag.store(true);
    WakeWaiters();
  }
  std::atomic<bool>& Flag;
};

TEST(WorkerThreadTest, SynchronizedStepsRunOnTheMainThreadUntilTerminated) {
  std::atomic<bool> freed{false};
  auto signal = std::make_shared<FreedSignal>(freed);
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
  auto signal = std::make_shared<FreedSignal>(freed);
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
  auto signal = std::make_shared<FreedSignal>(freed);
  int routineRuns = 0;
  TRLThread* worker = NewWorkerThread([&routineRuns] { ++routineRuns; }, true, false,
                                      [signal] { throw Exception("falha"); });
  signal.reset();
  worker->Start();
  ASSERT_TRUE(PumpMainThreadUntil([&] { return freed.load(); }));
  EXPECT_EQ(routineRuns, 0);
}

TEST(WorkerThreadTest, OutsideAWorkerCallsRunWhereTheyAreMade) {
  EXPECT_TRUE(IsMainThread());
  EXPECT_FALSE(CheckSynchronize());
  std::thread::id ranOn;
  bool plainThreadIsMain = true;
  bool plainThreadSynchronized = true;
  std::thread plain([&] {
    plainThreadIsMain = IsMainThread();
    plainThreadSynchronized = CheckSynchronize();
    RunOnMainThread([&] { ranOn = std::this_thread::get_id(); });
  });
  std::thread::id plainId = plain.get_id();
  plain.join();
  EXPECT_FALSE(plainThreadIsMain);
  EXPECT_FALSE(plainThreadSynchronized);
  EXPECT_EQ(ranOn, plainId);
}

TEST(WorkerThreadTest, WaitingNeverMissesAWakeAndEndsAtItsTimeout) {
  uint64_t seen = MainThreadWakeCount();
  std::thread([] { WakeWaiters(); }).join();
  auto start = std::chrono::steady_clock::now();
  WaitForMainThreadWork(seen, -1);  // the wake came before the wait: no blocking
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

  start = std::chrono::steady_clock::now();
  WaitForMainThreadWork(MainThreadWakeCount(), 30);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);

  std::atomic<bool> released{false};
  uint64_t before = MainThreadWakeCount();
  std::thread waiter([&] {
    WaitForMainThreadWork(before, -1);
    released.store(true);
  });
  WakeWaiters();
  waiter.join();
  EXPECT_TRUE(released.load());
}

}  // namespace
