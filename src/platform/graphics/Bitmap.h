// TBitmap: the device-independent bitmap of the platform, read from and written to BMP files
// byte for byte (1, 4, 8, 16, 24 and 32 bits per pixel, colour tables, bottom-up and top-down
// rows), with pixel access and a canvas to draw on. Compressed (RLE) and OS/2 bitmaps are not
// read; they raise the bitmap error like any other damaged file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"

enum TPixelFormat {
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
  pfCustom
};
enum TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TGraphic {
public:
  // An empty bitmap of format pf32bit, the format of the display the system was made for.
  TBitmap();
  ~TBitmap() override;

  const char* ClassName() const override { return "TBitmap"; }
  std::unique_ptr<TGraphic> CreateNew() const override;

  bool Empty() const override { return FWidth == 0 || FHeight == 0; }
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetWidth(int value) override { SetSize(value, FHeight); }
  void SetHeight(int value) override { SetSize(FWidth, value); }
  // Resizes, keeping the pixels that stay inside; new pixels are white (the colour table's
  // colour nearest to white). Negative sizes raise EInvalidGraphicOperation, sizes beyond what
  // one picture may take EOutOfResources.
  void SetSize(int width, int height);

  // The format of the pixels: pf15bit is 16 bits in 5-5-5, pf16bit 5-6-5, pfCustom 16 or 32
  // bits with other channel masks read from a file.
  TPixelFormat PixelFormat() const;
  // Converts every pixel to the new format. Formats with a colour table get a standard one
  // (black and white; the 16 classic colours; a 6 x 6 x 6 colour cube with 40 greys) and each
  // pixel takes its nearest colour. pfDevice means pf32bit; pfCustom raises EInvalidGraphic
  // "Invalid pixel format".
  void SetPixelFormat(TPixelFormat value);
  int BitsPerPixel() const { return FBitCount; }

  // The colour table of a format of 8 bits or fewer (empty for the others), as colours.
  std::vector<TColor> Palette() const;
  // Replaces the colour table (at most 2^bits entries; EInvalidGraphicOperation for other
  // formats or more entries). Pixels keep their indexes.
  void SetPalette(std::span<const TColor> colors);

  // Row y (0 = top) in the bitmap's own format, BytesPerScanLine() bytes long. A row outside
  // the bitmap raises EInvalidGraphicOperation "Scan line index out of range".
  std::uint8_t* ScanLine(int y);
  const std::uint8_t* ScanLine(int y) const;
  int BytesPerScanLine() const { return FStride; }

  // The colour of a pixel (clNone outside the bitmap), and setting it (the nearest colour of
  // the table for formats with one; nothing outside the bitmap).
  TColor GetPixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  // The colour Draw leaves out when Transparent is set: in tmAuto the colour of the
  // bottom-left pixel, in tmFixed the one set. Setting a colour selects tmFixed, clDefault
  // selects tmAuto.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode value);

  // A canvas drawing into the pixels at 96 pixels per inch. A bitmap of fewer than 24 bits per
  // pixel becomes pf32bit first, since the canvas paints true colours. The canvas is valid
  // until the bitmap's size, format or whole contents change (SetSize, SetPixelFormat,
  // LoadFromStream, ReadData, Assign); ask for it again after those: its pen, brush and font
  // carry over.
  TCanvas& Canvas();

  // A BMP file. A bitmap read from a file is written back byte for byte (headers, colour
  // table, row order, padding and any bytes around the pixels) as long as its size, format
  // and colour table stay; otherwise, and for new bitmaps, standard headers are written.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  // The stored form: the file's length as a 32-bit integer, then the file.
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) const override;

  // Takes any picture: another bitmap is copied exactly; other kinds become a pf32bit bitmap
  // of their pixels (alpha kept in the fourth byte).
  void Assign(const TGraphic& source) override;
  TPixelImage ToImage() const override;

protected:
  TColor DrawTransparentColor() const override { return TransparentColor(); }

private:
  struct TFileLayout;
  struct TCanvasHost;

  void Reformat(int width, int height, int bitCount, const std::uint32_t* masks,
                std::vector<std::uint32_t> colorTable);
  void CopyPixelsTo(TBitmap& next) const;
  void TakeStorage(TBitmap& source);
  void CopyFrom(const TBitmap& source);
  void DropCanvas();
  void LoadFile(std::string&& file);
  void SaveStandard(TStream& stream) const;
  std::uint32_t ColorToPixelValue(TColor color) const;
  TColor PixelValueToColor(std::uint32_t value) const;
  std::uint32_t ReadPixelValue(const std::uint8_t* row, int x) const;
  void WritePixelValue(std::uint8_t* row, int x, std::uint32_t value);

  int FWidth = 0;
  int FHeight = 0;
  int FBitCount = 32;
  int FStride = 0;
  // Channel masks (red, green, blue) of 16- and 32-bit pixels; written as bit fields when
  // they are not the formats' plain ones.
  std::uint32_t FMasks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  // Colour table entries as stored in files: 0x00RRGGBB.
  std::vector<std::uint32_t> FColorTable;
  // Rows from top to bottom, FStride bytes each.
  std::vector<std::uint8_t> FBits;
  // The file the bitmap was read from, as long as its headers still describe the pixels.
  std::unique_ptr<TFileLayout> FLayout;
  TTransparentMode FTransparentMode = tmAuto;
  TColor FTransparentColor = clDefault;
  std::unique_ptr<TCanvasHost> FCanvasHost;
};
