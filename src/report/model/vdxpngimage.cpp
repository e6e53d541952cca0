// The PNG picture's file layer: signature, chunk list and ordering rules, the chunk classes with
// their CRC, the codec's errors, and the picture operations over the decoded storage (pixels,
// palette, transparency, resizing, drawing, bitmaps). The data chunks' codec lives in
// vdxpngimage_Codec.cpp.
#include "report/model/vdxpngimage.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasDevices.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/UiService.h"
#include "report/model/vdxpngimage_Codec.h"

namespace report {

using namespace vdxpng;

#define VDX_PNG_MESSAGE(name, text) \
  name::name() : Exception(text) {}
VDX_PNG_MESSAGE(EPNGOutMemory,
                "Some operation could not be performed because the system is out of resources. "
                "Close some windows and try again.")
VDX_PNG_MESSAGE(EPngError, pngtext::ChunksNotCompatible)
VDX_PNG_MESSAGE(EPngUnexpectedEnd,
                "This \"Portable Network Graphics\" image is invalid because the decoder found an "
                "unexpected end of the file.")
VDX_PNG_MESSAGE(EPngInvalidCRC,
                "This \"Portable Network Graphics\" image is not valid because it contains invalid "
                "pieces of data (crc error)")
VDX_PNG_MESSAGE(EPngInvalidIHDR,
                "The \"Portable Network Graphics\" image could not be loaded because one of its "
                "main piece of data (ihdr) might be corrupted")
VDX_PNG_MESSAGE(EPNGMissingMultipleIDAT,
                "This \"Portable Network Graphics\" image is invalid because it has missing image "
                "parts.")
VDX_PNG_MESSAGE(EPNGZLIBError,
                "Could not decompress the image because it contains invalid compressed data.")
VDX_PNG_MESSAGE(EPNGInvalidPalette,
                "The \"Portable Network Graphics\" image contains an invalid palette.")
VDX_PNG_MESSAGE(EPNGInvalidFileHeader,
                "The file being readed is not a valid \"Portable Network Graphics\" image because "
                "it contains an invalid header. This file may be corruped, try obtaining it again.")
VDX_PNG_MESSAGE(EPNGIHDRNotFirst,
                "This \"Portable Network Graphics\" image is not supported or it might be invalid."
                "\r\n(IHDR chunk is not the first)")
VDX_PNG_MESSAGE(EPNGSizeExceeds,
                "This \"Portable Network Graphics\" image is not supported because either it's "
                "width or height exceeds the maximum size, which is 65535 pixels length.")
VDX_PNG_MESSAGE(EPNGUnknownCriticalChunk,
                "This \"Portable Network Graphics\" image contains an unknown critical part which "
                "could not be decoded.")
VDX_PNG_MESSAGE(EPNGUnknownCompression,
                "This \"Portable Network Graphics\" image is encoded with an unknown compression "
                "scheme which could not be decoded.")
VDX_PNG_MESSAGE(EPNGUnknownInterlace,
                "This \"Portable Network Graphics\" image uses an unknown interlace scheme which "
                "could not be decoded.")
VDX_PNG_MESSAGE(EPNGNoImageData, "This \"Portable Network Graphics\" image contains no data.")
VDX_PNG_MESSAGE(EPNGCannotChangeTransparent,
                "Setting bit transparency color is not allowed for png images containing alpha "
                "value for each pixel (COLOR_RGBALPHA and COLOR_GRAYSCALEALPHA)")
VDX_PNG_MESSAGE(EPNGHeaderNotPresent,
                "This operation is not valid because the current image contains no valid header.")
VDX_PNG_MESSAGE(EPNGInvalidNewSize, "The new size provided for image resizing is invalid.")
VDX_PNG_MESSAGE(EPNGInvalidSpec,
                "The \"Portable Network Graphics\" could not be created because invalid image type "
                "parameters have being provided.")
#undef VDX_PNG_MESSAGE

namespace {

constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// A 300 dpi A4 page takes 26 MiB; a header asking for more than this is refused before anything
// is allocated, so a hostile file cannot exhaust memory.
constexpr std::int64_t MaxStorageBytes = std::int64_t(256) << 20;

struct TChunkClass {
  const char* Name;
  std::unique_ptr<TChunk> (*Create)(TPNGObject* owner);
};
std::vector<TChunkClass>& ChunkClasses() {
  static std::vector<TChunkClass> classes;
  return classes;
}
template <class T>
std::unique_ptr<TChunk> CreateChunkOf(TPNGObject* owner) {
  return std::make_unique<T>(owner);
}

std::unique_ptr<TChunk> CreateChunkForName(const std::string& name, TPNGObject* owner) {
  for (const TChunkClass& c : ChunkClasses())
    if (name == c.Name) return c.Create(owner);
  return std::make_unique<TChunk>(owner);
}

int StorageBitsPerPixel(int colorType, int depth) {
  if (colorType == COLOR_RGB || colorType == COLOR_RGBALPHA) return 24;
  switch (depth) {
    case 1: return 1;
    case 2:
    case 4: return 4;
    default: return 8;
  }
}

// The header combinations the PNG standard allows.
bool ValidTypeAndDepth(int colorType, int depth) {
  switch (colorType) {
    case COLOR_GRAYSCALE: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case COLOR_PALETTE: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case COLOR_RGB:
    case COLOR_GRAYSCALEALPHA:
    case COLOR_RGBALPHA: return depth == 8 || depth == 16;
    default: return false;
  }
}

std::vector<std::uint32_t> HalftonePalette(int bitsPerPixel) {
  TBitmap bitmap;
  bitmap.SetSize(1, 1);
  bitmap.SetPixelFormat(bitsPerPixel == 1 ? pf1bit : bitsPerPixel == 4 ? pf4bit : pf8bit);
  std::vector<std::uint32_t> table;
  for (TColor c : bitmap.Palette()) table.push_back(ColorToTableEntry(c));
  return table;
}

// A sample of a pixel with the given opacity, blended over white.
std::uint8_t OverWhite(std::uint32_t sample, std::uint32_t alpha) {
  return std::uint8_t((sample * alpha + (255 - alpha) * 255 + 255) >> 8);
}

int NearestEntry(const TChunkIHDR& h, TColor color) {
  const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < std::max(h.ColorCount, 1); ++i) {
    const std::uint32_t e = h.ColorTable[std::size_t(i)];
    const long dr = long((e >> 16) & 0xFF) - r, dg = long((e >> 8) & 0xFF) - g,
               db = long(e & 0xFF) - b;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

namespace vdxpng {

std::uint32_t ColorToTableEntry(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return (std::uint32_t(GetRValue(rgb)) << 16) | (std::uint32_t(GetGValue(rgb)) << 8) |
         GetBValue(rgb);
}

TColor TableEntryToColor(std::uint32_t entry) {
  return RGB(std::uint8_t(entry >> 16), std::uint8_t(entry >> 8), std::uint8_t(entry));
}

std::uint32_t ReadBE32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
         p[3];
}

void WriteBE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v >> 24);
  p[1] = std::uint8_t(v >> 16);
  p[2] = std::uint8_t(v >> 8);
  p[3] = std::uint8_t(v);
}

std::uint32_t ChunkCrc(std::uint32_t crc, const void* data, std::size_t size) {
  // zlib answers its start value for a null block, which an empty payload may be.
  if (size == 0) return crc;
  return std::uint32_t(crc32(crc, static_cast<const Bytef*>(data), uInt(size)));
}

void WriteRawChunk(TStream& stream, const char* type, const std::uint8_t* payload,
                   std::uint32_t size) {
  std::uint8_t head[8];
  WriteBE32(head, size);
  std::memcpy(head + 4, type, 4);
  stream.WriteBuffer(head, 8);
  if (size > 0) stream.WriteBuffer(payload, size);
  std::uint8_t crc[4];
  WriteBE32(crc, ChunkCrc(ChunkCrc(0, type, 4), payload, size));
  stream.WriteBuffer(crc, 4);
}

std::uint32_t ReadChunkHeader(TStream& stream, std::string& type) {
  std::uint8_t head[8];
  if (stream.Read(head, 8) != 8) throw EPngUnexpectedEnd();
  type.assign(reinterpret_cast<const char*>(head + 4), 4);
  return ReadBE32(head);
}

void CheckChunkFits(TStream& stream, std::uint32_t size) {
  // The payload and its CRC must lie inside the stream, so that nothing is allocated or read for
  // a length that a damaged or hostile file made up.
  if (std::int64_t(size) + 4 > stream.Size() - stream.Position()) throw EPngUnexpectedEnd();
}

void ReadAndCheckCrc(TStream& stream, std::uint32_t crc) {
  std::uint8_t stored[4];
  if (stream.Read(stored, 4) != 4) throw EPngUnexpectedEnd();
  if (ReadBE32(stored) != crc) throw EPngInvalidCRC();
}

}  // namespace vdxpng

