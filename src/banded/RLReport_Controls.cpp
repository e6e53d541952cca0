// The control base: enumerations and published records, borders, real bounds, a control's list
// of children, how its growth expands its site, and the rules of TRLCustomControl (tree, bounds,
// captions, print protocol, child passes, finders); the holders' rules live in
// RLReport_Controls_Holders.cpp, the platform's controls, frames and window in
// RLReport_Controls_Platform.cpp. Sites, pagers and the report give their roles through the virtual
// hooks of the header; this file knows none of their modules.
#include "banded/RLReport_Controls.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <utility>

#include "banded/RLConsts.h"
#include "banded/RLMetaFile.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/FlagGuard.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace banded {

namespace rlcontrols_detail {

std::atomic<uint64_t> AlignmentChanges{1};

void AlignmentChanged() { AlignmentChanges.fetch_add(1, std::memory_order_relaxed); }

}  // namespace rlcontrols_detail

uint64_t AlignmentGeneration() {
  return rlcontrols_detail::AlignmentChanges.load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------
// Alignments

bool IsWidthFreeAlign(TRLControlAlign align) {
  switch (align) {
    case faTop:
    case faBottom:
    case faClient:
    case faClientTop:
    case faClientBottom:
    case faWidth:
      return false;
    default:
      return true;
  }
}

bool IsHeightFreeAlign(TRLControlAlign align) {
  switch (align) {
    case faLeft:
    case faRight:
    case faLeftMost:
    case faRightMost:
    case faClient:
    case faClientLeft:
    case faClientRight:
    case faHeight:
      return false;
    default:
      return true;
  }
}

// ---------------------------------------------------------------------------------------------
// TRLBorders

TRLBorders::TRLBorders(TRLCustomControl* control) : FControl(control) {}

TClass TRLBorders::StaticClass() {
  return DefineClass<TRLBorders, TPersistent>("TRLBorders", [](TClassBuilder<TRLBorders>& c) {
    using B = TRLBorders;
    c.Prop("Sides", &B::Sides, &B::SetSides).Default(sdNone);
    c.Prop("DrawLeft", &B::DrawLeft, &B::SetDrawLeft).Stored(&B::AreDrawFlagsStored);
    c.Prop("DrawTop", &B::DrawTop, &B::SetDrawTop).Stored(&B::AreDrawFlagsStored);
    c.Prop("DrawRight", &B::DrawRight, &B::SetDrawRight).Stored(&B::AreDrawFlagsStored);
    c.Prop("DrawBottom", &B::DrawBottom, &B::SetDrawBottom).Stored(&B::AreDrawFlagsStored);
    c.Prop("Width", &B::Width, &B::SetWidth).Default(1);
    c.Prop("Color", &B::Color, &B::SetColor).TypeName("TColor").Default(clBlack);
    c.Prop("Style", &B::Style, &B::SetStyle).Default(bsSolid);
    c.Prop("FixedLeft", &B::FixedLeft, &B::SetFixedLeft).Default(false);
    c.Prop("FixedTop", &B::FixedTop, &B::SetFixedTop).Default(false);
    c.Prop("FixedRight", &B::FixedRight, &B::SetFixedRight).Default(false);
    c.Prop("FixedBottom", &B::FixedBottom, &B::SetFixedBottom).Default(false);
  });
}

void TRLBorders::SetSides(TRLBorderSides value) {
  FSides = value;
  if (value == sdCustom) return;
  for (int side = 0; side < 4; ++side) {
    FDraw[side] = value == sdAll;
    if (value == sdNone) FFixed[side] = false;
  }
  Changed(true);
}

void TRLBorders::SetDrawSide(int side, bool value) {
  if (FDraw[side] == value) return;
  FDraw[side] = value;
  if (!value) FFixed[side] = false;
  UpdateSides();
  Changed(true);
}

void TRLBorders::SetFixedSide(int side, bool value) {
  if (FFixed[side] == value) return;
  FFixed[side] = value;
  if (value && !FDraw[side])
    SetDrawSide(side, true);
  else
    Changed(true);
}

void TRLBorders::UpdateSides() {
  const bool all = FDraw[0] && FDraw[1] && FDraw[2] && FDraw[3];
  const bool none = !FDraw[0] && !FDraw[1] && !FDraw[2] && !FDraw[3];
  if ((all && FSides == sdAll) || (none && FSides == sdNone)) return;
  FSides = sdCustom;
}

void TRLBorders::SetWidth(int value) {
  if (value < 0 || value == FWidth) return;
  FWidth = value;
  Changed(true);
}

void TRLBorders::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed(false);
}

void TRLBorders::SetStyle(TBrushStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed(false);
}

void TRLBorders::Changed(bool remeasure) {
  if (remeasure) FControl->AdjustBounds();
  FControl->Invalidate();
}

bool TRLBorders::CanDrawSide(int side) const {
  if (!FDraw[side]) return false;
  if (FFixed[side]) return true;
  TRLCustomControl* master = FControl->MasterReport();
  return master && master->ReportServices()->PrintQuality() == pqFullFeature;
}

