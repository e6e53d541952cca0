// What the GUI tests of every test program that links gui_test_support share: the application
// object (made once for the test program, on Qt's offscreen platform unless the caller chose
// another, with the desktop UI service installed), an answerer for modal message boxes, a hook
// for the next modal window (or the one of a name), the one way a GUI test waits (for a condition
// while the event loop runs, never for a time), and a check that a window's captions show whole.
#pragma once

#include <gtest/gtest.h>

#include <QEvent>
#include <QPoint>
#include <QRgb>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Colors.h"

class QFileDialog;
class QImage;
class QTimer;
class QWidget;

// Answers every message box that opens while it lives, keeping its text and title (ANSI).
class TMessageBoxCatcher {
public:
  TMessageBoxCatcher();
  ~TMessageBoxCatcher();

  std::vector<std::string> Texts;
  std::vector<std::string> Titles;

private:
  std::unique_ptr<QTimer> FTimer;
};

// How long a GUI test waits for what it expects before it fails: far more than a loaded machine
// under the sanitizers takes, far less than CTest's limit for a whole test program.
inline constexpr std::chrono::seconds GuiPatience{30};

// Runs the event loop, and the deletions it put off, until done() holds. Fails once patience has
// passed, saying how long it waited; the caller adds the state it saw:
// ASSERT_TRUE(PumpUntil([&] { return label->text() == "3"; })) << label->text().toStdString();
testing::AssertionResult PumpUntil(const std::function<bool()>& done,
                                   std::chrono::milliseconds patience = GuiPatience);
// Waits until the window of widget is shown on the screen.
testing::AssertionResult WaitExposed(QWidget* widget);
// Waits until the window of widget is shown and is the active window, so that the focus and
// selection a test reads in it are the ones a user would see. The failure names the window that
// is active instead and the widget with the focus.
testing::AssertionResult WaitActive(QWidget* widget);

// Runs action once on the next modal window (a dialog's exec, a modal form) when it is up and
// active, so that the action may read its focus and selection. A window awaited longer than
// GuiPatience fails the test and is dealt with all the same (the action runs on it if it is up
// but not active; any other modal window up is cancelled), and so is the window still up
// GuiPatience after the action: the test ends at its own checks instead of staying in the modal
// loop. A window still awaited when its test ends fails that test and is forgotten, never
// answering a later test's window.
void WhenModalAppears(std::function<void(QWidget*)> action);
// The same for the modal window of that object name. Inside a modal window (the designer opened
// by its report) the window already up is passed over, as is any other.
void WhenModalAppears(const std::string& objectName, std::function<void(QWidget*)> action);

// Chooses path, a folder or a file, in Qt's own file dialog as a person does: goes to its folder
// and, for a file, types its name. Unlike QFileDialog::selectFile, which leaves the name box alone
// while it has the focus, this does not depend on whether the dialog is active yet. The caller
// then accepts or cancels.
void ChooseInFileDialog(QFileDialog* dialog, const QString& path);

// Checks every visible label, button and box title of a shown window: none is blank (a button
// may show only its icon, a label only its picture), each is given at least the size its text asks
// for in its font, and none overlaps another control of its parent.
void ExpectCaptionsWhole(QWidget* window);

// The left button as the toolkit delivers it to the widget it was pressed on, at a point of that
// widget: a press or a release, or a move with the button held (held false: with no button).
// Held from the press to the release, every move reaches that widget wherever the mouse is.
void SendLeftMouse(QWidget* widget, QEvent::Type type, QPoint at, bool held = true);

// The pixel Qt paints for a colour of the platform (system colours resolved), for pixel probes.
QRgb Rgb(TColor color);
// The share, from 0 to 1, of widget's own picture that a grab of the whole screen shows where the
// widget lies (a window: where the X server shows it): how far the window manager stacked it above
// the others, and it was painted.
double ShownShare(QWidget* widget, const QImage& screen);
// On a desktop with a window manager: waits, doing nothing to the windows itself, until widget's
// window is the active one and the screen shows it above the others (ShownShare over 0.9), as a
// person needs it to reach it. The screen last seen is saved as screenshot in
// QUELVIMO_SCREENSHOT_DIR when that is set.
testing::AssertionResult WaitOnTop(QWidget* widget, const char* screenshot);
