// What reads the prepared pages back: drawing, the export walk and the preview's mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/Exceptions.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxForms.h"
#include "report/model/vdxGraphicUtils.h"
#include "support/PreparedReport.h"
#include "support/ScratchFolder.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

// A screen as the store sees it: no printer, no recording; it keeps the left edges of the
// rectangles it is asked to paint.
class TScreenDouble : public TvdxMeasureCanvas {
public:
  TScreenDouble() : TvdxMeasureCanvas(96) {}
  std::set<int> RectangleLefts;

protected:
  void DoRectangle(const TRect& r) override { RectangleLefts.insert(r.Left); }
};

bool Draws(const TRecordingCanvas& canvas, int left) {
  return canvas.Text().find("Rectangle " + std::to_string(left) + ",") != std::string::npos;
}

TvdxReportPage& PageWithoutMargins(TPreparedReport& r) {
  TvdxReportPage& page = r.AddTemplatePage();
  page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
  return page;
}

// ---- drawing

struct DrawPageTest : ::testing::Test {
  TPreparedReport R;
};

TEST_F(DrawPageTest, TheEvenPagesOfAMirroredReportBeginAtTheRightMargin) {
  TvdxReportPage& page = R.AddTemplatePage();
  page.MirrorMargins = true;
  page.LeftMargin = 10;
  page.RightMargin = 30;
  page.TopMargin = 0;
  auto& band = R.AddBand<TvdxMasterData>(page, 0, 20);
  R.AddShape(band, 0, 0, 10, 10, skRectangle);
  R.Begin();
  for (int i = 0; i < 2; i++) {
    R.NewPage(page);
    R.Show(band, 0);
  }
  R.End();

  TRecordingCanvas first;
  R.Pages.DrawPage(0, first, 1, 1, 0, 0);
  TRecordingCanvas second;
  R.Pages.DrawPage(1, second, 1, 1, 0, 0);
  EXPECT_TRUE(Draws(first, 38)) << first.Text();
  EXPECT_TRUE(Draws(second, 113)) << second.Text();
  auto* drawn = dynamic_cast<TvdxReportPage*>(R.Pages.GetPage(1));
  EXPECT_EQ(drawn->LeftMargin, 10);
  EXPECT_EQ(drawn->RightMargin, 30);
}

TEST_F(DrawPageTest, EachCanvasGetsTheViewsItShows) {
  TvdxReportPage& page = PageWithoutMargins(R);
  auto& band = R.AddBand<TvdxMasterData>(page, 0, 20);
  R.AddShape(band, 150, 0, 10, 10, skRectangle);
  R.AddShape(band, 215, 0, 10, 10, skRectangle);
  R.AddShape(band, 260, 0, 10, 10, skRectangle).Printable = false;
  R.Begin();
  R.NewPage(page);
  R.Show(band, 0);
  R.End();

  // Within 20 pixels of the clip a view is drawn; beyond, a screen skips it.
  TScreenDouble screen;
  screen.SetClipRect({0, 0, 200, 200});
  R.Pages.DrawPage(0, screen, 1, 1, 0, 0);
  EXPECT_EQ(screen.RectangleLefts, (std::set<int>{150, 215}));
  ASSERT_TRUE(screen.ClipRegion());
  EXPECT_EQ(*screen.ClipRegion(), (std::vector<TRect>{{0, 0, 200, 200}})) << "restored";

  TRecordingCanvas recording;
  recording.SetClipRect({0, 0, 200, 200});
  R.Pages.DrawPage(0, recording, 1, 1, 0, 0);
  EXPECT_TRUE(Draws(recording, 150) && Draws(recording, 215) && Draws(recording, 260))
      << recording.Text();

  TRecordingCanvas printer;
  printer.SetIsPrinter(true);
  R.Pages.DrawPage(0, printer, 1, 1, 0, 0);
  EXPECT_TRUE(Draws(printer, 150) && Draws(printer, 215)) << printer.Text();
  EXPECT_FALSE(Draws(printer, 260)) << "not Printable";
}

// ---- export walk

