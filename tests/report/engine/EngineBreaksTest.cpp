// Page and column breaks traced over fixed heights: what prints at the top and bottom of pages
// and columns, the summary, overlays, reprinted headers and keep-together blocks that move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestTools.h"
#include "report/engine/vdxPreviewPages.h"

using namespace report;

namespace {

std::string AnchorText(TEngineReport& r, const std::string& name) {
  auto& pages = dynamic_cast<TvdxPreviewPages&>(*r.Report->PreviewPages());
  const TvdxXMLItem* item = pages.FindAnchorItem(name);
  return item ? item->Prop("page") + " " + item->Prop("top") : "none";
}

TEST(EngineBreaksTest, PageFooterOnFirstAndLastPagesAndTheSummarysRoom) {
  struct TCase {
    bool OnFirst;
    bool OnLast;
    const char* Trace;
  };
  // Rows of 10 on pages of 60 with a footer of 20: four rows a page; the summary of 20 fits
  // below the last two rows only when the footer does not print on the last page.
  const TCase cases[] = {
      {true, true,
       "1 Row 0,0\n1 Row 0,10\n1 Row 0,20\n1 Row 0,30\n1 PageFooter 0,40\n"
       "2 Row 0,0\n2 Row 0,10\n2 PageFooter 0,40\n"
       "3 Summary 0,0\n3 PageFooter 0,40\n"},
      {false, false,
       "1 Row 0,0\n1 Row 0,10\n1 Row 0,20\n1 Row 0,30\n"
       "2 Row 0,0\n2 Row 0,10\n2 Summary 0,20\n"},
      {true, false,
       "1 Row 0,0\n1 Row 0,10\n1 Row 0,20\n1 Row 0,30\n1 PageFooter 0,40\n"
       "2 Row 0,0\n2 Row 0,10\n2 Summary 0,20\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Trace);
    TEngineReport r(60);
    r.AddBand<TvdxMasterData>("Row", 0, 10)->SetRowCount(6);
    auto* footer = r.AddBand<TvdxPageFooter>("PageFooter", 50, 20);
    footer->PrintOnFirstPage = c.OnFirst;
    footer->PrintOnLastPage = c.OnLast;
    r.AddBand<TvdxReportSummary>("Summary", 80, 40);
    ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
    EXPECT_EQ(r.Trace(), c.Trace);
  }
}

TEST(EngineBreaksTest, PageHeaderLeftOffThePageOneLeavesItsChild) {
  TEngineReport r(50);
  auto* header = r.AddBand<TvdxPageHeader>("PageHeader", 0, 10);
  header->PrintOnFirstPage = false;
  header->PrintChildIfInvisible = true;
  header->SetChild(r.AddBand<TvdxChild>("HeaderChild", 20, 10));
  r.AddBand<TvdxMasterData>("Row", 40, 10)->SetRowCount(5);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(),
            "1 HeaderChild 0,0\n1 Row 0,10\n1 Row 0,20\n1 Row 0,30\n1 Row 0,40\n"
            "2 PageHeader 0,0\n2 HeaderChild 0,10\n2 Row 0,20\n");
}

// The header reprints on the pages its data band continues on, not after its footer.
TEST(EngineBreaksTest, ReprintedHeaderFollowsItsBandUntilTheFooter) {
  TEngineReport r(40);
  r.AddBand<TvdxHeader>("Header", 0, 10)->ReprintOnNewPage = true;
  r.AddBand<TvdxMasterData>("First", 10, 10)->SetRowCount(4);
  r.AddBand<TvdxFooter>("Footer", 20, 10);
  r.AddBand<TvdxMasterData>("Second", 30, 10)->SetRowCount(4);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(),
            "1 Header 0,0\n1 First 0,10\n1 First 0,20\n1 First 0,30\n"
            "2 Header 0,0\n2 First 0,10\n2 Footer 0,20\n2 Second 0,30\n"
            "3 Second 0,0\n3 Second 0,10\n3 Second 0,20\n");
}

TEST(EngineBreaksTest, OverlayUnderEverythingOrPrintedLastOnTop) {
  for (const bool onTop : {false, true}) {
    SCOPED_TRACE(onTop);
    TEngineReport r(60);
    r.AddBand<TvdxOverlay>("Overlay", 0, 60)->PrintOnTop = onTop;
    r.AddBand<TvdxPageHeader>("PageHeader", 0, 10);
    r.AddBand<TvdxMasterData>("Row", 40, 10)->SetRowCount(1);
    r.AddBand<TvdxPageFooter>("PageFooter", 50, 10);
    ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
    EXPECT_EQ(r.Trace(), onTop
                             ? "1 PageHeader 0,0\n1 Row 0,10\n1 PageFooter 0,50\n1 Overlay 0,0\n"
                             : "1 Overlay 0,0\n1 PageHeader 0,0\n1 Row 0,10\n1 PageFooter 0,50\n");
  }
}

