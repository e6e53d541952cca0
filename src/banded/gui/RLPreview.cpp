// The preview control on a Qt scroll area: the boxes are child widgets of its viewport, placed
// by our own layout rather than a Qt layout, so that centring, scrolling and the fit modes follow
// the page sizes exactly. Pages are painted through the platform canvas; the control never
// changes the store and leaves every window-level decision to its owner.
#include "banded/gui/RLPreview.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "banded/RLConsts.h"
#include "banded/RLMetaFile.h"
#include "banded/RLMetaPlayback.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"

namespace banded {

namespace rlpreview_detail {

// The frame and shadow band around a page, and the shadow's own depth and offset.
constexpr int ShadowBand = 7;
constexpr int ShadowDepth = 5;
constexpr int ScrollLine = 10;
constexpr int RefreshInterval = 100;
// Page extents on screen are kept far inside what a widget and the canvas can address.
constexpr double MaxPageExtent = 1 << 22;
constexpr int MaxCoordinate = 1 << 24;

// The colour around the pages, read when used: the scheme table belongs to another module.
TColor BackgroundColor() { return ColorToRGB(clBtnFace); }

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// pixels at the zoom, rounded, never negative and never beyond MaxPageExtent.
int ZoomedExtent(int pixels, double zoom) {
  const double extent = std::min(std::max(pixels, 0) * zoom / 100, MaxPageExtent);
  return int(Round(extent));
}

class TRLPreviewScrollBox : public QAbstractScrollArea {
public:
  TRLPreviewScrollBox(TRLPreview& preview, QWidget* parent)
      : QAbstractScrollArea(parent), FPreview(preview) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    QPalette palette = viewport()->palette();
    palette.setColor(viewport()->backgroundRole(), ToQColor(BackgroundColor()));
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
      bar->setSingleStep(ScrollLine);
      bar->setTracking(true);
    }
    RefreshTimer = new QTimer(this);
    RefreshTimer->setInterval(RefreshInterval);
    QObject::connect(RefreshTimer, &QTimer::timeout, this,
                     [this] { RunEventHandler([this] { FPreview.RefreshTick(); }); });
    CopyAction = new QAction(AnsiToQString(RLMessages().MsgCopy), this);
    CopyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    CopyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(CopyAction);
    QObject::connect(CopyAction, &QAction::triggered, this, [this] {
      RunEventHandler([this] {
        if (!InPopup) FPreview.FPopupBox = BoxUnderCursor();
        FPreview.CopyPageToClipboard();
      });
    });
  }

  TRLPreviewBox* BoxUnderCursor() const {
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    for (int i = 0; i < FPreview.BoxCount(); ++i) {
      TRLPreviewBox& box = FPreview.Boxes(i);
      if (box.Widget()->geometry().contains(at)) return &box;
    }
    return nullptr;
  }

  QTimer* RefreshTimer;
  QAction* CopyAction;
  bool InPopup = false;

protected:
  void resizeEvent(QResizeEvent*) override {
    RunEventHandler([this] { FPreview.Resized(); });
  }
  void scrollContentsBy(int, int) override { FPreview.PlaceBoxes(); }
  void mousePressEvent(QMouseEvent*) override {
    RunEventHandler([this] { FPreview.BoxPressed(nullptr, 0, 0); });
  }

private:
  TRLPreview& FPreview;
};

class TRLPreviewBoxWidget : public QWidget {
public:
  TRLPreviewBoxWidget(TRLPreviewBox& box, QWidget* parent) : QWidget(parent), FBox(box) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, 1, 1);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    RunEventHandler([this] {
      TQtCanvas canvas(this);
      FBox.Paint(canvas, width(), height());
    });
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    RunEventHandler([&] { FBox.Preview().BoxPressed(&FBox, at.x(), at.y()); });
  }
  void mouseDoubleClickEvent(QMouseEvent*) override {
    RunEventHandler([this] { FBox.Preview().BoxDoubleClicked(FBox); });
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    const QPoint at = event->globalPos();
    RunEventHandler([&] { FBox.Preview().BoxPopup(FBox, at.x(), at.y()); });
  }

