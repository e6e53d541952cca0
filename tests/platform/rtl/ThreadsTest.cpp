// Threads and the main-thread queue: calls handed to the main thread with their errors, the
// thread freeing itself, which thread is which, the event loop's wake, and waiting for a change
// without spinning.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Threads.h"
#include "support/ThreadTools.h"

namespace {

using namespace std::chrono_literals;
using thread_tools::Patience;
using thread_tools::PumpMainThreadUntil;
using thread_tools::StartThread;
using thread_tools::TFreedSignal;

constexpr int PatienceMs = int(std::chrono::milliseconds(Patience).count());

// Waits off the main thread, so that the calls queued meanwhile stay queued for the test to run.
bool WaitLeavingTheQueue(const std::function<bool()>& done) {
  return std::async(std::launch::async, [&] { return PumpMainThreadUntil(done); }).get();
}

TEST(ThreadTest, SynchronizeRunsOnTheMainThreadWaitsForTheCallAndCarriesItsError) {
  std::atomic<bool> freed{false};
  auto signal = std::make_shared<TFreedSignal>(freed);
  bool bodyOnMainThread = true;
  bool bodyIsCurrent = false;
  bool callOnMainThread = false;
  bool callDoneBeforeReturn = false;
  std::string error;
  StartThread([&, signal] {
    TThread* self = TThread::CurrentThread();
    bodyIsCurrent = self != nullptr;
    bodyOnMainThread = IsMainThread();
    self->Synchronize([&] { callOnMainThread = IsMainThread(); });
    callDoneBeforeReturn = callOnMainThread;
    try {
      self->Synchronize([] { throw Exception("sem papel"); });
    } catch (const Exception& e) {
      error = e.Message();
    }
    throw Exception("escapes the body");
  });
  signal.reset();

  ASSERT_TRUE(PumpMainThreadUntil([&] { return freed.load(); }));
  EXPECT_TRUE(bodyIsCurrent);
  EXPECT_FALSE(bodyOnMainThread);
  EXPECT_TRUE(callOnMainThread);
  EXPECT_TRUE(callDoneBeforeReturn);
  EXPECT_EQ(error, "sem papel");
}

TEST(ThreadTest, OutsideAThreadOfOursNothingIsQueuedOrCurrent) {
  EXPECT_TRUE(IsMainThread());
  EXPECT_EQ(TThread::CurrentThread(), nullptr);
  EXPECT_FALSE(CheckSynchronize());
  bool plainIsMain = true;
  bool plainSynchronized = true;
  TThread* plainCurrent = nullptr;
  std::thread([&] {
    plainIsMain = IsMainThread();
    plainSynchronized = CheckSynchronize();
    plainCurrent = TThread::CurrentThread();
  }).join();
  EXPECT_FALSE(plainIsMain);
  EXPECT_FALSE(plainSynchronized);
  EXPECT_EQ(plainCurrent, nullptr);
}

// What an event loop does: the wake only schedules, and the loop later runs CheckSynchronize.
TEST(ThreadTest, AQueuedCallWakesTheEventLoopWhichServesIt) {
  std::atomic<int> wakes{0};
  std::atomic<bool> wokeOnMainThread{false};
  SetMainThreadWake([&] {
    if (IsMainThread()) wokeOnMainThread.store(true);
    ++wakes;
  });
  std::atomic<bool> done{false};
  bool ran = false;
  StartThread([&] {
    TThread::CurrentThread()->Synchronize([&] { ran = true; });
    done.store(true);
    WakeWaiters();
  });
  ASSERT_TRUE(WaitLeavingTheQueue([&] { return wakes.load() > 0; }))
      << "the thread's call never woke the loop";
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_TRUE(ran);
  EXPECT_TRUE(PumpMainThreadUntil([&] { return done.load(); }));
  SetMainThreadWake(nullptr);
  EXPECT_EQ(wakes.load(), 1);
  EXPECT_FALSE(wokeOnMainThread.load());

  // A wake installed while a call already waits runs at once.
  std::atomic<bool> later{false};
  const uint64_t beforeQueuing = MainThreadWakeCount();
  StartThread([&] {
    TThread::CurrentThread()->Synchronize([] {});
    later.store(true);
    WakeWaiters();
  });
  // Queuing counts as a wake.
  ASSERT_TRUE(WaitLeavingTheQueue([&] { return MainThreadWakeCount() != beforeQueuing; }))
      << "the thread's call never counted as a wake";
  int installWakes = 0;
  SetMainThreadWake([&] { ++installWakes; });
  SetMainThreadWake(nullptr);
  EXPECT_EQ(installWakes, 1);
  EXPECT_TRUE(PumpMainThreadUntil([&] { return later.load(); }));
}

// A posted call returns at once, wakes the loop, and runs in its turn when the main thread runs
// its queue; one that raises is dropped and the queue goes on.
TEST(ThreadTest, APostedCallRunsInItsTurnAndItsErrorIsDropped) {
  int wakes = 0;
  SetMainThreadWake([&] { ++wakes; });
  std::string order;
  QueueOnMainThread([&] { order += "a"; });
  QueueOnMainThread([&] {
    order += "b";
    throw Exception("dropped");
  });
  QueueOnMainThread([&] {
    order += "c";
    QueueOnMainThread([&] { order += "d"; });
  });
  SetMainThreadWake(nullptr);
  EXPECT_EQ(wakes, 3);
  EXPECT_EQ(order, "");
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(order, "abcd");
  EXPECT_FALSE(CheckSynchronize());
}

// A wait that missed its wake would end only at its timeout, which is as long as a test's patience.
TEST(ThreadTest, WaitingNeverMissesAWakeAndEndsAtItsTimeout) {
  uint64_t seen = MainThreadWakeCount();
  std::thread([] { WakeWaiters(); }).join();
  auto start = std::chrono::steady_clock::now();
  WaitForMainThreadWork(seen, PatienceMs);
  EXPECT_LT(std::chrono::steady_clock::now() - start, Patience)
      << "the wake came before the wait, which waited all the same";

  start = std::chrono::steady_clock::now();
  WaitForMainThreadWork(MainThreadWakeCount(), 30);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);

  std::chrono::steady_clock::duration waited{};
  uint64_t before = MainThreadWakeCount();
  std::thread waiter([&] {
    const auto waiting = std::chrono::steady_clock::now();
    WaitForMainThreadWork(before, PatienceMs);
    waited = std::chrono::steady_clock::now() - waiting;
  });
  WakeWaiters();
  waiter.join();
  EXPECT_LT(waited, Patience) << "the waiting thread was released by its timeout, not by the wake";
}

}  // namespace
