// The application object and forms over QApplication (or QCoreApplication when headless). The
// program keeps running with every window hidden: only Terminate ends the loop. Nothing here
// waits on a display that may not exist; headless code paths never touch QWidget.
#include "platform/gui/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTranslator>
#include <QWidget>
#include <cstdlib>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/UiService.h"

TApplication* Application = nullptr;

namespace {
namespace guiforms_detail {

constexpr const char* HeadlessWindowText = "A window cannot be shown without a display";
constexpr const char* UnknownExceptionText = "Unknown exception";

bool EnvironmentNames(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// The window of a form: a form without a system menu has no close button, and closing it by
// other means (a window manager key) is refused, as is a close the form's CloseQuery refuses;
// otherwise closing hides the form. Moves and resizes the window system reports (the user's)
// are copied into the form's bounds.
class TFormWindow : public QWidget {
public:
  explicit TFormWindow(TForm* form) : Form(form) {}

protected:
  void closeEvent(QCloseEvent* event) override {
    bool mayClose = Form->BorderIcons().Contains(biSystemMenu);
    if (mayClose) RunEventHandler([&] { mayClose = Form->CloseQuery(); });
    if (!mayClose) {
      event->ignore();
      return;
    }
    RunEventHandler([this] { Form->Hide(); });
  }
  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    if (event->spontaneous()) UserChangedBounds();
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (event->spontaneous()) UserChangedBounds();
  }

private:
  void UserChangedBounds() {
    RunEventHandler([this] {
      const QRect bounds = geometry();
      Form->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
      Form->BoundsChanged();
    });
  }

  TForm* Form;
};

// Qt's catalog for a locale name such as "pt_BR.UTF-8" from the system's translations folder;
// null for "C", "POSIX", no name, or a language Qt has no catalog for.
std::unique_ptr<QTranslator> LoadQtTranslations(const std::string& locale) {
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0)
    return nullptr;
  auto translator = std::make_unique<QTranslator>();
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QLocale(QString::fromStdString(locale)), "qt", "_", folder)) return nullptr;
  return translator;
}

}  // namespace guiforms_detail
}  // namespace

TApplication::TApplication(int& argc, char** argv, bool headless)
    : TComponent(nullptr), FHeadless(headless) {
  if (headless) {
    FQtApplication = std::make_unique<QCoreApplication>(argc, argv);
  } else {
    FQtApplication = std::make_unique<QApplication>(argc, argv);
    // Hiding the last window (the settings form) must not end a program that lives in the
    // notification area.
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window without an icon of its own shows the program's, not the window manager's.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quelvimo.ico")));
    FQtTranslator = guiforms_detail::LoadQtTranslations(MessagesLocale());
    if (FQtTranslator) QCoreApplication::installTranslator(FQtTranslator.get());
  }
  // A call queued by another thread is posted to this loop, so a worker that synchronises is
  // served while the program waits for events, in a modal window's loop too.
  QCoreApplication* loop = FQtApplication.get();
  SetMainThreadWake([loop] {
    QMetaObject::invokeMethod(
        loop, [] { CheckSynchronize(); }, Qt::QueuedConnection);
  });
  Application = this;
}

TApplication::~TApplication() {
  SetMainThreadWake(nullptr);
  DestroyComponents();
  FQtTranslator.reset();
  FQtApplication.reset();
  Application = nullptr;
}

bool TApplication::DisplayAvailable() {
  using guiforms_detail::EnvironmentNames;
  return EnvironmentNames("DISPLAY") || EnvironmentNames("WAYLAND_DISPLAY") ||
         EnvironmentNames("QT_QPA_PLATFORM");
}

void TApplication::Run() {
  if (!FTerminated) QCoreApplication::exec();
}

void TApplication::Terminate() {
  FTerminated = true;
  QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

int TApplication::MessageBox(std::string_view text, std::string_view caption, int flags) {
  return MessageBoxFlags(text, caption, flags);
}

void TApplication::ShowException(const Exception& e) {
  std::string message = e.Message();
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  MessageBox(message, FTitle, MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException(TObject* sender) {
  try {
    try {
      throw;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
      OnException ? OnException(sender, e) : ShowException(e);
    } catch (const std::exception& e) {
      const Exception wrapped(e.what());
      OnException ? OnException(sender, wrapped) : ShowException(wrapped);
    } catch (...) {
      const Exception wrapped(guiforms_detail::UnknownExceptionText);
      OnException ? OnException(sender, wrapped) : ShowException(wrapped);
    }
  } catch (const std::exception& e) {
    // The handler itself failed; the loop must go on, so the log is the last resort.
    Log({}, e.what());
  } catch (...) {
    Log({}, guiforms_detail::UnknownExceptionText);
  }
}

void TApplication::Log(std::string_view subject, std::string_view message) const {
  WriteLogLine(subject, message);
}

TForm::TForm(TComponent* owner) : TWinControl(owner) { SetVisible(false); }

TForm::~TForm() {
  DestroyComponents();
  DestroyWidgets();
}

void TForm::Show() {
  if (!Application || Application->Headless()) throw Exception(guiforms_detail::HeadlessWindowText);
  if (!Widget()) {
    CreateWidgets(nullptr);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = Widget()->frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      Widget()->move(frame.topLeft());
    }
    WindowCreated();
  }
  if (!Visible()) {
    if (OnShow) OnShow(this);
    SetVisible(true);
  }
  Widget()->show();
  Widget()->raise();
  Widget()->activateWindow();
}

void TForm::SetClientSize(int width, int height) {
  SetBounds(Left(), Top(), width, height);
  if (Widget() && FBorderStyle == bsSingle) Widget()->setFixedSize(Width(), Height());
}

void TForm::Hide() {
  SetVisible(false);
  if (Widget()) Widget()->hide();
}

QWidget* TForm::CreateWidget(QWidget*) {
  auto* window = new guiforms_detail::TFormWindow(this);
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (FBorderIcons.Contains(biSystemMenu))
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (FBorderIcons.Contains(biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
  if (FBorderIcons.Contains(biMaximize)) flags |= Qt::WindowMaximizeButtonHint;
  window->setWindowFlags(flags);
  if (FBorderStyle == bsSingle) window->setFixedSize(Width(), Height());
  return window;
}

void TForm::ApplyCaption() { Widget()->setWindowTitle(AnsiToQString(Caption())); }
