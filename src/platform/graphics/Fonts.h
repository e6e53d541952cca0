// The font module: fontconfig finds the file for a family (Windows core families mapped to
// metric-compatible ones), FreeType measures and reads metrics, tables, outlines and font
// files, HarfBuzz shapes. All layout, drawing and export measure here, never through the GUI
// toolkit, so screen, printer, PDF and headless runs agree to the pixel. Nothing is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/GraphicsObjects.h"

// The family that stands in for a Windows family name: Arial -> Liberation Sans, Times New
// Roman -> Liberation Serif, Courier New -> Liberation Mono, MS Sans Serif, Tahoma and
// Verdana -> DejaVu Sans, and the symbol fonts Wingdings and Symbol -> DejaVu Sans (which
// draws their characters from MapSymbolText). Names are compared without regard to case; any
// other name is returned unchanged.
std::string MapFontFamily(std::string_view family);

// True for the symbol families Linux lacks (Wingdings, Symbol), whose codes stand for
// pictographs and Greek letters rather than the characters of the code page.
bool IsSymbolFamily(std::string_view family);
// The text as a symbol family shows it: each code 0x20-0xFF (or its private-use form
// 0xF020-0xF0FF) that has a Unicode equivalent becomes that character, to be drawn in the
// family MapFontFamily gives (e.g. the Wingdings scissors 0x22 -> U+2702); other codes stay.
// Text of any other family is returned unchanged. Every drawing and export of text goes
// through this one mapping.
std::u16string MapSymbolText(std::string_view family, std::u16string_view text);

// The platform's font-type bits of a listed family: an outline font, and a font the printer
// holds itself (none here: printers take the fonts of the document).
inline constexpr int TRUETYPE_FONTTYPE = 4;
inline constexpr int DEVICE_FONTTYPE = 2;

struct TFontFamily {
  std::string Name;  // ANSI
  int FontType = 0;  // TRUETYPE_FONTTYPE for outline fonts, else 0
};

// Every family fontconfig knows, sorted without regard to case, each once (an outline face
// makes the family an outline one); families whose names Windows-1252 cannot write are left out.
std::vector<TFontFamily> ListFontFamilies();

struct TFontFileLocation {
  std::string FileName;
  int FaceIndex = 0;
};

// The file fontconfig picks for a family (ANSI, mapped first) and the bold and italic styles;
// fpFixed prefers a fixed-pitch font when the family is unknown. Raises Exception when
// fontconfig knows no font at all.
TFontFileLocation FindFontFile(std::string_view family, TFontStyles style,
                               TFontPitch pitch = fpDefault);

// One command of a glyph outline in font units, y growing upwards. MoveTo and LineTo use one
// point, QuadTo two (control, end), CubicTo three (control, control, end).
struct TOutlineCommand {
  enum TKind : std::uint8_t { MoveTo, LineTo, QuadTo, CubicTo };
  TKind Kind;
  TPoint Points[3];
};

// One face of a font file, loaded once and shared. Every member is safe to call from any
// thread; measuring members take no lock.
class TFontFace {
public:
  struct TImpl;
  explicit TFontFace(std::unique_ptr<TImpl> impl);
  ~TFontFace();
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  const std::string& FileName() const;
  int FaceIndex() const;
  // The family and style names the font gives itself (UTF-8), e.g. "Liberation Sans", "Bold".
  const std::string& FamilyName() const;
  const std::string& StyleName() const;
  int UnitsPerEm() const;
  int GlyphCount() const;
  // The glyph for a character, 0 (the missing glyph) when the font has none. A font with
  // only a symbol character map also maps the codes 0x20-0xFF to its 0xF020-0xF0FF glyphs.
  std::uint16_t GlyphIndex(char32_t ch) const;
  // Advance width of a glyph in font units; 0 for a glyph the font does not have.
  int GlyphAdvance(std::uint16_t glyph) const;
  // The glyph's outline in font units (empty for a blank or unknown glyph).
  std::vector<TOutlineCommand> GlyphOutline(std::uint16_t glyph) const;
  // A table of the font by its tag ('head' is 0x68656164); empty when the font has none.
  std::vector<std::uint8_t> FontTable(std::uint32_t tag) const;
  // The font file as stored: for a face of a collection, the whole collection.
  std::vector<std::uint8_t> FontFileData() const;
  bool IsCollection() const;
  // The character set the platform reports for the face chosen with DEFAULT_CHARSET, from the
  // code pages its OS/2 table declares (CharsetOfCodePages; a table declaring none gives
  // SYMBOL_CHARSET for a symbol font, else ANSI_CHARSET). None for a face without an OS/2
  // table: such a face has no outline metrics to ask.
  std::optional<TFontCharset> WindowsCharset() const;
  // A font file holding this face alone: the file itself for a single font, the face's
  // tables copied into a file of their own for a face of a collection. Raises Exception when
  // the collection's directory is damaged.
  std::vector<std::uint8_t> FaceData() const;
  // A font file holding this face with only the given glyphs (glyph 0 always) and every glyph
  // they are composed of, each under its own id, so that glyph ids written against the whole
  // face stay valid. Raises Exception when the face cannot be subset.
  std::vector<std::uint8_t> Subset(std::span<const std::uint16_t> glyphs) const;

  // Internal state, for the font module's own files.
  const TImpl& Impl() const { return *F; }

private:
  std::unique_ptr<TImpl> F;
};

using TFontFacePtr = std::shared_ptr<const TFontFace>;

