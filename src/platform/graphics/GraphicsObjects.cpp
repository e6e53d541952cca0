// Pen, brush and font values and their change notifications. A font's Height and Size are one
// value seen at two units; the conversion rounds as the platform's MulDiv does, which is what
// makes a 10-point font 13 pixels high at 96 pixels per inch.
#include "platform/graphics/GraphicsObjects.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace graphicsobjects_detail {

// a x b / c rounded half away from zero; c is not 0. Exact in 64 bits for any int arguments.
std::int64_t RoundedMulDiv(int a, int b, int c) {
  std::int64_t product = std::int64_t(a) * b;
  std::int64_t divisor = c;
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  std::int64_t half = divisor / 2;
  return product >= 0 ? (product + half) / divisor : -((-product + half) / divisor);
}

int ClampToInt(std::int64_t value) {
  return int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

int EffectivePixelsPerInch(int pixelsPerInch) { return pixelsPerInch > 0 ? pixelsPerInch : 96; }

// The font height of a size in points, and back: both negate, so they work in 64 bits.
int HeightOfSize(int size, int pixelsPerInch) {
  return ClampToInt(-RoundedMulDiv(size, EffectivePixelsPerInch(pixelsPerInch), 72));
}

int SizeOfHeight(int height, int pixelsPerInch) {
  return ClampToInt(-RoundedMulDiv(height, 72, EffectivePixelsPerInch(pixelsPerInch)));
}

}  // namespace graphicsobjects_detail

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  return graphicsobjects_detail::ClampToInt(graphicsobjects_detail::RoundedMulDiv(a, b, c));
}

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

void TPen::Assign(const TPen& source) {
  if (&source == this) return;
  FColor = source.FColor;
  FWidth = source.FWidth;
  FStyle = source.FStyle;
  FMode = source.FMode;
  FEndCap = source.FEndCap;
  FDashPattern = source.FDashPattern;
  Changed();
}

void TPen::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  Changed();
}

void TPen::SetWidth(int value) {
  if (value < 0 || FWidth == value) return;
  FWidth = value;
  Changed();
}

void TPen::SetStyle(TPenStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  Changed();
}

void TPen::SetEndCap(TPenEndCap value) {
  if (FEndCap == value) return;
  FEndCap = value;
  Changed();
}

void TPen::SetDashPattern(std::vector<int> value) {
  if (FDashPattern == value) return;
  FDashPattern = std::move(value);
  Changed();
}

void TPen::SetMode(TPenMode value) {
  if (FMode == value) return;
  FMode = value;
  Changed();
}

void TBrush::Assign(const TBrush& source) {
  if (&source == this) return;
  FColor = source.FColor;
  FStyle = source.FStyle;
  Changed();
}

void TBrush::SetColor(TColor value) {
  if (FColor == value && FStyle != bsClear) return;
  FColor = value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  Changed();
}

TFont::TFont() : FName("MS Sans Serif"), FHeight(graphicsobjects_detail::HeightOfSize(8, 96)) {}

void TFont::Assign(const TFont& source) {
  if (&source == this) return;
  FName = source.FName;
  FCharset = source.FCharset;
  FPitch = source.FPitch;
  FStyle = source.FStyle;
  FColor = source.FColor;
  FOrientation = source.FOrientation;
  using graphicsobjects_detail::EffectivePixelsPerInch;
  if (EffectivePixelsPerInch(FPixelsPerInch) == EffectivePixelsPerInch(source.FPixelsPerInch))
    FHeight = source.FHeight;
  else
    FHeight = graphicsobjects_detail::HeightOfSize(source.Size(), FPixelsPerInch);
  Changed();
}

void TFont::SetName(std::string_view value) {
  if (FName == value) return;
  FName = value;
  Changed();
}

void TFont::SetHeight(int value) {
  if (FHeight == value) return;
  FHeight = value;
  Changed();
}

int TFont::Size() const { return graphicsobjects_detail::SizeOfHeight(FHeight, FPixelsPerInch); }

void TFont::SetSize(int value) {
  SetHeight(graphicsobjects_detail::HeightOfSize(value, FPixelsPerInch));
}

void TFont::SetCharset(TFontCharset value) {
  if (FCharset == value) return;
  FCharset = value;
  Changed();
}

void TFont::SetPitch(TFontPitch value) {
  if (FPitch == value) return;
  FPitch = value;
  Changed();
}

void TFont::SetStyle(TFontStyles value) {
  if (FStyle == value) return;
  FStyle = value;
  Changed();
}

void TFont::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  Changed();
}

void TFont::SetOrientation(int value) {
  if (FOrientation == value) return;
  FOrientation = value;
  Changed();
}
