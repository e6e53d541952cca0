// The bitmap: pixels kept in the BMP file's own format (rows top to bottom in memory), so that
// a file read is written back byte for byte, plus conversions between formats and a canvas
// over the pixels. It does not decompress RLE bitmaps nor read OS/2 headers.

#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/graphics/CanvasDevices.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

namespace {

constexpr int BmpFileHeaderSize = 14;
constexpr int BmpInfoHeaderSize = 40;
constexpr std::uint32_t BmpRgb = 0;
constexpr std::uint32_t BmpBitFields = 3;
constexpr std::uint32_t BmpMasks555[3] = {0x7C00, 0x03E0, 0x001F};
constexpr std::uint32_t BmpMasks565[3] = {0xF800, 0x07E0, 0x001F};
constexpr std::uint32_t BmpMasks888[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
// 96 pixels per inch, the resolution the canvas of a bitmap measures text at.
constexpr int BmpDotsPerMeter = 3780;

std::int64_t BmpStride(std::int64_t width, int bitCount) {
  return (width * bitCount + 31) / 32 * 4;
}

const std::uint32_t* BmpPlainMasks(int bitCount) {
  return bitCount == 16 ? BmpMasks555 : BmpMasks888;
}

bool BmpSameMasks(const std::uint32_t* a, const std::uint32_t* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

[[noreturn]] void RaiseInvalidBitmap() { throw EInvalidGraphic(gfxtext::InvalidBitmap); }

// One channel of a bit-field pixel widened to 8 bits by repeating its bits, so that the
// channel's full level becomes 255; packing keeps the high bits, which undoes the widening.
std::uint8_t BmpChannel(std::uint32_t value, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int bits = std::popcount(mask);
  const std::uint32_t v = (value & mask) >> std::countr_zero(mask);
  std::uint32_t level = 0;
  for (int at = 8 - bits; at > -bits; at -= bits) level |= at >= 0 ? v << at : v >> -at;
  return std::uint8_t(level);
}

std::uint32_t BmpPackChannel(std::uint8_t level, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int bits = std::popcount(mask);
  const std::uint32_t v = bits >= 8 ? std::uint32_t(level) << (bits - 8) : level >> (8 - bits);
  return (v << std::countr_zero(mask)) & mask;
}

// Colour-table entries (0x00RRGGBB) and colours (0x00BBGGRR) are mirror images.
std::uint32_t BmpColorToQuad(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return std::uint32_t(GetRValue(rgb)) << 16 | std::uint32_t(GetGValue(rgb)) << 8 | GetBValue(rgb);
}

TColor BmpQuadToColor(std::uint32_t quad) {
  return RGB(std::uint8_t(quad >> 16), std::uint8_t(quad >> 8), std::uint8_t(quad));
}

std::vector<std::uint32_t> BmpStandardTable(int bitCount) {
  if (bitCount == 1) return {0x000000, 0xFFFFFF};
  if (bitCount == 4)
    return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
            0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  std::vector<std::uint32_t> table;
  for (std::uint32_t r = 0; r < 6; ++r)
    for (std::uint32_t g = 0; g < 6; ++g)
      for (std::uint32_t b = 0; b < 6; ++b) table.push_back(r * 51 << 16 | g * 51 << 8 | b * 51);
  for (std::uint32_t k = 1; k <= 40; ++k) {
    const std::uint32_t level = (k * 255 + 20) / 41;
    table.push_back(level << 16 | level << 8 | level);
  }
  return table;
}

std::uint32_t BmpNearestIndex(const std::vector<std::uint32_t>& table, std::uint32_t quad) {
  std::uint32_t best = 0;
  int bestDistance = 1 << 30;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int dr = int(table[i] >> 16 & 0xFF) - int(quad >> 16 & 0xFF);
    const int dg = int(table[i] >> 8 & 0xFF) - int(quad >> 8 & 0xFF);
    const int db = int(table[i] & 0xFF) - int(quad & 0xFF);
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = std::uint32_t(i);
    }
  }
  return best;
}

void BmpPut16(std::string& out, std::uint16_t v) {
  out.push_back(char(v));
  out.push_back(char(v >> 8));
}

void BmpPut32(std::string& out, std::uint32_t v) {
  BmpPut16(out, std::uint16_t(v));
  BmpPut16(out, std::uint16_t(v >> 16));
}

// What a BMP file's headers say, checked against the file's length.
struct TBmpHeader {
  std::int64_t Width = 0;
  std::int64_t Height = 0;
  bool TopDown = false;
  int BitCount = 0;
  std::uint32_t Masks[3] = {};
  std::int64_t TableStart = 0;
  std::int64_t TableCount = 0;
  std::int64_t PixelStart = 0;
  std::int64_t Stride = 0;
};

void ReadBmpMasks(const std::string& file, std::uint32_t headerSize, std::uint32_t compression,
                  TBmpHeader& h) {
  std::copy_n(BmpPlainMasks(h.BitCount), 3, h.Masks);
  h.TableStart = BmpFileHeaderSize + std::int64_t(headerSize);
  if (compression != BmpBitFields) return;
  std::int64_t at = BmpFileHeaderSize + BmpInfoHeaderSize;
  // A plain information header is followed by the three masks; larger ones hold them.
  if (headerSize < BmpInfoHeaderSize + 12) h.TableStart += 12;
  if (h.TableStart > std::int64_t(file.size())) RaiseInvalidBitmap();
  for (std::uint32_t& mask : h.Masks) {
    mask = GetUInt32LE(file.data() + at);
    at += 4;
  }
}

TBmpHeader ParseBmpHeader(const std::string& file) {
  const std::int64_t size = std::int64_t(file.size());
  if (size < BmpFileHeaderSize + BmpInfoHeaderSize || file[0] != 'B' || file[1] != 'M')
    RaiseInvalidBitmap();
  const char* p = file.data();
  const std::uint32_t headerSize = GetUInt32LE(p + 14);
  TBmpHeader h;
  h.Width = GetInt32LE(p + 18);
  const std::int64_t height = GetInt32LE(p + 22);
  h.BitCount = GetUInt16LE(p + 28);
  const std::uint32_t compression = GetUInt32LE(p + 30);
  const std::int64_t clrUsed = GetUInt32LE(p + 46);
  const bool validDepth = h.BitCount == 1 || h.BitCount == 4 || h.BitCount == 8 ||
                          h.BitCount == 16 || h.BitCount == 24 || h.BitCount == 32;
  const bool validCompression = compression == BmpRgb || (compression == BmpBitFields &&
                                                          h.BitCount >= 16 && h.BitCount != 24);
  if (headerSize < BmpInfoHeaderSize || BmpFileHeaderSize + std::int64_t(headerSize) > size ||
      h.Width <= 0 || height == 0 || GetUInt16LE(p + 26) != 1 || !validDepth || !validCompression)
    RaiseInvalidBitmap();
  h.TopDown = height < 0;
  h.Height = height < 0 ? -height : height;
  ReadBmpMasks(file, headerSize, compression, h);
  if (h.BitCount <= 8) h.TableCount = clrUsed ? clrUsed : std::int64_t(1) << h.BitCount;
  h.PixelStart = GetUInt32LE(p + 10);
  h.Stride = BmpStride(h.Width, h.BitCount);
  if (h.TableCount > (std::int64_t(1) << h.BitCount) && h.BitCount <= 8) RaiseInvalidBitmap();
  // Divided rather than multiplied: the stride and the height of a damaged file may each be
  // large enough for their product to overflow.
  if (h.PixelStart < h.TableStart + 4 * h.TableCount || h.PixelStart > size ||
      h.Height > (size - h.PixelStart) / h.Stride)
    RaiseInvalidBitmap();
  return h;
}

}  // namespace

