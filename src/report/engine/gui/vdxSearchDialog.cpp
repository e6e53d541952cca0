// The search dialog built in code; layouts size every caption from its text, since translations
// are longer than the English ones.
#include "report/engine/gui/vdxSearchDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/gui/QtBridge.h"
#include "report/engine/gui/vdxDialogParts.h"
#include "report/engine/gui/vdxResText.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

// Runs the dialog's FormActivate each time its window is shown.
class TShowWatcher : public QObject {
public:
  TShowWatcher(QObject* parent, TvdxSearchDialog* dialog) : QObject(parent), FDialog(dialog) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) FDialog->FormActivate();
    return QObject::eventFilter(watched, event);
  }

private:
  TvdxSearchDialog* FDialog;
};

}  // namespace

std::u16string& LastSearchText() {
  static std::u16string text;
  return text;
}

TvdxSearchDialog::TvdxSearchDialog(QWidget* owner)
    : FWindow(std::make_unique<QDialog>(DialogOwner(owner))) {
  FWindow->setObjectName("vdxSearchDialog");
  FWindow->setWindowTitle(ResText(300));

  ReplacePanel = new QWidget(FWindow.get());
  ReplacePanel->setObjectName("ReplacePanel");
  ReplaceL = new QLabel(ResText(303), ReplacePanel);
  ReplaceL->setObjectName("ReplaceL");
  ReplaceE = new QLineEdit(ReplacePanel);
  ReplaceE->setObjectName("ReplaceE");
  auto* replace = new QVBoxLayout(ReplacePanel);
  replace->setContentsMargins(0, 0, 0, 0);
  replace->addWidget(ReplaceL);
  replace->addWidget(ReplaceE);
  ReplacePanel->hide();

  Panel2 = new QWidget(FWindow.get());
  Panel2->setObjectName("Panel2");
  TextL = new QLabel(ResText(301), Panel2);
  TextL->setObjectName("TextL");
  TextE = new QLineEdit(Panel2);
  TextE->setObjectName("TextE");
  TextE->setMinimumWidth(260);
  TextL->setBuddy(TextE);
  auto* text = new QVBoxLayout(Panel2);
  text->setContentsMargins(0, 0, 0, 0);
  text->addWidget(TextL);
  text->addWidget(TextE);

  Panel3 = new QWidget(FWindow.get());
  Panel3->setObjectName("Panel3");
  SearchL = new QGroupBox(ResText(302), Panel3);
  SearchL->setObjectName("SearchL");
  CaseCB = new QCheckBox(ResText(305), SearchL);
  CaseCB->setObjectName("CaseCB");
  TopCB = new QCheckBox(ResText(304), SearchL);
  TopCB->setObjectName("TopCB");
  auto* options = new QVBoxLayout(SearchL);
  options->addWidget(CaseCB);
  options->addWidget(TopCB);
  NewOkCancel(FWindow.get(), Panel3, OkB, CancelB);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(OkB);
  buttons->addWidget(CancelB);
  buttons->addStretch();
  auto* bottom = new QHBoxLayout(Panel3);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->addWidget(SearchL, 1);
  bottom->addLayout(buttons);

  auto* layout = new QVBoxLayout(FWindow.get());
  layout->addWidget(ReplacePanel);
  layout->addWidget(Panel2);
  layout->addWidget(Panel3);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  FWindow->installEventFilter(new TShowWatcher(FWindow.get(), this));
  AddHelpAndDirection(FWindow.get(), "TvdxSearchDialog");
}

TvdxSearchDialog::~TvdxSearchDialog() = default;

bool TvdxSearchDialog::Execute() {
  FormShow();
  const bool ok = FWindow->exec() == QDialog::Accepted;
  FormHide(ok);
  return ok;
}

void TvdxSearchDialog::FormShow() { TextE->setText(QString::fromStdU16String(LastSearchText())); }

void TvdxSearchDialog::FormActivate() {
  TextE->setFocus();
  TextE->selectAll();
}

void TvdxSearchDialog::FormHide(bool ok) {
  if (ok) LastSearchText() = TextE->text().toStdU16String();
}

}  // namespace report
