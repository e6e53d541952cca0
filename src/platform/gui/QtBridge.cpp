// Text conversion at the Qt edge and the last line of defence for exceptions raised by event
// handlers: Qt's event loop is not exception-safe, so nothing may leave a handler.
#include "platform/gui/QtBridge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <cstdio>
#include <exception>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/CodePages.h"

namespace {
namespace qtbridge_detail {

bool InNormalState(const QWidget& window) {
  return !(window.windowState() &
           (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

// The bounds of a window while it is neither maximised, minimised nor full screen, given back
// each time it leaves the maximised state (see KeepNormalBounds). A window manager that first
// mapped a window maximised has no other size for it. And the resize that maximises a window may
// come from the window manager just before the new state, while the window still looks normal:
// bounds taken moments before the window manager maximises it are not the normal ones.
class TNormalBoundsKeeper : public QObject {
public:
  explicit TNormalBoundsKeeper(QWidget& window) : QObject(&window) {
    Set(window.geometry());
    window.installEventFilter(this);
  }

  void Set(const QRect& normal) {
    Normal = FEarlier = normal;
    FSinceTaken.invalidate();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = static_cast<QWidget*>(watched);
    const bool normal = InNormalState(*window);
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
        // The moves and resizes of one burst (the window manager may move and resize apart) are
        // measured from the bounds before it.
        if (normal && window->geometry() != Normal) {
          if (!InBurst()) FEarlier = Normal;
          Normal = window->geometry();
          FSinceTaken.start();
        }
        break;
      case QEvent::WindowStateChange:
        if (event->spontaneous() && window->isMaximized() && InBurst()) Normal = FEarlier;
        if (normal &&
            static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMaximized))
          window->setGeometry(Normal);
        break;
      default:
        break;
    }
    return false;
  }

  QRect Normal;

private:
  // How long after a move or resize another one, or the maximised state, counts as part of the
  // same change.
  static constexpr qint64 BurstMs = 500;
  bool InBurst() const { return FSinceTaken.isValid() && FSinceTaken.elapsed() < BurstMs; }
  QRect FEarlier;
  QElapsedTimer FSinceTaken;
};

TNormalBoundsKeeper* NormalBoundsKeeperOf(const QWidget& window) {
  for (QObject* child : window.children())
    if (auto* keeper = dynamic_cast<TNormalBoundsKeeper*>(child)) return keeper;
  return nullptr;
}

struct TKeyCode {
  int QtKey;
  std::uint16_t Code;
};

// The keys whose codes do not follow from their character.
constexpr TKeyCode KeyCodes[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Backtab, 0x09},
    {Qt::Key_Return, 0x0D},    {Qt::Key_Enter, 0x0D},    {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},   {Qt::Key_Alt, 0x12},      {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},  {Qt::Key_Escape, 0x1B},   {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},     {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},     {Qt::Key_Down, 0x28},     {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},    {Qt::Key_Help, 0x2F},     {Qt::Key_Meta, 0x5B},
    {Qt::Key_Menu, 0x5D},      {Qt::Key_NumLock, 0x90},  {Qt::Key_ScrollLock, 0x91},
};

// The keypad's keys by their character.
std::uint16_t KeypadCode(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return std::uint16_t(0x60 + key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk:
      return 0x6A;
    case Qt::Key_Plus:
      return 0x6B;
    case Qt::Key_Comma:
      return 0x6C;
    case Qt::Key_Minus:
      return 0x6D;
    case Qt::Key_Period:
      return 0x6E;
    case Qt::Key_Slash:
      return 0x6F;
    default:
      return 0;
  }
}

struct TCursorShape {
  int Cursor;
  Qt::CursorShape Shape;
};

constexpr TCursorShape CursorShapes[] = {
    {crNone, Qt::BlankCursor},         {crArrow, Qt::ArrowCursor},
    {crCross, Qt::CrossCursor},        {crIBeam, Qt::IBeamCursor},
    {crSizeNESW, Qt::SizeBDiagCursor}, {crSizeNS, Qt::SizeVerCursor},
    {crSizeNWSE, Qt::SizeFDiagCursor}, {crSizeWE, Qt::SizeHorCursor},
    {crUpArrow, Qt::UpArrowCursor},    {crHourGlass, Qt::WaitCursor},
    {crDrag, Qt::DragCopyCursor},      {crNoDrop, Qt::ForbiddenCursor},
    {crHSplit, Qt::SplitHCursor},      {crVSplit, Qt::SplitVCursor},
    {crMultiDrag, Qt::DragMoveCursor}, {crSQLWait, Qt::WaitCursor},
    {crNo, Qt::ForbiddenCursor},       {crAppStart, Qt::BusyCursor},
    {crHelp, Qt::WhatsThisCursor},     {crHandPoint, Qt::PointingHandCursor},
    {crSizeAll, Qt::SizeAllCursor},
};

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

// Set while a changed character is handed to its widget.
bool Forwarding = false;

// Event handlers and modal shows running, and the objects waiting until none does.
int EventDepth = 0;
std::vector<TObjectRef> Pending;
bool FlushPosted = false;

void FreePending() {
  FlushPosted = false;
  if (EventDepth > 0) return;
  std::vector<TObjectRef> pending = std::move(Pending);
  Pending.clear();
  for (const TObjectRef& ref : pending) delete ref.Get();
}

}  // namespace qtbridge_detail
}  // namespace

