// Playback of page surfaces onto any canvas (preview, printer, offscreen image): the meta
// records back to platform tools, the shared canvas helpers and PaintTo. The clip state of a
// playback lives here, not in the surface, so a page can be drawn while it is const and shared.
#include "banded/RLMetaPlayback.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "banded/RLMetaFile_Stream.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"

namespace banded {

namespace rlplayback_detail {

// The drawing units of the patterned pen styles: on, off, on, off... lengths.
constexpr int DashPattern[] = {3, 1};
constexpr int DotPattern[] = {1, 1};
constexpr int DashDotPattern[] = {2, 1, 1, 1};
constexpr int DashDotDotPattern[] = {3, 1, 1, 1, 1, 1};

std::span<const int> PenPattern(TPenStyle style) {
  switch (style) {
    case psDash:
      return DashPattern;
    case psDot:
      return DotPattern;
    case psDashDot:
      return DashDotPattern;
    case psDashDotDot:
      return DashDotDotPattern;
    default:
      return {};
  }
}

TColor MetaColorToColor(const TRLMetaColor& color) {
  return RGB(color.Red, color.Green, color.Blue);
}

int Resolution(int pixelsPerInch) { return pixelsPerInch != 0 ? pixelsPerInch : 96; }

// Maps page pixels onto the target rectangle. A mapped rectangle keeps at least one pixel in
// each direction, so that nothing drawn on the page disappears at small scales.
class TRLPageMapping {
public:
  TRLPageMapping(const TRLGraphicSurface& surface, const TRect& rect) : FRect(rect) {
    FScaleX = surface.Width() != 0 ? double(rect.Width()) / surface.Width() : 1;
    FScaleY = surface.Height() != 0 ? double(rect.Height()) / surface.Height() : 1;
  }

  double ScaleX() const { return FScaleX; }
  double ScaleY() const { return FScaleY; }
  int X(int x) const { return rlmeta_detail::CheckedAdd(FRect.Left, Scaled(x, FScaleX)); }
  int Y(int y) const { return rlmeta_detail::CheckedAdd(FRect.Top, Scaled(y, FScaleY)); }
  TPoint Point(const TPoint& p) const { return TPoint{X(p.X), Y(p.Y)}; }
  TRect Rect(const TRect& r) const {
    TRect result{X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)};
    result.Right = std::max(result.Right, rlmeta_detail::CheckedAdd(result.Left, 1));
    result.Bottom = std::max(result.Bottom, rlmeta_detail::CheckedAdd(result.Top, 1));
    return result;
  }
  std::vector<TPoint> Points(const TRLMetaPointArray& points) const {
    std::vector<TPoint> result;
    result.reserve(points.size());
    for (const TPoint& p : points) result.push_back(Point(p));
    return result;
  }

private:
  static int64_t Scaled(int value, double scale) {
    return rlmeta_detail::RoundToInt(value * scale);
  }