// The face fontconfig picks for a family and style (see FindFontFile); cached, so asking
// again is a map lookup. Underline and strike-out do not take part in the choice.
TFontFacePtr GetFontFace(std::string_view family, TFontStyles style, TFontPitch pitch = fpDefault);
// The face of a given file; cached. Raises Exception when the file cannot be read or is not a
// font FreeType understands.
TFontFacePtr LoadFontFace(const std::string& fileName, int faceIndex = 0);

// The Windows character set of a face declaring the code pages of codePageRange1 (the OS/2
// table's first range): ANSI_CHARSET when Windows-1252, the program's ANSI code page, is among
// them; else the set of the lowest code-page bit declared (bit 1 Central European 238, bit 2
// Cyrillic 204, bit 3 Greek 161 ... bit 31 symbol 2); ANSI_CHARSET when none is known.
TFontCharset CharsetOfCodePages(std::uint32_t codePageRange1);

// What the platform's text metrics gave, in device pixels at a size (see TScaledFont).
struct TTextMetric {
  int Height = 0;  // Ascent + Descent
  int Ascent = 0;
  int Descent = 0;
  int InternalLeading = 0;  // Height minus the em
  int ExternalLeading = 0;
  int AveCharWidth = 0;
  int MaxCharWidth = 0;
  int Weight = 400;
  bool Italic = false;
  bool Underlined = false;
  bool StruckOut = false;
  // Character codes (Unicode; for a symbol font the codes 0x00-0xFF), from the font's OS/2
  // table; callers of the single-byte form clamp them to 255.
  int FirstChar = 0;
  int LastChar = 0;
  int DefaultChar = 0;
  int BreakChar = 32;
};

// The outline text metrics, in device pixels at a size (ask at an em of 1000 pixels for
// thousandths of an em, the unit of PDF font metrics).
struct TOutlineTextMetric {
  int EmSquare = 0;  // units per em of the font
  int Ascent = 0;    // typographic ascender
  int Descent = 0;   // typographic descender, negative below the baseline
  int LineGap = 0;
  int CapHeight = 0;
  int XHeight = 0;
  // The font's bounding box with y growing upwards: Top is the highest point.
  TRect FontBox;
  // Degrees counter-clockwise from the vertical, negative for a font leaning right.
  double ItalicAngle = 0;
  int Weight = 400;
  // A guess of the vertical stem width: (Weight / 65)^2 + 50, rounded.
  int StemV = 0;
  int UnderscoreSize = 0;
  int UnderscorePosition = 0;  // negative below the baseline
  int StrikeoutSize = 0;
  int StrikeoutPosition = 0;
  bool FixedPitch = false;
  bool Serif = false;
  bool Italic = false;
  bool Symbolic = false;
};

// The character at text[i]; a surrogate pair is joined and i moves to its second unit. A
// lone surrogate is returned as it is.
char32_t DecodeUtf16(std::u16string_view text, size_t& i);

// One glyph of shaped text: its advance and offset in device pixels at the font's size and
// the index of the first UTF-16 unit of the characters it stands for.
struct TShapedGlyph {
  std::uint16_t Glyph = 0;
  int Advance = 0;
  int OffsetX = 0;
  int OffsetY = 0;  // upwards
  int Cluster = 0;
};

// A face at a size of a whole number of pixels per em: what a device with the font selected
// answers. Rounding rule (that of the platform's calls): every glyph advance is scaled from
// font units to pixels and rounded half away from zero on its own; a text's width is the sum
// of those rounded advances, with no kerning. Every metric is scaled and rounded the same way.
class TScaledFont {
public:
  // face (not null) at pixelsPerEm (clamped to 1..100000); style adds only the underline,
  // strike-out, italic and weight flags of the text metrics.
  TScaledFont(TFontFacePtr face, int pixelsPerEm, TFontStyles style = {});
  // The face of font's name, style and pitch at its Height taken in device pixels: negative
  // is the em, positive the cell height (ascent plus descent), 0 the default em of 16 pixels.
  static TScaledFont FromFont(const TFont& font);

  const TFontFacePtr& Face() const { return FFace; }
  int PixelsPerEm() const { return FPixelsPerEm; }
  TFontStyles Style() const { return FStyle; }
  // Font units scaled to this size, rounded half away from zero.
  int Scale(int fontUnits) const;

  int GlyphWidth(std::uint16_t glyph) const;
  int CharWidth(char32_t ch) const;
  // Width of each UTF-16 unit into widths[0..text.size()): a surrogate pair gives its
  // character's width to the first unit and 0 to the second. Returns the sum.
  int CharWidths(std::u16string_view text, int* widths) const;
  // The width of the text and the font's height.
  TSize TextExtent(std::u16string_view text) const;
  // The same for ANSI (Windows-1252) text.
  TSize TextExtent(std::string_view ansiText) const;
  TTextMetric TextMetrics() const;
  TOutlineTextMetric OutlineTextMetrics() const;
  // Shapes the text as one run in one direction (the script guessed from the text), giving
  // the glyphs in visual order, left to right.
  std::vector<TShapedGlyph> Shape(std::u16string_view text, bool rightToLeft = false) const;
  // Shapes a line of mixed directions: the bidirectional algorithm splits it into runs (the
  // paragraph's base direction right to left when rightToLeft), each run is shaped in its own
  // direction and the glyphs come in visual order, left to right; clusters index the whole text.
  std::vector<TShapedGlyph> ShapeText(std::u16string_view text, bool rightToLeft = false) const;

private:
  int CellHeight() const;

  TFontFacePtr FFace;
  int FPixelsPerEm = 0;
  TFontStyles FStyle;
};
