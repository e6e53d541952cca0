// Finding and loading font faces: the Windows family table, the fontconfig query, reading a
// font file once into memory for both FreeType and HarfBuzz, the character map and advances
// kept as plain arrays so that measuring needs no lock, and raw tables and font files for the
// PDF writers. Metrics and measuring live in FontMetrics.cpp, shaping in FontShaping.cpp.
#include <fontconfig/fontconfig.h>

#include "platform/graphics/FontFaceImpl.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <cerrno>
#include <cstdio>
#include <cstring>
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

std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName) {
  std::FILE* file = std::fopen(fileName.c_str(), "rb");
  if (!file) throw EFOpenError(Format(rtltext::FOpenError, {fileName, std::strerror(errno)}));
  std::vector<std::uint8_t> data;
  std::uint8_t buffer[65536];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    data.insert(data.end(), buffer, buffer + count);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) throw EReadError(rtltext::ReadError);
  return data;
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
  impl->FileData = ReadWholeFile(fileName);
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

std::uint32_t ReadU32(const std::vector<std::uint8_t>& data, size_t at) {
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
  const std::vector<std::uint8_t>& data = impl.FileData;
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

std::vector<std::uint8_t> TFontFace::FontFileData() const { return F->FileData; }

bool TFontFace::IsCollection() const {
  return F->FileData.size() >= 4 && std::memcmp(F->FileData.data(), "ttcf", 4) == 0;
}

std::vector<std::uint8_t> TFontFace::FaceData() const {
  return IsCollection() ? fonts_detail::ExtractCollectionFace(*F) : F->FileData;
}

std::string MapFontFamily(std::string_view family) {
  for (const auto& [windowsName, stand_in] : fonts_detail::WindowsFamilies)
    if (SameText(family, windowsName)) return stand_in;
  return std::string(family);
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
