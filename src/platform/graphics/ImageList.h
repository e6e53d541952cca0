// TImageList: a list of small images drawn with one colour left out, as tool bars and object
// palettes hold their icons. Images keep their own size; nothing is stretched or shared.
#pragma once

#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"

class TBitmap;
class TCanvas;

class TImageList : public TObject {
public:
  int Count() const { return int(FImages.size()); }
  void Clear() { FImages.clear(); }
  // Appends a copy of image's pixels; pixels of maskColor (compared as RGB) are transparent,
  // clNone keeps every pixel. Returns the new index.
  int AddMasked(const TBitmap& image, TColor maskColor);
  // Draws image index with its top-left corner at (x, y). Raises EListError for a bad index.
  void Draw(TCanvas& canvas, int x, int y, int index) const;
  // The pixels and the transparent colour of image index.
  const TPixelImage& Image(int index) const;
  TColor MaskColor(int index) const;

private:
  struct TEntry {
    TPixelImage Pixels;
    TColor Mask;
  };
  const TEntry& Entry(int index) const;

  std::vector<TEntry> FImages;
};
