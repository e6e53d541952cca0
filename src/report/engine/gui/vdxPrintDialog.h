// The print dialog of prepared reports: printer, pages, copies, odd or even pages, order, duplex,
// print mode with its sheet, and printing to a file. It edits the report's print options and the
// printer list's current printer in place; the print loop prints afterwards. Built in code on Qt
// widgets named as the system's form named its components; its steps are public so that tests
// run them without showing the window.
#pragma once

#include <memory>

#include "report/model/vdxClass_Pages.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace report {

class TvdxReport;

class TvdxPrintDialog {
public:
  // Builds the hidden dialog, owned by DialogOwner(owner): captions from the string table, the
  // fixed lists, the printers with the current one selected and its sheets; remembers the
  // current printer for a cancel.
  explicit TvdxPrintDialog(QWidget* owner = nullptr);
  ~TvdxPrintDialog();
  TvdxPrintDialog(const TvdxPrintDialog&) = delete;
  TvdxPrintDialog& operator=(const TvdxPrintDialog&) = delete;

  // FormShow, the modal window, FormHide: true when the dialog ended with OK.
  bool Execute();

  // Shows TargetReport's print options and DuplexChoice.
  void FormShow();
  // Closes with ok (OK or not): on OK the print-to-file name is asked for when "Print to file" is
  // checked, and the options are written; a cancel (of the dialog or of the file name) makes the
  // printer current at creation current again. Returns whether the dialog ended with OK.
  bool FormHide(bool ok);
  // The printer chosen in PrintersCB becomes current; the sheets become its papers after
  // "Default", keeping the chosen sheet when the printer has that paper.
  void PrintersCBClick();
  // Default disables the sheet box at "Default"; another mode enables it, at A4 when it stood at
  // "Default".
  void PrintModeCBClick();
  // The current printer's options dialog; a duplex chosen there selects the matching entry.
  void PropButtonClick();

  QDialog* Window() const { return FWindow.get(); }

  // Set by the caller before FormShow or Execute.
  TvdxReport* TargetReport = nullptr;
  TvdxDuplexMode DuplexChoice = dmNone;
  // The printer list's ActiveIndex when the dialog was made.
  int PreviousPrinterIndex = -1;

  QGroupBox* Label12 = nullptr;
  QLabel* NameL = nullptr;
  QComboBox* PrintersCB = nullptr;
  QPushButton* PropButton = nullptr;
  QLabel* WhereL = nullptr;
  QLabel* WhereL1 = nullptr;
  QCheckBox* FileCB = nullptr;
  QGroupBox* Label1 = nullptr;
  QRadioButton* AllRB = nullptr;
  QRadioButton* CurPageRB = nullptr;
  QRadioButton* PageNumbersRB = nullptr;
  QLineEdit* PageNumbersE = nullptr;
  QLabel* DescrL = nullptr;
  QGroupBox* Label2 = nullptr;
  QLabel* CopiesL = nullptr;
  // The number of copies with its own arrows (from 1); digits only.
  QSpinBox* CopiesE = nullptr;
  QCheckBox* CollateCB = nullptr;
  QWidget* CopiesPB = nullptr;
  QGroupBox* ScaleGB = nullptr;
  QComboBox* PrintModeCB = nullptr;
  QLabel* PagSizeL = nullptr;
  // "Default" (paper 256, the printer's own sheet), then the printer's papers; each item's data
  // is its paper number.
  QComboBox* PagPageSizeCB = nullptr;
  QGroupBox* OtherGB = nullptr;
  QLabel* PrintL = nullptr;
  QComboBox* PrintPagesCB = nullptr;
  QLabel* OrderL = nullptr;
  QComboBox* OrderCB = nullptr;
  QLabel* DuplexL = nullptr;
  QComboBox* DuplexCB = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  void CreatePrinterGroup();
  void CreatePagesGroup();
  void CreateCopiesGroup();
  void CreateModeGroup();
  void CreateOtherGroup();
  void LayOut();
  // The sheet box's position for paper; 0 ("Default") for 256 and for papers not listed.
  int SheetIndex(int paper) const;
  // Asks for the print-to-file name; false when cancelled.
  bool ChooseOutputFile();

  std::unique_ptr<QDialog> FWindow;
};

// Installs the Qt print dialog as the engine's (without a graphical application object the
// engine's default answers instead); the engine windows' start (vdxEngineGuiLibrary.h) calls
// these.
void RegisterReportEngineForms();
void UnregisterReportEngineForms();

}  // namespace report