// A second data band's header whose first row does not fit goes along with it when kept.
TEST(EngineBreaksTest, KeptHeaderMovesWithTheFirstRow) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    TEngineReport r(50);
    r.AddBand<TvdxMasterData>("First", 0, 10)->SetRowCount(3);
    r.AddBand<TvdxHeader>("Header", 10, 10);
    auto* second = r.AddBand<TvdxMasterData>("Second", 20, 20);
    second->SetRowCount(1);
    second->KeepHeader = keep;
    ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
    EXPECT_EQ(r.Trace(), keep ? "1 First 0,0\n1 First 0,10\n1 First 0,20\n"
                                "2 Header 0,0\n2 Second 0,10\n"
                              : "1 First 0,0\n1 First 0,10\n1 First 0,20\n1 Header 0,30\n"
                                "2 Second 0,0\n");
  }
}

// On the page's first band KeepHeader keeps nothing (header and row start the page and fit it
// together), unless a report title printed first and pushed them past the page's end.
TEST(EngineBreaksTest, KeepHeaderOnThePagesFirstBandOnlyAfterATitle) {
  for (const bool title : {false, true}) {
    SCOPED_TRACE(title);
    TEngineReport r(35);
    if (title) r.AddBand<TvdxReportTitle>("Title", 0, 5);
    r.AddBand<TvdxHeader>("Header", 10, 10);
    auto* rows = r.AddBand<TvdxMasterData>("Row", 20, 25);
    rows->SetRowCount(1);
    rows->KeepHeader = true;
    ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
    EXPECT_EQ(r.Trace(),
              title ? "1 Title 0,0\n2 Header 0,0\n2 Row 0,10\n" : "1 Header 0,0\n1 Row 0,10\n");
  }
}

// Groups of region, amount kept together on pages of 70 with a page footer of 10.
struct TKeptGroupsReport : TEngineReport {
  TKeptGroupsReport(std::vector<std::vector<Variant>> rows) : TEngineReport(70) {
    AddTable("Sales", {"Grp", "Amount"}, std::move(rows));
    Group = AddGroup("Group", 0, "Sales.\"Grp\"");
    Group->KeepTogether = true;
    Group->OutlineText = "Sales.\"Grp\"";
    auto* master = AddBand<TvdxMasterData>("Master", 20, 10);
    master->SetDataSet(Report->GetDataset("Sales"));
    AddMemo(master, u"[Sales.\"Amount\"]");
    AddBand<TvdxGroupFooter>("GroupFooter", 30, 10);
    AddMemo(AddBand<TvdxPageFooter>("PageFooter", 60, 10), u"[SUM(<Sales.\"Amount\">, Master)]");
    Report->OnBeforePrint = [this](TvdxReportComponent* sender) {
      if (sender == Group)
        Report->PreviewPages()->AddAnchor("G" +
                                          VarToStr(Report->GetDataset("Sales")->Value("Grp")));
    };
  }
  TvdxGroupHeader* Group;
};

TEST(EngineBreaksTest, KeptGroupMovesWholeWithItsOutlineAnchorsAndTotals) {
  TKeptGroupsReport r({{Variant("A"), Variant(1)},
                       {Variant("A"), Variant(2)},
                       {Variant("B"), Variant(4)},
                       {Variant("B"), Variant(8)}});
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  // B's header and first row had printed on page 1 when its second row did not fit: they move
  // to page 2, and the first row's amount counts on page 2's footer.
  EXPECT_EQ(r.Trace(),
            "1 Group 0,0 |A\n1 Master 0,10 |1\n1 Master 0,20 |2\n1 GroupFooter 0,30\n"
            "1 PageFooter 0,60 |3\n"
            "2 Group 0,0 |B\n2 Master 0,10 |4\n2 Master 0,20 |8\n2 GroupFooter 0,30\n"
            "2 PageFooter 0,60 |12\n");
  EXPECT_EQ(r.OutlineTrace(), "A 0 0\nB 1 0\n");
  EXPECT_EQ(AnchorText(r, "GA"), "0 0");
  EXPECT_EQ(AnchorText(r, "GB"), "1 0");
}

// The block moves while what it holds would fit an empty page; there it is no longer kept and
// breaks as it must.
// A kept group that opens its master row's outline item moves with its own item.
TEST(EngineBreaksTest, KeptBlockMovesTheFirstItemUnderItsRow) {
  TEngineReport r(70);
  r.AddTable("Masters", {"Name"}, {{Variant("M1")}, {Variant("M2")}});
  r.AddTable("Items", {"Grp"}, {{Variant("A")}, {Variant("A")}});
  auto* master = r.AddBand<TvdxMasterData>("Master", 0, 10);
  master->SetDataSet(r.Report->GetDataset("Masters"));
  master->OutlineText = "Masters.\"Name\"";
  TvdxGroupHeader* group = r.AddGroup("Group", 10, "Items.\"Grp\"");
  group->KeepTogether = true;
  group->OutlineText = "Items.\"Grp\"";
  r.AddBand<TvdxDetailData>("Detail", 20, 10)->SetDataSet(r.Report->GetDataset("Items"));
  r.AddBand<TvdxGroupFooter>("GroupFooter", 30, 10);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_NE(r.Trace().find("2 Group 0,0 |A\n"), std::string::npos) << r.Trace();
  EXPECT_EQ(r.OutlineTrace(), "M1 0 0\n  A 0 10\nM2 0 50\n  A 1 0\n");
}

