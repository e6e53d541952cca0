// The picture classes' common ground: TGraphic, the base of every picture kind (bitmap, icon,
// JPEG here; PNG registers itself later), and TPicture, the container that report objects hold,
// with the registry that finds a picture class by file extension or by class name. Metafile
// files (.emf, .wmf) are read into TRecordedPicture, which also holds metafiles drawn in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Geometry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"

class TCanvas;
class TStream;
struct TImageData;

// Picture message texts, used exactly as they stand.
namespace gfxtext {
inline constexpr const char* InvalidBitmap = "Bitmap image is not valid";
inline constexpr const char* InvalidIcon = "Icon image is not valid";
inline constexpr const char* InvalidPixelFormat = "Invalid pixel format";
inline constexpr const char* ScanLineIndex = "Scan line index out of range";
inline constexpr const char* UnknownExtension = "Unknown picture file extension (.%s)";
inline constexpr const char* AssignError = "Cannot assign a %s to a %s";
inline constexpr const char* ChangeIconSize = "Cannot change the size of an icon";
inline constexpr const char* ChangeJpegSize = "Cannot change the size of a JPEG image";
inline constexpr const char* JpegError = "JPEG error #%d";
inline constexpr const char* IconPngImage = "PNG images inside icons are not supported";
inline constexpr const char* InvalidBitmapSize = "Invalid bitmap size %d x %d";
}  // namespace gfxtext

// A picture file that cannot be read, or a picture kind that cannot be found.
class EInvalidGraphic : public Exception {
public:
  using Exception::Exception;
};
// An operation the picture kind does not allow.
class EInvalidGraphicOperation : public Exception {
public:
  using Exception::Exception;
};

// A picture's pixels in memory: Width x Height pixels, rows from top to bottom without gaps,
// each pixel a 32-bit word 0xAARRGGBB (in memory: blue, green, red, alpha), alpha 255 meaning
// opaque and not premultiplied. This is the layout the canvas draws (TImageData).
struct TPixelImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;

  // Allocates width x height pixels of the given value.
  TPixelImage(int width, int height, std::uint32_t fill = 0);
  TPixelImage() = default;
  std::uint32_t* Row(int y) { return Pixels.data() + std::size_t(y) * std::size_t(Width); }
  const std::uint32_t* Row(int y) const {
    return Pixels.data() + std::size_t(y) * std::size_t(Width);
  }
  // The view a canvas takes; valid while this image is neither changed nor destroyed.
  TImageData Data() const;
};

// Raises EOutOfResources when a picture of width x height pixels of bytesPerPixel would need
// more memory than one picture may take (1 GiB); pictures are never larger than that.
void CheckPictureSize(std::int64_t width, std::int64_t height, std::int64_t bytesPerPixel);

// The abstract picture. Streams hold the picture's file image (a BMP, ICO or JPEG file).
class TGraphic : public TObject {
public:
  // The class name that stored pictures carry ("TBitmap", "TIcon", "TJPEGImage").
  virtual const char* ClassName() const = 0;
  // A new empty picture of the same class.
  virtual std::unique_ptr<TGraphic> CreateNew() const = 0;

  virtual bool Empty() const = 0;
  // Size in pixels; 0 x 0 when empty.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Resizing; kinds that cannot be resized raise EInvalidGraphicOperation.
  virtual void SetWidth(int value) = 0;
  virtual void SetHeight(int value) = 0;

  // Whether Draw leaves out the picture's transparent parts.
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool value);

  // Reads the picture from the stream's position to its end; damaged data raises
  // EInvalidGraphic (or the kind's own subclass of it) and leaves the picture unchanged.
  virtual void LoadFromStream(TStream& stream) = 0;
  // Writes the picture's file image at the stream's position; an empty picture writes nothing.
  virtual void SaveToStream(TStream& stream) const = 0;
  // The same through a file (ANSI name); file errors raise the stream layer's errors.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;
  // The picture's stored form inside a picture container's data (see TPicture::ReadData): by
  // default the file image itself, read to the stream's end.
  virtual void ReadData(TStream& stream);
  virtual void WriteData(TStream& stream) const;

  // Copies source into this picture; a kind this class cannot take raises EConvertError
  // "Cannot assign a %s to a %s".
  virtual void Assign(const TGraphic& source);

  // The pixels as they look when drawn opaque (the transparent colour is not applied).
  virtual TPixelImage ToImage() const = 0;
  // Draws the picture stretched into rect; with Transparent, the transparent colour or the
  // picture's own transparency is left out. An empty picture draws nothing.
  virtual void Draw(TCanvas& canvas, const TRect& rect) const;

  // Fires after every change of the picture as a whole: a load, an assignment, a resize, a new
  // setting; not for pixels written one by one (ScanLine, SetPixel, a canvas).
  std::function<void(TObject* sender)> OnChange;

protected:
  void Changed();
  // The colour Draw leaves out when Transparent is set; clNone for kinds that carry their
  // transparency in their pixels.
  virtual TColor DrawTransparentColor() const { return clNone; }
  [[noreturn]] void RaiseAssignError(const TGraphic& source) const;

private:
  bool FTransparent = false;
};

// Makes a new empty picture of one class.
using TGraphicFactory = std::unique_ptr<TGraphic> (*)();

// One registered picture file format.
struct TPictureFileFormat {
  std::string Extension;  // lower case, without the dot
  std::string Description;
  std::string ClassName;
  TGraphicFactory Create = nullptr;
};

// Holds one picture of any registered kind (or none) and knows the picture file formats.
class TPicture : public TObject {
public:
  TPicture();
  ~TPicture() override;

  // The picture, or null when there is none; owned by this container.
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Replaces the picture by a copy of graphic (null: no picture).
  void SetGraphic(const TGraphic* graphic);
  // Replaces the picture by graphic, which the container takes over.
  void TakeGraphic(std::unique_ptr<TGraphic> graphic);
  // Copies the other container's picture (none when it has none).
  void Assign(const TPicture& source);

  // The picture's size; 0 x 0 without a picture.
  int Width() const;
  int Height() const;

  // Loads a file with the class registered for its extension (compared without regard to
  // case); an unknown extension raises EInvalidGraphic "Unknown picture file extension (.%s)".
  void LoadFromFile(const std::string& fileName);
  // Saves the picture's file image; without a picture nothing is written.
  void SaveToFile(const std::string& fileName) const;
  // The stored form: the class name as a length byte and that many characters, then the
  // picture's own stored form. A class name nobody registered reads as no picture, as stored
  // forms of unknown kinds always did; an empty name stands for no picture.
  void ReadData(TStream& stream);
  void WriteData(TStream& stream) const;

  // Fires after the container's picture changed or was replaced.
  std::function<void(TObject* sender)> OnChange;

  // Registers a picture class for a file extension (with or without its dot); a later
  // registration of the same extension replaces the earlier one. Thread-safe.
  static void RegisterFileFormat(std::string_view extension, std::string_view description,
                                 TGraphicFactory factory);
  // Removes the registration of an extension (with or without its dot); nothing when none.
  static void UnregisterFileFormat(std::string_view extension);
  // The registered formats, the built-in ones (bmp, ico, jpg, jpeg, emf, wmf) first.
  static std::vector<TPictureFileFormat> FileFormats();
  // The factory for an extension or a class name (both compared without regard to case);
  // null when none is registered.
  static TGraphicFactory FindByExtension(std::string_view extension);
  static TGraphicFactory FindByClassName(std::string_view className);

private:
  void GraphicChanged(TObject* sender);
  void Changed();

  std::unique_ptr<TGraphic> FGraphic;
};
