// Feeds arbitrary bytes to the metafile picture as a WMF or EMF file; one that loads is played
// onto a small bitmap (every record it holds drawn once more, now with pixels) and must be
// written back byte for byte.
#include "PictureFuzz.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordedPicture.h"
#include "platform/graphics/qt/QtCanvasDevices.h"

// The bitmap's canvas paints through the backend a program installs at start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterGraphicsQt();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  TRecordedPicture metafile;
  try {
    TStringStream in(file);
    metafile.LoadFromStream(in);
  } catch (const Exception&) {
    return 0;
  }
  TBitmap target;
  target.SetSize(64, 48);
  metafile.Draw(target.Canvas(), {-8, 4, 60, 40});
  TStringStream out;
  metafile.SaveToStream(out);
  if (out.DataString() != file) std::abort();
  return 0;
}