  TRect FRect;
  double FScaleX;
  double FScaleY;
};

// The pen, brush and drawing of the shapes that have both.
void UseShapeTools(TCanvas& canvas, const TRLMetaPen& pen, const TRLMetaBrush& brush,
                   double scaleX) {
  MetaToPen(pen, canvas.Pen());
  ScalePenWidth(canvas.Pen(), scaleX);
  MetaToBrush(brush, canvas.Brush());
}

void UseTextTools(TCanvas& canvas, const TRLTextObject& text, double scaleY) {
  MetaToBrush(text.Brush, canvas.Brush());
  MetaToFont(text.Font, text.FontName(), canvas.Font(), scaleY);
}

// Whole font sizes and advances rounded one by one make a text drawn at another scale wider than
// the page's text scaled, and the excess is cut at its rectangle's edge (a right-aligned amount
// loses its first digit at 73 %). The font is made a pixel smaller at a time until the text is
// no wider than on the page, scaled.
void FitTextToScale(TCanvas& canvas, const TRLTextObject& text, const std::string& shown,
                    double scaleX) {
  if (scaleX == 1 || shown.empty()) return;
  TFont pageFont;
  MetaToFont(text.Font, text.FontName(), pageFont, 1);
  const TSize page =
      TScaledFont::FromFont(pageFont).TextExtent(MapSymbolText(pageFont.Name(), AnsiToWide(shown)));
  const double room = std::ceil(page.cx * scaleX);
  for (int em = canvas.ScaledFont().PixelsPerEm(); em > 1 && canvas.TextWidth(shown) > room;)
    canvas.Font().SetHeight(-(--em));
}

void DrawText(TCanvas& canvas, const TRLTextObject& text, const TRLPageMapping& map) {
  UseTextTools(canvas, text, map.ScaleY());
  FitTextToScale(canvas, text, text.DisplayText(), map.ScaleX());
  CanvasTextOut(canvas, map.Rect(text.BoundsRect), map.X(text.Origin.X), text.TextFlags,
                text.Layout, text.Alignment, text.DisplayText(), map.Y(text.Origin.Y));
}

// One word of a justified run drawn in its own rectangle starting at left, its origin moved
// along with it.
void DrawRunWord(TCanvas& canvas, const TRLTextObject& word, const TRLPageMapping& map,
                 const std::string& text, int left, int width) {
  UseTextTools(canvas, word, map.ScaleY());
  TRect rect = map.Rect(word.BoundsRect);
  int shift = left - rect.Left;
  rect.Left = left;
  rect.Right = rlmeta_detail::CheckedAdd(left, width);
  CanvasTextOut(canvas, rect, rlmeta_detail::CheckedAdd(map.X(word.Origin.X), shift),
                word.TextFlags, word.Layout, word.Alignment, text, map.Y(word.Origin.Y));
}

struct TRLRunWord {
  const TRLTextObject* Object;
  std::string Text;
  int Width;
};

// The words of a justified line: texts flagged as continued, and the text that ends them,
// each measured in its own font. next becomes the index after the run.
std::vector<TRLRunWord> MeasureJustifiedRun(TCanvas& canvas, const TRLGraphicSurface& surface,
                                            int& next, const TRLPageMapping& map) {
  std::vector<TRLRunWord> words;
  while (next < surface.ObjectCount() && surface.Objects(next).Kind() == gkText) {
    const auto& word = static_cast<const TRLTextObject&>(surface.Objects(next++));
    UseTextTools(canvas, word, map.ScaleY());
    std::string text = word.DisplayText();
    int width = canvas.TextWidth(text);
    words.push_back(TRLRunWord{&word, std::move(text), width});
    if (!(word.TextFlags & MetaTextFlagContinuousLine)) break;
  }
  return words;
}

// Right-aligned runs are laid from the last word back, ending at the last word's right edge.
void DrawRunFromRight(TCanvas& canvas, const std::vector<TRLRunWord>& words, int right,
                      const TRLPageMapping& map) {
  int64_t x = right;
  for (size_t k = words.size(); k-- > 0;) {
    x -= words[k].Width;
    DrawRunWord(canvas, *words[k].Object, map, words[k].Text, rlmeta_detail::CheckedInt(x),
                words[k].Width);
  }
}

// The other runs start at the first word's left edge; a justified run also ends at the last
// word's right edge, and its middle words share the slack evenly.
void DrawRunFromLeft(TCanvas& canvas, const std::vector<TRLRunWord>& words, int left, int right,
                     bool justify, const TRLPageMapping& map) {
  size_t count = words.size();
  int64_t total = 0;
  for (const TRLRunWord& word : words) total += word.Width;
  double gap = justify && count > 1 ? double(int64_t(right) - left - total) / double(count - 1) : 0;
  int64_t x = left;
  for (size_t k = 0; k < count; ++k) {
    int start = rlmeta_detail::RoundToInt(double(x) + gap * double(k));
    if (justify && k + 1 == count && count > 1)
      start = rlmeta_detail::CheckedAdd(right, -int64_t(words[k].Width));
    DrawRunWord(canvas, *words[k].Object, map, words[k].Text, start, words[k].Width);
    x += words[k].Width;
  }
}

// Returns the index after the run.
int DrawJustifiedRun(TCanvas& canvas, const TRLGraphicSurface& surface, int first,
                     const TRLPageMapping& map) {
  int next = first;
  std::vector<TRLRunWord> words = MeasureJustifiedRun(canvas, surface, next, map);
  int left = map.Rect(words.front().Object->BoundsRect).Left;
  int right = map.Rect(words.back().Object->BoundsRect).Right;
  uint8_t alignment = words.front().Object->Alignment;
  if (alignment == MetaTextAlignmentRight)
    DrawRunFromRight(canvas, words, right, map);
  else
    DrawRunFromLeft(canvas, words, left, right, alignment == MetaTextAlignmentJustify, map);
  return next;
}

// Playback's own clip stack: the page's clip objects nest, and each change clips the canvas.
class TRLPlaybackClip {
public:
  TRLPlaybackClip(TCanvas& canvas, const TRect& rect) : FCanvas(canvas), FCurrent(rect) {
    CanvasSetClip(canvas, rect);
  }
  ~TRLPlaybackClip() { CanvasResetClip(FCanvas); }

