// The device-independent half of the canvas: tool state, pen position, clipping, saved
// states, rectangle normalisation and every text measurement, so that all backends place
// text identically. The backends receive finished runs with their advances and only paint.
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace canvas_detail {

constexpr const char* AdvanceCountText = "%d advances given for a text of %d characters";
constexpr const char* ImageDataText = "Invalid image data: %d x %d pixels, %d bytes per row";

int ClampToInt(std::int64_t value) {
  return int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// The platform draws a rectangle given with its corners swapped as the same rectangle.
TRect Normalized(int x1, int y1, int x2, int y2) {
  return TRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void CheckAdvances(std::span<const int> advances, size_t length) {
  if (!advances.empty() && advances.size() < length)
    throw Exception(
        Format(AdvanceCountText, {int(advances.size()), int(std::min<size_t>(length, INT_MAX))}));
}

}  // namespace canvas_detail

struct TCanvas::TSavedState {
  std::unique_ptr<TPen> Pen = std::make_unique<TPen>();
  std::unique_ptr<TBrush> Brush = std::make_unique<TBrush>();
  std::unique_ptr<TFont> Font = std::make_unique<TFont>();
  TPoint PenPos;
  std::optional<std::vector<TRect>> Clip;
};

TCanvas::TCanvas(int pixelsPerInchX, int pixelsPerInchY)
    : FPixelsPerInchX(pixelsPerInchX > 0 ? pixelsPerInchX : 96),
      FPixelsPerInchY(pixelsPerInchY > 0 ? pixelsPerInchY : 96) {
  int size = FFont.Size();
  FFont.SetPixelsPerInch(FPixelsPerInchY);
  FFont.SetSize(size);
}

TCanvas::~TCanvas() = default;

void TCanvas::MoveTo(int x, int y) { FPenPos = TPoint{x, y}; }

void TCanvas::LineTo(int x, int y) {
  DoLine(FPenPos, TPoint{x, y});
  FPenPos = TPoint{x, y};
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  DoRectangle(canvas_detail::Normalized(x1, y1, x2, y2));
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  DoRoundRect(canvas_detail::Normalized(x1, y1, x2, y2), cornerWidth, cornerHeight);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  DoEllipse(canvas_detail::Normalized(x1, y1, x2, y2));
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  DoArc(canvas_detail::Normalized(x1, y1, x2, y2), TPoint{x3, y3}, TPoint{x4, y4}, false);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  DoArc(canvas_detail::Normalized(x1, y1, x2, y2), TPoint{x3, y3}, TPoint{x4, y4}, true);
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  if (points.size() >= 2) DoPolygon(points);
}

void TCanvas::Polyline(std::span<const TPoint> points) {
  if (points.size() >= 2) DoPolyline(points);
}

void TCanvas::FillRect(const TRect& r) {
  if (!r.IsEmpty()) DoFillRect(r);
}

void TCanvas::FrameRect(const TRect& r) {
  if (!r.IsEmpty()) DoFrameRect(r);
}

void TCanvas::TextOut(int x, int y, std::string_view ansiText) {
  TextOutUnits(x, y, 0, nullptr, AnsiToWide(ansiText), {}, true);
}

void TCanvas::TextOut(int x, int y, std::u16string_view text) {
  TextOutUnits(x, y, 0, nullptr, text, {}, true);
}

void TCanvas::ExtTextOut(int x, int y, unsigned options, const TRect* rect,
                         std::u16string_view text, std::span<const int> advances) {
  TextOutUnits(x, y, options, rect, text, advances, false);
}

void TCanvas::ExtTextOut(int x, int y, unsigned options, const TRect* rect,
                         std::string_view ansiText, std::span<const int> advances) {
  TextOutUnits(x, y, options, rect, AnsiToWide(ansiText), advances, false);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, std::string_view ansiText) {
  TextRect(rect, x, y, AnsiToWide(ansiText));
}

void TCanvas::TextRect(const TRect& rect, int x, int y, std::u16string_view text) {
  unsigned options = ETO_CLIPPED | (FBrush.Style() != bsClear ? ETO_OPAQUE : 0);
  TextOutUnits(x, y, options, &rect, text, {}, false);
}

void TCanvas::TextRect(const TRect& rect, std::string_view ansiText, unsigned formats) {
  TextRect(rect, AnsiToWide(ansiText), formats);
}

void TCanvas::TextRect(const TRect& rect, std::u16string_view text, unsigned formats) {
  TSize extent = TextExtent(text);
  std::int64_t x = rect.Left;
  std::int64_t y = rect.Top;
  if (formats & tfRight)
    x = std::int64_t(rect.Right) - extent.cx;
  else if (formats & tfCenter)
    x = (std::int64_t(rect.Left) + rect.Right - extent.cx) / 2;
  if (formats & tfBottom)
    y = std::int64_t(rect.Bottom) - extent.cy;
  else if (formats & tfVerticalCenter)
    y = (std::int64_t(rect.Top) + rect.Bottom - extent.cy) / 2;
  unsigned options = (formats & tfNoClip) ? 0 : ETO_CLIPPED;
  TextOutUnits(canvas_detail::ClampToInt(x), canvas_detail::ClampToInt(y), options, &rect, text, {},
               false);
}

void TCanvas::TextOutUnits(int x, int y, unsigned options, const TRect* rect,
                           std::u16string_view text, std::span<const int> advances, bool movePen) {
  canvas_detail::CheckAdvances(advances, text.size());
  text = ShownText(text);
  if (advances.empty()) {
    FAdvances.resize(text.size());
    ScaledFont().CharWidths(text, FAdvances.data());
    advances = FAdvances;
  }
  std::int64_t width = 0;
  for (size_t i = 0; i < text.size(); ++i) width += advances[i];
  TTextRun run;
  run.X = x;
  run.Y = y;
  run.Options = rect ? options : 0;
  if (rect) run.Rect = *rect;
  run.Text = text;
  run.Advances = advances.first(text.size());
  run.Width = canvas_detail::ClampToInt(width);
  DoText(run);
  if (movePen) FPenPos = TPoint{canvas_detail::ClampToInt(x + width), y};
}

// Measuring calls come in long runs with the same font: comparing the few values that select
// the face and size is far cheaper than resolving the font again.
const TScaledFont& TCanvas::ScaledFont() {
  TFontKey& key = FScaledFontKey;
  if (FScaledFont && key.Height == FFont.Height() && key.Style == FFont.Style().Bits() &&
      key.Pitch == FFont.Pitch() && key.Name == FFont.Name())
    return *FScaledFont;
  FScaledFont = TScaledFont::FromFont(FFont);
  key = TFontKey{FFont.Name(), FFont.Height(), FFont.Style().Bits(), FFont.Pitch()};
  return *FScaledFont;
}

// Symbol fonts have their codes measured as the characters drawn for them.
std::u16string_view TCanvas::ShownText(std::u16string_view text) {
  if (!IsSymbolFamily(FFont.Name())) return text;
  FShownText = MapSymbolText(FFont.Name(), text);
  return FShownText;
}

TSize TCanvas::TextExtent(std::string_view ansiText) {
  if (IsSymbolFamily(FFont.Name())) return TextExtent(AnsiToWide(ansiText));
  return ScaledFont().TextExtent(ansiText);
}

TSize TCanvas::TextExtent(std::u16string_view text) {
  return ScaledFont().TextExtent(ShownText(text));
}

int TCanvas::TextExtents(std::u16string_view text, std::span<int> extents) {
  canvas_detail::CheckAdvances(extents, text.size());
  if (text.empty()) return 0;
  text = ShownText(text);
  ScaledFont().CharWidths(text, extents.data());
  std::int64_t sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    sum += extents[i];
    extents[i] = canvas_detail::ClampToInt(sum);
  }
  return extents[text.size() - 1];
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic* graphic) {
  if (graphic && !graphic->Empty()) graphic->Draw(*this, r);
}

void TCanvas::Draw(int x, int y, const TGraphic* graphic) {
  if (graphic) StretchDraw({x, y, x + graphic->Width(), y + graphic->Height()}, graphic);
}

void TCanvas::DrawImage(const TRect& dest, const TImageData& image, TColor transparentColor) {
  if (image.Width <= 0 || image.Height <= 0) return;
  if (!image.Pixels || image.Stride / 4 < image.Width)
    throw Exception(
        Format(canvas_detail::ImageDataText, {image.Width, image.Height, image.Stride}));
  DoDrawImage(dest, image, transparentColor);
}

TColor TCanvas::GetPixel(int x, int y) { return DoGetPixel(x, y); }

void TCanvas::SetPixel(int x, int y, TColor color) { DoSetPixel(x, y, color); }

void TCanvas::SetClipRect(const TRect& r) {
  FClip = std::vector<TRect>{r};
  ClipChanged();
}

void TCanvas::SetClipRegion(std::span<const TRect> rects) {
  FClip = std::vector<TRect>(rects.begin(), rects.end());
  ClipChanged();
}

void TCanvas::ResetClip() {
  FClip.reset();
  ClipChanged();
}

bool TCanvas::RectVisible(const TRect& r) const {
  if (!FClip) return true;
  TRect common;
  for (const TRect& part : *FClip)
    if (IntersectRect(common, part, r)) return true;
  return false;
}

void TCanvas::Save() {
  TSavedState state;
  state.Pen->Assign(FPen);
  state.Brush->Assign(FBrush);
  state.Font->SetPixelsPerInch(FFont.PixelsPerInch());
  state.Font->Assign(FFont);
  state.PenPos = FPenPos;
  state.Clip = FClip;
  FSaved.push_back(std::move(state));
  DoSave();
}

void TCanvas::Restore() {
  if (FSaved.empty()) return;
  TSavedState state = std::move(FSaved.back());
  FSaved.pop_back();
  FPen.Assign(*state.Pen);
  FBrush.Assign(*state.Brush);
  FFont.SetPixelsPerInch(state.Font->PixelsPerInch());
  FFont.Assign(*state.Font);
  FPenPos = state.PenPos;
  FClip = std::move(state.Clip);
  ClipChanged();
  DoRestore();
}
