// The workspace's selection operations: the count and bounds it reports, deleting with kept and
// refused objects, groups, the mouse drag's grid step with its carried rest, scaling a
// multi-selection by its corner object, and page lengths turned into screen pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "report/designer/vdxDesgnWorkspace.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

struct TSelectionPage {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxDataBand* Band = new TvdxDataBand(Page);
  TvdxMemoView* A = new TvdxMemoView(Band);
  TvdxMemoView* B = new TvdxMemoView(Band);
  TvdxMemoView* C = new TvdxMemoView(Page);
  std::vector<TvdxComponent*> Objects;
  std::vector<TvdxComponent*> Selection;

  TSelectionPage() {
    Band->SetBounds(0, 100, 700, 50);
    A->SetName("A");
    A->SetBounds(10, 5, 40, 20);
    B->SetName("B");
    B->SetBounds(60, 10, 40, 30);
    C->SetName("C");
    C->SetBounds(200, 300, 10, 10);
    Objects = Page->AllObjects();
    Objects.push_back(&Report);
    Objects.push_back(Page);
  }
  bool Listed(const TvdxComponent* o) const {
    return std::find(Objects.begin(), Objects.end(), o) != Objects.end();
  }
};

TEST(WorkspaceSelectionTest, CountAndBoundsFollowWhatIsSelected) {
  TSelectionPage t;
  t.Selection = {t.Page};
  EXPECT_EQ(SelectedCount(t.Selection), 0);
  TvdxFloatRect r = SelectionBounds(t.Selection, 7, 8);
  EXPECT_EQ(r.Left, 7);
  EXPECT_EQ(r.Right, 0);  // width

  t.Selection = {t.A};
  r = SelectionBounds(t.Selection, 0, 0);
  EXPECT_EQ(r.Top, 5);  // relative to its band
  EXPECT_EQ(r.Bottom, 20);

  t.Selection = {t.A, t.B};
  r = SelectionBounds(t.Selection, 0, 0);
  EXPECT_EQ(r.Left, 10);
  EXPECT_EQ(r.Top, 105);
  EXPECT_EQ(r.Right, 90);
  EXPECT_EQ(r.Bottom, 35);
}

TEST(WorkspaceSelectionTest, DeletingKeepsProtectedObjectsAndRefusesInheritedOnesWhole) {
  TSelectionPage t;
  t.C->Restrictions = {rfDontDelete};
  t.Selection = {t.Band, t.C};
  DeleteSelected(t.Objects, t.Selection, t.Page);
  EXPECT_EQ(t.Selection, std::vector<TvdxComponent*>{t.C});
  EXPECT_EQ(t.Objects.size(), 3u);  // C, the report, the page
  EXPECT_TRUE(t.Page->FindObject("C"));
  EXPECT_FALSE(t.Page->FindObject("A"));

  TSelectionPage u;
  u.B->IsInherited = true;
  u.Selection = {u.A, u.B, u.C};
  try {
    DeleteSelected(u.Objects, u.Selection, u.Page);
    ADD_FAILURE() << "deleted an inherited object";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Could not delete B, it was introduced in the ancestor report");
  }
  EXPECT_TRUE(u.Page->FindObject("A"));
  EXPECT_TRUE(u.Page->FindObject("C"));
  EXPECT_EQ(u.Selection.size(), 3u);
  EXPECT_TRUE(u.Listed(u.A));

  TSelectionPage w;
  w.Selection = {w.C};
  DeleteSelected(w.Objects, w.Selection, w.Page);
  EXPECT_EQ(w.Selection, std::vector<TvdxComponent*>{w.Page});

  // An object selected with the band it lies on goes with the band, once; one that held a
  // deleted object no longer does.
  TSelectionPage v;
  v.C->SetFlowTo(v.B);
  v.Selection = {v.A, v.Band, v.B};
  DeleteSelected(v.Objects, v.Selection, v.Page);
  EXPECT_EQ(v.Selection, std::vector<TvdxComponent*>{v.Page});
  EXPECT_EQ(v.Objects, (std::vector<TvdxComponent*>{v.C, &v.Report, v.Page}));
  EXPECT_EQ(v.C->FlowTo(), nullptr);
  EXPECT_EQ(v.Report.FindObject("B"), nullptr);
}

