// The group dialog's fill and apply steps.
#include "report/designer/vdxEditGroup.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"

namespace report {

namespace {

std::string FieldReference(const std::string& alias, const std::string& field) {
  return alias + ".\"" + field + "\"";
}

}  // namespace

void TvdxGroupEditorModel::Show(const TvdxGroupHeader& header, const TvdxReport& report) {
  TStringList list;
  report.GetDatasetList(list);
  DataSets.clear();
  for (int i = 0; i < list.Count(); ++i) DataSets.emplace_back(list.Get(i));
  TvdxDataSet* dataSet = nullptr;
  std::string field;
  report.GetDatasetAndField(header.Condition, dataSet, field);
  const std::string alias = report.GetAlias(dataSet);
  // Only a condition that reads back as written, with no quote inside the field name, is a
  // field: "A."B" + 1" or unbalanced quotes are expressions.
  if (header.Condition.empty()) {
    ByField = true;
    ChooseDataSet(DataSets.empty() ? std::string() : DataSets[0], report);
  } else if (dataSet && !field.empty() && field.find('"') == std::string::npos &&
             FieldReference(alias, field) == header.Condition) {
    ByField = true;
    ChooseDataSet(alias, report);
    Field = field;
  } else {
    ByField = false;
    Expression = header.Condition;
  }
  KeepTogether = header.KeepTogether;
  StartNewPage = header.StartNewPage;
  Outline = !Trim(header.OutlineText).empty();
  DrillDown = header.DrillDown;
  ResetPageNumbers = header.ResetPageNumbers;
}

void TvdxGroupEditorModel::ChooseDataSet(const std::string& alias, const TvdxReport& report) {
  DataSet = alias;
  Field.clear();
  Fields.clear();
  TvdxDataSet* dataSet = report.GetDataset(alias);
  if (!dataSet) return;
  TStringList list;
  dataSet->GetFieldList(list);
  for (int i = 0; i < list.Count(); ++i) Fields.emplace_back(list.Get(i));
}

std::string TvdxGroupEditorModel::Condition() const {
  return ByField ? FieldReference(DataSet, Field) : Expression;
}

void TvdxGroupEditorModel::HideOk(TvdxGroupHeader& header) const {
  const std::string old = header.Condition;
  header.Condition = Condition();
  header.KeepTogether = KeepTogether;
  header.StartNewPage = StartNewPage;
  header.DrillDown = DrillDown;
  header.ResetPageNumbers = ResetPageNumbers;
  if (!Outline)
    header.OutlineText.clear();
  else if (Trim(header.OutlineText).empty() || header.OutlineText == old)
    header.OutlineText = header.Condition;
}

}  // namespace report