private:
  TRLPreviewBox& FBox;
};

// Marks a re-layout in progress, also when an error leaves it.
class TRLLayoutGuard {
public:
  explicit TRLLayoutGuard(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TRLLayoutGuard() { FFlag = false; }

private:
  bool& FFlag;
};

}  // namespace rlpreview_detail

// ---------------------------------------------------------------------------------------------
// Boxes

TRLPreviewBox::TRLPreviewBox(TRLPreview& preview, int position)
    : FPreview(preview), FPosition(position) {
  FWidget = new rlpreview_detail::TRLPreviewBoxWidget(*this, preview.FWidget->viewport());
}

TRLPreviewBox::~TRLPreviewBox() = default;

QWidget* TRLPreviewBox::Widget() const { return FWidget; }

int TRLPreviewBox::PageNumber() const { return FPreview.PageIndex() + FPosition; }

std::shared_ptr<TRLGraphicSurface> TRLPreviewBox::Page() const {
  TRLGraphicStorage* store = FPreview.Pages();
  return store ? store->GetPage(PageNumber()) : nullptr;
}

void TRLPreviewBox::ClearSelection() {
  if (!FSelectedObject) return;
  FSelectedObject = nullptr;
  FSelectedPage.reset();
  FWidget->update();
}

void TRLPreviewBox::SelectAt(int x, int y) {
  std::shared_ptr<TRLGraphicSurface> page = Page();
  if (!page) return;
  const double scale = FPreview.ZoomFactor() / 100;
  const int64_t px = Round(x / scale);
  const int64_t py = Round(y / scale);
  const TRLGraphicObject* best = nullptr;
  int64_t bestArea = 0;
  for (int i = 0; i < page->ObjectCount(); ++i) {
    const TRect& b = page->Objects(i).BoundsRect;
    if (px < b.Left || px > b.Right || py < b.Top || py > b.Bottom) continue;
    const int64_t area = (int64_t(b.Right) - b.Left) * (int64_t(b.Bottom) - b.Top);
    if (!best || area < bestArea) best = &page->Objects(i), bestArea = area;
  }
  if (best == FSelectedObject) return;
  FSelectedObject = best;
  FSelectedPage = best ? page : nullptr;
  FWidget->update();
}

void TRLPreviewBox::Paint(TCanvas& canvas, int width, int height) {
  std::shared_ptr<TRLGraphicSurface> page = Page();
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(rlpreview_detail::BackgroundColor());
  canvas.FillRect(TRect{0, 0, width, height});
  canvas.Brush().SetColor(page ? clWhite : clGray);
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetMode(pmCopy);
  canvas.Pen().SetColor(FPreview.Active() ? clBlack : clSilver);
  using rlpreview_detail::ShadowBand, rlpreview_detail::ShadowDepth;
  const TRect frame{0, 0, width - ShadowBand, height - ShadowBand};
  canvas.Rectangle(frame);
  const TRect inner{frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1};
  if (page) {
    PaintTo(*page, canvas, inner);
  } else {
    canvas.MoveTo(inner.Left, inner.Top);
    canvas.LineTo(inner.Right, inner.Bottom);
    canvas.MoveTo(inner.Right, inner.Top);
    canvas.LineTo(inner.Left, inner.Bottom);
  }
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(clGray);
  canvas.FillRect(
      TRect{frame.Right, ShadowDepth, frame.Right + ShadowDepth, frame.Bottom + ShadowDepth});
  canvas.FillRect(TRect{ShadowDepth, frame.Bottom, frame.Right, frame.Bottom + ShadowDepth});
  if (!page) return;
  PaintHandles(canvas, *page);
  PaintFoundFrame(canvas, *page);
}

