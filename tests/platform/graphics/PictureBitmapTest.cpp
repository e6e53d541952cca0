// BMP files read and written byte for byte, pixels decoded as their headers say, damaged files
// refused, and the picture container's registry and stored form. The fixtures are built here
// field by field, independently of the bitmap's own writer; Qt's BMP reader checks what the
// bitmap writes from scratch.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PictureTestBytes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/CanvasDevices.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/rtl/Streams.h"

namespace picture_bitmap_test {
namespace {

using namespace picture_test_bytes;

// A BMP file as other programs write them, with every field chosen by the case.
struct BmpCase {
  const char* Name = "";
  int Width = 0;
  int Height = 0;  // negative: top-down
  int BitCount = 0;
  uint32_t HeaderSize = 40;
  uint32_t Compression = 0;
  std::vector<uint32_t> Masks = {};    // after a 40-byte header, or inside a larger one
  std::vector<uint32_t> Palette = {};  // 0xXXRRGGBB, the top byte as it stands in the file
  uint32_t ClrUsed = 0;
  std::string Gap = {};      // bytes between the colour table and the pixels
  std::string Trailer = {};  // bytes after the pixels
  uint16_t Reserved = 0;
};

// Raw pixel value of (x, y): an index for tables, else the bits as stored.
uint32_t RawPixel(const BmpCase& c, int x, int y) {
  const uint32_t seed = uint32_t(x * 7 + y * 13 + 1);
  switch (c.BitCount) {
    case 1:
    case 4:
    case 8:
      return seed % uint32_t(c.Palette.size());
    case 16:
      return (seed * 2654435761u) >> 16 & 0xFFFF;
    case 24:
      return (seed * 2654435761u) & 0xFFFFFF;
    default:
      return seed * 2654435761u;
  }
}

std::string MakeBmp(const BmpCase& c) {
  const int height = c.Height < 0 ? -c.Height : c.Height;
  const int stride = (c.Width * c.BitCount + 31) / 32 * 4;
  const bool masksOutside = c.Compression == 3 && c.HeaderSize == 40;
  const uint32_t pixelStart = 14 + c.HeaderSize + (masksOutside ? 12 : 0) +
                              4 * uint32_t(c.Palette.size()) + uint32_t(c.Gap.size());
  std::string f = "BM";
  Put32(f, pixelStart + uint32_t(stride * height + c.Trailer.size()));
  Put16(f, c.Reserved);
  Put16(f, c.Reserved ^ 0x1234);
  Put32(f, pixelStart);
  std::string info;
  Put32(info, c.HeaderSize);
  Put32(info, uint32_t(c.Width));
  Put32(info, uint32_t(c.Height));
  Put16(info, 1);
  Put16(info, uint32_t(c.BitCount));
  Put32(info, c.Compression);
  Put32(info, uint32_t(stride * height));
  Put32(info, 2835);
  Put32(info, 3780);
  Put32(info, c.ClrUsed);
  Put32(info, 0);
  for (uint32_t m : c.Masks) Put32(info, m);
  while (info.size() < c.HeaderSize) info.push_back(char(0x40 + info.size() % 7));
  f += info;
  for (uint32_t q : c.Palette) Put32(f, q);
  f += c.Gap;
  std::vector<std::string> rows(size_t(height), std::string(size_t(stride), char(0xA5)));
  for (int y = 0; y < height; ++y) {
    std::string& row = rows[size_t(y)];
    for (int x = 0; x < c.Width; ++x) {
      uint32_t v = RawPixel(c, x, y);
      if (c.BitCount == 1) {
        row[size_t(x / 8)] = char((row[size_t(x / 8)] & ~(0x80 >> (x % 8))) | (v << (7 - x % 8)));
      } else if (c.BitCount == 4) {
        int shift = x % 2 ? 0 : 4;
        row[size_t(x / 2)] = char((row[size_t(x / 2)] & ~(0xF << shift)) | (v << shift));
      } else {
        for (int b = 0; b < c.BitCount / 8; ++b)
          row[size_t(x * c.BitCount / 8 + b)] = char(v >> 8 * b);
      }
    }
  }
  for (int i = 0; i < height; ++i) f += rows[size_t(c.Height < 0 ? i : height - 1 - i)];
  return f + c.Trailer;
}

// The colour a pixel must show, decoded by the rules of the format (channels of fewer than 8
// bits widened by repeating their bits, so that a full channel becomes 255).
TColor ExpectedColor(const BmpCase& c, int x, int y) {
  uint32_t v = RawPixel(c, x, y);
  auto channel = [](uint32_t value, uint32_t mask) -> int {
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    int bits = 0;
    while (mask >> (shift + bits) & 1) ++bits;
    uint32_t level = (value & mask) >> shift;
    if (bits >= 8) return int(level >> (bits - 8));
    uint32_t wide = level << (8 - bits);
    return int(wide | wide >> bits);
  };
  if (c.BitCount <= 8) v = c.Palette[v];
  if (c.BitCount <= 8 || c.BitCount == 24)
    return RGB(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
  std::vector<uint32_t> masks = c.Masks;
  if (masks.empty())
    masks = c.BitCount == 16 ? std::vector<uint32_t>{0x7C00, 0x3E0, 0x1F}
                             : std::vector<uint32_t>{0xFF0000, 0xFF00, 0xFF};
  return RGB(uint8_t(channel(v, masks[0])), uint8_t(channel(v, masks[1])),
             uint8_t(channel(v, masks[2])));
}

std::vector<uint32_t> Palette(int count) {
  std::vector<uint32_t> p;
  for (int i = 0; i < count; ++i)
    p.push_back(uint32_t(i * 0x0A1B2C + (i % 3) * 0x01000000) % 0x04000000);
  return p;
}

std::vector<BmpCase> FileCases() {
  return {
      {.Name = "1 bit, odd width", .Width = 13, .Height = 5, .BitCount = 1, .Palette = Palette(2)},
      {.Name = "4 bits, top-down, short table",
       .Width = 7,
       .Height = -3,
       .BitCount = 4,
       .Palette = Palette(5),
       .ClrUsed = 5},
      {.Name = "8 bits, full table",
       .Width = 5,
       .Height = 4,
       .BitCount = 8,
       .Palette = Palette(256)},
      {.Name = "8 bits, V4 header, gap and trailer",
       .Width = 6,
       .Height = 3,
       .BitCount = 8,
       .HeaderSize = 108,
       .Palette = Palette(9),
       .ClrUsed = 9,
       .Gap = std::string("\x01\x02\x03\x04\x05\x06", 6),
       .Trailer = "end",
       .Reserved = 0xBEEF},
      {.Name = "24 bits, padded rows", .Width = 3, .Height = 3, .BitCount = 24},
      {.Name = "24 bits, top-down", .Width = 5, .Height = -2, .BitCount = 24},
      {.Name = "32 bits, reserved bytes set", .Width = 4, .Height = 3, .BitCount = 32},
      {.Name = "32 bits, bit fields after the header",
       .Width = 3,
       .Height = 2,
       .BitCount = 32,
       .Compression = 3,
       .Masks = {0xFF0000, 0xFF00, 0xFF}},
      {.Name = "32 bits, V5 header, other masks",
       .Width = 2,
       .Height = 2,
       .BitCount = 32,
       .HeaderSize = 124,
       .Compression = 3,
       .Masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
      {.Name = "16 bits, 5-5-5", .Width = 3, .Height = 2, .BitCount = 16},
      {.Name = "16 bits, 5-6-5 bit fields",
       .Width = 5,
       .Height = -2,
       .BitCount = 16,
       .Compression = 3,
       .Masks = {0xF800, 0x7E0, 0x1F}},
  };
}

}  // namespace

TEST(PictureBitmap, FilesOfEveryDepthAreReadAndWrittenBackByteForByte) {
  for (const BmpCase& c : FileCases()) {
    SCOPED_TRACE(c.Name);
    const std::string file = MakeBmp(c);
    TBitmap bitmap;
    LoadFromString(bitmap, file);
    EXPECT_EQ(bitmap.Width(), c.Width);
    EXPECT_EQ(bitmap.Height(), c.Height < 0 ? -c.Height : c.Height);
    EXPECT_EQ(bitmap.BitsPerPixel(), c.BitCount);
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x)
        ASSERT_EQ(bitmap.GetPixel(x, y), ExpectedColor(c, x, y)) << x << "," << y;
    EXPECT_EQ(SaveToString(bitmap), file);

    // Drawing on the pixels keeps the headers; the copy and the stored form keep everything.
    bitmap.SetPixel(0, 0, bitmap.GetPixel(1, 0));
    TBitmap copy;
    copy.Assign(bitmap);
    TStringStream stored;
    copy.WriteData(stored);
    stored.SetPosition(0);
    TBitmap reread;
    reread.ReadData(stored);
    EXPECT_EQ(SaveToString(reread), SaveToString(bitmap));
    EXPECT_EQ(SaveToString(reread).substr(0, 54), file.substr(0, 54));
  }
}

TEST(PictureBitmap, NewBitmapsAreWrittenWithStandardHeadersThatOtherReadersAccept) {
  const struct {
    TPixelFormat Format;
    int BitCount;
    uint32_t PixelStart;
  } formats[] = {{pf1bit, 1, 62},   {pf4bit, 4, 118},  {pf8bit, 8, 1078}, {pf15bit, 16, 54},
                 {pf16bit, 16, 66}, {pf24bit, 24, 54}, {pf32bit, 32, 54}};
  const TColor colors[] = {clBlack, clWhite, clRed, clLime, clBlue, clYellow, clTeal, clGray};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.BitCount);
    TBitmap bitmap;
    bitmap.SetPixelFormat(f.Format);
    bitmap.SetSize(11, 3);
    for (int x = 0; x < 11; ++x) bitmap.SetPixel(x, 1, colors[x % 8]);
    EXPECT_EQ(bitmap.PixelFormat(), f.Format);
    const std::string file = SaveToString(bitmap);
    EXPECT_EQ(GetUInt32LE(file.data() + 10), f.PixelStart);
    EXPECT_EQ(GetUInt16LE(file.data() + 28), f.BitCount);
    EXPECT_EQ(GetUInt32LE(file.data() + 2), file.size());

