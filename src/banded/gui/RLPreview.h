// The preview control: a scrolling view of a page store's pages at a zoom factor, one page or
// three side by side, each painted with a frame and a drop shadow. It navigates, fits the page
// to the view, searches the stored texts, copies a page to the clipboard and, in edit mode,
// picks a drawn object. It shows no toolbar and knows no window around it (RLPreviewForm does).
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/graphics/Geometry.h"
#include "platform/rtti/Component.h"

class QWidget;
class TCanvas;

namespace banded {

class TRLGraphicObject;
class TRLGraphicStorage;
class TRLGraphicSurface;
class TRLPreview;

namespace rlpreview_detail {
class TRLPreviewScrollBox;
class TRLPreviewBoxWidget;
}  // namespace rlpreview_detail

// One page box of a preview: box i of the control shows page PageIndex + i of the store.
class TRLPreviewBox {
public:
  // Box position of preview, its widget made in the preview's viewport; made by the preview.
  TRLPreviewBox(TRLPreview& preview, int position);
  ~TRLPreviewBox();
  TRLPreviewBox(const TRLPreviewBox&) = delete;
  TRLPreviewBox& operator=(const TRLPreviewBox&) = delete;

  TRLPreview& Preview() const { return FPreview; }
  // 0-based page shown by this box, which may lie past the store's last page.
  int PageNumber() const;
  // The box's page, waiting while a running generation has not produced it yet (the main
  // thread's queued calls run meanwhile); null when there is no such page or no store.
  std::shared_ptr<TRLGraphicSurface> Page() const;
  // The object picked in edit mode, or null; it stays valid while it is selected.
  const TRLGraphicObject* SelectedObject() const { return FSelectedObject; }
  // Drops the selection and repaints when there was one.
  void ClearSelection();
  // Picks the smallest object of the box's page under (x, y), box pixels, as a mouse press in
  // edit mode does; repaints when the selection changes.
  void SelectAt(int x, int y);
  // Paints the box (frame, page or cross, shadow, handles, found frame) onto canvas, whose
  // origin is the box's top-left corner; the box is width x height pixels.
  void Paint(TCanvas& canvas, int width, int height);

  // The box's widget, owned by the preview's widget.
  QWidget* Widget() const;

private:
  friend class TRLPreview;
  void PaintHandles(TCanvas& canvas, const TRLGraphicSurface& page);
  void PaintFoundFrame(TCanvas& canvas, const TRLGraphicSurface& page);

  TRLPreview& FPreview;
  int FPosition;
  rlpreview_detail::TRLPreviewBoxWidget* FWidget = nullptr;
  // Keeps the selected object's page alive while the store's cache may drop it.
  std::shared_ptr<TRLGraphicSurface> FSelectedPage;
  const TRLGraphicObject* FSelectedObject = nullptr;
};

// The control. Main thread only. It registers as a user of its store, so an ownerless store
// lives at least as long as a preview shows it; a store destroyed elsewhere is dropped.
class TRLPreview : public TComponent {
public:
  // Most boxes shown at once (the multiple-page mode).
  static constexpr int MaxBoxCount = 3;
  // Zooms above this are ignored like those below 10: beyond it a page no longer fits the
  // coordinates of a window.
  static constexpr double MaxZoom = 10000;

  // A control without a store at zoom 100 showing one box; its widget is made under
  // parentWidget (null: a top-level widget), which must not be freed before the control, and is
  // freed with the control.
  explicit TRLPreview(QWidget* parentWidget = nullptr);
  ~TRLPreview() override;

  // The control's scroll box widget.
  QWidget* Widget() const;
  // Boxes in use: 1, or 3 in the multiple-page mode.
  int BoxCount() const { return FBoxCount; }
  // Box index, 0 to MaxBoxCount - 1; other indexes raise EListError.
  TRLPreviewBox& Boxes(int index) const;
  double ZoomFactor() const { return FZoomFactor; }
  TRLGraphicStorage* Pages() const { return FPages; }
  int PageIndex() const { return FPageIndex; }
  bool EditMode() const { return FEditMode; }
  bool Active() const { return FActive; }
  int FoundPage() const { return FFoundPage; }
  int FoundObject() const { return FFoundObject; }
  bool Found() const { return FFound; }
  // The scroll positions, pixels.
  int HorzPosition() const;
  int VertPosition() const;

