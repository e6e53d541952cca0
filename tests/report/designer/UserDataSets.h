// User datasets made for the designer's tests that pick datasets and fields, and the aliases a
// report lists.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"

// A user dataset of owner under its alias, in no report's list.
inline report::TvdxUserDataSet* NewUserDataSet(TComponent* owner, const char* name,
                                               const char* alias) {
  auto* dataSet = new report::TvdxUserDataSet(owner);
  dataSet->SetName(name);
  dataSet->SetUserName(alias);
  return dataSet;
}

// A user dataset added to a report under its alias with the given fields.
inline report::TvdxUserDataSet* AddUserDataSet(report::TvdxReport& report, const char* name,
                                               const char* alias,
                                               std::initializer_list<const char*> fields) {
  report::TvdxUserDataSet* dataSet = NewUserDataSet(&report, name, alias);
  for (const char* field : fields) dataSet->Fields()->Add(field);
  report.DataSets()->Add(dataSet);
  return dataSet;
}

// The aliases of the report's dataset list, in its order.
inline std::vector<std::string> DataSetAliases(const report::TvdxReport& report) {
  std::vector<std::string> aliases;
  for (int i = 0; i < report.DataSets()->Count(); ++i)
    aliases.push_back(report.DataSets()->Items(i)->DataSet()->UserName());
  return aliases;
}
