// What GUI code needs where our objects meet Qt's: text conversion between ANSI and QString,
// and the guard every Qt callback runs our handlers through, because an exception must never
// unwind through Qt's event loop. Only GUI .cpp files include this header (it pulls in Qt).
#pragma once

#include <QString>
#include <string>
#include <string_view>

// ANSI (Windows-1252) text as a QString, and back (characters 1252 lacks become "?").
QString AnsiToQString(std::string_view ansi);
std::string QStringToAnsi(const QString& text);

class QPixmap;
class QWidget;
class TImageList;

// Picture index of list with its transparent pixels, for buttons and menu items; an empty
// picture for an index the list lacks.
QPixmap ImageListPixmap(const TImageList& list, int index);

// The window a dialog belongs to: the top-level window of owner; without one, the modal window
// in front or else the active window (null when there is neither). A dialog without an owner
// may open behind a maximised modal window, which then ignores every click.
QWidget* DialogOwner(QWidget* owner);

// Hands the exception being handled to the application object's handler (Forms.h), or writes
// it to stderr when there is no application object. Call only inside a catch block.
void HandleCurrentException();

// Runs an event handler called from Qt; whatever it raises goes to HandleCurrentException.
template <typename F>
void RunEventHandler(F&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    HandleCurrentException();
  }
}
