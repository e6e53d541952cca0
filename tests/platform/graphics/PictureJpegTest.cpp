// JPEG pictures: compression at a quality and decoding close to the original, checked against
// Qt's own JPEG reader; damaged files raising the library's error number; the stored form; and
// CMYK files as print shops write them.

#include <gtest/gtest.h>
#include <jerror.h>
#include <jpeglib.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PictureTestBytes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Jpeg.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

namespace picture_jpeg_test {
namespace {

using namespace picture_test_bytes;

std::unique_ptr<TBitmap> Gradient(int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap->SetPixel(x, y, RGB(uint8_t(x * 4), uint8_t(y * 5), uint8_t(128 + (x - y))));
  return bitmap;
}

double MeanError(const TPixelImage& image, const TBitmap& original) {
  double sum = 0;
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      const uint32_t p = image.Row(y)[x];
      const TColor c = original.GetPixel(x, y);
      sum += std::abs(int(p >> 16 & 0xFF) - GetRValue(c)) +
             std::abs(int(p >> 8 & 0xFF) - GetGValue(c)) + std::abs(int(p & 0xFF) - GetBValue(c));
    }
  return sum / (3.0 * image.Width * image.Height);
}

// The offset of a segment's first byte after its marker (FF xx).
size_t SegmentAt(const std::string& jpeg, unsigned char marker) {
  const size_t at = jpeg.find(std::string{char(0xFF), char(marker)});
  EXPECT_NE(at, std::string::npos);
  return at + 2;
}

std::string CmykJpeg(const unsigned char inks[2][4]) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = 16;
  info.image_height = 8;
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  unsigned char row[16 * 4];
  for (int x = 0; x < 16; ++x)
    for (int k = 0; k < 4; ++k) row[x * 4 + k] = inks[x / 8][k];
  for (int y = 0; y < 8; ++y) {
    JSAMPROW r = row;
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string data(reinterpret_cast<char*>(out), size);
  std::free(out);
  return data;
}

}  // namespace

