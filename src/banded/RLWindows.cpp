// The default windows: none can be made, so a caller that needs one gets the error a process
// without a display gives.
#include "banded/RLWindows.h"

#include <utility>

#include "platform/rtl/Exceptions.h"

namespace banded {

namespace {

TRLWindows*& InstalledWindows() {
  static TRLWindows* windows = nullptr;
  return windows;
}

}  // namespace

bool TRLWindows::Available() const { return false; }

std::unique_ptr<TRLProgressWindow> TRLWindows::NewProgressWindow(std::string_view, int) {
  throw Exception(rlwindowstext::NoDisplay);
}

bool TRLWindows::ExecutePrintDialog() { throw Exception(rlwindowstext::NoDisplay); }

void TRLWindows::PreviewPages(TRLGraphicStorage&, const TRLPreviewWindowOptions&) {
  throw Exception(rlwindowstext::NoDisplay);
}

TRLWindows& RLWindows() {
  static TRLWindows defaults;
  return InstalledWindows() ? *InstalledWindows() : defaults;
}

TRLWindows* SetRLWindows(TRLWindows* windows) { return std::exchange(InstalledWindows(), windows); }

bool RLWindowsAvailable() { return RLWindows().Available(); }

}  // namespace banded
