// TRecordedPicture: the picture kind that stands in for the platform's metafiles. What is drawn
// on its canvas is kept as canvas calls with their tools and replayed, stretched to any
// rectangle, on any canvas. A placeable WMF or an EMF file read into it is played by our own
// player (Metafile.h) and written back as it was read; drawn calls are written as an EMF file
// (MetafileWriter.h).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"

class TMetafileImage;

class TRecordedPicture : public TGraphic {
public:
  TRecordedPicture();
  ~TRecordedPicture() override;

  // The stored pictures of metafiles carry this class name.
  const char* ClassName() const override { return "TMetafile"; }
  std::unique_ptr<TGraphic> CreateNew() const override;

  // The frame the calls are recorded in, in pixels at 96 pixels per inch; a picture without a
  // width or a height is empty, whatever it recorded.
  bool Empty() const override { return FWidth <= 0 || FHeight <= 0; }
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetWidth(int value) override;
  void SetHeight(int value) override;

  // A canvas at 96 pixels per inch whose every call is added to the picture; it lives as long
  // as the picture.
  TCanvas& Canvas();

  // Reads a placeable WMF or an EMF file from the stream's position to its end: the frame
  // becomes the file's size and its drawing replaces what was recorded. A damaged file raises
  // EInvalidGraphic and leaves the picture unchanged.
  void LoadFromStream(TStream& stream) override;
  // Writes the file that was read, byte for byte; a picture with calls drawn on its canvas is
  // written as an EMF file of its frame that draws the same. An empty picture has no file form
  // and raises EInvalidGraphicOperation.
  void SaveToStream(TStream& stream) const override;
  // Records of the read file that the player skips, as kinds it does not draw; 0 without one.
  int SkippedRecords() const;

  // Takes the calls and frame of another recorded picture; other kinds raise EConvertError.
  void Assign(const TGraphic& source) override;
  // The calls replayed at the frame's size on white.
  TPixelImage ToImage() const override;
  // Replays the calls with the frame stretched onto rect, inside the canvas's own clip region;
  // the canvas's tools, pen position and clip region are as before afterwards.
  void Draw(TCanvas& canvas, const TRect& rect) const override;

  // How recorded coordinates reach the target: the frame mapped onto a rectangle.
  struct TMapping;
  using TCall = std::function<void(TCanvas& target, const TMapping& mapping)>;

private:
  class TRecorder;
  struct TTools;

  int FWidth = 0;
  int FHeight = 0;
  std::vector<TCall> FCalls;
  std::unique_ptr<TRecorder> FRecorder;
  // The file read, played before the calls; shared by copies, since it never changes.
  std::shared_ptr<const TMetafileImage> FFile;
};
