// What the exports' settings dialogs build alike, beside every dialog's parts: tab pages with
// captions from the string tables, and the page-range group whose number box takes only page lists.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <string>

#include "report/engine/gui/vdxDialogParts.h"

namespace report {

class TvdxCustomExportFilter;

// A tab page of tabs, its tab captioned with the text caption.
QWidget* NewPage(QTabWidget* tabs, const char* name, int caption);

// The name the save dialog proposes: FileName, or (when that is empty and ExportToTemp off) the
// report file's name with the filter's DefaultExt.
std::string ExportSaveFileName(const TvdxCustomExportFilter& filter);
// Unless ExportToTemp, the save dialog with the filter's FilterDesc (in DefaultPath when set)
// proposing saveFileName; the name picked, with DefaultExt when typed without an extension,
// becomes FileName. False when the user cancels.
bool ChooseExportFile(TvdxCustomExportFilter& filter, const std::string& saveFileName);

// "GroupPageRange" with All, Current page and Pages: and its number box, which takes only
// digits, "," and "-" and selects Pages: when typed in.
struct TvdxPageRangeGroup {
  explicit TvdxPageRangeGroup(QWidget* parent);
  // A non-empty PageNumbers shows in the box with Pages: selected.
  void Fill(const TvdxCustomExportFilter& filter);
  // All pages, the current page or the list.
  void Apply(TvdxCustomExportFilter& filter) const;

  QGroupBox* Group = nullptr;
  QLabel* DescrL = nullptr;
  QRadioButton* AllRB = nullptr;
  QRadioButton* CurPageRB = nullptr;
  QRadioButton* PageNumbersRB = nullptr;
  QLineEdit* PageNumbersE = nullptr;
};

}  // namespace report