// The file the pixels came from: everything before them and after them, and their row order.
struct TBitmap::TFileLayout {
  std::string Prefix;
  std::string Trailer;
  bool TopDown = false;
};

// The canvas over the pixels, the pixel an empty bitmap's canvas paints on, and the tools that
// outlive the canvas.
struct TBitmap::TCanvasHost {
  std::unique_ptr<TCanvas> Canvas;
  std::uint32_t OwnPixel = 0;
  TPen Pen;
  TBrush Brush;
  TFont Font;
  bool HasTools = false;
};

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() = default;

std::unique_ptr<TGraphic> TBitmap::CreateNew() const { return std::make_unique<TBitmap>(); }

void TBitmap::SetSize(int width, int height) {
  if (width < 0 || height < 0)
    throw EInvalidGraphicOperation(Format(gfxtext::InvalidBitmapSize, {width, height}));
  if (width == FWidth && height == FHeight) return;
  Reformat(width, height, FBitCount, FMasks, FColorTable);
  Changed();
}

TPixelFormat TBitmap::PixelFormat() const {
  switch (FBitCount) {
    case 1:
      return pf1bit;
    case 4:
      return pf4bit;
    case 8:
      return pf8bit;
    case 16:
      if (BmpSameMasks(FMasks, BmpMasks555)) return pf15bit;
      return BmpSameMasks(FMasks, BmpMasks565) ? pf16bit : pfCustom;
    case 24:
      return pf24bit;
    default:
      return BmpSameMasks(FMasks, BmpMasks888) ? pf32bit : pfCustom;
  }
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
  if (value == pfDevice) value = pf32bit;
  if (value == PixelFormat()) return;
  static constexpr int BitCounts[] = {32, 1, 4, 8, 16, 16, 24, 32};
  if (value == pfCustom) throw EInvalidGraphic(gfxtext::InvalidPixelFormat);
  const int bitCount = BitCounts[value];
  const std::uint32_t* masks = value == pf16bit ? BmpMasks565 : BmpPlainMasks(bitCount);
  Reformat(FWidth, FHeight, bitCount, masks,
           bitCount <= 8 ? BmpStandardTable(bitCount) : std::vector<std::uint32_t>{});
  Changed();
}

