// Writing a report as template text, reading it back and asking xmllint about it: the steps of
// the round-trip tests of the report objects.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/rtl/Streams.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxXMLSerializer.h"
#include "support/TestTools.h"

inline std::string ReportTemplateText(report::TvdxReport& report) {
  TStringStream out("");
  report::TvdxXMLSerializer serializer(&out);
  serializer.WriteComponentTree(&report, true, nullptr, false);
  return out.DataString();
}

// Reads text into report; the serializer's load errors, one a line ("" for none).
inline std::string ReadReportTemplate(report::TvdxReport& report, const std::string& text) {
  TStringStream in(text);
  report::TvdxXMLSerializer reader(&in);
  reader.LookupRoot = &report;
  reader.ReadComponentTree(&report, nullptr);
  return reader.LoadErrors.Text();
}

inline void ExpectWellFormedXML(const std::string& text) {
  const std::string file = report::NewTempFileNameIn("");
  std::ofstream(file, std::ios::binary) << text;
  int status = -1;
  EXPECT_EQ(RunTool("xmllint --noout " + file, status), "");
  EXPECT_EQ(status, 0);
  std::remove(file.c_str());
}
