// The report object that prints a barcode: a view whose text (its own, a data field's or an
// expression's value) is encoded by an owned TvdxBarcode. The view sizes itself to the symbol
// on every draw; text the symbology cannot carry is shown as the encoder's message in red.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "report/model/vdxBarcode.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxGraphicUtils.h"

namespace report {

// The component a form holds so that the barcode view is linked into a program and its templates
// load; it has nothing of its own.
class TvdxBarCodeObject : public TComponent {
public:
  using TComponent::TComponent;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

class TvdxBarCodeView : public TvdxView {
public:
  // Code 39 of "12345678" with its text, ratio 2, zoom 1, the font "Arial" 9.
  explicit TvdxBarCodeView(TComponent* owner);
  ~TvdxBarCodeView() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The designer's name of the kind, from the resources ("obBarC").
  std::string GetObjectCaption() const override;
  // Resizes the view to the encoded symbol (its Width, or its Height when turned by 90 or 270
  // degrees; HAlign decides which edge stays), then draws it. An encoding error keeps the size
  // and is drawn as its message in red; it never leaves Draw. A Zoom below 0.0001 becomes 1.
  void Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
            double offsetY) override;
  // The view's own, then Text from the data field or, failing that, from Expression through
  // the report's Calc, whose errors pass on.
  void EvaluateData() override;
  // Draws once to take the symbol's size, then widens the rectangle by the digits EAN and UPC
  // print beside the bars, or by the half of a human-readable line wider than the bars.
  TvdxFloatRect GetAbsRect() override;

  // The message of the last Draw's encoding error; empty when it encoded.
  const std::string& ErrorText() const { return FErrorText; }

  TvdxBarcodeType BarType = bcCode39;
  bool CalcCheckSum = false;
  std::string Expression;
  TvdxHAlign HAlign = haLeft;
  // Degrees: 0, 90, 180 or 270.
  std::int32_t Rotation = 0;
  bool ShowText = true;
  std::string Text = "12345678";
  double WideBarRatio = 2.0;
  // Pixels at 96 dpi per narrow module.
  double Zoom = 1.0;

private:
  // The picture units EAN-13 and UPC symbols print their outer digits in, before Zoom.
  int LeftMargin() const;
  int RightMargin() const;
  void DrawErrorText();

  std::unique_ptr<TvdxBarcode> FBarcode;
  std::string FErrorText;
};

// The barcode items of the designer's context menu, which the barcode editor shows and applies:
// tag 1 "Calc Checksum", 2 "Show Text".
inline constexpr int BarcodeMenuCalcCheckSum = 1;
inline constexpr int BarcodeMenuShowText = 2;
// Applies item tag with its new check state to every selected barcode view whose Restrictions
// lack rfDontModify; other objects and tags are skipped. True when any view changed.
bool ApplyBarcodeMenuItem(std::span<TvdxComponent* const> selection, int tag, bool checked);

// What the barcode editor's form shows of a view and takes back: the expression, the index of
// the symbology in the type list, the two options, the zoom as text and the rotation (0, 90,
// 180 or 270).
struct TvdxBarcodeEditorFields {
  std::string Code;
  int TypeIndex = 0;
  bool CalcCheckSum = false;
  bool ShowText = true;
  std::string Zoom;
  int Rotation = 0;
};
// The form's type list: each symbology's name from the string table, in type order.
std::vector<std::string> BarcodeTypeNames();
// The fields of view; a rotation other than 90, 180 and 270 shows as 0.
TvdxBarcodeEditorFields FillBarcodeEditor(const TvdxBarCodeView& view);
// Sets view from the fields. A zoom that is no number raises EConvertError before anything
// changes; a type index outside the list keeps the symbology.
void ApplyBarcodeEditor(TvdxBarCodeView& view, const TvdxBarcodeEditorFields& fields);

}  // namespace report
