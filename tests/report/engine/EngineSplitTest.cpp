// Bands output in parts and subreports, traced over fixed heights: a memo cut between pages, a
// fixed object moved whole with what lies below it, an object that never fits, subreports side by
// side, in the bands at a page's top and merged into their band.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

#include "EngineTestTools.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "report/model/vdxClass_Pictures.h"

using namespace report;

namespace {

// "page left,top+height" of every object of every prepared page's bands.
std::string MemoPlaces(TEngineReport& r) {
  std::string places;
  TvdxCustomPreviewPages& pages = *r.Report->PreviewPages();
  for (int i = 0; i < pages.GetPageCount(); ++i)
    for (TvdxComponent* band : pages.GetPage(i)->Objects())
      for (TvdxComponent* memo : band->Objects())
        places += std::to_string(i + 1) + " " + std::to_string(std::lround(memo->Left())) + "," +
                  std::to_string(std::lround(memo->Top())) + "+" +
                  std::to_string(std::lround(memo->Height())) + "\n";
  return places;
}

// "Body": one row, AllowSplit on.
TvdxMasterData* SplitBody(TEngineReport& r, double top, double height, bool stretched) {
  auto* body = r.AddBand<TvdxMasterData>("Body", top, height);
  body->SetRowCount(1);
  body->AllowSplit = true;
  body->Stretched = stretched;
  return body;
}

std::u16string Lines(int count) {
  std::u16string text;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) text += u"\r\n";
    text += u"line " + AnsiToWide(std::to_string(i));
  }
  return text;
}

// Runs the report, ending the test program when the run does not end.
bool RunWithin(TEngineReport& r, std::chrono::seconds limit) {
  std::future<bool> run = std::async(std::launch::async, [&] { return r.Run(); });
  if (run.wait_for(limit) != std::future_status::ready) {
    std::fprintf(stderr, "The split did not end\n");
    std::_Exit(1);
  }
  return run.get();
}

TEST(EngineSplitTest, MemoTwiceTheFreeSpaceGivesTwoPartsHoldingItsText) {
  TEngineReport r(200);
  TvdxMasterData* body = SplitBody(r, 0, 20, true);
  auto* memo = r.AddMemo(body, Lines(1), 0, 20);
  memo->StretchMode = smActualHeight;
  // As many lines as make the memo about twice the page.
  const double lineHeight = memo->CalcHeight();
  const int lines = int(400 / lineHeight);
  memo->SetText(Lines(lines));
  ASSERT_GT(memo->CalcHeight(), 300);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();

  ASSERT_EQ(r.PageCount(), 2);
  TvdxCustomPreviewPages& pages = *r.Report->PreviewPages();
  std::u16string joined;
  for (int i = 0; i < 2; ++i) {
    TvdxPage* page = pages.GetPage(i);
    ASSERT_EQ(page->Objects().size(), 1u);
    TvdxComponent* part = page->Objects().front();
    auto* piece = dynamic_cast<TvdxCustomMemoView*>(part->Objects().at(0));
    ASSERT_NE(piece, nullptr);
    if (i == 0) {
      EXPECT_NEAR(part->Top() + piece->Top() + piece->Height(), 200, 0.01);
    }
    EXPECT_NEAR(part->Top(), 0, 0.01);
    std::u16string text = piece->GetText();
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
    joined += (joined.empty() ? u"" : u"\r\n") + text;
  }
  EXPECT_EQ(WideToAnsi(joined), WideToAnsi(Lines(lines)));
}

TEST(EngineSplitTest, FixedObjectMovesWholeWithWhatLiesBelowIt) {
  TEngineReport r(200);
  TvdxMasterData* body = SplitBody(r, 0, 300, false);
  const auto shape = [&](const std::string& name, double left, double top, double height) {
    auto* view = new TvdxShapeView(body);
    view->SetName(name);
    view->SetBounds(left, top, left == 0 ? 100 : 50, height);
  };
  shape("Top", 0, 0, 100);
  shape("Across", 0, 150, 100);
  shape("Below", 0, 260, 20);
  shape("Beside", 120, 260, 20);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  // The object across the page bottom starts the next page; the one below it keeps its
  // distance, the one beside it does not move.
  EXPECT_EQ(MemoPlaces(r), "1 0,0+100\n2 0,0+100\n2 0,110+20\n2 120,60+20\n");
}

TEST(EngineSplitTest, MemoOfWhichNoLineFitsMovesWhole) {
  TEngineReport r(200);
  r.AddBand<TvdxReportTitle>("Title", 0, 195);
  TvdxMasterData* body = SplitBody(r, 200, 20, true);
  r.AddMemo(body, u"first\r\nsecond", 0, 20)->StretchMode = smActualHeight;
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(), "1 Title 0,0\n1 Body 0,195\n2 Body 0,0 |first\r\nsecond\n");
}

