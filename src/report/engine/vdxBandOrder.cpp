#include "report/engine/vdxBandOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/UiService.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

// The band-kind numbers of headers, footers, data bands and group headers and footers.
constexpr int FirstLinkedKind = 4;
constexpr int LastLinkedKind = 13;

// A position in hundredths, as positions are told apart.
long long PositionKey(double position) { return std::llround(position * 100); }

struct TBox {
  double Left, Top, Right, Bottom;
};

// How far sides must pass each other to overlap.
constexpr double Tolerance = 0.0001;

bool OverlapsHorizontally(const TBox& a, const TBox& b) {
  return a.Left < b.Right - Tolerance && a.Right > b.Left + Tolerance;
}

bool OverlapsVertically(const TBox& a, const TBox& b) {
  return a.Top < b.Bottom - Tolerance && a.Bottom > b.Top + Tolerance;
}

// Whether a box is low enough to miss vertically a box whose Top is told apart from its own as
// the same: Tops that round to the same hundredth lie less than a hundredth apart, so two boxes
// of one row overlap vertically unless one of them is at most that high.
bool Flat(const TBox& box) { return box.Bottom - box.Top <= 0.01 + 2 * Tolerance; }

// Prefix maxima of the right sides of the objects that block from a given row on, indexed by
// their rank in left-side order: "is there one whose left lies before x and whose right lies
// past y" costs a logarithm. Only the nodes touched are reset, so that each object above starts
// from an empty tree in time of its own blockers.
class TRightsByLeft {
public:
  explicit TRightsByLeft(size_t size) : FMax(size + 1, -HUGE_VAL) {}

  void Insert(size_t rank, double right) {
    for (size_t at = rank + 1; at < FMax.size(); at += at & -at) {
      if (FMax[at] == -HUGE_VAL) FTouched.push_back(at);
      FMax[at] = std::max(FMax[at], right);
    }
  }
  // The largest right of those among the first count ranks.
  double MaxRight(size_t count) const {
    double right = -HUGE_VAL;
    for (size_t at = count; at > 0; at -= at & -at) right = std::max(right, FMax[at]);
    return right;
  }
  void Reset() {
    for (size_t at : FTouched) FMax[at] = -HUGE_VAL;
    FTouched.clear();
  }

private:
  std::vector<double> FMax;
  std::vector<size_t> FTouched;
};

// Entries [Begin, End) of the shift list's list: objects of one Top as positions are told apart.
struct TRow {
  size_t Begin, End;
};

// Which entries after a given one of the list (the band's strip first, then the objects by Top)
// lie directly below it: overlapping it horizontally, below it without overlapping it
// vertically, with no entry between the two in the list that overlaps neither vertically and
// reaches into the columns the two share. That is every pair with a scan between them; here the
// rows after the entry are swept, each asked only for the entries that reach into its columns,
// and the sweep ends once one entry below covers all of its width and no later Top lies above
// that entry's bottom, since that entry stands between it and all the rest. Entries of one row
// overlap each other vertically unless one is flat, so within a row only flat entries are
// looked at for an entry that is not: objects stacked at one place cost no pairs.
class TShiftSweep {
public:
  TShiftSweep(const std::vector<TBox>& rects, std::vector<TRow> rows)
      : FRects(rects),
        FRows(std::move(rows)),
        FRowOf(rects.size()),
        FByLeft(rects.size()),
        FReach(FRows.size()),
        FTopFrom(FRows.size()),
        FBlockers(rects.size()) {
    for (size_t r = FRows.size(); r-- > 0;) {
      const auto [begin, end] = FRows[r];
      FTopFrom[r] = r + 1 < FRows.size() ? FTopFrom[r + 1] : HUGE_VAL;
      FReach[r] = 0;
      for (size_t k = begin; k < end; ++k) {
        FRowOf[k] = r;
        FByLeft[k] = k;
        FTopFrom[r] = std::min(FTopFrom[r], FRects[k].Top);
        FReach[r] = std::max(FReach[r], FRects[k].Right - FRects[k].Left);
      }
      std::sort(FByLeft.begin() + std::ptrdiff_t(begin), FByLeft.begin() + std::ptrdiff_t(end),
                [this](size_t x, size_t y) { return FRects[x].Left < FRects[y].Left; });
    }
    std::vector<size_t> byLeft(rects.size());
    for (size_t k = 0; k < byLeft.size(); ++k) byLeft[k] = k;
    std::sort(byLeft.begin(), byLeft.end(),
              [this](size_t x, size_t y) { return FRects[x].Left < FRects[y].Left; });
    FRank.resize(rects.size());
    for (size_t k = 0; k < byLeft.size(); ++k) {
      FRank[byLeft[k]] = k;
      FLefts.push_back(FRects[byLeft[k]].Left);
      if (Flat(FRects[k])) FFlat.push_back(k);
    }
  }

