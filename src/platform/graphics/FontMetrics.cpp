// Metrics and measuring: the design metrics read once from a face's tables, and the scaled
// font that answers what the platform's text calls answered at a size. Widths are whole
// pixels per glyph, rounded half away from zero and summed, with no kerning: a line measured
// here is exactly as wide as the canvas draws it and as the layout expects.
#include "platform/graphics/FontFaceImpl.h"
#include "platform/rtl/CodePages.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>

namespace fontmetrics_detail {

constexpr int MaxPixelsPerEm = 100000;
constexpr int DefaultPixelsPerEm = 16;

int ClampToInt(std::int64_t value) {
  return int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Height of the glyph of ch above the baseline, in font units; 0 when the font lacks it.
int GlyphTop(FT_Face face, char32_t ch) {
  FT_UInt glyph = FT_Get_Char_Index(face, ch);
  if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
    return 0;
  return int(face->glyph->metrics.horiBearingY);
}

// Panose says serif for Latin text faces; otherwise the IBM family class does.
bool IsSerif(const TT_OS2& os2) {
  if (os2.panose[0] == 2) return os2.panose[1] >= 2 && os2.panose[1] <= 10;
  int familyClass = os2.sFamilyClass >> 8;
  return (familyClass >= 1 && familyClass <= 5) || familyClass == 7;
}

void ReadOs2(const TT_OS2& os2, fonts_detail::TDesignMetrics& m) {
  m.HasOs2 = true;
  if (os2.version >= 1) m.CodePageRange1 = std::uint32_t(os2.ulCodePageRange1);
  m.WinAscent = os2.usWinAscent;
  m.WinDescent = os2.usWinDescent;
  m.TypoAscender = os2.sTypoAscender;
  m.TypoDescender = os2.sTypoDescender;
  m.TypoLineGap = os2.sTypoLineGap;
  m.AvgCharWidth = os2.xAvgCharWidth;
  m.Weight = os2.usWeightClass;
  m.StrikeoutSize = os2.yStrikeoutSize;
  m.StrikeoutPosition = os2.yStrikeoutPosition;
  m.FirstChar = os2.usFirstCharIndex;
  m.LastChar = os2.usLastCharIndex;
  if (os2.version >= 2) {
    m.CapHeight = os2.sCapHeight;
    m.XHeight = os2.sxHeight;
    m.DefaultChar = os2.usDefaultChar;
    m.BreakChar = os2.usBreakChar;
  }
  m.Serif = IsSerif(os2);
  m.Italic = (os2.fsSelection & 1) != 0;
  m.Bold = (os2.fsSelection & 0x20) != 0;
}

// Faces without an OS/2 table take the horizontal header's values.
void ReadWithoutOs2(FT_Face face, fonts_detail::TDesignMetrics& m) {
  m.WinAscent = m.TypoAscender = m.HheaAscender;
  m.WinDescent = -m.HheaDescender;
  m.TypoDescender = m.HheaDescender;
  m.TypoLineGap = m.HheaLineGap;
  m.AvgCharWidth = m.MaxAdvance / 2;
  m.StrikeoutSize = m.UnderlineThickness;
  m.StrikeoutPosition = face->units_per_EM / 4;
  m.LastChar = 0xFFFF;
}

}  // namespace fontmetrics_detail

TFontCharset CharsetOfCodePages(std::uint32_t codePageRange1) {
  // Bit order of the OS/2 code-page range; the platform reports the first set it supports,
  // the ANSI code page's before all others.
  static constexpr struct {
    int Bit;
    TFontCharset Charset;
  } kCodePages[] = {{0, ANSI_CHARSET},     {1, EASTEUROPE_CHARSET},   {2, RUSSIAN_CHARSET},
                    {3, GREEK_CHARSET},    {4, TURKISH_CHARSET},      {5, HEBREW_CHARSET},
                    {6, ARABIC_CHARSET},   {7, BALTIC_CHARSET},       {8, VIETNAMESE_CHARSET},
                    {16, THAI_CHARSET},    {17, SHIFTJIS_CHARSET},    {18, GB2312_CHARSET},
                    {19, HANGEUL_CHARSET}, {20, CHINESEBIG5_CHARSET}, {21, JOHAB_CHARSET},
                    {29, MAC_CHARSET},     {31, SYMBOL_CHARSET}};
  for (const auto& page : kCodePages)
    if (codePageRange1 & (std::uint32_t(1) << page.Bit)) return page.Charset;
  return ANSI_CHARSET;
}

std::optional<TFontCharset> TFontFace::WindowsCharset() const {
  const fonts_detail::TDesignMetrics& m = F->Metrics;
  if (!m.HasOs2) return std::nullopt;
  if (m.CodePageRange1 == 0) return m.Symbolic ? SYMBOL_CHARSET : ANSI_CHARSET;
  return CharsetOfCodePages(m.CodePageRange1);
}

char32_t DecodeUtf16(std::u16string_view text, size_t& i) {
  char32_t ch = text[i];
  if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
      text[i + 1] < 0xE000) {
    ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    ++i;
  }
  return ch;
}

