// Feeds arbitrary bytes to the PNG picture: load, draw, save and load again. Only the codec's own
// exceptions are accepted answers; a crash, a sanitizer report, another exception, storage larger
// than the header asks for, or a saved picture that does not load back is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/Streams.h"
#include "PngErrors.h"
#include "report/model/vdxpngimage.h"

using namespace report;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPngChunkClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStringStream in(std::string(reinterpret_cast<const char*>(data), size));
  TPNGObject png;
  try {
    png.LoadFromStream(in);
  } catch (const Exception& e) {
    if (!IsCodecError(e)) std::abort();
    return 0;
  }
  const TChunkIHDR& h = png.HeaderChunk();
  if (h.Bits.size() != std::size_t(h.Stride) * h.Height) std::abort();
  try {
    TRecordingCanvas canvas;
    png.Draw(canvas, TRect{0, 0, 40, 30});
  } catch (const EPngError&) {
    // a palette index beyond the palette
  }
  TStringStream out;
  png.SaveToStream(out);
  out.SetPosition(0);
  TPNGObject again;
  again.LoadFromStream(out);
  if (again.Width() != png.Width() || again.Height() != png.Height()) std::abort();
  return 0;
}
