// The base of the windowed controls: a component that keeps its whole state (caption, hint,
// bounds, enabled, colour, font, cursor) by itself and mirrors it onto a Qt widget only once its
// form's window has been made. So a form works without a display, and a headless service never
// makes a widget. Layout managers and styles are deliberately absent: controls sit where placed,
// or along their parent's edges by Align.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"
#include "platform/ui/Mouse.h"

class QWidget;
class TFont;
class TWinControl;

// Where a control sits in its parent: where placed, or along an edge, or filling what the
// aligned siblings before it leave.
PUBLISHED_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient);
// The parent's edges a control keeps its distance to when the parent is resized.
PUBLISHED_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom);
using TAnchors = TSet<TAnchorKind>;
// Scoped: the banded library already has enumerators of these names.
PUBLISHED_ENUM_CLASS(TAlignment, taLeftJustify, taRightJustify, taCenter);
PUBLISHED_ENUM_CLASS(TTextLayout, tlTop, tlCenter, tlBottom);
// Whether a left press starts dragging a control by itself (dmAutomatic) or only BeginDrag does.
PUBLISHED_ENUM(TDragMode, dmManual, dmAutomatic);
// Where a drag stands with a control it passes over: just come in, just gone out, moving on it.
PUBLISHED_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove);

class TControl : public TComponent {
public:
  explicit TControl(TComponent* owner);
  // Leaves the parent and frees the widget.
  ~TControl() override;
  // Published: bounds, Caption, Hint, Enabled, Visible, Color, Font, Cursor, Align, Anchors and
  // the mouse and size events, what scripts set.
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TWinControl* Parent() const { return FParent; }
  // Moves the control into parent's list (null: out of any); when the parent's widget exists,
  // the control's widget is made at once.
  void SetParent(TWinControl* parent);

  // Position relative to the parent's top-left corner and size, in pixels.
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // A new size is first offered to OnCanResize, which may change or refuse it; OnResize follows
  // a change of size.
  void SetBounds(int left, int top, int width, int height);
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors value) { FAnchors = value; }

  // The text shown on the control (ANSI); "&" marks the accelerator character.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string_view caption);
  // The tip shown under the mouse (ANSI); CR LF breaks lines.
  const std::string& Hint() const { return FHint; }
  void SetHint(std::string_view hint);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // The background; clDefault leaves the widget's own. System colours resolve as ColorToRGB says.
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // The text font; the widget keeps its own until the font is changed.
  TFont& Font() const { return *FFont; }
  void SetFont(const TFont* value);
  // The mouse pointer over the control (crDefault: the widget's own).
  int Cursor() const { return FCursor; }
  void SetCursor(int value);

  // Fires OnClick; a click on the widget comes through here (a disabled widget takes none).
  virtual void Click();
  std::function<void(TObject* sender)> OnClick;
  std::function<void(TObject* sender)> OnDblClick;
  std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>
      OnMouseDown;
  std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>
      OnMouseUp;
  std::function<void(TObject* sender, TShiftState shift, int x, int y)> OnMouseMove;
  std::function<void(TObject* sender, int& newWidth, int& newHeight, bool& resize)> OnCanResize;
  std::function<void(TObject* sender)> OnResize;

  // Dragging one control onto another within its window, over the toolkit's mouse events; one
  // drag at a time. dmAutomatic: a left press on the enabled control calls BeginDrag(false) and
  // the control sees no press.
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode value) { FDragMode = value; }
  // Fires OnStartDrag and takes the mouse until the button is released: at once (immediate), or
  // once it moved threshold pixels (negative: the toolkit's start distance) from where it was
  // pressed. Nothing while a drag is on or before the widget is made.
  void BeginDrag(bool immediate, int threshold = -1);
  // Ends this control's drag: with drop, and when the control under the mouse accepted it, that
  // control's OnDragDrop fires; then OnEndDrag tells this control where it went (target null and
  // (0, 0) when nowhere).
  void EndDrag(bool drop);
  bool Dragging() const;
  std::function<void(TObject* sender)> OnStartDrag;
  // Asked of the control under the mouse (x, y relative to it): accept starts true when the
  // handler is set; a control without a handler takes no drop.
  std::function<void(TObject* sender, TObject* source, int x, int y, TDragState state,
                     bool& accept)>
      OnDragOver;
  std::function<void(TObject* sender, TObject* source, int x, int y)> OnDragDrop;
  std::function<void(TObject* sender, TObject* target, int x, int y)> OnEndDrag;

  // The control's widget: null until its form's window is made, and always in headless mode.
  QWidget* Widget() const { return FWidget; }
  // Makes the widget (and those of the children) under parentWidget; nothing when it exists.
  void CreateWidgets(QWidget* parentWidget);
  // Frees the widget (children first); the control's state stays.
  void DestroyWidgets();

