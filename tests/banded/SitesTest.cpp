// Site layout: the band order key, shared client cells, stable orders under realignment,
// anchors, auto size, and the frame a site draws when it transfers its surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BandedTestReport.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace sites_test {

TRLCustomSite* NewChildSite(TRLCustomSite& parent, TRLControlAlign align, int width, int height) {
  auto* child = new TRLCustomSite(&parent);
  child->SetBounds(0, 0, width, height);
  child->SetParent(&parent);
  child->SetAlign(align);
  return child;
}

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

// Platform controls on a site are placed among the library's children by their own Align, and
// follow their own Anchors when the site is resized; a hidden one is left where it is.
TEST(BandedSite, ForeignControlsArePlacedByTheirAlignAndAnchors) {
  TRLCustomSite site(nullptr);
  site.SetBounds(0, 0, 200, 100);
  TRLCustomSite* top = NewChildSite(site, faTop, 10, 20);
  TEdit left(nullptr), client(nullptr), anchored(nullptr), hidden(nullptr);
  left.SetBounds(0, 0, 30, 10);
  left.SetAlign(alLeft);
  client.SetBounds(5, 5, 10, 10);
  client.SetAlign(alClient);
  anchored.SetBounds(150, 60, 40, 30);
  anchored.SetAnchors(TAnchors{akRight, akBottom});
  hidden.SetBounds(5, 5, 10, 10);
  hidden.SetAlign(alClient);
  hidden.SetVisible(false);
  for (TEdit* edit : {&client, &left, &anchored, &hidden}) site.InsertForeignControl(edit);
  const auto bounds = [](const TControl& c) {
    return Rect(c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height());
  };
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 200, 20));
  EXPECT_EQ(bounds(left), Rect(0, 20, 30, 100));
  EXPECT_EQ(bounds(client), Rect(30, 20, 200, 100));
  EXPECT_EQ(bounds(anchored), Rect(150, 60, 190, 90));
  site.SetBounds(0, 0, 250, 150);
  EXPECT_EQ(bounds(left), Rect(0, 20, 30, 150));
  EXPECT_EQ(bounds(client), Rect(30, 20, 250, 150));
  EXPECT_EQ(bounds(anchored), Rect(200, 110, 240, 140));
  EXPECT_EQ(bounds(hidden), Rect(5, 5, 15, 15));
}

// A platform frame holding a library control: the site places the frame by that control's
// alignment, the control's own moves move the frame (the control staying at its top-left
// corner), and the control prints at the frame's place only while the frame shows.
TEST(BandedSite, FrameIsPlacedByItsControlAndPrintsItOnlyWhileShown) {
  TRLCustomSite site(nullptr);
  site.SetBounds(0, 0, 200, 100);
  TFrame frame(nullptr);
  frame.SetBounds(50, 50, 10, 10);
  site.InsertForeignControl(&frame);
  EXPECT_EQ(site.InnermostControl(frame), nullptr);
  auto* held = new TRLCustomControl(&site);
  held->SetParent(&site);
  held->SetBounds(0, 0, 10, 20);
  held->SetParentFrame(&frame);
  held->SetColor(clRed);
  held->SetAlign(faTop);
  const auto bounds = [](const TControl& c) {
    return Rect(c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height());
  };
  EXPECT_EQ(site.InnermostControl(frame), held);
  EXPECT_EQ(bounds(frame), Rect(0, 0, 200, 20));
  EXPECT_EQ(held->BoundsRect(), Rect(0, 0, 200, 20));
  held->SetAlign(faNone);
  held->SetBounds(5, 6, 30, 20);
  EXPECT_EQ(bounds(frame), Rect(5, 6, 35, 26));
  EXPECT_EQ(held->BoundsRect(), Rect(0, 0, 30, 20));
  EXPECT_EQ(AbsolutePosition(*held), Point(5, 6));
  EXPECT_EQ(PointFromAbsolute(*held, Point(10, 10)), Point(5, 4));
  EXPECT_EQ(held->CalcPrintBoundsRect(), Rect(5, 6, 35, 26));

  TRLGraphicSurface& surface = *site.SiteSurface();
  for (const bool shown : {true, false}) {
    frame.SetVisible(shown);
    surface.Clear();
    site.PrepareControls();
    site.PrintControls();
    ASSERT_EQ(surface.ObjectCount(), shown ? 1 : 0) << shown;
    if (shown) {
      EXPECT_EQ(surface.Objects(0).BoundsRect, Rect(5, 6, 35, 26));
    }
  }
}

