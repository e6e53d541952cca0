// The draft pool with plain items and callbacks: which worker gets an item, when a worker
// starts and what it takes first, the queue order of the results, and that a failing callback
// is still counted done and reported by Flush instead of leaving it waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "platform/rtl/Exceptions.h"
#include "report/export/vdxDraftPool.h"
#include "support/RaisedMessage.h"
#include "support/ThreadTools.h"

using namespace report;

namespace {

using namespace std::chrono_literals;
using thread_tools::PumpMainThreadUntil;

// How long a test gives a worker that wrongly starts early the time to show it; a worker that
// keeps the rule never starts, however long the test looks.
constexpr auto EarlyStartWindow = 50ms;

struct TItem : TObject {
  explicit TItem(int number) : Number(number) {}
  int Number;
  int Runs = 0;
  std::thread::id Thread;
};

// What the callbacks saw, in the order they started.
struct TLog {
  std::mutex Lock;
  std::vector<int> Started;
  void Note(TItem& item) {
    std::lock_guard lock(Lock);
    Started.push_back(item.Number);
    item.Thread = std::this_thread::get_id();
    ++item.Runs;
  }
  size_t Count() {
    std::lock_guard lock(Lock);
    return Started.size();
  }
};

TItem& ItemAt(const TDpDraftPool& pool, int index) {
  return *static_cast<TItem*>(pool.Draft(index));
}

void AddItems(TDpDraftPool& pool, int from, int to) {
  for (int i = from; i < to; ++i) pool.Add(std::make_unique<TItem>(i));
}

TEST(DraftPool, ItemsAlternateBetweenWorkersAndWaitForFlush) {
  TLog log;
  TDpDraftPool pool(2, [&](TObject& item) { log.Note(static_cast<TItem&>(item)); });
  AddItems(pool, 0, 5);
  EXPECT_FALSE(PumpMainThreadUntil([&] { return log.Count() > 0; }, EarlyStartWindow))
      << "no worker has eight items before Flush";
  pool.Flush();
  ASSERT_EQ(pool.DraftCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ItemAt(pool, i).Number, i);
    EXPECT_EQ(ItemAt(pool, i).Runs, 1);
    EXPECT_EQ(ItemAt(pool, i).Thread, ItemAt(pool, i % 2).Thread) << i;
  }
  EXPECT_NE(ItemAt(pool, 0).Thread, ItemAt(pool, 1).Thread);
}

TEST(DraftPool, AWorkerWakesAtItsEighthItemAndTakesTheLatestFirst) {
  TLog log;
  std::mutex gateLock;
  std::condition_variable gate;
  bool open = false;
  TDpDraftPool pool(1, [&](TObject& item) {
    log.Note(static_cast<TItem&>(item));
    std::unique_lock lock(gateLock);
    gate.wait(lock, [&] { return open; });
  });
  AddItems(pool, 0, 7);
  EXPECT_FALSE(PumpMainThreadUntil([&] { return log.Count() > 0; }, EarlyStartWindow))
      << "the worker started before its eighth item";
  AddItems(pool, 7, 8);
  ASSERT_TRUE(PumpMainThreadUntil([&] { return log.Count() > 0; }))
      << "the worker did not start at its eighth item";
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(log.Started[0], 7);
  AddItems(pool, 8, 20);
  {
    std::lock_guard lock(gateLock);
    open = true;
  }
  gate.notify_all();
  pool.Flush();
  EXPECT_EQ(log.Count(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(ItemAt(pool, i).Number, i);
    EXPECT_EQ(ItemAt(pool, i).Runs, 1);
  }
}

// Flush returns only once the last item is done, whatever the number of workers and items,
// also when nothing was queued.
TEST(DraftPool, FlushWaitsForExactlyTheItemsQueued) {
  for (const auto& [workers, items] : {std::pair{1, 0}, {1, 3}, {3, 3}, {4, 2}, {2, 30}}) {
    std::atomic<int> done{0};
    TDpDraftPool pool(workers, [&](TObject&) {
      std::this_thread::sleep_for(5ms);
      ++done;
    });
    AddItems(pool, 0, items);
    pool.Flush();
    EXPECT_EQ(done.load(), items) << workers << " workers";
  }
}

// A callback that raises leaves its item done: the others run, Flush ends and raises the first
// failure in queue order, and the pool can be flushed again.
TEST(DraftPool, AFailingItemIsCountedDoneAndReported) {
  std::atomic<int> runs{0};
  TDpDraftPool pool(2, [&](TObject& object) {
    ++runs;
    const int number = static_cast<TItem&>(object).Number;
    if (number % 3 == 1) throw Exception("item " + std::to_string(number) + " failed");
  });
  AddItems(pool, 0, 10);
  EXPECT_EQ(MessageOf<Exception>([&] { pool.Flush(); }), "item 1 failed");
  EXPECT_EQ(runs.load(), 10);
  AddItems(pool, 10, 11);
  EXPECT_EQ(MessageOf<Exception>([&] { pool.Flush(); }), "item 1 failed");
  EXPECT_EQ(runs.load(), 11);
}

TEST(DraftPool, FreeingThePoolFinishesWhatWasGiven) {
  std::atomic<int> runs{0};
  {
    TDpDraftPool pool(3, [&](TObject&) { ++runs; });
    AddItems(pool, 0, 5);
  }
  EXPECT_EQ(runs.load(), 5);
}

}  // namespace
