// The PNG picture's data chunks: the zlib stream spread over "IDAT" chunks, the five row filters,
// Adam7 interlacing and the conversions between PNG samples and the picture's storage. Inflated
// data beyond the picture's rows is ignored, so a picture never grows past its header's size.
#include "report/model/vdxpngimage_Codec.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/rtl/Streams.h"
#include "report/model/vdxZLib.h"
#include "report/model/vdxpngimage.h"

namespace report {

namespace vdxpng {

namespace {

constexpr std::uint32_t PassRowStart[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr std::uint32_t PassColumnStart[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr std::uint32_t PassRowStep[7] = {8, 8, 8, 4, 4, 2, 2};
constexpr std::uint32_t PassColumnStep[7] = {8, 8, 4, 4, 2, 2, 1};
constexpr std::int64_t InputBlock = 65535;
constexpr std::size_t MaxTextBytes = std::size_t(64) << 20;

std::uint32_t PassWidth(std::uint32_t width, int pass) {
  return (width + PassColumnStep[pass] - PassColumnStart[pass] - 1) / PassColumnStep[pass];
}

// Bytes of one complete pixel, the distance the filters look back.
int FilterDistance(int colorType, int depth) {
  switch (colorType) {
    case COLOR_GRAYSCALE:
      return depth == 16 ? 2 : 1;
    case COLOR_RGB:
      return depth * 3 / 8;
    case COLOR_GRAYSCALEALPHA:
      return depth / 4;
    case COLOR_RGBALPHA:
      return depth / 2;
    default:
      return 1;
  }
}

std::uint8_t Paeth(int left, int up, int upperLeft) {
  const int p = left + up - upperLeft;
  const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upperLeft);
  if (pa <= pb && pa <= pc) return std::uint8_t(left);
  return std::uint8_t(pb <= pc ? up : upperLeft);
}

void Unfilter(std::uint8_t* row, const std::uint8_t* prev, std::size_t n, std::size_t dist,
              std::uint8_t type) {
  switch (type) {
    case pfSub:
      for (std::size_t i = dist; i < n; ++i) row[i] = std::uint8_t(row[i] + row[i - dist]);
      break;
    case pfUp:
      for (std::size_t i = 0; i < n; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
      break;
    case pfAverage:
      for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= dist ? row[i - dist] : 0;
        row[i] = std::uint8_t(row[i] + (left + prev[i]) / 2);
      }
      break;
    case pfPaeth:
      for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= dist ? row[i - dist] : 0, upperLeft = i >= dist ? prev[i - dist] : 0;
        row[i] = std::uint8_t(row[i] + Paeth(left, prev[i], upperLeft));
      }
      break;
    default:
      break;
  }
}

[[noreturn]] void RaiseZLibError(int code) {
  static const char* const Texts[] = {"incompatible version (-6)",
                                      "buffer error (-5)",
                                      "insufficient memory (-4)",
                                      "data error (-3)",
                                      "stream error (-2)",
                                      "file error (-1)",
                                      "(0)",
                                      "stream end (1)",
                                      "need dictionary (2)"};
  const int index = std::clamp(code, -6, 2) + 6;
  throw EPNGZLIBError(EPNGZLIBError().Message() + "\r\n Description: " + Texts[index]);
}

class TDecoder {
public:
  TDecoder(TPNGObject& owner, TStream& stream) : FOwner(owner), FStream(stream) {}
  ~TDecoder() {
    if (FStarted) inflateEnd(&FZ);
  }
  void Run(const std::string& type, std::uint32_t size);

private:
  std::size_t ReadFiltered(std::uint8_t* buffer, std::size_t count);
  bool ReadRow(std::size_t rowBytes);
  void NextChunk();
  void ConvertRow(const std::uint8_t* src, std::uint32_t y, std::uint32_t x0, std::uint32_t dx,
                  std::uint32_t count);
  void Finish();

