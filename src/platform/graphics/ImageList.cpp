// Image lists over the canvas's image drawing: the mask is the transparent colour the canvas
// leaves out, so lists draw the same on screen, on paper and in recordings.
#include "platform/graphics/ImageList.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

int TImageList::AddMasked(const TBitmap& image, TColor maskColor) {
  FImages.push_back({image.ToImage(), maskColor});
  return Count() - 1;
}

const TImageList::TEntry& TImageList::Entry(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format(rtltext::ListIndexError, {index}));
  return FImages[size_t(index)];
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index) const {
  const TEntry& entry = Entry(index);
  const TRect dest{x, y, x + entry.Pixels.Width, y + entry.Pixels.Height};
  canvas.DrawImage(dest, entry.Pixels.Data(), entry.Mask);
}

const TPixelImage& TImageList::Image(int index) const { return Entry(index).Pixels; }

TColor TImageList::MaskColor(int index) const { return Entry(index).Mask; }