  // The entries below entry i in list order.
  const std::vector<size_t>& Below(size_t i) {
    const TBox& a = FRects[i];
    FBelow.clear();
    FPending.clear();
    FBlockers.Reset();
    // Whether one entry as wide as this one stands between it and every entry further down.
    const bool coverable = OverlapsHorizontally(a, a);
    for (size_t r = i == 0 ? 0 : FRowOf[i]; r < FRows.size(); ++r) {
      // An entry between whose bottom no Top from this row on lies above overlaps none of
      // them vertically: it stands between for any of them it reaches into the columns of.
      std::erase_if(FPending, [&](size_t k) {
        if (FRects[k].Bottom > FTopFrom[r] + Tolerance) return false;
        FBlockers.Insert(FRank[k], FRects[k].Right);
        return true;
      });
      if (coverable && FBlockers.MaxRight(LeftsUpTo(a.Left)) >= a.Right) break;
      const bool ownRow = i != 0 && r == FRowOf[i] && !Flat(a);
      FRowPending.clear();
      FRowPendingFlat.clear();
      for (size_t j : ownRow ? FlatReaching(r, a, i) : Reaching(r, a, i)) {
        const TBox& b = FRects[j];
        if (!(OverlapsVertically(a, b) || a.Top >= b.Top || !OverlapsHorizontally(a, b))) {
          const TBox strip{std::max(a.Left, b.Left), 0, std::min(a.Right, b.Right), 0};
          const auto stands = [&](size_t k) {
            return !OverlapsVertically(FRects[k], b) && OverlapsHorizontally(FRects[k], strip);
          };
          const std::vector<size_t>& rowBetween = Flat(b) ? FRowPending : FRowPendingFlat;
          const bool between =
              FBlockers.MaxRight(LeftsBefore(strip.Right - Tolerance)) > strip.Left + Tolerance ||
              std::any_of(FPending.begin(), FPending.end(), stands) ||
              std::any_of(rowBetween.begin(), rowBetween.end(), stands);
          if (!between) FBelow.push_back(j);
        }
        if (!OverlapsVertically(b, a)) {
          FRowPending.push_back(j);
          if (Flat(b)) FRowPendingFlat.push_back(j);
        }
      }
      FPending.insert(FPending.end(), FRowPending.begin(), FRowPending.end());
    }
    return FBelow;
  }

private:
  size_t LeftsBefore(double x) const {
    return size_t(std::lower_bound(FLefts.begin(), FLefts.end(), x) - FLefts.begin());
  }
  size_t LeftsUpTo(double x) const {
    return size_t(std::upper_bound(FLefts.begin(), FLefts.end(), x) - FLefts.begin());
  }

  // The entries of row r after entry i that reach into a's columns at all, in list order:
  // every entry below a or between it and one below reaches into them.
  const std::vector<size_t>& Reaching(size_t r, const TBox& a, size_t i) {
    FReaching.clear();
    const auto begin = FByLeft.begin() + std::ptrdiff_t(FRows[r].Begin);
    const auto end = FByLeft.begin() + std::ptrdiff_t(FRows[r].End);
    // No entry of the row is wider than its reach: those further left end before a begins.
    auto at = std::lower_bound(begin, end, a.Left - FReach[r] - 1,
                               [this](size_t k, double x) { return FRects[k].Left < x; });
    for (; at != end && FRects[*at].Left < a.Right; ++at)
      if (*at > i && FRects[*at].Right > a.Left) FReaching.push_back(*at);
    std::sort(FReaching.begin(), FReaching.end());
    return FReaching;
  }