fonts_detail::TDesignMetrics fonts_detail::ReadDesignMetrics(FT_Face face) {
  TDesignMetrics m;
  m.XMin = int(face->bbox.xMin);
  m.YMin = int(face->bbox.yMin);
  m.XMax = int(face->bbox.xMax);
  m.YMax = int(face->bbox.yMax);
  m.HheaAscender = face->ascender;
  m.HheaDescender = face->descender;
  m.HheaLineGap = face->height - (face->ascender - face->descender);
  m.MaxAdvance = face->max_advance_width;
  m.UnderlinePosition = face->underline_position;
  m.UnderlineThickness = face->underline_thickness;
  if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
    m.HheaAscender = hhea->Ascender;
    m.HheaDescender = hhea->Descender;
    m.HheaLineGap = hhea->Line_Gap;
    m.MaxAdvance = hhea->advance_Width_Max;
  }
  if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
    m.ItalicAngle = double(post->italicAngle) / 65536.0;
    m.FixedPitch = post->isFixedPitch != 0;
    m.UnderlinePosition = post->underlinePosition;
    m.UnderlineThickness = post->underlineThickness;
  }
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
    fontmetrics_detail::ReadOs2(*os2, m);
  else
    fontmetrics_detail::ReadWithoutOs2(face, m);
  if (auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD))) {
    m.Italic = m.Italic || (head->Mac_Style & 2) != 0;
    m.Bold = m.Bold || (head->Mac_Style & 1) != 0;
  }
  m.Italic = m.Italic || m.ItalicAngle != 0;
  if (m.CapHeight == 0) m.CapHeight = fontmetrics_detail::GlyphTop(face, U'H');
  if (m.XHeight == 0) m.XHeight = fontmetrics_detail::GlyphTop(face, U'x');
  if (m.DefaultChar == 0) m.DefaultChar = 0x1F;
  return m;
}

TScaledFont::TScaledFont(TFontFacePtr face, int pixelsPerEm, TFontStyles style)
    : FFace(std::move(face)),
      FPixelsPerEm(std::clamp(pixelsPerEm, 1, fontmetrics_detail::MaxPixelsPerEm)),
      FStyle(style) {}

TScaledFont TScaledFont::FromFont(const TFont& font) {
  TFontFacePtr face = GetFontFace(font.Name(), font.Style(), font.Pitch());
  std::int64_t height = font.Height();
  std::int64_t pixelsPerEm = fontmetrics_detail::DefaultPixelsPerEm;
  if (height < 0) pixelsPerEm = -height;
  if (height > 0) {
    const fonts_detail::TDesignMetrics& m = face->Impl().Metrics;
    std::int64_t cell = std::int64_t(m.WinAscent) + m.WinDescent;
    if (cell <= 0) cell = face->UnitsPerEm();
    pixelsPerEm = (height * face->UnitsPerEm() * 2 + cell) / (cell * 2);
  }
  pixelsPerEm = std::clamp<std::int64_t>(pixelsPerEm, 1, fontmetrics_detail::MaxPixelsPerEm);
  return TScaledFont(std::move(face), int(pixelsPerEm), font.Style());
}

int TScaledFont::Scale(int fontUnits) const {
  std::int64_t product = std::int64_t(fontUnits) * FPixelsPerEm;
  std::int64_t unitsPerEm = FFace->UnitsPerEm();
  std::int64_t half = unitsPerEm / 2;
  return int(product >= 0 ? (product + half) / unitsPerEm : -((-product + half) / unitsPerEm));
}

