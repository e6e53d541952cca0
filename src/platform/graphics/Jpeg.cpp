// JPEG through libjpeg. The library reports errors by jumping out of its own frames; the jump
// lands in small functions (Jpeg*Guarded) that own nothing, and the callers, which own the
// library's state through RAII holders, turn the result into EJPEG. No jump crosses a frame
// with destructors to run.

#include "platform/graphics/Jpeg.h"

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

namespace {

struct TJpegErrorManager {
  jpeg_error_mgr Pub;
  std::jmp_buf Jump;
};

void JpegErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<TJpegErrorManager*>(info->err)->Jump, 1);
}

// Warnings and trace messages go nowhere: a library must not write to the console.
void JpegEmitNothing(j_common_ptr, int) {}
void JpegOutputNothing(j_common_ptr) {}

void InitJpegErrors(TJpegErrorManager& error) {
  jpeg_std_error(&error.Pub);
  error.Pub.error_exit = JpegErrorExit;
  error.Pub.emit_message = JpegEmitNothing;
  error.Pub.output_message = JpegOutputNothing;
}

[[noreturn]] void RaiseJpegError(int code) { throw EJPEG(Format(gfxtext::JpegError, {code})); }

// Every block of a Huffman-coded scan takes at least one bit, so real files stay far below this
// many pixels per byte of file. A file claiming more is mostly missing, or built to make a few
// bytes take gigabytes of pixel memory; it is refused as ending early before any is taken.
constexpr std::uint64_t JpegMaxPixelsPerByte = 4096;

void CheckJpegDataCoversPicture(std::uint64_t width, std::uint64_t height, std::size_t size) {
  if (width * height > std::uint64_t(size) * JpegMaxPixelsPerByte) RaiseJpegError(JWRN_JPEG_EOF);
}

struct TJpegDecoder {
  TJpegDecoder() { InitJpegErrors(Error); }
  ~TJpegDecoder() {
    if (Created) jpeg_destroy_decompress(&Info);
  }
  jpeg_decompress_struct Info{};
  TJpegErrorManager Error;
  bool Created = false;
};

struct TJpegEncoder {
  TJpegEncoder() { InitJpegErrors(Error); }
  ~TJpegEncoder() {
    if (Created) jpeg_destroy_compress(&Info);
    std::free(Out);
  }
  jpeg_compress_struct Info{};
  TJpegErrorManager Error;
  bool Created = false;
  unsigned char* Out = nullptr;
  unsigned long OutSize = 0;
};

bool IsCmykJpeg(const jpeg_decompress_struct& info) {
  return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// Returns 0, or the library's message number when it failed.
int JpegReadHeaderGuarded(TJpegDecoder& d, const std::string& data, bool start) {
  if (setjmp(d.Error.Jump)) return d.Error.Pub.msg_code;
  d.Info.err = &d.Error.Pub;
  jpeg_create_decompress(&d.Info);
  d.Created = true;
  jpeg_mem_src(&d.Info, reinterpret_cast<const unsigned char*>(data.data()),
               static_cast<unsigned long>(data.size()));
  jpeg_read_header(&d.Info, TRUE);
  if (!start) return 0;
  d.Info.out_color_space = IsCmykJpeg(d.Info) ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&d.Info);
  return 0;
}

int JpegReadRowsGuarded(TJpegDecoder& d, TPixelImage& image) {
  if (setjmp(d.Error.Jump)) return d.Error.Pub.msg_code;
  while (d.Info.output_scanline < d.Info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(image.Row(int(d.Info.output_scanline)));
    jpeg_read_scanlines(&d.Info, &row, 1);
  }
  jpeg_finish_decompress(&d.Info);
  return 0;
}

int JpegCompressGuarded(TJpegEncoder& e, const TPixelImage& image, int quality) {
  if (setjmp(e.Error.Jump)) return e.Error.Pub.msg_code;
  e.Info.err = &e.Error.Pub;
  jpeg_create_compress(&e.Info);
  e.Created = true;
  jpeg_mem_dest(&e.Info, &e.Out, &e.OutSize);
  e.Info.image_width = JDIMENSION(image.Width);
  e.Info.image_height = JDIMENSION(image.Height);
  e.Info.input_components = 4;
  e.Info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&e.Info);
  jpeg_set_quality(&e.Info, quality, TRUE);
  jpeg_start_compress(&e.Info, TRUE);
  while (e.Info.next_scanline < e.Info.image_height) {
    // The library's row type is not const, but compression only reads the rows.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(
        const_cast<std::uint32_t*>(image.Row(int(e.Info.next_scanline))));
    jpeg_write_scanlines(&e.Info, &row, 1);
  }
  jpeg_finish_compress(&e.Info);
  return 0;
}

