// Internal to the font module (Fonts.cpp, FontMetrics.cpp, FontShaping.cpp): the loaded
// state of a face. Nothing outside the module includes this; FreeType and HarfBuzz types stay
// behind it.
#pragma once

#include <ft2build.h>

#include "platform/graphics/Fonts.h"
#include FT_FREETYPE_H
#include <hb.h>

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace fonts_detail {

// The FreeType library, shared by every face so that it outlives the last of them.
struct TFreeTypeLibrary {
  TFreeTypeLibrary();
  ~TFreeTypeLibrary();
  FT_Library Library = nullptr;
};

// Metrics of a face in font units, read once from its tables.
struct TDesignMetrics {
  int WinAscent = 0;  // positive above, positive below
  int WinDescent = 0;
  int HheaAscender = 0;
  int HheaDescender = 0;
  int HheaLineGap = 0;
  int TypoAscender = 0;
  int TypoDescender = 0;
  int TypoLineGap = 0;
  int AvgCharWidth = 0;
  int MaxAdvance = 0;
  int CapHeight = 0;
  int XHeight = 0;
  int XMin = 0;
  int YMin = 0;
  int XMax = 0;
  int YMax = 0;
  double ItalicAngle = 0;
  int Weight = 400;
  int UnderlinePosition = 0;
  int UnderlineThickness = 0;
  int StrikeoutPosition = 0;
  int StrikeoutSize = 0;
  int FirstChar = 0;
  int LastChar = 0;
  int DefaultChar = 0;
  int BreakChar = 32;
  bool FixedPitch = false;
  bool Serif = false;
  bool Italic = false;
  bool Bold = false;
  bool Symbolic = false;
  bool HasOs2 = false;
  std::uint32_t CodePageRange1 = 0;  // the OS/2 table's first code-page range (version 1 on)
};

// A font file mapped read-only: only the tables FreeType and HarfBuzz read become resident, and
// those pages are the page cache's, shared with every other process using the font, where a
// copy on the heap would hold the whole file (several of them make most of a small run's
// memory).
struct TMappedFontFile {
  TMappedFontFile() = default;
  TMappedFontFile(const TMappedFontFile&) = delete;
  TMappedFontFile& operator=(const TMappedFontFile&) = delete;
  ~TMappedFontFile();
  void* Address = nullptr;
  size_t Length = 0;
};

}  // namespace fonts_detail

struct TFontFace::TImpl {
  ~TImpl();

  std::shared_ptr<fonts_detail::TFreeTypeLibrary> Library;
  fonts_detail::TMappedFontFile Mapping;
  std::span<const std::uint8_t> FileData;  // FreeType and HarfBuzz read the face from here
  FT_Face Face = nullptr;
  mutable std::mutex FaceMutex;  // guards every FreeType call on Face after loading
  std::string FileName;
  int FaceIndex = 0;
  std::string FamilyName;
  std::string StyleName;
  int UnitsPerEm = 0;
  std::vector<std::uint16_t> BmpGlyphs;  // glyph of each character 0..0xFFFF
  std::unordered_map<char32_t, std::uint16_t> OtherGlyphs;
  std::vector<int> Advances;  // font units, by glyph
  fonts_detail::TDesignMetrics Metrics;
  mutable std::once_flag ShaperOnce;
  mutable hb_font_t* Shaper = nullptr;
};

namespace fonts_detail {
// Reads the design metrics of a loaded face (called once, while loading).
TDesignMetrics ReadDesignMetrics(FT_Face face);
}  // namespace fonts_detail
