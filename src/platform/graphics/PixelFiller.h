// Filled shapes and text painted straight into a bitmap's pixels, for the few pictures the
// program draws for itself (the slip logos), so that a run without a painting backend can make
// them. Edges are anti-aliased and overlaps follow the non-zero winding rule. It is not a canvas:
// no pens, patterns, clipping or raster operations; anything more goes through TBitmap::Canvas().
#pragma once

#include <span>
#include <string_view>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Geometry.h"

class TBitmap;
class TFont;

// A point in pixels where a vertex may lie between pixel edges (19.5 is the middle of pixel 19).
struct TFillPoint {
  double X = 0;
  double Y = 0;
};

class TPixelFiller {
public:
  // Paints into bitmap, which must outlive the filler and keep its size and format meanwhile. A
  // pixel partly covered takes the blend of its colour and the fill's; a format with a colour
  // table takes the table's colour nearest to that blend.
  explicit TPixelFiller(TBitmap& bitmap);

  // Coordinates are pixel edges: r covers its left and top pixels and stops before its right and
  // bottom ones, as the canvas's rectangles do.
  void FillRect(const TRect& r, TColor color);
  // The ellipse inscribed in box.
  void FillEllipse(const TRect& box, TColor color);
  // The polygon of the points, closed from the last back to the first.
  void FillPolygon(std::span<const TFillPoint> points, TColor color);
  // The text (Windows-1252) in the font's face, style, colour and Height (in the bitmap's
  // pixels), its cell's top-left corner at (x, y): the glyphs at the advances the font module
  // measures, as a canvas's TextOut places them. Underline and strike-out are not drawn.
  void TextOut(int x, int y, const TFont& font, std::string_view ansiText);

private:
  TBitmap& FBitmap;
};
