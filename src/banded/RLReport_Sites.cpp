// Sites: the 27-way child layout with anchors and auto size, the site rectangles, the print
// cycle that opens a surface, prints onto it and transfers it onto the parent's, and the
// design-time painting. Layout arithmetic runs in 64 bits and is clamped into pixels, so
// absurd sizes give absurd places but never overflow. Page breaking is the pagers' business.
#include "banded/RLReport_Sites.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "banded/RLMetaFile.h"
#include "banded/RLReport_Bands.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/FlagGuard.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace banded {

namespace rlsites_detail {

int ClampSitePixel(int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// A child the layout places: a library control, or a control of the platform put on the site,
// which takes its own Align and Anchors in the library's terms. A platform frame that holds
// library controls takes those of the first of them, which is placed relative to the frame
// (and so moves the frame).
class TSiteChild {
public:
  TSiteChild(TRLCustomControl* control) : FLibrary(control) {}
  TSiteChild(TComponent* control, TRLCustomControl* first)
      : FForeign(control), FFirst(first), FPlatform(&RLPlatformControls()) {}

  TRLCustomControl* Library() const { return FLibrary ? FLibrary : FFirst; }
  int Left() const { return FLibrary ? FLibrary->Left() : FPlatform->Bounds(*FForeign).Left; }
  int Top() const { return FLibrary ? FLibrary->Top() : FPlatform->Bounds(*FForeign).Top; }
  int Width() const { return FLibrary ? FLibrary->Width() : FPlatform->Bounds(*FForeign).Width; }
  int Height() const { return FLibrary ? FLibrary->Height() : FPlatform->Bounds(*FForeign).Height; }
  bool Visible() const { return FLibrary ? FLibrary->Visible() : FPlatform->Visible(*FForeign); }
  TRLControlAlign Align() const {
    return Library() ? ControlAlign(Library()) : FPlatform->Align(*FForeign);
  }
  TRLControlAnchors Anchors() const {
    return Library() ? ControlAnchors(Library()) : FPlatform->Anchors(*FForeign);
  }
  void SetBounds(int left, int top, int width, int height) const {
    if (FLibrary) {
      FLibrary->SetBounds(left, top, width, height);
    } else if (!FFirst) {
      FPlatform->SetBounds(*FForeign, left, top, width, height);
    } else if (FFirst->ParentFrame() == FForeign) {
      const TRLPlatformControls::TBounds frame = FPlatform->Bounds(*FForeign);
      FFirst->SetBounds(ClampSitePixel(int64_t(left) - frame.Left),
                        ClampSitePixel(int64_t(top) - frame.Top), width, height);
    } else {
      // A control in a frame inside this one: the outer frame takes the place, the control (and
      // with it its own frame) the size.
      FPlatform->SetBounds(*FForeign, left, top, width, height);
      FFirst->SetBounds(0, 0, width, height);
    }
  }

private:
  TRLCustomControl* FLibrary = nullptr;
  TComponent* FForeign = nullptr;
  TRLCustomControl* FFirst = nullptr;
  const TRLPlatformControls* FPlatform = nullptr;
};

// Visits the library children in their order, then the foreign ones; the controls in frames
// come with their frames. Every layout pass walks them, so nothing is listed on the way.
template <typename Visit>
void ForEachSiteChild(const TRLCustomControl& site, Visit visit) {
  for (int i = 0; i < site.ControlCount(); ++i)
    if (!site.Controls(i)->ParentFrame()) visit(TSiteChild(site.Controls(i)));
  for (int i = 0; i < site.ForeignControlCount(); ++i) {
    TComponent* foreign = site.ForeignControls(i);
    visit(TSiteChild(foreign, site.InnermostControl(*foreign)));
  }
}

// A rectangle in 64 bits while the layout moves its edges.
struct TBox {
  int64_t L, T, R, B;
};

TBox ToBox(const TRect& r) { return TBox{r.Left, r.Top, r.Right, r.Bottom}; }

void Place(const TSiteChild& child, int64_t l, int64_t t, int64_t r, int64_t b) {
  const int left = ClampSitePixel(l), top = ClampSitePixel(t);
  child.SetBounds(left, top, ClampSitePixel(std::max<int64_t>(r - l, 0)),
                  ClampSitePixel(std::max<int64_t>(b - t, 0)));
}

// Sum of two margin rectangles, side by side.
TRect AddMargins(const TRect& a, const TRect& b) {
  return Rect(ClampSitePixel(int64_t(a.Left) + b.Left), ClampSitePixel(int64_t(a.Top) + b.Top),
              ClampSitePixel(int64_t(a.Right) + b.Right),
              ClampSitePixel(int64_t(a.Bottom) + b.Bottom));
}

TRect Shifted(const TRect& r, int dx, int dy) {
  return Rect(ClampSitePixel(int64_t(r.Left) + dx), ClampSitePixel(int64_t(r.Top) + dy),
              ClampSitePixel(int64_t(r.Right) + dx), ClampSitePixel(int64_t(r.Bottom) + dy));
}

// Most margins are 0, and every layout pass converts them all.
int MillimetresToPixels(double mm) {
  if (mm == 0) return 0;
  return ClampSitePixel(Round(std::clamp(mm * 96.0 / 25.4, -4e18, 4e18)));
}

// Which kind of control comes first in a list of one alignment: plain controls, then bands by
// type with groups among them, then anything else.
int BandOrderKey(const TSiteChild& child) {
  TRLCustomControl* control = child.Library();
  if (!control || !control->AsSite()) return 0;
  if (auto* band = dynamic_cast<TRLCustomBand*>(control)) return 10 * (band->BandType() + 1);
  if (control->AsGroup()) return 32;
  return 100;
}

// The position test of one alignment: whether child goes before other.
bool GoesBefore(TRLControlAlign align, const TSiteChild& child, const TSiteChild& other) {
  const bool leftSmaller = child.Left() < other.Left(), topSmaller = child.Top() < other.Top();
  const bool leftGreater = child.Left() > other.Left(), topGreater = child.Top() > other.Top();
  switch (align) {
    case faLeft:
    case faLeftMost:
    case faClient:
    case faCenter:
    case faCenterTop:
    case faCenterBottom:
    case faClientTop:
    case faClientBottom:
    case faWidth:
    case faLeftOnly:
      return leftSmaller;
    case faTop:
    case faCenterLeft:
    case faCenterRight:
    case faClientLeft:
    case faClientRight:
    case faHeight:
    case faTopOnly:
      return topSmaller;
    case faRight:
    case faRightMost:
    case faRightOnly:
      return leftGreater;
    case faBottom:
    case faBottomOnly:
      return topGreater;
    case faLeftTop:
      return leftSmaller && topSmaller;
    case faRightTop:
      return leftGreater && topSmaller;
    case faLeftBottom:
      return leftSmaller && topGreater;
    case faRightBottom:
      return leftGreater && topGreater;
    case faNone:
      return false;
  }
  return false;
}

bool InsertsBefore(TRLControlAlign align, const TSiteChild& child, const TSiteChild& other) {
  const int childKey = BandOrderKey(child), otherKey = BandOrderKey(other);
  if (childKey != otherKey) return childKey < otherKey;
  auto* childBand = dynamic_cast<TRLCustomBand*>(child.Library());
  auto* otherBand = dynamic_cast<TRLCustomBand*>(other.Library());
  if (childBand && otherBand && childBand->GroupIndex() != otherBand->GroupIndex())
    return childBand->GroupIndex() < otherBand->GroupIndex();
  return GoesBefore(align, child, other);
}

using TControlList = std::vector<TSiteChild>;

// The size of cell i of n equal cells sharing extent: the last takes what is left.
int64_t CellSize(size_t i, size_t n, int64_t share, int64_t left) {
  return i + 1 == n ? left : share;
}

using TAlignArray = std::array<TControlList, 27>;

// Equal cells across w from its left edge, the last taking what is left; place(child, cell)
// puts each child and the next cell starts after the child's own width.
template <typename PlaceFn>
void PlaceAcross(const TControlList& list, TBox& w, PlaceFn place) {
  const int64_t share = list.empty() ? 0 : (w.R - w.L) / int64_t(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    place(list[i], CellSize(i, list.size(), share, w.R - w.L));
    w.L += list[i].Width();
  }
}

// Steps 1 to 6: the alignments that take whole edges of the remaining rectangle r.
void PlaceEdgeChildren(const TAlignArray& lists, TBox& r) {
  // The left and right edges are taken twice: first by the outermost alignments, last by the
  // plain ones, inside the top and bottom.
  const auto fromLeft = [&r](const auto& list) {
    for (const TSiteChild& c : list) {
      Place(c, r.L, r.T, r.L + c.Width(), r.B);
      r.L += c.Width();
    }
  };
  const auto fromRight = [&r](const auto& list) {
    for (const TSiteChild& c : list) {
      Place(c, r.R - c.Width(), r.T, r.R, r.B);
      r.R -= c.Width();
    }
  };
  fromLeft(lists[faLeftMost]);
  fromRight(lists[faRightMost]);
  for (const TSiteChild& c : lists[faTop]) {
    Place(c, r.L, r.T, r.R, r.T + c.Height());
    r.T += c.Height();
  }
  for (const TSiteChild& c : lists[faBottom]) {
    Place(c, r.L, r.B - c.Height(), r.R, r.B);
    r.B -= c.Height();
  }
  fromLeft(lists[faLeft]);
  fromRight(lists[faRight]);
}

// Step 7: the client children share what the edges left.
void PlaceClientChildren(const TAlignArray& lists, const TBox& r) {
  TBox w = r;
  PlaceAcross(lists[faClient], w,
              [&w](const TSiteChild& c, int64_t cell) { Place(c, w.L, w.T, w.L + cell, w.B); });
}

// Steps 8 to 10: the top corners and the client row between them; s1 and s2 lose the rows
// the left and right corners take.
void PlaceTopCorners(const TAlignArray& lists, const TBox& r, TBox& s1, TBox& s2) {
  TBox w = r;
  for (const TSiteChild& c : lists[faLeftTop]) {
    Place(c, w.L, w.T, w.L + c.Width(), w.T + c.Height());
    s1.T = std::max<int64_t>(s1.T, c.Top() + int64_t(c.Height()));
    w.L += c.Width();
  }
  for (const TSiteChild& c : lists[faRightTop]) {
    Place(c, w.R - c.Width(), w.T, w.R, w.T + c.Height());
    s2.T = std::max<int64_t>(s2.T, c.Top() + int64_t(c.Height()));
    w.R -= c.Width();
  }
  PlaceAcross(lists[faClientTop], w, [&w](const TSiteChild& c, int64_t cell) {
    Place(c, w.L, w.T, w.L + cell, w.T + c.Height());
  });
}

// Steps 11 to 13: the same along the bottom edge.
void PlaceBottomCorners(const TAlignArray& lists, const TBox& r, TBox& s1, TBox& s2) {
  TBox w = r;
  for (const TSiteChild& c : lists[faLeftBottom]) {
    Place(c, w.L, w.B - c.Height(), w.L + c.Width(), w.B);
    s1.B = std::min<int64_t>(s1.B, c.Top());
    w.L += c.Width();
  }
  for (const TSiteChild& c : lists[faRightBottom]) {
    Place(c, w.R - c.Width(), w.B - c.Height(), w.R, w.B);
    s2.B = std::min<int64_t>(s2.B, c.Top());
    w.R -= c.Width();
  }
  PlaceAcross(lists[faClientBottom], w, [&w](const TSiteChild& c, int64_t cell) {
    Place(c, w.L, w.B - c.Height(), w.L + cell, w.B);
  });
}

// Steps 14 and 15: client columns down the left side below and above its corners (s1), and
// down the right side (s2).
void PlaceClientColumns(const TAlignArray& lists, TBox w, TBox s2) {
  const TControlList& left = lists[faClientLeft];
  int64_t share = left.empty() ? 0 : (w.B - w.T) / int64_t(left.size());
  for (size_t i = 0; i < left.size(); ++i) {
    const int64_t cell = CellSize(i, left.size(), share, w.B - w.T);
    Place(left[i], w.L, w.T, w.L + left[i].Width(), w.T + cell);
    w.T += cell;
  }
  const TControlList& right = lists[faClientRight];
  share = right.empty() ? 0 : (s2.B - s2.T) / int64_t(right.size());
  for (size_t i = 0; i < right.size(); ++i) {
    const TSiteChild& c = right[i];
    Place(c, s2.R - c.Width(), s2.T, s2.R, s2.T + CellSize(i, right.size(), share, s2.B - s2.T));
    s2.T += c.Height();
  }
}

// Steps 16 to 21: alignments that fix one edge or one dimension and keep the rest.
void PlaceOneEdgeChildren(const TAlignArray& lists, const TBox& w) {
  for (const TSiteChild& c : lists[faLeftOnly])
    Place(c, w.L, c.Top(), w.L + c.Width(), int64_t(c.Top()) + c.Height());
  for (const TSiteChild& c : lists[faRightOnly])
    Place(c, w.R - c.Width(), c.Top(), w.R, int64_t(c.Top()) + c.Height());
  for (const TSiteChild& c : lists[faTopOnly])
    Place(c, c.Left(), w.T, int64_t(c.Left()) + c.Width(), w.T + c.Height());
  for (const TSiteChild& c : lists[faBottomOnly])
    Place(c, c.Left(), w.B - c.Height(), int64_t(c.Left()) + c.Width(), w.B);
  for (const TSiteChild& c : lists[faHeight])
    Place(c, c.Left(), w.T, int64_t(c.Left()) + c.Width(), w.B);
  for (const TSiteChild& c : lists[faWidth])
    Place(c, w.L, c.Top(), w.R, int64_t(c.Top()) + c.Height());
}

// Steps 22 to 25: centred in equal cells along one edge. vertical: cells run down the left
// (or right) edge; otherwise along the top (or bottom) edge.
void PlaceCenteredCells(const TControlList& list, const TBox& r, bool vertical, bool farEdge) {
  if (list.empty()) return;
  TBox w = r;
  const int64_t extent = vertical ? w.B - w.T : w.R - w.L;
  const int64_t share = extent / int64_t(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const TSiteChild& c = list[i];
    const int64_t cell = CellSize(i, list.size(), share, vertical ? w.B - w.T : w.R - w.L);
    if (vertical) {
      const int64_t off = (cell - c.Height()) / 2, x = farEdge ? w.R - c.Width() : w.L;
      Place(c, x, w.T + off, x + c.Width(), w.T + off + c.Height());
      w.T += cell;
    } else {
      const int64_t off = (cell - c.Width()) / 2, y = farEdge ? w.B - c.Height() : w.T;
      Place(c, w.L + off, y, w.L + off + c.Width(), y + c.Height());
      w.L += cell;
    }
  }
}

// Step 26: side by side, the whole row centred.
void PlaceCenterChildren(const TControlList& list, const TBox& w) {
  int64_t sw = 0, sh = 0;
  for (const TSiteChild& c : list) {
    sw += c.Width();
    sh += c.Height();
  }
  const int64_t top = (w.T + w.B - sh) / 2;
  int64_t x = (w.L + w.R - sw) / 2;
  for (const TSiteChild& c : list) {
    Place(c, x, top, x + c.Width(), top + c.Height());
    x += c.Width();
  }
}

// One anchored child after the site went from old to new size. A proportional rule needs an
// old size to divide by; without one the child keeps its place.
void ApplyAnchors(const TSiteChild& c, TSize oldSize, TSize newSize) {
  const TRLControlAnchors anchors = c.Anchors();
  if (anchors.Empty()) return;
  int64_t l = c.Left(), t = c.Top(), r = l + c.Width(), b = t + c.Height();
  const int64_t dw = int64_t(newSize.cx) - oldSize.cx, dh = int64_t(newSize.cy) - oldSize.cy;
  if (anchors.Contains(fkRight)) {
    if (!anchors.Contains(fkLeft)) l += dw;
    r += dw;
  } else if (anchors.Contains(fkLeft) && !anchors.Contains(fkTop) && !anchors.Contains(fkBottom) &&
             oldSize.cy != 0) {
    const int64_t top = Round(double(t) * newSize.cy / oldSize.cy);
    b += top - t;
    t = top;
  }
  if (anchors.Contains(fkBottom)) {
    if (!anchors.Contains(fkTop)) t += dh;
    b += dh;
  } else if (anchors.Contains(fkTop) && !anchors.Contains(fkLeft) && !anchors.Contains(fkRight) &&
             oldSize.cx != 0) {
    const int64_t left = Round(double(l) * newSize.cx / oldSize.cx);
    r += left - l;
    l = left;
  }
  Place(c, l, t, r, b);
}

bool StretchesWidth(TRLControlAlign align) { return !IsWidthFreeAlign(align); }
bool StretchesHeight(TRLControlAlign align) { return !IsHeightFreeAlign(align); }

}  // namespace rlsites_detail

namespace rlsite = rlsites_detail;

struct TRLCustomSite::TAlignLists {
  rlsite::TAlignArray ByAlign;
};

// ---------------------------------------------------------------------------------------------
// Life and decorations

TRLCustomSite::TRLCustomSite(TComponent* owner)
    : TRLCustomControl(owner),
      FBackground(std::make_unique<TRLBackground>(this)),
      FDegrade(std::make_unique<TRLDegradeEffect>(this)),
      FMargins(std::make_unique<TRLMargins>(this)),
      FInsideMargins(std::make_unique<TRLMargins>(this)),
      FSurface(std::make_unique<TRLGraphicSurface>()),
      FAlignLists(std::make_unique<TAlignLists>()) {}

TRLCustomSite::~TRLCustomSite() = default;

TClass TRLCustomSite::StaticClass() {
  return DefineClass<TRLCustomSite, TRLCustomControl>("TRLCustomSite",
                                                      [](TClassBuilder<TRLCustomSite>&) {});
}

void TRLCustomSite::SetBackground(const TRLBackground* value) {
  if (value) FBackground->Assign(value);
}

void TRLCustomSite::SetDegrade(const TRLDegradeEffect* value) {
  if (value) FDegrade->Assign(value);
}

void TRLCustomSite::SetMargins(const TRLMargins* value) {
  if (value) FMargins->Assign(value);
  Invalidate();
}

void TRLCustomSite::SetInsideMargins(const TRLMargins* value) {
  if (value) FInsideMargins->Assign(value);
  Invalidate();
}

bool TRLCustomSite::DegradeActive() const {
  return FDegrade->Direction() != ddNone && FDegrade->OppositeColor() != Color();
}

// ---------------------------------------------------------------------------------------------
// Layout

void TRLCustomSite::CollectAlignLists(TAlignLists& lists) {
  for (rlsite::TControlList& list : lists.ByAlign) list.clear();
  rlsite::ForEachSiteChild(*this, [&](const rlsite::TSiteChild& child) {
    if (!child.Visible() && !IsDesigning()) return;
    const TRLControlAlign align = child.Align();
    rlsite::TControlList& list = lists.ByAlign[align];
    auto at = list.end();
    if (align != faNone)
      at = std::find_if(list.begin(), list.end(), [align, &child](const rlsite::TSiteChild& other) {
        return rlsite::InsertsBefore(align, child, other);
      });
    list.insert(at, child);
  });
}

// Sites are laid out for every record, so the lists keep their room from one layout to the
// next; a layout that starts while another of this site is placing children takes lists of
// its own.
//
// A site whose children all keep their own places (the usual band of a slip, relaid each time
// one of its labels changes size) has nothing to place while its own size stays as the last
// layout found it.
void TRLCustomSite::AlignSiteChildren(const TRect& clientRect) {
  if (OnlyUnalignedChildren() && FAnchoredSize == TSize{Width(), Height()}) return;
  std::optional<TAlignLists> nested;
  std::optional<TFlagGuard> busy;
  if (FAligning)
    nested.emplace();
  else
    busy.emplace(FAligning);
  TAlignLists& lists = nested ? *nested : *FAlignLists;
  CollectAlignLists(lists);
  const auto& l = lists.ByAlign;
  rlsite::TBox r = rlsite::ToBox(clientRect);
  rlsite::PlaceEdgeChildren(l, r);
  rlsite::PlaceClientChildren(l, r);
  rlsite::TBox s1 = r, s2 = r;
  rlsite::PlaceTopCorners(l, r, s1, s2);
  rlsite::PlaceBottomCorners(l, r, s1, s2);
  rlsite::PlaceClientColumns(l, s1, s2);
  rlsite::PlaceOneEdgeChildren(l, r);
  rlsite::PlaceCenteredCells(l[faCenterLeft], r, true, false);
  rlsite::PlaceCenteredCells(l[faCenterTop], r, false, false);
  rlsite::PlaceCenteredCells(l[faCenterRight], r, true, true);
  rlsite::PlaceCenteredCells(l[faCenterBottom], r, false, true);
  rlsite::PlaceCenterChildren(l[faCenter], r);
  PlaceAnchoredChildren(lists);
}

// Platform controls are not watched for changes of their Align: a site that has any is always
// laid out in full.
bool TRLCustomSite::OnlyUnalignedChildren() {
  if (ForeignControlCount() > 0) return false;
  const uint64_t generation = AlignmentGeneration();
  if (FAlignmentsSeenAt != generation) {
    FAlignmentsSeenAt = generation;
    FUnalignedOnly = true;
    for (int i = 0; i < ControlCount() && FUnalignedOnly; ++i)
      FUnalignedOnly = Controls(i)->Align() == faNone;
  }
  return FUnalignedOnly;
}

// The first placement only records the size: what the site measured before it was ever laid
// out (while loading, say) is no change its children should follow.
void TRLCustomSite::PlaceAnchoredChildren(TAlignLists& lists) {
  const TSize size{Width(), Height()};
  const TSize old = FAnchoredSize.value_or(size);
  FAnchoredSize = size;
  if (old == size) return;
  for (const rlsite::TSiteChild& child : lists.ByAlign[faNone])
    rlsite::ApplyAnchors(child, old, size);
}

void TRLCustomSite::RealignControls() {
  if (IsLoading() || FRealigning) return;
  TFlagGuard guard(FRealigning);
  AlignSiteChildren(GetClientRect());
  for (int i = 0; i < ControlCount(); ++i)
    if (TRLCustomSite* site = Controls(i)->AsSite()) site->RealignControls();
}

void TRLCustomSite::Loaded() {
  TRLCustomControl::Loaded();
  AdjustBounds();
  AlignSiteChildren(GetClientRect());
}

void TRLCustomSite::SetBounds(int left, int top, int width, int height) {
  TRLCustomControl::SetBounds(left, top, width, height);
  FPrintWidth = Width();
  FPrintHeight = Height();
}

TSize TRLCustomSite::CalcSize() {
  if (!AutoSize()) return TSize{Width(), Height()};
  int64_t sw = 0, sh = 0, mr = 0, mb = 0;
  rlsite::ForEachSiteChild(*this, [&](const rlsite::TSiteChild& c) {
    if (!c.Visible() && !IsDesigning()) return;
    const TRLControlAlign align = c.Align();
    if (align == faNone) {
      mr = std::max<int64_t>(mr, int64_t(c.Left()) + c.Width());
      mb = std::max<int64_t>(mb, int64_t(c.Top()) + c.Height());
      return;
    }
    if (IsWidthFreeAlign(align)) sw += c.Width();
    if (IsHeightFreeAlign(align)) sh += c.Height();
  });
  const TRect client = GetClientRect();
  sw = std::max(sw, mr - client.Left);
  sh = std::max(sh, mb - client.Top);
  if (rlsite::StretchesWidth(Align()) || sw == 0) sw = client.Width();
  if (rlsite::StretchesHeight(Align()) || sh == 0) sh = client.Height();
  return TSize{rlsite::ClampSitePixel(int64_t(Width()) + sw - client.Width()),
               rlsite::ClampSitePixel(int64_t(Height()) + sh - client.Height())};
}

// ---------------------------------------------------------------------------------------------
// Rectangles

TRect TRLCustomSite::MarginsToPixels(const TRLMargins& margins) const {
  return Rect(rlsite::MillimetresToPixels(margins.LeftMargin()),
              rlsite::MillimetresToPixels(margins.TopMargin()),
              rlsite::MillimetresToPixels(margins.RightMargin()),
              rlsite::MillimetresToPixels(margins.BottomMargin()));
}

TRect TRLCustomSite::CalcMarginsPixels() { return MarginsToPixels(*FMargins); }

TRect TRLCustomSite::InsideMarginsPixels() const { return MarginsToPixels(*FInsideMargins); }

TRect TRLCustomSite::CalcNonClientMargins() {
  return rlsite::AddMargins(rlsite::AddMargins(CalcMarginsPixels(), Borders().DrawnWidths()),
                            InsideMarginsPixels());
}

TRect TRLCustomSite::GetClientRect() { return ShrinkRect(CalcPaintRect(), CalcNonClientMargins()); }

TRect TRLCustomSite::CalcPrintBoundsRect() {
  return Rect(FPrintLeft, FPrintTop, rlsite::ClampSitePixel(int64_t(FPrintLeft) + FPrintWidth),
              rlsite::ClampSitePixel(int64_t(FPrintTop) + FPrintHeight));
}

TRect TRLCustomSite::CalcPrintSizeRect() { return Rect(0, 0, FPrintWidth, FPrintHeight); }

TRect TRLCustomSite::CalcPrintClientRect() {
  return ShrinkRect(CalcPrintSizeRect(), CalcNonClientMargins());
}

TRect TRLCustomSite::CalcPrintInsets() { return CalcNonClientMargins(); }

TPoint TRLCustomSite::AbsolutePrintPosition() {
  TPoint result{FPrintLeft, FPrintTop};
  if (TRLCustomSite* parent = FindParentSite()) {
    const TPoint outer = parent->AbsolutePrintPosition();
    result = TPoint{rlsite::ClampSitePixel(int64_t(result.X) + outer.X),
                    rlsite::ClampSitePixel(int64_t(result.Y) + outer.Y)};
  }
  return result;
}

void TRLCustomSite::SetPrintPosition(int left, int top, int width, int height) {
  FPrintLeft = left;
  FPrintTop = top;
  FPrintWidth = width;
  FPrintHeight = height;
}

// ---------------------------------------------------------------------------------------------
// Print cycle

bool TRLCustomSite::CanPrint() {
  bool printIt = Visible() && !Printing();
  if (printIt && BeforePrint) BeforePrint(this, printIt);
  return printIt;
}

void TRLCustomSite::InternalPrint() {
  OpenSiteSurface();
  CloseSiteSurface();
}

void TRLCustomSite::InternalMeasureHeight() {
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->MeasureHeight();
  TRLCustomControl::InternalMeasureHeight();
}

void TRLCustomSite::ResetComputations() {
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->ResetComputations();
}

void TRLCustomSite::ComputeDetail(TObject* caller) {
  for (int i = 0; i < ControlCount(); ++i) {
    TRLCustomControl* child = Controls(i);
    if (child != caller && (!child->AsSite() || child->IsBand())) child->ComputeDetail(caller);
  }
}

void TRLCustomSite::InvalidateTree() {
  Invalidate();
  for (int i = 0; i < ControlCount(); ++i) {
    if (TRLCustomSite* site = Controls(i)->AsSite())
      site->InvalidateTree();
    else
      Controls(i)->Invalidate();
  }
}

bool TRLCustomSite::SurfaceOpened() const { return FSurface->Opened(); }

void TRLCustomSite::OpenSiteSurface() {
  if (SurfaceOpened()) return;
  TRLCustomSite* parent = FindParentSite();
  if (parent && !parent->SurfaceOpened()) parent->OpenSiteSurface();
  PrepareSurfaceOpen();
  ComputePrintPosition();
  FSurface->Open();
  FSurface->Clear();
  if (Enabled()) PrintStaticContent();
}

void TRLCustomSite::CloseSiteSurface() {
  if (!SurfaceOpened()) return;
  if (Enabled()) PrintClosingContent();
  FinishSiteHeight();
  TransferToParent();
  FSurface->Close();
  SiteSurfaceClosed();
}

void TRLCustomSite::PrintStaticContent() {
  PrepareControls();
  PrintControls();
}

void TRLCustomSite::ComputePrintPosition() {
  const TRect r = TRLCustomControl::CalcPrintBoundsRect();
  SetPrintPosition(r.Left, r.Top, Width(), Height());
}

void TRLCustomSite::TransferToParent() {
  TRLGraphicSurface& parent = ParentSurface();
  const TRect r = CalcPrintBoundsRect();
  if (Enabled()) DrawSiteFrame(parent, r);
  parent.TakeSurface(r.Left, r.Top, *FSurface);
}

void TRLCustomSite::DrawSiteFrame(TRLGraphicSurface& surface, const TRect& rect) {
  surface.SetGeneratorId(this);
  NewGroupId();
  if (DegradeActive()) {
    FDegrade->PrintTo(surface, rect);
  } else if (!Transparent()) {
    surface.Brush().SetColor(Color());
    surface.Brush().SetStyle(bsSolid);
    surface.AddFillRect(rect);
  }
  FBackground->PrintTo(surface, rect);
  const TRect margins = ShrinkRect(CalcPrintSizeRect(), CalcMarginsPixels());
  Borders().PrintTo(surface, rlsite::Shifted(margins, rect.Left, rect.Top));
}

// ---------------------------------------------------------------------------------------------
// Design-time painting

void TRLCustomSite::InternalPaint(TCanvas& canvas) {
  const TRect r = CalcPaintRect();
  canvas.Brush().SetColor(Color());
  canvas.Brush().SetStyle(bsSolid);
  canvas.FillRect(r);
  if (DegradeActive()) FDegrade->PaintTo(canvas, r);
  PaintSiteBackground(canvas);
  Borders().PaintTo(canvas, ShrinkRect(r, CalcMarginsPixels()));
}

void TRLCustomSite::PaintSiteBackground(TCanvas& canvas) {
  FBackground->PaintTo(canvas, CalcPaintRect());
}

void TRLCustomSite::PaintDecorations(TCanvas& canvas) {
  TRLCustomControl* report = FindParentReport();
  TRLReportServices* services = report ? report->ReportServices() : nullptr;
  if (!services || (services->ShowDesigners() && services->ShowTracks())) PaintTracks(canvas);
  if (services && !services->ShowDesigners()) return;
  PaintSiteOutline(canvas);
  PaintCornerMarks(canvas);
}

// Lines every half centimetre, dotted at the halves and solid at the whole centimetres, which
// carry their number.
void TRLCustomSite::PaintTracks(TCanvas& canvas) {
  const double halfCm = 37.795275590551181 / 2;
  const TRect r = CalcPaintRect();
  canvas.Pen().SetColor(TColor(0xFFFF00));
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetMode(pmCopy);
  canvas.Brush().SetStyle(bsClear);
  canvas.Font().SetName("Small Fonts");
  canvas.Font().SetSize(6);
  canvas.Font().SetColor(TColor(0xFFFF00));
  for (int rows = 1; rows >= 0; --rows) {
    const int from = rows ? r.Top : r.Left, to = rows ? r.Bottom : r.Right;
    for (int i = 1;; ++i) {
      const int64_t at = from + Round(i * halfCm);
      if (at >= to) break;
      const int p = int(at);
      canvas.Pen().SetStyle(i % 2 == 0 ? psSolid : psDot);
      canvas.MoveTo(rows ? r.Left : p, rows ? p : r.Top);
      canvas.LineTo(rows ? r.Right : p, rows ? p : r.Bottom);
      if (i % 2 == 0)
        canvas.TextOut(rows ? r.Left + 1 : p + 1, rows ? p + 1 : r.Top + 1, IntToStr(i / 2));
    }
  }
}

void TRLCustomSite::PaintSiteOutline(TCanvas& canvas) {
  const TRect client = GetClientRect();
  canvas.Pen().SetColor(TColor(0x808080));
  canvas.Pen().SetStyle(psDot);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetMode(pmCopy);
  canvas.Brush().SetStyle(bsClear);
  canvas.RoundRect(client.Left, client.Top, client.Right, client.Bottom, 6, 6);
}

void TRLCustomSite::PaintCornerMarks(TCanvas& canvas) {
  canvas.Pen().SetColor(TColor(0xFF0000));
  canvas.Pen().SetStyle(psDot);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetMode(pmCopy);
  canvas.Brush().SetStyle(bsClear);
  canvas.Rectangle(CalcPaintRect());
}

void TRLCustomSite::PaintDesignTag(TCanvas& canvas, std::string_view text) {
  const std::string tag = " " + std::string(text) + " ";
  canvas.Font().SetName("Small Fonts");
  canvas.Font().SetSize(6);
  const TSize size = canvas.TextExtent(tag);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(RGB(220, 220, 255));
  canvas.FillRect(Rect(1, 1, 1 + size.cx, 1 + size.cy));
  canvas.Brush().SetStyle(bsClear);
  canvas.Font().SetColor(clWhite);
  canvas.TextOut(2, 2, tag);
  canvas.Font().SetColor(TColor(0xFF0000));
  canvas.TextOut(1, 1, tag);
}

}  // namespace banded