    QImage outside =
        QImage::fromData(reinterpret_cast<const uchar*>(file.data()), int(file.size()), "BMP");
    ASSERT_FALSE(outside.isNull());
    // Qt widens 5- and 6-bit channels without repeating their high bits.
    const int tolerance = f.BitCount == 16 ? 8 : 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 11; ++x) {
        QRgb p = outside.pixel(x, y);
        TColor c = bitmap.GetPixel(x, y);
        ASSERT_NEAR(qRed(p), GetRValue(c), tolerance) << x << "," << y;
        ASSERT_NEAR(qGreen(p), GetGValue(c), tolerance) << x << "," << y;
        ASSERT_NEAR(qBlue(p), GetBValue(c), tolerance) << x << "," << y;
      }
    EXPECT_EQ(bitmap.GetPixel(0, 0), clWhite);  // new pixels are white in every format

    TBitmap reread;
    LoadFromString(reread, file);
    EXPECT_EQ(SaveToString(reread), file);
  }
}

// Found by fuzzing: 1409613825 x 1852793673 pixels of 32 bits, whose byte count overflows.
const unsigned char OverflowingBmp[] = {
    0x42, 0x4D, 0x7E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00,
    0x28, 0x00, 0x00, 0x00, 0x01, 0x00, 0x05, 0x54, 0x49, 0x63, 0x6F, 0x6E, 0x01, 0x00,
    0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0x6F, 0x54, 0x96, 0x96, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x6F};

