// The small stay-on-top window that shows how far a long operation of the banded library has
// gone (a filter run, a report generation) and offers a Cancel button: the progress window of
// banded/RLWindows.h. Qt classes are only named here; the window is built in code in the .cpp.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "banded/RLWindows.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace banded {

// True when the process has a graphical application object, without which no window can be
// made (a service without a display).
bool RLDisplayAvailable();

class TfrmRLFeedBack : public TRLProgressWindow {
public:
  // Builds the hidden window titled caption with barCount bars (at least one), driving the
  // first. Main thread only; raises Exception "A window cannot be shown without a display"
  // when RLDisplayAvailable() is false.
  TfrmRLFeedBack(std::string_view caption, int barCount);
  ~TfrmRLFeedBack() override;
  TfrmRLFeedBack(const TfrmRLFeedBack&) = delete;
  TfrmRLFeedBack& operator=(const TfrmRLFeedBack&) = delete;

  void Show() override;
  void SetMax(int n) override;
  void SetPhase(std::string_view text) override;
  void Step() override;
  void NextBar() override;
  // What the Cancel button (and the Escape key) does.
  void BitBtnCancelClick() { FCancelled = true; }
  bool Cancelled() const override { return FCancelled; }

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

}  // namespace banded
