// The preview: the page area (prepared pages as white sheets in rows on a grey background,
// scrolled by the bars or by hand, framed, drawn by the prepared-page store, searched for text,
// with the mouse passed on to the store) and the preview control that owns two of them (the main
// area and the thumbnail strip), decides the zoom and the current page and follows a run.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Geometry.h"
#include "platform/rtti/Collection.h"
#include "platform/ui/Mouse.h"
#include "report/model/gui/vdxCtrls.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxOptions.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QResizeEvent;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TCanvas;
class TTextRunCanvas;

namespace report {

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

class TvdxPreview;

// The page shown changed: the control and the page number from 1.
using TvdxPageChangedEvent = std::function<void(TvdxPreview* sender, int pageNo)>;

// The preview window as the control it owns sees it: the window derives from this and sets the
// control's PreviewForm, so the control keeps the window's buttons and status bar in step with
// a run without knowing the window's class.
class TvdxCustomPreviewForm {
public:
  virtual ~TvdxCustomPreviewForm() = default;
  // Enables the buttons by the control's state (a run going on, pages there or not).
  virtual void UpdateControls() = 0;
  // The zoom box shows the control's ZoomFactor.
  virtual void UpdateZoomText() = 0;
  // Text in the status bar: the second panel, or the third with altPanel.
  virtual void ShowStatusText(const std::string& text, bool altPanel) = 0;
  // The caption of the window's close button ("Cancel" while a run goes on, else "Close").
  virtual void SetCancelCaption(const std::string& caption) = 0;
  // The outline and thumbnail buttons show whether their panels are shown.
  virtual void ShowPanelButtons(bool outlineVisible, bool thumbnailVisible) = 0;
};

// The preview control: an outline tree or a thumbnail strip on the left, the main page area
// filling the rest, and a wait panel over it. The report drives it through TvdxCustomPreview
// (set as the report's Preview, ShowReport reaches it), following a run page by page; its
// commands zoom, page, print, save, load, export, search and add or remove pages. Commands that
// read or change the whole store do nothing while a run feeds the preview (ReportRunning).
class TvdxPreview : public QWidget, public TvdxCustomPreview {
public:
  explicit TvdxPreview(QWidget* parent = nullptr);
  // Leaves the report without a preview when it still has this one.
  ~TvdxPreview() override;

  // ---- the report's preview interface
  // Both areas take the report's pages; the panels and the zoom come from its PreviewOptions;
  // the layout and outline are rebuilt on page 1.
  void AttachReport() override;
  // Both areas ignore input and show the background only, and relayouts wait.
  void LockView() override;
  // Hides the wait panel, unlocks, lays out again and repaints.
  void UnlockView() override;
  // Prepares the report again (clearing the last run), staying on the page and place shown, or
  // on page 1 when the new run has fewer pages.
  void RebuildReport() override;
  // A run starts: the preview is cleared and the report's toggled drill-down groups forgotten.
  // Silent while Refreshing, as are the two below.
  void BeginProgress(TObject* sender, TvdxProgressType progressType, int progress) override;
  // Page progress (zero-based) of a run: the first 50 sheets of the final pass show as they
  // come; the pages refresh every 50, 20 or 5 pages as the first two arrived fast or slowly.
  void StepProgress(TObject* sender, TvdxProgressType progressType, int progress) override;
  void EndProgress(TObject* sender, TvdxProgressType progressType, int progress) override;
  // Page pageNo clamped to 1 .. PageCount (0 without pages) becomes current in both areas and is
  // revealed; OnPageChanged fires.
  void GoToPage(int pageNo) override;
  // Scrolls the main area to top pixels below the top margin of page pageNo (clamped).
  void ShowPosition(int pageNo, int top) override;
  void ShowReportHint(const std::string& hint) override;
  void HideReportHint() override;
  void InvalidatePage() override;
  // Passed on to the owning window, if any.
  void ShowStatusText(const std::string& text, bool altPanel) override;
  void HideWaitMessage() override;

