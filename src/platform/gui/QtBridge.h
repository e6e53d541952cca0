// What GUI code needs where our objects meet Qt's: text conversion between ANSI and QString,
// and the guard every Qt callback runs our handlers through, because an exception must never
// unwind through Qt's event loop. Only GUI .cpp files include this header (it pulls in Qt).
#pragma once

#include <QColor>
#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/graphics/Colors.h"
#include "platform/ui/Mouse.h"

// ANSI (Windows-1252) text as a QString, and back (characters 1252 lacks become "?").
QString AnsiToQString(std::string_view ansi);
std::string QStringToAnsi(const QString& text);

// A colour as Qt's, system colours resolved to the screen's as ColorToRGB does.
QColor QColorOf(TColor color);

class QKeyEvent;
class QPixmap;
class QRect;
class QWidget;
class TImageList;

// The virtual-key code scripts compare Key with (VK_RETURN 13, VK_F5 116, "A" 65 ...) for a Qt
// key; 0 for a key that has none.
std::uint16_t VirtualKeyCode(const QKeyEvent& event);
// The shift-state bits of the keys and mouse buttons held; ssDouble for a double click.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {},
                         bool doubleClick = false);
// The Qt pointer shape of a cursor number (crArrow, crHourGlass ...); crDefault and numbers
// without a shape give Qt::ArrowCursor, crNone a blank pointer.
Qt::CursorShape CursorShapeOf(int cursor);

// Hands the character a key event types to handler as ANSI. When the handler changes it, the
// target gets the changed character in a key event of its own instead, and 0 swallows the key;
// answers true when the event is used up that way. Keys that type no character, or one the ANSI
// code page lacks, are left alone. A replacement being delivered is not handed over again
// (TypedCharacterForwarding), so a form and its control each see a key once.
bool HandleTypedCharacter(QWidget* target, QKeyEvent* event,
                          const std::function<void(char& key)>& handler);
bool TypedCharacterForwarding();

// Picture index of list with its transparent pixels, for buttons and menu items; an empty
// picture for an index the list lacks.
QPixmap ImageListPixmap(const TImageList& list, int index);

// The window a dialog belongs to: the top-level window of owner; without one, the modal window
// in front or else the active window (null when there is neither). A dialog without an owner
// may open behind a maximised modal window, which then ignores every click.
QWidget* DialogOwner(QWidget* owner);

// Moves window so that its frame is centred on its screen's free area (the primary screen for a
// window not shown yet, where the frame is still its client rectangle).
void CentreOnScreen(QWidget* window);

// Resizes window to its own size, or the free area of the primary screen where that is smaller,
// and centres it there: where a window opens that was never placed.
void PlaceAtDefaultBounds(QWidget* window);

// From now on, window (a top-level window) comes back at its last bounds when it leaves the
// maximised state, whichever way it was maximised: a window manager that first maps a window
// maximised has no other size for it and would keep the maximised one. NormalBounds answers those
// bounds (client rectangle, screen coordinates); for a window not kept so, Qt's normal geometry.
void KeepNormalBounds(QWidget* window);
QRect NormalBounds(const QWidget* window);

// Gives window the bounds normal and maximises it, without showing it; it keeps its normal bounds
// (KeepNormalBounds), so that it comes back at normal.
void MaximizeWithNormalBounds(QWidget* window, const QRect& normal);

// For a modal window's change of state (call from its changeEvent on WindowStateChange): while it
// is minimised no other window of the program can be used, so they leave the screen with it (they
// are hidden: a window manager will not minimise a window without a minimise button); restored, it
// brings back those it took, and the program comes back together.
void FollowModalWindowState(QWidget& modal);

// Hands the exception being handled to the application object's handler (Forms.h), or writes
// it to stderr when there is no application object. Call only inside a catch block.
void HandleCurrentException();

class TObject;

// Marks, while it lives, that an event handler or a modal show runs: what FreeWhenIdle waits for.
class TEventScope {
public:
  TEventScope();
  ~TEventScope();
  TEventScope(const TEventScope&) = delete;
  TEventScope& operator=(const TEventScope&) = delete;
};

// Frees object at once when no event handler or modal show runs; otherwise from the event loop
// once the last of them has returned, unless someone freed it meanwhile (its owner). A script
// that frees the form or control whose event it is handling so never pulls it away under the
// running code; a modal form freed that way ends its modal show (mrCancel) first.
void FreeWhenIdle(TObject* object);

// Runs an event handler called from Qt; whatever it raises goes to HandleCurrentException.
template <typename F>
void RunEventHandler(F&& handler) noexcept {
  TEventScope scope;
  try {
    handler();
  } catch (...) {
    HandleCurrentException();
  }
}
