// The scan converter behind TPixelFiller: outlines become polygons, each pixel row is sampled on
// SubRows lines whose non-zero winding spans add their exact horizontal extent to the row's
// coverage, and covered pixels are blended with the fill's colour. Small pictures only: every
// sample line looks at every edge of the figure.
#include "platform/graphics/PixelFiller.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/CodePages.h"

namespace pixelfiller_detail {

// Sample lines per pixel row: sixteen steps of coverage where an edge is nearly horizontal.
constexpr int SubRows = 16;
// How far, in pixels, a straight segment may stray from the curve it stands for.
constexpr double Flatness = 0.05;
constexpr int MaxCurveSegments = 64;
constexpr int MaxEllipseSegments = 4096;

using TContour = std::vector<TFillPoint>;

struct TEdge {
  double X0, Y0, X1, Y1;  // Y0 < Y1
  int Winding;            // +1 for an edge running down, -1 for one running up
};

std::vector<TEdge> Edges(std::span<const TContour> contours) {
  std::vector<TEdge> edges;
  for (const TContour& contour : contours)
    for (size_t i = 0; i < contour.size(); ++i) {
      const TFillPoint a = contour[i], b = contour[(i + 1) % contour.size()];
      if (a.Y < b.Y)
        edges.push_back({a.X, a.Y, b.X, b.Y, 1});
      else if (b.Y < a.Y)
        edges.push_back({b.X, b.Y, a.X, a.Y, -1});
    }
  return edges;
}

// Adds weight times the part of each pixel that [x0, x1) covers.
void AddSpan(std::vector<float>& cover, double x0, double x1, float weight) {
  const double width = double(cover.size());
  x0 = std::clamp(x0, 0.0, width);
  x1 = std::clamp(x1, 0.0, width);
  if (x1 <= x0) return;
  const size_t first = size_t(x0), last = size_t(x1);
  if (first == last) {
    cover[first] += float(x1 - x0) * weight;
    return;
  }
  cover[first] += float(double(first + 1) - x0) * weight;
  for (size_t i = first + 1; i < last; ++i) cover[i] += weight;
  if (last < cover.size()) cover[last] += float(x1 - double(last)) * weight;
}

// The coverage of pixel row y: on each sample line, the spans where the winding number of the
// edges crossed so far is not zero.
void CoverRow(const std::vector<TEdge>& edges, int y, std::vector<float>& cover) {
  std::fill(cover.begin(), cover.end(), 0.0f);
  std::vector<std::pair<double, int>> crossings;
  for (int line = 0; line < SubRows; ++line) {
    const double sy = y + (line + 0.5) / SubRows;
    crossings.clear();
    for (const TEdge& e : edges)
      if (e.Y0 <= sy && sy < e.Y1)
        crossings.emplace_back(e.X0 + (sy - e.Y0) * (e.X1 - e.X0) / (e.Y1 - e.Y0), e.Winding);
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    double start = 0;
    for (const auto& [x, w] : crossings) {
      if (winding == 0) start = x;
      winding += w;
      if (winding == 0) AddSpan(cover, start, x, 1.0f / SubRows);
    }
  }
}

std::uint8_t Mix(std::uint8_t under, std::uint8_t over, float alpha) {
  return std::uint8_t(std::lround(under + (over - under) * alpha));
}

void Fill(TBitmap& bitmap, std::span<const TContour> contours, TColor color) {
  const std::vector<TEdge> edges = Edges(contours);
  if (edges.empty() || bitmap.Empty()) return;
  double top = edges.front().Y0, bottom = edges.front().Y1;
  for (const TEdge& e : edges) {
    top = std::min(top, e.Y0);
    bottom = std::max(bottom, e.Y1);
  }
  const int firstRow = int(std::floor(std::clamp(top, 0.0, double(bitmap.Height()))));
  const int endRow = int(std::ceil(std::clamp(bottom, 0.0, double(bitmap.Height()))));
  const TColor rgb = ColorToRGB(color);
  std::vector<float> cover(size_t(bitmap.Width()));
  for (int y = firstRow; y < endRow; ++y) {
    CoverRow(edges, y, cover);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const float alpha = std::min(cover[size_t(x)], 1.0f);
      if (alpha <= 0) continue;
      const TColor under = bitmap.GetPixel(x, y);
      bitmap.SetPixel(x, y,
                      RGB(Mix(GetRValue(under), GetRValue(rgb), alpha),
                          Mix(GetGValue(under), GetGValue(rgb), alpha),
                          Mix(GetBValue(under), GetBValue(rgb), alpha)));
    }
  }
}

double Distance(double x, double y) { return std::sqrt(x * x + y * y); }

int Segments(double curvature) {
  return std::clamp(int(std::ceil(std::sqrt(curvature / Flatness))), 1, MaxCurveSegments);
}

