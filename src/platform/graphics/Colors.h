// Colours as the system stores them: 0x00BBGGRR, with the top byte 0xFF marking a system
// colour (an index into the desktop's colour scheme). There is no desktop scheme to ask on a
// headless server, so system colours resolve to one fixed classic light scheme everywhere.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

using TColor = std::int32_t;

inline constexpr TColor clSystemColor = TColor(0xFF000000);

inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;
inline constexpr TColor clHotLight = clSystemColor | 26;
inline constexpr TColor clGradientActiveCaption = clSystemColor | 27;
inline constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
inline constexpr TColor clMenuHighlight = clSystemColor | 29;
inline constexpr TColor clMenuBar = clSystemColor | 30;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clLtGray = 0xC0C0C0;
inline constexpr TColor clDkGray = 0x808080;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;

// "No colour": nothing is painted. clTransparent is the name the report objects use.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clTransparent = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The colour with the given components.
constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor(r | (g << 8) | (b << 16));
}
constexpr std::uint8_t GetRValue(TColor c) { return std::uint8_t(c & 0xFF); }
constexpr std::uint8_t GetGValue(TColor c) { return std::uint8_t((c >> 8) & 0xFF); }
constexpr std::uint8_t GetBValue(TColor c) { return std::uint8_t((c >> 16) & 0xFF); }

// A system colour becomes its RGB value in the fixed scheme (black for an index the scheme does
// not have); every other value, clNone and clDefault included, is returned unchanged.
TColor ColorToRGB(TColor color);

// The colour's name ("clRed", "clBtnFace", "clNone"); false when it has none.
bool ColorToIdent(TColor color, std::string& ident);
// The colour of a name, compared without regard to case; false for an unknown name.
bool IdentToColor(std::string_view ident, TColor& color);
// The name, or "$" and eight upper-case hexadecimal digits for a colour without one.
std::string ColorToString(TColor color);
// A name or an integer text ("$FF", "255"); raises EConvertError for anything else.
TColor StringToColor(std::string_view text);

// A table of names for numbers, as the colours, font charsets and cursors are named.
struct TIdentMapEntry {
  std::int32_t Value;
  const char* Name;
};
// The name of value in map; false when it has none.
bool IntToIdent(std::int32_t value, std::string& ident, std::span<const TIdentMapEntry> map);
// The value of a name, compared without regard to case; false for an unknown name.
bool IdentToInt(std::string_view ident, std::int32_t& value, std::span<const TIdentMapEntry> map);

// The names of the colours (the standard colours first, then the system colours
// alphabetically), of the font charsets
// ("ANSI_CHARSET") and of the screen cursors ("crHandPoint"), for IntToIdent and IdentToInt.
std::span<const TIdentMapEntry> ColorNameMap();
std::span<const TIdentMapEntry> CharsetNameMap();
std::span<const TIdentMapEntry> CursorNameMap();

// The platform's screen cursor numbers; the report model adds its own above 0.
using TCursor = std::int32_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;
