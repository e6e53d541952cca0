// The canvas interface every drawing goes through: the same code paints a preview, a printed
// page, a bitmap or a test recording. It holds the tools, pen position, clip region and saved
// states, and measures text through the font module at the device's resolution; backends
// only paint. No GUI toolkit type appears here.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"

class TGraphic;

// ExtTextOut options (the platform's values).
inline constexpr unsigned ETO_OPAQUE = 2;
inline constexpr unsigned ETO_CLIPPED = 4;

// TextRect formats: horizontal and vertical placement of one line in its rectangle; the text
// is clipped to the rectangle unless tfNoClip is given.
enum TTextFormats : unsigned {
  tfLeft = 0,
  tfCenter = 1,
  tfRight = 2,
  tfTop = 0,
  tfVerticalCenter = 4,
  tfBottom = 8,
  tfNoClip = 0x100
};

// Pixels of a picture handed to a canvas: Width x Height pixels, rows from top to bottom
// Stride bytes apart, each pixel a 32-bit word 0xAARRGGBB (alpha 255 opaque, not
// premultiplied). The canvas only reads them, during the call.
struct TImageData {
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  const std::uint32_t* Pixels = nullptr;
};

// One text output as the backends receive it: Advances holds one entry per UTF-16 unit of
// Text (measured when the caller gave none); Rect matters with ETO_CLIPPED or ETO_OPAQUE.
struct TTextRun {
  int X = 0;
  int Y = 0;
  unsigned Options = 0;
  TRect Rect;
  std::u16string_view Text;
  std::span<const int> Advances;
  int Width = 0;  // the sum of Advances
};

class TCanvas : public TObject {
public:
  // resolution: the device's pixels per inch; the font takes the vertical one, so that its
  // Size in points means the same on every device.
  TCanvas(int pixelsPerInchX, int pixelsPerInchY);
  ~TCanvas() override;

  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  TFont& Font() { return FFont; }
  int PixelsPerInchX() const { return FPixelsPerInchX; }
  int PixelsPerInchY() const { return FPixelsPerInchY; }

  // Set by the printer layer on its canvases: layout code scales fonts by the device's
  // resolution on a printer and by the zoom on a screen.
  bool IsPrinter() const { return FIsPrinter; }
  void SetIsPrinter(bool value) { FIsPrinter = value; }

  // The platform's canvas lock, for callers that share one canvas between threads.
  void Lock() { FLock.lock(); }
  void Unlock() { FLock.unlock(); }
  bool TryLock() { return FLock.try_lock(); }

  TPoint PenPos() const { return FPenPos; }
  void MoveTo(int x, int y);
  // A line from the pen position to (x, y), the end point itself not painted; the pen
  // position moves to (x, y).
  void LineTo(int x, int y);
  // Outline in the pen, inside filled with the brush; the right and bottom edges are outside.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  // A rectangle with corners rounded by an ellipse of cornerWidth x cornerHeight.
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  // An arc of the ellipse bounded by (x1, y1, x2, y2), counter-clockwise from where the ray
  // from the centre through (x3, y3) meets it to where the ray through (x4, y4) does (the
  // whole ellipse when both rays coincide). Pie closes it to the centre and fills it.
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  // Closed and filled (alternate rule); Polyline is open and unfilled.
  void Polygon(std::span<const TPoint> points);
  void Polyline(std::span<const TPoint> points);
  // Fills r with the brush, no outline.
  void FillRect(const TRect& r);
  // A one-pixel border just inside r, painted with the brush colour.
  void FrameRect(const TRect& r);

