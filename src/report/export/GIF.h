// The GIF89a writer of the picture converter: one image, the 256-colour palette the platform
// gives a bitmap reduced to 8 bits per pixel, LZW with the classic 5,003-slot string table. It
// writes no animation, no interlacing and no transparency, and reads no GIF at all.
#pragma once

class TBitmap;
class TStream;

namespace report {

// Writes the bitmap as a GIF file at the stream's position; the bitmap itself is not changed.
void WriteGIF(TStream& stream, const TBitmap& bitmap);

}  // namespace report
