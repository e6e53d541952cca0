// Events bound by name to generic handlers, as the script engine and the designer bind them:
// identity kept through get-after-set, arguments as Variants with var parameters written back,
// C++ code told apart from handlers, the parameter lists, the errors, and handlers whose owner
// is gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Fixtures.h"
#include "platform/rtti/Published.h"

namespace {

using TNotifyEvent = std::function<void(TObject*)>;

class TEventTestButton;
using TFormatEvent = std::function<void(TEventTestButton* sender, const std::string& prefix,
                                        std::string& text, TTestAlign& align, int width)>;

// One event of each shape that occurs: a notification, a var Boolean, one with a parameter of
// its own class, a const reference, a var string, a var enumeration and a value parameter, and
// an error handler given the exception with a var Variant.
class TEventTestButton : public TComponent {
public:
  using TComponent::TComponent;
  static TClass StaticClass() {
    return DefineClass<TEventTestButton, TComponent>(
        "TEventTestButton", [](TClassBuilder<TEventTestButton>& c) {
          c.Prop("Caption", &TEventTestButton::Caption);
          c.Prop("OnClick", &TEventTestButton::OnClick);
          c.Prop("OnBeforePrint", &TEventTestButton::OnBeforePrint);
          c.Prop("OnFormat", &TEventTestButton::OnFormat);
          c.Prop("OnError", &TEventTestButton::OnError);
          c.Prop("OnDone", &TEventTestButton::DoneEvent);
          c.Prop("OnKey", &TEventTestButton::OnKey);
        });
  }
  TClass ClassType() const override { return StaticClass(); }
  const TNotifyEvent& DoneEvent() const { return OnDone; }

  std::string Caption;
  TNotifyEvent OnClick;
  std::function<void(TObject* sender, bool& printIt)> OnBeforePrint;
  TFormatEvent OnFormat;
  std::function<void(TObject* sender, Exception& e, Variant& result)> OnError;
  TNotifyEvent OnDone;
  std::function<void(TObject* sender, char& key, TTestFontStyles shift)> OnKey;
};

TEventHandlerPtr MakeHandler(const std::string& name, const TObject* owner, TEventCode code) {
  return std::make_shared<TEventHandler>(name, owner, std::move(code));
}

}  // namespace

TEST(Events, BindGetAndClearByNameKeepTheHandlersIdentity) {
  TEventTestButton button(nullptr);
  TEventTestButton script(nullptr);
  for (const char* event : {"OnClick", "onbeforeprint", "OnFormat"}) {
    SCOPED_TRACE(event);
    EXPECT_EQ(GetEventHandler(&button, event), nullptr);
    EXPECT_FALSE(IsMethodPropAssigned(&button, event));

    TEventHandlerPtr handler = MakeHandler("Button1Click", &script, [](std::span<Variant>) {});
    SetEventHandler(&button, event, handler);
    TEventHandlerPtr bound = GetEventHandler(&button, event);
    EXPECT_EQ(bound, handler);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->Name(), "Button1Click");
    EXPECT_EQ(bound->Owner(), &script);
    EXPECT_TRUE(IsMethodPropAssigned(&button, event));

    SetEventHandler(&button, event, nullptr);
    EXPECT_FALSE(IsMethodPropAssigned(&button, event));
    EXPECT_EQ(GetEventHandler(&button, event), nullptr);
  }
  EXPECT_FALSE(button.OnClick || button.OnBeforePrint || button.OnFormat);

  // Plain C++ code is assigned but has no handler; binding a handler replaces it.
  bool codeRan = false;
  button.OnClick = [&](TObject*) { codeRan = true; };
  EXPECT_TRUE(IsMethodPropAssigned(&button, "OnClick"));
  EXPECT_EQ(GetEventHandler(&button, "OnClick"), nullptr);
  int calls = 0;
  SetEventHandler(&button, "OnClick", MakeHandler("Click", nullptr, [&](auto) { ++calls; }));
  button.OnClick(&button);
  EXPECT_FALSE(codeRan);

  // The typed access of C++ callers reaches a bound handler too.
  const TPropInfo* onClick = GetPropInfo(&button, "OnClick");
  GetMethodProp<TNotifyEvent>(&button, onClick)(nullptr);
  EXPECT_EQ(calls, 2);
  SetMethodProp(&button, onClick, TNotifyEvent([&](TObject*) { codeRan = true; }));
  EXPECT_EQ(GetEventHandler(&button, onClick), nullptr);
}

