// The workspace's selection operations: counting and bounding the selection, deleting it,
// groups, and the mouse drag's step on the grid. The mouse and key events that call them are
// the workspace widget's.
#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

#include "platform/rtl/Exceptions.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/LinkedRemovals.h"
#include "report/designer/vdxDesgnWorkspace.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxReport.h"

namespace report {

namespace {

bool OnlyPageOrReport(const std::vector<TvdxComponent*>& selection) {
  return selection.size() == 1 &&
         (ClassCast<TvdxPage>(selection[0]) || ClassCast<TvdxReport>(selection[0]));
}

double ScaleRatio(double length, double startLength) {
  return startLength == 0 ? 1 : length / startLength;
}

// Left, top, right, bottom.
TvdxFloatRect AbsUnion(const std::vector<TvdxComponent*>& objects) {
  TvdxFloatRect r{1e300, 1e300, -1e300, -1e300};
  for (const TvdxComponent* o : objects) {
    r.Left = std::min(r.Left, o->AbsLeft());
    r.Top = std::min(r.Top, o->AbsTop());
    r.Right = std::max(r.Right, o->AbsLeft() + o->Width());
    r.Bottom = std::max(r.Bottom, o->AbsTop() + o->Height());
  }
  return r;
}

}  // namespace

int SelectedCount(const std::vector<TvdxComponent*>& selection) {
  return OnlyPageOrReport(selection) ? 0 : int(selection.size());
}

TvdxFloatRect SelectionBounds(const std::vector<TvdxComponent*>& selection, double mouseX,
                              double mouseY) {
  const int count = SelectedCount(selection);
  if (count == 0) return {mouseX, mouseY, 0, 0};
  if (count == 1) {
    const TvdxComponent* o = selection[0];
    return {o->Left(), o->Top(), o->Width(), o->Height()};
  }
  const TvdxFloatRect r = AbsUnion(selection);
  return {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
}

TvdxComponent* ScalingCorner(const std::vector<TvdxComponent*>& selection) {
  TvdxComponent* best = nullptr;
  double bestRight = 0, bestBottom = 0;
  for (TvdxComponent* o : selection) {
    if (!ClassCast<TvdxReportComponent>(o)) continue;
    const double right = o->AbsLeft() + o->Width(), bottom = o->AbsTop() + o->Height();
    if (best && (right < bestRight || (right == bestRight && bottom <= bestBottom))) continue;
    best = o;
    bestRight = right;
    bestBottom = bottom;
  }
  return best;
}

void DeleteSelected(std::vector<TvdxComponent*>& objects, std::vector<TvdxComponent*>& selection,
                    TvdxComponent* page) {
  if (SelectedCount(selection) == 0) return;
  // Refused before anything goes, so a refused command leaves the page as it was.
  for (const TvdxComponent* object : selection)
    if (object->IsAncestor() && !object->Restrictions.Contains(rfDontDelete))
      throw Exception("Could not delete " + object->Name() +
                      ", it was introduced in the ancestor report");
  // The report's objects link with those they hold, so one deleted tells those alone instead of
  // the report telling every object of each; and the last goes first, which leaves its lists
  // from their ends. Those deleted with one selected before them are not deleted again.
  std::unordered_set<const TvdxComponent*> deleted;
  const auto deleteAll = [&deleted, doomed = selection] {
    for (auto at = doomed.rbegin(); at != doomed.rend(); ++at) {
      TvdxComponent* object = *at;
      if (deleted.contains(object) || object->Restrictions.Contains(rfDontDelete)) continue;
      deleted.insert(object);
      for (const TvdxComponent* child : object->AllObjects()) deleted.insert(child);
      delete object;
    }
  };
  if (const TvdxComponent* report = page->GetReport()) {
    const TLinkedRemovals linked(*report);
    deleteAll();
  } else {
    deleteAll();
  }
  const auto gone = [&deleted](const TvdxComponent* object) { return deleted.contains(object); };
  std::erase_if(selection, gone);
  std::erase_if(objects, gone);
  if (selection.empty()) selection.push_back(page);
}

void GroupSelected(const std::vector<TvdxComponent*>& objects,
                   const std::vector<TvdxComponent*>& selection) {
  for (TvdxComponent* object : selection) object->GroupIndex = 0;
  std::set<int32_t> used;
  for (const TvdxComponent* object : objects) used.insert(object->GroupIndex);
  int32_t group = 1;
  while (used.contains(group)) ++group;
  for (TvdxComponent* object : selection) object->GroupIndex = group;
}

void SelectWholeGroups(const std::vector<TvdxComponent*>& objects,
                       std::vector<TvdxComponent*>& selection) {
  const std::vector<TvdxComponent*> selected = selection;
  for (const TvdxComponent* s : selected) {
    if (!ClassCast<const TvdxReportComponent>(s) || s->GroupIndex == 0) continue;
    for (TvdxComponent* object : objects)
      if (ClassCast<TvdxReportComponent>(object) && object->GroupIndex == s->GroupIndex &&
          std::find(selection.begin(), selection.end(), object) == selection.end())
        selection.push_back(object);
  }
}

bool TvdxDragTracker::Step(double px, double py, bool snapping, double gridX, double gridY,
                           double& dx, double& dy) {
  dx = px - LastX;
  dy = py - LastY;
  if (snapping && gridX > 0 && gridY > 0) {
    if (std::fabs(dx) < gridX && std::fabs(dy) < gridY) return false;
    dx = std::trunc(dx / gridX) * gridX;
    dy = std::trunc(dy / gridY) * gridY;
  }
  if (dx == 0 && dy == 0) return false;
  LastX += dx;
  LastY += dy;
  return true;
}

void TvdxSelectionScaling::Begin(const std::vector<TvdxComponent*>& selection) {
  Bounds = AbsUnion(selection);
  StartBounds = Bounds;
  Starts.clear();
  for (TvdxComponent* o : selection)
    Starts.push_back({o, {o->AbsLeft(), o->AbsTop(), o->Width(), o->Height()}});
  KX = KY = 1;
}

void TvdxSelectionScaling::Step(double dx, double dy) {
  if (Bounds.Right + dx >= Bounds.Left) Bounds.Right += dx;
  if (Bounds.Bottom + dy >= Bounds.Top) Bounds.Bottom += dy;
  KX = ScaleRatio(Bounds.Right - Bounds.Left, StartBounds.Right - StartBounds.Left);
  KY = ScaleRatio(Bounds.Bottom - Bounds.Top, StartBounds.Bottom - StartBounds.Top);
  for (const TStart& s : Starts) {
    const TvdxComponent* parent = s.Object->Parent();
    const double parentTop = ClassCast<const TvdxBand>(parent) ? parent->Top() : 0;
    s.Object->SetLeft((s.Rect.Left - StartBounds.Left) * KX + StartBounds.Left);
    s.Object->SetTop((s.Rect.Top - StartBounds.Top) * KY + StartBounds.Top - parentTop);
    s.Object->SetWidth(s.Rect.Right * KX);
    s.Object->SetHeight(s.Rect.Bottom * KY);
  }
}

}  // namespace report
