// The palette's objects as the start-up list registers them, which palette buttons a page kind
// shows, the band menu's classes and enabled items, and where a new band goes and how big it is.
#include <gtest/gtest.h>

#include "report/designer/vdxDesgnEditors.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

// The registry index of class with variant, -1 when it is not registered.
int IndexOf(const TvdxObjectCollection& registry, TClass objectClass, int variant) {
  for (int i = 0; i < registry.Count(); ++i)
    if (registry.GetItems(i).ClassRef == objectClass && registry.GetItems(i).Flags == variant)
      return i;
  return -1;
}

int CategoryIndex(const TvdxObjectCollection& registry, const std::string& name) {
  for (int i = 0; i < registry.Count(); ++i)
    if (!registry.GetItems(i).ClassRef && registry.GetItems(i).CategoryName == name) return i;
  return -1;
}

TEST(PaletteRulesTest, TheStartUpListRegistersThePaletteObjectsOnce) {
  struct TRow {
    TClass Class;
    int Variant, Image;
    const char* Category;
    const char* Hint;
    int Kinds;
  };
  const TRow rows[] = {
      {TvdxMemoView::StaticClass(), 0, 2, "", "", 3},
      {TvdxPictureView::StaticClass(), 0, 3, "", "", 2},
      {TvdxSubreport::StaticClass(), 0, 4, "", "", 10},
      {TvdxSysMemoView::StaticClass(), 0, 32, "", "", 2},
      {TvdxLineView::StaticClass(), 0, 5, "Draw", "", 3},
      {TvdxLineView::StaticClass(), 1, 7, "Draw", "obDiagLine", 2},
      {TvdxLineView::StaticClass(), 4, 65, "Draw", "obDiagLine", 2},
      {TvdxShapeView::StaticClass(), 0, 8, "Draw", "obRect", 2},
      {TvdxShapeView::StaticClass(), 4, 31, "Draw", "obDiamond", 2},
  };
  const TvdxObjectCollection& registry = ObjectRegistry();
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Class->ClassName() + " " + std::to_string(row.Variant));
    const int index = IndexOf(registry, row.Class, row.Variant);
    ASSERT_GE(index, 0);
    const TvdxObjectItem& item = registry.GetItems(index);
    EXPECT_EQ(item.ImageIndex, row.Image);
    EXPECT_EQ(item.CategoryName, row.Category);
    EXPECT_EQ(item.ButtonHint, row.Hint);
    EXPECT_EQ(item.Kind, row.Kinds);
  }
  ASSERT_GE(CategoryIndex(registry, "Draw"), 0);
  EXPECT_EQ(registry.GetItems(CategoryIndex(registry, "Draw")).ImageIndex, 6);
  EXPECT_EQ(registry.GetItems(CategoryIndex(registry, "Other")).ButtonHint, "obCatOther");
  // The categories come before their objects, so a category's button follows its first object.
  EXPECT_LT(CategoryIndex(registry, "Draw"), IndexOf(registry, TvdxLineView::StaticClass(), 0));

  const int count = registry.Count();
  RegisterDesignerEditors();
  EXPECT_EQ(registry.Count(), count);
}

TEST(PaletteRulesTest, APageKindShowsTheButtonsOfItsKind) {
  // Page kinds: 0 code, 1 data, 2 report, 4 dialog, 8 dot-matrix.
  struct TCase {
    int PageKind, EntryKinds;
    bool Tool, Shown;
  };
  const TCase cases[] = {
      {0, 0, true, false},  {0, 15, false, false}, {1, 0, true, false},  {1, 3, false, true},
      {1, 2, false, false}, {2, 0, true, true},    {2, 3, false, true},  {2, 8, false, false},
      {4, 0, true, false},  {4, 4, false, true},   {4, 2, false, false}, {8, 0, true, true},
      {8, 10, false, true}, {8, 3, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.PageKind) + " " + std::to_string(c.EntryKinds));
    EXPECT_EQ(PaletteButtonShown(c.PageKind, c.EntryKinds, c.Tool), c.Shown);
  }
}