TRect TRLBorders::DrawnWidths() const {
  if (FWidth <= 0) return TRect{};
  return Rect(CanDrawLeft() ? FWidth : 0, CanDrawTop() ? FWidth : 0, CanDrawRight() ? FWidth : 0,
              CanDrawBottom() ? FWidth : 0);
}

template <typename Draw>
void TRLBorders::DrawSides(const TRect& r, Draw draw) const {
  if (FWidth <= 0) return;
  const int w = FWidth;
  if (CanDrawLeft()) draw(Rect(r.Left, r.Top, ClampToInt(int64_t(r.Left) + w), r.Bottom));
  if (CanDrawTop()) draw(Rect(r.Left, r.Top, r.Right, ClampToInt(int64_t(r.Top) + w)));
  if (CanDrawRight()) draw(Rect(ClampToInt(int64_t(r.Right) - w), r.Top, r.Right, r.Bottom));
  if (CanDrawBottom()) draw(Rect(r.Left, ClampToInt(int64_t(r.Bottom) - w), r.Right, r.Bottom));
}

void TRLBorders::PaintTo(TCanvas& canvas, const TRect& rect) const {
  canvas.Pen().SetColor(FColor);
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetMode(pmCopy);
  canvas.Pen().SetWidth(1);
  canvas.Brush().SetColor(FColor);
  canvas.Brush().SetStyle(bsSolid);
  DrawSides(rect, [&canvas](const TRect& side) { canvas.Rectangle(side); });
}

void TRLBorders::PrintTo(TRLGraphicSurface& surface, const TRect& rect) const {
  surface.Pen().SetColor(FColor);
  surface.Pen().SetStyle(psSolid);
  surface.Pen().SetMode(pmCopy);
  surface.Pen().SetWidth(1);
  surface.Brush().SetColor(FColor);
  surface.Brush().SetStyle(bsSolid);
  DrawSides(rect, [&surface](const TRect& side) {
    surface.AddRectangle(side.Left, side.Top, side.Right, side.Bottom);
  });
}

void TRLBorders::Assign(const TObject* source) {
  const auto* other = dynamic_cast<const TRLBorders*>(source);
  if (!other) return TPersistent::Assign(source);
  FSides = other->FSides;
  std::copy(std::begin(other->FDraw), std::end(other->FDraw), std::begin(FDraw));
  std::copy(std::begin(other->FFixed), std::end(other->FFixed), std::begin(FFixed));
  FWidth = other->FWidth;
  FColor = other->FColor;
  FStyle = other->FStyle;
}

// ---------------------------------------------------------------------------------------------
// TRLRealBounds

TClass TRLRealBounds::StaticClass() {
  return DefineClass<TRLRealBounds, TPersistent>(
      "TRLRealBounds", [](TClassBuilder<TRLRealBounds>& c) {
        c.Prop("UsedUnit", &TRLRealBounds::UsedUnit).Default(buNone);
        c.Prop("Left", &TRLRealBounds::Left);
        c.Prop("Top", &TRLRealBounds::Top);
        c.Prop("Width", &TRLRealBounds::Width);
        c.Prop("Height", &TRLRealBounds::Height);
      });
}

void TRLRealBounds::Assign(const TObject* source) {
  const auto* other = dynamic_cast<const TRLRealBounds*>(source);
  if (!other) return TPersistent::Assign(source);
  UsedUnit = other->UsedUnit;
  Left = other->Left;
  Top = other->Top;
  Width = other->Width;
  Height = other->Height;
}

// ---------------------------------------------------------------------------------------------
// TRLChildren

void TRLChildren::Add(TRLCustomControl* child) {
  FList.push_back(child);
  FOrderedOwner = nullptr;
  rlcontrols_detail::AlignmentChanged();
}

void TRLChildren::Remove(TRLCustomControl* child) {
  FList.erase(std::remove(FList.begin(), FList.end(), child), FList.end());
  FOrderedOwner = nullptr;
  rlcontrols_detail::AlignmentChanged();
}

