// The report settings dialog (Report > Options...) over TvdxReportEditorModel: printer and
// copies, engine passes and password, inheritance from a template of the designer's template
// folder, and the report's description. The report changes only on OK.
#pragma once

#include <memory>

#include "report/designer/vdxEditReport.h"

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace report {

class TvdxDesignerForm;

class TvdxReportEditorForm {
public:
  // Owned by the designer window, on its report.
  explicit TvdxReportEditorForm(TvdxDesignerForm& designer);
  ~TvdxReportEditorForm();
  TvdxReportEditorForm(const TvdxReportEditorForm&) = delete;
  TvdxReportEditorForm& operator=(const TvdxReportEditorForm&) = delete;

  // 1 when OK wrote the report, else 2; a copy count that is no integer shows its error and
  // changes nothing. An inheritance that fails raises after the designer reloaded the report.
  int ShowModal();
  void FormShow();
  QDialog* Window() const { return FWindow.get(); }
  const TvdxReportEditorModel& Model() const { return FModel; }

  // The folder browser on PathE's folder; a chosen folder becomes the template folder.
  void BrowseBClick();
  // The picture dialog on a copy of the picture; OK shows the new one.
  void PictureBClick();

  QTabWidget* PageControl = nullptr;
  QWidget *GeneralTS = nullptr, *InheritTS = nullptr, *DescTS = nullptr;
  QListWidget* PrintersLB = nullptr;
  QLineEdit* CopiesE = nullptr;
  QCheckBox *CollateCB = nullptr, *DoublePassCB = nullptr, *PrintIfEmptyCB = nullptr;
  QLineEdit* PasswordE = nullptr;
  QLabel* InheritStateL = nullptr;
  QRadioButton *DontChangeRB = nullptr, *DetachRB = nullptr, *InheritRB = nullptr;
  QListWidget* InheritLV = nullptr;
  QLineEdit* PathE = nullptr;
  QPushButton* BrowseB = nullptr;
  QLineEdit *NameE = nullptr, *AuthorE = nullptr;
  QPlainTextEdit* DescriptionE = nullptr;
  QLabel* PictureImg = nullptr;
  QPushButton* PictureB = nullptr;
  QLineEdit *MajorE = nullptr, *MinorE = nullptr, *ReleaseE = nullptr, *BuildE = nullptr;
  QLabel *CreatedL = nullptr, *ModifiedL = nullptr;
  QPushButton *OkB = nullptr, *CancelB = nullptr;

private:
  QWidget* CreateGeneralPage();
  QWidget* CreateInheritPage();
  QWidget* CreateDescriptionPage();
  // The designer's template folder into PathE and its templates into the list.
  void FillTemplates();
  // Enter in PathE: an existing folder becomes the template folder.
  void PathEntered();
  void ShowPicture();
  void FormHide(int result);

  std::unique_ptr<QDialog> FWindow;
  TvdxDesignerForm& FDesigner;
  TvdxReportEditorModel FModel;
};

}  // namespace report
