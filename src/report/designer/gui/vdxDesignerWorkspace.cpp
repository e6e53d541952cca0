// The workspace control's state, mouse and keys: which mode a hover or a press enters, what a
// drag step does in each mode and what a release leaves behind. The geometry of every step is
// report/designer/vdxDesgnWorkspace's; painting is in vdxDesignerWorkspace_Paint.cpp.
#include "report/designer/gui/vdxDesignerWorkspace.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QTextBlock>
#include <algorithm>
#include <cmath>

#include "platform/gui/QtBridge.h"
#include "report/model/gui/vdxCursors.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxClass_Views.h"

namespace report {

namespace {

// The pencil shown while a line is drawn: the designer's own screen cursor number 11.
constexpr int crPencil = 11;

// A pencil pointing down to the left, white around black so it shows on any page; its tip acts.
QCursor PencilCursor() {
  QPainterPath pencil;
  pencil.moveTo(1, 30);
  pencil.lineTo(4, 22);
  pencil.lineTo(24, 2);
  pencil.lineTo(29, 7);
  pencil.lineTo(9, 27);
  pencil.closeSubpath();
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.strokePath(pencil, QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.fillPath(pencil, Qt::black);
  painter.end();
  return QCursor(pixmap, 1, 30);
}

int HandleCursor(uint8_t handle) {
  switch (handle) {
    case 1:
    case 2:
      return crSizeNWSE;
    case 3:
    case 4:
      return crSizeNESW;
    case 5:
    case 6:
      return crSizeWE;
    case 7:
    case 8:
      return crSizeNS;
    case 9:
    case 10:
      return crCross;
    default:
      return crDefault;
  }
}

bool Contains(const std::vector<TvdxComponent*>& list, const TvdxComponent* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

// The loose hit test of hovering: 4 pixels either side of a zero width, else above and below.
bool LooseHit(const TvdxComponent& object, double px, double py) {
  double left = object.AbsLeft(), top = object.AbsTop();
  double right = left + object.Width(), bottom = top + object.Height();
  if (object.Width() == 0) {
    left -= 4;
    right += 4;
  } else {
    top -= 4;
    bottom += 4;
  }
  return px >= left && px <= right && py >= top && py <= bottom;
}

bool IsLineClass(TClass cls) { return cls && cls->InheritsFrom(TvdxCustomLineView::StaticClass()); }

}  // namespace

TvdxDesignerWorkspace::TvdxDesignerWorkspace(QWidget* parent) : QWidget(parent) {
  setObjectName("Workspace");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  MarginsPanel = new TMarginsPanel(this, parent);
  MarginsPanel->setObjectName("MarginsPanel");
  MarginsPanel->lower();
  InplaceMemo = new TInplaceMemo(this);
}

TvdxDesignerWorkspace::~TvdxDesignerWorkspace() = default;

bool TvdxDesignerWorkspace::IsReportPage() const {
  return ClassCast<const TvdxReportPage>(Page) != nullptr;
}

std::vector<TvdxComponent*>& TvdxDesignerWorkspace::ObjectList() const {
  static std::vector<TvdxComponent*> none;
  return Objects ? *Objects : none;
}

std::vector<TvdxComponent*>& TvdxDesignerWorkspace::Selection() const {
  static std::vector<TvdxComponent*> none;
  return SelectionList ? *SelectionList : none;
}

TvdxBandStacking TvdxDesignerWorkspace::Stacking() const {
  return {BandCaptionHeight, GridType, GridY, BandsGap, FreeBandsPlacement};
}

QAbstractScrollArea* TvdxDesignerWorkspace::ScrollBox() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
  return nullptr;
}

void TvdxDesignerWorkspace::SetCursorShape(int cursor) {
  static const QCursor pencil = PencilCursor();
  const QCursor shape = cursor == crPencil ? pencil : ReportCursor(cursor);
  setCursor(shape);
  MarginsPanel->setCursor(shape);
}

void TvdxDesignerWorkspace::NotifyPosition(const TvdxFloatRect& rect) {
  if (OnNotifyPosition) OnNotifyPosition(*this, rect);
}

void TvdxDesignerWorkspace::Repaint() {
  FDirty = QRegion(rect());
  update();
}

// ---- settings the designer gives

void TvdxDesignerWorkspace::SetScale(double value) {
  Scale = value;
  const int width = std::max(0, ScreenPixels(PageWidth, Scale));
  const int height = std::max(0, ScreenPixels(PageHeight, Scale));
  MarginsPanel->resize(width, height);
  move(MarginsPanel->x() + ScreenPixels(MarginLeft, Scale),
       MarginsPanel->y() + ScreenPixels(MarginTop, Scale));
  resize(std::max(0, width - ScreenPixels(MarginLeft + MarginRight - 1, Scale)),
         std::max(0, height - ScreenPixels(MarginTop + MarginBottom - 1, Scale)));
  Repaint();
  MarginsPanel->update();
}

void TvdxDesignerWorkspace::SetPageDimensions(int width, int height, const TRect& margins) {
  PageWidth = width;
  PageHeight = height;
  MarginLeft = margins.Left;
  MarginTop = margins.Top;
  MarginRight = margins.Right;
  MarginBottom = margins.Bottom;
  SetScale(Scale);
  AdjustBands(true);
}

void TvdxDesignerWorkspace::SetOrigin(TPoint point) { MarginsPanel->move(point.X, point.Y); }

void TvdxDesignerWorkspace::SetPageColor(TColor color) {
  PageColor = color;
  MarginsPanel->Color = color;
  MarginsPanel->update();
  Repaint();
}

void TvdxDesignerWorkspace::SetGridType(uint8_t value) {
  GridType = value;
  BandCaptionHeight = BandCaptionHeightFor(GridType, ShowBandCaptions);
  if (!Selection().empty()) MouseMove({}, 0, 0);
  AdjustBands(true);
  Repaint();
}

void TvdxDesignerWorkspace::SetShowBandCaptions(bool value) {
  ShowBandCaptions = value;
  BandCaptionHeight = BandCaptionHeightFor(GridType, ShowBandCaptions);
  AdjustBands(true);
  Repaint();
}

void TvdxDesignerWorkspace::SetShowGrid(bool value) {
  ShowGrid = value;
  Repaint();
}

void TvdxDesignerWorkspace::SuspendInput() {
  Locked = true;
  InsertState = 0;
  Mode = wmIdle;
  // The template is about to be replaced: nothing may point into the old one.
  InplaceMemo->hide();
  InplaceMemo->Memo = nullptr;
  EditedMemo = nullptr;
  ResizedBand = nullptr;
  Scaling.Starts.clear();
  MouseIsDown = false;
  Repaint();
}

void TvdxDesignerWorkspace::ResumeInput() {
  Locked = false;
  Repaint();
}

void TvdxDesignerWorkspace::UpdateView() {
  Repaint();
  NotifyPosition(SelectedCount() > 0 ? GetSelectionBounds() : TvdxFloatRect{});
}

int TvdxDesignerWorkspace::SelectedCount() const { return report::SelectedCount(Selection()); }

TvdxFloatRect TvdxDesignerWorkspace::GetSelectionBounds() const {
  return SelectionBounds(Selection(), FMouseX / Scale, FMouseY / Scale);
}

void TvdxDesignerWorkspace::DoModify() {
  if (!ModifiedFlag) return;
  ModifiedFlag = false;
  if (OnWorkspaceChange) OnWorkspaceChange(*this);
}

void TvdxDesignerWorkspace::NotifySelectionChanged() {
  SelectWholeGroups(ObjectList(), Selection());
  if (OnSelectionChanged) OnSelectionChanged(*this);
  Repaint();
}

void TvdxDesignerWorkspace::GroupObjects() {
  if (SelectedCount() == 0) return;
  GroupSelected(ObjectList(), Selection());
  ModifiedFlag = true;
  DoModify();
}

void TvdxDesignerWorkspace::UngroupObjects() {
  if (SelectedCount() == 0) return;
  for (TvdxComponent* object : Selection()) object->GroupIndex = 0;
  ModifiedFlag = true;
  DoModify();
}

void TvdxDesignerWorkspace::AdjustBands(bool reAdopt) {
  if (IsReportPage()) report::AdjustBands(Page, ObjectList(), Stacking(), reAdopt);
}

void TvdxDesignerWorkspace::AdjustMove(double&, double&, bool&) {}

void TvdxDesignerWorkspace::DeleteObjects() {
  if (SelectedCount() == 0) return;
  DeleteSelected(ObjectList(), Selection(), Page);
  AdjustBands(true);
  ModifiedFlag = true;
  DoModify();
  NotifySelectionChanged();
}

void TvdxDesignerWorkspace::EditObject() {
  if (Selection().size() == 1 && OnEdit) OnEdit(*this);
}

void TvdxDesignerWorkspace::SetInsertion(TClass objectClass, int flags, double defaultWidth,
                                         double defaultHeight) {
  InsertClass = objectClass;
  InsertFlags = flags;
  DefaultWidth = InsertWidth = defaultWidth;
  DefaultHeight = InsertHeight = defaultHeight;
  InsertState = 1;
  if (!objectClass) {
    InsertState = 0;
    Mode = wmIdle;
    SetCursorShape(crDefault);
  } else {
    Mode = IsLineClass(objectClass) ? wmDrawLine : wmInsert;
    SetCursorShape(Mode == wmDrawLine ? crPencil : crCross);
    ParkInsertion();
  }
  update();
}

void TvdxDesignerWorkspace::ParkInsertion() {
  if (InsertState == 2) {
    SetInsertion(nullptr, 0, 0, 0);
    return;
  }
  if (InsertState != 1) return;
  const double part = Mode == wmDrawLine ? (GridType == 4 ? 0.5 : 1) : 1000;
  InsertLeft = -part * GridX;
  InsertTop = -part * GridY;
  update();
}

// ---- mouse

void TvdxDesignerWorkspace::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x,
                                      double y) {
  if (Locked || MouseIsDown) return;
  if (InplaceMemo->isVisible()) InplaceMemo->Apply();
  FPressSelection = Selection();
  if (QAbstractScrollArea* box = ScrollBox(); box && IsReportPage()) box->setFocus();
  MouseIsDown = true;
  FMouseX = x;
  FMouseY = y;
  Drag.LastX = x / Scale;
  Drag.LastY = y / Scale;
  const bool selecting = Mode == wmIdle;
  if (selecting) {
    if (shift & Qt::ControlModifier)
      StartRubberBand(x, y);
    else
      PressOnObjects(shift, x, y);
  }
  std::vector<TvdxComponent*>& selection = Selection();
  if (Mode == wmMove && SelectedCount() == 1 && ClassCast<TvdxBand>(selection[0]) &&
      (shift & Qt::AltModifier))
    AdjustBands(false);
  if (Mode == wmScale) Scaling.Begin(selection);
  if (Mode == wmDrawLine) InsertWidth = InsertHeight = 0;
  if (selecting) {
    if (selection == FPressSelection)
      Repaint();
    else
      NotifySelectionChanged();
  }
  if (button == Qt::RightButton) {
    // The release of a right button ends nothing, so the press leaves no drag behind.
    Mode = wmIdle;
    MouseIsDown = false;
    Repaint();
    if (PopupMenu) PopupMenu->popup(mapToGlobal(QPoint(int(x), int(y))));
    return;
  }
  if (Mode == wmMove) {
    SavedAligns.clear();
    for (TvdxComponent* object : selection)
      if (auto* view = ClassCast<TvdxView>(object)) {
        SavedAligns.push_back(view->Align);
        view->Align = baNone;
      }
  }
}

void TvdxDesignerWorkspace::StartRubberBand(double x, double y) {
  Selection().assign(1, Page);
  Mode = wmRubberBand;
  BandRect = {x, y, x, y};
}

void TvdxDesignerWorkspace::PressOnObjects(Qt::KeyboardModifiers shift, double x, double y) {
  const double px = x / Scale, py = y / Scale;
  TvdxComponent* target = nullptr;
  const std::vector<TvdxComponent*>& objects = ObjectList();
  for (auto it = objects.rbegin(); it != objects.rend() && !target; ++it)
    if (ClassCast<TvdxReportComponent>(*it) && ObjectHit(**it, px, py, BandCaptionHeight))
      target = *it;
  if (!target) {
    StartRubberBand(x, y);
    return;
  }
  std::vector<TvdxComponent*>& selection = Selection();
  const bool selected = Contains(selection, target);
  if (!(shift & Qt::ShiftModifier)) {
    if (!selected) selection.assign(1, target);
  } else if (selected) {
    selection.erase(std::remove(selection.begin(), selection.end(), target), selection.end());
  } else {
    selection.push_back(target);
  }
  selection.erase(std::remove_if(selection.begin(), selection.end(),
                                 [](const TvdxComponent* o) {
                                   return !ClassCast<const TvdxReportComponent>(o);
                                 }),
                  selection.end());
  if (selection.empty()) {
    selection.assign(1, Page);
    Mode = wmIdle;
  } else {
    Mode = wmMove;
  }
}

void TvdxDesignerWorkspace::MouseMove(Qt::KeyboardModifiers shift, double x, double y) {
  if (Locked) return;
  FMouseX = x;
  FMouseY = y;
  TvdxFloatRect position = GetSelectionBounds();
  if (!MouseIsDown && InsertState == 0) {
    Hover(shift, x / Scale, y / Scale);
  } else {
    DragStep(shift, x, y);
    position = FStepPosition;
    if (MouseIsDown) AutoScroll(x, y);
  }
  if (SelectedCount() == 0 || MouseIsDown) NotifyPosition(position);
}

void TvdxDesignerWorkspace::Hover(Qt::KeyboardModifiers shift, double px, double py) {
  const std::vector<TvdxComponent*>& selection = Selection();
  const int count = SelectedCount();
  int cursor = crDefault;
  Mode = wmIdle;
  if (count == 1) {
    HandleKind = FindHandle(*selection[0], px, py);
    Mode = HandleKind ? wmResize : wmIdle;
    cursor = HandleCursor(HandleKind);
  } else if (count >= 2) {
    const TvdxComponent* corner = ScalingCorner(selection);
    const TvdxFloatPoint p = corner ? HandlePoint(*corner, 2) : TvdxFloatPoint{};
    if (corner && HandleHit(p.X, p.Y, px, py)) {
      Mode = wmScale;
      cursor = crSizeNWSE;
    }
  }
  if (Mode != wmResize && Mode != wmScale) {
    ResizedBand = nullptr;
    for (TvdxComponent* object : ObjectList()) {
      const auto* band = ClassCast<const TvdxBand>(object);
      if (!band) continue;
      const bool onEdge = band->Vertical ? std::fabs(band->Left() + band->Width() - px) <= 2
                                         : std::fabs(band->Top() + band->Height() - py) <= 2;
      if (!onEdge) continue;
      cursor = band->Vertical ? crHSplit : crVSplit;
      ResizedBand = object;
      Mode = wmBandEdge;
      break;
    }
  }
  if (shift & Qt::AltModifier) {
    for (TvdxComponent* object : ObjectList()) {
      auto* memo = ClassCast<TvdxCustomMemoView>(object);
      if (!memo || !LooseHit(*memo, px, py)) continue;
      EditedMemo = memo;
      cursor = crIBeam;
      Mode = wmAltEdit;
      break;
    }
  }
  SetCursorShape(cursor);
}

bool TvdxDesignerWorkspace::SnappedStep(TvdxDragTracker& from, Qt::KeyboardModifiers shift,
                                        double x, double y, double& dx, double& dy) {
  const TvdxDragTracker before = from;
  const bool snapping = GridAlign != bool(shift & Qt::AltModifier);
  if (!from.Step(x / Scale, y / Scale, snapping, GridX, GridY, dx, dy)) return false;
  bool skip = false;
  AdjustMove(dx, dy, skip);
  from = before;
  if (skip) return false;
  from.LastX += dx;
  from.LastY += dy;
  return true;
}

void TvdxDesignerWorkspace::DragStep(Qt::KeyboardModifiers shift, double x, double y) {
  FStepPosition = GetSelectionBounds();
  double dx = 0, dy = 0;
  switch (Mode) {
    case wmRubberBand:
      BandRect.Right = x;
      BandRect.Bottom = y;
      update();
      return;
    case wmInsert:
    case wmDrawLine:
      InsertStep(shift, x, y);
      return;
    case wmMove:
      if (shift & Qt::ShiftModifier) return;
      if (!SnappedStep(Drag, shift, x, y, dx, dy)) return;
      MoveStep(dx, dy);
      break;
    case wmResize: {
      if (SelectedCount() != 1 || !SnappedStep(Drag, shift, x, y, dx, dy)) return;
      TvdxComponent* object = Selection()[0];
      ModifiedFlag = true;
      ResizeByHandle(*object, HandleKind, dx, dy);
      SetCursorShape(HandleCursor(HandleKind));
      if (ClassCast<TvdxBand>(object)) AdjustBands(true);
      FStepPosition = {object->Left(), object->Top(), object->Width(), object->Height()};
      break;
    }
    case wmBandEdge: {
      auto* band = ClassCast<TvdxBand>(ResizedBand);
      if (!band || !SnappedStep(Drag, shift, x, y, dx, dy)) return;
      ModifiedFlag = true;
      if (band->Vertical)
        band->SetWidth(band->Width() + dx);
      else
        band->SetHeight(band->Height() + dy);
      GrowBandToFit(*band);
      AdjustBands(true);
      FStepPosition = {band->Left(), band->Top(), band->Width(), band->Height()};
      break;
    }
    case wmScale:
      if (!SnappedStep(Drag, shift, x, y, dx, dy)) return;
      ModifiedFlag = true;
      Scaling.Step(dx, dy);
      FStepPosition = {Scaling.Bounds.Right - Scaling.Bounds.Left,
                       Scaling.Bounds.Bottom - Scaling.Bounds.Top, Scaling.KX, Scaling.KY};
      break;
    default:
      return;
  }
  Repaint();
}

void TvdxDesignerWorkspace::MoveStep(double dx, double dy) {
  std::vector<TvdxComponent*>& selection = Selection();
  auto* band = SelectedCount() == 1 ? ClassCast<TvdxBand>(selection[0]) : nullptr;
  if (band && band->Vertical) {
    // A vertical band takes the views standing in it along on its first step.
    if (!ModifiedFlag) {
      const double left = band->Left(), right = left + band->Width();
      for (TvdxComponent* object : ObjectList()) {
        const double l = object->AbsLeft(), r = l + object->Width();
        if (ClassCast<TvdxView>(object) && l >= left - 0.0001 && r <= right + 0.0001 &&
            !Contains(selection, object))
          selection.push_back(object);
      }
    }
    dy = 0;
  }
  ModifiedFlag = true;
  MoveSelection(selection, dx, dy);
  FStepPosition = GetSelectionBounds();
}

void TvdxDesignerWorkspace::InsertStep(Qt::KeyboardModifiers shift, double x, double y) {
  double dx = 0, dy = 0;
  FStepPosition = {InsertLeft, InsertTop, InsertWidth, InsertHeight};
  if (!MouseIsDown) {
    TvdxDragTracker start{InsertLeft, InsertTop};
    if (SnappedStep(start, shift, x, y, dx, dy)) {
      InsertLeft += dx;
      InsertTop += dy;
    }
    FStepPosition = {InsertLeft, InsertTop, Mode == wmDrawLine ? 0 : InsertWidth,
                     Mode == wmDrawLine ? 0 : InsertHeight};
  } else if (Mode == wmInsert) {
    TvdxDragTracker start{InsertLeft, InsertTop};
    if (SnappedStep(start, shift, x, y, dx, dy)) {
      InsertWidth = dx;
      InsertHeight = dy;
    }
    FStepPosition = {InsertLeft, InsertTop, InsertWidth, InsertHeight};
  } else {
    TvdxDragTracker end{InsertLeft + InsertWidth, InsertTop + InsertHeight};
    if (SnappedStep(end, shift, x, y, dx, dy)) {
      InsertWidth += dx;
      InsertHeight += dy;
    }
    FStepPosition = {InsertLeft, InsertTop, InsertWidth, InsertHeight};
  }
  update();
}

void TvdxDesignerWorkspace::AutoScroll(double x, double y) {
  auto* area = qobject_cast<QScrollArea*>(ScrollBox());
  if (!area || !area->widget()) return;
  const QPoint p = mapTo(area->widget(), QPoint(int(x), int(y)));
  area->ensureVisible(p.x(), p.y(), 0, 0);
}

void TvdxDesignerWorkspace::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, double x,
                                    double y) {
  if (Locked || button != Qt::LeftButton || !MouseIsDown) return;
  FMouseX = x;
  FMouseY = y;
  FPressSelection = Selection();
  MouseIsDown = false;
  bool selecting = false;
  if (InsertState == 1 && InsertClass) {
    ReleaseInsertion();
  } else {
    switch (Mode) {
      case wmRubberBand:
        ReleaseRubberBand();
        selecting = true;
        break;
      case wmAltEdit:
        if (EditedMemo) {
          Selection().assign(1, EditedMemo);
          NotifySelectionChanged();
          InplaceMemo->Edit(EditedMemo);
        }
        Mode = wmIdle;
        break;
      case wmMove:
      case wmResize:
        ReleaseMoveOrResize();
        break;
      case wmBandEdge:
        if (ResizedBand) ResizedBand->SetHeight(RoundTo8Decimals(ResizedBand->Height()));
        break;
      default:
        break;
    }
  }
  AdjustBands(true);
  if (selecting && Selection() != FPressSelection)
    NotifySelectionChanged();
  else
    Repaint();
  DoModify();
  HandleKind = 0;
  if (InsertState != 1) Mode = wmIdle;
  NotifyPosition(GetSelectionBounds());
}

