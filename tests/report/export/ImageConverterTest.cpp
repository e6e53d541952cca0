// The picture converter and the GIF writer: the GIF's bytes and LZW codes, PIL decoding a noise
// picture to the same palette indices, PNG margins left transparent (pngcheck and PIL), BMP
// margins in the key colour, the metafiles' records, JPEG, and types that write nothing.
#include <gtest/gtest.h>

#include <random>

#include "ExportTestTools.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/RecordedPicture.h"
#include "platform/rtl/Streams.h"
#include "report/export/GIF.h"
#include "report/export/vdxImageConverter.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

using namespace report;

namespace {

constexpr size_t GifDataOffset = 814;  // header, 256 colours, extensions, image descriptor

std::string Gif(const TBitmap& bitmap) {
  TStringStream stream;
  WriteGIF(stream, bitmap);
  return stream.DataString();
}

std::string Converted(const TGraphic& graphic, int type) {
  TStringStream stream;
  SaveGraphicAs(graphic, stream, type);
  return stream.DataString();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  TStringStream(bytes).SaveToFile(path);
}

std::string Check(const std::string& arguments, int& status) {
  return RunTool("/usr/bin/python3 " QUELVIMO_PICTURE_CHECK " " + arguments, status);
}

// The LZW codes of a GIF's image, read with the widths a decoder uses.
std::vector<int> GifCodes(const std::string& gif) {
  std::string data;
  for (size_t at = GifDataOffset; at < gif.size() && gif[at] != 0; at += 1 + uint8_t(gif[at]))
    data += gif.substr(at + 1, uint8_t(gif[at]));
  std::vector<int> codes;
  int width = 9, next = 258;
  bool first = true;
  for (size_t bit = 0; bit + size_t(width) <= data.size() * 8;) {
    int code = 0;
    for (int i = 0; i < width; ++i, ++bit) code |= ((uint8_t(data[bit / 8]) >> (bit % 8)) & 1) << i;
    codes.push_back(code);
    if (code == 257) break;
    if (code == 256) {
      width = 9, next = 258, first = true;
      continue;
    }
    if (!first && ++next == (1 << width) && width < 12) ++width;
    first = false;
  }
  return codes;
}

std::string PaletteBytes(const TBitmap& bitmap) {
  std::string bytes;
  for (TColor c : bitmap.Palette()) bytes += {char(c & 0xFF), char(c >> 8), char(c >> 16)};
  return bytes;
}

// A 40 x 30 picture whose drawing covers only 10,10-30,20: a red rectangle.
std::unique_ptr<TRecordedPicture> PartlyCovered() {
  auto picture = std::make_unique<TRecordedPicture>();
  picture->SetWidth(40);
  picture->SetHeight(30);
  picture->Canvas().Brush().SetColor(clRed);
  picture->Canvas().Rectangle(10, 10, 30, 20);
  return picture;
}

TEST(GifWriter, OnePixel) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(1, 1);
  bitmap.ScanLine(0)[0] = 77;
  const std::string gif = Gif(bitmap);
  const uint32_t codes = 256 | 77 << 9 | 257 << 18;
  std::string data(4, '\0');
  PutUInt32LE(data.data(), codes);
  EXPECT_EQ(gif, std::string("GIF89a\x01\x00\x01\x00\xe7\x00\x00", 13) + PaletteBytes(bitmap) +
                     std::string("\x21\xf9\x04\0\0\0\0\0", 8) +
                     std::string("\x21\xfe\x0aVendarolix\0", 14) +
                     std::string(",\0\0\0\0\x01\0\x01\0\0\x08\x04", 12) + data +
                     std::string("\0;", 2));
}

TEST(GifWriter, NoisePictureDecodesToItsIndices) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(300, 200);
  std::mt19937 random(48);
  std::string indices;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) indices += char(bitmap.ScanLine(y)[x] = uint8_t(random()));
  const std::string gif = Gif(bitmap);

  // The clear code first, then again once 3,838 strings filled the table up to code 4,095.
  const std::vector<int> codes = GifCodes(gif);
  ASSERT_GT(codes.size(), 3841u);
  EXPECT_EQ(codes[0], 256);
  EXPECT_EQ(std::find(codes.begin() + 1, codes.end(), 256) - codes.begin(), 3840);
  EXPECT_EQ(codes.back(), 257);

  TScratchFolder folder;
  WriteFile(folder.Path + "noise.gif", gif);
  WriteFile(folder.Path + "noise.idx", indices);
  WriteFile(folder.Path + "noise.pal", PaletteBytes(bitmap));
  int status = 0;
  const std::string said = Check(
      "gif " + folder.Path + "noise.gif " + folder.Path + "noise.idx " + folder.Path + "noise.pal",
      status);
  EXPECT_EQ(status, 0) << said;
  EXPECT_EQ(said, "(300, 200) b'Vendarolix'\n");
}