// Moved to the next column of its page, the block's outline item and anchor keep their page.
TEST(EngineBreaksTest, KeptGroupMovedToTheNextColumnStaysOnItsPage) {
  TKeptGroupsReport r({{Variant("A"), Variant(1)},
                       {Variant("A"), Variant(2)},
                       {Variant("B"), Variant(4)},
                       {Variant("B"), Variant(8)}});
  r.Page->SetColumns(2);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(),
            "1 Group 0,0 |A\n1 Master 0,10 |1\n1 Master 0,20 |2\n1 GroupFooter 0,30\n"
            "1 Group 378,0 |B\n1 Master 378,10 |4\n1 Master 378,20 |8\n1 GroupFooter 378,30\n"
            "1 PageFooter 0,60 |15\n");
  EXPECT_EQ(r.OutlineTrace(), "A 0 0\nB 0 0\n");
  EXPECT_EQ(AnchorText(r, "GB"), "0 0");
}

// Once it no longer moves, a header asked to reprint is reprinted on the group's next page.
TEST(EngineBreaksTest, KeptGroupTallerThanAPageMovesOnceThenBreaks) {
  for (const bool reprint : {false, true}) {
    SCOPED_TRACE(reprint);
    std::vector<std::vector<Variant>> rows{{Variant("A"), Variant(1)}};
    for (int i = 0; i < 6; ++i) rows.push_back({Variant("B"), Variant(10)});
    TKeptGroupsReport r(rows);
    r.Group->ReprintOnNewPage = reprint;
    ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
    EXPECT_EQ(r.Trace(),
              "1 Group 0,0 |A\n1 Master 0,10 |1\n1 GroupFooter 0,20\n1 PageFooter 0,60 |1\n"
              "2 Group 0,0 |B\n2 Master 0,10 |10\n2 Master 0,20 |10\n2 Master 0,30 |10\n"
              "2 Master 0,40 |10\n2 Master 0,50 |10\n2 PageFooter 0,60 |50\n" +
                  std::string(reprint ? "3 Group 0,0 |B\n3 Master 0,10 |10\n3 GroupFooter 0,20\n"
                                      : "3 Master 0,0 |10\n3 GroupFooter 0,10\n") +
                  "3 PageFooter 0,60 |10\n");
  }
}

// Three columns of four rows, each under the column header: the third column's end starts
// page 2.
TEST(EngineBreaksTest, PageColumnsFillThenStartAPage) {
  TEngineReport r(50);
  r.Page->SetColumns(3);
  r.AddBand<TvdxColumnHeader>("ColumnHeader", 0, 10);
  r.AddBand<TvdxMasterData>("Row", 20, 10)->SetRowCount(13);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  std::string expected;
  for (const char* x : {"0", "252", "504"}) {
    expected += std::string("1 ColumnHeader ") + x + ",0\n";
    for (const char* y : {"10", "20", "30", "40"})
      expected += std::string("1 Row ") + x + "," + y + "\n";
  }
  EXPECT_EQ(r.Trace(), expected + "2 ColumnHeader 0,0\n2 Row 0,10\n");
}

// A page header taller than the page prints where it is; each row then moves to a page of its
// own below it, once.
TEST(EngineBreaksTest, PageHeaderTallerThanThePageEndsTheRun) {
  TEngineReport r(50);
  r.AddBand<TvdxPageHeader>("PageHeader", 0, 60);
  r.AddBand<TvdxMasterData>("Row", 70, 10)->SetRowCount(2);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  EXPECT_EQ(r.Trace(),
            "1 PageHeader 0,0\n2 PageHeader 0,0\n2 Row 0,60\n3 PageHeader 0,0\n3 Row 0,60\n");
}

// On every page the second column starts below the page header's child, not over it.
TEST(EngineBreaksTest, ColumnsStartBelowThePageHeadersChild) {
  TEngineReport r(50);
  r.Page->SetColumns(2);
  auto* header = r.AddBand<TvdxPageHeader>("PageHeader", 0, 10);
  header->SetChild(r.AddBand<TvdxChild>("HeaderChild", 20, 10));
  r.AddBand<TvdxMasterData>("Row", 40, 10)->SetRowCount(10);
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  std::string expected;
  for (const char* page : {"1 ", "2 "}) {
    expected += std::string(page) + "PageHeader 0,0\n" + page + "HeaderChild 0,10\n";
    for (const char* x : {"0,", "378,"})
      for (const char* y : {"20", "30", "40"})
        if (page[0] == '1' || x[0] == '0' || y[0] == '2')
          expected += std::string(page) + "Row " + x + y + "\n";
  }
  EXPECT_EQ(r.Trace(), expected);
}

}  // namespace