// A component's index is a search of its owner's list: each child's is looked up once. Children
// of one owner (the usual case) keep their order until the owner's list or the children change:
// every band orders its controls three times per page.
std::shared_ptr<const std::vector<TRLCustomControl*>> TRLChildren::ByComponentIndex() const {
  const TComponent* owner = FList.empty() ? nullptr : FList.front()->Owner();
  const bool oneOwner =
      owner && std::all_of(FList.begin(), FList.end(), [owner](const TRLCustomControl* child) {
        return child->Owner() == owner;
      });
  if (oneOwner && owner == FOrderedOwner && owner->ComponentsVersion() == FOrderedVersion)
    return FOrdered;
  std::vector<std::pair<int, TRLCustomControl*>> indexed;
  indexed.reserve(FList.size());
  for (TRLCustomControl* child : FList) indexed.emplace_back(child->ComponentIndex(), child);
  std::stable_sort(indexed.begin(), indexed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  auto children = std::make_shared<std::vector<TRLCustomControl*>>();
  children->reserve(indexed.size());
  for (const auto& entry : indexed) children->push_back(entry.second);
  if (oneOwner) {
    FOrdered = children;
    FOrderedOwner = owner;
    FOrderedVersion = owner->ComponentsVersion();
  }
  return children;
}

// ---------------------------------------------------------------------------------------------
// TRLCustomControl: life and tree

TRLCustomControl::TRLCustomControl(TComponent* owner)
    : TComponent(owner),
      FFont(std::make_unique<TFont>()),
      FBorders(std::make_unique<TRLBorders>(this)),
      FRealBounds(std::make_unique<TRLRealBounds>()) {
  FFont->OnChange = [this](TObject*) { FontChanged(); };
  RefreshCaption();
}

TRLCustomControl::~TRLCustomControl() {
  for (TRLCustomControl* child : FChildren.List()) child->FParent = nullptr;
  if (FParent) FParent->FChildren.Remove(this);
}

void TRLCustomControl::InsertForeignControl(TComponent* control) {
  if (FPlatform.Insert(control)) RealignControls();
}

void TRLCustomControl::SetParentFrame(TComponent* frame) {
  if (FPlatform.SetFrame(frame)) RealignParent();
}

// Without platform controls (every band of a plain report) the children keep the order known
// from the last pass and are visited from it, nothing listed on the way. The order visited is
// the one taken when the pass began, whatever a child's printing changes.
template <typename Visit>
void TRLCustomControl::ForEachPassChild(Visit visit) const {
  if (FPlatform.Foreign().empty()) {
    const std::shared_ptr<const std::vector<TRLCustomControl*>> children =
        FChildren.ByComponentIndex();
    for (TRLCustomControl* child : *children)
      if (!child->ParentFrame()) visit(TPassChild{child, nullptr, {}});
    return;
  }
  for (const TPassChild& child : FPlatform.PassChildren()) visit(child);
}

void TRLCustomControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove) FPlatform.Forget(component);
}

TClass TRLCustomControl::StaticClass() {
  return DefineClass<TRLCustomControl, TComponent>("TRLCustomControl",
                                                   [](TClassBuilder<TRLCustomControl>&) {});
}

TRLCustomControl* TRLCustomControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount())
    throw EListError(Format(rtltext::ListIndexError, {index}));
  return FChildren.List()[std::size_t(index)];
}

void TRLCustomControl::SetParent(TRLCustomControl* parent) {
  if (parent && IsBand() && parent->IsBand()) parent = parent->Parent();
  if (parent == FParent) return;
  for (TRLCustomControl* p = parent; p; p = p->FParent)
    if (p == this) throw EComponentError("A control cannot have itself as its parent");
  if (FParent) FParent->FChildren.Remove(this);
  FParent = parent;
  if (!parent) return;
  parent->FChildren.Add(this);
  if (FParentColor) ApplyParentColor();
  if (FParentFont) ParentFontChanged();
  AdjustBounds();
  RealignParent();
}

// ---------------------------------------------------------------------------------------------
// Bounds

void TRLCustomControl::SetInitialBounds(int width, int height) {
  FWidth = std::max(width, 0);
  FHeight = std::max(height, 0);
}

void TRLCustomControl::SetBounds(int left, int top, int width, int height) {
  FExpansion.BeforeChange();
  if (FFixedSizeSet) {
    width = FFixedWidth;
    height = FFixedHeight;
  }
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (TComponent* frame = FPlatform.Frame()) {
    const TRLPlatformControls& platform = RLPlatformControls();
    const TRLPlatformControls::TBounds place = platform.Bounds(*frame);
    const int64_t frameLeft = int64_t(place.Left) + left, frameTop = int64_t(place.Top) + top;
    RunOnMainThread([&] {
      platform.SetBounds(*frame, ClampToInt(frameLeft), ClampToInt(frameTop), width, height);
    });
    left = top = 0;
  }
  FHolders.Apply(left, top, width, height);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) {
    RealignControls();
    AdjustHeldControls();
    return;
  }
  SetBoundsSynchronized(left, top, width, height);
  FExpansion.Expand();
  RealignParent();
  RealignControls();
  AdjustHeldControls();
}

void TRLCustomControl::SetBoundsSynchronized(int left, int top, int width, int height) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  RunOnMainThread([&] { ApplyBounds(left, top, width, height); });
}

void TRLCustomControl::ApplyBounds(int left, int top, int width, int height) {
  // Right and bottom edges must stay inside the int range wherever the bounds are read.
  FLeft = ClampToInt(std::min<int64_t>(left, int64_t(INT_MAX) - width));
  FTop = ClampToInt(std::min<int64_t>(top, int64_t(INT_MAX) - height));
  FWidth = width;
  FHeight = height;
  Invalidate();
}

void TRLCustomControl::SetFixedSize(int width, int height) {
  FFixedWidth = std::max(width, 0);
  FFixedHeight = std::max(height, 0);
  FFixedSizeSet = true;
}