  // Shows store (null: none) from its first page, starting to poll it while it is being
  // generated.
  void SetPages(TRLGraphicStorage* store);
  // Shows page index (0-based) first; ignored without a store, outside the store's pages and
  // for the page already shown.
  void GoToPage(int index);
  void GoFirst();
  void GoLast();
  void GoNext();
  void GoPrior();

  void ScrollTop();
  void ScrollBottom();
  void ScrollLeftEnd();
  void ScrollRightEnd();
  void ScrollPageUp();
  void ScrollPageDown();
  void ScrollPageLeft();
  void ScrollPageRight();
  void ScrollLineUp();
  void ScrollLineDown();
  void ScrollLineLeft();
  void ScrollLineRight();

  // Zoom in percent of screen size; ignored below 10, above MaxZoom, when not a number or
  // when unchanged.
  void SetZoom(double zoom);
  // Three boxes or one; the boxes are laid out again.
  void SetMultiplePages(bool on);
  bool MultiplePages() const { return FBoxCount > 1; }
  // The fit modes: the page width, the whole page, or three whole pages across the control.
  void ZoomFitWidth();
  void ZoomFitPage();
  void ZoomFitMultiple();

  // Leaving edit mode drops every selection.
  void SetEditMode(bool on);
  // The active view's frame is black, the others' silver.
  void SetActive(bool on);

  // Looks for text in the stored texts (macros not expanded) from the current page, forwards or
  // backwards, case-sensitively or not, continuing after the last hit; on a hit shows its page,
  // frames the object and answers true. An empty text is never found.
  bool FindText(std::string_view text, bool backward, bool matchCase);
  // Copies the page of the box the popup menu was last opened on to the clipboard, as an image
  // of the page's size; nothing when that box has no page. Raises EOutOfResources for a page
  // too large for an image.
  void CopyPageToClipboard();

  // Fired after every re-layout and when the store's page count or busy state changes.
  std::function<void(TObject* sender)> OnChangeView;
  // Fired when the control or one of its boxes is clicked.
  std::function<void(TObject* sender)> OnEnter;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TRLPreviewBox;
  friend class rlpreview_detail::TRLPreviewScrollBox;
  friend class rlpreview_detail::TRLPreviewBoxWidget;

  TSize BoxSize(const TRLPreviewBox& box) const;
  TSize PageRoom(bool verticalBar) const;
  double FitZoom(int room, int count, int pixels) const;
  void Relayout();
  void LayOutOnce();
  void PlaceBoxes();
  void Resized();
  void RefreshTick();
  void RepaintBoxes();
  void ClearSelections();
  void ScrollBy(bool horizontal, int delta);
  void ScrollTo(bool horizontal, int position);
  void BoxPressed(TRLPreviewBox* box, int x, int y);
  void BoxDoubleClicked(TRLPreviewBox& box);
  void BoxPopup(TRLPreviewBox& box, int globalX, int globalY);
  bool FindInPage(const TRLGraphicSurface& page, int pageIndex, int start, int step,
                  std::string_view needle, bool matchCase);
  int ToBoxPixels(int value) const;

  rlpreview_detail::TRLPreviewScrollBox* FWidget = nullptr;
  std::unique_ptr<TRLPreviewBox> FBoxes[MaxBoxCount];
  int FBoxCount = 1;
  double FZoomFactor = 100;
  TRLGraphicStorage* FPages = nullptr;
  int FPageIndex = 0;
  bool FEditMode = false;
  TRLPreviewBox* FPopupBox = nullptr;
  int FFoundPage = -1;
  int FFoundObject = 0;
  bool FFound = false;
  bool FActive = false;
  int FSeenPageCount = 0;
  bool FSeenBusy = false;
  int FTotalWidth = 0;
  int FTallest = 0;
  bool FLayingOut = false;
  bool FLayoutAgain = false;
};

}  // namespace banded