void TvdxDesignerWorkspace::ReleaseInsertion() {
  const bool line = IsLineClass(InsertClass);
  const bool lineWithFlags =
      InsertFlags != 0 && InsertClass->InheritsFrom(TvdxLineView::StaticClass());
  const TvdxFloatRect r =
      InsertionRect(InsertLeft, InsertTop, InsertWidth, InsertHeight, line && InsertFlags == 0,
                    lineWithFlags, DefaultWidth, DefaultHeight);
  InsertLeft = r.Left;
  InsertTop = r.Top;
  InsertWidth = RoundTo8Decimals(r.Right - r.Left);
  InsertHeight = RoundTo8Decimals(r.Bottom - r.Top);
  if (OnInsert) OnInsert(*this);
}

void TvdxDesignerWorkspace::ReleaseRubberBand() {
  TvdxFloatRect band = BandRect;
  if (band.Right < band.Left) std::swap(band.Left, band.Right);
  if (band.Bottom < band.Top) std::swap(band.Top, band.Bottom);
  band = {band.Left / Scale, band.Top / Scale, band.Right / Scale, band.Bottom / Scale};
  std::vector<TvdxComponent*>& selection = Selection();
  selection.clear();
  for (TvdxComponent* object : ObjectList())
    if (ClassCast<TvdxReportComponent>(object) && !ClassCast<TvdxBand>(object) &&
        RubberBandMeets(*object, band))
      selection.push_back(object);
  if (selection.empty()) selection.push_back(Page);
}