  TPNGObject& FOwner;
  TStream& FStream;
  TChunkIHDR* FHeader = nullptr;
  z_stream FZ{};
  bool FStarted = false;
  bool FEnded = false;
  std::uint32_t FCrc = 0;
  std::int64_t FPayloadEnd = 0;
  std::size_t FDistance = 1;
  std::vector<std::uint8_t> FInput;
  std::vector<std::uint8_t> FRow;
  std::vector<std::uint8_t> FPrevious;
};

void TDecoder::Run(const std::string& type, std::uint32_t size) {
  TChunkIHDR& h = FOwner.HeaderChunk();
  FHeader = &h;
  if (h.ColorType == COLOR_GRAYSCALE || h.ColorType == COLOR_GRAYSCALEALPHA) {
    std::vector<TColor> ramp;
    for (std::uint32_t e : GreyRamp(FOwner, 1 << h.BitsPerPixel))
      ramp.push_back(TableEntryToColor(e));
    FOwner.SetPalette(ramp);
  }
  CheckChunkFits(FStream, size);
  FCrc = ChunkCrc(0, type.data(), 4);
  FPayloadEnd = FStream.Position() + size;
  if (const int r = inflateInit(&FZ); r != Z_OK) RaiseZLibError(r);
  FStarted = true;
  FInput.resize(InputBlock);
  FDistance = std::size_t(FilterDistance(h.ColorType, h.BitDepth));
  const std::uint32_t rowBytes = PngRowBytes(h.Width, h.ColorType, h.BitDepth);
  FRow.assign(std::size_t(rowBytes) + 1, 0);
  FPrevious.assign(std::size_t(rowBytes) + 1, 0);
  if (FOwner.Interlacing == 0) {
    for (std::uint32_t y = 0; y < h.Height && ReadRow(rowBytes); ++y) {
      ConvertRow(FRow.data() + 1, y, 0, 1, h.Width);
      std::swap(FRow, FPrevious);
    }
  } else {
    for (int pass = 0; pass < 7; ++pass) {
      const std::uint32_t width = PassWidth(h.Width, pass);
      const std::uint32_t passBytes = PngRowBytes(width, h.ColorType, h.BitDepth);
      std::fill(FPrevious.begin(), FPrevious.end(), 0);
      if (passBytes == 0) continue;
      for (std::uint32_t y = PassRowStart[pass]; y < h.Height; y += PassRowStep[pass]) {
        if (!ReadRow(passBytes)) goto done;
        ConvertRow(FRow.data() + 1, y, PassColumnStart[pass], PassColumnStep[pass], width);
        std::swap(FRow, FPrevious);
      }
    }
  done:;
  }
  Finish();
}

bool TDecoder::ReadRow(std::size_t rowBytes) {
  const std::size_t got = ReadFiltered(FRow.data(), rowBytes + 1);
  if (got == 0) return false;
  std::fill(FRow.begin() + std::ptrdiff_t(got), FRow.begin() + std::ptrdiff_t(rowBytes + 1), 0);
  Unfilter(FRow.data() + 1, FPrevious.data() + 1, rowBytes, FDistance, FRow[0]);
  return true;
}

std::size_t TDecoder::ReadFiltered(std::uint8_t* buffer, std::size_t count) {
  FZ.next_out = buffer;
  FZ.avail_out = uInt(count);
  while (FZ.avail_out > 0 && !FEnded) {
    if (FZ.avail_in == 0) {
      const std::int64_t position = FStream.Position();
      if (position >= FPayloadEnd) {
        ReadAndCheckCrc(FStream, FCrc);
        NextChunk();
        continue;
      }
      const std::int64_t got =
          FStream.Read(FInput.data(), std::min(InputBlock, FPayloadEnd - position));
      if (got <= 0) break;
      FCrc = ChunkCrc(FCrc, FInput.data(), std::size_t(got));
      FZ.next_in = FInput.data();
      FZ.avail_in = uInt(got);
    }
    const int r = inflate(&FZ, Z_NO_FLUSH);
    if (r == Z_STREAM_END)
      FEnded = true;
    else if (r != Z_OK)
      RaiseZLibError(r);
  }
  return count - FZ.avail_out;
}

void TDecoder::NextChunk() {
  std::string type;
  const std::uint32_t size = ReadChunkHeader(FStream, type);
  if (type != "IDAT") throw EPNGMissingMultipleIDAT();
  CheckChunkFits(FStream, size);
  FCrc = ChunkCrc(0, type.data(), 4);
  FPayloadEnd = FStream.Position() + size;
}

void TDecoder::ConvertRow(const std::uint8_t* src, std::uint32_t y, std::uint32_t x0,
                          std::uint32_t dx, std::uint32_t count) {
  TChunkIHDR& h = *FHeader;
  std::uint8_t* row = h.Bits.data() + std::size_t(y) * std::size_t(h.Stride);
  std::uint8_t* alpha = h.Alpha.empty() ? nullptr : h.Alpha.data() + std::size_t(y) * h.Width;
  const auto& lut = FOwner.GammaLut;
  const int depth = h.BitDepth;
  const std::size_t bs = depth == 16 ? 2 : 1;
  switch (h.ColorType) {
    case COLOR_GRAYSCALE:
    case COLOR_PALETTE:
      if (depth == 16) {
        for (std::uint32_t k = 0; k < count; ++k) row[x0 + k * dx] = src[std::size_t(k) * 2];
      } else if (dx == 1 && depth == h.BitsPerPixel) {
        std::memcpy(row, src, PngRowBytes(count, h.ColorType, depth));
      } else {
        // 2-bit grey levels spread over the 4-bit ramp so that white stays white.
        const int scale = depth == 2 && h.ColorType == COLOR_GRAYSCALE ? 5 : 1;
        for (std::uint32_t k = 0; k < count; ++k)
          SetSampleAt(row, x0 + std::size_t(k) * dx, h.BitsPerPixel,
                      SampleAt(src, k, depth) * scale);
      }
      break;
    case COLOR_RGB:
    case COLOR_RGBALPHA: {
      const std::size_t step = (h.ColorType == COLOR_RGB ? 3 : 4) * bs;
      for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint8_t* p = src + k * step;
        const std::size_t x = x0 + std::size_t(k) * dx;
        std::uint8_t* out = row + x * 3;
        out[0] = lut[p[2 * bs]];
        out[1] = lut[p[bs]];
        out[2] = lut[p[0]];
        if (alpha) alpha[x] = p[3 * bs];
      }
      break;
    }
    case COLOR_GRAYSCALEALPHA:
      for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint8_t* p = src + k * 2 * bs;
        const std::size_t x = x0 + std::size_t(k) * dx;
        row[x] = p[0];
        alpha[x] = p[bs];
      }
      break;
    default:
      break;
  }
}

// The CRC of the last data chunk follows its payload: the part of the payload that the rows did
// not need is read into the CRC first, so that the stored CRC is read where it lies.
void TDecoder::Finish() {
  inflateEnd(&FZ);
  FStarted = false;
  for (std::int64_t position = FStream.Position(); position < FPayloadEnd;) {
    const std::int64_t got =
        FStream.Read(FInput.data(), std::min(InputBlock, FPayloadEnd - position));
    if (got <= 0) throw EPngUnexpectedEnd();
    FCrc = ChunkCrc(FCrc, FInput.data(), std::size_t(got));
    position += got;
  }
  ReadAndCheckCrc(FStream, FCrc);
}

// The output of one filter type for a row of n bytes; prev is the previous row (zeros for a
// picture's or pass's first row).
void FilterRow(int type, std::uint8_t* out, const std::uint8_t* raw, const std::uint8_t* prev,
               std::size_t n, std::size_t d) {
  const std::size_t head = std::min(d, n);
  switch (type) {
    case pfSub:
      std::memcpy(out, raw, head);
      for (std::size_t i = head; i < n; ++i) out[i] = std::uint8_t(raw[i] - raw[i - d]);
      break;
    case pfUp:
      for (std::size_t i = 0; i < n; ++i) out[i] = std::uint8_t(raw[i] - prev[i]);
      break;
    case pfAverage:
      for (std::size_t i = 0; i < head; ++i) out[i] = std::uint8_t(raw[i] - prev[i] / 2);
      for (std::size_t i = head; i < n; ++i)
        out[i] = std::uint8_t(raw[i] - (raw[i - d] + prev[i]) / 2);
      break;
    case pfPaeth:
      for (std::size_t i = 0; i < head; ++i) out[i] = std::uint8_t(raw[i] - prev[i]);
      for (std::size_t i = head; i < n; ++i)
        out[i] = std::uint8_t(raw[i] - Paeth(raw[i - d], prev[i], prev[i - d]));
      break;
    default:
      std::memcpy(out, raw, n);
  }
}

// The rows are filtered into one buffer that is deflated in a single call: whole-buffer
// compression runs about three times as fast as zlib's streaming at the same level, and the
// split into data chunks is the same as a stream flushed every MaxDataChunkSize bytes.
class TEncoder {
public:
  TEncoder(TPNGObject& owner, TStream& stream);
  void Run();

private:
  void RowToPng(std::uint32_t y, std::uint32_t x0, std::uint32_t dx, std::uint32_t count);
  void AddRow(std::size_t rowBytes);
  int ChooseFilter(std::size_t rowBytes) const;
  void WriteDataChunks();