  void Push(const TRect& rect) {
    FSaved.push_back(FCurrent);
    FCurrent = rect;
    CanvasSetClip(FCanvas, FCurrent);
  }
  void Pop() {
    if (!FSaved.empty()) {
      FCurrent = FSaved.back();
      FSaved.pop_back();
    }
    CanvasSetClip(FCanvas, FCurrent);
  }

private:
  TCanvas& FCanvas;
  TRect FCurrent;
  std::vector<TRect> FSaved;
};

void DrawPixel(TCanvas& canvas, const TRLPixelObject& pixel, const TRLPageMapping& map) {
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(MetaColorToColor(pixel.Color));
  canvas.FillRect(map.Rect(pixel.BoundsRect));
}

void DrawLine(TCanvas& canvas, const TRLLineObject& line, const TRLPageMapping& map) {
  UseShapeTools(canvas, line.Pen, line.Brush, map.ScaleX());
  TPoint from = map.Point(line.FromPoint);
  TPoint to = map.Point(line.ToPoint);
  canvas.MoveTo(from.X, from.Y);
  CanvasLineTo(canvas, to.X, to.Y);
}

void DrawShape(TCanvas& canvas, const TRLShapeObject& shape, const TRLPageMapping& map) {
  UseShapeTools(canvas, shape.Pen, shape.Brush, map.ScaleX());
  if (shape.Kind() == gkRectangle)
    canvas.Rectangle(map.Rect(shape.BoundsRect));
  else
    canvas.Ellipse(map.Rect(shape.BoundsRect));
}

void DrawPolygon(TCanvas& canvas, const TRLPolygonObject& polygon, const TRLPageMapping& map) {
  UseShapeTools(canvas, polygon.Pen, polygon.Brush, map.ScaleX());
  canvas.Polygon(map.Points(polygon.Points));
}

void DrawPolyline(TCanvas& canvas, const TRLPolylineObject& polyline, const TRLPageMapping& map) {
  MetaToPen(polyline.Pen, canvas.Pen());
  ScalePenWidth(canvas.Pen(), map.ScaleX());
  canvas.Brush().SetStyle(bsClear);
  canvas.Polyline(map.Points(polyline.Points));
}

void DrawObject(TCanvas& canvas, const TRLGraphicObject& object, const TRLPageMapping& map,
                TRLPlaybackClip& clip) {
  switch (object.Kind()) {
    case gkPixel:
      return DrawPixel(canvas, static_cast<const TRLPixelObject&>(object), map);
    case gkLine:
      return DrawLine(canvas, static_cast<const TRLLineObject&>(object), map);
    case gkRectangle:
    case gkEllipse:
      return DrawShape(canvas, static_cast<const TRLShapeObject&>(object), map);
    case gkText:
      return DrawText(canvas, static_cast<const TRLTextObject&>(object), map);
    case gkFillRect:
      MetaToBrush(static_cast<const TRLFillRectObject&>(object).Brush, canvas.Brush());
      return canvas.FillRect(map.Rect(object.BoundsRect));
    case gkPolygon:
      return DrawPolygon(canvas, static_cast<const TRLPolygonObject&>(object), map);
    case gkPolyline:
      return DrawPolyline(canvas, static_cast<const TRLPolylineObject&>(object), map);
    case gkImage: {
      const auto& image = static_cast<const TRLImageObject&>(object);
      return CanvasStretchImage(canvas, map.Rect(object.BoundsRect), image.Data, image.Parity);
    }
    case gkSetClipRect:
      return clip.Push(map.Rect(object.BoundsRect));
    case gkResetClipRect:
      return clip.Pop();
  }
}

}  // namespace rlplayback_detail

