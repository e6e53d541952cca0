// The orders a page is laid out by: its bands by position, the header list, and the objects of
// a band that move down when an object above them grows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/engine/vdxBandOrder.h"
#include "report/engine/vdxHeaderList.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "support/UiDouble.h"

namespace {

template <class T>
T* Make(TvdxComponent* parent, const std::string& name, double left, double top, double width,
        double height) {
  auto* object = new T(parent);
  object->SetName(name);
  object->SetBounds(left, top, width, height);
  return object;
}

template <class T>
std::string Names(const std::vector<T*>& objects) {
  std::string names;
  for (const T* object : objects) names += (names.empty() ? "" : " ") + object->Name();
  return names;
}

TEST(BandOrderTest, BandsSortByPositionAsNumbersAndTheFirstOfOnePositionWins) {
  TvdxReportPage page(nullptr);
  page.SetName("Page1");
  Make<TvdxFooter>(&page, "Footer1", 0, 1200000, 100, 10);
  Make<TvdxMasterData>(&page, "MasterData1", 0, 5, 100, 10);
  Make<TvdxGroupHeader>(&page, "GroupHeader1", 0, -5, 100, 10);
  Make<TvdxGroupFooter>(&page, "GroupFooter1", 0, 200000, 100, 10);
  Make<TvdxHeader>(&page, "Header1", 0, 5.001, 100, 10);  // at MasterData1's position
  Make<TvdxPageHeader>(&page, "PageHeader1", 0, -50, 100, 10);
  Make<TvdxReportSummary>(&page, "ReportSummary1", 0, 20, 100, 10);
  Make<TvdxMasterData>(&page, "Across", 300, 0, 50, 10)->Vertical = true;
  Make<TvdxDetailData>(&page, "Down", 150, 0, 50, 10)->Vertical = true;

  TScriptedUiService ui;
  ui.Answers.push_back({});
  EXPECT_EQ(Names(SortBandsByPosition(page, false)),
            "GroupHeader1 MasterData1 GroupFooter1 Footer1");
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0], (TUiCall{"MessageDlg", "Page1", "Incorrect band position: Header1"}));
  EXPECT_EQ(Names(SortBandsByPosition(page, true)), "Down Across");
}

TEST(BandOrderTest, ShiftListsFollowWhatLiesDirectlyBelow) {
  TvdxReportPage page(nullptr);
  // Created in the order C A B D F: A and F share a Top, as do C and B.
  auto* band = Make<TvdxMasterData>(&page, "Band", 0, 100, 400, 100);
  auto* c = Make<TvdxMemoView>(band, "C", 200, 30, 50, 10);
  auto* a = Make<TvdxMemoView>(band, "A", 0, 0, 100, 20);
  auto* b = Make<TvdxMemoView>(band, "B", 0, 30, 100, 10);
  auto* d = Make<TvdxMemoView>(band, "D", 0, 60, 300, 10);
  auto* f = Make<TvdxMemoView>(band, "F", 350, 0, 40, 10);
  BuildShiftLists(*band);
  EXPECT_EQ(Names(band->MoveChildren), "A F C");
  EXPECT_EQ(Names(a->MoveChildren), "B");
  EXPECT_EQ(Names(b->MoveChildren), "D");
  EXPECT_EQ(Names(c->MoveChildren), "D");
  EXPECT_EQ(Names(d->MoveChildren), "");
  EXPECT_EQ(Names(f->MoveChildren), "");
  // Built once: a moved object changes nothing until the lists are emptied.
  f->SetTop(80);
  BuildShiftLists(*band);
  EXPECT_EQ(Names(band->MoveChildren), "A F C");
}

TEST(BandOrderTest, HeaderListKeepsInsertionOrderAndRemovesTheFirstOfABand) {
  TvdxReportPage page(nullptr);
  auto* title = Make<TvdxReportTitle>(&page, "Title", 0, 0, 100, 10);
  auto* header = Make<TvdxPageHeader>(&page, "Header", 0, 20, 100, 10);
  TvdxHeaderList list;
  list.Add(title, false, 0);
  list.Add(header, true, 12.5);
  list.Add(title, false, 3);
  list.Remove(title);
  list.Remove(nullptr);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0)->ReprintBand, header);
  EXPECT_TRUE(list.Items(0)->AddedWhileKept);
  EXPECT_EQ(list.Items(0)->ReprintX, 12.5);
  EXPECT_EQ(list.Items(1)->ReprintBand, title);
  EXPECT_EQ(list.Items(1)->ReprintX, 3);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
