// A font of the PDF export: the face a memo's font names, measured at an em of 1,000 pixels so
// that advances are thousandths of an em, PDF's glyph space; the glyphs used so far with their
// widths and the characters they stand for, from which the export writes the font's objects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/graphics/Fonts.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/TextHash.h"

namespace report {

// A shaped line: how many glyphs it shows and their width in thousandths of an em; Shown is the
// text-showing operation's operand, the glyphs in the order they are shown, left to right, as
// four upper-case hexadecimal digits each in angle brackets.
struct TvdxPDFGlyphRun {
  size_t GlyphCount = 0;
  int64_t Width = 0;
  std::string Shown;
};

class TvdxPDFFont {
public:
  // The font of index in the document's font list (its resource name "/F" + index).
  TvdxPDFFont(const TFont& font, int index);

  // The same name (without regard to case) and the same bold, italic, underline and strike-out.
  bool SameFont(const TFont& font) const;
  // Shapes a line once and records the glyphs not used before. Reports repeat their lines, so
  // the runs of lines met before are kept and given back unshaped; the reference holds until the
  // next call.
  const TvdxPDFGlyphRun& MapText(std::u16string_view text, bool rightToLeft);
  // The font's name in the PDF: the face name with the bytes a name cannot hold as "#" and two
  // hexadecimal digits, and ",Bold", ",Italic" or ",BoldItalic".
  std::string GetPDFName() const;
  // Six capital letters made from the glyphs used, for the name of a subset.
  std::string SubsetTag() const;
  // The ToUnicode map's text: each used glyph to the characters of its shaping cluster.
  std::string ToUnicodeMap() const;
  // The "/W" array's entries.
  std::string WidthArray() const;

  // The face name the font was made for, and whether it is a symbol family, whose text is shown
  // through MapSymbolText.
  const std::string& Name() const { return FName; }
  bool SymbolFamily() const { return FSymbolFamily; }
  const TScaledFont& Scaled() const { return FScaled; }
  const std::string& ResourceName() const { return FResourceName; }
  const std::vector<std::uint16_t>& UsedGlyphs() const { return FGlyphs; }
  // The Type0 object's number, 0 until the first page using the font is finished.
  int Type0Number = 0;

private:
  std::string FName;
  bool FSymbolFamily = false;
  TFontStyles FStyle;
  TScaledFont FScaled;
  std::string FResourceName;
  std::vector<std::uint16_t> FGlyphs;
  std::vector<int> FWidths;
  // The characters each used glyph stands for; empty for glyph 0 and for the later glyphs of a
  // character drawn with several.
  std::vector<std::u16string> FUnicodes;
  // Position of each glyph id in FGlyphs, -1 when not used yet.
  std::vector<int32_t> FSlots;
  // A kept run with the generation it was last met in.
  struct TKeptRun {
    TvdxPDFGlyphRun Run;
    uint32_t Generation = 0;
  };
  // Looked up by a line's text alone, so that a line met for the first time costs no copy.
  using TRunMap =
      std::unordered_map<std::u16string, TKeptRun, TTextHash<char16_t>, std::equal_to<>>;
  // The runs of lines met before, those of the current generation and those of the one before,
  // in one map so that a line met for the first time costs one look-up. Mapping a line again
  // records nothing new, so a kept run stands for its mapping.
  struct TKeptRuns {
    TRunMap Runs;
    uint32_t Generation = 0;
    size_t Recent = 0;
  };
  // Left to right and right to left.
  TKeptRuns FRuns[2];
  // Rooms kept from line to line for the shaping clusters' starts and the clusters recorded.
  std::vector<int> FClusterStarts;
  std::vector<char> FClusterTaken;

  TvdxPDFGlyphRun ShapeRun(std::u16string_view text, bool rightToLeft);
};

}  // namespace report