std::uint32_t PngRowBytes(std::uint32_t width, int colorType, int bitDepth) {
  const std::uint64_t w = width;
  switch (colorType) {
    case COLOR_GRAYSCALE:
    case COLOR_PALETTE: return std::uint32_t((w * std::uint64_t(bitDepth) + 7) / 8);
    case COLOR_RGB: return std::uint32_t(w * std::uint64_t(bitDepth) * 3 / 8);
    case COLOR_GRAYSCALEALPHA: return std::uint32_t(w * std::uint64_t(bitDepth) * 2 / 8);
    case COLOR_RGBALPHA: return std::uint32_t(w * std::uint64_t(bitDepth) * 4 / 8);
    default: return 0;
  }
}

// Chunk registry

void RegisterPngChunkClasses() {
  ChunkClasses() = {
      {"IEND", CreateChunkOf<TChunkIEND>}, {"IHDR", CreateChunkOf<TChunkIHDR>},
      {"IDAT", CreateChunkOf<TChunkIDAT>}, {"PLTE", CreateChunkOf<TChunkPLTE>},
      {"gAMA", CreateChunkOf<TChunkgAMA>}, {"tRNS", CreateChunkOf<TChunktRNS>},
      {"pHYs", CreateChunkOf<TChunkpHYs>}, {"tIME", CreateChunkOf<TChunktIME>},
      {"tEXt", CreateChunkOf<TChunktEXt>}, {"zTXt", CreateChunkOf<TChunkzTXt>},
  };
}

void UnregisterPngChunkClasses() { ChunkClasses().clear(); }

void RegisterPngImage() {
  RegisterPngChunkClasses();
  TPicture::RegisterFileFormat("PNG", "Portable Network Graphics",
                               []() -> std::unique_ptr<TGraphic> {
                                 return std::make_unique<TPNGObject>();
                               });
}

void UnregisterPngImage() {
  TPicture::UnregisterFileFormat("PNG");
  UnregisterPngChunkClasses();
}

// TChunk

TChunk::TChunk(TPNGObject* owner) : FOwner(owner) {}

TChunk::~TChunk() = default;

std::unique_ptr<TChunk> TChunk::CreateSame(TPNGObject* owner) const {
  return std::make_unique<TChunk>(owner);
}

void TChunk::CopyChunk(const TChunk& source) {
  FName = source.FName;
  FData = source.FData;
}

bool TChunk::ReadPayload(TStream& stream, const std::string& type, std::uint32_t size) {
  CheckChunkFits(stream, size);
  FData.resize(size);
  if (size > 0 && stream.Read(FData.data(), size) != std::int64_t(size))
    throw EPngUnexpectedEnd();
  ReadAndCheckCrc(stream, ChunkCrc(ChunkCrc(0, type.data(), 4), FData.data(), FData.size()));
  return true;
}

bool TChunk::ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) {
  return ReadPayload(stream, type, size);
}

bool TChunk::WriteChunk(TStream& stream) {
  WriteRawChunk(stream, FName.c_str(), FData.data(), std::uint32_t(FData.size()));
  return true;
}

template <class T>
static const T& SameClass(const TChunk& source) {
  const T* same = dynamic_cast<const T*>(&source);
  if (!same) throw EPngError();
  return *same;
}

// TChunkIHDR

std::unique_ptr<TChunk> TChunkIHDR::CreateSame(TPNGObject* owner) const {
  return std::make_unique<TChunkIHDR>(owner);
}

void TChunkIHDR::CopyChunk(const TChunk& source) {
  const TChunkIHDR& h = SameClass<TChunkIHDR>(source);
  TChunk::CopyChunk(source);
  Width = h.Width;
  Height = h.Height;
  BitDepth = h.BitDepth;
  ColorType = h.ColorType;
  CompressionMethod = h.CompressionMethod;
  FilterMethod = h.FilterMethod;
  InterlaceMethod = h.InterlaceMethod;
  BuildImageStorage();
  Bits = h.Bits;
  Alpha = h.Alpha;
  ColorTable = h.ColorTable;
  ColorCount = h.ColorCount;
}

