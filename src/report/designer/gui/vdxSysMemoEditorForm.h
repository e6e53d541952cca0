// The system-text dialog: a system variable, a free text or an aggregate from pick lists over
// TvdxSysMemoEditorModel; the sample under the aggregate follows every change.
#pragma once

#include <memory>
#include <string>

#include "report/designer/vdxEditSysMemo.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace report {

class TvdxComboEdit;
class TvdxCustomDesigner;

class TvdxSysMemoEditorForm {
public:
  // designer gives the data bands of its page, the report's datasets and the expression editor.
  TvdxSysMemoEditorForm(QWidget* owner, TvdxCustomDesigner& designer);
  ~TvdxSysMemoEditorForm();
  TvdxSysMemoEditorForm(const TvdxSysMemoEditorForm&) = delete;
  TvdxSysMemoEditorForm& operator=(const TvdxSysMemoEditorForm&) = delete;

  // In: the memo text; out after 1: the new text.
  std::string& Text() { return FModel.Text; }
  bool AggregateOnly = false;

  int ShowModal();
  void FormShow();
  void FormHide(int result);

  QDialog* Window() const { return FWindow.get(); }

  QRadioButton* SysVariableRB = nullptr;
  QComboBox* SysVariableCB = nullptr;
  QRadioButton* TextRB = nullptr;
  QLineEdit* TextE = nullptr;
  QRadioButton* AggregateRB = nullptr;
  QGroupBox* AggregatePanel = nullptr;
  QComboBox* FunctionCB = nullptr;
  QComboBox* DataBandCB = nullptr;
  QComboBox* DataSetCB = nullptr;
  QComboBox* DataFieldCB = nullptr;
  TvdxComboEdit* ExpressionE = nullptr;
  QCheckBox* CountInvisibleCB = nullptr;
  QCheckBox* RunningTotalCB = nullptr;
  QLabel* SampleL = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  void ReadControls();
  void UpdateSample();
  void DataBandChange();
  void DataSetChange();

  std::unique_ptr<QDialog> FWindow;
  TvdxCustomDesigner& FDesigner;
  TvdxSysMemoEditorModel FModel;
  bool FUpdating = false;
};

}  // namespace report
