// zlib behind the report generator's streams (libdeflate for whole buffers). zlib's result codes
// become the exception texts users of the original system saw; the deflate output buffer lives in
// the stream's state, so a compression allocates nothing per write.
#include "report/model/vdxZLib.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace report {

namespace {
namespace zlib_detail {

// Texts by 2 minus zlib's result code, for the codes 2 down to -7.
constexpr const char* ResultTexts[] = {"need dictionary",
                                       "stream end",
                                       "",
                                       "file error",
                                       "stream error",
                                       "data error",
                                       "insufficient memory",
                                       "buffer error",
                                       "incompatible version",
                                       ""};

const char* ResultText(int code) {
  const int index = 2 - code;
  return index >= 0 && index < int(std::size(ResultTexts)) ? ResultTexts[index] : "";
}

int CheckDeflate(int code) {
  if (code < 0) throw EZCompressionError(ResultText(code));
  return code;
}

int CheckInflate(int code) {
  if (code < 0) throw EZDecompressionError(ResultText(code));
  return code;
}

constexpr int ZLevels[] = {Z_NO_COMPRESSION, Z_BEST_SPEED, Z_DEFAULT_COMPRESSION,
                           Z_BEST_COMPRESSION};

}  // namespace zlib_detail
}  // namespace

struct TZCompressionStream::TState {
  z_stream Z{};
  uint8_t Buffer[ZBufferSize];
  bool Finished = false;

  void ResetOutput() {
    Z.next_out = Buffer;
    Z.avail_out = ZBufferSize;
  }
  int64_t Filled() const { return ZBufferSize - int64_t(Z.avail_out); }
};

TZCompressionStream::TZCompressionStream(TStream& dest, TZCompressionLevel level)
    : FDest(dest), FStartPos(dest.Position()), FState(std::make_unique<TState>()) {
  FState->ResetOutput();
  const int zlevel = zlib_detail::ZLevels[std::min<int>(level, zcMax)];
  zlib_detail::CheckDeflate(deflateInit(&FState->Z, zlevel));
}

TZCompressionStream::~TZCompressionStream() {
  if (FState->Finished) return;
  try {
    Finish();
  } catch (const std::exception&) {
    // A destructor cannot pass the error on; Finish has released zlib's state already.
  }
}

int64_t TZCompressionStream::Read(void*, int64_t) {
  throw EZCompressionError(zlibtext::InvalidZStreamOperation);
}

void TZCompressionStream::SeekBack() {
  if (FDest.Position() != FStartPos) FDest.SetPosition(FStartPos);
}

void TZCompressionStream::WriteOut(int64_t count) {
  FDest.WriteBuffer(FState->Buffer, count);
  FState->ResetOutput();
}

int64_t TZCompressionStream::Write(const void* buffer, int64_t count) {
  z_stream& z = FState->Z;
  const uint8_t* data = static_cast<const uint8_t*>(buffer);
  SeekBack();
  int64_t left = count;
  // zlib counts in 32 bits: a larger write is fed in pieces.
  while (left > 0 || z.avail_in > 0) {
    if (z.avail_in == 0) {
      const uInt piece = uInt(std::min<int64_t>(left, 1 << 30));
      z.next_in = const_cast<Bytef*>(data);
      z.avail_in = piece;
      data += piece;
      left -= piece;
    }
    zlib_detail::CheckDeflate(deflate(&z, Z_NO_FLUSH));
    if (z.avail_out > 0) continue;
    WriteOut(ZBufferSize);
    FStartPos = FDest.Position();
    if (OnProgress) OnProgress(this);
  }
  return count;
}

int64_t TZCompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (offset != 0 || origin != soCurrent)
    throw EZCompressionError(zlibtext::InvalidZStreamOperation);
  return int64_t(FState->Z.total_in);
}

void TZCompressionStream::SetSize(int64_t) {
  throw EZCompressionError(zlibtext::InvalidZStreamOperation);
}

void TZCompressionStream::Finish() {
  if (FState->Finished) return;
  FState->Finished = true;
  z_stream& z = FState->Z;
  z.next_in = nullptr;
  z.avail_in = 0;
  try {
    SeekBack();
    while (zlib_detail::CheckDeflate(deflate(&z, Z_FINISH)) != Z_STREAM_END)
      WriteOut(FState->Filled());
    if (FState->Filled() > 0) WriteOut(FState->Filled());
  } catch (...) {
    deflateEnd(&z);
    throw;
  }
  deflateEnd(&z);
}

