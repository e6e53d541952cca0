// The canvas: what the recording backend writes for each call, and what the image backend
// paints, checked at single pixels (rectangles, clipping, rotated text, pen modes, hatches,
// dashes, pictures, text placement).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/TextRunCanvas.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/rtl/Exceptions.h"

namespace {

bool Dark(TColor c) { return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128; }

// Dark pixels inside [left, right) x [top, bottom).
int DarkPixels(TCanvas& canvas, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) count += Dark(canvas.GetPixel(x, y));
  return count;
}

std::string Widths(TCanvas& canvas, std::u16string_view text) {
  std::string result;
  for (char16_t c : text) {
    if (!result.empty()) result += ',';
    result += std::to_string(canvas.ScaledFont().CharWidth(c));
  }
  return result;
}

TEST(CanvasTest, RecordingWritesCallsAndChangedToolsOnly) {
  TRecordingCanvas canvas;
  canvas.Pen().SetColor(clRed);
  canvas.Pen().SetWidth(2);
  canvas.Rectangle(50, 40, 10, 10);
  canvas.Brush().SetStyle(bsClear);
  canvas.Ellipse(0, 0, 10, 8);
  canvas.MoveTo(1, 1);
  canvas.LineTo(5, 5);
  canvas.FillRect(TRect{0, 0, 0, 5});
  const TPoint one[] = {{1, 1}};
  canvas.Polygon(one);
  canvas.Save();
  canvas.SetClipRect(TRect{0, 0, 100, 100});
  canvas.Pen().SetColor(clBlue);
  canvas.Restore();
  canvas.LineTo(6, 6);
  const TPoint points[] = {{0, 0}, {4, 0}, {2, 3}};
  canvas.Polyline(points);
  canvas.Pie(0, 0, 20, 20, 20, 10, 10, 0);
  canvas.Brush().SetColor(clYellow);
  canvas.FrameRect(TRect{1, 2, 3, 4});
  canvas.Font().SetName("Arial");
  canvas.Font().SetSize(10);
  canvas.Font().SetStyle({fsBold});
  canvas.TextOut(10, 20, "Bo");
  std::uint32_t pixels[4] = {};
  canvas.DrawImage(TRect{0, 0, 4, 4}, TImageData{2, 2, 8, pixels}, clWhite);
  canvas.SetClipRegion({});
  canvas.SetPixel(3, 4, clLime);

  EXPECT_EQ(canvas.Text(),
            "Pen clRed 2 psSolid pmCopy\n"
            "Brush clWhite bsSolid\n"
            "Rectangle 10,10,50,40\n"
            "Brush clWhite bsClear\n"
            "Ellipse 0,0,10,8\n"
            "Line 1,1,5,5\n"
            "Save\n"
            "Clip 0,0,100,100\n"
            "Clip none\n"
            "Restore\n"
            "Line 5,5,6,6\n"
            "Polyline 0,0 4,0 2,3\n"
            "Pie 0,0,20,20 20,10 10,0\n"
            "Brush clYellow bsSolid\n"
            "FrameRect 1,2,3,4\n"
            "Font \"Arial\" -13 [fsBold] clWindowText 0\n"
            "TextOut 10,20 \"Bo\" " +
                Widths(canvas, u"Bo") +
                "\n"
                "Image 0,0,4,4 2x2 clWhite\n"
                "Clip empty\n"
                "SetPixel 3,4 clLime\n");
  EXPECT_EQ(canvas.PenPos(), (TPoint{10 + canvas.TextWidth("Bo"), 20}));
  EXPECT_EQ(canvas.Pen().Color(), clRed);
  EXPECT_FALSE(canvas.ClipRegion().has_value() && !canvas.ClipRegion()->empty());
}

