// What the PNG picture's file layer and its data-chunk codec share: big-endian numbers, chunk
// framing with its CRC, the grey ramp, colour-table entries, and the two halves of the codec.
// Private to the picture's two source files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/Colors.h"

class TStream;

namespace report {

class TPNGObject;

namespace vdxpng {

std::uint32_t ReadBE32(const std::uint8_t* p);
void WriteBE32(std::uint8_t* p, std::uint32_t v);
// The PNG standard's CRC-32, continued from crc (0 to start).
std::uint32_t ChunkCrc(std::uint32_t crc, const void* data, std::size_t size);
// Length, type, payload and CRC.
void WriteRawChunk(TStream& stream, const char* type, const std::uint8_t* payload,
                   std::uint32_t size);
// Reads a chunk's length and type; a stream that ends first raises EPngUnexpectedEnd.
std::uint32_t ReadChunkHeader(TStream& stream, std::string& type);
// Raises EPngUnexpectedEnd unless size payload bytes and a CRC follow in the stream.
void CheckChunkFits(TStream& stream, std::uint32_t size);
// Reads the stored CRC and raises EPngInvalidCRC when it is not crc.
void ReadAndCheckCrc(TStream& stream, std::uint32_t crc);

// The sample of pixel x in a row of bits-wide samples, most significant bits first.
inline int SampleAt(const std::uint8_t* row, std::size_t x, int bits) {
  if (bits == 8) return row[x];
  const std::size_t bit = x * std::size_t(bits);
  return (row[bit >> 3] >> (8 - bits - int(bit & 7))) & ((1 << bits) - 1);
}
inline void SetSampleAt(std::uint8_t* row, std::size_t x, int bits, int value) {
  if (bits == 8) {
    row[x] = std::uint8_t(value);
    return;
  }
  const std::size_t bit = x * std::size_t(bits);
  const int shift = 8 - bits - int(bit & 7), mask = ((1 << bits) - 1) << shift;
  row[bit >> 3] = std::uint8_t((row[bit >> 3] & ~mask) | ((value << shift) & mask));
}

// Colour-table entries are 0x00RRGGBB.
std::uint32_t ColorToTableEntry(TColor color);
TColor TableEntryToColor(std::uint32_t entry);
// count grey levels from black to white through the owner's GammaLut.
std::vector<std::uint32_t> GreyRamp(const TPNGObject& owner, int count);

// Decodes the picture from the data chunk whose payload (size bytes) starts at the stream's
// position and from the data chunks right after it; the stream ends after the last CRC read.
void DecodeImageData(TPNGObject& owner, TStream& stream, const std::string& type,
                     std::uint32_t size);
// Writes the picture as data chunks.
void EncodeImageData(TPNGObject& owner, TStream& stream);

// One complete zlib stream; an empty text when it does not inflate (or would exceed 64 MiB).
std::string InflateText(const std::uint8_t* data, std::size_t size);
bool DeflateText(const std::string& text, int level, std::string& compressed);

}  // namespace vdxpng

}  // namespace report
