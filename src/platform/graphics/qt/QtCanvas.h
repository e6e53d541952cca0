// The canvas backend over QPainter, one implementation for every Qt paint device (an image in
// memory, a widget in its paint event, a printer). Text is painted from the font module's
// glyph outlines at its advances, never through Qt's text machinery; on a PDF device (a
// printer) in a GUI application the same glyphs at the same places are written as text of the
// same font file, so that the document keeps its characters. Only GUI code and the printer
// layer include this header.
#pragma once

#include <memory>

#include "platform/graphics/Canvas.h"

class QBrush;
class QColor;
class QImage;
class QPaintDevice;
class QPainter;
class QPen;

namespace qtcanvas_detail {
class TTextFonts;
}

class TQtCanvas : public TCanvas {
public:
  // Begins painting on device (not owned; it must outlive the canvas) at the device's
  // logical resolution; painting ends when the canvas is destroyed.
  explicit TQtCanvas(QPaintDevice* device);
  // Paints through painter, which someone else began and ends (a widget's paint event, an item
  // view's delegate); its state is saved now and given back when the canvas is destroyed.
  explicit TQtCanvas(QPainter& painter);
  ~TQtCanvas() override;

  // The painter, for callers that drive the device itself (a printer's new page).
  QPainter& Painter() { return *FPainter; }

protected:
  void DoLine(TPoint from, TPoint to) override;
  void DoRectangle(const TRect& r) override;
  void DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) override;
  void DoEllipse(const TRect& r) override;
  void DoArc(const TRect& r, TPoint start, TPoint end, bool pie) override;
  void DoPolygon(std::span<const TPoint> points) override;
  void DoPolyline(std::span<const TPoint> points) override;
  void DoFillRect(const TRect& r) override;
  void DoFrameRect(const TRect& r) override;
  void DoText(const TTextRun& run) override;
  void DoDrawImage(const TRect& dest, const TImageData& image, TColor transparent) override;
  TColor DoGetPixel(int x, int y) override;
  void DoSetPixel(int x, int y, TColor color) override;
  void ClipChanged() override;

private:
  // Sets pen (or none), brush (or none) and raster operation for a figure; false when the
  // pen mode paints nothing.
  bool UseTools(bool withPen, bool withBrush);
  QPen MakePen();
  QBrush MakeBrush();
  // Plain source-over painting with neither pen nor brush, for text, pictures and pixels.
  void UsePlainPaint();
  void DrawTextLines(const TScaledFont& font, int width, int ascent, const QColor& color);

  // The painter begun here; null for a borrowed one.
  std::unique_ptr<QPainter> FOwnPainter;
  QPainter* FPainter = nullptr;
  QImage* FImage;  // the device when it is an image, for reading pixels back
  // The fonts text is written in on a PDF device in a GUI application; null otherwise.
  std::unique_ptr<qtcanvas_detail::TTextFonts> FTextFonts;
};

namespace qtcanvas_detail {
// Holds the image so that it exists before the painting base begins on it.
struct TImageHolder {
  explicit TImageHolder(int width, int height, int pixelsPerInch);
  ~TImageHolder();
  std::unique_ptr<QImage> FOwnedImage;
};
}  // namespace qtcanvas_detail

// An offscreen page: a white image of width x height pixels at pixelsPerInch, with its canvas.
class TImageCanvas : private qtcanvas_detail::TImageHolder, public TQtCanvas {
public:
  TImageCanvas(int width, int height, int pixelsPerInch = 96);
  ~TImageCanvas() override;

  // The image painted so far (32-bit RGB).
  const QImage& Image() const { return *FOwnedImage; }
};