void TRLCustomControl::AdjustBounds() {
  if (FAdjustingBounds) return;
  TFlagGuard guard(FAdjustingBounds);
  TSize size = CalcSize();
  if (IsDesigning()) {
    size.cx = std::max(size.cx, 1);
    size.cy = std::max(size.cy, 1);
  }
  int64_t left = FLeft, top = FTop, width = std::max(size.cx, 0), height = std::max(size.cy, 0);
  if (FAlignment == taRightJustify) {
    left = int64_t(FLeft) + FWidth - width;
  } else if (FAlignment == taCenter) {
    width += width & 1;
    left = FLeft + (int64_t(FWidth) - width) / 2;
  }
  if (FLayout == tlBottom) {
    top = int64_t(FTop) + FHeight - height;
  } else if (FLayout == tlCenter) {
    height += height & 1;
    top = FTop + (int64_t(FHeight) - height) / 2;
  }
  SetBounds(ClampToInt(left), ClampToInt(top), ClampToInt(width), ClampToInt(height));
}

void TRLCustomControl::RealignParent() {
  if (IsLoading()) return;
  for (TRLCustomControl* p = FParent; p; p = p->FParent)
    if (p->AsSite()) return p->RealignControls();
}

void TRLCustomControl::SaveChildBounds() {
  for (TRLCustomControl* child : FChildren.List()) {
    child->SaveBounds();
    child->SaveChildBounds();
  }
}

void TRLCustomControl::RestoreChildBounds() {
  for (TRLCustomControl* child : FChildren.List()) {
    child->RestoreBounds();
    child->RestoreChildBounds();
  }
}

// ---------------------------------------------------------------------------------------------
// The site's expansion

void TRLSiteExpansion::BeforeChange() { FPrevious = FControl.BoundsRect(); }

void TRLSiteExpansion::Expand() {
  if (FControl.IsLoading() || FRestoring || FExpanding) return;
  TFlagGuard guard(FExpanding);
  if (IsWidthFreeAlign(FControl.Align())) ExpandSite(true, FControl.Width() - FPrevious.Width());
  if (IsHeightFreeAlign(FControl.Align()))
    ExpandSite(false, FControl.Height() - FPrevious.Height());
}

void TRLSiteExpansion::ExpandSite(bool horizontal, int growth) {
  auto freeAlign = horizontal ? IsWidthFreeAlign : IsHeightFreeAlign;
  TRLCustomControl* site = FControl.Parent();
  while (site && !(site->AsSite() && freeAlign(site->Align()))) site = site->Parent();
  if (!site || !site->AutoSizeDirs().Contains(horizontal ? asWidth : asHeight)) return;
  if (site->AutoSize()) {
    site->AdjustBounds();
  } else if (site->AutoExpand() && FControl.Behavior().Contains(beSiteExpander) && growth != 0) {
    if (horizontal)
      site->SetWidth(ClampToInt(int64_t(site->Width()) + growth));
    else
      site->SetHeight(ClampToInt(int64_t(site->Height()) + growth));
  }
}

void TRLSiteExpansion::Save() { FSaved = FControl.BoundsRect(); }

void TRLSiteExpansion::Restore() {
  TFlagGuard guard(FRestoring);
  FControl.SetBoundsRect(FSaved);
}

// ---------------------------------------------------------------------------------------------
// What a holder may set

bool TRLCustomControl::WidthMaySet() const {
  return IsWidthFreeAlign(FAlign) && !(FAutoSize && FAutoSizeDirs.Contains(asWidth));
}

bool TRLCustomControl::HeightMaySet() const {
  return IsHeightFreeAlign(FAlign) && !(FAutoSize && FAutoSizeDirs.Contains(asHeight));
}

// ---------------------------------------------------------------------------------------------
// Appearance

void TRLCustomControl::Invalidate() {
  if (OnInvalidate) OnInvalidate(this);
}

void TRLCustomControl::SetColor(TColor value) {
  FParentColor = false;
  if (value == FColor) return;
  FColor = value;
  if (!IsLoading() && value != clWhite) FTransparent = false;
  Invalidate();
  for (TRLCustomControl* child : FChildren.List())
    if (child->FParentColor) child->ApplyParentColor();
}

void TRLCustomControl::SetParentColor(bool value) {
  FParentColor = value;
  if (value) ApplyParentColor();
}

// Taking the parent's colour is no colour choice of this control's own: it leaves Transparent
// as it is.
void TRLCustomControl::ApplyParentColor() {
  if (!FParent || FParent->FColor == FColor) return;
  FColor = FParent->FColor;
  Invalidate();
  for (TRLCustomControl* child : FChildren.List())
    if (child->FParentColor) child->ApplyParentColor();
}

void TRLCustomControl::SetFont(const TFont* value) {
  if (value) FFont->Assign(*value);
}

void TRLCustomControl::SetParentFont(bool value) {
  FParentFont = value;
  if (value) ParentFontChanged();
}

void TRLCustomControl::FontChanged() {
  if (!FChangingFont) FParentFont = false;
  AdjustBounds();
  Invalidate();
  for (TRLCustomControl* child : FChildren.List())
    if (child->FParentFont) child->ParentFontChanged();
}

void TRLCustomControl::ParentFontChanged() {
  if (!FParent) return;
  TFlagGuard guard(FChangingFont);
  FFont->Assign(FParent->Font());
}

void TRLCustomControl::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  RealignParent();
  Invalidate();
}

void TRLCustomControl::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  Invalidate();
}

