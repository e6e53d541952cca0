// The workspace that knows the report turns the mouse, the keys and the drags over it into the
// rules of report/designer/vdxDesgnWorkspace1 and hands the rest to the base workspace. The field
// list is a list box on a popup window, each field drawn with the designer's field picture
// before its name, as the data tree shows fields.
#include "report/designer/gui/vdxDesignerFormWorkspace.h"

#include <QAbstractScrollArea>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/Format.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/designer/gui/vdxPopupForm.h"
#include "report/model/gui/vdxCursors.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

constexpr int ListWidth = 140;
constexpr int ListHeight = 162;
constexpr int ItemHeight = 16;
constexpr int FieldImage = 54;
// A memo dropped without a designer window is half a centimetre high, the designer's default.
constexpr double DefaultFieldHeight = 5 * PixelsPerMillimetre;

TvdxFloatRect Normalized(TvdxFloatRect r) {
  if (r.Right < r.Left) std::swap(r.Left, r.Right);
  if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
  return r;
}

class TFieldItemDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {ListWidth, ItemHeight};
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(r, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter->drawPixmap(r.left(), r.top(),
                        ImageListPixmap(GlobalResources().MainButtonImages(), FieldImage));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(r.left() + 20, r.top() + 1, r.width() - 20, r.height() - 1),
                      Qt::AlignLeft | Qt::AlignTop, index.data().toString());
  }
};

}  // namespace

TvdxPopupForm* OpenFieldsList(QWidget* workspace, TvdxMemoView& memo, double scale,
                              std::function<void()> onPicked) {
  auto* popup = new TvdxPopupForm(workspace);
  auto* list = new QListWidget(popup);
  list->setObjectName("FieldsList");
  list->setFrameShape(QFrame::NoFrame);
  list->setUniformItemSizes(true);
  list->setItemDelegate(new TFieldItemDelegate(list));
  list->setGeometry(0, 0, ListWidth, ListHeight);
  for (const std::string& field : DropDownFields(memo)) {
    list->addItem(AnsiToQString(field));
    if (field == memo.DataField) list->setCurrentRow(list->count() - 1);
  }
  QObject::connect(list, &QListWidget::itemClicked, popup,
                   [popup, &memo, onPicked = std::move(onPicked)](QListWidgetItem* item) {
                     RunEventHandler([&] {
                       PickDropDownField(memo, QStringToAnsi(item->text()));
                       if (onPicked) onPicked();
                     });
                     popup->close();
                   });
  const int left = std::max(0, int(Round((memo.Left() + memo.Width()) * scale)) - ListWidth);
  const int top = int(Round(memo.AbsTop() * scale)) + 18;
  popup->setGeometry(
      QRect(workspace->mapToGlobal(QPoint(left, top)), QSize(ListWidth, ListHeight)));
  popup->show();
  list->setFocus();
  return popup;
}

// ---- the workspace that knows the report

TDesignerWorkspace::TDesignerWorkspace(TvdxDesignerForm* designer, QWidget* parent)
    : TvdxDesignerWorkspace(parent), Designer(designer) {
  setAcceptDrops(true);
}

// An open field list goes first: its end tells this workspace, which must still be whole.
TDesignerWorkspace::~TDesignerWorkspace() { delete FieldsPopup.data(); }

TvdxReportPage* TDesignerWorkspace::ReportPage() const { return ClassCast<TvdxReportPage>(Page); }

void TDesignerWorkspace::SetTool(uint8_t value) {
  Tool = value;
  Mode = wmIdle;
  const QCursor shape = ReportCursor(value == ToolSelect ? crDefault : ToolCursor(value));
  setCursor(shape);
  MarginsPanel->setCursor(shape);
}

void TDesignerWorkspace::SetShowGuides(bool value) {
  ShowGuides = value;
  Repaint();
}

void TDesignerWorkspace::TakeSnapshot() { ObjectsSnapshot = ObjectList(); }

void TDesignerWorkspace::StartPasteDrag() {
  const TvdxFloatRect bounds = GetSelectionBounds();
  const TPoint press = PasteDragPress(bounds.Left, bounds.Top, Scale);
  Mode = wmMove;
  TvdxDesignerWorkspace::MouseDown(Qt::LeftButton, {}, press.X, press.Y);
  TakeSnapshot();
  PasteDragging = true;
}

