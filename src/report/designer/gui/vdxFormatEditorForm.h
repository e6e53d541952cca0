// The display-format dialog: categories, the owner-drawn list of format samples, the format
// string and the decimal separator, over TvdxFormatEditorModel. Used alone or with its three
// group boxes moved onto a page of the memo editor.
#pragma once

#include <memory>

#include "report/designer/vdxEditFormat.h"

class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace report {

class TvdxFormatEditorForm {
public:
  // Builds the hidden dialog owned by DialogOwner(owner), captions from the string table.
  explicit TvdxFormatEditorForm(QWidget* owner = nullptr);
  ~TvdxFormatEditorForm();
  TvdxFormatEditorForm(const TvdxFormatEditorForm&) = delete;
  TvdxFormatEditorForm& operator=(const TvdxFormatEditorForm&) = delete;

  // The dialog's own format: copy in before ShowModal, out after 1.
  TvdxFormat& Format() { return FModel.Format; }
  // The show step, the modal window, the hide step; 1 for OK, 2 for Cancel.
  int ShowModal();
  void FormShow();
  // Writes Format from the controls, whatever the result.
  void FormHide();
  // Moves the three group boxes onto sheet and runs the show step.
  void AttachToSheet(QWidget* sheet);
  void Commit() { FormHide(); }

  QDialog* Window() const { return FWindow.get(); }

  QGroupBox* CategoryL = nullptr;
  QListWidget* CategoryLB = nullptr;
  QGroupBox* FormatL = nullptr;
  QListWidget* FormatLB = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* FormatStrL = nullptr;
  QLineEdit* FormatE = nullptr;
  QLabel* SeparatorL = nullptr;
  QLineEdit* SeparatorE = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  void ReadFields();
  void CategoryClick();
  void FormatClick();

  std::unique_ptr<QDialog> FWindow;
  TvdxFormatEditorModel FModel;
};

}  // namespace report
