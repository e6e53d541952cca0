// Evaluates arbitrary text as report expressions, as templates hand them to the report while it
// prints. The first byte picks the script language; the first line is the expression, every
// further line "Name=Value" a report variable (a one-line text value is itself an expression,
// so variables may refer to each other or to themselves). The report has a dataset "Rows"
// with a numeric, a text and a Boolean field, a page, a band and a memo "Memo1", the object
// being printed. Whatever the text, Calc must give a value or raise the report's expression
// error naming Memo1: any other exception, a crash, a sanitizer report or a hang is a finding.
//
// Expressions are expressions: text that could only be a statement (a ";" or a loop keyword)
// is skipped, since the function an expression becomes would then run whatever the text says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>

#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Variant.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Script.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxModelLibrary.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxVariables.h"
#include "script/qs_tools.h"

using namespace report;

namespace {

bool IsStatementText(const std::string& text) {
  static const std::regex statement(R"(;|\b(while|for|repeat|until|do|loop|goto)\b)",
                                    std::regex::icase);
  return std::regex_search(text, statement);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterScriptLanguages();
  RegisterReportModel();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const languages[] = {"PascalScript", "C++Script", "BasicScript", "JScript"};
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (IsStatementText(text)) return 0;

  TvdxReport report(nullptr);
  report.EngineOptions()->NewSilentMode = simSilent;
  auto* page = new TvdxReportPage(&report);
  page->SetName("Page1");
  auto* band = new TvdxMasterData(page);
  band->SetName("MasterData1");
  auto* memo = new TvdxMemoView(band);
  memo->SetName("Memo1");
  auto* rows = new TvdxUserDataSet(&report);
  rows->SetUserName("Rows");
  rows->Fields()->SetCommaText("Total,Name,Flag");
  rows->OnGetValue = [](const std::string& field, Variant& value) {
    if (field == "Total") value = Variant(12.5);
    else if (field == "Name") value = Variant("row");
    else value = Null();
  };
  report.DataSets()->Add(rows);
  report.ScriptLanguage = languages[data[0] % 4];
  report.ScriptText()->SetText(data[0] % 4 == 0 ? "begin\r\nend." : "\r\n");

  std::string expression;
  size_t at = 0;
  for (int line = 0; at <= text.size(); ++line) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(at, end - at);
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    if (line == 0) {
      expression = piece;
    } else if (const size_t equals = piece.find('='); equals != std::string::npos) {
      report.Variables()->SetVariables(piece.substr(0, equals), Variant(piece.substr(equals + 1)));
    }
    at = end + 1;
  }
  if (!report.PrepareScript()) return 0;
  report.CurObject = "Memo1";
  try {
    report.Calc(expression);
  } catch (const EvdxExpressionError& error) {
    if (!error.Message().starts_with("Memo1: ")) std::abort();
  }
  return 0;
}