void TDesignerWorkspace::CloseFieldsList() {
  if (FieldsPopup) FieldsPopup->close();
  FieldsListShown = false;
}

void TDesignerWorkspace::SuspendInput() {
  // The objects are about to be replaced: nothing may point into the old ones.
  CloseFieldsList();
  DropDownMemo = nullptr;
  Guide = {};
  VirtualGuides.clear();
  ObjectsSnapshot.clear();
  PasteDragging = false;
  TvdxDesignerWorkspace::SuspendInput();
}

void TDesignerWorkspace::SetInsertion(TClass objectClass, int flags, double defaultWidth,
                                      double defaultHeight) {
  TvdxDesignerWorkspace::SetInsertion(objectClass, flags, defaultWidth, defaultHeight);
  TakeSnapshot();
}

void TDesignerWorkspace::DeleteObjects() {
  // Neither may point at an object about to go, also when a drag goes on after the deletion.
  DropDownMemo = nullptr;
  ObjectsSnapshot.clear();
  const std::vector<TvdxComponent*>& selection = Selection();
  const bool subreport =
      std::any_of(selection.begin(), selection.end(),
                  [](const TvdxComponent* o) { return ClassCast<const TvdxSubreport>(o); });
  TvdxDesignerWorkspace::DeleteObjects();
  if (!subreport || !Designer) return;
  // The subreport's page went with it: the tabs are built again on the page shown.
  const auto& pages = Designer->Report->Objects();
  const auto at = std::find(pages.begin(), pages.end(), Designer->Page);
  Designer->ReloadPages(at == pages.end() ? -2 : int(at - pages.begin()));
}

// ---- snapping and painting

void TDesignerWorkspace::AdjustMove(double& dx, double& dy, bool& skip) {
  TvdxDesignerWorkspace::AdjustMove(dx, dy, skip);
  VirtualGuides.clear();
  TvdxReportPage* page = ReportPage();
  if (!ShowGuides || !page) return;
  const TvdxGuideSnapping snapping{*page->HGuides(), *page->VGuides(), ObjectsSnapshot,
                                   VirtualGuides};
  const std::vector<TvdxComponent*>& selection = Selection();
  switch (Mode) {
    case wmBandEdge:
      if (ResizedBand) SnapBandEdge(*page->HGuides(), *ResizedBand, dy);
      break;
    case wmInsert:
    case wmDrawLine:
      SnapInsertion(snapping, {InsertLeft, InsertTop, InsertWidth, InsertHeight}, MouseIsDown, dx,
                    dy);
      break;
    case wmMove:
      SnapMove(snapping, selection, dx, dy);
      break;
    case wmResize:
      if (!selection.empty()) SnapResize(snapping, *selection[0], HandleKind, dx, dy);
      break;
    default:
      break;
  }
}

void TDesignerWorkspace::DrawObjects(TCanvas& canvas) {
  const TvdxReportPage* page = ReportPage();
  if (page) {
    DrawColumnLines(canvas, *page, Scale, height());
    if (ShowGuides) DrawGuides(canvas, *page, Scale, width(), height());
  }
  TvdxDesignerWorkspace::DrawObjects(canvas);
  if (DropFields && DropDownMemo) DrawDropDownButton(canvas, *DropDownMemo, Scale);
  if (MouseIsDown || InsertState != 0)
    DrawHints(canvas, VirtualGuides, Scale);
  else
    VirtualGuides.clear();
}

void TDesignerWorkspace::paintEvent(QPaintEvent* event) {
  TvdxDesignerWorkspace::paintEvent(event);
  if (FRulerLine < 0) return;
  QPainter painter(this);
  painter.setPen(Qt::black);
  if (FRulerLineVertical)
    painter.drawLine(FRulerLine, 0, FRulerLine, height());
  else
    painter.drawLine(0, FRulerLine, width(), FRulerLine);
}

// ---- mouse and keys