  // The flat entries of row r after entry i that reach into a's columns, in list order.
  const std::vector<size_t>& FlatReaching(size_t r, const TBox& a, size_t i) {
    FReaching.clear();
    for (auto at = std::upper_bound(FFlat.begin(), FFlat.end(), i);
         at != FFlat.end() && *at < FRows[r].End; ++at)
      if (FRects[*at].Left < a.Right && FRects[*at].Right > a.Left) FReaching.push_back(*at);
    return FReaching;
  }

  const std::vector<TBox>& FRects;
  const std::vector<TRow> FRows;
  std::vector<size_t> FRowOf;
  // Each row's entries by Left, at the places of the row's entries.
  std::vector<size_t> FByLeft;
  // The largest width of each row's entries.
  std::vector<double> FReach;
  // The lowest Top of each row and those after it.
  std::vector<double> FTopFrom;
  // Every entry's Left in order, and each entry's place in that order.
  std::vector<double> FLefts;
  std::vector<size_t> FRank;
  // Entries between that overlap no later Top's entry vertically, and those that still may.
  TRightsByLeft FBlockers;
  std::vector<size_t> FPending;
  // The entries of the row being swept that joined those that still may stand between, and the
  // flat ones of them: an entry that is not flat overlaps the others of its row vertically.
  std::vector<size_t> FRowPending;
  std::vector<size_t> FRowPendingFlat;
  // The flat entries, in list order.
  std::vector<size_t> FFlat;
  std::vector<size_t> FReaching;
  std::vector<size_t> FBelow;
};

}  // namespace

std::vector<TvdxBand*> SortBandsByPosition(const TvdxReportPage& page, bool vertical) {
  std::vector<TvdxBand*> bands;
  for (TvdxComponent* object : page.Objects())
    if (auto* band = dynamic_cast<TvdxBand*>(object);
        band && band->Vertical == vertical && band->BandKindIndex() >= FirstLinkedKind &&
        band->BandKindIndex() <= LastLinkedKind)
      bands.push_back(band);
  auto key = [vertical](const TvdxBand* band) {
    return PositionKey(vertical ? band->Left() : band->Top());
  };
  std::stable_sort(bands.begin(), bands.end(),
                   [&key](const TvdxBand* a, const TvdxBand* b) { return key(a) < key(b); });
  std::vector<TvdxBand*> sorted;
  for (TvdxBand* band : bands) {
    if (!sorted.empty() && key(sorted.back()) == key(band)) {
      UiService().MessageDlg(nullptr, page.Name(),
                             GlobalResources().Get("enBandPos") + " " + band->Name(), mtWarning,
                             TMsgDlgButtons{mbOK});
      continue;
    }
    sorted.push_back(band);
  }
  return sorted;
}

void BuildShiftLists(TvdxBand& band) {
  if (!band.MoveChildren.empty()) return;
  std::vector<TvdxReportComponent*> objects;
  for (TvdxComponent* object : band.Objects())
    if (auto* view = dynamic_cast<TvdxReportComponent*>(object)) {
      view->MoveChildren.clear();
      objects.push_back(view);
    }
  std::stable_sort(objects.begin(), objects.end(), [](const auto* a, const auto* b) {
    return PositionKey(a->Top()) < PositionKey(b->Top());
  });
  // The band itself heads the list as a strip just above its objects, so that it lists the
  // objects with nothing above them.
  std::vector<TvdxReportComponent*> list{&band};
  list.insert(list.end(), objects.begin(), objects.end());
  std::vector<TBox> rects{{band.AbsLeft(), band.AbsTop() - 2, band.AbsLeft() + band.Width(),
                            band.AbsTop() - 1}};
  for (const TvdxReportComponent* o : objects)
    rects.push_back({o->AbsLeft(), o->AbsTop(), o->AbsLeft() + o->Width(), o->AbsTop() + o->Height()});
  std::vector<TRow> rows;
  for (size_t i = 1; i < list.size(); ++i)
    if (rows.empty() || PositionKey(list[i]->Top()) != PositionKey(list[i - 1]->Top()))
      rows.push_back({i, i + 1});
    else
      rows.back().End = i + 1;
  TShiftSweep sweep(rects, std::move(rows));
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j : sweep.Below(i)) list[i]->MoveChildren.push_back(list[j]);
}

