// TPNGObject: the report generator's own PNG picture, read and written by its own chunk layer and
// codec over zlib and libdeflate (the exports build their pictures with it, the picture view
// loads them). The decoded picture lives in the header chunk as index or blue-green-red rows
// with a separate alpha plane; 16-bit samples keep their high byte and 2-bit pictures are held
// with 4 bits per pixel.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"

class TBitmap;
class TCanvas;

namespace report {

class TPNGObject;

#define VDX_PNG_ERROR(name)          \
  class name : public Exception {    \
  public:                            \
    using Exception::Exception;      \
    name();                          \
  };
VDX_PNG_ERROR(EPNGOutMemory)
VDX_PNG_ERROR(EPngError)
VDX_PNG_ERROR(EPngUnexpectedEnd)
VDX_PNG_ERROR(EPngInvalidCRC)
VDX_PNG_ERROR(EPngInvalidIHDR)
VDX_PNG_ERROR(EPNGMissingMultipleIDAT)
VDX_PNG_ERROR(EPNGZLIBError)
VDX_PNG_ERROR(EPNGInvalidPalette)
VDX_PNG_ERROR(EPNGInvalidFileHeader)
VDX_PNG_ERROR(EPNGIHDRNotFirst)
VDX_PNG_ERROR(EPNGSizeExceeds)
VDX_PNG_ERROR(EPNGUnknownCriticalChunk)
VDX_PNG_ERROR(EPNGUnknownCompression)
VDX_PNG_ERROR(EPNGUnknownInterlace)
VDX_PNG_ERROR(EPNGNoImageData)
VDX_PNG_ERROR(EPNGCannotChangeTransparent)
VDX_PNG_ERROR(EPNGHeaderNotPresent)
VDX_PNG_ERROR(EPNGInvalidNewSize)
VDX_PNG_ERROR(EPNGInvalidSpec)
#undef VDX_PNG_ERROR

namespace pngtext {
inline constexpr const char* ChunksNotCompatible = "The chunks must be compatible to be assigned.";
inline constexpr const char* ExistentCriticalChunk =
    "The program tried to add a existent critical chunk to the current image which is not "
    "allowed.";
inline constexpr const char* InvalidImageForChunk =
    "It's not allowed to add a new chunk because the current image is invalid.";
inline constexpr const char* NoSuchPaletteEntry = "There is no such palette entry.";
}  // namespace pngtext

// Colour types of the header.
enum : std::uint8_t {
  COLOR_GRAYSCALE = 0,
  COLOR_RGB = 2,
  COLOR_PALETTE = 3,
  COLOR_GRAYSCALEALPHA = 4,
  COLOR_RGBALPHA = 6
};
// Row filter types.
enum TFilter : std::uint8_t { pfNone, pfSub, pfUp, pfAverage, pfPaeth };
using TFilters = std::uint8_t;  // bit (1 << filter) per filter
enum TPNGTransparencyMode { ptmNone, ptmBit, ptmPartial };

// One chunk: its type and raw payload. Unrecognised ancillary chunks stay in this form and are
// written back byte for byte.
class TChunk : public TObject {
public:
  explicit TChunk(TPNGObject* owner);
  ~TChunk() override;
  // The registered type this class stands for ("IHDR"); empty for the generic chunk.
  virtual const char* ChunkTypeName() const { return ""; }
  // A new chunk of the same class for another owner.
  virtual std::unique_ptr<TChunk> CreateSame(TPNGObject* owner) const;
  // Copies name and payload; subclasses raise EPngError for a source of another class.
  virtual void CopyChunk(const TChunk& source);
  // Reads size payload bytes and the CRC that follows; false stops the file's reading.
  virtual bool ReadChunk(TStream& stream, const std::string& type, std::uint32_t size);
  // Writes length, type, payload and CRC; false when nothing could be written.
  virtual bool WriteChunk(TStream& stream);

  const std::string& Name() const { return FName; }
  void SetName(const std::string& name) { FName = name; }
  std::vector<std::uint8_t>& Data() { return FData; }
  const std::vector<std::uint8_t>& Data() const { return FData; }
  TPNGObject* Owner() const { return FOwner; }

protected:
  // The base read: payload and CRC, checked.
  bool ReadPayload(TStream& stream, const std::string& type, std::uint32_t size);

private:
  std::vector<std::uint8_t> FData;
  TPNGObject* FOwner;
  std::string FName;
};

// The header and the decoded picture it owns.
class TChunkIHDR : public TChunk {
public:
  using TChunk::TChunk;
  const char* ChunkTypeName() const override { return "IHDR"; }
  std::unique_ptr<TChunk> CreateSame(TPNGObject* owner) const override;
  void CopyChunk(const TChunk& source) override;
  bool ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) override;
  bool WriteChunk(TStream& stream) override;

