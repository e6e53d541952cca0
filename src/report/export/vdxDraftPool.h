// The worker pool of the Excel export's one-sheet-per-page layout: a fixed set of threads that
// run one callback per queued item, while the caller keeps feeding items, then waits for all of
// them. It knows nothing of reports or workbooks; the items are opaque objects it owns.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/rtl/Object.h"

namespace report {

class TDpDraftPool;

// One worker: its queue of items given and not yet taken, and the thread draining it. It starts
// working once eight items have piled up, or when the pool is flushed or freed; it takes the
// most recently given item first.
class TDpThread {
public:
  explicit TDpThread(TDpDraftPool& pool);
  // Wakes the thread, lets it finish its queue and waits for it to end.
  ~TDpThread();
  TDpThread(const TDpThread&) = delete;
  TDpThread& operator=(const TDpThread&) = delete;

  // Queues item (not owned) for this worker.
  void Give(TObject* item);
  // From now on the worker works until its queue is empty and takes new items at once.
  void Drain();
  // Items given and not yet finished; read without a lock, a load estimate only.
  int Pending() const { return FPending.load(); }

private:
  void Run();
  // The next item to work on, waiting for the wake-up; null when the thread is to end.
  TObject* Take();

  TDpDraftPool& FPool;
  std::mutex FLock;
  std::condition_variable FWakeEvent;
  std::vector<TObject*> FQueue;
  bool FAwake = false;
  bool FDraining = false;
  bool FStopping = false;
  std::atomic<int> FPending{0};
  std::thread FThread;
};

class TDpDraftPool {
public:
  // Called on a worker thread for each item; items are worked on concurrently.
  using TCallback = std::function<void(TObject& item)>;

  // Starts workerCount (at least 1) workers.
  TDpDraftPool(int workerCount, TCallback callback);
  // Lets the workers finish what they were given, then frees them and the items.
  ~TDpDraftPool();
  TDpDraftPool(const TDpDraftPool&) = delete;
  TDpDraftPool& operator=(const TDpDraftPool&) = delete;

  // Takes item and gives it to the worker with the fewest pending items (the first of equals).
  // Called from one thread, the one that flushes.
  void Add(std::unique_ptr<TObject> item);
  // Waits until every item added so far has been worked on. When callbacks raised, the first
  // failure in queue order is raised again here; the other items are done all the same.
  void Flush();

  // The items in the order they were added; read after Flush.
  int DraftCount() const { return int(FDrafts.size()); }
  TObject* Draft(int index) const { return FDrafts[size_t(index)].get(); }
  int WorkerCount() const { return int(FWorkers.size()); }

private:
  friend class TDpThread;
  // Runs the callback for item on the calling worker and counts it done, whatever it raises.
  void Process(TObject& item);

  TCallback FCallback;
  // Guards FDrafts.
  std::mutex FQueueLock;
  std::vector<std::unique_ptr<TObject>> FDrafts;
  // Guards FExpected and FFailures.
  std::mutex FCountLock;
  std::condition_variable FDoneEvent;
  int FExpected = 0;
  std::vector<std::pair<const TObject*, std::exception_ptr>> FFailures;
  std::vector<std::unique_ptr<TDpThread>> FWorkers;
};

}  // namespace report
