// The highlight dialog: condition, font style and colour, background, over
// TvdxHighlightEditorModel. Writes the memo's highlight itself on OK; used alone or with its
// three group boxes moved onto a page of the memo editor.
#pragma once

#include <QPixmap>
#include <memory>

#include "report/designer/vdxEditHighlight.h"

class QCheckBox;
class QDialog;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;

namespace report {

class TvdxComboEdit;
class TvdxCustomDesigner;
class TvdxCustomMemoView;

// A colour button's 14 x 15 glyph: the button face with a square from (0, 0) to (14, 14)
// outlined in grey and filled with color.
QPixmap ColorGlyph(TColor color);

// The button of edit opens designer's expression editor on the edit's text; a non-empty answer
// replaces it. Without a designer the button does nothing.
void EditExpressionOnButton(TvdxComboEdit& edit, TvdxCustomDesigner* designer);

class TvdxHighlightEditorForm {
public:
  // designer gives the condition's expression editor (may be null: the button does nothing).
  explicit TvdxHighlightEditorForm(QWidget* owner = nullptr,
                                   TvdxCustomDesigner* designer = nullptr);
  ~TvdxHighlightEditorForm();
  TvdxHighlightEditorForm(const TvdxHighlightEditorForm&) = delete;
  TvdxHighlightEditorForm& operator=(const TvdxHighlightEditorForm&) = delete;

  // Set before ShowModal; its highlight is written on OK.
  TvdxCustomMemoView* MemoView = nullptr;

  int ShowModal();
  void FormShow();
  // Writes the highlight when result is 1.
  void FormHide(int result);
  void AttachToSheet(QWidget* sheet);
  void CommitWithResult(int result) { FormHide(result); }

  QDialog* Window() const { return FWindow.get(); }

  QGroupBox* ConditionL = nullptr;
  TvdxComboEdit* ConditionE = nullptr;
  QGroupBox* FontL = nullptr;
  QPushButton* FontColorB = nullptr;
  QCheckBox* BoldCB = nullptr;
  QCheckBox* ItalicCB = nullptr;
  QCheckBox* UnderlineCB = nullptr;
  QGroupBox* BackgroundL = nullptr;
  QPushButton* BackColorB = nullptr;
  QRadioButton* TransparentRB = nullptr;
  QRadioButton* OtherRB = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  void PaintButtons();
  void RadioClick();
  void ChooseColor(TColor& color);

  std::unique_ptr<QDialog> FWindow;
  TvdxCustomDesigner* FDesigner;
  TvdxHighlightEditorModel FModel;
};

}  // namespace report
