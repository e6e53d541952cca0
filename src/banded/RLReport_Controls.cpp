// The control base: enumerations and published records, borders, real bounds, and the rules of
// TRLCustomControl (tree, bounds, holders, captions, print protocol, child passes, finders).
// Sites, pagers and the report give their roles through the virtual hooks of the header; this
// file knows none of their modules.
#include "banded/RLReport_Controls.h"

#include <algorithm>
#include <climits>

#include "banded/RLConsts.h"
#include "banded/RLMetaFile.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace rlcontrols_detail {

// Sets a re-entry guard for the life of the object; it is cleared also when an error escapes.
class TFlagGuard {
public:
  explicit TFlagGuard(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagGuard() { FFlag = false; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
  bool& FFlag;
};

int ClampToInt(int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

TSet<TFontStyle> FontStyleSet(const TFont& font) {
  return TSet<TFontStyle>::FromMask(font.Style().Bits());
}
void SetFontStyleSet(TFont& font, const TSet<TFontStyle>& value) {
  font.SetStyle(TFontStyles::FromBits(value.Mask()));
}

}  // namespace rlcontrols_detail

using rlcontrols_detail::ClampToInt;
using rlcontrols_detail::TFlagGuard;

// ---------------------------------------------------------------------------------------------
// Enumerations

const TEnumInfo& EnumTypeInfo(TRLControlAlign) {
  static const TEnumInfo info(
      "TRLControlAlign",
      {"faNone",         "faLeft",        "faTop",          "faRight",        "faBottom",
       "faLeftMost",     "faRightMost",   "faClient",       "faLeftTop",      "faRightTop",
       "faLeftBottom",   "faRightBottom", "faCenter",       "faCenterLeft",   "faCenterTop",
       "faCenterRight",  "faCenterBottom", "faClientLeft",  "faClientTop",    "faClientRight",
       "faClientBottom", "faHeight",      "faWidth",        "faLeftOnly",     "faRightOnly",
       "faTopOnly",      "faBottomOnly"});
  return info;
}

const TEnumInfo& EnumTypeInfo(TRLTextAlignment) {
  static const TEnumInfo info("TRLTextAlignment",
                              {"taLeftJustify", "taRightJustify", "taCenter", "taJustify"});
  return info;
}

const TEnumInfo& EnumTypeInfo(TRLTextLayout) {
  static const TEnumInfo info("TRLTextLayout", {"tlTop", "tlCenter", "tlBottom", "tlJustify"});
  return info;
}

const TEnumInfo& EnumTypeInfo(TRLHoldStyle) {
  static const TEnumInfo info("TRLHoldStyle",
                              {"hsAsColumn", "hsHorizontally", "hsVertically", "hsRelatively",
                               "hsCopyWidth", "hsCopyHeight", "hsCopySize"});
  return info;
}

const TEnumInfo& EnumTypeInfo(TRLControlAnchorsType) {
  static const TEnumInfo info("TRLControlAnchorsType", {"fkLeft", "fkTop", "fkRight", "fkBottom"});
  return info;
}

const TEnumInfo& EnumTypeInfo(TRLControlBehaviorType) {
  static const TEnumInfo info("TRLControlBehaviorType", {"beSiteExpander"});
  return info;
}

const TEnumInfo& EnumTypeInfo(TRLBorderSides) {
  static const TEnumInfo info("TRLBorderSides", {"sdCustom", "sdNone", "sdAll"});
  return info;
}

const TEnumInfo& EnumTypeInfo(TRLRealBoundsUnit) {
  static const TEnumInfo info("TRLRealBoundsUnit", {"buNone", "buMilimeters", "buInches"});
  return info;
}

const TEnumInfo& EnumTypeInfo(TRLPrintQuality) {
  static const TEnumInfo info("TRLPrintQuality", {"pqFullFeature", "pqFixedOnly"});
  return info;
}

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
// Published records of the drawing tools

const TEnumInfo& EnumTypeInfo(TPenStyle) {
  static const TEnumInfo info("TPenStyle", {"psSolid", "psDash", "psDot", "psDashDot",
                                            "psDashDotDot", "psClear", "psInsideFrame"});
  return info;
}

const TEnumInfo& EnumTypeInfo(TPenMode) {
  static const TEnumInfo info(
      "TPenMode", {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
                   "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge",
                   "pmMask", "pmNotMask", "pmXor", "pmNotXor"});
  return info;
}

const TEnumInfo& EnumTypeInfo(TBrushStyle) {
  static const TEnumInfo info("TBrushStyle", {"bsSolid", "bsClear", "bsHorizontal", "bsVertical",
                                              "bsFDiagonal", "bsBDiagonal", "bsCross",
                                              "bsDiagCross"});
  return info;
}

const TEnumInfo& EnumTypeInfo(TFontPitch) {
  static const TEnumInfo info("TFontPitch", {"fpDefault", "fpVariable", "fpFixed"});
  return info;
}

const TEnumInfo& EnumTypeInfo(TFontStyle) {
  static const TEnumInfo info("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
  return info;
}

template <>
TClass ClassRecord<TFont>() {
  return DefineClass<TFont, TObject>("TFont", [](TClassBuilder<TFont>& c) {
    c.Prop("Charset", &TFont::Charset, &TFont::SetCharset).Default(DEFAULT_CHARSET);
    c.Prop("Color", &TFont::Color, &TFont::SetColor).TypeName("TColor");
    c.Prop("Height", &TFont::Height, &TFont::SetHeight);
    c.Prop("Name", &TFont::Name, &TFont::SetName);
    c.Prop("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
    c.Prop("Size", &TFont::Size, &TFont::SetSize).Stored(false);
    c.Prop("Style", &rlcontrols_detail::FontStyleSet, &rlcontrols_detail::SetFontStyleSet)
        .Default(TSet<TFontStyle>{});
  });
}

template <>
TClass ClassRecord<TPen>() {
  return DefineClass<TPen, TObject>("TPen", [](TClassBuilder<TPen>& c) {
    c.Prop("Color", &TPen::Color, &TPen::SetColor).TypeName("TColor").Default(clBlack);
    c.Prop("Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
    c.Prop("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
    c.Prop("Width", &TPen::Width, &TPen::SetWidth).Default(1);
  });
}

template <>
TClass ClassRecord<TBrush>() {
  return DefineClass<TBrush, TObject>("TBrush", [](TClassBuilder<TBrush>& c) {
    c.Prop("Color", &TBrush::Color, &TBrush::SetColor).TypeName("TColor").Default(clWhite);
    c.Prop("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
  });
}

template <>
TClass ClassRecord<TPicture>() {
  return DefineClass<TPicture, TObject>("TPicture", [](TClassBuilder<TPicture>&) {});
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
  for (TRLCustomControl* held : FHeldControls)
    for (THolderLink& link : held->FHolder)
      if (link.Control == this) link.Control = nullptr;
  DetachHolder(0);
  DetachHolder(1);
  for (TRLCustomControl* child : FControls) child->FParent = nullptr;
  if (FParent) FParent->RemoveChild(this);
}

TClass TRLCustomControl::StaticClass() {
  return DefineClass<TRLCustomControl, TComponent>("TRLCustomControl",
                                                   [](TClassBuilder<TRLCustomControl>&) {});
}

TRLCustomControl* TRLCustomControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount())
    throw EListError(Format(rtltext::ListIndexError, {index}));
  return FControls[std::size_t(index)];
}

void TRLCustomControl::SetParent(TRLCustomControl* parent) {
  if (parent && IsBand() && parent->IsBand()) parent = parent->Parent();
  if (parent == FParent) return;
  for (TRLCustomControl* p = parent; p; p = p->FParent)
    if (p == this) throw EComponentError("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveChild(this);
  FParent = parent;
  if (!parent) return;
  parent->AddChild(this);
  if (FParentColor) ApplyParentColor();
  if (FParentFont) ParentFontChanged();
  AdjustBounds();
  RealignParent();
}

void TRLCustomControl::AddChild(TRLCustomControl* child) { FControls.push_back(child); }

void TRLCustomControl::RemoveChild(TRLCustomControl* child) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), child), FControls.end());
}

std::vector<TRLCustomControl*> TRLCustomControl::ChildrenByComponentIndex() const {
  std::vector<TRLCustomControl*> children = FControls;
  std::stable_sort(children.begin(), children.end(), [](TRLCustomControl* a, TRLCustomControl* b) {
    return a->ComponentIndex() < b->ComponentIndex();
  });
  return children;
}
