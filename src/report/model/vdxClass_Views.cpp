// Views, frames, highlights and display formats: what every printable object shares (fill,
// hatch, frame sides, shadow, data link, bracketed tag texts) and the rule that turns a value
// into display text. The placement of child views by their Align lives here as well.
#include "report/model/vdxClass_Views.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/graphics/GraphicsClasses.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxClass_Diff.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxUnicodeUtils.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxXML.h"

namespace report {

using vdxdiff::Attr;
using vdxdiff::Bool;
using vdxdiff::Differs;
using vdxdiff::Rnd;

namespace {

bool IsHatch(TBrushStyle style) { return style >= bsHorizontal && style <= bsDiagCross; }

// The report's evaluation of one expression; nothing to evaluate with outside a report.
Variant CalcIn(TvdxComponent* object, const std::string& expression) {
  auto* report = ClassCast<TvdxReport>(object->GetReport());
  return report ? report->Calc(expression) : Variant(Null());
}

std::string FrameLineDiff(std::string_view prefix, const TvdxFrameLine& line,
                          const TvdxFrameLine& ref, const TvdxFrame& frame,
                          const TvdxFrame& refFrame) {
  std::string out;
  const bool colorChanged = frame.Color() != refFrame.Color();
  if (colorChanged ? line.Color != frame.Color() : line.Color != ref.Color)
    out += Attr(std::string(prefix) + ".Color", IntToStr(int64_t(line.Color)));
  const bool styleChanged = frame.Style() != refFrame.Style();
  if (styleChanged ? line.Style != frame.Style() : line.Style != ref.Style)
    out += Attr(std::string(prefix) + ".Style", IntToStr(int(line.Style)));
  const bool widthChanged = Differs(frame.Width(), refFrame.Width());
  if (widthChanged ? Differs(line.Width, frame.Width()) : Differs(line.Width, ref.Width))
    out += Attr(std::string(prefix) + ".Width", FloatToStr(line.Width));
  return out;
}

std::string FrameDiff(const TvdxFrame& f, const TvdxFrame& r) {
  std::string out;
  if (f.Color() != r.Color()) out += Attr("Frame.Color", IntToStr(int64_t(f.Color())));
  if (f.DropShadow != r.DropShadow) out += Attr("Frame.DropShadow", Bool(f.DropShadow));
  if (f.ShadowColor != r.ShadowColor)
    out += Attr("Frame.ShadowColor", IntToStr(int64_t(f.ShadowColor)));
  if (Differs(f.ShadowWidth, r.ShadowWidth))
    out += Attr("Frame.ShadowWidth", FloatToStr(f.ShadowWidth));
  if (f.Style() != r.Style()) out += Attr("Frame.Style", IntToStr(int(f.Style())));
  if (f.Typ != r.Typ) out += Attr("Frame.Typ", IntToStr(int64_t(f.Typ.Mask())));
  if (Differs(f.Width(), r.Width())) out += Attr("Frame.Width", FloatToStr(f.Width()));
  out += FrameLineDiff("Frame.LeftLine", *f.LeftLine(), *r.LeftLine(), f, r);
  out += FrameLineDiff("Frame.TopLine", *f.TopLine(), *r.TopLine(), f, r);
  out += FrameLineDiff("Frame.RightLine", *f.RightLine(), *r.RightLine(), f, r);
  out += FrameLineDiff("Frame.BottomLine", *f.BottomLine(), *r.BottomLine(), f, r);
  return out;
}

std::u16string PlainText(const Variant& value, bool convertCharset, TFontCharset charset) {
  if (convertCharset) return AnsiToWideByCharset(value.AsString(), charset, 0);
  return value.AsWideString();
}

// The numeric kind's separators: the last system decimal separator is noted, the thousands
// separators replaced, then the noted one becomes the format's.
std::string ApplySeparators(std::string text, const TvdxFormat& format) {
  size_t decimalAt = std::string::npos;
  const bool ownDecimal = format.DecimalSeparator.size() == 1 &&
                          format.DecimalSeparator[0] != FormatSettings.DecimalSeparator;
  if (ownDecimal) decimalAt = text.rfind(FormatSettings.DecimalSeparator);
  if (format.ThousandSeparator.size() == 1 &&
      format.ThousandSeparator[0] != FormatSettings.ThousandSeparator)
    for (char& c : text)
      if (c == FormatSettings.ThousandSeparator) c = format.ThousandSeparator[0];
  if (decimalAt != std::string::npos) text[decimalAt] = format.DecimalSeparator[0];
  return text;
}

std::string FormatNumber(const Variant& value, const std::string& f) {
  if (f.find('#') != std::string::npos || (!f.empty() && f[0] == '0'))
    return FormatFloat(f, value.AsDouble());
  if (f.find_first_of("du") != std::string::npos) return Format(f, {value.AsInteger()});
  return Format(f, {value.AsDouble()});
}

std::string BooleanText(const Variant& value, const std::string& f) {
  const size_t comma = f.find(',');
  bool isTrue = false;
  if (value.Type() == varBoolean || value.Type() == varString || value.Type() == varOleStr)
    isTrue = value.AsBoolean();
  else if (!VarIsNull(value) && value.Type() != varEmpty)
    isTrue = value.AsDouble() == 1 || value.AsDouble() == -1;
  if (comma == std::string::npos) return isTrue ? f : "";
  return isTrue ? f.substr(comma + 1) : f.substr(0, comma);
}

struct TSortedView {
  std::string Key;
  TvdxView* View;
};

// Views before view (toward the start, or the end with forward) in sorted that overlap it
// vertically; skip decides which candidates do not count.
template <typename Skip>
TvdxView* Neighbour(const std::vector<TSortedView>& sorted, size_t at, bool forward, Skip skip) {
  const TvdxView* view = sorted[at].View;
  const double top = view->AbsTop();
  const double bottom = top + view->Height();
  for (size_t k = at; forward ? k + 1 < sorted.size() : k > 0;) {
    k = forward ? k + 1 : k - 1;
    TvdxView* other = sorted[k].View;
    const double otherTop = other->AbsTop();
    const double otherBottom = otherTop + other->Height();
    const bool apart =
        otherTop >= bottom - vdxdiff::Tolerance || top >= otherBottom - vdxdiff::Tolerance;
    if (!apart && !skip(other)) return other;
  }
  return nullptr;
}

}  // namespace

TClass TvdxFrameLine::StaticClass() {
  return DefineClass<TvdxFrameLine, TPersistent>(
      "TvdxFrameLine", [](TClassBuilder<TvdxFrameLine>& c) {
        using L = TvdxFrameLine;
        c.Prop("Color", &L::Color).TypeName("TColor").Stored(&L::IsColorStored);
        c.Prop("Style", &L::Style).Stored(&L::IsStyleStored);
        c.Prop("Width", &L::Width).Stored(&L::IsWidthStored);
      });
}

void TvdxFrameLine::Assign(const TObject* source) {
  const auto* s = dynamic_cast<const TvdxFrameLine*>(source);
  if (!s) return TPersistent::Assign(source);
  Color = s->Color;
  Style = s->Style;
  Width = s->Width;
}

bool TvdxFrameLine::IsColorStored() const { return !FFrame || Color != FFrame->Color(); }
bool TvdxFrameLine::IsStyleStored() const { return !FFrame || Style != FFrame->Style(); }
bool TvdxFrameLine::IsWidthStored() const { return !FFrame || Differs(Width, FFrame->Width()); }

TvdxFrame::TvdxFrame() = default;

TvdxFrame::~TvdxFrame() = default;

TClass TvdxFrame::StaticClass() {
  return DefineClass<TvdxFrame, TPersistent>("TvdxFrame", [](TClassBuilder<TvdxFrame>& c) {
    using F = TvdxFrame;
    c.Prop("Color", &F::Color, &F::SetColor).TypeName("TColor").Default(clBlack);
    c.Prop("DropShadow", &F::DropShadow).Default(false);
    c.Prop("ShadowColor", &F::ShadowColor).TypeName("TColor").Default(clBlack);
    c.Prop("ShadowWidth", &F::ShadowWidth).Stored(&F::IsShadowWidthStored);
    c.Prop("Style", &F::Style, &F::SetStyle).Default(fsSolid);
    c.Prop("Typ", &F::Typ).Default(TvdxFrameTypes{}).TypeName("TvdxFrameTypes");
    c.Prop("Width", &F::Width, &F::SetWidth).Stored(&F::IsWidthStored);
    c.Prop("LeftLine", &F::LeftLine, &F::SetLeftLine);
    c.Prop("TopLine", &F::TopLine, &F::SetTopLine);
    c.Prop("RightLine", &F::RightLine, &F::SetRightLine);
    c.Prop("BottomLine", &F::BottomLine, &F::SetBottomLine);
  });
}

void TvdxFrame::Assign(const TObject* source) {
  const auto* s = dynamic_cast<const TvdxFrame*>(source);
  if (!s) return TPersistent::Assign(source);
  FColor = s->FColor;
  FStyle = s->FStyle;
  FWidth = s->FWidth;
  DropShadow = s->DropShadow;
  ShadowColor = s->ShadowColor;
  ShadowWidth = s->ShadowWidth;
  Typ = s->Typ;
  FLeftLine.Assign(&s->FLeftLine);
  FTopLine.Assign(&s->FTopLine);
  FRightLine.Assign(&s->FRightLine);
  FBottomLine.Assign(&s->FBottomLine);
}

void TvdxFrame::SetColor(TColor value) {
  FColor = value;
  for (TvdxFrameLine* line : {LeftLine(), TopLine(), RightLine(), BottomLine()})
    line->Color = value;
}

void TvdxFrame::SetStyle(TvdxFrameStyle value) {
  FStyle = value;
  for (TvdxFrameLine* line : {LeftLine(), TopLine(), RightLine(), BottomLine()})
    line->Style = value;
}

void TvdxFrame::SetWidth(double value) {
  FWidth = value;
  for (TvdxFrameLine* line : {LeftLine(), TopLine(), RightLine(), BottomLine()})
    line->Width = value;
}

TPenStyle DashedPen(TvdxFrameStyle style) {
  switch (style) {
    case fsDash:
      return psDash;
    case fsDot:
      return psDot;
    case fsDashDot:
      return psDashDot;
    case fsDashDotDot:
      return psDashDotDot;
    default:
      return psSolid;
  }
}

void DrawThickLine(TCanvas& canvas, int xa, int ya, int xb, int yb, int t) {
  if (t <= 0) t = 1;
  const bool horizontal = std::abs(yb - ya) < std::abs(xb - xa);
  for (int d = -(t / 2); d <= t - 1 - t / 2; ++d) {
    if (horizontal) {
      canvas.MoveTo(xa, ya + d);
      canvas.LineTo(xb, yb + d);
    } else {
      canvas.MoveTo(xa + d, ya);
      canvas.LineTo(xb + d, yb);
    }
  }
}

TvdxView::TvdxView(TComponent* owner)
    : TvdxReportComponent(owner), FFrame(std::make_unique<TvdxFrame>()) {
  StoredWhole = true;
}

TvdxView::~TvdxView() { SetDataSet(nullptr); }

TClass TvdxView::StaticClass() {
  return DefineClass<TvdxView, TvdxReportComponent>("TvdxView", [](TClassBuilder<TvdxView>& c) {
    using V = TvdxView;
    c.Prop("Align", &V::Align).Default(baNone);
    c.Prop("Printable", &V::Printable).Default(true);
    c.Prop("ShiftMode", &V::ShiftMode).Default(smAlways);
    c.Prop("Left", &V::Left, &V::SetLeft);
    c.Prop("Top", &V::Top, &V::SetTop);
    c.Prop("Width", &V::Width, &V::SetWidth);
    c.Prop("Height", &V::Height, &V::SetHeight);
    c.Prop("GroupIndex", &V::GroupIndex).Default(0);
    c.Prop("Restrictions", &V::Restrictions)
        .Default(TvdxRestrictions{})
        .TypeName("TvdxRestrictions");
    c.Prop("Visible", &V::Visible, &V::SetVisible).Default(true);
    c.Prop("OnAfterData", &V::OnAfterData).TypeName("TvdxNotifyEvent");
    c.Prop("OnAfterPrint", &V::OnAfterPrint).TypeName("TvdxNotifyEvent");
    c.Prop("OnBeforePrint", &V::OnBeforePrint).TypeName("TvdxNotifyEvent");
    c.Prop("OnPreviewClick", &V::OnPreviewClick).TypeName("TvdxPreviewClickEvent");
    c.Prop("OnPreviewDblClick", &V::OnPreviewDblClick).TypeName("TvdxPreviewClickEvent");
    c.Prop("Hint", &V::Hint);
    c.Prop("ShowHint", &V::ShowHint).Default(false);
  });
}

void TvdxView::SetDataSet(TvdxDataSet* value) { FDataSetLink.SetDataSet(value); }

std::string TvdxView::DataSetName() const { return FDataSetLink.Name(); }

void TvdxView::SetDataSetName(const std::string& value) { FDataSetLink.SetName(value); }

bool TvdxView::IsDataField() const { return DataSet() && !DataField.empty(); }

void TvdxView::Notification(TComponent* component, TOperation operation) {
  TvdxReportComponent::Notification(component, operation);
  if (operation == opRemove) FDataSetLink.Forget(component);
}

void TvdxView::Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  BeginDraw(&canvas, scaleX, scaleY, offsetX, offsetY);
  DrawBackground();
  DrawFrame();
}

