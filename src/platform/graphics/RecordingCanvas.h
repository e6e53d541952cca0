// A canvas that paints nothing and writes every call as a line of text, so tests can check
// what a drawing routine asked for. The tools a call uses are written on a line of their own
// before it whenever they changed since they were last written. Text is measured with the
// font module exactly as on a real device.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"

class TRecordingCanvas : public TCanvas {
public:
  explicit TRecordingCanvas(int pixelsPerInch = 96);

  // The recorded lines in call order, for example:
  //   Pen clRed 2 psDash pmCopy
  //   Brush clWhite bsSolid
  //   Rectangle 10,10,50,40
  //   Font "Arial" -13 [fsBold] clBlack 0
  //   TextOut 10,20 clipped 0,0,60,30 "Boleto" 9,7,3,7,4,7
  //   Clip 0,0,100,100 200,0,300,100
  //   Image 0,0,32,32 16x16 clNone
  const std::vector<std::string>& Lines() const { return FLines; }
  // The lines joined, each followed by "\n".
  std::string Text() const;
  // Forgets the lines and the tools written so far.
  void Clear();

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
  void DoSave() override;
  void DoRestore() override;

private:
  void WritePen();
  void WriteBrush();
  void WriteFont();
  void Write(std::string line);

  std::vector<std::string> FLines;
  std::string FLastPen;
  std::string FLastBrush;
  std::string FLastFont;
};