QString AnsiToQString(std::string_view ansi) {
  const std::u16string wide = AnsiToWide(ansi);
  return QString::fromUtf16(wide.data(), qsizetype(wide.size()));
}

std::string QStringToAnsi(const QString& text) {
  return WideToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                        std::size_t(text.size())));
}

QPixmap ImageListPixmap(const TImageList& list, int index) {
  if (index >= list.Count()) return {};
  const TPixelImage& image = list.Image(index);
  QImage pixels(image.Width, image.Height, QImage::Format_ARGB32_Premultiplied);
  pixels.fill(Qt::transparent);
  {
    TQtCanvas canvas(&pixels);
    list.Draw(canvas, 0, 0, index);
  }
  return QPixmap::fromImage(pixels);
}

void HandleCurrentException() {
  if (Application) {
    Application->HandleException(nullptr);
    return;
  }
  try {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fputs("Unknown exception\n", stderr);
  }
}

QColor QColorOf(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QWidget* DialogOwner(QWidget* owner) {
  if (owner) return owner->window();
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

void CentreOnScreen(QWidget* window) {
  QScreen* screen = window->isVisible() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

void PlaceAtDefaultBounds(QWidget* window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window->resize(window->size().boundedTo(screen->availableGeometry().size()));
  CentreOnScreen(window);
}

void KeepNormalBounds(QWidget* window) {
  using namespace qtbridge_detail;
  TNormalBoundsKeeper* keeper = NormalBoundsKeeperOf(*window);
  if (!keeper)
    new TNormalBoundsKeeper(*window);
  else if (InNormalState(*window))
    keeper->Set(window->geometry());
}

QRect NormalBounds(const QWidget* window) {
  const qtbridge_detail::TNormalBoundsKeeper* keeper =
      qtbridge_detail::NormalBoundsKeeperOf(*window);
  return keeper ? keeper->Normal : window->normalGeometry();
}

void MaximizeWithNormalBounds(QWidget* window, const QRect& normal) {
  window->setGeometry(normal);
  KeepNormalBounds(window);
  qtbridge_detail::NormalBoundsKeeperOf(*window)->Set(normal);
  window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

namespace {
namespace qtbridge_detail {

// The windows a minimised modal window took off the screen, kept as its child. Once they are
// back, the window manager maps them when it gets to it, and may put one in front of the modal
// window and activate it: each time one of them is shown on the screen or activated, the modal
// window, the only one that takes input, is raised and activated again.
class TTakenWindows : public QObject {
public:
  explicit TTakenWindows(QWidget& modal) : QObject(&modal), FModal(modal) {}
  std::vector<QPointer<QWidget>> Windows;

  void BringBack() {
    for (const QPointer<QWidget>& window : Windows) {
      if (!window) continue;
      // Shown without taking the focus, which belongs to the modal window.
      const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
      window->setAttribute(Qt::WA_ShowWithoutActivating);
      window->show();
      window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
      window->installEventFilter(this);
      if (QWindow* handle = window->windowHandle()) handle->installEventFilter(this);
    }
    Restored = true;
    FrontModal();
  }

  bool Restored = false;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose || event->type() == QEvent::WindowActivate) FrontModal();
    return false;
  }

private:
  void FrontModal() {
    if (!FModal.isVisible() || FModal.isMinimized()) return;
    FModal.raise();
    if (!FModal.isActiveWindow()) FModal.activateWindow();
  }

  QWidget& FModal;
};

TTakenWindows* TakenWindowsOf(const QWidget& modal) {
  for (QObject* child : modal.children())
    if (auto* taken = dynamic_cast<TTakenWindows*>(child)) return taken;
  return nullptr;
}

}  // namespace qtbridge_detail
}  // namespace

void FollowModalWindowState(QWidget& modal) {
  using namespace qtbridge_detail;
  TTakenWindows* taken = TakenWindowsOf(modal);
  if (modal.isMinimized()) {
    if (taken && !taken->Restored) return;
    delete taken;
    taken = new TTakenWindows(modal);
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // The notification-area icon is a window the window manager does not manage: it stays.
      if (window == &modal || !window->isVisible() || window->isMinimized() ||
          window->windowFlags().testFlag(Qt::BypassWindowManagerHint))
        continue;
      taken->Windows.emplace_back(window);
      window->hide();
    }
    return;
  }
  if (taken && !taken->Restored) taken->BringBack();
}

std::uint16_t VirtualKeyCode(const QKeyEvent& event) {
  using namespace qtbridge_detail;
  const int key = event.key();
  if (event.modifiers() & Qt::KeypadModifier)
    if (std::uint16_t code = KeypadCode(key)) return code;
  for (const TKeyCode& entry : KeyCodes)
    if (entry.QtKey == key) return entry.Code;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return std::uint16_t(0x70 + key - Qt::Key_F1);
  // Letters and digits: Qt numbers them by their upper-case character, as the codes do.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
    return std::uint16_t(key);
  return 0;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons,
                         bool doubleClick) {
  TShiftState shift;
  if (modifiers & Qt::ShiftModifier) shift.Include(ssShift);
  if (modifiers & Qt::AltModifier) shift.Include(ssAlt);
  if (modifiers & Qt::ControlModifier) shift.Include(ssCtrl);
  if (buttons & Qt::LeftButton) shift.Include(ssLeft);
  if (buttons & Qt::RightButton) shift.Include(ssRight);
  if (buttons & Qt::MiddleButton) shift.Include(ssMiddle);
  if (doubleClick) shift.Include(ssDouble);
  return shift;
}

Qt::CursorShape CursorShapeOf(int cursor) {
  for (const qtbridge_detail::TCursorShape& entry : qtbridge_detail::CursorShapes)
    if (entry.Cursor == cursor) return entry.Shape;
  return Qt::ArrowCursor;
}

bool TypedCharacterForwarding() { return qtbridge_detail::Forwarding; }

bool HandleTypedCharacter(QWidget* target, QKeyEvent* event,
                          const std::function<void(char& key)>& handler) {
  const QString text = event->text();
  if (text.size() != 1 || qtbridge_detail::Forwarding) return false;
  const std::string ansi = QStringToAnsi(text);
  // A character the ANSI code page lacks cannot be handed over faithfully.
  if (ansi.size() != 1 || (ansi[0] == '?' && text[0] != QLatin1Char('?'))) return false;
  char key = ansi[0];
  handler(key);
  if (key == ansi[0]) return false;
  event->accept();
  if (key == 0) return true;
  const QString changed = AnsiToQString(std::string_view(&key, 1));
  QKeyEvent replacement(QEvent::KeyPress, qtbridge_detail::CharacterKey(changed[0]),
                        event->modifiers(), changed, event->isAutoRepeat());
  qtbridge_detail::Forwarding = true;
  QCoreApplication::sendEvent(target, &replacement);
  qtbridge_detail::Forwarding = false;
  return true;
}

TEventScope::TEventScope() { ++qtbridge_detail::EventDepth; }

TEventScope::~TEventScope() {
  using namespace qtbridge_detail;
  if (--EventDepth > 0 || Pending.empty() || FlushPosted) return;
  // The code that called the handler may still use the object (a button's widget finishing its
  // click): the event loop frees it once that code has returned.
  if (QCoreApplication* loop = QCoreApplication::instance()) {
    FlushPosted = true;
    QMetaObject::invokeMethod(loop, &FreePending, Qt::QueuedConnection);
  } else {
    FreePending();
  }
}

void FreeWhenIdle(TObject* object) {
  if (!object) return;
  if (qtbridge_detail::EventDepth == 0) {
    delete object;
    return;
  }
  if (auto* form = dynamic_cast<TCustomForm*>(object);
      form && form->InModalShow() && form->ModalResult() == mrNone)
    form->SetModalResult(mrCancel);
  qtbridge_detail::Pending.emplace_back(object);
}