TEST(CanvasTest, TextCallsPlaceAndClipTheirText) {
  TRecordingCanvas canvas;
  canvas.Font().SetName("Liberation Sans");
  canvas.Font().SetSize(10);
  TSize extent = canvas.TextExtent(u"Bo");
  const TRect box{0, 0, 100, 30};
  const struct {
    unsigned formats;
    int x, y;
    const char* clip;
  } cases[] = {
      {tfLeft | tfTop, 0, 0, " clipped 0,0,100,30"},
      {tfCenter | tfVerticalCenter, (100 - extent.cx) / 2, (30 - extent.cy) / 2,
       " clipped 0,0,100,30"},
      {tfRight | tfBottom | tfNoClip, 100 - extent.cx, 30 - extent.cy, ""},
  };
  for (const auto& c : cases) {
    canvas.Clear();
    canvas.TextRect(box, "Bo", c.formats);
    EXPECT_EQ(canvas.Lines().back(), "TextOut " + std::to_string(c.x) + "," + std::to_string(c.y) +
                                         c.clip + " \"Bo\" " + Widths(canvas, u"Bo"));
  }
  canvas.Clear();
  canvas.TextRect(box, 5, 6, "Bo");
  const int advances[] = {7, 8, 9};
  canvas.ExtTextOut(1, 2, 0, nullptr, u"abc", advances);
  EXPECT_EQ(canvas.Lines()[2],
            "TextOut 5,6 clipped 0,0,100,30 opaque 0,0,100,30 \"Bo\" " + Widths(canvas, u"Bo"));
  EXPECT_EQ(canvas.Lines()[3], "TextOut 1,2 \"abc\" 7,8,9");
  EXPECT_EQ(canvas.PenPos(), (TPoint{0, 0}));
  try {
    canvas.ExtTextOut(1, 2, 0, nullptr, u"abcd", advances);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "3 advances given for a text of 4 characters");
  }
  std::vector<int> extents(1);
  EXPECT_THROW(canvas.TextExtents(u"ab", extents), Exception);
}

TEST(CanvasTest, TextRunsKeepTheirTextAndTheCellTheyCover) {
  TTextRunCanvas canvas;
  canvas.Font().SetName("Liberation Sans");
  canvas.Font().SetSize(10);
  const TSize extent = canvas.TextExtent(u"Bo");
  canvas.Rectangle(0, 0, 50, 50);
  canvas.TextOut(10, 20, u"Bo");
  const TRect narrow{12, 0, 14, 100};
  canvas.ExtTextOut(10, 20, ETO_CLIPPED, &narrow, u"Bo");
  const TRect elsewhere{200, 200, 300, 300};
  canvas.ExtTextOut(10, 20, ETO_CLIPPED, &elsewhere, u"gone");
  canvas.Font().SetOrientation(900);
  canvas.TextOut(10, 100, u"Bo");
  ASSERT_EQ(canvas.Runs().size(), 3u);
  EXPECT_EQ(canvas.Runs()[0].Text, u"Bo");
  EXPECT_EQ(canvas.Runs()[0].Bounds, (TRect{10, 20, 10 + extent.cx, 20 + extent.cy}));
  EXPECT_EQ(canvas.Runs()[1].Bounds, (TRect{12, 20, 14, 20 + extent.cy}));
  EXPECT_EQ(canvas.Runs()[2].Bounds, (TRect{10, 100 - extent.cx, 10 + extent.cy, 100}));
}