TEST(PictureBitmap, DamagedFilesAreRefusedAndLeaveTheBitmapAsItWas) {
  const std::string good = MakeBmp({.Name = "good", .Width = 4, .Height = 2, .BitCount = 24});
  auto patched = [&](size_t at, uint32_t value, int bytes = 4) {
    std::string f = good;
    for (int i = 0; i < bytes; ++i) f[at + size_t(i)] = char(value >> 8 * i);
    return f;
  };
  const struct {
    const char* Name;
    std::string File;
  } cases[] = {{"too short", good.substr(0, 30)},
               {"not BM", "XM" + good.substr(2)},
               {"OS/2 header", patched(14, 12)},
               {"header beyond the file", patched(14, 4000)},
               {"zero width", patched(18, 0)},
               {"negative width", patched(18, uint32_t(-4))},
               {"zero height", patched(22, 0)},
               {"two planes", patched(26, 2, 2)},
               {"7 bits per pixel", patched(28, 7, 2)},
               {"RLE compression", patched(30, 1)},
               {"bit fields on 24 bits", patched(30, 3)},
               {"pixels cut off", good.substr(0, good.size() - 1)},
               {"pixel offset beyond the file", patched(10, 100000)},
               {"huge width", patched(18, 0x7FFFFFFF)},
               {"huge height", patched(22, 0x7FFFFFFF)},
               {"row bytes times height beyond 64 bits",
                std::string(reinterpret_cast<const char*>(OverflowingBmp), sizeof OverflowingBmp)},
               {"table longer than the depth allows", MakeBmp({.Name = "",
                                                               .Width = 2,
                                                               .Height = 2,
                                                               .BitCount = 1,
                                                               .Palette = Palette(2),
                                                               .ClrUsed = 3})},
               {"pixels overlapping the table", [] {
                  std::string f = MakeBmp({.Name = "",
                                           .Width = 2,
                                           .Height = 2,
                                           .BitCount = 8,
                                           .Palette = Palette(4),
                                           .ClrUsed = 4});
                  f[10] = 58;
                  return f;
                }()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap bitmap;
    bitmap.SetSize(3, 1);
    try {
      LoadFromString(bitmap, c.File);
      ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Bitmap image is not valid");
    }
    EXPECT_EQ(bitmap.Width(), 3);
  }
}

TEST(PictureBitmap, FormatsConvertToTheNearestColourOfTheirTables) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(4, 1);
  const TColor colors[] = {RGB(250, 10, 10), RGB(20, 20, 20), RGB(200, 200, 200), RGB(0, 0, 130)};
  for (int x = 0; x < 4; ++x) bitmap.SetPixel(x, 0, colors[x]);

  bitmap.SetPixelFormat(pf4bit);
  EXPECT_EQ(bitmap.Palette().size(), 16u);
  const TColor classic[] = {clRed, clBlack, clSilver, clNavy};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(bitmap.GetPixel(x, 0), classic[x]) << x;

  bitmap.SetPixelFormat(pf1bit);
  const TColor mono[] = {clBlack, clBlack, clWhite, clBlack};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(bitmap.GetPixel(x, 0), mono[x]) << x;

  bitmap.SetPixelFormat(pf32bit);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(bitmap.GetPixel(x, 0), mono[x]) << x;
  EXPECT_THROW(bitmap.SetPixelFormat(pfCustom), EInvalidGraphic);

  const TColor table[] = {clBlue, clYellow};
  bitmap.SetPixelFormat(pf1bit);
  bitmap.SetPalette(table);
  EXPECT_EQ(bitmap.GetPixel(0, 0), clBlue);
  EXPECT_EQ(bitmap.GetPixel(2, 0), clYellow);
  const TColor tooMany[] = {clBlue, clYellow, clRed};
  EXPECT_THROW(bitmap.SetPalette(tooMany), EInvalidGraphicOperation);
}

