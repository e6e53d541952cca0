// The expression editor built in code. The data tree's view state lives in this module between
// openings, as each dialog kind remembers its own.
#include "report/designer/gui/vdxEditExpr.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/IniFiles.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxDataTreeForm.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxDock.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/vdxReport.h"

namespace report {

namespace {

TvdxDataTreeViewState ExprTreeState;

bool TakesDrag(const QObject* source) {
  const TvdxDataTreeForm* tree = DataTreeOfDrag(source);
  return tree && !tree->GetInsertText().empty();
}

}  // namespace

TvdxExprMemo::TvdxExprMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setFrameShape(QFrame::Box);
  setAcceptDrops(true);
}

void TvdxExprMemo::InsertText(const std::string& text) {
  textCursor().insertText(AnsiToQString(text));
}

void TvdxExprMemo::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TvdxExprMemo::dragMoveEvent(QDragMoveEvent* event) {
  if (!TakesDrag(event->source())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void TvdxExprMemo::dropEvent(QDropEvent* event) {
  if (!TakesDrag(event->source())) return;
  event->acceptProposedAction();
  InsertText(DataTreeOfDrag(event->source())->GetInsertText());
  setFocus();
}

void TvdxExprMemo::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (NoLineBreaks || event->modifiers() & Qt::ControlModifier)) {
    event->ignore();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

TvdxDataTreeForm* EmbedDataTree(QDialog* dialog, TvdxReport* report, QWidget* panel,
                                TvdxExprMemo* memo, const TvdxDataTreeViewState& state) {
  auto* tree = new TvdxDataTreeForm(dialog, false);
  tree->hide();
  tree->SetReport(report);
  tree->Refresh();
  tree->MoveContentTo(panel);
  tree->RestoreViewState(state);
  tree->OnDblClick = [tree, memo] {
    const std::string text = tree->GetInsertText();
    if (text.empty()) return;
    memo->InsertText(text);
    memo->setFocus();
  };
  return tree;
}

TvdxExprEditorForm::TvdxExprEditorForm(QWidget* owner, TvdxReport* report)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))), FReport(report) {
  FWindow->setObjectName("vdxExprEditorForm");
  FWindow->setWindowTitle(ResText(4400));
  FWindow->setSizeGripEnabled(true);
  ExprL = new QLabel(ResText(4401), FWindow.get());
  ExprL->setObjectName("ExprL");
  ExprMemo = new TvdxExprMemo(FWindow.get());
  ExprMemo->setObjectName("ExprMemo");
  ExprMemo->NoLineBreaks = true;
  ExprMemo->setFixedHeight(60);
  Panel = new QWidget(FWindow.get());
  Panel->setObjectName("Panel");
  Panel->setMinimumSize(300, 250);
  NewOkCancel(FWindow.get(), FWindow.get(), OkB, CancelB);
  auto* buttons = OkCancelRow(OkB, CancelB);
  auto* column = new QVBoxLayout(FWindow.get());
  column->addWidget(ExprL);
  column->addWidget(ExprMemo);
  column->addWidget(Panel, 1);
  column->addLayout(buttons);
  DataTree = EmbedDataTree(FWindow.get(), report, Panel, ExprMemo, ExprTreeState);
  AddHelpAndDirection(FWindow.get(), "TvdxExprEditorForm");
}

TvdxExprEditorForm::~TvdxExprEditorForm() = default;

std::string TvdxExprEditorForm::Execute(const std::string& expression) {
  ExprMemo->setPlainText(AnsiToQString(expression));
  const auto show = [this] {
    try {
      RestoreFormState(*FReport->GetIniFile(), FWindow.get());
    } catch (const std::exception&) {
      // Without a settings store the dialog opens at its own size.
    }
    ExprMemo->setFocus();
  };
  const auto hide = [this](int) {
    ExprTreeState = DataTree->SaveViewState();
    try {
      SaveFormState(*FReport->GetIniFile(), FWindow.get());
    } catch (const std::exception&) {
      // The placement is only a convenience; the expression is what counts.
    }
  };
  if (ShowEditorModal(*FWindow, show, hide) != mrOk) return {};
  return QStringToAnsi(ExprMemo->toPlainText());
}

}  // namespace report