// Four bytes C, M, Y, K per pixel become blue, green, red, alpha. Files with the Adobe marker
// store the inks inverted, as Adobe's writers always did.
void CmykToBgra(TPixelImage& image, bool inverted) {
  for (std::uint32_t& pixel : image.Pixels) {
    std::uint32_t c = pixel & 0xFF, m = pixel >> 8 & 0xFF, y = pixel >> 16 & 0xFF, k = pixel >> 24;
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    const std::uint32_t r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
    pixel = 0xFF000000 | r << 16 | g << 8 | b;
  }
}

TPixelImage DecodeJpegPixels(const std::string& data) {
  TJpegDecoder d;
  if (int code = JpegReadHeaderGuarded(d, data, true)) RaiseJpegError(code);
  TPixelImage image(int(d.Info.output_width), int(d.Info.output_height));
  if (int code = JpegReadRowsGuarded(d, image)) RaiseJpegError(code);
  if (d.Info.out_color_space == JCS_CMYK) CmykToBgra(image, d.Info.saw_Adobe_marker);
  return image;
}

std::string EncodeJpegPixels(const TPixelImage& image, int quality) {
  TJpegEncoder e;
  if (int code = JpegCompressGuarded(e, image, quality)) RaiseJpegError(code);
  return std::string(reinterpret_cast<const char*>(e.Out), e.OutSize);
}

}  // namespace

TJPEGImage::TJPEGImage() = default;

TJPEGImage::~TJPEGImage() = default;

std::unique_ptr<TGraphic> TJPEGImage::CreateNew() const { return std::make_unique<TJPEGImage>(); }

void TJPEGImage::SetWidth(int) { throw EInvalidGraphicOperation(gfxtext::ChangeJpegSize); }

void TJPEGImage::SetHeight(int) { throw EInvalidGraphicOperation(gfxtext::ChangeJpegSize); }

void TJPEGImage::SetCompressionQuality(int value) { FQuality = std::clamp(value, 1, 100); }

void TJPEGImage::Compress() {
  EnsurePixels();
  if (FPixels.Pixels.empty()) return;
  FData = EncodeJpegPixels(FPixels, FQuality);
}

void TJPEGImage::LoadData(std::string&& data) {
  int width = 0, height = 0;
  if (!data.empty()) {
    TJpegDecoder d;
    if (int code = JpegReadHeaderGuarded(d, data, false)) RaiseJpegError(code);
    CheckJpegDataCoversPicture(d.Info.image_width, d.Info.image_height, data.size());
    width = int(d.Info.image_width);
    height = int(d.Info.image_height);
  }
  FData = std::move(data);
  FPixels = TPixelImage();
  FWidth = width;
  FHeight = height;
  Changed();
}

void TJPEGImage::LoadFromStream(TStream& stream) {
  const std::int64_t size = stream.Size() - stream.Position();
  std::string data(std::size_t(std::max<std::int64_t>(size, 0)), '\0');
  stream.ReadBuffer(data.data(), int64_t(data.size()));
  if (data.empty()) RaiseJpegError(JERR_INPUT_EMPTY);
  LoadData(std::move(data));
}

void TJPEGImage::ReadData(TStream& stream) {
  const std::int32_t size = ReadInt32LE(stream);
  if (size < 0 || size > stream.Size() - stream.Position()) throw EReadError(rtltext::ReadError);
  std::string data(std::size_t(size), '\0');
  stream.ReadBuffer(data.data(), size);
  LoadData(std::move(data));
}

void TJPEGImage::SaveToStream(TStream& stream) const {
  EnsureData();
  stream.WriteBuffer(FData.data(), int64_t(FData.size()));
}

void TJPEGImage::WriteData(TStream& stream) const {
  EnsureData();
  WriteInt32LE(stream, std::int32_t(FData.size()));
  stream.WriteBuffer(FData.data(), int64_t(FData.size()));
}

void TJPEGImage::Assign(const TGraphic& source) {
  if (&source == this) return;
  if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(&source)) {
    FData = jpeg->FData;
    FPixels = jpeg->FPixels;
    FQuality = jpeg->FQuality;
  } else {
    FPixels = source.ToImage();
    for (std::uint32_t& pixel : FPixels.Pixels) pixel |= 0xFF000000;
    FData.clear();
  }
  FWidth = source.Width();
  FHeight = source.Height();
  Changed();
}

TPixelImage TJPEGImage::ToImage() const {
  EnsurePixels();
  return FPixels;
}

void TJPEGImage::EnsureData() const {
  if (FData.empty() && !FPixels.Pixels.empty()) FData = EncodeJpegPixels(FPixels, FQuality);
}

void TJPEGImage::EnsurePixels() const {
  if (FPixels.Pixels.empty() && !FData.empty()) FPixels = DecodeJpegPixels(FData);
}
