// The holder protocol of a control: who it follows, who follows it, and how a holder's place
// and size carry over to the bounds asked of the control. Knows nothing of sites or pages: the
// control's SetBounds and AdjustBounds decide when the rules apply.
#include <algorithm>
#include <cstdint>

#include "banded/RLReport_Controls.h"
#include "platform/rtl/FlagGuard.h"

namespace banded {

TRLHolders::~TRLHolders() {
  for (TRLCustomControl* held : FHeld)
    for (TLink& link : held->FHolders.FLinks)
      if (link.Control == &FControl) link.Control = nullptr;
  Detach(0);
  Detach(1);
}

void TRLHolders::Assign(int index, TRLCustomControl* value) {
  if (value == &FControl) value = nullptr;
  Detach(index);
  FLinks[index].Control = value;
  if (value) {
    auto& held = value->FHolders.FHeld;
    if (std::find(held.begin(), held.end(), &FControl) == held.end()) held.push_back(&FControl);
    const TPoint mine = AbsolutePosition(FControl), its = AbsolutePosition(*value);
    FLinks[index].Offset = Point(mine.X - its.X, mine.Y - its.Y);
  }
  FControl.AdjustBounds();
}

void TRLHolders::Detach(int index) {
  TRLCustomControl* old = FLinks[index].Control;
  FLinks[index].Control = nullptr;
  if (old && FLinks[1 - index].Control != old) std::erase(old->FHolders.FHeld, &FControl);
}

void TRLHolders::AssignStyle(int index, TRLHoldStyle value) {
  FLinks[index].Style = value;
  Assign(index, FLinks[index].Control);
}

void TRLHolders::AdjustHeld() {
  if (FAdjusting) return;
  TFlagGuard guard(FAdjusting);
  const std::vector<TRLCustomControl*> held = FHeld;
  for (TRLCustomControl* control : held) control->AdjustBounds();
}

void TRLHolders::Apply(int& left, int& top, int& width, int& height) const {
  for (const TLink& link : FLinks)
    if (link.Control) ApplyLink(link, left, top, width, height);
}

// The width is copied before the horizontal offset is taken, so that a right-justified control
// ends where its holder ends.
void TRLHolders::ApplyLink(const TLink& link, int& left, int& top, int& width, int& height) const {
  const TRLCustomControl& h = *link.Control;
  const TRLHoldStyle style = link.Style;
  if ((style == hsAsColumn || style == hsCopyWidth || style == hsCopySize) &&
      FControl.WidthMaySet())
    width = h.Width();
  if ((style == hsCopyHeight || style == hsCopySize) && FControl.HeightMaySet())
    height = h.Height();
  int64_t a = 0, b = 0;
  if (FControl.Alignment() == taRightJustify) a = int64_t(h.Width()) - width;
  if (FControl.Alignment() == taCenter) a = (int64_t(h.Width()) - width) / 2;
  if (FControl.Layout() == tlCenter) b = (int64_t(h.Height()) - height) / 2;
  if (FControl.Layout() == tlBottom) b = int64_t(h.Height()) - height;
  const int dx = style == hsAsColumn ? 0 : link.Offset.X;
  if (style == hsAsColumn || style == hsHorizontally || style == hsRelatively)
    left = LeftFromAbsolute(FControl, ClampToInt(AbsoluteLeft(h) + dx + a));
  if (style == hsVertically || style == hsRelatively)
    top = TopFromAbsolute(FControl, ClampToInt(AbsoluteTop(h) + int64_t(link.Offset.Y) + b));
}

}  // namespace banded