TEST(PictureBitmap, SizesAndRowsOutsideTheBitmapAreErrors) {
  TBitmap bitmap;
  try {
    bitmap.SetSize(-1, 5);
    ADD_FAILURE();
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "Invalid bitmap size -1 x 5");
  }
  EXPECT_THROW(bitmap.SetSize(100000, 100000), EOutOfResources);
  bitmap.SetSize(2, 2);
  EXPECT_THROW(bitmap.ScanLine(2), EInvalidGraphicOperation);
  EXPECT_EQ(bitmap.GetPixel(2, 0), clNone);
  bitmap.SetPixel(-1, 0, clRed);  // ignored
  EXPECT_EQ(SaveToString(TBitmap()), "");
}

TEST(PictureBitmap, ResizingKeepsThePixelsThatStayInside) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(2, 2);
  bitmap.SetPixel(1, 1, clRed);
  bitmap.SetSize(3, 3);
  EXPECT_EQ(bitmap.GetPixel(1, 1), clRed);
  EXPECT_EQ(bitmap.GetPixel(2, 2), clWhite);
}

TEST(PictureBitmap, TheCanvasPaintsIntoThePixelsAndKeepsItsToolsAcrossResizes) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(20, 10);
  bitmap.Canvas().Brush().SetColor(clRed);
  bitmap.Canvas().FillRect(Rect(2, 2, 5, 5));
  EXPECT_EQ(bitmap.GetPixel(2, 2), clRed);
  EXPECT_EQ(bitmap.GetPixel(4, 4), clRed);
  EXPECT_EQ(bitmap.GetPixel(5, 5), clWhite);
  EXPECT_EQ(bitmap.PixelFormat(), pf24bit);

  bitmap.SetSize(30, 12);
  bitmap.Canvas().FillRect(Rect(25, 0, 30, 1));
  EXPECT_EQ(bitmap.GetPixel(29, 0), clRed);
  EXPECT_EQ(bitmap.GetPixel(3, 3), clRed);

  TBitmap indexed;
  indexed.SetPixelFormat(pf8bit);
  indexed.SetSize(4, 4);
  indexed.Canvas().Brush().SetColor(RGB(1, 2, 3));
  indexed.Canvas().FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(indexed.PixelFormat(), pf32bit);
  EXPECT_EQ(indexed.GetPixel(0, 0), RGB(1, 2, 3));

  TBitmap empty;
  EXPECT_GT(empty.Canvas().TextWidth(std::string_view("abc")), 0);
}