std::vector<uint8_t> InflateBuffer(const void* data, int64_t size, int64_t estimate) {
  const int64_t step = (size + 255) & ~int64_t(255);
  std::vector<uint8_t> out(size_t(estimate > 0 ? estimate : std::max<int64_t>(step, 256)));
  z_stream z{};
  z.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  z.avail_in = uInt(size);
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  zlib_detail::CheckInflate(inflateInit(&z));
  try {
    for (int result;
         (result = zlib_detail::CheckInflate(inflate(&z, Z_NO_FLUSH))) != Z_STREAM_END;) {
      // A stream that asks for a preset dictionary cannot go on: growing would never end.
      if (result == Z_NEED_DICT) throw EZDecompressionError(zlib_detail::ResultText(result));
      out.resize(out.size() + size_t(std::max<int64_t>(step, 256)));
      z.next_out = out.data() + z.total_out;
      z.avail_out = uInt(out.size() - z.total_out);
    }
  } catch (...) {
    inflateEnd(&z);
    throw;
  }
  zlib_detail::CheckInflate(inflateEnd(&z));
  out.resize(z.total_out);
  out.shrink_to_fit();
  return out;
}

std::vector<uint8_t> DeflateBuffer(const void* data, size_t size, int level) {
  struct TFreeCompressor {
    void operator()(libdeflate_compressor* compressor) const {
      libdeflate_free_compressor(compressor);
    }
  };
  // Setting a compressor up costs more than compressing a PDF page's operators, so one is kept
  // per level and thread; libdeflate's one-shot compression is faster than zlib's streaming at
  // the same level.
  constexpr int MaxLevel = 12;
  thread_local std::array<std::unique_ptr<libdeflate_compressor, TFreeCompressor>, MaxLevel + 1>
      compressors;
  const int index = std::clamp(level, 0, MaxLevel);
  auto& compressor = compressors[size_t(index)];
  if (!compressor) compressor.reset(libdeflate_alloc_compressor(index));
  if (!compressor) return {};
  std::vector<uint8_t> output(libdeflate_zlib_compress_bound(compressor.get(), size));
  output.resize(
      libdeflate_zlib_compress(compressor.get(), data, size, output.data(), output.size()));
  return output;
}

std::vector<uint8_t> Deflate(const void* data, size_t size, TZCompressionLevel level) {
  constexpr int Levels[] = {0, 1, 6, 9};
  std::vector<uint8_t> output = DeflateBuffer(data, size, Levels[std::min<int>(level, zcMax)]);
  if (output.empty()) throw EZCompressionError(zlib_detail::ResultText(Z_MEM_ERROR));
  return output;
}

void DeflateStream(TStream& source, TStream& dest, TZCompressionLevel level) {
  std::vector<uint8_t> input(size_t(source.Size()));
  source.SetPosition(0);
  source.ReadBuffer(input.data(), int64_t(input.size()));
  const std::vector<uint8_t> output = Deflate(input.data(), input.size(), level);
  dest.WriteBuffer(output.data(), int64_t(output.size()));
}

void ReadGzipResource(TStream& source, TStream& dest, std::string& fileName) {
  const int64_t left = source.Size() - source.Position();
  std::string input(size_t(std::max<int64_t>(left, 0)), '\0');
  source.ReadBuffer(input.data(), int64_t(input.size()));
  if (input.size() < 3 || uint8_t(input[0]) != 0x1F || uint8_t(input[1]) != 0x8B || input[2] != 8)
    throw EZDecompressionError(zlib_detail::ResultText(Z_DATA_ERROR));

  // The name field is read into a fixed buffer: a header never makes us allocate.
  Bytef name[256] = {};
  gz_header header{};
  header.name = name;
  header.name_max = sizeof(name) - 1;
  z_stream z{};
  z.next_in = reinterpret_cast<Bytef*>(input.data());
  z.avail_in = uInt(input.size());
  zlib_detail::CheckInflate(inflateInit2(&z, 16 + MAX_WBITS));
  try {
    zlib_detail::CheckInflate(inflateGetHeader(&z, &header));
    uint8_t buffer[16384];
    int result = Z_OK;
    while (result == Z_OK) {
      z.next_out = buffer;
      z.avail_out = sizeof(buffer);
      result = zlib_detail::CheckInflate(inflate(&z, Z_NO_FLUSH));
      dest.WriteBuffer(buffer, int64_t(sizeof(buffer) - z.avail_out));
    }
    if (result != Z_STREAM_END) throw EZDecompressionError(zlib_detail::ResultText(result));
  } catch (...) {
    inflateEnd(&z);
    throw;
  }
  inflateEnd(&z);
  fileName = reinterpret_cast<const char*>(name);
}

}  // namespace report
