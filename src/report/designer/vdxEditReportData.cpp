// The report data dialog's rows and OK step. The connection names come from the connections
// dialog's reading of the two stores, so both dialogs always list the same connections.
#include "report/designer/vdxEditReportData.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "report/designer/vdxConnEditor.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"

namespace report {

namespace {

// Forms and data modules live in the platform's window library, which this one does not link:
// their classes are known by name. A frame marks itself.
bool IsFormModuleOrFrame(const TComponent* owner) {
  if (!owner) return false;
  if (owner->IsFrame()) return true;
  for (TClass cls = owner->ClassType(); cls; cls = cls->ClassParent())
    if (cls->ClassName() == "TCustomForm" || cls->ClassName() == "TDataModule") return true;
  return false;
}

bool IsOtherReport(const TComponent* owner, const TvdxReport& report) {
  const auto* component = dynamic_cast<const TvdxComponent*>(owner);
  return component && component->IsReport() && component != &report;
}

}  // namespace

TvdxReportDataModel::TvdxReportDataModel(TvdxReport& report, bool connections)
    : FReport(report),
      FConnections(connections),
      FMachineFile(MachineRegistryFile()),
      FUserFile(UserRegistryFile()) {}

TvdxReportDataModel::TvdxReportDataModel(TvdxReport& report, std::string machineFile,
                                         std::string userFile)
    : FReport(report),
      FConnections(true),
      FMachineFile(std::move(machineFile)),
      FUserFile(std::move(userFile)) {}

void TvdxReportDataModel::Show() {
  Rows.clear();
  if (FConnections)
    ShowConnections();
  else
    ShowDataSets();
}

void TvdxReportDataModel::ShowDataSets() {
  std::vector<TvdxDataSet*> candidates;
  const TvdxReportDataSets& enabled = *FReport.EnabledDataSets();
  if (enabled.Count() > 0) {
    for (int i = 0; i < enabled.Count(); ++i)
      if (TvdxDataSet* dataSet = enabled.Items(i)->DataSet()) candidates.push_back(dataSet);
  } else {
    TStringList offered;
    FReport.GetAvailableDatasets(offered);
    for (int i = 0; i < offered.Count(); ++i)
      candidates.push_back(static_cast<TvdxDataSet*>(offered.Objects(i)));
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](TvdxDataSet* a, TvdxDataSet* b) {
    return AnsiCompareText(a->UserName(), b->UserName()) < 0;
  });
  const bool hostDesigning = FReport.ComponentState().Contains(csDesigning);
  for (TvdxDataSet* dataSet : candidates) {
    const TComponent* owner = dataSet->Owner();
    std::string text = dataSet->UserName();
    if (hostDesigning && IsFormModuleOrFrame(owner))
      text += "  (" + owner->Name() + "." + dataSet->Name() + ")";
    else if (IsOtherReport(owner, FReport))
      continue;
    Rows.push_back({text, dataSet, FReport.DataSets()->FindByDataSet(dataSet) != nullptr});
  }
}

void TvdxReportDataModel::ShowConnections() {
  TvdxConnEditorModel stores(FMachineFile, FUserFile);
  stores.Show();
  const std::string& current = FReport.ReportOptions()->ConnectionName();
  for (const TvdxConnection& connection : stores.Rows)
    Rows.push_back({connection.Name, nullptr, AnsiSameText(connection.Name, current)});
}

void TvdxReportDataModel::SetChecked(int row, bool checked) {
  if (row < 0 || row >= int(Rows.size())) return;
  if (FConnections && checked)
    for (TRow& other : Rows) other.Checked = false;
  Rows[size_t(row)].Checked = checked;
}

void TvdxReportDataModel::Apply() const {
  if (FConnections) {
    TvdxReportOptions& options = *FReport.ReportOptions();
    options.SetConnectionName("");
    for (const TRow& row : Rows)
      if (row.Checked) options.SetConnectionName(row.Text);
    return;
  }
  TvdxReportDataSets& dataSets = *FReport.DataSets();
  dataSets.Clear();
  for (const TRow& row : Rows)
    if (row.Checked) dataSets.Add(row.DataSet);
}

}  // namespace report
