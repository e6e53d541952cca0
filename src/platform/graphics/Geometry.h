// The platform's integer geometry: points, sizes and rectangles in device pixels, y growing
// downwards. A rectangle holds its left and top edges and excludes its right and bottom ones,
// as every drawing call of the canvas takes it. Nothing here knows about devices or units.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  // Right - Left and Bottom - Top; negative for a rectangle given the wrong way round, and
  // clamped to the int range for rectangles wider than it.
  int Width() const { return Span(Left, Right); }
  int Height() const { return Span(Top, Bottom); }
  // True when the rectangle covers no pixel.
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TRect&, const TRect&) = default;

private:
  static int Span(int from, int to) {
    return int(std::clamp<std::int64_t>(std::int64_t(to) - from, INT_MIN, INT_MAX));
  }
};

inline TPoint Point(int x, int y) { return TPoint{x, y}; }
inline TRect Rect(int left, int top, int right, int bottom) {
  return TRect{left, top, right, bottom};
}

// The common part of a and b in result; false, with result all zero, when they do not overlap.
bool IntersectRect(TRect& result, const TRect& a, const TRect& b);
