// Site layout: the band order key, shared client cells, stable orders under realignment,
// anchors, auto size, and the frame a site draws when it transfers its surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BandedTestReport.h"
#include "platform/graphics/RecordingCanvas.h"

using namespace banded;

namespace sites_test {

TEST(BandedSite, BandTypeDecidesBeforePosition) {
  for (bool headerFirst : {true, false}) {
    TRLCustomSite site(nullptr);
    site.SetBounds(0, 0, 300, 200);
    auto* first = new TRLBand(&site);
    first->SetParent(&site);
    auto* second = new TRLBand(&site);
    second->SetParent(&site);
    TRLBand* header = headerFirst ? first : second;
    TRLBand* detail = headerFirst ? second : first;
    header->SetBandType(btHeader);
    site.RealignControls();
    EXPECT_EQ(header->Top(), 0) << headerFirst;
    EXPECT_EQ(detail->Top(), header->Height()) << headerFirst;
    EXPECT_EQ(detail->Width(), 300);
  }
}

TEST(BandedSite, ClientChildrenShareTheWidthAndTheLastTakesTheRest) {
  TRLCustomSite site(nullptr);
  site.SetBounds(0, 0, 101, 40);
  TRLCustomSite* a = NewChildSite(site, faClient, 10, 10);
  TRLCustomSite* b = NewChildSite(site, faClient, 10, 10);
  EXPECT_EQ(a->BoundsRect(), Rect(0, 0, 50, 40));
  EXPECT_EQ(b->BoundsRect(), Rect(50, 0, 101, 40));
}

TEST(BandedSite, RepeatedRealignmentKeepsTheOrder) {
  for (TRLControlAlign align : {faClientBottom, faCenterBottom, faRight}) {
    TRLCustomSite site(nullptr);
    site.SetBounds(0, 0, 200, 100);
    TRLCustomSite* a = NewChildSite(site, align, 30, 20);
    TRLCustomSite* b = NewChildSite(site, align, 40, 20);
    const int aLeft = a->Left(), bLeft = b->Left();
    EXPECT_NE(aLeft, bLeft) << align;
    for (int i = 0; i < 3; ++i) site.RealignControls();
    EXPECT_EQ(a->Left(), aLeft) << align;
    EXPECT_EQ(b->Left(), bLeft) << align;
  }
}

TEST(BandedSite, AnchoredChildrenFollowASizeChangeOnce) {
  struct TCase {
    TRLControlAnchors Anchors;
    TSize From;
    int Top;
  };
  const TCase cases[] = {
      {TRLControlAnchors{fkLeft}, TSize{100, 100}, 60},
      {TRLControlAnchors{fkLeft, fkTop}, TSize{100, 100}, 30},
      {TRLControlAnchors{fkBottom}, TSize{100, 100}, 130},
      // No old height to scale by: the child keeps its place.
      {TRLControlAnchors{fkLeft}, TSize{0, 0}, 30},
  };
  for (const TCase& c : cases) {
    TRLCustomSite site(nullptr);
    site.SetBounds(0, 0, c.From.cx, c.From.cy);
    auto* child = new TRLCustomSite(&site);
    child->SetBounds(10, 30, 20, 10);
    child->SetParent(&site);
    child->SetAnchors(c.Anchors);
    site.SetBounds(0, 0, 100, 200);
    EXPECT_EQ(child->Top(), c.Top) << c.Anchors.Mask() << " from " << c.From.cy;
    site.RealignControls();
    EXPECT_EQ(child->Top(), c.Top) << "no drift on a second realignment";
  }
}

// A site whose children all keep their own places learns that once and then skips their
// layout; a child that gains an Align there, by being given one or by being put there aligned,
// is placed at once, and the others stay where they are.
TEST(BandedSite, AChildThatGainsAnAlignIsPlacedAtOnce) {
  for (bool putThereAligned : {false, true}) {
    TRLCustomSite site(nullptr);
    site.SetBounds(0, 0, 200, 100);
    TRLCustomSite* still = NewChildSite(site, faNone, 30, 20);
    still->SetBounds(50, 40, 30, 20);
    auto* child = new TRLCustomSite(&site);
    child->SetBounds(5, 60, 40, 10);
    if (putThereAligned)
      child->SetAlign(faBottom);
    else
      child->SetParent(&site);
    site.RealignControls();
    if (putThereAligned)
      child->SetParent(&site);
    else
      child->SetAlign(faBottom);
    EXPECT_EQ(child->BoundsRect(), Rect(0, 90, 200, 100)) << putThereAligned;
    EXPECT_EQ(still->BoundsRect(), Rect(50, 40, 80, 60)) << putThereAligned;
  }
}

// Stored positions are final: the first layout after loading moves no anchored child.
TEST(BandedSite, LoadingLeavesAnchoredChildrenWhereTheyWereStored) {
  TRLCustomSite site(nullptr);
  site.SetLoading(true);
  auto* child = new TRLCustomSite(&site);
  child->SetLoading(true);
  child->SetBounds(150, 80, 20, 10);
  child->SetAnchors(TRLControlAnchors{fkRight, fkBottom});
  child->SetParent(&site);
  site.SetBounds(0, 0, 200, 100);
  child->Loaded();
  site.Loaded();
  EXPECT_EQ(child->BoundsRect(), Rect(150, 80, 170, 90));
  site.SetBounds(0, 0, 250, 100);
  EXPECT_EQ(child->BoundsRect(), Rect(200, 80, 220, 90));
}

TEST(BandedSite, AutoSizeTakesTheSizeOfUnalignedChildren) {
  TRLCustomSite site(nullptr);
  site.SetBounds(0, 0, 300, 200);
  const double fivePixels = 5 * 25.4 / 96;
  site.Margins().SetLeftMargin(fivePixels);
  site.Margins().SetTopMargin(fivePixels);
  auto* child = new TRLCustomSite(&site);
  child->SetBounds(10, 10, 50, 20);
  child->SetParent(&site);
  site.SetAutoSize(true);
  const TRect client = site.GetClientRect();
  EXPECT_EQ(client, Rect(5, 5, 60, 30));
  EXPECT_EQ(site.CalcNonClientMargins(), Rect(5, 5, 0, 0));
}

// A band with margins, full borders and a gradient: the gradient replaces the plain colour in
// the band's rectangle, and the borders run around the margin rectangle.
TEST(BandedSite, FrameOfATransferredSite) {
  TBandedTestReport report(nullptr, 200, 100);
  ServeRecords(report, 1);
  auto* band = new TRLBand(&report);
  band->SetParent(&report);
  band->SetHeight(4);
  band->SetColor(RGB(0, 0, 0));
  band->Degrade().SetDirection(ddVertical);
  band->Degrade().SetOppositeColor(RGB(200, 0, 0));
  band->Degrade().SetGranularity(0);
  band->Margins().SetLeftMargin(2);
  band->Borders().SetSides(sdAll);
  band->Borders().SetWidth(1);
  band->Borders().SetColor(RGB(0, 200, 0));
  report.Generate();

  std::shared_ptr<TRLGraphicSurface> page = report.Store.FetchSurface(0);
  std::vector<std::string> drawn;
  for (int i = 0; i < page->ObjectCount(); ++i) {
    const TRLGraphicObject& o = page->Objects(i);
    const TRect& r = o.BoundsRect;
    std::string place = std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                        std::to_string(r.Right) + "," + std::to_string(r.Bottom);
    if (auto* fill = dynamic_cast<const TRLFillRectObject*>(&o))
      drawn.push_back("fill " + std::to_string(fill->Brush.Color.Red) + " " + place);
    else if (o.Kind() == gkRectangle)
      drawn.push_back("border " + place);
  }
  // Two millimetres are 8 pixels; a granularity of 0 steps one pixel at a time.
  EXPECT_EQ(drawn,
            (std::vector<std::string>{"fill 0 0,0,200,1", "fill 50 0,1,200,2", "fill 100 0,2,200,3",
                                      "fill 150 0,3,200,4", "border 8,0,9,4", "border 8,0,200,1",
                                      "border 199,0,200,4", "border 8,3,200,4"}));
}

// At design time bands and groups show what they are in a tag in their top-left corner.
TEST(BandedSite, DesignTagsNameTheBandTypeAndTheGroup) {
  TRLCustomSite site(nullptr);
  auto* band = new TRLBand(&site);
  band->SetName("Totals");
  band->SetBandType(btColumnFooter);
  auto* group = new TRLCustomGroup(&site);
  group->SetName("ByCustomer");
  for (auto [control, tag] :
       {std::pair<TRLCustomControl*, const char*>{band, "\" ColumnFooter Totals \""},
        {group, "\" Group ByCustomer \""}}) {
    TRecordingCanvas canvas;
    control->Paint(canvas);
    EXPECT_NE(canvas.Text().find(tag), std::string::npos) << canvas.Text();
  }
}

}  // namespace sites_test