bool TChunkIHDR::ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) {
  ReadPayload(stream, type, size);
  const std::vector<std::uint8_t>& d = Data();
  if (d.size() < 13) throw EPngInvalidIHDR();
  Width = ReadBE32(d.data());
  Height = ReadBE32(d.data() + 4);
  if (Width > 65535 || Height > 65535) throw EPNGSizeExceeds();
  BitDepth = d[8];
  ColorType = d[9];
  CompressionMethod = d[10];
  FilterMethod = d[11];
  InterlaceMethod = d[12];
  if (CompressionMethod != 0) throw EPNGUnknownCompression();
  if (InterlaceMethod > 1) throw EPNGUnknownInterlace();
  // Combinations the PNG standard forbids have no conversion: refused here rather than decoded
  // into storage that does not fit them.
  if (Width == 0 || Height == 0 || !ValidTypeAndDepth(ColorType, BitDepth))
    throw EPngInvalidIHDR();
  Owner()->Interlacing = InterlaceMethod;
  BuildImageStorage();
  return true;
}

bool TChunkIHDR::WriteChunk(TStream& stream) {
  if (BitDepth == 2) BitDepth = 4;
  std::vector<std::uint8_t>& d = Data();
  d.assign(13, 0);
  WriteBE32(d.data(), Width);
  WriteBE32(d.data() + 4, Height);
  d[8] = BitDepth;
  d[9] = ColorType;
  d[10] = CompressionMethod;
  d[11] = FilterMethod;
  d[12] = Owner()->Interlacing;
  return TChunk::WriteChunk(stream);
}

void TChunkIHDR::BuildImageStorage() {
  Owner()->DropCanvas();
  Bits.clear();
  Alpha.clear();
  ColorTable.fill(0);
  BitsPerPixel = StorageBitsPerPixel(ColorType, BitDepth);
  HasPalette = BitsPerPixel <= 8;
  Stride = int(((std::int64_t(BitsPerPixel) * Width + 31) / 32) * 4);
  const bool withAlpha = ColorType == COLOR_GRAYSCALEALPHA || ColorType == COLOR_RGBALPHA;
  const std::int64_t pixels = std::int64_t(Width) * Height;
  if (std::int64_t(Stride) * Height + (withAlpha ? pixels : 0) > MaxStorageBytes)
    throw EPNGOutMemory();
  if (withAlpha) Alpha.assign(std::size_t(pixels), 0);
  ColorCount = 0;
  if (HasPalette) {
    std::vector<std::uint32_t> table;
    if (ColorType == COLOR_PALETTE)
      table = HalftonePalette(BitsPerPixel);
    else
      table = GreyRamp(*Owner(), 1 << BitsPerPixel);
    table.resize(std::size_t(1) << BitsPerPixel);
    std::copy(table.begin(), table.end(), ColorTable.begin());
    ColorCount = int(table.size());
  }
  Bits.assign(std::size_t(Stride) * Height, 0);
}

namespace vdxpng {

std::vector<std::uint32_t> GreyRamp(const TPNGObject& owner, int count) {
  std::vector<std::uint32_t> ramp(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::uint8_t v = owner.GammaLut[std::size_t((i * 255 + (count - 1) / 2) / (count - 1))];
    ramp[std::size_t(i)] = (std::uint32_t(v) << 16) | (std::uint32_t(v) << 8) | v;
  }
  return ramp;
}

}  // namespace vdxpng

// TChunkPLTE

std::unique_ptr<TChunk> TChunkPLTE::CreateSame(TPNGObject* owner) const {
  return std::make_unique<TChunkPLTE>(owner);
}

void TChunkPLTE::CopyChunk(const TChunk& source) {
  const TChunkPLTE& p = SameClass<TChunkPLTE>(source);
  TChunk::CopyChunk(source);
  Count = p.Count;
}

bool TChunkPLTE::ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) {
  if (size % 3 != 0 || size > 768) throw EPNGInvalidPalette();
  ReadPayload(stream, type, size);
  Count = int(size / 3);
  const std::vector<std::uint8_t>& d = Data();
  const auto& lut = Owner()->GammaLut;
  std::vector<TColor> colors;
  for (int i = 0; i < Count; ++i)
    colors.push_back(RGB(lut[d[std::size_t(i) * 3]], lut[d[std::size_t(i) * 3 + 1]],
                         lut[d[std::size_t(i) * 3 + 2]]));
  Owner()->SetPalette(colors);
  return true;
}

bool TChunkPLTE::WriteChunk(TStream& stream) {
  const TChunkIHDR& h = Owner()->HeaderChunk();
  // Grey pictures carry their ramp in the colour type; the PNG standard forbids a palette chunk
  // in them, so other readers would refuse the file.
  if (h.ColorType == COLOR_GRAYSCALE || h.ColorType == COLOR_GRAYSCALEALPHA) return true;
  if (Count == 0) Count = h.ColorCount;
  Count = std::clamp(Count, 0, 256);
  std::vector<std::uint8_t>& d = Data();
  d.resize(std::size_t(Count) * 3);
  const auto& inverse = Owner()->InverseGammaLut;
  for (int i = 0; i < Count; ++i) {
    const std::uint32_t e = h.ColorTable[std::size_t(i)];
    d[std::size_t(i) * 3] = inverse[(e >> 16) & 0xFF];
    d[std::size_t(i) * 3 + 1] = inverse[(e >> 8) & 0xFF];
    d[std::size_t(i) * 3 + 2] = inverse[e & 0xFF];
  }
  return TChunk::WriteChunk(stream);
}

// TChunktRNS

std::unique_ptr<TChunk> TChunktRNS::CreateSame(TPNGObject* owner) const {
  return std::make_unique<TChunktRNS>(owner);
}

void TChunktRNS::CopyChunk(const TChunk& source) {
  const TChunktRNS& t = SameClass<TChunktRNS>(source);
  TChunk::CopyChunk(source);
  BitTransparency = t.BitTransparency;
  PaletteValues = t.PaletteValues;
}

bool TChunktRNS::ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) {
  if (size > 256) throw EPNGInvalidPalette();
  ReadPayload(stream, type, size);
  PaletteValues.fill(255);
  std::copy(Data().begin(), Data().end(), PaletteValues.begin());
  const int colorType = Owner()->HeaderChunk().ColorType;
  if (colorType == COLOR_GRAYSCALE || colorType == COLOR_RGB)
    BitTransparency = true;
  else if (colorType == COLOR_PALETTE)
    BitTransparency = std::count_if(Data().begin(), Data().end(),
                                    [](std::uint8_t a) { return a < 255; }) == 1;
  return true;
}