// A program that installed no painting backend gets a clear error instead of a canvas, and the
// bitmap keeps its pixels and format; the canvas comes once a backend is there.
TEST(PictureBitmap, WithoutAPaintingBackendTheCanvasIsRefusedAndThePixelsStay) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(3, 2);
  bitmap.SetPixel(1, 1, clBlack);
  TCanvasDevices* installed = SetCanvasDevices(nullptr);
  try {
    bitmap.Canvas();
    ADD_FAILURE() << "a canvas without a backend";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(std::string(e.what()),
              "This program has no painting backend: its start-up list lacks one");
  }
  SetCanvasDevices(installed);
  EXPECT_EQ(bitmap.PixelFormat(), pf8bit);
  EXPECT_EQ(bitmap.GetPixel(1, 1), clBlack);
  EXPECT_EQ(bitmap.GetPixel(0, 0), clWhite);

  bitmap.Canvas().SetPixel(0, 0, clRed);
  EXPECT_EQ(bitmap.GetPixel(0, 0), clRed);
}

// A program that installs its backend when something first paints: the loader is asked only while
// none is installed, and one that installs none leaves the refusal.
TEST(PictureBitmap, WithoutAPaintingBackendTheLoaderIsAskedForOne) {
  TCanvasDevices* installed = SetCanvasDevices(nullptr);
  int asked = 0;
  SetCanvasDevicesLoader([&] { ++asked; });
  TBitmap bitmap;
  bitmap.SetSize(2, 2);
  EXPECT_THROW(bitmap.Canvas(), EInvalidOperation);
  EXPECT_EQ(asked, 1);

  SetCanvasDevicesLoader([&] {
    ++asked;
    SetCanvasDevices(installed);
  });
  bitmap.Canvas().SetPixel(0, 0, clRed);
  TBitmap other;
  other.SetSize(2, 2);
  other.Canvas().SetPixel(1, 1, clBlue);
  SetCanvasDevicesLoader(nullptr);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(bitmap.GetPixel(0, 0), clRed);
  EXPECT_EQ(other.GetPixel(1, 1), clBlue);
  SetCanvasDevices(installed);
}