  TPNGObject& FOwner;
  TStream& FStream;
  TChunkIHDR& FHeader;
  int FDepth;
  std::size_t FDistance;
  // The filter every row gets when RowFilters leaves no choice, else -1.
  int FOnlyFilter;
  // The current and the previous row as PNG samples.
  std::vector<std::uint8_t> FRaw;
  std::vector<std::uint8_t> FPrevious;
  // The candidates' outputs when RowFilters holds several types.
  std::vector<std::uint8_t> FOutputs[5];
  // Filter type byte and filtered row, for every row in file order.
  std::unique_ptr<std::uint8_t[]> FFiltered;
  std::size_t FFilteredSize = 0;
  std::size_t FFilled = 0;
};

TEncoder::TEncoder(TPNGObject& owner, TStream& stream)
    : FOwner(owner), FStream(stream), FHeader(owner.HeaderChunk()) {
  FDepth = FHeader.BitDepth == 2 ? 4 : FHeader.BitDepth;
  FDistance = std::size_t(FilterDistance(FHeader.ColorType, FDepth));
  const std::size_t rowBytes = PngRowBytes(FHeader.Width, FHeader.ColorType, FDepth);
  FRaw.assign(rowBytes, 0);
  FPrevious.assign(rowBytes, 0);
  const unsigned filters = FOwner.RowFilters & 0x1F;
  if (filters == 0 || filters == (1u << pfNone))
    FOnlyFilter = pfNone;
  else if (std::popcount(filters) == 1)
    FOnlyFilter = std::countr_zero(filters);
  else
    FOnlyFilter = -1;
  if (FOnlyFilter < 0)
    for (int t = pfSub; t <= pfPaeth; ++t)
      if (filters & (1u << t)) FOutputs[t].assign(rowBytes, 0);
  std::size_t total = 0;
  if (FOwner.Interlacing == 0) {
    total = FHeader.Height * (rowBytes + 1);
  } else {
    for (int pass = 0; pass < 7; ++pass) {
      const std::size_t passBytes =
          PngRowBytes(PassWidth(FHeader.Width, pass), FHeader.ColorType, FDepth);
      if (passBytes == 0 || PassRowStart[pass] >= FHeader.Height) continue;
      const std::size_t rows =
          (FHeader.Height - PassRowStart[pass] + PassRowStep[pass] - 1) / PassRowStep[pass];
      total += rows * (passBytes + 1);
    }
  }
  FFiltered = std::make_unique_for_overwrite<std::uint8_t[]>(total);
  FFilteredSize = total;
}

void TEncoder::Run() {
  const TChunkIHDR& h = FHeader;
  if (FOwner.Interlacing == 0) {
    const std::size_t rowBytes = FRaw.size();
    for (std::uint32_t y = 0; y < h.Height; ++y) {
      RowToPng(y, 0, 1, h.Width);
      AddRow(rowBytes);
    }
  } else {
    for (int pass = 0; pass < 7; ++pass) {
      const std::uint32_t width = PassWidth(h.Width, pass);
      const std::size_t passBytes = PngRowBytes(width, h.ColorType, FDepth);
      std::fill(FPrevious.begin(), FPrevious.end(), 0);
      if (passBytes == 0) continue;
      for (std::uint32_t y = PassRowStart[pass]; y < h.Height; y += PassRowStep[pass]) {
        RowToPng(y, PassColumnStart[pass], PassColumnStep[pass], width);
        AddRow(passBytes);
      }
    }
  }
  WriteDataChunks();
}

void TEncoder::RowToPng(std::uint32_t y, std::uint32_t x0, std::uint32_t dx, std::uint32_t count) {
  const TChunkIHDR& h = FHeader;
  const std::uint8_t* row = h.Bits.data() + std::size_t(y) * std::size_t(h.Stride);
  const std::uint8_t* alpha = h.Alpha.empty() ? nullptr : h.Alpha.data() + std::size_t(y) * h.Width;
  const auto& inverse = FOwner.InverseGammaLut;
  std::uint8_t* out = FRaw.data();
  const bool wide = FDepth == 16;
  auto put = [&](std::uint8_t v) {
    *out++ = v;
    if (wide) *out++ = 0;
  };
  switch (h.ColorType) {
    case COLOR_GRAYSCALE:
    case COLOR_PALETTE:
      if (wide) {
        for (std::uint32_t k = 0; k < count; ++k) put(row[x0 + std::size_t(k) * dx]);
      } else if (dx == 1) {
        std::memcpy(out, row, PngRowBytes(count, h.ColorType, FDepth));
      } else {
        std::fill(FRaw.begin(), FRaw.end(), 0);
        for (std::uint32_t k = 0; k < count; ++k)
          SetSampleAt(out, k, FDepth, SampleAt(row, x0 + std::size_t(k) * dx, h.BitsPerPixel));
      }
      break;
    case COLOR_GRAYSCALEALPHA:
      for (std::uint32_t k = 0; k < count; ++k) {
        const std::size_t x = x0 + std::size_t(k) * dx;
        put(row[x]);
        put(alpha[x]);
      }
      break;
    default:
      for (std::uint32_t k = 0; k < count; ++k) {
        const std::size_t x = x0 + std::size_t(k) * dx;
        const std::uint8_t* p = row + x * 3;
        put(inverse[p[2]]);
        put(inverse[p[1]]);
        put(inverse[p[0]]);
        if (alpha) put(alpha[x]);
      }
  }
}

int TEncoder::ChooseFilter(std::size_t rowBytes) const {
  const unsigned filters = FOwner.RowFilters & 0x1F;
  int best = pfNone;
  std::size_t bestCount = 0;
  for (int t = 0; t < 5; ++t) {
    if (!(filters & (1u << t))) continue;
    const std::uint8_t* o = t == pfNone ? FRaw.data() : FOutputs[t].data();
    std::size_t same = 0;
    for (std::size_t j = 2; j < rowBytes; ++j)
      if (o[j] == o[j - 1] || o[j] == o[j - 2]) ++same;
    if (same > bestCount) {
      best = t;
      bestCount = same;
    }
  }
  return best;
}

// Appends the filter type byte and the row filtered by it; the row then becomes the previous one.
void TEncoder::AddRow(std::size_t n) {
  std::uint8_t* out = FFiltered.get() + FFilled;
  FFilled += n + 1;
  if (FOnlyFilter >= 0) {
    out[0] = std::uint8_t(FOnlyFilter);
    FilterRow(FOnlyFilter, out + 1, FRaw.data(), FPrevious.data(), n, FDistance);
  } else {
    for (int t = pfSub; t <= pfPaeth; ++t)
      if (!FOutputs[t].empty())
        FilterRow(t, FOutputs[t].data(), FRaw.data(), FPrevious.data(), n, FDistance);
    const int chosen = ChooseFilter(n);
    out[0] = std::uint8_t(chosen);
    std::memcpy(out + 1, chosen == pfNone ? FRaw.data() : FOutputs[chosen].data(), n);
  }
  std::swap(FRaw, FPrevious);
}

// Data chunks of exactly MaxDataChunkSize bytes, the last one holding the rest.
void TEncoder::WriteDataChunks() {
  const std::vector<std::uint8_t> deflated =
      DeflateBuffer(FFiltered.get(), FFilteredSize, std::clamp<int>(FOwner.DeflateLevel, 0, 9));
  if (deflated.empty()) throw EPNGOutMemory();
  const std::size_t produced = deflated.size();
  const std::size_t chunkSize = FOwner.MaxDataChunkSize();
  for (std::size_t at = 0; at < produced; at += chunkSize)
    WriteRawChunk(FStream, "IDAT", deflated.data() + at,
                  std::uint32_t(std::min(chunkSize, produced - at)));
}

}  // namespace