void TvdxDesignerWorkspace::ReleaseMoveOrResize() {
  size_t aligned = 0;
  for (TvdxComponent* object : Selection()) {
    auto* view = ClassCast<TvdxView>(object);
    if (Mode == wmMove && view && aligned < SavedAligns.size())
      view->Align = SavedAligns[aligned++];
    object->SetBounds(RoundTo8Decimals(object->Left()), RoundTo8Decimals(object->Top()),
                      RoundTo8Decimals(object->Width()), RoundTo8Decimals(object->Height()));
  }
  SavedAligns.clear();
}

void TvdxDesignerWorkspace::mousePressEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  RunEventHandler([&] { MouseDown(event->button(), event->modifiers(), p.x(), p.y()); });
}

void TvdxDesignerWorkspace::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  RunEventHandler([&] { MouseMove(event->modifiers(), p.x(), p.y()); });
}

void TvdxDesignerWorkspace::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  RunEventHandler([&] { MouseUp(event->button(), event->modifiers(), p.x(), p.y()); });
}

void TvdxDesignerWorkspace::mouseDoubleClickEvent(QMouseEvent*) {
  // Qt delivers the double click in place of the second press, so no press follows it that
  // would have to be ignored, and its release finds no button down.
  RunEventHandler([&] { EditObject(); });
}