void TvdxView::BeginDraw(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                         double offsetY) {
  FCanvas = canvas;
  FScaleX = scaleX;
  FScaleY = scaleY;
  FOffsetX = offsetX;
  FOffsetY = offsetY;
  FX = Rnd(offsetX + scaleX * AbsLeft());
  FY = Rnd(offsetY + scaleY * AbsTop());
  FX1 = Rnd(offsetX + scaleX * (AbsLeft() + Width()));
  FY1 = Rnd(offsetY + scaleY * (AbsTop() + Height()));
  if (FFrame->DropShadow) {
    FX1 -= Rnd(scaleX * FFrame->ShadowWidth);
    FY1 -= Rnd(scaleY * FFrame->ShadowWidth);
  }
  FDX = FX1 - FX;
  FDY = FY1 - FY;
  FFrameWidth = Rnd(scaleX * FFrame->Width());
}

void TvdxView::DrawBackground() {
  TCanvas& canvas = *FCanvas;
  canvas.Brush().SetStyle(BrushStyle);
  if (Color != clTransparent) {
    canvas.Brush().SetColor(Color);
    canvas.Brush().SetStyle(bsSolid);
    canvas.FillRect(TRect{FX, FY, FX1, FY1});
  }
  if (IsHatch(BrushStyle)) {
    canvas.Save();
    canvas.Brush().SetColor(ColorToRGB(FFrame->Color()));
    canvas.Brush().SetStyle(BrushStyle);
    canvas.Rectangle(FX, FY, FX1 + 1, FY1 + 1);
    canvas.Restore();
  }
}

