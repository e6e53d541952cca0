// Feeds arbitrary bytes to the icon as an ICO file; an icon that loads is decoded and must be
// written back byte for byte.
#include "PictureFuzz.h"
#include "platform/graphics/Icon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TIcon icon;
  picture_fuzz::LoadDecodeAndSave(icon, data, size);
  return 0;
}
