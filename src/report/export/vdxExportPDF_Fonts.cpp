// The fonts of the PDF export: every memo line is shaped once, its glyphs recorded with their
// widths and the characters of their shaping clusters, and each font is written at the end of
// the document as a Type0 font over a CIDFontType2 font whose CIDs are the face's glyph ids, with
// the program embedded: a subset holding the glyphs used (ids kept), or the whole face.
#include "report/export/vdxExportPDF_Fonts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "platform/pdf/PdfSyntax.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "report/export/vdxExportPDF.h"
#include "report/export/vdxmd5.h"
#include "report/model/vdxZLib.h"

namespace report {

using pdf::AppendInt;
using pdf::ObjectHeader;
using pdf::Ref;

namespace {

// One em of the measuring size: advances and metrics are then thousandths of an em.
constexpr int PdfFontEm = 1000;
// A ToUnicode map's bfchar blocks hold at most this many entries.
constexpr size_t PdfCMapBlock = 100;

// A glyph id or UTF-16 code unit, high byte first.
void AppendHex4(std::string& out, unsigned value) {
  pdf::AppendHex(out, uint8_t(value >> 8));
  pdf::AppendHex(out, uint8_t(value));
}

}  // namespace

TvdxPDFFont::TvdxPDFFont(const TFont& font, int index)
    : FName(font.Name()),
      FSymbolFamily(IsSymbolFamily(FName)),
      FStyle(font.Style()),
      FScaled(GetFontFace(font.Name(), font.Style()), PdfFontEm, font.Style()),
      FResourceName("/F" + std::to_string(index)),
      FSlots(size_t(std::max(FScaled.Face()->GlyphCount(), 1)), -1) {}

bool TvdxPDFFont::SameFont(const TFont& font) const {
  return font.Style() == FStyle && SameText(font.Name(), FName);
}

// A bound on the kept runs, so that a report of ever new lines does not grow them unchecked: when
// the current generation reaches it, the runs of the one before go and a new generation begins.
// A line that recurs among unique ones (a price among item numbers) is found among the older runs
// and joins the current generation instead of being shaped again.
const TvdxPDFGlyphRun& TvdxPDFFont::MapText(std::u16string_view text, bool rightToLeft) {
  constexpr size_t KeptRuns = 4096;
  TKeptRuns& runs = FRuns[rightToLeft ? 1 : 0];
  auto kept = runs.Runs.find(text);
  if (kept != runs.Runs.end() && kept->second.Generation == runs.Generation)
    return kept->second.Run;
  if (kept == runs.Runs.end())
    kept = runs.Runs.emplace(std::u16string(text), TKeptRun{ShapeRun(text, rightToLeft)}).first;
  kept->second.Generation = runs.Generation;
  if (++runs.Recent >= KeptRuns) {
    // Erasing leaves the other runs where they are, this one among them.
    std::erase_if(runs.Runs, [&runs](const TRunMap::value_type& run) {
      return run.second.Generation != runs.Generation;
    });
    ++runs.Generation;
    runs.Recent = 0;
  }
  return kept->second.Run;
}

TvdxPDFGlyphRun TvdxPDFFont::ShapeRun(std::u16string_view text, bool rightToLeft) {
  const std::vector<TShapedGlyph> shaped = FScaled.ShapeText(text, rightToLeft);
  // A cluster's characters run from its start to the next cluster's start.
  std::vector<int>& starts = FClusterStarts;
  starts.clear();
  for (const TShapedGlyph& glyph : shaped) starts.push_back(glyph.Cluster);
  // Left-to-right text comes in order already.
  if (!std::is_sorted(starts.begin(), starts.end())) std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  FClusterTaken.assign(text.size() + 1, 0);

  TvdxPDFGlyphRun run;
  run.GlyphCount = shaped.size();
  run.Shown.reserve(shaped.size() * 4 + 2);
  run.Shown += '<';
  for (const TShapedGlyph& glyph : shaped) {
    if (glyph.Glyph >= FSlots.size()) FSlots.resize(size_t(glyph.Glyph) + 1, -1);
    int32_t& slot = FSlots[glyph.Glyph];
    if (slot < 0) {
      slot = int32_t(FGlyphs.size());
      FGlyphs.push_back(glyph.Glyph);
      FWidths.push_back(glyph.Advance);
      FUnicodes.emplace_back();
    }
    const size_t cluster = size_t(std::clamp(glyph.Cluster, 0, int(text.size())));
    if (!FClusterTaken[cluster]) {
      FClusterTaken[cluster] = 1;
      std::u16string& chars = FUnicodes[size_t(slot)];
      if (chars.empty() && glyph.Glyph != 0) {
        const auto next = std::upper_bound(starts.begin(), starts.end(), int(cluster));
        const size_t end = next == starts.end() ? text.size() : size_t(*next);
        chars.assign(text.substr(cluster, end - cluster));
      }
    }
    run.Width += FWidths[size_t(slot)];
    AppendHex4(run.Shown, glyph.Glyph);
  }
  run.Shown += '>';
  return run;
}

std::string TvdxPDFFont::GetPDFName() const {
  // The name's bytes without the slash that starts a name object.
  std::string name;
  pdf::AppendName(name, FName);
  name.erase(0, 1);
  const bool bold = FStyle.Contains(fsBold);
  const bool italic = FStyle.Contains(fsItalic);
  if (bold || italic) name += std::string(",") + (bold ? "Bold" : "") + (italic ? "Italic" : "");
  return name;
}

// The same glyphs give the same letters, so exports stay reproducible; the name takes part so
// that two fonts over one face (Arial and underlined Arial) differ.
std::string TvdxPDFFont::SubsetTag() const {
  std::vector<std::uint16_t> sorted = FGlyphs;
  std::sort(sorted.begin(), sorted.end());
  std::string key = GetPDFName();
  key += char(FStyle.Bits());
  for (const std::uint16_t glyph : sorted) {
    key += char(glyph >> 8);
    key += char(glyph & 0xFF);
  }
  const std::array<uint8_t, 16> digest = MD5Buffer(key.data(), key.size());
  std::string tag;
  for (size_t i = 0; i < 6; ++i) tag += char('A' + digest[i] % 26);
  return tag;
}

std::string TvdxPDFFont::ToUnicodeMap() const {
  std::string mapName = GetPDFName();
  std::replace(mapName.begin(), mapName.end(), ',', '+');
  std::string text =
      "/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n/CIDSystemInfo\r\n"
      "<< /Registry (Adobe)\r\n/Ordering (UCS)\r\n/Supplement 0\r\n>> def\r\n/CMapName /" +
      mapName +
      " def\r\n/CMapType 2 def\r\n1 begincodespacerange\r\n<0000> <FFFF>\r\n"
      "endcodespacerange\r\n";
  std::vector<size_t> mapped;
  for (size_t i = 0; i < FGlyphs.size(); ++i)
    if (!FUnicodes[i].empty()) mapped.push_back(i);
  for (size_t first = 0; first < mapped.size(); first += PdfCMapBlock) {
    const size_t count = std::min(PdfCMapBlock, mapped.size() - first);
    AppendInt(text, int64_t(count));
    text += " beginbfchar\r\n";
    for (size_t k = first; k < first + count; ++k) {
      const size_t i = mapped[k];
      text += '<';
      AppendHex4(text, FGlyphs[i]);
      text += "> <";
      for (size_t c = 0; c < FUnicodes[i].size(); ++c) {
        // A lone surrogate is no character: the replacement character stands for it.
        const char32_t ch = DecodeUtf16(FUnicodes[i], c);
        if (ch >= 0xD800 && ch <= 0xDFFF) {
          AppendHex4(text, 0xFFFD);
        } else if (ch > 0xFFFF) {
          AppendHex4(text, 0xD800 + ((ch - 0x10000) >> 10));
          AppendHex4(text, 0xDC00 + ((ch - 0x10000) & 0x3FF));
        } else {
          AppendHex4(text, unsigned(ch));
        }
      }
      text += ">\r\n";
    }
    text += "endbfchar\r\n";
  }
  text += "endcmap\r\nCMapName currentdict /CMap defineresource pop\r\nend\r\nend\r\n";
  return text;
}

std::string TvdxPDFFont::WidthArray() const {
  std::string text;
  for (size_t i = 0; i < FGlyphs.size(); ++i) {
    AppendInt(text, FGlyphs[i]);
    text += " [";
    AppendInt(text, FWidths[i]);
    text += "] ";
  }
  return text;
}

// ---- the export's font list and font objects

size_t TvdxPDFExport::FindFont(const TFont& font) {
  for (size_t i = 0; i < FFonts.size(); ++i)
    if (FFonts[i]->SameFont(font)) return i;
  FFonts.push_back(std::make_unique<TvdxPDFFont>(font, int(FFonts.size())));
  return FFonts.size() - 1;
}

void TvdxPDFExport::ReserveFontNumbers() {
  for (const auto& font : FFonts)
    if (font->Type0Number == 0) font->Type0Number = NewObject();
}

std::string TvdxPDFExport::FontResources() const {
  std::string text;
  for (const auto& font : FFonts) {
    if (font->Type0Number == 0) continue;
    text += font->ResourceName() + " ";
    AppendInt(text, font->Type0Number);
    text += " 0 R ";
  }
  return text;
}

void TvdxPDFExport::WriteFonts() {
  for (const auto& font : FFonts)
    if (font->Type0Number != 0) WriteFont(*font);
}

// Readers know a glyph id of an Identity-H font only through the font program, so every font
// goes in: a subset of the glyphs used under their own ids, or, asked for, the whole face (a
// face of a collection alone, as "/FontFile2" holds one font).
void TvdxPDFExport::WriteFont(TvdxPDFFont& font) {
  std::string name = font.GetPDFName();
  const int fontFile = WriteFontProgram(font, name);
  const int descriptor = WriteFontDescriptor(font, name, fontFile);
  const int toUnicode = NewObject();
  WriteStream(toUnicode, font.ToUnicodeMap());
  const int systemInfo = WriteCIDSystemInfo();
  const int cidFont = WriteCIDFont(font, name, systemInfo, descriptor);
  SetObjectOffset(font.Type0Number);
  WriteLine(ObjectHeader(font.Type0Number));
  WriteLine("<<");
  WriteLine("/Type /Font");
  WriteLine("/Subtype /Type0");
  WriteLine("/BaseFont /" + name);
  WriteLine("/Encoding /Identity-H");
  WriteLine("/DescendantFonts [" + Ref(cidFont) + "]");
  WriteLine("/ToUnicode " + Ref(toUnicode));
  WriteLine(">>");
  WriteLine("endobj");
}

// A subset's name gets its tag. 0 when the face's data cannot be read at all.
int TvdxPDFExport::WriteFontProgram(const TvdxPDFFont& font, std::string& name) {
  const TFontFace& face = *font.Scaled().Face();
  std::vector<std::uint8_t> program;
  bool subset = !FEmbedWholeFonts;
  try {
    program = subset ? face.Subset(font.UsedGlyphs()) : face.FaceData();
  } catch (const Exception&) {
    // A face the subsetter refuses goes in whole; one whose data cannot be read goes in
    // without its program, and readers substitute it.
    subset = false;
    try {
      program = face.FaceData();
    } catch (const Exception&) {
      return 0;
    }
  }
  if (subset) name = font.SubsetTag() + "+" + name;
  const int number = NewObject();
  WriteStream(number, std::string(program.begin(), program.end()), true);
  return number;
}

int TvdxPDFExport::WriteFontDescriptor(const TvdxPDFFont& font, const std::string& name,
                                       int fontFile) {
  const TOutlineTextMetric otm = font.Scaled().OutlineTextMetrics();
  const TTextMetric tm = font.Scaled().TextMetrics();
  const auto entry = [this](std::string text, int64_t value) {
    AppendInt(text, value);
    WriteLine(text);
  };
  const int number = NewObject();
  WriteLine(ObjectHeader(number));
  WriteLine("<<");
  WriteLine("/Type /FontDescriptor");
  WriteLine("/FontName /" + name);
  WriteLine("/FontFamily /" + name);
  WriteLine("/Flags 32");
  std::string box = "/FontBBox [";
  for (const int value :
       {otm.FontBox.Left, otm.FontBox.Bottom, otm.FontBox.Right, otm.FontBox.Top}) {
    AppendInt(box, value);
    box += ' ';
  }
  WriteLine(box + "]");
  entry("/ItalicAngle ", std::lround(otm.ItalicAngle));
  entry("/Ascent ", otm.Ascent);
  entry("/Descent ", otm.Descent);
  entry("/Leading ", tm.InternalLeading);
  entry("/CapHeight ", tm.Height);
  entry("/StemV ", otm.StemV);
  entry("/AvgWidth ", tm.AveCharWidth);
  entry("/MaxWidth ", tm.MaxCharWidth);
  entry("/MissingWidth ", tm.AveCharWidth);
  if (fontFile != 0) WriteLine("/FontFile2 " + Ref(fontFile));
  WriteLine(">>");
  WriteLine("endobj");
  return number;
}

int TvdxPDFExport::WriteCIDSystemInfo() {
  const int number = NewObject();
  WriteLine(ObjectHeader(number));
  WriteLine("<<");
  if (FEncrypted) {
    std::string registry = "Adobe";
    std::string ordering = "Identity";
    CryptBytes(registry, number);
    CryptBytes(ordering, number);
    WriteLine("/Registry " + pdf::LiteralString(registry) + " /Ordering " +
              pdf::LiteralString(ordering) + " /Supplement 0");
  } else {
    WriteLine("/Registry (Adobe) /Ordering (Identity) /Supplement 0");
  }
  WriteLine(">>");
  WriteLine("endobj");
  return number;
}

int TvdxPDFExport::WriteCIDFont(const TvdxPDFFont& font, const std::string& name, int systemInfo,
                                int descriptor) {
  const int number = NewObject();
  WriteLine(ObjectHeader(number));
  WriteLine("<<");
  WriteLine("/Type /Font");
  WriteLine("/Subtype /CIDFontType2");
  WriteLine("/BaseFont /" + name);
  WriteLine("/CIDSystemInfo " + Ref(systemInfo));
  WriteLine("/FontDescriptor " + Ref(descriptor));
  WriteText("/W [ " + font.WidthArray());
  WriteLine("]");
  WriteLine(">>");
  WriteLine("endobj");
  return number;
}

}  // namespace report
