// Rectangle arithmetic shared by the canvas, its backends and the page surfaces. Only what
// several callers need lives here; a single caller's geometry stays with it.
#include "platform/graphics/Geometry.h"

#include <algorithm>

bool IntersectRect(TRect& result, const TRect& a, const TRect& b) {
  result = TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom)};
  if (!result.IsEmpty()) return true;
  result = TRect{};
  return false;
}
