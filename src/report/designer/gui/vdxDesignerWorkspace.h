// The design workspace as a control: it paints one page of a template with its bands, objects,
// grid and selection, and turns the mouse and the keys into the geometry steps of
// report/designer/vdxDesgnWorkspace.h. It owns no report data: the designer window hands it the
// page and its lists of the page's objects and of the selection, and hears its events.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Geometry.h"
#include "platform/rtti/ClassInfo.h"
#include "report/designer/gui/vdxUnicodeCtrls.h"
#include "report/designer/vdxDesgnWorkspace.h"
#include "report/model/vdxClass.h"
#include "report/model/vdxClass_Views.h"

class QAbstractScrollArea;
class QMenu;
class TCanvas;

namespace report {

class TvdxCustomMemoView;
class TvdxDesignerWorkspace;

// The whole sheet of paper under the workspace, which covers only the printable area. Mouse
// events on it go to the workspace, translated into its coordinates.
class TMarginsPanel : public QWidget {
public:
  TMarginsPanel(TvdxDesignerWorkspace* workspace, QWidget* parent);
  TvdxDesignerWorkspace* const Workspace;
  TColor Color = clWindow;

  // The sheet's frame and shadow and the dotted margin frame, at the workspace's scale.
  void PaintTo(TCanvas& canvas);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The in-place editor of a memo's text over the memo (Alt-click). Escape leaves the memo as it
// was; a click anywhere else applies the text.
class TInplaceMemo : public TUnicodeMemo {
public:
  explicit TInplaceMemo(TvdxDesignerWorkspace* workspace);
  TvdxDesignerWorkspace* const Workspace;
  TvdxCustomMemoView* Memo = nullptr;
  int StartWidth = 0;
  int StartHeight = 0;

  // Opens the editor over memo with its text (without the break after the last line), all of it
  // selected.
  void Edit(TvdxCustomMemoView* memo);
  // Hides the editor; a changed text goes to the memo, a grown editor widens or heightens it.
  void Apply();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  // Grows the editor with its text: taller for more lines, wider for a longer line.
  void Grow();
};

// Interaction modes of the workspace.
enum TvdxWorkspaceMode : uint8_t {
  wmIdle = 0,
  wmMove = 1,
  wmResize = 2,
  wmBandEdge = 3,
  wmScale = 4,
  wmAltEdit = 5,
  wmRubberBand = 6,
  wmInsert = 7,
  wmDrawLine = 8,
  wmGuide = 9,
  wmContainer = 10
};

class TvdxDesignerWorkspace : public QWidget {
public:
  // A workspace in parent (the scroll box's content), with its margins panel beside it in the
  // same parent and its in-place editor.
  explicit TvdxDesignerWorkspace(QWidget* parent);
  ~TvdxDesignerWorkspace() override;

  // Page pixels of the caption strip of each band (BandCaptionHeightFor).
  double BandCaptionHeight = 5 * 3.77953;
  TColor PageColor = clWhite;
  uint8_t HandleKind = 0;
  bool Locked = false;
  bool FreeBandsPlacement = false;
  int32_t BandsGap = 0;
  bool GridAlign = true;
  bool GridLCD = false;
  // 0 pixels, 1 centimetres, 2 inches, 3 dialog page, 4 dot-matrix character cells.
  uint8_t GridType = 1;
  double GridX = 3.77953;
  double GridY = 3.77953;
  TInplaceMemo* InplaceMemo = nullptr;
  TvdxCustomMemoView* EditedMemo = nullptr;
  // The armed object class (null: none), its rectangle so far in page pixels (a line's start
  // point and extent), the size a plain click gives it and the palette entry's flags.
  TClass InsertClass = nullptr;
  double InsertLeft = 0, InsertTop = 0, InsertWidth = 0, InsertHeight = 0;
  double DefaultWidth = 0, DefaultHeight = 0;
  int InsertFlags = 0;
  // Page pixels of the sheet and its margins.
  int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
  int PageWidth = 0, PageHeight = 0;
  TMarginsPanel* MarginsPanel = nullptr;
  // 0 not inserting, 1 a class armed, 2 something dragged in from outside.
  uint8_t InsertState = 0;
  uint8_t Mode = wmIdle;
  bool ModifiedFlag = false;
  bool MouseIsDown = false;
  // The designer's lists (not owned): the page's objects in paint order and the selection,
  // which holds the page alone when no object is selected.
  std::vector<TvdxComponent*>* Objects = nullptr;
  std::vector<TvdxComponent*>* SelectionList = nullptr;
  TvdxPage* Page = nullptr;
  double Scale = 1;
  // The last mouse point taken, in page pixels; drag steps are measured from it.
  TvdxDragTracker Drag;
  TvdxSelectionScaling Scaling;
  std::vector<TvdxAlign> SavedAligns;
  // The rubber band in screen pixels of the workspace (left, top, right, bottom).
  TvdxFloatRect BandRect;
  bool ShowBandCaptions = true;
  bool ShowEdges = true;
  bool ShowGrid = true;
  TvdxComponent* ResizedBand = nullptr;
  QMenu* PopupMenu = nullptr;

  std::function<void(TvdxDesignerWorkspace& sender)> OnWorkspaceChange;
  std::function<void(TvdxDesignerWorkspace& sender)> OnEdit;
  std::function<void(TvdxDesignerWorkspace& sender)> OnInsert;
  // Left, top, width, height in page pixels (scaling gives the two ratios as the size).
  std::function<void(TvdxDesignerWorkspace& sender, const TvdxFloatRect& rect)> OnNotifyPosition;
  std::function<void(TvdxDesignerWorkspace& sender)> OnSelectionChanged;
  std::function<void(TvdxDesignerWorkspace& sender)> OnMove;

