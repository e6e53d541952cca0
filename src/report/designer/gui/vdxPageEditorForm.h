// The page dialog: paper, orientation, margins and trays on one page, columns, duplex and page
// flags on the other, over TvdxPageEditorModel. OK applies to the page and its subreport pages;
// a field that is no number is reported and the dialog stays open with nothing changed.
#pragma once

#include <memory>

#include "report/designer/vdxEditPage.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPixmap;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace report {

class TvdxCustomPrinter;
class TvdxReportPage;

// A sheet of paper with a folded corner and lines of text, upright or lying: the orientation
// pictures of the page dialog and the report wizard.
QPixmap SheetPicture(bool landscape);

class TvdxPageEditorForm {
public:
  // page is the designer's current page; printer gives papers and bins; lengths show in units.
  TvdxPageEditorForm(QWidget* owner, TvdxReportPage& page, TvdxCustomPrinter& printer,
                     TvdxRulerUnits units);
  ~TvdxPageEditorForm();
  TvdxPageEditorForm(const TvdxPageEditorForm&) = delete;
  TvdxPageEditorForm& operator=(const TvdxPageEditorForm&) = delete;

  // 1 when the page was written.
  int ShowModal();
  void FormShow();

  QDialog* Window() const { return FWindow.get(); }

  QComboBox* SizeCB = nullptr;
  QLineEdit* WidthE = nullptr;
  QLineEdit* HeightE = nullptr;
  QRadioButton* PortraitRB = nullptr;
  QRadioButton* LandscapeRB = nullptr;
  // A sheet upright and lying; only the checked orientation's shows.
  QLabel* PortraitImg = nullptr;
  QLabel* LandscapeImg = nullptr;
  QLineEdit* MarginLeftE = nullptr;
  QLineEdit* MarginTopE = nullptr;
  QLineEdit* MarginRightE = nullptr;
  QLineEdit* MarginBottomE = nullptr;
  QComboBox* Tray1CB = nullptr;
  QComboBox* Tray2CB = nullptr;
  QSpinBox* UpDown1 = nullptr;
  QLineEdit* ColumnWidthE = nullptr;
  QPlainTextEdit* ColumnPositionsM = nullptr;
  QComboBox* DuplexCB = nullptr;
  QCheckBox* PrintOnPrevCB = nullptr;
  QCheckBox* MirrorMarginsCB = nullptr;
  QCheckBox* LargeHeightCB = nullptr;
  QCheckBox* EndlessWidthCB = nullptr;
  QCheckBox* EndlessHeightCB = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  void ShowFields();
  void ReadFields();
  void Ok();

  std::unique_ptr<QDialog> FWindow;
  TvdxReportPage& FPage;
  TvdxPageEditorModel FModel;
  bool FUpdating = false;
};

}  // namespace report
