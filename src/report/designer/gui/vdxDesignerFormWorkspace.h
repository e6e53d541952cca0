// The workspace the designer window creates, the one that knows the report: the designer's tools,
// the page's guides with snapping and alignment hints, the column position lines, drops from the
// rulers and the data tree, the drop-down field list of data-band memos and pasted objects
// following the mouse. The rules they follow are in report/designer/vdxDesgnWorkspace1.h; the
// base workspace keeps the selecting, moving and painting.
#pragma once

#include <QPointer>
#include <functional>

#include "report/designer/gui/vdxDesignerWorkspace.h"
#include "report/designer/vdxDesgnWorkspace1.h"

class QWidget;

namespace report {

class TvdxDesignerForm;
class TvdxMemoView;
class TvdxPopupForm;
class TvdxRuler;

// Opens the list of the fields of memo's band dataset under memo's drop-down button: a popup
// owned by workspace, 140 x 162 pixels, its top-left at (Round((Left + Width) x scale) - 140,
// but not left of 0, and Round(absolute top x scale) + 18) in the workspace, the memo's
// DataField current. Clicking a field binds memo to it, calls onPicked and closes the popup,
// which frees itself however it closes (its destroyed signal tells the workspace).
TvdxPopupForm* OpenFieldsList(QWidget* workspace, TvdxMemoView& memo, double scale,
                              std::function<void()> onPicked);

class TDesignerWorkspace : public TvdxDesignerWorkspace {
public:
  // A workspace in parent; designer (may be null) gives the scale a zoom sets, the default
  // memo height, the page tabs rebuilt after a subreport is deleted and the insertion event.
  TDesignerWorkspace(TvdxDesignerForm* designer, QWidget* parent);
  ~TDesignerWorkspace() override;

  TvdxDesignerForm* const Designer;
  // ToolSelect ... ToolFormatPainter.
  uint8_t Tool = ToolSelect;
  bool ShowGuides = true;
  // Memos in data bands show the drop-down button of their dataset's fields.
  bool DropFields = false;
  TvdxMemoView* DropDownMemo = nullptr;
  bool FieldsListShown = false;
  QPointer<TvdxPopupForm> FieldsPopup;
  bool PasteDragging = false;
  // The guide under the mouse or dragged.
  TvdxGuideHit Guide;
  TvdxVirtualGuides VirtualGuides;
  // The objects as the last press or armed insertion found them, for the alignment hints.
  std::vector<TvdxComponent*> ObjectsSnapshot;
  // The data tree whose items may be dropped here, and the control its drags start from (or
  // that holds the controls they start from).
  TvdxDataTreeSource* DataTree = nullptr;
  QObject* DataTreeView = nullptr;

  void SetTool(uint8_t value);
  void SetShowGuides(bool value);
  // After a paste: the selection follows the mouse until the next left-button release; Escape
  // deletes it.
  void StartPasteDrag();
  void TakeSnapshot();
  // Closes the field list; the designer calls it before the objects are replaced.
  void CloseFieldsList();

  // A drag from source over the point (workspace pixels): true when it is taken.
  bool DragOver(QObject* source, double x, double y);
  // The drop of such a drag at the point.
  void DragDrop(QObject* source, double x, double y);
  // The drag left the workspace or was cancelled.
  void DragLeave();

  void SuspendInput() override;
  void AdjustMove(double& dx, double& dy, bool& skip) override;
  void DrawObjects(TCanvas& canvas) override;
  void DeleteObjects() override;
  void SetInsertion(TClass objectClass, int flags, double defaultWidth,
                    double defaultHeight) override;
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) override;
  void MouseMove(Qt::KeyboardModifiers shift, double x, double y) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) override;
  void KeyDown(int key, Qt::KeyboardModifiers shift) override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  TvdxReportPage* ReportPage() const;
  void HoverGuidesAndFields(double x, double y);
  void ReleaseZoom(Qt::MouseButton button);
  void ReleaseText();
  void ReleaseFormatPainter(double x, double y);
  bool PressDropDown(double x, double y);
  double ApplyZoom(double scale);
  double DefaultMemoHeight() const;

  double FLastMouseX = 0, FLastMouseY = 0;
  // The line of a guide dragged from a ruler: -1 when none.
  int FRulerLine = -1;
  bool FRulerLineVertical = false;
};

}  // namespace report