std::vector<TColor> TBitmap::Palette() const {
  std::vector<TColor> colors;
  for (std::uint32_t quad : FColorTable) colors.push_back(BmpQuadToColor(quad));
  return colors;
}

void TBitmap::SetPalette(std::span<const TColor> colors) {
  if (FBitCount > 8 || colors.size() > (std::size_t(1) << FBitCount))
    throw EInvalidGraphicOperation(gfxtext::InvalidPixelFormat);
  FColorTable.clear();
  for (TColor color : colors) FColorTable.push_back(BmpColorToQuad(color));
  FLayout.reset();
  Changed();
}

std::uint8_t* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= FHeight) throw EInvalidGraphicOperation(gfxtext::ScanLineIndex);
  return FBits.data() + std::size_t(y) * std::size_t(FStride);
}

const std::uint8_t* TBitmap::ScanLine(int y) const {
  if (y < 0 || y >= FHeight) throw EInvalidGraphicOperation(gfxtext::ScanLineIndex);
  return FBits.data() + std::size_t(y) * std::size_t(FStride);
}

std::uint32_t TBitmap::ReadPixelValue(const std::uint8_t* row, int x) const {
  switch (FBitCount) {
    case 1:
      return row[x >> 3] >> (7 - (x & 7)) & 1;
    case 4:
      return row[x >> 1] >> ((x & 1) ? 0 : 4) & 0xF;
    case 8:
      return row[x];
    case 16:
      return GetUInt16LE(row + 2 * x);
    case 24:
      return std::uint32_t(row[3 * x + 2]) << 16 | std::uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    default:
      return GetUInt32LE(row + 4 * x);
  }
}

