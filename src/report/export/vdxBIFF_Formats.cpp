// FONT, XF and STYLE records with their hashes, the sheet's SETUP and WINDOW2 records, and the
// link table of the sheets formulas name.
// The workbook de-duplicates fonts and XFs by hash, so two objects with equal hashes are equal
// only when their contents are: a 32-bit hash collision must never merge two formats.
#include <algorithm>

#include "platform/graphics/Fonts.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/CodePages.h"
#include "report/export/vdxBIFF.h"
#include "report/export/vdxCrypto.h"

namespace report {

namespace {

uint32_t JenkinsHash(const void* data, size_t size) {
  uint8_t digest[4];
  HashBuffer("Jenkins", data, size, digest, 4);
  return GetUInt32LE(digest);
}

// The hashed layout of a font's fields, Height to Charset, gaps zero.
std::string FontFieldBytes(const TBiffFont& f) {
  std::string bytes(20, '\0');
  char* p = bytes.data();
  PutInt32LE(p, f.Height);
  PutUInt16LE(p + 4, f.Options);
  PutUInt16LE(p + 6, f.Color);
  PutUInt16LE(p + 8, f.Weight);
  p[10] = char(f.Escapement);
  p[11] = char(f.Underline);
  p[12] = char(f.Family);
  p[13] = char(f.Charset);
  for (char16_t c : f.Name) {
    bytes += char(c & 0xFF);
    bytes += char(c >> 8);
  }
  return bytes;
}

// The hashed layout of an XF's fields, Font to PatternBgColor.
std::string XFFieldBytes(const TBiffXF& x) {
  std::string bytes(44, '\0');
  char* p = bytes.data();
  PutUInt16LE(p, x.Font);
  PutUInt16LE(p + 2, x.Format);
  p[4] = char(x.Flags);
  PutUInt16LE(p + 6, x.Parent);
  const uint8_t small[] = {
      x.HorzAlign,   x.Wrap,       x.VertAlign,      x.JustifyLast, x.Rotation,    x.Indent,
      x.ShrinkToFit, x.ReadOrder,  x.UsedAttributes, x.LeftStyle,   x.LeftColor,   x.TopStyle,
      x.TopColor,    x.RightStyle, x.RightColor,     x.BottomStyle, x.BottomColor, x.DiagStyle,
      x.DiagColor,   x.DiagDown,   x.DiagUp,         x.Pattern};
  std::memcpy(p + 8, small, sizeof small);
  PutUInt16LE(p + 30, x.PatternColor);
  PutUInt16LE(p + 32, x.PatternBgColor);
  return bytes;
}

// The hash of an object's field bytes, computed once into cache.
template <typename T>
uint32_t CachedHash(uint32_t& cache, const T& object, std::string (*fieldBytes)(const T&)) {
  if (cache == 0) {
    const std::string bytes = fieldBytes(object);
    cache = JenkinsHash(bytes.data(), bytes.size());
  }
  return cache;
}

// Equal hashes first (cheap), then the same field bytes: a hash collision never merges two.
template <typename T>
bool SameFields(T& object, TBiffObject& other, std::string (*fieldBytes)(const T&)) {
  auto* o = dynamic_cast<T*>(&other);
  return o && object.GetHashCode() == o->GetHashCode() && fieldBytes(object) == fieldBytes(*o);
}

uint32_t Bits(uint32_t value, int width, int shift) {
  return (value & ((1u << width) - 1)) << shift;
}

}  // namespace

// ---- TBiffFont ----

void TBiffFont::Flush(TBiffStream& stream) {
  TBiffRecord record = stream.AddRecord(0x0031);
  // A height of 0 is no font to a reader, and one below a point (the tiny fonts of filled
  // rectangles, 15 twips) is a damaged record to some: those become the smallest font a
  // spreadsheet offers, one point.
  record.WriteInt(uint32_t(std::clamp(Height, 20, 8191)), 2);
  record.WriteInt(Options, 2);
  record.WriteInt(Color, 2);
  record.WriteInt(Weight, 2);
  record.WriteInt(Escapement, 2);
  record.WriteInt(Underline, 1);
  record.WriteInt(Family, 1);
  record.WriteInt(Charset, 1);
  record.WriteInt(0, 1);
  TBiffUCS name(Name, false);
  name.AllowCompression = false;
  name.Flush(stream);
}

uint32_t TBiffFont::GetHashCode() { return CachedHash(FHash, *this, FontFieldBytes); }

bool TBiffFont::Equals(TBiffObject& other) { return SameFields(*this, other, FontFieldBytes); }

int TBiffFont::GetTextWidth(std::u16string_view text) const {
  if (text.empty()) return 0;
  TFont font;
  font.SetName(WideToAnsi(Name));
  font.SetHeight(Height / 10);
  TFontStyles style;
  if (Weight >= 600) style.Include(fsBold);
  if (Options & 0x02) style.Include(fsItalic);
  if (Underline) style.Include(fsUnderline);
  if (Options & 0x08) style.Include(fsStrikeOut);
  font.SetStyle(style);
  font.SetCharset(Charset);
  return TScaledFont::FromFont(font).TextExtent(text).cx;
}

// ---- TBiffXF ----

void TBiffXF::Flush(TBiffStream& stream) {
  TBiffRecord record = stream.AddRecord(0x00E0);
  record.WriteInt(Font, 2);
  record.WriteInt(Format, 2);
  record.WriteInt(Bits(Flags, 3, 0) | Bits(Parent, 12, 4), 2);
  record.WriteInt(
      Bits(HorzAlign, 3, 0) | Bits(Wrap, 1, 3) | Bits(VertAlign, 3, 4) | Bits(JustifyLast, 1, 7),
      1);
  record.WriteInt(Rotation, 1);
  record.WriteInt(Bits(Indent, 4, 0) | Bits(ShrinkToFit, 1, 4) | Bits(ReadOrder, 2, 6), 1);
  const uint8_t used = uint8_t(Bits(UsedAttributes, 6, 2));
  record.WriteInt(Flags & 0x04 ? uint8_t(~used) : used, 1);
  record.WriteInt(Bits(LeftStyle, 4, 0) | Bits(RightStyle, 4, 4) | Bits(TopStyle, 4, 8) |
                      Bits(BottomStyle, 4, 12) | Bits(LeftColor, 7, 16) | Bits(RightColor, 7, 23) |
                      Bits(DiagDown, 1, 30) | Bits(DiagUp, 1, 31),
                  4);
  record.WriteInt(Bits(TopColor, 7, 0) | Bits(BottomColor, 7, 7) | Bits(DiagColor, 7, 14) |
                      Bits(DiagStyle, 4, 21) | Bits(Pattern, 6, 26),
                  4);
  record.WriteInt(Bits(PatternColor, 7, 0) | Bits(PatternBgColor, 7, 7), 2);
}

uint32_t TBiffXF::GetHashCode() { return CachedHash(FHash, *this, XFFieldBytes); }

bool TBiffXF::Equals(TBiffObject& other) { return SameFields(*this, other, XFFieldBytes); }

// ---- TBiffStyle ----

void TBiffStyle::Flush(TBiffStream& stream) {
  TBiffRecord record = stream.AddRecord(0x0293);
  if (Name.empty()) {
    record.WriteInt(XF | 0x8000u, 2);
    record.WriteInt(BuiltInId, 1);
    record.WriteInt(OutlineLevel, 1);
    return;
  }
  record.WriteInt(XF, 2);
  TBiffUCS(Name, true).Flush(stream);
}

// ---- page setup and window options ----

void TBiffPageSetup::Flush(TBiffStream& stream) {
  TBiffRecord record = stream.AddRecord(0x00A1);
  for (uint32_t v : {uint32_t(PaperSize), 100u, 0u, 1u, 1u}) record.WriteInt(v, 2);
  const uint32_t flags = Bits(LeftToRight, 1, 0) | (Orientation == 1 ? 0x02 : 0) |
                         (Color == 0 ? 0x08 : 0) | Bits(DraftQuality, 1, 4) | Bits(Notes, 1, 5) |
                         0x80 | Bits(EndNotes, 1, 9) | 0x400;
  record.WriteInt(flags, 2);
  record.WriteInt(HorzResolution, 2);
  record.WriteInt(VertResolution, 2);
  record.WriteZeros(16);
  record.WriteInt(Copies, 2);
}

void TBiffWindow2::Flush(TBiffStream& stream) {
  TBiffRecord record = stream.AddRecord(0x023E);
  for (uint32_t v : {uint32_t(Options), uint32_t(TopRow), uint32_t(LeftCol), uint32_t(GridColor),
                     0u, uint32_t(PageBreakZoom), uint32_t(NormalZoom)})
    record.WriteInt(v, 2);
  record.WriteInt(0, 4);
}

int TBiffLinkTable::AddName(const std::string& name) {
  std::lock_guard lock(FLock);
  const auto found = std::find(FNames.begin(), FNames.end(), name);
  if (found != FNames.end()) return int(found - FNames.begin());
  FNames.push_back(name);
  FIndices.push_back(0);
  return int(FNames.size()) - 1;
}

void TBiffLinkTable::SetSheetIndex(const std::string& name, int index) {
  std::lock_guard lock(FLock);
  const auto found = std::find(FNames.begin(), FNames.end(), name);
  if (found != FNames.end()) FIndices[found - FNames.begin()] = index;
}

void TBiffLinkTable::Flush(TBiffStream& stream) {
  TBiffRecord supbook = stream.AddRecord(0x01AE);
  supbook.WriteInt(uint32_t(SheetCount), 2);
  supbook.WriteInt(0x0401, 2);
  TBiffRecord externsheet = stream.AddRecord(0x0017);
  externsheet.WriteInt(uint32_t(FNames.size()), 2);
  for (int index : FIndices) {
    externsheet.WriteInt(0, 2);
    externsheet.WriteInt(uint32_t(index), 2);
    externsheet.WriteInt(uint32_t(index), 2);
  }
}

}  // namespace report
