// The test program's application object with the desktop UI service, and the helpers of
// GuiTestSupport.h. The application object must exist before any test runs and go before Qt's
// statics do, hence a gtest environment rather than a static object.
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <set>
#include <thread>

#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/gui/QtUiService.h"

namespace {

std::string Named(const QWidget* widget) {
  if (!widget) return "none";
  std::string name = widget->metaObject()->className();
  if (!widget->objectName().isEmpty()) name += " \"" + widget->objectName().toStdString() + "\"";
  return name;
}

double Seconds(std::chrono::milliseconds span) { return span.count() / 1000.0; }

bool Exposed(const QWidget* window) {
  return window->windowHandle() && window->windowHandle()->isExposed();
}

bool Active(const QWidget* window) { return Exposed(window) && window->isActiveWindow(); }

// Closes a modal window as its Cancel would.
void Dismiss(QWidget* window) {
  if (auto* dialog = qobject_cast<QDialog*>(window))
    dialog->reject();
  else
    window->close();
}

// Watches, from the modal loop of the code under test, for the modal window a test awaits, and
// once the test has answered it, for the window to go.
class TModalWatcher : public QObject {
public:
  TModalWatcher(std::string awaited, std::function<bool(const QWidget*)> wanted,
                std::function<void(QWidget*)> action)
      : Awaited(std::move(awaited)), FWanted(std::move(wanted)), FAction(std::move(action)) {
    Live().insert(this);
    connect(&FTimer, &QTimer::timeout, this, &TModalWatcher::Check);
    FTimer.start(10);
  }
  ~TModalWatcher() override { Live().erase(this); }

  static std::set<TModalWatcher*>& Live() {
    static std::set<TModalWatcher*> watchers;
    return watchers;
  }

  const std::string Awaited;
  bool Answered = false;

private:
  void Check() {
    const bool late = std::chrono::steady_clock::now() > FDeadline;
    if (Answered) {
      if (!FWindow || !FWindow->isVisible()) return Done();
      if (!late) return;
      ADD_FAILURE() << Awaited << " was still up " << Seconds(GuiPatience)
                    << " s after the test answered it";
      Dismiss(FWindow);
      return Done();
    }
    QWidget* modal = QApplication::activeModalWidget();
    const bool wanted = modal && FWanted(modal);
    if (wanted && Active(modal)) return Answer(modal);
    if (!late) return;
    ADD_FAILURE() << "waited " << Seconds(GuiPatience) << " s for " << Awaited
                  << " to be up and active; the modal window up is " << Named(modal)
                  << ", the active window " << Named(QApplication::activeWindow());
    if (wanted) return Answer(modal);
    if (modal) Dismiss(modal);
    Done();
  }

  // The watcher stays through the action, which may run event loops of its own.
  void Answer(QWidget* modal) {
    FTimer.stop();
    Answered = true;
    FWindow = modal;
    FAction(modal);
    if (!FWindow || !FWindow->isVisible()) return Done();
    // A form is often shown modally again as soon as its show ends, with no turn of the event
    // loop between in which the timer could see it gone: its hiding ends the watch.
    FWindow->installEventFilter(this);
    FDeadline = std::chrono::steady_clock::now() + GuiPatience;
    FTimer.start(10);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FWindow && event->type() == QEvent::Hide) Done();
    return false;
  }

  void Done() {
    FTimer.stop();
    if (FWindow) FWindow->removeEventFilter(this);
    deleteLater();
  }

  std::function<bool(const QWidget*)> FWanted;
  std::function<void(QWidget*)> FAction;
  std::chrono::steady_clock::time_point FDeadline = std::chrono::steady_clock::now() + GuiPatience;
  QPointer<QWidget> FWindow;
  QTimer FTimer;
};

// A watcher still waiting when its test ends would answer a later test's window.
class TModalWatcherReaper : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    while (!TModalWatcher::Live().empty()) {
      TModalWatcher* watcher = *TModalWatcher::Live().begin();
      if (!watcher->Answered)
        ADD_FAILURE() << "the test ended while it still awaited " << watcher->Awaited;
      delete watcher;
    }
  }
};

class TGuiEnvironment : public testing::Environment {
public:
  TGuiEnvironment() {
    testing::UnitTest::GetInstance()->listeners().Append(new TModalWatcherReaper);
  }
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    FApplication = std::make_unique<TApplication>(FArgc, FArgv, false);
    SetUiService(&FUi);
  }
  void TearDown() override {
    SetUiService(nullptr);
    FApplication.reset();
  }

private:
  int FArgc = 1;
  char FName[6] = "tests";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<TApplication> FApplication;
  TQtUiService FUi;
};

[[maybe_unused]] testing::Environment* const GuiEnvironment =
    testing::AddGlobalTestEnvironment(new TGuiEnvironment);

}  // namespace

TMessageBoxCatcher::TMessageBoxCatcher() : FTimer(std::make_unique<QTimer>()) {
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box || !box->isVisible()) continue;
      Texts.push_back(QStringToAnsi(box->text()));
      Titles.push_back(QStringToAnsi(box->windowTitle()));
      box->accept();
    }
  });
  FTimer->start(5);
}

TMessageBoxCatcher::~TMessageBoxCatcher() = default;

void WhenModalAppears(std::function<void(QWidget*)> action) {
  new TModalWatcher(
      "a modal window", [](const QWidget*) { return true; }, std::move(action));
}

