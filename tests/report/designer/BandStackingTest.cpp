// Band stacking on a small report page: the order of the bands (sections, keys, child chains,
// the title-before-header switch), their stacked places on the grid with the section gap, which
// band owns which view afterwards, and a band grown to fit its children.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "report/designer/vdxDesgnWorkspace.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

struct TStackingPage {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  std::vector<TvdxComponent*> Objects;

  template <typename TBand>
  TBand* AddBand(const char* name, double top, double height = 20) {
    auto* band = new TBand(Page);
    band->SetName(name);
    band->SetBounds(0, top, 700, height);
    return band;
  }
  TvdxMemoView* AddMemo(const char* name, TvdxComponent* parent, double top, double height = 10) {
    auto* memo = new TvdxMemoView(parent);
    memo->SetName(name);
    memo->SetBounds(10, top, 100, height);
    return memo;
  }
  void Adjust(const TvdxBandStacking& stacking = {}, bool reAdopt = true) {
    Objects = Page->AllObjects();
    AdjustBands(Page, Objects, stacking, reAdopt);
  }
  // Band names by Top, the order the stacking gave them.
  std::string Order() const {
    std::vector<const TvdxComponent*> bands;
    for (const TvdxComponent* object : Page->Objects())
      if (dynamic_cast<const TvdxBand*>(object)) bands.push_back(object);
    std::stable_sort(bands.begin(), bands.end(),
                     [](auto* a, auto* b) { return a->Top() < b->Top(); });
    std::string names;
    for (const TvdxComponent* band : bands) names += (names.empty() ? "" : ",") + band->Name();
    return names;
  }
};

TEST(BandStackingTest, BandsStackInSectionsOnTheGridWithTheSectionGap) {
  // Captions 5 mm, BandsGap 0, a 1 mm grid in centimetre units: the gap is 1 cm.
  TStackingPage t;
  auto* at50 = t.AddBand<TvdxDataBand>("At50", 50);
  auto* at10 = t.AddBand<TvdxDataBand>("At10", 10);
  auto* header = t.AddBand<TvdxPageHeader>("Header", 30);
  t.Adjust();
  EXPECT_EQ(t.Order(), "Header,At10,At50");
  EXPECT_NEAR(header->Top(), 18.89765, 1e-9);
  // Round((18.89765 + 20 + 18.89765) / 3.77953) = 15 grid steps, then the 37.7953 gap.
  EXPECT_NEAR(at10->Top(), 15 * 3.77953 + 37.7953, 1e-8);
  EXPECT_NEAR(at50->Top(), 35 * 3.77953, 1e-8);
}

