// A canvas that paints nothing and keeps every text output with the rectangle it covers, so that
// a search can find text on a drawn page and show where it stands. Everything else drawn is
// dropped; text is measured by the font module exactly as on a real device.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"

class TTextRunCanvas : public TMeasureCanvas {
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
  void DoText(const TTextRun& run) override;

private:
  std::vector<TTextRecord> FRuns;
};
