// Qt's paint devices behind the graphics core's device interface. The image over a bitmap's
// memory and the PDF writer each live exactly as long as the canvas painting on them.
#include "platform/graphics/qt/QtCanvasDevices.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include "platform/graphics/CanvasDevices.h"
#include "platform/graphics/qt/QtCanvas.h"

namespace {

// Holds the image so that it exists before the canvas begins painting on it and is gone only
// after the canvas ended.
struct TBufferImage {
  explicit TBufferImage(const TPixelBuffer& pixels)
      : Image(pixels.Bits, pixels.Width, pixels.Height, pixels.Stride,
              pixels.BitCount == 32 ? QImage::Format_RGB32 : QImage::Format_BGR888) {
    Image.setDotsPerMeterX(pixels.DotsPerMeter);
    Image.setDotsPerMeterY(pixels.DotsPerMeter);
  }
  QImage Image;
};

class TPixelCanvas : private TBufferImage, public TQtCanvas {
public:
  explicit TPixelCanvas(const TPixelBuffer& pixels) : TBufferImage(pixels), TQtCanvas(&Image) {}
};

QPageLayout QtPageLayout(const TPdfPageLayout& page) {
  const QMarginsF margins(page.MarginLeft, page.MarginTop, page.MarginRight, page.MarginBottom);
  return QPageLayout(QPageSize(QSizeF(page.PortraitWidth, page.PortraitHeight), QPageSize::Point,
                               QString(), QPageSize::ExactMatch),
                     page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                     QPageLayout::Point, QMarginsF());
}

class TQtPdfPages : public TPdfPages {
public:
  TQtPdfPages(const std::string& fileName, std::string_view title, const TPdfPageLayout& layout)
      : FWriter(QString::fromStdString(fileName)) {
    FWriter.setResolution(layout.Resolution);
    FWriter.setTitle(QString::fromUtf8(title.data(), qsizetype(title.size())));
    FWriter.setPageLayout(QtPageLayout(layout));
    FCanvas = std::make_unique<TQtCanvas>(&FWriter);
  }

  bool Active() const { return FCanvas->Painter().isActive(); }
  TCanvas& Canvas() override { return *FCanvas; }
  bool NewPage() override { return FWriter.newPage(); }

private:
  // Declared first, so that the canvas ends painting on it before it goes.
  QPdfWriter FWriter;
  std::unique_ptr<TQtCanvas> FCanvas;
};

class TQtCanvasDevices : public TCanvasDevices {
public:
  std::unique_ptr<TCanvas> NewPixelCanvas(const TPixelBuffer& pixels) override {
    return std::make_unique<TPixelCanvas>(pixels);
  }

  std::unique_ptr<TPdfPages> NewPdfPages(const std::string& fileName, std::string_view title,
                                         const TPdfPageLayout& layout) override {
    auto pages = std::make_unique<TQtPdfPages>(fileName, title, layout);
    if (!pages->Active()) return nullptr;
    return pages;
  }
};

TQtCanvasDevices QtDevices;
TCanvasDevices* Previous = nullptr;

}  // namespace

void RegisterGraphicsQt() { Previous = SetCanvasDevices(&QtDevices); }

void UnregisterGraphicsQt() { SetCanvasDevices(Previous); }
