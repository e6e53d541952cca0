// Bands growing with a child that expands sites, and bands placed by the stand-in report: carbon
// copies, moving or splitting a band that does not fit, bands taller than the page, and
// bottom-aligned summaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BandedTestReport.h"

using namespace banded;

namespace bands_test {

// The fills of one colour on a stored page, each with the clip rectangle it was drawn in, in
// drawing order.
std::vector<std::string> ClippedFills(TRLGraphicStorage& store, int page, TColor colour) {
  auto text = [](const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
           "," + std::to_string(r.Bottom);
  };
  std::vector<std::string> result;
  std::shared_ptr<TRLGraphicSurface> surface = store.FetchSurface(page);
  TRect clip;
  for (int i = 0; i < surface->ObjectCount(); ++i) {
    const TRLGraphicObject& object = surface->Objects(i);
    if (object.Kind() == gkSetClipRect) clip = object.BoundsRect;
    auto* fill = dynamic_cast<const TRLFillRectObject*>(&object);
    if (fill && fill->Brush.Color == ToMetaColor(colour))
      result.push_back("fill " + text(object.BoundsRect) + " in " + text(clip));
  }
  return result;
}

TEST(BandedBand, PropertyRules) {
  TRLCustomSite site(nullptr);
  auto* a = new TRLBand(&site);
  auto* b = new TRLBand(&site);
  a->SetParent(&site);
  b->SetParent(&site);
  for (int value : {0, -4}) {
    a->SetCarbonCopies(value);
    EXPECT_EQ(a->CarbonCopies(), 1) << value;
  }
  a->SetGroupIndex(-5);
  EXPECT_EQ(a->GroupIndex(), 0);

  a->SetGroupIndex(1);
  a->SetCarbonCopies(3);
  b->SetGroupIndex(1);
  EXPECT_EQ(b->CarbonCopies(), 3) << "a band joining a group takes its copies";
  b->SetCarbonCopies(2);
  EXPECT_EQ(a->CarbonCopies(), 2) << "copies are shared within the group";

  TBandedTestReport report(nullptr);
  auto* header = new TRLBand(&report);
  header->SetParent(&report);
  header->SetBandType(btHeader);
  EXPECT_EQ(report.AllowedBands(), TRLBandTypes{btHeader});
  delete header;
  EXPECT_EQ(report.AllowedBands(), TRLBandTypes{});
}

// A band expands by what a child that expands sites grows; a plain child's growth and a child's
// saved bounds set back leave it as it is.
TEST(BandedBand, GrowsWithAChildThatExpandsSites) {
  TRLCustomSite site(nullptr);
  site.SetBounds(0, 0, 300, 400);
  auto* band = new TRLBand(&site);
  band->SetParent(&site);
  band->SetHeight(40);
  auto* expander = new TRLCustomControl(&site);
  expander->SetParent(band);
  expander->SetBehavior({beSiteExpander});
  auto* plain = new TRLCustomControl(&site);
  plain->SetParent(band);

  expander->SetBounds(0, 0, 50, 10);
  EXPECT_EQ(band->Height(), 50);
  plain->SetBounds(60, 0, 50, 30);
  EXPECT_EQ(band->Height(), 50) << "a plain child does not expand its band";
  expander->SaveBounds();
  expander->SetHeight(30);
  EXPECT_EQ(band->Height(), 70);
  expander->RestoreBounds();
  EXPECT_EQ(expander->BoundsRect(), Rect(0, 0, 50, 10));
  EXPECT_EQ(band->Height(), 70) << "bounds set back are no growth";
  expander->SetHeight(5);
  EXPECT_EQ(band->Height(), 65) << "a child that shrinks shrinks its band";
  EXPECT_EQ(band->Width(), 300) << "a band aligned to the top never widens";
}

TEST(BandedBand, CarbonCopiesRepeatAloneOrWithTheirGroup) {
  for (int groupIndex : {0, 1}) {
    TBandedTestReport report(nullptr);
    ServeRecords(report, 1);
    std::string printed;
    for (const char* tag : {"A", "B"}) {
      auto* band = new TRLBand(&report);
      band->SetTop(report.ControlCount() * 100);
      band->SetGroupIndex(groupIndex);
      band->SetParent(&report);
      band->SetCarbonCopies(2);
      band->AfterPrint = [&printed, band, tag](TObject*) {
        printed += tag + std::to_string(band->CarbonCopyIndex()) + " ";
      };
    }
    report.Generate();
    EXPECT_EQ(printed, groupIndex ? "A0 B0 A1 B1 " : "A0 A1 B0 B1 ") << groupIndex;
  }
}

// 200 pixels are left when the 300-pixel band comes: it moves whole, or splits at row 200
// with each piece showing its part of the frame.
TEST(BandedBand, BandThatDoesNotFitMovesOrSplits) {
  const TColor tall = RGB(0, 0, 200);
  for (bool integral : {true, false}) {
    TBandedTestReport report(nullptr, 400, 400);
    ServeRecords(report, 1);
    std::vector<std::string> log;
    NewLoggedBand(&report, &report, btDetail, 200, "A", log, report);
    TRLBand* b = NewLoggedBand(&report, &report, btDetail, 300, "B", log, report);
    b->SetColor(tall);
    b->SetIntegralHeight(integral);
    report.Generate();

    ASSERT_EQ(report.Store.PageCount(), 2) << integral;
    EXPECT_EQ(log, (std::vector<std::string>{"A1@1:0", "B1@2:0"})) << integral;
    if (integral) {
      EXPECT_EQ(ClippedFills(report.Store, 0, tall), std::vector<std::string>{});
      EXPECT_EQ(ClippedFills(report.Store, 1, tall),
                std::vector<std::string>{"fill 0,0,400,300 in 0,0,400,300"});
    } else {
      EXPECT_EQ(ClippedFills(report.Store, 0, tall),
                std::vector<std::string>{"fill 0,200,400,500 in 0,200,400,400"});
      EXPECT_EQ(ClippedFills(report.Store, 1, tall),
                std::vector<std::string>{"fill 0,-200,400,100 in 0,0,400,100"});
    }
  }
}

// The fit test breaks the page, the placement test breaks it once more on the new page, and
// the band is then placed whole, cut by the page edge; the page between holds only the header
// and the footer. Footers only ever move down, so the last one follows the band off the page.
TEST(BandedBand, BandTallerThanThePageIsPlacedAfterTwoBreaks) {
  TBandedTestReport report(nullptr, 400, 300);
  ServeRecords(report, 1);
  std::vector<std::string> log;
  NewLoggedBand(&report, &report, btHeader, 20, "H", log, report);
  NewLoggedBand(&report, &report, btDetail, 50, "A", log, report);
  TRLBand* tall = NewLoggedBand(&report, &report, btDetail, 500, "B", log, report);
  tall->SetColor(RGB(0, 0, 200));
  NewLoggedBand(&report, &report, btFooter, 20, "F", log, report);
  report.Generate();

  EXPECT_EQ(report.Store.PageCount(), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"H@1:0", "A1@1:20", "F@1:280", "H@2:0", "F@2:280",
                                           "H@3:0", "B1@3:20", "F@3:520"}));
  EXPECT_EQ(ClippedFills(report.Store, 2, RGB(0, 0, 200)),
            std::vector<std::string>{"fill 0,20,400,520 in 0,20,400,520"});
}

// A summary aligned to the bottom stands right above the footer; when the details end at that
// place or below it, the summary goes to the bottom of a new page.
TEST(BandedBand, SummaryAlignedToBottom) {
  struct TCase {
    int Records;
    std::vector<std::string> Summary;
  };
  for (const TCase& c :
       {TCase{4, {"S@1:250", "F@1:280"}}, TCase{10, {"F@1:280", "S@2:250", "F@2:280"}}}) {
    TBandedTestReport report(nullptr, 400, 300);
    ServeRecords(report, c.Records);
    std::vector<std::string> log;
    NewLoggedBand(&report, &report, btDetail, 25, "D", log, report);
    NewLoggedBand(&report, &report, btSummary, 30, "S", log, report)->SetAlignToBottom(true);
    NewLoggedBand(&report, &report, btFooter, 20, "F", log, report);
    report.Generate();

    std::vector<std::string> bottom;
    for (const std::string& entry : log)
      if (entry[0] != 'D') bottom.push_back(entry);
    EXPECT_EQ(bottom, c.Summary) << c.Records;
  }
}

}  // namespace bands_test
