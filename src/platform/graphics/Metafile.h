// Windows metafile files (placeable 16-bit WMF and enhanced EMF) played onto our own canvas:
// their records are the drawing calls the canvas already has, so no platform player is needed.
// A file is read and checked once, whole; playing it afterwards cannot fail. Records of kinds
// the player does not draw are skipped and counted, never guessed at.
#pragma once

#include <string>

#include "platform/graphics/Geometry.h"

class TCanvas;

namespace gfxtext {
inline constexpr const char* InvalidMetafile = "Metafile is not valid: %s";
}  // namespace gfxtext

class TMetafileImage {
public:
  // Reads the file image of a placeable WMF (it starts with the key 0x9AC6CDD7) or of an EMF.
  // Damage (a truncated record, a size past the end, a count larger than its record, a file
  // of neither kind) raises EInvalidGraphic "Metafile is not valid: <what and where>".
  explicit TMetafileImage(std::string bytes);

  const std::string& Bytes() const { return FBytes; }
  bool Enhanced() const { return FEnhanced; }
  // The picture's size in pixels at 96 pixels per inch, from the file's own frame.
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Records of kinds the player does not draw (counted once, when the file was read).
  int SkippedRecords() const { return FSkipped; }

  // Draws the picture with its frame stretched onto rect, inside the canvas's own clip region;
  // the canvas's tools, pen position and clip region are as before afterwards.
  void Play(TCanvas& canvas, const TRect& rect) const;

private:
  std::string FBytes;
  bool FEnhanced = false;
  int FWidth = 0;
  int FHeight = 0;
  int FSkipped = 0;
};
