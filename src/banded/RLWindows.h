// The banded library's windows as its core sees them: the progress of a long operation (a filter
// run, a report generation), the print dialog and the preview. The windows are Qt widgets of
// banded/gui, installed at start-up by the programs that link it; without them (the default) no
// window can be made: no progress is shown, and asking for the print dialog or the preview
// raises, as asking for them without a display does.
#pragma once

#include <memory>
#include <string_view>

namespace banded {

class TRLGraphicStorage;
struct TRLPreviewWindowOptions;

// Text of the error raised when a window is asked for where none can be made.
namespace rlwindowstext {
inline constexpr const char* NoDisplay = "A window cannot be shown without a display";
}  // namespace rlwindowstext

// A small stay-on-top window with one or more bars and a Cancel button. It cancels nothing
// itself: the operation reads Cancelled() each time it steps the bar.
class TRLProgressWindow {
public:
  virtual ~TRLProgressWindow() = default;
  // Shows the window without waiting and gives it the focus.
  virtual void Show() = 0;
  // The current bar counts from 0 to n.
  virtual void SetMax(int n) = 0;
  // The phase text above the bars, painted at once.
  virtual void SetPhase(std::string_view text) = 0;
  // Advances the current bar by one, then handles the pending window messages, which is where a
  // click on Cancel is seen.
  virtual void Step() = 0;
  // The next bar becomes the current one (the last stays current).
  virtual void NextBar() = 0;
  virtual bool Cancelled() const = 0;
};

// The windows of the banded library. Main thread only.
class TRLWindows {
public:
  virtual ~TRLWindows() = default;
  // True when windows can be made (the process has a graphical application object).
  virtual bool Available() const;
  // The hidden progress window titled caption with barCount bars (at least one), driving the
  // first. Raises Exception "A window cannot be shown without a display" when no window can be
  // made.
  virtual std::unique_ptr<TRLProgressWindow> NewProgressWindow(std::string_view caption,
                                                               int barCount);
  // The print dialog over PrintParams and the printer: true when it was closed with the apply
  // or the print button, false for Cancel. Raises as NewProgressWindow.
  virtual bool ExecutePrintDialog();
  // Shows store in a modal preview window with the defaults' zoom and options; returns once the
  // window is closed. Raises as NewProgressWindow.
  virtual void PreviewPages(TRLGraphicStorage& store, const TRLPreviewWindowOptions& options);
};

// The windows installed, else the default ones.
TRLWindows& RLWindows();
// Installs windows (null: back to the default) and returns the ones installed before; the caller
// keeps ownership and uninstalls them before freeing them.
TRLWindows* SetRLWindows(TRLWindows* windows);

// True when the process can show the library's windows; the banded library then works without
// them.
bool RLWindowsAvailable();

}  // namespace banded