void TDesignerWorkspace::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x,
                                   double y) {
  if (Locked || MouseIsDown) return;
  switch (Tool) {
    case ToolHand:
      Mode = wmIdle;
      MouseIsDown = true;
      FLastMouseX = x;
      FLastMouseY = y;
      return;
    case ToolFormatPainter:
      Mode = wmIdle;
      return;
    case ToolZoom:
    case ToolText:
      Mode = wmRubberBand;
      BandRect = {x, y, x, y};
      if (Tool == ToolZoom && button == Qt::RightButton) return;
      break;
    default:
      if (InsertState == 0 && PressDropDown(x, y)) return;
      break;
  }
  TvdxDesignerWorkspace::MouseDown(button, shift, x, y);
  TakeSnapshot();
}

bool TDesignerWorkspace::PressDropDown(double x, double y) {
  if (!DropFields || !DropDownMemo || !OnDropDownButton(*DropDownMemo, x / Scale, y / Scale))
    return false;
  FieldsPopup = OpenFieldsList(this, *DropDownMemo, Scale, [this] {
    ModifiedFlag = true;
    DoModify();
    Repaint();
  });
  FieldsListShown = true;
  connect(FieldsPopup, &QObject::destroyed, this, [this] { FieldsListShown = false; });
  Mode = wmIdle;
  MouseIsDown = false;
  return true;
}

void TDesignerWorkspace::MouseMove(Qt::KeyboardModifiers shift, double x, double y) {
  if (Locked) return;
  if (Tool == ToolHand) {
    QAbstractScrollArea* box = ScrollBox();
    if (MouseIsDown && box) {
      // The workspace moves with the view, so the mouse is taken again only when nothing
      // scrolled.
      QScrollBar* bars[] = {box->horizontalScrollBar(), box->verticalScrollBar()};
      const double moved[] = {x - FLastMouseX, y - FLastMouseY};
      double* last[] = {&FLastMouseX, &FLastMouseY};
      const double at[] = {x, y};
      for (int i = 0; i < 2; ++i) {
        const int before = bars[i]->value();
        bars[i]->setValue(before - int(Round(moved[i])));
        if (bars[i]->value() == before) *last[i] = at[i];
      }
    }
    SetTool(Tool);
    return;
  }
  if (Mode == wmGuide && MouseIsDown) {
    TvdxReportPage* page = ReportPage();
    if (page && DragGuide(*page, Guide, Drag, x / Scale, y / Scale, GridAlign, GridX, GridY)) {
      ModifiedFlag = true;
      Repaint();
    }
    return;
  }
  if (Tool != ToolSelect && !MouseIsDown) {
    SetTool(Tool);
    return;
  }
  TvdxDesignerWorkspace::MouseMove(shift, x, y);
  if (Tool != ToolSelect) return;
  if (!MouseIsDown && InsertState == 0 && Mode == wmIdle && !FieldsListShown)
    HoverGuidesAndFields(x, y);
}

void TDesignerWorkspace::HoverGuidesAndFields(double x, double y) {
  TvdxReportPage* page = ReportPage();
  if (page && ShowGuides) {
    const TvdxGuideHit hit = GuideAt(*page, x, y, Scale);
    if (hit.Index >= 0) {
      Guide = hit;
      Mode = wmGuide;
      const QCursor shape = ReportCursor(hit.Vertical ? crHSplit : crVSplit);
      setCursor(shape);
      MarginsPanel->setCursor(shape);
      return;
    }
  }
  if (!DropFields) return;
  TvdxMemoView* memo = DropDownMemoAt(ObjectList(), x / Scale, y / Scale);
  if (memo == DropDownMemo) return;
  DropDownMemo = memo;
  Repaint();
}

void TDesignerWorkspace::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x,
                                 double y) {
  if (Locked) return;
  if (PasteDragging && Mode == wmMove) {
    const double dy = PasteDropShift(ObjectList(), Selection(), y / Scale);
    if (dy > 0) MoveSelection(Selection(), 0, dy);
  }
  PasteDragging = false;
  ObjectsSnapshot.clear();
  switch (Tool) {
    case ToolZoom:
      ReleaseZoom(button);
      return;
    case ToolText:
      if (MouseIsDown) ReleaseText();
      return;
    case ToolFormatPainter:
      ReleaseFormatPainter(x, y);
      return;
    default:
      break;
  }
  if (Mode == wmGuide && MouseIsDown) {
    TvdxReportPage* page = ReportPage();
    if (page && DeleteGuideOffPage(*page, Guide, (Guide.Vertical ? width() : height()) / Scale))
      ModifiedFlag = true;
    Repaint();
  }
  TvdxDesignerWorkspace::MouseUp(button, shift, x, y);
}

