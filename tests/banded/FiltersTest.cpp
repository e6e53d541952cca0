// The filter framework: the page loop's order of calls for ranges and emulated copies, its
// clean-up when a page fails or the run is cancelled, the progress window (main thread only)
// and the worker thread, and the search of a save filter by extension.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "banded/RLConsts.h"
#include "banded/RLFilters.h"
#include "banded/RLMetaFile.h"
#include "banded/RLUtils.h"
#include "banded/RLWindows.h"
#include "platform/rtl/SysStrings.h"

using namespace banded;

namespace filters_test {

// A progress window that shows nothing: it keeps the phase it was given last, and a test
// cancels through it.
class TRecordedProgress : public TRLProgressWindow {
public:
  void Show() override {}
  void SetMax(int) override {}
  void SetPhase(std::string_view text) override { Phase = text; }
  void Step() override {}
  void NextBar() override {}
  bool Cancelled() const override { return Cancel; }

  std::string Phase;
  bool Cancel = false;
};

// Windows that can always be made, their progress recorded; installed for the object's life.
class TRecordedWindows : public TRLWindows {
public:
  TRecordedWindows() : FBefore(SetRLWindows(this)) {}
  ~TRecordedWindows() override { SetRLWindows(FBefore); }
  bool Available() const override { return true; }
  std::unique_ptr<TRLProgressWindow> NewProgressWindow(std::string_view, int) override {
    return std::make_unique<TRecordedProgress>();
  }

private:
  TRLWindows* FBefore;
};

TRecordedProgress* Progress(const TRLCustomFilter& filter) {
  return static_cast<TRecordedProgress*>(filter.ProgressForm());
}

// Logs the protocol: "B", "N", "E" and "D" + the page's width, which the fixture makes its
// number. Hooks let a test fail or cancel at a given page.
class TLogFilter : public TRLCustomPrintFilter {
public:
  explicit TLogFilter(TComponent* owner = nullptr) : TRLCustomPrintFilter(owner) {
    SetShowProgress(false);
  }

  void BeginDoc() override {
    if (FailBeginDoc) throw Exception("begin failed");
    Log.push_back("B");
  }
  void EndDoc() override {
    Log.push_back("E");
    if (ProgressForm()) Phases.push_back(Progress(*this)->Phase);
    if (FailEndDoc) throw Exception("end failed");
  }
  void NewPage() override {
    Log.push_back("N");
    if (ProgressForm()) Phases.push_back(Progress(*this)->Phase);
  }
  void DrawPage(TRLGraphicSurface& page) override {
    Log.push_back("D" + IntToStr(page.Width()));
    HadProgress.push_back(ProgressForm() != nullptr);
    OnMainThread.push_back(IsMainThread());
    if (OnDraw) OnDraw(page.Width());
  }

  std::string Calls() const {
    std::string text;
    for (const std::string& call : Log) text += (text.empty() ? "" : " ") + call;
    return text;
  }

  std::vector<std::string> Log;
  std::vector<std::string> Phases;
  std::vector<bool> HadProgress;
  std::vector<bool> OnMainThread;
  std::function<void(int page)> OnDraw;
  bool FailBeginDoc = false;
  bool FailEndDoc = false;
};

class TSaveTestFilter : public TRLCustomSaveFilter {
public:
  TSaveTestFilter(std::string_view name, std::string_view ext) : TRLCustomSaveFilter(nullptr) {
    SetName(name);
    SetDefaultExt(ext);
  }
  void BeginDoc() override {}
  void EndDoc() override {}
  void NewPage() override {}
  void DrawPage(TRLGraphicSurface&) override {}
};

// A store of five pages, page n being n pixels wide; owned, so that filters may come and go.
class FilterLoop : public ::testing::Test {
protected:
  void SetUp() override {
    Store = new TRLGraphicStorage(&Owner);
    for (int n = 1; n <= 5; ++n) {
      auto page = std::make_unique<TRLGraphicSurface>();
      page->SetWidth(n);
      page->SetHeight(1);
      Store->AddSurface(std::move(page));
    }
    Filter.SetPages(Store);
  }