void TBitmap::WritePixelValue(std::uint8_t* row, int x, std::uint32_t value) {
  switch (FBitCount) {
    case 1: {
      const std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
      row[x >> 3] = std::uint8_t(value ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      break;
    }
    case 4: {
      std::uint8_t& b = row[x >> 1];
      b = std::uint8_t((x & 1) ? (b & 0xF0) | (value & 0xF) : (b & 0x0F) | (value & 0xF) << 4);
      break;
    }
    case 8:
      row[x] = std::uint8_t(value);
      break;
    case 16:
      PutUInt16LE(row + 2 * x, std::uint16_t(value));
      break;
    case 24:
      row[3 * x] = std::uint8_t(value);
      row[3 * x + 1] = std::uint8_t(value >> 8);
      row[3 * x + 2] = std::uint8_t(value >> 16);
      break;
    default:
      PutUInt32LE(row + 4 * x, value);
  }
}

TColor TBitmap::PixelValueToColor(std::uint32_t value) const {
  if (FBitCount <= 8) return value < FColorTable.size() ? BmpQuadToColor(FColorTable[value]) : 0;
  if (FBitCount == 24) return BmpQuadToColor(value);
  return RGB(BmpChannel(value, FMasks[0]), BmpChannel(value, FMasks[1]),
             BmpChannel(value, FMasks[2]));
}

std::uint32_t TBitmap::ColorToPixelValue(TColor color) const {
  const std::uint32_t quad = BmpColorToQuad(color);
  if (FBitCount <= 8) return BmpNearestIndex(FColorTable, quad);
  if (FBitCount == 24) return quad;
  return BmpPackChannel(std::uint8_t(quad >> 16), FMasks[0]) |
         BmpPackChannel(std::uint8_t(quad >> 8), FMasks[1]) |
         BmpPackChannel(std::uint8_t(quad), FMasks[2]);
}

TColor TBitmap::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return clNone;
  return PixelValueToColor(ReadPixelValue(ScanLine(y), x));
}

void TBitmap::SetPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
  WritePixelValue(ScanLine(y), x, ColorToPixelValue(color));
}

TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed) return FTransparentColor;
  return Empty() ? clNone : GetPixel(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor value) {
  FTransparentColor = value;
  FTransparentMode = value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value) {
  if (value == FTransparentMode) return;
  SetTransparentColor(value == tmAuto ? clDefault : TransparentColor());
}

// Moves the pixels into storage of a new size and format: by value when the format stays,
// else by colour; pixels outside the old bitmap become white.
void TBitmap::Reformat(int width, int height, int bitCount, const std::uint32_t* masks,
                       std::vector<std::uint32_t> colorTable) {
  CheckPictureSize(BmpStride(width, bitCount), height, 1);
  TBitmap next;
  next.FWidth = width;
  next.FHeight = height;
  next.FBitCount = bitCount;
  next.FStride = int(BmpStride(width, bitCount));
  std::copy_n(masks, 3, next.FMasks);
  next.FColorTable = std::move(colorTable);
  next.FBits.assign(std::size_t(next.FStride) * std::size_t(height), 0);
  CopyPixelsTo(next);
  TakeStorage(next);
}

// Every row starts as a copy of one white row; the old pixels are then copied over it, whole
// bytes at a time when the format stays and its pixels fill whole bytes.
void TBitmap::CopyPixelsTo(TBitmap& next) const {
  if (next.FHeight == 0 || next.FWidth == 0) return;
  const bool sameFormat = next.FBitCount == FBitCount && BmpSameMasks(next.FMasks, FMasks) &&
                          next.FColorTable == FColorTable;
  const std::uint32_t white = next.ColorToPixelValue(clWhite);
  std::vector<std::uint8_t> whiteRow(std::size_t(next.FStride), 0);
  for (int x = 0; x < next.FWidth; ++x) next.WritePixelValue(whiteRow.data(), x, white);
  const int width = std::min(FWidth, next.FWidth);
  for (int y = 0; y < next.FHeight; ++y) {
    std::uint8_t* row = next.ScanLine(y);
    std::copy(whiteRow.begin(), whiteRow.end(), row);
    if (y >= FHeight) continue;
    const std::uint8_t* old = ScanLine(y);
    if (sameFormat && FBitCount >= 8) {
      std::copy_n(old, std::size_t(width) * std::size_t(FBitCount / 8), row);
      continue;
    }
    for (int x = 0; x < width; ++x) {
      std::uint32_t value = ReadPixelValue(old, x);
      if (!sameFormat) value = next.ColorToPixelValue(PixelValueToColor(value));
      next.WritePixelValue(row, x, value);
    }
  }
}

// Takes over source's pixels, format and file layout; the canvas over the old pixels goes.
void TBitmap::TakeStorage(TBitmap& source) {
  DropCanvas();
  FWidth = source.FWidth;
  FHeight = source.FHeight;
  FBitCount = source.FBitCount;
  FStride = source.FStride;
  std::copy_n(source.FMasks, 3, FMasks);
  FColorTable = std::move(source.FColorTable);
  FBits = std::move(source.FBits);
  FLayout = std::move(source.FLayout);
}

