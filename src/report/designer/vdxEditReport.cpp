// The report settings dialog's fill and apply steps. The report selects the chosen printer
// through its own printer choice; inheritance goes through the report's inheritance, which asks
// about duplicate names itself.
#include "report/designer/vdxEditReport.h"

#include <algorithm>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "report/designer/vdxDesgnSettings.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

std::vector<TvdxPrinterRow> ReportPrinterRows() {
  const std::string preset = GlobalResources().Get("prDefault");
  std::vector<TvdxPrinterRow> rows{{preset, preset}};
  TvdxPrinters& printers = GlobalPrinters();
  printers.Refresh();
  for (const std::string& name : printers.PrinterNames) {
    const TvdxCustomPrinter* printer = printers.PrinterAt(printers.IndexOfName(name));
    std::string text = name;
    if (printer && !printer->PortName.empty())
      text += " " + GlobalResources().Get("rePrnOnPort") + " " + printer->PortName;
    rows.push_back({name, text});
  }
  return rows;
}

TvdxReportEditorModel::TvdxReportEditorModel() : FPicture(std::make_unique<TPicture>()) {}

TvdxReportEditorModel::~TvdxReportEditorModel() = default;

void TvdxReportEditorModel::Show(const TvdxReport& report) {
  Printers = ReportPrinterRows();
  const TvdxPrintOptions& print = *report.PrintOptions();
  const auto chosen =
      std::find_if(Printers.begin(), Printers.end(),
                   [&print](const TvdxPrinterRow& row) { return row.Name == print.Printer; });
  PrinterIndex = chosen == Printers.end() ? -1 : int(chosen - Printers.begin());
  Collate = print.Collate;
  Copies = IntToStr(print.Copies);
  DoublePass = report.EngineOptions()->DoublePass;
  PrintIfEmpty = report.EngineOptions()->PrintIfEmpty;

  const TvdxReportOptions& options = *report.ReportOptions();
  PasswordPreset = !options.PresetPassword.empty();
  Password = PasswordPreset ? std::string() : options.Password;

  const std::string parent = Trim(report.ParentReport());
  CanDetach = !parent.empty();
  InheritState = CanDetach ? Format(GlobalResources().Get("riInherited"), {report.ParentReport()})
                           : GlobalResources().Get("riNotInherited");
  Inherit = TvdxInheritAction::DontChange;
  TemplateIndex = -1;

  Name = options.Name;
  Author = options.Author;
  Description.clear();
  for (int i = 0; i < options.Description()->Count(); ++i)
    Description.append(i ? "\n" : "").append(options.Description()->Get(i));
  FPicture->Assign(*options.Picture());
  VersionMajor = options.VersionMajor;
  VersionMinor = options.VersionMinor;
  VersionRelease = options.VersionRelease;
  VersionBuild = options.VersionBuild;
  Created = DateTimeToStr(options.CreateDate);
  Modified = DateTimeToStr(options.LastChange);
}

void TvdxReportEditorModel::FillTemplates(const TStrings& files) {
  FTemplateFiles.clear();
  for (int i = 0; i < files.Count(); ++i) FTemplateFiles.emplace_back(files.Get(i));
  std::sort(FTemplateFiles.begin(), FTemplateFiles.end());
  TemplateNames.clear();
  for (const std::string& file : FTemplateFiles) TemplateNames.push_back(ExtractFileName(file));
  TemplateIndex = -1;
}

std::string TvdxReportEditorModel::TemplateFile(int index) const {
  return index >= 0 && index < int(FTemplateFiles.size()) ? FTemplateFiles[size_t(index)]
                                                          : std::string();
}

void TvdxReportEditorModel::Apply(TvdxReport& report, TvdxCustomDesigner& designer) const {
  const int32_t copies = ReadFieldInteger(Copies, 4703);

  TvdxPrintOptions& print = *report.PrintOptions();
  if (PrinterIndex >= 0 && PrinterIndex < int(Printers.size())) {
    print.Printer = Printers[size_t(PrinterIndex)].Name;
    report.SelectPrinter();
  }
  print.Collate = Collate;
  print.Copies = copies;
  report.EngineOptions()->DoublePass = DoublePass;
  report.EngineOptions()->PrintIfEmpty = PrintIfEmpty;
  TvdxReportOptions& options = *report.ReportOptions();
  if (!PasswordPreset) options.Password = Password;

  if (Inherit != TvdxInheritAction::DontChange) ApplyInheritance(report, designer);

  options.Name = Name;
  options.Author = Author;
  options.Description()->SetText(Description);
  options.Picture()->Assign(*FPicture);
  options.VersionMajor = VersionMajor;
  options.VersionMinor = VersionMinor;
  options.VersionRelease = VersionRelease;
  options.VersionBuild = VersionBuild;
}

void TvdxReportEditorModel::ApplyInheritance(TvdxReport& report,
                                             TvdxCustomDesigner& designer) const {
  designer.LockSelection();
  try {
    if (Inherit == TvdxInheritAction::Detach) {
      report.SetParentReport("");
    } else if (const std::string file = TemplateFile(TemplateIndex); !file.empty()) {
      report.SetParentReport("");
      report.InheritFromTemplate(file);
    }
  } catch (...) {
    designer.ReloadReport();
    throw;
  }
  designer.ReloadReport();
}

}  // namespace report
