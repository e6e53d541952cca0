// The filler that paints the program's own small pictures without a painting backend: the
// coverage of whole and partly covered pixels, the non-zero winding rule, figures reaching past
// the bitmap, bitmaps with a colour table, and text that matches what the painting backend draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/PixelFiller.h"

namespace pixel_filler_test {
namespace {

std::unique_ptr<TBitmap> White(int width, int height, TPixelFormat format = pf24bit) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  bitmap->SetSize(width, height);
  return bitmap;
}

// How much of a black fill a pixel of a white bitmap took: 0 none, 255 all.
int Ink(const TBitmap& bitmap, int x, int y) { return 255 - GetRValue(bitmap.GetPixel(x, y)); }

struct TPixelInk {
  int X, Y, Ink;
};

TEST(PixelFiller, FiguresCoverWholePixelsAndBlendThePartsOfPixelsTheirEdgesCross) {
  const std::vector<TFillPoint> halfPixel{{2.5, 1}, {6, 1}, {6, 3}, {2.5, 3}};
  const std::vector<TFillPoint> diagonal{{0, 0}, {8, 0}, {0, 8}};
  // A pentagram's inner pentagon is wound twice: non-zero fills it, even-odd would leave it out.
  std::vector<TFillPoint> pentagram;
  for (int k = 0; k < 5; ++k) {
    const double angle = (-90 + 144 * k) * std::numbers::pi / 180;
    pentagram.push_back({10 + 9 * std::cos(angle), 10 + 9 * std::sin(angle)});
  }
  // A square walked round twice, and one with a square hole walked the other way.
  const std::vector<TFillPoint> twice{{2, 2}, {8, 2}, {8, 8}, {2, 8},
                                      {2, 2}, {8, 2}, {8, 8}, {2, 8}};
  const std::vector<TFillPoint> holed{{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2},
                                      {5, 5}, {5, 9},  {9, 9},   {9, 5},  {5, 5}};
  const struct {
    const char* Name;
    std::function<void(TPixelFiller&)> Paint;
    std::vector<TPixelInk> Pixels;
  } cases[] = {
      {"rectangle: left and top edges in, right and bottom ones out",
       [](TPixelFiller& f) { f.FillRect(Rect(2, 2, 6, 5), clBlack); },
       {{2, 2, 255}, {5, 4, 255}, {6, 4, 0}, {5, 5, 0}, {1, 2, 0}, {2, 1, 0}}},
      {"rectangle reaching past the top-left corner",
       [](TPixelFiller& f) { f.FillRect(Rect(-5, -5, 3, 3), clBlack); },
       {{0, 0, 255}, {2, 2, 255}, {3, 2, 0}, {2, 3, 0}}},
      {"an edge through the middle of a pixel",
       [&](TPixelFiller& f) { f.FillPolygon(halfPixel, clBlack); },
       {{2, 1, 128}, {3, 1, 255}, {5, 2, 255}, {6, 1, 0}, {1, 1, 0}}},
      {"a diagonal edge halves the pixels it crosses corner to corner",
       [&](TPixelFiller& f) { f.FillPolygon(diagonal, clBlack); },
       {{2, 2, 255}, {3, 4, 128}, {7, 0, 128}, {4, 4, 0}, {5, 5, 0}}},
      {"pentagram",
       [&](TPixelFiller& f) { f.FillPolygon(pentagram, clBlack); },
       {{9, 9, 255}, {10, 10, 255}, {10, 5, 255}, {2, 18, 0}}},
      {"a contour wound twice",
       [&](TPixelFiller& f) { f.FillPolygon(twice, clBlack); },
       {{2, 2, 255}, {5, 5, 255}, {7, 7, 255}, {8, 8, 0}}},
      {"a hole wound the other way",
       [&](TPixelFiller& f) { f.FillPolygon(holed, clBlack); },
       {{3, 3, 255}, {10, 10, 255}, {6, 6, 0}, {8, 8, 0}, {12, 12, 0}}},
      {"ellipse inscribed in its box",
       [](TPixelFiller& f) { f.FillEllipse(Rect(0, 0, 20, 10), clBlack); },
       {{10, 5, 255}, {2, 5, 255}, {17, 4, 255}, {10, 1, 255}, {0, 0, 0}, {19, 9, 0}}},
      {"an ellipse far larger than the bitmap covers all of it",
       [](TPixelFiller& f) { f.FillEllipse(Rect(-1000000, -1000000, 1000000, 1000000), clBlack); },
       {{0, 0, 255}, {19, 19, 255}}},
      {"a figure wholly outside paints nothing",
       [](TPixelFiller& f) { f.FillRect(Rect(-100, 30, 100, 2000000000), clBlack); },
       {{0, 19, 0}, {19, 19, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto bitmap = White(20, 20);
    TPixelFiller filler(*bitmap);
    c.Paint(filler);
    for (const TPixelInk& p : c.Pixels)
      EXPECT_NEAR(Ink(*bitmap, p.X, p.Y), p.Ink, 2) << p.X << ", " << p.Y;
  }
}

// Summed coverage is the figure's area, so anti-aliasing neither fattens nor thins a figure.
TEST(PixelFiller, TheInkOfAnEllipseIsItsArea) {
  auto bitmap = White(40, 30);
  TPixelFiller(*bitmap).FillEllipse(Rect(3, 5, 35, 25), clBlack);
  double ink = 0;
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x) ink += Ink(*bitmap, x, y) / 255.0;
  EXPECT_NEAR(ink, std::numbers::pi * 16 * 10, 0.5);
}

// A coloured fill over a coloured pixel blends each channel by the covered share; a bitmap with
// a colour table keeps its format and takes the table's nearest colour.
TEST(PixelFiller, PartlyCoveredPixelsBlendTheColoursAndTablesKeepTheirFormat) {
  auto bitmap = White(4, 1);
  TPixelFiller filler(*bitmap);
  filler.FillRect(Rect(0, 0, 4, 1), RGB(0, 0, 200));
  const TFillPoint half[] = {{0, 0}, {2.5, 0}, {2.5, 1}, {0, 1}};
  filler.FillPolygon(half, RGB(200, 100, 0));
  EXPECT_EQ(bitmap->GetPixel(1, 0), RGB(200, 100, 0));
  EXPECT_EQ(bitmap->GetPixel(2, 0), RGB(100, 50, 100));
  EXPECT_EQ(bitmap->GetPixel(3, 0), RGB(0, 0, 200));

  auto bits = White(8, 1, pf1bit);
  const TFillPoint shifted[] = {{0.3, 0}, {7.3, 0}, {7.3, 1}, {0.3, 1}};
  TPixelFiller(*bits).FillPolygon(shifted, clBlack);
  EXPECT_EQ(bits->PixelFormat(), pf1bit);
  std::string row;
  for (int x = 0; x < 8; ++x) row += bits->GetPixel(x, 0) == clBlack ? '#' : '.';
  EXPECT_EQ(row, "#######.");
}

// The filler's text against the painting backend's on the same kind of bitmap: the same glyphs
// at the same places, only the anti-aliasing's rounding apart.
TEST(PixelFiller, TextMatchesWhatTheCanvasDraws) {
  const struct {
    const char* Family;
    int Height;
    TFontStyles Style;
    TColor Color;
    const char* Text;
  } cases[] = {
      {"Arial", -13, TFontStyles{fsBold}, RGB(0x5B, 0x3A, 0x8C), "BANCO ITA\xDA"},
      {"Arial", -10, TFontStyles{}, RGB(0x55, 0x55, 0x55), "Banco 275 / 356"},
      {"Times New Roman", -24, TFontStyles{fsItalic}, clBlack, "\xC1gua & Sal"},
      {"Arial", 0, TFontStyles{}, clRed, "Erro"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TFont font;
    font.SetName(c.Family);
    font.SetStyle(c.Style);
    font.SetColor(c.Color);
    if (c.Height != 0) font.SetHeight(c.Height);
    auto painted = White(160, 40), filled = White(160, 40);
    TCanvas& canvas = painted->Canvas();
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().Assign(font);
    canvas.TextOut(5, 3, c.Text);
    TPixelFiller(*filled).TextOut(5, 3, font, c.Text);
    int worst = 0, inked = 0, inkedBoth = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 160; ++x) {
        const TColor a = painted->GetPixel(x, y), b = filled->GetPixel(x, y);
        worst = std::max({worst, std::abs(GetRValue(a) - GetRValue(b)),
                          std::abs(GetGValue(a) - GetGValue(b)),
                          std::abs(GetBValue(a) - GetBValue(b))});
        inked += a != clWhite;
        inkedBoth += a != clWhite && b != clWhite;
      }
    EXPECT_GT(inked, 30);
    EXPECT_LE(worst, 32);
    EXPECT_GE(inkedBoth, inked * 95 / 100);
  }
}

}  // namespace
}  // namespace pixel_filler_test