// Under a page header of 120 on pages of 200, an object of 100 never fits: each new page would
// move it on again. It goes into the part of the second page: whole, or a memo cut at the free
// space with all its text.
TEST(EngineSplitTest, ObjectThatNeverFitsEndsTheSplit) {
  for (const bool stretching : {false, true}) {
    SCOPED_TRACE(stretching);
    TEngineReport r(200);
    r.AddBand<TvdxPageHeader>("Header", 0, 120);
    TvdxMasterData* body = SplitBody(r, 130, 20, true);
    if (stretching) {
      TvdxMemoView* memo = r.AddMemo(body, u"big", 0, 20, 0, 190);
      memo->Font()->SetSize(60);
      memo->StretchMode = smActualHeight;
      ASSERT_GT(memo->CalcHeight(), 80);
      ASSERT_LT(memo->CalcHeight(), 200);
    } else {
      (new TvdxShapeView(body))->SetBounds(0, 0, 190, 100);
    }
    ASSERT_TRUE(RunWithin(r, std::chrono::seconds(60))) << r.Report->Errors()->Text();
    EXPECT_EQ(r.Trace(), std::string("1 Header 0,0\n1 Body 0,120\n2 Header 0,0\n2 Body 0,120") +
                             (stretching ? " |big\n" : "\n"));
    EXPECT_EQ(MemoPlaces(r), stretching ? "2 0,0+80\n" : "2 0,0+100\n");
  }
}

// A memo below the free space of every page, alone in its band: the first part moves the band
// on as it is, the next ones bring the memo up until it fits.
TEST(EngineSplitTest, ObjectBelowEveryPagesFreeSpaceComesUp) {
  TEngineReport r(100);
  TvdxMasterData* body = SplitBody(r, 0, 170, false);
  r.AddMemo(body, u"late", 150, 20);
  ASSERT_TRUE(RunWithin(r, std::chrono::seconds(60))) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(), "1 Body 0,0\n2 Body 0,0\n3 Body 0,0 |late\n");
  EXPECT_EQ(MemoPlaces(r), "3 0,50+20\n");
}

// A subreport in band at left, top whose page prints rows of 30 with their line numbers.
TvdxSubreport* AddRowsSubreport(TEngineReport& r, TvdxBand* band, const std::string& name,
                                double left, double top, int rows) {
  TvdxReportPage& page = r.AddPage(200);
  auto* data = r.AddBand<TvdxMasterData>(name, 0, 30, &page);
  data->SetRowCount(rows);
  r.AddMemo(data, AnsiToWide(name) + u"[Line]", 0, 30, 5, 80);
  auto* subreport = new TvdxSubreport(band);
  subreport->SetName(name + "Place");
  subreport->SetBounds(left, top, 100, 30);
  subreport->SetPage(&page);
  return subreport;
}

struct TSubreportReport : TEngineReport {
  TSubreportReport() : TEngineReport(200) {
    Body = AddBand<TvdxMasterData>("Body", 0, 50);
    Body->SetRowCount(1);
  }
  TvdxSubreport* AddSubreport(const std::string& name, double left, double top, int rows) {
    return AddRowsSubreport(*this, Body, name, left, top, rows);
  }
  TvdxMasterData* Body;
};

TEST(EngineSplitTest, SideBySideSubreportsContinueAfterTheLonger) {
  TSubreportReport r;
  r.Body->SetChild(r.AddBand<TvdxChild>("After", 100, 10));
  r.AddSubreport("S", 0, 10, 2);
  r.AddSubreport("L", 100, 10, 7);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  // The longer one starts in the band at 10 and runs over to page 2; the band's child follows
  // its last row.
  EXPECT_EQ(r.Trace(),
            "1 Body 0,0\n1 S 0,10 |S1\n1 S 0,40 |S2\n"
            "1 L 100,10 |L1\n1 L 100,40 |L2\n1 L 100,70 |L3\n1 L 100,100 |L4\n"
            "1 L 100,130 |L5\n1 L 100,160 |L6\n2 L 100,0 |L7\n2 After 0,30\n");
}

