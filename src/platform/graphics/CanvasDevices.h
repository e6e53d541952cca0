// The devices a canvas paints on: pixels in memory and the pages of a PDF document. Painting them
// is the work of a backend over a GUI toolkit, which a program that paints installs at start
// (platform/graphics/qt); the core only asks for one here, so that a program that measures text,
// reads and writes pictures or writes its own PDF files loads no window system library.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Canvas.h"

// Pixels a canvas paints on, owned by the caller and kept alive as long as the canvas: Height
// rows of Width pixels, top row first, Stride bytes apart. BitCount 32 holds each pixel as a
// word 0x00RRGGBB, BitCount 24 as the bytes blue, green, red. DotsPerMeter is the resolution text
// is measured at.
struct TPixelBuffer {
  std::uint8_t* Bits = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  int BitCount = 32;
  int DotsPerMeter = 3780;
};

// The page of a PDF document in points (1/72 inch): the paper as laid out in portrait, the
// orientation, and the margins of the oriented page that put the canvas origin on the printable
// area's corner. Resolution is the canvas's dots per inch.
struct TPdfPageLayout {
  double PortraitWidth = 0;
  double PortraitHeight = 0;
  bool Landscape = false;
  double MarginLeft = 0;
  double MarginTop = 0;
  double MarginRight = 0;
  double MarginBottom = 0;
  int Resolution = 72;
};

// A PDF document being drawn page after page on one canvas into a file. Destroying it ends the
// painting, which completes the file.
class TPdfPages {
public:
  virtual ~TPdfPages() = default;

  // The canvas of the current page; page 1 is ready when the document is made.
  virtual TCanvas& Canvas() = 0;
  // Ends the page and begins the next; false when the file cannot be written.
  virtual bool NewPage() = 0;
};

class TCanvasDevices {
public:
  virtual ~TCanvasDevices() = default;

  // A canvas over pixels (see TPixelBuffer); painting ends when the canvas is destroyed.
  virtual std::unique_ptr<TCanvas> NewPixelCanvas(const TPixelBuffer& pixels) = 0;
  // A PDF document written into fileName with the title (both UTF-8) and the page layout of every
  // page; null when the file cannot be written.
  virtual std::unique_ptr<TPdfPages> NewPdfPages(const std::string& fileName,
                                                 std::string_view title,
                                                 const TPdfPageLayout& layout) = 0;
};

// The backend installed for this program. With none installed it first asks the loader (see
// SetCanvasDevicesLoader); raises EInvalidOperation when there is still none, which is a fault of
// the program's start-up, not of the drawing. An error the loader raises propagates.
TCanvasDevices& CanvasDevices();
// Installs devices (not owned; null uninstalls); the previous backend is returned so that a
// library's stop can put it back.
TCanvasDevices* SetCanvasDevices(TCanvasDevices* devices);
// Installs what CanvasDevices calls, on the thread that paints, while no backend is installed: a
// program that sets up what its backend needs only when something first paints installs the
// backend from there. Empty removes it.
void SetCanvasDevicesLoader(std::function<void()> loader);