void TvdxDesignerWorkspace::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  ParkInsertion();
}

void TvdxDesignerWorkspace::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (OnMove) OnMove(*this);
}

void TMarginsPanel::mousePressEvent(QMouseEvent* event) {
  const QPointF p = event->position() + QPointF(pos() - Workspace->pos());
  RunEventHandler([&] { Workspace->MouseDown(event->button(), event->modifiers(), p.x(), p.y()); });
}

void TMarginsPanel::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = event->position() + QPointF(pos() - Workspace->pos());
  RunEventHandler([&] {
    if (Workspace->InsertState != 0)
      Workspace->ParkInsertion();
    else
      Workspace->MouseMove(event->modifiers(), p.x(), p.y());
  });
}

void TMarginsPanel::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF p = event->position() + QPointF(pos() - Workspace->pos());
  RunEventHandler([&] { Workspace->MouseUp(event->button(), event->modifiers(), p.x(), p.y()); });
}

// ---- keys

bool TvdxDesignerWorkspace::event(QEvent* event) {
  // The sheet lies under the page wherever the page is put.
  if (event->type() == QEvent::ParentChange && MarginsPanel &&
      MarginsPanel->parentWidget() != parentWidget()) {
    MarginsPanel->setParent(parentWidget());
    MarginsPanel->show();
    MarginsPanel->stackUnder(this);
  }
  // Tab is the workspace's key, never focus movement.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::event(event);
}

