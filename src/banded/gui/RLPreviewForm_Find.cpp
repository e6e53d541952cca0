// The find dialog of the preview window, built in code on Qt widgets. It only collects the text
// and the options and hands them to its OnFind; where and how to search is the window's affair.
// It closes whenever another window takes the activation, as a small tool window should.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "banded/RLConsts.h"
#include "banded/gui/RLFeedBack.h"
#include "banded/gui/RLPreviewForm.h"
#include "banded/gui/RLWidgets.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"

namespace banded {

namespace rlfinddialog_detail {

class TRLFindWindow : public QDialog {
public:
  explicit TRLFindWindow(QWidget* owner)
      : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {}

protected:
  void changeEvent(QEvent* event) override {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) hide();
  }
};

// Shows the hourglass for the life of the object.
class TRLWaitCursor {
public:
  TRLWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TRLWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace rlfinddialog_detail

TfrmRLFindDialog::TfrmRLFindDialog(QWidget* owner) {
  if (!RLDisplayAvailable()) throw Exception(rlwindowstext::NoDisplay);
  FWindow = std::make_unique<rlfinddialog_detail::TRLFindWindow>(DialogOwner(owner));
  FWindow->setObjectName("frmRLFindDialog");
  FWindow->setWindowTitle(AnsiToQString(RLMessages().MsgFind));
  rlwidgets::SetWindowFont(FWindow.get());
  FWindow->setFixedSize(367, 94);
  CreateControls();
}

TfrmRLFindDialog::~TfrmRLFindDialog() = default;

void TfrmRLFindDialog::CreateControls() {
  using rlwidgets::Placed;
  const TRLMessageTable& m = RLMessages();
  QDialog* w = FWindow.get();
  LabelTextToFind =
      Placed(new QLabel(AnsiToQString(m.MsgFindText + ":"), w), "LabelTextToFind", 8, 12, 60, 13);
  EditTextToFind = Placed(new QLineEdit(w), "EditTextToFind", 72, 8, 193, 21);
  LabelTextToFind->setBuddy(EditTextToFind);
  CheckBoxWholeWords = Placed(new QCheckBox(AnsiToQString(m.MsgWholeWords), w),
                              "CheckBoxWholeWords", 8, 40, 160, 17);
  CheckBoxMatchCase =
      Placed(new QCheckBox(AnsiToQString(m.MsgMatchCase), w), "CheckBoxMatchCase", 8, 64, 160, 17);
  RadioGroupDirection = Placed(new QGroupBox(AnsiToQString(" " + m.MsgDirection + " "), w),
                               "RadioGroupDirection", 176, 36, 89, 53);
  RadioButtonUp = Placed(new QRadioButton(AnsiToQString(m.MsgDirectionUp), RadioGroupDirection),
                         "RadioButtonUp", 8, 14, 77, 17);
  RadioButtonDown = Placed(new QRadioButton(AnsiToQString(m.MsgDirectionDown), RadioGroupDirection),
                           "RadioButtonDown", 8, 32, 77, 17);
  RadioButtonDown->setChecked(true);
  BitBtnFindNext =
      Placed(new QPushButton(AnsiToQString(m.MsgFindNext), w), "BitBtnFindNext", 276, 8, 83, 25);
  BitBtnFindNext->setDefault(true);
  BitBtnCancel =
      Placed(new QPushButton(AnsiToQString(m.MsgCancel), w), "BitBtnCancel", 276, 40, 83, 25);
  QObject::connect(BitBtnFindNext, &QPushButton::clicked, w,
                   [this] { RunEventHandler([this] { FindNext(); }); });
  QObject::connect(BitBtnCancel, &QPushButton::clicked, w, [this] { FWindow->hide(); });
}

void TfrmRLFindDialog::Show() {
  rlwidgets::ShowCentred(FWindow.get());
  EditTextToFind->setFocus();
}

int TfrmRLFindDialog::Options() const {
  return (CheckBoxWholeWords->isChecked() ? rlfindoption::WholeWords : 0) |
         (CheckBoxMatchCase->isChecked() ? rlfindoption::MatchCase : 0) |
         (RadioButtonUp->isChecked() ? rlfindoption::Up : 0);
}

void TfrmRLFindDialog::FindNext() {
  if (!OnFind) return;
  bool found = false;
  {
    rlfinddialog_detail::TRLWaitCursor wait;
    OnFind(QStringToAnsi(EditTextToFind->text()), Options(), found);
  }
  if (!found && Application)
    Application->MessageBox(RLMessages().MsgNotFound, Application->Title(), MB_OK);
}

}  // namespace banded