void MetaToPen(const TRLMetaPen& metaPen, TPen& pen) {
  pen.SetColor(rlplayback_detail::MetaColorToColor(metaPen.Color));
  pen.SetMode(metaPen.Mode >= 1 && metaPen.Mode <= 16 ? TPenMode(metaPen.Mode - 1) : pmCopy);
  pen.SetStyle(metaPen.Style >= 1 && metaPen.Style <= 7 ? TPenStyle(metaPen.Style - 1) : psSolid);
  pen.SetWidth(metaPen.Width);
}

void MetaToBrush(const TRLMetaBrush& metaBrush, TBrush& brush) {
  brush.SetColor(rlplayback_detail::MetaColorToColor(metaBrush.Color));
  brush.SetStyle(metaBrush.Style >= 1 && metaBrush.Style <= 8 ? TBrushStyle(metaBrush.Style - 1)
                                                              : bsSolid);
}

void MetaToFont(const TRLMetaFont& metaFont, std::string_view fontName, TFont& font, double scale) {
  font.SetCharset(metaFont.Charset);
  font.SetColor(rlplayback_detail::MetaColorToColor(metaFont.Color));
  font.SetHeight(metaFont.Height);
  font.SetName(fontName);
  font.SetPitch(metaFont.Pitch >= 1 && metaFont.Pitch <= 3 ? TFontPitch(metaFont.Pitch - 1)
                                                           : fpDefault);
  double resolutionRatio = double(rlplayback_detail::Resolution(metaFont.PixelsPerInch)) /
                           rlplayback_detail::Resolution(font.PixelsPerInch());
  font.SetSize(rlmeta_detail::RoundToInt(metaFont.Size * scale * resolutionRatio));
  font.SetStyle(TFontStyles::FromBits(metaFont.Style));
}

void ScalePenWidth(TPen& pen, double scale) {
  if (pen.Width() >= 2)
    pen.SetWidth(std::max(1, rlmeta_detail::CheckedInt(Trunc(pen.Width() * scale))));
}

void CanvasSetClip(TCanvas& canvas, const TRect& rect) {
  canvas.ResetClip();
  if (rect.Width() != 0 && rect.Height() != 0) canvas.SetClipRect(rect);
}

void CanvasResetClip(TCanvas& canvas) { canvas.ResetClip(); }

// A picture of no width cannot be repeated, so parity leaves its rectangle alone.
void CanvasStretchImage(TCanvas& canvas, const TRect& rect, std::string_view data, bool parity) {
  std::unique_ptr<TGraphic> graphic = DataToGraphic(data);
  if (!graphic) return;
  TRect target = rect;
  int pictureWidth = graphic->Width();
  if (parity && pictureWidth > 0)
    target.Right = rlmeta_detail::CheckedAdd(
        rect.Left, int64_t(rect.Width() / pictureWidth) * pictureWidth + 1);
  canvas.StretchDraw(target, graphic.get());
}

namespace rlplayback_detail {

int HorizontalTextPosition(const TRect& rect, int x, uint8_t alignment, int blank, int width) {
  int64_t position = blank / 2;
  if (alignment == MetaTextAlignmentRight)
    position += int64_t(rect.Right) - width;
  else if (alignment == MetaTextAlignmentCenter)
    position += (int64_t(rect.Left) + rect.Right - width) / 2;
  else
    position += x;
  return rlmeta_detail::CheckedInt(position);
}

int VerticalTextPosition(const TRect& rect, int y, uint8_t layout, int height) {
  if (layout == MetaTextLayoutBottom)
    return rlmeta_detail::CheckedAdd(rect.Bottom, -int64_t(height));
  if (layout == MetaTextLayoutCenter)
    return rlmeta_detail::CheckedInt((int64_t(rect.Top) + rect.Bottom - height) / 2);
  return y;
}

// Blanks go into the gaps from the end of the line towards its start while the line with one
// more blank still fits.
std::string JustifiedLine(TCanvas& canvas, std::string text, int room) {
  int position = int(text.size());
  std::string probe = text + ' ';
  while (canvas.TextWidth(probe) <= room) {
    if (!InsertJustifySpace(text, position)) break;
    probe.assign(text).push_back(' ');
  }
  return text;
}

}  // namespace rlplayback_detail

