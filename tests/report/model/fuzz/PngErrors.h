// The PNG codec's own exceptions, the only failures its fuzz targets accept from a PNG.
#pragma once

#include "report/model/vdxpngimage.h"

inline bool IsCodecError(const Exception& e) {
  return dynamic_cast<const report::EPNGOutMemory*>(&e) ||
         dynamic_cast<const report::EPngError*>(&e) ||
         dynamic_cast<const report::EPngUnexpectedEnd*>(&e) ||
         dynamic_cast<const report::EPngInvalidCRC*>(&e) ||
         dynamic_cast<const report::EPngInvalidIHDR*>(&e) ||
         dynamic_cast<const report::EPNGMissingMultipleIDAT*>(&e) ||
         dynamic_cast<const report::EPNGZLIBError*>(&e) ||
         dynamic_cast<const report::EPNGInvalidPalette*>(&e) ||
         dynamic_cast<const report::EPNGInvalidFileHeader*>(&e) ||
         dynamic_cast<const report::EPNGIHDRNotFirst*>(&e) ||
         dynamic_cast<const report::EPNGSizeExceeds*>(&e) ||
         dynamic_cast<const report::EPNGUnknownCriticalChunk*>(&e) ||
         dynamic_cast<const report::EPNGUnknownCompression*>(&e) ||
         dynamic_cast<const report::EPNGUnknownInterlace*>(&e) ||
         dynamic_cast<const report::EPNGNoImageData*>(&e) ||
         dynamic_cast<const report::EPNGHeaderNotPresent*>(&e);
}