void TBitmap::LoadFromStream(TStream& stream) {
  const std::int64_t size = stream.Size() - stream.Position();
  std::string file(std::size_t(std::max<std::int64_t>(size, 0)), '\0');
  stream.ReadBuffer(file.data(), int64_t(file.size()));
  LoadFile(std::move(file));
}

void TBitmap::ReadData(TStream& stream) {
  const std::int32_t size = ReadInt32LE(stream);
  if (size < 0 || size > stream.Size() - stream.Position()) throw EReadError(rtltext::ReadError);
  std::string file(std::size_t(size), '\0');
  stream.ReadBuffer(file.data(), size);
  LoadFile(std::move(file));
}

void TBitmap::LoadFile(std::string&& file) {
  if (file.empty()) {
    Reformat(0, 0, 32, BmpMasks888, {});
    Changed();
    return;
  }
  const TBmpHeader h = ParseBmpHeader(file);
  TBitmap next;
  next.FWidth = int(h.Width);
  next.FHeight = int(h.Height);
  next.FBitCount = h.BitCount;
  next.FStride = int(h.Stride);
  std::copy_n(h.Masks, 3, next.FMasks);
  for (std::int64_t i = 0; i < h.TableCount; ++i)
    next.FColorTable.push_back(GetUInt32LE(file.data() + h.TableStart + 4 * i) & 0xFFFFFF);
  next.FBits.resize(std::size_t(h.Stride * h.Height));
  for (std::int64_t y = 0; y < h.Height; ++y) {
    const std::int64_t fileRow = h.TopDown ? y : h.Height - 1 - y;
    std::memcpy(next.ScanLine(int(y)), file.data() + h.PixelStart + fileRow * h.Stride,
                std::size_t(h.Stride));
  }
  next.FLayout = std::make_unique<TFileLayout>();
  next.FLayout->Prefix = file.substr(0, std::size_t(h.PixelStart));
  next.FLayout->Trailer = file.substr(std::size_t(h.PixelStart + h.Stride * h.Height));
  next.FLayout->TopDown = h.TopDown;
  TakeStorage(next);
  Changed();
}

void TBitmap::SaveToStream(TStream& stream) const {
  if (Empty()) return;
  if (!FLayout) {
    SaveStandard(stream);
    return;
  }
  stream.WriteBuffer(FLayout->Prefix.data(), int64_t(FLayout->Prefix.size()));
  for (int i = 0; i < FHeight; ++i)
    stream.WriteBuffer(ScanLine(FLayout->TopDown ? i : FHeight - 1 - i), FStride);
  stream.WriteBuffer(FLayout->Trailer.data(), int64_t(FLayout->Trailer.size()));
}

// A bottom-up file with a plain information header, the masks only where they differ from
// the format's plain ones, and the colour table with its exact length.
void TBitmap::SaveStandard(TStream& stream) const {
  const bool bitFields =
      FBitCount >= 16 && FBitCount != 24 && !BmpSameMasks(FMasks, BmpPlainMasks(FBitCount));
  const std::uint32_t tableCount = FBitCount <= 8 ? std::uint32_t(FColorTable.size()) : 0;
  const std::uint32_t pixelStart =
      BmpFileHeaderSize + BmpInfoHeaderSize + (bitFields ? 12 : 0) + 4 * tableCount;
  const std::uint32_t imageSize = std::uint32_t(FStride) * std::uint32_t(FHeight);
  std::string header;
  header += "BM";
  BmpPut32(header, pixelStart + imageSize);
  BmpPut32(header, 0);
  BmpPut32(header, pixelStart);
  BmpPut32(header, BmpInfoHeaderSize);
  BmpPut32(header, std::uint32_t(FWidth));
  BmpPut32(header, std::uint32_t(FHeight));
  BmpPut16(header, 1);
  BmpPut16(header, std::uint16_t(FBitCount));
  BmpPut32(header, bitFields ? BmpBitFields : BmpRgb);
  BmpPut32(header, imageSize);
  for (int i = 0; i < 2; ++i) BmpPut32(header, 0);  // resolution: none recorded
  BmpPut32(header, tableCount);
  BmpPut32(header, 0);
  if (bitFields)
    for (std::uint32_t mask : FMasks) BmpPut32(header, mask);
  for (std::uint32_t i = 0; i < tableCount; ++i) BmpPut32(header, FColorTable[i]);
  stream.WriteBuffer(header.data(), int64_t(header.size()));
  for (int y = FHeight - 1; y >= 0; --y) stream.WriteBuffer(ScanLine(y), FStride);
}