  // ---- commands
  // At least 0.25, no upper limit; the zoom mode becomes zmDefault.
  void SetZoomFactor(double factor);
  void SetZoomKind(TvdxZoomMode mode);
  void GoFirst();
  void GoPrior();
  void GoNext();
  void GoLast();
  // The store's page count; 0 without a store.
  int PageCount() const;
  // The store prints from the current page's point of view; the view is unlocked whatever
  // happens, the store's exception passes on.
  void PrintReport();
  // A ".vp3" name from the UI service's save dialog, then SaveToFile.
  void SaveWithDialog();
  void SaveToFile(const std::string& fileName);
  // A ".vp3" name from the UI service's open dialog, then LoadFromFile.
  void OpenWithDialog();
  // Shows the file's pages on page 1. A file that fails to load raises its error (naming the
  // file) after the pages shown before are put back; a missing file changes nothing.
  void LoadFromFile(const std::string& fileName);
  void Export(TvdxCustomExportFilter* filter);
  // The page settings form over the current page: applied to that page, or to every page of the
  // template, which is then prepared again.
  void PageSettings();
  // The search dialog: the text is searched from the top or from the current page.
  void FindWithDialog();
  // The next match of the last search; nothing before the search dialog was used.
  void FindAgain();
  // The designer over a copy of the current page; nothing while no designer is registered.
  void EditPage();
  // The designer over the prepared pages' source pages; nothing while no designer is registered.
  void ShowTemplate();
  // Empties the store and both areas, on page 1.
  void ClearPreview();
  // An empty page before the current one, which becomes current.
  void AddEmptyPage();
  // Deletes the current page (never the last remaining one); the page taking its place, or the
  // new last page, becomes current.
  void RemoveCurrentPage();
  // The wait panel in the middle of the control with text; HideWaitMessage hides it.
  void ShowWaitMessage(const std::string& text);
  // Asks the report to stop its run; CancelIfRunning only while one feeds the preview.
  void CancelReport();
  void CancelIfRunning();
  // A wheel step: nothing for 0; zooming by a tenth a step, not below 0.3; else scrolling the
  // main area by 20 pixels a step, horizontally or vertically.
  void WheelScroll(int delta, bool horizontal, bool zoom);
  // The sheets of every page at the zoom the zoom mode gives, laid out in both areas; skipped
  // while UpdatesLocked or without pages.
  void RebuildLayout();
  // The outline tree from the report's outline; a click on a node shows its place.
  void RebuildOutline();

  // ---- properties
  TColor ActiveFrameColor() const;
  void SetActiveFrameColor(TColor value);
  TColor BackColor() const;
  void SetBackColor(TColor value);
  TColor FrameColor() const;
  void SetFrameColor(TColor value);
  // True: a single border (the default); false: none.
  bool BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(bool single);
  TColor OutlineColor() const { return FOutlineColor; }
  void SetOutlineColor(TColor value);
  // Showing the tree hides the thumbnails and the other way round.
  bool OutlineVisible() const;
  void SetOutlineVisible(bool value);
  bool ThumbnailVisible() const;
  void SetThumbnailVisible(bool value);
  // Pixels; the thumbnail strip gets the same width.
  int OutlineWidth() const;
  void SetOutlineWidth(int value);
  // The main area's mouse events (TvdxPreviewWorkspace).
  std::function<void()>& OnClick() { return Workspace->OnClick; }
  std::function<void()>& OnDblClick() { return Workspace->OnDblClick; }
  std::function<void(TvdxPreviewWorkspace& sender, TMouseButton button, TShiftState shift, int x,
                     int y)>&
  OnMouseDown() {
    return Workspace->OnMouseDown;
  }
  TvdxPageChangedEvent OnPageChanged;

  // ---- children, made in this order
  QMenu* OutlineMenu = nullptr;
  QTreeWidget* OutlineTree = nullptr;
  TvdxPreviewWorkspace* ThumbnailWorkspace = nullptr;
  QSplitter* Splitter = nullptr;
  TvdxPreviewWorkspace* Workspace = nullptr;
  QFrame* MessagePanel = nullptr;
  QLabel* MessageLabel = nullptr;
  QPushButton* CancelButton = nullptr;

  // ---- state
  // The window that owns the control, or null.
  TvdxCustomPreviewForm* PreviewForm = nullptr;
  int CurrentPageNo = 1;
  double ZoomFactor = 1;
  TvdxZoomMode ActiveZoomMode = zmDefault;
  bool UpdatesLocked = false;
  // RebuildReport is preparing the report again.
  bool Refreshing = false;
  // A run is feeding the preview.
  bool ReportRunning = false;
  // The search dialog was used since the last layout.
  bool FindActive = false;
  // The milliseconds of the steady clock at a run's first page, then the pages between
  // refreshes.
  std::int64_t ProgressInterval = 0;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  class TReportWatch;

  // The report's concrete store, or null.
  TvdxPreviewPages* Store() const;
  // The report is being freed: the preview empties and forgets it.
  void ReportRemoved();
  // Width for laying out an area's sheets: its width less its vertical bar and 26 pixels.
  int SheetRowWidth(const TvdxPreviewWorkspace& area) const;
  // Both areas repaint; frames only: the current page's frame moved.
  void RepaintAreas();
  void OutlineClick(QTreeWidgetItem* item);
  void AddOutlineLevel(QTreeWidgetItem* parent);
  void FirePageChanged();
  // The layout a panel change asks for: the splitter and the other panel follow.
  void PanelsChanged(bool outlineWas, bool thumbnailWas);

  bool FBorderStyle = true;
  TColor FOutlineColor = clWindow;
  int FOutlineWidth = 120;
  // GoToPage is scrolling the areas to its page.
  bool FRevealing = false;
  // The run's second page has set ProgressInterval to a number of pages.
  bool FIntervalKnown = false;
  std::unique_ptr<TReportWatch> FReportWatch;
};

}  // namespace report
