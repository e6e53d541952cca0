// The workspace's hit tests in page pixels: objects with zero sizes, negative sizes, a band's
// caption strip, a diagonal line by its distance; the size handles' places and their box that
// reaches one pixel further after the handle than before it; a drop on a caption strip.
#include <gtest/gtest.h>

#include "report/designer/vdxDesgnWorkspace.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

TEST(WorkspaceHitTest, ObjectsAreHitInsideTheirToleranceOnly) {
  TvdxReport report{nullptr};
  auto* page = new TvdxReportPage(&report);
  auto* memo = new TvdxMemoView(page);
  memo->SetBounds(100, 100, 50, 20);
  auto* flipped = new TvdxMemoView(page);
  flipped->SetBounds(300, 300, -50, -20);
  auto* vertical = new TvdxLineView(page);
  vertical->SetBounds(200, 100, 0, 40);
  auto* horizontal = new TvdxLineView(page);
  horizontal->SetBounds(200, 200, 40, 0);
  auto* band = new TvdxDataBand(page);
  band->SetBounds(0, 400, 700, 30);
  auto* side = new TvdxDataBand(page);
  side->Vertical = true;
  side->SetBounds(500, 0, 30, 300);
  // From (0, 600) down to (100, 700): 45 degrees, so the distance is |dx - dy| / sqrt 2.
  auto* diagonal = new TvdxLineView(page);
  diagonal->Diagonal = true;
  diagonal->SetBounds(0, 600, 100, 100);

  const struct {
    const char* What;
    const TvdxComponent* Object;
    double X, Y;
    bool Hit;
  } cases[] = {
      {"memo corner, bounds included", memo, 150, 120, true},
      {"just right of the memo", memo, 150.01, 110, false},
      {"negative size swapped", flipped, 260, 290, true},
      {"left of a negative size", flipped, 240, 290, false},
      {"zero width: 4 to the side", vertical, 196, 120, true},
      {"zero width: not 5", vertical, 195, 120, false},
      {"zero height: 4 above", horizontal, 220, 196, true},
      {"zero height: not beside", horizontal, 244, 200, false},
      {"band caption strip", band, 10, 400 - 18, true},
      {"above the caption strip", band, 10, 400 - 19, false},
      {"vertical band's strip at its left", side, 500 - 18, 10, true},
      {"diagonal near the line", diagonal, 50, 656.9, true},
      {"diagonal 5 / cos 45 off", diagonal, 50, 657.1, false},
      {"diagonal's box corner, far from the line", diagonal, 100, 600, false},
      {"beyond the diagonal's widened box", diagonal, 106, 706, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ObjectHit(*c.Object, c.X, c.Y, 18), c.Hit) << c.What;
}

TEST(WorkspaceHitTest, ADropOnABandsCaptionStripGoesIntoTheBand) {
  TvdxReport report{nullptr};
  auto* page = new TvdxReportPage(&report);
  auto* title = new TvdxReportTitle(page);
  title->SetBounds(0, 18, 700, 40);
  auto* band = new TvdxMasterData(page);
  band->SetBounds(0, 100, 700, 30);
  auto* side = new TvdxDataBand(page);
  side->Vertical = true;
  side->SetBounds(500, 0, 30, 300);
  const std::vector<TvdxComponent*> objects = {title, band, side};
  const struct {
    const char* What;
    double Top, Expected;
  } cases[] = {
      {"on the master band's strip", 90, 100},
      {"the strip's first pixel", 82, 100},
      {"between the title and the strip", 81.9, 81.9},
      {"inside the master band", 100, 100},
      {"on the title's strip at the page's top", 0, 18},
      {"below every band", 200, 200},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(TopOffCaptionStrip(objects, c.Top, 18), c.Expected) << c.What;
}

TEST(WorkspaceHitTest, HandlesSitOnCornersAndEdgeMiddlesWithAnAsymmetricBox) {
  TvdxReport report{nullptr};
  auto* page = new TvdxReportPage(&report);
  auto* band = new TvdxDataBand(page);
  band->SetBounds(0, 50, 700, 100);
  auto* memo = new TvdxMemoView(band);
  memo->SetBounds(10, 20, 40, 30);
  const struct {
    uint8_t Handle;
    double X, Y;
  } points[] = {{1, 10, 70}, {2, 50, 100}, {3, 50, 70},  {4, 10, 100}, {5, 50, 85},
                {6, 10, 85}, {7, 30, 70},  {8, 30, 100}, {9, 10, 70},  {10, 50, 100}};
  for (const auto& p : points) {
    const TvdxFloatPoint point = HandlePoint(*memo, p.Handle);
    EXPECT_EQ(point.X, p.X) << int(p.Handle);
    EXPECT_EQ(point.Y, p.Y) << int(p.Handle);
  }
  const struct {
    double X, Y;
    bool Hit;
  } probes[] = {{8, 68, true},     {13, 73, true},    {7.9, 70, false},
                {13.1, 70, false}, {10, 67.9, false}, {10, 73.1, false}};
  for (const auto& p : probes) EXPECT_EQ(HandleHit(10, 70, p.X, p.Y), p.Hit) << p.X << "," << p.Y;
}

}  // namespace
