// The report model's small windows as the model sees them: the progress of a long operation,
// the template password prompt and the question asked when an inherited report repeats names of
// its base. The windows themselves are Qt widgets of report/model/gui, installed at start-up;
// without a display the progress counts and cancels with no window and the questions take the
// UI service's answers, which never wait for a user.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class TComponent;

namespace report {

class TvdxProgress;

// The window of one TvdxProgress; it reads what to show from the progress.
class TvdxProgressWindow {
public:
  virtual ~TvdxProgressWindow() = default;
  // Lays the window out for the progress's settings, shows it and lets pending messages run.
  virtual void Execute() = 0;
  // The bar follows the position, the window comes to the front, pending messages run.
  virtual void PositionChanged() = 0;
  // The label shows the message at once.
  virtual void MessageChanged() = 0;
  // Hides the window; the form that was active is enabled again.
  virtual void Close() = 0;
};

// What the user chose when a report and its base have objects of the same name.
enum class TvdxInheritChoice { Cancel, DeleteDuplicates, RenameDuplicates };

// The windows of the report model. The installed one is the GUI library's; the default makes no
// window and asks through the UI service.
class TvdxForms {
public:
  virtual ~TvdxForms() = default;
  // The window of progress; null when none can be shown.
  virtual std::unique_ptr<TvdxProgressWindow> NewProgressWindow(TvdxProgress& progress);
  // The password form ("Password", "Enter the password:"), modal over owner's window: true
  // with the typed text in password when the user confirmed.
  virtual bool AskPassword(TComponent* owner, std::string& password);
  // The inherit-error form ("Inherit error", delete or rename the duplicates), modal.
  virtual TvdxInheritChoice AskInheritError(TComponent* owner);
};

// The forms installed, else the default ones.
TvdxForms& VdxForms();
// Installs forms (null: back to the default) and returns the ones installed before; the caller
// keeps ownership and uninstalls them before freeing them.
TvdxForms* SetVdxForms(TvdxForms* forms);

// The progress of a long operation (preparing, printing or exporting a report). The operation
// calls Tick or SetPosition and SetMessage, and polls Terminated, which the Cancel button sets.
// Main thread only.
class TvdxProgress {
public:
  // The bar runs from 0 to 100 until Execute; the window, when one can be shown, is made now and
  // disables the form that is active until it is hidden or freed.
  TvdxProgress();
  ~TvdxProgress();
  TvdxProgress(const TvdxProgress&) = delete;
  TvdxProgress& operator=(const TvdxProgress&) = delete;

  // Starts over: not terminated, the bar from 0 to maxValue at 0, the message, the Cancel button
  // and the bar shown or not; then the window is shown.
  void Execute(int maxValue, std::string_view message, bool showCancel, bool showProgress);
  // One step, unless the position is already at the maximum (or outside the bar's range).
  void Tick();
  // Kept within 0 and the maximum, as the bar keeps it.
  void SetPosition(int value);
  void SetMessage(std::string_view text);
  // The Cancel button: Terminated first, then the window closes.
  void Cancel();

  int Position() const { return FPosition; }
  int Max() const { return FMax; }
  const std::string& Message() const { return FMessage; }
  bool ShowCancel() const { return FShowCancel; }
  bool ShowProgress() const { return FShowProgress; }
  bool Terminated() const { return FTerminated; }
  // Null without a display.
  TvdxProgressWindow* Window() const { return FWindow.get(); }

private:
  int FPosition = 0;
  int FMax = 100;
  std::string FMessage;
  bool FShowCancel = true;
  bool FShowProgress = true;
  bool FTerminated = false;
  std::unique_ptr<TvdxProgressWindow> FWindow;
};

}  // namespace report
