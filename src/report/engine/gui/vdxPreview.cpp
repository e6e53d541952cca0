// Sheets are placed in content coordinates and shown at content minus ViewOrigin; right to left,
// a sheet's left edge is mirrored within the view's width, and the mouse's content x with it.
// What a page shows and what a click on it means belong to the prepared-page store.
#include "report/engine/gui/vdxPreview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/graphics/QtCanvas.h"
#include "platform/graphics/TextRunCanvas.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtti/Published.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/gui/vdxCursors.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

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
    canvas.TextOut(rect.Left + 1, rect.Top + 1, " " + std::to_string(index + 1) + " ");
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

void TvdxPreviewWorkspace::ScrollToMatch() {
  const TRect sheet = SheetRect(SearchPage);
  const TRect match = Scaled(PreviewSearch().FoundRect, Zoom);
  if (sheet.Top + match.Top < ViewOrigin.Y ||
      sheet.Top + match.Bottom > ViewOrigin.Y + ClientHeight())
    SetVScrollPos(sheet.Top + match.Bottom - ClientHeight() + 20);
  if (sheet.Left + match.Left < ViewOrigin.X ||
      sheet.Left + match.Right > ViewOrigin.X + ClientWidth())
    SetHScrollPos(sheet.Left + match.Right - ClientWidth() + 20);
}