void TvdxDesignerWorkspace::keyPressEvent(QKeyEvent* event) {
  RunEventHandler([&] { KeyDown(event->key(), event->modifiers()); });
}

void TvdxDesignerWorkspace::keyReleaseEvent(QKeyEvent* event) {
  if (event->isAutoRepeat()) return;
  RunEventHandler([&] { KeyUp(); });
}

void TvdxDesignerWorkspace::KeyDown(int key, Qt::KeyboardModifiers shift) {
  if (Locked) return;
  if (shift & Qt::AltModifier) {
    const QPoint p = mapFromGlobal(QCursor::pos());
    MouseMove(shift, p.x(), p.y());
  }
  switch (key) {
    case Qt::Key_Left:
      return ArrowKey(-1, 0, shift);
    case Qt::Key_Right:
      return ArrowKey(1, 0, shift);
    case Qt::Key_Up:
      return ArrowKey(0, -1, shift);
    case Qt::Key_Down:
      return ArrowKey(0, 1, shift);
    case Qt::Key_Tab:
      return TabKey();
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return InsertClass ? InsertByKey() : EditObject();
    case Qt::Key_Delete:
      return DeleteObjects();
    default:
      return;
  }
}

void TvdxDesignerWorkspace::KeyUp() {
  if (!Locked) DoModify();
}

