// The platform's controls for the banded library's core: foreign controls on a band painted into
// the page, the frames library controls sit in, and the platform window a tree of library
// controls lies on, which paints the tree and hands it its mouse. Installed by the windows'
// start (RLGuiModules.h).
#pragma once

#include "banded/RLReport_Controls.h"

namespace banded {

class TRLQtPlatformControls : public TRLPlatformControls {
public:
  TBounds Bounds(const TComponent& control) const override;
  bool Visible(const TComponent& control) const override;
  void SetBounds(TComponent& control, int left, int top, int width, int height) const override;
  TRLControlAlign Align(const TComponent& control) const override;
  TRLControlAnchors Anchors(const TComponent& control) const override;
  bool IsFrame(const TComponent& control) const override;
  TComponent* ParentFrame(const TComponent& control) const override;
  std::vector<TComponent*> FrameControls(const TComponent& frame) const override;
  // The control's widget grabbed; a control without a widget gets one for the time of painting,
  // under a host that is never shown on screen.
  std::unique_ptr<TBitmap> PaintControl(TComponent& control) const override;
  // Watches the application's events for those of the window's own widget, which the window may
  // make and remake at any time: after the widget painted itself the tree is painted over it,
  // under the window's platform controls, and the mouse goes to the tree as SetParentWindow says.
  std::shared_ptr<void> AttachWindow(TRLCustomControl& root, TComponent& window) const override;
};

}  // namespace banded
