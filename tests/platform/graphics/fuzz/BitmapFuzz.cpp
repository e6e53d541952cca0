// Feeds arbitrary bytes to the bitmap as a BMP file; a bitmap that loads is decoded, asked for
// its colour table and transparent colour, and must be written back byte for byte.
#include "PictureFuzz.h"
#include "platform/graphics/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBitmap bitmap;
  picture_fuzz::LoadDecodeAndSave(bitmap, data, size);
  bitmap.Palette();
  bitmap.TransparentColor();
  return 0;
}
