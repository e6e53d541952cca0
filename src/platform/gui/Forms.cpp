// The application object and forms over QApplication (or QGuiApplication off screen when
// headless). The
// program keeps running with every window hidden: only Terminate ends the loop. Nothing here
// waits on a display that may not exist; headless code paths never touch QWidget.
#include "platform/gui/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPointer>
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
#include "platform/rtti/Published.h"
#include "platform/ui/UiService.h"

TApplication* Application = nullptr;

namespace {
namespace guiforms_detail {

constexpr const char* HeadlessWindowText = "A window cannot be shown without a display";
constexpr const char* UnknownExceptionText = "Unknown exception";
constexpr const char* VisibleModalText = "Cannot make a visible window modal";

// The key a typed character stands for, for a key event made anew from a changed character:
// the control keys by name, other characters by their upper case, as Qt numbers its keys.
int CharacterKey(QChar character) {
  switch (character.unicode()) {
    case '\r':
      return Qt::Key_Return;
    case '\x1b':
      return Qt::Key_Escape;
    case '\b':
      return Qt::Key_Backspace;
    case '\t':
      return Qt::Key_Tab;
    default:
      return character.unicode() < ' ' ? int(Qt::Key_unknown) : int(character.toUpper().unicode());
  }
}

bool EnvironmentNames(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// The window of a form: a form without a system menu has no close button, and closing it by
// other means (a window manager key) is refused; otherwise the form decides (TForm::Close).
// Moves and resizes the window system reports (the user's) are copied into the form's bounds.
// Characters typed in the window reach the form's KeyPress first: an application-wide filter
// sees each key before the control it is aimed at.
class TFormWindow : public QWidget {
public:
  explicit TFormWindow(TForm* form) : Form(form) {
    QCoreApplication::instance()->installEventFilter(this);
  }

protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) RunEventHandler([this] { Form->Activate(); });
    return QWidget::event(event);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || Forwarding ||
        !watched->isWidgetType())
      return false;
    auto* target = static_cast<QWidget*>(watched);
    if (target->window() != this) return false;
    if (type == QEvent::KeyRelease) {
      Previewed = nullptr;
      return false;
    }
    // A key a control leaves goes on to its parents, the window last: it was the control's.
    if (event == Previewed && PreviewedAt && target->isAncestorOf(PreviewedAt)) return false;
    Previewed = event;
    PreviewedAt = target;
    if (target != this && !Form->KeyPreview()) return false;
    return PreviewKey(target, static_cast<QKeyEvent*>(event));
  }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (Form->BorderIcons().Contains(biSystemMenu)) RunEventHandler([this] { Form->Close(); });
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
  // True when the key is swallowed: the form set it to 0, or changed it, in which case the
  // target gets the changed character instead.
  bool PreviewKey(QWidget* target, QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() != 1) return false;
    const std::string ansi = QStringToAnsi(text);
    // A character the ANSI code page lacks cannot be handed over faithfully.
    if (ansi.size() != 1 || (ansi[0] == '?' && text[0] != QLatin1Char('?'))) return false;
    char key = ansi[0];
    RunEventHandler([this, &key] { Form->KeyPress(key); });
    if (key == ansi[0]) return false;
    event->accept();
    if (key == 0) return true;
    const QString changed = AnsiToQString(std::string_view(&key, 1));
    QKeyEvent replacement(QEvent::KeyPress, CharacterKey(changed[0]), event->modifiers(), changed,
                          event->isAutoRepeat());
    Forwarding = true;
    QCoreApplication::sendEvent(target, &replacement);
    Forwarding = false;
    return true;
  }
  void UserChangedBounds() {
    RunEventHandler([this] {
      const QRect bounds = geometry();
      Form->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
      Form->BoundsChanged();
    });
  }

  TForm* Form;
  // The key event the form has seen and the widget it was aimed at, until the key is released.
  const QEvent* Previewed = nullptr;
  QPointer<QWidget> PreviewedAt;
  // Set while a changed key is handed to its control, which the form must not see again.
  bool Forwarding = false;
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
    static char platformOption[] = "-platform";
    static char offscreen[] = "offscreen";
    FArgv.assign(argv, argv + argc);
    FArgv.insert(FArgv.end(), {platformOption, offscreen, nullptr});
    FArgc = argc + 2;
    FQtApplication = std::make_unique<QGuiApplication>(FArgc, FArgv.data());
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

