// The tab-order dialog without its window: the listed children of a container in child order,
// moved up and down by exchanging places in the container's child list, and the child list put
// back as it was when the dialog is cancelled. Which children are listed, and the order of the
// live controls, are the window's business.
#pragma once

#include <functional>
#include <vector>

namespace report {

class TvdxComponent;

class TvdxTabOrderModel {
public:
  // Lists the children of container for which listed answers true and keeps the child order.
  void Show(TvdxComponent& container, const std::function<bool(TvdxComponent*)>& listed);
  const std::vector<TvdxComponent*>& Entries() const { return FEntries; }
  // The entry at index exchanges places with the one above (below) it, in the list and in the
  // child list, where unlisted children between them keep their places; answers the entry's new
  // index, index itself when it cannot move.
  int MoveUp(int index);
  int MoveDown(int index);
  // The child list as it was at Show.
  void Restore();

private:
  int Exchange(int index, int other);

  TvdxComponent* FContainer = nullptr;
  std::vector<TvdxComponent*> FBackup;
  std::vector<TvdxComponent*> FEntries;
};

}  // namespace report