void TvdxView::DrawFrame() {
  TCanvas& canvas = *FCanvas;
  const TvdxFrame& frame = *FFrame;
  if (frame.DropShadow) {
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(frame.ShadowColor);
    const int sx = Rnd(frame.ShadowWidth * FScaleX);
    DrawThickLine(canvas, FX1 + sx / 2, FY + sx, FX1 + sx / 2, FY1, sx);
    const int sy = Rnd(frame.ShadowWidth * FScaleY);
    DrawThickLine(canvas, FX + sy, FY1 + sy / 2, FX1 + sy, FY1 + sy / 2, sy);
  }
  if (frame.Typ.Empty() || frame.Color() == clTransparent || frame.Width() == 0) return;
  canvas.Brush().SetStyle(bsSolid);
  if (frame.Style() != fsSolid) {
    if (Color != clTransparent)
      canvas.Brush().SetColor(Color);
    else
      canvas.Brush().SetStyle(bsClear);
  }
  if (frame.Typ.Contains(ftLeft)) DrawSide(ftLeft, *frame.LeftLine());
  if (frame.Typ.Contains(ftRight)) DrawSide(ftRight, *frame.RightLine());
  if (frame.Typ.Contains(ftTop)) DrawSide(ftTop, *frame.TopLine());
  if (frame.Typ.Contains(ftBottom)) DrawSide(ftBottom, *frame.BottomLine());
  canvas.Pen().SetEndCap(pecDefault);
  canvas.Pen().SetDashPattern({});
}