// Library and platform controls print in one order, that of their owner; a frame's controls
// print at the frame's place in it, a frame inside a frame adds its place, and a hidden frame
// (or one inside a hidden frame) prints nothing of what it holds. The outer frame is placed by
// the alignment of the first control of the frame inside it, which takes the outer frame's size.
TEST(BandedSite, FramesInsideFramesPrintTheirControlsAtTheFramePlaceInTheOwnersOrder) {
  TRLCustomSite site(nullptr);
  site.SetBounds(0, 0, 300, 100);
  const auto library = [&](int left, int top, TColor color) {
    auto* control = new TRLCustomControl(&site);
    control->SetParent(&site);
    control->SetBounds(left, top, 30, 20);
    control->SetColor(color);
    return control;
  };
  library(0, 0, clRed);
  auto* outer = new TFrame(&site);
  outer->SetBounds(100, 10, 150, 80);
  site.InsertForeignControl(outer);
  library(2, 2, clBlue);
  auto* inner = new TFrame(&site);
  inner->SetParent(outer);
  inner->SetBounds(20, 30, 100, 40);
  TRLCustomControl* held = library(0, 0, clLime);
  held->SetParentFrame(inner);
  auto* edit = new TEdit(&site);
  edit->SetParent(inner);
  edit->SetBounds(50, 10, 40, 20);

  EXPECT_EQ(site.InnermostControl(*outer), held);
  EXPECT_EQ(AbsolutePosition(*held), Point(120, 40));
  EXPECT_EQ(held->CalcPrintBoundsRect(), Rect(120, 40, 150, 60));
  const auto printed = [&] {
    TRLGraphicSurface& surface = *site.SiteSurface();
    surface.Clear();
    site.PrepareControls();
    site.PrintControls();
    std::vector<std::string> drawn;
    for (int i = 0; i < surface.ObjectCount(); ++i) {
      const TRect& r = surface.Objects(i).BoundsRect;
      drawn.push_back((surface.Objects(i).Kind() == gkImage ? "image " : "fill ") +
                      std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                      std::to_string(r.Right) + "," + std::to_string(r.Bottom));
    }
    return drawn;
  };
  const std::string firstFill = "fill 0,0,30,20", lastFill = "fill 2,2,32,22";
  const struct {
    bool OuterShown, InnerShown;
    std::vector<std::string> Expected;
  } cases[] = {
      {true, true, {firstFill, "fill 120,40,150,60", "image 170,50,210,70", lastFill}},
      {false, true, {firstFill, lastFill}},
      {true, false, {firstFill, lastFill}},
  };
  for (const auto& c : cases) {
    outer->SetVisible(c.OuterShown);
    inner->SetVisible(c.InnerShown);
    EXPECT_EQ(held->InHiddenFrame(), !(c.OuterShown && c.InnerShown));
    EXPECT_EQ(printed(), c.Expected) << c.OuterShown << c.InnerShown;
  }

  held->SetAlign(faTop);
  const auto bounds = [](const TControl& c) {
    return Rect(c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height());
  };
  EXPECT_EQ(bounds(*outer), Rect(0, 0, 300, 80));
  EXPECT_EQ(bounds(*inner), Rect(20, 30, 320, 110));
  EXPECT_EQ(held->BoundsRect(), Rect(0, 0, 300, 80));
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
