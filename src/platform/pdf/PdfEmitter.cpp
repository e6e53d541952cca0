// The counting output of the PDF writers and their deflate. A whole buffer goes through
// libdeflate's one-shot compressor, about twice as fast as zlib's streaming at the same level;
// a span too long to hold streams through zlib.
#include "platform/pdf/PdfEmitter.h"

#include <libdeflate.h>
#include <zlib.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace pdf {

namespace {

// Content streams and pictures are written once and read many times. Measured on slip and report
// pages, the default level makes them about a tenth smaller than the fastest for a tenth of a
// millisecond more a page; the levels above it cost twice that and more for a few percent. Both
// compressors take it.
constexpr int DeflateLevel = 6;

struct TFreeCompressor {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};

}  // namespace

// Setting a compressor up costs more than compressing a page's operators, so one is kept per
// thread: the report export deflates its pages on worker threads.
std::string Deflate(std::string_view data) {
  thread_local std::unique_ptr<libdeflate_compressor, TFreeCompressor> compressor;
  if (!compressor) compressor.reset(libdeflate_alloc_compressor(DeflateLevel));
  if (!compressor) throw EWriteError(rtltext::WriteError);
  std::string output(libdeflate_zlib_compress_bound(compressor.get(), data.size()), '\0');
  const size_t produced = libdeflate_zlib_compress(compressor.get(), data.data(), data.size(),
                                                   output.data(), output.size());
  if (produced == 0) throw EWriteError(rtltext::WriteError);
  output.resize(produced);
  return output;
}

TPdfEmitter::TPdfEmitter(TStream& stream, int64_t start) : FStream(stream), FWritten(start) {
  FBuffer.reserve(FlushSize + 4096);
  FOutput.reserve(2 * FlushSize);
}

TPdfEmitter::~TPdfEmitter() {
  if (FDeflate) deflateEnd(FDeflate.get());
}

void TPdfEmitter::MaybeFlush() {
  if (FDeflating) {
    if (FBuffer.size() < FlushSize) return;
    if (!FStreaming) {
      if (!FDeflate) {
        auto deflater = std::make_unique<z_stream_s>();
        if (deflateInit(deflater.get(), DeflateLevel) != Z_OK)
          throw EWriteError(rtltext::WriteError);
        FDeflate = std::move(deflater);
      } else if (deflateReset(FDeflate.get()) != Z_OK) {
        throw EWriteError(rtltext::WriteError);
      }
      FStreaming = true;
    }
    Deflate(Z_NO_FLUSH);
  } else if (FOutput.size() + FBuffer.size() >= FlushSize) {
    Flush();
  }
}

void TPdfEmitter::Flush() {
  FOutput += FBuffer;
  FBuffer.clear();
  WriteOutput();
}

void TPdfEmitter::WriteOutput() {
  if (FOutput.empty()) return;
  FStream.WriteBuffer(FOutput.data(), int64_t(FOutput.size()));
  FWritten += int64_t(FOutput.size());
  FOutput.clear();
}

void TPdfEmitter::BeginDeflate() {
  FOutput += FBuffer;
  FBuffer.clear();
  FDeflated.clear();
  FDeflating = true;
  FStreaming = false;
}

int64_t TPdfEmitter::EndDeflate() {
  FDeflating = false;
  if (FStreaming) {
    Deflate(Z_FINISH);
  } else {
    FDeflated = pdf::Deflate(FBuffer);
    FBuffer.clear();
  }
  return int64_t(FDeflated.size());
}

// A large span goes straight to the stream instead of through the output buffer.
void TPdfEmitter::WriteDeflated() {
  if (FDeflated.size() < FlushSize) {
    FBuffer += FDeflated;
  } else {
    Flush();
    FStream.WriteBuffer(FDeflated.data(), int64_t(FDeflated.size()));
    FWritten += int64_t(FDeflated.size());
  }
  FDeflated.clear();
  MaybeFlush();
}

// The buffer holds plain bytes while deflating; they leave it compressed.
void TPdfEmitter::Deflate(int flush) {
  z_stream_s& z = *FDeflate;
  z.next_in = reinterpret_cast<Bytef*>(FBuffer.data());
  z.avail_in = uInt(FBuffer.size());
  const size_t bound = deflateBound(&z, uLong(FBuffer.size())) + 64;
  for (;;) {
    const size_t held = FDeflated.size();
    FDeflated.resize(held + bound);
    z.next_out = reinterpret_cast<Bytef*>(FDeflated.data() + held);
    z.avail_out = uInt(bound);
    const int result = deflate(&z, flush);
    const size_t produced = bound - z.avail_out;
    FDeflated.resize(held + produced);
    if (result == Z_STREAM_ERROR || (result == Z_BUF_ERROR && produced == 0))
      throw EWriteError(rtltext::WriteError);
    if (result == Z_STREAM_END) break;
    if (flush == Z_NO_FLUSH && z.avail_in == 0 && z.avail_out != 0) break;
  }
  FBuffer.clear();
}

}  // namespace pdf
