// The orders a page is laid out by: its bands by position, the header list, and the objects of
// a band that move down when an object above them grows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "report/engine/vdxBandOrder.h"
#include "report/engine/vdxHeaderList.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

template <class T>
T* Make(TvdxComponent* parent, const std::string& name, double left, double top, double width,
        double height) {
  auto* object = new T(parent);
  object->SetName(name);
  object->SetBounds(left, top, width, height);
  return object;
}

TvdxMemoView* CopyBounds(const TvdxComponent* source, TvdxComponent* parent,
                         const std::string& name) {
  return Make<TvdxMemoView>(parent, name, source->Left(), source->Top(), source->Width(),
                            source->Height());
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

// The rule BuildShiftLists keeps, in its plainest form: every pair of the list (the band's strip
// just above it, then the objects by Top to the hundredth) with a scan of the entries between.
std::map<const TvdxComponent*, std::string> AllPairsShiftLists(TvdxBand& band) {
  struct TBox {
    double Left, Top, Right, Bottom;
  };
  const auto across = [](const TBox& a, const TBox& b) {
    return a.Left < b.Right - 0.0001 && a.Right > b.Left + 0.0001;
  };
  const auto down = [](const TBox& a, const TBox& b) {
    return a.Top < b.Bottom - 0.0001 && a.Bottom > b.Top + 0.0001;
  };
  std::vector<TvdxComponent*> list;
  for (TvdxComponent* object : band.Objects()) list.push_back(object);
  std::stable_sort(list.begin(), list.end(), [](const auto* a, const auto* b) {
    return std::llround(a->Top() * 100) < std::llround(b->Top() * 100);
  });
  list.insert(list.begin(), &band);
  std::vector<TBox> rects;
  for (const TvdxComponent* o : list)
    rects.push_back(
        {o->AbsLeft(), o->AbsTop(), o->AbsLeft() + o->Width(), o->AbsTop() + o->Height()});
  rects[0] = {band.AbsLeft(), band.AbsTop() - 2, band.AbsLeft() + band.Width(), band.AbsTop() - 1};
  std::map<const TvdxComponent*, std::string> lists;
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j) {
      const TBox& a = rects[i];
      const TBox& b = rects[j];
      if (down(a, b) || a.Top >= b.Top || !across(a, b)) continue;
      const TBox strip{std::max(a.Left, b.Left), 0, std::min(a.Right, b.Right), 0};
      bool between = false;
      for (size_t k = i + 1; k < j; ++k)
        between = between || (!down(rects[k], a) && !down(rects[k], b) && across(rects[k], strip));
      if (!between) lists[list[i]] += (lists[list[i]].empty() ? "" : " ") + list[j]->Name();
    }
  return lists;
}

