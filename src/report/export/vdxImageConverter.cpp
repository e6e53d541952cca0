// SaveGraphicAs by picture type, and the metafiles that carry a picture's pixels.
#include "report/export/vdxImageConverter.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/Jpeg.h"
#include "platform/rtl/Streams.h"
#include "report/export/GIF.h"
#include "report/model/vdxpngimage.h"

namespace report {

namespace {

constexpr std::uint32_t SrcCopy = 0x00CC0020;
constexpr std::size_t BmpFileHeaderSize = 14;

// Little-endian bytes appended to a string.
class TBytes {
public:
  TBytes& U16(unsigned value) {
    char b[2];
    PutUInt16LE(b, std::uint16_t(value));
    FText.append(b, 2);
    return *this;
  }
  TBytes& U32(std::uint32_t value) {
    char b[4];
    PutUInt32LE(b, value);
    FText.append(b, 4);
    return *this;
  }
  TBytes& Raw(std::string_view bytes) {
    FText.append(bytes);
    return *this;
  }
  const std::string& Text() const { return FText; }

private:
  std::string FText;
};

// The bitmap's BMP file without its file header: the header, colour table and pixels of a DIB,
// and the size of the header with the colour table.
struct TDib {
  std::string Bytes;
  std::uint32_t InfoSize = 0;
};

TDib DibOf(const TBitmap& bitmap) {
  TStringStream bmp;
  bitmap.SaveToStream(bmp);
  const std::string& file = bmp.DataString();
  return {file.substr(BmpFileHeaderSize),
          GetUInt32LE(file.data() + 10) - std::uint32_t(BmpFileHeaderSize)};
}

// The picture drawn at its own size on a bitmap of the given format filled with background.
std::unique_ptr<TBitmap> DrawnBitmap(const TGraphic& graphic, TPixelFormat format,
                                     TColor background) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  bitmap->SetSize(graphic.Width(), graphic.Height());
  TCanvas& canvas = bitmap->Canvas();
  canvas.Brush().SetColor(background);
  canvas.Brush().SetStyle(bsSolid);
  canvas.FillRect({0, 0, graphic.Width(), graphic.Height()});
  graphic.Draw(canvas, {0, 0, graphic.Width(), graphic.Height()});
  return bitmap;
}

// The picture with its own transparency as alpha: drawn once on white and once on black, a pixel
// that comes out the same on both is opaque, one that takes the background is transparent, and
// one between (the smoothed edge of a text or line) is partly covering. Drawn once on the key
// colour, a smoothed edge would keep that colour's brown blended into it wherever the picture
// lies. Transparent pixels are white: readers that scale a picture blend neighbouring pixels
// whatever their alpha, which would bring a key colour back into the edges.
void SavePng(const TGraphic& graphic, TStream& stream) {
  const int width = graphic.Width(), height = graphic.Height();
  const std::unique_ptr<TBitmap> onWhite = DrawnBitmap(graphic, pf24bit, clWhite);
  const std::unique_ptr<TBitmap> onBlack = DrawnBitmap(graphic, pf24bit, clBlack);
  std::unique_ptr<TPNGObject> png = TPNGObject::CreateBlank(COLOR_RGBALPHA, 8, width, height);
  TChunkIHDR& header = png->HeaderChunk();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* white = onWhite->ScanLine(y);
    const std::uint8_t* black = onBlack->ScanLine(y);
    std::uint8_t* bits = header.Bits.data() + std::size_t(y) * std::size_t(header.Stride);
    std::uint8_t* alpha = header.Alpha.data() + std::size_t(y) * std::size_t(width);
    for (int x = 0; x < width; ++x, white += 3, black += 3, bits += 3) {
      int shown = 0;
      for (int c = 0; c < 3; ++c) shown = std::max(shown, int(white[c]) - int(black[c]));
      const int opacity = 255 - std::clamp(shown, 0, 255);
      alpha[x] = std::uint8_t(opacity);
      for (int c = 0; c < 3; ++c)
        bits[c] = opacity == 0
                      ? 255
                      : std::uint8_t(std::min(255, (black[c] * 255 + opacity / 2) / opacity));
    }
  }
  png->SaveToStream(stream);
}

void SaveBmp(const TGraphic& graphic, TStream& stream) {
  std::unique_ptr<TBitmap> bitmap = DrawnBitmap(graphic, pf24bit, TColor(vdxPictureKeyColor));
  bitmap->SetTransparentColor(TColor(vdxPictureKeyColor));
  bitmap->SaveToStream(stream);
}