TEST(CanvasTest, ImagePageShowsRectangleRotatedTextAndClip) {
  TImageCanvas page(240, 240);
  page.Pen().SetColor(clRed);
  page.Brush().SetColor(clBlue);
  page.Rectangle(10, 10, 50, 40);
  for (auto [x, y] : {std::pair{10, 10}, {49, 10}, {49, 39}, {10, 39}})
    EXPECT_EQ(page.GetPixel(x, y), clRed) << x << "," << y;
  for (auto [x, y] : {std::pair{50, 10}, {10, 40}, {9, 9}, {50, 40}})
    EXPECT_EQ(page.GetPixel(x, y), clWhite) << x << "," << y;
  EXPECT_EQ(page.GetPixel(11, 11), clBlue);
  EXPECT_EQ(page.GetPixel(30, 25), clBlue);

  page.Brush().SetColor(clGreen);
  page.SetClipRect(TRect{60, 10, 80, 30});
  page.FillRect(TRect{0, 0, 240, 100});
  const TRect region[] = {{0, 50, 10, 60}, {20, 50, 30, 60}};
  page.SetClipRegion(region);
  page.FillRect(TRect{0, 0, 240, 100});
  page.ResetClip();
  for (auto [x, y] : {std::pair{60, 10}, {79, 29}, {5, 55}, {25, 55}})
    EXPECT_EQ(page.GetPixel(x, y), clGreen) << x << "," << y;
  for (auto [x, y] : {std::pair{59, 15}, {80, 29}, {60, 30}, {15, 55}, {30, 25}})
    EXPECT_NE(page.GetPixel(x, y), clGreen) << x << "," << y;

  page.Brush().SetStyle(bsClear);
  page.Font().SetName("Liberation Sans");
  page.Font().SetSize(20);
  page.Font().SetColor(clBlack);
  page.Font().SetOrientation(900);
  page.TextOut(100, 180, "HHHH");
  int width = page.TextWidth("HHHH");
  int height = page.TextHeight("HHHH");
  EXPECT_GT(DarkPixels(page, 100, 180 - width, 100 + height, 181), 400);
  EXPECT_EQ(DarkPixels(page, 101, 181, 100 + width, 181 + height), 0);
  // The first letter's left stem lies across the text's direction once rotated: a
  // horizontal bar just above the start point.
  EXPECT_GE(DarkPixels(page, 100, 176, 100 + height, 177), 12);
  EXPECT_EQ(DarkPixels(page, 102, 185, 105, 205), 0);
}

