// Finding and loading font faces: the Windows family table, the fontconfig query, reading a
// font file once into memory for both FreeType and HarfBuzz, the character map and advances
// kept as plain arrays so that measuring needs no lock, and raw tables and font files for the
// PDF writers. Metrics and measuring live in FontMetrics.cpp, shaping in FontShaping.cpp.
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/graphics/FontFaceImpl.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <utility>

namespace fonts_detail {

constexpr const char* NoFontText = "No font is installed for \"%s\"";
constexpr const char* FontLoadText = "Cannot load font \"%s\" (face %d): FreeType error %d";
constexpr const char* NotOutlineText = "Font \"%s\" has no outlines";
constexpr const char* DamagedCollectionText = "Damaged font collection \"%s\"";

constexpr std::pair<const char*, const char*> WindowsFamilies[] = {
    {"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"}, {"MS Sans Serif", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},          {"Verdana", "DejaVu Sans"},
    {"Wingdings", "DejaVu Sans"},       {"Symbol", "DejaVu Sans"},
};

// The characters the symbol fonts draw for their codes, where Unicode has them and the
// stand-in family covers them; codes not listed are drawn as they are.
struct TSymbolChar {
  std::uint8_t Code;
  char16_t Char;
};

constexpr TSymbolChar WingdingsChars[] = {
    {0x21, u'\u270F'}, {0x22, u'\u2702'}, {0x23, u'\u2701'}, {0x28, u'\u260E'}, {0x29, u'\u2706'},
    {0x2A, u'\u2709'}, {0x41, u'\u270C'}, {0x45, u'\u261C'}, {0x46, u'\u261E'}, {0x47, u'\u261D'},
    {0x48, u'\u261F'}, {0x49, u'\u270B'}, {0x4A, u'\u263A'}, {0x4C, u'\u2639'}, {0x4E, u'\u2620'},
    {0x51, u'\u2708'}, {0x52, u'\u263C'}, {0x54, u'\u2744'}, {0x56, u'\u271E'}, {0x58, u'\u2720'},
    {0x59, u'\u2721'}, {0x5A, u'\u262A'}, {0x5B, u'\u262F'}, {0x5D, u'\u2638'}, {0x5E, u'\u2648'},
    {0x5F, u'\u2649'}, {0x60, u'\u264A'}, {0x61, u'\u264B'}, {0x62, u'\u264C'}, {0x63, u'\u264D'},
    {0x64, u'\u264E'}, {0x65, u'\u264F'}, {0x66, u'\u2650'}, {0x67, u'\u2651'}, {0x68, u'\u2652'},
    {0x69, u'\u2653'}, {0x6C, u'\u25CF'}, {0x6E, u'\u25A0'}, {0x6F, u'\u25A1'}, {0x71, u'\u2751'},
    {0x72, u'\u2752'}, {0x74, u'\u29EB'}, {0x75, u'\u25C6'}, {0x76, u'\u2756'}, {0x78, u'\u2327'},
    {0x7A, u'\u2318'}, {0x81, u'\u2460'}, {0x82, u'\u2461'}, {0x83, u'\u2462'}, {0x84, u'\u2463'},
    {0x85, u'\u2464'}, {0x86, u'\u2465'}, {0x87, u'\u2466'}, {0x88, u'\u2467'}, {0x89, u'\u2468'},
    {0x8A, u'\u2469'}, {0x8C, u'\u2776'}, {0x8D, u'\u2777'}, {0x8E, u'\u2778'}, {0x8F, u'\u2779'},
    {0x90, u'\u277A'}, {0x91, u'\u277B'}, {0x92, u'\u277C'}, {0x93, u'\u277D'}, {0x94, u'\u277E'},
    {0x95, u'\u277F'}, {0xA1, u'\u25CB'}, {0xA7, u'\u25AA'}, {0xAB, u'\u2605'}, {0xFB, u'\u2718'},
    {0xFC, u'\u2714'}, {0xFD, u'\u2612'}, {0xFE, u'\u2611'},
};

constexpr TSymbolChar SymbolFontChars[] = {
    {0x22, u'\u2200'}, {0x24, u'\u2203'}, {0x27, u'\u220B'}, {0x2A, u'\u2217'}, {0x2D, u'\u2212'},
    {0x40, u'\u2245'}, {0x41, u'\u0391'}, {0x42, u'\u0392'}, {0x43, u'\u03A7'}, {0x44, u'\u0394'},
    {0x45, u'\u0395'}, {0x46, u'\u03A6'}, {0x47, u'\u0393'}, {0x48, u'\u0397'}, {0x49, u'\u0399'},
    {0x4A, u'\u03D1'}, {0x4B, u'\u039A'}, {0x4C, u'\u039B'}, {0x4D, u'\u039C'}, {0x4E, u'\u039D'},
    {0x4F, u'\u039F'}, {0x50, u'\u03A0'}, {0x51, u'\u0398'}, {0x52, u'\u03A1'}, {0x53, u'\u03A3'},
    {0x54, u'\u03A4'}, {0x55, u'\u03A5'}, {0x56, u'\u03C2'}, {0x57, u'\u03A9'}, {0x58, u'\u039E'},
    {0x59, u'\u03A8'}, {0x5A, u'\u0396'}, {0x5C, u'\u2234'}, {0x5E, u'\u22A5'}, {0x61, u'\u03B1'},
    {0x62, u'\u03B2'}, {0x63, u'\u03C7'}, {0x64, u'\u03B4'}, {0x65, u'\u03B5'}, {0x66, u'\u03C6'},
    {0x67, u'\u03B3'}, {0x68, u'\u03B7'}, {0x69, u'\u03B9'}, {0x6A, u'\u03D5'}, {0x6B, u'\u03BA'},
    {0x6C, u'\u03BB'}, {0x6D, u'\u03BC'}, {0x6E, u'\u03BD'}, {0x6F, u'\u03BF'}, {0x70, u'\u03C0'},
    {0x71, u'\u03B8'}, {0x72, u'\u03C1'}, {0x73, u'\u03C3'}, {0x74, u'\u03C4'}, {0x75, u'\u03C5'},
    {0x76, u'\u03D6'}, {0x77, u'\u03C9'}, {0x78, u'\u03BE'}, {0x79, u'\u03C8'}, {0x7A, u'\u03B6'},
    {0x7E, u'\u223C'}, {0xA1, u'\u03D2'}, {0xA2, u'\u2032'}, {0xA3, u'\u2264'}, {0xA4, u'\u2044'},
    {0xA5, u'\u221E'}, {0xA6, u'\u0192'}, {0xA7, u'\u2663'}, {0xA8, u'\u2666'}, {0xA9, u'\u2665'},
    {0xAA, u'\u2660'}, {0xAB, u'\u2194'}, {0xAC, u'\u2190'}, {0xAD, u'\u2191'}, {0xAE, u'\u2192'},
    {0xAF, u'\u2193'}, {0xB0, u'\u00B0'}, {0xB1, u'\u00B1'}, {0xB2, u'\u2033'}, {0xB3, u'\u2265'},
    {0xB4, u'\u00D7'}, {0xB5, u'\u221D'}, {0xB6, u'\u2202'}, {0xB7, u'\u2022'}, {0xB8, u'\u00F7'},
    {0xB9, u'\u2260'}, {0xBA, u'\u2261'}, {0xBB, u'\u2248'}, {0xBC, u'\u2026'}, {0xC0, u'\u2135'},
    {0xC1, u'\u2111'}, {0xC2, u'\u211C'}, {0xC3, u'\u2118'}, {0xC4, u'\u2297'}, {0xC5, u'\u2295'},
    {0xC6, u'\u2205'}, {0xC7, u'\u2229'}, {0xC8, u'\u222A'}, {0xC9, u'\u2283'}, {0xCA, u'\u2287'},
    {0xCB, u'\u2284'}, {0xCC, u'\u2282'}, {0xCD, u'\u2286'}, {0xCE, u'\u2208'}, {0xCF, u'\u2209'},
    {0xD0, u'\u2220'}, {0xD1, u'\u2207'}, {0xD5, u'\u220F'}, {0xD6, u'\u221A'}, {0xD7, u'\u22C5'},
    {0xD8, u'\u00AC'}, {0xD9, u'\u2227'}, {0xDA, u'\u2228'}, {0xDB, u'\u21D4'}, {0xDC, u'\u21D0'},
    {0xDD, u'\u21D1'}, {0xDE, u'\u21D2'}, {0xDF, u'\u21D3'}, {0xE0, u'\u25CA'}, {0xE1, u'\u27E8'},
    {0xE5, u'\u2211'}, {0xF1, u'\u27E9'}, {0xF2, u'\u222B'},
};

// The code a character stands for in a symbol font: its private-use form, and the characters
// that ANSI text decoded through the code page gives for the codes 0x80-0x9F, count as codes.
char16_t SymbolCode(char16_t ch) {
  if (ch >= 0xF020 && ch <= 0xF0FF) return char16_t(ch - 0xF000);
  if (ch < 0x100) return ch;
  const std::string ansi = WideToAnsi(std::u16string_view(&ch, 1));
  return ansi.size() == 1 && ansi[0] != '?' ? char16_t(static_cast<unsigned char>(ansi[0])) : ch;
}

std::span<const TSymbolChar> SymbolChars(std::string_view family) {
  if (SameText(family, "Wingdings")) return WingdingsChars;
  if (SameText(family, "Symbol")) return SymbolFontChars;
  return {};
}

TFreeTypeLibrary::TFreeTypeLibrary() {
  if (FT_Init_FreeType(&Library) != 0) throw EOutOfResources(rtltext::OutOfResources);
}

TFreeTypeLibrary::~TFreeTypeLibrary() { FT_Done_FreeType(Library); }

struct TRegistry {
  std::mutex Mutex;
  std::shared_ptr<TFreeTypeLibrary> Library = std::make_shared<TFreeTypeLibrary>();
  std::unordered_map<std::string, TFontFacePtr> ByFile;
  std::unordered_map<std::string, TFontFacePtr> ByRequest;
};

TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

std::mutex& FontconfigMutex() {
  static std::mutex mutex;
  return mutex;
}

TMappedFontFile::~TMappedFontFile() {
  if (Address) munmap(Address, Length);
}

// An empty file maps to nothing; FreeType then refuses it as it refuses any damaged face.
void MapWholeFile(const std::string& fileName, TMappedFontFile& mapping) {
  const int file = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) throw EFOpenError(Format(rtltext::FOpenError, {fileName, std::strerror(errno)}));
  struct stat status {};
  void* address = nullptr;
  const bool failed =
      fstat(file, &status) != 0 ||
      (status.st_size > 0 && (address = mmap(nullptr, size_t(status.st_size), PROT_READ,
                                             MAP_PRIVATE, file, 0)) == MAP_FAILED);
  close(file);
  if (failed) throw EReadError(rtltext::ReadError);
  mapping.Address = address;
  mapping.Length = size_t(status.st_size);
}