  std::string Run(int first, int last, int copies = 1, bool emulate = false) {
    Filter.SetFirstPage(first);
    Filter.SetLastPage(last);
    Filter.SetCopies(copies);
    Filter.SetFilterOptions(emulate ? TRLFilterOptions{foEmulateCopies} : TRLFilterOptions{});
    Filter.Run();
    return Filter.Calls();
  }

  TRecordedWindows Windows;
  TComponent Owner{nullptr};
  TRLGraphicStorage* Store = nullptr;
  TLogFilter Filter;
};

TEST_F(FilterLoop, OutputsTheRangeWithNewPagesOnlyBetweenPagesAndCopiesCollated) {
  struct TCase {
    const char* Name;
    int First, Last, Copies;
    bool Emulate;
    const char* Calls;
  } cases[] = {
      {"a range inside the store", 2, 4, 1, false, "B D2 N D3 N D4 E"},
      {"last below first: to the end", 3, 1, 1, false, "B D3 N D4 N D5 E"},
      {"last beyond the store", 4, 99, 1, false, "B D4 N D5 E"},
      {"two emulated copies", 1, 2, 2, true, "B D1 N D2 N D1 N D2 E"},
      {"copies to the end: a missing page ends only its copy", 4, 0, 2, true,
       "B D4 N D5 N D4 N D5 E"},
      {"copies without emulation are the printer's", 5, 5, 3, false, "B D5 E"},
      {"a first page beyond the store", 9, 12, 2, true, "B E"},
      {"a first page below 1", 0, 2, 1, false, "B E"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Filter.Log.clear();
    EXPECT_EQ(Run(c.First, c.Last, c.Copies, c.Emulate), c.Calls);
  }
}

TEST_F(FilterLoop, EndDocFollowsEveryBeginDocWhateverAPageDoes) {
  Filter.OnDraw = [](int page) {
    if (page == 2) throw Exception("page failed");
  };
  try {
    Run(1, 5);
    ADD_FAILURE() << "no exception";
  } catch (const EAbort&) {
    ADD_FAILURE() << "a failure must not read as a cancellation";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "page failed");
  }
  EXPECT_EQ(Filter.Calls(), "B D1 N D2 E");
  EXPECT_FALSE(Filter.Running());

  // The page's failure is the one reported, not a failure to end the output after it.
  Filter.Log.clear();
  Filter.FailEndDoc = true;
  EXPECT_THROW(
      {
        try {
          Run(1, 5);
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), "page failed");
          throw;
        }
      },
      Exception);

  // A BeginDoc that fails has nothing to end.
  Filter.Log.clear();
  Filter.FailBeginDoc = true;
  EXPECT_THROW(Run(1, 5), Exception);
  EXPECT_EQ(Filter.Calls(), "");
}

TEST_F(FilterLoop, CancellingEndsAfterThePageAndCompletesTheOutput) {
  Filter.OnDraw = [this](int page) {
    if (page == 2) Filter.SetCancelled(true);
  };
  EXPECT_THROW(Run(1, 5), EAbort);
  EXPECT_EQ(Filter.Calls(), "B D1 N D2 E");

  // A new run clears the request.
  Filter.Log.clear();
  Filter.OnDraw = nullptr;
  EXPECT_EQ(Run(4, 5), "B D4 N D5 E");

  // When the cancelled output cannot be completed, that failure is what the user must see.
  Filter.Log.clear();
  Filter.FailEndDoc = true;
  Filter.OnDraw = [this](int) { Filter.SetCancelled(true); };
  try {
    Run(1, 5);
    ADD_FAILURE() << "no exception";
  } catch (const EAbort&) {
    ADD_FAILURE() << "the failed end was swallowed";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "end failed");
  }
}

TEST_F(FilterLoop, TheProgressWindowCountsPagesOfEachCopyAndItsCancelStopsTheRun) {
  Filter.SetShowProgress(true);
  Run(2, 3, 2, true);
  const std::string page = RLMessages().MsgPage + " ";
  EXPECT_EQ(Filter.Phases, (std::vector<std::string>{page + "1 - 2", page + "1 - 3", page + "2 - 2",
                                                     page + "2 - 3"}));
  EXPECT_EQ(Filter.HadProgress, std::vector<bool>(4, true));
  EXPECT_EQ(Filter.ProgressForm(), nullptr);

  Filter.Log.clear();
  Filter.Phases.clear();
  Filter.OnDraw = [this](int page) {
    if (page == 3) Progress(Filter)->Cancel = true;
  };
  EXPECT_THROW(Run(2, 5), EAbort);
  EXPECT_EQ(Filter.Calls(), "B D2 N D3 E");
  EXPECT_EQ(Filter.Phases.back(), page + "3");
}

