// Feeds arbitrary bytes to the JPEG picture; one whose headers load is decoded through the
// library and must be written back byte for byte.
#include "PictureFuzz.h"
#include "platform/graphics/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TJPEGImage jpeg;
  picture_fuzz::LoadDecodeAndSave(jpeg, data, size);
  return 0;
}