void TRLCustomControl::SetTransparent(bool value) {
  if (value == FTransparent) return;
  FTransparent = value;
  if (value) {
    if (ReportServices())
      SetColor(clWhite);
    else
      SetParentColor(true);
  }
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Layout properties

void TRLCustomControl::SetAlign(TRLControlAlign value) {
  if (value == FAlign) return;
  rlcontrols_detail::AlignmentChanged();
  if (value != faNone) FAnchors = TRLControlAnchors{};
  const TRLControlAlign old = FAlign;
  if ((IsHeightFreeAlign(old) && IsWidthFreeAlign(value)) ||
      (IsWidthFreeAlign(old) && IsHeightFreeAlign(value))) {
    FAlign = faNone;
    AdjustBounds();
  }
  FAlign = value;
  RealignParent();
}

void TRLCustomControl::SetAnchors(TRLControlAnchors value) {
  FAnchors = value;
  if (value.Empty() || FAlign == faNone) return;
  FAlign = faNone;
  rlcontrols_detail::AlignmentChanged();
}

void TRLCustomControl::SetAlignment(TRLTextAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  Invalidate();
}

void TRLCustomControl::SetLayout(TRLTextLayout value) {
  if (value == FLayout) return;
  FLayout = value;
  Invalidate();
}

void TRLCustomControl::SetAutoSize(bool value) {
  if (value == FAutoSize) return;
  FAutoSize = value;
  if (value) AdjustBounds();
  Invalidate();
}

void TRLCustomControl::SetAutoExpand(bool value) {
  if (value == FAutoExpand) return;
  FAutoExpand = value;
  if (value) AdjustBounds();
}

void TRLCustomControl::SetDefaultBehavior(TRLControlBehavior value) {
  FDefaultBehavior = value;
  FBehavior = value;
}

void TRLCustomControl::SetBorders(const TRLBorders* value) {
  if (!value) return;
  FBorders->Assign(value);
  AdjustBounds();
  Invalidate();
}

void TRLCustomControl::SetRealBounds(const TRLRealBounds* value) {
  if (value) FRealBounds->Assign(value);
}

// ---------------------------------------------------------------------------------------------
// Names and captions

void TRLCustomControl::SetName(std::string_view name) {
  TComponent::SetName(name);
  AdjustBounds();
  Invalidate();
}

void TRLCustomControl::SetFriendlyName(std::string_view value) {
  if (value == FFriendlyName) return;
  if (value.empty() || value == Name()) {
    FFriendlyName.clear();
  } else if (IsValidIdent(value)) {
    if (FriendlyNameInUse(value))
      throw Exception(RLMessages().MsgNameInUse + " \"" + std::string(value) + "\"");
    FFriendlyName = value;
  } else if (IsLoading()) {
    FFriendlyName.clear();
  } else {
    throw Exception(RLMessages().MsgInvalidName + " \"" + std::string(value) + "\"");
  }
  AdjustBounds();
  Invalidate();
}

bool TRLCustomControl::FriendlyNameInUse(std::string_view value) const {
  const TComponent* owner = Owner();
  if (!owner) return false;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    const auto* other = dynamic_cast<const TRLCustomControl*>(owner->Components(i));
    if (other && other != this && SameText(other->FFriendlyName, value)) return true;
  }
  return false;
}

bool TRLCustomControl::IsFriendlyNameStored() const {
  return !FFriendlyName.empty() && FFriendlyName != Name();
}

bool TRLCustomControl::IsCaptionStored() const {
  return !FStoredCaption.empty() && FStoredCaption != DefaultCaption();
}

const std::string& TRLCustomControl::DefaultCaption() const {
  return FFriendlyName.empty() ? Name() : FFriendlyName;
}

bool TRLCustomControl::IsGenerating() const {
  TRLCustomControl* report = FindParentReport();
  return report && report->ReportServices()->IsGeneratingReport();
}

const std::string& TRLCustomControl::Caption() const {
  if (IsGenerating()) return FPrintedText;
  if (FStoredCaption.empty() && IsDesigning()) return DefaultCaption();
  return FStoredCaption;
}

void TRLCustomControl::SetCaption(std::string_view value) {
  FPrintedText = value;
  if (!IsGenerating())
    FStoredCaption = IsDesigning() && value == DefaultCaption() ? std::string() : FPrintedText;
  AdjustBounds();
  Invalidate();
}

bool TRLCustomControl::IsBlankingContent() const {
  for (TRLCustomControl* p = FParent; p; p = p->FParent)
    if (p->AsPager()) {
      if (p->PagerCompleting()) return true;
      break;
    }
  for (auto* p = const_cast<TRLCustomControl*>(this); p; p = p->FParent)
    if (p->AsSkipper()) return p->SkipperBlanksRecord();
  return false;
}

std::string TRLCustomControl::MakeCaption() {
  return IsBlankingContent() ? std::string() : InternalMakeCaption();
}

void TRLCustomControl::RefreshCaption() { SetCaption(MakeCaption()); }

std::string TRLCustomControl::InternalMakeCaption() { return Caption(); }

void TRLCustomControl::GetParserValue(const std::string&, Variant& value) {
  value = Variant(Caption());
}

