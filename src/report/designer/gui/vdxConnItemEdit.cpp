// The connection item dialog built in code, with its own English captions as the connections
// dialog's item editor always had.
#include "report/designer/gui/vdxConnItemEdit.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "report/designer/gui/vdxEditDialog.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/model/vdxReport.h"

namespace report {

TvdxConnectionItemEdit::TvdxConnectionItemEdit(QWidget* owner, TvdxReport* report)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))), FReport(report) {
  QDialog* w = FWindow.get();
  w->setObjectName("vdxConnectionItemEdit");
  w->setWindowTitle("Edit connection");
  NameE = new QLineEdit(w);
  NameE->setObjectName("NameE");
  ConnE = new QLineEdit(w);
  ConnE->setObjectName("ConnE");
  ConnB = new QPushButton("...", w);
  ConnB->setObjectName("ConnB");
  auto* group = new QGroupBox("Connection type", w);
  SystemRB = new QRadioButton("System connection", group);
  SystemRB->setObjectName("SystemRB");
  SystemRB->setChecked(true);
  UserRB = new QRadioButton("User connection", group);
  UserRB->setObjectName("UserRB");
  UserRB->setToolTip("Generic applications");
  auto* kinds = new QVBoxLayout(group);
  kinds->addWidget(SystemRB);
  kinds->addWidget(UserRB);
  OkB = new QPushButton("OK", w);
  OkB->setObjectName("OkB");
  OkB->setDefault(true);
  CancelB = new QPushButton("Cancel", w);
  CancelB->setObjectName("CancelB");
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Connection name ", w), 0, 0);
  grid->addWidget(NameE, 0, 1, 1, 2);
  grid->addWidget(new QLabel("Connection string", w), 1, 0);
  grid->addWidget(ConnE, 1, 1);
  grid->addWidget(ConnB, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkB);
  buttons->addWidget(CancelB);
  auto* column = new QVBoxLayout(w);
  column->addLayout(grid);
  column->addWidget(group);
  column->addLayout(buttons);
  w->resize(420, w->sizeHint().height());
  QObject::connect(OkB, &QPushButton::clicked, w, &QDialog::accept);
  QObject::connect(CancelB, &QPushButton::clicked, w, &QDialog::reject);
  QObject::connect(ConnB, &QPushButton::clicked, w,
                   [this] { RunEventHandler([this] { ConnBClick(); }); });
}

TvdxConnectionItemEdit::~TvdxConnectionItemEdit() = default;

int TvdxConnectionItemEdit::ShowModal() {
  return ShowEditorModal(*FWindow, [this] { NameE->setFocus(); });
}

void TvdxConnectionItemEdit::ConnBClick() {
  if (!FReport || !FReport->OnConnectionStringEdit) return;
  ConnE->setText(AnsiToQString(FReport->OnConnectionStringEdit(QStringToAnsi(ConnE->text()))));
}

}  // namespace report
