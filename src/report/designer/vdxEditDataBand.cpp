// The data band dialog's fill and apply steps.
#include "report/designer/vdxEditDataBand.h"

#include <algorithm>

#include "platform/rtl/StringList.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

void TvdxDataBandEditorModel::Show(const TvdxDataBand& band, const TvdxReport& report) {
  TStringList list;
  report.GetDatasetList(list);
  Entries.clear();
  for (int i = 0; i < list.Count(); ++i)
    Entries.push_back({std::string(list.Get(i)), static_cast<TvdxDataSet*>(list.Objects(i))});
  std::stable_sort(Entries.begin(), Entries.end(),
                   [](const TEntry& a, const TEntry& b) { return a.Name < b.Name; });
  Entries.insert(Entries.begin(), {GlobalResources().Get("dbNotAssigned"), nullptr});
  Index = 0;
  for (size_t i = 1; i < Entries.size(); ++i)
    if (band.DataSet() && Entries[i].DataSet == band.DataSet()) Index = static_cast<int>(i);
  Records = band.RowCount();
}

void TvdxDataBandEditorModel::Choose(int index) {
  if (index < 0 || index >= static_cast<int>(Entries.size())) return;
  Index = index;
  if (index > 0) Records = 0;
}

void TvdxDataBandEditorModel::HideOk(TvdxDataBand& band) const {
  band.SetDataSet(Entries.empty() ? nullptr : Entries[Index].DataSet);
  band.SetRowCount(Records);
}

}  // namespace report
