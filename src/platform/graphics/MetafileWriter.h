// The file form of a picture drawn on a canvas: an EMF file whose records are the canvas calls,
// so that a metafile a script or a report drew can be saved and read back by our own player
// (Metafile.h) and by other programs. It writes what the canvas primitives say and nothing the
// canvas cannot draw (no paths, no palettes); it never reads a file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/Canvas.h"

class TEmfWriter : public TCanvas {
public:
  // A picture of width x height pixels at 96 pixels per inch; what is drawn on this canvas, in
  // those pixels, becomes its records.
  TEmfWriter(int width, int height);

  // The whole file: the header, the records drawn so far and the end record. Call once, after
  // the drawing.
  std::string Finish();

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
  // A file cannot be read back while written.
  TColor DoGetPixel(int, int) override { return clNone; }
  void DoSetPixel(int x, int y, TColor color) override;
  void ClipChanged() override;
  void DoRestore() override { ClipChanged(); }

private:
  class TRecord;
  // The pen, brush or font of the canvas, made the file's current one when it differs from the
  // one last written.
  void UsePen(bool none = false);
  void UseBrush();
  void UseFont();
  void SetBackground(bool opaque, TColor color);
  void Replace(std::uint32_t handle, std::uint32_t stock, const TRecord& create);
  void Add(const TRecord& record);
  // A polygon's or polyline's record: the points' bounding box, their count and the points.
  void AddPoints(std::uint32_t type, std::span<const TPoint> points);
  void Bounds(const TRect& r);

  int FWidth;
  int FHeight;
  std::string FRecords;
  std::uint32_t FCount = 0;
  TRect FBounds{};
  bool FDrawn = false;
  // The tools last written, as their records' bytes: a tool is written again only when these
  // differ.
  std::string FPen;
  std::string FBrush;
  std::string FFont;
  std::uint32_t FTextColor = 0xFFFFFFFF;
  std::uint32_t FRop2 = 0;
  int FBackground = -1;
  std::uint32_t FBackgroundColor = 0xFFFFFFFF;
};
