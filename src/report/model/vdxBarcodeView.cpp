// The barcode view.
#include "report/model/vdxBarcodeView.h"

#include <string_view>
#include <vector>

#include "platform/graphics/GraphicsClasses.h"
#include "platform/rtl/Format.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxClass_Diff.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

using vdxdiff::Rnd;

namespace {

// The lines of text broken at blanks to fit width (a word wider than width stands alone).
std::vector<std::string> WrapWords(TCanvas& canvas, std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    std::string longer = line.empty() ? std::string(word) : line + ' ' + std::string(word);
    if (!line.empty() && canvas.TextWidth(longer) > width) {
      lines.push_back(std::move(line));
      line = std::string(word);
    } else {
      line = std::move(longer);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

bool IsUpright(std::int32_t rotation) { return rotation == 0 || rotation == 180; }

int EditorRotation(int rotation) {
  return rotation == 90 || rotation == 180 || rotation == 270 ? rotation : 0;
}

}  // namespace

TvdxBarCodeView::TvdxBarCodeView(TComponent* owner)
    : TvdxView(owner), FBarcode(std::make_unique<TvdxBarcode>(nullptr)) {
  TFont* font = Font();
  font->SetName("Arial");
  font->SetSize(9);
  SetParentFont(false);
  // The human-readable line is never printed larger than 9 points.
  font->OnChange = [this](TObject*) {
    if (Font()->Size() > 9) Font()->SetSize(9);
    FontChanged();
  };
}

TvdxBarCodeView::~TvdxBarCodeView() = default;

TClass TvdxBarCodeObject::StaticClass() {
  return DefineClass<TvdxBarCodeObject, TComponent>("TvdxBarCodeObject",
                                                    [](TClassBuilder<TvdxBarCodeObject>&) {});
}

TClass TvdxBarCodeView::StaticClass() {
  return DefineClass<TvdxBarCodeView, TvdxView>(
      "TvdxBarCodeView", [](TClassBuilder<TvdxBarCodeView>& c) {
        using B = TvdxBarCodeView;
        c.Prop("BarType", &B::BarType);
        c.Prop("BrushStyle", &B::BrushStyle).Default(bsSolid);
        c.Prop("CalcCheckSum", &B::CalcCheckSum).Default(false);
        c.Prop("Color", &B::Color).TypeName("TColor").Default(clTransparent);
        c.Prop("Cursor", &B::Cursor).TypeName("TCursor").Default(0);
        c.Prop("DataField", &B::DataField);
        c.Prop("DataSetName", &B::DataSetName, &B::SetDataSetName);
        c.Prop("Expression", &B::Expression);
        c.Prop("Frame", &B::Frame, &B::SetFrame);
        c.Prop("HAlign", &B::HAlign).Default(haLeft);
        c.Prop("Rotation", &B::Rotation);
        c.Prop("ShowText", &B::ShowText).Default(true);
        c.Prop("TagStr", &B::TagStr);
        c.Prop("Text", &B::Text);
        c.Prop("URL", &B::URL);
        c.Prop("WideBarRatio", &B::WideBarRatio);
        c.Prop("Zoom", &B::Zoom);
        c.Prop("Font", &B::Font, &B::SetFont);
      });
}

std::string TvdxBarCodeView::GetObjectCaption() const { return GlobalResources().Get("obBarC"); }

int TvdxBarCodeView::LeftMargin() const {
  return BarType == bcCodeEAN13 || BarType == bcCodeUPC_A ? 8 : 0;
}

int TvdxBarCodeView::RightMargin() const {
  return BarType == bcCodeUPC_A || BarType == bcCodeUPC_E0 || BarType == bcCodeUPC_E1 ? 9 : 0;
}

void TvdxBarCodeView::Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                           double offsetY) {
  TvdxBarcode& code = *FBarcode;
  code.Angle = Rotation;
  code.SetFont(Font());
  code.Checksum = CalcCheckSum;
  code.Typ = BarType;
  code.Ratio = WideBarRatio;
  code.Color = Color == clTransparent ? clWhite : Color;
  code.Text = Text;
  const double oldWidth = Width();
  FErrorText.clear();
  if (!(Zoom >= 0.0001)) Zoom = 1;
  try {
    const double length = (code.Width() + LeftMargin() + RightMargin()) * Zoom;
    if (IsUpright(Rotation))
      SetWidth(length);
    else
      SetHeight(length);
  } catch (const Exception& e) {
    code.Text = "12345678";
    FErrorText = e.Message();
  }
  if (HAlign == haRight)
    SetLeft(Left() + oldWidth - Width());
  else if (HAlign == haCenter)
    SetLeft(Left() + (oldWidth - Width()) / 2);

  BeginDraw(&canvas, scaleX, scaleY, offsetX, offsetY);
  DrawBackground();
  if (!FErrorText.empty())
    DrawErrorText();
  else
    code.DrawBarcode(canvas,
                     TRect{FX + Rnd(scaleX * LeftMargin()), FY,
                           FX1 - Rnd(scaleX * RightMargin()), FY1},
                     ShowText);
  DrawFrame();
}

void TvdxBarCodeView::DrawErrorText() {
  TCanvas& canvas = *FCanvas;
  TFont& font = canvas.Font();
  font.SetName("Arial");
  font.SetSize(Rnd(FScaleY * 8));
  font.SetColor(clRed);
  canvas.Brush().SetStyle(bsClear);
  const TRect box{FX + 2, FY + 2, FX1, FY1};
  int y = box.Top;
  for (const std::string& line : WrapWords(canvas, FErrorText, box.Width())) {
    if (y >= box.Bottom) break;
    canvas.TextRect(box, box.Left, y, line);
    y += canvas.TextHeight(line);
  }
}

void TvdxBarCodeView::EvaluateData() {
  TvdxView::EvaluateData();
  if (IsDataField()) {
    Text = VarToStr(DataSet()->Value(DataField));
  } else if (!Expression.empty()) {
    if (auto* report = dynamic_cast<TvdxReport*>(GetReport()))
      Text = VarToStr(report->Calc(Expression));
  }
}

TvdxFloatRect TvdxBarCodeView::GetAbsRect() {
  TvdxMeasureCanvas canvas(96);
  Draw(canvas, 1, 1, 0, 0);
  TvdxFloatRect rect = TvdxView::GetAbsRect();
  double overhang = 0;
  if (IsUpright(Rotation)) {
    canvas.Font().Assign(*Font());
    const double wider = canvas.TextWidth(FBarcode->Text) - Width();
    if (wider > 0) overhang = Rnd(wider / 2) + 2;
  }
  const double a = BarType == bcCodeEAN13 || BarType == bcCodeUPC_A ? 8 : overhang;
  const double b = RightMargin() > 0 ? 8 : overhang;
  switch (Rotation) {
    case 0:
      rect.Left -= a;
      rect.Right += b;
      break;
    case 90:
      rect.Bottom += a;
      rect.Top -= b;
      break;
    case 180:
      rect.Left -= b;
      rect.Right += a;
      break;
    case 270:
      rect.Bottom += b;
      rect.Top -= a;
      break;
  }
  return rect;
}

bool ApplyBarcodeMenuItem(std::span<TvdxComponent* const> selection, int tag, bool checked) {
  if (tag != BarcodeMenuCalcCheckSum && tag != BarcodeMenuShowText) return false;
  bool changed = false;
  for (TvdxComponent* object : selection) {
    auto* view = dynamic_cast<TvdxBarCodeView*>(object);
    if (!view || view->Restrictions.Contains(rfDontModify)) continue;
    if (tag == BarcodeMenuCalcCheckSum)
      view->CalcCheckSum = checked;
    else
      view->ShowText = checked;
    changed = true;
  }
  return changed;
}

std::vector<std::string> BarcodeTypeNames() {
  std::vector<std::string> names;
  for (int i = 0; i < BarcodeTypeCount; ++i)
    names.push_back(GlobalResources().Get(BarcodeTypeData(TvdxBarcodeType(i)).Name));
  return names;
}

TvdxBarcodeEditorFields FillBarcodeEditor(const TvdxBarCodeView& view) {
  return {view.Expression, int(view.BarType), view.CalcCheckSum, view.ShowText,
          FloatToStr(view.Zoom), EditorRotation(view.Rotation)};
}

void ApplyBarcodeEditor(TvdxBarCodeView& view, const TvdxBarcodeEditorFields& fields) {
  const double zoom = StrToFloatLoose(fields.Zoom);
  view.Expression = fields.Code;
  if (fields.TypeIndex >= 0 && fields.TypeIndex < BarcodeTypeCount)
    view.BarType = TvdxBarcodeType(fields.TypeIndex);
  view.CalcCheckSum = fields.CalcCheckSum;
  view.ShowText = fields.ShowText;
  view.Zoom = zoom;
  view.Rotation = EditorRotation(fields.Rotation);
}

}  // namespace report
