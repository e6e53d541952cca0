// The output of a PDF file: a buffered writer that counts every byte, so that object offsets come
// out exact, and deflates a stream's data on the way; and the one-piece deflate of a stream whose
// data is whole. It knows nothing of objects, pages or fonts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pdf/PdfSyntax.h"

class TStream;
struct z_stream_s;

namespace pdf {

// data in zlib format, for a stream under /FlateDecode, at the level both writers use; a failure
// of the compressor raises EWriteError, like a failed write.
std::string Deflate(std::string_view data);

// Writes to a stream through a buffer and counts every byte: Position is the offset the next
// byte will have in the stream, counted from start for the stream's position when the emitter
// was made (the offset where a document begins in a stream that holds more). Lines end in CR LF.
// Write errors of the stream propagate from the call that flushes. Between BeginDeflate and
// EndDeflate what is written is deflated and held back until WriteDeflated; Position is only
// meaningful outside that span.
class TPdfEmitter {
public:
  // What the buffers gather before they are written out or, inside a deflated span, the most
  // that is compressed in one piece.
  static constexpr size_t FlushSize = size_t(1) << 16;

  explicit TPdfEmitter(TStream& stream, int64_t start = 0);
  ~TPdfEmitter();
  TPdfEmitter(const TPdfEmitter&) = delete;
  TPdfEmitter& operator=(const TPdfEmitter&) = delete;

  int64_t Position() const { return FWritten + int64_t(FOutput.size() + FBuffer.size()); }

  TPdfEmitter& Text(std::string_view text) {
    FBuffer.append(text);
    return *this;
  }
  // text followed by CR LF.
  TPdfEmitter& Line(std::string_view text = {}) {
    FBuffer.append(text).append("\r\n");
    if (FBuffer.size() + FOutput.size() >= FlushSize) MaybeFlush();
    return *this;
  }
  TPdfEmitter& Int(int64_t value) {
    AppendInt(FBuffer, value);
    return *this;
  }
  TPdfEmitter& Real(double value, int decimals) {
    AppendReal(FBuffer, value, decimals);
    return *this;
  }
  TPdfEmitter& Ref(int number) {
    AppendRef(FBuffer, number);
    return *this;
  }
  TPdfEmitter& String(std::string_view bytes) {
    AppendLiteralString(FBuffer, bytes);
    return *this;
  }
  TPdfEmitter& Name(std::string_view name) {
    AppendName(FBuffer, name);
    return *this;
  }
  // Direct access for bulk writers (image data, whole objects); call MaybeFlush after appending.
  std::string& Buffer() { return FBuffer; }
  // Writes the buffer out once it holds enough to make a write worthwhile.
  void MaybeFlush();
  // Writes out everything buffered.
  void Flush();
  // Starts a deflated span: what is written until EndDeflate is compressed and held back, so
  // that the stream's dictionary can give its length directly. A failure of the compressor
  // raises EWriteError, like a failed write. A span that stays within the flush size (a page's
  // operators) is compressed in one piece, about twice as fast; a longer one (a large picture)
  // is compressed in pieces of that size.
  void BeginDeflate();
  // Ends the span and returns the number of compressed bytes held back.
  int64_t EndDeflate();
  // Writes the bytes held back by the last span at the current position.
  void WriteDeflated();

private:
  void Deflate(int flush);
  void WriteOutput();

  TStream& FStream;
  // Plain bytes: output outside a deflated span, the compressor's input inside one.
  std::string FBuffer;
  // Bytes ready for the stream, compressed or plain, in the order written; they go out in large
  // writes, not one or more per page.
  std::string FOutput;
  int64_t FWritten = 0;
  // The streaming compressor lives as long as the emitter: a fresh one's tables cost more than
  // compressing a page's text.
  std::unique_ptr<z_stream_s> FDeflate;
  bool FDeflating = false;
  // The span being deflated has outgrown one piece and streams through FDeflate.
  bool FStreaming = false;
  // The compressed bytes of the span, until WriteDeflated.
  std::string FDeflated;
};

}  // namespace pdf