int TScaledFont::GlyphWidth(std::uint16_t glyph) const { return Scale(FFace->GlyphAdvance(glyph)); }

int TScaledFont::CharWidth(char32_t ch) const { return GlyphWidth(FFace->GlyphIndex(ch)); }

int TScaledFont::CharWidths(std::u16string_view text, int* widths) const {
  std::int64_t total = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t first = i;
    widths[first] = CharWidth(DecodeUtf16(text, i));
    total += widths[first];
    if (i != first) widths[i] = 0;
  }
  return fontmetrics_detail::ClampToInt(total);
}

TSize TScaledFont::TextExtent(std::u16string_view text) const {
  std::int64_t total = 0;
  for (size_t i = 0; i < text.size(); ++i) total += CharWidth(DecodeUtf16(text, i));
  return TSize{fontmetrics_detail::ClampToInt(total), CellHeight()};
}

TSize TScaledFont::TextExtent(std::string_view ansiText) const {
  std::int64_t total = 0;
  for (char c : ansiText) total += CharWidth(AnsiCharToWide(static_cast<unsigned char>(c)));
  return TSize{fontmetrics_detail::ClampToInt(total), CellHeight()};
}

int TScaledFont::CellHeight() const {
  const fonts_detail::TDesignMetrics& m = FFace->Impl().Metrics;
  return Scale(m.WinAscent) + Scale(m.WinDescent);
}

TTextMetric TScaledFont::TextMetrics() const {
  const fonts_detail::TDesignMetrics& m = FFace->Impl().Metrics;
  TTextMetric tm;
  tm.Ascent = Scale(m.WinAscent);
  tm.Descent = Scale(m.WinDescent);
  tm.Height = CellHeight();
  tm.InternalLeading = tm.Height - FPixelsPerEm;
  int cellExcess = (m.WinAscent + m.WinDescent) - (m.HheaAscender - m.HheaDescender);
  tm.ExternalLeading = std::max(0, Scale(m.HheaLineGap - cellExcess));
  tm.AveCharWidth = Scale(m.AvgCharWidth);
  tm.MaxCharWidth = Scale(m.MaxAdvance);
  tm.Weight = FStyle.Contains(fsBold) && m.Weight < 600 ? 700 : m.Weight;
  tm.Italic = FStyle.Contains(fsItalic);
  tm.Underlined = FStyle.Contains(fsUnderline);
  tm.StruckOut = FStyle.Contains(fsStrikeOut);
  tm.FirstChar = m.FirstChar;
  tm.LastChar = m.LastChar;
  tm.DefaultChar = m.DefaultChar;
  tm.BreakChar = m.BreakChar;
  return tm;
}

TOutlineTextMetric TScaledFont::OutlineTextMetrics() const {
  const fonts_detail::TDesignMetrics& m = FFace->Impl().Metrics;
  TOutlineTextMetric otm;
  otm.EmSquare = FFace->UnitsPerEm();
  otm.Ascent = Scale(m.TypoAscender);
  otm.Descent = Scale(m.TypoDescender);
  otm.LineGap = Scale(m.TypoLineGap);
  otm.CapHeight = Scale(m.CapHeight);
  otm.XHeight = Scale(m.XHeight);
  otm.FontBox = TRect{Scale(m.XMin), Scale(m.YMax), Scale(m.XMax), Scale(m.YMin)};
  otm.ItalicAngle = m.ItalicAngle;
  otm.Weight = m.Weight;
  otm.StemV = int(std::lround(std::pow(m.Weight / 65.0, 2) + 50));
  otm.UnderscoreSize = Scale(m.UnderlineThickness);
  otm.UnderscorePosition = Scale(m.UnderlinePosition);
  otm.StrikeoutSize = Scale(m.StrikeoutSize);
  otm.StrikeoutPosition = Scale(m.StrikeoutPosition);
  otm.FixedPitch = m.FixedPitch;
  otm.Serif = m.Serif;
  otm.Italic = m.Italic;
  otm.Symbolic = m.Symbolic;
  return otm;
}