  // Sizes the margins panel to the sheet at value and places the workspace over its printable
  // area.
  void SetScale(double value);
  // The sheet and its margins in page pixels; bands are stacked again.
  void SetPageDimensions(int width, int height, const TRect& margins);
  // Where the margins panel (the sheet's top-left corner) lies in the parent.
  void SetOrigin(TPoint point);
  void SetPageColor(TColor color);
  void SetGridType(uint8_t value);
  void SetShowBandCaptions(bool value);
  void SetShowGrid(bool value);
  // While the designer replaces the template the workspace paints its background only and
  // ignores input.
  virtual void SuspendInput();
  void ResumeInput();
  void UpdateView();
  int SelectedCount() const;
  TvdxFloatRect GetSelectionBounds() const;
  // OnWorkspaceChange once for the changes made since the last call.
  void DoModify();
  // Widens the selection to whole groups, tells OnSelectionChanged and repaints.
  void NotifySelectionChanged();
  void GroupObjects();
  void UngroupObjects();
  // Stacks the page's bands (report pages only); reAdopt gives each band the views in it.
  virtual void AdjustBands(bool reAdopt);

  // Called with every snapped drag step before it is applied; may change it or skip it.
  virtual void AdjustMove(double& dx, double& dy, bool& skip);
  // The page's objects and, while no button is down, the selection marks.
  virtual void DrawObjects(TCanvas& canvas);
  virtual void DeleteObjects();
  // OnEdit when exactly one object (the page included) is selected.
  virtual void EditObject();
  // Arms insertion of objectClass (null disarms): a line class draws a line, others a
  // rectangle; a plain click gives the default size.
  virtual void SetInsertion(TClass objectClass, int flags, double defaultWidth,
                            double defaultHeight);

  // Paints the workspace's rectangle clip (workspace pixels) onto canvas, whose origin is the
  // workspace's top-left corner: background and grid, the page background and the objects.
  void PaintTo(TCanvas& canvas, const TRect& clip);

  // The mouse and key handlers in workspace pixels, as the control and the margins panel call
  // them.
  virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
  virtual void MouseMove(Qt::KeyboardModifiers shift, double x, double y);
  virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
  virtual void KeyDown(int key, Qt::KeyboardModifiers shift);
  void KeyUp();
  // Parks an armed insertion out of sight, as when the mouse leaves the workspace.
  void ParkInsertion();
  // The page image is painted again, then shown.
  void Repaint();
  // The scroll box the workspace lies in; null when none.
  QAbstractScrollArea* ScrollBox() const;

protected:
  // The designer's lists, empty ones while none is given.
  std::vector<TvdxComponent*>& ObjectList() const;
  std::vector<TvdxComponent*>& Selection() const;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

private:
  bool IsReportPage() const;
  TvdxBandStacking Stacking() const;
  void SetCursorShape(int cursor);
  void NotifyPosition(const TvdxFloatRect& rect);
  // Mouse steps.
  void PressOnObjects(Qt::KeyboardModifiers shift, double x, double y);
  void StartRubberBand(double x, double y);
  void Hover(Qt::KeyboardModifiers shift, double px, double py);
  void DragStep(Qt::KeyboardModifiers shift, double x, double y);
  // One drag step from the point from holds, snapped and passed through AdjustMove; false when
  // it is skipped. from advances by the step taken.
  bool SnappedStep(TvdxDragTracker& from, Qt::KeyboardModifiers shift, double x, double y,
                   double& dx, double& dy);
  void MoveStep(double dx, double dy);
  void InsertStep(Qt::KeyboardModifiers shift, double x, double y);
  void ReleaseInsertion();
  void ReleaseRubberBand();
  void ReleaseMoveOrResize();
  void AutoScroll(double x, double y);
  // Key steps.
  void ArrowKey(int dx, int dy, Qt::KeyboardModifiers shift);
  void TabKey();
  void InsertByKey();
  // Painting.
  void PaintBackground(TCanvas& canvas, const TRect& clip);
  void PaintDotGrid(TCanvas& canvas, const TRect& clip);
  void PaintLineGrid(TCanvas& canvas, const TRect& clip);
  void DrawObject(TCanvas& canvas, TvdxComponent* object);
  void DrawVerticalBand(TCanvas& canvas, TvdxComponent* band);
  void DrawHorizontalBand(TCanvas& canvas, TvdxComponent* band);
  void DrawCornerMarks(TCanvas& canvas, TvdxComponent* object);
  void DrawEventMarker(TCanvas& canvas, TvdxComponent* object);
  void DrawSelectionMarks(TCanvas& canvas, TvdxComponent* object);
  // The rubber band, insertion rectangle or line crosshair over the page image.
  void DrawTransient(TCanvas& canvas);

  // The page image of the visible part, painted again where dirty; the transient figures are
  // drawn over a copy of it, so moving them repaints no object.
  QImage FPageImage;
  QRect FPageImageRect;
  QRegion FDirty;
  std::vector<TvdxComponent*> FPressSelection;
  double FMouseX = 0, FMouseY = 0;
  // What the last drag step tells OnNotifyPosition.
  TvdxFloatRect FStepPosition;
};

}  // namespace report
