// Controls and their widgets. The control is the model and the widget a view made late: every
// setter stores first and then touches the widget when there is one, so the state survives a
// window that is made, freed and made again.
#include "platform/gui/Controls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "platform/graphics/GraphicsClasses.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Format.h"
#include "platform/rtti/Published.h"

// Qt's mouse, key, focus and resize events of a control's widget, handed to the control's
// events. Made with the widget and freed with it.
class TControlEvents : public QObject {
public:
  TControlEvents(TControl& control, QObject* parent) : QObject(parent), Control(control) {}
  TControl& Owner() const { return Control; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    bool used = false;
    RunEventHandler([&] { used = Handle(static_cast<QWidget*>(watched), event); });
    return used;
  }

private:
  bool Handle(QWidget* watched, QEvent* event);
  bool HandleMouse(QWidget* watched, QMouseEvent& event);
  bool HandleKey(QWidget* watched, QKeyEvent& event);

  TControl& Control;
};

namespace {
namespace guicontrols_detail {

TMouseButton ButtonOf(Qt::MouseButton button) {
  if (button == Qt::RightButton) return mbRight;
  if (button == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

QColor QtColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Tips keep the platform's CR LF line breaks in the settings; Qt breaks lines at LF alone.
QString TipText(const std::string& hint) {
  QString tip = AnsiToQString(hint);
  tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return tip;
}

// Labels and windows have no click of their own: a left button released over them, not over a
// control on them (the release then comes on from that control), is their click.
bool ClickedByMouse(const QWidget& widget, const QMouseEvent& event, const QPoint& at) {
  return event.button() == Qt::LeftButton &&
         (qobject_cast<const QLabel*>(&widget) || widget.isWindow()) &&
         widget.rect().contains(at) && !widget.childAt(at);
}

// The one drag that may be on: its source, where the mouse was pressed, and the control it is
// over. The source's widget holds the mouse from the press, so every move and the release come
// through the source's events. Once it moves, the pointer says whether the control under it
// takes the drop (crDrag) or not (crNoDrop); Escape ends it without a drop.
class TDragSession {
public:
  TControl* Source = nullptr;
  QPoint Start;
  int Threshold = 0;
  bool Moving = false;
  TControl* Target = nullptr;
  bool Accepted = false;
  QPoint At;
  bool CursorShown = false;

  void Begin(TControl* source, const QPoint& start, int threshold);
  void MoveTo(const QPoint& global);
  void Finish(bool drop);
  void Forget(TControl* control);

private:
  TControl* ControlAt(const QPoint& global) const;
  void Over(TControl* target, TDragState state);
  void ShowCursor();
  // Puts the pointer back and forgets the drag.
  void Stop();
};

TDragSession DragSession;

// Escape reaches whichever widget has the keyboard, not the source that holds the mouse: the
// application's key presses are watched from the first drag on, and one is taken only while a
// drag is on.
class TDragKeys : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    if (!DragSession.Source || event->type() != QEvent::KeyPress ||
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
      return false;
    DragSession.Finish(false);
    return true;
  }
};

void TDragSession::Begin(TControl* source, const QPoint& start, int threshold) {
  Source = source;
  Start = At = start;
  Threshold = threshold;
  static QPointer<TDragKeys> keys;
  if (!keys) {
    keys = new TDragKeys(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keys);
  }
}

// The global position of the mouse event being handled, so that a drag begun by it starts
// where it happened.
std::optional<QPoint> HandledMouseAt;

// The control whose widget (or a widget inside it) lies under the point, in the source's window.
TControl* TDragSession::ControlAt(const QPoint& global) const {
  if (!Source->Widget()) return nullptr;
  QWidget* window = Source->Widget()->window();
  const QPoint inWindow = window->mapFromGlobal(global);
  QWidget* widget = window->childAt(inWindow);
  if (!widget && window->rect().contains(inWindow)) widget = window;
  // TControlEvents has no meta-object of its own, so the toolkit's typed child search would take
  // any child object (an edit box's inner line control) for it.
  for (; widget; widget = widget->parentWidget())
    for (QObject* child : widget->children())
      if (auto* events = dynamic_cast<TControlEvents*>(child)) return &events->Owner();
  return nullptr;
}

void TDragSession::Over(TControl* target, TDragState state) {
  Accepted = false;
  if (!target->Widget()) return;
  const QPoint at = target->Widget()->mapFromGlobal(At);
  Accepted = bool(target->OnDragOver);
  if (target->OnDragOver) target->OnDragOver(target, Source, at.x(), at.y(), state, Accepted);
}

void TDragSession::MoveTo(const QPoint& global) {
  At = global;
  if (!Moving && (global - Start).manhattanLength() < Threshold) return;
  Moving = true;
  TControl* target = ControlAt(global);
  if (target == Target) {
    if (Target) Over(Target, dsDragMove);
  } else {
    if (Target) Over(Target, dsDragLeave);
    Target = target;
    Accepted = false;
    if (Target) Over(Target, dsDragEnter);
  }
  // A drag-over handler may have ended the drag.
  if (Source) ShowCursor();
}

void TDragSession::ShowCursor() {
  const QCursor cursor(CursorShapeOf(Target && Accepted ? crDrag : crNoDrop));
  if (CursorShown)
    QApplication::changeOverrideCursor(cursor);
  else
    QApplication::setOverrideCursor(cursor);
  CursorShown = true;
}

void TDragSession::Stop() {
  if (CursorShown) QApplication::restoreOverrideCursor();
  *this = TDragSession();
}

void TDragSession::Finish(bool drop) {
  TControl* source = Source;
  TControl* target = Moving && Accepted && drop ? Target : nullptr;
  const QPoint at = target && target->Widget() ? target->Widget()->mapFromGlobal(At) : QPoint();
  Stop();
  if (target && target->OnDragDrop) target->OnDragDrop(target, source, at.x(), at.y());
  if (source->OnEndDrag) source->OnEndDrag(source, target, at.x(), at.y());
}

void TDragSession::Forget(TControl* control) {
  if (Source == control) Stop();
  if (Target == control) Target = nullptr;
}

}  // namespace guicontrols_detail
}  // namespace

bool TControlEvents::Handle(QWidget* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return HandleMouse(watched, static_cast<QMouseEvent&>(*event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return HandleKey(watched, static_cast<QKeyEvent&>(*event));
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      if (auto* control = dynamic_cast<TWinControl*>(&Control)) {
        auto& handler = event->type() == QEvent::FocusIn ? control->OnEnter : control->OnExit;
        if (handler) handler(control);
      }
      return false;
    default:
      return false;
  }
}

bool TControlEvents::HandleMouse(QWidget* watched, QMouseEvent& event) {
  // Positions are the control's, also for an event of its inner area (a list's viewport).
  const QPoint at = watched->mapTo(Control.Widget(), event.position().toPoint());
  TControl& control = Control;
  auto& drag = guicontrols_detail::DragSession;
  if (drag.Source) {
    if (event.type() == QEvent::MouseMove)
      drag.MoveTo(event.globalPosition().toPoint());
    else if (event.type() == QEvent::MouseButtonRelease && event.button() == Qt::LeftButton)
      drag.Finish(true);
    return true;
  }
  guicontrols_detail::HandledMouseAt = event.globalPosition().toPoint();
  struct TForget {
    ~TForget() { guicontrols_detail::HandledMouseAt.reset(); }
  } forget;
  if (event.type() == QEvent::MouseButtonPress && event.button() == Qt::LeftButton &&
      control.DragMode() == dmAutomatic && control.Enabled()) {
    control.BeginDrag(false);
    return true;
  }
  switch (event.type()) {
    case QEvent::MouseMove:
      if (control.OnMouseMove)
        control.OnMouseMove(&control, ShiftStateOf(event.modifiers(), event.buttons()), at.x(),
                            at.y());
      return false;
    case QEvent::MouseButtonRelease:
      if (control.OnMouseUp)
        control.OnMouseUp(&control, guicontrols_detail::ButtonOf(event.button()),
                          ShiftStateOf(event.modifiers(), event.buttons()), at.x(), at.y());
      if (guicontrols_detail::ClickedByMouse(*control.Widget(), event, at)) control.Click();
      return false;
    default: {
      const bool doubleClick = event.type() == QEvent::MouseButtonDblClick;
      if (control.OnMouseDown)
        control.OnMouseDown(&control, guicontrols_detail::ButtonOf(event.button()),
                            ShiftStateOf(event.modifiers(), event.buttons(), doubleClick), at.x(),
                            at.y());
      if (doubleClick && control.OnDblClick) control.OnDblClick(&control);
      return false;
    }
  }
}

bool TControlEvents::HandleKey(QWidget* watched, QKeyEvent& event) {
  auto* control = dynamic_cast<TWinControl*>(&Control);
  // A form sees the keys of its window before any control does (Forms.cpp).
  if (!control || TypedCharacterForwarding() || control->Widget()->isWindow()) return false;
  std::uint16_t key = VirtualKeyCode(event);
  const TShiftState shift = ShiftStateOf(event.modifiers());
  if (event.type() == QEvent::KeyRelease) {
    if (control->OnKeyUp && key) control->OnKeyUp(control, key, shift);
    return key == 0 && VirtualKeyCode(event) != 0;
  }
  if (control->OnKeyDown && key) {
    control->OnKeyDown(control, key, shift);
    if (key == 0) return true;
  }
  if (!control->OnKeyPress) return false;
  return HandleTypedCharacter(watched, &event, [control](char& typed) {
    if (control->OnKeyPress) control->OnKeyPress(control, typed);
  });
}

TControl::TControl(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>()) {
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

TClass TControl::StaticClass() {
  return DefineClass<TControl, TComponent>("TControl", [](TClassBuilder<TControl>& c) {
    c.Prop(
        "Left", &TControl::Left,
        +[](TControl& t, int v) { t.SetBounds(v, t.Top(), t.Width(), t.Height()); });
    c.Prop(
        "Top", &TControl::Top,
        +[](TControl& t, int v) { t.SetBounds(t.Left(), v, t.Width(), t.Height()); });
    c.Prop(
        "Width", &TControl::Width,
        +[](TControl& t, int v) { t.SetBounds(t.Left(), t.Top(), v, t.Height()); });
    c.Prop(
        "Height", &TControl::Height,
        +[](TControl& t, int v) { t.SetBounds(t.Left(), t.Top(), t.Width(), v); });
    c.Prop(
        "Caption", +[](const TControl& t) { return t.Caption(); },
        +[](TControl& t, std::string v) { t.SetCaption(v); });
    c.Prop(
        "Hint", +[](const TControl& t) { return t.Hint(); },
        +[](TControl& t, std::string v) { t.SetHint(v); });
    c.Prop("Enabled", &TControl::Enabled, &TControl::SetEnabled);
    c.Prop("Visible", &TControl::Visible, &TControl::SetVisible);
    c.Prop("Color", &TControl::Color, &TControl::SetColor).TypeName("TColor");
    c.Prop(
        "Font", +[](const TControl& t) { return &t.Font(); }, &TControl::SetFont);
    c.Prop("Cursor", &TControl::Cursor, &TControl::SetCursor).TypeName("TCursor");
    c.Prop("Align", &TControl::Align, &TControl::SetAlign);
    c.Prop("Anchors", &TControl::Anchors, &TControl::SetAnchors);
    c.Prop("OnClick", &TControl::OnClick);
    c.Prop("OnDblClick", &TControl::OnDblClick);
    c.Prop("OnMouseDown", &TControl::OnMouseDown);
    c.Prop("OnMouseUp", &TControl::OnMouseUp);
    c.Prop("OnMouseMove", &TControl::OnMouseMove);
    c.Prop("OnCanResize", &TControl::OnCanResize);
    c.Prop("OnResize", &TControl::OnResize);
    c.Prop("DragMode", &TControl::DragMode, &TControl::SetDragMode);
    c.Prop("OnStartDrag", &TControl::OnStartDrag);
    c.Prop("OnDragOver", &TControl::OnDragOver);
    c.Prop("OnDragDrop", &TControl::OnDragDrop);
    c.Prop("OnEndDrag", &TControl::OnEndDrag);
  });
}

TClass TGraphicControl::StaticClass() {
  return DefineClass<TGraphicControl, TControl>("TGraphicControl",
                                                [](TClassBuilder<TGraphicControl>&) {});
}

TControl::~TControl() {
  guicontrols_detail::DragSession.Forget(this);
  DestroyWidgets();
  SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  DestroyWidgets();
  if (FParent) std::erase(FParent->FControls, this);
  FParent = parent;
  if (!FParent) return;
  FParent->FControls.push_back(this);
  // A new windowed child comes last in the order of the focus.
  if (auto* window = dynamic_cast<TWinControl*>(this))
    window->FTabOrder =
        int(std::count_if(FParent->FControls.begin(), FParent->FControls.end(),
                          [](TControl* c) { return dynamic_cast<TWinControl*>(c); })) -
        1;
  if (FAlign != alNone) FParent->AlignControls();
  if (!FParent->ClientWidget()) return;
  CreateWidgets(FParent->ClientWidget());
  WindowCreated();
  FParent->ApplyTabOrder();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  bool resize = true;
  if ((width != FWidth || height != FHeight) && OnCanResize) {
    OnCanResize(this, width, height, resize);
    if (!resize) {
      width = FWidth;
      height = FHeight;
    }
  }
  const bool resized = width != FWidth || height != FHeight;
  const int grownWidth = width - FWidth, grownHeight = height - FHeight;
  FLeft = left;
  FTop = top;
  FWidth = std::max(width, 0);
  FHeight = std::max(height, 0);
  if (FWidget) FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
  if (FAlign != alNone && FParent) FParent->AlignControls();
  if (!resized) return;
  if (auto* window = dynamic_cast<TWinControl*>(this)) {
    window->AnchorControls(grownWidth, grownHeight);
    window->AlignControls();
  }
  if (OnResize) OnResize(this);
}

void TControl::SetAlign(TAlign value) {
  FAlign = value;
  if (FParent) FParent->AlignControls();
}

void TControl::SetColor(TColor value) {
  FColor = value;
  FColorSet = true;
  if (FWidget) ApplyColor();
}

void TControl::SetFont(const TFont* value) {
  if (value) FFont->Assign(*value);
}

void TControl::FontChanged() {
  FFontSet = true;
  if (FWidget) ApplyFont();
}

void TControl::SetCursor(int value) {
  FCursor = value;
  if (FWidget) ApplyCursor();
}

void TControl::ApplyFont() {
  if (!FFontSet) return;
  QFont font = FWidget->font();
  font.setFamily(AnsiToQString(FFont->Name()));
  font.setPointSize(std::max(FFont->Size(), 1));
  font.setBold(FFont->Style().Contains(fsBold));
  font.setItalic(FFont->Style().Contains(fsItalic));
  font.setUnderline(FFont->Style().Contains(fsUnderline));
  font.setStrikeOut(FFont->Style().Contains(fsStrikeOut));
  FWidget->setFont(font);
  QPalette palette = FWidget->palette();
  palette.setColor(QPalette::WindowText, guicontrols_detail::QtColor(FFont->Color()));
  palette.setColor(QPalette::Text, guicontrols_detail::QtColor(FFont->Color()));
  palette.setColor(QPalette::ButtonText, guicontrols_detail::QtColor(FFont->Color()));
  FWidget->setPalette(palette);
}

void TControl::ApplyColor() {
  if (!FColorSet || FColor == clDefault || FColor == clNone) return;
  QPalette palette = FWidget->palette();
  palette.setColor(FWidget->backgroundRole(), guicontrols_detail::QtColor(FColor));
  palette.setColor(QPalette::Base, guicontrols_detail::QtColor(FColor));
  FWidget->setPalette(palette);
  FWidget->setAutoFillBackground(true);
}

void TControl::ApplyCursor() {
  if (FCursor == crDefault)
    FWidget->unsetCursor();
  else
    FWidget->setCursor(QCursor(CursorShapeOf(FCursor)));
}

void TControl::RecreateWidget() {
  if (!FWidget) return;
  QWidget* parentWidget = FWidget->parentWidget();
  DestroyWidgets();
  CreateWidgets(parentWidget);
  WindowCreated();
}

void TControl::SetCaption(std::string_view caption) {
  FCaption = caption;
  if (FWidget) ApplyCaption();
}

void TControl::SetHint(std::string_view hint) {
  FHint = hint;
  if (FWidget) FWidget->setToolTip(guicontrols_detail::TipText(FHint));
}

void TControl::SetEnabled(bool value) {
  FEnabled = value;
  if (FWidget) FWidget->setEnabled(value);
}

void TControl::SetVisible(bool value) {
  FVisible = value;
  if (FWidget && FParent) FWidget->setVisible(value);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::BeginDrag(bool immediate, int threshold) {
  auto& drag = guicontrols_detail::DragSession;
  if (drag.Source || !FWidget) return;
  if (OnStartDrag) OnStartDrag(this);
  const int distance = threshold < 0 ? QApplication::startDragDistance() : threshold;
  drag.Begin(this, guicontrols_detail::HandledMouseAt.value_or(QCursor::pos()),
             immediate ? 0 : distance);
}

void TControl::EndDrag(bool drop) {
  if (Dragging()) guicontrols_detail::DragSession.Finish(drop);
}

bool TControl::Dragging() const { return guicontrols_detail::DragSession.Source == this; }

void TControl::CreateWidgets(QWidget* parentWidget) {
  if (FWidget) return;
  FWidget = CreateWidget(parentWidget);
  auto* events = new TControlEvents(*this, FWidget);
  FWidget->installEventFilter(events);
  FWidget->setMouseTracking(true);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(FWidget)) {
    area->viewport()->installEventFilter(events);
    area->viewport()->setMouseTracking(true);
  }
  ApplyCommon();
  ApplyCaption();
  CreateChildWidgets();
}

void TControl::DestroyWidgets() {
  if (!FWidget) return;
  DestroyChildWidgets();
  // A widget may signal while it dies (focus moving away); by then the control may be half
  // destroyed, so nothing may reach it any more.
  FWidget->disconnect();
  delete FWidget;
  FWidget = nullptr;
}

void TControl::ApplyCommon() {
  FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
  FWidget->setToolTip(guicontrols_detail::TipText(FHint));
  FWidget->setEnabled(FEnabled);
  ApplyFont();
  ApplyColor();
  ApplyCursor();
  // A top-level widget (a form) is shown by its own Show, never by being made.
  if (FParent) FWidget->setVisible(FVisible);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TClass TWinControl::StaticClass() {
  return DefineClass<TWinControl, TControl>("TWinControl", [](TClassBuilder<TWinControl>& c) {
    c.Prop("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    c.Prop("OnEnter", &TWinControl::OnEnter);
    c.Prop("OnExit", &TWinControl::OnExit);
    c.Prop("OnKeyDown", &TWinControl::OnKeyDown);
    c.Prop("OnKeyUp", &TWinControl::OnKeyUp);
    c.Prop("OnKeyPress", &TWinControl::OnKeyPress);
  });
}

TClass TCustomControl::StaticClass() {
  return DefineClass<TCustomControl, TWinControl>("TCustomControl",
                                                  [](TClassBuilder<TCustomControl>&) {});
}

TClass TScrollingWinControl::StaticClass() {
  return DefineClass<TScrollingWinControl, TWinControl>(
      "TScrollingWinControl", [](TClassBuilder<TScrollingWinControl>&) {});
}

// The siblings move up or down to make room: the orders stay 0, 1, 2 ... without gaps.
void TWinControl::SetTabOrder(int value) {
  TWinControl* parent = Parent();
  if (!parent) {
    FTabOrder = std::max(value, 0);
    return;
  }
  std::vector<TWinControl*> order = parent->TabOrdered();
  std::erase(order, this);
  order.insert(order.begin() + std::clamp(value, 0, int(order.size())), this);
  for (std::size_t k = 0; k < order.size(); ++k) order[k]->FTabOrder = int(k);
  parent->ApplyTabOrder();
}

std::vector<TWinControl*> TWinControl::TabOrdered() const {
  std::vector<TWinControl*> order;
  for (TControl* control : FControls)
    if (auto* window = dynamic_cast<TWinControl*>(control)) order.push_back(window);
  std::stable_sort(order.begin(), order.end(), [](const TWinControl* a, const TWinControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  return order;
}

void TWinControl::SetFocus() {
  if (Widget()) Widget()->setFocus(Qt::OtherFocusReason);
}

void TWinControl::ApplyTabOrder() {
  QWidget* previous = nullptr;
  for (TWinControl* window : TabOrdered()) {
    if (!window->Widget()) continue;
    if (previous) QWidget::setTabOrder(previous, window->Widget());
    previous = window->Widget();
  }
}

void TWinControl::AnchorControls(int grownWidth, int grownHeight) {
  for (TControl* control : FControls) {
    if (control->Align() != alNone) continue;
    const TAnchors anchors = control->Anchors();
    // Anchored to both edges it stretches; to the far edge alone it moves.
    auto follow = [](bool nearEdge, bool farEdge, int& position, int& size, int grown) {
      if (!farEdge) return;
      if (nearEdge)
        size += grown;
      else
        position += grown;
    };
    int left = control->Left(), top = control->Top();
    int width = control->Width(), height = control->Height();
    follow(anchors.Contains(akLeft), anchors.Contains(akRight), left, width, grownWidth);
    follow(anchors.Contains(akTop), anchors.Contains(akBottom), top, height, grownHeight);
    control->SetBounds(left, top, width, height);
  }
}

void TWinControl::AlignControls() {
  // Placing a child changes its bounds, which asks for this again.
  if (FAligning) return;
  FAligning = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FAligning};
  int left = 0, top = 0, right = Width(), bottom = Height();
  for (TControl* control : FControls) {
    const int width = control->Width(), height = control->Height();
    switch (control->Align()) {
      case alTop:
        control->SetBounds(left, top, right - left, height);
        top += control->Height();
        break;
      case alBottom:
        control->SetBounds(left, bottom - height, right - left, height);
        bottom -= control->Height();
        break;
      case alLeft:
        control->SetBounds(left, top, width, bottom - top);
        left += control->Width();
        break;
      case alRight:
        control->SetBounds(right - width, top, width, bottom - top);
        right -= control->Width();
        break;
      case alNone:
      case alClient:
        break;
    }
  }
  for (TControl* control : FControls)
    if (control->Align() == alClient) control->SetBounds(left, top, right - left, bottom - top);
}

TWinControl::~TWinControl() {
  DestroyWidgets();
  while (!FControls.empty()) FControls.back()->SetParent(nullptr);
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount())
    throw EListError(Format(rtltext::ListIndexError, {index}));
  return FControls[std::size_t(index)];
}

void TWinControl::CreateChildWidgets() {
  for (TControl* control : FControls) control->CreateWidgets(ClientWidget());
}

void TWinControl::WindowCreated() {
  for (TControl* control : FControls) control->WindowCreated();
  ApplyTabOrder();
}

void TWinControl::DestroyChildWidgets() {
  for (TControl* control : FControls) control->DestroyWidgets();
}
