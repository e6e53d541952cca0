// Pen, brush and font values: the font's Height/Size link, Assign across resolutions, change
// notifications and the brush's colour rule.
#include <gtest/gtest.h>

#include <climits>

#include "platform/graphics/GraphicsObjects.h"

namespace {

TEST(GraphicsObjectsTest, MulDivRoundsHalfAwayFromZeroAndNeverOverflows) {
  const struct {
    int a, b, c, result;
  } cases[] = {{10, 96, 72, 13},
               {-13, 72, 96, -10},
               {5, 1, 2, 3},
               {-5, 1, 2, -3},
               {5, 1, -2, -3},
               {INT_MAX, INT_MAX, 1, INT_MAX},
               {INT_MIN, INT_MAX, 1, INT_MIN},
               {INT_MIN, -1, 1, INT_MAX},
               {7, 3, 0, -1}};
  for (auto [a, b, c, result] : cases)
    EXPECT_EQ(MulDiv(a, b, c), result) << a << " " << b << " " << c;
}

TEST(GraphicsObjectsTest, FontSizeAndHeightFollowPixelsPerInch) {
  const struct {
    int pixelsPerInch, size, height;
  } cases[] = {{96, 10, -13}, {96, 8, -11},  {600, 10, -83},
               {300, 9, -38}, {72, 12, -12}, {0, 10, -13}};
  for (auto [pixelsPerInch, size, height] : cases) {
    TFont font;
    font.SetPixelsPerInch(pixelsPerInch);
    font.SetSize(size);
    EXPECT_EQ(font.Height(), height) << pixelsPerInch << " " << size;
    EXPECT_EQ(font.Size(), size) << pixelsPerInch << " " << size;
  }
  TFont font;
  font.SetHeight(INT_MIN);
  font.SetSize(INT_MIN);
  EXPECT_EQ(font.Height(), INT_MAX);
}

TEST(GraphicsObjectsTest, FontAssignKeepsItsResolutionAndThePointSize) {
  TFont screen;
  screen.SetName("Arial");
  screen.SetSize(10);
  screen.SetStyle({fsBold, fsUnderline});
  screen.SetColor(clRed);
  screen.SetCharset(ANSI_CHARSET);
  screen.SetPitch(fpFixed);
  screen.SetOrientation(900);
  TFont printer;
  printer.SetPixelsPerInch(600);
  printer.Assign(screen);
  EXPECT_EQ(printer.PixelsPerInch(), 600);
  EXPECT_EQ(printer.Height(), -83);
  EXPECT_EQ(printer.Size(), 10);
  EXPECT_EQ(printer.Name(), "Arial");
  EXPECT_EQ(printer.Style(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(printer.Style().Bits(), 5u);
  EXPECT_EQ(printer.Color(), clRed);
  EXPECT_EQ(printer.Charset(), ANSI_CHARSET);
  EXPECT_EQ(printer.Pitch(), fpFixed);
  EXPECT_EQ(printer.Orientation(), 900);
  TFont sameResolution;
  screen.SetHeight(-14);
  sameResolution.Assign(screen);
  EXPECT_EQ(sameResolution.Height(), -14);
}

TEST(GraphicsObjectsTest, ChangesNotifyOncePerRealChange) {
  TFont font;
  TPen pen;
  TBrush brush;
  int changes = 0;
  auto count = [&changes](TObject*) { ++changes; };
  font.OnChange = pen.OnChange = brush.OnChange = count;
  font.SetSize(font.Size());
  pen.SetColor(clBlack);
  pen.SetWidth(-3);
  brush.SetStyle(bsSolid);
  EXPECT_EQ(changes, 0);
  font.SetName("Courier New");
  pen.SetMode(pmXor);
  brush.SetStyle(bsCross);
  font.SetPixelsPerInch(300);
  EXPECT_EQ(changes, 3);
  TFont other;
  font.Assign(other);
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(pen.Width(), 1);
}

TEST(GraphicsObjectsTest, GivingAClearBrushAColourMakesItSolid) {
  TBrush brush;
  brush.SetStyle(bsClear);
  brush.SetColor(clWhite);
  EXPECT_EQ(brush.Style(), bsSolid);
  brush.SetStyle(bsDiagCross);
  brush.SetColor(clRed);
  EXPECT_EQ(brush.Style(), bsDiagCross);
}

TEST(GraphicsObjectsTest, FontStylesKeepOnlyTheFourStyleBits) {
  TFontStyles styles = TFontStyles::FromBits(0xFF);
  EXPECT_EQ(styles.Bits(), 15u);
  styles.Exclude(fsItalic);
  EXPECT_FALSE(styles.Contains(fsItalic));
  EXPECT_TRUE(styles.Contains(fsStrikeOut));
  EXPECT_EQ((TFontStyles{fsBold} | TFontStyles{fsItalic}).Bits(), 3u);
}

}  // namespace