bool TChunktRNS::WriteChunk(TStream& stream) {
  // Only a palette picture's payload is its alpha table; grey and colour pictures keep the key
  // colour SetTransparentColor wrote.
  if (Owner()->HeaderChunk().ColorType == COLOR_PALETTE && Data().size() <= 256)
    std::copy_n(PaletteValues.begin(), Data().size(), Data().begin());
  return TChunk::WriteChunk(stream);
}

// TChunkgAMA

TChunkgAMA::TChunkgAMA(TPNGObject* owner) : TChunk(owner) { SetGamma(1); }

std::unique_ptr<TChunk> TChunkgAMA::CreateSame(TPNGObject* owner) const {
  return std::make_unique<TChunkgAMA>(owner);
}

void TChunkgAMA::CopyChunk(const TChunk& source) {
  SameClass<TChunkgAMA>(source);
  TChunk::CopyChunk(source);
}

std::uint32_t TChunkgAMA::Gamma() const {
  return Data().size() == 4 ? ReadBE32(Data().data()) : 1;
}

void TChunkgAMA::SetGamma(std::uint32_t value) {
  Data().assign(4, 0);
  WriteBE32(Data().data(), value);
}

bool TChunkgAMA::ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) {
  ReadPayload(stream, type, size);
  const std::uint32_t v = Gamma();
  if (v != 0) {
    TPNGObject& owner = *Owner();
    const double exponent = 1.0 / (double(v) / 100000.0 * 2.2);
    for (int i = 0; i < 256; ++i) {
      const double g = std::nearbyint(255.0 * std::pow(i / 255.0, exponent));
      const std::uint8_t value = std::uint8_t(std::clamp(g, 0.0, 255.0));
      owner.GammaLut[std::size_t(i)] = value;
      owner.InverseGammaLut[value] = std::uint8_t(i);
    }
  }
  return true;
}

// TChunkpHYs

std::unique_ptr<TChunk> TChunkpHYs::CreateSame(TPNGObject* owner) const {
  return std::make_unique<TChunkpHYs>(owner);
}

void TChunkpHYs::CopyChunk(const TChunk& source) {
  const TChunkpHYs& p = SameClass<TChunkpHYs>(source);
  TChunk::CopyChunk(source);
  PPUnitX = p.PPUnitX;
  PPUnitY = p.PPUnitY;
  UnitType = p.UnitType;
}

bool TChunkpHYs::ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) {
  ReadPayload(stream, type, size);
  if (size == 9) {
    PPUnitX = ReadBE32(Data().data());
    PPUnitY = ReadBE32(Data().data() + 4);
    UnitType = Data()[8];
  }
  return true;
}

bool TChunkpHYs::WriteChunk(TStream& stream) {
  Data().assign(9, 0);
  WriteBE32(Data().data(), PPUnitX);
  WriteBE32(Data().data() + 4, PPUnitY);
  Data()[8] = UnitType;
  return TChunk::WriteChunk(stream);
}

// TChunktIME

std::unique_ptr<TChunk> TChunktIME::CreateSame(TPNGObject* owner) const {
  return std::make_unique<TChunktIME>(owner);
}

void TChunktIME::CopyChunk(const TChunk& source) {
  const TChunktIME& t = SameClass<TChunktIME>(source);
  TChunk::CopyChunk(source);
  Year = t.Year;
  Month = t.Month;
  Day = t.Day;
  Hour = t.Hour;
  Minute = t.Minute;
  Second = t.Second;
}

bool TChunktIME::ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) {
  ReadPayload(stream, type, size);
  if (size == 7) {
    const std::vector<std::uint8_t>& d = Data();
    Year = std::uint16_t((d[0] << 8) | d[1]);
    Month = d[2];
    Day = d[3];
    Hour = d[4];
    Minute = d[5];
    Second = d[6];
  }
  return true;
}

bool TChunktIME::WriteChunk(TStream& stream) {
  Data() = {std::uint8_t(Year >> 8), std::uint8_t(Year), Month, Day, Hour, Minute, Second};
  return TChunk::WriteChunk(stream);
}

// TChunktEXt and TChunkzTXt

std::unique_ptr<TChunk> TChunktEXt::CreateSame(TPNGObject* owner) const {
  return std::make_unique<TChunktEXt>(owner);
}

void TChunktEXt::CopyChunk(const TChunk& source) {
  const TChunktEXt& t = SameClass<TChunktEXt>(source);
  TChunk::CopyChunk(source);
  Keyword = t.Keyword;
  Text = t.Text;
}

bool TChunktEXt::ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) {
  ReadPayload(stream, type, size);
  if (size >= 3) {
    const std::string payload(Data().begin(), Data().end());
    const std::size_t zero = payload.find('\0');
    Keyword = payload.substr(0, zero);
    Text = zero == std::string::npos ? std::string() : payload.substr(zero + 1);
  }
  return true;
}

bool TChunktEXt::WriteChunk(TStream& stream) {
  std::string payload = Keyword;
  payload.push_back('\0');
  payload += Text;
  Data().assign(payload.begin(), payload.end());
  return TChunk::WriteChunk(stream);
}

std::unique_ptr<TChunk> TChunkzTXt::CreateSame(TPNGObject* owner) const {
  return std::make_unique<TChunkzTXt>(owner);
}

bool TChunkzTXt::ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) {
  TChunktEXt::ReadChunk(stream, type, size);
  if (size >= 4) {
    const std::vector<std::uint8_t>& d = Data();
    const auto zero = std::find(d.begin(), d.end(), std::uint8_t(0));
    Keyword.assign(d.begin(), zero);
    Text.clear();
    const std::size_t start = std::size_t(zero - d.begin()) + 2;
    if (start <= d.size()) Text = InflateText(d.data() + start, d.size() - start);
  }
  return true;
}

bool TChunkzTXt::WriteChunk(TStream& stream) {
  if (Text.empty()) Text = " ";
  std::string compressed;
  if (!DeflateText(Text, Owner()->DeflateLevel, compressed)) return false;
  std::vector<std::uint8_t>& d = Data();
  d.assign(Keyword.begin(), Keyword.end());
  d.push_back(0);
  d.push_back(0);
  d.insert(d.end(), compressed.begin(), compressed.end());
  return TChunk::WriteChunk(stream);
}

// TChunkIDAT and TChunkIEND

std::unique_ptr<TChunk> TChunkIDAT::CreateSame(TPNGObject* owner) const {
  return std::make_unique<TChunkIDAT>(owner);
}