TEST(Events, HandlersSeeTheArgumentsAndWriteVarParametersBack) {
  TEventTestButton button(nullptr);
  std::vector<Variant> seen;
  auto record = [&](std::span<Variant> args) { seen.assign(args.begin(), args.end()); };

  SetEventHandler(&button, "OnClick", MakeHandler("Click", nullptr, record));
  button.OnClick(&button);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Type(), varObject);
  EXPECT_EQ(seen[0].AsObject(), &button);

  SetEventHandler(&button, "OnBeforePrint", MakeHandler("BeforePrint", nullptr, [&](auto args) {
    record(args);
    args[1] = Variant(false);
  }));
  bool printIt = true;
  button.OnBeforePrint(&button, printIt);
  EXPECT_FALSE(printIt);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[1] == Variant(true));

  SetEventHandler(&button, "OnFormat", MakeHandler("Format", nullptr, [&](auto args) {
    record(args);
    args[1] = Variant("changed");
    args[2] = args[1] + args[2];
    args[3] = Variant("taCenter");
    args[4] = Variant(99);
  }));
  std::string prefix = ">", text = "abc";
  TTestAlign align = taRightJustify;
  button.OnFormat(&button, prefix, text, align, 8);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].AsObject(), &button);
  EXPECT_EQ(seen[3].Type(), varInteger);
  EXPECT_EQ(seen[3].AsInteger(), int(taRightJustify));
  EXPECT_EQ(seen[4].AsInteger(), 8);
  EXPECT_EQ(prefix, ">");
  EXPECT_EQ(text, "changedabc");
  EXPECT_EQ(align, taCenter);

  SetEventHandler(&button, "OnError", MakeHandler("Error", nullptr, [&](auto args) {
    record(args);
    args[1] = Variant("ignored");
    args[2] = VarArrayOf({args[2], Variant(1.5)});
  }));
  EConvertError error("bad date");
  Variant result = Null();
  button.OnError(&button, error, result);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[1] == Variant("bad date"));
  EXPECT_EQ(error.Message(), "bad date");
  ASSERT_TRUE(VarIsArray(result));
  EXPECT_TRUE(VarIsNull(result.GetElement(0)));
  EXPECT_TRUE(result.GetElement(1) == Variant(1.5));
}

TEST(Events, CharactersTravelAsOneCharacterTextsAndSetsAsTheirBits) {
  TEventTestButton button(nullptr);
  Variant written;
  std::vector<Variant> seen;
  SetEventHandler(&button, "OnKey", MakeHandler("Key", nullptr, [&](auto args) {
    seen.assign(args.begin(), args.end());
    args[1] = written;
  }));
  struct Case {
    Variant written;
    char key;
  };
  const Case cases[] = {
      {Variant("A"), 'A'}, {Variant("xyz"), 'x'}, {Variant(""), '\0'}, {Variant(66), 'B'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(VarToStr(c.written));
    written = c.written;
    char key = 'a';
    button.OnKey(&button, key, TTestFontStyles{fsBold, fsUnderline});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[1] == Variant("a"));
    EXPECT_EQ(seen[2].AsInteger(), 5);
    EXPECT_EQ(key, c.key);
  }
  written = Variant(256);
  char key = 'a';
  EXPECT_EQ(MessageOf([&] { button.OnKey(&button, key, {}); }), "Invalid property value");
  EXPECT_EQ(key, 'a');
}

TEST(Events, ValuesAVarParameterCannotHoldRaiseAndLeaveItAlone) {
  TEventTestButton button(nullptr);
  struct Case {
    Variant written;
    const char* message;
  };
  const Case cases[] = {
      {Variant("taNone"), "Invalid property element: taNone"},
      {Variant(3), "Invalid property value"},
      {Variant(-1), "Invalid property value"},
      {Variant(&button), "Could not convert variant of type (Object) into type (Int64)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SetEventHandler(&button, "OnFormat",
                    MakeHandler("Format", nullptr, [&](auto args) { args[3] = c.written; }));
    std::string text;
    TTestAlign align = taRightJustify;
    EXPECT_EQ(MessageOf([&] { button.OnFormat(&button, "", text, align, 0); }), c.message);
    EXPECT_EQ(align, taRightJustify);
  }
}

