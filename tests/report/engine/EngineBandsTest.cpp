// Band output and data runs traced over fixed heights: objects shifted below a grown memo,
// stretched bands, breaks before rows, totals through a run, groups, drill-down, columns and
// keep-together blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineTestTools.h"
#include "dbase/TirvaneDataSet.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReportDataSets.h"
#include "support/DbfWriter.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

// "name top+height" of the memos of the first band of prepared page index.
std::string MemoPlaces(TEngineReport& r, int index) {
  std::string places;
  TvdxPage* page = r.Report->PreviewPages()->GetPage(index);
  for (TvdxComponent* band : page->Objects())
    for (TvdxComponent* memo : band->Objects())
      places += memo->Name() + " " + std::to_string(std::lround(memo->Top())) + "+" +
                std::to_string(std::lround(memo->Height())) + "; ";
  return places;
}

TEST(EngineBandsTest, GrownMemoShiftsWhatLiesBelowIt) {
  for (const bool stretched : {false, true}) {
    SCOPED_TRACE(stretched);
    TEngineReport r;
    auto* body = r.AddBand<TvdxMasterData>("Body", 0, 100);
    body->SetRowCount(1);
    body->Stretched = stretched;
    auto* grown = r.AddMemo<TGrowingMemo>(body, u"a", 0, 20, 0, 100);
    grown->Grown = 50;
    grown->StretchMode = smActualHeight;
    r.AddMemo(body, u"b", 30, 10, 0, 100);
    r.AddMemo(body, u"c", 50, 10, 0, 100);
    r.AddMemo(body, u"beside", 30, 10, 150, 40);
    auto* side = r.AddMemo<TGrowingMemo>(body, u"g", 0, 20, 110, 30);
    side->Grown = 45;
    side->StretchMode = smActualHeight;
    r.AddMemo(body, u"overlapped", 30, 10, 110, 30)->ShiftMode = smWhenOverlapped;
    r.AddMemo(body, u"clear", 70, 10, 110, 30)->ShiftMode = smWhenOverlapped;
    ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
    // The chain below the memo moves by its growth twice over; what lies beside it stays; an
    // overlapped object moves to the grown memo's bottom and one below that bottom stays.
    EXPECT_EQ(MemoPlaces(r, 0),
              "Memo1 0+50; Memo2 60+10; Memo3 80+10; Memo4 30+10; Memo5 0+45; Memo6 45+10; "
              "Memo7 70+10; ");
    // Stretched, the band ends at its lowest object; otherwise it keeps its height.
    TvdxComponent* band = r.Report->PreviewPages()->GetPage(0)->Objects().front();
    EXPECT_EQ(std::lround(band->Height()), stretched ? 90 : 100);
  }
}

TEST(EngineBandsTest, StartNewPageBreaksBeforeEveryRowButTheFirst) {
  TEngineReport r;
  auto* rows = r.AddBand<TvdxMasterData>("Row", 0, 10);
  rows->SetRowCount(3);
  rows->StartNewPage = true;
  r.AddMemo(rows, u"[Line]");
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(), "1 Row 0,0 |1\n2 Row 0,0 |2\n3 Row 0,0 |3\n");
}

// Rows of 20 on a page of 50: the third moves on. Outside a keep block it is prepared again
// for the top of the new page (its repeated values print again); inside one it is not.
TEST(EngineBandsTest, RowMovedOnIsPreparedAgainOnlyOutsideAKeepBlock) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    TEngineReport r(50);
    auto* rows = r.AddBand<TvdxMasterData>("Row", 0, 20);
    rows->SetRowCount(3);
    rows->KeepTogether = keep;
    r.AddMemo(rows, u"same")->SuppressRepeated = true;
    int prepared = 0;
    r.Report->OnBeforePrint = [&](TvdxReportComponent* sender) { prepared += sender == rows; };
    ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
    EXPECT_EQ(prepared, keep ? 3 : 4);
    EXPECT_EQ(r.Trace(),
              std::string("1 Row 0,0 |same\n1 Row 0,20 |\n2 Row 0,0 |") + (keep ? "\n" : "same\n"));
  }
}

// Rows of region, amount.
std::vector<std::vector<Variant>> GroupRows() {
  return {{Variant("A"), Variant(1)},
          {Variant("B"), Variant(2)},
          {Variant("B"), Variant(4)},
          {Variant("C"), Variant(8)}};
}