TEST(PictureBitmap, TransparentDrawingLeavesOutTheBottomLeftColourOrTheOneSet) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(2, 2);
  for (int i = 0; i < 4; ++i) bitmap.SetPixel(i % 2, i / 2, clLime);
  bitmap.SetPixel(1, 0, clRed);
  EXPECT_EQ(bitmap.TransparentColor(), clLime);
  bitmap.SetTransparent(true);

  TImageCanvas page(4, 2);
  page.StretchDraw(Rect(0, 0, 2, 2), &bitmap);
  EXPECT_EQ(page.GetPixel(0, 0), clWhite);
  EXPECT_EQ(page.GetPixel(1, 0), clRed);

  bitmap.SetTransparentColor(clRed);
  EXPECT_EQ(bitmap.TransparentMode(), tmFixed);
  page.StretchDraw(Rect(2, 0, 4, 2), &bitmap);
  EXPECT_EQ(page.GetPixel(2, 0), clLime);
  EXPECT_EQ(page.GetPixel(3, 0), clWhite);
  bitmap.SetTransparentMode(tmAuto);
  EXPECT_EQ(bitmap.TransparentColor(), clLime);
}

TEST(PictureContainer, FindsClassesByExtensionAndKeepsTheStoredForm) {
  const std::string folder = ::testing::TempDir();
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf8bit);
  bitmap.SetSize(3, 2);
  bitmap.SetPixel(2, 1, clRed);
  bitmap.SaveToFile(folder + "picture.BMP");

  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  picture.LoadFromFile(folder + "picture.BMP");
  ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 3);
  EXPECT_EQ(changes, 1);
  picture.Graphic()->SetWidth(4);
  EXPECT_EQ(changes, 2);

  try {
    picture.LoadFromFile(folder + "picture.xyz");
    ADD_FAILURE();
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Unknown picture file extension (.xyz)");
  }

  TStringStream stored;
  picture.WriteData(stored);
  EXPECT_EQ(stored.DataString().substr(0, 8), "\x07TBitmap");
  EXPECT_EQ(GetInt32LE(stored.DataString().data() + 8), int32_t(stored.DataString().size() - 12));
  stored.SetPosition(0);
  TPicture copy;
  copy.ReadData(stored);
  ASSERT_NE(copy.Graphic(), nullptr);
  EXPECT_EQ(static_cast<TBitmap*>(copy.Graphic())->GetPixel(2, 1), clRed);

  TStringStream unknown(std::string("\x0ETNoSuchPicture", 15) + "whatever");
  copy.ReadData(unknown);
  EXPECT_EQ(copy.Graphic(), nullptr);

  TStringStream shortForm(std::string("\x07TBitmap\x50\x00\x00\x00", 12));
  EXPECT_THROW(copy.ReadData(shortForm), EReadError);
}

TEST(PictureContainer, RegistersFormatsOnceByExtension) {
  const size_t before = TPicture::FileFormats().size();
  TPicture::RegisterFileFormat(".DIB", "Device independent bitmaps",
                               [] { return std::unique_ptr<TGraphic>(new TBitmap); });
  TPicture::RegisterFileFormat("dib", "Device independent bitmaps",
                               [] { return std::unique_ptr<TGraphic>(new TBitmap); });
  const std::vector<TPictureFileFormat> formats = TPicture::FileFormats();
  ASSERT_EQ(formats.size(), before + 1);
  EXPECT_EQ(formats[0].Extension, "bmp");
  EXPECT_EQ(formats.back().Extension, "dib");
  EXPECT_EQ(formats.back().ClassName, "TBitmap");
  EXPECT_NE(TPicture::FindByExtension("Dib"), nullptr);
  EXPECT_NE(TPicture::FindByClassName("tjpegimage"), nullptr);
  EXPECT_EQ(TPicture::FindByClassName("TNoSuchPicture"), nullptr);
}

}  // namespace picture_bitmap_test
