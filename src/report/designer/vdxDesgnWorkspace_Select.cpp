// The workspace's selection operations: counting and bounding the selection, deleting it,
// groups, and the mouse drag's step on the grid. The mouse and key events that call them are
// the workspace widget's.
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/rtl/Exceptions.h"
#include "platform/rtti/ClassInfo.h"
#include "report/designer/vdxDesgnWorkspace.h"
#include "report/model/vdxReport.h"

namespace {

bool OnlyPageOrReport(const std::vector<TvdxComponent*>& selection) {
  return selection.size() == 1 &&
         (ClassCast<TvdxPage>(selection[0]) || ClassCast<TvdxReport>(selection[0]));
}

void Erase(std::vector<TvdxComponent*>& list, const TvdxComponent* object) {
  list.erase(std::remove(list.begin(), list.end(), object), list.end());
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
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  for (const TvdxComponent* o : selection) {
    left = std::min(left, o->AbsLeft());
    top = std::min(top, o->AbsTop());
    right = std::max(right, o->AbsLeft() + o->Width());
    bottom = std::max(bottom, o->AbsTop() + o->Height());
  }
  return {left, top, right - left, bottom - top};
}

void DeleteSelected(std::vector<TvdxComponent*>& objects, std::vector<TvdxComponent*>& selection,
                    TvdxComponent* page) {
  if (SelectedCount(selection) == 0) return;
  // Refused before anything goes, so a refused command leaves the page as it was.
  for (const TvdxComponent* object : selection)
    if (object->IsAncestor() && !object->Restrictions.Contains(rfDontDelete))
      throw Exception("Could not delete " + object->Name() +
                      ", it was introduced in the ancestor report");
  const std::vector<TvdxComponent*> doomed = selection;
  for (TvdxComponent* object : doomed) {
    if (object->Restrictions.Contains(rfDontDelete)) continue;
    Erase(selection, object);
    Erase(objects, object);
    for (const TvdxComponent* child : object->AllObjects()) {
      Erase(selection, child);
      Erase(objects, child);
    }
    delete object;
  }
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

double ScaleRatio(double length, double startLength) {
  return startLength == 0 ? 1 : length / startLength;
}
