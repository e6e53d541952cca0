// The exports' default forms: no window, the answer a run without a user gives.
#include "report/export/vdxExportForms.h"

#include <utility>

#include "platform/ui/UiService.h"
#include "report/export/vdxExportBIFF.h"
#include "report/export/vdxExportPDF.h"
#include "report/export/vdxExportRTF.h"

namespace report {

namespace {

TvdxExportForms*& InstalledForms() {
  static TvdxExportForms* forms = nullptr;
  return forms;
}

}  // namespace

int TvdxExportForms::ExecutePDFExportDialog(TvdxPDFExport& filter) {
  WriteAnswerLogLine("Export to PDF", filter.FileName, "OK");
  return mrOk;
}

int TvdxExportForms::ExecuteRTFExportDialog(TvdxRTFExport& filter) {
  WriteAnswerLogLine("Export to RTF", filter.FileName, "OK");
  return mrOk;
}

int TvdxExportForms::ExecuteBIFFExportDialog(TvdxBIFFExport& filter) {
  WriteAnswerLogLine("Export to Excel", filter.FileName, "OK");
  return mrOk;
}

TvdxExportForms& VdxExportForms() {
  static TvdxExportForms defaults;
  return InstalledForms() ? *InstalledForms() : defaults;
}

TvdxExportForms* SetVdxExportForms(TvdxExportForms* forms) {
  return std::exchange(InstalledForms(), forms);
}

}  // namespace report
