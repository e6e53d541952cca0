// What the GUI tests of every test program that links gui_test_support share: the application
// object (made once for the test program, on Qt's offscreen platform unless the caller chose
// another, with the desktop UI service installed), an answerer for modal message boxes, a hook
// for the next modal window (or the one of a name), a pump that waits for a condition while the
// event loop runs, and a check that a window's captions show whole.
#pragma once

#include <QRgb>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Colors.h"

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

// Runs action once on the next modal window (a dialog's exec, a modal form) when it is up.
void WhenModalAppears(std::function<void(QWidget*)> action);
// Runs action once on the modal window of that object name when it is up. Inside a modal window
// (the designer opened by its report) the window already up is passed over, as is any other.
void WhenModalAppears(const std::string& objectName, std::function<void(QWidget*)> action);

// Checks every visible label, button and box title of a shown window: none is blank (a button
// may show only its icon, a label only its picture), each is given at least the size its text asks
// for in its font, and none overlaps another control of its parent.
void ExpectCaptionsWhole(QWidget* window);

// Processes messages until done() holds or timeout passes; returns done().
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The pixel Qt paints for a colour of the platform (system colours resolved), for pixel probes.
QRgb Rgb(TColor color);
