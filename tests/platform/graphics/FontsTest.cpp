// The font module against the font files themselves: family mapping, measuring under the
// documented rounding rule (checked with FreeType directly), outline metrics (checked with a
// small table reader of the test's own), tables, collections, glyph outlines and shaping.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/rtl/Exceptions.h"
#include "support/ScratchFolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::uint32_t Tag(const char* t) {
  return std::uint32_t(t[0]) << 24 | std::uint32_t(t[1]) << 16 | std::uint32_t(t[2]) << 8 |
         std::uint32_t(t[3]);
}

// A font file's tables, read the plain way: big-endian fields at their offsets.
class TTableReader {
public:
  explicit TTableReader(Bytes bytes, size_t directory = 0) : FBytes(std::move(bytes)) {
    int count = U16At(directory + 4);
    for (int i = 0; i < count; ++i) {
      size_t record = directory + 12 + 16 * size_t(i);
      std::string tag(FBytes.begin() + std::ptrdiff_t(record),
                      FBytes.begin() + std::ptrdiff_t(record + 4));
      FTables[tag] = {U32At(record + 8), U32At(record + 12)};
    }
  }
  int U16(const std::string& tag, size_t at) const { return U16At(FTables.at(tag).first + at); }
  int S16(const std::string& tag, size_t at) const { return std::int16_t(U16(tag, at)); }
  double Fixed(const std::string& tag, size_t at) const {
    return std::int32_t(U32At(FTables.at(tag).first + at)) / 65536.0;
  }
  Bytes Table(const std::string& tag) const {
    auto [offset, length] = FTables.at(tag);
    return Bytes(FBytes.begin() + std::ptrdiff_t(offset),
                 FBytes.begin() + std::ptrdiff_t(offset + length));
  }
  const std::map<std::string, std::pair<size_t, size_t>>& Tables() const { return FTables; }
  const Bytes& AllBytes() const { return FBytes; }

private:
  int U16At(size_t at) const { return FBytes.at(at) << 8 | FBytes.at(at + 1); }
  size_t U32At(size_t at) const { return size_t(U16At(at)) << 16 | size_t(U16At(at + 2)); }

  Bytes FBytes;
  std::map<std::string, std::pair<size_t, size_t>> FTables;
};

// A collection of the given single fonts, each table copied behind all directories.
Bytes MakeCollection(const std::vector<TTableReader>& fonts) {
  Bytes out = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, std::uint8_t(fonts.size())};
  auto put32 = [](Bytes& b, size_t at, size_t v) {
    for (int k = 0; k < 4; ++k) b[at + size_t(k)] = std::uint8_t(v >> (24 - 8 * k));
  };
  out.resize(12 + 4 * fonts.size());
  std::vector<size_t> directories;
  for (size_t f = 0; f < fonts.size(); ++f) {
    put32(out, 12 + 4 * f, out.size());
    directories.push_back(out.size());
    const Bytes& src = fonts[f].AllBytes();
    out.insert(out.end(), src.begin(),
               src.begin() + 12 + 16 * std::ptrdiff_t(fonts[f].Tables().size()));
  }
  for (size_t f = 0; f < fonts.size(); ++f) {
    size_t tables = fonts[f].Tables().size();
    for (size_t i = 0; i < tables; ++i) {
      size_t record = directories[f] + 12 + 16 * i;
      std::string tag(out.begin() + std::ptrdiff_t(record),
                      out.begin() + std::ptrdiff_t(record + 4));
      Bytes table = fonts[f].Table(tag);
      put32(out, record + 8, out.size());
      out.insert(out.end(), table.begin(), table.end());
      out.resize((out.size() + 3) & ~size_t(3));
    }
  }
  return out;
}

int Scaled(int units, int pixelsPerEm, int unitsPerEm) {
  return int(std::lround(double(units) * pixelsPerEm / unitsPerEm));
}

struct TFreeType {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  explicit TFreeType(const std::string& file) {
    FT_Init_FreeType(&Library);
    FT_New_Face(Library, file.c_str(), 0, &Face);
  }
  ~TFreeType() {
    FT_Done_Face(Face);
    FT_Done_FreeType(Library);
  }
  // The sum of the characters' advances, each rounded to whole pixels at pixelsPerEm.
  int Width(std::u16string_view text, int pixelsPerEm) const {
    int sum = 0;
    for (char16_t c : text) {
      FT_Fixed advance = 0;
      FT_Get_Advance(Face, FT_Get_Char_Index(Face, c), FT_LOAD_NO_SCALE, &advance);
      sum += Scaled(int(advance), pixelsPerEm, Face->units_per_EM);
    }
    return sum;
  }
};

