// The lines dialog: a list of text lines in a memo without word wrap; Ctrl+Enter and Escape in
// the text close it as OK and Cancel, as in the memo editor.
#pragma once

#include <QObject>
#include <memory>

class QDialog;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace report {

// Installed on a text control: Ctrl+Enter accepts dialog, Escape rejects it.
class TvdxCloseKeys : public QObject {
public:
  explicit TvdxCloseKeys(QDialog* dialog);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QDialog* FDialog;
};

class TvdxStringsEditorForm {
public:
  explicit TvdxStringsEditorForm(QWidget* owner = nullptr);
  ~TvdxStringsEditorForm();
  TvdxStringsEditorForm(const TvdxStringsEditorForm&) = delete;
  TvdxStringsEditorForm& operator=(const TvdxStringsEditorForm&) = delete;

  // Copy the lines into Memo before, out of it after 1.
  int ShowModal();

  QDialog* Window() const { return FWindow.get(); }

  QPlainTextEdit* Memo = nullptr;
  QToolButton* OkB = nullptr;
  QToolButton* CancelB = nullptr;

private:
  std::unique_ptr<QDialog> FWindow;
};

}  // namespace report