void StoreGlyph(TFontFace::TImpl& impl, FT_ULong code, FT_UInt glyph) {
  if (glyph > 0xFFFF) return;
  if (code <= 0xFFFF)
    impl.BmpGlyphs[code] = std::uint16_t(glyph);
  else
    impl.OtherGlyphs.emplace(char32_t(code), std::uint16_t(glyph));
}

// A symbol font's glyphs sit at 0xF020-0xF0FF; single-byte text reaches them at 0x20-0xFF.
void ReadCharMap(TFontFace::TImpl& impl) {
  impl.BmpGlyphs.assign(0x10000, 0);
  FT_Face face = impl.Face;
  bool symbol = false;
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) != 0) return;
    symbol = true;
  }
  FT_UInt glyph = 0;
  for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
       code = FT_Get_Next_Char(face, code, &glyph))
    StoreGlyph(impl, code, glyph);
  if (!symbol) return;
  for (char32_t code = 0xF000; code <= 0xF0FF; ++code)
    if (impl.BmpGlyphs[code - 0xF000] == 0) impl.BmpGlyphs[code - 0xF000] = impl.BmpGlyphs[code];
  impl.Metrics.Symbolic = true;
}

void ReadAdvances(TFontFace::TImpl& impl) {
  FT_Long count = impl.Face->num_glyphs;
  impl.Advances.assign(size_t(count), 0);
  std::vector<FT_Fixed> advances(size_t(count), 0);
  if (count > 0 &&
      FT_Get_Advances(impl.Face, 0, FT_UInt(count), FT_LOAD_NO_SCALE, advances.data()) != 0)
    return;
  for (FT_Long i = 0; i < count; ++i) impl.Advances[size_t(i)] = int(advances[size_t(i)]);
}