void TvdxDesignerWorkspace::ArrowKey(int dx, int dy, Qt::KeyboardModifiers shift) {
  std::vector<TvdxComponent*>& selection = Selection();
  const int count = SelectedCount();
  if (count == 0) return;
  bool changed = true;
  if (shift & Qt::ControlModifier) {
    MoveByKey(selection, dx, dy, bool(shift & Qt::ShiftModifier), GridType, GridX, GridY);
  } else if (shift & Qt::ShiftModifier) {
    ResizeByKey(selection, dx, dy, GridX, GridY);
  } else if (shift & Qt::AltModifier) {
    changed = count == 1 && SnapToNeighbour(ObjectList(), *selection[0], dx, dy);
  } else {
    changed = false;
    TvdxComponent* nearest =
        count == 1 ? NearestObject(ObjectList(), *selection[0], dx, dy, width() + height())
                   : nullptr;
    if (nearest) {
      selection.assign(1, nearest);
      NotifyPosition(GetSelectionBounds());
      NotifySelectionChanged();
    }
  }
  AdjustBands(true);
  if (!changed) return;
  ModifiedFlag = true;
  NotifyPosition(GetSelectionBounds());
  Repaint();
}

void TvdxDesignerWorkspace::TabKey() {
  if (SelectedCount() != 1) return;
  std::vector<TvdxComponent*>& selection = Selection();
  if (TvdxComponent* next = TabTarget(*selection[0])) selection.assign(1, next);
  NotifyPosition(GetSelectionBounds());
  NotifySelectionChanged();
}

