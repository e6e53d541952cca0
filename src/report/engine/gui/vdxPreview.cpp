// Sheets are placed in content coordinates and shown at content minus ViewOrigin; right to left,
// a sheet's left edge is mirrored within the view's width, and the mouse's content x with it.
// What a page shows and what a click on it means belong to the prepared-page store; the control
// decides the zoom, the sheets and the current page, and talks to its window only through
// TvdxCustomPreviewForm.
#include "report/engine/gui/vdxPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/graphics/TextRunCanvas.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/Published.h"
#include "platform/ui/UiService.h"
#include "report/engine/gui/vdxPreviewPageSettings.h"
#include "report/engine/gui/vdxResText.h"
#include "report/engine/gui/vdxSearchDialog.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/gui/vdxCursors.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxXML.h"
#include "report/model/vdxXMLSerializer.h"

namespace report {

namespace {

// Pixels between rows, between sheets and around the content.
constexpr int Gap = 10;

int Rnd(double value) { return int(std::lround(value)); }

TRect Scaled(const TRect& r, double zoom) {
  return TRect{Rnd(r.Left * zoom), Rnd(r.Top * zoom), Rnd(r.Right * zoom), Rnd(r.Bottom * zoom)};
}

TRect Offset(TRect r, int dx, int dy) {
  return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

bool Contains(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// region minus cut, as rectangles that do not overlap.
std::vector<TRect> Excluded(const std::vector<TRect>& region, const TRect& cut) {
  std::vector<TRect> result;
  for (const TRect& r : region) {
    TRect common;
    if (!IntersectRect(common, r, cut)) {
      result.push_back(r);
      continue;
    }
    for (const TRect& piece : {TRect{r.Left, r.Top, r.Right, common.Top},
                               TRect{r.Left, common.Bottom, r.Right, r.Bottom},
                               TRect{r.Left, common.Top, common.Left, common.Bottom},
                               TRect{common.Right, common.Top, r.Right, common.Bottom}})
      if (!piece.IsEmpty()) result.push_back(piece);
  }
  return result;
}

std::int64_t TickCount() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TMouseButton ButtonOf(Qt::MouseButton button) {
  if (button == Qt::RightButton) return mbRight;
  if (button == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

TShiftState ShiftOf(const QMouseEvent& event) {
  TShiftState shift;
  const Qt::KeyboardModifiers keys = event.modifiers();
  const Qt::MouseButtons buttons = event.buttons();
  if (keys & Qt::ShiftModifier) shift.Include(ssShift);
  if (keys & Qt::AltModifier) shift.Include(ssAlt);
  if (keys & Qt::ControlModifier) shift.Include(ssCtrl);
  if (buttons & Qt::LeftButton) shift.Include(ssLeft);
  if (buttons & Qt::RightButton) shift.Include(ssRight);
  if (buttons & Qt::MiddleButton) shift.Include(ssMiddle);
  return shift;
}

TPoint PointOf(const QMouseEvent& event) {
  const QPoint p = event.position().toPoint();
  return TPoint{p.x(), p.y()};
}

// Unicode upper case, so that letters beyond one code page match in either case.
bool HoldsText(std::u16string_view text, std::u16string_view wanted, bool caseSensitive) {
  if (caseSensitive) return text.find(wanted) != std::u16string_view::npos;
  const QString upper = QString::fromUtf16(text.data(), qsizetype(text.size())).toUpper();
  return upper.contains(QString::fromUtf16(wanted.data(), qsizetype(wanted.size())).toUpper());
}

}  // namespace

// ---- TvdxPageItem, TvdxPageList

TClass TvdxPageItem::StaticClass() {
  return DefineClass<TvdxPageItem, TCollectionItem>("TvdxPageItem",
                                                    [](TClassBuilder<TvdxPageItem>&) {});
}

TvdxPageList::TvdxPageList() : TCollection(TvdxPageItem::StaticClass()) {}

TClass TvdxPageList::StaticClass() {
  return DefineClass<TvdxPageList, TCollection>("TvdxPageList",
                                                [](TClassBuilder<TvdxPageList>&) {});
}

TvdxPageItem* TvdxPageList::Items(int index) const {
  return static_cast<TvdxPageItem*>(TCollection::Items(index));
}

void TvdxPageList::AppendPage(int width, int height, double zoom) {
  auto* item = static_cast<TvdxPageItem*>(Add());
  item->Width = Rnd(zoom * width);
  item->Height = Rnd(zoom * height);
}

int TvdxPageList::ArrangeRows(int availableWidth) {
  WidestRow = 0;
  int y = Gap;
  int next = 0;
  while (next < Count()) {
    const int first = next;
    int x = 0;
    int rowHeight = 0;
    for (; next < Count(); ++next) {
      TvdxPageItem* item = Items(next);
      if (x > 0 && x + item->Width > availableWidth) break;
      item->Left = x;
      item->Top = y;
      x += item->Width + Gap;
      rowHeight = std::max(rowHeight, item->Height);
    }
    WidestRow = std::max(WidestRow, x);
    const int shift = std::max((availableWidth - x + Gap) / 2, 0) + Gap;
    for (int i = first; i < next; ++i) Items(i)->Left += shift;
    y += rowHeight + Gap;
  }
  return Count();
}

int TvdxPageList::PageAt(int y, int x) const {
  int result = -1;
  int low = 0;
  int high = Count() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const TvdxPageItem* item = Items(middle);
    const int bias = x != 0 ? 0 : Rnd(item->Height / 5.0);
    if (item->Top <= y + bias) {
      result = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  if (x == 0) return result;
  for (int i = std::max(result - 20, 0); i <= std::min(result + 20, Count() - 1); ++i) {
    const TvdxPageItem* item = Items(i);
    if (Contains(TRect{item->Left, item->Top, item->Left + item->Width, item->Top + item->Height},
                 TPoint{x, y}))
      return i;
  }
  return result;
}

TRect TvdxPageList::PageRect(int index, int clientWidth, bool mirrored, double zoom) const {
  if (index < 0 || index >= Count()) {
    const double width = zoom * 794;
    const int left = clientWidth >= width ? Rnd((clientWidth - width) / 2) : Gap;
    const int top = Rnd(zoom * Gap);
    return TRect{left, top, left + Rnd(width), top + Rnd(zoom * 1123)};
  }
  const TvdxPageItem* item = Items(index);
  const int left = mirrored ? clientWidth - item->Width - item->Left : item->Left;
  return TRect{left, item->Top, left + item->Width, item->Top + item->Height};
}

TSize TvdxPageList::ContentExtent() const {
  if (Count() == 0) return {};
  const TvdxPageItem* last = Items(Count() - 1);
  return TSize{WidestRow, last->Top + last->Height};
}

TvdxPreviewSearch& PreviewSearch() {
  static TvdxPreviewSearch search;
  return search;
}

// ---- TvdxPreviewWorkspace

TvdxPreviewWorkspace::TvdxPreviewWorkspace(QWidget* parent)
    : TvdxScrollWin(parent), PageCursor(crHand) {
  LineStep = 8;
  PageStep = 300;
  viewport()->setMouseTracking(true);
}

TvdxPreviewWorkspace::~TvdxPreviewWorkspace() = default;

int TvdxPreviewWorkspace::ClientWidth() const { return viewport()->width(); }

int TvdxPreviewWorkspace::ClientHeight() const { return viewport()->height(); }

TRect TvdxPreviewWorkspace::SheetRect(int index) const {
  return PageLayout.PageRect(index, ClientWidth(), RightToLeft, Zoom);
}

void TvdxPreviewWorkspace::AddSheet(int width, int height) {
  PageLayout.AppendPage(width, height, Zoom);
}

void TvdxPreviewWorkspace::ArrangeSheets(int width) { PageLayout.ArrangeRows(width); }

void TvdxPreviewWorkspace::ClearSheets() { PageLayout.Clear(); }

void TvdxPreviewWorkspace::UpdateScrollRanges() {
  const TSize extent = PageLayout.ContentExtent();
  SetHScrollRange(extent.cx + Gap);
  SetVScrollRange(extent.cy + Gap);
}

void TvdxPreviewWorkspace::RevealPage(int pageNo) {
  if (!SuppressScroll) SetVScrollPos(SheetRect(pageNo - 1).Top - Gap);
}

void TvdxPreviewWorkspace::RevealPosition(int pageNo, int yOffset) {
  if (!PreparedPages || pageNo < 1 || pageNo > PreparedPages->GetPageCount()) return;
  TvdxPage* page = PreparedPages->GetPage(pageNo - 1);
  if (!page) return;
  int offset = 0;
  if (yOffset != 0) {
    auto* reportPage = dynamic_cast<TvdxReportPage*>(page);
    const double topMargin = reportPage ? reportPage->TopMargin : 0;
    offset = Rnd((topMargin * PixelsPerMillimetre + yOffset) * Zoom);
  }
  SetVScrollPos(SheetRect(pageNo - 1).Top + offset - Gap);
}

// ---- painting

void TvdxPreviewWorkspace::paintEvent(QPaintEvent* event) {
  TQtCanvas canvas(viewport());
  std::vector<TRect> update;
  for (const QRect& r : event->region())
    update.push_back(TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
  canvas.SetClipRegion(update);
  PaintPages(canvas);
}

void TvdxPreviewWorkspace::PaintPages(TCanvas& canvas) {
  const TRect client{0, 0, ClientWidth(), ClientHeight()};
  canvas.Brush().SetColor(BackColor);
  canvas.Brush().SetStyle(bsSolid);
  if (InputLocked || PageLayout.Count() == 0 || !PreparedPages) {
    canvas.FillRect(client);
    return;
  }
  const int top = PageLayout.PageAt(ViewOrigin.Y);
  const int first = std::max(top - 40, 0);
  const int last = std::min(top + 40, PageLayout.Count() - 1);
  auto visible = [&](const TRect& r) {
    return r.Top <= client.Bottom && r.Bottom >= 0 && canvas.RectVisible(r);
  };
  // The background is painted around the sheets only, so that they do not flicker.
  canvas.Save();
  std::vector<TRect> background =
      canvas.ClipRegion() ? *canvas.ClipRegion() : std::vector<TRect>{client};
  for (int i = first; i <= last; ++i) {
    const TRect sheet = Offset(SheetRect(i), -ViewOrigin.X, -ViewOrigin.Y);
    if (visible(sheet)) background = Excluded(background, sheet);
  }
  canvas.SetClipRegion(background);
  canvas.FillRect(client);
  canvas.Restore();

  const TRect current = Offset(SheetRect(CurrentPage - 1), -ViewOrigin.X, -ViewOrigin.Y);
  canvas.Pen().SetColor(ActiveFrameColor);
  canvas.Pen().SetWidth(2);
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetMode(pmCopy);
  const TPoint frame[] = {{current.Left - 1, current.Top - 1},
                          {current.Right + 1, current.Top - 1},
                          {current.Right + 1, current.Bottom + 1},
                          {current.Left - 1, current.Bottom + 1},
                          {current.Left - 1, current.Top - 2}};
  canvas.Polyline(frame);

  for (int i = first; i <= last; ++i) {
    TRect sheet = Offset(SheetRect(i), -ViewOrigin.X, -ViewOrigin.Y);
    ++sheet.Bottom;
    if (visible(sheet)) DrawSheet(canvas, i, sheet);
  }
}

void TvdxPreviewWorkspace::DrawSheet(TCanvas& canvas, int index, const TRect& rect) {
  canvas.Pen().SetColor(FrameColor);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetMode(pmCopy);
  canvas.Brush().SetColor(clWhite);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Rectangle(rect);
  canvas.Save();
  PreparedPages->DrawPage(index, canvas, Zoom, Zoom, rect.Left, rect.Top);
  canvas.Restore();
  if (ThumbnailMode) {
    canvas.Font().SetName("Arial");
    canvas.Font().SetSize(8);
    canvas.Font().SetColor(clWhite);
    canvas.Font().SetOrientation(0);
    canvas.Font().SetStyle({});
    canvas.Brush().SetColor(BackColor);
    canvas.Brush().SetStyle(bsSolid);
    std::string number = " ";
    number += std::to_string(index + 1);
    number += ' ';
    canvas.TextOut(rect.Left + 1, rect.Top + 1, number);
  }
  if (PreviewSearch().TextFound && index == SearchPage) HighlightMatch(canvas, rect);
}

// Every row of the match inverted, one pixel beyond it on either side.
void TvdxPreviewWorkspace::HighlightMatch(TCanvas& canvas, const TRect& rect) {
  const TRect match = Scaled(PreviewSearch().FoundRect, Zoom);
  canvas.Pen().SetColor(clWhite);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetMode(pmXor);
  for (int y = match.Top; y <= match.Bottom; ++y) {
    canvas.MoveTo(rect.Left + match.Left - 1, rect.Top + y);
    canvas.LineTo(rect.Left + match.Right + 1, rect.Top + y);
  }
  canvas.Pen().SetMode(pmCopy);
}

// ---- scrolling

void TvdxPreviewWorkspace::HorzPositionChanged() {
  const int dx = ViewOrigin.X - HorzPosition();
  ViewOrigin.X = HorzPosition();
  viewport()->scroll(dx, 0);
}

void TvdxPreviewWorkspace::VertPositionChanged() {
  const int dy = ViewOrigin.Y - VertPosition();
  ViewOrigin.Y = VertPosition();
  viewport()->scroll(0, dy);
  if (ThumbnailMode || !OwnerPreview) return;
  const int top = PageLayout.PageAt(VertPosition());
  SuppressScroll = true;
  OwnerPreview->GoToPage(top + 1);
  SuppressScroll = false;
}

void TvdxPreviewWorkspace::resizeEvent(QResizeEvent* event) {
  TvdxScrollWin::resizeEvent(event);
  SetHScrollPage(ClientWidth());
  SetVScrollPage(ClientHeight());
}

// ---- mouse

int TvdxPreviewWorkspace::PageUnder(TPoint point, TRect& rect) const {
  const int x = RightToLeft ? ClientWidth() - ViewOrigin.X - point.X : point.X + ViewOrigin.X;
  const int page = PageLayout.PageAt(point.Y + ViewOrigin.Y, x);
  rect = SheetRect(page);
  return page;
}

void TvdxPreviewWorkspace::MouseDown(TMouseButton button, TShiftState shift, TPoint point) {
  if (OnMouseDown) OnMouseDown(*this, button, shift, point.X, point.Y);
  if (PageLayout.Count() == 0 || InputLocked || button != mbLeft) return;
  Dragging = true;
  DragPoint = point;
}

void TvdxPreviewWorkspace::mousePressEvent(QMouseEvent* event) {
  RunEventHandler([&] { MouseDown(ButtonOf(event->button()), ShiftOf(*event), PointOf(*event)); });
}

// The second press of a double click: the preview hears of the double click, then it is a press.
void TvdxPreviewWorkspace::mouseDoubleClickEvent(QMouseEvent* event) {
  RunEventHandler([&] {
    if (!ThumbnailMode && OnDblClick) OnDblClick();
    TShiftState shift = ShiftOf(*event);
    shift.Include(ssDouble);
    MouseDown(ButtonOf(event->button()), shift, PointOf(*event));
  });
}

void TvdxPreviewWorkspace::mouseMoveEvent(QMouseEvent* event) {
  RunEventHandler([&] {
    if (PageLayout.Count() == 0 || InputLocked || ThumbnailMode) return;
    const TPoint point = PointOf(*event);
    if (Dragging) {
      SetHScrollPos(HorzPosition() - (point.X - DragPoint.X));
      SetVScrollPos(VertPosition() - (point.Y - DragPoint.Y));
      DragPoint = point;
      return;
    }
    TRect rect;
    const int page = PageUnder(point, rect);
    int cursor = PageCursor;
    if (PreparedPages)
      PreparedPages->HandlePageMouse(page, point.X, point.Y, mbLeft, {}, Zoom,
                                     rect.Left - ViewOrigin.X, rect.Top - ViewOrigin.Y, false,
                                     cursor, false);
    viewport()->setCursor(ReportCursor(cursor));
  });
}

void TvdxPreviewWorkspace::mouseReleaseEvent(QMouseEvent* event) {
  RunEventHandler([&] {
    if (!ThumbnailMode && OnClick) OnClick();
    if (PageLayout.Count() == 0 || InputLocked) return;
    Dragging = false;
    const TPoint point = PointOf(*event);
    TRect rect;
    const int page = PageUnder(point, rect);
    // This area stays where it is; the other one scrolls to the page.
    if (OwnerPreview) {
      SuppressScroll = true;
      OwnerPreview->GoToPage(page + 1);
      SuppressScroll = false;
    }
    const TMouseButton button = ButtonOf(event->button());
    if (ThumbnailMode || button == mbRight || !PreparedPages) return;
    const std::int64_t now = TickCount();
    const bool doubleClick = now - LastClickTime <= QApplication::doubleClickInterval();
    LastClickTime = doubleClick ? 0 : now;
    int cursor = PageCursor;
    PreparedPages->HandlePageMouse(page, point.X, point.Y, button, ShiftOf(*event), Zoom,
                                   rect.Left - ViewOrigin.X, rect.Top - ViewOrigin.Y, true, cursor,
                                   doubleClick);
  });
}

// ---- search

void TvdxPreviewWorkspace::SearchNext() {
  TvdxPreviewSearch& search = PreviewSearch();
  search.TextFound = false;
  while (PreparedPages && SearchPage < PreparedPages->GetPageCount()) {
    if (FindOnSearchPage()) {
      ScrollToMatch();
      viewport()->update();
      return;
    }
    search.LastMatchRecord = -1;
    ++SearchPage;
  }
  viewport()->update();
  ShowInfoBox(GlobalResources().Get("clStrNotFound"));
}

bool TvdxPreviewWorkspace::FindOnSearchPage() {
  if (!SearchMetafile || SearchMetafilePage != SearchPage) {
    SearchMetafile = std::make_unique<TTextRunCanvas>();
    SearchMetafilePage = -1;
    PreparedPages->DrawPage(SearchPage, *SearchMetafile, 1, 1, 0, 0);
    SearchMetafilePage = SearchPage;
  }
  TvdxPreviewSearch& search = PreviewSearch();
  search.RecordCounter = 0;
  for (const TTextRunCanvas::TTextRecord& run : SearchMetafile->Runs()) {
    if (search.RecordCounter > search.LastMatchRecord &&
        HoldsText(run.Text, search.SearchText, search.SearchCaseSensitive)) {
      search.TextFound = true;
      search.FoundRect = run.Bounds;
      search.LastMatchRecord = search.RecordCounter;
      return true;
    }
    ++search.RecordCounter;
  }
  return false;
}

// A match out of view comes to the view's middle, where the lines around it show it in its place.
// Scrolling makes the page at the view's top current, which may be the one before the match's:
// the match's page is made current after, without scrolling again.
void TvdxPreviewWorkspace::ScrollToMatch() {
  const TRect sheet = SheetRect(SearchPage);
  const TRect match = Scaled(PreviewSearch().FoundRect, Zoom);
  if (sheet.Top + match.Top < ViewOrigin.Y ||
      sheet.Top + match.Bottom > ViewOrigin.Y + ClientHeight())
    SetVScrollPos(sheet.Top + (match.Top + match.Bottom) / 2 - ClientHeight() / 2);
  if (sheet.Left + match.Left < ViewOrigin.X ||
      sheet.Left + match.Right > ViewOrigin.X + ClientWidth())
    SetHScrollPos(sheet.Left + (match.Left + match.Right) / 2 - ClientWidth() / 2);
  if (ThumbnailMode || !OwnerPreview) return;
  SuppressScroll = true;
  OwnerPreview->GoToPage(SearchPage + 1);
  SuppressScroll = false;
}

// ---- TvdxPreview

namespace {

// Pixels kept free beside the sheets of a row besides the vertical bar.
constexpr int RowMargin = 26;
// Sheets shown while the final pass runs; later ones come with the next full layout.
constexpr int SheetsDuringRun = 50;
constexpr double ThumbnailZoom = 0.1;
constexpr int CollapseImage = 13;
constexpr int ExpandImage = 14;
constexpr int ItemPageRole = Qt::UserRole;
constexpr int ItemTopRole = Qt::UserRole + 1;

// Unlocks the view however the store's work ends, so that an error never leaves it locked.
class TViewUnlock {
public:
  explicit TViewUnlock(TvdxPreview& preview) : FPreview(preview) {}
  ~TViewUnlock() { FPreview.UnlockView(); }
  TViewUnlock(const TViewUnlock&) = delete;
  TViewUnlock& operator=(const TViewUnlock&) = delete;

private:
  TvdxPreview& FPreview;
};

// Locks the view for the store's work and unlocks it afterwards.
class TViewLock : public TViewUnlock {
public:
  explicit TViewLock(TvdxPreview& preview) : TViewUnlock(preview) { preview.LockView(); }
};

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

// Hears of the report's end, so that the control never keeps a freed report.
class TvdxPreview::TReportWatch : public TComponent {
public:
  explicit TReportWatch(TvdxPreview& preview) : TComponent(nullptr), FPreview(preview) {}
  ~TReportWatch() override { Watch(nullptr); }

  void Watch(TvdxReport* report) {
    if (FReport == report) return;
    if (FReport) RemoveFreeNotification(FReport);
    FReport = report;
    if (FReport) FreeNotification(FReport);
  }

protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation != opRemove || component != FReport) return;
    FReport = nullptr;
    FPreview.ReportRemoved();
  }

private:
  TvdxPreview& FPreview;
  TvdxReport* FReport = nullptr;
};

TvdxPreview::TvdxPreview(QWidget* parent)
    : QWidget(parent), FReportWatch(std::make_unique<TReportWatch>(*this)) {
  resize(100, 100);
  setFocusPolicy(Qt::StrongFocus);

  OutlineMenu = new QMenu(this);
  const TImageList& images = GlobalResources().PreviewButtonImages();
  OutlineMenu->addAction(ImageListPixmap(images, CollapseImage), ResText(601), [this] {
    RunEventHandler([this] {
      OutlineTree->collapseAll();
      Workspace->setFocus();
    });
  });
  OutlineMenu->addAction(ImageListPixmap(images, ExpandImage), ResText(600), [this] {
    RunEventHandler([this] {
      OutlineTree->expandAll();
      if (OutlineTree->topLevelItemCount() > 0)
        OutlineTree->scrollToItem(OutlineTree->topLevelItem(0));
      Workspace->setFocus();
    });
  });

  Splitter = new QSplitter(Qt::Horizontal, this);
  Splitter->setHandleWidth(4);
  Splitter->setChildrenCollapsible(false);

  OutlineTree = new QTreeWidget(Splitter);
  OutlineTree->setHeaderHidden(true);
  OutlineTree->setFrameShape(QFrame::Box);
  OutlineTree->setContextMenuPolicy(Qt::CustomContextMenu);
  OutlineTree->hide();
  connect(OutlineTree, &QTreeWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { OutlineMenu->popup(OutlineTree->mapToGlobal(at)); });
  connect(OutlineTree, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { RunEventHandler([&] { OutlineClick(item); }); });

  ThumbnailWorkspace = new TvdxPreviewWorkspace(Splitter);
  ThumbnailWorkspace->Zoom = ThumbnailZoom;
  ThumbnailWorkspace->ThumbnailMode = true;
  ThumbnailWorkspace->OwnerPreview = this;
  ThumbnailWorkspace->hide();

  Workspace = new TvdxPreviewWorkspace(Splitter);
  Workspace->OwnerPreview = this;
  Splitter->setStretchFactor(2, 1);
  connect(Splitter, &QSplitter::splitterMoved, this, [this] {
    RunEventHandler([this] {
      const QList<int> sizes = Splitter->sizes();
      FOutlineWidth = OutlineVisible() ? sizes[0] : sizes[1];
      RebuildLayout();
    });
  });

  MessagePanel = new QFrame(this);
  MessagePanel->setFrameShape(QFrame::Panel);
  MessagePanel->setFrameShadow(QFrame::Raised);
  MessagePanel->setAutoFillBackground(true);
  MessagePanel->hide();
  MessageLabel = new QLabel(MessagePanel);
  MessageLabel->setAlignment(Qt::AlignCenter);
  MessageLabel->setGeometry(4, 20, 255, 20);
  CancelButton = new QPushButton(ResText("clCancel"), MessagePanel);
  CancelButton->setGeometry(92, 44, 75, 25);
  CancelButton->hide();
  connect(CancelButton, &QPushButton::clicked, this,
          [this] { RunEventHandler([this] { CancelReport(); }); });

  SetOutlineWidth(FOutlineWidth);
  SetOutlineColor(FOutlineColor);
}

TvdxPreview::~TvdxPreview() {
  if (Report && Report->Preview() == this) Report->SetPreview(nullptr);
}

TvdxPreviewPages* TvdxPreview::Store() const {
  return dynamic_cast<TvdxPreviewPages*>(PreviewPages);
}

// The report's store goes with it, before the report's base hears of the end: the areas forget
// it before they are emptied.
void TvdxPreview::ReportRemoved() {
  Report = nullptr;
  PreviewPages = nullptr;
  Workspace->PreparedPages = nullptr;
  ThumbnailWorkspace->PreparedPages = nullptr;
  ReportRunning = false;
  ClearPreview();
}

// ---- the report's preview interface

void TvdxPreview::AttachReport() {
  FReportWatch->Watch(Report);
  Workspace->PreparedPages = Store();
  ThumbnailWorkspace->PreparedPages = Store();
  TvdxPreviewSearch& search = PreviewSearch();
  search.TextFound = false;
  search.LastMatchRecord = -1;
  Workspace->SearchPage = 0;
  FindActive = false;
  if (Report) {
    const TvdxPreviewOptions& options = *Report->PreviewOptions();
    SetOutlineWidth(options.OutlineWidth);
    SetOutlineVisible(options.OutlineVisible);
    SetThumbnailVisible(options.ThumbnailVisible);
    ActiveZoomMode = options.ZoomMode;
    ZoomFactor = options.Zoom;
  }
  if (!PreviewForm && layoutDirection() == Qt::RightToLeft) {
    Workspace->RightToLeft = true;
    ThumbnailWorkspace->RightToLeft = true;
  }
  RebuildLayout();
  RebuildOutline();
  GoToPage(1);
}

void TvdxPreview::LockView() {
  UpdatesLocked = true;
  Workspace->InputLocked = true;
  ThumbnailWorkspace->InputLocked = true;
}

void TvdxPreview::UnlockView() {
  HideWaitMessage();
  UpdatesLocked = false;
  Workspace->InputLocked = false;
  ThumbnailWorkspace->InputLocked = false;
  RebuildLayout();
  RepaintAreas();
}

void TvdxPreview::RebuildReport() {
  if (!Report) return;
  const TPoint origin = Workspace->ViewOrigin;
  const int pageNo = CurrentPageNo;
  LockView();
  Refreshing = true;
  try {
    Report->PrepareReport(true);
    UpdatesLocked = false;
    ThumbnailWorkspace->InputLocked = false;
    CurrentPageNo = pageNo > PageCount() ? 1 : pageNo;
    RebuildLayout();
    RebuildOutline();
  } catch (...) {
    Refreshing = false;
    UnlockView();
    throw;
  }
  Refreshing = false;
  Workspace->SetHScrollPos(origin.X);
  Workspace->SetVScrollPos(origin.Y);
  Workspace->InputLocked = false;
  RepaintAreas();
  if (pageNo > PageCount()) GoToPage(1);
}

void TvdxPreview::BeginProgress(TObject*, TvdxProgressType, int) {
  if (Refreshing) return;
  ClearPreview();
  if (Report) Report->DrillState()->Clear();
  ReportRunning = true;
  FIntervalKnown = false;
  if (PreviewForm) PreviewForm->UpdateControls();
}

void TvdxPreview::StepProgress(TObject*, TvdxProgressType, int progress) {
  if (Refreshing) {
    FirePageChanged();
    return;
  }
  TvdxPreviewPages* store = Store();
  const bool finalPass = Report && Report->Engine() && Report->Engine()->FinalPass;
  if (finalPass && store && progress < SheetsDuringRun && progress < store->GetPageCount()) {
    int width = 0, height = 0;
    store->GetPageSize(progress, width, height);
    Workspace->AddSheet(width, height);
    Workspace->ArrangeSheets(SheetRowWidth(*Workspace));
  }
  if (progress == 0) {
    GoToPage(1);
    if (finalPass) RebuildLayout();
    if (PreviewForm) PreviewForm->SetCancelCaption(GlobalResources().Get("clCancel"));
    ProgressInterval = TickCount();
    FIntervalKnown = false;
  } else if (progress == 1) {
    const std::int64_t elapsed = TickCount() - ProgressInterval;
    ProgressInterval = elapsed < 5 ? 50 : elapsed < 10 ? 20 : 5;
    FIntervalKnown = true;
    GoToPage(1);
    if (finalPass) RebuildLayout();
  } else if (!FIntervalKnown || progress % ProgressInterval == 0) {
    // Before the first two pages have timed the run every page refreshes.
    FirePageChanged();
    if (finalPass) Workspace->UpdateScrollRanges();
  }
  UiService().ProcessMessages();
}

void TvdxPreview::EndProgress(TObject*, TvdxProgressType, int) {
  if (Refreshing) return;
  ReportRunning = false;
  FirePageChanged();
  Workspace->UpdateScrollRanges();
  ThumbnailWorkspace->UpdateScrollRanges();
  RebuildLayout();
  RebuildOutline();
  if (PreviewForm) {
    PreviewForm->SetCancelCaption(GlobalResources().Get("clClose"));
    PreviewForm->ShowStatusText("", false);
    PreviewForm->UpdateControls();
  }
}

// Revealing the page scrolls the main area, which makes the page at its top current; the page
// asked for stays current even where the view cannot scroll it to the top (the last pages).
void TvdxPreview::GoToPage(int pageNo) {
  if (FRevealing) return;
  const int count = PageCount();
  pageNo = count == 0 ? 0 : std::clamp(pageNo, 1, count);
  const bool changed = pageNo != CurrentPageNo;
  CurrentPageNo = pageNo;
  Workspace->CurrentPage = pageNo;
  ThumbnailWorkspace->CurrentPage = pageNo;
  if (changed) RepaintAreas();
  FRevealing = true;
  Workspace->RevealPage(pageNo);
  ThumbnailWorkspace->RevealPage(pageNo);
  FRevealing = false;
  FirePageChanged();
}

void TvdxPreview::ShowPosition(int pageNo, int top) {
  Workspace->RevealPosition(std::clamp(pageNo, 1, std::max(PageCount(), 1)), top);
}

void TvdxPreview::ShowReportHint(const std::string& hint) {
  setToolTip(AnsiToQString(hint));
  QToolTip::showText(QCursor::pos(), toolTip(), this);
}

void TvdxPreview::HideReportHint() { QToolTip::hideText(); }

void TvdxPreview::InvalidatePage() { RepaintAreas(); }

void TvdxPreview::ShowStatusText(const std::string& text, bool altPanel) {
  if (PreviewForm) PreviewForm->ShowStatusText(text, altPanel);
}

void TvdxPreview::HideWaitMessage() {
  MessagePanel->hide();
  CancelButton->hide();
}

// ---- commands

void TvdxPreview::SetZoomFactor(double factor) {
  ZoomFactor = std::max(factor, 0.25);
  ActiveZoomMode = zmDefault;
  RebuildLayout();
}

void TvdxPreview::SetZoomKind(TvdxZoomMode mode) {
  ActiveZoomMode = mode;
  RebuildLayout();
}

void TvdxPreview::GoFirst() { GoToPage(1); }
void TvdxPreview::GoPrior() { GoToPage(CurrentPageNo - 1); }
void TvdxPreview::GoNext() { GoToPage(CurrentPageNo + 1); }
void TvdxPreview::GoLast() { GoToPage(PageCount()); }

int TvdxPreview::PageCount() const { return PreviewPages ? PreviewPages->GetPageCount() : 0; }

void TvdxPreview::PrintReport() {
  if (ReportRunning || !PreviewPages) return;
  PreviewPages->PreviewPageNo = CurrentPageNo;
  const TViewUnlock unlock(*this);
  PreviewPages->Print();
}

namespace {

std::string PreparedReportFilter() {
  return GlobalResources().Get("clVP3files") + " (*.vp3)|*.vp3";
}

}  // namespace

void TvdxPreview::SaveWithDialog() {
  if (ReportRunning || !Store()) return;
  TFileDialogOptions options;
  options.Kind = TFileDialogKind::Save;
  options.Filter = PreparedReportFilter();
  if (!UiService().FileDialog(nullptr, options)) return;
  Workspace->viewport()->update();
  SaveToFile(ChangeFileExt(options.FileName, ".vp3"));
}

void TvdxPreview::SaveToFile(const std::string& fileName) {
  TvdxPreviewPages* store = Store();
  if (ReportRunning || !store) return;
  const TViewLock unlock(*this);
  ShowWaitMessage(GlobalResources().Get("clSaving"));
  store->SaveToFile(fileName);
}

void TvdxPreview::OpenWithDialog() {
  if (ReportRunning || !Store()) return;
  TFileDialogOptions options;
  options.Filter = PreparedReportFilter();
  if (!UiService().FileDialog(nullptr, options)) return;
  Workspace->viewport()->update();
  LoadFromFile(options.FileName);
}

// A file that fails to load must not cost the pages shown: they are kept aside and put back.
void TvdxPreview::LoadFromFile(const std::string& fileName) {
  TvdxPreviewPages* store = Store();
  if (ReportRunning || !store) return;
  TMemoryStream shown;
  store->SaveToStream(shown);
  const TViewLock unlock(*this);
  ShowWaitMessage(GlobalResources().Get("clLoading"));
  try {
    store->LoadFromFile(fileName);
  } catch (...) {
    shown.SetPosition(0);
    store->LoadFromStream(shown);
    GoToPage(1);
    RebuildOutline();
    throw;
  }
  GoToPage(1);
  RebuildOutline();
}

void TvdxPreview::Export(TvdxCustomExportFilter* filter) {
  if (ReportRunning || !PreviewPages) return;
  // A file filter set up to export without its dialog (the service's) writes to the name its
  // caller gives; chosen here from the menu with no name, it would decline and nothing would
  // happen, so the person is asked for the file. The filter is left with no name again.
  const bool askName = filter && !filter->ShowDialog && filter->FileName.empty() &&
                       !filter->OutputStream && !filter->ExportToTemp &&
                       !filter->DefaultExt.empty();
  if (askName) {
    TFileDialogOptions options;
    options.Kind = TFileDialogKind::Save;
    options.Filter = filter->FilterDesc;
    options.DefaultExt = filter->DefaultExt.substr(filter->DefaultExt[0] == '.' ? 1 : 0);
    if (!UiService().FileDialog(nullptr, options)) return;
    filter->FileName = options.FileName;
  }
  PreviewPages->PreviewPageNo = CurrentPageNo;
  const TViewUnlock unlock(*this);
  try {
    PreviewPages->Export(filter);
  } catch (...) {
    if (askName) filter->FileName.clear();
    throw;
  }
  // A Cancel in the progress window leaves no file, which the person is told, not left to find.
  if (filter && filter->WalkStopped && Report && Report->Terminated() && !filter->OutputStream)
    ShowInfoBox(Format(GlobalResources().Get("clExportCancelled"), {filter->FileName}));
  if (askName) filter->FileName.clear();
}

namespace {

// Paper, orientation and margins of page onto every report page of the report's template.
void CopyPageSettings(const TvdxReportPage& page, TvdxReport& report) {
  for (int i = 0; i < report.GetPagesCount(); ++i) {
    auto* target = dynamic_cast<TvdxReportPage*>(report.GetPages(i));
    if (!target) continue;
    target->SetOrientation(page.Orientation());
    target->SetSizeAndDimensions(page.PaperSize(), page.PaperWidth(), page.PaperHeight());
    target->LeftMargin = page.LeftMargin;
    target->RightMargin = page.RightMargin;
    target->TopMargin = page.TopMargin;
    target->BottomMargin = page.BottomMargin;
  }
}

}  // namespace

void TvdxPreview::PageSettings() {
  TvdxPreviewPages* store = Store();
  if (ReportRunning || !store || !Report || CurrentPageNo < 1) return;
  auto* page = dynamic_cast<TvdxReportPage*>(store->GetPage(CurrentPageNo - 1));
  if (!page) return;
  TvdxPageSettingsForm form(this);
  form.EditedPage = page;
  form.OwnerReport = Report;
  if (!form.Execute()) return;
  if (form.ApplyToAll()) {
    CopyPageSettings(*page, *Report);
    Report->PrepareReport(true);
    return;
  }
  const TViewLock unlock(*this);
  store->ReplacePage(CurrentPageNo - 1, page);
}

void TvdxPreview::FindWithDialog() {
  {
    TvdxSearchDialog dialog(this);
    if (dialog.Execute()) {
      TvdxPreviewSearch& search = PreviewSearch();
      search.SearchText = dialog.TextE->text().toStdU16String();
      search.SearchCaseSensitive = dialog.CaseCB->isChecked();
      Workspace->SearchPage = dialog.TopCB->isChecked() ? 0 : std::max(CurrentPageNo - 1, 0);
      search.LastMatchRecord = -1;
      Workspace->SearchNext();
    }
  }
  FindActive = true;
}

void TvdxPreview::FindAgain() {
  if (FindActive) Workspace->SearchNext();
}

namespace {

// A prepared page as the designer edits it: free-standing objects at their places on the page,
// without data or restrictions, and no bands.
void FlattenForEditing(TvdxPage& page) {
  for (TvdxComponent* object : page.AllObjects()) {
    object->Restrictions = {};
    if (auto* view = dynamic_cast<TvdxView*>(object)) {
      view->DataField.clear();
      view->SetDataSet(nullptr);
    }
    if (object->Parent() != &page) {
      const double left = object->AbsLeft(), top = object->AbsTop();
      object->SetParent(&page);
      object->SetLeft(left);
      object->SetTop(top);
      object->SetParentFont(false);
    }
    if (auto* view = dynamic_cast<TvdxView*>(object);
        view && (view->Align == baBottom || view->Align == baClient))
      view->Align = baNone;
  }
  for (TvdxComponent* object : page.AllObjects())
    if (dynamic_cast<TvdxBand*>(object)) delete object;
}

}  // namespace

// The designer edits a copy in a report of its own, so that a cancelled edit leaves the store
// as it was; whatever the edit raises ends it without a change and goes to the caller, as the
// template's edit does.
void TvdxPreview::EditPage() {
  TvdxPreviewPages* store = Store();
  if (!Report || !store || !DesignerClass || CurrentPageNo < 1) return;
  TvdxPage* page = store->GetPage(CurrentPageNo - 1);
  if (!page) return;
  TvdxReport report(nullptr);
  std::unique_ptr<TvdxPage> copy(dynamic_cast<TvdxDMPPage*>(page)
                                     ? static_cast<TvdxPage*>(new TvdxDMPPage(nullptr))
                                     : new TvdxReportPage(nullptr));
  // Written and read as the store writes a whole page, since a prepared page repeats names.
  TvdxXMLItem element;
  TvdxXMLSerializer(nullptr).WriteComponentTree(page, true, &element, false);
  TvdxXMLSerializer(nullptr).ReadComponentTree(copy.get(), &element);
  copy->SetParent(&report);
  TvdxPage* edited = copy.release();
  FlattenForEditing(*edited);
  if (report.DesignPreviewPage()) {
    const TViewLock unlock(*this);
    store->ReplacePage(CurrentPageNo - 1, edited);
  }
}

// The designer sees the source pages themselves; they leave the report before it goes.
void TvdxPreview::ShowTemplate() {
  TvdxPreviewPages* store = Store();
  if (!Report || !store || !DesignerClass) return;
  TvdxReport report(nullptr);
  for (int i = 0; i < store->SourcePageCount(); ++i) store->SourcePage(i)->SetParent(&report);
  const auto giveBack = [&report] {
    while (!report.Objects().empty()) report.Objects().back()->SetParent(nullptr);
  };
  try {
    report.DesignReport(true, false);
  } catch (...) {
    giveBack();
    throw;
  }
  giveBack();
}

void TvdxPreview::ClearPreview() {
  if (ReportRunning) return;
  if (PreviewPages) {
    const TViewLock unlock(*this);
    PreviewPages->Clear();
  }
  Workspace->ClearSheets();
  ThumbnailWorkspace->ClearSheets();
  RebuildOutline();
  GoToPage(1);
  Workspace->SetHScrollRange(0);
  Workspace->SetVScrollRange(0);
  if (ThumbnailVisible()) {
    ThumbnailWorkspace->SetHScrollRange(0);
    ThumbnailWorkspace->SetVScrollRange(0);
  }
}

void TvdxPreview::AddEmptyPage() {
  TvdxPreviewPages* store = Store();
  if (ReportRunning || !store) return;
  store->InsertEmptyPage(CurrentPageNo - 1);
  RebuildLayout();
  GoToPage(CurrentPageNo);
}

// The page that takes the deleted one's place stays current; after the last page the new last.
void TvdxPreview::RemoveCurrentPage() {
  TvdxPreviewPages* store = Store();
  if (ReportRunning || !store) return;
  store->DeletePage(CurrentPageNo - 1);
  RebuildLayout();
  GoToPage(std::min(CurrentPageNo, PageCount()));
}

void TvdxPreview::ShowWaitMessage(const std::string& text) {
  MessagePanel->setGeometry((width() - 260) / 2, (height() - 75) / 3, 260, 75);
  MessageLabel->setText(AnsiToQString(text));
  MessagePanel->show();
  MessagePanel->raise();
  MessagePanel->repaint();
}

void TvdxPreview::CancelReport() {
  if (Report) Report->SetTerminated(true);
}

void TvdxPreview::CancelIfRunning() {
  if (ReportRunning) CancelReport();
}

void TvdxPreview::WheelScroll(int delta, bool horizontal, bool zoom) {
  if (delta == 0) return;
  if (zoom) {
    SetZoomFactor(std::max(ZoomFactor + Sign(delta) / 10.0, 0.3));
    return;
  }
  if (horizontal)
    Workspace->SetHScrollPos(Workspace->HorzPosition() - Sign(delta) * 20);
  else
    Workspace->SetVScrollPos(Workspace->VertPosition() - Sign(delta) * 20);
}

int TvdxPreview::SheetRowWidth(const TvdxPreviewWorkspace& area) const {
  return area.width() - area.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &area) -
         RowMargin;
}

void TvdxPreview::RebuildLayout() {
  TvdxPreviewPages* store = Store();
  if (UpdatesLocked || !store || store->GetPageCount() == 0) return;
  FindActive = false;
  Workspace->SearchMetafilePage = -1;
  int w = 0, h = 0;
  store->GetPageSize(std::max(CurrentPageNo - 1, 0), w, h);
  if (h == 0) return;
  if (ActiveZoomMode == zmWholePage) {
    if (double(h) / height() >= double(w) / width())
      ZoomFactor = double(Workspace->height() - RowMargin) / h;
    else
      ZoomFactor = double(SheetRowWidth(*Workspace)) / w;
  } else if (ActiveZoomMode == zmPageWidth) {
    ZoomFactor = double(SheetRowWidth(*Workspace)) / w;
  }
  Workspace->Zoom = ZoomFactor;
  ThumbnailWorkspace->Zoom = ThumbnailZoom;
  Workspace->ClearSheets();
  ThumbnailWorkspace->ClearSheets();
  for (int i = 0; i < store->GetPageCount(); ++i) {
    store->GetPageSize(i, w, h);
    Workspace->AddSheet(w, h);
    if (!ReportRunning) ThumbnailWorkspace->AddSheet(w, h);
  }
  Workspace->ArrangeSheets(SheetRowWidth(*Workspace));
  if (!ReportRunning) ThumbnailWorkspace->ArrangeSheets(SheetRowWidth(*ThumbnailWorkspace));
  for (TvdxPreviewWorkspace* area : {Workspace, ThumbnailWorkspace}) {
    area->UpdateScrollRanges();
    area->SetHScrollPos(area->HorzPosition());
    area->SetVScrollPos(area->VertPosition());
  }
  if (ActiveZoomMode == zmWholePage) Workspace->RevealPosition(CurrentPageNo, 0);
  if (!Refreshing) RepaintAreas();
  if (PreviewForm) PreviewForm->UpdateZoomText();
}

void TvdxPreview::RebuildOutline() {
  OutlineTree->setUpdatesEnabled(false);
  OutlineTree->clear();
  TvdxCustomOutline* outline = PreviewPages ? PreviewPages->Outline.get() : nullptr;
  if (outline) {
    outline->LevelRoot();
    AddOutlineLevel(nullptr);
  }
  OutlineTree->setUpdatesEnabled(true);
  if (Report && Report->PreviewOptions()->OutlineExpand) OutlineTree->expandAll();
  if (OutlineTree->topLevelItemCount() > 0) OutlineTree->scrollToItem(OutlineTree->topLevelItem(0));
}

void TvdxPreview::AddOutlineLevel(QTreeWidgetItem* parent) {
  TvdxCustomOutline& outline = *PreviewPages->Outline;
  const int count = outline.ItemCount();
  for (int i = 0; i < count; ++i) {
    std::string text;
    int page = 0, top = 0;
    outline.GetItem(i, text, page, top);
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(OutlineTree);
    node->setText(0, AnsiToQString(text));
    node->setData(0, ItemPageRole, page + 1);
    node->setData(0, ItemTopRole, top);
    outline.EnterItem(i);
    AddOutlineLevel(node);
    outline.LevelUp();
  }
}

void TvdxPreview::OutlineClick(QTreeWidgetItem* item) {
  if (!item) return;
  ShowPosition(item->data(0, ItemPageRole).toInt(), item->data(0, ItemTopRole).toInt());
  setFocus();
}

void TvdxPreview::FirePageChanged() {
  if (OnPageChanged) OnPageChanged(this, CurrentPageNo);
}

void TvdxPreview::RepaintAreas() {
  Workspace->viewport()->update();
  ThumbnailWorkspace->viewport()->update();
}

// ---- properties

TColor TvdxPreview::ActiveFrameColor() const { return Workspace->ActiveFrameColor; }
void TvdxPreview::SetActiveFrameColor(TColor value) { Workspace->ActiveFrameColor = value; }
TColor TvdxPreview::BackColor() const { return Workspace->BackColor; }
void TvdxPreview::SetBackColor(TColor value) { Workspace->BackColor = value; }
TColor TvdxPreview::FrameColor() const { return Workspace->FrameColor; }
void TvdxPreview::SetFrameColor(TColor value) { Workspace->FrameColor = value; }

void TvdxPreview::SetBorderStyle(bool single) {
  FBorderStyle = single;
  Workspace->SetBorderStyle(single);
  ThumbnailWorkspace->SetBorderStyle(single);
  OutlineTree->setFrameShape(single ? QFrame::Box : QFrame::NoFrame);
}

void TvdxPreview::SetOutlineColor(TColor value) {
  FOutlineColor = value;
  const TColor rgb = ColorToRGB(value);
  QPalette palette = OutlineTree->palette();
  palette.setColor(QPalette::Base, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
  OutlineTree->setPalette(palette);
}

bool TvdxPreview::OutlineVisible() const { return !OutlineTree->isHidden(); }
bool TvdxPreview::ThumbnailVisible() const { return !ThumbnailWorkspace->isHidden(); }

void TvdxPreview::SetOutlineVisible(bool value) {
  const bool outlineWas = OutlineVisible(), thumbnailWas = ThumbnailVisible();
  OutlineTree->setVisible(value);
  if (value) ThumbnailWorkspace->hide();
  PanelsChanged(outlineWas, thumbnailWas);
}

void TvdxPreview::SetThumbnailVisible(bool value) {
  const bool outlineWas = OutlineVisible(), thumbnailWas = ThumbnailVisible();
  ThumbnailWorkspace->setVisible(value);
  if (value) {
    OutlineTree->hide();
    ThumbnailWorkspace->SetHScrollPos(ThumbnailWorkspace->HorzPosition());
    ThumbnailWorkspace->SetVScrollPos(ThumbnailWorkspace->VertPosition());
  }
  PanelsChanged(outlineWas, thumbnailWas);
}

// The splitter shows its grip only beside a shown panel, and mirrors itself right to left.
void TvdxPreview::PanelsChanged(bool outlineWas, bool thumbnailWas) {
  SetOutlineWidth(FOutlineWidth);
  if (PreviewForm) PreviewForm->ShowPanelButtons(OutlineVisible(), ThumbnailVisible());
  if (outlineWas != OutlineVisible() || thumbnailWas != ThumbnailVisible()) RebuildLayout();
}

int TvdxPreview::OutlineWidth() const { return FOutlineWidth; }

void TvdxPreview::SetOutlineWidth(int value) {
  FOutlineWidth = value;
  const int rest = std::max(width() - value - Splitter->handleWidth(), 0);
  Splitter->setSizes({value, value, rest});
}

// ---- platform events

void TvdxPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Splitter->setGeometry(rect());
  SetOutlineWidth(FOutlineWidth);
  if (Store()) RebuildLayout();
}

void TvdxPreview::keyPressEvent(QKeyEvent* event) {
  RunEventHandler([&] {
    QWidget::keyPressEvent(event);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const TvdxPreviewButtons buttons =
        Report ? Report->PreviewOptions()->Buttons : TvdxPreviewButtons{};
    switch (event->key()) {
      case Qt::Key_Up:
        return Workspace->SetVScrollPos(Workspace->VertPosition() - 8);
      case Qt::Key_Down:
        return Workspace->SetVScrollPos(Workspace->VertPosition() + 8);
      case Qt::Key_Left:
        return Workspace->SetHScrollPos(Workspace->HorzPosition() - 8);
      case Qt::Key_Right:
        return Workspace->SetHScrollPos(Workspace->HorzPosition() + 8);
      case Qt::Key_PageUp:
        if (ctrl) return GoPrior();
        return Workspace->SetVScrollPos(Workspace->VertPosition() - 300);
      case Qt::Key_PageDown:
        if (ctrl) return GoNext();
        return Workspace->SetVScrollPos(Workspace->VertPosition() + 300);
      case Qt::Key_Home:
        return GoFirst();
      case Qt::Key_End:
        return GoLast();
      case Qt::Key_F3:
        if (buttons.Contains(pbFind)) FindAgain();
        return;
      case Qt::Key_P:
        if (ctrl && buttons.Contains(pbPrint)) PrintReport();
        return;
      case Qt::Key_S:
        if (ctrl && buttons.Contains(pbSave)) SaveWithDialog();
        return;
      case Qt::Key_F:
        if (ctrl && buttons.Contains(pbFind)) FindWithDialog();
        return;
      case Qt::Key_O:
        if (ctrl && buttons.Contains(pbLoad)) OpenWithDialog();
        return;
    }
  });
}

}  // namespace report