void DecodeImageData(TPNGObject& owner, TStream& stream, const std::string& type,
                     std::uint32_t size) {
  TDecoder(owner, stream).Run(type, size);
}

void EncodeImageData(TPNGObject& owner, TStream& stream) { TEncoder(owner, stream).Run(); }

std::string InflateText(const std::uint8_t* data, std::size_t size) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return {};
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(size);
  std::string text;
  char block[16384];
  int r = Z_OK;
  while (r == Z_OK && text.size() <= MaxTextBytes) {
    z.next_out = reinterpret_cast<Bytef*>(block);
    z.avail_out = sizeof block;
    r = inflate(&z, Z_NO_FLUSH);
    text.append(block, sizeof block - z.avail_out);
    if (r == Z_OK && z.avail_in == 0 && z.avail_out != 0) r = Z_BUF_ERROR;
  }
  inflateEnd(&z);
  return r == Z_STREAM_END && text.size() <= MaxTextBytes ? text : std::string();
}

bool DeflateText(const std::string& text, int level, std::string& compressed) {
  uLongf size = compressBound(uLong(text.size()));
  compressed.resize(size);
  if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()),
                std::clamp(level, 0, 9)) != Z_OK)
    return false;
  compressed.resize(size);
  return true;
}

}  // namespace vdxpng

}  // namespace report
