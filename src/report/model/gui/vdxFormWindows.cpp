// The forms built in code on Qt widgets. The progress window keeps the system's fixed layout,
// which its callers rely on (the label moves down when there is no bar); the two questions lay
// out from their texts, as translations are longer than the English ones. Where no window can be
// made (no graphical application object), the model's default forms answer instead.
#include "report/model/gui/vdxFormWindows.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <initializer_list>

#include "platform/gui/QtBridge.h"
#include "platform/gui/QtUiService.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

bool WindowsAvailable() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The system's layout of the progress window, in pixels.
constexpr int ProgressWidth = 271;
constexpr int ProgressHeight = 101;
constexpr int MessageLeft = 16;
constexpr int MessageWidth = 237;
constexpr int MessageTopWithBar = 15;
constexpr int MessageTopWithoutBar = 35;

// The borderless progress window: dragged by a press anywhere, as it has no caption, and
// disabling the form that was active for as long as it is there.
class TProgressWindow : public QWidget {
public:
  TProgressWindow()
      : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
        FActiveForm(QApplication::activeWindow()) {
    if (FActiveForm) FActiveForm->setEnabled(false);
  }
  ~TProgressWindow() override { EnableActiveForm(); }
  QWidget* ActiveForm() const { return FActiveForm; }

protected:
  void hideEvent(QHideEvent* event) override {
    EnableActiveForm();
    QWidget::hideEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
  }

private:
  void EnableActiveForm() {
    if (FActiveForm) FActiveForm->setEnabled(true);
  }
  QPointer<QWidget> FActiveForm;
};

// The 32 x 32 picture beside a question's text, painted on the form's own colour.
class TIconBox : public QWidget {
public:
  TIconBox(QStyle::StandardPixmap icon, const char* name, QWidget* parent)
      : QWidget(parent), FPixmap(parent->style()->standardIcon(icon).pixmap(32, 32)) {
    setObjectName(name);
    setFixedSize(32, 32);
  }

protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, FPixmap); }

private:
  QPixmap FPixmap;
};

// A question's layout: the icon beside a column of fields, above the OK and Cancel row,
// right-aligned, OK being the default button.
void LayOutQuestion(QDialog* dialog, QWidget* icon, std::initializer_list<QWidget*> fields,
                    QPushButton*& ok, QPushButton*& cancel) {
  auto* column = new QVBoxLayout;
  for (QWidget* field : fields) column->addWidget(field);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addLayout(column, 1);
  ok = new QPushButton(AnsiToQString(GetResourceText(1)), dialog);
  ok->setObjectName("OkB");
  ok->setDefault(true);
  cancel = new QPushButton(AnsiToQString(GetResourceText(2)), dialog);
  cancel->setObjectName("CancelB");
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(dialog);
  layout->addLayout(top);
  layout->addLayout(buttons);
}

QDialog* NewQuestion(QWidget* parent, int captionId, int minWidth, int minHeight) {
  auto* dialog = new QDialog(DialogOwner(parent));
  dialog->setWindowTitle(AnsiToQString(GetResourceText(captionId)));
  dialog->setMinimumSize(minWidth, minHeight);
  return dialog;
}

class TQtForms : public TvdxForms {
public:
  std::unique_ptr<TvdxProgressWindow> NewProgressWindow(TvdxProgress& progress) override {
    if (!WindowsAvailable()) return nullptr;
    return std::make_unique<TvdxProgressForm>(progress);
  }
  bool AskPassword(TComponent* owner, std::string& password) override {
    if (!WindowsAvailable()) return TvdxForms::AskPassword(owner, password);
    TvdxPasswordForm form(TQtUiService::OwnerWindow(owner));
    if (!form.ShowModal()) return false;
    password = form.Password();
    return true;
  }
  TvdxInheritChoice AskInheritError(TComponent* owner) override {
    if (!WindowsAvailable()) return TvdxForms::AskInheritError(owner);
    return TvdxInheritErrorForm(TQtUiService::OwnerWindow(owner)).ShowModal();
  }
};

TQtForms& QtForms() {
  static TQtForms forms;
  return forms;
}

}  // namespace

void RegisterReportModelForms() {
  SetVdxForms(&QtForms());
  RegisterDialogClasses();
}

void UnregisterReportModelForms() {
  UnregisterDialogClasses();
  if (&VdxForms() == &QtForms()) SetVdxForms(nullptr);
}

