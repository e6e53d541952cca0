// The lines dialog built in code.
#include "report/designer/gui/vdxEditStrings.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "report/designer/gui/vdxEditDialog.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"

namespace report {

TvdxCloseKeys::TvdxCloseKeys(QDialog* dialog) : QObject(dialog), FDialog(dialog) {}

bool TvdxCloseKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && (key->modifiers() & Qt::ControlModifier)) {
      FDialog->accept();
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      FDialog->reject();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

TvdxStringsEditorForm::TvdxStringsEditorForm(QWidget* owner)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))) {
  QDialog* w = FWindow.get();
  w->setObjectName("vdxStringsEditorForm");
  w->setWindowTitle(ResText(4800));
  auto* bar = new QToolBar(w);
  CancelB = new QToolButton(bar);
  CancelB->setObjectName("CancelB");
  CancelB->setText(ResText(2));
  CancelB->setToolTip(ResText(2));
  OkB = new QToolButton(bar);
  OkB->setObjectName("OkB");
  OkB->setText(ResText(1));
  OkB->setToolTip(ResText(1));
  bar->addWidget(CancelB);
  bar->addWidget(OkB);
  Memo = new QPlainTextEdit(w);
  Memo->setObjectName("Memo");
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->installEventFilter(new TvdxCloseKeys(w));
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(bar);
  layout->addWidget(Memo, 1);
  w->resize(400, 300);
  QObject::connect(OkB, &QToolButton::clicked, w, &QDialog::accept);
  QObject::connect(CancelB, &QToolButton::clicked, w, &QDialog::reject);
  AddHelpAndDirection(w, "TvdxStringsEditorForm");
}

TvdxStringsEditorForm::~TvdxStringsEditorForm() = default;

int TvdxStringsEditorForm::ShowModal() {
  return ShowEditorModal(*FWindow, [this] { Memo->setFocus(); });
}

}  // namespace report