class TRecordingFilter : public TvdxCustomExportFilter {
public:
  TRecordingFilter() : TvdxCustomExportFilter(nullptr, true) { ShowDialog = false; }

  std::vector<std::string> Calls;
  int ModalAnswer = 1;
  bool Accept = true;
  std::function<void(TvdxComponent*)> OnObject;

  int ShowModal() override {
    Calls.push_back("ShowModal");
    return ModalAnswer;
  }
  bool Start() override {
    Calls.push_back("Start");
    return Accept;
  }
  void StartPage(TvdxPage*, int index) override {
    Calls.push_back("StartPage " + std::to_string(index));
  }
  void ExportObject(TvdxComponent* obj) override {
    Calls.push_back(obj->Name());
    if (OnObject) OnObject(obj);
  }
  void FinishPage(TvdxPage*, int index) override {
    Calls.push_back("FinishPage " + std::to_string(index));
  }
  void Finish() override { Calls.push_back("Finish"); }

  int Count(const std::string& call) const {
    return int(std::count(Calls.begin(), Calls.end(), call));
  }
  // The objects exported between StartPage index and its FinishPage.
  std::vector<std::string> PageObjects(int index) const {
    const auto from = std::find(Calls.begin(), Calls.end(), "StartPage " + std::to_string(index));
    const auto to = std::find(from, Calls.end(), "FinishPage " + std::to_string(index));
    return from == Calls.end() ? std::vector<std::string>{}
                               : std::vector<std::string>(from + 1, to);
  }
};

