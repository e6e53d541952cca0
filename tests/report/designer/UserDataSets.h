// A user dataset added to a report under its alias with the given fields, for the designer's
// tests that pick datasets and fields.
#pragma once

#include <initializer_list>

#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"

inline TvdxUserDataSet* AddUserDataSet(TvdxReport& report, const char* name, const char* alias,
                                       std::initializer_list<const char*> fields) {
  auto* dataSet = new TvdxUserDataSet(&report);
  dataSet->SetName(name);
  dataSet->SetUserName(alias);
  for (const char* field : fields) dataSet->Fields()->Add(field);
  report.DataSets()->Add(dataSet);
  return dataSet;
}
