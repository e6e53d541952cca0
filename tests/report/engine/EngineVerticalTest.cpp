// Vertical bands traced over fixed sizes: columns filling a horizontal band over pages side by
// side, a vertical header shown again on each, a page of endless width, objects outside every
// vertical band, totals per column and a template left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineTestTools.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysStrings.h"

using namespace report;

namespace {

// "page band: text@left ..." for every band of every prepared page.
std::string Cells(TEngineReport& r) {
  std::string trace;
  TvdxCustomPreviewPages& pages = *r.Report->PreviewPages();
  for (int i = 0; i < pages.GetPageCount(); ++i)
    for (TvdxComponent* band : pages.GetPage(i)->Objects()) {
      trace += std::to_string(i + 1) + " " + band->Name() + ":";
      for (TvdxComponent* object : band->Objects())
        if (auto* memo = dynamic_cast<TvdxCustomMemoView*>(object))
          trace += " " + TrimRight(WideToAnsi(memo->GetText())) + "@" +
                   std::to_string(std::lround(memo->Left()));
      trace += "\n";
    }
  return trace;
}

// Rows and vertical columns on a page 250 pixels wide: a row band whose cell at 0..100 lies in
// the vertical data band Col and shows the column's number.
struct TCrossReport : TEngineReport {
  explicit TCrossReport(int columns, int rows = 1) : TEngineReport(200) {
    Page->SetPaperWidth(std::ceil(250 / PixelsPerMillimetre * 1e8) / 1e8);
    Row = AddBand<TvdxMasterData>("Row", 0, 20);
    Row->SetRowCount(rows);
    Col = AddVertical<TvdxMasterData>("Col", 0, 100);
    Col->SetRowCount(columns);
    AddMemo(Row, u"[Line]", 0, 20, 0, 100);
  }
  template <class Band>
  Band* AddVertical(const std::string& name, double left, double width) {
    auto* band = new Band(Page);
    band->SetName(name);
    band->Vertical = true;
    band->SetBounds(left, 0, width, 200);
    return band;
  }
  TvdxMasterData* Row;
  TvdxMasterData* Col;
};

TEST(EngineVerticalTest, ColumnsPastThePageWidthGoOnAPageBeside) {
  TCrossReport r(3);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(Cells(r), "1 Row: 1@0 2@100\n2 Row: 3@0\n");
  // The template is as it was: the cell is back in its band.
  ASSERT_EQ(r.Row->Objects().size(), 1u);
  EXPECT_TRUE(r.Col->Objects().empty());
  // A second run gives the same.
  r.Report->PreviewPages()->Clear();
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(Cells(r), "1 Row: 1@0 2@100\n2 Row: 3@0\n");
}

TEST(EngineVerticalTest, VerticalHeaderShownAgainOnThePageBeside) {
  TCrossReport r(3, 2);
  r.Col->SetLeft(50);
  r.Row->Objects().front()->SetLeft(50);
  auto* header = r.AddVertical<TvdxHeader>("ColHead", 0, 50);
  header->ReprintOnNewPage = true;
  r.AddMemo(r.Row, u"head", 0, 20, 0, 50);
  auto* title = r.AddBand<TvdxPageHeader>("Title", 0, 10);
  r.Row->SetTop(30);
  r.AddMemo(title, u"page", 0, 10, 200, 40);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  // Each row fills both pages; the page header tops each, its own memo outside every vertical
  // band.
  EXPECT_EQ(Cells(r),
            "1 Title: page@200\n1 Row: head@0 1@50 2@150\n1 Row: head@0 1@50 2@150\n"
            "2 Title: page@200\n2 Row: head@0 3@50\n2 Row: head@0 3@50\n");
  // The vertical bands keep their places for the next run.
  EXPECT_EQ(std::lround(r.Col->Left()), 50);
}

TEST(EngineVerticalTest, EndlessWidthGrowsThePageInsteadOfAddingOne) {
  TCrossReport r(3);
  r.Page->EndlessWidth = true;
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(Cells(r), "1 Row: 1@0 2@100 3@200\n");
  int width = 0;
  int height = 0;
  r.Report->PreviewPages()->GetPageSize(0, width, height);
  EXPECT_EQ(width, 350);
}

TEST(EngineVerticalTest, ObjectOutsideEveryVerticalBandPrintsOnTheFirstPageOnly) {
  TCrossReport r(3);
  r.AddMemo(r.Row, u"out", 0, 20, 90, 30);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(Cells(r), "1 Row: out@90 1@0 2@100\n2 Row: 3@0\n");
}

// Cells between objects outside the vertical band go back to their places in the row, and those
// objects stay in the template instead of copies of the cells.
TEST(EngineVerticalTest, CellsReturnToTheirPlacesAmongTheRowsObjects) {
  TCrossReport r(2);
  r.AddMemo(r.Row, u"out", 0, 20, 100, 40);
  r.AddMemo(r.Row, u"[Line]b", 0, 20, 0, 50);
  r.AddMemo(r.Row, u"[Line]c", 0, 20, 50, 50);
  r.AddMemo(r.Row, u"far", 0, 20, 150, 40);
  const std::vector<TvdxComponent*> row = r.Row->Objects();
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(Cells(r), "1 Row: out@100 far@150 1@0 1b@0 1c@50 2@100 2b@100 2c@150\n");
  EXPECT_EQ(r.Row->Objects(), row);
}

// A row hidden by its event leaves no cells behind for the next row.
TEST(EngineVerticalTest, HiddenRowLeavesNoCellsBehind) {
  TCrossReport r(2, 3);
  r.Report->OnBeforePrint = [&](TvdxReportComponent* sender) {
    if (sender == r.Row) r.Row->SetVisible(r.Report->Engine()->RowNumber != 2);
  };
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(Cells(r), "1 Row: 1@0 2@100\n1 Row: 1@0 2@100\n");
  EXPECT_EQ(r.Row->Objects().size(), 1u);
}

// Amounts 1 and 2 in rows under columns 1 and 2, each cell the amount times its column; a footer
// cell totals its own column.
TEST(EngineVerticalTest, FooterCellsTotalTheirColumn) {
  TCrossReport r(2, 2);
  r.Row->SetDataSet(r.AddTable("Sales", {"Amount"}, {{Variant(1)}, {Variant(2)}}));
  static_cast<TvdxMemoView*>(r.Row->Objects().front())->SetText(u"[<Sales.\"Amount\"> * <Line>]");
  auto* footer = r.AddBand<TvdxFooter>("Total", 40, 20);
  r.AddMemo(footer, u"[SUM(<Sales.\"Amount\"> * <Line>, Row)]", 0, 20, 0, 100);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(Cells(r), "1 Row: 1@0 2@100\n1 Row: 2@0 4@100\n1 Total: 3@0 6@100\n");
}

// A header shown again on every page beside, wider than the page, does not start one page after
// another: each page takes it and one column.
TEST(EngineVerticalTest, HeaderWiderThanThePageEnds) {
  TCrossReport r(2);
  r.Col->SetLeft(300);
  r.Row->Objects().front()->SetLeft(300);
  r.AddVertical<TvdxHeader>("ColHead", 0, 300)->ReprintOnNewPage = true;
  r.AddMemo(r.Row, u"head", 0, 20, 0, 300);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(Cells(r), "1 Row: head@0\n2 Row: head@0 1@300\n3 Row: head@0 2@300\n");
}

TEST(EngineVerticalTest, BadVerticalBandsAreNamed) {
  TCrossReport r(2);
  r.AddVertical<TvdxSubdetailData>("Orphan", 150, 50)->SetRowCount(1);
  r.AddVertical<TvdxGroupHeader>("Lonely", 210, 20);
  EXPECT_FALSE(r.Run());
  const std::string errors = r.Report->Errors()->Text();
  EXPECT_NE(errors.find("No data band for the group Lonely"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Incorrect band position: Orphan"), std::string::npos) << errors;
}

}  // namespace