TEST(PaletteRulesTest, OnlyCategoriesWithObjectsGetButtonsAfterThePlainObjects) {
  TvdxObjectCollection registry;
  registry.RegisterCategory("Empty", nullptr, "", 66);                                    // 0
  registry.RegisterObject(TvdxMemoView::StaticClass(), nullptr, 3, 2, 0, "", "");         // 1
  registry.RegisterCategory("Draw", nullptr, "obCatDraw", 6);                             // 2
  registry.RegisterObject(TvdxShapeView::StaticClass(), nullptr, 0, 8, 0, "Draw", "");    // 3
  registry.RegisterObject(TvdxLineView::StaticClass(), nullptr, 1, 5, 0, "Draw", "");     // 4
  registry.RegisterObject(TvdxPictureView::StaticClass(), nullptr, 0, 3, 0, "", "");      // 5
  registry.RegisterObject(TvdxUserDataSet::StaticClass(), nullptr, 0, 9, 0, "Draw", "");  // 6
  EXPECT_EQ(PaletteEntries(registry), (std::vector<int>{1, 5, 2}));
  // A category takes the kinds of its first object; one without objects has none.
  EXPECT_EQ(PaletteEntryKinds(registry, 2), 2);
  EXPECT_EQ(PaletteEntryKinds(registry, 0), 0);
  EXPECT_EQ(PaletteEntryKinds(registry, 1), 3);
  EXPECT_EQ(CategoryEntries(registry, "Draw", false), (std::vector<int>{3, 4, 6}));
  // A dot-matrix page offers only cross-tabs and dialog components from a category.
  EXPECT_EQ(CategoryEntries(registry, "Draw", true), (std::vector<int>{6}));
}

TEST(PaletteRulesTest, BandMenuTagsMakeTheirBandsAndSingleBandsAreOfferedOnce) {
  const std::pair<int, TClass> classes[] = {
      {0, TvdxReportTitle::StaticClass()}, {6, TvdxMasterData::StaticClass()},
      {11, TvdxDataBand6::StaticClass()},  {17, TvdxOverlay::StaticClass()},
      {104, TvdxHeader::StaticClass()},    {114, TvdxChild::StaticClass()},
  };
  for (const auto& [tag, bandClass] : classes) {
    EXPECT_EQ(BandClassOfTag(tag), bandClass) << tag;
    EXPECT_EQ(BandTagVertical(tag), tag >= 100) << tag;
  }

  TvdxReport report(nullptr);
  auto* page = new TvdxReportPage(&report);
  new TvdxReportTitle(page);
  new TvdxGroupHeader(page);
  new TvdxColumnFooter(page);
  const std::pair<int, bool> enabled[] = {{0, false}, {1, true},  {2, true},   {3, true},
                                          {12, true}, {15, true}, {16, false}, {6, true}};
  for (const auto& [tag, expected] : enabled)
    EXPECT_EQ(BandMenuItemEnabled(tag, *page), expected) << tag;
}

TEST(PaletteRulesTest, ANewBandGoesUnderTheLowestHorizontalBandOnTheGrid) {
  TvdxReport report(nullptr);
  auto* page = new TvdxReportPage(&report);
  const double caption = 5 * PixelsPerMillimetre, grid = PixelsPerMillimetre;
  // Without bands: Round((0 + 18.89765 + 4) / 3.77953) = 6 steps.
  EXPECT_NEAR(NewBandTop(*page, true, caption, grid), 6 * grid, 1e-9);
  auto* title = new TvdxReportTitle(page);
  title->SetBounds(0, 20, 700, 30);
  auto* data = new TvdxMasterData(page);
  data->SetBounds(0, 60, 700, 20);
  auto* vertical = new TvdxMasterData(page);
  vertical->Vertical = true;
  vertical->SetBounds(0, 500, 40, 400);
  // Round((80 + 18.89765 + 4) / 3.77953) = Round(27.22) = 27 steps; the vertical band is no floor.
  EXPECT_NEAR(NewBandTop(*page, true, caption, grid), 27 * grid, 1e-9);
  EXPECT_EQ(NewBandTop(*page, false, caption, grid), 10000);
  // 40 steps of 0.1 are 4.000000000000001 in binary; 8 decimals give 4 again.
  auto* empty = new TvdxReportPage(&report);
  EXPECT_EQ(NewBandTop(*empty, true, 0, 0.1), 4.0);

  const std::pair<TvdxRulerUnits, double> sizes[] = {
      {ruCM, 6 * PixelsPerMillimetre}, {ruInches, 28.8}, {ruPixels, 20}, {ruChars, 17}};
  for (const auto& [units, size] : sizes) EXPECT_DOUBLE_EQ(NewBandSize(units), size) << units;
}

}  // namespace
