// Feeds arbitrary bytes to the picture container as the stored form that templates carry (a
// class name, then that picture kind's own stored form). A picture that reads is decoded, and
// the stored form written from it must read back to the very same stored form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/qt/QtCanvasDevices.h"
#include "platform/rtl/Streams.h"

namespace {

std::string StoredFormOf(const TPicture& picture) {
  TStringStream out;
  picture.WriteData(out);
  return out.DataString();
}

}  // namespace

// A metafile decodes by being drawn on a bitmap, whose canvas paints through the backend a program
// installs at start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterGraphicsQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPicture picture;
  try {
    TStringStream in(std::string(reinterpret_cast<const char*>(data), size));
    picture.ReadData(in);
    if (picture.Graphic()) picture.Graphic()->ToImage();
  } catch (const Exception&) {
    return 0;
  }
  const std::string stored = StoredFormOf(picture);
  TStringStream again(stored);
  TPicture copy;
  copy.ReadData(again);
  if (StoredFormOf(copy) != stored) std::abort();
  return 0;
}