struct TTotalsReport : TEngineReport {
  explicit TTotalsReport(double height = 400) : TEngineReport(height) {
    Sales = AddTable("Sales", {"Grp", "Amount"}, GroupRows());
    Group = AddGroup("Group", 0, "Sales.\"Grp\"");
    Master = AddBand<TvdxMasterData>("Master", 20, 10);
    Master->SetDataSet(Sales);
    AddMemo(Master, u"[Sales.\"Amount\"]");
    GroupFooter = AddBand<TvdxGroupFooter>("GroupFooter", 30, 10);
  }
  TvdxDBDataset* Sales;
  TvdxGroupHeader* Group;
  TvdxMasterData* Master;
  TvdxGroupFooter* GroupFooter;
};

TEST(EngineBandsTest, TotalsThroughARun) {
  TTotalsReport r;
  r.AddMemo(r.GroupFooter, u"[SUM(<Sales.\"Amount\">)] [SUM(<Sales.\"Amount\">, Master, 2)]");
  r.AddMemo(r.Master, u"[SUM(<Sales.\"Amount\">)]");
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  // Per group, running on with flags 2; in a data band no total is kept: Null prints nothing.
  EXPECT_EQ(r.Trace(),
            "1 Group 0,0 |A\n1 Master 0,10 |1 |\n1 GroupFooter 0,20 |1 1\n"
            "1 Group 0,30 |B\n1 Master 0,40 |2 |\n1 Master 0,50 |4 |\n"
            "1 GroupFooter 0,60 |6 7\n"
            "1 Group 0,70 |C\n1 Master 0,80 |8 |\n1 GroupFooter 0,90 |8 15\n");
}

TEST(EngineBandsTest, SingleRowFooterIsHiddenAndItsTotalsStartAfresh) {
  TTotalsReport r;
  r.GroupFooter->HideIfSingleDataRecord = true;
  r.AddMemo(r.GroupFooter, u"[COUNT(Master)]");
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(),
            "1 Group 0,0 |A\n1 Master 0,10 |1\n"
            "1 Group 0,20 |B\n1 Master 0,30 |2\n1 Master 0,40 |4\n1 GroupFooter 0,50 |2\n"
            "1 Group 0,60 |C\n1 Master 0,70 |8\n");
}

TEST(EngineBandsTest, CollapsedDrillDownGroupShowsItsHeaderOnly) {
  for (const bool footerToo : {false, true}) {
    SCOPED_TRACE(footerToo);
    TTotalsReport r;
    r.Group->DrillDown = true;
    r.Group->ShowFooterIfDrillDown = footerToo;
    r.AddMemo(r.GroupFooter, u"[COUNT(Master, 1)]");
    r.Report->DrillState()->Add("Group.2");
    ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
    // Group B (the second) was opened by the user; the invisible rows still count.
    EXPECT_EQ(r.Trace(), footerToo ? "1 Group 0,0 |A\n1 GroupFooter 0,10 |1\n"
                                     "1 Group 0,20 |B\n1 Master 0,30 |2\n1 Master 0,40 |4\n"
                                     "1 GroupFooter 0,50 |2\n"
                                     "1 Group 0,60 |C\n1 GroupFooter 0,70 |1\n"
                                   : "1 Group 0,0 |A\n"
                                     "1 Group 0,10 |B\n1 Master 0,20 |2\n1 Master 0,30 |4\n"
                                     "1 GroupFooter 0,40 |2\n"
                                     "1 Group 0,50 |C\n");
  }
}

// The inner header of an open outer group is collapsed (its rows and the footer below, which
// closes it, are hidden); its child still prints because the inner header's own
// ShowChildIfDrillDown says so.
TEST(EngineBandsTest, NestedDrillDownChildFollowsItsOwnHeader) {
  TTotalsReport r;
  r.Group->DrillDown = true;
  r.Group->ExpandDrillDown = true;
  auto* inner = r.AddBand<TvdxGroupHeader>("Inner", 10, 10);
  inner->Condition = "Sales.\"Amount\"";
  inner->DrillDown = true;
  inner->ShowChildIfDrillDown = true;
  inner->SetChild(r.AddBand<TvdxChild>("InnerChild", 100, 10));
  r.Master->SetRowCount(1);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(), "1 Group 0,0 |A\n1 Inner 0,10\n1 InnerChild 0,20\n");
}

TEST(EngineBandsTest, FooterAfterEachFollowsEveryRowOnce) {
  TEngineReport r;
  auto* rows = r.AddBand<TvdxMasterData>("Row", 0, 10);
  rows->SetRowCount(2);
  rows->FooterAfterEach = true;
  r.AddMemo(r.AddBand<TvdxFooter>("Footer", 20, 10), u"[Line]");
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(), "1 Row 0,0\n1 Footer 0,10 |1\n1 Row 0,20\n1 Footer 0,30 |2\n");
}

