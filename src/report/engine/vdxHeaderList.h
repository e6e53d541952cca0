// The bands printed again at the top of every new page or column of a run (the report title and
// page header, column headers, headers that reprint), in the order they were added.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Object.h"

namespace report {

class TvdxBand;

class TvdxHeaderListItem : public TObject {
public:
  TvdxHeaderListItem(TvdxBand* band, bool addedWhileKept, double x)
      : ReprintBand(band), ReprintX(x), AddedWhileKept(addedWhileKept) {}

  TvdxBand* ReprintBand;
  // Where the page's columns began when the band was added.
  double ReprintX;
  // Added while a keep-together block was open.
  bool AddedWhileKept;
};

class TvdxHeaderList : public TObject {
public:
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TvdxHeaderListItem* Items(int index) const { return FItems.at(size_t(index)).get(); }
  void Add(TvdxBand* band, bool addedWhileKept, double x);
  // Takes the first item of the band off; nothing when the band is not listed.
  void Remove(TvdxBand* band);

private:
  std::vector<std::unique_ptr<TvdxHeaderListItem>> FItems;
};

}  // namespace report
