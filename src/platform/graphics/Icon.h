// TIcon: icon files (ICO) whose images are device-independent bitmaps with their AND masks or
// alpha channels. The file is kept as read and written back unchanged. Images stored as PNG are
// refused with a clear error (the PNG codec is not part of this layer), and icons cannot be
// drawn on or resized.
#pragma once

#include <string>

#include "platform/graphics/Graphics.h"

class TIcon : public TGraphic {
public:
  // An empty icon; icons are always transparent.
  TIcon();

  const char* ClassName() const override { return "TIcon"; }
  std::unique_ptr<TGraphic> CreateNew() const override;

  bool Empty() const override { return FFile.empty(); }
  // The size of the image the icon shows: of its images, the one closest to 32 x 32 pixels
  // (the system's icon size), the one with more colours among equally close ones.
  int Width() const override { return FImage.Width; }
  int Height() const override { return FImage.Height; }
  // Raise EInvalidGraphicOperation "Cannot change the size of an icon".
  void SetWidth(int value) override;
  void SetHeight(int value) override;
  // Icons keep their transparency: the setting is ignored.
  void SetTransparent(bool value) override;

  // Reads an icon file from the stream's position to its end. A file that is not an icon, a
  // damaged directory or image raises EInvalidGraphic "Icon image is not valid"; a PNG image
  // where the icon's image is chosen raises EInvalidGraphic with its own text.
  void LoadFromStream(TStream& stream) override;
  // Writes the file exactly as it was read.
  void SaveToStream(TStream& stream) const override;

  // Takes another icon; other kinds raise EConvertError.
  void Assign(const TGraphic& source) override;
  // The shown image with its transparency in the alpha channel.
  TPixelImage ToImage() const override { return FImage; }

private:
  std::string FFile;
  TPixelImage FImage;
};
