// The base of the windowed controls: a component that keeps its whole state (caption, hint,
// bounds, enabled) by itself and mirrors it onto a Qt widget only once its form's window has
// been made. So a form works without a display, and a headless service never makes a widget.
// Layout managers, styles and painting are deliberately absent: controls sit where placed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtti/Component.h"

class QWidget;
class TWinControl;

class TControl : public TComponent {
public:
  explicit TControl(TComponent* owner);
  // Leaves the parent and frees the widget.
  ~TControl() override;
  // Published: bounds, Caption, Hint, Enabled, Visible and OnClick, what scripts set.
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
  void SetBounds(int left, int top, int width, int height);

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

  // Fires OnClick; a click on the widget comes through here (a disabled widget takes none).
  virtual void Click();
  std::function<void(TObject* sender)> OnClick;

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

private:
  friend class TWinControl;
  void ApplyCommon();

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
};

// A control that holds other controls, in the order they were given this parent.
class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* owner);
  // Orphans the children (their widgets go first, while this widget still exists).
  ~TWinControl() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  int ControlCount() const { return int(FControls.size()); }
  // The child at index; raises EListError "List index out of bounds (%d)".
  TControl* Controls(int index) const;

protected:
  void CreateChildWidgets() override;
  void DestroyChildWidgets() override;
  // Passes the news to every child.
  void WindowCreated() override;

private:
  friend class TControl;
  std::vector<TControl*> FControls;
};
