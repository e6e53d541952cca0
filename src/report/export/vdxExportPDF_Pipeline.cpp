// One worker, taking jobs in the order given, so the results come back in that order without
// sorting; the walk bounds how many pages it lets wait (TvdxPDFExport::WriteFinishedPages).
#include "report/export/vdxExportPDF_Pipeline.h"

#include <chrono>
#include <utility>

TvdxPDFPagePipeline::~TvdxPDFPagePipeline() {
  if (!FWorker.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(FLock);
    FStopping = true;
    FJobs.clear();
  }
  FWake.notify_one();
  FWorker.join();
}

void TvdxPDFPagePipeline::Add(TPage page, TJob job) {
  // Started before the first page is queued: a thread that cannot be made leaves no page
  // waiting for it.
  if (!FWorker.joinable()) FWorker = std::thread(&TvdxPDFPagePipeline::Run, this);
  std::packaged_task<std::string()> task(std::move(job));
  FPages.emplace_back(std::move(page), task.get_future());
  size_t waiting = 0;
  {
    std::lock_guard<std::mutex> hold(FLock);
    FJobs.push_back(std::move(task));
    waiting = FJobs.size();
  }
  // Waking a worker that sleeps costs the walk a system call: it is woken for two jobs at a time
  // and whenever the walk waits for it. A busy worker takes the next job without being woken.
  if (waiting >= 2) FWake.notify_one();
}

std::optional<TvdxPDFPagePipeline::TPage> TvdxPDFPagePipeline::TakeOldest(bool wait) {
  if (FPages.empty()) return std::nullopt;
  std::future<std::string>& made = FPages.front().second;
  if (made.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    if (!wait) return std::nullopt;
    // The worker may be asleep on a single job.
    FWake.notify_one();
  }
  TPage page = std::move(FPages.front().first);
  std::future<std::string> stream = std::move(made);
  FPages.pop_front();
  try {
    page.StreamObject = stream.get();
  } catch (...) {
    page.Error = std::current_exception();
  }
  return page;
}

// A job's exception stays in its future: the worker goes on with the next page.
void TvdxPDFPagePipeline::Run() {
  for (;;) {
    std::packaged_task<std::string()> task;
    {
      std::unique_lock<std::mutex> hold(FLock);
      FWake.wait(hold, [this] { return FStopping || !FJobs.empty(); });
      if (FStopping) return;
      task = std::move(FJobs.front());
      FJobs.pop_front();
    }
    task();
  }
}