void CanvasTextOut(TCanvas& canvas, const TRect& rect, int x, uint16_t textFlags, uint8_t layout,
                   uint8_t alignment, std::string_view text, int y) {
  std::string measured(text);
  measured.push_back(' ');
  int blank = canvas.TextWidth(" ");
  TSize extent = canvas.TextExtent(measured);
  int left = rlplayback_detail::HorizontalTextPosition(rect, x, alignment, blank, extent.cx);
  int top = rlplayback_detail::VerticalTextPosition(rect, y, layout, extent.cy);
  std::string line(text);
  if (alignment == MetaTextAlignmentJustify)
    line = rlplayback_detail::JustifiedLine(canvas, std::move(line),
                                            rlmeta_detail::CheckedAdd(rect.Right, -int64_t(left)));
  if (textFlags & MetaTextFlagAutoSize)
    canvas.TextOut(left, top, line);
  else
    canvas.TextRect(rect, left, top, line);
}

namespace rlplayback_detail {

// Walks the segment from the pen position in pattern steps: "on" steps are drawn, "off" steps
// only move, and the walk never passes the end point, so the pattern lies between the ends in
// either direction.
void WalkPattern(TCanvas& canvas, std::span<const int> pattern, TPoint start, TPoint end,
                 int64_t unit) {
  double dx = double(end.X) - start.X;
  double dy = double(end.Y) - start.Y;
  double exact = std::hypot(dx, dy);
  int64_t length = Round(exact);
  int64_t distance = 0;
  for (size_t step = 0; distance < length; step = (step + 1) % pattern.size()) {
    distance = std::min(length, distance + pattern[step] * unit);
    double t = double(distance) / exact;
    int x = rlmeta_detail::RoundToInt(start.X + dx * t);
    int y = rlmeta_detail::RoundToInt(start.Y + dy * t);
    if (step % 2 == 0)
      canvas.LineTo(x, y);
    else
      canvas.MoveTo(x, y);
  }
}

}  // namespace rlplayback_detail

void CanvasLineTo(TCanvas& canvas, int x, int y) {
  TPen& pen = canvas.Pen();
  std::span<const int> pattern = rlplayback_detail::PenPattern(pen.Style());
  if (pen.Width() <= 1 || pattern.empty()) {
    canvas.LineTo(x, y);
    return;
  }
  TPoint start = canvas.PenPos();
  TColor color = pen.Color();
  TPenStyle style = pen.Style();
  int width = pen.Width();
  pen.SetStyle(psSolid);
  if (canvas.Brush().Style() != bsClear) {
    pen.SetColor(canvas.Brush().Color());
    canvas.LineTo(x, y);
    pen.SetColor(color);
    canvas.MoveTo(start.X, start.Y);
  }
  rlplayback_detail::WalkPattern(canvas, pattern, start, TPoint{x, y}, 4 * int64_t(width));
  pen.SetStyle(style);
  pen.SetWidth(width);
}

void PaintTo(const TRLGraphicSurface& surface, TCanvas& canvas, const TRect& rect,
             bool joinJustifiedRuns) {
  rlplayback_detail::TRLPageMapping map(surface, rect);
  rlplayback_detail::TRLPlaybackClip clip(canvas, rect);
  int count = surface.ObjectCount();
  for (int i = 0; i < count;) {
    const TRLGraphicObject& object = surface.Objects(i);
    if (joinJustifiedRuns && object.Kind() == gkText &&
        (static_cast<const TRLTextObject&>(object).TextFlags & MetaTextFlagContinuousLine)) {
      i = rlplayback_detail::DrawJustifiedRun(canvas, surface, i, map);
      continue;
    }
    rlplayback_detail::DrawObject(canvas, object, map, clip);
    ++i;
  }
}

}  // namespace banded