bool TChunkIDAT::ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) {
  DecodeImageData(*Owner(), stream, type, size);
  return true;
}

bool TChunkIDAT::WriteChunk(TStream& stream) {
  EncodeImageData(*Owner(), stream);
  return true;
}

std::unique_ptr<TChunk> TChunkIEND::CreateSame(TPNGObject* owner) const {
  return std::make_unique<TChunkIEND>(owner);
}

// TPNGObject: chunks and file

// RGB pictures are painted in place. Palette and grey pictures are painted on a 32-bit copy whose
// colours snap to the nearest palette entry whenever the picture's pixels are read.
struct TPNGObject::TCanvasHost {
  // Declared first, so that the canvas ends painting on the copy before it goes.
  std::vector<std::uint32_t> ShadowPixels;
  std::unique_ptr<TCanvas> Canvas;
  bool Shadow = false;
};

TPNGObject::TPNGObject() = default;

TPNGObject::~TPNGObject() {
  DropCanvas();
  FChunks.clear();
}

std::unique_ptr<TGraphic> TPNGObject::CreateNew() const { return std::make_unique<TPNGObject>(); }

void TPNGObject::ResetGamma() {
  for (int i = 0; i < 256; ++i) {
    GammaLut[std::size_t(i)] = std::uint8_t(i);
    InverseGammaLut[std::size_t(i)] = std::uint8_t(i);
  }
}

void TPNGObject::DropCanvas() { FCanvasHost.reset(); }

void TPNGObject::ClearChunks() {
  ResetGamma();
  DropCanvas();
  FChunks.clear();
}

bool TPNGObject::HasHeader() const {
  return !FChunks.empty() && dynamic_cast<TChunkIHDR*>(FChunks.front().get()) != nullptr;
}

TChunkIHDR& TPNGObject::HeaderChunk() const {
  if (!HasHeader()) throw EPNGHeaderNotPresent();
  return static_cast<TChunkIHDR&>(*FChunks.front());
}

int TPNGObject::Width() const { return HasHeader() ? int(HeaderChunk().Width) : 0; }

int TPNGObject::Height() const { return HasHeader() ? int(HeaderChunk().Height) : 0; }

void TPNGObject::SetWidth(int value) { ResizeImage(value, Height()); }

void TPNGObject::SetHeight(int value) { ResizeImage(Width(), value); }

void TPNGObject::SetMaxDataChunkSize(std::uint32_t value) {
  FMaxDataChunkSize = std::max<std::uint32_t>(value, 65535);
}

void TPNGObject::LoadFromStream(TStream& stream) {
  ClearChunks();
  std::uint8_t signature[8];
  if (stream.Read(signature, 8) != 8 || std::memcmp(signature, Signature, 8) != 0)
    throw EPNGInvalidFileHeader();
  bool hasData = false;
  for (;;) {
    std::string type;
    const std::uint32_t size = ReadChunkHeader(stream, type);
    if (FChunks.empty() && type != "IHDR") throw EPNGIHDRNotFirst();
    CheckChunkFits(stream, size);
    if ((hasData && type == "IDAT") || type == "cHRM") {
      stream.Seek(std::int64_t(size) + 4, soCurrent);
      continue;
    }
    std::unique_ptr<TChunk> chunk = CreateChunkForName(type, this);
    chunk->SetName(type);
    if (!*chunk->ChunkTypeName() && (std::uint8_t(type[0]) & 0x20) == 0)
      throw EPNGUnknownCriticalChunk();
    TChunk& added = *FChunks.emplace_back(std::move(chunk));
    const bool more = added.ReadChunk(stream, type, size);
    if (type == "IDAT") hasData = true;
    if (!more || type == "IEND") break;
  }
  if (!hasData) throw EPNGNoImageData();
  Changed();
}

void TPNGObject::SaveToStream(TStream& stream) const {
  if (FChunks.empty()) return;
  SyncCanvas();
  stream.WriteBuffer(Signature, 8);
  for (const auto& chunk : FChunks) chunk->WriteChunk(stream);
}

TChunk* TPNGObject::InsertChunk(std::unique_ptr<TChunk> chunk) {
  const std::string name = chunk->ChunkTypeName();
  const bool critical = name == "IHDR" || name == "IDAT" || name == "PLTE" || name == "IEND";
  auto indexOf = [&](const char* n) -> std::ptrdiff_t {
    for (std::size_t i = 0; i < FChunks.size(); ++i)
      if (FChunks[i]->ChunkTypeName() == std::string_view(n)) return std::ptrdiff_t(i);
    return -1;
  };
  if (critical && !BuildingBlank) throw EPngError(pngtext::ExistentCriticalChunk);
  if ((name == "gAMA" || name == "tRNS" || name == "pHYs") && indexOf(name.c_str()) >= 0)
    throw EPngError(pngtext::ExistentCriticalChunk);
  if ((indexOf("IEND") < 0 || indexOf("IHDR") < 0) && !BuildingBlank)
    throw EPngError(pngtext::InvalidImageForChunk);
  const std::ptrdiff_t header = indexOf("IHDR");
  std::ptrdiff_t at;
  if (name == "gAMA" || name == "pHYs" || name == "PLTE")
    at = header + 1;
  else if (name == "IEND")
    at = std::ptrdiff_t(FChunks.size());
  else if (name == "IHDR")
    at = 0;
  else if (name == "tRNS") {
    const std::ptrdiff_t palette = indexOf("PLTE"), data = indexOf("IDAT");
    at = palette >= 0 ? palette + 1 : data >= 0 ? data : header + 1;
  } else {
    const std::ptrdiff_t end = indexOf("IEND");
    at = end >= 0 ? end : std::ptrdiff_t(FChunks.size());
  }
  chunk->SetName(name);
  return FChunks.insert(FChunks.begin() + at, std::move(chunk))->get();
}

std::unique_ptr<TPNGObject> TPNGObject::CreateBlank(int colorType, int bitDepth, int width,
                                                    int height) {
  auto png = std::make_unique<TPNGObject>();
  // Besides the combinations the PNG standard forbids, a size no reader takes back (ours
  // included) is refused rather than written.
  if (!ValidTypeAndDepth(colorType, bitDepth) || width < 1 || height < 1 || width > 65535 ||
      height > 65535)
    throw EPNGInvalidSpec();
  if (bitDepth == 2) bitDepth = 4;
  png->ResetGamma();
  png->BuildingBlank = true;
  png->InsertChunkOfClass<TChunkIEND>();
  TChunkIHDR& h = *png->InsertChunkOfClass<TChunkIHDR>();
  h.ColorType = std::uint8_t(colorType);
  h.BitDepth = std::uint8_t(bitDepth);
  h.Width = std::uint32_t(width);
  h.Height = std::uint32_t(height);
  h.BuildImageStorage();
  if (h.HasPalette) png->InsertChunkOfClass<TChunkPLTE>()->Count = 1 << bitDepth;
  png->InsertChunkOfClass<TChunkIDAT>();
  png->BuildingBlank = false;
  return png;
}

