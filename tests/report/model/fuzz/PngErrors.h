// The PNG codec's own exceptions, the only failures its fuzz targets accept from a PNG.
#pragma once

#include "report/model/vdxpngimage.h"

inline bool IsCodecError(const Exception& e) {
  return dynamic_cast<const EPNGOutMemory*>(&e) || dynamic_cast<const EPngError*>(&e) ||
         dynamic_cast<const EPngUnexpectedEnd*>(&e) || dynamic_cast<const EPngInvalidCRC*>(&e) ||
         dynamic_cast<const EPngInvalidIHDR*>(&e) ||
         dynamic_cast<const EPNGMissingMultipleIDAT*>(&e) ||
         dynamic_cast<const EPNGZLIBError*>(&e) || dynamic_cast<const EPNGInvalidPalette*>(&e) ||
         dynamic_cast<const EPNGInvalidFileHeader*>(&e) ||
         dynamic_cast<const EPNGIHDRNotFirst*>(&e) || dynamic_cast<const EPNGSizeExceeds*>(&e) ||
         dynamic_cast<const EPNGUnknownCriticalChunk*>(&e) ||
         dynamic_cast<const EPNGUnknownCompression*>(&e) ||
         dynamic_cast<const EPNGUnknownInterlace*>(&e) ||
         dynamic_cast<const EPNGNoImageData*>(&e) ||
         dynamic_cast<const EPNGHeaderNotPresent*>(&e);
}
