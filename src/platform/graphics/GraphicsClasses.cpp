// The drawing tools' class records: their published properties, with the defaults that stored
// forms leave out. The tools themselves live in GraphicsObjects.h and Graphics.h.
#include "platform/graphics/GraphicsClasses.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/RecordedPicture.h"
#include "platform/rtti/Published.h"

namespace graphicsclasses_detail {

// Font styles are published as the set type the property layer knows.
TSet<TFontStyle> FontStyleSet(const TFont& font) {
  return TSet<TFontStyle>::FromMask(font.Style().Bits());
}
void SetFontStyleSet(TFont& font, const TSet<TFontStyle>& value) {
  font.SetStyle(TFontStyles::FromBits(value.Mask()));
}

// The canvas's tools are sub-objects: reading gives the canvas's own, writing copies into it.
TBrush* CanvasBrush(const TCanvas& canvas) { return &const_cast<TCanvas&>(canvas).Brush(); }
TFont* CanvasFont(const TCanvas& canvas) { return &const_cast<TCanvas&>(canvas).Font(); }
TPen* CanvasPen(const TCanvas& canvas) { return &const_cast<TCanvas&>(canvas).Pen(); }
void SetCanvasBrush(TCanvas& canvas, TBrush* value) {
  if (value) canvas.Brush().Assign(*value);
}
void SetCanvasFont(TCanvas& canvas, TFont* value) {
  if (value) canvas.Font().Assign(*value);
}
void SetCanvasPen(TCanvas& canvas, TPen* value) {
  if (value) canvas.Pen().Assign(*value);
}

}  // namespace graphicsclasses_detail

template <>
TClass ClassRecord<TFont>() {
  return DefineClass<TFont, TObject>("TFont", [](TClassBuilder<TFont>& c) {
    c.Prop("Charset", &TFont::Charset, &TFont::SetCharset).Default(DEFAULT_CHARSET);
    c.Prop("Color", &TFont::Color, &TFont::SetColor).TypeName("TColor");
    c.Prop("Height", &TFont::Height, &TFont::SetHeight);
    c.Prop("Name", &TFont::Name, &TFont::SetName);
    c.Prop("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
    c.Prop("Size", &TFont::Size, &TFont::SetSize).Stored(false);
    // Named as the platform's set type, which scripts declare and assign.
    c.Prop("Style", &graphicsclasses_detail::FontStyleSet, &graphicsclasses_detail::SetFontStyleSet)
        .TypeName("TFontStyles")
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

template <>
TClass ClassRecord<TCanvas>() {
  using namespace graphicsclasses_detail;
  return DefineClass<TCanvas, TObject>("TCanvas", [](TClassBuilder<TCanvas>& c) {
    c.Prop("Brush", &CanvasBrush, &SetCanvasBrush);
    c.Prop("Font", &CanvasFont, &SetCanvasFont);
    c.Prop("Pen", &CanvasPen, &SetCanvasPen);
    c.Factory([]() -> TObject* { return new TDevicelessCanvas; });
  });
}

template <>
TClass ClassRecord<TGraphic>() {
  return DefineClass<TGraphic, TObject>("TGraphic", [](TClassBuilder<TGraphic>&) {});
}

template <>
TClass ClassRecord<TBitmap>() {
  return DefineClass<TBitmap, TGraphic>("TBitmap", [](TClassBuilder<TBitmap>&) {});
}

template <>
TClass ClassRecord<TRecordedPicture>() {
  return DefineClass<TRecordedPicture, TGraphic>("TMetafile",
                                                 [](TClassBuilder<TRecordedPicture>&) {});
}

TClass MetafileCanvasClass() {
  static const TMetaClass* const record = new TMetaClass("TMetafileCanvas", ClassRecord<TCanvas>());
  return record;
}

TClass DrawingToolClassOf(const TObject* object) {
  if (dynamic_cast<const TFont*>(object)) return ClassRecord<TFont>();
  if (dynamic_cast<const TPen*>(object)) return ClassRecord<TPen>();
  if (dynamic_cast<const TBrush*>(object)) return ClassRecord<TBrush>();
  if (dynamic_cast<const TPicture*>(object)) return ClassRecord<TPicture>();
  if (dynamic_cast<const TCanvas*>(object)) return ClassRecord<TCanvas>();
  if (dynamic_cast<const TBitmap*>(object)) return ClassRecord<TBitmap>();
  if (dynamic_cast<const TRecordedPicture*>(object)) return ClassRecord<TRecordedPicture>();
  if (dynamic_cast<const TGraphic*>(object)) return ClassRecord<TGraphic>();
  return nullptr;
}

Variant TEventValue<TRect>::To(const TRect& rect) {
  return VarArrayOf(
      {Variant(rect.Left), Variant(rect.Top), Variant(rect.Right), Variant(rect.Bottom)});
}

TRect TEventValue<TRect>::From(const Variant& value) {
  return TRect{value.GetElement(0).AsInteger(), value.GetElement(1).AsInteger(),
               value.GetElement(2).AsInteger(), value.GetElement(3).AsInteger()};
}