void TvdxView::DrawSide(TvdxFrameType side, const TvdxFrameLine& line) {
  TCanvas& canvas = *FCanvas;
  TPen& pen = canvas.Pen();
  const TvdxFrame& frame = *FFrame;
  const int w = Rnd(line.Width * FScaleX);
  const bool solid = line.Style == fsSolid || line.Style == fsDouble;
  pen.SetColor(line.Color);
  pen.SetMode(pmCopy);
  pen.SetEndCap(pecDefault);
  pen.SetDashPattern({});
  pen.SetStyle(solid || line.Style >= fsAltDot ? psSolid : DashedPen(line.Style));
  pen.SetWidth(solid ? w : 1);
  const bool vertical = side == ftLeft || side == ftRight;
  const bool nearDrawn = frame.Typ.Contains(vertical ? ftTop : ftLeft);
  const bool farDrawn = frame.Typ.Contains(vertical ? ftBottom : ftRight);
  const bool plain = frame.Style() == fsSolid;
  int xa = FX, ya = FY, xb = FX, yb = FY1;
  if (side == ftLeft && pen.Width() == 2 && !plain) ya = FY - 1;
  if (side == ftRight) xa = xb = FX1;
  if (side == ftTop) {
    xb = FX1;
    yb = FY;
  }
  if (side == ftBottom) {
    ya = yb = FY1;
    xb = pen.Width() == 1 && !plain ? FX1 + 1 : FX1;
  }
  // Moves a point along the side: toward its other end for positive d.
  auto along = [vertical](int& x, int& y, int d) { (vertical ? y : x) += d; };
  auto across = [vertical](int& x, int& y, int d) { (vertical ? x : y) += d; };
  if (solid) {
    if (!nearDrawn) along(xa, ya, w / 2);
    if (!farDrawn) along(xb, yb, -(w / 2));
  }
  auto line2 = [&](int x1, int y1, int x2, int y2) {
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
  };
  // A solid line of width w with square ends covers w / 2 beyond both end points; filled as
  // that area, it ends on the corner pixel exactly on every device.
  auto bar = [&](TColor color, int x1, int y1, int x2, int y2) {
    const int t = std::max(1, w);
    const int a1 = (vertical ? y1 : x1) - w / 2;
    const int a2 = (vertical ? y2 : x2) - w / 2 + t;
    const int c1 = (vertical ? x1 : y1) - w / 2;
    canvas.Save();
    canvas.Brush().SetColor(color);
    canvas.Brush().SetStyle(bsSolid);
    canvas.FillRect(vertical ? TRect{c1, a1, c1 + t, a2} : TRect{a1, c1, a2, c1 + t});
    canvas.Restore();
  };
  switch (line.Style) {
    case fsSolid:
      bar(line.Color, xa, ya, xb, yb);
      break;
    case fsDouble: {
      const bool outerFirst = side == ftLeft || side == ftTop;
      for (int sign : {-1, 1}) {
        int x1 = xa, y1 = ya, x2 = xb, y2 = yb;
        across(x1, y1, sign * w);
        across(x2, y2, sign * w);
        const int grow = (sign < 0) == outerFirst ? w : -w;
        if (nearDrawn) along(x1, y1, -grow);
        if (farDrawn) along(x2, y2, grow);
        bar(line.Color, x1, y1, x2, y2);
        if (sign < 0 && Color != clTransparent) bar(Color, xa, ya, xb, yb);
      }
      break;
    }
    case fsAltDot:
    case fsSquare:
      if (Color != clTransparent) {
        pen.SetColor(Color);
        pen.SetWidth(1);
        DrawThickLine(canvas, xa, ya, xb, yb, w);
      }
      pen.SetColor(line.Color);
      pen.SetWidth(std::max(1, w));
      if (w <= 1) {
        pen.SetEndCap(pecFlat);
        pen.SetDashPattern({1, 1});
      } else if (line.Style == fsSquare) {
        pen.SetEndCap(pecFlat);
        pen.SetDashPattern({w, w});
      } else {
        pen.SetEndCap(pecRound);
        pen.SetDashPattern({0, 2 * w});
      }
      line2(xa, ya, xb, yb);
      break;
    default:
      DrawThickLine(canvas, xa, ya, xb, yb, w);
      break;
  }
}

