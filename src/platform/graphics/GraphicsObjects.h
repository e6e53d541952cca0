// The drawing tools a canvas holds: pen, brush and font, as plain values with change
// notifications, following the platform's rules (a font's Height and Size linked through its
// PixelsPerInch, a brush that turns solid when given a colour). They know nothing of devices;
// the canvas backends and the page recorders read them.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/rtl/Object.h"
#include "platform/rtti/Enumerations.h"

PUBLISHED_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame);

// The sixteen raster operations of a pen, in the platform's order (P pen, D destination).
PUBLISHED_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot,
               pmMaskPenNot, pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask,
               pmXor, pmNotXor);

// How a pen wider than one pixel ends a line: pecDefault keeps the canvas's own choice (round
// for wide pens, flat for thin ones); the others are the geometric pen's end caps.
enum TPenEndCap { pecDefault, pecRound, pecSquare, pecFlat };

PUBLISHED_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal,
               bsCross, bsDiagCross);

PUBLISHED_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed);

PUBLISHED_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut);

using TFontCharset = std::uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;
inline constexpr TFontCharset MAC_CHARSET = 77;
inline constexpr TFontCharset SHIFTJIS_CHARSET = 128;
inline constexpr TFontCharset HANGEUL_CHARSET = 129;
inline constexpr TFontCharset JOHAB_CHARSET = 130;
inline constexpr TFontCharset GB2312_CHARSET = 134;
inline constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
inline constexpr TFontCharset GREEK_CHARSET = 161;
inline constexpr TFontCharset TURKISH_CHARSET = 162;
inline constexpr TFontCharset VIETNAMESE_CHARSET = 163;
inline constexpr TFontCharset HEBREW_CHARSET = 177;
inline constexpr TFontCharset ARABIC_CHARSET = 178;
inline constexpr TFontCharset BALTIC_CHARSET = 186;
inline constexpr TFontCharset RUSSIAN_CHARSET = 204;
inline constexpr TFontCharset THAI_CHARSET = 222;
inline constexpr TFontCharset EASTEUROPE_CHARSET = 238;
inline constexpr TFontCharset OEM_CHARSET = 255;

// A set of font styles; its bit mask (fsBold 1, fsItalic 2, fsUnderline 4, fsStrikeOut 8) is
// the form stored in files.
class TFontStyles {
public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(std::initializer_list<TFontStyle> styles) {
    for (TFontStyle s : styles) FBits |= Bit(s);
  }
  // The set of a stored mask; bits above the four styles are dropped.
  static constexpr TFontStyles FromBits(unsigned bits) {
    TFontStyles result;
    result.FBits = std::uint8_t(bits & 0x0F);
    return result;
  }
  constexpr unsigned Bits() const { return FBits; }
  constexpr bool Contains(TFontStyle s) const { return (FBits & Bit(s)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TFontStyles& Include(TFontStyle s) {
    FBits |= Bit(s);
    return *this;
  }
  constexpr TFontStyles& Exclude(TFontStyle s) {
    FBits &= std::uint8_t(~Bit(s));
    return *this;
  }
  friend constexpr TFontStyles operator|(TFontStyles a, TFontStyles b) {
    return FromBits(a.FBits | b.FBits);
  }
  friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

private:
  static constexpr std::uint8_t Bit(TFontStyle s) { return std::uint8_t(1u << unsigned(s)); }
  std::uint8_t FBits = 0;
};

// Base of the tools: OnChange fires after every change of a value (once per Assign).
class TGraphicsObject : public TObject {
public:
  std::function<void(TObject* sender)> OnChange;

protected:
  void Changed();
};

class TPen : public TGraphicsObject {
public:
  // Black, width 1, solid, copy mode.
  TPen() = default;
  // Copies colour, width, style, mode, end cap and dash pattern.
  void Assign(const TPen& source);

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // Width in device pixels; 0 and 1 both draw one pixel wide. Negative widths are ignored.
  int Width() const { return FWidth; }
  void SetWidth(int value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode value);
  TPenEndCap EndCap() const { return FEndCap; }
  void SetEndCap(TPenEndCap value);
  // A user dash pattern: lengths in device pixels of dash, gap, dash, gap ... (a dash of 0
  // with round caps gives dots). Empty: the style's own pattern. A pattern replaces the style
  // of a solid pen.
  const std::vector<int>& DashPattern() const { return FDashPattern; }
  void SetDashPattern(std::vector<int> value);

private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
  TPenEndCap FEndCap = pecDefault;
  std::vector<int> FDashPattern;
};

class TBrush : public TGraphicsObject {
public:
  // White, solid.
  TBrush() = default;
  // Copies colour and style.
  void Assign(const TBrush& source);

  TColor Color() const { return FColor; }
  // Sets the colour; a clear brush becomes solid at the same time, as on the platform, so
  // that giving a brush a colour always makes it paint.
  void SetColor(TColor value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle value);

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// A font request: what the font module resolves into a face and a size. Height is in pixels
// at PixelsPerInch (negative: the character height, i.e. the em; positive: the cell height
// including internal leading); Size is in points and is derived from Height.
class TFont : public TGraphicsObject {
public:
  // "MS Sans Serif", 8 points at 96 pixels per inch (Height -11), clWindowText,
  // DEFAULT_CHARSET, default pitch, no styles, no orientation.
  TFont();
  // Copies every value but PixelsPerInch; when the two resolutions differ, the size in points
  // is kept (so Height is converted to this font's resolution).
  void Assign(const TFont& source);

  const std::string& Name() const { return FName; }
  // The family name, ANSI text.
  void SetName(std::string_view value);
  int Height() const { return FHeight; }
  void SetHeight(int value);
  // Points: -Height x 72 / PixelsPerInch, rounded half away from zero.
  int Size() const;
  // Sets Height to -Size x PixelsPerInch / 72, rounded half away from zero.
  void SetSize(int value);
  // The resolution Height is counted in; changing it keeps Height (so Size changes) and fires
  // no change. A resolution of 0 or less counts as 96 in the conversions.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int value) { FPixelsPerInch = value; }
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // Escapement of the text in tenths of a degree, counter-clockwise.
  int Orientation() const { return FOrientation; }
  void SetOrientation(int value);

private:
  std::string FName;
  int FHeight;
  int FPixelsPerInch = 96;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  int FOrientation = 0;
};

// a x b / c rounded half away from zero, computed without overflow and clamped to the int
// range; -1 when c is 0, as the platform's call answers.
int MulDiv(int a, int b, int c);
