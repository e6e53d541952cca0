// The group dialog: break on a data field or an expression, and the group's options, over
// TvdxGroupEditorModel.
#pragma once

#include <memory>

#include "report/designer/vdxEditGroup.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QPushButton;
class QRadioButton;
class QWidget;

namespace report {

class TvdxComboEdit;
class TvdxCustomDesigner;

class TvdxGroupEditorForm {
public:
  // designer gives the expression editor and the report.
  TvdxGroupEditorForm(QWidget* owner, TvdxGroupHeader& header, TvdxCustomDesigner& designer);
  ~TvdxGroupEditorForm();
  TvdxGroupEditorForm(const TvdxGroupEditorForm&) = delete;
  TvdxGroupEditorForm& operator=(const TvdxGroupEditorForm&) = delete;

  // 1 when the header was written.
  int ShowModal();
  void FormShow();
  // Reads the controls into the model and writes it on OK.
  void FormHide(int result);

  QDialog* Window() const { return FWindow.get(); }

  QRadioButton* DataFieldRB = nullptr;
  QRadioButton* ExpressionRB = nullptr;
  QComboBox* DataSetCB = nullptr;
  QComboBox* DataFieldCB = nullptr;
  TvdxComboEdit* ExpressionE = nullptr;
  QCheckBox* KeepGroupTogetherCB = nullptr;
  QCheckBox* StartNewPageCB = nullptr;
  QCheckBox* OutlineCB = nullptr;
  QCheckBox* DrillCB = nullptr;
  QCheckBox* ResetCB = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  void ShowFields();
  void RadioClick();

  std::unique_ptr<QDialog> FWindow;
  TvdxGroupHeader& FHeader;
  TvdxCustomDesigner& FDesigner;
  TvdxGroupEditorModel FModel;
};

}  // namespace report
