// Script procedures bound to host events through the adapters, run from PascalScript: each
// shape's arguments as the script sees them, var arguments given back, procedures declaring
// fewer or more parameters than the event passes, and a click raised while its procedure runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/Variant.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Published.h"
#include "platform/rtti/Sets.h"
#include "script/qs_classes.h"
#include "script/qs_events.h"
#include "script/qs_script.h"
#include "script/qs_tools.h"

namespace {

PUBLISHED_ENUM(TEventTestButton, tbLeft, tbRight, tbMiddle);
PUBLISHED_ENUM(TEventTestShift, tsShift, tsAlt, tsCtrl);
using TEventTestShiftState = TSet<TEventTestShift>;
PUBLISHED_ENUM(TEventTestAction, taNone, taHide, taFree, taMinimize);

// A control with one event of each adapter's shape.
class TEventHost : public TComponent {
public:
  using TComponent::TComponent;
  static TClass StaticClass() {
    return DefineClass<TEventHost, TComponent>("TEventHost", [](TClassBuilder<TEventHost>& c) {
      c.Prop("OnClick", &TEventHost::OnClick);
      c.Prop("OnMouseDown", &TEventHost::OnMouseDown);
      c.Prop("OnMouseMove", &TEventHost::OnMouseMove);
      c.Prop("OnKeyDown", &TEventHost::OnKeyDown);
      c.Prop("OnKeyPress", &TEventHost::OnKeyPress);
      c.Prop("OnClose", &TEventHost::OnClose);
      c.Prop("OnCloseQuery", &TEventHost::OnCloseQuery);
      c.Prop("OnCanResize", &TEventHost::OnCanResize);
    });
  }
  TClass ClassType() const override { return StaticClass(); }

  std::function<void(TObject*)> OnClick;
  std::function<void(TObject*, TEventTestButton, TEventTestShiftState, int, int)> OnMouseDown;
  std::function<void(TObject*, TEventTestShiftState, int, int)> OnMouseMove;
  std::function<void(TObject*, uint16_t&, TEventTestShiftState)> OnKeyDown;
  std::function<void(TObject*, char&)> OnKeyPress;
  std::function<void(TObject*, TEventTestAction&)> OnClose;
  std::function<void(TObject*, bool&)> OnCloseQuery;
  std::function<void(TObject*, int&, int&, bool&)> OnCanResize;
};

class ScriptEvents : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterScriptLanguages();
    Script.AddRTTI();
    TqsClassVariable& host = *Script.AddClass(TEventHost::StaticClass(), "TComponent");
    host.AddEvent("OnClick", EventAdapter<TqsNotifyEvent>);
    host.AddEvent("OnMouseDown", EventAdapter<TqsMouseEvent>);
    host.AddEvent("OnMouseMove", EventAdapter<TqsMouseMoveEvent>);
    host.AddEvent("OnKeyDown", EventAdapter<TqsKeyEvent>);
    host.AddEvent("OnKeyPress", EventAdapter<TqsKeyPressEvent>);
    host.AddEvent("OnClose", EventAdapter<TqsCloseEvent>);
    host.AddEvent("OnCloseQuery", EventAdapter<TqsCloseQueryEvent>);
    host.AddEvent("OnCanResize", EventAdapter<TqsCanResizeEvent>);
    // Raises the host's click from inside a procedure, as processing messages would.
    host.AddMethod("procedure Click",
                   [](TObject* instance, TClass, const std::string&, TqsMethodHelper&) {
                     auto* target = static_cast<TEventHost*>(instance);
                     if (target->OnClick) target->OnClick(target);
                     return Variant(0);
                   });
    Script.AddObject("Host", &Host);
    Script.AddObject("Other", &Other);
  }
  void TearDown() override {
    Script.Clear();
    UnregisterScriptLanguages();
  }

  void RunScript(const std::string& text) {
    Script.Lines.SetText(text);
    ASSERT_TRUE(Script.Compile()) << Script.ErrorMessage << " at " << Script.ErrorPosition;
    Script.Execute();
  }
  std::string Log() { return VarToStr(Script.Find("Log")->GetValue()); }

  TEventHost Host{nullptr};
  TEventHost Other{nullptr};
  TqsScript Script;
};

const char* const EventsScript = R"(var Log: String;
procedure Clicked(Sender: TObject);
begin
  if Sender = Host then Log := Log + 'click;';
  Host.Click;
end;
procedure MouseDown(Sender: TObject; Button, Shift, X, Y: Integer);
begin
  Log := Log + Format('down %d %d %d %d;', [Button, Shift, X, Y]);
end;
procedure MouseMove(Sender: TObject; Shift, X, Y: Integer);
begin
  Log := Log + Format('move %d %d %d;', [Shift, X, Y]);
