// The byte-level side of the banded PDF writer: numbers, strings and names in PDF syntax, and
// the buffered output that counts every byte so object offsets come out exact. Numbers never
// pass through the C locale. It knows nothing of objects, pages or fonts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TStream;
struct z_stream_s;
struct libdeflate_compressor;

namespace banded {

namespace rlpdf {

// Fixed point with four decimals, then trailing zeros and a trailing point dropped: 0, 0.75,
// 0.3333, -2.5. A value that rounds to zero is written "0", without a sign.
void AppendReal(std::string& out, double value);
// Plain decimal.
void AppendInt(std::string& out, int64_t value);
// A literal string in parentheses: "(", ")" and "\" get a backslash, bytes 0x00-0x1F and 0x7F
// become a backslash and three octal digits, every other byte passes unchanged.
void AppendString(std::string& out, std::string_view text);
// Two upper-case hexadecimal digits.
void AppendHex(std::string& out, uint8_t value);
// A name: "/" and the bytes, where a byte that is not a printable ASCII character, a
// delimiter or "#" is written as "#" and two hexadecimal digits.
void AppendName(std::string& out, std::string_view name);
// The text of a PDF date, "D:" and the local date and time as yyyymmddhhnnss. A value outside
// the platform's date range raises EConvertError.
void AppendDate(std::string& out, double dateTime);

// Writes to a stream through a buffer and counts every byte: Position is the offset the next
// byte will have in the stream (which must start empty). Lines end in CR LF. Write errors of
// the stream propagate from the call that flushes. Between BeginDeflate and EndDeflate what is
// written is deflated (a stream's data under /FlateDecode) and held back until WriteDeflated;
// Position is only meaningful outside that span.
class TRLPDFEmitter {
public:
  // What the buffers gather before they are written out or, inside a deflated span, the most
  // that is compressed in one piece.
  static constexpr size_t FlushSize = size_t(1) << 16;

  explicit TRLPDFEmitter(TStream& stream);
  ~TRLPDFEmitter();
  TRLPDFEmitter(const TRLPDFEmitter&) = delete;
  TRLPDFEmitter& operator=(const TRLPDFEmitter&) = delete;

  int64_t Position() const { return FWritten + int64_t(FOutput.size() + FBuffer.size()); }

  TRLPDFEmitter& Text(std::string_view text) {
    FBuffer.append(text);
    return *this;
  }
  // text followed by CR LF.
  TRLPDFEmitter& Line(std::string_view text = {}) {
    FBuffer.append(text).append("\r\n");
    if (FBuffer.size() + FOutput.size() >= FlushSize) MaybeFlush();
    return *this;
  }
  TRLPDFEmitter& Int(int64_t value) {
    AppendInt(FBuffer, value);
    return *this;
  }
  TRLPDFEmitter& Real(double value) {
    AppendReal(FBuffer, value);
    return *this;
  }
  // A reference to object number: "n 0 R".
  TRLPDFEmitter& Ref(int number);
  TRLPDFEmitter& String(std::string_view text) {
    AppendString(FBuffer, text);
    return *this;
  }
  TRLPDFEmitter& Name(std::string_view name) {
    AppendName(FBuffer, name);
    return *this;
  }
  // Direct access for bulk writers (image data); call MaybeFlush after appending.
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
  struct TFreeCompressor {
    void operator()(libdeflate_compressor* compressor) const;
  };

  void Deflate(int flush);
  void DeflateWhole();
  void WriteOutput();

  TStream& FStream;
  // Plain bytes: output outside a deflated span, the compressor's input inside one.
  std::string FBuffer;
  // Bytes ready for the stream, compressed or plain, in the order written; they go out in large
  // writes, not one or more per page.
  std::string FOutput;
  int64_t FWritten = 0;
  // The compressors live as long as the emitter: a document has two or more deflated spans
  // per page, and a fresh compressor's tables cost more than compressing a page's text.
  std::unique_ptr<libdeflate_compressor, TFreeCompressor> FWhole;
  std::unique_ptr<z_stream_s> FDeflate;
  bool FDeflating = false;
  // The span being deflated has outgrown one piece and streams through FDeflate.
  bool FStreaming = false;
  // The compressed bytes of the span, until WriteDeflated.
  std::string FDeflated;
};

}  // namespace rlpdf

}  // namespace banded