bool TRLCustomControl::SetParserValue(const std::string&, const Variant&) { return false; }

// ---------------------------------------------------------------------------------------------
// Print protocol

bool TRLCustomControl::CanPrint() {
  FPrintIt = FVisible;
  if (FPrintIt && BeforePrint) BeforePrint(this, FPrintIt);
  if (!FPrintIt) return false;
  std::string text = MakeCaption();
  if (BeforeText) BeforeText(this, text, FPrintIt);
  if (FPrintIt) {
    if (TRLCustomControl* report = FindParentReport())
      report->ReportServices()->FilterText(text, FPrintIt);
  }
  // A text the control already shows changes nothing: every caller sizes the control right
  // after, and a slip's labels come here with the texts they were just given.
  if (FPrintIt && !(text == FPrintedText && IsGenerating())) SetCaption(text);
  return FPrintIt;
}

void TRLCustomControl::Print() {
  TFlagGuard guard(FPrinting);
  InternalPrint();
}

void TRLCustomControl::InternalPrint() {
  const TRect r = CalcPrintBoundsRect();
  TRLGraphicSurface& surface = ParentSurface();
  surface.SetGeneratorId(this);
  NewGroupId();
  if (!FTransparent) {
    surface.Brush().SetColor(FColor);
    surface.Brush().SetStyle(bsSolid);
    surface.AddFillRect(r);
  }
  FBorders->PrintTo(surface, r);
}

void TRLCustomControl::MeasureHeight() {
  if (!FVisible || !(FAutoSize || FAutoExpand || OnMeasureHeight)) return;
  if (IsLoading() || FMeasuringHeight) return;
  TFlagGuard guard(FMeasuringHeight);
  InternalMeasureHeight();
  if (OnMeasureHeight) OnMeasureHeight(this);
  AdjustBounds();
}

void TRLCustomControl::InternalMeasureHeight() { RefreshCaption(); }

void TRLCustomControl::PrepareControls() {
  if (!FEnabled) return;
  ForEachPassChild([](const TPassChild& entry) {
    TRLCustomControl* child = entry.Library;
    if (!IsNonSiteControl(child) || !child->CanPrint()) return;
    child->AdjustBounds();
    child->PrepareControls();
  });
}

// Library and platform controls print in one order, the controls of a frame at the frame's place
// in it, so that what comes later in the owner stands on top.
void TRLCustomControl::PrintControls() {
  if (!FEnabled) return;
  ForEachPassChild([this](const TPassChild& entry) {
    if (TRLCustomControl* child = entry.Library) {
      if (!IsNonSiteControl(child) || !child->FPrintIt) return;
      child->Print();
      if (child->AfterPrint) child->AfterPrint(child);
    } else if (RLPlatformControls().Visible(*entry.Foreign)) {
      CopyToSurface(*entry.Foreign, entry.Offset);
    }
  });
}

void TRLCustomControl::CopyToSurface(TComponent& control, TPoint offset) {
  const TRLPlatformControls& platform = RLPlatformControls();
  const TRLPlatformControls::TBounds bounds = platform.Bounds(control);
  if (bounds.Width <= 0 || bounds.Height <= 0) return;
  const std::unique_ptr<TBitmap> bitmap = platform.PaintControl(control);
  if (!bitmap) return;
  // A site holds its foreign controls on its own surface; a plain control's sit on its site's
  // surface, moved by the plain control's place in it.
  TRLGraphicSurface* surface = AsSite() ? SiteSurface() : FindParentSurface();
  if (!surface) return;
  const TRect place = AsSite() ? TRect{} : CalcPrintBoundsRect();
  surface->SetGeneratorId(this);
  NewGroupId();
  surface->AddImage(place.Left + offset.X + bounds.Left, place.Top + offset.Y + bounds.Top,
                    bitmap.get(), false);
}

void TRLCustomControl::PrintSites() {
  if (!FEnabled) return;
  ForEachPassChild([](const TPassChild& entry) {
    TRLCustomControl* child = entry.Library;
    if (!child || IsNonSiteControl(child) || !child->CanPrint()) return;
    child->Print();
    if (child->AfterPrint) child->AfterPrint(child);
  });
}

// ---------------------------------------------------------------------------------------------
// Finders

namespace rlcontrols_detail {

[[noreturn]] void RaiseNotFound(const TRLCustomControl& control, const char* what) {
  throw Exception(RLMessages().MsgNotFound + ": " + control.Name() + what);
}

}  // namespace rlcontrols_detail

TRLCustomControl* TRLCustomControl::FindParentReport() const {
  for (auto* p = const_cast<TRLCustomControl*>(this); p; p = p->FParent)
    if (p->ReportServices()) return p;
  return nullptr;
}

// Follows the chain back to its first report; a chain that loops ends where it meets itself.
TRLCustomControl* TRLCustomControl::MasterReport() const {
  TRLCustomControl* report = FindParentReport();
  std::vector<TRLCustomControl*> seen;
  while (report) {
    seen.push_back(report);
    TRLCustomControl* prior = report->ReportServices()->PriorReport();
    if (!prior || !prior->ReportServices()) break;
    if (std::find(seen.begin(), seen.end(), prior) != seen.end()) break;
    report = prior;
  }
  return report;
}