void TPNGObject::CopyFrom(const TPNGObject& source) {
  if (&source == this) return;
  source.SyncCanvas();
  Interlacing = source.Interlacing;
  SetMaxDataChunkSize(source.MaxDataChunkSize());
  DeflateLevel = source.DeflateLevel;
  RowFilters = source.RowFilters;
  ClearChunks();
  for (const auto& chunk : source.FChunks) {
    TChunk& copy = *FChunks.emplace_back(chunk->CreateSame(this));
    copy.CopyChunk(*chunk);
  }
}

void TPNGObject::Assign(const TGraphic& source) {
  if (const auto* png = dynamic_cast<const TPNGObject*>(&source))
    CopyFrom(*png);
  else if (const auto* bitmap = dynamic_cast<const TBitmap*>(&source))
    AssignFromBitmap(*bitmap);
  else
    TGraphic::Assign(source);
  Changed();
}

// TPNGObject: pixels, palette and transparency

TColor TPNGObject::GetPixel(int x, int y) const {
  SyncCanvas();
  const TChunkIHDR& h = HeaderChunk();
  if (x < 0 || y < 0 || x >= int(h.Width) || y >= int(h.Height)) return 0;
  const std::uint8_t* row = h.Bits.data() + std::size_t(y) * std::size_t(h.Stride);
  switch (h.ColorType) {
    case COLOR_PALETTE: {
      const std::uint32_t e = h.ColorTable[std::size_t(SampleAt(row, x, h.BitsPerPixel))];
      return RGB(GammaLut[(e >> 16) & 0xFF], GammaLut[(e >> 8) & 0xFF], GammaLut[e & 0xFF]);
    }
    case COLOR_GRAYSCALE: {
      const int sample = SampleAt(row, x, h.BitsPerPixel);
      const int level = h.BitsPerPixel == 1 ? sample * 255
                                            : (sample * ((1 << h.BitsPerPixel) + 1)) % 256;
      const std::uint8_t v = GammaLut[std::size_t(level)];
      return RGB(v, v, v);
    }
    case COLOR_GRAYSCALEALPHA: return RGB(row[x], row[x], row[x]);
    default: {
      const std::uint8_t* p = row + std::size_t(x) * 3;
      return RGB(p[2], p[1], p[0]);
    }
  }
}

void TPNGObject::SetPixel(int x, int y, TColor color) {
  SyncCanvas();
  TChunkIHDR& h = HeaderChunk();
  if (x < 0 || y < 0 || x >= int(h.Width) || y >= int(h.Height)) return;
  if (FCanvasHost && FCanvasHost->Shadow)
    FCanvasHost->ShadowPixels[std::size_t(y) * h.Width + std::size_t(x)] =
        0xFF000000u | ColorToTableEntry(color);
  std::uint8_t* row = h.Bits.data() + std::size_t(y) * std::size_t(h.Stride);
  const TColor rgb = ColorToRGB(color);
  switch (h.ColorType) {
    case COLOR_PALETTE:
    case COLOR_GRAYSCALE: SetSampleAt(row, x, h.BitsPerPixel, NearestEntry(h, rgb)); break;
    case COLOR_GRAYSCALEALPHA: row[x] = GetRValue(rgb); break;
    default: {
      std::uint8_t* p = row + std::size_t(x) * 3;
      p[0] = GetBValue(rgb);
      p[1] = GetGValue(rgb);
      p[2] = GetRValue(rgb);
    }
  }
}

std::vector<TColor> TPNGObject::GetPalette() const {
  const TChunkIHDR& h = HeaderChunk();
  std::vector<TColor> colors;
  for (int i = 0; h.HasPalette && i < h.ColorCount; ++i)
    colors.push_back(TableEntryToColor(h.ColorTable[std::size_t(i)]));
  return colors;
}

void TPNGObject::SetPalette(std::span<const TColor> colors) {
  TChunkIHDR& h = HeaderChunk();
  if (!h.HasPalette) return;
  const std::size_t n = std::min<std::size_t>(colors.size(), 256);
  for (std::size_t i = 0; i < n; ++i) h.ColorTable[i] = ColorToTableEntry(colors[i]);
  h.ColorCount = int(n);
}

TPNGTransparencyMode TPNGObject::TransparencyMode() const {
  if (!HasHeader()) return ptmNone;
  const TChunktRNS* trns = FindChunk<TChunktRNS>();
  switch (HeaderChunk().ColorType) {
    case COLOR_GRAYSCALE:
    case COLOR_RGB: return trns ? ptmBit : ptmNone;
    case COLOR_PALETTE: return !trns ? ptmNone : trns->BitTransparency ? ptmBit : ptmPartial;
    default: return ptmPartial;
  }
}

TColor TPNGObject::GetTransparentColor() const {
  const TChunktRNS* trns = FindChunk<TChunktRNS>();
  if (!trns || !HasHeader()) return 0;
  const TChunkIHDR& h = HeaderChunk();
  const std::vector<std::uint8_t>& d = trns->Data();
  switch (h.ColorType) {
    case COLOR_GRAYSCALE: {
      if (d.size() < 2) return 0;
      const std::uint8_t v = std::uint8_t(h.ColorTable[d[1]] >> 16);
      return RGB(v, v, v);
    }
    case COLOR_RGB:
      if (d.size() < 6) return 0;
      return RGB(GammaLut[d[1]], GammaLut[d[3]], GammaLut[d[5]]);
    case COLOR_PALETTE:
      for (int i = 0; i < h.ColorCount; ++i)
        if (trns->PaletteValues[std::size_t(i)] == 0)
          return TableEntryToColor(h.ColorTable[std::size_t(i)]);
      return 0;
    default: return 0;
  }
}

