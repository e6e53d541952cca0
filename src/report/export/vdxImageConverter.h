// The picture converter of the table exports: any picture of the report, drawn at its own size,
// written into a stream in the format an export asks for. Metafile formats hold the picture's
// pixels in one stretch-DIB record, since there is no recorder of Windows metafiles here and
// readers show the same picture.
#pragma once

#include <string>

#include "platform/rtti/Enumerations.h"

class TBitmap;
class TGraphic;
class TStream;

namespace report {

PUBLISHED_ENUM(TvdxPictureType, gpPNG, gpBMP, gpEMF, gpWMF, gpJPG, gpGIF);

// The background key colour ($123456) that BMP pictures are filled with before the picture is
// drawn: their uncovered parts are this colour. Uncovered parts of a PNG are transparent (in
// part where a smoothed edge covers them in part).
inline constexpr unsigned vdxPictureKeyColor = 0x123456;

// Writes graphic, drawn at its own width and height, into stream as pictureType. An empty
// graphic, or a type value outside TvdxPictureType, writes nothing. A graphic that cannot be
// drawn or converted (too large, a damaged picture) raises its error and writes nothing.
void SaveGraphicAs(const TGraphic& graphic, TStream& stream, int pictureType);

// A 16-bit Windows metafile (without the placeable header) showing the bitmap's BMP image at
// its own size in one stretch-DIB record: header, window origin and extent, text and
// background colours, stretch mode, the record and the end record.
std::string DibMetafile(const TBitmap& bitmap);

}  // namespace report