void TvdxView::BeforePrint() {
  TvdxReportComponent::BeforePrint();
  FSavedTagStr = TagStr;
  FSavedURL = URL;
  if (auto* report = ClassCast<TvdxReport>(GetReport())) report->SetScriptSelf(this);
}

void TvdxView::EvaluateData() {
  if (TagStr.find('[') != std::string::npos) ExpandBrackets(TagStr);
  if (URL.find('[') != std::string::npos) ExpandBrackets(URL);
}

void TvdxView::AfterPrint() {
  TvdxReportComponent::AfterPrint();
  TagStr = FSavedTagStr;
  URL = FSavedURL;
}

void TvdxView::ExpandBrackets(std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '[') {
      ++i;
      continue;
    }
    int start = int(i) + 1;
    int end = start;
    const std::string expression = ExtractBracketed(text, "[", "]", start, end);
    if (end <= start) return;
    const std::string value = CalcIn(this, expression).AsString();
    text.replace(size_t(start - 1), size_t(end - start + 1), value);
    i = size_t(start - 1) + value.size();
  }
}

std::string TvdxView::DiffAttributes(const TvdxComponent* reference) const {
  std::string out = BaseDiffAttributes(reference);
  const auto* ref = ClassCast<TvdxView>(reference);
  if (!ref) return out;
  if (BrushStyle != ref->BrushStyle) out += Attr("BrushStyle", IntToStr(int(BrushStyle)));
  if (Align != ref->Align) out += Attr("Align", IntToStr(int(Align)));
  if (Color != ref->Color) out += Attr("Color", IntToStr(int64_t(Color)));
  out += FrameDiff(*FFrame, *ref->FFrame);
  if (Cursor != ref->Cursor) out += Attr("Cursor", IntToStr(Cursor));
  if (Printable != ref->Printable) out += Attr("Printable", Bool(Printable));
  if (TagStr != ref->TagStr) out += Attr("TagStr", EscapeXMLText(TagStr));
  if (URL != ref->URL) out += Attr("URL", EscapeXMLText(URL));
  return out;
}