  // Text at (x, y), the top-left corner of its first character cell, rotated about that point
  // by Font().Orientation. With a solid brush the text cell is first filled in the brush
  // colour. The pen position moves to x plus the text's width. ANSI text is Windows-1252.
  void TextOut(int x, int y, std::string_view ansiText);
  void TextOut(int x, int y, std::u16string_view text);
  // The full text output: advances, when not empty, gives each UTF-16 unit's advance in
  // pixels and must have an entry for every one (else Exception); ETO_CLIPPED clips the text
  // to rect, ETO_OPAQUE fills rect with the brush colour first. rect may be null without
  // those options. The pen position does not move.
  void ExtTextOut(int x, int y, unsigned options, const TRect* rect, std::u16string_view text,
                  std::span<const int> advances = {});
  void ExtTextOut(int x, int y, unsigned options, const TRect* rect, std::string_view ansiText,
                  std::span<const int> advances = {});
  // Text at (x, y) clipped to rect; with a brush that is not clear, rect is filled first.
  void TextRect(const TRect& rect, int x, int y, std::string_view ansiText);
  void TextRect(const TRect& rect, int x, int y, std::u16string_view text);
  // One line placed in rect by the formats (TTextFormats or-ed together).
  void TextRect(const TRect& rect, std::string_view ansiText, unsigned formats);
  void TextRect(const TRect& rect, std::u16string_view text, unsigned formats);

  // Measured with the font module: the text's width (the sum of its rounded advances) and
  // the font's height, in device pixels.
  TSize TextExtent(std::string_view ansiText);
  TSize TextExtent(std::u16string_view text);
  int TextWidth(std::string_view ansiText) { return TextExtent(ansiText).cx; }
  int TextWidth(std::u16string_view text) { return TextExtent(text).cx; }
  int TextHeight(std::string_view ansiText) { return TextExtent(ansiText).cy; }
  int TextHeight(std::u16string_view text) { return TextExtent(text).cy; }
  // Cumulative widths: extents[i] is the width of text[0..i]; extents needs text.size()
  // entries (else Exception). Returns the whole width.
  int TextExtents(std::u16string_view text, std::span<int> extents);
  // The current font resolved at this device: the face and size every measurement uses.
  const TScaledFont& ScaledFont();
  TTextMetric TextMetrics() { return ScaledFont().TextMetrics(); }

  // The graphic draws itself stretched into r (nothing for none or an empty graphic).
  void StretchDraw(const TRect& r, const TGraphic* graphic);
  // The graphic at its own size with its top-left corner at (x, y).
  void Draw(int x, int y, const TGraphic* graphic);
  // Pixels stretched into dest; pixels of transparentColor (compared as RGB, clNone for
  // none) are left out, and partly transparent pixels are blended.
  void DrawImage(const TRect& dest, const TImageData& image, TColor transparentColor = clNone);
  // The colour of a pixel; clNone when the device cannot be read back.
  TColor GetPixel(int x, int y);
  void SetPixel(int x, int y, TColor color);

  // Clipping: to one rectangle, to a union of rectangles (none: nothing is drawn), or off.
  void SetClipRect(const TRect& r);
  void SetClipRegion(std::span<const TRect> rects);
  void ResetClip();
  // The clip region's rectangles; no value when drawing is not clipped.
  const std::optional<std::vector<TRect>>& ClipRegion() const { return FClip; }
  // Whether some of r lies inside the clip region (always when drawing is not clipped).
  bool RectVisible(const TRect& r) const;
  // Save pushes the tools, the pen position and the clip region; Restore pops the last saved
  // state (nothing when none is saved).
  void Save();
  void Restore();

protected:
  // The painting primitives of a backend. Each reads the tools it needs from the canvas.
  virtual void DoLine(TPoint from, TPoint to) = 0;
  virtual void DoRectangle(const TRect& r) = 0;
  virtual void DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) = 0;
  virtual void DoEllipse(const TRect& r) = 0;
  // The arc of Arc (pie false) or Pie (pie true): bounds and the two ray points.
  virtual void DoArc(const TRect& r, TPoint start, TPoint end, bool pie) = 0;
  virtual void DoPolygon(std::span<const TPoint> points) = 0;
  virtual void DoPolyline(std::span<const TPoint> points) = 0;
  virtual void DoFillRect(const TRect& r) = 0;
  virtual void DoFrameRect(const TRect& r) = 0;
  virtual void DoText(const TTextRun& run) = 0;
  virtual void DoDrawImage(const TRect& dest, const TImageData& image, TColor transparent) = 0;
  virtual TColor DoGetPixel(int x, int y) = 0;
  virtual void DoSetPixel(int x, int y, TColor color) = 0;
  // The clip region (ClipRegion()) changed.
  virtual void ClipChanged() = 0;
  // Save and Restore happened (the restored state is in place when DoRestore runs).
  virtual void DoSave() {}
  virtual void DoRestore() {}