TEST(FontsTest, WindowsFamiliesMapToMetricCompatibleFonts) {
  const struct {
    const char* family;
    TFontStyles style;
    const char* mapped;
    const char* file;
  } cases[] = {
      {"Arial", {}, "Liberation Sans", "LiberationSans-Regular.ttf"},
      {"arial", {fsBold, fsItalic}, "Liberation Sans", "LiberationSans-BoldItalic.ttf"},
      {"Times New Roman", {fsItalic}, "Liberation Serif", "LiberationSerif-Italic.ttf"},
      {"Courier New", {fsBold}, "Liberation Mono", "LiberationMono-Bold.ttf"},
      {"MS Sans Serif", {}, "DejaVu Sans", "DejaVuSans.ttf"},
      {"Tahoma", {fsBold}, "DejaVu Sans", "DejaVuSans-Bold.ttf"},
      {"VERDANA", {}, "DejaVu Sans", "DejaVuSans.ttf"},
      {"Wingdings", {}, "DejaVu Sans", "DejaVuSans.ttf"},
      {"Symbol", {}, "DejaVu Sans", "DejaVuSans.ttf"},
      {"Liberation Serif", {fsBold}, "Liberation Serif", "LiberationSerif-Bold.ttf"},
      {"No Such Family", {}, "No Such Family", "DejaVuSans.ttf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MapFontFamily(c.family), c.mapped) << c.family;
    std::string file = FindFontFile(c.family, c.style).FileName;
    EXPECT_EQ(file.substr(file.rfind('/') + 1), c.file) << c.family;
  }
  std::string mono = FindFontFile("No Such Family", {}, fpFixed).FileName;
  EXPECT_EQ(mono.substr(mono.rfind('/') + 1), "DejaVuSansMono.ttf");
  EXPECT_EQ(GetFontFace("Arial", {}), GetFontFace("Liberation Sans", {fsUnderline}));
}

TEST(FontsTest, TextExtentIsTheSumOfRoundedAdvancesOnEveryPath) {
  const std::u16string text = u"Boleto Bancário";
  TFont font;
  font.SetName("Liberation Sans");
  font.SetSize(10);
  ASSERT_EQ(font.Height(), -13);
  TScaledFont scaled = TScaledFont::FromFont(font);
  ASSERT_EQ(scaled.PixelsPerEm(), 13);
  TFreeType freeType(scaled.Face()->FileName());
  TTableReader reader(ReadFile(scaled.Face()->FileName()));
  int unitsPerEm = reader.U16("head", 18);
  int height = Scaled(reader.U16("OS/2", 74), 13, unitsPerEm) +
               Scaled(reader.U16("OS/2", 76), 13, unitsPerEm);
  TSize expected{freeType.Width(text, 13), height};

  EXPECT_EQ(scaled.TextExtent(text), expected);
  EXPECT_EQ(scaled.TextExtent(std::string("Boleto Banc\xE1rio")), expected);
  TImageCanvas image(200, 40);
  image.Font().SetName("Liberation Sans");
  image.Font().SetSize(10);
  EXPECT_EQ(image.TextExtent(text), expected);
  TRecordingCanvas recording;
  recording.Font().SetName("Arial");
  recording.Font().SetSize(10);
  EXPECT_EQ(recording.TextExtent(text), expected);

  std::vector<int> extents(text.size());
  EXPECT_EQ(image.TextExtents(text, extents), expected.cx);
  EXPECT_EQ(extents[0], freeType.Width(u"B", 13));
  EXPECT_EQ(extents[5], freeType.Width(u"Boleto", 13));
}

TEST(FontsTest, OutlineAndTextMetricsMatchTheFontTables) {
  const struct {
    const char* family;
    TFontStyles style;
    bool serif;
  } cases[] = {{"Liberation Sans", {}, false},
               {"Liberation Serif", {}, true},
               {"Liberation Serif", {fsItalic}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    TFontFacePtr face = GetFontFace(c.family, c.style);
    TTableReader r(ReadFile(face->FileName()));
    int upem = r.U16("head", 18);
    ASSERT_EQ(face->UnitsPerEm(), upem);
    TOutlineTextMetric otm = TScaledFont(face, upem).OutlineTextMetrics();
    EXPECT_EQ(otm.EmSquare, upem);
    EXPECT_EQ(otm.FontBox,
              (TRect{r.S16("head", 36), r.S16("head", 42), r.S16("head", 40), r.S16("head", 38)}));
    EXPECT_EQ(otm.Ascent, r.S16("OS/2", 68));
    EXPECT_EQ(otm.Descent, r.S16("OS/2", 70));
    EXPECT_EQ(otm.LineGap, r.S16("OS/2", 72));
    EXPECT_EQ(otm.XHeight, r.S16("OS/2", 86));
    EXPECT_EQ(otm.CapHeight, r.S16("OS/2", 88));
    EXPECT_EQ(otm.Weight, r.U16("OS/2", 4));
    EXPECT_EQ(otm.StrikeoutSize, r.S16("OS/2", 26));
    EXPECT_EQ(otm.StrikeoutPosition, r.S16("OS/2", 28));
    EXPECT_EQ(otm.ItalicAngle, r.Fixed("post", 4));
    EXPECT_EQ(otm.UnderscorePosition, r.S16("post", 8));
    EXPECT_EQ(otm.UnderscoreSize, r.S16("post", 10));
    EXPECT_EQ(otm.FixedPitch, r.Fixed("post", 12) != 0);
    EXPECT_EQ(otm.Italic, c.style.Contains(fsItalic));
    EXPECT_EQ(otm.Serif, c.serif);
    EXPECT_FALSE(otm.Symbolic);
    EXPECT_EQ(otm.StemV, int(std::lround(std::pow(r.U16("OS/2", 4) / 65.0, 2) + 50)));

    TOutlineTextMetric pdf = TScaledFont(face, 1000).OutlineTextMetrics();
    EXPECT_EQ(pdf.FontBox.Left, Scaled(r.S16("head", 36), 1000, upem));
    EXPECT_EQ(pdf.CapHeight, Scaled(r.S16("OS/2", 88), 1000, upem));
    EXPECT_EQ(pdf.Descent, Scaled(r.S16("OS/2", 70), 1000, upem));

    TTextMetric tm = TScaledFont(face, 13).TextMetrics();
    EXPECT_EQ(tm.Ascent, Scaled(r.U16("OS/2", 74), 13, upem));
    EXPECT_EQ(tm.Descent, Scaled(r.U16("OS/2", 76), 13, upem));
    EXPECT_EQ(tm.InternalLeading, tm.Height - 13);
    EXPECT_EQ(tm.AveCharWidth, Scaled(r.S16("OS/2", 2), 13, upem));
    EXPECT_EQ(tm.MaxCharWidth, Scaled(r.U16("hhea", 10), 13, upem));
    EXPECT_EQ(tm.FirstChar, r.U16("OS/2", 64));
    EXPECT_EQ(tm.LastChar, r.U16("OS/2", 66));
  }
}

TEST(FontsTest, APositiveHeightIsTheCellHeight) {
  TFont font;
  font.SetName("Liberation Sans");
  font.SetHeight(16);
  TScaledFont scaled = TScaledFont::FromFont(font);
  TTableReader r(ReadFile(scaled.Face()->FileName()));
  int cell = r.U16("OS/2", 74) + r.U16("OS/2", 76);
  EXPECT_EQ(scaled.PixelsPerEm(), Scaled(16, r.U16("head", 18), cell));
  EXPECT_NEAR(scaled.TextMetrics().Height, 16, 1);
  font.SetHeight(0);
  EXPECT_EQ(TScaledFont::FromFont(font).PixelsPerEm(), 16);
  font.SetHeight(INT_MIN);
  EXPECT_EQ(TScaledFont::FromFont(font).PixelsPerEm(), 100000);
}

TEST(FontsTest, GlyphsWidthsAndOutlinesComeFromTheFont) {
  TFontFacePtr face = GetFontFace("Liberation Sans", {});
  TFreeType freeType(face->FileName());
  for (char32_t c : {U'A', U'g', U'\u00E1', U'\u20AC'})
    EXPECT_EQ(face->GlyphIndex(c), FT_Get_Char_Index(freeType.Face, c)) << int(c);
  EXPECT_EQ(face->GlyphIndex(U'\U0010FFFD'), 0);
  EXPECT_EQ(face->GlyphCount(), freeType.Face->num_glyphs);

  TScaledFont scaled(face, 13);
  const std::u16string text = u"a\U0001F600b";
  std::vector<int> widths(text.size());
  int total = scaled.CharWidths(text, widths.data());
  EXPECT_EQ(widths, (std::vector<int>{scaled.CharWidth(U'a'), scaled.GlyphWidth(0), 0,
                                      scaled.CharWidth(U'b')}));
  EXPECT_EQ(total, scaled.TextExtent(text).cx);

  std::vector<TOutlineCommand> outline = face->GlyphOutline(face->GlyphIndex(U'I'));
  ASSERT_FALSE(outline.empty());
  EXPECT_EQ(outline.front().Kind, TOutlineCommand::MoveTo);
  EXPECT_TRUE(face->GlyphOutline(face->GlyphIndex(U' ')).empty());
  EXPECT_TRUE(face->GlyphOutline(60000).empty());
}

TEST(FontsTest, TablesFilesAndCollectionFaces) {
  TFontFacePtr sans = GetFontFace("Liberation Sans", {});
  TFontFacePtr serif = GetFontFace("Liberation Serif", {});
  TTableReader sansTables(ReadFile(sans->FileName()));
  TTableReader serifTables(ReadFile(serif->FileName()));
  EXPECT_EQ(sans->FontTable(Tag("head")), sansTables.Table("head"));
  EXPECT_TRUE(sans->FontTable(Tag("XXXX")).empty());
  EXPECT_EQ(sans->FontFileData(), sansTables.AllBytes());
  EXPECT_FALSE(sans->IsCollection());
  EXPECT_EQ(sans->FaceData(), sansTables.AllBytes());

  Bytes collection = MakeCollection({sansTables, serifTables});
  std::string file = ::testing::TempDir() + "quelvimo-fonts-test.ttc";
  WriteFile(file, collection);
  TFontFacePtr second = LoadFontFace(file, 1);
  EXPECT_EQ(second->FamilyName(), "Liberation Serif");
  EXPECT_TRUE(second->IsCollection());
  EXPECT_EQ(second->FontFileData(), collection);
  TTableReader extracted(second->FaceData());
  ASSERT_EQ(extracted.Tables().size(), serifTables.Tables().size());
  for (const auto& [tag, place] : serifTables.Tables())
    EXPECT_EQ(extracted.Table(tag), serifTables.Table(tag)) << tag;
  EXPECT_EQ(TScaledFont(second, 13).TextExtent(u"Boleto"),
            TScaledFont(serif, 13).TextExtent(u"Boleto"));
  EXPECT_THROW(LoadFontFace(file, 2), Exception);
  std::remove(file.c_str());
}

TEST(FontsTest, TheWindowsCharsetFollowsTheDeclaredCodePages) {
  struct {
    std::uint32_t CodePages;
    TFontCharset Charset;
  } cases[] = {
      {0x00000001, ANSI_CHARSET},       {0x00000005, ANSI_CHARSET},   {0x00000004, RUSSIAN_CHARSET},
      {0x00000006, EASTEUROPE_CHARSET}, {0x00000008, GREEK_CHARSET},  {0x00010000, THAI_CHARSET},
      {0x00020000, SHIFTJIS_CHARSET},   {0x80000000, SYMBOL_CHARSET}, {0x00000000, ANSI_CHARSET},
      {0x40000000, ANSI_CHARSET},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CharsetOfCodePages(c.CodePages), c.Charset) << std::hex << c.CodePages;

  TFontFacePtr sans = GetFontFace("Liberation Sans", {});
  EXPECT_EQ(sans->WindowsCharset(), ANSI_CHARSET);
  // The same face declaring Cyrillic alone (ulCodePageRange1 at offset 78 of its OS/2 table).
  TTableReader tables(ReadFile(sans->FileName()));
  Bytes cyrillic = tables.AllBytes();
  const size_t range = tables.Tables().at("OS/2").first + 78;
  cyrillic[range] = cyrillic[range + 1] = cyrillic[range + 2] = 0;
  cyrillic[range + 3] = 4;
  TScratchFolder folder;
  WriteFile(folder.Path + "cyrillic.ttf", cyrillic);
  EXPECT_EQ(LoadFontFace(folder.Path + "cyrillic.ttf")->WindowsCharset(), RUSSIAN_CHARSET);
}

TEST(FontsTest, UnreadableFontFilesRaiseClearErrors) {
  std::string junk = ::testing::TempDir() + "quelvimo-junk-font.ttf";
  WriteFile(junk, Bytes(100, 0x41));
  try {
    LoadFontFace(junk);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("Cannot load font \"" + junk + "\" (face 0): FreeType error", 0),
              0u)
        << e.Message();
  }
  std::remove(junk.c_str());
  EXPECT_THROW(LoadFontFace(junk), EFOpenError);
  EXPECT_THROW(LoadFontFace(GetFontFace("Liberation Sans", {})->FileName(), -1), Exception);
}

TEST(FontsTest, ShapingGivesOneGlyphPerLatinCharacterWithClusters) {
  TFontFacePtr face = GetFontFace("Liberation Sans", {});
  TScaledFont scaled(face, 13);
  const std::u16string text = u"AVATAR Ltda";
  std::vector<TShapedGlyph> glyphs = scaled.Shape(text);
  ASSERT_EQ(glyphs.size(), text.size());
  int width = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_EQ(glyphs[i].Cluster, int(i));
    EXPECT_EQ(glyphs[i].Glyph, face->GlyphIndex(text[i]));
    EXPECT_EQ(glyphs[i].Advance, scaled.CharWidth(text[i])) << i;
    EXPECT_EQ(glyphs[i].OffsetX, 0);
    width += glyphs[i].Advance;
  }
  EXPECT_EQ(width, scaled.TextExtent(text).cx);

  std::vector<TShapedGlyph> rtl = scaled.Shape(u"abc", true);
  ASSERT_EQ(rtl.size(), 3u);
  EXPECT_EQ(rtl[0].Cluster, 2);
  EXPECT_EQ(rtl[0].Glyph, face->GlyphIndex(U'c'));
  EXPECT_EQ(rtl[2].Cluster, 0);
  EXPECT_TRUE(scaled.Shape(u"").empty());
}