double TDesignerWorkspace::ApplyZoom(double scale) {
  if (!Designer) {
    SetScale(scale);
    return Scale;
  }
  Designer->SetScale(scale);
  return Designer->Scale();
}

void TDesignerWorkspace::ReleaseZoom(Qt::MouseButton button) {
  Mode = wmIdle;
  MouseIsDown = false;
  BandRect = Normalized(BandRect);
  QAbstractScrollArea* box = ScrollBox();
  const QWidget* client = box ? box->viewport() : this;
  const TvdxReportPage* page = ReportPage();
  const TvdxZoomRelease zoom =
      ZoomRelease(BandRect, button == Qt::LeftButton, Scale, client->width(), client->height(),
                  page ? page->LeftMargin : 0, page ? page->TopMargin : 0,
                  [this](double scale) { return ApplyZoom(scale); });
  if (box) {
    box->horizontalScrollBar()->setValue(zoom.ScrollX);
    box->verticalScrollBar()->setValue(zoom.ScrollY);
  }
  Repaint();
}

void TDesignerWorkspace::ReleaseText() {
  Mode = wmIdle;
  MouseIsDown = false;
  BandRect = Normalized(BandRect);
  if (InplaceMemo->isVisible()) InplaceMemo->Apply();
  EditedMemo = nullptr;
  if (BandRect.Right - BandRect.Left >= 5 && BandRect.Bottom - BandRect.Top >= 5) {
    const TvdxFloatRect r = TextToolRect(BandRect, GridAlign, GridX, GridY, Scale);
    InsertLeft = r.Left;
    InsertTop = r.Top;
    InsertWidth = r.Right - r.Left;
    InsertHeight = r.Bottom - r.Top;
    InsertClass =
        ClassCast<TvdxDMPPage>(Page) ? TvdxDMPMemoView::StaticClass() : TvdxMemoView::StaticClass();
    if (OnInsert) OnInsert(*this);
    AdjustBands(true);
    const std::vector<TvdxComponent*>& selection = Selection();
    if (!selection.empty()) EditedMemo = ClassCast<TvdxCustomMemoView>(selection[0]);
  } else {
    EditedMemo = MemoUnder(ObjectList(), {BandRect.Left / Scale, BandRect.Top / Scale,
                                          BandRect.Right / Scale, BandRect.Bottom / Scale});
  }
  Repaint();
  if (!EditedMemo) return;
  Selection().assign(1, EditedMemo);
  NotifySelectionChanged();
  InplaceMemo->Edit(EditedMemo);
}

void TDesignerWorkspace::ReleaseFormatPainter(double x, double y) {
  const std::vector<TvdxComponent*>& selection = Selection();
  if (selection.empty()) return;
  TvdxMemoView* target = FormatPainterTarget(ObjectList(), selection[0], x / Scale, y / Scale);
  if (!target) return;
  CopyFormat(*selection[0], *target);
  ModifiedFlag = true;
  Repaint();
  DoModify();
}

void TDesignerWorkspace::mouseDoubleClickEvent(QMouseEvent* event) {
  if (Tool == ToolSelect) TvdxDesignerWorkspace::mouseDoubleClickEvent(event);
}

void TDesignerWorkspace::KeyDown(int key, Qt::KeyboardModifiers shift) {
  if (key == Qt::Key_Escape && PasteDragging && !Locked) {
    // The paste is taken back: the drag ends where it is and the pasted objects go.
    MouseUp(Qt::LeftButton, {}, 0, 0);
    DeleteObjects();
    return;
  }
  TvdxDesignerWorkspace::KeyDown(key, shift);
}

// ---- drags from the rulers and the data tree

