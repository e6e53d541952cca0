// The application object and forms over QApplication (or QGuiApplication off screen when
// headless). The
// program keeps running with every window hidden: only Terminate ends the loop. Nothing here
// waits on a display that may not exist; headless code paths never touch QWidget.
#include "platform/gui/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTranslator>
#include <QWidget>
#include <algorithm>

#include "platform/graphics/qt/QtCanvas.h"
#include "platform/gui/QtBridge.h"
#include "platform/gui/StdCtrls.h"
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

// The window of a form: a form without a system menu has no close button, and closing it by
// other means (a window manager key) is refused; otherwise the form decides (TCustomForm::Close).
// Moves and resizes the window system reports (the user's) are copied into the form's bounds.
// Characters typed in the window reach the form's KeyPress first: an application-wide filter
// sees each key before the control it is aimed at.
class TFormWindow : public QWidget {
public:
  explicit TFormWindow(TCustomForm* form) : Form(form) {
    QCoreApplication::instance()->installEventFilter(this);
  }

protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) RunEventHandler([this] { Form->Activate(); });
    if (event->type() == QEvent::WindowDeactivate)
      RunEventHandler([this] {
        if (Form->OnDeactivate) Form->OnDeactivate(Form);
      });
    return QWidget::event(event);
  }
  void paintEvent(QPaintEvent*) override {
    if (!Form->OnPaint && !Form->Canvas()) return;
    const QImage* image = nullptr;
    RunEventHandler([this, &image] { image = &Form->PaintedImage(); });
    if (image) QPainter(this).drawImage(0, 0, *image);
  }
  // Enter and Esc that the control with the focus left.
  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    bool used = false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
      RunEventHandler(
          [this, key, &used] { used = Form->ClickDefaultButton(key == Qt::Key_Escape); });
    if (!used) QWidget::keyPressEvent(event);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || TypedCharacterForwarding() ||
        !watched->isWidgetType())
      return false;
    auto* target = static_cast<QWidget*>(watched);
    if (target->window() != this) return false;
    if (type == QEvent::KeyRelease) {
      Previewed = nullptr;
      // A release goes on to the parents too: the form sees it once, where it was aimed.
      if (event == Released && ReleasedAt && target->isAncestorOf(ReleasedAt)) return false;
      Released = event;
      ReleasedAt = target;
      if (target != this && !Form->KeyPreview()) return false;
      return PreviewKeyUp(static_cast<QKeyEvent*>(event));
    }
    // A key a control leaves goes on to its parents, the window last: it was the control's. A
    // new key event may come at the address of the one before (Ctrl held, then Z), so the key
    // tells them apart.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (event == Previewed && key == PreviewedKey && PreviewedAt &&
        target->isAncestorOf(PreviewedAt))
      return false;
    Previewed = event;
    PreviewedKey = key;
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
  // target gets the changed character instead. The form's OnKeyDown sees the key first.
  bool PreviewKey(QWidget* target, QKeyEvent* event) {
    bool used = false;
    RunEventHandler([this, target, event, &used] {
      std::uint16_t key = VirtualKeyCode(*event);
      if (key && Form->OnKeyDown) {
        Form->OnKeyDown(Form, key, ShiftStateOf(event->modifiers()));
        if (key == 0) {
          event->accept();
          used = true;
          return;
        }
      }
      used = HandleTypedCharacter(target, event, [this](char& typed) { Form->KeyPress(typed); });
    });
    return used;
  }
  // True when the form's OnKeyUp set the key to 0: the control it was aimed at does not see it.
  bool PreviewKeyUp(QKeyEvent* event) {
    std::uint16_t key = VirtualKeyCode(*event);
    if (!key || !Form->OnKeyUp) return false;
    RunEventHandler(
        [this, event, &key] { Form->OnKeyUp(Form, key, ShiftStateOf(event->modifiers())); });
    return key == 0;
  }
  void UserChangedBounds() {
    RunEventHandler([this] {
      const QRect bounds = geometry();
      Form->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
      Form->BoundsChanged();
    });
  }

  TCustomForm* Form;
  // The key event the form has seen and the widget it was aimed at, until the key is released.
  const QEvent* Previewed = nullptr;
  int PreviewedKey = 0;
  QPointer<QWidget> PreviewedAt;
  // The key release the form has seen and the widget it was aimed at.
  const QEvent* Released = nullptr;
  QPointer<QWidget> ReleasedAt;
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

