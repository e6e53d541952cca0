// TJPEGImage: JPEG pictures through libjpeg. The picture holds the compressed file and decodes
// it when its pixels are first needed; a picture assigned from pixels is compressed when it is
// first saved. Every library error surfaces as EJPEG "JPEG error #%d" with the library's
// message number; the library's warnings (for instance a file that ends early) are not errors,
// the missing rows decode grey, as they always did.
#pragma once

#include <string>

#include "platform/graphics/Graphics.h"

class EJPEG : public EInvalidGraphic {
public:
  using EInvalidGraphic::EInvalidGraphic;
};

class TJPEGImage : public TGraphic {
public:
  TJPEGImage();
  ~TJPEGImage() override;

  const char* ClassName() const override { return "TJPEGImage"; }
  std::unique_ptr<TGraphic> CreateNew() const override;

  bool Empty() const override { return FData.empty() && FPixels.Pixels.empty(); }
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  // Raise EInvalidGraphicOperation "Cannot change the size of a JPEG image".
  void SetWidth(int value) override;
  void SetHeight(int value) override;

  // The quality the next compression uses, 1..100 (values outside are brought inside);
  // 90 by default.
  int CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(int value);
  // Compresses the held pixels now, replacing the file image.
  void Compress();

  // Reads a JPEG file from the stream's position to its end; the headers are checked at once,
  // the pixels decoded when first needed.
  void LoadFromStream(TStream& stream) override;
  // Writes the file image, compressing the pixels first when there is none.
  void SaveToStream(TStream& stream) const override;
  // The stored form: the file's length as a 32-bit integer, then the file.
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) const override;

  // Takes another JPEG picture as it is, or the pixels of any other picture (compressed when
  // first saved).
  void Assign(const TGraphic& source) override;
  // The decoded pixels, opaque.
  TPixelImage ToImage() const override;

private:
  void LoadData(std::string&& data);
  void EnsureData() const;
  void EnsurePixels() const;

  int FQuality = 90;
  int FWidth = 0;
  int FHeight = 0;
  // The file image and the pixels; either may be missing until it is first needed.
  mutable std::string FData;
  mutable TPixelImage FPixels;
};