std::unique_ptr<TFontFace::TImpl> OpenFace(TRegistry& registry, const std::string& fileName,
                                           int faceIndex) {
  auto impl = std::make_unique<TFontFace::TImpl>();
  impl->Library = registry.Library;
  impl->FileName = fileName;
  impl->FaceIndex = faceIndex;
  MapWholeFile(fileName, impl->Mapping);
  impl->FileData = {static_cast<const std::uint8_t*>(impl->Mapping.Address), impl->Mapping.Length};
  FT_Error error = faceIndex < 0 || faceIndex > 0xFFFF ? FT_Err_Invalid_Argument : 0;
  if (error == 0)
    error = FT_New_Memory_Face(registry.Library->Library, impl->FileData.data(),
                               FT_Long(impl->FileData.size()), faceIndex, &impl->Face);
  if (error != 0) throw Exception(Format(FontLoadText, {fileName, faceIndex, int(error)}));
  if (!FT_IS_SCALABLE(impl->Face) || impl->Face->units_per_EM < 16 ||
      impl->Face->units_per_EM > 16384)
    throw Exception(Format(NotOutlineText, {fileName}));
  return impl;
}

TFontFacePtr LoadFaceLocked(TRegistry& registry, const std::string& fileName, int faceIndex) {
  std::string key = fileName + '\0' + std::to_string(faceIndex);
  auto found = registry.ByFile.find(key);
  if (found != registry.ByFile.end()) return found->second;
  std::unique_ptr<TFontFace::TImpl> impl = OpenFace(registry, fileName, faceIndex);
  FT_Face face = impl->Face;
  impl->FamilyName = face->family_name ? face->family_name : "";
  impl->StyleName = face->style_name ? face->style_name : "";
  impl->UnitsPerEm = face->units_per_EM;
  impl->Metrics = ReadDesignMetrics(face);
  ReadCharMap(*impl);
  ReadAdvances(*impl);
  if (impl->Metrics.Symbolic) {
    if (impl->Metrics.FirstChar >= 0xF000) impl->Metrics.FirstChar -= 0xF000;
    if (impl->Metrics.LastChar >= 0xF000) impl->Metrics.LastChar -= 0xF000;
  }
  auto result = std::make_shared<const TFontFace>(std::move(impl));
  registry.ByFile.emplace(std::move(key), result);
  return result;
}

