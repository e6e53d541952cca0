// The workspace's mouse geometry: which handle is under the mouse, a drag step on a handle or on
// the selection, the rectangle a released insertion makes and what a rubber band catches. The
// events and modes that call them are the workspace widget's.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/rtti/ClassInfo.h"
#include "report/designer/vdxDesgnWorkspace.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxClass_Views.h"

namespace report {

namespace {

uint8_t LineHandle(const TvdxCustomLineView& line, uint8_t handle) {
  if (line.Diagonal) return handle == 1 ? 9 : handle == 2 ? 10 : 0;
  if (line.Width() == 0) return handle == 1 || handle == 3 ? 7 : handle == 2 || handle == 4 ? 8 : 0;
  if (line.Height() == 0)
    return handle == 1 || handle == 4 ? 6 : handle == 2 || handle == 3 ? 5 : 0;
  return handle;
}

// The handle on the other side once the line is turned round across, down or both.
uint8_t Mirrored(uint8_t handle, bool width, bool height) {
  using TPairs = std::array<std::pair<uint8_t, uint8_t>, 3>;
  const TPairs pairs = width && height ? TPairs{{{1, 2}, {3, 4}, {0, 0}}}
                       : width         ? TPairs{{{1, 3}, {2, 4}, {5, 6}}}
                                       : TPairs{{{1, 4}, {2, 3}, {7, 8}}};
  for (const auto& [a, b] : pairs) {
    if (a == 0) continue;
    if (handle == a) return b;
    if (handle == b) return a;
  }
  return 0;
}

// Turns a straight line dragged past its other end round, its handle with it.
void NormaliseLine(TvdxComponent& object, uint8_t& handle) {
  const auto* line = ClassCast<const TvdxLineView>(&object);
  const bool flipWidth = object.Width() < 0;
  const bool flipHeight = object.Height() < 0;
  if (!line || line->Diagonal || (!flipWidth && !flipHeight)) return;
  handle = Mirrored(handle, flipWidth, flipHeight);
  if (flipWidth) {
    object.SetLeft(object.Left() + object.Width());
    object.SetWidth(-object.Width());
  }
  if (flipHeight) {
    object.SetTop(object.Top() + object.Height());
    object.SetHeight(-object.Height());
  }
}

bool InheritedViewLeavesParent(const TvdxComponent& object) {
  const TvdxComponent* parent = object.Parent();
  return ClassCast<const TvdxView>(&object) && object.IsAncestor() && parent &&
         (object.Top() < -0.0001 || object.Top() > parent->Height());
}

// The side of the line (dx, dy) from (x0, y0) the point lies on; zero counts as positive.
bool SideOf(double slope, double x0, double y0, double px, double py) {
  return slope * (px - x0) - (py - y0) >= 0;
}

}  // namespace

uint8_t FindHandle(const TvdxComponent& object, double px, double py) {
  uint8_t found = 0;
  for (uint8_t handle = 1; handle <= 8 && !found; ++handle) {
    const TvdxFloatPoint p = HandlePoint(object, handle);
    if (HandleHit(p.X, p.Y, px, py)) found = handle;
  }
  if (const auto* line = ClassCast<const TvdxCustomLineView>(&object))
    found = LineHandle(*line, found);
  return found;
}

void ResizeByHandle(TvdxComponent& object, uint8_t& handle, double dx, double dy) {
  const double l = object.Left(), t = object.Top(), w = object.Width(), h = object.Height();
  const bool left = handle == 1 || handle == 9 || handle == 4 || handle == 6;
  const bool top = handle == 1 || handle == 9 || handle == 3 || handle == 7;
  const bool right = handle == 2 || handle == 10 || handle == 3 || handle == 5;
  const bool bottom = handle == 2 || handle == 10 || handle == 4 || handle == 8;
  if (left) {
    object.SetLeft(l + dx);
    object.SetWidth(w - dx);
  }
  if (right) object.SetWidth(w + dx);
  if (top) {
    object.SetTop(t + dy);
    object.SetHeight(h - dy);
  }
  if (bottom) object.SetHeight(h + dy);
  NormaliseLine(object, handle);
  if (object.Left() < 0) object.SetLeft(0);
  if (InheritedViewLeavesParent(object)) object.SetBounds(l, t, w, h);
  if (auto* band = ClassCast<TvdxBand>(&object)) {
    if (top)
      for (TvdxComponent* child : std::vector<TvdxComponent*>(band->Objects()))
        child->SetTop(child->Top() - dy);
    GrowBandToFit(*band);
  }
}

void MoveSelection(const std::vector<TvdxComponent*>& selection, double dx, double dy) {
  for (TvdxComponent* object : selection) {
    object->SetLeft(object->Left() + dx);
    const bool parentSelected =
        std::find(selection.begin(), selection.end(), object->Parent()) != selection.end();
    if (parentSelected) continue;
    const double top = object->Top();
    object->SetTop(top + dy);
    if (InheritedViewLeavesParent(*object)) object->SetTop(top);
  }
}

TvdxFloatRect InsertionRect(double left, double top, double width, double height, bool straightLine,
                            bool lineWithFlags, double defaultWidth, double defaultHeight) {
  TvdxFloatRect r{left, top, left + width, top + height};
  if (straightLine) {
    if (width < 0) {
      r.Right = left - width;
      if (std::fabs(width) > std::fabs(height)) r = {left + width, r.Top, left, r.Bottom};
    }
    if (height < 0) {
      r.Bottom = top - height;
      if (std::fabs(height) > std::fabs(width)) r = {r.Left, top + height, r.Right, top};
    }
  } else if (!lineWithFlags) {
    if ((width >= 0 && width < 4) || (height > 0 && height < 4))
      r = {left, top, left + defaultWidth, top + defaultHeight};
    if (r.Right < r.Left) std::swap(r.Left, r.Right);
    if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
  }
  return {RoundTo8Decimals(r.Left), RoundTo8Decimals(r.Top), RoundTo8Decimals(r.Right),
          RoundTo8Decimals(r.Bottom)};
}

bool RubberBandMeets(const TvdxComponent& object, const TvdxFloatRect& band) {
  double l = object.AbsLeft(), t = object.AbsTop();
  double r = l + object.Width(), b = t + object.Height();
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  if (!(l <= band.Right && band.Left <= r && t <= band.Bottom && band.Top <= b)) return false;
  const auto* line = ClassCast<const TvdxLineView>(&object);
  if (!line || !line->Diagonal || object.Width() == 0 || object.Height() == 0) return true;
  const double slope = object.Height() / object.Width();
  const double x0 = object.AbsLeft(), y0 = object.AbsTop();
  const bool first = SideOf(slope, x0, y0, band.Left, band.Top);
  return SideOf(slope, x0, y0, band.Right, band.Top) != first ||
         SideOf(slope, x0, y0, band.Left, band.Bottom) != first ||
         SideOf(slope, x0, y0, band.Right, band.Bottom) != first;
}

}  // namespace report
