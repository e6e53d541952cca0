// The draft pool's workers and its count of items still to do. Every item added is counted,
// and counted done even when its callback raises, so a flush waits for exactly what was queued
// and never for items that will not come. No lock is held during a callback or while another
// lock is taken.
#include "report/export/vdxDraftPool.h"

#include "report/export/vdxAssert.h"

namespace report {

namespace {

constexpr const char* DraftPoolUnit = "vdxDraftPool";
// A worker left alone starts when this many items wait for it, so that it works on a batch
// while the export goes on producing pages.
constexpr size_t WakeQueueSize = 8;

}  // namespace

TDpThread::TDpThread(TDpDraftPool& pool) : FPool(pool), FThread([this] { Run(); }) {}

TDpThread::~TDpThread() {
  {
    std::lock_guard lock(FLock);
    FStopping = true;
  }
  FWakeEvent.notify_one();
  FThread.join();
}

void TDpThread::Give(TObject* item) {
  ++FPending;
  bool wake = false;
  {
    std::lock_guard lock(FLock);
    FQueue.push_back(item);
    if (FQueue.size() == WakeQueueSize) FAwake = true;
    wake = FAwake || FDraining;
  }
  if (wake) FWakeEvent.notify_one();
}

void TDpThread::Drain() {
  {
    std::lock_guard lock(FLock);
    FDraining = true;
  }
  FWakeEvent.notify_one();
}

TObject* TDpThread::Take() {
  std::unique_lock lock(FLock);
  FWakeEvent.wait(lock, [this] { return FStopping || ((FAwake || FDraining) && !FQueue.empty()); });
  if (FQueue.empty()) return nullptr;
  TObject* item = FQueue.back();
  FQueue.pop_back();
  if (FQueue.empty()) FAwake = false;
  return item;
}

void TDpThread::Run() {
  while (TObject* item = Take()) {
    FPool.Process(*item);
    --FPending;
  }
}

TDpDraftPool::TDpDraftPool(int workerCount, TCallback callback) : FCallback(std::move(callback)) {
  vdxAssert(workerCount >= 1, DraftPoolUnit, "A draft pool needs a worker");
  for (int i = 0; i < workerCount; ++i) FWorkers.push_back(std::make_unique<TDpThread>(*this));
}

TDpDraftPool::~TDpDraftPool() { FWorkers.clear(); }

void TDpDraftPool::Add(std::unique_ptr<TObject> item) {
  TObject* added = item.get();
  {
    std::lock_guard lock(FQueueLock);
    FDrafts.push_back(std::move(item));
  }
  {
    std::lock_guard lock(FCountLock);
    ++FExpected;
  }
  TDpThread* least = FWorkers.front().get();
  for (const auto& worker : FWorkers)
    if (worker->Pending() < least->Pending()) least = worker.get();
  least->Give(added);
}

void TDpDraftPool::Flush() {
  for (const auto& worker : FWorkers) worker->Drain();
  std::unique_lock lock(FCountLock);
  FDoneEvent.wait(lock, [this] { return FExpected == 0; });
  for (const auto& draft : FDrafts)
    for (const auto& [item, failure] : FFailures)
      if (item == draft.get()) std::rethrow_exception(failure);
}

void TDpDraftPool::Process(TObject& item) {
  std::exception_ptr failure;
  try {
    FCallback(item);
  } catch (...) {
    failure = std::current_exception();
  }
  bool done;
  {
    std::lock_guard lock(FCountLock);
    if (failure) FFailures.emplace_back(&item, failure);
    done = --FExpected == 0;
  }
  if (done) FDoneEvent.notify_all();
}

}  // namespace report