TEST(FontsTest, ShapeTextSplitsDirectionsIntoVisualRuns) {
  TFontFacePtr face = GetFontFace("Liberation Sans", {});
  TScaledFont scaled(face, 1000);
  // Latin, then Hebrew alef bet gimel: the Hebrew run is shown reversed after the Latin one.
  const std::u16string text = u"ab \u05D0\u05D1\u05D2";
  const std::vector<TShapedGlyph> ltr = scaled.ShapeText(text);
  ASSERT_EQ(ltr.size(), text.size());
  const int clusters[] = {0, 1, 2, 5, 4, 3};
  for (size_t i = 0; i < ltr.size(); ++i) {
    EXPECT_EQ(ltr[i].Cluster, clusters[i]) << i;
    EXPECT_EQ(ltr[i].Glyph, face->GlyphIndex(text[size_t(clusters[i])])) << i;
  }
  // With a right-to-left paragraph the Latin run stands at the right end, still left to right.
  const std::vector<TShapedGlyph> rtl = scaled.ShapeText(text, true);
  ASSERT_EQ(rtl.size(), text.size());
  EXPECT_EQ(rtl[0].Cluster, 5);
  EXPECT_EQ(rtl[4].Cluster, 0);
  EXPECT_EQ(rtl[5].Cluster, 1);
  EXPECT_TRUE(scaled.ShapeText(u"").empty());
  // A lone surrogate is shaped as the missing glyph rather than refused.
  const std::vector<TShapedGlyph> lone = scaled.ShapeText(
      u"a\xD800"
      u"b");
  ASSERT_EQ(lone.size(), 3u);
  EXPECT_EQ(lone[1].Glyph, 0);
}