// A symbol font Linux lacks draws and measures each code as the character it stands for, in
// the font that has it; a code without an equivalent, and text in other fonts, stay as they are.
TEST(CanvasTest, SymbolFontCodesAreDrawnAsTheirCharacters) {
  const struct {
    const char* Family;
    std::string Ansi;
    std::u16string Shown;
  } cases[] = {{"Wingdings", "\"", u"\u2702"},
               {"WINGDINGS", "\xFC\x81", u"\u2714\u2460"},
               {"Symbol", "ap\xA5", u"\u03B1\u03C0\u221E"},
               {"Wingdings", "\x30", u"\x30"},
               {"Arial", "\"", u"\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Family + (" " + c.Ansi));
    TImageCanvas symbol(80, 40), shown(80, 40);
    symbol.Font().SetName(c.Family);
    shown.Font().SetName(MapFontFamily(c.Family));
    for (TImageCanvas* canvas : {&symbol, &shown}) {
      canvas->Brush().SetStyle(bsClear);
      canvas->Font().SetSize(14);
    }
    symbol.TextOut(2, 2, c.Ansi);
    shown.TextOut(2, 2, c.Shown);
    EXPECT_EQ(symbol.TextWidth(c.Ansi), shown.TextWidth(c.Shown));
    EXPECT_GT(DarkPixels(symbol, 0, 0, 80, 40), 0);
    EXPECT_TRUE(symbol.Image() == shown.Image());
  }
  EXPECT_EQ(MapSymbolText("Wingdings", u"\uF022\u201A"), u"\u2702\u2461");
}

TEST(CanvasTest, PenModesCombineWithTheDestination) {
  const TColor cyan = RGB(0, 255, 255);
  const TColor results[] = {clBlack, clWhite, clWhite, clBlack, clRed, cyan, clRed, clBlack,
                            clWhite, cyan,    clWhite, clBlack, clRed, cyan, cyan,  clRed};
  for (int mode = pmBlack; mode <= pmNotXor; ++mode) {
    TImageCanvas canvas(8, 4);
    canvas.Pen().SetMode(TPenMode(mode));
    canvas.Pen().SetStyle(psClear);
    canvas.Brush().SetColor(clRed);
    canvas.Rectangle(0, 0, 4, 4);
    canvas.FillRect(TRect{4, 0, 8, 4});
    EXPECT_EQ(canvas.GetPixel(2, 2), results[mode]) << "mode " << mode;
    EXPECT_EQ(canvas.GetPixel(6, 2), clRed) << "mode " << mode;
  }
  TImageCanvas framed(8, 8);
  framed.Pen().SetMode(pmXor);
  framed.Pen().SetColor(clRed);
  framed.Brush().SetColor(clRed);
  framed.Rectangle(1, 1, 7, 7);
  for (auto [x, y] : {std::pair{1, 1}, {6, 3}, {2, 2}, {3, 3}})
    EXPECT_EQ(framed.GetPixel(x, y), cyan) << x << "," << y;
  EXPECT_EQ(framed.GetPixel(7, 7), clWhite);
  TImageCanvas canvas(12, 4);
  canvas.Pen().SetMode(pmXor);
  canvas.Pen().SetColor(clRed);
  canvas.MoveTo(0, 1);
  canvas.LineTo(10, 1);
  EXPECT_EQ(canvas.GetPixel(9, 1), cyan);
  EXPECT_EQ(canvas.GetPixel(10, 1), clWhite);
  canvas.MoveTo(0, 1);
  canvas.LineTo(10, 1);
  EXPECT_EQ(canvas.GetPixel(5, 1), clWhite);
}

TEST(CanvasTest, HatchesRepeatAlongTheirDirection) {
  const struct {
    TBrushStyle style;
    int dx, dy;
    int darkPerRow;
  } cases[] = {{bsHorizontal, 1, 0, -1}, {bsVertical, 0, 1, 2}, {bsFDiagonal, 1, 1, 2},
               {bsBDiagonal, 1, -1, 2},  {bsCross, 8, 8, -1},   {bsDiagCross, 8, 8, 4}};
  for (const auto& c : cases) {
    TImageCanvas canvas(16, 16);
    canvas.Brush().SetStyle(c.style);
    canvas.Brush().SetColor(clBlack);
    canvas.FillRect(TRect{0, 0, 16, 16});
    int total = DarkPixels(canvas, 0, 0, 16, 16);
    EXPECT_GT(total, 0) << c.style;
    EXPECT_LT(total, 16 * 16) << c.style;
    for (int y = 1; y < 14; ++y)
      for (int x = 1; x < 14; ++x) {
        if (x + c.dx > 15 || y + c.dy < 0 || y + c.dy > 15) continue;
        EXPECT_EQ(Dark(canvas.GetPixel(x, y)), Dark(canvas.GetPixel(x + c.dx, y + c.dy)))
            << c.style << " at " << x << "," << y;
      }
    if (c.darkPerRow > 0) {
      EXPECT_EQ(DarkPixels(canvas, 0, 5, 16, 6), c.darkPerRow) << c.style;
    }
  }
}

TEST(CanvasTest, DashGapsShowASolidBrushAndNothingElse) {
  for (TBrushStyle style : {bsSolid, bsClear}) {
    TImageCanvas canvas(40, 3);
    canvas.Pen().SetStyle(psDash);
    canvas.Brush().SetColor(clYellow);
    canvas.Brush().SetStyle(style);
    canvas.MoveTo(0, 1);
    canvas.LineTo(40, 1);
    EXPECT_EQ(canvas.GetPixel(2, 1), clBlack);
    EXPECT_EQ(canvas.GetPixel(15, 1), clBlack);
    EXPECT_EQ(canvas.GetPixel(20, 1), style == bsSolid ? clYellow : clWhite);
    EXPECT_EQ(canvas.GetPixel(30, 1), clBlack);
  }
}

TEST(CanvasTest, PicturesStretchAndLeaveOutTheTransparentColour) {
  const std::uint32_t pixels[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                  0xFFFFFFFF, 0x000000FF, 0xFF808080};
  TImageCanvas canvas(8, 8);
  canvas.Brush().SetColor(clBlack);
  canvas.FillRect(TRect{0, 0, 8, 8});
  canvas.DrawImage(TRect{0, 0, 4, 4}, TImageData{2, 2, 8, pixels}, clWhite);
  canvas.DrawImage(TRect{4, 4, 6, 5}, TImageData{2, 1, 8, pixels + 4});
  const struct {
    int x, y;
    TColor color;
  } cases[] = {{0, 0, clRed},   {1, 1, clRed},   {3, 1, clLime},  {2, 0, clLime}, {0, 3, clBlue},
               {2, 2, clBlack}, {3, 3, clBlack}, {4, 4, clBlack}, {5, 4, clGray}, {6, 4, clBlack}};
  for (const auto& c : cases) EXPECT_EQ(canvas.GetPixel(c.x, c.y), c.color) << c.x << "," << c.y;
  EXPECT_EQ(canvas.GetPixel(-1, 0), clNone);
  EXPECT_EQ(canvas.GetPixel(8, 0), clNone);
  EXPECT_THROW(canvas.DrawImage(TRect{0, 0, 2, 2}, TImageData{2, 2, 4, pixels}), Exception);
}

TEST(CanvasTest, DrawnTextFillsExactlyItsMeasuredCell) {
  TImageCanvas canvas(200, 40);
  canvas.Font().SetName("Liberation Sans");
  canvas.Font().SetSize(10);
  canvas.Font().SetColor(clBlack);
  canvas.Brush().SetColor(clYellow);
  canvas.TextOut(10, 5, "Boleto Banc\xE1rio");
  TSize extent = canvas.TextExtent("Boleto Banc\xE1rio");
  EXPECT_EQ(canvas.PenPos(), (TPoint{10 + extent.cx, 5}));
  EXPECT_EQ(canvas.GetPixel(10, 5), clYellow);
  EXPECT_EQ(canvas.GetPixel(9 + extent.cx, 4 + extent.cy), clYellow);
  EXPECT_EQ(canvas.GetPixel(10 + extent.cx, 5), clWhite);
  EXPECT_EQ(canvas.GetPixel(10, 5 + extent.cy), clWhite);
  EXPECT_GT(DarkPixels(canvas, 10, 5, 10 + extent.cx, 5 + extent.cy), 50);

  canvas.Brush().SetStyle(bsClear);
  canvas.Font().SetStyle({fsUnderline});
  const TRect clip{10, 25, 40, 40};
  canvas.ExtTextOut(10, 25, ETO_CLIPPED, &clip, "Boleto Banc\xE1rio");
  EXPECT_GT(DarkPixels(canvas, 10, 25, 40, 40), 20);
  EXPECT_EQ(DarkPixels(canvas, 40, 25, 200, 40), 0);
  int underline = 25 + canvas.TextMetrics().Ascent -
                  canvas.ScaledFont().OutlineTextMetrics().UnderscorePosition;
  EXPECT_EQ(DarkPixels(canvas, 10, underline, 40, underline + 1), 30);
}

TEST(CanvasTest, ExtremeCoordinatesAndSizesAreHandled) {
  TImageCanvas canvas(20, 20);
  canvas.Pen().SetWidth(INT_MAX);
  canvas.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  canvas.Rectangle(INT_MIN, INT_MIN, INT_MIN, INT_MIN);
  canvas.SetClipRect(TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
  const std::uint32_t pixel = 0xFF000000;
  canvas.DrawImage(TRect{INT_MAX, INT_MIN, INT_MIN, INT_MAX}, TImageData{1, 1, 4, &pixel});
  canvas.SetPixel(INT_MIN, INT_MAX, clRed);
  canvas.Ellipse(INT_MIN, 0, INT_MAX, 10);
  canvas.RoundRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MIN);
  canvas.Arc(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0);
  canvas.MoveTo(INT_MIN, INT_MIN);
  canvas.LineTo(INT_MAX, INT_MAX);
  const TPoint points[] = {{INT_MIN, 0}, {INT_MAX, 5}, {0, INT_MAX}};
  canvas.Polygon(points);
  canvas.FrameRect(TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
  canvas.Font().SetHeight(INT_MIN);
  canvas.TextOut(INT_MAX, INT_MAX, "Boleto");
  const int advances[] = {INT_MAX, INT_MAX};
  canvas.ExtTextOut(0, 0, 0, nullptr, u"ab", advances);
  EXPECT_EQ(canvas.PenPos().X, INT_MAX);
  EXPECT_EQ(TRect({INT_MIN, 0, INT_MAX, 0}).Width(), INT_MAX);
  EXPECT_THROW(TImageCanvas(100000, 100000), EOutOfResources);
  EXPECT_THROW(TImageCanvas(0, 10), EOutOfResources);
}

TEST(CanvasTest, DevicesWithoutRasterOperationsPaintPlainly) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    TQtCanvas canvas(&writer);
    EXPECT_EQ(canvas.PixelsPerInchX(), 300);
    EXPECT_EQ(canvas.PixelsPerInchY(), 300);
    EXPECT_EQ(canvas.Font().Size(), 8);
    canvas.Pen().SetMode(pmXor);
    canvas.Rectangle(10, 10, 200, 100);
    canvas.Font().SetName("Arial");
    canvas.Font().SetOrientation(450);
    canvas.TextOut(50, 50, u"Boleto Bancário");
    EXPECT_EQ(canvas.GetPixel(10, 10), clNone);
  }
  EXPECT_TRUE(buffer.data().startsWith("%PDF"));
}