// A segment of a quadratic curve strays at most a quarter of |p0 - 2 p1 + p2| times the square
// of its share of the curve.
void AddQuad(TContour& contour, TFillPoint p1, TFillPoint p2) {
  const TFillPoint p0 = contour.back();
  const int n = Segments(Distance(p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y) / 4);
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    contour.push_back({u * u * p0.X + 2 * u * t * p1.X + t * t * p2.X,
                       u * u * p0.Y + 2 * u * t * p1.Y + t * t * p2.Y});
  }
}

// A segment of a cubic curve strays at most six eighths of its larger second difference times
// the square of its share of the curve.
void AddCubic(TContour& contour, TFillPoint p1, TFillPoint p2, TFillPoint p3) {
  const TFillPoint p0 = contour.back();
  const double bend = std::max(Distance(p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y),
                               Distance(p1.X - 2 * p2.X + p3.X, p1.Y - 2 * p2.Y + p3.Y));
  const int n = Segments(bend * 6 / 8);
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    contour.push_back(
        {a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y});
  }
}

// The outline in font units turned into pixels: scaled, flipped (font y grows upwards) and moved
// to the glyph's origin on the baseline.
std::vector<TContour> GlyphContours(const std::vector<TOutlineCommand>& outline, double scale,
                                    TFillPoint origin) {
  const auto at = [&](TPoint p) {
    return TFillPoint{origin.X + p.X * scale, origin.Y - p.Y * scale};
  };
  std::vector<TContour> contours;
  for (const TOutlineCommand& command : outline) {
    const TPoint* p = command.Points;
    if (command.Kind == TOutlineCommand::MoveTo) {
      contours.push_back({at(p[0])});
      continue;
    }
    if (contours.empty()) continue;
    switch (command.Kind) {
      case TOutlineCommand::LineTo:
        contours.back().push_back(at(p[0]));
        break;
      case TOutlineCommand::QuadTo:
        AddQuad(contours.back(), at(p[0]), at(p[1]));
        break;
      case TOutlineCommand::CubicTo:
        AddCubic(contours.back(), at(p[0]), at(p[1]), at(p[2]));
        break;
      case TOutlineCommand::MoveTo:
        break;
    }
  }
  return contours;
}

}  // namespace pixelfiller_detail

using namespace pixelfiller_detail;

TPixelFiller::TPixelFiller(TBitmap& bitmap) : FBitmap(bitmap) {}

void TPixelFiller::FillRect(const TRect& r, TColor color) {
  if (r.IsEmpty()) return;
  const double left = r.Left, top = r.Top, right = r.Right, bottom = r.Bottom;
  const TContour contour{{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  Fill(FBitmap, std::span(&contour, 1), color);
}

// Chords of 2 pi / n radians stray r (1 - cos(pi / n)), about r (pi / n)^2 / 2, from the curve.
// The corners lie a little outside the ellipse, so that the polygon's area is the ellipse's.
void TPixelFiller::FillEllipse(const TRect& box, TColor color) {
  if (box.IsEmpty()) return;
  const double rx = box.Width() / 2.0, ry = box.Height() / 2.0;
  const double cx = box.Left + rx, cy = box.Top + ry;
  const double n = std::ceil(std::numbers::pi * std::sqrt(std::max(rx, ry) / (2 * Flatness)));
  const int segments = int(std::clamp(n, 8.0, double(MaxEllipseSegments)));
  const double step = 2 * std::numbers::pi / segments;
  const double outward = std::sqrt(step / std::sin(step));
  TContour contour;
  for (int i = 0; i < segments; ++i)
    contour.push_back(
        {cx + outward * rx * std::cos(i * step), cy + outward * ry * std::sin(i * step)});
  Fill(FBitmap, std::span(&contour, 1), color);
}

void TPixelFiller::FillPolygon(std::span<const TFillPoint> points, TColor color) {
  const TContour contour(points.begin(), points.end());
  Fill(FBitmap, std::span(&contour, 1), color);
}

// One fill per glyph, as the painting backend fills them: where two glyphs overlap, the pixels
// blend twice.
void TPixelFiller::TextOut(int x, int y, const TFont& font, std::string_view ansiText) {
  const std::u16string text = MapSymbolText(font.Name(), AnsiToWide(ansiText));
  const TScaledFont scaled = TScaledFont::FromFont(font);
  std::vector<int> advances(text.size());
  scaled.CharWidths(text, advances.data());
  const TFontFace& face = *scaled.Face();
  const double scale = double(scaled.PixelsPerEm()) / face.UnitsPerEm();
  TFillPoint origin{double(x), double(y) + scaled.TextMetrics().Ascent};
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t first = i;
    const std::uint16_t glyph = face.GlyphIndex(DecodeUtf16(text, i));
    Fill(FBitmap, GlyphContours(face.GlyphOutline(glyph), scale, origin), font.Color());
    for (size_t k = first; k <= i; ++k) origin.X += advances[k];
  }
}