void TBitmap::WriteData(TStream& stream) const {
  TMemoryStream file;
  SaveToStream(file);
  WriteInt32LE(stream, std::int32_t(file.Size()));
  stream.WriteBuffer(file.Memory(), file.Size());
}

void TBitmap::Assign(const TGraphic& source) {
  if (&source == this) return;
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(&source)) {
    CopyFrom(*bitmap);
  } else {
    const TPixelImage image = source.ToImage();
    Reformat(image.Width, image.Height, 32, BmpMasks888, {});
    for (int y = 0; y < FHeight; ++y)
      std::memcpy(ScanLine(y), image.Row(y), std::size_t(FWidth) * 4);
  }
  Changed();
}

void TBitmap::CopyFrom(const TBitmap& source) {
  DropCanvas();
  FWidth = source.FWidth;
  FHeight = source.FHeight;
  FBitCount = source.FBitCount;
  FStride = source.FStride;
  std::copy_n(source.FMasks, 3, FMasks);
  FColorTable = source.FColorTable;
  FBits = source.FBits;
  FLayout = source.FLayout ? std::make_unique<TFileLayout>(*source.FLayout) : nullptr;
  FTransparentMode = source.FTransparentMode;
  FTransparentColor = source.FTransparentColor;
  SetTransparent(source.Transparent());
}

TPixelImage TBitmap::ToImage() const {
  TPixelImage image(FWidth, FHeight);
  std::vector<std::uint32_t> lookup;
  for (std::uint32_t quad : FColorTable) lookup.push_back(0xFF000000 | quad);
  const bool plainRgb = FBitCount == 24 || PixelFormat() == pf32bit;
  for (int y = 0; y < FHeight; ++y) {
    const std::uint8_t* row = ScanLine(y);
    std::uint32_t* out = image.Row(y);
    for (int x = 0; x < FWidth; ++x) {
      const std::uint32_t value = ReadPixelValue(row, x);
      if (FBitCount <= 8)
        out[x] = value < lookup.size() ? lookup[value] : 0xFF000000;
      else if (plainRgb)
        out[x] = 0xFF000000 | (value & 0xFFFFFF);
      else
        out[x] = 0xFF000000 | BmpColorToQuad(PixelValueToColor(value));
    }
  }
  return image;
}

TCanvas& TBitmap::Canvas() {
  // Asked first, so that a program without a backend leaves the pixels in their format.
  TCanvasDevices& devices = CanvasDevices();
  if (FBitCount < 24 || PixelFormat() == pfCustom) SetPixelFormat(pf32bit);
  if (!FCanvasHost) FCanvasHost = std::make_unique<TCanvasHost>();
  TCanvasHost& host = *FCanvasHost;
  if (!host.Canvas) {
    TPixelBuffer pixels{FBits.data(), FWidth, FHeight, FStride, FBitCount, BmpDotsPerMeter};
    // An empty bitmap still measures text: its canvas paints on a pixel of its own.
    if (Empty()) {
      pixels.Bits = reinterpret_cast<std::uint8_t*>(&host.OwnPixel);
      pixels.Width = pixels.Height = 1;
      pixels.Stride = 4;
      pixels.BitCount = 32;
    }
    host.Canvas = devices.NewPixelCanvas(pixels);
    if (host.HasTools) {
      host.Canvas->Pen().Assign(host.Pen);
      host.Canvas->Brush().Assign(host.Brush);
      host.Canvas->Font().Assign(host.Font);
    }
  }
  return *host.Canvas;
}

void TBitmap::DropCanvas() {
  if (!FCanvasHost || !FCanvasHost->Canvas) return;
  TCanvasHost& host = *FCanvasHost;
  host.Pen.Assign(host.Canvas->Pen());
  host.Brush.Assign(host.Canvas->Brush());
  host.Font.Assign(host.Canvas->Font());
  host.HasTools = true;
  host.Canvas.reset();
}
