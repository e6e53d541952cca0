// The tab-order dialog's moves on the container's child list, which is the order templates
// store and dialog forms are built in.
#include "report/designer/vdxEditTabOrder.h"

#include <algorithm>

#include "report/model/vdxClass.h"

namespace report {

namespace {

int ChildIndex(const TvdxComponent& container, const TvdxComponent* child) {
  const auto& children = container.Objects();
  return int(std::find(children.begin(), children.end(), child) - children.begin());
}

}  // namespace

void TvdxTabOrderModel::Show(TvdxComponent& container,
                             const std::function<bool(TvdxComponent*)>& listed) {
  FContainer = &container;
  FBackup = container.Objects();
  FEntries.clear();
  for (TvdxComponent* child : FBackup)
    if (listed(child)) FEntries.push_back(child);
}

int TvdxTabOrderModel::MoveUp(int index) {
  return index > 0 && index < int(FEntries.size()) ? Exchange(index, index - 1) : index;
}

int TvdxTabOrderModel::MoveDown(int index) {
  return index >= 0 && index + 1 < int(FEntries.size()) ? Exchange(index, index + 1) : index;
}

int TvdxTabOrderModel::Exchange(int index, int other) {
  TvdxComponent* a = FEntries[size_t(std::min(index, other))];
  TvdxComponent* b = FEntries[size_t(std::max(index, other))];
  const int first = ChildIndex(*FContainer, a);
  const int second = ChildIndex(*FContainer, b);
  // a to b's place shifts the children between one up; b to a's place shifts them back.
  a->SetIndex(second);
  b->SetIndex(first);
  std::swap(FEntries[size_t(index)], FEntries[size_t(other)]);
  return other;
}

void TvdxTabOrderModel::Restore() {
  if (!FContainer) return;
  for (size_t k = 0; k < FBackup.size(); ++k) FBackup[k]->SetIndex(int(k));
}

}  // namespace report
