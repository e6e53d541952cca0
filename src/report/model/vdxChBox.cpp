#include "report/model/vdxChBox.h"

#include "platform/graphics/Canvas.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

// The Wingdings codes of the two glyph marks; the canvas maps them to Unicode characters of a
// font that has them.
constexpr char16_t WingdingsCross = 0xFB;
constexpr char16_t WingdingsCheck = 0xFC;

}  // namespace

TvdxCheckBoxView::TvdxCheckBoxView(TComponent* owner) : TvdxView(owner) {
  SetWidth(5 * 3.77953);
  SetHeight(5 * 3.77953);
}

TClass TvdxCheckBoxView::StaticClass() {
  return DefineClass<TvdxCheckBoxView, TvdxView>(
      "TvdxCheckBoxView", [](TClassBuilder<TvdxCheckBoxView>& c) {
        using V = TvdxCheckBoxView;
        c.Prop("BrushStyle", &V::BrushStyle).Default(bsSolid);
        c.Prop("CheckColor", &V::CheckColor).TypeName("TColor");
        c.Prop("Checked", &V::Checked).Default(true);
        c.Prop("CheckStyle", &V::CheckStyle);
        c.Prop("Color", &V::Color).TypeName("TColor").Default(clTransparent);
        c.Prop("Cursor", &V::Cursor).TypeName("TCursor").Default(0);
        c.Prop("DataField", &V::DataField);
        c.Prop("DataSetName", &V::DataSetName, &V::SetDataSetName);
        c.Prop("Expression", &V::Expression);
        c.Prop("Frame", &V::Frame, &V::SetFrame);
        c.Prop("TagStr", &V::TagStr);
        c.Prop("UncheckStyle", &V::UncheckStyle).Default(usEmpty);
        c.Prop("URL", &V::URL);
      });
}

std::string TvdxCheckBoxView::GetObjectCaption() const { return GlobalResources().Get("obChBox"); }

void TvdxCheckBoxView::EvaluateData() {
  TvdxView::EvaluateData();
  if (IsDataField()) {
    const Variant value = DataSet()->Value(DataField);
    Checked = !VarIsNull(value) && value.AsBoolean();
  } else if (!Expression.empty()) {
    auto* report = dynamic_cast<TvdxReport*>(GetReport());
    if (report) Checked = report->Calc(Expression).AsBoolean();
  }
}

void TvdxCheckBoxView::Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                            double offsetY) {
  BeginDraw(&canvas, scaleX, scaleY, offsetX, offsetY);
  DrawBackground();
  enum class TMark { None, Cross, Check, LineCross, Plus, Minus };
  static constexpr TMark CheckedMarks[] = {TMark::Cross, TMark::Check, TMark::LineCross,
                                           TMark::Plus};
  static constexpr TMark UncheckedMarks[] = {TMark::None, TMark::Cross, TMark::LineCross,
                                             TMark::Minus};
  const TMark mark = Checked ? CheckedMarks[CheckStyle] : UncheckedMarks[UncheckStyle];
  const int midX = FX + (FX1 - FX) / 2;
  const int midY = FY + (FY1 - FY) / 2;
  switch (mark) {
    case TMark::None:
      break;
    case TMark::Cross:
      DrawGlyph(WingdingsCross);
      break;
    case TMark::Check:
      DrawGlyph(WingdingsCheck);
      break;
    case TMark::LineCross:
      DrawLine(FX, FY, FX1, FY1);
      DrawLine(FX, FY1, FX1, FY);
      break;
    case TMark::Plus:
      DrawLine(FX + 3, midY, FX1 - 2, midY);
      DrawLine(midX, FY + 3, midX, FY1 - 2);
      break;
    case TMark::Minus:
      DrawLine(FX + 3, midY, FX1 - 2, midY);
      break;
  }
  DrawFrame();
}

// One glyph of the symbol font, a character (not a cell) as high as the box, centred across it
// and clipped to it.
void TvdxCheckBoxView::DrawGlyph(char16_t code) {
  TCanvas& canvas = *FCanvas;
  TFont& font = canvas.Font();
  font.SetName("Wingdings");
  font.SetColor(CheckColor);
  font.SetStyle(TFontStyles{});
  font.SetCharset(SYMBOL_CHARSET);
  font.SetHeight(-(FY1 - FY));
  canvas.Brush().SetStyle(bsClear);
  const std::u16string text(1, code);
  const TRect box{FX, FY, FX1, FY1};
  canvas.TextRect(box, FX + (FX1 - FX - canvas.TextWidth(text)) / 2, FY, text);
}

void TvdxCheckBoxView::DrawLine(int xa, int ya, int xb, int yb) {
  TCanvas& canvas = *FCanvas;
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetColor(CheckColor);
  canvas.Pen().SetWidth(1);
  DrawThickLine(canvas, xa, ya, xb, yb, FFrameWidth);
}

}  // namespace report