// An enhanced metafile of three records: the header (96 pixels per inch), the pixels in one
// stretch-DIB-bits record, the end.
void SaveEmf(const TGraphic& graphic, TStream& stream) {
  const int w = graphic.Width(), h = graphic.Height();
  const TDib dib = DibOf(*DrawnBitmap(graphic, pf24bit, clWhite));
  constexpr std::uint32_t HeaderSize = 88, StretchFixedSize = 80, EofSize = 20;
  const auto stretchSize = std::uint32_t(StretchFixedSize + dib.Bytes.size());
  TBytes emf;
  emf.U32(1).U32(HeaderSize).U32(0).U32(0).U32(w - 1).U32(h - 1);
  emf.U32(0).U32(0).U32(MulDiv(w, 2540, 96) - 1).U32(MulDiv(h, 2540, 96) - 1);
  emf.U32(0x464D4520).U32(0x10000).U32(HeaderSize + stretchSize + EofSize).U32(3);
  emf.U16(1).U16(0).U32(0).U32(0).U32(0);
  emf.U32(960).U32(960).U32(254).U32(254);
  emf.U32(81).U32(stretchSize).U32(0).U32(0).U32(w - 1).U32(h - 1);
  emf.U32(0).U32(0).U32(0).U32(0).U32(w).U32(h);
  emf.U32(StretchFixedSize).U32(dib.InfoSize);
  emf.U32(StretchFixedSize + dib.InfoSize).U32(std::uint32_t(dib.Bytes.size()) - dib.InfoSize);
  emf.U32(0).U32(SrcCopy).U32(w).U32(h).Raw(dib.Bytes);
  emf.U32(14).U32(EofSize).U32(0).U32(16).U32(EofSize);
  stream.WriteBuffer(emf.Text().data(), int64_t(emf.Text().size()));
}

// The metafile behind the placeable header that files of 16-bit metafiles carry: the bounds in
// pixels at 96 per inch and the header's checksum.
void SaveWmf(const TGraphic& graphic, TStream& stream) {
  TBytes placeable;
  placeable.U32(0x9AC6CDD7).U16(0).U16(0).U16(0).U16(graphic.Width()).U16(graphic.Height());
  placeable.U16(96).U32(0);
  std::uint16_t checksum = 0;
  for (std::size_t i = 0; i < 20; i += 2) checksum ^= GetUInt16LE(placeable.Text().data() + i);
  placeable.U16(checksum);
  placeable.Raw(DibMetafile(*DrawnBitmap(graphic, pf24bit, clWhite)));
  stream.WriteBuffer(placeable.Text().data(), int64_t(placeable.Text().size()));
}

void SaveJpeg(const TGraphic& graphic, TStream& stream) {
  TJPEGImage jpeg;
  jpeg.Assign(*DrawnBitmap(graphic, pfDevice, clWhite));
  jpeg.SaveToStream(stream);
}

}  // namespace

std::string DibMetafile(const TBitmap& bitmap) {
  const TDib dib = DibOf(bitmap);
  // The record in 16-bit words: its 14 words of fields and the DIB, which is the BMP file
  // without its 14-byte (7-word) file header.
  const auto stretchWords = std::uint32_t((dib.Bytes.size() + BmpFileHeaderSize) / 2 + 7);
  const unsigned w = unsigned(bitmap.Width()), h = unsigned(bitmap.Height());
  TBytes wmf;
  wmf.U16(1).U16(9).U16(0x0300).U32(stretchWords + 36).U16(0).U32(stretchWords).U16(0);
  wmf.U32(5).U16(0x020B).U16(0).U16(0);
  wmf.U32(5).U16(0x020C).U16(h).U16(w);
  wmf.U32(5).U16(0x0209).U32(0x000000);
  wmf.U32(5).U16(0x0201).U32(0xFFFFFF);
  wmf.U32(4).U16(0x0107).U16(3);
  wmf.U32(stretchWords).U16(0x0F43).U32(SrcCopy).U16(0);
  wmf.U16(h).U16(w).U16(0).U16(0).U16(h).U16(w).U16(0).U16(0);
  wmf.Raw(dib.Bytes);
  wmf.U32(3).U16(0);
  return wmf.Text();
}

void SaveGraphicAs(const TGraphic& graphic, TStream& target, int pictureType) {
  if (graphic.Empty()) return;
  // Built whole in memory first, so that a picture that cannot be drawn leaves nothing behind.
  TStringStream stream;
  switch (pictureType) {
    case gpPNG:
      SavePng(graphic, stream);
      break;
    case gpBMP:
      SaveBmp(graphic, stream);
      break;
    case gpEMF:
      SaveEmf(graphic, stream);
      break;
    case gpWMF:
      SaveWmf(graphic, stream);
      break;
    case gpJPG:
      SaveJpeg(graphic, stream);
      break;
    case gpGIF:
      WriteGIF(stream, *DrawnBitmap(graphic, pfDevice, clWhite));
      break;
    default:
      return;
  }
  target.WriteBuffer(stream.DataString().data(), int64_t(stream.DataString().size()));
}

}  // namespace report
