// The PDF export's pages in flight: each finished page's content stream object is made (deflated,
// encrypted) on a worker thread of its own while the walk draws the next pages, and the pages are
// handed back in the order they were finished, so the file holds the same bytes as when each
// page is written at once. Unlike the Excel export's draft pool it keeps few pages at a time and
// gives them back one by one, oldest first, as the document is written front to back.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class TvdxPDFPagePipeline {
public:
  // A finished page: its index in the walk and height in points, the numbers of its content
  // stream and page object, the page object's text and the stream object the job made, or what
  // the job raised instead.
  struct TPage {
    int Index = 0;
    double Height = 0;
    int Contents = 0;
    int Object = 0;
    std::string PageObject;
    std::string StreamObject;
    std::exception_ptr Error;
  };
  // Makes the stream object's text; runs on the worker thread, so it holds all it reads.
  using TJob = std::function<std::string()>;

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

private:
  void Run();

  // The pages and their stream objects to come, oldest first: only the walk's thread touches it.
  std::deque<std::pair<TPage, std::future<std::string>>> FPages;
  // The worker's jobs, guarded by FLock.
  std::mutex FLock;
  std::condition_variable FWake;
  std::deque<std::packaged_task<std::string()>> FJobs;
  bool FStopping = false;
  std::thread FWorker;
};
