// A canvas that paints nothing and keeps every text output with the rectangle it covers, so that
// a search can find text on a drawn page and show where it stands. Everything else drawn is
// dropped; text is measured by the font module exactly as on a real device.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"

class TTextRunCanvas : public TCanvas {
public:
  // One text output: the characters shown and the device pixels they cover (the text cell,
  // turned by the font's orientation, cut to the clipping rectangle the call gave).
  struct TTextRecord {
    std::u16string Text;
    TRect Bounds;
  };

  explicit TTextRunCanvas(int pixelsPerInch = 96);

  // The text outputs in call order; a call clipped to nothing leaves none.
  const std::vector<TTextRecord>& Runs() const { return FRuns; }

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
  void DoText(const TTextRun& run) override;
  void DoDrawImage(const TRect&, const TImageData&, TColor) override {}
  TColor DoGetPixel(int, int) override { return clNone; }
  void DoSetPixel(int, int, TColor) override {}
  void ClipChanged() override {}

private:
  std::vector<TTextRecord> FRuns;
};