TCustomForm::TCustomForm(TComponent* owner) : TScrollingWinControl(owner) { SetVisible(false); }

TClass TCustomForm::StaticClass() {
  return DefineClass<TCustomForm, TScrollingWinControl>(
      "TCustomForm", [](TClassBuilder<TCustomForm>& c) {
        c.Prop("ModalResult", &TCustomForm::ModalResult, &TCustomForm::SetModalResult);
        c.Prop("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview);
        c.Prop("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle);
        c.Prop("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons);
        c.Prop("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle);
        c.Prop("Position", &TCustomForm::Position, &TCustomForm::SetPosition);
        c.Prop("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState);
        c.Prop("OnShow", &TCustomForm::OnShow);
        c.Prop("OnHide", &TCustomForm::OnHide);
        c.Prop("OnCreate", &TCustomForm::OnCreate);
        c.Prop("OnDestroy", &TCustomForm::OnDestroy);
        c.Prop("OnActivate", &TCustomForm::OnActivate);
        c.Prop("OnDeactivate", &TCustomForm::OnDeactivate);
        c.Prop("OnCloseQuery", &TCustomForm::OnCloseQuery);
        c.Prop("OnClose", &TCustomForm::OnClose);
        c.Prop("OnPaint", &TCustomForm::OnPaint);
      });
}

TClass TForm::StaticClass() {
  return DefineClass<TForm, TCustomForm>("TForm", [](TClassBuilder<TForm>&) {});
}

TClass TFrame::StaticClass() {
  return DefineClass<TFrame, TScrollingWinControl>("TFrame", [](TClassBuilder<TFrame>&) {});
}

QWidget* TFrame::CreateWidget(QWidget* parentWidget) { return new QWidget(parentWidget); }

TClass TDataModule::StaticClass() {
  return DefineClass<TDataModule, TComponent>("TDataModule", [](TClassBuilder<TDataModule>&) {});
}

TCustomForm::~TCustomForm() {
  RunEventHandler([this] {
    if (OnDestroy) OnDestroy(this);
  });
  DestroyComponents();
  DestroyWidgets();
}

void TCustomForm::MakeWindow() {
  if (!Application || Application->Headless()) throw Exception(guiforms_detail::HeadlessWindowText);
  if (Widget()) return;
  CreateWidgets(nullptr);
  WindowCreated();
  // Centred at the size its controls gave it; the form's own place follows, so that the next
  // change of its bounds keeps it there instead of taking it back to the designed corner.
  if (FPosition != poDesigned && FPosition != poDefault) {
    CentreOnScreen(Widget());
    SetBounds(Widget()->x(), Widget()->y(), Width(), Height());
  }
}

void TCustomForm::Show() {
  // Without a display the service must go on: the log tells what would have shown.
  if (!Application || Application->Headless()) {
    WriteLogLine("Form", Name().empty() ? Caption() : Name());
    return;
  }
  MakeWindow();
  if (!Visible()) {
    if (OnShow) OnShow(this);
    SetVisible(true);
  }
  switch (FWindowState) {
    case wsMinimized:
      Widget()->showMinimized();
      break;
    case wsMaximized:
      Widget()->showMaximized();
      break;
    case wsNormal:
      Widget()->show();
      break;
  }
  Widget()->raise();
  Widget()->activateWindow();
}

void TCustomForm::SetWindowState(TWindowState value) {
  FWindowState = value;
  if (!Widget() || !Visible()) return;
  if (value == wsMinimized)
    Widget()->showMinimized();
  else if (value == wsMaximized)
    Widget()->showMaximized();
  else
    Widget()->showNormal();
}

TCanvas* TCustomForm::Canvas() {
  const int width = std::max(Width(), 1), height = std::max(Height(), 1);
  if (!FCanvas || FCanvas->Image().width() != width || FCanvas->Image().height() != height)
    FCanvas = std::make_unique<TImageCanvas>(width, height);
  return FCanvas.get();
}

const QImage& TCustomForm::PaintedImage() {
  TCanvas& canvas = *Canvas();
  const TColor brushColor = canvas.Brush().Color();
  const TBrushStyle brushStyle = canvas.Brush().Style();
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(TRect{0, 0, Width(), Height()});
  canvas.Brush().SetColor(brushColor);
  canvas.Brush().SetStyle(brushStyle);
  if (OnPaint) OnPaint(this);
  return FCanvas->Image();
}

TButton* TCustomForm::FindButton(bool cancel) const {
  std::vector<const TWinControl*> pending{this};
  while (!pending.empty()) {
    const TWinControl* parent = pending.back();
    pending.pop_back();
    for (int k = 0; k < parent->ControlCount(); ++k) {
      TControl* control = parent->Controls(k);
      if (auto* button = dynamic_cast<TButton*>(control))
        if (cancel ? button->Cancel() : button->Default()) return button;
      if (auto* window = dynamic_cast<TWinControl*>(control))
        pending.insert(pending.begin(), window);
    }
  }
  return nullptr;
}

bool TCustomForm::ClickDefaultButton(bool cancel) {
  TButton* button = FindButton(cancel);
  if (!button || !button->Visible() || !button->Enabled()) return false;
  button->Click();
  return true;
}

int TCustomForm::ShowModal() {
  if (!Application || Application->Headless()) {
    const TButton* button = FindButton(false);
    FModalResult = button && button->ModalResult() != mrNone ? button->ModalResult() : mrCancel;
    // A script may give a button any number as its result.
    const std::string answer = FModalResult >= mrNone && FModalResult <= mrNo
                                   ? ModalResultName(TModalResult(FModalResult))
                                   : std::to_string(FModalResult);
    WriteAnswerLogLine("Form", Name().empty() ? Caption() : Name(), answer);
    return FModalResult;
  }
  if (Visible()) throw Exception(guiforms_detail::VisibleModalText);
  // A handler freeing the form while it is shown has it freed after the show.
  TEventScope running;
  MakeWindow();
  FModalResult = mrNone;
  QEventLoop loop;
  struct TModalState {
    TCustomForm& form;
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

void TCustomForm::SetModalResult(int value) {
  FModalResult = value;
  if (FModalLoop && value != mrNone) FModalLoop->exit();
}

bool TCustomForm::CloseModal() {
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

void TCustomForm::Close() {
  // OnClose may free the form (caFree's old meaning): not before Close is done with it.
  TEventScope running;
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

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TCustomForm::SetClientSize(int width, int height) {
  SetBounds(Left(), Top(), width, height);
  if (Widget() && !Resizable()) Widget()->setFixedSize(Width(), Height());
}

void TCustomForm::Hide() {
  const bool shown = Visible();
  SetVisible(false);
  if (Widget()) Widget()->hide();
  if (shown && OnHide) OnHide(this);
}

QWidget* TCustomForm::CreateWidget(QWidget*) {
  auto* window = new guiforms_detail::TFormWindow(this);
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (FBorderIcons.Contains(biSystemMenu))
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (FBorderIcons.Contains(biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
  if (FBorderIcons.Contains(biMaximize) && FBorderStyle != bsDialog)
    flags |= Qt::WindowMaximizeButtonHint;
  if (FBorderIcons.Contains(biHelp)) flags |= Qt::WindowContextHelpButtonHint;
  if (FBorderStyle == bsNone) flags = Qt::Window | Qt::FramelessWindowHint;
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
    flags = (flags & ~Qt::Window) | Qt::Tool;
  if (FFormStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  window->setWindowFlags(flags);
  if (!Resizable()) window->setFixedSize(Width(), Height());
  return window;
}

void TCustomForm::ApplyCaption() { Widget()->setWindowTitle(AnsiToQString(Caption())); }

void CenterWindowOnScreen(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  const QSize size = window->frameGeometry().size();
  const int left = (area.width() - size.width()) / 2;
  const int top = (area.height() - size.height()) / 2;
  const TRect placed = FitRectToScreen(Rect(left, top, left + size.width(), top + size.height()),
                                       TSize{area.width(), area.height()});
  window->move(area.x() + placed.Left, area.y() + placed.Top);
}

TRect FitRectToScreen(const TRect& rect, TSize screen) {
  int dx = std::min(0, screen.cx - rect.Right);
  int dy = std::min(0, screen.cy - rect.Bottom);
  dx = std::max(dx, -rect.Left);
  dy = std::max(dy, -rect.Top);
  return Rect(rect.Left + dx, rect.Top + dy, rect.Right + dx, rect.Bottom + dy);
}
