// Bands output in parts and subreports, traced over fixed heights: a memo cut between pages, a
// fixed object moved whole with what lies below it, an object that never fits, subreports side by
// side and subreports merged into their band.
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

struct TSubreportReport : TEngineReport {
  TSubreportReport() : TEngineReport(200) {
    Body = AddBand<TvdxMasterData>("Body", 0, 50);
    Body->SetRowCount(1);
  }
  // A subreport in Body at left, top whose page prints rows of 30 with their line numbers.
  TvdxSubreport* AddSubreport(const std::string& name, double left, double top, int rows) {
    TvdxReportPage& page = AddPage(200);
    auto* band = AddBand<TvdxMasterData>(name, 0, 30, &page);
    band->SetRowCount(rows);
    AddMemo(band, AnsiToWide(name) + u"[Line]", 0, 30, 5, 80);
    auto* subreport = new TvdxSubreport(Body);
    subreport->SetName(name + "Place");
    subreport->SetBounds(left, top, 100, 30);
    subreport->SetPage(&page);
    return subreport;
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
