// The expression editor (the designer's EditExpression) and what it shares with the variables
// dialog: a memo that takes the embedded data tree's items, dragged or double-clicked, and the
// data tree embedded into a panel of a dialog.
#pragma once

#include <QPlainTextEdit>
#include <memory>
#include <string>

#include "report/designer/vdxDataTree.h"

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace report {

class TvdxDataTreeForm;
class TvdxReport;

// An expression memo: takes a drag only from a data tree whose item has a text to insert, which
// replaces the selection; NoLineBreaks makes Enter do nothing.
class TvdxExprMemo : public QPlainTextEdit {
public:
  explicit TvdxExprMemo(QWidget* parent);
  bool NoLineBreaks = false;
  // Replaces the selection with text.
  void InsertText(const std::string& text);

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// A data tree of report owned by dialog, its trees moved into panel; a double click inserts its
// item into memo. The tree shows state (tab and top item) at once.
TvdxDataTreeForm* EmbedDataTree(QDialog* dialog, TvdxReport* report, QWidget* panel,
                                TvdxExprMemo* memo, const TvdxDataTreeViewState& state);

class TvdxExprEditorForm {
public:
  // owner is the designer window; report gives the data tree.
  TvdxExprEditorForm(QWidget* owner, TvdxReport* report);
  ~TvdxExprEditorForm();
  TvdxExprEditorForm(const TvdxExprEditorForm&) = delete;
  TvdxExprEditorForm& operator=(const TvdxExprEditorForm&) = delete;

  // The edited expression on OK, "" otherwise. The window's placement and the data tree's tab
  // and top item are kept for the next opening.
  std::string Execute(const std::string& expression);
  QDialog* Window() const { return FWindow.get(); }

  QLabel* ExprL = nullptr;
  TvdxExprMemo* ExprMemo = nullptr;
  QWidget* Panel = nullptr;
  TvdxDataTreeForm* DataTree = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

private:
  std::unique_ptr<QDialog> FWindow;
  TvdxReport* FReport;
};

}  // namespace report