// The keyboard's click: the armed object at its default size at the top left corner of the band
// the selection is in (the selected band itself), else of the page's first band, else of the page.
void TvdxDesignerWorkspace::InsertByKey() {
  TvdxComponent* band = Selection().empty() ? nullptr : Selection().front();
  while (band && !ClassCast<TvdxBand>(band)) band = band->Parent();
  if (!band)
    for (TvdxComponent* object : ObjectList())
      if (ClassCast<TvdxBand>(object) && (!band || object->Top() < band->Top())) band = object;
  InsertLeft = band ? band->AbsLeft() : 0;
  InsertTop = band ? band->AbsTop() : 0;
  InsertWidth = InsertHeight = 0;
  ReleaseInsertion();
  Repaint();
  NotifyPosition(GetSelectionBounds());
}

// ---- the in-place editor

TInplaceMemo::TInplaceMemo(TvdxDesignerWorkspace* workspace)
    : TUnicodeMemo(workspace), Workspace(workspace) {
  setObjectName("InplaceMemo");
  hide();
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { Grow(); });
}

void TInplaceMemo::Edit(TvdxCustomMemoView* memo) {
  Memo = memo;
  std::u16string text = memo->GetText();
  if (!text.empty() && text.back() == u'\n') text.resize(text.size() >= 2 ? text.size() - 2 : 0);
  const double scale = Workspace->Scale;
  QFont font(AnsiToQString(memo->Font()->Name()));
  font.setPixelSize(std::max(1, std::abs(ScreenPixels(memo->Font()->Height(), scale))));
  font.setBold(memo->Font()->Style().Contains(fsBold));
  font.setItalic(memo->Font()->Style().Contains(fsItalic));
  font.setUnderline(memo->Font()->Style().Contains(fsUnderline));
  font.setStrikeOut(memo->Font()->Style().Contains(fsStrikeOut));
  setFont(font);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Base, QColorOf(memo->Color == clTransparent ? clWhite : memo->Color));
  setPalette(palette);
  setGeometry(ScreenPixels(memo->AbsLeft(), scale), ScreenPixels(memo->AbsTop(), scale),
              std::max(1, ScreenPixels(memo->Width(), scale) + 1),
              std::max(1, ScreenPixels(memo->Height(), scale) + 1));
  StartWidth = width();
  StartHeight = height();
  SetWideText(*this, text);
  document()->setModified(false);
  show();
  setFocus();
  selectAll();
}