private:
  struct TSavedState;
  // What selects the scaled font; it is resolved again only when this changes.
  struct TFontKey {
    std::string Name;
    int Height = 0;
    unsigned Style = 0;
    TFontPitch Pitch = fpDefault;
  };
  void TextOutUnits(int x, int y, unsigned options, const TRect* rect, std::u16string_view text,
                    std::span<const int> advances, bool movePen);
  std::u16string_view ShownText(std::u16string_view text);

  std::recursive_mutex FLock;
  bool FIsPrinter = false;
  int FPixelsPerInchX;
  int FPixelsPerInchY;
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  TPoint FPenPos;
  std::optional<std::vector<TRect>> FClip;
  std::vector<TSavedState> FSaved;
  std::optional<TScaledFont> FScaledFont;
  TFontKey FScaledFontKey;
  std::vector<int> FAdvances;
  std::u16string FShownText;
};

// A canvas that measures through the font module and paints nothing: the base of canvases that
// only lay out, or keep part of what is drawn.
class TMeasureCanvas : public TCanvas {
public:
  explicit TMeasureCanvas(int pixelsPerInch) : TCanvas(pixelsPerInch, pixelsPerInch) {}

protected:
  void DoLine(TPoint, TPoint) override {}
  void DoRectangle(const TRect&) override {}
  void DoRoundRect(const TRect&, int, int) override {}
  void DoEllipse(const TRect&) override {}
  void DoArc(const TRect&, TPoint, TPoint, bool) override {}
  void DoPolygon(std::span<const TPoint>) override {}
  void DoPolyline(std::span<const TPoint>) override {}
  void DoFillRect(const TRect&) override {}
  void DoFrameRect(const TRect&) override {}
  void DoText(const TTextRun&) override {}
  void DoDrawImage(const TRect&, const TImageData&, TColor) override {}
  TColor DoGetPixel(int, int) override { return clNone; }
  void DoSetPixel(int, int, TColor) override {}
  void ClipChanged() override {}
};

namespace gfxtext {
inline constexpr const char* NoCanvasDevice = "Canvas does not allow drawing";
}  // namespace gfxtext

// A canvas made on its own, with no device behind it (a script's TCanvas.Create): it keeps its
// tools and measures text, but every drawing call and pixel read raises EInvalidOperation
// "Canvas does not allow drawing", so that nothing is drawn nowhere without a word.
class TDevicelessCanvas : public TCanvas {
public:
  TDevicelessCanvas() : TCanvas(96, 96) {}

protected:
  void DoLine(TPoint, TPoint) override { Refuse(); }
  void DoRectangle(const TRect&) override { Refuse(); }
  void DoRoundRect(const TRect&, int, int) override { Refuse(); }
  void DoEllipse(const TRect&) override { Refuse(); }
  void DoArc(const TRect&, TPoint, TPoint, bool) override { Refuse(); }
  void DoPolygon(std::span<const TPoint>) override { Refuse(); }
  void DoPolyline(std::span<const TPoint>) override { Refuse(); }
  void DoFillRect(const TRect&) override { Refuse(); }
  void DoFrameRect(const TRect&) override { Refuse(); }
  void DoText(const TTextRun&) override { Refuse(); }
  void DoDrawImage(const TRect&, const TImageData&, TColor) override { Refuse(); }
  TColor DoGetPixel(int, int) override { Refuse(); }
  void DoSetPixel(int, int, TColor) override { Refuse(); }
  void ClipChanged() override {}

private:
  [[noreturn]] static void Refuse() { throw EInvalidOperation(gfxtext::NoCanvasDevice); }
};
