// The drawing tools' class records: their published properties, with the defaults that stored
// forms leave out. The tools themselves live in GraphicsObjects.h and Graphics.h.
#include "platform/graphics/GraphicsClasses.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtti/Published.h"

namespace graphicsclasses_detail {

// Font styles are published as the set type the property layer knows.
TSet<TFontStyle> FontStyleSet(const TFont& font) {
  return TSet<TFontStyle>::FromMask(font.Style().Bits());
}
void SetFontStyleSet(TFont& font, const TSet<TFontStyle>& value) {
  font.SetStyle(TFontStyles::FromBits(value.Mask()));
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
    c.Prop("Style", &graphicsclasses_detail::FontStyleSet, &graphicsclasses_detail::SetFontStyleSet)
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

TClass DrawingToolClassOf(const TObject* object) {
  if (dynamic_cast<const TFont*>(object)) return ClassRecord<TFont>();
  if (dynamic_cast<const TPen*>(object)) return ClassRecord<TPen>();
  if (dynamic_cast<const TBrush*>(object)) return ClassRecord<TBrush>();
  if (dynamic_cast<const TPicture*>(object)) return ClassRecord<TPicture>();
  return nullptr;
}
