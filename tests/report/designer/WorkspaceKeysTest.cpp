// The workspace's keyboard commands on objects: moving and resizing by arrows, Tab's next object,
// the nearest object in a direction on a grid of memos, and snapping a dot-matrix memo to its
// framed neighbour with a character's gap.
#include <gtest/gtest.h>

#include "report/designer/vdxDesgnWorkspace.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

TEST(WorkspaceKeysTest, ArrowsMoveAndResizeBySteps) {
  const struct {
    const char* What;
    bool Shift;
    uint8_t GridType;
    double GridX;
    double Left;
  } moves[] = {
      {"Ctrl+Right: one pixel", false, 1, 3.77953, 101},
      {"Ctrl+Shift+Right: one grid step", true, 1, 3.77953, 103.77953},
      {"Ctrl+Right on character cells: one character", false, 4, 9.6, 109.6},
  };
  for (const auto& m : moves) {
    TvdxReport report{nullptr};
    auto* memo = new TvdxMemoView(new TvdxReportPage(&report));
    memo->SetBounds(100, 50, 2, 20);
    MoveByKey({memo}, 1, 0, m.Shift, m.GridType, m.GridX, 3.77953);
    EXPECT_DOUBLE_EQ(memo->Left(), m.Left) << m.What;
    EXPECT_DOUBLE_EQ(memo->Top(), 50) << m.What;
  }

  TvdxReport report{nullptr};
  auto* memo = new TvdxMemoView(new TvdxReportPage(&report));
  memo->SetBounds(100, 50, 2, 20);
  ResizeByKey({memo}, -1, 0, 3.77953, 3.77953);
  EXPECT_EQ(memo->Width(), 2);  // 2 - 3.77953 would be negative
  ResizeByKey({memo}, 0, 1, 3.77953, 3.77953);
  EXPECT_DOUBLE_EQ(memo->Height(), 23.77953);
}

TEST(WorkspaceKeysTest, TabGoesToTheNextViewAndWrapsWithinTheBand) {
  TvdxReport report{nullptr};
  auto* band = new TvdxDataBand(new TvdxReportPage(&report));
  auto* first = new TvdxMemoView(band);
  auto* last = new TvdxMemoView(band);
  auto* empty = new TvdxDataBand(band->Parent());
  EXPECT_EQ(TabTarget(*band), first);
  EXPECT_EQ(TabTarget(*first), last);
  EXPECT_EQ(TabTarget(*last), first);
  EXPECT_EQ(TabTarget(*empty), nullptr);
}

// Memos of 50 x 20 in three rows and columns, 100 apart across and 50 down; the page, the
// report and a band are in the list too, as in the designer's.
struct TMemoGrid {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxMemoView* Memo[3][3] = {};
  std::vector<TvdxComponent*> Objects;

  TMemoGrid() {
    auto* band = new TvdxDataBand(Page);
    band->SetBounds(0, 0, 700, 200);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        Memo[row][col] = new TvdxMemoView(Page);
        Memo[row][col]->SetBounds(col * 100, row * 50, 50, 20);
      }
    Refresh();
  }
  void Refresh() {
    Objects = Page->AllObjects();
    Objects.push_back(Page);
    Objects.push_back(&Report);
  }
  const TvdxComponent* Nearest(int dx, int dy) const {
    return NearestObject(Objects, *Memo[1][1], dx, dy, 1000);
  }
};

TEST(WorkspaceKeysTest, NearestObjectPrefersTheCorridorThenTheSmallestGap) {
  TMemoGrid g;
  EXPECT_EQ(g.Nearest(1, 0), g.Memo[1][2]);
  EXPECT_EQ(g.Nearest(-1, 0), g.Memo[1][0]);
  EXPECT_EQ(g.Nearest(0, -1), g.Memo[0][1]);
  EXPECT_EQ(g.Nearest(0, 1), g.Memo[2][1]);
  EXPECT_EQ(NearestObject(g.Objects, *g.Memo[1][2], 1, 0, 1000), nullptr);

  // Without the right neighbour the corner memos beside the corridor tie; the earlier wins.
  delete g.Memo[1][2];
  g.Refresh();
  EXPECT_EQ(g.Nearest(1, 0), g.Memo[0][2]);
  // Anything in the corridor, however far, comes first.
  auto* far = new TvdxMemoView(g.Page);
  far->SetBounds(1000, 55, 50, 10);
  g.Refresh();
  EXPECT_EQ(g.Nearest(1, 0), far);
}

TEST(WorkspaceKeysTest, SnappingLeavesACharacterBetweenFramedDotMatrixMemos) {
  TvdxReport report{nullptr};
  auto* page = new TvdxDMPPage(&report);
  auto* upper = new TvdxDMPMemoView(page);
  upper->SetBounds(0, 0, 96, 17);
  auto* lower = new TvdxDMPMemoView(page);
  lower->SetBounds(0, 102, 96, 17);
  const std::vector<TvdxComponent*> objects = page->AllObjects();

  EXPECT_TRUE(SnapToNeighbour(objects, *upper, 0, 1));
  EXPECT_EQ(upper->Top(), 85);  // abutting: 102 - 17

  upper->Frame()->Typ = {ftBottom};
  EXPECT_TRUE(SnapToNeighbour(objects, *upper, 0, 1));
  EXPECT_EQ(upper->Top(), 68);  // one character height between them

  EXPECT_FALSE(SnapToNeighbour(objects, *lower, 0, 1));
  EXPECT_EQ(lower->Top(), 102);
}

}  // namespace