TRLCustomSite* TRLCustomControl::FindParentSite() const {
  for (TRLCustomControl* p = FParent; p; p = p->FParent)
    if (TRLCustomSite* site = p->AsSite()) return site;
  return nullptr;
}

TRLCustomPager* TRLCustomControl::FindParentPager() const {
  for (TRLCustomControl* p = FParent; p; p = p->FParent)
    if (TRLCustomPager* pager = p->AsPager()) return pager;
  return nullptr;
}

TRLCustomSkipper* TRLCustomControl::FindParentSkipper() const {
  for (auto* p = const_cast<TRLCustomControl*>(this); p; p = p->FParent)
    if (TRLCustomSkipper* skipper = p->AsSkipper()) return skipper;
  return nullptr;
}

TRLCustomGroup* TRLCustomControl::FindParentGroup() const {
  for (TRLCustomControl* p = FParent; p; p = p->FParent) {
    if (TRLCustomGroup* group = p->AsGroup()) return group;
    if (p->AsPager()) return nullptr;
  }
  return nullptr;
}

TRLCustomControl& TRLCustomControl::ParentReport() const {
  TRLCustomControl* report = FindParentReport();
  if (!report) rlcontrols_detail::RaiseNotFound(*this, ".ParentReport");
  return *report;
}

TRLCustomPager& TRLCustomControl::ParentPager() const {
  TRLCustomPager* pager = FindParentPager();
  if (!pager) rlcontrols_detail::RaiseNotFound(*this, ".ParentPager");
  return *pager;
}

TRLCustomSkipper& TRLCustomControl::ParentSkipper() const {
  TRLCustomSkipper* skipper = FindParentSkipper();
  if (!skipper) rlcontrols_detail::RaiseNotFound(*this, ".ParentSkipper");
  return *skipper;
}

TRLGraphicSurface& TRLCustomControl::ParentSurface() {
  TRLGraphicSurface* surface = FindParentSurface();
  if (!surface) rlcontrols_detail::RaiseNotFound(*this, ".ParentSurface");
  return *surface;
}

