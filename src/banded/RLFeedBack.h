// The small stay-on-top window that shows how far a long operation of the banded library has
// gone (a filter run, a report generation) and offers a Cancel button. It cancels nothing
// itself: the operation reads Cancelled() each time it steps the bar. Qt classes are only named
// here; the window is built in code in the .cpp.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// Text of the error raised when a window is asked for where none can be made.
namespace rlfeedbacktext {
inline constexpr const char* NoDisplay = "A window cannot be shown without a display";
}  // namespace rlfeedbacktext

// True when the process has a graphical application object, without which no window can be
// made (a service without a display); the banded library then works without its windows.
bool RLWindowsAvailable();

class TfrmRLFeedBack {
public:
  // Builds the hidden window titled caption with barCount bars (at least one), driving the
  // first. Main thread only; raises Exception "A window cannot be shown without a display"
  // when RLWindowsAvailable() is false.
  TfrmRLFeedBack(std::string_view caption, int barCount);
  ~TfrmRLFeedBack();
  TfrmRLFeedBack(const TfrmRLFeedBack&) = delete;
  TfrmRLFeedBack& operator=(const TfrmRLFeedBack&) = delete;

  // Shows the window without waiting and gives it the focus.
  void Show();
  // The current bar counts from 0 to n.
  void SetMax(int n);
  // The phase text above the bars, painted at once.
  void SetPhase(std::string_view text);
  // Advances the current bar by one, then handles the pending window messages, which is where a
  // click on Cancel is seen.
  void Step();
  // The next bar becomes the current one (the last stays current).
  void NextBar();
  // What the Cancel button (and the Escape key) does.
  void BitBtnCancelClick() { FCancelled = true; }
  bool Cancelled() const { return FCancelled; }

  QWidget* Window() const { return FWindow.get(); }
  QLabel* LabelPhase() const { return FLabelPhase; }
  QProgressBar* ProgressBar() const { return FBars.front(); }
  QPushButton* BitBtnCancel() const { return FBitBtnCancel; }
  // Every bar in order, ProgressBar first; owned by the window.
  const std::vector<QProgressBar*>& Bars() const { return FBars; }
  int CurrentBar() const { return FCurrentBar; }

private:
  void AddBar(int top);

  std::unique_ptr<QWidget> FWindow;
  QLabel* FLabelPhase = nullptr;
  QPushButton* FBitBtnCancel = nullptr;
  std::vector<QProgressBar*> FBars;
  int FCurrentBar = 0;
  bool FCancelled = false;
};