TEST(ImageConverter, PngMarginsAreTransparentBmpMarginsTheKeyColour) {
  const std::unique_ptr<TRecordedPicture> picture = PartlyCovered();
  TScratchFolder folder;
  WriteFile(folder.Path + "p.png", Converted(*picture, gpPNG));
  WriteFile(folder.Path + "p.bmp", Converted(*picture, gpBMP));
  WriteFile(folder.Path + "p.gif", Converted(*picture, gpGIF));
  int status = 0;
  const std::string check = RunTool("pngcheck '" + folder.Path + "p.png'", status);
  EXPECT_EQ(status, 0) << check;
  const char* points = " 0 0 15 15 10 10 39 29";
  EXPECT_EQ(Check("pixels " + folder.Path + "p.png" + points, status),
            "255,255,255,0 255,0,0,255 0,0,0,255 255,255,255,0\n");
  EXPECT_EQ(Check("pixels " + folder.Path + "p.bmp" + points, status),
            "86,52,18,255 255,0,0,255 0,0,0,255 86,52,18,255\n");
  EXPECT_EQ(Check("pixels " + folder.Path + "p.gif" + points, status),
            "255,255,255,255 255,0,0,255 0,0,0,255 255,255,255,255\n");
}

TEST(ImageConverter, MetafilesCarryThePixelsInOneRecord) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(2, 1);
  TStringStream bmp;
  bitmap.SaveToStream(bmp);
  const std::string dib = HexBytes(bmp.DataString().substr(14));
  // The header line of a 2 x 1 picture: a BMP file of 62 bytes, a record of 38 words.
  EXPECT_EQ(HexBytes(DibMetafile(bitmap)), std::string("010009000003"
                                                       "4a000000"
                                                       "0000"
                                                       "26000000"
                                                       "0000"
                                                       "050000000b0200000000"
                                                       "050000000c02"
                                                       "0100"
                                                       "0200"
                                                       "05000000090200000000"
                                                       "050000000102ffffff00"
                                                       "0400000007010300"
                                                       "26000000"
                                                       "430f2000cc000000"
                                                       "0100"
                                                       "0200"
                                                       "00000000"
                                                       "0100"
                                                       "0200"
                                                       "00000000") +
                                               dib + "030000000000");

  const std::unique_ptr<TRecordedPicture> picture = PartlyCovered();
  const std::string wmf = Converted(*picture, gpWMF);
  EXPECT_EQ(HexBytes(wmf.substr(0, 22)),
            "d7cdc69a"
            "0000"
            "0000"
            "0000"
            "2800"
            "1e00"
            "6000"
            "00000000"
            "4757");
  EXPECT_EQ(wmf.substr(22, 6), std::string("\x01\0\x09\0\0\x03", 6));

  const std::string emf = Converted(*picture, gpEMF);
  ASSERT_GT(emf.size(), 88u + 80u + 20u);
  EXPECT_EQ(GetUInt32LE(emf.data() + 40), 0x464D4520u);
  EXPECT_EQ(GetUInt32LE(emf.data() + 48), emf.size());
  EXPECT_EQ(GetUInt32LE(emf.data() + 88), 81u);
  EXPECT_EQ(GetUInt32LE(emf.data() + 92) + 88 + 20, emf.size());
  EXPECT_EQ(GetUInt32LE(emf.data() + emf.size() - 20), 14u);

  TScratchFolder folder;
  WriteFile(folder.Path + "p.wmf", wmf);
  WriteFile(folder.Path + "p.emf", emf);
  int status = 0;
  EXPECT_EQ(Check("info " + folder.Path + "p.wmf", status), "WMF 30 22\n");
  EXPECT_EQ(Check("info " + folder.Path + "p.emf", status), "WMF 39 29\n");
}

TEST(ImageConverter, JpegAndWhatWritesNothing) {
  const std::unique_ptr<TRecordedPicture> picture = PartlyCovered();
  TStringStream jpeg(Converted(*picture, gpJPG));
  TJPEGImage image;
  image.LoadFromStream(jpeg);
  EXPECT_EQ(image.Width(), 40);
  EXPECT_EQ(image.Height(), 30);
  EXPECT_GT(image.ToImage().Row(15)[15] >> 16 & 0xFF, 200u);

  for (int type : {-1, 6, 99}) EXPECT_EQ(Converted(*picture, type), "") << type;
  EXPECT_EQ(Converted(TRecordedPicture(), gpPNG), "");

  // A picture too large to draw raises and leaves the stream as it was.
  TRecordedPicture huge;
  huge.SetWidth(100000);
  huge.SetHeight(100000);
  for (int type : {gpPNG, gpBMP, gpEMF, gpWMF, gpJPG, gpGIF}) {
    TStringStream stream("kept");
    stream.Seek(0, soEnd);
    EXPECT_ANY_THROW(SaveGraphicAs(huge, stream, type)) << type;
    EXPECT_EQ(stream.DataString(), "kept") << type;
  }
}

}  // namespace
