// The preview's page area: prepared pages as white sheets in rows on a grey background, scrolled
// by the bars or by hand, framed, drawn by the prepared-page store, searched for text, with the
// mouse passed on to the store. The preview control that owns two of them (the main area and the
// thumbnail strip) decides the zoom and the current page; the area only follows it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/rtti/Collection.h"
#include "platform/ui/Mouse.h"
#include "report/model/gui/vdxCtrls.h"

class TCanvas;
class TTextRunCanvas;
class TvdxCustomPreview;
class TvdxPreviewPages;

// One sheet, in pixels at the layout's zoom; Left and Top place it in the content, unmirrored.
class TvdxPageItem : public TCollectionItem {
public:
  explicit TvdxPageItem(TCollection* collection) : TCollectionItem(collection) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  int Width = 0;
  int Height = 0;
  int Left = 0;
  int Top = 0;
};

// The sheets in page order and the rows they were laid out in.
class TvdxPageList : public TCollection {
public:
  TvdxPageList();
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TvdxPageItem* Items(int index) const;
  // A sheet of round(zoom x width) by round(zoom x height) pixels at the end.
  void AppendPage(int width, int height, double zoom);
  // Rows from the top at 10, 10 pixels apart: each takes sheets while they fit into
  // availableWidth (at least one), 10 pixels between them, and is centred with 10 pixels more on
  // the left. Returns the sheet count.
  int ArrangeRows(int availableWidth);
  // The sheet at content point (x, y). Without x (0) the last sheet whose top is at most y plus a
  // fifth of its height, so that a sheet counts as at the view's top shortly before it gets
  // there; with x a sheet near that one which holds the point, else that one. -1 above the first.
  int PageAt(int y, int x = 0) const;
  // The sheet's rectangle in content coordinates, mirrored within clientWidth; an index outside
  // the sheets gives an A4 sheet at zoom, centred.
  TRect PageRect(int index, int clientWidth, bool mirrored, double zoom) const;
  // The widest row and the last sheet's bottom; (0, 0) without sheets.
  TSize ContentExtent() const;

  // The widest row of the last layout, its trailing gap included.
  int WidestRow = 0;
};

// The search over the pages that every preview of the program shares: the text, how it compares,
// and the last match (its text run's rectangle in page pixels at zoom 1, and the run's position
// among the page's text runs, -1 before the first match on a page).
struct TvdxPreviewSearch {
  std::u16string SearchText;
  bool SearchCaseSensitive = false;
  bool TextFound = false;
  TRect FoundRect;
  int RecordCounter = 0;
  int LastMatchRecord = -1;
};
TvdxPreviewSearch& PreviewSearch();

class TvdxPreviewWorkspace : public TvdxScrollWin {
public:
  explicit TvdxPreviewWorkspace(QWidget* parent = nullptr);
  ~TvdxPreviewWorkspace() override;

  // A sheet of the page size (pixels at 96 dpi) at the current zoom; ArrangeSheets lays them out
  // in width; ClearSheets forgets them.
  void AddSheet(int width, int height);
  void ArrangeSheets(int width);
  void ClearSheets();
  // The scroll ranges: the content with a margin of 10 pixels.
  void UpdateScrollRanges();
  // Scrolls page pageNo (from 1) to 10 pixels below the view's top, unless SuppressScroll.
  void RevealPage(int pageNo);
  // Scrolls to yOffset pixels below the top margin of page pageNo (to the sheet's top for 0);
  // nothing for a page the store does not have.
  void RevealPosition(int pageNo, int yOffset);
  // The background around the sheets, the current page's frame, and the visible sheets with
  // their content (and in thumbnails their numbers), onto canvas over the visible area.
  void PaintPages(TCanvas& canvas);
  // Finds the next text run holding PreviewSearch().SearchText from SearchPage on, after the
  // last match; scrolls it into view and marks it. "Text not found" in a box when no page has
  // one.
  void SearchNext();

  TvdxPageList PageLayout;
  // Told to make a page current (GoToPage) after a scroll or a click.
  TvdxCustomPreview* OwnerPreview = nullptr;
  TvdxPreviewPages* PreparedPages = nullptr;
  double Zoom = 1;
  TColor BackColor = 0x808080;
  TColor FrameColor = 0;
  TColor ActiveFrameColor = 0x804020;
  // The screen cursor number over pages where the store names none.
  int PageCursor;
  // The page the preview stands on, from 1.
  int CurrentPage = 1;
  bool ThumbnailMode = false;
  // The mouse does nothing and painting shows the background only.
  bool InputLocked = false;
  // The content point at the view's top-left corner.
  TPoint ViewOrigin;
  bool Dragging = false;
  TPoint DragPoint;
  // A page change does not scroll this area.
  bool SuppressScroll = false;
  // Milliseconds of the monotonic clock at the last single click; 0 after a double click.
  std::int64_t LastClickTime = 0;
  bool RightToLeft = false;
  // The page searched (from 0), its text runs and the page they are of (-1 for none).
  int SearchPage = 0;
  std::unique_ptr<TTextRunCanvas> SearchMetafile;
  int SearchMetafilePage = -1;

  // Mouse events as the preview control publishes them: OnMouseDown before the area acts,
  // OnClick on every release in the main area, OnDblClick on a double click there.
  std::function<void(TvdxPreviewWorkspace& sender, TMouseButton button, TShiftState shift, int x,
                     int y)>
      OnMouseDown;
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;

protected:
  void HorzPositionChanged() override;
  void VertPositionChanged() override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  int ClientWidth() const;
  int ClientHeight() const;
  TRect SheetRect(int index) const;
  // The sheet under a point of the view and its rectangle in content coordinates.
  int PageUnder(TPoint point, TRect& rect) const;
  void MouseDown(TMouseButton button, TShiftState shift, TPoint point);
  void DrawSheet(TCanvas& canvas, int index, const TRect& rect);
  void HighlightMatch(TCanvas& canvas, const TRect& rect);
  bool FindOnSearchPage();
  void ScrollToMatch();
};
