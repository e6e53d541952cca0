#include "report/model/vdxDMPClass.h"

#include <cmath>
#include <functional>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxClass_Diff.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxXML.h"

namespace report {

using vdxdiff::Attr;
using vdxdiff::Rnd;

namespace {

// Whole cells of size cell, ties to the even neighbour; Trunc drops the fraction toward zero.
double RoundCells(double value, double cell) { return std::nearbyint(value / cell) * cell; }
double TruncCells(double value, double cell) { return std::trunc(value / cell) * cell; }

// "Courier New" 12 with the styles the screen can show; the font's change event, which would
// clear ParentFont, stays detached meanwhile.
void SetGridFont(TFont& font, TvdxDMPFontStyles styles) {
  auto onChange = std::move(font.OnChange);
  font.OnChange = nullptr;
  font.SetName("Courier New");
  font.SetSize(12);
  TFontStyles screen;
  if (styles.Contains(fsxBold)) screen.Include(fsBold);
  if (styles.Contains(fsxItalic)) screen.Include(fsItalic);
  if (styles.Contains(fsxUnderline)) screen.Include(fsUnderline);
  font.SetStyle(screen);
  font.OnChange = std::move(onChange);
}

// The dot-matrix page the object stands on; null on any other page or none.
TvdxDMPPage* DMPPageOf(const TvdxComponent& object) {
  return dynamic_cast<TvdxDMPPage*>(object.Page());
}

std::string FontStyleDiff(TvdxDMPFontStyles own, const TvdxDMPFontStyles* reference) {
  if (reference && *reference == own) return "";
  return Attr("FontStyle", std::to_string(own.Mask()));
}

}  // namespace

// TvdxDMPPage

TvdxDMPPage::TvdxDMPPage(TComponent* owner) : TvdxReportPage(owner) {
  SetPaperSize(PaperSize());
  SetGridFont(*Font(), FFontStyle);
}

TClass TvdxDMPPage::StaticClass() {
  return DefineClass<TvdxDMPPage, TvdxReportPage>("TvdxDMPPage", [](TClassBuilder<TvdxDMPPage>& c) {
    using P = TvdxDMPPage;
    c.Prop("FontStyle", &P::FontStyle, &P::SetFontStyle)
        .Default(TvdxDMPFontStyles{})
        .TypeName("TvdxDMPFontStyles");
  });
}

void TvdxDMPPage::SnapPaperWidth() {
  TvdxReportPage::SetSizeAndDimensions(
      PaperSize(), RoundCells(PaperWidth() * PixelsPerMillimetre, vd1CharX) / PixelsPerMillimetre,
      PaperHeight());
}

void TvdxDMPPage::SnapPaperHeight() {
  TvdxReportPage::SetSizeAndDimensions(
      PaperSize(), PaperWidth(),
      RoundCells(PaperHeight() * PixelsPerMillimetre, vd1CharY) / PixelsPerMillimetre);
}

void TvdxDMPPage::SetPaperSize(int32_t value) {
  TvdxReportPage::SetPaperSize(value);
  SnapPaperWidth();
  SnapPaperHeight();
}

void TvdxDMPPage::SetPaperWidth(double value) {
  TvdxReportPage::SetPaperWidth(value);
  SnapPaperWidth();
}

void TvdxDMPPage::SetPaperHeight(double value) {
  TvdxReportPage::SetPaperHeight(value);
  SnapPaperHeight();
}

void TvdxDMPPage::LoadPrinterDefaults() {
  TvdxReportPage::LoadPrinterDefaults();
  LeftMargin = RightMargin = vd1CharX / PixelsPerMillimetre;
  TopMargin = BottomMargin = vd1CharY / PixelsPerMillimetre;
  SetSizeAndDimensions(
      PaperSize(), TruncCells(PaperWidth() * PixelsPerMillimetre, vd1CharX) / PixelsPerMillimetre,
      TruncCells(PaperHeight() * PixelsPerMillimetre, vd1CharY) / PixelsPerMillimetre);
}

void TvdxDMPPage::SetFontStyle(TvdxDMPFontStyles value) {
  FFontStyle = value;
  SetGridFont(*Font(), value);
  std::function<void(TvdxComponent&)> follow = [&](TvdxComponent& parent) {
    for (TvdxComponent* child : parent.ChildObjects()) {
      if (child->ParentFont()) child->SetParentFont(true);
      follow(*child);
    }
  };
  follow(*this);
}

// TvdxDMPMemoView

TvdxDMPMemoView::TvdxDMPMemoView(TComponent* owner) : TvdxCustomMemoView(owner) {
  ApplyGridFont();
}

TClass TvdxDMPMemoView::StaticClass() {
  return DefineClass<TvdxDMPMemoView, TvdxCustomMemoView>(
      "TvdxDMPMemoView", [](TClassBuilder<TvdxDMPMemoView>& c) {
        using M = TvdxDMPMemoView;
        c.Prop("AutoWidth", &M::AutoWidth).Default(false);
        c.Prop("AllowExpressions", &M::AllowExpressions).Default(true);
        c.Prop("DataField", &M::DataField);
        c.Prop("DataSetName", &M::DataSetName, &M::SetDataSetName);
        c.Prop("DisplayFormat", &M::DisplayFormat, &M::SetDisplayFormat);
        c.Prop("ExpressionDelimiters", &M::ExpressionDelimiters)
            .Stored(&M::IsExpressionDelimitersStored);
        c.Prop("FlowTo", &M::FlowTo, &M::SetFlowTo);
        c.Prop("FontStyle", &M::FontStyle, &M::SetFontStyle)
            .Stored(&M::IsFontStyleStored)
            .TypeName("TvdxDMPFontStyles");
        c.Prop("Frame", &M::Frame, &M::SetFrame);
        c.Prop("HAlign", &M::HAlign).Default(haLeft);
        c.Prop("HideZeros", &M::HideZeros).Default(false);
        c.Prop("ParentFont", &M::ParentFont, &M::SetParentFont).Default(true);
        c.Prop("RTLReading", &M::RTLReading).Default(false);
        c.Prop("SuppressRepeated", &M::SuppressRepeated).Default(false);
        c.Prop("TruncOutboundText", &M::TruncOutboundText).Default(false);
        c.Prop("VAlign", &M::VAlign).Default(vaTop);
        c.Prop("WordWrap", &M::WordWrap).Default(true);
      });
}

std::string TvdxDMPMemoView::GetObjectCaption() const { return GlobalResources().Get("obDMPText"); }

void TvdxDMPMemoView::ApplyGridFont() {
  SetGridFont(*Font(), FFontStyle);
  CharSpacing = 0;
  LineSpacing = 1;
  GapX = 0;
  GapY = 0;
}

void TvdxDMPMemoView::SetLeft(double value) {
  TvdxCustomMemoView::SetLeft(Align == baRight ? TruncCells(value, vd1CharX)
                                               : RoundCells(value, vd1CharX));
}

void TvdxDMPMemoView::SetTop(double value) {
  TvdxCustomMemoView::SetTop(RoundCells(value, vd1CharY));
}

void TvdxDMPMemoView::SetWidth(double value) {
  TvdxCustomMemoView::SetWidth(RoundCells(value, vd1CharX));
}

void TvdxDMPMemoView::SetHeight(double value) {
  TvdxCustomMemoView::SetHeight(RoundCells(value, vd1CharY));
}

void TvdxDMPMemoView::SetParentFont(bool value) {
  TvdxCustomMemoView::SetParentFont(value);
  if (!value) return;
  if (TvdxDMPPage* page = DMPPageOf(*this)) FFontStyle = page->FontStyle();
}

void TvdxDMPMemoView::SetFontStyle(TvdxDMPFontStyles value) {
  FFontStyle = value;
  SetParentFont(false);
  ApplyGridFont();
}

std::string TvdxDMPMemoView::DiffAttributes(const TvdxComponent* reference) const {
  const auto* ref = dynamic_cast<const TvdxDMPMemoView*>(reference);
  return TvdxCustomMemoView::DiffAttributes(reference) +
         FontStyleDiff(FFontStyle, ref ? &ref->FFontStyle : nullptr);
}

void TvdxDMPMemoView::DrawFrame() {
  const double halfX = vd1CharX / 2, halfY = vd1CharY / 2;
  FX = Rnd((AbsLeft() - halfX) * FScaleX + FOffsetX);
  FY = Rnd((AbsTop() - halfY) * FScaleY + FOffsetY);
  FX1 = Rnd((AbsLeft() + Width() + halfX) * FScaleX + FOffsetX);
  FY1 = Rnd((AbsTop() + Height() + halfY) * FScaleY + FOffsetY);
  TvdxCustomMemoView::DrawFrame();
}

double TvdxDMPMemoView::CalcHeight() {
  return RoundCells(TvdxCustomMemoView::CalcHeight(), vd1CharY);
}

double TvdxDMPMemoView::CalcWidth() {
  return RoundCells(TvdxCustomMemoView::CalcWidth(), vd1CharX);
}

// TvdxDMPLineView

TvdxDMPLineView::TvdxDMPLineView(TComponent* owner) : TvdxCustomLineView(owner) {
  SetGridFont(*Font(), FFontStyle);
}

TClass TvdxDMPLineView::StaticClass() {
  return DefineClass<TvdxDMPLineView, TvdxCustomLineView>(
      "TvdxDMPLineView", [](TClassBuilder<TvdxDMPLineView>& c) {
        using L = TvdxDMPLineView;
        c.Prop("FontStyle", &L::FontStyle, &L::SetFontStyle)
            .Stored(&L::IsFontStyleStored)
            .TypeName("TvdxDMPFontStyles");
        c.Prop("Frame", &L::Frame, &L::SetFrame);
        c.Prop("ParentFont", &L::ParentFont, &L::SetParentFont).Default(true);
      });
}

std::string TvdxDMPLineView::GetObjectCaption() const { return GlobalResources().Get("obDMPLine"); }

void TvdxDMPLineView::SetLeft(double value) {
  const double half = vd1CharX / 2;
  if (value < 0)
    value = TruncCells(value, vd1CharX) - half;
  else if (Align == baRight)
    value = RoundCells(value, vd1CharX) - half;
  else
    value = TruncCells(value, vd1CharX) + half;
  TvdxCustomLineView::SetLeft(value);
}

void TvdxDMPLineView::SetTop(double value) {
  TvdxCustomLineView::SetTop(TruncCells(value, vd1CharY) + vd1CharY / 2);
}

void TvdxDMPLineView::SetWidth(double value) {
  TvdxCustomLineView::SetWidth(Align == baWidth ? TruncCells(value, vd1CharX)
                                                : RoundCells(value, vd1CharX));
}

void TvdxDMPLineView::SetParentFont(bool value) {
  TvdxCustomLineView::SetParentFont(value);
  if (!value) return;
  if (TvdxDMPPage* page = DMPPageOf(*this)) FFontStyle = page->FontStyle();
}

void TvdxDMPLineView::SetFontStyle(TvdxDMPFontStyles value) {
  FFontStyle = value;
  SetParentFont(false);
}

std::string TvdxDMPLineView::DiffAttributes(const TvdxComponent* reference) const {
  const auto* ref = dynamic_cast<const TvdxDMPLineView*>(reference);
  return TvdxCustomLineView::DiffAttributes(reference) +
         FontStyleDiff(FFontStyle, ref ? &ref->FFontStyle : nullptr);
}

// TvdxDMPCommand

TvdxDMPCommand::TvdxDMPCommand(TComponent* owner) : TvdxView(owner) {}

TClass TvdxDMPCommand::StaticClass() {
  return DefineClass<TvdxDMPCommand, TvdxView>("TvdxDMPCommand", [](TClassBuilder<TvdxDMPCommand>& c) {
    c.Prop("Command", &TvdxDMPCommand::Command);
  });
}

std::string TvdxDMPCommand::GetObjectCaption() const { return GlobalResources().Get("obDMPCmd"); }

void TvdxDMPCommand::SetLeft(double value) { TvdxView::SetLeft(RoundCells(value, vd1CharX)); }

void TvdxDMPCommand::SetTop(double value) { TvdxView::SetTop(RoundCells(value, vd1CharY)); }

std::string TvdxDMPCommand::DiffAttributes(const TvdxComponent* reference) const {
  std::string out = TvdxView::DiffAttributes(reference);
  const auto* ref = dynamic_cast<const TvdxDMPCommand*>(reference);
  if (!ref || Command != ref->Command) out += Attr("Command", EscapeXMLText(Command));
  return out;
}

// Registration

namespace {

struct TDMPObject {
  TClass (*Class)();
  int ImageIndex;
};

constexpr int DotMatrixKind = 8;
constexpr TDMPObject DMPObjects[] = {{&TvdxDMPMemoView::StaticClass, 2},
                                     {&TvdxDMPLineView::StaticClass, 5},
                                     {&TvdxDMPCommand::StaticClass, 21}};
bool DMPRegistered = false;

}  // namespace

void RegisterDMPClasses() {
  if (DMPRegistered) return;
  DMPRegistered = true;
  RegisterClass(TvdxDMPPage::StaticClass());
  for (const TDMPObject& object : DMPObjects)
    ObjectRegistry().RegisterObject(object.Class(), nullptr, DotMatrixKind, object.ImageIndex, 0,
                                    "", "");
}

void UnregisterDMPClasses() {
  if (!DMPRegistered) return;
  DMPRegistered = false;
  UnRegisterClass(TvdxDMPPage::StaticClass());
  for (const TDMPObject& object : DMPObjects) ObjectRegistry().Unregister(object.Class());
}

}  // namespace report