void TRLPreviewBox::PaintHandles(TCanvas& canvas, const TRLGraphicSurface& page) {
  if (!FSelectedObject || FSelectedObject->GroupId == 0) return;
  const int32_t group = FSelectedObject->GroupId;
  int members = 0;
  for (int i = 0; i < page.ObjectCount(); ++i) members += page.Objects(i).GroupId == group;
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetMode(pmCopy);
  canvas.Pen().SetColor(clWhite);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(members == 1 ? clBlack : clSilver);
  for (int i = 0; i < page.ObjectCount(); ++i) {
    if (page.Objects(i).GroupId != group) continue;
    const TRect& b = page.Objects(i).BoundsRect;
    const int left = FPreview.ToBoxPixels(b.Left), right = FPreview.ToBoxPixels(b.Right);
    const int top = FPreview.ToBoxPixels(b.Top), bottom = FPreview.ToBoxPixels(b.Bottom);
    const int xs[] = {left, (left + right) / 2, right};
    const int ys[] = {top, (top + bottom) / 2, bottom};
    for (int ix = 0; ix < 3; ++ix)
      for (int iy = 0; iy < 3; ++iy)
        if (ix != 1 || iy != 1) canvas.Rectangle(xs[ix] - 3, ys[iy] - 3, xs[ix] + 3, ys[iy] + 3);
  }
}

void TRLPreviewBox::PaintFoundFrame(TCanvas& canvas, const TRLGraphicSurface& page) {
  if (!FPreview.Found() || FPreview.FoundPage() != PageNumber()) return;
  if (FPreview.FoundObject() < 0 || FPreview.FoundObject() >= page.ObjectCount()) return;
  const TRect& b = page.Objects(FPreview.FoundObject()).BoundsRect;
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetColor(clWhite);
  canvas.Pen().SetWidth(3);
  canvas.Pen().SetMode(pmXor);
  canvas.Brush().SetStyle(bsClear);
  canvas.Rectangle(FPreview.ToBoxPixels(b.Left) - 3, FPreview.ToBoxPixels(b.Top) - 3,
                   FPreview.ToBoxPixels(b.Right) + 3, FPreview.ToBoxPixels(b.Bottom) + 3);
}

// ---------------------------------------------------------------------------------------------
// The control

TRLPreview::TRLPreview(QWidget* parentWidget) : TComponent(nullptr) {
  FWidget = new rlpreview_detail::TRLPreviewScrollBox(*this, parentWidget);
  for (int i = 0; i < MaxBoxCount; ++i) {
    FBoxes[i] = std::make_unique<TRLPreviewBox>(*this, i);
    FBoxes[i]->Widget()->setVisible(i < FBoxCount);
  }
}

TRLPreview::~TRLPreview() {
  FWidget->RefreshTimer->stop();
  if (FPages) FPages->DetachUser(this);
  FPages = nullptr;
  delete FWidget;
}

QWidget* TRLPreview::Widget() const { return FWidget; }

TRLPreviewBox& TRLPreview::Boxes(int index) const {
  if (index < 0 || index >= MaxBoxCount) throw EListError(Format(rtltext::ListIndexError, {index}));
  return *FBoxes[index];
}

int TRLPreview::HorzPosition() const { return FWidget->horizontalScrollBar()->value(); }
int TRLPreview::VertPosition() const { return FWidget->verticalScrollBar()->value(); }

void TRLPreview::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove || component != FPages) return;
  FPages = nullptr;
  FWidget->RefreshTimer->stop();
  FFoundPage = -1;
  FFound = false;
  ClearSelections();
  RepaintBoxes();
}

void TRLPreview::SetPages(TRLGraphicStorage* store) {
  if (store != FPages) {
    // Detaching may free an ownerless store that no one else uses.
    if (FPages) FPages->DetachUser(this);
    FPages = store;
    if (FPages) FPages->AttachUser(this);
  }
  // A new store starts on its first page even while it has none yet, and hits and selections
  // found in the old one mean nothing in it.
  FPageIndex = 0;
  FFoundPage = -1;
  FFound = false;
  ClearSelections();
  ScrollTo(true, 0);
  ScrollTo(false, 0);
  Relayout();
  FSeenPageCount = FPages ? FPages->PageCount() : 0;
  FSeenBusy = FPages && FPages->Busy();
  if (FPages)
    FWidget->RefreshTimer->start();
  else
    FWidget->RefreshTimer->stop();
}

