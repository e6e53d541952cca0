#include "report/engine/vdxHeaderList.h"

#include <algorithm>

namespace report {

void TvdxHeaderList::Add(TvdxBand* band, bool addedWhileKept, double x) {
  FItems.push_back(std::make_unique<TvdxHeaderListItem>(band, addedWhileKept, x));
}

void TvdxHeaderList::Remove(TvdxBand* band) {
  const auto item = std::find_if(FItems.begin(), FItems.end(),
                                 [band](const auto& i) { return i->ReprintBand == band; });
  if (item != FItems.end()) FItems.erase(item);
}

}  // namespace report
