// Icon files: the directory, the choice of the image shown and the decoding of that image
// (colour bits plus AND mask, or colour bits with alpha). Cursors and PNG images are not read.

#include "platform/graphics/Icon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/Streams.h"

namespace {

constexpr int IcoDirectorySize = 6;
constexpr int IcoEntrySize = 16;
constexpr int IcoInfoHeaderSize = 40;
constexpr char IcoPngSignature[] = "\x89PNG\r\n\x1A\n";
// The image the system drew by default: its own icon size.
constexpr int IcoPreferredSize = 32;

[[noreturn]] void RaiseInvalidIcon() { throw EInvalidGraphic(gfxtext::InvalidIcon); }

struct TIcoEntry {
  int Width = 0;
  int Height = 0;
  int BitCount = 0;
  std::uint32_t Offset = 0;
  std::uint32_t Size = 0;
};

std::vector<TIcoEntry> ReadIcoDirectory(const std::string& file) {
  const std::int64_t size = std::int64_t(file.size());
  if (size < IcoDirectorySize) RaiseInvalidIcon();
  const char* p = file.data();
  const int count = GetUInt16LE(p + 4);
  if (GetUInt16LE(p) != 0 || GetUInt16LE(p + 2) != 1 || count == 0 ||
      IcoDirectorySize + std::int64_t(count) * IcoEntrySize > size)
    RaiseInvalidIcon();
  std::vector<TIcoEntry> entries(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char* e = p + IcoDirectorySize + i * IcoEntrySize;
    TIcoEntry& entry = entries[std::size_t(i)];
    // A stored 0 means 256, the one size a byte cannot hold.
    entry.Width = std::uint8_t(e[0]) ? std::uint8_t(e[0]) : 256;
    entry.Height = std::uint8_t(e[1]) ? std::uint8_t(e[1]) : 256;
    entry.BitCount = GetUInt16LE(e + 6);
    entry.Size = GetUInt32LE(e + 8);
    entry.Offset = GetUInt32LE(e + 12);
    if (entry.Size < 8 || std::int64_t(entry.Offset) + entry.Size > size) RaiseInvalidIcon();
  }
  return entries;
}

const TIcoEntry& ChooseIcoEntry(const std::vector<TIcoEntry>& entries) {
  const TIcoEntry* best = &entries.front();
  auto distance = [](const TIcoEntry& e) {
    return std::abs(e.Width - IcoPreferredSize) + std::abs(e.Height - IcoPreferredSize);
  };
  for (const TIcoEntry& e : entries)
    if (distance(e) < distance(*best) ||
        (distance(e) == distance(*best) && e.BitCount > best->BitCount))
      best = &e;
  return *best;
}

struct TIcoDib {
  int Width = 0;
  int Height = 0;
  int BitCount = 0;
  std::vector<std::uint32_t> Table;
  const std::uint8_t* Colors = nullptr;  // bottom-up rows
  const std::uint8_t* Mask = nullptr;    // bottom-up rows, or null when the image has none
  std::int64_t ColorStride = 0;
  std::int64_t MaskStride = 0;
};

std::int64_t IcoStride(std::int64_t width, int bitCount) {
  return (width * bitCount + 31) / 32 * 4;
}

TIcoDib ParseIcoDib(const std::uint8_t* data, std::int64_t size) {
  if (size < IcoInfoHeaderSize) RaiseInvalidIcon();
  const std::uint32_t headerSize = GetUInt32LE(data);
  TIcoDib dib;
  const std::int64_t width = GetInt32LE(data + 4);
  const std::int64_t height = GetInt32LE(data + 8) / 2;  // colour rows, then mask rows
  dib.BitCount = GetUInt16LE(data + 14);
  const std::int64_t clrUsed = GetUInt32LE(data + 32);
  const bool validDepth = dib.BitCount == 1 || dib.BitCount == 4 || dib.BitCount == 8 ||
                          dib.BitCount == 24 || dib.BitCount == 32;
  if (headerSize < IcoInfoHeaderSize || headerSize > size || width <= 0 || height <= 0 ||
      !validDepth || GetUInt32LE(data + 16) != 0)
    RaiseInvalidIcon();
  const std::int64_t tableCount =
      dib.BitCount <= 8 ? (clrUsed ? clrUsed : std::int64_t(1) << dib.BitCount) : 0;
  dib.ColorStride = IcoStride(width, dib.BitCount);
  dib.MaskStride = IcoStride(width, 1);
  const std::int64_t colorsAt = headerSize + 4 * tableCount;
  if ((dib.BitCount <= 8 && tableCount > (std::int64_t(1) << dib.BitCount)) ||
      colorsAt + dib.ColorStride * height > size)
    RaiseInvalidIcon();
  CheckPictureSize(width, height, 4);
  for (std::int64_t i = 0; i < tableCount; ++i)
    dib.Table.push_back(0xFF000000 | (GetUInt32LE(data + headerSize + 4 * i) & 0xFFFFFF));
  dib.Width = int(width);
  dib.Height = int(height);
  dib.Colors = data + colorsAt;
  const std::int64_t maskAt = colorsAt + dib.ColorStride * height;
  // Some writers leave out the mask of images whose alpha says it all.
  if (maskAt + dib.MaskStride * height <= size) dib.Mask = data + maskAt;
  return dib;
}

std::uint32_t IcoColorAt(const TIcoDib& dib, const std::uint8_t* row, int x) {
  std::uint32_t index = 0;
  switch (dib.BitCount) {
    case 1:
      index = row[x >> 3] >> (7 - (x & 7)) & 1;
      break;
    case 4:
      index = row[x >> 1] >> ((x & 1) ? 0 : 4) & 0xF;
      break;
    case 8:
      index = row[x];
      break;
    case 24:
      return 0xFF000000 | std::uint32_t(row[3 * x + 2]) << 16 | std::uint32_t(row[3 * x + 1]) << 8 |
             row[3 * x];
    default:
      return GetUInt32LE(row + 4 * x);
  }
  return index < dib.Table.size() ? dib.Table[index] : 0xFF000000;
}

TPixelImage DecodeIcoDib(const TIcoDib& dib) {
  TPixelImage image(dib.Width, dib.Height);
  bool anyAlpha = false;
  for (int y = 0; y < dib.Height; ++y) {
    const std::uint8_t* row = dib.Colors + (dib.Height - 1 - y) * dib.ColorStride;
    std::uint32_t* out = image.Row(y);
    for (int x = 0; x < dib.Width; ++x) {
      out[x] = IcoColorAt(dib, row, x);
      anyAlpha = anyAlpha || (out[x] >> 24) != 0;
    }
  }
  // 32-bit images carry alpha; where every alpha byte is 0 the AND mask decides instead.
  const bool useMask = dib.BitCount != 32 || !anyAlpha;
  for (int y = 0; y < dib.Height && useMask; ++y) {
    const std::uint8_t* mask =
        dib.Mask ? dib.Mask + (dib.Height - 1 - y) * dib.MaskStride : nullptr;
    std::uint32_t* out = image.Row(y);
    for (int x = 0; x < dib.Width; ++x) {
      const bool hidden = mask && (mask[x >> 3] >> (7 - (x & 7)) & 1);
      out[x] = hidden ? 0 : (out[x] | 0xFF000000);
    }
  }
  return image;
}

TPixelImage DecodeIcoFile(const std::string& file) {
  const std::vector<TIcoEntry> entries = ReadIcoDirectory(file);
  const TIcoEntry& entry = ChooseIcoEntry(entries);
  const auto* data = reinterpret_cast<const std::uint8_t*>(file.data()) + entry.Offset;
  if (std::memcmp(data, IcoPngSignature, 8) == 0) throw EInvalidGraphic(gfxtext::IconPngImage);
  return DecodeIcoDib(ParseIcoDib(data, entry.Size));
}

}  // namespace

