// What the picture fuzz targets share: loading arbitrary bytes into one picture kind, decoding
// its pixels and insisting that a picture that loaded is written back exactly as it was read.
// An exception of the system's classes is an accepted answer; anything else is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"

namespace picture_fuzz {

// Loads data into graphic and decodes it. A picture that loads must decode to its own size and
// save to the very bytes it was read from; a breach of either aborts, which the fuzzer reports.
inline void LoadDecodeAndSave(TGraphic& graphic, const std::uint8_t* data, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  try {
    TStringStream in(file);
    graphic.LoadFromStream(in);
    const TPixelImage image = graphic.ToImage();
    if (image.Width != graphic.Width() || image.Height != graphic.Height()) std::abort();
  } catch (const Exception&) {
    return;
  }
  TStringStream out;
  graphic.SaveToStream(out);
  if (out.DataString() != file) std::abort();
}

}  // namespace picture_fuzz