// Outline decomposition callbacks: FreeType hands points in font units with y upwards.
TPoint ToPoint(const FT_Vector* v) { return TPoint{int(v->x), int(v->y)}; }

int OutlineMoveTo(const FT_Vector* to, void* user) {
  static_cast<std::vector<TOutlineCommand>*>(user)->push_back(
      {TOutlineCommand::MoveTo, {ToPoint(to), {}, {}}});
  return 0;
}

int OutlineLineTo(const FT_Vector* to, void* user) {
  static_cast<std::vector<TOutlineCommand>*>(user)->push_back(
      {TOutlineCommand::LineTo, {ToPoint(to), {}, {}}});
  return 0;
}

int OutlineConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  static_cast<std::vector<TOutlineCommand>*>(user)->push_back(
      {TOutlineCommand::QuadTo, {ToPoint(control), ToPoint(to), {}}});
  return 0;
}

int OutlineCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  static_cast<std::vector<TOutlineCommand>*>(user)->push_back(
      {TOutlineCommand::CubicTo, {ToPoint(c1), ToPoint(c2), ToPoint(to)}});
  return 0;
}

std::uint32_t ReadU32(std::span<const std::uint8_t> data, size_t at) {
  return std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 |
         std::uint32_t(data[at + 2]) << 8 | data[at + 3];
}

void WriteU32(std::vector<std::uint8_t>& data, size_t at, std::uint32_t value) {
  data[at] = std::uint8_t(value >> 24);
  data[at + 1] = std::uint8_t(value >> 16);
  data[at + 2] = std::uint8_t(value >> 8);
  data[at + 3] = std::uint8_t(value);
}

