// The engine's default forms: no window, the answer a run without a user gives.
#include "report/engine/vdxEngineForms.h"

#include <utility>

#include "platform/ui/UiService.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"

namespace report {

namespace {

TvdxEngineForms*& InstalledForms() {
  static TvdxEngineForms* forms = nullptr;
  return forms;
}

}  // namespace

bool TvdxEngineForms::ExecutePrintDialog(TvdxReport& report, TvdxDuplexMode&) {
  const std::string& name = report.ReportOptions()->Name;
  WriteAnswerLogLine("Print", name.empty() ? report.FileName : name, "OK");
  return true;
}

TvdxEngineForms& VdxEngineForms() {
  static TvdxEngineForms defaults;
  return InstalledForms() ? *InstalledForms() : defaults;
}

TvdxEngineForms* SetVdxEngineForms(TvdxEngineForms* forms) {
  return std::exchange(InstalledForms(), forms);
}

}  // namespace report
