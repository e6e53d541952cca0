// One worker, taking jobs in the order given, so the results come back in that order without
// sorting; the walk bounds how many pages it lets wait (TvdxPDFExport::WriteFinishedPages).
#include "report/export/vdxExportPDF_Pipeline.h"

#include <utility>

namespace report {

TvdxPDFPagePipeline::~TvdxPDFPagePipeline() {
  if (!FWorker.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(FLock);
    FStopping = true;
  }
  FWake.notify_one();
  FWorker.join();
}

void TvdxPDFPagePipeline::Add(TPage page, TJob job) {
  // Started before the first page is queued: a thread that cannot be made leaves no page
  // waiting for it.
  if (!FWorker.joinable()) FWorker = std::thread(&TvdxPDFPagePipeline::Run, this);
  if (!FSpareObjects.empty()) {
    page.StreamObject = std::move(FSpareObjects.back());
    FSpareObjects.pop_back();
  }
  size_t waiting = 0;
  {
    std::lock_guard<std::mutex> hold(FLock);
    FPages.push_back({std::move(page), std::move(job)});
    waiting = FPages.size() - FNext;
  }
  // Waking a worker that sleeps costs the walk a system call: it is woken for two jobs at a time
  // and whenever the walk waits for it. A busy worker takes the next job without being woken.
  if (waiting >= 2) FWake.notify_one();
}

std::optional<TvdxPDFPagePipeline::TPage> TvdxPDFPagePipeline::TakeOldest(bool wait) {
  if (FPages.empty()) return std::nullopt;
  std::unique_lock<std::mutex> hold(FLock);
  if (!FPages.front().Made) {
    if (!wait) return std::nullopt;
    // The worker may be asleep on a single job.
    FWake.notify_one();
    FWalkWaits = true;
    FMade.wait(hold, [this] { return FPages.front().Made; });
    FWalkWaits = false;
  }
  TPage page = std::move(FPages.front().Page);
  // The job goes on the walk's thread, which made it.
  FPages.pop_front();
  --FNext;
  return page;
}

void TvdxPDFPagePipeline::Recycle(TPage&& page) {
  page.Draft.Clear();
  page.StreamObject.clear();
  FSpareDrafts.push_back(std::move(page.Draft));
  FSpareObjects.push_back(std::move(page.StreamObject));
}

TvdxPDFPageDraft TvdxPDFPagePipeline::SpareDraft() {
  if (FSpareDrafts.empty()) return {};
  TvdxPDFPageDraft draft = std::move(FSpareDrafts.back());
  FSpareDrafts.pop_back();
  return draft;
}

// A job's exception stays with its page: the worker goes on with the next page. The walk is
// woken only when it waits, so a page made while it draws costs no system call.
void TvdxPDFPagePipeline::Run() {
  for (;;) {
    TSlot* slot = nullptr;
    {
      std::unique_lock<std::mutex> hold(FLock);
      FWake.wait(hold, [this] { return FStopping || FNext < FPages.size(); });
      if (FStopping) return;
      slot = &FPages[FNext];
    }
    try {
      slot->Job(slot->Page.Draft, slot->Page.StreamObject);
    } catch (...) {
      slot->Page.StreamObject.clear();
      slot->Page.Error = std::current_exception();
    }
    bool walkWaits = false;
    {
      std::lock_guard<std::mutex> hold(FLock);
      slot->Made = true;
      ++FNext;
      walkWaits = FWalkWaits;
    }
    if (walkWaits) FMade.notify_one();
  }
}

}  // namespace report