// The face's table directory, copied out of a collection with the tables behind it; table
// offsets are rewritten, the tables themselves (and so their checksums) stay as they are.
std::vector<std::uint8_t> ExtractCollectionFace(const TFontFace::TImpl& impl) {
  const std::span<const std::uint8_t> data = impl.FileData;
  auto damaged = [&] { return Exception(Format(DamagedCollectionText, {impl.FileName})); };
  size_t entry = 12 + 4 * size_t(impl.FaceIndex);
  if (data.size() < entry + 4) throw damaged();
  size_t directory = ReadU32(data, entry);
  if (directory > data.size() || data.size() - directory < 12) throw damaged();
  size_t tables = size_t(data[directory + 4]) << 8 | data[directory + 5];
  size_t headerSize = 12 + 16 * tables;
  if (data.size() - directory < headerSize) throw damaged();
  std::vector<std::uint8_t> face(data.begin() + std::ptrdiff_t(directory),
                                 data.begin() + std::ptrdiff_t(directory + headerSize));
  for (size_t i = 0; i < tables; ++i) {
    size_t record = 12 + 16 * i;
    size_t offset = ReadU32(face, record + 8);
    size_t length = ReadU32(face, record + 12);
    if (offset > data.size() || data.size() - offset < length) throw damaged();
    WriteU32(face, record + 8, std::uint32_t(face.size()));
    face.insert(face.end(), data.begin() + std::ptrdiff_t(offset),
                data.begin() + std::ptrdiff_t(offset + length));
    face.resize((face.size() + 3) & ~size_t(3), 0);
  }
  return face;
}

// The fontconfig request for a family: outline fonts only; a fixed pitch asks for a
// monospaced fallback when the family itself is not installed.
FcPattern* MakePattern(const std::string& family, TFontStyles style, TFontPitch pitch) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT,
                      style.Contains(fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT,
                      style.Contains(fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (pitch == fpFixed) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
    FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  }
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

}  // namespace fonts_detail

TFontFace::TImpl::~TImpl() {
  if (Shaper) hb_font_destroy(Shaper);
  if (Face) FT_Done_Face(Face);
}

TFontFace::TFontFace(std::unique_ptr<TImpl> impl) : F(std::move(impl)) {}
TFontFace::~TFontFace() = default;

const std::string& TFontFace::FileName() const { return F->FileName; }
int TFontFace::FaceIndex() const { return F->FaceIndex; }
const std::string& TFontFace::FamilyName() const { return F->FamilyName; }
const std::string& TFontFace::StyleName() const { return F->StyleName; }
int TFontFace::UnitsPerEm() const { return F->UnitsPerEm; }
int TFontFace::GlyphCount() const { return int(F->Advances.size()); }

std::uint16_t TFontFace::GlyphIndex(char32_t ch) const {
  if (ch <= 0xFFFF) return F->BmpGlyphs[ch];
  auto found = F->OtherGlyphs.find(ch);
  return found == F->OtherGlyphs.end() ? 0 : found->second;
}

int TFontFace::GlyphAdvance(std::uint16_t glyph) const {
  return glyph < F->Advances.size() ? F->Advances[glyph] : 0;
}

std::vector<TOutlineCommand> TFontFace::GlyphOutline(std::uint16_t glyph) const {
  std::vector<TOutlineCommand> outline;
  if (glyph >= F->Advances.size()) return outline;
  std::lock_guard<std::mutex> lock(F->FaceMutex);
  FT_Face face = F->Face;
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return outline;
  FT_Outline_Funcs funcs{fonts_detail::OutlineMoveTo,
                         fonts_detail::OutlineLineTo,
                         fonts_detail::OutlineConicTo,
                         fonts_detail::OutlineCubicTo,
                         0,
                         0};
  if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &outline) != 0) outline.clear();
  return outline;
}

std::vector<std::uint8_t> TFontFace::FontTable(std::uint32_t tag) const {
  std::lock_guard<std::mutex> lock(F->FaceMutex);
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(F->Face, tag, 0, nullptr, &length) != 0) return {};
  std::vector<std::uint8_t> table(length);
  if (length > 0 && FT_Load_Sfnt_Table(F->Face, tag, 0, table.data(), &length) != 0) return {};
  return table;
}

std::vector<std::uint8_t> TFontFace::FontFileData() const {
  return {F->FileData.begin(), F->FileData.end()};
}

