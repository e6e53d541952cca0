// Internal to the RLMetaFile module: the little-endian writer and the bounds-checked reader of
// the page stream, and the records of the meta tools. The reader never trusts a stored length:
// every count is checked against the bytes that are really left before anything is read or
// allocated. Not for other modules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "banded/RLMetaFile.h"

namespace banded {

namespace rlmeta_detail {

// Raises Exception with the message table's file-corrupted text.
[[noreturn]] void RaiseFileCorrupted();

// Coordinate arithmetic of moved and scaled objects: EIntOverflow / EOverflow instead of
// wrapping when a result leaves the int range. CheckedAdd takes int-range operands.
int CheckedInt(int64_t value);
int CheckedAdd(int64_t a, int64_t b);
int RoundToInt(double value);

// The macro forms of page sizes and orientation: millimetres with a point and exactly four
// decimals (0 when not a number), orientation 1 when missing or not a number.
std::string FormatMillimetres(double value);
double ParseMillimetres(std::string_view text);
int ParseOrientation(std::string_view text);

// Appends the stream's values to a byte string; the caller writes the string in one go.
class TRLPageWriter {
public:
  explicit TRLPageWriter(std::string& out) : FOut(out) {}

  void Byte(uint8_t value) { FOut.push_back(char(value)); }
  void UInt16(uint16_t value);
  void Int32(int32_t value);
  void Point(const TPoint& point);
  void Rect(const TRect& rect);
  // The bytes alone, and the bytes after their int32 length.
  void Raw(std::string_view bytes) { FOut.append(bytes); }
  void Text(std::string_view bytes);
  size_t Size() const { return FOut.size(); }
  // Fills the int32 placeholder written at `at` with the number of bytes written after it;
  // raises EWriteError when that does not fit in an int32.
  void PatchLength(size_t at);

private:
  std::string& FOut;
};

// Reads the page stream from a stream: each item is fetched whole (a field of the header, or
// the complete data of one object) after checking it against the bytes left in the stream, and
// then parsed from memory with every access checked against the fetched block.
class TRLPageReader {
public:
  // Reads from the stream's position; the stream's end is the limit.
  explicit TRLPageReader(TStream& stream);

  // The signature: bytes up to and including 0x1A, at most 20.
  std::string FetchSignature();
  // One int32 straight from the stream, and one that counts items (never negative).
  int32_t FetchInt32();
  int32_t FetchCount();
  // An int32 length and that many bytes straight from the stream.
  std::string FetchText();
  // Makes the next count bytes of the stream the current block.
  void Fetch(int32_t count);
  // Skips count bytes of the stream.
  void SkipStream(int32_t count);

  // Values of the current block.
  uint8_t Byte();
  uint16_t UInt16();
  int32_t Int32();
  TPoint Point();
  TRect Rect();
  // An int32 count of items of itemSize bytes each that must all lie in the block.
  int32_t Count(int itemSize);
  // count bytes of the block.
  std::string Bytes(int32_t count);

private:
  const char* Take(size_t count);

  TStream& FStream;
  int64_t FStreamLeft;
  std::string FBlock;
  size_t FPosition = 0;
};

void WritePen(TRLPageWriter& writer, const TRLMetaPen& pen);
void WriteBrush(TRLPageWriter& writer, const TRLMetaBrush& brush);
void WriteFont(TRLPageWriter& writer, const TRLMetaFont& font);
TRLMetaPen ReadPen(TRLPageReader& reader);
TRLMetaBrush ReadBrush(TRLPageReader& reader);
TRLMetaFont ReadFont(TRLPageReader& reader);

}  // namespace rlmeta_detail

}  // namespace banded