double TDesignerWorkspace::DefaultMemoHeight() const {
  if (!Designer) return DefaultFieldHeight;
  return Designer->FromDisplayUnits(false, Designer->GetDefaultObjectSize().second) *
         PixelsPerMillimetre;
}

bool TDesignerWorkspace::DragOver(QObject* source, double x, double y) {
  if (Locked || !ReportPage() || !source) return false;
  if (auto* ruler = dynamic_cast<TvdxRuler*>(source)) {
    if (!ShowGuides) return false;
    InsertState = 2;
    FRulerLineVertical = ruler->Align() == alLeft;
    FRulerLine = FRulerLineVertical ? RulerDragLine(x, GridAlign, GridX, Scale)
                                    : RulerDragLine(y, GridAlign, GridY, Scale);
    Repaint();
    MouseMove({}, x, y);
    return true;
  }
  // The drag leaves one of the data tree's controls, which lie inside DataTreeView.
  const auto fromDataTree = [this](const QObject* from) {
    for (; from; from = from->parent())
      if (from == DataTreeView) return true;
    return false;
  };
  if (!fromDataTree(source) || !DataTree || IsRestricted(drDontInsertObject) ||
      DataTree->ItemText().empty())
    return false;
  const auto* report = ClassCast<const TvdxReport>(Page->GetReport());
  if (!report) return false;
  InsertState = 2;
  if (!DataTreeMakesMemos(*DataTree)) return true;
  if (!InsertClass) {
    SetInsertion(TvdxMemoView::StaticClass(), 0,
                 DroppedFieldWidth(*report, DataTree->ItemText(), GridX), DefaultMemoHeight());
    InsertState = 2;
  }
  // Every step of the drag moves the insertion rectangle, so that the memo lands where the
  // field is released.
  MouseMove({}, x - 8, y - 8);
  return true;
}

void TDesignerWorkspace::DragDrop(QObject* source, double x, double y) {
  TvdxReportPage* page = ReportPage();
  if (!DragOver(source, x, y) || !page) return;
  if (auto* ruler = dynamic_cast<TvdxRuler*>(source)) {
    AddGuide(*page, ruler->Align() == alLeft, x, y, Scale, GridAlign, GridX, GridY);
    InsertState = 0;
    FRulerLine = -1;
  } else {
    if (!DataTreeMakesMemos(*DataTree)) {
      InsertState = 0;
      return;
    }
    const double top = TopOffCaptionStrip(ObjectList(), InsertTop, BandCaptionHeight);
    TvdxFieldDrop drop{Page,
                       ClassCast<TvdxDMPPage>(Page) != nullptr,
                       {InsertLeft, top, InsertWidth, InsertHeight},
                       ObjectList(),
                       Selection(),
                       nullptr};
    TvdxCustomMemoView* last = DropDataTreeItem(drop, *DataTree);
    if (Selection().empty()) Selection().assign(1, Page);
    TvdxDesigner* component = DesignerComponent();
    if (last && component && component->OnInsertObject) component->OnInsertObject(last);
    SetInsertion(nullptr, 0, 0, 0);
  }
  ModifiedFlag = true;
  TvdxDesignerWorkspace::MouseUp(Qt::LeftButton, {}, x, y);
  AdjustBands(true);
  DoModify();
  NotifySelectionChanged();
}

void TDesignerWorkspace::DragLeave() {
  FRulerLine = -1;
  if (InsertState == 2) ParkInsertion();
  InsertState = 0;
  Repaint();
}

void TDesignerWorkspace::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TDesignerWorkspace::dragMoveEvent(QDragMoveEvent* event) {
  const QPointF p = event->position();
  bool taken = false;
  RunEventHandler([&] { taken = DragOver(event->source(), p.x(), p.y()); });
  if (taken)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TDesignerWorkspace::dragLeaveEvent(QDragLeaveEvent*) {
  RunEventHandler([this] { DragLeave(); });
}

void TDesignerWorkspace::dropEvent(QDropEvent* event) {
  const QPointF p = event->position();
  RunEventHandler([&] { DragDrop(event->source(), p.x(), p.y()); });
  event->acceptProposedAction();
}

}  // namespace report