TEST(CanvasTest, ImageListsDrawEachImageWithoutItsMaskColour) {
  TBitmap icon;
  icon.SetSize(2, 1);
  icon.SetPixel(0, 0, clRed);
  icon.SetPixel(1, 0, clFuchsia);
  TImageList list;
  EXPECT_EQ(list.AddMasked(icon, clFuchsia), 0);
  EXPECT_EQ(list.AddMasked(icon, clNone), 1);
  TBitmap target;
  target.SetSize(3, 2);
  target.Canvas().Brush().SetColor(clWhite);
  target.Canvas().FillRect(TRect{0, 0, 3, 2});
  list.Draw(target.Canvas(), 1, 0, 0);
  list.Draw(target.Canvas(), 0, 1, 1);
  EXPECT_EQ(target.GetPixel(1, 0), clRed);
  EXPECT_EQ(target.GetPixel(2, 0), clWhite);
  EXPECT_EQ(target.GetPixel(1, 1), clFuchsia);
  EXPECT_EQ(list.Image(1).Width, 2);
  EXPECT_EQ(list.MaskColor(0), clFuchsia);
  EXPECT_THROW(list.Draw(target.Canvas(), 0, 0, 2), EListError);
}

}  // namespace

TEST(CanvasTest, PenEndCapsAndUserDashes) {
  TRecordingCanvas recording;
  recording.Pen().SetWidth(3);
  recording.Pen().SetEndCap(pecRound);
  recording.Pen().SetDashPattern({0, 6});
  recording.MoveTo(0, 0);
  recording.LineTo(30, 0);
  EXPECT_EQ(recording.Text(),
            "Pen clBlack 3 psSolid pmCopy cap round dash 0 6\nBrush clWhite bsSolid\n"
            "Line 0,0,30,0\n");

  // Dashes of 4 pixels with gaps of 4 along a row (a line of an even width runs between pixels,
  // covering as many rows above its coordinate as from it down), and round dots of a dash of no
  // length.
  TImageCanvas page(60, 30);
  page.Pen().SetWidth(4);
  page.Pen().SetEndCap(pecFlat);
  page.Pen().SetDashPattern({4, 4});
  page.MoveTo(0, 10);
  page.LineTo(40, 10);
  std::string row;
  for (int x = 0; x < 16; ++x) row += page.GetPixel(x, 10) == clBlack ? '#' : '.';
  EXPECT_EQ(row, "####....####....");
  EXPECT_EQ(page.GetPixel(2, 7), clWhite);
  EXPECT_EQ(page.GetPixel(2, 8), clBlack);
  EXPECT_EQ(page.GetPixel(2, 11), clBlack);
  EXPECT_EQ(page.GetPixel(2, 12), clWhite);
  page.Pen().SetEndCap(pecRound);
  page.Pen().SetDashPattern({0, 8});
  page.MoveTo(10, 22);
  page.LineTo(40, 22);
  EXPECT_EQ(page.GetPixel(10, 22), clBlack);
  EXPECT_EQ(page.GetPixel(14, 22), clWhite);
  EXPECT_EQ(page.GetPixel(18, 22), clBlack);
}
