// The event adapters: one per event shape of the controls and forms, each handing a bound
// procedure the event's arguments in the script's own forms (objects, integers, Booleans,
// one-character texts) and giving the procedure's var parameters back to the event.
#pragma once

#include <memory>
#include <span>

#include "platform/rtl/Variant.h"
#include "platform/rtti/Component.h"
#include "script/qs_classes.h"

// How a script sees one argument of an event: a rectangle (given as the Variant array that
// TEventValue<TRect> makes) becomes a TqsRect for the length of the call.
enum class TqsEventArgKind { Object, Integer, Boolean, Char, Rect };

// A rectangle as scripts read it: Rect.Left, Rect.Top, Rect.Right, Rect.Bottom. Its class is
// "TRect", the type scripts declare such a parameter with.
class TqsRect : public TPersistent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

struct TqsEventArg {
  TqsEventArgKind Kind;
  bool IsVar = false;
};

// An adapter for the events of one shape: the procedure gets the event's arguments in the
// shape's order, converted to the shape's kinds; after it ran (or was skipped because it was
// still running) each var argument gets the procedure's value converted back. Arguments the
// shape does not list stay as the event gave them.
class TqsShapedEvent : public TqsCustomEvent {
public:
  TqsShapedEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc,
                 std::span<const TqsEventArg> shape);

protected:
  void HandleEvent(std::span<Variant> args) override;

private:
  std::span<const TqsEventArg> FShape;
};

// (Sender)
class TqsNotifyEvent : public TqsShapedEvent {
public:
  TqsNotifyEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc);
};

// (Sender, Button, Shift, X, Y): Button is the mouse button's ordinal, Shift the sum of the
// shift-state bits.
class TqsMouseEvent : public TqsShapedEvent {
public:
  TqsMouseEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc);
};

// (Sender, Shift, X, Y)
class TqsMouseMoveEvent : public TqsShapedEvent {
public:
  TqsMouseMoveEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc);
};

// (Sender, var Key, Shift): Key is a virtual-key code.
class TqsKeyEvent : public TqsShapedEvent {
public:
  TqsKeyEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc);
};

// (Sender, var Key): Key is the typed character as a one-character text; the first character
// of what the procedure leaves replaces it (none swallows the key).
class TqsKeyPressEvent : public TqsShapedEvent {
public:
  TqsKeyPressEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc);
};

// (Sender, var Action): Action is the close action's ordinal.
class TqsCloseEvent : public TqsShapedEvent {
public:
  TqsCloseEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc);
};

// (Sender, var CanClose)
class TqsCloseQueryEvent : public TqsShapedEvent {
public:
  TqsCloseQueryEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc);
};

// (Sender, var NewWidth, var NewHeight, var Resize)
class TqsCanResizeEvent : public TqsShapedEvent {
public:
  TqsCanResizeEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc);
};

// (Control, Index, Rect, State): an owner-drawn line's; Rect is a TqsRect, State the sum of the
// owner-draw state bits (odSelected 1, odDisabled 4, odFocused 16, odComboBoxEdit 4096).
class TqsDrawItemEvent : public TqsShapedEvent {
public:
  TqsDrawItemEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc);
};

// (Control, Index, var Height)
class TqsMeasureItemEvent : public TqsShapedEvent {
public:
  TqsMeasureItemEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc);
};

// The adapter class a binding registers an event with: AddEvent("OnClick",
// EventAdapter<TqsNotifyEvent>).
template <typename T>
std::unique_ptr<TqsCustomEvent> EventAdapter(TObject& instance, const TPropInfo& event,
                                             TqsProcVariable& proc) {
  return std::make_unique<T>(instance, event, proc);
}