// Bands printed at the top of a page print their subreports' every row, as a data band does: the
// title, the page header on each page, a group header reprinted on the page its group goes on
// to. Rows of 50 on pages of 200.
TEST(EngineSplitTest, SubreportsInBandsAtThePagesTopPrintEveryRow) {
  const struct {
    const char* Name;
    void (*Build)(TEngineReport& r);
    const char* Trace;
  } cases[] = {
      {"title",
       [](TEngineReport& r) {
         AddRowsSubreport(r, r.AddBand<TvdxReportTitle>("Title", 0, 20), "S", 0, 10, 3);
         r.AddBand<TvdxMasterData>("Body", 40, 50)->SetRowCount(1);
       },
       "1 Title 0,0\n1 S 0,10 |S1\n1 S 0,40 |S2\n1 S 0,70 |S3\n1 Body 0,100\n"},
      {"page header",
       [](TEngineReport& r) {
         AddRowsSubreport(r, r.AddBand<TvdxPageHeader>("PageHeader", 0, 20), "S", 0, 0, 2);
         r.AddBand<TvdxMasterData>("Body", 40, 50)->SetRowCount(3);
       },
       "1 PageHeader 0,0\n1 S 0,0 |S1\n1 S 0,30 |S2\n1 Body 0,60\n1 Body 0,110\n"
       "2 PageHeader 0,0\n2 S 0,0 |S1\n2 S 0,30 |S2\n2 Body 0,60\n"},
      {"reprinted group header",
       [](TEngineReport& r) {
         r.AddTable("Sales", {"Grp"}, {{Variant("A")}, {Variant("A")}, {Variant("A")}});
         TvdxGroupHeader* group = r.AddGroup("Group", 0, "Sales.\"Grp\"");
         group->SetHeight(40);
         group->ReprintOnNewPage = true;
         AddRowsSubreport(r, group, "S", 0, 10, 2);
         r.AddBand<TvdxMasterData>("Body", 50, 50)->SetDataSet(r.Report->GetDataset("Sales"));
       },
       "1 Group 0,0 |A\n1 S 0,10 |S1\n1 S 0,40 |S2\n1 Body 0,70\n1 Body 0,120\n"
       "2 Group 0,0 |A\n2 S 0,10 |S1\n2 S 0,40 |S2\n2 Body 0,70\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TEngineReport r(200);
    c.Build(r);
    ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
    EXPECT_EQ(r.Trace(), c.Trace);
  }
}

// A title whose subreport is longer than the page runs on to the next one, which begins with
// the page header; the pages keep their numbers.
TEST(EngineSplitTest, TitlesSubreportRunsOnToTheNextPage) {
  TEngineReport r(200);
  r.AddBand<TvdxPageHeader>("PageHeader", 0, 10);
  AddRowsSubreport(r, r.AddBand<TvdxReportTitle>("Title", 20, 10), "S", 0, 0, 8);
  r.AddBand<TvdxMasterData>("Body", 40, 50)->SetRowCount(1);
  r.AddMemo(r.AddBand<TvdxPageFooter>("PageFooter", 100, 20), u"[Page#]");
  ASSERT_TRUE(RunWithin(r, std::chrono::seconds(60))) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(),
            "1 Title 0,0\n1 S 0,0 |S1\n1 S 0,30 |S2\n1 S 0,60 |S3\n1 S 0,90 |S4\n"
            "1 S 0,120 |S5\n1 S 0,150 |S6\n1 PageFooter 0,180 |1\n"
            "2 PageHeader 0,0\n2 S 0,10 |S7\n2 S 0,40 |S8\n2 Body 0,70\n2 PageFooter 0,180 |2\n");
}

TEST(EngineSplitTest, SubreportOnItsParentLandsAtAbsolutePositions) {
  TSubreportReport r;
  r.AddMemo(r.Body, u"own", 0, 10, 0, 40);
  r.AddSubreport("P", 50, 5, 2)->PrintOnParent = true;
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  // The rows are the band's own objects; it keeps its height (not Stretched).
  EXPECT_EQ(r.Trace(), "1 Body 0,0 |own |P1 |P2\n");
  EXPECT_EQ(MemoPlaces(r), "1 0,0+10\n1 55,5+30\n1 55,35+30\n");
  TvdxComponent* band = r.Report->PreviewPages()->GetPage(0)->Objects().front();
  EXPECT_EQ(std::lround(band->Height()), 50);
  // The template band is as it was.
  EXPECT_EQ(r.Body->Objects().size(), 2u);
}

// A subreport page holding a subreport of itself, reached from a subreport after its band or on
// it: the run fails naming the inner one and leaves no pages. (One on its parent inside another
// is not run.)
TEST(EngineSplitTest, SubreportRunningItsOwnPageFails) {
  for (const bool onParent : {false, true}) {
    SCOPED_TRACE(onParent);
    TSubreportReport r;
    TvdxSubreport* outer = r.AddSubreport("S", 0, 10, 1);
    outer->PrintOnParent = onParent;
    auto* page = static_cast<TvdxReportPage*>(outer->Page());
    auto* inner = new TvdxSubreport(static_cast<TvdxBand*>(page->FindObject("S")));
    inner->SetName("Again");
    inner->SetBounds(0, 0, 50, 10);
    inner->SetPage(page);
    try {
      r.Run();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Circular reference is not allowed: Again");
    }
    EXPECT_EQ(r.PageCount(), 0);
  }
}

}  // namespace
