// The memo editor: the text in the Unicode memo control with its toolbar (insert expression,
// aggregate and formatting, word wrap), and the format and highlight dialogs embedded as two more
// pages. The caller writes Text into the memo after 1; format and highlight are written here.
#pragma once

#include <memory>
#include <string>

class QDialog;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;

namespace report {

class TUnicodeMemo;
class TvdxCustomDesigner;
class TvdxCustomMemoView;
class TvdxFormatEditorForm;
class TvdxHighlightEditorForm;

class TvdxMemoEditorForm {
public:
  TvdxMemoEditorForm(QWidget* owner, TvdxCustomDesigner& designer);
  ~TvdxMemoEditorForm();
  TvdxMemoEditorForm(const TvdxMemoEditorForm&) = delete;
  TvdxMemoEditorForm& operator=(const TvdxMemoEditorForm&) = delete;

  // Set before ShowModal.
  TvdxCustomMemoView* MemoView = nullptr;
  // The edited text, line breaks as LF, filled by the hide step.
  std::u16string Text;

  int ShowModal();
  void FormShow();
  // Saves the word wrap and placement; with 1 writes the display format and highlight.
  void FormHide(int result);

  // The toolbar's commands.
  void InsertExpression();
  void InsertAggregate();
  void InsertFormatting();
  void SetWordWrap(bool value);

  QDialog* Window() const { return FWindow.get(); }

  QTabWidget* PageControl1 = nullptr;
  QWidget* TextTS = nullptr;
  QWidget* FormatTS = nullptr;
  QWidget* HighlightTS = nullptr;
  QToolBar* ToolBar = nullptr;
  QToolButton* ExprB = nullptr;
  QToolButton* AggregateB = nullptr;
  QToolButton* LocalFormatB = nullptr;
  QToolButton* WordWrapB = nullptr;
  TUnicodeMemo* Memo = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  void InsertText(const std::string& ansi);

  std::unique_ptr<QDialog> FWindow;
  TvdxCustomDesigner& FDesigner;
  std::unique_ptr<TvdxFormatEditorForm> FFormat;
  std::unique_ptr<TvdxHighlightEditorForm> FHighlight;
};

}  // namespace report
