// Number, string, name and date syntax of the banded PDF writer and its counting output
// buffer. std::to_chars keeps numbers independent of the C locale and of rounding quirks of
// printf; nothing here allocates per character.
#include "banded/RLPDFFilter_Emitter.h"

#include <libdeflate.h>
#include <zlib.h>

#include <charconv>
#include <cmath>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace banded {

namespace rlpdf {

namespace {

// Below 2^40 a double's rounding error is under 2^-12, far from deciding a fourth decimal.
constexpr double EmitterExactScaled = 1099511627776.0;
constexpr char EmitterHexDigits[] = "0123456789ABCDEF";
// Content streams and pictures are written once and read many times. Measured on slip pages,
// the default level makes them about a tenth smaller than the fastest for a tenth of a
// millisecond more a page; the levels above it cost twice that and more for a few percent.
// Both compressors take it.
constexpr int EmitterDeflateLevel = 6;

// The delimiters of PDF syntax, and "#", which starts an escape inside a name.
bool IsNameDelimiter(unsigned char c) {
  return std::string_view("()<>[]{}/%#").find(char(c)) != std::string_view::npos;
}

void AppendTwoDigits(std::string& out, int value) {
  out += char('0' + value / 10 % 10);
  out += char('0' + value % 10);
}

}  // namespace

// Coordinates are mostly whole ten-thousandths (pixels times 0.75): a value whose product by
// 10,000 is a whole number well inside double precision has exactly that number as its four
// decimals, which integer digits write faster than fixed-point formatting. A double needs at
// most 309 integer digits, a sign, a point and four decimals.
void AppendReal(std::string& out, double value) {
  const double scaled = value * 10000;
  if (std::abs(scaled) < EmitterExactScaled && scaled == std::trunc(scaled)) {
    const auto units = static_cast<int64_t>(scaled);
    if (units < 0) out += '-';
    const uint64_t magnitude = units < 0 ? uint64_t(-units) : uint64_t(units);
    AppendInt(out, int64_t(magnitude / 10000));
    if (uint64_t fraction = magnitude % 10000; fraction != 0) {
      char digits[5] = {'.'};
      for (int i = 4; i >= 1; --i, fraction /= 10) digits[i] = char('0' + fraction % 10);
      int length = 5;
      while (digits[length - 1] == '0') --length;
      out.append(digits, size_t(length));
    }
    return;
  }
  char text[328];
  char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4).ptr;
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  if (end - text == 2 && text[0] == '-' && text[1] == '0') {
    out += '0';
    return;
  }
  out.append(text, end);
}

void AppendInt(std::string& out, int64_t value) {
  char text[24];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Runs of plain bytes are appended whole; only the bytes that need an escape go one by one.
void AppendString(std::string& out, std::string_view text) {
  out += '(';
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool control = c < 0x20 || c == 0x7F;
    if (!control && c != '(' && c != ')' && c != '\\') continue;
    out.append(text.substr(run, i - run));
    out += '\\';
    if (control) {
      out += char('0' + (c >> 6));
      out += char('0' + ((c >> 3) & 7));
      out += char('0' + (c & 7));
    } else {
      out += char(c);
    }
    run = i + 1;
  }
  out.append(text.substr(run));
  out += ')';
}

void AppendHex(std::string& out, uint8_t value) {
  out += EmitterHexDigits[value >> 4];
  out += EmitterHexDigits[value & 15];
}

void AppendName(std::string& out, std::string_view name) {
  out += '/';
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c > 0x20 && c < 0x7F && !IsNameDelimiter(c)) {
      out += ch;
      continue;
    }
    out += '#';
    AppendHex(out, c);
  }
}

void AppendDate(std::string& out, double dateTime) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  DecodeDate(dateTime, year, month, day);
  DecodeTime(dateTime, hour, minute, second, msec);
  out += "D:";
  AppendTwoDigits(out, year / 100);
  AppendTwoDigits(out, year % 100);
  for (int part : {month, day, hour, minute, second}) AppendTwoDigits(out, part);
}

TRLPDFEmitter::TRLPDFEmitter(TStream& stream) : FStream(stream) {
  FBuffer.reserve(FlushSize + 4096);
  FOutput.reserve(2 * FlushSize);
}

TRLPDFEmitter::~TRLPDFEmitter() {
  if (FDeflate) deflateEnd(FDeflate.get());
}

TRLPDFEmitter& TRLPDFEmitter::Ref(int number) {
  AppendInt(FBuffer, number);
  FBuffer.append(" 0 R");
  return *this;
}

void TRLPDFEmitter::MaybeFlush() {
  if (FDeflating) {
    if (FBuffer.size() < FlushSize) return;
    if (!FStreaming) {
      if (!FDeflate) {
        auto deflater = std::make_unique<z_stream_s>();
        if (deflateInit(deflater.get(), EmitterDeflateLevel) != Z_OK)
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

void TRLPDFEmitter::Flush() {
  FOutput += FBuffer;
  FBuffer.clear();
  WriteOutput();
}

void TRLPDFEmitter::WriteOutput() {
  if (FOutput.empty()) return;
  FStream.WriteBuffer(FOutput.data(), int64_t(FOutput.size()));
  FWritten += int64_t(FOutput.size());
  FOutput.clear();
}

void TRLPDFEmitter::BeginDeflate() {
  FOutput += FBuffer;
  FBuffer.clear();
  if (!FWhole) {
    FWhole.reset(libdeflate_alloc_compressor(EmitterDeflateLevel));
    if (!FWhole) throw EWriteError(rtltext::WriteError);
  }
  FDeflated.clear();
  FDeflating = true;
  FStreaming = false;
}

int64_t TRLPDFEmitter::EndDeflate() {
  FDeflating = false;
  if (FStreaming)
    Deflate(Z_FINISH);
  else
    DeflateWhole();
  return int64_t(FDeflated.size());
}

// A large span goes straight to the stream instead of through the output buffer.
void TRLPDFEmitter::WriteDeflated() {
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

void TRLPDFEmitter::TFreeCompressor::operator()(libdeflate_compressor* compressor) const {
  libdeflate_free_compressor(compressor);
}

// The whole span is in the buffer.
void TRLPDFEmitter::DeflateWhole() {
  FDeflated.resize(libdeflate_zlib_compress_bound(FWhole.get(), FBuffer.size()));
  const size_t produced = libdeflate_zlib_compress(FWhole.get(), FBuffer.data(), FBuffer.size(),
                                                   FDeflated.data(), FDeflated.size());
  if (produced == 0) throw EWriteError(rtltext::WriteError);
  FDeflated.resize(produced);
  FBuffer.clear();
}

// The buffer holds plain bytes while deflating; they leave it compressed.
void TRLPDFEmitter::Deflate(int flush) {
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

}  // namespace rlpdf

}  // namespace banded
