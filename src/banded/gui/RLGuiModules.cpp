// The windows the core asks for, made from the Qt windows of this folder, and their start.
#include "banded/gui/RLGuiModules.h"

#include "banded/RLWindows.h"
#include "banded/gui/RLFeedBack.h"
#include "banded/gui/RLForeign.h"
#include "banded/gui/RLPreviewForm.h"
#include "banded/gui/RLPrintDialog.h"

namespace banded {

namespace {

class TRLQtWindows : public TRLWindows {
public:
  bool Available() const override { return RLDisplayAvailable(); }
  std::unique_ptr<TRLProgressWindow> NewProgressWindow(std::string_view caption,
                                                       int barCount) override {
    return std::make_unique<TfrmRLFeedBack>(caption, barCount);
  }
  bool ExecutePrintDialog() override {
    TRLPrintDialog dialog;
    return dialog.Execute();
  }
  void PreviewPages(TRLGraphicStorage& store, const TRLPreviewWindowOptions& options) override {
    PreviewPageStore(store, true, options);
  }
};

TRLQtWindows& QtWindows() {
  static TRLQtWindows windows;
  return windows;
}

TRLQtPlatformControls& QtPlatformControls() {
  static TRLQtPlatformControls controls;
  return controls;
}

}  // namespace

void RegisterBandedGui() {
  SetRLWindows(&QtWindows());
  SetRLPlatformControls(&QtPlatformControls());
}

void UnregisterBandedGui() {
  if (&RLPlatformControls() == &QtPlatformControls()) SetRLPlatformControls(nullptr);
  if (&RLWindows() == &QtWindows()) SetRLWindows(nullptr);
}

}  // namespace banded