  // Frees the previous picture and makes a zero-filled one for the header's fields; a picture
  // whose storage would exceed 256 MiB raises EPNGOutMemory before anything is allocated.
  void BuildImageStorage();

  // The picture: rows from top to bottom, Stride bytes each (indexes packed most significant
  // bits first, or blue, green, red); the alpha plane has Width bytes a row for colour types 4
  // and 6 and is empty otherwise. Colour table entries are 0x00RRGGBB.
  std::vector<std::uint8_t> Bits;
  std::vector<std::uint8_t> Alpha;
  std::array<std::uint32_t, 256> ColorTable{};
  int ColorCount = 0;
  bool HasPalette = false;
  int BitsPerPixel = 0;
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint8_t BitDepth = 0;
  std::uint8_t ColorType = 0;
  std::uint8_t CompressionMethod = 0;
  std::uint8_t FilterMethod = 0;
  std::uint8_t InterlaceMethod = 0;
  int Stride = 0;
};

class TChunkPLTE : public TChunk {
public:
  using TChunk::TChunk;
  const char* ChunkTypeName() const override { return "PLTE"; }
  std::unique_ptr<TChunk> CreateSame(TPNGObject* owner) const override;
  void CopyChunk(const TChunk& source) override;
  bool ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) override;
  bool WriteChunk(TStream& stream) override;
  int Count = 0;
};

class TChunktRNS : public TChunk {
public:
  using TChunk::TChunk;
  const char* ChunkTypeName() const override { return "tRNS"; }
  std::unique_ptr<TChunk> CreateSame(TPNGObject* owner) const override;
  void CopyChunk(const TChunk& source) override;
  bool ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) override;
  bool WriteChunk(TStream& stream) override;
  bool BitTransparency = false;
  std::array<std::uint8_t, 256> PaletteValues{};
};

class TChunkgAMA : public TChunk {
public:
  // Holds the value 1.
  explicit TChunkgAMA(TPNGObject* owner);
  const char* ChunkTypeName() const override { return "gAMA"; }
  std::unique_ptr<TChunk> CreateSame(TPNGObject* owner) const override;
  void CopyChunk(const TChunk& source) override;
  bool ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) override;
  // Gamma times 100,000; 1 when the payload is not 4 bytes.
  std::uint32_t Gamma() const;
  void SetGamma(std::uint32_t value);
};

class TChunkpHYs : public TChunk {
public:
  using TChunk::TChunk;
  const char* ChunkTypeName() const override { return "pHYs"; }
  std::unique_ptr<TChunk> CreateSame(TPNGObject* owner) const override;
  void CopyChunk(const TChunk& source) override;
  bool ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) override;
  bool WriteChunk(TStream& stream) override;
  std::uint32_t PPUnitX = 0;
  std::uint32_t PPUnitY = 0;
  std::uint8_t UnitType = 0;
};

class TChunktIME : public TChunk {
public:
  using TChunk::TChunk;
  const char* ChunkTypeName() const override { return "tIME"; }
  std::unique_ptr<TChunk> CreateSame(TPNGObject* owner) const override;
  void CopyChunk(const TChunk& source) override;
  bool ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) override;
  bool WriteChunk(TStream& stream) override;
  std::uint16_t Year = 0;
  std::uint8_t Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

class TChunktEXt : public TChunk {
public:
  using TChunk::TChunk;
  const char* ChunkTypeName() const override { return "tEXt"; }
  std::unique_ptr<TChunk> CreateSame(TPNGObject* owner) const override;
  void CopyChunk(const TChunk& source) override;
  bool ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) override;
  bool WriteChunk(TStream& stream) override;
  std::string Keyword;
  std::string Text;
};

class TChunkzTXt : public TChunktEXt {
public:
  using TChunktEXt::TChunktEXt;
  const char* ChunkTypeName() const override { return "zTXt"; }
  std::unique_ptr<TChunk> CreateSame(TPNGObject* owner) const override;
  bool ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) override;
  bool WriteChunk(TStream& stream) override;
};

// The image data: reading the first one decodes the whole picture from it and the data chunks
// that follow; writing it encodes the whole picture as one or more data chunks.
class TChunkIDAT : public TChunk {
public:
  using TChunk::TChunk;
  const char* ChunkTypeName() const override { return "IDAT"; }
  std::unique_ptr<TChunk> CreateSame(TPNGObject* owner) const override;
  bool ReadChunk(TStream& stream, const std::string& type, std::uint32_t size) override;
  bool WriteChunk(TStream& stream) override;
};

class TChunkIEND : public TChunk {
public:
  using TChunk::TChunk;
  const char* ChunkTypeName() const override { return "IEND"; }
  std::unique_ptr<TChunk> CreateSame(TPNGObject* owner) const override;
};

