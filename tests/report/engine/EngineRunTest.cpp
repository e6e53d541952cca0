// The engine run traced band by band (page, name, place, memo texts) over reports of fixed
// band heights: data bands, groups and their totals, page footers and breaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestTools.h"
#include "report/engine/vdxEngine.h"

namespace {

// Sales rows: region, city, amount.
std::vector<std::vector<Variant>> RegionRows() {
  return {{Variant("North"), Variant("Ada"), Variant(10)},
          {Variant("North"), Variant("Ada"), Variant(20)},
          {Variant("North"), Variant("Bel"), Variant(5)},
          {Variant("South"), Variant("Bel"), Variant(7)}};
}

// Two group levels over a master band with a detail band, totals in the group, band and page
// footers.
struct TGroupedReport : TEngineReport {
  explicit TGroupedReport(double height = 400) : TEngineReport(height) {
    Sales = AddTable("Sales", {"Region", "City", "Amount"}, RegionRows());
    Lines = AddTable("Lines", {"Text"}, {{Variant("x")}, {Variant("y")}});
    Region = AddBand<TvdxGroupHeader>("Region", 10, 10);
    Region->Condition = "Sales.\"Region\"";
    AddMemo(Region, u"[Sales.\"Region\"]");
    City = AddBand<TvdxGroupHeader>("City", 20, 10);
    City->Condition = "Sales.\"City\"";
    AddMemo(City, u"[Sales.\"City\"]");
    Master = AddBand<TvdxMasterData>("Master", 30, 10);
    Master->SetDataSet(Sales);
    AddMemo(Master, u"[Sales.\"Amount\"]");
    Detail = AddBand<TvdxDetailData>("Detail", 40, 10);
    Detail->SetDataSet(Lines);
    AddMemo(Detail, u"[Lines.\"Text\"]");
    CityFooter = AddBand<TvdxGroupFooter>("CityFooter", 50, 10);
    AddMemo(CityFooter, u"[SUM(<Sales.\"Amount\">, Master)]");
    RegionFooter = AddBand<TvdxGroupFooter>("RegionFooter", 60, 10);
    AddMemo(RegionFooter, u"[SUM(<Sales.\"Amount\">, Master)] [COUNT(Master)]");
    Footer = AddBand<TvdxFooter>("Footer", 35, 10);
    AddMemo(Footer, u"[SUM(<Sales.\"Amount\">, Master)]");
    PageFooter = AddBand<TvdxPageFooter>("PageFooter", 300, 10);
    AddMemo(PageFooter, u"[SUM(<Sales.\"Amount\">, Master)]");
  }
  TvdxDBDataset* Sales;
  TvdxDBDataset* Lines;
  TvdxGroupHeader* Region;
  TvdxGroupHeader* City;
  TvdxMasterData* Master;
  TvdxDetailData* Detail;
  TvdxGroupFooter* CityFooter;
  TvdxGroupFooter* RegionFooter;
  TvdxFooter* Footer;
  TvdxPageFooter* PageFooter;
};

TEST(EngineRunTest, GroupsPrintHeadersFootersAndTotalsInOrder) {
  TGroupedReport r;
  ASSERT_TRUE(r.Run()) << r.Report->Errors()->Text();
  // A change of Region closes City, then Region, and opens both again; City alone closes and
  // opens City. Totals restart with their group; the page footer sums the whole page.
  EXPECT_EQ(r.Trace(),
            "1 Region 0,0 |North\n"
            "1 City 0,10 |Ada\n"
            "1 Master 0,20 |10\n"
            "1 Detail 0,30 |x\n"
            "1 Detail 0,40 |y\n"
            "1 Master 0,50 |20\n"
            "1 Detail 0,60 |x\n"
            "1 Detail 0,70 |y\n"
            "1 CityFooter 0,80 |30\n"
            "1 City 0,90 |Bel\n"
            "1 Master 0,100 |5\n"
            "1 Detail 0,110 |x\n"
            "1 Detail 0,120 |y\n"
            "1 CityFooter 0,130 |5\n"
            "1 RegionFooter 0,140 |35 3\n"
            "1 Region 0,150 |South\n"
            "1 City 0,160 |Bel\n"
            "1 Master 0,170 |7\n"
            "1 Detail 0,180 |x\n"
            "1 Detail 0,190 |y\n"
            "1 CityFooter 0,200 |7\n"
            "1 RegionFooter 0,210 |7 1\n"
            "1 Footer 0,220 |42\n"
            "1 PageFooter 0,390 |42\n");
}

}  // namespace