TRLGraphicSurface* TRLCustomControl::FindParentSurface() {
  for (TRLCustomControl* p = FParent; p; p = p->FParent)
    if (p->AsSite()) return p->SiteSurface();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Rectangles and painting

TRect TRLCustomControl::CalcPaintRect() { return Rect(0, 0, FWidth, FHeight); }

TRect TRLCustomControl::CalcPrintSizeRect() { return Rect(0, 0, FWidth, FHeight); }

TRect TRLCustomControl::CalcNonClientMargins() { return FBorders->DrawnWidths(); }

TRect TRLCustomControl::CalcPrintBoundsRect() {
  const TPoint frame = FrameOffset();
  int64_t dx = frame.X, dy = frame.Y;
  for (TRLCustomControl* p = FParent; p && !p->AsSite(); p = p->FParent) {
    const TPoint pFrame = p->FrameOffset();
    dx += int64_t(p->FLeft) + pFrame.X;
    dy += int64_t(p->FTop) + pFrame.Y;
  }
  const int left = ClampToInt(FLeft + dx), top = ClampToInt(FTop + dy);
  return Rect(left, top, ClampToInt(int64_t(left) + FWidth), ClampToInt(int64_t(top) + FHeight));
}

TRect TRLCustomControl::CalcPrintClientRect() {
  return ShrinkRect(CalcPrintBoundsRect(), CalcNonClientMargins());
}

TRect TRLCustomControl::GetClientRect() {
  TRect margins = FBorders->DrawnWidths();
  for (int* side : {&margins.Left, &margins.Top, &margins.Right, &margins.Bottom})
    if (*side > 0) *side = ClampToInt(int64_t(*side) + 1);
  return ShrinkRect(CalcPaintRect(), margins);
}

void TRLCustomControl::SetClientRect(const TRect& rect) {
  const TRect bounds = GrowRect(rect, CalcNonClientMargins());
  SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

TSize TRLCustomControl::CalcSize() { return TSize{FWidth, FHeight}; }

void TRLCustomControl::Paint(TCanvas& canvas) {
  if (IsGenerating()) return;
  InternalPaint(canvas);
  PaintDecorations(canvas);
}

void TRLCustomControl::MouseMove(TShiftState shift, int x, int y) {
  if (!shift.Contains(ssLeft)) {
    FMoveGrab.reset();
    return;
  }
  if (!FMoveGrab) {
    FMoveGrab = Point(x, y);
    return;
  }
  SetBounds(ClampToInt(int64_t(FLeft) + x - FMoveGrab->X),
            ClampToInt(int64_t(FTop) + y - FMoveGrab->Y), FWidth, FHeight);
}

TRLCustomControl* TRLCustomControl::ControlAtPos(TPoint absolute) {
  const TPoint at = AbsolutePosition(*this);
  if (int64_t(absolute.X) < at.X || int64_t(absolute.X) >= int64_t(at.X) + FWidth ||
      int64_t(absolute.Y) < at.Y || int64_t(absolute.Y) >= int64_t(at.Y) + FHeight)
    return nullptr;
  const std::vector<TRLCustomControl*>& children = FChildren.List();
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    if (!(*child)->FVisible || (*child)->InHiddenFrame()) continue;
    if (TRLCustomControl* hit = (*child)->ControlAtPos(absolute)) return hit;
  }
  return this;
}

void TRLCustomControl::InternalPaint(TCanvas& canvas) {
  const TRect r = CalcPaintRect();
  canvas.Brush().SetColor(FColor);
  canvas.Brush().SetStyle(bsSolid);
  canvas.FillRect(r);
  FBorders->PaintTo(canvas, r);
}

void TRLCustomControl::PaintDecorations(TCanvas& canvas) {
  TRLCustomControl* report = FindParentReport();
  if (!report || report->ReportServices()->ShowDesigners()) PaintCornerMarks(canvas);
}

void TRLCustomControl::PaintCornerMarks(TCanvas& canvas) {
  const TRect r = CalcPaintRect();
  const int l = r.Left, t = r.Top, rt = r.Right - 1, b = r.Bottom - 1;
  canvas.Pen().SetColor(clBlack);
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetMode(pmCopy);
  canvas.Pen().SetWidth(1);
  const TPoint corners[4][3] = {{{l, t + 5}, {l, t}, {l + 5, t}},
                                {{rt - 4, t}, {rt, t}, {rt, t + 5}},
                                {{rt, b - 4}, {rt, b}, {rt - 4, b}},
                                {{l + 5, b}, {l, b}, {l, b - 4}}};
  for (const auto& corner : corners) {
    canvas.MoveTo(corner[0].X, corner[0].Y);
    canvas.LineTo(corner[1].X, corner[1].Y);
    canvas.LineTo(corner[2].X, corner[2].Y);
  }
}

// ---------------------------------------------------------------------------------------------
// Helpers for the site layout

bool IsNonSiteControl(TRLCustomControl* control) { return control && !control->AsSite(); }

TRLControlAlign ControlAlign(const TRLCustomControl* control) {
  return control ? control->Align() : faNone;
}

TRLControlAnchors ControlAnchors(const TRLCustomControl* control) {
  return control ? control->Anchors() : TRLControlAnchors{};
}

// ---------------------------------------------------------------------------------------------
// Platform controls: without the windows' library none exist.

namespace {

TRLPlatformControls*& InstalledPlatformControls() {
  static TRLPlatformControls* controls = nullptr;
  return controls;
}

}  // namespace

TRLPlatformControls::TBounds TRLPlatformControls::Bounds(const TComponent&) const { return {}; }
bool TRLPlatformControls::Visible(const TComponent&) const { return false; }
void TRLPlatformControls::SetBounds(TComponent&, int, int, int, int) const {}
TRLControlAlign TRLPlatformControls::Align(const TComponent&) const { return faNone; }
TRLControlAnchors TRLPlatformControls::Anchors(const TComponent&) const { return {}; }
bool TRLPlatformControls::IsFrame(const TComponent&) const { return false; }
TComponent* TRLPlatformControls::ParentFrame(const TComponent&) const { return nullptr; }

std::vector<TComponent*> TRLPlatformControls::FrameControls(const TComponent&) const { return {}; }

std::unique_ptr<TBitmap> TRLPlatformControls::PaintControl(TComponent&) const { return nullptr; }

std::shared_ptr<void> TRLPlatformControls::AttachWindow(TRLCustomControl&, TComponent&) const {
  return nullptr;
}

TRLPlatformControls& RLPlatformControls() {
  static TRLPlatformControls defaults;
  return InstalledPlatformControls() ? *InstalledPlatformControls() : defaults;
}

TRLPlatformControls* SetRLPlatformControls(TRLPlatformControls* controls) {
  return std::exchange(InstalledPlatformControls(), controls);
}

int AbsoluteLeft(const TRLCustomControl& control) {
  int64_t x = 0;
  for (const TRLCustomControl* p = &control; p; p = p->Parent())
    x += int64_t(p->Left()) + p->FrameOffset().X;
  return ClampToInt(x);
}

int AbsoluteTop(const TRLCustomControl& control) {
  int64_t y = 0;
  for (const TRLCustomControl* p = &control; p; p = p->Parent())
    y += int64_t(p->Top()) + p->FrameOffset().Y;
  return ClampToInt(y);
}

TPoint AbsolutePosition(const TRLCustomControl& control) {
  return Point(AbsoluteLeft(control), AbsoluteTop(control));
}

int LeftFromAbsolute(const TRLCustomControl& control, int absoluteLeft) {
  return ClampToInt(int64_t(absoluteLeft) + control.Left() - AbsoluteLeft(control));
}

int TopFromAbsolute(const TRLCustomControl& control, int absoluteTop) {
  return ClampToInt(int64_t(absoluteTop) + control.Top() - AbsoluteTop(control));
}

TPoint PointFromAbsolute(const TRLCustomControl& control, TPoint absolute) {
  return Point(LeftFromAbsolute(control, absolute.X), TopFromAbsolute(control, absolute.Y));
}

}  // namespace banded