TEST(EngineBandsTest, ColumnsOfADataBandFillLeftToRight) {
  TEngineReport r;
  auto* rows = r.AddBand<TvdxMasterData>("Row", 0, 10);
  rows->SetRowCount(7);
  rows->Columns = 3;
  rows->ColumnWidth = 50;
  rows->ColumnGap = 10;
  r.AddMemo(rows, u"[Line]");
  r.AddBand<TvdxFooter>("Footer", 20, 10);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(),
            "1 Row 0,0 |1\n1 Row 60,0 |2\n1 Row 120,0 |3\n"
            "1 Row 0,10 |4\n1 Row 60,10 |5\n1 Row 120,10 |6\n"
            "1 Row 0,20 |7\n1 Footer 0,30\n");
}

// A dataset that cannot step back.
class TForwardOnlyDataSet : public TvdxUserDataSet {
public:
  using TvdxUserDataSet::TvdxUserDataSet;
  void Prior() override { throw Exception("Cannot step back"); }
};

TEST(EngineBandsTest, GroupBreakOverAForwardOnlyDatasetShowsTheCurrentRow) {
  TEngineReport r;
  auto* rows = new TForwardOnlyDataSet(r.Report.get());
  rows->SetName("Forward");
  rows->SetUserName("Forward");
  rows->RangeEnd = reCount;
  rows->RangeEndCount = 3;
  rows->OnGetValue = [rows](const std::string&, Variant& value) {
    value = Variant(rows->RecNo < 2 ? "A" : "B");
  };
  r.Report->DataSets()->Add(rows);
  auto* group = r.AddBand<TvdxGroupHeader>("Group", 0, 10);
  group->Condition = "Forward.\"Grp\"";
  auto* master = r.AddBand<TvdxMasterData>("Master", 20, 10);
  master->SetDataSet(rows);
  r.AddMemo(master, u"[Line#]");
  r.AddMemo(r.AddBand<TvdxGroupFooter>("GroupFooter", 30, 10), u"[Forward.\"Grp\"]");
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(),
            "1 Group 0,0\n1 Master 0,10 |1\n1 Master 0,20 |2\n1 GroupFooter 0,30 |B\n"
            "1 Group 0,40\n1 Master 0,50 |3\n1 GroupFooter 0,60 |B\n");
}

}  // namespace

// A memo bound to a dBase memo field prints the field's whole text, every line of it, read from
// the memo file past its first block and made ANSI like the table's other texts.
TEST(EngineBandsTest, MemoBoundToAMemoFieldPrintsItsWholeText) {
  TScratchFolder folder;
  std::string longLine;
  while (longLine.size() < 700) longLine += "Observa\x87\xC6o longa ";
  longLine += "fim";
  TDbfFixture fixture;
  fixture.Version = 0x83;
  fixture.Fields = {{"NOME", 'C', 10}, {"OBS", 'M', 10}};
  fixture.Rows = {{"first", "one\r\ntwo\r\n" + longLine}, {"second", "A\x87\xC6o"}};
  ASSERT_TRUE(WriteDbfFixture(folder.Path + "DET.DBF", fixture));
  TTirvaneDataSet table(nullptr);
  table.SetTableName(folder.Path + "DET.DBF");
  table.SetTranslateASCII(true);

  TEngineReport r;
  TvdxDBDataset* link = r.AddLink("Det", &table);
  auto* body = r.AddBand<TvdxMasterData>("Body", 0, 20);
  body->SetDataSet(link);
  TvdxMemoView* memo = r.AddMemo(body, u"");
  memo->SetDataSet(link);
  memo->DataField = "OBS";
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();

  std::vector<std::u16string> printed;
  for (int i = 0; i < r.PageCount(); ++i)
    for (TvdxComponent* band : r.Report->PreviewPages()->GetPage(i)->Objects())
      for (TvdxComponent* view : band->Objects())
        printed.push_back(static_cast<TvdxCustomMemoView*>(view)->GetText());
  const std::u16string wideLine = AnsiToWide(OemToChar(longLine));
  EXPECT_EQ(printed, (std::vector<std::u16string>{u"one\r\ntwo\r\n" + wideLine + u"\r\n",
                                                  u"A\u00E7\u00E3o\r\n"}));
  table.Close();
}