// Leaves ordered by Left, then Top, so that the objects of one column lie side by side in the
// tree and those above a cut share nodes that the Tops leave out whole.
TvdxObjectsBelow::TvdxObjectsBelow(const std::vector<TvdxComponent*>& objects)
    : FObjects(objects), FLeafOf(objects.size()) {
  while (FLeaves < FObjects.size()) FLeaves *= 2;
  FNodes.assign(2 * FLeaves, TBounds{HUGE_VAL, -HUGE_VAL, -HUGE_VAL});
  FPositionAt.assign(FLeaves, SIZE_MAX);
  std::vector<size_t> order(FObjects.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    const TvdxComponent* x = FObjects[a];
    const TvdxComponent* y = FObjects[b];
    return x->Left() != y->Left() ? x->Left() < y->Left() : x->Top() < y->Top();
  });
  for (size_t leaf = 0; leaf < order.size(); ++leaf) {
    const TvdxComponent* object = FObjects[order[leaf]];
    FPositionAt[leaf] = order[leaf];
    FLeafOf[order[leaf]] = leaf;
    FNodes[FLeaves + leaf] = {object->Left(), object->Left() + object->Width(), object->Top()};
  }
  for (size_t node = FLeaves; node-- > 1;)
    FNodes[node] = Merge(FNodes[2 * node], FNodes[2 * node + 1]);
}

TvdxObjectsBelow::TBounds TvdxObjectsBelow::Merge(const TBounds& a, const TBounds& b) {
  return {std::min(a.MinLeft, b.MinLeft), std::max(a.MaxRight, b.MaxRight),
          std::max(a.MaxTop, b.MaxTop)};
}

void TvdxObjectsBelow::SetLeaf(size_t leaf, const TBounds& bounds) {
  size_t node = FLeaves + leaf;
  FNodes[node] = bounds;
  for (node /= 2; node > 0; node /= 2) FNodes[node] = Merge(FNodes[2 * node], FNodes[2 * node + 1]);
}

void TvdxObjectsBelow::Remove(size_t i) {
  const size_t leaf = FLeafOf[i];
  if (FPositionAt[leaf] == SIZE_MAX) return;
  FPositionAt[leaf] = SIZE_MAX;
  SetLeaf(leaf, {HUGE_VAL, -HUGE_VAL, -HUGE_VAL});
}

void TvdxObjectsBelow::Update(size_t i) {
  const size_t leaf = FLeafOf[i];
  if (FPositionAt[leaf] == SIZE_MAX) return;
  const TvdxComponent* object = FObjects[i];
  SetLeaf(leaf, {object->Left(), object->Left() + object->Width(), object->Top()});
}

// The objects found all move by the same amount and leave, so the order they move in changes
// nothing; they are first found, then moved, since a move changes the nodes the search reads.
void TvdxObjectsBelow::MoveBelow(const TvdxComponent* object, double amount) {
  FFound.clear();
  Collect(1, object, object->Top() + object->Height(), object->Left(),
          object->Left() + object->Width());
  for (size_t leaf : FFound) {
    TvdxComponent* other = FObjects[FPositionAt[leaf]];
    other->SetTop(other->Top() + amount);
    FPositionAt[leaf] = SIZE_MAX;
    SetLeaf(leaf, {HUGE_VAL, -HUGE_VAL, -HUGE_VAL});
  }
}

// A node is left out when none of its objects can pass: the differences are taken as for each
// object, and rounding keeps their order, so the bounds answer for every object under them.
void TvdxObjectsBelow::Collect(size_t node, const TvdxComponent* object, double bottom, double left,
                               double right) {
  const TBounds& bounds = FNodes[node];
  if (!(bounds.MaxTop >= bottom) || !(right - bounds.MinLeft > Tolerance) ||
      !(bounds.MaxRight - left > Tolerance))
    return;
  if (node < FLeaves) {
    Collect(2 * node, object, bottom, left, right);
    Collect(2 * node + 1, object, bottom, left, right);
  } else if (FObjects[FPositionAt[node - FLeaves]] != object) {
    FFound.push_back(node - FLeaves);
  }
}

}  // namespace report
