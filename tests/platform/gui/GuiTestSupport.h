// What the GUI tests share: the application object (made once for the test program, on Qt's
// offscreen platform unless the caller chose another), an answerer for modal message boxes,
// and a pump that waits for a condition while the event loop runs.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;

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

// Processes messages until done() holds or timeout passes; returns done().
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
