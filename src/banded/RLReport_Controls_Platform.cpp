// What a control is linked to of the platform's components: the platform controls placed on it,
// the frame it sits in, the window it lies on, and how frames nest among the children of a
// site's passes. Reads the platform only through TRLPlatformControls; owns none of what it links.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "banded/RLReport_Controls.h"

namespace banded {

TRLPlatformLinks::~TRLPlatformLinks() {
  for (TComponent* foreign : FForeign) foreign->RemoveFreeNotification(&FControl);
  if (FFrame) FFrame->RemoveFreeNotification(&FControl);
  if (FWindow) FWindow->RemoveFreeNotification(&FControl);
}

bool TRLPlatformLinks::Insert(TComponent* control) {
  if (!control || std::find(FForeign.begin(), FForeign.end(), control) != FForeign.end())
    return false;
  FForeign.push_back(control);
  control->FreeNotification(&FControl);
  return true;
}

void TRLPlatformLinks::Remove(TComponent* control) {
  const auto at = std::find(FForeign.begin(), FForeign.end(), control);
  if (at == FForeign.end()) return;
  FForeign.erase(at);
  control->RemoveFreeNotification(&FControl);
}

bool TRLPlatformLinks::SetFrame(TComponent* frame) {
  if (frame == FFrame) return false;
  if (FFrame) FFrame->RemoveFreeNotification(&FControl);
  FFrame = frame;
  if (FFrame) FFrame->FreeNotification(&FControl);
  return true;
}

bool TRLPlatformLinks::InHiddenFrame() const {
  const TRLPlatformControls& platform = RLPlatformControls();
  for (const TComponent* frame = FFrame; frame; frame = platform.ParentFrame(*frame))
    if (!platform.Visible(*frame)) return true;
  return false;
}

TPoint TRLPlatformLinks::FrameOffset() const {
  const TRLPlatformControls& platform = RLPlatformControls();
  int64_t x = 0, y = 0;
  for (const TComponent* frame = FFrame; frame; frame = platform.ParentFrame(*frame)) {
    const TRLPlatformControls::TBounds place = platform.Bounds(*frame);
    x += place.Left;
    y += place.Top;
  }
  return Point(ClampToInt(x), ClampToInt(y));
}

void TRLPlatformLinks::SetWindow(TComponent* window) {
  if (window == FWindow) return;
  if (FWindow) FWindow->RemoveFreeNotification(&FControl);
  FWindowHook.reset();
  FWindow = window;
  if (!window) return;
  window->FreeNotification(&FControl);
  FWindowHook = RLPlatformControls().AttachWindow(FControl, *window);
}

void TRLPlatformLinks::Forget(const TComponent* component) {
  if (component == FFrame) FFrame = nullptr;
  if (component == FWindow) {
    FWindow = nullptr;
    FWindowHook.reset();
  }
  std::erase_if(FForeign, [component](const TComponent* control) { return control == component; });
}

TRLCustomControl* TRLPlatformLinks::InnermostControl(const TComponent& control) const {
  if (!RLPlatformControls().IsFrame(control)) return nullptr;
  const std::vector<TPassChild> held = FrameContents(&control, {});
  if (held.empty()) return nullptr;
  if (held.front().Library) return held.front().Library;
  return InnermostControl(*held.front().Foreign);
}

std::vector<TRLPlatformLinks::TPassChild> TRLPlatformLinks::FrameContents(const TComponent* frame,
                                                                          TPoint offset) const {
  std::vector<std::pair<int, TPassChild>> indexed;
  for (TRLCustomControl* child : FControl.FChildren.List())
    if (child->FPlatform.FFrame == frame)
      indexed.push_back({child->ComponentIndex(), TPassChild{child, nullptr, offset}});
  const auto addForeign = [&](TComponent* control) {
    indexed.push_back({control->ComponentIndex(), TPassChild{nullptr, control, offset}});
  };
  if (frame)
    for (TComponent* control : RLPlatformControls().FrameControls(*frame)) addForeign(control);
  else
    for (TComponent* control : FForeign) addForeign(control);
  std::stable_sort(indexed.begin(), indexed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TPassChild> children;
  children.reserve(indexed.size());
  for (const auto& entry : indexed) children.push_back(entry.second);
  return children;
}

std::vector<TRLPlatformLinks::TPassChild> TRLPlatformLinks::PassChildren() const {
  std::vector<TPassChild> children;
  AppendPassChildren(nullptr, {}, children);
  return children;
}

void TRLPlatformLinks::AppendPassChildren(const TComponent* frame, TPoint offset,
                                          std::vector<TPassChild>& children) const {
  const TRLPlatformControls& platform = RLPlatformControls();
  for (const TPassChild& child : FrameContents(frame, offset)) {
    const TComponent* inner = child.Foreign;
    if (!inner || !platform.IsFrame(*inner)) {
      children.push_back(child);
    } else if (platform.Visible(*inner)) {
      const TRLPlatformControls::TBounds place = platform.Bounds(*inner);
      AppendPassChildren(inner, Point(offset.X + place.Left, offset.Y + place.Top), children);
    }
  }
}

}  // namespace banded