TEST(BandStackingTest, OrderFollowsKindsKeysAndChildChains) {
  struct TCase {
    const char* What;
    bool TitleBeforeHeader;
    const char* Expected;
  };
  const TCase cases[] = {
      {"title before header", true, "Title,Header,Data,Child,Summary,Footer"},
      {"header before title", false, "Header,Title,Data,Child,Summary,Footer"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TStackingPage t;
    t.Page->TitleBeforeHeader = c.TitleBeforeHeader;
    // Summary dropped above the data band, the child band above its parent.
    t.AddBand<TvdxPageFooter>("Footer", 2);
    t.AddBand<TvdxReportSummary>("Summary", 3);
    auto* child = t.AddBand<TvdxChild>("Child", 4);
    auto* data = t.AddBand<TvdxDataBand>("Data", 300);
    data->SetChild(child);
    t.AddBand<TvdxPageHeader>("Header", 200);
    t.AddBand<TvdxReportTitle>("Title", 100);
    t.Adjust();
    EXPECT_EQ(t.Order(), c.Expected);
  }
}

TEST(BandStackingTest, SummaryBelowTheDataEndsAfterTheBottomSectionGap) {
  TStackingPage t;
  auto* summary = t.AddBand<TvdxReportSummary>("Summary", 5);
  auto* data = t.AddBand<TvdxDataBand>("Data", 100);
  t.Adjust();
  EXPECT_NEAR(data->Top(), 18.89765, 1e-9);
  EXPECT_NEAR(summary->Top(), 15 * 3.77953 + 37.7953, 1e-8);
}

TEST(BandStackingTest, EqualKeysPutTheLaterBandFirst) {
  TStackingPage t;
  t.AddBand<TvdxDataBand>("Earlier", 40.001);
  t.AddBand<TvdxDataBand>("Later", 40.004);
  t.Adjust();
  EXPECT_EQ(t.Order(), "Later,Earlier");
}

TEST(BandStackingTest, PlacesStayWherePlacementIsFreeOrTheBandMayNotMove) {
  TStackingPage t;
  auto* fixed = t.AddBand<TvdxDataBand>("Fixed", 77);
  fixed->Restrictions = {rfDontMove};
  auto* after = t.AddBand<TvdxDataBand>("After", 200);
  t.Adjust();
  EXPECT_EQ(fixed->Top(), 77);
  EXPECT_NEAR(after->Top(), 31 * 3.77953, 1e-8);  // (77 + 20 + 18.89765) / 3.77953 = 30.66

  TvdxBandStacking free;
  free.FreeBandsPlacement = true;
  after->SetTop(500);
  t.Adjust(free);
  EXPECT_EQ(after->Top(), 500);
}

TEST(BandStackingTest, BandsGiveBackAndAdoptViewsByTheirAbsoluteTop) {
  TStackingPage t;
  TvdxBandStacking free;
  free.FreeBandsPlacement = true;
  auto* first = t.AddBand<TvdxDataBand>("First", 100, 50);
  auto* second = t.AddBand<TvdxDataBand>("Second", 140, 50);
  auto* inFirst = t.AddMemo("InFirst", t.Page, 105);
  auto* inBoth = t.AddMemo("InBoth", t.Page, 145);
  auto* belowTheBand = t.AddMemo("BelowTheBand", t.Page, 190.0002);
  auto* moved = t.AddMemo("Moved", first, 45);
  moved->Restrictions = {rfDontMove};
  t.Adjust(free);
  EXPECT_EQ(inFirst->Parent(), first);
  EXPECT_DOUBLE_EQ(inFirst->Top(), 5);
  EXPECT_EQ(inBoth->Parent(), second);  // the later band in the list wins
  EXPECT_EQ(belowTheBand->Parent(), t.Page);
  EXPECT_EQ(moved->Parent(), second);
  EXPECT_DOUBLE_EQ(moved->Top(), 5);
  EXPECT_EQ(moved->Restrictions, TvdxRestrictions{rfDontMove});
  // Bands first, each group in its former order.
  ASSERT_EQ(t.Objects.size(), 6u);
  EXPECT_EQ(t.Objects[0], first);
  EXPECT_EQ(t.Objects[1], second);

  t.Adjust(free, false);
  EXPECT_EQ(inFirst->Parent(), t.Page);
  EXPECT_DOUBLE_EQ(inFirst->Top(), 105);
  EXPECT_TRUE(first->Objects().empty());
}

// Children are listed in the order of the objects list as each band adopts them, after those it
// already holds, and the views given back join the page's end in their band's order: the
// workspace paints and saves in these orders.
TEST(BandStackingTest, AdoptedAndGivenBackViewsKeepTheOrderOfTheObjectsList) {
  TStackingPage t;
  TvdxBandStacking free;
  free.FreeBandsPlacement = true;
  auto* first = t.AddBand<TvdxDataBand>("First", 100, 50);
  auto* second = t.AddBand<TvdxDataBand>("Second", 140, 50);
  t.AddMemo("F1", first, 5);
  t.AddMemo("F2", first, 30);
  t.AddMemo("S1", second, 20);
  for (const auto& [name, top] : {std::pair{"P1", 105}, {"P2", 145}, {"P3", 300}, {"P4", 110}})
    t.AddMemo(name, t.Page, top);
  const auto names = [](const TvdxComponent* parent) {
    std::string list;
    for (const TvdxComponent* object : parent->Objects())
      list += (list.empty() ? "" : " ") + object->Name();
    return list;
  };
  t.Adjust(free);
  EXPECT_EQ(names(first), "F1 F2 P1 P4");
  EXPECT_EQ(names(second), "S1 P2");  // P2 went to First, then to the later band
  EXPECT_EQ(names(t.Page), "First Second P3");
  t.Adjust(free, false);
  EXPECT_EQ(names(t.Page), "First Second P3 F1 F2 P1 P4 S1 P2");
}

TEST(BandStackingTest, CaptionHeightFollowsTheGridType) {
  const struct {
    uint8_t GridType;
    double Height;
  } cases[] = {{0, 16}, {1, 18.89765}, {2, 19.2}, {3, 16}, {4, 17}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(BandCaptionHeightFor(c.GridType, true), c.Height) << int(c.GridType);
    EXPECT_EQ(BandCaptionHeightFor(c.GridType, false), 0) << int(c.GridType);
  }
}

TEST(BandStackingTest, GrowingABandFitsItsChildren) {
  struct TChild {
    double Top;
    double Height;
    TvdxAlign Align;
  };
  const struct {
    const char* What;
    std::vector<TChild> Children;
    double Height;
    std::vector<double> Tops;
  } cases[] = {
      {"fits already", {{0, 10, baNone}}, 20, {0}},
      {"taller child", {{5, 30, baNone}}, 35, {5}},
      {"child above the band", {{-8, 10, baNone}, {4, 10, baNone}}, 22, {0, 12}},
      {"aligned views ignored", {{0, 90, baBottom}, {0, 80, baClient}}, 20, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TStackingPage t;
    auto* band = t.AddBand<TvdxDataBand>("Band", 100);
    std::vector<TvdxMemoView*> memos;
    for (const TChild& child : c.Children) {
      memos.push_back(t.AddMemo(("Memo" + std::to_string(memos.size())).c_str(), band, child.Top,
                                child.Height));
      memos.back()->Align = child.Align;
    }
    GrowBandToFit(*band);
    EXPECT_DOUBLE_EQ(band->Height(), c.Height);
    for (size_t i = 0; i < memos.size(); ++i) EXPECT_DOUBLE_EQ(memos[i]->Top(), c.Tops[i]);
  }
}

}  // namespace