TEST(Events, ClassesListTheirEventsWithParameterTypes) {
  TClass cls = TEventTestButton::StaticClass();
  struct Expected {
    const char* name;
    std::vector<TEventParam> params;
  };
  const Expected events[] = {
      {"OnBeforePrint", {{"TObject", false}, {"Boolean", true}}},
      {"OnClick", {{"TObject", false}}},
      {"OnDone", {{"TObject", false}}},
      {"OnError", {{"TObject", false}, {"Exception", false}, {"Variant", true}}},
      {"OnFormat",
       {{"TEventTestButton", false},
        {"String", false},
        {"String", true},
        {"TTestAlign", true},
        {"Integer", false}}},
      {"OnKey", {{"TObject", false}, {"Char", true}, {"set of TTestFontStyle", false}}},
  };
  std::vector<const TPropInfo*> listed = GetPropList(cls, TTypeKinds{tkMethod});
  ASSERT_EQ(listed.size(), std::size(events));
  for (size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(events[i].name);
    EXPECT_EQ(listed[i]->Name(), events[i].name);
    EXPECT_EQ(GetEventParams(listed[i]), events[i].params);
  }
  EXPECT_EQ(GetEventParams(GetPropInfo(TTestView::StaticClass(), "OnClick")),
            (std::vector<TEventParam>{{"TObject", false}}));
}

TEST(Events, WrongNamesKindsAndReadOnlyEventsRaise) {
  TEventTestButton button(nullptr);
  TEventHandlerPtr handler = MakeHandler("Click", nullptr, [](auto) {});
  struct Case {
    std::function<void()> action;
    const char* message;
  };
  const Case cases[] = {
      {[&] { GetEventHandler(&button, "OnClik"); }, "Property OnClik does not exist"},
      {[&] { SetEventHandler(&button, "OnNothing", handler); },
       "Property OnNothing does not exist"},
      {[&] { SetEventHandler(&button, "OnNothing", nullptr); },
       "Property OnNothing does not exist"},
      {[&] { IsMethodPropAssigned(&button, "Click"); }, "Property Click does not exist"},
      {[&] { SetEventHandler(&button, "Caption", handler); }, "Invalid property type: String"},
      {[&] { GetEventHandler(&button, "Caption"); }, "Invalid property type: String"},
      {[&] { GetEventParams(GetPropInfo(&button, "Caption")); }, "Invalid property type: String"},
      {[&] { SetEventHandler(&button, "OnDone", handler); }, "Property is read-only"},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageOf(c.action), c.message);
  EXPECT_EQ(GetEventHandler(&button, "OnDone"), nullptr);
}

TEST(Events, HandlersNeverRunDanglingWhetherReleasedUnboundOrOrphaned) {
  TEventTestButton button(nullptr);
  auto script = std::make_unique<TEventTestButton>(nullptr);
  script->Caption = "script";
  std::vector<std::string> calls;
  TEventHandlerPtr handler =
      MakeHandler("Button1Click", script.get(),
                  [&, owner = script.get()](auto) { calls.push_back(owner->Caption); });
  std::weak_ptr<TEventHandler> watch = handler;
  SetEventHandler(&button, "OnClick", handler);
  handler.reset();

  button.OnClick(&button);
  EXPECT_EQ(calls, std::vector<std::string>{"script"});

  script.reset();
  button.OnClick(&button);
  EXPECT_EQ(calls.size(), 1u);
  TEventHandlerPtr bound = GetEventHandler(&button, "OnClick");
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound->Owner(), nullptr);
  bound.reset();

  SetEventHandler(&button, "OnClick", nullptr);
  EXPECT_TRUE(watch.expired());

  // A handler that unbinds itself, as a script may, finishes its call and its write-back.
  std::string last;
  SetEventHandler(&button, "OnBeforePrint",
                  MakeHandler("Once", nullptr, [&, name = std::string("Once")](auto args) {
                    SetEventHandler(&button, "OnBeforePrint", nullptr);
                    last = name;
                    args[1] = Variant(false);
                  }));
  bool printIt = true;
  button.OnBeforePrint(&button, printIt);
  EXPECT_EQ(last, "Once");
  EXPECT_FALSE(printIt);
  EXPECT_FALSE(IsMethodPropAssigned(&button, "OnBeforePrint"));
}
