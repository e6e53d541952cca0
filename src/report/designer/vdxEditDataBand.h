// The data band dialog without its window: the report's datasets after "[not assigned]", the
// chosen entry and the record count, written on OK. The window in gui/ draws the list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace report {

class TvdxDataBand;
class TvdxDataSet;
class TvdxReport;

class TvdxDataBandEditorModel {
public:
  struct TEntry {
    std::string Name;
    TvdxDataSet* DataSet = nullptr;
  };
  // "[not assigned]" without a dataset, then the report's aliases sorted.
  std::vector<TEntry> Entries;
  int Index = 0;
  int32_t Records = 0;

  // Selects the band's dataset (the first entry when the report does not list it).
  void Show(const TvdxDataBand& band, const TvdxReport& report);
  // A dataset resets the record count; "[not assigned]" keeps it.
  void Choose(int index);
  void HideOk(TvdxDataBand& band) const;
};

}  // namespace report
