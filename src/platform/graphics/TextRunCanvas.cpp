// The text-keeping backend. The bounds follow the cell the screen backend paints: from the run's
// origin, its width across and the font's height down, turned about the origin.
#include "platform/graphics/TextRunCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TTextRunCanvas::TTextRunCanvas(int pixelsPerInch) : TMeasureCanvas(pixelsPerInch) {}

void TTextRunCanvas::DoText(const TTextRun& run) {
  const int height = ScaledFont().TextMetrics().Height;
  // Tenths of a degree, counter-clockwise on a y axis that grows downwards.
  const double angle = Font().Orientation() / 10.0 * std::numbers::pi / 180;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  double left = run.X, top = run.Y, right = run.X, bottom = run.Y;
  for (const auto& [dx, dy] :
       {std::pair{run.Width, 0}, std::pair{0, height}, std::pair{run.Width, height}}) {
    const double x = run.X + dx * c + dy * s;
    const double y = run.Y - dx * s + dy * c;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  // Whole pixels covering the corners; the sine and cosine of right angles are not exact.
  constexpr double Slack = 1e-6;
  TRect bounds{int(std::floor(left + Slack)), int(std::floor(top + Slack)),
               int(std::ceil(right - Slack)), int(std::ceil(bottom - Slack))};
  if ((run.Options & ETO_CLIPPED) && !IntersectRect(bounds, TRect(bounds), run.Rect)) return;
  FRuns.push_back({std::u16string(run.Text), bounds});
}
