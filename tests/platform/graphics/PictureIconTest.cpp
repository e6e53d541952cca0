// Icon files: the image shown, its transparency from the AND mask or the alpha channel (checked
// against Qt's own icon reader), the file kept byte for byte, PNG images and damaged files
// refused. The icons are built here field by field.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PictureTestBytes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/rtl/Streams.h"

namespace picture_icon_test {
namespace {

using namespace picture_test_bytes;

struct IconImage {
  int Size = 16;
  int BitCount = 8;
  std::vector<uint32_t> Palette = {};
  // The stored value of a pixel: a table index, or 0xAARRGGBB for 24 and 32 bits.
  std::function<uint32_t(int x, int y)> Value = [](int, int) { return 0u; };
  std::function<bool(int x, int y)> Masked = [](int, int) { return false; };
  bool Png = false;
};

std::string IconDib(const IconImage& image) {
  std::string d;
  const int n = image.Size;
  Put32(d, 40);
  Put32(d, uint32_t(n));
  Put32(d, uint32_t(2 * n));
  Put16(d, 1);
  Put16(d, uint32_t(image.BitCount));
  for (int i = 0; i < 6; ++i) Put32(d, i == 4 ? uint32_t(image.Palette.size()) : 0);
  for (uint32_t q : image.Palette) Put32(d, q);
  const int colorStride = (n * image.BitCount + 31) / 32 * 4, maskStride = (n + 31) / 32 * 4;
  for (int y = n - 1; y >= 0; --y) {
    std::string row(size_t(colorStride), '\0');
    for (int x = 0; x < n; ++x) {
      const uint32_t v = image.Value(x, y);
      if (image.BitCount == 4)
        row[size_t(x / 2)] = char(row[size_t(x / 2)] | v << (x % 2 ? 0 : 4));
      else
        for (int b = 0; b < image.BitCount / 8; ++b)
          row[size_t(x * image.BitCount / 8 + b)] = char(v >> 8 * b);
    }
    d += row;
  }
  for (int y = n - 1; y >= 0; --y) {
    std::string row(size_t(maskStride), '\0');
    for (int x = 0; x < n; ++x)
      if (image.Masked(x, y)) row[size_t(x / 8)] = char(row[size_t(x / 8)] | 0x80 >> x % 8);
    d += row;
  }
  return d;
}

std::string MakeIcon(const std::vector<IconImage>& images) {
  std::string directory, data;
  Put16(directory, 0);
  Put16(directory, 1);
  Put16(directory, uint32_t(images.size()));
  uint32_t offset = 6 + 16 * uint32_t(images.size());
  for (const IconImage& image : images) {
    const std::string bytes =
        image.Png ? std::string("\x89PNG\r\n\x1A\n", 8) + std::string(40, 'p') : IconDib(image);
    directory.push_back(char(image.Size));
    directory.push_back(char(image.Size));
    directory.push_back(char(image.BitCount < 8 ? 1 << image.BitCount : 0));
    directory.push_back(0);
    Put16(directory, 1);
    Put16(directory, uint32_t(image.BitCount));
    Put32(directory, uint32_t(bytes.size()));
    Put32(directory, offset);
    offset += uint32_t(bytes.size());
    data += bytes;
  }
  return directory + data;
}

const std::vector<uint32_t> Grays = [] {
  std::vector<uint32_t> p;
  for (uint32_t i = 0; i < 16; ++i) p.push_back(i * 0x111111);
  return p;
}();

IconImage Masked8Bit() {
  IconImage image{.Size = 16, .BitCount = 8, .Palette = Grays};
  image.Value = [](int x, int y) { return uint32_t(x + y) % 16; };
  image.Masked = [](int x, int y) { return x < 4 || y == 7; };
  return image;
}

IconImage Alpha32Bit(int size) {
  IconImage image{.Size = size, .BitCount = 32};
  image.Value = [](int x, int y) { return uint32_t(x * 8) << 24 | uint32_t(y * 8) << 8 | 0x40; };
  image.Masked = [](int, int) { return true; };  // alpha decides; the mask is ignored
  return image;
}

}  // namespace

TEST(PictureIcon, ShowsTheImageClosestTo32PixelsAndKeepsTheFile) {
  IconImage small{.Size = 16, .BitCount = 4, .Palette = Grays};
  IconImage png{.Size = 48, .BitCount = 32, .Png = true};
  IconImage paletted = Masked8Bit();
  paletted.Size = 32;
  const std::string file = MakeIcon({small, png, paletted, Alpha32Bit(32)});
  TIcon icon;
  LoadFromString(icon, file);
  EXPECT_EQ(icon.Width(), 32);
  EXPECT_EQ(icon.Height(), 32);
  const TPixelImage image = icon.ToImage();
  EXPECT_EQ(image.Row(3)[5], 0x28001840u);  // the 32-bit image, alpha as stored
  EXPECT_EQ(SaveToString(icon), file);

  TPicture picture;
  picture.SetGraphic(&icon);
  TStringStream stored;
  picture.WriteData(stored);
  EXPECT_EQ(stored.DataString(), "\x05TIcon" + file);
}

TEST(PictureIcon, TheMaskOrTheAlphaChannelMakesPixelsTransparent) {
  // Qt reads a 32-bit image whose alpha bytes are all 0 as invisible; the system used the mask
  // for those, so there the mask is the reference.
  const struct {
    const char* Name;
    IconImage Image;
    bool MaskDecides;
  } cases[] = {
      {"8 bits with a mask", Masked8Bit(), false},
      {"32 bits with alpha", Alpha32Bit(16), false},
      {"32 bits without alpha",
       [] {
         IconImage image = Masked8Bit();
         image.BitCount = 32;
         image.Palette.clear();
         image.Value = [](int x, int y) { return uint32_t(x * 16) << 16 | uint32_t(y * 16); };
         return image;
       }(),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = MakeIcon({c.Image});
    TIcon icon;
    LoadFromString(icon, file);
    const TPixelImage ours = icon.ToImage();
    const QImage outside =
        QImage::fromData(reinterpret_cast<const uchar*>(file.data()), int(file.size()), "ICO")
            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(outside.isNull());
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint32_t p = ours.Row(y)[x];
        const QRgb q = outside.pixel(x, y);
        const uint32_t alpha = c.MaskDecides ? (c.Image.Masked(x, y) ? 0 : 255) : qAlpha(q);
        ASSERT_EQ(p >> 24, alpha) << x << "," << y;
        const uint32_t color = c.MaskDecides ? c.Image.Value(x, y) : q;
        if (alpha == 255) {
          ASSERT_EQ(p & 0xFFFFFF, color & 0xFFFFFF) << x << "," << y;
        }
      }
  }
}

TEST(PictureIcon, DrawsBlendedOverTheCanvas) {
  IconImage image{.Size = 1, .BitCount = 32};
  image.Value = [](int, int) { return 0x80000000u; };  // black at half alpha
  TIcon icon;
  LoadFromString(icon, MakeIcon({image}));
  TImageCanvas page(2, 1);
  page.StretchDraw(Rect(0, 0, 1, 1), &icon);
  EXPECT_NEAR(GetRValue(page.GetPixel(0, 0)), 127, 2);
  EXPECT_EQ(page.GetPixel(1, 0), clWhite);
}

TEST(PictureIcon, RefusesPngImagesAndDamagedFiles) {
  const std::string good = MakeIcon({Masked8Bit()});
  auto patched = [&](size_t at, uint32_t value, int bytes) {
    std::string f = good;
    for (int i = 0; i < bytes; ++i) f[at + size_t(i)] = char(value >> 8 * i);
    return f;
  };
  const size_t dib = 6 + 16;
  const struct {
    const char* Name;
    std::string File;
    const char* Message;
  } cases[] = {
      {"PNG image shown", MakeIcon({IconImage{.Size = 32, .BitCount = 32, .Png = true}}),
       "PNG images inside icons are not supported"},
      {"empty", "", "Icon image is not valid"},
      {"a cursor", patched(2, 2, 2), "Icon image is not valid"},
      {"no images", patched(4, 0, 2), "Icon image is not valid"},
      {"directory cut off", good.substr(0, 12), "Icon image is not valid"},
      {"image beyond the file", patched(6 + 12, 0xFFFF0, 4), "Icon image is not valid"},
      {"image header too short", patched(dib, 12, 4), "Icon image is not valid"},
      {"16 bits per pixel", patched(dib + 14, 16, 2), "Icon image is not valid"},
      {"compressed", patched(dib + 16, 1, 4), "Icon image is not valid"},
      {"table longer than the depth allows", patched(dib + 32, 300, 4), "Icon image is not valid"},
      {"colours cut off", patched(6 + 8, 40 + 64 + 100, 4), "Icon image is not valid"},
      {"huge width", patched(dib + 4, 0x7FFFFFFF, 4), "Icon image is not valid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TIcon icon;
    LoadFromString(icon, good);
    try {
      LoadFromString(icon, c.File);
      ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
    EXPECT_EQ(SaveToString(icon), good);
  }
}

TEST(PictureIcon, CannotBeResizedNorMadeFromOtherPictures) {
  TIcon icon;
  LoadFromString(icon, MakeIcon({Alpha32Bit(16)}));
  try {
    icon.SetHeight(20);
    ADD_FAILURE();
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "Cannot change the size of an icon");
  }
  icon.SetTransparent(false);
  EXPECT_TRUE(icon.Transparent());

  TBitmap bitmap;
  bitmap.Assign(icon);
  EXPECT_EQ(bitmap.Width(), 16);
  EXPECT_EQ(bitmap.GetPixel(1, 2), RGB(0, 16, 0x40));
  try {
    icon.Assign(bitmap);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TBitmap to a TIcon");
  }
}

}  // namespace picture_icon_test
