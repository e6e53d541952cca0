// The report generator's thin layer over zlib: a write-only stream that deflates into another
// stream, one whole-buffer inflate, the whole-stream deflate of the exports and the reader of the
// gzip-packed resources. No decompression stream: nothing reads compressed data piecewise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace report {

class EZLibError : public Exception {
public:
  using Exception::Exception;
};
class EZCompressionError : public EZLibError {
public:
  using EZLibError::EZLibError;
};
class EZDecompressionError : public EZLibError {
public:
  using EZLibError::EZLibError;
};

namespace zlibtext {
inline constexpr const char* InvalidZStreamOperation = "Invalid ZStream operation!";
}

// Level codes as templates and export options store them: none, fastest, default, maximum.
enum TZCompressionLevel : uint8_t { zcNone, zcFastest, zcDefault, zcMax };

// The size of the output buffer: the destination receives whole blocks of it, except the tail.
inline constexpr int ZBufferSize = 65536;

// Deflates everything written to it, in zlib format, into the destination (not owned), which
// another writer may move between writes: each write continues where the previous block ended.
// The compressed data is complete only after Finish (or destruction).
class TZCompressionStream : public TStream {
public:
  // Raises EZCompressionError when zlib refuses to start.
  TZCompressionStream(TStream& dest, TZCompressionLevel level);
  // Finishes when Finish was not called; a write error then is lost, so writers call Finish.
  ~TZCompressionStream() override;

  // Always raises EZCompressionError "Invalid ZStream operation!".
  int64_t Read(void* buffer, int64_t count) override;
  // Deflates count bytes; returns count.
  int64_t Write(const void* buffer, int64_t count) override;
  // Only Seek(0, soCurrent) is allowed: the number of bytes written so far. Anything else (and so
  // Size) raises "Invalid ZStream operation!".
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;

  // Writes the end of the zlib stream; the destination stands after its last byte. zlib's state is
  // released even when the destination fails, whose error then passes on. Once only.
  void Finish();

  // Fires once for each full block a write sends to the destination.
  std::function<void(TObject* sender)> OnProgress;

private:
  struct TState;
  void SeekBack();
  void WriteOut(int64_t count);

  TStream& FDest;
  int64_t FStartPos;
  std::unique_ptr<TState> FState;
};

// The whole zlib stream in data inflated. The output grows in steps of the input size rounded up
// to 256 bytes, starting from estimate (one step when 0). Raises EZDecompressionError with zlib's
// text ("data error" for damaged data, "buffer error" when the data ends too early).
std::vector<uint8_t> InflateBuffer(const void* data, int64_t size, int64_t estimate);

// The whole of data in zlib format at libdeflate's level (0 to 12, clamped), through a
// compressor kept per level and thread; empty when no compressor could be made.
std::vector<uint8_t> DeflateBuffer(const void* data, size_t size, int level);

// The whole of data in zlib format at level; raises EZCompressionError when no compressor could
// be made.
std::vector<uint8_t> Deflate(const void* data, size_t size, TZCompressionLevel level);

// Compresses the whole of source (from its start) into dest, in zlib format.
void DeflateStream(TStream& source, TStream& dest, TZCompressionLevel level);

// Reads a standard gzip file from source's position to its end into dest: the header (the stored
// file name goes to fileName, empty when none), the deflated data, and the CRC-32 and length,
// which must match. Anything else raises EZDecompressionError.
void ReadGzipResource(TStream& source, TStream& dest, std::string& fileName);

}  // namespace report