TEST(WorkspaceSelectionTest, GroupsTakeTheFirstFreeNumberAndAreSelectedWhole) {
  TSelectionPage t;
  t.Band->GroupIndex = 1;
  t.C->GroupIndex = 3;
  t.Selection = {t.A, t.B};
  GroupSelected(t.Objects, t.Selection);
  EXPECT_EQ(t.A->GroupIndex, 2);
  EXPECT_EQ(t.B->GroupIndex, 2);

  t.Selection = {t.B};
  SelectWholeGroups(t.Objects, t.Selection);
  EXPECT_EQ(t.Selection, (std::vector<TvdxComponent*>{t.B, t.A}));
}

TEST(WorkspaceSelectionTest, DragStepsSnapAndCarryTheRest) {
  // A 3.77953 grid: 2 pixels take nothing, 4 take one step leaving 0.22047; Alt drags freely.
  const double grid = 3.77953;
  const struct {
    const char* What;
    bool Snapping;
    double To;
    bool Taken;
    double Dx;
    double LastX;
  } steps[] = {
      {"2 px: no step", true, 102, false, 0, 100},
      {"4 px: one grid step", true, 104, true, grid, 100 + grid},
      {"the rest carries: 3.6 more is one step", true, 104 + 3.56, true, grid, 100 + 2 * grid},
      {"free: the exact distance", false, 110.5, true, 110.5 - 100 - 2 * grid, 110.5},
  };
  TvdxDragTracker tracker{100, 50};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.What);
    double dx = 0, dy = 0;
    EXPECT_EQ(tracker.Step(s.To, 50, s.Snapping, grid, grid, dx, dy), s.Taken);
    if (s.Taken) {
      EXPECT_NEAR(dx, s.Dx, 1e-9);
    }
    EXPECT_NEAR(tracker.LastX, s.LastX, 1e-9);
    EXPECT_EQ(tracker.LastY, 50);
  }
}

TEST(WorkspaceSelectionTest, ScalingASelectionStretchesPlacesAndSizes) {
  TSelectionPage t;
  t.Selection = {t.A, t.B};  // absolute bounds 10,105 to 100,140
  TvdxSelectionScaling scaling;
  scaling.Begin(t.Selection);
  scaling.Step(90, 35);  // twice as wide and tall
  EXPECT_DOUBLE_EQ(scaling.KX, 2);
  EXPECT_DOUBLE_EQ(scaling.KY, 2);
  EXPECT_DOUBLE_EQ(t.B->Left(), 110);
  EXPECT_DOUBLE_EQ(t.B->Top(), 15);  // absolute 115, in its band at 100
  EXPECT_DOUBLE_EQ(t.B->Width(), 80);
  EXPECT_DOUBLE_EQ(t.B->Height(), 60);
  scaling.Step(-1000, 0);  // would turn the bounds over: they stay
  EXPECT_DOUBLE_EQ(scaling.KX, 2);
  EXPECT_DOUBLE_EQ(t.B->Width(), 80);

  // Two vertical lines at one x: no width to scale, the ratio stays 1.
  TSelectionPage v;
  v.A->SetBounds(10, 5, 0, 20);
  v.B->SetBounds(10, 10, 0, 30);
  v.Selection = {v.A, v.B};
  scaling.Begin(v.Selection);
  scaling.Step(25, 0);
  EXPECT_EQ(scaling.KX, 1);
  EXPECT_EQ(v.A->Left(), 10);
  EXPECT_EQ(v.A->Width(), 0);
  EXPECT_TRUE(std::isfinite(v.B->Left()));
}

TEST(WorkspaceSelectionTest, TheScalingCornerIsTheRightmostThenTheLowest) {
  TSelectionPage t;
  EXPECT_EQ(ScalingCorner({t.Page}), nullptr);
  t.A->SetBounds(10, 5, 90, 20);
  t.B->SetBounds(40, 10, 60, 30);
  EXPECT_EQ(ScalingCorner({t.A, t.B}), t.B);  // both end at 100; B lies lower
  t.A->SetWidth(91);
  EXPECT_EQ(ScalingCorner({t.A, t.B}), t.A);
}

TEST(WorkspaceSelectionTest, ScreenPixelsClampGeometryThatCannotBeShown) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double Value, Scale;
    int Pixels;
  } cases[] = {{10.4, 1, 10},          {10.5, 2, 21},          {-3.7, 1, -4},
               {std::nan(""), 1, 0},   {inf, 1, 10000000},     {-inf, 2, -20000000},
               {1e300, 20, 200000000}, {-1e15, 0.5, -5000000}, {5, std::nan(""), 5}};
  for (const auto& c : cases)
    EXPECT_EQ(ScreenPixels(c.Value, c.Scale), c.Pixels) << c.Value << " x " << c.Scale;
}

}  // namespace