TEST(FontsTest, ASubsetKeepsTheGlyphIdsOfTheGlyphsAsked) {
  TFontFacePtr face = GetFontFace("Liberation Serif", {});
  const std::uint16_t a = face->GlyphIndex(U'a');
  const std::uint16_t ccedilla = face->GlyphIndex(U'\u00E7');
  const std::uint16_t b = face->GlyphIndex(U'b');
  const std::vector<std::uint16_t> keep{ccedilla, a};
  const std::vector<std::uint8_t> subset = face->Subset(keep);
  EXPECT_LT(subset.size(), face->FaceData().size() / 4);
  TScratchFolder folder;
  const std::string file = folder.Path + "subset.ttf";
  WriteFile(file, Bytes(subset.begin(), subset.end()));
  TFontFacePtr loaded = LoadFontFace(file);
  for (const std::uint16_t glyph : keep) {
    EXPECT_FALSE(loaded->GlyphOutline(glyph).empty()) << glyph;
    EXPECT_EQ(loaded->GlyphOutline(glyph).size(), face->GlyphOutline(glyph).size()) << glyph;
    EXPECT_EQ(loaded->GlyphAdvance(glyph), face->GlyphAdvance(glyph)) << glyph;
  }
  EXPECT_TRUE(loaded->GlyphOutline(b).empty());
}

}  // namespace