void TRLPreview::GoToPage(int index) {
  if (!FPages || index < 0 || index >= FPages->PageCount() || index == FPageIndex) return;
  FPageIndex = index;
  ScrollTo(true, 0);
  ScrollTo(false, 0);
  Relayout();
}

void TRLPreview::GoFirst() {
  if (FPages) GoToPage(0);
}

void TRLPreview::GoLast() {
  if (FPages) GoToPage(std::max(0, FPages->PageCount() - FBoxCount));
}

void TRLPreview::GoNext() {
  if (FPages) GoToPage(std::min(FPages->PageCount() - 1, FPageIndex + FBoxCount));
}

void TRLPreview::GoPrior() {
  if (FPages) GoToPage(std::max(0, FPageIndex - FBoxCount));
}

void TRLPreview::ScrollTo(bool horizontal, int position) {
  QScrollBar* bar = horizontal ? FWidget->horizontalScrollBar() : FWidget->verticalScrollBar();
  bar->setValue(position);
}

void TRLPreview::ScrollBy(bool horizontal, int delta) {
  ScrollTo(horizontal, (horizontal ? HorzPosition() : VertPosition()) + delta);
}

void TRLPreview::ScrollTop() { ScrollTo(false, 0); }
void TRLPreview::ScrollBottom() { ScrollTo(false, FWidget->verticalScrollBar()->maximum()); }
void TRLPreview::ScrollLeftEnd() { ScrollTo(true, 0); }
void TRLPreview::ScrollRightEnd() { ScrollTo(true, FWidget->horizontalScrollBar()->maximum()); }
void TRLPreview::ScrollPageUp() { ScrollBy(false, -FWidget->viewport()->height()); }
void TRLPreview::ScrollPageDown() { ScrollBy(false, FWidget->viewport()->height()); }
void TRLPreview::ScrollPageLeft() { ScrollBy(true, -FWidget->viewport()->width()); }
void TRLPreview::ScrollPageRight() { ScrollBy(true, FWidget->viewport()->width()); }
void TRLPreview::ScrollLineUp() { ScrollBy(false, -rlpreview_detail::ScrollLine); }
void TRLPreview::ScrollLineDown() { ScrollBy(false, rlpreview_detail::ScrollLine); }
void TRLPreview::ScrollLineLeft() { ScrollBy(true, -rlpreview_detail::ScrollLine); }
void TRLPreview::ScrollLineRight() { ScrollBy(true, rlpreview_detail::ScrollLine); }

void TRLPreview::SetZoom(double zoom) {
  if (!(zoom >= 10) || zoom > MaxZoom || zoom == FZoomFactor) return;
  FZoomFactor = zoom;
  Relayout();
}

void TRLPreview::SetMultiplePages(bool on) {
  const int count = on ? MaxBoxCount : 1;
  if (count == FBoxCount) return;
  FBoxCount = count;
  for (int i = 0; i < MaxBoxCount; ++i) FBoxes[i]->Widget()->setVisible(i < FBoxCount);
  // Newly shown boxes get their places now rather than only when the zoom changes.
  Relayout();
}

// The fit modes give the whole percent at which the pages with their frames and shadows fit the
// room inside the control's frame, rounded down so that no scroll bar is needed along the fitted
// side; fitting the width leaves room for the vertical bar a taller page brings.
TSize TRLPreview::PageRoom(bool verticalBar) const {
  const QRect room = FWidget->contentsRect();
  const int bar = verticalBar ? FWidget->verticalScrollBar()->sizeHint().width() : 0;
  return TSize{room.width() - bar, room.height()};
}

double TRLPreview::FitZoom(int room, int count, int pixels) const {
  using rlpreview_detail::ShadowBand, rlpreview_detail::ZoomedExtent;
  double zoom = std::floor((room - count * double(ShadowBand)) * 100 / count / pixels);
  // Extents are rounded, so the next percent may still fit.
  while (count * int64_t(ZoomedExtent(pixels, zoom + 1) + ShadowBand) <= room) ++zoom;
  return zoom;
}