TvdxProgressForm::TvdxProgressForm(TvdxProgress& progress)
    : FProgress(progress), FWindow(std::make_unique<TProgressWindow>()) {
  FWindow->setFixedSize(ProgressWidth, ProgressHeight);
  auto* panel = new QFrame(FWindow.get());
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);
  panel->setGeometry(0, 0, ProgressWidth, ProgressHeight);

  FLMessage = new QLabel(panel);
  FLMessage->setObjectName("LMessage");
  FLMessage->setAlignment(Qt::AlignCenter);
  FLMessage->setGeometry(MessageLeft, MessageTopWithBar, MessageWidth,
                         FLMessage->fontMetrics().height() + 2);
  FBar = new QProgressBar(panel);
  FBar->setObjectName("Bar");
  FBar->setTextVisible(false);
  FBar->setGeometry(MessageLeft, 38, MessageWidth, 16);
  FBar->setRange(0, progress.Max());
  FBar->setValue(0);
  FCancelB = new QPushButton(AnsiToQString(GetResourceText(2)), panel);
  FCancelB->setObjectName("CancelB");
  const int buttonWidth = std::max(75, FCancelB->sizeHint().width());
  FCancelB->setGeometry((ProgressWidth - buttonWidth) / 2, 64, buttonWidth, 25);
  QObject::connect(FCancelB, &QPushButton::clicked,
                   [this] { RunEventHandler([this] { FProgress.Cancel(); }); });
}

TvdxProgressForm::~TvdxProgressForm() = default;

QWidget* TvdxProgressForm::Window() const { return FWindow.get(); }

void TvdxProgressForm::Execute() {
  FCancelB->setVisible(FProgress.ShowCancel());
  FBar->setVisible(FProgress.ShowProgress());
  FLMessage->move(MessageLeft, FProgress.ShowProgress() ? MessageTopWithBar : MessageTopWithoutBar);
  FBar->setRange(0, FProgress.Max());
  FBar->setValue(FProgress.Position());
  FLMessage->setText(AnsiToQString(FProgress.Message()));
  QWidget* active = static_cast<TProgressWindow*>(FWindow.get())->ActiveForm();
  QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    QRect frame = FWindow->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    FWindow->move(frame.topLeft());
  }
  FWindow->show();
  QCoreApplication::processEvents();
}

void TvdxProgressForm::PositionChanged() {
  FBar->setValue(FProgress.Position());
  FWindow->raise();
  QCoreApplication::processEvents();
}

void TvdxProgressForm::MessageChanged() {
  FLMessage->setText(AnsiToQString(FProgress.Message()));
  FLMessage->repaint();
}

void TvdxProgressForm::Close() { FWindow->hide(); }

TvdxPasswordForm::TvdxPasswordForm(QWidget* parent) : FWindow(NewQuestion(parent, 5000, 252, 92)) {
  QDialog* dialog = FWindow.get();
  FPasswordL = new QLabel(AnsiToQString(GetResourceText(5001)), dialog);
  FPasswordL->setObjectName("PasswordL");
  FPasswordE = new QLineEdit(dialog);
  FPasswordE->setObjectName("PasswordE");
  FPasswordE->setEchoMode(QLineEdit::Password);
  FPasswordL->setBuddy(FPasswordE);
  LayOutQuestion(dialog, new TIconBox(QStyle::SP_MessageBoxInformation, "Image1", dialog),
                 {FPasswordL, FPasswordE}, FOkB, FCancelB);
}

TvdxPasswordForm::~TvdxPasswordForm() = default;

bool TvdxPasswordForm::ShowModal() { return FWindow->exec() == QDialog::Accepted; }

std::string TvdxPasswordForm::Password() const { return QStringToAnsi(FPasswordE->text()); }

TvdxInheritErrorForm::TvdxInheritErrorForm(QWidget* parent)
    : FWindow(NewQuestion(parent, 6000, 256, 152)) {
  QDialog* dialog = FWindow.get();
  FMessageL = new QLabel(AnsiToQString(GetResourceText(6001)), dialog);
  FMessageL->setObjectName("MessageL");
  FMessageL->setWordWrap(true);
  FDeleteRB = new QRadioButton(AnsiToQString(GetResourceText(6002)), dialog);
  FDeleteRB->setObjectName("DeleteRB");
  FDeleteRB->setChecked(true);
  FRenameRB = new QRadioButton(AnsiToQString(GetResourceText(6003)), dialog);
  FRenameRB->setObjectName("RenameRB");
  LayOutQuestion(dialog, new TIconBox(QStyle::SP_MessageBoxQuestion, "PaintBox1", dialog),
                 {FMessageL, FDeleteRB, FRenameRB}, FOkB, FCancelB);
}

TvdxInheritErrorForm::~TvdxInheritErrorForm() = default;

TvdxInheritChoice TvdxInheritErrorForm::ShowModal() {
  return FWindow->exec() == QDialog::Accepted ? Choice() : TvdxInheritChoice::Cancel;
}

TvdxInheritChoice TvdxInheritErrorForm::Choice() const {
  return FDeleteRB->isChecked() ? TvdxInheritChoice::DeleteDuplicates
                                : TvdxInheritChoice::RenameDuplicates;
}

TvdxDialogForm::TvdxDialogForm(TComponent* owner)
    : TForm(owner), FThreadSafe(owner && owner->Tag() == 318) {
  SetCaption(" ");
  SetKeyPreview(true);
}

void TvdxDialogForm::BoundsChanged() {
  if (OnBoundsChanged) OnBoundsChanged(this);
}

}  // namespace report