protected:
  // Makes this control's own widget, with its signals connected, under parentWidget.
  virtual QWidget* CreateWidget(QWidget* parentWidget) = 0;
  // Copies the caption into the widget the way this kind of control shows it.
  virtual void ApplyCaption() {}
  virtual void CreateChildWidgets() {}
  virtual void DestroyChildWidgets() {}
  // Called once the widgets of the whole window exist (for a control that gets its widget
  // later, right after that): the place to link widgets to each other.
  virtual void WindowCreated() {}
  // The class's own background (what clDefault stands for in a new control).
  void SetDefaultColor(TColor value) { FColor = value; }
  // The widget's font and background, once the script changed them.
  virtual void ApplyFont();
  void ApplyColor();
  // Rebuilds the widget (a change that Qt only takes at construction, as an edit's mode).
  void RecreateWidget();

private:
  friend class TWinControl;
  friend class TControlEvents;
  void ApplyCommon();
  void ApplyCursor();
  void FontChanged();

  TWinControl* FParent = nullptr;
  QWidget* FWidget = nullptr;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  std::string FCaption;
  std::string FHint;
  bool FEnabled = true;
  bool FVisible = true;
  TColor FColor = clBtnFace;
  bool FColorSet = false;
  std::unique_ptr<TFont> FFont;
  bool FFontSet = false;
  int FCursor = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TDragMode FDragMode = dmManual;
};

// The controls that draw themselves without a window of their own (a label).
class TGraphicControl : public TControl {
public:
  explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// A control that takes the keyboard focus and holds other controls, in the order they were
// given this parent.
class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* owner);
  // Orphans the children (their widgets go first, while this widget still exists).
  ~TWinControl() override;
  // Published: TabOrder and the focus and key events.
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  int ControlCount() const { return int(FControls.size()); }
  // The child at index; raises EListError "List index out of bounds (%d)".
  TControl* Controls(int index) const;

  // The place in the order Tab moves the focus among the siblings, lowest first; a new child
  // comes last.
  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int value);
  // Gives the control the keyboard focus; nothing before its window is made.
  void SetFocus();

  std::function<void(TObject* sender)> OnEnter;
  std::function<void(TObject* sender)> OnExit;
  // Key is the virtual-key code (VirtualKeyCode of QtBridge.h); 0 swallows the key.
  std::function<void(TObject* sender, std::uint16_t& key, TShiftState shift)> OnKeyDown;
  std::function<void(TObject* sender, std::uint16_t& key, TShiftState shift)> OnKeyUp;
  // The typed character (ANSI); a changed one is typed instead, 0 swallows it.
  std::function<void(TObject* sender, char& key)> OnKeyPress;

  // The widget children's widgets are made in (a scroll box's inner area); the widget itself
  // by default.
  virtual QWidget* ClientWidget() const { return Widget(); }
  // Places the aligned children along the edges of the client area, in the order they were
  // given this parent; called when the client area or a child's Align changes.
  void AlignControls();
  // Moves or stretches the children anchored to the right or bottom edge by what the client
  // area grew (or shrank).
  void AnchorControls(int grownWidth, int grownHeight);

protected:
  void CreateChildWidgets() override;
  void DestroyChildWidgets() override;
  // Passes the news to every child and sets the order of the focus among them.
  void WindowCreated() override;

private:
  friend class TControl;
  void ApplyTabOrder();
  // The windowed children, lowest TabOrder first.
  std::vector<TWinControl*> TabOrdered() const;

  std::vector<TControl*> FControls;
  int FTabOrder = 0;
  bool FAligning = false;
};

// A windowed control that draws itself.
class TCustomControl : public TWinControl {
public:
  explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// A windowed control whose children may lie beyond its edges, reached by scrolling.
class TScrollingWinControl : public TWinControl {
public:
  explicit TScrollingWinControl(TComponent* owner) : TWinControl(owner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};