TIcon::TIcon() { TGraphic::SetTransparent(true); }

std::unique_ptr<TGraphic> TIcon::CreateNew() const { return std::make_unique<TIcon>(); }

void TIcon::SetWidth(int) { throw EInvalidGraphicOperation(gfxtext::ChangeIconSize); }

void TIcon::SetHeight(int) { throw EInvalidGraphicOperation(gfxtext::ChangeIconSize); }

void TIcon::SetTransparent(bool) {}

void TIcon::LoadFromStream(TStream& stream) {
  const std::int64_t size = stream.Size() - stream.Position();
  std::string file(std::size_t(std::max<std::int64_t>(size, 0)), '\0');
  stream.ReadBuffer(file.data(), int64_t(file.size()));
  TPixelImage image = DecodeIcoFile(file);
  FFile = std::move(file);
  FImage = std::move(image);
  Changed();
}

void TIcon::SaveToStream(TStream& stream) const {
  stream.WriteBuffer(FFile.data(), int64_t(FFile.size()));
}

void TIcon::Assign(const TGraphic& source) {
  if (&source == this) return;
  const auto* icon = dynamic_cast<const TIcon*>(&source);
  if (!icon) RaiseAssignError(source);
  FFile = icon->FFile;
  FImage = icon->FImage;
  Changed();
}