void TPNGObject::SetTransparentColor(TColor color) {
  if (!HasHeader()) return;
  TChunkIHDR& h = HeaderChunk();
  if (h.ColorType == COLOR_GRAYSCALEALPHA || h.ColorType == COLOR_RGBALPHA)
    throw EPNGCannotChangeTransparent();
  TChunktRNS* trns = FindChunk<TChunktRNS>();
  if (!trns) trns = InsertChunkOfClass<TChunktRNS>();
  const TColor rgb = ColorToRGB(color);
  trns->PaletteValues.fill(0);
  trns->BitTransparency = true;
  std::vector<std::uint8_t>& d = trns->Data();
  switch (h.ColorType) {
    case COLOR_GRAYSCALE: d = {0, GetRValue(rgb)}; break;
    case COLOR_RGB: d = {0, GetRValue(rgb), 0, GetGValue(rgb), 0, GetBValue(rgb)}; break;
    default: {
      const std::uint32_t entry = ColorToTableEntry(rgb);
      int index = 0;
      while (index < h.ColorCount && h.ColorTable[std::size_t(index)] != entry) ++index;
      if (index >= 256) index = 0;
      std::fill_n(trns->PaletteValues.begin(), index, std::uint8_t(255));
      d.assign(std::size_t(index) + 1, 0);
      std::copy_n(trns->PaletteValues.begin(), index + 1, d.begin());
    }
  }
}

void TPNGObject::ResizeImage(int width, int height) {
  if (width < 1 || height < 1) throw EPNGInvalidNewSize();
  TChunkIHDR& h = HeaderChunk();
  SyncCanvas();
  const int stride = int(((std::int64_t(h.BitsPerPixel) * width + 31) / 32) * 4);
  const bool withAlpha = !h.Alpha.empty();
  if (std::int64_t(stride) * height + (withAlpha ? std::int64_t(width) * height : 0) >
      MaxStorageBytes)
    throw EPNGOutMemory();
  DropCanvas();
  std::vector<std::uint8_t> bits(std::size_t(stride) * std::size_t(height), 0);
  const int rows = std::min(int(h.Height), height);
  for (int y = 0; y < rows; ++y)
    std::memcpy(bits.data() + std::size_t(y) * std::size_t(stride),
                h.Bits.data() + std::size_t(y) * std::size_t(h.Stride),
                std::size_t(std::min(stride, h.Stride)));
  if (withAlpha) {
    std::vector<std::uint8_t> alpha(std::size_t(width) * std::size_t(height), 255);
    const int columns = std::min(int(h.Width), width);
    for (int y = 0; y < rows; ++y)
      std::memcpy(alpha.data() + std::size_t(y) * std::size_t(width),
                  h.Alpha.data() + std::size_t(y) * h.Width, std::size_t(columns));
    h.Alpha = std::move(alpha);
  }
  h.Bits = std::move(bits);
  h.Stride = stride;
  h.Width = std::uint32_t(width);
  h.Height = std::uint32_t(height);
  Changed();
}

// TPNGObject: drawing and bitmaps

TPixelImage TPNGObject::ToImage() const {
  if (!HasHeader()) return {};
  SyncCanvas();
  const TChunkIHDR& h = HeaderChunk();
  TPixelImage image(int(h.Width), int(h.Height));
  const TChunktRNS* trns = FindChunk<TChunktRNS>();
  const int paletteCount = [&] {
    const TChunkPLTE* plte = FindChunk<TChunkPLTE>();
    return plte ? plte->Count : 0;
  }();
  const bool keyed = trns && (h.ColorType == COLOR_GRAYSCALE || h.ColorType == COLOR_RGB);
  const std::uint32_t key = keyed ? ColorToTableEntry(GetTransparentColor()) : 0;
  for (int y = 0; y < int(h.Height); ++y) {
    const std::uint8_t* row = h.Bits.data() + std::size_t(y) * std::size_t(h.Stride);
    const std::uint8_t* alpha = h.Alpha.empty() ? nullptr : h.Alpha.data() + std::size_t(y) * h.Width;
    std::uint32_t* out = image.Row(y);
    for (int x = 0; x < int(h.Width); ++x) {
      std::uint32_t rgb;
      std::uint32_t a = 255;
      if (h.HasPalette) {
        const int index = SampleAt(row, x, h.BitsPerPixel);
        rgb = h.ColorTable[std::size_t(index)];
        if (trns && h.ColorType == COLOR_PALETTE) {
          if (index >= paletteCount) throw EPngError(pngtext::NoSuchPaletteEntry);
          a = trns->PaletteValues[std::size_t(index)];
        }
      } else {
        const std::uint8_t* p = row + std::size_t(x) * 3;
        rgb = (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
      }
      if (alpha) a = alpha[x];
      if (keyed && rgb == key) a = 0;
      out[x] = (a << 24) | rgb;
    }
  }
  return image;
}

void TPNGObject::Draw(TCanvas& canvas, const TRect& rect) const {
  if (FChunks.empty() || rect.Left == rect.Right || rect.Top == rect.Bottom) return;
  const TRect r{std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom),
                std::max(rect.Left, rect.Right), std::max(rect.Top, rect.Bottom)};
  const TPixelImage image = ToImage();
  canvas.DrawImage(r, image.Data());
}

TCanvas& TPNGObject::Canvas() {
  TChunkIHDR& h = HeaderChunk();
  if (!FCanvasHost) {
    auto host = std::make_unique<TCanvasHost>();
    TPixelBuffer pixels;
    pixels.Width = int(h.Width);
    pixels.Height = int(h.Height);
    if (h.HasPalette) {
      host->Shadow = true;
      host->ShadowPixels.resize(std::size_t(h.Width) * h.Height);
      for (int y = 0; y < int(h.Height); ++y) {
        const std::uint8_t* row = h.Bits.data() + std::size_t(y) * std::size_t(h.Stride);
        std::uint32_t* out = host->ShadowPixels.data() + std::size_t(y) * h.Width;
        for (int x = 0; x < int(h.Width); ++x)
          out[x] = 0xFF000000u | h.ColorTable[std::size_t(SampleAt(row, std::size_t(x), h.BitsPerPixel))];
      }
      pixels.Bits = reinterpret_cast<std::uint8_t*>(host->ShadowPixels.data());
      pixels.Stride = int(h.Width) * 4;
      pixels.BitCount = 32;
    } else {
      pixels.Bits = h.Bits.data();
      pixels.Stride = h.Stride;
      pixels.BitCount = 24;
    }
    host->Canvas = CanvasDevices().NewPixelCanvas(pixels);
    FCanvasHost = std::move(host);
  }
  return *FCanvasHost->Canvas;
}

