// The workspace's mouse geometry: handles found per kind of object, resizing by a handle with a
// line turned round and a band's children kept in place, moving with inherited views held in
// their band, the rectangle a released insertion makes (a click or a tiny drag gives the
// default size), and what a rubber band catches.
#include <gtest/gtest.h>

#include "report/designer/vdxDesgnWorkspace.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

struct TMousePage {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxDataBand* Band = new TvdxDataBand(Page);
  TvdxMemoView* Memo = new TvdxMemoView(Band);
  TvdxLineView* Across = new TvdxLineView(Page);
  TvdxLineView* Down = new TvdxLineView(Page);
  TvdxLineView* Diagonal = new TvdxLineView(Page);

  TMousePage() {
    Band->SetBounds(0, 100, 700, 50);
    Memo->SetBounds(100, 10, 40, 20);
    Across->SetBounds(100, 300, 50, 0);
    Down->SetBounds(300, 300, 0, 50);
    Diagonal->Diagonal = true;
    Diagonal->SetBounds(400, 300, 100, 100);
  }
};

TEST(WorkspaceMouseTest, HandlesAreFoundPerKindOfObject) {
  TMousePage t;
  const struct {
    const char* What;
    const TvdxComponent* Object;
    double X, Y;
    uint8_t Handle;
  } cases[] = {
      {"memo top-left", t.Memo, 100, 110, 1},
      {"memo bottom-right", t.Memo, 141, 131, 2},
      {"memo right middle", t.Memo, 140, 120, 5},
      {"memo bottom middle", t.Memo, 120, 130, 8},
      {"memo inside", t.Memo, 120, 120, 0},
      {"line across: left end", t.Across, 100, 300, 6},
      {"line across: right end", t.Across, 150, 300, 5},
      {"line across: middle", t.Across, 125, 300, 0},
      {"line down: top", t.Down, 300, 300, 7},
      {"line down: bottom", t.Down, 300, 350, 8},
      {"diagonal start", t.Diagonal, 400, 300, 9},
      {"diagonal end", t.Diagonal, 500, 400, 10},
      {"diagonal: another corner", t.Diagonal, 500, 300, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FindHandle(*c.Object, c.X, c.Y), c.Handle) << c.What;
}

TEST(WorkspaceMouseTest, ResizingTurnsALineRoundAndKeepsABandsChildrenInPlace) {
  TMousePage t;
  uint8_t handle = 6;
  ResizeByHandle(*t.Across, handle, 70, 0);  // the left end dragged past the right one
  EXPECT_EQ(t.Across->Left(), 150);
  EXPECT_EQ(t.Across->Width(), 20);
  EXPECT_EQ(handle, 5);

  handle = 1;
  ResizeByHandle(*t.Memo, handle, -150, 0);
  EXPECT_EQ(t.Memo->Left(), 0);
  EXPECT_EQ(t.Memo->Width(), 190);

  handle = 7;
  ResizeByHandle(*t.Band, handle, 0, 5);
  EXPECT_EQ(t.Band->Top(), 105);
  EXPECT_EQ(t.Band->Height(), 45);
  EXPECT_EQ(t.Memo->AbsTop(), 110);

  // Dragging the top past every child grows the band back around them.
  ResizeByHandle(*t.Band, handle, 0, 30);
  EXPECT_EQ(t.Memo->Top(), 0);
  EXPECT_EQ(t.Band->Height(), 25);  // 0 - (-25): the band's own top counts as a bottom
}

TEST(WorkspaceMouseTest, InheritedViewsStayInTheirBandWhenMoved) {
  const struct {
    const char* What;
    bool Inherited;
    double Dy;
    double Top;
  } cases[] = {
      {"own view leaves the band", false, 60, 70},
      {"inherited view held below", true, 60, 10},
      {"inherited view held above", true, -20, 10},
      {"inherited view moves within", true, 30, 40},
  };
  for (const auto& c : cases) {
    TMousePage t;
    t.Memo->IsInherited = c.Inherited;
    MoveSelection({t.Memo}, 5, c.Dy);
    EXPECT_EQ(t.Memo->Left(), 105) << c.What;
    EXPECT_EQ(t.Memo->Top(), c.Top) << c.What;
  }
  TMousePage t;
  MoveSelection({t.Band, t.Memo}, 0, 7);
  EXPECT_EQ(t.Band->Top(), 107);
  EXPECT_EQ(t.Memo->Top(), 10);  // carried by its band
}

TEST(WorkspaceMouseTest, ReleasedInsertionsMakeTheirRectangle) {
  const struct {
    const char* What;
    double Width, Height;
    bool StraightLine, LineWithFlags;
    TvdxFloatRect Rect;
  } cases[] = {
      {"click: default size", 0, 0, false, false, {100, 50, 196, 68.89765}},
      {"3 px drag: a click too", 3, 3, false, false, {100, 50, 196, 68.89765}},
      {"drawn", 10, 10, false, false, {100, 50, 110, 60}},
      {"drawn up and left", -20, -10, false, false, {80, 40, 100, 50}},
      {"straight line drawn left", -30, 5, true, false, {70, 50, 100, 55}},
      {"straight line drawn up", 2, -30, true, false, {100, 20, 102, 50}},
      {"diagonal as drawn", -30, 30, false, true, {100, 50, 70, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const TvdxFloatRect r =
        InsertionRect(100, 50, c.Width, c.Height, c.StraightLine, c.LineWithFlags, 96, 18.89765);
    EXPECT_DOUBLE_EQ(r.Left, c.Rect.Left);
    EXPECT_DOUBLE_EQ(r.Top, c.Rect.Top);
    EXPECT_DOUBLE_EQ(r.Right, c.Rect.Right);
    EXPECT_DOUBLE_EQ(r.Bottom, c.Rect.Bottom);
  }
  // Eight decimals kept, the ninth rounded.
  EXPECT_EQ(InsertionRect(0.123456789, 0, 10, 10, false, false, 0, 0).Left, 0.12345679);
}

TEST(WorkspaceMouseTest, RubberBandCatchesADiagonalOnlyAcrossIt) {
  TMousePage t;
  EXPECT_TRUE(RubberBandMeets(*t.Memo, {130, 125, 200, 200}));
  EXPECT_TRUE(RubberBandMeets(*t.Memo, {140, 130, 200, 200}));  // touching the corner
  EXPECT_FALSE(RubberBandMeets(*t.Memo, {140.5, 130, 200, 200}));
  EXPECT_TRUE(RubberBandMeets(*t.Diagonal, {440, 340, 460, 360}));
  EXPECT_FALSE(RubberBandMeets(*t.Diagonal, {480, 300, 500, 320}));  // in its box, off the line
  // With captions off a band is hit only inside its own rectangle.
  EXPECT_FALSE(ObjectHit(*t.Band, 10, 95, 0));
  EXPECT_TRUE(ObjectHit(*t.Band, 10, 100, 0));
}

}  // namespace
