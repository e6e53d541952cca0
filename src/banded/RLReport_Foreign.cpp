// Where library controls meet the platform's windows. Foreign controls on a band: a control of
// the platform is painted by its own widget into a bitmap, which goes into the page as a picture.
// A tree placed on a platform window: the window's mouse events are handed to the controls under
// the pointer. Without a graphical application object there is no widget to paint with or to
// take the mouse, and neither happens.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "banded/RLMetaFile.h"
#include "banded/RLReport_Controls.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Controls.h"
#include "platform/gui/QtBridge.h"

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

// Whether control lies in root's tree; control may have been freed, so it is only compared.
bool InTree(const TRLCustomControl& root, const TRLCustomControl* control) {
  if (&root == control) return true;
  for (int i = 0; i < root.ControlCount(); ++i)
    if (InTree(*root.Controls(i), control)) return true;
  return false;
}

// Watches the application's mouse events for those of the window's own widget, which it may
// make and remake at any time; the window's own handlers still see them.
class TWindowMouse : public QObject {
public:
  TWindowMouse(TRLCustomControl& root, TWinControl& window) : FRoot(root), FWindow(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
      return false;
    if (!FWindow.Widget() || watched != FWindow.Widget()) return false;
    const auto& mouse = static_cast<const QMouseEvent&>(*event);
    const QPoint at = mouse.position().toPoint();
    // A control freed while it was held has left the tree.
    if (FGrabbed && !InTree(FRoot, FGrabbed)) FGrabbed = nullptr;
    if (type == QEvent::MouseButtonPress) {
      if (mouse.button() != Qt::LeftButton || FWindow.Widget()->childAt(at)) return false;
      FGrabbed = FRoot.ControlAtPos(Point(at.x(), at.y()));
    }
    TShiftState shift = ShiftStateOf(mouse.modifiers(), mouse.buttons());
    TRLCustomControl* control = FGrabbed;
    if (!control) {
      // A button held since a press the tree did not take moves nothing.
      control = FRoot.ControlAtPos(Point(at.x(), at.y()));
      shift.Exclude(ssLeft);
    }
    if (type == QEvent::MouseButtonRelease && mouse.button() == Qt::LeftButton) FGrabbed = nullptr;
    if (control)
      RunEventHandler([&] {
        const TPoint origin = AbsolutePosition(*control);
        control->MouseMove(shift, at.x() - origin.X, at.y() - origin.Y);
      });
    return false;
  }

private:
  TRLCustomControl& FRoot;
  TWinControl& FWindow;
  TRLCustomControl* FGrabbed = nullptr;
};

}  // namespace rlforeign_detail
}  // namespace

void TRLCustomControl::SetParentWindow(TWinControl* window) {
  if (window == FParentWindow) return;
  if (FParentWindow) FParentWindow->RemoveFreeNotification(this);
  FWindowMouse.reset();
  FParentWindow = window;
  if (!window) return;
  window->FreeNotification(this);
  if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    FWindowMouse = std::make_shared<rlforeign_detail::TWindowMouse>(*this, *window);
    application->installEventFilter(FWindowMouse.get());
  }
}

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