// Layouts of every kind the sweep must not tell from the all-pairs rule: a grid of touching
// cells with wide lines over and under it, stacked and side by side objects, tops apart by less
// than a hundredth (one position, yet one above the other), objects of no width or height, ones
// overlapping by less than the tolerance, tall ones beside rows, and ones above the band.
TEST(BandOrderTest, ShiftListsAreThoseOfEveryPairWithTheObjectsBetween) {
  std::mt19937 random(20261215);
  const auto pick = [&random](std::initializer_list<double> values) {
    return *(values.begin() + std::uniform_int_distribution<size_t>(0, values.size() - 1)(random));
  };
  const auto cells = [&random](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  for (int layout = 0; layout < 400; ++layout) {
    TvdxReportPage page(nullptr);
    auto* band = Make<TvdxMasterData>(&page, "Band", pick({0, 7.25}), pick({40, 100.5}),
                                      pick({400, 200}), 300);
    const int count = cells(1, layout < 40 ? 12 : 70);
    const double grid = pick({10, 5, 0.5});
    double last[4] = {0, 0, 0, 0};
    for (int n = 0; n < count; ++n) {
      double left = cells(0, 30) * grid, top = cells(0, 20) * grid;
      double width = cells(0, 8) * grid, height = cells(0, 4) * grid;
      switch (cells(0, 9)) {
        case 0:  // a line across
          left = cells(-2, 2) * grid, width = pick({400, 200, 150}), height = pick({0, 1});
          break;
        case 1:  // a tall one
          height = cells(5, 25) * grid;
          break;
        case 2:  // less than a hundredth, or less than the tolerance, off the grid
          top += pick({0.004, -0.004, 0.00005, 0.00015, 0.006});
          left += pick({0.00005, -0.00005, 0.0002});
          break;
        case 3:  // above the band
          top = -cells(1, 3) * grid;
          break;
        case 4:  // stacked on the one before
          left = last[0], top = last[1], width = last[2], height = last[3];
          break;
        default:
          break;
      }
      last[0] = left, last[1] = top, last[2] = width, last[3] = height;
      Make<TvdxMemoView>(band, "M" + std::to_string(n), left, top, width, height);
    }
    std::map<const TvdxComponent*, std::string> expected = AllPairsShiftLists(*band);
    BuildShiftLists(*band);
    EXPECT_EQ(Names(band->MoveChildren), expected[band]) << "layout " << layout;
    for (TvdxComponent* object : band->Objects())
      EXPECT_EQ(Names(static_cast<TvdxReportComponent*>(object)->MoveChildren), expected[object])
          << "layout " << layout << ", " << object->Name();
    if (HasFailure()) return;
  }
}

// The rule TvdxObjectsBelow keeps, in its plainest form: a look at every pending object, those
// placed in a part, the object itself and those moved before in the step aside.
void MoveBelowByScan(const TvdxComponent* object, double amount,
                     const std::vector<TvdxComponent*>& pending, const std::vector<char>& placed,
                     std::set<TvdxComponent*>& moved) {
  const double bottom = object->Top() + object->Height();
  for (size_t i = 0; i < pending.size(); ++i) {
    TvdxComponent* other = pending[i];
    if (placed[i] || other == object || other->Top() < bottom ||
        !(object->Left() + object->Width() - other->Left() > 0.0001 &&
          other->Left() + other->Width() - object->Left() > 0.0001) ||
        moved.count(other))
      continue;
    other->SetTop(other->Top() + amount);
    moved.insert(other);
  }
}

// Two copies of generated layouts split over pages as the engine splits a band: in each step,
// each pending object in turn is placed, left pending, or cut at the free space's end, moving
// those below it down by what the cut leaves (a fixed object then stands at the end, a memo keeps
// the height that fits); the index is made at the step's first move. One copy moves through the
// index, the other through the scan: every Top must agree after every object, since which object
// moves decides the later ones. Layouts: grids of touching cells, tall objects and lines across,
// sides apart by less than the tolerance, objects of no width or height, and twins.
TEST(BandOrderTest, ObjectsBelowMoveAsAScanOfEveryPendingObjectMovesThem) {
  std::mt19937 random(20261216);
  const auto cells = [&random](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  for (int layout = 0; layout < 300; ++layout) {
    TvdxReportPage page(nullptr);
    auto* fastBand = Make<TvdxMasterData>(&page, "Fast", 0, 0, 400, 300);
    auto* scanBand = Make<TvdxMasterData>(&page, "Scan", 0, 0, 400, 300);
    std::vector<TvdxComponent*> fast, scan;
    const double grid = layout % 2 ? 10 : 2.5;
    for (int n = cells(1, layout < 30 ? 10 : 120); n > 0; --n) {
      double left = cells(0, 20) * grid, top = cells(0, 30) * grid;
      double width = cells(1, 3) * grid, height = cells(1, 3) * grid;
      switch (cells(0, 7)) {
        case 0:  // a line across
          left = 0, width = 400, height = cells(0, 1);
          break;
        case 1:  // a tall one
          height = cells(5, 20) * grid;
          break;
        case 2: {  // sides apart by about the tolerance, or no width
          const double offsets[] = {0.00005, -0.00005, 0.0002};
          left += offsets[cells(0, 2)];
          width = cells(0, 1) ? width : 0;
          break;
        }
        default:
          break;
      }
      const std::string name = "M" + std::to_string(scan.size());
      // A twin of the one before, now and then.
      if (!scan.empty() && cells(0, 7) == 0) {
        fast.push_back(CopyBounds(fast.back(), fastBand, name));
        scan.push_back(CopyBounds(scan.back(), scanBand, name));
        continue;
      }
      fast.push_back(Make<TvdxMemoView>(fastBand, name, left, top, width, height));
      scan.push_back(Make<TvdxMemoView>(scanBand, name, left, top, width, height));
    }
    for (int step = 0; step < 4 && !scan.empty(); ++step) {
      const double free = cells(1, 20) * grid + (cells(0, 3) == 0 ? 0.00005 : 0);
      std::vector<char> placed(scan.size(), false);
      std::set<TvdxComponent*> moved;
      std::optional<TvdxObjectsBelow> below;
      for (size_t i = 0; i < scan.size(); ++i) {
        TvdxComponent* f = fast[i];
        TvdxComponent* s = scan[i];
        const auto both = [&](const auto& change) {
          change(f);
          change(s);
        };
        const int action = cells(0, 5);
        if (s->Top() + s->Height() <= free || action == 0) {
          placed[i] = true;
        } else if (s->Top() < free && action > 1) {
          const bool cut = action == 2;
          if (cut) both([free](TvdxComponent* o) { o->SetHeight(free - o->Top()); });
          const double amount = cut ? cells(0, 4) * (free - s->Top()) / 4 : free - s->Top();
          if (!below) {
            below.emplace(fast);
            for (size_t k = 0; k < i; ++k)
              if (placed[k]) below->Remove(k);
          }
          below->MoveBelow(f, amount);
          MoveBelowByScan(s, amount, scan, placed, moved);
          if (!cut || amount == 0) both([free](TvdxComponent* o) { o->SetTop(free); });
        }
        if (below && placed[i])
          below->Remove(i);
        else if (below)
          below->Update(i);
        for (size_t k = 0; k < scan.size(); ++k)
          ASSERT_EQ(fast[k]->Top(), scan[k]->Top())
              << "layout " << layout << ", step " << step << ", after " << s->Name() << ": "
              << scan[k]->Name();
      }
      // What is left comes up by the free space, as the next page's part begins.
      std::vector<TvdxComponent*> fastLeft, scanLeft;
      for (size_t i = 0; i < scan.size(); ++i)
        if (!placed[i]) {
          fast[i]->SetTop(std::max(0.0, fast[i]->Top() - free));
          scan[i]->SetTop(std::max(0.0, scan[i]->Top() - free));
          fastLeft.push_back(fast[i]);
          scanLeft.push_back(scan[i]);
        }
      fast = fastLeft;
      scan = scanLeft;
    }
  }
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
