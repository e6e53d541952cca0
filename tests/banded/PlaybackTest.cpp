// Playback of pages: pixels on an offscreen image for what the eye would check (pen widths at a
// scale, patterned thick lines, clipping) and a recording canvas for where texts, pictures and
// clips are placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "banded/RLMetaPlayback.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/qt/QtCanvas.h"

using namespace banded;

namespace playback_test {

int DarkPixelsInColumn(TCanvas& canvas, int x, int height) {
  int count = 0;
  for (int y = 0; y < height; ++y)
    if (canvas.GetPixel(x, y) == clBlack) ++count;
  return count;
}

TRLGraphicSurface& LineSurface(TRLGraphicSurface& surface, int penWidth, TPenStyle style,
                               TPoint from, TPoint to) {
  surface.SetWidth(100);
  surface.SetHeight(100);
  auto& line = surface.NewObject<TRLLineObject>();
  line.FromPoint = from;
  line.ToPoint = to;
  line.Pen.Width = penWidth;
  line.Pen.Style = uint8_t(style + 1);
  line.Brush.Style = 2;
  return surface;
}

std::vector<std::string> LinesStartingWith(const TRecordingCanvas& canvas, const std::string& p) {
  std::vector<std::string> lines;
  for (const std::string& line : canvas.Lines())
    if (line.compare(0, p.size(), p) == 0) lines.push_back(line);
  return lines;
}

TEST(Playback, PenWidthsScaleFromTwoPixelsUp) {
  struct TCase {
    int Width;
    int Expected;
  };
  for (TCase c : {TCase{1, 1}, TCase{3, 6}, TCase{0, 1}}) {
    TRLGraphicSurface surface;
    LineSurface(surface, c.Width, psSolid, TPoint{10, 50}, TPoint{90, 50});
    TImageCanvas canvas(200, 200);
    PaintTo(surface, canvas, TRect{0, 0, 200, 200});
    EXPECT_EQ(DarkPixelsInColumn(canvas, 100, 200), c.Expected) << "pen width " << c.Width;
  }
}

TEST(Playback, DashedThickLinesAreTheSameInBothDirections) {
  // Units of 4 x 3 pixels: a dash of 36, a gap of 12 and a dash of 36 fill the 84 pixels.
  TRLGraphicSurface forward;
  LineSurface(forward, 3, psDash, TPoint{10, 20}, TPoint{94, 20});
  TRLGraphicSurface backward;
  LineSurface(backward, 3, psDash, TPoint{94, 20}, TPoint{10, 20});
  TImageCanvas forwardCanvas(100, 40);
  TImageCanvas backwardCanvas(100, 40);
  PaintTo(forward, forwardCanvas, TRect{0, 0, 100, 100});
  PaintTo(backward, backwardCanvas, TRect{0, 0, 100, 100});
  for (int y = 15; y < 26; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(forwardCanvas.GetPixel(x, y), backwardCanvas.GetPixel(x, y)) << x << "," << y;
  EXPECT_EQ(forwardCanvas.GetPixel(30, 20), clBlack);
  EXPECT_EQ(forwardCanvas.GetPixel(52, 20), clWhite) << "the gap";
  EXPECT_EQ(forwardCanvas.GetPixel(80, 20), clBlack);
  EXPECT_EQ(forwardCanvas.GetPixel(5, 20), clWhite);
  EXPECT_EQ(forwardCanvas.GetPixel(98, 20), clWhite);

  auto& line = static_cast<TRLLineObject&>(forward.Objects(0));
  line.Brush = TRLMetaBrush{TRLMetaColor{255, 0, 0}, 1};
  TImageCanvas filled(100, 40);
  PaintTo(forward, filled, TRect{0, 0, 100, 100});
  EXPECT_EQ(filled.GetPixel(52, 20), clRed) << "a brush shows in the gaps";
  EXPECT_EQ(filled.GetPixel(30, 20), clBlack);
}

TEST(Playback, ClipObjectsAndTheTargetRectangleClip) {
  TRLGraphicSurface surface;
  surface.SetWidth(50);
  surface.SetHeight(50);
  surface.Brush().SetColor(clBlack);
  surface.SetClipRect(TRect{10, 10, 20, 20});
  surface.AddFillRect(TRect{0, 0, 50, 50});
  surface.ResetClipRect();
  surface.AddFillRect(TRect{30, 30, 100, 100});
  TImageCanvas canvas(100, 100);
  PaintTo(surface, canvas, TRect{0, 0, 50, 50});
  EXPECT_EQ(canvas.GetPixel(15, 15), clBlack);
  EXPECT_EQ(canvas.GetPixel(5, 5), clWhite);
  EXPECT_EQ(canvas.GetPixel(25, 25), clWhite);
  EXPECT_EQ(canvas.GetPixel(49, 49), clBlack);
  EXPECT_EQ(canvas.GetPixel(50, 50), clWhite) << "clipped to the target rectangle";
  EXPECT_EQ(canvas.GetPixel(70, 35), clWhite);
  EXPECT_FALSE(canvas.ClipRegion()) << "the canvas is left unclipped";
}

TEST(Playback, ScalesCoordinatesAndFontSizes) {
  TRLGraphicSurface surface;
  surface.SetHeight(100);
  surface.Font().SetSize(10);
  surface.AddFillRect(TRect{10, 10, 20, 20});
  surface.AddFillRect(TRect{30, 30, 30, 30});
  surface.AddText(TRect{0, 0, 50, 10}, 0, 0, "x", 1, 1, 1);
  TRecordingCanvas canvas;
  PaintTo(surface, canvas, TRect{5, 0, 205, 200});
  EXPECT_EQ(LinesStartingWith(canvas, "FillRect"),
            (std::vector<std::string>{"FillRect 15,20,25,40", "FillRect 35,60,36,61"}))
      << "width 0 keeps the scale 1; nothing collapses";
  EXPECT_EQ(canvas.Font().Size(), 20);
}

// The ink of a text drawn on canvas: its first and last inked column inside rows top..bottom,
// searched a little beyond the text's box on both sides.
std::pair<int, int> InkColumns(TImageCanvas& canvas, int left, int right, int top, int bottom) {
  int first = -1, last = -1;
  for (int x = std::max(0, left - 40); x < right + 40; ++x)
    for (int y = top; y < bottom; ++y)
      if (canvas.GetPixel(x, y) != clWhite) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// At the preview's awkward zooms a right-aligned typed line and a left-aligned number in boxes
// as tight as on the page keep every glyph: drawn without their clip they still lie inside their
// boxes, so the clip cuts nothing, and they are not shrunk beyond a font step.
TEST(Playback, TextsAtAZoomStayWholeInsideTheirBoxes) {
  const std::string typed = "23790.12345 67890.123456 78901.234567 8 97430000123456";
  const std::string cnpj = "11.222.333/0001-81";
  TFont font;
  font.SetName("Arial");
  font.SetSize(10);
  // A text starts half a blank into its box.
  const int blank = TextExtent(" ", font).cx;
  const int typedWidth = TextExtent(typed + " ", font).cx;
  const int cnpjWidth = TextExtent(cnpj, font).cx + blank / 2;
  const TRect boxes[] = {{740 - typedWidth + blank / 2, 10, 740, 26},
                         {20, 34, 20 + cnpjWidth + 1, 50}};
  TRLGraphicSurface unclipped;
  unclipped.SetWidth(760);
  unclipped.SetHeight(60);
  unclipped.Font().SetName("Arial");
  unclipped.Font().SetSize(10);
  unclipped.AddText(boxes[0], boxes[0].Left, 10, typed, MetaTextAlignmentRight, 1,
                    MetaTextFlagAutoSize);
  unclipped.AddText(boxes[1], 20, 34, cnpj, MetaTextAlignmentLeft, 1, MetaTextFlagAutoSize);
  std::pair<int, int> pageInk[2];
  for (const double zoom : {1.0, 0.73, 0.75, 0.53, 0.33, 1.5}) {
    SCOPED_TRACE(zoom);
    const int width = int(std::lround(760 * zoom)), height = int(std::lround(60 * zoom));
    TImageCanvas canvas(width + 80, height);
    PaintTo(unclipped, canvas, TRect{40, 0, 40 + width, height});
    for (int i = 0; i < 2; ++i) {
      const TRect& box = boxes[i];
      const int left = 40 + int(std::lround(box.Left * zoom));
      const int right = 40 + int(std::lround(box.Right * zoom));
      const std::pair<int, int> ink =
          InkColumns(canvas, left, right, int(std::lround(box.Top * zoom)),
                     int(std::lround(box.Bottom * zoom)));
      if (zoom == 1) pageInk[i] = ink;
      EXPECT_GE(ink.first, left) << i;
      EXPECT_LT(ink.second, right) << i;
      // Fonts come in whole pixels: at 7 pixels a step is a seventh of the text's width.
      EXPECT_GE(ink.second - ink.first + 1,
                (pageInk[i].second - pageInk[i].first + 1) * zoom * 0.8 - 2)
          << i;
    }
  }
}

TEST(Playback, TextPlacementByAlignmentAndLayout) {
  struct TCase {
    uint8_t Alignment;
    uint8_t Layout;
  };
  const TRect rect{100, 50, 300, 90};
  for (TCase c : {TCase{1, 1}, TCase{2, 2}, TCase{3, 3}}) {
    TRecordingCanvas canvas;
    canvas.Font().SetName("Arial");
    int blank = canvas.TextWidth(" ");
    TSize extent = canvas.TextExtent("Total ");
    CanvasTextOut(canvas, rect, 110, 4, c.Layout, c.Alignment, "Total", 60);
    int x = c.Alignment == 1   ? 110 + blank / 2
            : c.Alignment == 2 ? rect.Right - extent.cx + blank / 2
                               : (rect.Left + rect.Right - extent.cx) / 2 + blank / 2;
    int y = c.Layout == 1   ? 60
            : c.Layout == 2 ? rect.Bottom - extent.cy
                            : (rect.Top + rect.Bottom - extent.cy) / 2;
    std::string expected =
        "TextOut " + std::to_string(x) + "," + std::to_string(y) + " clipped 100,50,300,90";
    std::vector<std::string> lines = LinesStartingWith(canvas, "TextOut");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, expected.size()), expected) << int(c.Alignment);
  }
  TRecordingCanvas canvas;
  CanvasTextOut(canvas, rect, 110, MetaTextFlagAutoSize, 1, 1, "Total", 60);
  EXPECT_EQ(LinesStartingWith(canvas, "TextOut")[0].find("clipped"), std::string::npos);
}

TEST(Playback, JustifiedTextWidensItsGapsToTheRightEdge) {
  TRecordingCanvas canvas;
  canvas.Font().SetName("Arial");
  canvas.Brush().SetStyle(bsClear);
  const TRect rect{0, 0, 200, 20};
  CanvasTextOut(canvas, rect, 0, 4, 1, MetaTextAlignmentJustify, "um dois tres", 0);
  std::string line = LinesStartingWith(canvas, "TextOut")[0];
  size_t open = line.find('"');
  std::string drawn = line.substr(open + 1, line.find('"', open + 1) - open - 1);
  ASSERT_GT(drawn.size(), std::string("um dois tres").size());
  EXPECT_EQ(drawn.find("um "), 0u);
  EXPECT_NE(drawn.find("dois"), std::string::npos);
  int left = canvas.TextWidth(" ") / 2;
  EXPECT_LE(canvas.TextWidth(drawn), rect.Right - left);
  EXPECT_GT(canvas.TextWidth(drawn + " "), rect.Right - left);
}

// Words flagged as continued form one line with the word after them: laid from the first
// word's left edge, back from the last word's right edge, or spread between both.
TEST(Playback, JustifiedRunsPlaceTheirWordsTogether) {
  const char* words[] = {"um", "dois", "tres"};
  const TRect bounds[] = {{10, 0, 30, 10}, {40, 0, 70, 10}, {100, 0, 150, 10}};
  for (uint8_t alignment :
       {MetaTextAlignmentLeft, MetaTextAlignmentRight, MetaTextAlignmentJustify}) {
    TRLGraphicSurface surface;
    surface.SetWidth(200);
    surface.SetHeight(100);
    surface.Font().SetName("Arial");
    surface.Brush().SetStyle(bsClear);
    for (int k = 0; k < 3; ++k)
      surface.AddText(
          bounds[k], bounds[k].Left, 0, words[k], alignment, 1,
          k < 2 ? MetaTextFlagAutoSize | MetaTextFlagContinuousLine : MetaTextFlagAutoSize);
    TRecordingCanvas canvas;
    PaintTo(surface, canvas, TRect{0, 0, 200, 100});
    int blank = canvas.TextWidth(" ");
    int widths[3];
    for (int k = 0; k < 3; ++k) widths[k] = canvas.TextWidth(words[k]);
    int starts[3];
    if (alignment == MetaTextAlignmentRight) {
      starts[2] = 150 - widths[2];
      starts[1] = starts[2] - widths[1];
      starts[0] = starts[1] - widths[0];
    } else {
      starts[0] = 10;
      starts[1] = 10 + widths[0];
      starts[2] = starts[1] + widths[1];
    }
    if (alignment == MetaTextAlignmentJustify) {
      double gap = (140.0 - widths[0] - widths[1] - widths[2]) / 2;
      starts[1] = int(std::lround(10 + widths[0] + gap));
      starts[2] = 150 - widths[2];
    }
    std::vector<std::string> lines = LinesStartingWith(canvas, "TextOut");
    ASSERT_EQ(lines.size(), 3u);
    bool fromRight = alignment == MetaTextAlignmentRight;
    for (int k = 0; k < 3; ++k) {
      // From the right the words are drawn last first.
      const std::string& line = lines[size_t(fromRight ? 2 - k : k)];
      int x = fromRight ? starts[k] - blank + blank / 2 : starts[k] + blank / 2;
      EXPECT_EQ(line.substr(0, line.find(',')), "TextOut " + std::to_string(x))
          << int(alignment) << " word " << k;
    }
  }
}

TEST(Playback, StretchedImagesAndParity) {
  std::unique_ptr<TBitmap> picture = NewBitmap(100, 10);
  std::string data = GraphicToData(picture.get());
  TRecordingCanvas canvas;
  CanvasStretchImage(canvas, TRect{0, 0, 250, 10}, data, true);
  CanvasStretchImage(canvas, TRect{0, 0, 250, 10}, data, false);
  CanvasStretchImage(canvas, TRect{0, 0, 250, 10}, "NIL", true);
  std::vector<std::string> images = LinesStartingWith(canvas, "Image");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].substr(0, 19), "Image 0,0,201,10 10");
  EXPECT_EQ(images[1].substr(0, 19), "Image 0,0,250,10 10");
  EXPECT_THROW(CanvasStretchImage(canvas, TRect{0, 0, 1, 1}, "BMPjunk", false), EInvalidGraphic);
}

