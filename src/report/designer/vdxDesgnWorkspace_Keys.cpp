// The workspace's keyboard commands on objects: Tab's next object, the nearest object in a
// direction, snapping to a neighbour, moving and resizing by arrows. Which key runs which
// command is the workspace widget's.
#include <algorithm>
#include <cmath>

#include "platform/rtti/ClassInfo.h"
#include "report/designer/vdxDesgnWorkspace.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxDMPClass.h"

namespace report {

namespace {

constexpr double Far = 1e10;

struct TBox {
  double L, T, R, B;
};

TBox AbsBox(const TvdxComponent& object) {
  return {object.AbsLeft(), object.AbsTop(), object.AbsLeft() + object.Width(),
          object.AbsTop() + object.Height()};
}

// Touching edges count as meeting.
bool Meets(const TBox& a, const TBox& b) {
  return a.L <= b.R && b.L <= a.R && a.T <= b.B && b.T <= a.B;
}

TBox Corridor(const TBox& s, int dx, int dy) {
  if (dx > 0) return {s.L, s.T, Far, s.B};
  if (dx < 0) return {-Far, s.T, s.R, s.B};
  if (dy > 0) return {s.L, s.T, s.R, Far};
  return {s.L, -Far, s.R, s.B};
}

TBox HalfPlane(const TBox& s, int dx, int dy) {
  if (dx > 0) return {s.L, 0, Far, Far};
  if (dx < 0) return {0, 0, s.R, Far};
  if (dy > 0) return {0, s.T, Far, Far};
  return {0, 0, Far, s.B};
}

double Distance(const TBox& s, const TBox& c, int dx, int dy) {
  if (dx > 0) return c.L - s.L;
  if (dx < 0) return s.R - c.R;
  if (dy > 0) return c.T - s.T;
  return s.B - c.B;
}

std::vector<TvdxComponent*> Candidates(const std::vector<TvdxComponent*>& objects,
                                       const TvdxComponent& selected) {
  std::vector<TvdxComponent*> result;
  for (TvdxComponent* object : objects)
    if (object != &selected && ClassCast<TvdxReportComponent>(object) &&
        !ClassCast<TvdxBand>(object))
      result.push_back(object);
  return result;
}

TvdxComponent* NeighbourInCorridor(const std::vector<TvdxComponent*>& objects,
                                   const TvdxComponent& selected, int dx, int dy) {
  const TBox s = AbsBox(selected);
  const TBox corridor = Corridor(s, dx, dy);
  TvdxComponent* best = nullptr;
  double bestDistance = Far;
  for (TvdxComponent* candidate : Candidates(objects, selected)) {
    const TBox c = AbsBox(*candidate);
    const double distance = Distance(s, c, dx, dy);
    if (Meets(c, corridor) && distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}

bool HasLine(const TvdxComponent& object, TvdxFrameType line) {
  const auto* view = ClassCast<const TvdxView>(&object);
  return view && view->Frame()->Typ.Contains(line);
}

}  // namespace

TvdxComponent* TabTarget(const TvdxComponent& selected) {
  if (ClassCast<const TvdxBand>(&selected))
    return selected.Objects().empty() ? nullptr : selected.Objects().front();
  const TvdxComponent* parent = selected.Parent();
  if (!parent) return nullptr;
  const std::vector<TvdxComponent*>& siblings = parent->Objects();
  const auto it = std::find(siblings.begin(), siblings.end(), &selected);
  if (it == siblings.end()) return nullptr;
  return std::next(it) == siblings.end() ? siblings.front() : *std::next(it);
}

TvdxComponent* NearestObject(const std::vector<TvdxComponent*>& objects,
                             const TvdxComponent& selected, int dx, int dy, double rankBehind) {
  const TBox s = AbsBox(selected);
  const TBox corridor = Corridor(s, dx, dy);
  const TBox halfPlane = HalfPlane(s, dx, dy);
  TvdxComponent* best = nullptr;
  double bestDistance = Far;
  for (TvdxComponent* candidate : Candidates(objects, selected)) {
    const TBox c = AbsBox(*candidate);
    double p = Distance(s, c, dx, dy);
    if (!Meets(c, corridor)) {
      const double vertical = c.T <= s.T ? s.T - c.B : c.T - s.B;
      const double horizontal = c.L <= s.L ? s.L - c.R : c.L - s.R;
      const double q = dx > 0 ? c.L - s.R : dx < 0 ? s.L - c.R : horizontal;
      const double r = dy > 0 ? c.T - s.B : dy < 0 ? s.T - c.B : vertical;
      if (!Meets(c, halfPlane) || (dx != 0 && q < r) || (dy != 0 && r < q) || (q == 0 && r == 0))
        continue;
      p = std::sqrt(q * q + r * r) * rankBehind;
    }
    if (p < bestDistance) {
      best = candidate;
      bestDistance = p;
    }
  }
  return best;
}

bool SnapToNeighbour(const std::vector<TvdxComponent*>& objects, TvdxComponent& selected, int dx,
                     int dy) {
  TvdxComponent* n = NeighbourInCorridor(objects, selected, dx, dy);
  if (!n) return false;
  const bool cells = ClassCast<TvdxDMPMemoView>(&selected) && ClassCast<TvdxDMPMemoView>(n);
  auto gap = [&](TvdxFrameType own, TvdxFrameType other, double cell) {
    return cells && (HasLine(selected, own) || HasLine(*n, other)) ? cell : 0;
  };
  if (dx > 0)
    selected.SetLeft(n->Left() - selected.Width() - gap(ftRight, ftLeft, 9.6));
  else if (dx < 0)
    selected.SetLeft(n->Left() + n->Width() + gap(ftLeft, ftRight, 9.6));
  else if (dy > 0)
    selected.SetTop(n->Top() - selected.Height() - gap(ftBottom, ftTop, 17));
  else
    selected.SetTop(n->Top() + n->Height() + gap(ftTop, ftBottom, 17));
  return true;
}

void MoveByKey(const std::vector<TvdxComponent*>& selection, int dx, int dy, bool shift,
               uint8_t gridType, double gridX, double gridY) {
  const bool byGrid = shift || gridType == 4;
  for (TvdxComponent* object : selection) {
    object->SetLeft(object->Left() + dx * (byGrid ? gridX : 1));
    object->SetTop(object->Top() + dy * (byGrid ? gridY : 1));
  }
}

void ResizeByKey(const std::vector<TvdxComponent*>& selection, int dx, int dy, double gridX,
                 double gridY) {
  for (TvdxComponent* object : selection) {
    const double width = object->Width() + dx * gridX;
    const double height = object->Height() + dy * gridY;
    if (width >= 0) object->SetWidth(width);
    if (height >= 0) object->SetHeight(height);
  }
}

}  // namespace report