bool TFontFace::IsCollection() const {
  return F->FileData.size() >= 4 && std::memcmp(F->FileData.data(), "ttcf", 4) == 0;
}

std::vector<std::uint8_t> TFontFace::FaceData() const {
  return IsCollection() ? fonts_detail::ExtractCollectionFace(*F) : FontFileData();
}

std::string MapFontFamily(std::string_view family) {
  for (const auto& [windowsName, stand_in] : fonts_detail::WindowsFamilies)
    if (SameText(family, windowsName)) return stand_in;
  return std::string(family);
}

bool IsSymbolFamily(std::string_view family) { return !fonts_detail::SymbolChars(family).empty(); }

std::u16string MapSymbolText(std::string_view family, std::u16string_view text) {
  std::u16string mapped(text);
  const std::span<const fonts_detail::TSymbolChar> chars = fonts_detail::SymbolChars(family);
  if (chars.empty()) return mapped;
  for (char16_t& ch : mapped) {
    const char16_t code = fonts_detail::SymbolCode(ch);
    const auto found = std::lower_bound(
        chars.begin(), chars.end(), code,
        [](const fonts_detail::TSymbolChar& entry, char16_t c) { return entry.Code < c; });
    if (found != chars.end() && found->Code == code) ch = found->Char;
  }
  return mapped;
}

TFontFileLocation FindFontFile(std::string_view family, TFontStyles style, TFontPitch pitch) {
  std::lock_guard<std::mutex> lock(fonts_detail::FontconfigMutex());
  FcPattern* pattern = fonts_detail::MakePattern(AnsiToUtf8(MapFontFamily(family)), style, pitch);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* file = nullptr;
  int index = 0;
  if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
    if (match) FcPatternDestroy(match);
    throw Exception(Format(fonts_detail::NoFontText, {std::string(family)}));
  }
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  TFontFileLocation location{reinterpret_cast<const char*>(file), index};
  FcPatternDestroy(match);
  return location;
}

std::vector<TFontFamily> ListFontFamilies() {
  std::vector<TFontFamily> families;
  {
    std::lock_guard<std::mutex> lock(fonts_detail::FontconfigMutex());
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_OUTLINE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    for (int i = 0; set && i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      FcBool outline = FcFalse;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
      FcPatternGetBool(set->fonts[i], FC_OUTLINE, 0, &outline);
      const std::string utf8 = reinterpret_cast<const char*>(family);
      const std::string name = Utf8ToAnsi(utf8);
      if (name.empty() || AnsiToUtf8(name) != utf8) continue;
      families.push_back({name, outline ? TRUETYPE_FONTTYPE : 0});
    }
    if (set) FcFontSetDestroy(set);
  }
  std::sort(families.begin(), families.end(), [](const TFontFamily& a, const TFontFamily& b) {
    const int order = AnsiCompareText(a.Name, b.Name);
    return order != 0 ? order < 0 : a.FontType > b.FontType;
  });
  families.erase(std::unique(families.begin(), families.end(),
                             [](const TFontFamily& a, const TFontFamily& b) {
                               return AnsiCompareText(a.Name, b.Name) == 0;
                             }),
                 families.end());
  return families;
}

TFontFacePtr LoadFontFace(const std::string& fileName, int faceIndex) {
  fonts_detail::TRegistry& registry = fonts_detail::Registry();
  std::lock_guard<std::mutex> lock(registry.Mutex);
  return fonts_detail::LoadFaceLocked(registry, fileName, faceIndex);
}

TFontFacePtr GetFontFace(std::string_view family, TFontStyles style, TFontPitch pitch) {
  std::string key = AnsiLowerCase(family);
  key += '\0';
  key += char('0' + (style.Bits() & 3));
  key += char('0' + int(pitch));
  fonts_detail::TRegistry& registry = fonts_detail::Registry();
  std::lock_guard<std::mutex> lock(registry.Mutex);
  auto found = registry.ByRequest.find(key);
  if (found != registry.ByRequest.end()) return found->second;
  TFontFileLocation location = FindFontFile(family, style, pitch);
  TFontFacePtr face = fonts_detail::LoadFaceLocked(registry, location.FileName, location.FaceIndex);
  registry.ByRequest.emplace(std::move(key), face);
  return face;
}