TEST(Playback, CanvasClipping) {
  TRecordingCanvas canvas;
  CanvasSetClip(canvas, TRect{1, 2, 3, 4});
  CanvasSetClip(canvas, TRect{5, 5, 5, 9});
  CanvasSetClip(canvas, TRect{1, 2, 3, 4});
  CanvasResetClip(canvas);
  EXPECT_EQ(canvas.Text(),
            "Clip none\nClip 1,2,3,4\nClip none\nClip none\nClip 1,2,3,4\nClip none\n");
}

TEST(Playback, MetaRecordsToPlatformTools) {
  TPen pen;
  MetaToPen(TRLMetaPen{TRLMetaColor{1, 2, 3}, 15, 3, 4}, pen);
  EXPECT_EQ(pen.Color(), RGB(1, 2, 3));
  EXPECT_EQ(pen.Mode(), pmXor);
  EXPECT_EQ(pen.Style(), psDot);
  EXPECT_EQ(pen.Width(), 4);
  MetaToPen(TRLMetaPen{TRLMetaColor{}, 99, 0, 1}, pen);
  EXPECT_EQ(pen.Mode(), pmCopy);
  EXPECT_EQ(pen.Style(), psSolid);
  TBrush brush;
  MetaToBrush(TRLMetaBrush{TRLMetaColor{9, 8, 7}, 2}, brush);
  EXPECT_EQ(brush.Style(), bsClear);
  EXPECT_EQ(brush.Color(), RGB(9, 8, 7));

  struct TCase {
    int32_t MetaResolution;
    int FontResolution;
    double Scale;
    int Size;
  };
  for (TCase c : {TCase{96, 96, 2, 20}, TCase{0, 192, 1, 5}, TCase{72, 96, 1, 8}}) {
    TRLMetaFont meta;
    meta.PixelsPerInch = c.MetaResolution;
    meta.Size = 10;
    meta.Height = -99;
    meta.Style = 3;
    meta.Pitch = 3;
    TFont font;
    font.SetPixelsPerInch(c.FontResolution);
    MetaToFont(meta, "Courier New", font, c.Scale);
    EXPECT_EQ(font.Size(), c.Size) << c.MetaResolution << " " << c.FontResolution;
    EXPECT_EQ(font.Name(), "Courier New");
    EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(font.Pitch(), fpFixed);
  }

  for (auto [width, scale, expected] : {std::tuple{1, 3.0, 1}, std::tuple{2, 2.5, 5},
                                        std::tuple{3, 0.1, 1}, std::tuple{0, 5.0, 0}}) {
    pen.SetWidth(width);
    ScalePenWidth(pen, scale);
    EXPECT_EQ(pen.Width(), expected) << width << " x " << scale;
  }
}

}  // namespace playback_test