TEST_F(FilterLoop, ARunStartedWhileTheFilterRunsIsRefused) {
  Filter.SetName("Spool");
  std::string refused;
  Filter.OnDraw = [&](int page) {
    if (page != 1) return;
    try {
      Filter.Run();
    } catch (const Exception& e) {
      refused = e.Message();
    }
  };
  EXPECT_EQ(Run(1, 2), "B D1 N D2 E");
  EXPECT_EQ(refused, "The filter Spool is still running");
}

TEST_F(FilterLoop, ABackgroundRunUsesAWorkerThreadWithoutProgressWindow) {
  Filter.SetShowProgress(true);
  Filter.SetBackgroundMode(true);
  Run(1, 3);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Filter.Running() && std::chrono::steady_clock::now() < deadline)
    WaitForMainThreadWork(MainThreadWakeCount(), 50);
  ASSERT_FALSE(Filter.Running());
  EXPECT_EQ(Filter.Calls(), "B D1 N D2 N D3 E");
  EXPECT_EQ(Filter.HadProgress, std::vector<bool>(3, false));
  EXPECT_EQ(Filter.OnMainThread, std::vector<bool>(3, false));
}

TEST_F(FilterLoop, AFilterForgetsAStoreThatGoesAndRefusesToRunWithout) {
  delete Store;
  EXPECT_EQ(Filter.Pages(), nullptr);
  Filter.SetName("PrintFilter1");
  try {
    Filter.Run();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "The filter PrintFilter1 has no pages to output");
  }
  EXPECT_FALSE(Filter.Running());
}

TEST(Filters, TheListKeepsLiveFiltersInCreationOrder) {
  auto first = std::make_unique<TSaveTestFilter>("First", ".a");
  auto second = std::make_unique<TSaveTestFilter>("Second", ".b");
  auto position = [](TRLCustomFilter* filter) {
    const auto& list = FilterList();
    return std::find(list.begin(), list.end(), filter) - list.begin();
  };
  EXPECT_LT(position(first.get()), position(second.get()));
  TRLCustomFilter* gone = first.get();
  first.reset();
  EXPECT_EQ(position(gone), std::ssize(FilterList()));
  EXPECT_EQ(second->DisplayName(), "Second");
  second->SetDisplayName("PDF document");
  EXPECT_EQ(second->DisplayName(), "PDF document");
}

TEST(Filters, SaveFilterByExtensionTakesTheFirstFilterClaimingTheExtension) {
  TLogFilter printFilter;
  printFilter.SetName("Printer");
  auto dotted = std::make_unique<TSaveTestFilter>("Dotted", ".htm");
  TSaveTestFilter bare("Bare", "htm");
  struct TCase {
    const char* FileName;
    TRLCustomSaveFilter* Expected;
  } cases[] = {
      {"/tmp/Report.HTM", dotted.get()},
      {"Report.htm", dotted.get()},
      {"Report.txt", nullptr},
      {"Report", nullptr},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SaveFilterByExtension(c.FileName), c.Expected) << c.FileName;

  dotted.reset();
  EXPECT_EQ(SaveFilterByExtension("Report.HTM"), &bare);
  TSaveTestFilter noExtension("Plain", "");
  EXPECT_EQ(SaveFilterByExtension("Report"), &noExtension);
}

TEST(Filters, PageNumbersAreWholeNumbersFromOne) {
  EXPECT_EQ(StrToPageNumber("1"), 1);
  EXPECT_EQ(StrToPageNumber(" 12 "), 12);
  for (const char* text : {"0", "-3", "abc", "", "2.5", "99999999999"}) {
    try {
      StrToPageNumber(text);
      ADD_FAILURE() << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid page number");
    }
  }
}

}  // namespace filters_test