bool Holds(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

struct ExportTest : ::testing::Test {
  TPreparedReport R;
  TRecordingFilter Filter;

  void SetUp() override {
    BuildSampleReport(R, 3, 2);
    R.Report.EngineOptions()->NewSilentMode = simSilent;
  }
};

TEST_F(ExportTest, APageListExportsOnlyItsPagesWithTheirMarginsAsPosition) {
  double backgroundLeft = 0;
  double titleLeft = 0;
  Filter.OnObject = [&](TvdxComponent* obj) {
    if (obj->Name() == "_pagebackground") backgroundLeft = obj->Left();
    if (obj->Name() == "Memo1") titleLeft = obj->AbsLeft();
  };
  dynamic_cast<TvdxReportPage*>(R.Pages.SourcePage(0))->LeftMargin = 10;
  Filter.PageNumbers = "2";
  EXPECT_TRUE(R.Pages.Export(&Filter));

  EXPECT_EQ(Filter.Calls.front(), "Start");
  EXPECT_EQ(Filter.Calls[1], "StartPage 1");
  EXPECT_EQ(Filter.Calls[2], "_pagebackground");
  EXPECT_EQ(Filter.Calls[3], "PageHeader1");
  EXPECT_EQ(Filter.Calls[Filter.Calls.size() - 2], "FinishPage 1");
  EXPECT_EQ(Filter.Calls.back(), "Finish");
  EXPECT_EQ(Filter.Count("Start") + Filter.Count("Finish") + Filter.Count("FinishPage 1"), 3);
  EXPECT_EQ(Filter.Calls.size(), 16u);
  EXPECT_NEAR(backgroundLeft, 10 * 3.77953, 1e-9);
  EXPECT_NEAR(titleLeft, 10 * 3.77953, 1e-9);
  EXPECT_EQ(R.Pages.GetPage(1)->Left(), 0) << "the page is left as it was";
}

// A sample report whose pages all go to the file as they are made when filed, or stay in memory.
void BuildReportFiledOrNot(TPreparedReport& r, bool filed, const TScratchFolder& folder,
                           int pageCount, int rowsPerPage) {
  r.Report.EngineOptions()->UseFileCache = filed;
  r.Report.EngineOptions()->MaxMemSize = 0;
  r.Report.EngineOptions()->TempDir = folder.Path;
  r.Report.EngineOptions()->NewSilentMode = simSilent;
  BuildSampleReport(r, pageCount, rowsPerPage);
}

// With the file cache an export reads each page once and gives it back to the file, so that a
// long report's export keeps memory flat: the pages the run left in memory go to the file before
// the walk starts, not as it reaches them. The pages read back the same afterwards.
TEST_F(ExportTest, WithTheFileCacheExportedPagesLeaveMemoryAgain) {
  TScratchFolder folder;
  TPreparedReport filed;
  BuildReportFiledOrNot(filed, true, folder, 5, 3);
  TvdxXMLItem& pages = filed.Pages.PageDocument.RootItem().FindItem("previewpages");
  ASSERT_TRUE(pages.Items(4).IsLoaded());
  const size_t before = filed.Pages.GetPage(2)->AllObjects().size();
  // Whether the last page is in memory at each object of the first page.
  std::vector<bool> lastPageLoaded;
  Filter.OnObject = [&](TvdxComponent*) {
    if (Filter.Count("FinishPage 0") == 0) lastPageLoaded.push_back(pages.Items(4).IsLoaded());
  };
  EXPECT_TRUE(filed.Pages.Export(&Filter));
  EXPECT_FALSE(lastPageLoaded.empty());
  EXPECT_EQ(std::count(lastPageLoaded.begin(), lastPageLoaded.end(), true), 0);
  Filter.OnObject = nullptr;
  // The store always keeps its first two pages in memory.
  for (int i = 0; i < 5; i++) EXPECT_EQ(pages.Items(i).IsLoaded(), i < 2) << "page " << i + 1;
  // Pages the walk read back from the file are still there as they were: exporting again does
  // not write them to the file once more.
  const std::string swapFile = filed.Pages.PageDocument.TempFileName();
  const auto size = std::filesystem::file_size(swapFile);
  TRecordingFilter again;
  EXPECT_TRUE(filed.Pages.Export(&again));
  EXPECT_EQ(std::filesystem::file_size(swapFile), size);
  EXPECT_EQ(again.Calls, Filter.Calls);
  for (int i = 0; i < 5; i++) EXPECT_EQ(pages.Items(i).IsLoaded(), i < 2) << "page " << i + 1;
  EXPECT_EQ(filed.Pages.GetPage(2)->AllObjects().size(), before);
  EXPECT_EQ(Filter.Count("FinishPage 4"), 1);
}

// The walk reads the pages in the file ahead of itself: a filter that reads other pages while a
// page is exported, ahead of the walk and behind it, gets what the report without the file cache
// gives, and so does the walk itself. A page damaged in the file fails the export once the walk
// reaches it, after the pages before it went to the filter.
TEST_F(ExportTest, PagesReadAheadFromTheFileComeAsTheyWereAndADamagedOneFailsTheExport) {
  const auto objects = [](TvdxPage* page) {
    std::string text;
    for (TvdxComponent* object : page->AllObjects())
      text += object->Name() + " " + object->FullDiffAttributes(nullptr) + "\n";
    return text;
  };
  struct TCase {
    std::string Name;
    // Pages read at each page's start, by offset from it.
    std::vector<int> Peeks;
    // A page whose element is broken in the file, or -1.
    int Damaged;
  };
  const std::vector<TCase> cases = {{"walk only", {}, -1},
                                    {"ahead and behind", {2, -1, 1}, -1},
                                    {"damaged", {}, 3},
                                    {"damaged, read ahead", {1}, 4}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> read[2];
    TRecordingFilter filters[2];
    TScratchFolder folder;
    for (bool filed : {false, true}) {
      TPreparedReport r;
      BuildReportFiledOrNot(r, filed, folder, 6, 2);
      TvdxXMLItem& pages = r.Pages.PageDocument.RootItem().FindItem("previewpages");
      if (filed && c.Damaged >= 0) {
        ASSERT_FALSE(pages.Items(c.Damaged).IsLoaded());
        std::fstream file(r.Pages.PageDocument.TempFileName(),
                          std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(pages.Items(c.Damaged).StreamOffset() + 1);
        file.put('<');
      }
      TRecordingFilter& filter = filters[filed];
      filter.OnObject = [&](TvdxComponent* obj) {
        if (obj->Name() != "_pagebackground") return;
        const int index = std::stoi(filter.Calls[filter.Calls.size() - 2].substr(10));
        for (int peek : c.Peeks) {
          const int other = index + peek;
          if (other < 0 || other >= 6 || other == c.Damaged) continue;
          read[filed].push_back(objects(r.Pages.GetPage(other)));
        }
      };
      EXPECT_EQ(r.Pages.Export(&filter), c.Damaged < 0 || !filed);
      if (filed && c.Damaged >= 0) {
        EXPECT_EQ(r.Report.Errors()->Count(), 1);
        EXPECT_EQ(r.Report.Errors()->IndexOf("Invalid file format"), 0);
      }
    }
    // A failed walk read the pages the whole one read until it failed.
    ASSERT_LE(read[true].size(), read[false].size());
    EXPECT_EQ(read[true], std::vector<std::string>(read[false].begin(),
                                                   read[false].begin() + long(read[true].size())));
    if (c.Damaged < 0) {
      EXPECT_EQ(read[true].size(), read[false].size());
      EXPECT_EQ(filters[true].Calls, filters[false].Calls);
    } else {
      const std::vector<std::string>& calls = filters[true].Calls;
      const auto reached =
          std::find(calls.begin(), calls.end(), "FinishPage " + std::to_string(c.Damaged - 1));
      ASSERT_NE(reached, calls.end());
      EXPECT_EQ(std::vector<std::string>(calls.begin(), reached),
                std::vector<std::string>(filters[false].Calls.begin(),
                                         filters[false].Calls.begin() + (reached - calls.begin())));
      EXPECT_EQ(
          std::vector<std::string>(reached, calls.end()),
          (std::vector<std::string>{"FinishPage " + std::to_string(c.Damaged - 1), "Finish"}));
    }
  }
}

TEST_F(ExportTest, APageListNamingNoPageThatExistsExportsNone) {
  // The report has three pages; an empty list means all of them.
  const std::vector<std::pair<std::string, int>> cases = {{"", 3},  {"  ", 3},  {"5-2", 0},
                                                          {"9", 0}, {"7-9", 0}, {"3-", 1}};
  for (const auto& [numbers, pages] : cases) {
    SCOPED_TRACE(numbers);
    TRecordingFilter filter;
    filter.PageNumbers = numbers;
    EXPECT_TRUE(R.Pages.Export(&filter));
    EXPECT_EQ(filter.Count("Start") + filter.Count("Finish"), 2);
    int started = 0;
    for (const std::string& call : filter.Calls) started += call.rfind("StartPage ", 0) == 0;
    EXPECT_EQ(started, pages);
  }
}

TEST_F(ExportTest, SuppressedHeadersAndFootersAndDataOnly) {
  Filter.SuppressPageHeadersFooters = true;
  EXPECT_TRUE(R.Pages.Export(&Filter));
  for (int page = 0; page < 3; page++) {
    EXPECT_EQ(Holds(Filter.PageObjects(page), "PageHeader1"), page == 0) << page;
    EXPECT_EQ(Holds(Filter.PageObjects(page), "PageFooter1"), page == 2) << page;
    EXPECT_TRUE(Holds(Filter.PageObjects(page), "MasterData1")) << page;
  }

  TRecordingFilter dataOnly;
  dataOnly.DataOnly = true;
  EXPECT_TRUE(R.Pages.Export(&dataOnly));
  for (const char* dropped :
       {"_pagebackground", "PageHeader1", "Memo1", "MasterData1", "PageFooter1", "Memo4"})
    EXPECT_FALSE(Holds(dataOnly.Calls, dropped)) << dropped;
  EXPECT_EQ(dataOnly.PageObjects(0),
            (std::vector<std::string>{"Memo2", "Memo3", "Picture1", "Memo2", "Memo3"}));
}

TEST_F(ExportTest, AStopEndsTheWalkAfterTheObjectAndStillFinishes) {
  int objects = 0;
  Filter.OnObject = [&](TvdxComponent*) {
    if (++objects == 3) R.Report.SetTerminated(true);
  };
  EXPECT_TRUE(R.Pages.Export(&Filter));
  EXPECT_EQ(objects, 3);
  EXPECT_EQ(Filter.Calls.back(), "Finish");
  EXPECT_EQ(Filter.Calls[Filter.Calls.size() - 2], "FinishPage 0");
}

// Every page is a progress step, where window messages run and a stop is seen before the page
// is begun: a Cancel in the progress window, or a host that stops the export from its progress
// event (as a job's time limit does), whether the window is shown or not.
TEST_F(ExportTest, EveryPageStepsTheProgressAndAStopThereEndsTheExportBeforeThePage) {
  struct TCase {
    bool ShowProgress;
    bool ByWindow;
    std::string Events;
  };
  const std::vector<TCase> cases = {
      {true, true, "start 1 window 2 window stop "},
      {false, false, "1 2 "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ShowProgress);
    TRecordingFilter filter;
    filter.ShowProgress = c.ShowProgress;
    std::string events;
    R.Report.OnProgressStart = [&](TvdxReport*, TvdxProgressType type, int) {
      EXPECT_EQ(type, ptExporting);
      events += "start ";
    };
    R.Report.OnProgressStop = [&](TvdxReport*, TvdxProgressType, int) { events += "stop "; };
    R.Report.OnProgress = [&](TvdxReport* report, TvdxProgressType type, int page) {
      EXPECT_EQ(type, ptExporting);
      events += std::to_string(page) + " ";
      if (report->ProgressForm()) events += "window ";
      if (page < 2) return;
      if (c.ByWindow)
        report->ProgressForm()->Cancel();
      else
        report->SetTerminated(true);
    };
    EXPECT_TRUE(R.Pages.Export(&filter));
    EXPECT_EQ(events, c.Events);
    EXPECT_TRUE(filter.WalkStopped);
    EXPECT_EQ(filter.Calls.front(), "Start");
    EXPECT_EQ(filter.Calls[1], "StartPage 0");
    EXPECT_FALSE(Holds(filter.Calls, "StartPage 1"));
    EXPECT_EQ(filter.Calls.back(), "Finish");
    EXPECT_EQ(R.Report.ProgressForm(), nullptr);
  }
}

// The error names the object the filter failed on.
TEST_F(ExportTest, AFilterErrorFinishesAndIsListed) {
  Filter.OnObject = [](TvdxComponent* obj) {
    if (obj->Name() == "Memo2") throw Exception("Disk full");
  };
  EXPECT_FALSE(R.Pages.Export(&Filter));
  EXPECT_EQ(Filter.Calls.back(), "Finish");
  EXPECT_EQ(Filter.Count("Finish"), 1);
  EXPECT_GE(R.Report.Errors()->IndexOf("Memo2: Disk full"), 0);
}

TEST_F(ExportTest, ADecliningFilterWritesNothingAndIsNoSuccess) {
  Filter.Accept = false;
  EXPECT_FALSE(R.Pages.Export(&Filter));
  EXPECT_EQ(Filter.Calls, (std::vector<std::string>{"Start"}));

  TRecordingFilter cancelled;
  cancelled.ShowDialog = true;
  cancelled.ModalAnswer = 2;
  EXPECT_FALSE(R.Pages.Export(&cancelled));
  EXPECT_EQ(cancelled.Calls, (std::vector<std::string>{"ShowModal"}));
  EXPECT_FALSE(R.Pages.Export(nullptr));
}

// ---- the preview's mouse

class TPreviewDouble : public TvdxCustomPreview {
public:
  std::vector<std::string> Calls;

  void AttachReport() override {}
  void LockView() override { Calls.push_back("LockView"); }
  void UnlockView() override {}
  void RebuildReport() override { Calls.push_back("RebuildReport"); }
  void BeginProgress(TObject*, TvdxProgressType, int) override {}
  void StepProgress(TObject*, TvdxProgressType, int) override {}
  void EndProgress(TObject*, TvdxProgressType, int) override {}
  void GoToPage(int pageNo) override { Calls.push_back("GoToPage " + std::to_string(pageNo)); }
  void ShowPosition(int pageNo, int top) override {
    Calls.push_back("ShowPosition " + std::to_string(pageNo) + " " + std::to_string(top));
  }
  void ShowReportHint(const std::string& hint) override { Calls.push_back("Hint " + hint); }
  void HideReportHint() override { Calls.push_back("HideHint"); }
  void InvalidatePage() override { Calls.push_back("InvalidatePage"); }
  void ShowStatusText(const std::string& text, bool altPanel) override {
    if (!text.empty()) Calls.push_back((altPanel ? "Status3 " : "Status2 ") + text);
  }
};

struct PageMouseTest : ::testing::Test {
  TPreparedReport R;
  TPreviewDouble Preview;
  TScriptedUiService Ui;

  // Page 1 holds the memo Link (0, 0, 100 x 20) with the later memo Above over its right half
  // (50, 0) and the drill-down group header "Group1" at 200 with a memo at (10, 200); pages 2
  // and 3 hold the anchor "Totals", the later one at top 50 of page 3.
  void SetUp() override {
    TvdxReportPage& page = PageWithoutMargins(R);
    auto& header = R.AddBand<TvdxPageHeader>(page, 0, 100);
    R.AddMemo(header, 0, 0, 100, 20, u"Link");
    R.AddMemo(header, 50, 0, 100, 20, u"Above").URL = "@2";
    auto& group = R.AddBand<TvdxGroupHeader>(page, 200, 30);
    group.DrillDown = true;
    group.DrillName = "Group1";
    R.AddMemo(group, 10, 0, 50, 20, u"Group");
    R.Begin();
    for (int p = 0; p < 3; p++) {
      R.NewPage(page);
      R.Show(header, 0);
      if (p == 0) R.Show(group, 200);
      if (p > 0) R.Anchor(p == 1 ? "totals" : "Totals", p == 1 ? 120 : 50);
    }
    R.End();
    R.Report.SetPreview(&Preview);
  }
  void TearDown() override { R.Report.SetPreview(nullptr); }

  // A view of the first page as the preview has it (the page stays in the store's cache).
  TvdxView& PageView(const std::string& name) {
    return *dynamic_cast<TvdxView*>(R.Pages.GetPage(0)->FindObject(name));
  }

  // The first page with Link's URL set to url: the mouse moves there or clicks.
  int Mouse(const std::string& url, int x, int y, bool click, TMouseButton button = mbLeft) {
    PageView("Memo1").URL = url;
    int cursor = 0;
    Preview.Calls.clear();
    R.Pages.HandlePageMouse(0, x, y, button, {}, 1, 0, 0, click, cursor, false);
    return cursor;
  }
};

TEST_F(PageMouseTest, PageAndAnchorLinksMoveThePreview) {
  const struct {
    std::string URL;
    std::vector<std::string> Calls;
  } cases[] = {
      {"@3", {"Status2 @3", "GoToPage 3"}},
      {"#TOTALS", {"Status2 #TOTALS", "ShowPosition 3 50"}},
      {"#x", {"Status2 #x"}},
      {"@", {"Status2 @"}},
      {"@next", {"Status2 @next"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mouse(c.URL, 10, 10, true), -21) << c.URL;
    EXPECT_EQ(Preview.Calls, c.Calls) << c.URL;
  }
  EXPECT_TRUE(Ui.Calls.empty());
}

TEST_F(PageMouseTest, OnlyWebAndMailLinksAreOpened) {
  const struct {
    std::string URL;
    bool Opened;
  } cases[] = {
      {"http://example.com/a", true},
      {"HTTPS://example.com", true},
      {"mailto:ann@example.com", true},
      {"file:/etc/passwd", false},
      {"/bin/sh", false},
      {"javascript:x", false},
      {"ftp://example.com", false},
      {"http:", false},
  };
  for (const auto& c : cases) {
    Ui.Calls.clear();
    if (c.Opened) Ui.Answers.push_back({mrOk, {}});
    Mouse(c.URL, 10, 10, true);
    const std::vector<TUiCall> opened{{"OpenUrl", "", c.URL}};
    EXPECT_EQ(Ui.Calls, c.Opened ? opened : std::vector<TUiCall>{}) << c.URL;
    EXPECT_EQ(Preview.Calls.front(), "Status2 " + c.URL) << "shown in any case";
  }
}

TEST_F(PageMouseTest, TheTopmostObjectWinsAndPointingOnlyShows) {
  Mouse("@1", 60, 10, true);
  EXPECT_EQ(Preview.Calls, (std::vector<std::string>{"Status2 @2", "GoToPage 2"}));
  Mouse("@1", 10, 10, true);
  EXPECT_EQ(Preview.Calls, (std::vector<std::string>{"Status2 @1", "GoToPage 1"}));

  TvdxView* over = nullptr;
  R.Report.OnMouseOverObject = [&](TvdxView* view) { over = view; };
  EXPECT_EQ(Mouse("@1", 60, 10, false), -21);
  EXPECT_EQ(Preview.Calls, (std::vector<std::string>{"Status2 @2"}));
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->Name(), "Memo2");
  EXPECT_EQ(Mouse("@1", 300, 50, false), 0) << "nothing under the mouse";
}

TEST_F(PageMouseTest, HintsShowTheirShortPartAndTheStatusTheLongOne) {
  PageView("Memo2").Hint = "Total|The sum of the rows";
  PageView("Memo2").ShowHint = true;
  Mouse("@1", 60, 10, false);
  EXPECT_EQ(Preview.Calls,
            (std::vector<std::string>{"Status2 @2", "Status3 The sum of the rows", "Hint Total"}));
  Mouse("@1", 300, 50, false);
  EXPECT_EQ(Preview.Calls, (std::vector<std::string>{"HideHint"}));
  Preview.UseReportHints = false;
  Mouse("@1", 60, 10, false);
  EXPECT_EQ(Preview.Calls, (std::vector<std::string>{"Status2 @2"}));
}

TEST_F(PageMouseTest, AClickGoesToTheReportWhichMayChangeThePage) {
  TvdxView* clicked = nullptr;
  R.Report.OnClickObject = [&](TvdxView* view, TMouseButton, TShiftState, bool& modified) {
    clicked = view;
    modified = true;
  };
  Mouse("", 10, 10, true);
  ASSERT_NE(clicked, nullptr);
  EXPECT_EQ(Preview.Calls, (std::vector<std::string>{"InvalidatePage"}));
  EXPECT_EQ(R.Pages.PageDocument.RootItem().FindItem("previewpages").Items(0).TagName,
            "TvdxReportPage");
}

TEST_F(PageMouseTest, ALeftClickOnADrillDownHeaderTogglesItsGroup) {
  EXPECT_EQ(Mouse("", 20, 210, false), -21);
  EXPECT_EQ(R.Report.DrillState()->Count(), 0);
  Mouse("", 20, 210, true, mbRight);
  EXPECT_EQ(R.Report.DrillState()->Count(), 0);

  Mouse("", 20, 210, true);
  EXPECT_EQ(R.Report.DrillState()->IndexOf("Group1"), 0);
  EXPECT_EQ(Preview.Calls, (std::vector<std::string>{"RebuildReport"}));
  Mouse("", 150, 220, true);
  EXPECT_EQ(R.Report.DrillState()->Count(), 0) << "a second click collapses it again";

  R.Engine.Running = true;
  int cursor = 0;
  R.Pages.HandlePageMouse(0, 20, 210, mbLeft, {}, 1, 0, 0, true, cursor, false);
  EXPECT_EQ(cursor, 0) << "nothing while the engine runs";
}

}  // namespace

namespace {

TEST_F(ExportTest, TheCurrentPageIsThePreviewsOrElseTheFirst) {
  Filter.CurrentPageOnly = true;
  R.Pages.PreviewPageNo = 3;
  EXPECT_TRUE(R.Pages.Export(&Filter));
  EXPECT_EQ(Filter.Calls[1], "StartPage 0") << "no preview";

  TPreviewDouble preview;
  R.Report.SetPreview(&preview);
  TRecordingFilter current;
  current.CurrentPageOnly = true;
  EXPECT_TRUE(R.Pages.Export(&current));
  R.Report.SetPreview(nullptr);
  EXPECT_EQ(current.Calls[1], "StartPage 2");
  EXPECT_EQ(current.Count("FinishPage 2") + current.Count("StartPage 0"), 1);
  EXPECT_EQ(preview.Calls, (std::vector<std::string>{"LockView"}));
}

}  // namespace

namespace {

// Without a preview the walk reads each page's views over those of the page before instead of
// making them again; with one every page is built anew. Both must hand the filter the same
// views: attributes set on one page and not the next, a font the band passes on, texts with
// print macros, a memo sized to its text, rows more and fewer than on the page before.
TEST(ExportReuseTest, EachPageGivesTheFilterWhatBuildingItAnewGives) {
  TPreparedReport r;
  TvdxReportPage& page = PageWithoutMargins(r);
  auto& band = r.AddBand<TvdxMasterData>(page, 0, 40);
  TvdxMemoView& text = r.AddMemo(band, 0, 0, 100, 20, u"base");
  TvdxMemoView& inherited = r.AddMemo(band, 100, 0, 100, 20, u"band font");
  inherited.SetParentFont(true);
  TvdxMemoView& macro = r.AddMemo(band, 200, 0, 100, 20, u"of [TOTALPAGES#]");
  TvdxMemoView& sized = r.AddMemo(band, 400, 0, 200, 20, u"sized to its text");
  sized.AutoWidth = true;
  sized.HAlign = haRight;
  TvdxLineView& line = r.AddLine(band, 0, 30, 50, 0);
  TvdxShapeView& shape = r.AddShape(band, 300, 0, 30, 30, skRectangle);
  struct TPage {
    std::u16string Text;
    TColor Color;
    TFontStyles Style;
    double LineWidth;
    int Rows;
  };
  const std::vector<TPage> pages = {
      {u"one", clRed, {}, 50, 1},          {u"two", clTransparent, {}, 60, 2},
      {u"two", clTransparent, {}, 60, 2},  {u"four", clTransparent, {fsBold}, 60, 3},
      {u"five", clTransparent, {}, 70, 1}, {u"five", clBlue, {fsItalic}, 70, 2}};
  r.Begin();
  for (const TPage& p : pages) {
    r.NewPage(page);
    text.SetText(p.Text);
    text.Color = p.Color;
    text.Font()->SetStyle(p.Style);
    band.Font()->SetStyle(p.Style);
    inherited.SetParentFont(true);
    macro.SetText(u"page of [TOTALPAGES#] " + p.Text);
    line.SetWidth(p.LineWidth);
    shape.Color = p.Color;
    for (int row = 0; row < p.Rows; row++) r.Show(band, row * 40);
  }
  r.End();

  const auto exported = [&](TvdxCustomPreview* preview) {
    TRecordingFilter filter;
    std::vector<std::string> views;
    filter.OnObject = [&](TvdxComponent* obj) {
      views.push_back(obj->Name() + " " + std::to_string(obj->AbsTop()) +
                      (obj->Font()->Style().Contains(fsBold) ? " bold " : " ") +
                      obj->FullDiffAttributes(nullptr));
    };
    r.Report.SetPreview(preview);
    EXPECT_TRUE(r.Pages.Export(&filter));
    r.Report.SetPreview(nullptr);
    return views;
  };
  TPreviewDouble preview;
  const std::vector<std::string> anew = exported(&preview);
  const std::vector<std::string> reused = exported(nullptr);
  EXPECT_EQ(reused, anew);
  const auto holds = [&](const std::string& part) {
    return std::any_of(reused.begin(), reused.end(), [&](const std::string& view) {
      return view.find(part) != std::string::npos;
    });
  };
  EXPECT_TRUE(holds("page of 6 five")) << "the macro expanded on every page";
  EXPECT_TRUE(holds("bold Left=\"100\"")) << "the band's font reached its memo";
}

}  // namespace
