// The report settings dialog without its window: the fields it shows, read from the edited
// report, the printer rows and the template list, and the report written on OK. The copy count
// is read before anything is written, so a count that is no integer names its field and leaves
// the report as it was.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"

class TStrings;

namespace report {

class TvdxCustomDesigner;
class TvdxReport;

// A row of the printer list: the name written to the report and the text the row shows.
struct TvdxPrinterRow {
  std::string Name;
  std::string Text;
};

// "prDefault", then the global printer list's names, refreshed from the server first; a printer
// with a port shows its name, " ", the "rePrnOnPort" text, " " and the port.
std::vector<TvdxPrinterRow> ReportPrinterRows();

enum class TvdxInheritAction { DontChange, Detach, Inherit };

class TvdxReportEditorModel {
public:
  TvdxReportEditorModel();
  ~TvdxReportEditorModel();
  TvdxReportEditorModel(const TvdxReportEditorModel&) = delete;
  TvdxReportEditorModel& operator=(const TvdxReportEditorModel&) = delete;

  // Every field from report; the printer rows and the selected one (-1 when the report's printer
  // is not listed).
  void Show(const TvdxReport& report);
  // The template list: files (full paths) sorted; each shows its file name.
  void FillTemplates(const TStrings& files);
  // The template file of a list row; "" outside the list.
  std::string TemplateFile(int index) const;

  // Writes the fields into report, reading the copy count first: a count that is no integer
  // raises EConvertError "<Copies label>: <conversion error>" with nothing written. Unless
  // "Don't change" is chosen, the designer locks its selection, the report is detached or
  // inherits TemplateIndex's file (duplicate names asked about), and the designer reloads the
  // report, also when that step raises.
  void Apply(TvdxReport& report, TvdxCustomDesigner& designer) const;

  std::vector<TvdxPrinterRow> Printers;
  int PrinterIndex = -1;
  bool Collate = true;
  std::string Copies;
  bool DoublePass = false;
  bool PrintIfEmpty = true;
  // The application preset a hidden password: the field is disabled and empty and the report's
  // password stays.
  bool PasswordPreset = false;
  std::string Password;
  // "riInherited" with the report's ParentReport, else "riNotInherited".
  std::string InheritState;
  // False without a base report: Detach is disabled.
  bool CanDetach = false;
  TvdxInheritAction Inherit = TvdxInheritAction::DontChange;
  int TemplateIndex = -1;
  std::vector<std::string> TemplateNames;
  std::string Name;
  std::string Author;
  // The memo's text, lines joined by line breaks.
  std::string Description;
  TPicture& Picture() const { return *FPicture; }
  std::string VersionMajor, VersionMinor, VersionRelease, VersionBuild;
  // CreateDate and LastChange in the locale's date-time format.
  std::string Created, Modified;

private:
  void ApplyInheritance(TvdxReport& report, TvdxCustomDesigner& designer) const;

  std::unique_ptr<TPicture> FPicture;
  std::vector<std::string> FTemplateFiles;
};

}  // namespace report
