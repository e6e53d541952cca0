// The evaluate dialog. An error raised while the expression runs goes to the application's error
// handling and leaves the result as it was.
#include "report/designer/gui/vdxEvaluate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "report/designer/vdxWatchList.h"
#include "report/model/vdxRes.h"

namespace report {

TvdxEvaluateForm::TvdxEvaluateForm(QWidget* parent) : QDialog(parent) {
  setObjectName("vdxEvaluateForm");
  setWindowTitle(AnsiToQString(GetResourceText(5500)));
  auto* column = new QVBoxLayout(this);
  Label1 = new QLabel(AnsiToQString(GetResourceText(5501)), this);
  ExpressionE = new QLineEdit(this);
  ExpressionE->setObjectName("ExpressionE");
  Label2 = new QLabel(AnsiToQString(GetResourceText(5502)), this);
  ResultM = new QPlainTextEdit(this);
  ResultM->setObjectName("ResultM");
  ResultM->setReadOnly(true);
  auto* buttons = new QHBoxLayout();
  OkB = new QPushButton(AnsiToQString(GetResourceText(1)), this);
  OkB->setObjectName("OkB");
  OkB->setDefault(true);
  CancelB = new QPushButton(AnsiToQString(GetResourceText(2)), this);
  CancelB->setObjectName("CancelB");
  buttons->addStretch();
  buttons->addWidget(OkB);
  buttons->addWidget(CancelB);
  for (QWidget* widget : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(ExpressionE),
                          static_cast<QWidget*>(Label2), static_cast<QWidget*>(ResultM)})
    column->addWidget(widget);
  column->addLayout(buttons);
  connect(OkB, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelB, &QPushButton::clicked, this, &QDialog::reject);
  ExpressionE->installEventFilter(this);
}

bool TvdxEvaluateForm::Execute() {
  ExpressionE->selectAll();
  ResultM->clear();
  OkB->setVisible(WatchMode);
  CancelB->setVisible(WatchMode);
  ResultM->setVisible(!WatchMode);
  Label2->setVisible(!WatchMode);
  adjustSize();
  return exec() == QDialog::Accepted;
}

void TvdxEvaluateForm::EvaluateExpression() {
  if (!Script) return;
  RunEventHandler([this] {
    ResultM->setPlainText(AnsiToQString(EvaluateText(*Script, QStringToAnsi(ExpressionE->text()))));
  });
  ExpressionE->selectAll();
}

bool TvdxEvaluateForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ExpressionE && event->type() == QEvent::KeyPress && !WatchMode) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      EvaluateExpression();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace report
