// Feeds arbitrary bytes to a picture view as a stored picture or a blob: recognition by the
// first bytes, then the recognised kind's own reader. The picture kinds' exceptions are accepted
// answers; a crash, a sanitizer report or another exception is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PngErrors.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/Streams.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxpngimage.h"

using namespace report;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPngChunkClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStringStream stream(std::string(reinterpret_cast<const char*>(data), size));
  TvdxPictureView view(nullptr);
  try {
    view.LoadPictureFromStream(stream, true);
    view.SetBounds(0, 0, 40, 30);
    TRecordingCanvas canvas;
    view.Draw(canvas, 1, 1, 0, 0);
  } catch (const EInvalidGraphic&) {
  } catch (const EOutOfResources&) {
  } catch (const Exception& e) {
    if (!IsCodecError(e)) std::abort();
  }
  return 0;
}
