#include "support/HandlerReport.h"

#include "platform/rtl/StringList.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"

using namespace report;

std::string ThreeStatementScript(const std::string& header) {
  return "var Hits: Integer;\r\n" + header +
         "\r\n"
         "begin\r\n"
         "  Hits := Hits + 1;\r\n"
         "  Hits := Hits + 10;\r\n"
         "  Hits := Hits + 100;\r\n"
         "end;\r\n"
         "\r\n"
         "begin\r\n"
         "end.";
}

const std::string HandlerScript =
    ThreeStatementScript("procedure MasterData1OnBeforePrint(Sender: TvdxComponent);");

void AddThreeRowHandler(TvdxReport& report) {
  auto* rows = new TvdxUserDataSet(&report);
  rows->SetName("CustomersData");
  rows->SetUserName("Customers");
  rows->Fields()->Add("Name");
  rows->Fields()->Add("City");
  rows->RangeEnd = reCount;
  rows->RangeEndCount = 3;
  report.DataSets()->Add(rows);
  auto* page = new TvdxReportPage(&report);
  page->SetName("Page1");
  auto* band = new TvdxMasterData(page);
  band->SetName("MasterData1");
  band->SetBounds(0, 0, 200, 30);
  band->SetDataSet(rows);
  band->OnBeforePrint = "MasterData1OnBeforePrint";
  report.ScriptText()->SetText(HandlerScript);
  // The run's progress window would be the first modal window; the preview is the one wanted.
  report.ShowProgress = false;
}