void TRLPreview::ZoomFitWidth() {
  SetMultiplePages(false);
  if (!FPages) return SetZoom(100);
  const int pw = FPages->OrientedWidthPixels();
  if (pw > 0) SetZoom(FitZoom(PageRoom(true).cx, 1, pw));
}

void TRLPreview::ZoomFitPage() {
  SetMultiplePages(false);
  if (!FPages) return SetZoom(100);
  const int pw = FPages->OrientedWidthPixels();
  const int ph = FPages->OrientedHeightPixels();
  if (pw <= 0 || ph <= 0) return;
  const TSize room = PageRoom(false);
  SetZoom(std::min(FitZoom(room.cx, 1, pw), FitZoom(room.cy, 1, ph)));
}

void TRLPreview::ZoomFitMultiple() {
  SetMultiplePages(true);
  if (!FPages) return SetZoom(100);
  const int pw = FPages->OrientedWidthPixels();
  const int ph = FPages->OrientedHeightPixels();
  if (pw <= 0 || ph <= 0) return;
  const TSize room = PageRoom(false);
  SetZoom(std::min(FitZoom(room.cx, FBoxCount, pw), FitZoom(room.cy, 1, ph)));
}

void TRLPreview::SetEditMode(bool on) {
  if (on == FEditMode) return;
  FEditMode = on;
  if (!on) ClearSelections();
}

void TRLPreview::SetActive(bool on) {
  FActive = on;
  RepaintBoxes();
}

void TRLPreview::ClearSelections() {
  for (int i = 0; i < FBoxCount; ++i) FBoxes[i]->ClearSelection();
}

void TRLPreview::RepaintBoxes() {
  for (int i = 0; i < FBoxCount; ++i) FBoxes[i]->Widget()->update();
}

int TRLPreview::ToBoxPixels(int value) const {
  using rlpreview_detail::MaxCoordinate;
  const double pixels =
      std::clamp(value * FZoomFactor / 100, -double(MaxCoordinate), double(MaxCoordinate));
  return int(Round(pixels));
}

// ---------------------------------------------------------------------------------------------
// Layout

TSize TRLPreview::BoxSize(const TRLPreviewBox& box) const {
  std::shared_ptr<TRLGraphicSurface> page = box.Page();
  const int width = page ? page->Width() : FPages->OrientedWidthPixels();
  const int height = page ? page->Height() : FPages->OrientedHeightPixels();
  using rlpreview_detail::ShadowBand, rlpreview_detail::ZoomedExtent;
  return TSize{ZoomedExtent(width, FZoomFactor) + ShadowBand,
               ZoomedExtent(height, FZoomFactor) + ShadowBand};
}

void TRLPreview::Relayout() {
  if (!FPages) return;
  if (FLayingOut) {
    FLayoutAgain = true;
    return;
  }
  {
    rlpreview_detail::TRLLayoutGuard guard(FLayingOut);
    // Showing or hiding a scroll bar resizes the viewport while the ranges are set; a few
    // passes settle it.
    for (int pass = 0; pass < 3; ++pass) {
      FLayoutAgain = false;
      LayOutOnce();
      if (!FLayoutAgain) break;
    }
  }
  if (OnChangeView) OnChangeView(this);
}

void TRLPreview::LayOutOnce() {
  FTotalWidth = 0;
  FTallest = 0;
  for (int i = 0; i < FBoxCount; ++i) {
    const TSize size = BoxSize(*FBoxes[i]);
    FBoxes[i]->Widget()->resize(size.cx, size.cy);
    FTotalWidth += size.cx;
    FTallest = std::max(FTallest, size.cy);
  }
  const QSize client = FWidget->viewport()->size();
  QScrollBar* horz = FWidget->horizontalScrollBar();
  QScrollBar* vert = FWidget->verticalScrollBar();
  horz->setPageStep(std::max(client.width(), 1));
  vert->setPageStep(std::max(client.height(), 1));
  horz->setRange(0, std::max(0, FTotalWidth - client.width()));
  vert->setRange(0, std::max(0, FTallest - client.height()));
  PlaceBoxes();
  RepaintBoxes();
}

