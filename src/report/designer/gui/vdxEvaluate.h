// The evaluate dialog: one expression evaluated in the running script on Enter, its value shown
// by the debugger's display rule; in watch mode it only edits a watch's expression.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TqsScript;

namespace report {

class TvdxEvaluateForm : public QDialog {
public:
  explicit TvdxEvaluateForm(QWidget* parent);

  // Set before showing.
  TqsScript* Script = nullptr;
  bool WatchMode = false;
  // Shows the dialog modally; true for OK.
  bool Execute();
  // Enter outside watch mode: the value into ResultM, the expression selected again.
  void EvaluateExpression();

  QLabel* Label1 = nullptr;
  QLineEdit* ExpressionE = nullptr;
  QLabel* Label2 = nullptr;
  QPlainTextEdit* ResultM = nullptr;
  QPushButton* OkB = nullptr;
  QPushButton* CancelB = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace report