bool ViewMenuItemChecked(const TvdxView& view, int tag) {
  switch (tag) {
    case 50:
      return view.ShiftMode == smAlways;
    case 51:
      return view.ShiftMode == smWhenOverlapped;
    case 52:
      return view.Visible();
    case 53:
      return view.Printable;
    default:
      return false;
  }
}

bool ApplyViewMenuItem(std::span<TvdxComponent* const> selection, int tag, bool checked) {
  if (tag < ViewMenuFirstTag || tag > ViewMenuLastTag) return false;
  bool changed = false;
  for (TvdxComponent* object : selection) {
    auto* view = dynamic_cast<TvdxView*>(object);
    if (!view || view->Restrictions.Contains(rfDontModify)) continue;
    if (tag == 50) view->ShiftMode = checked ? smAlways : smDontShift;
    if (tag == 51) view->ShiftMode = checked ? smWhenOverlapped : smDontShift;
    if (tag == 52) view->SetVisible(checked);
    if (tag == 53) view->Printable = checked;
    changed = true;
  }
  return changed;
}

TvdxHighlight::TvdxHighlight() : FFont(std::make_unique<TFont>()) {
  FFont->SetPixelsPerInch(96);
  FFont->SetName("Arial");
  FFont->SetSize(10);
  FFont->SetColor(clRed);
  FFont->SetCharset(DEFAULT_CHARSET);
}

TvdxHighlight::~TvdxHighlight() = default;

TClass TvdxHighlight::StaticClass() {
  return DefineClass<TvdxHighlight, TPersistent>(
      "TvdxHighlight", [](TClassBuilder<TvdxHighlight>& c) {
        using H = TvdxHighlight;
        c.Prop("Active", &H::Active).Default(false);
        c.Prop("Font", &H::Font, &H::SetFont);
        c.Prop("Color", &H::Color).TypeName("TColor").Default(clTransparent);
        c.Prop("Condition", &H::Condition);
      });
}

void TvdxHighlight::Assign(const TObject* source) {
  const auto* s = dynamic_cast<const TvdxHighlight*>(source);
  if (!s) return TPersistent::Assign(source);
  FFont->Assign(*s->FFont);
  Color = s->Color;
  Condition = s->Condition;
}

TClass TvdxFormat::StaticClass() {
  return DefineClass<TvdxFormat, TPersistent>("TvdxFormat", [](TClassBuilder<TvdxFormat>& c) {
    c.Prop("DecimalSeparator", &TvdxFormat::DecimalSeparator);
    c.Prop("FormatStr", &TvdxFormat::FormatStr);
    c.Prop("Kind", &TvdxFormat::Kind).Default(fkText);
    c.Prop("ThousandSeparator", &TvdxFormat::ThousandSeparator);
  });
}

