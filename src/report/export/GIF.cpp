// The GIF file: screen descriptor, global colour table, control and comment extensions, the image
// and its LZW data in sub-blocks.
#include "report/export/GIF.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Streams.h"

namespace report {

namespace {

constexpr int ClearCode = 256;
constexpr int EndCode = 257;
constexpr int FirstFreeCode = 258;
constexpr int CodeLimit = 4096;  // 12 bits
constexpr int TableSize = 5003;  // a prime a little above 4096 x 1.2
constexpr int FirstWidth = 9;

void WriteBytes(TStream& stream, std::initializer_list<std::uint8_t> bytes) {
  stream.WriteBuffer(bytes.begin(), int64_t(bytes.size()));
}

// Codes packed least significant bit first into sub-blocks of up to 254 bytes.
class TCodeWriter {
public:
  explicit TCodeWriter(TStream& stream) : FStream(stream) {}

  void Write(int code, int width) {
    FBits |= std::uint32_t(code) << FBitCount;
    FBitCount += width;
    while (FBitCount >= 8) {
      Put(std::uint8_t(FBits & 0xFF));
      FBits >>= 8;
      FBitCount -= 8;
    }
  }

  // The remaining bits as a last byte, the last sub-block and the terminator.
  void Finish() {
    if (FBitCount > 0) Put(std::uint8_t(FBits & 0xFF));
    FlushBlock();
    WriteBytes(FStream, {0});
  }

private:
  void Put(std::uint8_t byte) {
    FBlock[FBlockLength++] = byte;
    if (FBlockLength == 254) FlushBlock();
  }
  void FlushBlock() {
    if (FBlockLength == 0) return;
    WriteBytes(FStream, {std::uint8_t(FBlockLength)});
    FStream.WriteBuffer(FBlock.data(), FBlockLength);
    FBlockLength = 0;
  }

  TStream& FStream;
  std::uint32_t FBits = 0;
  int FBitCount = 0;
  std::array<std::uint8_t, 254> FBlock{};
  int FBlockLength = 0;
};

// The LZW coder: strings are (prefix code, next pixel) pairs in an open-addressed hash table.
class TLzwEncoder {
public:
  explicit TLzwEncoder(TStream& stream) : FOut(stream) { ClearTable(); }

  void Encode(const std::vector<std::uint8_t>& pixels) {
    Output(ClearCode);
    if (!pixels.empty()) EncodePixels(pixels);
    Output(EndCode);
    FOut.Finish();
  }

private:
  void EncodePixels(const std::vector<std::uint8_t>& pixels) {
    int current = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
      const int pixel = pixels[i];
      const int key = current + pixel * CodeLimit;
      int slot = (pixel << 4) ^ current;
      const int step = slot == 0 ? 1 : TableSize - slot;
      while (FKeys[size_t(slot)] >= 0 && FKeys[size_t(slot)] != key) {
        slot -= step;
        if (slot < 0) slot += TableSize;
      }
      if (FKeys[size_t(slot)] == key) {
        current = FCodes[size_t(slot)];
        continue;
      }
      Output(current);
      if (FFreeCode < CodeLimit) {
        FKeys[size_t(slot)] = key;
        FCodes[size_t(slot)] = FFreeCode++;
      } else {
        ClearTable();
        FClearing = true;
        Output(ClearCode);
      }
      current = pixel;
    }
    Output(current);
  }

  void ClearTable() {
    FKeys.fill(-1);
    FFreeCode = FirstFreeCode;
  }

  // Writes a code in the current width, then widens the codes once the next free code no longer
  // fits (or returns to 9 bits after a clear), as decoders expect.
  void Output(int code) {
    FOut.Write(code, FWidth);
    if (FClearing) {
      FClearing = false;
      FWidth = FirstWidth;
      FMaxCode = (1 << FWidth) - 1;
    } else if (FFreeCode > FMaxCode) {
      ++FWidth;
      FMaxCode = FWidth == 12 ? CodeLimit : (1 << FWidth) - 1;
    }
  }

  TCodeWriter FOut;
  std::array<int, TableSize> FKeys{};
  std::array<int, TableSize> FCodes{};
  int FFreeCode = FirstFreeCode;
  int FWidth = FirstWidth;
  int FMaxCode = (1 << FirstWidth) - 1;
  bool FClearing = false;
};

void WriteHeader(TStream& stream, const TBitmap& bitmap) {
  stream.WriteBuffer("GIF89a", 6);
  WriteUInt16LE(stream, std::uint16_t(bitmap.Width()));
  WriteUInt16LE(stream, std::uint16_t(bitmap.Height()));
  // A global table of 256 colours, 8 bits of colour resolution; background 0, no aspect ratio.
  WriteBytes(stream, {231, 0, 0});
  std::vector<TColor> palette = bitmap.Palette();
  palette.resize(256, TColor(0));
  for (TColor color : palette)
    WriteBytes(stream, {std::uint8_t(color & 0xFF), std::uint8_t((color >> 8) & 0xFF),
                        std::uint8_t((color >> 16) & 0xFF)});
}

void WriteExtensions(TStream& stream) {
  WriteBytes(stream, {33, 249, 4, 0, 0, 0, 0, 0});
  constexpr std::string_view comment = "Vendarolix";
  WriteBytes(stream, {33, 254, std::uint8_t(comment.size())});
  stream.WriteBuffer(comment.data(), int64_t(comment.size()));
  WriteBytes(stream, {0});
}

void WriteImage(TStream& stream, const TBitmap& bitmap) {
  WriteBytes(stream, {44, 0, 0, 0, 0});
  WriteUInt16LE(stream, std::uint16_t(bitmap.Width()));
  WriteUInt16LE(stream, std::uint16_t(bitmap.Height()));
  WriteBytes(stream, {0, 8});
  std::vector<std::uint8_t> pixels;
  pixels.reserve(size_t(bitmap.Width()) * size_t(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    pixels.insert(pixels.end(), row, row + bitmap.Width());
  }
  TLzwEncoder(stream).Encode(pixels);
}

}  // namespace

void WriteGIF(TStream& stream, const TBitmap& bitmap) {
  TBitmap indexed;
  indexed.Assign(bitmap);
  indexed.SetPixelFormat(pf8bit);
  WriteHeader(stream, indexed);
  WriteExtensions(stream);
  WriteImage(stream, indexed);
  WriteBytes(stream, {59});
}

}  // namespace report