void TRLPreview::PlaceBoxes() {
  if (!FPages) return;
  const QSize client = FWidget->viewport()->size();
  const int left =
      FTotalWidth < client.width() ? (client.width() - FTotalWidth) / 2 : -HorzPosition();
  const int top = FTallest < client.height() ? (client.height() - FTallest) / 2 : -VertPosition();
  int x = left;
  for (int i = 0; i < FBoxCount; ++i) {
    QWidget* widget = FBoxes[i]->Widget();
    widget->move(x, (FTallest - widget->height()) / 2 + top);
    x += widget->width();
  }
}

void TRLPreview::Resized() { Relayout(); }

void TRLPreview::RefreshTick() {
  if (!FPages) return FWidget->RefreshTimer->stop();
  const int count = FPages->PageCount();
  const bool busy = FPages->Busy();
  if (!busy) FWidget->RefreshTimer->stop();
  if (count == FSeenPageCount && busy == FSeenBusy) return;
  FSeenPageCount = count;
  FSeenBusy = busy;
  if (OnChangeView) OnChangeView(this);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TRLPreview::BoxPressed(TRLPreviewBox* box, int x, int y) {
  FWidget->setFocus(Qt::MouseFocusReason);
  if (OnEnter) OnEnter(this);
  if (box && FEditMode) box->SelectAt(x, y);
}

void TRLPreview::BoxDoubleClicked(TRLPreviewBox& box) {
  GoToPage(box.PageNumber());
  if (MultiplePages())
    ZoomFitWidth();
  else
    ZoomFitMultiple();
}

void TRLPreview::BoxPopup(TRLPreviewBox& box, int globalX, int globalY) {
  FPopupBox = &box;
  QMenu menu;
  menu.addAction(FWidget->CopyAction);
  FWidget->InPopup = true;
  menu.exec(QPoint(globalX, globalY));
  FWidget->InPopup = false;
}

void TRLPreview::CopyPageToClipboard() {
  if (!FPopupBox) return;
  std::shared_ptr<TRLGraphicSurface> page = FPopupBox->Page();
  if (!page || page->Width() <= 0 || page->Height() <= 0) return;
  TImageCanvas canvas(page->Width(), page->Height());
  PaintTo(*page, canvas, TRect{0, 0, page->Width(), page->Height()});
  QGuiApplication::clipboard()->setImage(canvas.Image().copy());
}

// ---------------------------------------------------------------------------------------------
// Search

bool TRLPreview::FindText(std::string_view text, bool backward, bool matchCase) {
  if (!FPages || text.empty()) return false;
  const std::string needle = matchCase ? std::string(text) : AnsiUpperCase(text);
  const int step = backward ? -1 : 1;
  for (int p = FPageIndex; p >= 0 && p < FPages->PageCount(); p += step) {
    std::shared_ptr<TRLGraphicSurface> page = FPages->FetchSurface(p);
    int start;
    if (p == FFoundPage) {
      start = FFoundObject + step;
    } else {
      FFoundPage = -1;
      start = backward && page ? page->ObjectCount() - 1 : 0;
    }
    if (page && FindInPage(*page, p, start, step, needle, matchCase)) return true;
  }
  return false;
}

bool TRLPreview::FindInPage(const TRLGraphicSurface& page, int pageIndex, int start, int step,
                            std::string_view needle, bool matchCase) {
  std::string haystack;
  for (int i = start; i >= 0 && i < page.ObjectCount(); i += step) {
    const TRLGraphicObject& object = page.Objects(i);
    if (object.Kind() != gkText) continue;
    haystack = static_cast<const TRLTextObject&>(object).Text;
    if (!matchCase)
      for (char& c : haystack) c = AnsiUpperChar(c);
    if (haystack.find(needle) == std::string::npos) continue;
    FFoundPage = pageIndex;
    FFoundObject = i;
    FFound = true;
    ClearSelections();
    GoToPage(pageIndex);
    RepaintBoxes();
    return true;
  }
  return false;
}

}  // namespace banded
