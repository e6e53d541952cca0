// Where library controls meet the platform's windows. Foreign controls on a band: a control of
// the platform is painted by its own widget into a bitmap, which goes into the page as a picture.
// A tree placed on a platform window: the window paints the tree and hands its mouse events to
// the controls under the pointer. Without a graphical application object there is no widget to
// paint with or to take the mouse, and none of it happens.
#include "banded/gui/RLForeign.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"

namespace banded {

namespace {
namespace rlforeign_detail {

bool HasApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

const TControl* AsControl(const TComponent& component) {
  return dynamic_cast<const TControl*>(&component);
}

TControl* AsControl(TComponent& component) { return dynamic_cast<TControl*>(&component); }

// The control's widget painted into an image. A control without a widget gets one for the time
// of painting, under a host that is never shown on screen.
QImage PaintWidget(TControl& control) {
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

// control and the visible controls of its tree at their absolute places, each clipped to itself
// and its parents as a window of its own would be, children over their parent in their order.
void PaintTree(TRLCustomControl& control, QPainter& painter) {
  const TPoint at = AbsolutePosition(control);
  painter.save();
  painter.setClipRect(QRect(at.X, at.Y, control.Width(), control.Height()), Qt::IntersectClip);
  painter.save();
  painter.translate(at.X, at.Y);
  {
    TQtCanvas canvas(painter);
    control.Paint(canvas);
  }
  painter.restore();
  for (int i = 0; i < control.ControlCount(); ++i) {
    TRLCustomControl& child = *control.Controls(i);
    if (child.Visible() && !child.InHiddenFrame()) PaintTree(child, painter);
  }
  painter.restore();
}

// Whether control lies in root's tree; control may have been freed, so it is only compared.
bool InTree(const TRLCustomControl& root, const TRLCustomControl* control) {
  if (&root == control) return true;
  for (int i = 0; i < root.ControlCount(); ++i)
    if (InTree(*root.Controls(i), control)) return true;
  return false;
}

// Watches the application's events for those of the window's own widget, which it may make and
// remake at any time. The widget paints itself first and the tree over it; the window's own
// handlers still see the mouse events, and a control the mouse moved is painted at its new place.
class TWindowHook : public QObject {
public:
  TWindowHook(TRLCustomControl& root, TWinControl& window) : FRoot(root), FWindow(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    QWidget* widget = FWindow.Widget();
    if (!widget || watched != widget) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint) {
      static_cast<QObject*>(widget)->event(event);
      QPainter painter(widget);
      RunEventHandler([&] { PaintTree(FRoot, painter); });
      return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
      return false;
    const auto& mouse = static_cast<const QMouseEvent&>(*event);
    const QPoint at = mouse.position().toPoint();
    // A control freed while it was held has left the tree.
    if (FGrabbed && !InTree(FRoot, FGrabbed)) FGrabbed = nullptr;
    if (type == QEvent::MouseButtonPress) {
      if (mouse.button() != Qt::LeftButton || widget->childAt(at)) return false;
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
    if (control) {
      RunEventHandler([&] {
        const TPoint origin = AbsolutePosition(*control);
        control->MouseMove(shift, at.x() - origin.X, at.y() - origin.Y);
      });
      if (shift.Contains(ssLeft)) widget->update();
    }
    return false;
  }

private:
  TRLCustomControl& FRoot;
  TWinControl& FWindow;
  TRLCustomControl* FGrabbed = nullptr;
};

}  // namespace rlforeign_detail
}  // namespace

TRLPlatformControls::TBounds TRLQtPlatformControls::Bounds(const TComponent& component) const {
  const TControl* control = rlforeign_detail::AsControl(component);
  if (!control) return {};
  return TBounds{control->Left(), control->Top(), control->Width(), control->Height()};
}

bool TRLQtPlatformControls::Visible(const TComponent& component) const {
  const TControl* control = rlforeign_detail::AsControl(component);
  return control && control->Visible();
}

void TRLQtPlatformControls::SetBounds(TComponent& component, int left, int top, int width,
                                      int height) const {
  if (TControl* control = rlforeign_detail::AsControl(component))
    control->SetBounds(left, top, width, height);
}

TRLControlAlign TRLQtPlatformControls::Align(const TComponent& component) const {
  static constexpr std::pair<TAlign, TRLControlAlign> aligns[] = {{alTop, faTop},
                                                                  {alBottom, faBottom},
                                                                  {alLeft, faLeft},
                                                                  {alRight, faRight},
                                                                  {alClient, faClient}};
  const TControl* control = rlforeign_detail::AsControl(component);
  if (!control) return faNone;
  for (const auto& [platform, library] : aligns)
    if (control->Align() == platform) return library;
  return faNone;
}

TRLControlAnchors TRLQtPlatformControls::Anchors(const TComponent& component) const {
  static constexpr std::pair<TAnchorKind, TRLControlAnchorsType> kinds[] = {
      {akLeft, fkLeft}, {akTop, fkTop}, {akRight, fkRight}, {akBottom, fkBottom}};
  TRLControlAnchors anchors;
  const TControl* control = rlforeign_detail::AsControl(component);
  if (!control) return anchors;
  for (const auto& [platform, library] : kinds)
    if (control->Anchors().Contains(platform)) anchors.Include(library);
  return anchors;
}

bool TRLQtPlatformControls::IsFrame(const TComponent& component) const {
  return dynamic_cast<const TFrame*>(&component) != nullptr;
}

TComponent* TRLQtPlatformControls::ParentFrame(const TComponent& component) const {
  const TControl* control = rlforeign_detail::AsControl(component);
  return control ? dynamic_cast<TFrame*>(control->Parent()) : nullptr;
}

std::vector<TComponent*> TRLQtPlatformControls::FrameControls(const TComponent& component) const {
  std::vector<TComponent*> controls;
  if (const auto* frame = dynamic_cast<const TFrame*>(&component))
    for (int k = 0; k < frame->ControlCount(); ++k) controls.push_back(frame->Controls(k));
  return controls;
}

std::unique_ptr<TBitmap> TRLQtPlatformControls::PaintControl(TComponent& component) const {
  TControl* control = rlforeign_detail::AsControl(component);
  if (!control || !rlforeign_detail::HasApplication()) return nullptr;
  const QImage image = rlforeign_detail::PaintWidget(*control);
  if (image.isNull()) return nullptr;
  return rlforeign_detail::ImageToBitmap(image);
}

std::shared_ptr<void> TRLQtPlatformControls::AttachWindow(TRLCustomControl& root,
                                                          TComponent& component) const {
  auto* window = dynamic_cast<TWinControl*>(&component);
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!window || !application) return nullptr;
  auto hook = std::make_shared<rlforeign_detail::TWindowHook>(root, *window);
  application->installEventFilter(hook.get());
  return hook;
}

}  // namespace banded