void TvdxFormat::Assign(const TObject* source) {
  // An export copies a format for every memo it reads: the exact class is tried before a cast.
  const auto* s = source && typeid(*source) == typeid(TvdxFormat)
                      ? static_cast<const TvdxFormat*>(source)
                      : dynamic_cast<const TvdxFormat*>(source);
  if (!s) return TPersistent::Assign(source);
  DecimalSeparator = s->DecimalSeparator;
  ThousandSeparator = s->ThousandSeparator;
  FormatStr = s->FormatStr;
  Kind = s->Kind;
}

namespace {

// The text of value by a numeric, date-time or boolean format; raises when the format cannot take
// the value.
std::string FormattedText(const Variant& value, const TvdxFormat& format) {
  switch (format.Kind) {
    case fkNumeric:
      return ApplySeparators(FormatNumber(value, format.FormatStr), format);
    case fkDateTime:
      return FormatDateTime(format.FormatStr, value.AsDate());
    default:
      return BooleanText(value, format.FormatStr);
  }
}

}  // namespace

std::u16string FormatValue(const Variant& value, const TvdxFormat& format, bool convertCharset,
                           TFontCharset charset) {
  if (VarIsNull(value)) return u"";
  try {
    if (format.Kind != fkText) return AnsiToWide(FormattedText(value, format));
  } catch (const Exception&) {
    // A value the format cannot take is shown as plain text below, as an unformatted view is.
  }
  try {
    return PlainText(value, convertCharset, charset);
  } catch (const Exception&) {
    return u"";
  }
}

bool FormatTakesItsKind(const TvdxFormat& format) {
  if (format.Kind == fkText) return true;
  const Variant sample = format.Kind == fkBoolean ? Variant(true) : Variant(46000.5);
  try {
    FormattedText(sample, format);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

TvdxStretcheable::TvdxStretcheable(TComponent* owner) : TvdxView(owner) {}

TClass TvdxStretcheable::StaticClass() {
  return DefineClass<TvdxStretcheable, TvdxView>(
      "TvdxStretcheable", [](TClassBuilder<TvdxStretcheable>& c) {
        c.Prop("StretchMode", &TvdxStretcheable::StretchMode).Default(smDontStretch);
      });
}

void TvdxComponent::AlignChildren() {
  // Only aligned views move; the order below serves them alone. Pages rebuilt for an export
  // mostly hold none, and then there is nothing to sort.
  if (std::none_of(FObjects.begin(), FObjects.end(), [](TvdxComponent* child) {
        const auto* view = ClassCast<TvdxView>(child);
        return view && view->Align != baNone;
      }))
    return;
  std::vector<TSortedView> sorted;
  for (TvdxComponent* child : FObjects)
    if (auto* view = ClassCast<TvdxView>(child)) {
      const double left = view->Left();
      std::string key = (left >= 0 ? "1" : "0") + Format("%9.2f", {std::fabs(left)});
      sorted.push_back({std::move(key), view});
    }
  std::stable_sort(sorted.begin(), sorted.end(), [](const TSortedView& a, const TSortedView& b) {
    return CompareText(a.Key, b.Key) < 0;
  });
  for (size_t i = 0; i < sorted.size(); ++i) {
    TvdxView* v = sorted[i].View;
    if (v->Align != baLeft && v->Align != baWidth) continue;
    TvdxView* n = Neighbour(sorted, i, false, [v](TvdxView* o) {
      return v->Align == baWidth && o->Left() > v->Left();
    });
    v->SetLeft(n ? n->Left() + n->Width() : 0);
  }
  for (size_t i = sorted.size(); i-- > 0;) {
    TvdxView* v = sorted[i].View;
    if (v->Align != baRight && v->Align != baWidth) continue;
    TvdxView* n = Neighbour(sorted, i, true, [v](TvdxView* o) {
      return v->Align == baWidth && o->Left() + o->Width() < v->Left() + v->Width();
    });
    if (v->Align == baRight)
      v->SetLeft(n ? n->Left() - v->Width() : Width() - v->Width());
    else
      v->SetWidth(n ? n->Left() - v->Left() : Width() - v->Left());
  }
  for (const TSortedView& s : sorted) {
    TvdxView* v = s.View;
    if (v->Align == baCenter) v->SetLeft((Width() - v->Width()) / 2);
    if (v->Align == baBottom) v->SetTop(Height() - v->Height());
    if (v->Align == baClient) v->SetBounds(0, 0, Width(), Height());
  }
}

}  // namespace report
