// The designer's editor of barcode views: the view editor's context-menu items and the barcode's
// own two, applied to the whole selection.
#pragma once

#include <memory>

#include "report/model/gui/vdxComponentEditor.h"
#include "report/model/vdxBarcodeView.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace report {

class TvdxBarcodeEditor : public TvdxViewEditor {
public:
  using TvdxViewEditor::TvdxViewEditor;
  bool HasEditor() const override { return true; }
  // Shows the editor form over the designer; true when it was closed with OK.
  bool Edit() override;
  // Adds "Calc Checksum" (tag 1) and "Show Text" (tag 2) checked as the edited view stands,
  // then the view editor's items.
  void GetMenuItems() override;
  // The view editor's step, then the barcode items on every selected barcode view that may be
  // modified.
  bool Execute(int tag, bool checked) override;
};

class TvdxComboEdit;

// The modal "Barcode Editor" of one view (client 539 x 255): the code (an edit whose button opens
// the designer's expression editor), the type list, the two options, the zoom with its step
// buttons, the rotation and a live sample of "12345678". Shows the view's values at once; Apply
// sets them.
class TvdxBarcodeEditorForm {
public:
  // designer (may be null: the code's button does nothing) gives the expression editor.
  TvdxBarcodeEditorForm(QWidget* parent, TvdxBarCodeView& view,
                        TvdxCustomDesigner* designer = nullptr);
  ~TvdxBarcodeEditorForm();
  // Shows the form modally; with OK the view takes the form's values. True when it did.
  bool ShowModal();
  // The form's values as FillBarcodeEditor describes them.
  TvdxBarcodeEditorFields Fields() const;
  // The view takes the form's values.
  void Apply();

  QDialog* Window() const { return FWindow.get(); }
  TvdxComboEdit* CodeE() const { return FCodeE; }
  QComboBox* TypeCB() const { return FTypeCB; }
  QCheckBox* CalcCheckSumCB() const { return FCalcCheckSumCB; }
  QCheckBox* ViewTextCB() const { return FViewTextCB; }
  QLineEdit* ZoomE() const { return FZoomE; }
  // Rotation 0, 90, 180 and 270.
  QRadioButton* RotationRB(int index) const { return FRotationRB[index]; }
  QWidget* ExamplePB() const { return FExamplePB; }
  QPushButton* OkB() const { return FOkB; }
  QPushButton* CancelB() const { return FCancelB; }

private:
  // The code's button: the designer's expression editor over the code; a non-empty result
  // replaces it.
  void EditCodeExpression();

  TvdxBarCodeView& FView;
  TvdxCustomDesigner* FDesigner;
  std::unique_ptr<QDialog> FWindow;
  TvdxComboEdit* FCodeE = nullptr;
  QComboBox* FTypeCB = nullptr;
  QCheckBox* FCalcCheckSumCB = nullptr;
  QCheckBox* FViewTextCB = nullptr;
  QLineEdit* FZoomE = nullptr;
  QRadioButton* FRotationRB[4] = {};
  QWidget* FExamplePB = nullptr;
  QPushButton* FOkB = nullptr;
  QPushButton* FCancelB = nullptr;
};

}  // namespace report
