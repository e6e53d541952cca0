// Foreign controls on a band: a control of the platform is painted by its own widget into a
// bitmap, which goes into the page as a picture. Without a graphical application object there is
// no widget to paint with, and such a control prints nothing.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include "banded/RLMetaFile.h"
#include "banded/RLReport_Controls.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Controls.h"

namespace {
namespace rlforeign_detail {

// The control's widget painted into an image. A control without a widget gets one for the time
// of painting, under a host that is never shown on screen.
QImage PaintControl(TControl& control) {
  if (QWidget* widget = control.Widget()) return widget->grab().toImage();
  QWidget host;
  host.setAttribute(Qt::WA_DontShowOnScreen);
  host.resize(control.Left() + control.Width(), control.Top() + control.Height());
  control.CreateWidgets(&host);
  host.show();
  QImage image = control.Widget()->grab().toImage();
  control.DestroyWidgets();
  return image;
}

std::unique_ptr<TBitmap> ImageToBitmap(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      bitmap->SetPixel(x, y, RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
  }
  return bitmap;
}

}  // namespace rlforeign_detail
}  // namespace

void TRLCustomControl::CopyToSurface(TControl& control, TPoint offset) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (control.Width() <= 0 || control.Height() <= 0) return;
  const QImage image = rlforeign_detail::PaintControl(control);
  if (image.isNull()) return;
  // A site holds its foreign controls on its own surface; a plain control's sit on its site's
  // surface, moved by the plain control's place in it.
  TRLGraphicSurface* surface = AsSite() ? SiteSurface() : FindParentSurface();
  if (!surface) return;
  const TRect place = AsSite() ? TRect{} : CalcPrintBoundsRect();
  surface->SetGeneratorId(this);
  NewGroupId();
  const auto bitmap = rlforeign_detail::ImageToBitmap(image);
  surface->AddImage(place.Left + offset.X + control.Left(), place.Top + offset.Y + control.Top(),
                    bitmap.get(), false);
}