void TInplaceMemo::Apply() {
  if (document()->isModified() && Memo) {
    Memo->SetText(GetWideText(*this));
    const double scale = Workspace->Scale;
    if (width() != StartWidth) Memo->SetWidth((width() + 5) / scale);
    if (height() != StartHeight) Memo->SetHeight((height() + 5) / scale);
    Workspace->ModifiedFlag = true;
    Workspace->DoModify();
  }
  document()->setModified(false);
  Memo = nullptr;
  hide();
  Workspace->Repaint();
  Workspace->setCursor(Qt::ArrowCursor);
  if (QAbstractScrollArea* box = Workspace->ScrollBox()) box->setFocus();
}

void TInplaceMemo::Grow() {
  if (!isVisible()) return;
  const int lines = document()->blockCount();
  const int h = std::max(1, font().pixelSize());
  if (lines * (h + 3) + 4 > height() + h) resize(width(), lines * (h + 3) + 4);
  const QFontMetrics metrics(font());
  int widest = width();
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    widest = std::max(widest, metrics.horizontalAdvance(block.text()) + 6);
  if (widest != width()) resize(widest, height());
}

void TInplaceMemo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    document()->setModified(false);
    RunEventHandler([this] { Apply(); });
    return;
  }
  TUnicodeMemo::keyPressEvent(event);
}

void TInplaceMemo::mousePressEvent(QMouseEvent*) {
  RunEventHandler([this] { Apply(); });
}

}  // namespace report