// The chunk class registry, filled at start-up in the order the lookup tries the classes.
void RegisterPngChunkClasses();
void UnregisterPngChunkClasses();
// Registers the chunk classes and TPNGObject for the extension "PNG".
void RegisterPngImage();
void UnregisterPngImage();

class TPNGObject : public TGraphic {
public:
  TPNGObject();
  ~TPNGObject() override;
  // A new picture with the chunks IHDR, PLTE (palette and grey types), IDAT and IEND and zero
  // pixels. Types and depths the PNG standard forbids, and a zero size, raise EPNGInvalidSpec.
  static std::unique_ptr<TPNGObject> CreateBlank(int colorType, int bitDepth, int width,
                                                 int height);

  const char* ClassName() const override { return "TPNGObject"; }
  std::unique_ptr<TGraphic> CreateNew() const override;
  bool Empty() const override { return FChunks.empty(); }
  int Width() const override;
  int Height() const override;
  void SetWidth(int value) override;
  void SetHeight(int value) override;

  // Reads a PNG file; errors are the codec's exceptions, and the picture then holds the chunks
  // read so far (callers discard it).
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;

  // Another PNG picture is copied chunk by chunk; a TBitmap becomes a palette picture (fewer
  // than 16 bits per pixel) or an 8-bit RGB one, with its transparent colour as "tRNS".
  void Assign(const TGraphic& source) override;
  // Gives the picture to a bitmap in the format its kind calls for; partial transparency is
  // blended over white into 24 bits.
  void AssignTo(TBitmap& target) const;
  // The pixels with the picture's transparency as alpha.
  TPixelImage ToImage() const override;
  // Opaque, without the transparent colour, or blended by alpha; nothing when empty.
  void Draw(TCanvas& canvas, const TRect& rect) const override;
  // Puts the picture on the platform's clipboard as a bitmap of its size that it was drawn on
  // (so transparent parts show what Draw leaves: the bitmap's white).
  void SaveToClipboardFormat() const;
  // The clipboard's bitmap becomes the picture, without transparency; false, the picture
  // unchanged, when the clipboard holds no picture.
  bool LoadFromClipboardFormat();

  // A canvas drawing into the picture's pixels, valid until the picture is rebuilt (a load, an
  // assignment, a resize); raises EPNGHeaderNotPresent without a header. On palette and grey
  // pictures each colour drawn becomes the nearest palette entry once the pixels are read
  // through the picture (GetPixel, ToImage, Draw, SaveToStream, a copy).
  TCanvas& Canvas();

  // Chunks.
  void ClearChunks();
  bool HasHeader() const;
  TChunkIHDR& HeaderChunk() const;
  std::size_t ChunkCount() const { return FChunks.size(); }
  TChunk& ChunkAt(std::size_t index) const { return *FChunks[index]; }
  template <class T>
  T* FindChunk() const {
    for (const auto& chunk : FChunks)
      if (auto* found = dynamic_cast<T*>(chunk.get())) return found;
    return nullptr;
  }
  // A new chunk of the class of prototype, placed by the PNG ordering rules.
  template <class T>
  T* InsertChunkOfClass() {
    return static_cast<T*>(InsertChunk(std::make_unique<T>(this)));
  }

  // Pixels (0 outside the picture; writes outside do nothing).
  TColor GetPixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);
  void ResizeImage(int width, int height);
  TPNGTransparencyMode TransparencyMode() const;
  TColor GetTransparentColor() const;
  void SetTransparentColor(TColor color);
  // The colour table as colours (empty for RGB pictures); setting copies up to 256 entries.
  std::vector<TColor> GetPalette() const;
  void SetPalette(std::span<const TColor> colors);

  // Settings of the encoder.
  TFilters RowFilters = TFilters(1 << pfSub);
  std::uint8_t DeflateLevel = 7;
  std::uint32_t MaxDataChunkSize() const { return FMaxDataChunkSize; }
  // Values below 65,535 store 65,535.
  void SetMaxDataChunkSize(std::uint32_t value);
  std::uint8_t Interlacing = 0;

  std::array<std::uint8_t, 256> GammaLut{};
  std::array<std::uint8_t, 256> InverseGammaLut{};
  // True while CreateBlank assembles its chunks.
  bool BuildingBlank = false;

private:
  friend class TChunkIHDR;
  TChunk* InsertChunk(std::unique_ptr<TChunk> chunk);
  void CopyFrom(const TPNGObject& source);
  void AssignFromBitmap(const TBitmap& bitmap);
  void ResetGamma();
  void DropCanvas();
  void SyncCanvas() const;

  std::vector<std::unique_ptr<TChunk>> FChunks;
  std::uint32_t FMaxDataChunkSize = 65535;
  struct TCanvasHost;
  std::unique_ptr<TCanvasHost> FCanvasHost;
};

// Bytes of one unfiltered row.
std::uint32_t PngRowBytes(std::uint32_t width, int colorType, int bitDepth);

}  // namespace report
