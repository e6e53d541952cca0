// The font table of a PDF document and the font dictionaries written at its end: the fourteen
// standard fonts as Type 1 by name, every other font as a TrueType font described by its
// widths and metrics as the font module measures them. Fonts are never embedded, so a viewer
// loads or substitutes them by name.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "banded/RLConsts.h"
#include "banded/RLPDFFilter_Document.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

namespace banded {

namespace {

// The em of the measurement: 750 points at 96 pixels per inch, so that pixels are thousandths
// of an em, the unit of PDF font metrics.
constexpr int PdfMetricsEm = 1000;
constexpr int PdfNonSymbolicFlags = 32;
constexpr int PdfWidthsPerLine = 18;

constexpr const char* PdfStandardFonts[] = {
    "Courier",          "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Helvetica",        "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Symbol",           "Times-Roman",    "Times-Bold",        "Times-Italic",
    "Times-BoldItalic", "ZapfDingbats"};

std::string PdfWithoutBlanks(std::string_view name) {
  std::string result(name);
  result.erase(std::remove(result.begin(), result.end(), ' '), result.end());
  return result;
}

// The standard name in its own spelling, since PDF names are case-sensitive; null when the
// name is no standard font.
const char* PdfStandardFontName(std::string_view baseFont) {
  for (const char* standard : PdfStandardFonts)
    if (AnsiSameText(baseFont, standard)) return standard;
  return nullptr;
}

std::string PdfStyleSuffix(uint8_t style) {
  std::string suffix;
  if ((style & 3) == 3)
    suffix = ",BoldItalic";
  else if (style & 1)
    suffix = ",Bold";
  else if (style & 2)
    suffix = ",Italic";
  if (style & 4) suffix += ",Underline";
  if (style & 8) suffix += ",StrikeOut";
  return suffix;
}

char16_t PdfShownChar(std::string_view fontName, int code) {
  const char16_t ch = AnsiCharToWide(static_cast<unsigned char>(code));
  return MapSymbolText(fontName, std::u16string_view(&ch, 1))[0];
}

TRLMetaFontDescriptor PdfDescriptor(const TTextMetric& tm, const TOutlineTextMetric& otm) {
  TRLMetaFontDescriptor d;
  d.Flags = PdfNonSymbolicFlags;
  d.FontBBox = otm.FontBox;
  d.ItalicAngle = int(std::lround(otm.ItalicAngle));
  d.CapHeight = otm.CapHeight;
  d.XHeight = otm.XHeight;
  d.Ascent = tm.Ascent;
  d.Descent = -tm.Descent;
  d.Leading = tm.InternalLeading;
  d.MaxWidth = tm.MaxCharWidth;
  d.AvgWidth = tm.AveCharWidth;
  return d;
}

}  // namespace

// Character codes are single-byte ANSI (a symbol font's codes stand for the characters that
// MapSymbolText gives), so the font's range is cut to 0..255 and each code is
// measured as the character it stands for in that code page.
TRLMetaFontMetrics GetFontMetrics(std::string_view name, uint8_t style) {
  const TFontStyles styles = TFontStyles::FromBits(style);
  TFontFacePtr face;
  try {
    face = GetFontFace(name, styles);
  } catch (const Exception&) {
    throw Exception(RLMessages().MsgFontMetricsError);
  }
  const TScaledFont font(face, PdfMetricsEm, styles);
  const TTextMetric tm = font.TextMetrics();
  TRLMetaFontMetrics metrics;
  metrics.FirstChar = std::clamp(tm.FirstChar, 0, 255);
  metrics.LastChar = std::clamp(tm.LastChar, metrics.FirstChar, 255);
  for (int code = metrics.FirstChar; code <= metrics.LastChar; ++code)
    metrics.Widths[size_t(code)] = font.CharWidth(PdfShownChar(name, code));
  metrics.Descriptor = PdfDescriptor(tm, font.OutlineTextMetrics());
  return metrics;
}

namespace rlpdf_detail {

// The dictionary's object number is taken when the font is first used, in the middle of a
// page, so font objects follow the pages in the order of first use.
int TRLPDFDocument::FontNumber(std::string_view name, uint8_t style) {
  for (size_t i = 0; i < FFonts.size(); ++i)
    if (FFonts[i].Style == style && AnsiSameText(FFonts[i].Name, name)) return int(i) + 1;
  FFonts.push_back({std::string(name), style, NewObjectNumber()});
  return int(FFonts.size());
}

void TRLPDFDocument::WriteFonts(TRLPDFFilterFontEncoding encoding, bool forceASCII) {
  for (size_t i = 0; i < FFonts.size(); ++i) WriteFont(int(i) + 1, FFonts[i], encoding, forceASCII);
}

// A TrueType font is measured before anything of it is written.
void TRLPDFDocument::WriteFont(int index, const TRLPDFFilterFont& font,
                               TRLPDFFilterFontEncoding encoding, bool forceASCII) {
  std::string baseFont = PdfWithoutBlanks(font.Name);
  const char* standard = IsSymbolFamily(font.Name) ? nullptr : PdfStandardFontName(baseFont);
  if (standard) {
    BeginObject(font.ObjectNumber);
    WriteType1Font(index, standard, forceASCII);
    WriteEncoding(encoding);
    return;
  }
  const TRLMetaFontMetrics metrics = GetFontMetrics(font.Name, font.Style);
  // A symbol font Linux lacks (even the standard Symbol, which readers map by their own
  // encoding) is named as the font that draws its characters, and its codes are given the
  // names of those characters, so that a reader shows the same pictographs.
  const bool symbol = IsSymbolFamily(font.Name);
  if (symbol) baseFont = PdfWithoutBlanks(MapFontFamily(font.Name));
  baseFont += PdfStyleSuffix(font.Style);
  BeginObject(font.ObjectNumber);
  const int descriptor = WriteTrueTypeFont(index, baseFont, metrics);
  if (symbol)
    WriteSymbolEncoding(font.Name, encoding);
  else
    WriteEncoding(encoding);
  WriteFontDescriptor(descriptor, baseFont, metrics.Descriptor);
}

void TRLPDFDocument::WriteType1Font(int index, std::string_view baseFont, bool forceASCII) {
  FOut->Text("/Type/Font/Subtype/Type1/Name/F").Int(index).Text("/BaseFont").Name(baseFont);
  if (forceASCII) FOut->Text("/FirstChar 0/LastChar 255");
}

int TRLPDFDocument::WriteTrueTypeFont(int index, std::string_view baseFont,
                                      const TRLMetaFontMetrics& metrics) {
  FOut->Text("/Type/Font/Subtype/TrueType/Name/F").Int(index).Text("/BaseFont").Name(baseFont);
  FOut->Line().Text("/FirstChar ").Int(metrics.FirstChar).Line();
  FOut->Text("/LastChar ").Int(metrics.LastChar).Line();
  WriteWidths(metrics);
  const int descriptor = NewObjectNumber();
  FOut->Text("/FontDescriptor ").Ref(descriptor).Line();
  return descriptor;
}

void TRLPDFDocument::WriteWidths(const TRLMetaFontMetrics& metrics) {
  FOut->Line("/Widths [");
  for (int code = metrics.FirstChar; code <= metrics.LastChar; ++code) {
    if (code > metrics.FirstChar && (code - metrics.FirstChar) % PdfWidthsPerLine == 0)
      FOut->Line();
    FOut->Int(metrics.Widths[size_t(code)]).Text(" ");
  }
  FOut->Line().Line("]");
}

// Ends the font dictionary.
void TRLPDFDocument::WriteEncoding(TRLPDFFilterFontEncoding encoding) {
  if (encoding == feMacRomanEncoding) FOut->Text("/Encoding/MacRomanEncoding");
  if (encoding == feWinAnsiEncoding) FOut->Text("/Encoding/WinAnsiEncoding");
  FOut->Line();
  EndObject();
}

// Ends the font dictionary. Every code the symbol font draws as another character is named
// "uni" + its four hexadecimal digits.
void TRLPDFDocument::WriteSymbolEncoding(std::string_view fontName,
                                         TRLPDFFilterFontEncoding encoding) {
  FOut->Text("/Encoding <</Type/Encoding");
  if (encoding == feMacRomanEncoding) FOut->Text("/BaseEncoding/MacRomanEncoding");
  if (encoding == feWinAnsiEncoding) FOut->Text("/BaseEncoding/WinAnsiEncoding");
  FOut->Line("/Differences [");
  char name[16];
  for (int code = 32; code <= 255; ++code) {
    const char16_t shown = PdfShownChar(fontName, code);
    if (shown == AnsiCharToWide(static_cast<unsigned char>(code))) continue;
    std::snprintf(name, sizeof name, "/uni%04X", unsigned(shown));
    FOut->Int(code).Line(name);
  }
  FOut->Line("]>>");
  EndObject();
}

void TRLPDFDocument::WriteFontDescriptor(int number, std::string_view fontName,
                                         const TRLMetaFontDescriptor& d) {
  BeginObject(number);
  FOut->Line("/Type/FontDescriptor").Text("/FontName").Name(fontName).Line();
  FOut->Text("/Flags ").Int(d.Flags).Line();
  FOut->Text("/FontBBox [ ").Int(d.FontBBox.Left).Text(" ").Int(d.FontBBox.Bottom).Text(" ");
  FOut->Int(d.FontBBox.Right).Text(" ").Int(d.FontBBox.Top).Line(" ]");
  FOut->Line("/MissingWidth 0").Line("/StemV 73").Line("/StemH 73");
  FOut->Text("/ItalicAngle ").Int(d.ItalicAngle).Line();
  FOut->Text("/CapHeight ").Int(d.CapHeight).Line();
  FOut->Text("/XHeight ").Int(d.XHeight).Line();
  FOut->Text("/Ascent ").Int(d.Ascent).Line();
  FOut->Text("/Descent ").Int(d.Descent).Line();
  FOut->Text("/Leading ").Int(d.Leading).Line();
  FOut->Text("/MaxWidth ").Int(d.MaxWidth).Line();
  FOut->Text("/AvgWidth ").Int(d.AvgWidth).Line();
  EndObject();
}

}  // namespace rlpdf_detail

}  // namespace banded