end;
procedure KeyDown(Sender: TObject; var Key: Integer; Shift: Integer);
begin
  Log := Log + Format('key %d %d;', [Key, Shift]);
  if Key = 116 then Key := 13;
end;
procedure KeyPress(Sender: TObject; var Key: Char);
begin
  if Key = 'a' then Key := 'A';
  if Key = 'x' then Key := '';
end;
procedure Closing(Sender: TObject; var Action: Integer);
begin
  Action := Action + 1;
end;
procedure CloseQuery(Sender: TObject; var CanClose: Boolean);
begin
  CanClose := Log = '';
end;
procedure CanResize(Sender: TObject; var NewWidth, NewHeight: Integer; var Resize: Boolean);
begin
  Resize := NewWidth <= 800;
  if NewHeight < 100 then NewHeight := 100;
end;
procedure SenderOnly(Sender: TObject);
begin
  Log := Log + 'only;';
end;
procedure MoreThanGiven(Sender: TObject; var Key: Integer; Shift, More: Variant);
begin
  Log := Log + Format('more %d;', [VarType(More)]);
  Key := 0;
end;
begin
  Host.OnClick := 'Clicked';
  Host.OnMouseDown := 'MouseDown';
  Host.OnMouseMove := 'MouseMove';
  Host.OnKeyDown := 'KeyDown';
  Host.OnKeyPress := 'KeyPress';
  Host.OnClose := 'Closing';
  Host.OnCloseQuery := 'CloseQuery';
  Host.OnCanResize := 'CanResize';
  Other.OnKeyPress := 'SenderOnly';
  Other.OnClose := 'SenderOnly';
  Other.OnKeyDown := 'MoreThanGiven';
end.
)";

TEST_F(ScriptEvents, EachShapeGivesItsArgumentsAndTakesBackItsVarArguments) {
  RunScript(EventsScript);

  bool canClose = true;
  Host.OnCloseQuery(&Host, canClose);
  EXPECT_TRUE(canClose);

  Host.OnMouseDown(&Host, tbLeft, {tsShift}, 12, 34);
  Host.OnMouseDown(&Host, tbMiddle, {tsShift, tsCtrl}, 0, -1);
  Host.OnMouseMove(&Host, {tsAlt}, 5, 6);
  struct KeyCase {
    uint16_t key, after;
  };
  for (KeyCase c : {KeyCase{116, 13}, KeyCase{65, 65}}) {
    uint16_t key = c.key;
    Host.OnKeyDown(&Host, key, {tsCtrl});
    EXPECT_EQ(key, c.after);
  }
  EXPECT_EQ(Log(), "down 0 1 12 34;down 2 5 0 -1;move 2 5 6;key 116 4;key 65 4;");

  struct PressCase {
    char key, after;
  };
  for (PressCase c : {PressCase{'a', 'A'}, PressCase{'b', 'b'}, PressCase{'x', '\0'}}) {
    char key = c.key;
    Host.OnKeyPress(&Host, key);
    EXPECT_EQ(key, c.after) << c.key;
  }

  TEventTestAction action = taHide;
  Host.OnClose(&Host, action);
  EXPECT_EQ(action, taFree);
  Host.OnCloseQuery(&Host, canClose);
  EXPECT_FALSE(canClose);

  struct ResizeCase {
    int width, height;
    bool resize;
    int heightAfter;
  };
  for (ResizeCase c : {ResizeCase{640, 480, true, 480}, ResizeCase{900, 50, false, 100}}) {
    int width = c.width, height = c.height;
    bool resize = true;
    Host.OnCanResize(&Host, width, height, resize);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.heightAfter);
    EXPECT_EQ(resize, c.resize);
  }
}

TEST_F(ScriptEvents, ProceduresDeclaringFewerOrMoreParametersAndClicksWhileRunning) {
  RunScript(EventsScript);

  // Only Sender declared: the procedure runs and the var arguments stay as they were.
  char key = 'q';
  Other.OnKeyPress(&Other, key);
  EXPECT_EQ(key, 'q');
  TEventTestAction action = taHide;
  Other.OnClose(&Other, action);
  EXPECT_EQ(action, taHide);
  EXPECT_EQ(Log(), "only;only;");

  // A parameter past the event's arguments is Null (VarType 1), and the var ones still work.
  uint16_t code = 70;
  Other.OnKeyDown(&Other, code, {});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Log(), "only;only;more 1;");

  // The procedure raises the click again while it runs: it is not run a second time.
  Host.OnClick(&Host);
  EXPECT_EQ(Log(), "only;only;more 1;click;");
}

}  // namespace