void WhenModalAppears(const std::string& objectName, std::function<void(QWidget*)> action) {
  new TModalWatcher(
      "the modal window \"" + objectName + "\"",
      [name = QString::fromStdString(objectName)](const QWidget* modal) {
        return modal->objectName() == name;
      },
      std::move(action));
}

void ChooseInFileDialog(QFileDialog* dialog, const QString& path) {
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr) << Named(dialog) << " has no name box";
  const QFileInfo chosen(path);
  if (chosen.isDir()) {
    dialog->setDirectory(chosen.absoluteFilePath());
    name->clear();
  } else {
    dialog->setDirectory(chosen.absolutePath());
    name->setText(chosen.fileName());
  }
}

testing::AssertionResult PumpUntil(const std::function<bool()>& done,
                                   std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (done()) return testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() > deadline)
      return testing::AssertionFailure() << "still not so after " << Seconds(patience) << " s";
    Application->ProcessMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

testing::AssertionResult WaitExposed(QWidget* widget) {
  QWidget* window = widget->window();
  if (PumpUntil([&] { return Exposed(window); })) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << Named(window) << " was not shown on the screen within " << Seconds(GuiPatience)
         << " s; Qt counts it as " << (window->isVisible() ? "shown" : "hidden");
}

testing::AssertionResult WaitActive(QWidget* widget) {
  QWidget* window = widget->window();
  if (PumpUntil([&] { return Active(window); })) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << Named(window) << " did not become the active window within " << Seconds(GuiPatience)
         << " s" << (Exposed(window) ? "" : ", nor was it exposed") << "; the active window is "
         << Named(QApplication::activeWindow()) << ", the focus on "
         << Named(QApplication::focusWidget());
}

void ExpectCaptionsWhole(QWidget* window) {
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    QString text;
    QSize wanted = widget->sizeHint();
    bool iconOnly = false;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      text = label->text();
      iconOnly = text.isEmpty() && !label->pixmap().isNull();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      text = button->text();
      iconOnly = text.isEmpty() && !button->icon().isNull();
      // A push button's hint holds the style's least width; its caption needs only its text.
      if (qobject_cast<QPushButton*>(widget) && !iconOnly)
        wanted.setWidth(button->fontMetrics().horizontalAdvance(QString(text).remove('&')) + 4);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      text = group->title();
      wanted = group->minimumSizeHint();
    } else {
      continue;
    }
    const std::string name = widget->objectName().toStdString() + " \"" + text.toStdString() + "\"";
    EXPECT_TRUE(iconOnly || !text.trimmed().isEmpty()) << name;
    EXPECT_GE(widget->width(), wanted.width()) << name;
    EXPECT_GE(widget->height(), wanted.height()) << name;
    for (QWidget* other :
         widget->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == widget || !other->isVisible() || other->isWindow()) continue;
      EXPECT_FALSE(widget->geometry().intersects(other->geometry()))
          << name << " covers " << other->objectName().toStdString();
    }
  }
}

QRgb Rgb(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Where the X server shows the window's inside: a dialog the toolkit centred and the window
// manager then placed may be elsewhere than the toolkit believes (by the height of its title).
QPoint ShownAt(QWidget* window) {
  if (!window->isWindow() || QGuiApplication::platformName() != "xcb")
    return window->mapToGlobal(QPoint(0, 0));
  QProcess info;
  info.start("xwininfo", {"-id", QString::number(window->winId())});
  if (!info.waitForFinished(10000)) return window->mapToGlobal(QPoint(0, 0));
  const QString said = QString::fromLocal8Bit(info.readAllStandardOutput());
  const QRegularExpressionMatch x =
      QRegularExpression("Absolute upper-left X:\\s+(-?\\d+)").match(said);
  const QRegularExpressionMatch y =
      QRegularExpression("Absolute upper-left Y:\\s+(-?\\d+)").match(said);
  if (!x.hasMatch() || !y.hasMatch()) return window->mapToGlobal(QPoint(0, 0));
  return {x.captured(1).toInt(), y.captured(1).toInt()};
}

double ShownShare(QWidget* widget, const QImage& screen) {
  const QImage own = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage there =
      screen.copy(QRect(ShownAt(widget), widget->size())).convertToFormat(QImage::Format_RGB32);
  if (own.isNull() || own.size() != there.size()) return 0;
  int same = 0;
  for (int y = 0; y < own.height(); ++y)
    for (int x = 0; x < own.width(); ++x) same += own.pixel(x, y) == there.pixel(x, y);
  return double(same) / (own.width() * own.height());
}

testing::AssertionResult WaitOnTop(QWidget* widget, const char* screenshot) {
  QWidget* window = widget->window();
  QImage screen;
  double share = 0;
  const bool onTop = PumpUntil([&] {
    screen = window->screen()->grabWindow(0).toImage();
    share = ShownShare(window, screen);
    return Active(window) && share > 0.9;
  });
  if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR"))
    screen.save(QString(folder) + "/" + screenshot);
  if (onTop) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << Named(window) << " did not come up active and on top within " << Seconds(GuiPatience)
         << " s: " << int(share * 100) << " % of it shown, the active window is "
         << Named(QApplication::activeWindow());
}

void SendLeftMouse(QWidget* widget, QEvent::Type type, QPoint at, bool held) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const bool down = type == QEvent::MouseButtonPress || (type == QEvent::MouseMove && held);
  QMouseEvent event(type, at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at), button,
                    down ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}
