// A PNG picture through the desktop's clipboard: copied as the bitmap it draws (transparent
// pixels white), pasted from a bitmap another program put there, and nothing pasted from a
// clipboard without a picture; without a desktop nothing is copied or pasted.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <memory>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/gui/QtUiService.h"
#include "report/model/vdxpngimage.h"

using namespace report;

namespace {

// Six pixels of distinct colours.
const TColor Colours[2][3] = {{clRed, clLime, clBlue}, {TColor(0x204080), clWhite, clBlack}};

std::unique_ptr<TPNGObject> Picture(int colorType, int bitDepth) {
  auto png = TPNGObject::CreateBlank(colorType, bitDepth, 3, 2);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++) png->SetPixel(x, y, Colours[y][x]);
  return png;
}

// The desktop's UI service, which owns the clipboard, for the length of a test.
class PngClipboardTest : public testing::Test {
protected:
  PngClipboardTest() : Previous(SetUiService(&Desktop)) {}
  ~PngClipboardTest() override { SetUiService(Previous); }

  TQtUiService Desktop;
  TUiService* Previous;
};

TEST_F(PngClipboardTest, ACopyIsTheBitmapThePictureDraws) {
  struct TCase {
    int ColorType;
    int BitDepth;
    TColor Transparent;
  };
  const std::vector<TCase> cases = {
      {COLOR_RGB, 8, clNone},
      {COLOR_PALETTE, 8, clNone},
      {COLOR_GRAYSCALE, 8, clNone},
      {COLOR_RGB, 8, clLime},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ColorType << " transparent " << c.Transparent);
    auto png = Picture(c.ColorType, c.BitDepth);
    if (c.Transparent != clNone) png->SetTransparentColor(c.Transparent);
    QGuiApplication::clipboard()->clear();
    png->SaveToClipboardFormat();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(3, 2));
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < 3; x++) {
        const TColor shown = png->GetPixel(x, y) == c.Transparent ? clWhite : png->GetPixel(x, y);
        EXPECT_EQ(copied.pixel(x, y) | 0xFF000000, Rgb(shown)) << x << "," << y;
      }
  }
}

TEST_F(PngClipboardTest, APasteTakesTheClipboardsBitmapOrLeavesThePicture) {
  QImage other(3, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++) other.setPixel(x, y, Rgb(Colours[y][x]));
  QGuiApplication::clipboard()->setImage(other);
  auto png = TPNGObject::CreateBlank(COLOR_PALETTE, 1, 9, 9);
  ASSERT_TRUE(png->LoadFromClipboardFormat());
  ASSERT_EQ(png->Width(), 3);
  ASSERT_EQ(png->Height(), 2);
  EXPECT_EQ(png->TransparencyMode(), ptmNone);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++) EXPECT_EQ(png->GetPixel(x, y), Colours[y][x]) << x << "," << y;

  QGuiApplication::clipboard()->setText("no picture");
  EXPECT_FALSE(png->LoadFromClipboardFormat());
  EXPECT_EQ(png->Width(), 3);
  EXPECT_EQ(png->GetPixel(2, 0), clBlue);
}

TEST_F(PngClipboardTest, WithoutADesktopNothingIsCopiedOrPasted) {
  SetUiService(nullptr);
  QGuiApplication::clipboard()->setText("kept");
  auto png = Picture(COLOR_RGB, 8);
  png->SaveToClipboardFormat();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");

  QImage other(3, 2, QImage::Format_RGB32);
  other.fill(Qt::black);
  QGuiApplication::clipboard()->setImage(other);
  EXPECT_FALSE(png->LoadFromClipboardFormat());
  EXPECT_EQ(png->GetPixel(2, 0), clBlue);
}

}  // namespace