TClass TApplication::StaticClass() {
  return DefineClass<TApplication, TComponent>("TApplication", [](TClassBuilder<TApplication>&) {});
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Minimize() {
  if (FHeadless) return;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) window->showMinimized();
}

void TApplication::Restore() {
  if (FHeadless) return;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isMinimized()) window->showNormal();
}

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

TClass TForm::StaticClass() {
  return DefineClass<TForm, TWinControl>("TForm", [](TClassBuilder<TForm>& c) {
    c.Prop("ModalResult", &TForm::ModalResult, &TForm::SetModalResult);
    c.Prop("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview);
    c.Prop("OnShow", &TForm::OnShow);
    c.Prop("OnActivate", &TForm::OnActivate);
    c.Prop("OnCloseQuery", &TForm::OnCloseQuery);
    c.Prop("OnClose", &TForm::OnClose);
    c.Prop("OnKeyPress", &TForm::OnKeyPress);
  });
}

TForm::~TForm() {
  DestroyComponents();
  DestroyWidgets();
}

void TForm::MakeWindow() {
  if (!Application || Application->Headless()) throw Exception(guiforms_detail::HeadlessWindowText);
  if (Widget()) return;
  CreateWidgets(nullptr);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = Widget()->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    Widget()->move(frame.topLeft());
  }
  WindowCreated();
}

void TForm::Show() {
  MakeWindow();
  if (!Visible()) {
    if (OnShow) OnShow(this);
    SetVisible(true);
  }
  Widget()->show();
  Widget()->raise();
  Widget()->activateWindow();
}

int TForm::ShowModal() {
  if (!Application || Application->Headless()) {
    FModalResult = mrOk;
    WriteAnswerLogLine("Form", Name().empty() ? Caption() : Name(), ModalResultName(mrOk));
    return FModalResult;
  }
  if (Visible()) throw Exception(guiforms_detail::VisibleModalText);
  MakeWindow();
  FModalResult = mrNone;
  QEventLoop loop;
  struct TModalState {
    TForm& form;
    ~TModalState() {
      form.FModalLoop = nullptr;
      form.Hide();
      // A handler may have freed the window meanwhile.
      if (form.Widget()) form.Widget()->setWindowModality(Qt::NonModal);
    }
  } state{*this};
  Widget()->setWindowModality(Qt::ApplicationModal);
  FModalLoop = &loop;
  Show();
  for (;;) {
    if (FModalResult == mrNone && !Application->Terminated()) loop.exec();
    if (Application->Terminated()) {
      FModalResult = mrCancel;
      break;
    }
    if (FModalResult != mrNone && CloseModal()) break;
  }
  return FModalResult;
}

void TForm::SetModalResult(int value) {
  FModalResult = value;
  if (FModalLoop && value != mrNone) FModalLoop->exit();
}

bool TForm::CloseModal() {
  TCloseAction action = caNone;
  // A handler that raises keeps the form open.
  RunEventHandler([this, &action] {
    if (!CloseQuery()) return;
    TCloseAction chosen = caHide;
    if (OnClose) OnClose(this, chosen);
    action = chosen;
  });
  if (action == caNone) FModalResult = mrNone;
  return action != caNone;
}

void TForm::Close() {
  if (FModalLoop) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caHide || action == caFree)
    Hide();
  else if (action == caMinimize && Widget())
    Widget()->showMinimized();
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TForm::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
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