TEST(PictureJpeg, CompressesAtTheQualitySetAndDecodesCloseToTheOriginal) {
  const std::unique_ptr<TBitmap> gradient = Gradient(64, 48);
  const TBitmap& original = *gradient;
  std::string files[2];
  const int qualities[2] = {95, 20};
  for (int i = 0; i < 2; ++i) {
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(qualities[i]);
    jpeg.Assign(original);
    EXPECT_EQ(jpeg.Width(), 64);
    files[i] = SaveToString(jpeg);
    ASSERT_GT(files[i].size(), 4u);
    EXPECT_EQ(files[i].substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(files[i].substr(files[i].size() - 2), "\xFF\xD9");

    TJPEGImage reread;
    LoadFromString(reread, files[i]);
    EXPECT_EQ(reread.Width(), 64);
    EXPECT_EQ(reread.Height(), 48);
    const TPixelImage pixels = reread.ToImage();
    EXPECT_LT(MeanError(pixels, original), i == 0 ? 2.0 : 8.0);
    EXPECT_EQ(pixels.Row(10)[10] >> 24, 0xFFu);
    EXPECT_EQ(SaveToString(reread), files[i]);

    QImage outside = QImage::fromData(reinterpret_cast<const uchar*>(files[i].data()),
                                      int(files[i].size()), "JPEG");
    ASSERT_FALSE(outside.isNull());
    const QRgb p = outside.pixel(40, 30);
    const uint32_t ours = pixels.Row(30)[40];
    EXPECT_NEAR(qRed(p), int(ours >> 16 & 0xFF), 2);
    EXPECT_NEAR(qGreen(p), int(ours >> 8 & 0xFF), 2);
    EXPECT_NEAR(qBlue(p), int(ours & 0xFF), 2);
  }
  EXPECT_LT(files[1].size(), files[0].size());

  TJPEGImage jpeg;
  LoadFromString(jpeg, files[0]);
  TBitmap bitmap;
  bitmap.Assign(jpeg);
  EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
  EXPECT_EQ(bitmap.GetPixel(5, 5),
            RGB(uint8_t(jpeg.ToImage().Row(5)[5] >> 16), uint8_t(jpeg.ToImage().Row(5)[5] >> 8),
                uint8_t(jpeg.ToImage().Row(5)[5])));
}

// Found by fuzzing: 106 bytes whose headers promise 4608 x 29200 CMYK pixels.
const unsigned char PromisingJpeg[] = {
    0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x08, 0x06, 0x06, 0x07, 0x06, 0x05, 0x08, 0x07, 0x07,
    0x07, 0x09, 0x09, 0x0C, 0x0A, 0x08, 0x0D, 0x0C, 0x0B, 0x0B, 0xFF, 0xFF, 0xFF, 0x19, 0x12, 0x13,
    0x0F, 0x14, 0x1D, 0x1A, 0x1F, 0x1E, 0x1D, 0x1A, 0x1C, 0x20, 0x24, 0x2E, 0x27, 0x20, 0x22, 0x2C,
    0x23, 0x1C, 0x1C, 0x28, 0x37, 0x29, 0x2C, 0x30, 0x31, 0x34, 0x34, 0x34, 0x1F, 0x27, 0x39, 0x3D,
    0x38, 0x32, 0x3C, 0x2E, 0x33, 0x34, 0x32, 0xFF, 0xC0, 0x00, 0x14, 0x08, 0x12, 0x00, 0x72, 0x10,
    0x04, 0x43, 0x11, 0x00, 0x4D, 0x11, 0x00, 0x59, 0x11, 0x00, 0x4B, 0x11, 0x00, 0xFF, 0xDA, 0x00,
    0x0E, 0x04, 0x43, 0x00, 0x4D, 0x00, 0x59, 0x00, 0x4B, 0x00};

TEST(PictureJpeg, DamagedFilesRaiseTheLibrarysErrorNumber) {
  TJPEGImage source;
  source.Assign(*Gradient(16, 16));
  const std::string good = SaveToString(source);
  const size_t sof = SegmentAt(good, 0xC0);
  auto patched = [&](size_t at, char value) {
    std::string f = good;
    f[at] = value;
    return f;
  };
  const struct {
    const char* Name;
    std::string File;
    int Code;
  } cases[] = {
      {"empty", "", JERR_INPUT_EMPTY},
      {"not a JPEG file", "GIF89a\x01\x00\x01\x00", JERR_NO_SOI},
      {"only the start marker", "\xFF\xD8", JERR_NO_IMAGE},
      {"12-bit samples", patched(sof + 2, 12), JERR_BAD_PRECISION},
      {"zero width", patched(sof + 5, 0).replace(sof + 6, 1, 1, '\0'), JERR_EMPTY_IMAGE},
      {"far more pixels than the bytes can hold",
       std::string(reinterpret_cast<const char*>(PromisingJpeg), sizeof PromisingJpeg),
       JWRN_JPEG_EOF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TJPEGImage jpeg;
    jpeg.Assign(source);
    try {
      LoadFromString(jpeg, c.File);
      ADD_FAILURE() << "no error";
    } catch (const EJPEG& e) {
      EXPECT_EQ(e.Message(), Format("JPEG error #%d", {c.Code}));
    }
    EXPECT_EQ(jpeg.Width(), 16);
  }

  // A file cut inside its pixel data still decodes, the missing part grey, as it always did.
  TJPEGImage cut;
  LoadFromString(cut, good.substr(0, SegmentAt(good, 0xDA) + 16));
  EXPECT_EQ(cut.ToImage().Width, 16);

  // A blank picture packs dozens of pixels into a byte, and still loads.
  TBitmap white;
  white.SetSize(512, 512);
  TJPEGImage blank;
  blank.Assign(white);
  LoadFromString(blank, SaveToString(blank));
  EXPECT_EQ(blank.ToImage().Pixels[512 * 300], 0xFFFFFFFFu);

  // Headers promising more pixels than a picture may take are refused before any allocation,
  // even in a file long enough to hold them.
  std::string huge = good + std::string(1100000, '\0');
  huge[sof + 3] = huge[sof + 5] = char(0xFF);  // 65500 x 65500, the library's largest size
  huge[sof + 4] = huge[sof + 6] = char(0xDC);
  TJPEGImage big;
  LoadFromString(big, huge);
  EXPECT_EQ(big.Width(), 65500);
  EXPECT_THROW(big.ToImage(), EOutOfResources);
}

TEST(PictureJpeg, KeepsItsStoredFormAndItsSize) {
  TPicture picture;
  TJPEGImage jpeg;
  jpeg.Assign(*Gradient(8, 4));
  picture.SetGraphic(&jpeg);
  TStringStream stored;
  picture.WriteData(stored);
  const std::string data = stored.DataString();
  EXPECT_EQ(data.substr(0, 11), "\x0ATJPEGImage");
  EXPECT_EQ(GetInt32LE(data.data() + 11), int32_t(data.size() - 15));
  EXPECT_EQ(data.substr(15, 2), "\xFF\xD8");

  stored.SetPosition(0);
  TPicture copy;
  copy.ReadData(stored);
  ASSERT_NE(dynamic_cast<TJPEGImage*>(copy.Graphic()), nullptr);
  EXPECT_EQ(copy.Width(), 8);
  EXPECT_EQ(copy.Height(), 4);
  try {
    copy.Graphic()->SetWidth(10);
    ADD_FAILURE();
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "Cannot change the size of a JPEG image");
  }
  jpeg.SetCompressionQuality(0);
  EXPECT_EQ(jpeg.CompressionQuality(), 1);
}

TEST(PictureJpeg, CmykFilesWithTheAdobeMarkerHaveTheirInksInverted) {
  // Cyan on the left, black on the right, stored inverted as Adobe's writers store inks.
  const unsigned char inks[2][4] = {{0, 255, 255, 255}, {255, 255, 255, 0}};
  TJPEGImage jpeg;
  LoadFromString(jpeg, CmykJpeg(inks));
  const TPixelImage image = jpeg.ToImage();
  const uint32_t cyan = image.Row(4)[3], black = image.Row(4)[12];
  EXPECT_NEAR(int(cyan >> 16 & 0xFF), 0, 4);
  EXPECT_NEAR(int(cyan >> 8 & 0xFF), 255, 4);
  EXPECT_NEAR(int(cyan & 0xFF), 255, 4);
  EXPECT_LT(int(black >> 16 & 0xFF) + int(black >> 8 & 0xFF) + int(black & 0xFF), 12);
}

}  // namespace picture_jpeg_test
