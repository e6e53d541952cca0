// The PDF export's pages in flight: each finished page's content is written from its draft and
// its content stream object made (deflated, encrypted) on a worker thread of its own while the
// walk draws the next pages, and the pages are
// handed back in the order they were finished, so the file holds the same bytes as when each
// page is written at once. Unlike the Excel export's draft pool it keeps few pages at a time and
// gives them back one by one, oldest first, as the document is written front to back.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "report/export/vdxExportPDF_Page.h"

namespace report {

class TvdxPDFPagePipeline {
public:
  // A finished page: its index in the walk and height in points, the numbers of its content
  // stream and page object, the page object's text, its draft and the stream object the job
  // made of it, or what the job raised instead.
  struct TPage {
    int Index = 0;
    double Height = 0;
    int Contents = 0;
    int Object = 0;
    std::string PageObject;
    TvdxPDFPageDraft Draft;
    std::string StreamObject;
    std::exception_ptr Error;
  };
  // Makes the page's stream object from its draft; runs on the worker thread, so it holds all it
  // reads besides the page.
  using TJob = std::function<void(const TvdxPDFPageDraft& draft, std::string& object)>;

  TvdxPDFPagePipeline() = default;
  // Lets the job under way end and drops the pages not taken.
  ~TvdxPDFPagePipeline();
  TvdxPDFPagePipeline(const TvdxPDFPagePipeline&) = delete;
  TvdxPDFPagePipeline& operator=(const TvdxPDFPagePipeline&) = delete;

  // Queues page (without its stream object), whose stream object job makes; the worker starts
  // with the first page, and a sleeping worker is woken once two jobs wait or the walk waits.
  void Add(TPage page, TJob job);
  // The oldest page with its stream object when it is made, waiting for it with wait; nothing
  // when no page is queued or, without wait, the oldest is not made yet.
  std::optional<TPage> TakeOldest(bool wait);
  // Pages queued and not taken.
  size_t Count() const { return FPages.size(); }
  // Gives a written page's draft and stream object back, so that the next pages fill the same
  // rooms: the walk's thread then never frees what the worker allocated, nor the other way
  // round, and neither waits on the other's allocator.
  void Recycle(TPage&& page);
  // An empty draft with the rooms of one given back, for the next page.
  TvdxPDFPageDraft SpareDraft();

private:
  struct TSlot {
    TPage Page;
    TJob Job;
    bool Made = false;
  };
  void Run();

  // The pages queued, oldest first; the worker makes FPages[FNext] next. The deque keeps its
  // elements in place as pages come and go, so the worker fills its page without the lock, and
  // only the walk's thread adds or takes pages. Made, FNext, FWalkWaits and FStopping are
  // guarded by FLock.
  std::deque<TSlot> FPages;
  size_t FNext = 0;
  bool FWalkWaits = false;
  bool FStopping = false;
  std::mutex FLock;
  std::condition_variable FWake;
  std::condition_variable FMade;
  std::thread FWorker;
  // Rooms given back, only the walk's thread touches them.
  std::vector<TvdxPDFPageDraft> FSpareDrafts;
  std::vector<std::string> FSpareObjects;
};

}  // namespace report