void TPNGObject::SyncCanvas() const {
  if (!FCanvasHost || !FCanvasHost->Shadow) return;
  TChunkIHDR& h = HeaderChunk();
  std::unordered_map<std::uint32_t, int> nearest;
  for (int y = 0; y < int(h.Height); ++y) {
    std::uint8_t* row = h.Bits.data() + std::size_t(y) * std::size_t(h.Stride);
    const std::uint32_t* in = FCanvasHost->ShadowPixels.data() + std::size_t(y) * h.Width;
    for (int x = 0; x < int(h.Width); ++x) {
      const std::uint32_t rgb = in[x] & 0xFFFFFF;
      auto found = nearest.find(rgb);
      if (found == nearest.end()) found = nearest.emplace(rgb, NearestEntry(h, TableEntryToColor(rgb))).first;
      SetSampleAt(row, std::size_t(x), h.BitsPerPixel, found->second);
    }
  }
}

void TPNGObject::AssignTo(TBitmap& target) const {
  if (!HasHeader()) {
    target.Assign(*this);
    return;
  }
  SyncCanvas();
  const TChunkIHDR& h = HeaderChunk();
  const TPNGTransparencyMode mode = TransparencyMode();
  const int depth = h.BitDepth;
  TPixelFormat format;
  if (mode == ptmPartial || (depth >= 8 && h.ColorType != COLOR_PALETTE))
    format = pf24bit;
  else if (depth == 1)
    format = pf1bit;
  else if (depth == 2 || depth == 4)
    format = pf4bit;
  else if (depth == 8)
    format = pf8bit;
  else
    throw Exception("");
  TBitmap bitmap;
  bitmap.SetPixelFormat(format);
  bitmap.SetSize(int(h.Width), int(h.Height));
  if (format != pf24bit) {
    bitmap.SetPalette(GetPalette());
    for (int y = 0; y < int(h.Height); ++y)
      std::memcpy(bitmap.ScanLine(y), h.Bits.data() + std::size_t(y) * std::size_t(h.Stride),
                  std::size_t(std::min(h.Stride, bitmap.BytesPerScanLine())));
  } else {
    // Partly transparent pixels are blended over the new bitmap's white; a bit-transparent
    // picture keeps its key colour so that the bitmap's transparent colour still finds it.
    const TPixelImage image = ToImage();
    for (int y = 0; y < int(h.Height); ++y) {
      std::uint8_t* out = bitmap.ScanLine(y);
      for (int x = 0; x < int(h.Width); ++x) {
        const std::uint32_t p = image.Row(y)[x];
        const std::uint32_t a = mode == ptmPartial ? p >> 24 : 255;
        for (int c = 0; c < 3; ++c) out[x * 3 + c] = OverWhite((p >> (8 * c)) & 0xFF, a);
      }
    }
  }
  if (mode == ptmBit) {
    bitmap.SetTransparentColor(GetTransparentColor());
    bitmap.SetTransparent(true);
  }
  target.Assign(bitmap);
}

// Copied as the picture drawn on white. The UI service decides whether there is a clipboard at
// all: a run without a desktop copies and pastes nothing.
void TPNGObject::SaveToClipboardFormat() const {
  TPixelImage image = ToImage();
  for (std::uint32_t& p : image.Pixels) {
    std::uint32_t opaque = 0xFF000000u;
    for (int c = 0; c < 3; ++c)
      opaque |= std::uint32_t(OverWhite((p >> (8 * c)) & 0xFF, p >> 24)) << (8 * c);
    p = opaque;
  }
  UiService().CopyImageToClipboard(image);
}

bool TPNGObject::LoadFromClipboardFormat() {
  TPixelImage pasted;
  if (!UiService().PasteImageFromClipboard(pasted)) return false;
  TBitmap bitmap;
  bitmap.SetSize(pasted.Width, pasted.Height);
  for (int y = 0; y < pasted.Height; ++y)
    std::memcpy(bitmap.ScanLine(y), pasted.Row(y), std::size_t(pasted.Width) * 4);
  AssignFromBitmap(bitmap);
  return true;
}

void TPNGObject::AssignFromBitmap(const TBitmap& bitmap) {
  ClearChunks();
  auto header = std::make_unique<TChunkIHDR>(this);
  header->SetName("IHDR");
  TChunkIHDR& h = *header;
  FChunks.push_back(std::move(header));
  const int bits = bitmap.BitsPerPixel();
  h.Width = std::uint32_t(bitmap.Width());
  h.Height = std::uint32_t(bitmap.Height());
  h.ColorType = bits < 16 ? COLOR_PALETTE : COLOR_RGB;
  h.BitDepth = std::uint8_t(bits < 16 ? bits : 8);
  h.BuildImageStorage();
  if (h.HasPalette) {
    const std::vector<TColor> palette = bitmap.Palette();
    h.ColorTable.fill(0);
    for (std::size_t i = 0; i < std::min<std::size_t>(palette.size(), 256); ++i)
      h.ColorTable[i] = ColorToTableEntry(palette[i]);
    h.ColorCount = 1 << h.BitDepth;
    for (int y = 0; y < int(h.Height); ++y)
      std::memcpy(h.Bits.data() + std::size_t(y) * std::size_t(h.Stride), bitmap.ScanLine(y),
                  std::size_t(std::min(h.Stride, bitmap.BytesPerScanLine())));
  } else {
    const TPixelImage image = bitmap.ToImage();
    for (int y = 0; y < int(h.Height); ++y) {
      std::uint8_t* row = h.Bits.data() + std::size_t(y) * std::size_t(h.Stride);
      for (int x = 0; x < int(h.Width); ++x) {
        const std::uint32_t p = image.Row(y)[x];
        row[x * 3] = std::uint8_t(p);
        row[x * 3 + 1] = std::uint8_t(p >> 8);
        row[x * 3 + 2] = std::uint8_t(p >> 16);
      }
    }
  }
  auto append = [this](std::unique_ptr<TChunk> chunk) -> TChunk& {
    chunk->SetName(chunk->ChunkTypeName());
    return *FChunks.emplace_back(std::move(chunk));
  };
  if (h.HasPalette)
    static_cast<TChunkPLTE&>(append(std::make_unique<TChunkPLTE>(this))).Count = 1 << h.BitDepth;
  if (bitmap.Transparent()) append(std::make_unique<TChunktRNS>(this));
  append(std::make_unique<TChunkIDAT>(this));
  append(std::make_unique<TChunkIEND>(this));
  if (bitmap.Transparent()) SetTransparentColor(bitmap.TransparentColor());
}

}  // namespace report
