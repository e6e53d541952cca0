// The borderless window the designer's drop-down palettes and lists open in (colour and line
// selectors, the workspace's field list, the inspector's lists, the code editor's completion). It
// closes and frees itself, with everything on it, as soon as the user turns elsewhere; it keeps
// no state of its own beyond the moment it last did so.
#pragma once

#include <QWidget>

class QCloseEvent;

namespace report {

// The tick count (milliseconds of a monotonic clock, wrapping as a 32-bit count) at which a popup
// window last lost activation. A control that opens a popup compares a button press with it, so
// that the click that closed a list does not open it again.
extern int PopupCloseTick;
// The monotonic clock's milliseconds, on the same scale as PopupCloseTick.
int PopupTickCount();

class TvdxPopupForm : public QWidget {
public:
  // A hidden popup on the screen of owner's window (null for none); the caller places it, puts
  // its content on it and shows it.
  explicit TvdxPopupForm(QWidget* owner);

  // However the window closes (a click elsewhere, another window activated, its owner closing
  // it once a choice is made), PopupCloseTick is set first.
  // 0 while the window is only looked at: closing then frees it. A caller that takes a result
  // from the window sets another value and frees it itself.
  int ModalResult = 0;

protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace report
