// Host classes in a script: class entries and their members, registration of components,
// forms and functions, binding modules, objects the script owns, and weak object references.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScriptBuilders.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Published.h"
#include "script/qs_classes.h"
#include "script/qs_procs.h"
#include "script/qs_script.h"
#include "script/qs_sysfunctions.h"
#include "support/RaisedMessage.h"

namespace {

using TNotifyEvent = std::function<void(TObject* sender)>;

// Stands in for the forms library's form class, which the core never links.
class TForm : public TComponent {
public:
  using TComponent::TComponent;
  static TClass StaticClass() {
    return DefineClass<TForm, TComponent>("TForm", [](TClassBuilder<TForm>& c) {
      c.Prop("Caption", &TForm::Caption);
      c.Prop("Visible", &TForm::Visible);
      c.Prop("OnClick", &TForm::OnClick);
    });
  }
  TClass ClassType() const override { return StaticClass(); }

  std::string Caption;
  bool Visible = false;
  TNotifyEvent OnClick;
};

class TOrderForm : public TForm {
public:
  using TForm::TForm;
  static TClass StaticClass() {
    return DefineClass<TOrderForm, TForm>("TOrderForm", [](TClassBuilder<TOrderForm>&) {});
  }
  TClass ClassType() const override { return StaticClass(); }
};

class TCounter : public TPersistent {
public:
  static TClass StaticClass() {
    return DefineClass<TCounter, TPersistent>(
        "TCounter", [](TClassBuilder<TCounter>& c) { c.Prop("Value", &TCounter::Value); });
  }
  TClass ClassType() const override { return StaticClass(); }
  int Value = 0;
};

class TSubCounter : public TCounter {
public:
  static TClass StaticClass() {
    return DefineClass<TSubCounter, TCounter>("TSubCounter", [](TClassBuilder<TSubCounter>&) {});
  }
  TClass ClassType() const override { return StaticClass(); }
};

class ScriptClasses : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterClass(TForm::StaticClass());
    AddBaseTypes(Script);
    Script.AddType("TColor", fvtInt);
  }
  void TearDown() override { UnRegisterClass(TForm::StaticClass()); }

  TqsScript Script;
};

TEST_F(ScriptClasses, MembersAreRegisteredFromDeclarationsAndPublishedProperties) {
  TqsClassVariable& form = *Script.AddClass(TForm::StaticClass(), "TComponent");
  // A published Boolean is a Boolean member; the event is no member.
  ASSERT_NE(form.FindMember("visible"), nullptr);
  EXPECT_EQ(form.FindMember("Visible")->BaseType, fvtBool);
  EXPECT_EQ(form.FindMember("Caption")->BaseType, fvtString);
  EXPECT_EQ(form.FindMember("OnClick"), nullptr);
  EXPECT_EQ(form.FindMember("Name")->BaseType, fvtString);

  TqsMethodHelper& create = *form.AddConstructor("constructor Create", nullptr);
  EXPECT_EQ(create.EntryName, "Create");
  EXPECT_EQ(create.Count(), 0);
  EXPECT_EQ(create.TypeText, "Constructor");
  EXPECT_EQ(create.BaseType, fvtConstructor);
  TqsMethodHelper& owned = *form.AddConstructor("constructor Create(AOwner: TComponent)", nullptr);
  EXPECT_EQ(owned.Count(), 1);
  EXPECT_EQ(owned.Param(0)->EntryName, "AOwner");

  TqsMethodHelper& pixels =
      *form.AddIndexProperty("Pixels", "Integer, Integer", "TColor", nullptr, false);
  ASSERT_EQ(pixels.Count(), 2);
  EXPECT_EQ(pixels.Param(0)->EntryName, "p0");
  EXPECT_EQ(pixels.Param(1)->EntryName, "p1");
  EXPECT_EQ(pixels.Param(1)->BaseType, fvtInt);
  EXPECT_EQ(pixels.TypeText, "TColor");
  EXPECT_TRUE(pixels.IsIndexProperty);
  EXPECT_FALSE(pixels.ReadOnly);

  // Registering the class again answers the same entry; a subclass finds the ancestor's
  // members and takes over its default member.
  TqsMethodHelper& items = *form.AddDefaultProperty("Items", "Integer", "String", nullptr, true);
  EXPECT_EQ(Script.AddClass(TForm::StaticClass(), "TComponent"), &form);
  TqsClassVariable& order = *Script.AddClass(TOrderForm::StaticClass(), "TForm");
  EXPECT_EQ(order.FindMember("PIXELS"), &pixels);
  EXPECT_EQ(order.DefaultMember, &items);
  EXPECT_EQ(order.FindMember("Missing"), nullptr);
  // A name taken by something else is no class.
  Script.AddVariable("TCounter", "Integer", 1);
  EXPECT_EQ(Script.AddClass(TCounter::StaticClass(), ""), nullptr);
}

// The published properties become members only when the members are first read, yet still come
// first: a member declared before that under a property's name does not hide the property.
TEST_F(ScriptClasses, PublishedPropertiesPrecedeMembersDeclaredBeforeTheFirstLookup) {
  TqsClassVariable& form = *Script.AddClass(TForm::StaticClass(), "TComponent");
  TqsPropertyHelper& declared = *form.AddProperty("Caption", "String", nullptr);
  TqsMethodHelper& pixels =
      *form.AddIndexProperty("Pixels", "Integer, Integer", "TColor", nullptr, false);

  auto* caption = dynamic_cast<TqsPropertyHelper*>(form.FindMember("Caption"));
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(caption->ViaTypeInfo);
  EXPECT_NE(caption, &declared);
  EXPECT_EQ(caption->HostClass, TForm::StaticClass());
  EXPECT_EQ(form.FindMember("Pixels"), &pixels);
  ASSERT_GE(form.MemberCount(), 3);
  EXPECT_EQ(form.Member(form.MemberCount() - 2), &declared);
  EXPECT_EQ(form.Member(form.MemberCount() - 1), &pixels);
}

TEST_F(ScriptClasses, ClassEntriesMakeOwnedInstancesAndCastTheirArgument) {
  TqsClassVariable& counter = *Script.AddClass(TCounter::StaticClass(), "");
  Variant first = counter.GetValue();
  Variant second = counter.GetValue();
  ASSERT_EQ(first.Type(), varObject);
  TObject* object = first.AsObject();
  ASSERT_NE(dynamic_cast<TCounter*>(object), nullptr);
  EXPECT_NE(object, second.AsObject());
  // A class applied to a value is a type cast: the value passes unchanged, once.
  counter.Param(0)->SetValue(first);
  EXPECT_EQ(counter.GetValue().AsObject(), object);
  EXPECT_NE(counter.GetValue().AsObject(), object);

  // Owned until the script is cleared; a component given an owner belongs to its owner.
  TqsClassVariable& form = *Script.AddClass(TForm::StaticClass(), "");
  TComponent owner(nullptr);
  Variant adopted = form.GetValue();
  owner.InsertComponent(static_cast<TComponent*>(adopted.AsObject()));
  Variant dropped = form.GetValue();
  delete dropped.AsObject();  // a script that frees its object
  Script.Clear();
  EXPECT_EQ(first.AsObject(), nullptr);
  EXPECT_EQ(second.AsObject(), nullptr);
  EXPECT_EQ(adopted.AsObject(), owner.Components(0));

  EXPECT_THROW(Script.AddClass(ClassRecord<TStrings>(), "")->GetValue(), EAbstractError);
}

TEST_F(ScriptClasses, ComponentsAndFormsRegisterTheirClassAndOwnedComponents) {
  TOrderForm form(nullptr);
  form.SetName("OrderForm1");
  auto* button = new TForm(&form);
  button->SetName("Button1");
  auto* edit = new TForm(&form);
  edit->SetName("Edit1");
  Script.AddForm(form);
  TqsClassVariable* entry = Script.FindClass("TOrderForm");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->AncestorName, "TForm");
  ASSERT_NE(entry->FindMember("Edit1"), nullptr);
  EXPECT_EQ(entry->FindMember("Button1")->GetValue().AsObject(), button);
  EXPECT_EQ(entry->FindMember("Button1")->TypeText, "TForm");
  EXPECT_EQ(Script.Find("OrderForm1")->GetValue().AsObject(), &form);
  EXPECT_EQ(Script.Find("OrderForm1")->TypeText, "TOrderForm");
  delete edit;
  EXPECT_EQ(entry->FindMember("Edit1")->GetValue().AsObject(), nullptr);

  // Neither form, data module nor frame, and not registered: nothing at all.
  TComponent plain(nullptr);
  plain.SetName("Plain1");
  Script.AddComponent(plain);
  EXPECT_EQ(Script.Find("Plain1"), nullptr);
  EXPECT_EQ(Script.Find("TComponent"), nullptr);
}

TEST_F(ScriptClasses, HostFunctionsGetTheirOwnArgumentsAndWriteVarParametersBack) {
  std::vector<std::string> calls;
  int position = Script.AddMethodVariantParams(
      "function Swap(var a: Integer; b: Integer): Integer",
      [&](TObject* instance, TClass cls, const std::string& name, Variant& params) {
        calls.push_back(name + (instance || cls ? " with instance" : ""));
        params.PutElement(0, params.GetElement(1).AsInteger() * 10);
        return Variant(7);
      },
      "Tests", "");
  TqsMethodHelper& swap = *static_cast<TqsMethodHelper*>(Script.Items(position));
  EXPECT_EQ(swap.EntryName, "Swap");
  EXPECT_EQ(swap.DescriptionText, "Swap");
  EXPECT_EQ(swap.CategoryText, "Tests");

  // x := Swap(x, 4) through a designator: x receives 40 from the var parameter.
  TqsCustomVariable& x = *Script.Add(std::make_unique<TqsVariable>("x", "Integer", fvtInt));
  x.SetValue(1);
  auto call = DesignatorOf(Script).Then(swap, ExprOf(Script, "x"), ExprOf(Script, "4")).Done();
  EXPECT_EQ(call->GetValue().AsInteger(), 7);
  EXPECT_EQ(x.GetValue().AsInteger(), 40);
  EXPECT_EQ(calls, std::vector<std::string>{"SWAP"});

  // An entry-style handler that runs the same member again: the outer call keeps its own
  // arguments and instance.
  TqsClassVariable& counter = *Script.AddClass(TCounter::StaticClass(), "");
  TCounter outer, inner;
  std::vector<std::string> seen;
  TqsMethodHelper* add = nullptr;
  add = counter.AddMethod(
      "function Add(n: Integer): Integer",
      [&](TObject* instance, TClass cls, const std::string& name, TqsMethodHelper& caller) {
        EXPECT_EQ(cls, TCounter::StaticClass());
        EXPECT_EQ(name, "ADD");
        int n = caller.GetParam(0).AsInteger();
        if (n == 1) {
          add->InstanceValue = Variant(&inner);
          add->Param(0)->SetValue(2);
          add->GetValue();
        }
        seen.push_back(std::to_string(caller.GetParam(0).AsInteger()) +
                       (instance == &outer ? " outer" : " inner"));
        return Variant(n);
      });
  add->InstanceValue = Variant(&outer);
  add->Param(0)->SetValue(1);
  EXPECT_EQ(add->GetValue().AsInteger(), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"2 inner", "1 outer"}));

  // Instances are weak object references only.
  add->InstanceValue = 42;
  EXPECT_EQ(MessageOf<EInvalidCast>([&] { add->GetValue(); }), "Invalid class typecast");
  add->InstanceValue = Null();
  seen.clear();
  add->Param(0)->SetValue(3);
  add->GetValue();
  EXPECT_EQ(seen, std::vector<std::string>{"3 inner"});

  // More arguments than a call keeps in place: read, and the var parameter written back.
  TqsMethodHelper* sum = Script.AddMethod(
      "function Sum7(a: Integer; b: Integer; c: Integer; d: Integer; e: Integer; f: Integer; "
      "var g: Integer): Integer",
      [](TObject*, TClass, const std::string&, TqsMethodHelper& caller) {
        int total = 0;
        for (int i = 0; i < 7; ++i) total += caller.GetParam(i).AsInteger();
        caller.SetParam(6, total);
        return Variant(total);
      });
  for (int i = 0; i < 7; ++i) sum->Param(i)->SetValue(i + 1);
  EXPECT_EQ(sum->GetValue().AsInteger(), 28);
  EXPECT_EQ(sum->Param(6)->GetValue().AsInteger(), 28);
  EXPECT_EQ(sum->Param(5)->GetValue().AsInteger(), 6);
}

TEST_F(ScriptClasses, PropertiesReadThroughTypeInformationOrTheirHandlers) {
  TqsClassVariable& form = *Script.AddClass(TForm::StaticClass(), "");
  TForm form1(nullptr);
  form1.Caption = "Before";
  Script.AddObject("Form1", &form1);
  TqsCustomVariable& caption = *form.FindMember("Caption");
  auto read = DesignatorOf(Script).Then(*Script.Find("Form1")).Then(caption).Done();
  EXPECT_EQ(read->GetValue().AsString(), "Before");
  read->SetValue("After");
  EXPECT_EQ(form1.Caption, "After");

  // Booleans: 5 reads as true, 0 as false.
  Variant answer = 5;
  TqsPropertyHelper& ready =
      *form.AddProperty("Ready", "Boolean", [&](TObject*, TClass, const std::string& name) {
        EXPECT_EQ(name, "READY");
        return answer;
      });
  EXPECT_TRUE(ready.ReadOnly);
  auto readyOf = DesignatorOf(Script).Then(*Script.Find("Form1")).Then(ready).Done();
  EXPECT_EQ(readyOf->GetValue().Type(), varBoolean);
  EXPECT_TRUE(readyOf->GetValue().AsBoolean());
  answer = 0;
  EXPECT_FALSE(readyOf->GetValue().AsBoolean());

  // Strings[2] := 'x' reaches the handler as STRINGS.SET with (2, 'x'), each read of Strings[2]
  // as STRINGS.GET with 2 alone.
  std::vector<std::string> calls;
  form.AddIndexProperty(
      "Strings", "Integer", "String",
      [&](TObject* instance, TClass, const std::string& name, TqsMethodHelper& caller) {
        EXPECT_EQ(instance, &form1);
        calls.push_back(name + " " + VarToStr(caller.GetParam(0)) + " " +
                        VarToStr(caller.GetParam(1)));
        return Variant("got");
      },
      false);
  auto strings = DesignatorOf(Script)
                     .Then(*Script.Find("Form1"))
                     .Then(*form.FindMember("Strings"), ExprOf(Script, "2"))
                     .Done();
  strings->SetValue("x");
  EXPECT_EQ(strings->GetValue().AsString(), "got");
  EXPECT_EQ(strings->GetValue().AsString(), "got");
  EXPECT_EQ(calls,
            (std::vector<std::string>{"STRINGS.SET 2 x", "STRINGS.GET 2 ", "STRINGS.GET 2 "}));

  // Members after a value that is no object.
  Script.AddVariable("Number", "Integer", 3);
  auto wrong = DesignatorOf(Script).Then(*Script.Find("Number")).Then(caption).Done();
  EXPECT_EQ(MessageOf<EInvalidCast>([&] { wrong->GetValue(); }), "Invalid class typecast");
}

TEST_F(ScriptClasses, EventsBindScriptProceduresAndUnbindWhenTheAdapterGoes) {
  TqsClassVariable& form = *Script.AddClass(TForm::StaticClass(), "");
  TqsEventHelper& onClick = *form.AddEvent("OnClick");
  TForm form1(nullptr);
  Script.AddObject("Form1", &form1);
  auto& clicked = static_cast<TqsProcVariable&>(
      *Script.Add(std::make_unique<TqsProcVariable>("Form1Click", "", fvtVariant, false, Script)));
  clicked.AddParam(std::make_unique<TqsParamItem>("Sender", "TObject", fvtClass, false, false));
  std::vector<TObject*> senders;
  clicked.LocalScript->MainStatement().Add(std::make_unique<CodeStmt>(
      *clicked.LocalScript, "4:1",
      [&] { senders.push_back(clicked.LocalScript->Find("Sender")->GetValue().AsObject()); }));
  Script.AddVariable("NotAProc", "Integer", 1);

  auto event = DesignatorOf(Script).Then(*Script.Find("Form1")).Then(onClick).Done();
  EXPECT_EQ(event->GetValue().AsString(), "");
  event->SetValue("Form1Click");
  ASSERT_TRUE(form1.OnClick);
  form1.OnClick(&form1);
  EXPECT_EQ(senders, std::vector<TObject*>{&form1});
  event->SetValue("0");
  EXPECT_FALSE(form1.OnClick);
  EXPECT_EQ(MessageOf<Exception>([&] { event->SetValue("NotAProc"); }),
            "Event handler must be a procedure");
  EXPECT_EQ(MessageOf<Exception>([&] { event->SetValue("Nowhere"); }),
            "Event handler must be a procedure");

  // Clear frees the adapter, which unbinds the event it still holds.
  event->SetValue("Form1Click");
  ASSERT_TRUE(form1.OnClick);
  TForm other(nullptr);
  Script.AddObject("Other", &other);
  auto otherEvent = DesignatorOf(Script).Then(*Script.Find("Other")).Then(onClick).Done();
  otherEvent->SetValue("Form1Click");
  bool hostCode = false;
  other.OnClick = [&](TObject*) { hostCode = true; };  // the host rebinds: left alone
  Script.ClearItems(0x5000);
  EXPECT_TRUE(form1.OnClick);
  Script.Clear();
  EXPECT_FALSE(form1.OnClick);
  ASSERT_TRUE(other.OnClick);
  other.OnClick(&other);
  EXPECT_TRUE(hostCode);
}

TEST_F(ScriptClasses, TerminateFromABoundEventEndsTheMainLoop) {
  TqsClassVariable& form = *Script.AddClass(TForm::StaticClass(), "");
  TqsEventHelper& onClick = *form.AddEvent("OnClick");
  TForm form1(nullptr);
  Script.AddObject("Form1", &form1);
  auto& stop = static_cast<TqsProcVariable&>(
      *Script.Add(std::make_unique<TqsProcVariable>("Stop", "", fvtVariant, false, Script)));
  stop.LocalScript->MainStatement().Add(
      std::make_unique<CodeStmt>(*stop.LocalScript, "9:1", [&] { Script.Terminate(); }));
  DesignatorOf(Script).Then(*Script.Find("Form1")).Then(onClick).Done()->SetValue("Stop");

  // while True do begin n := n + 1; if n = 3 then Form1.OnClick fires end
  TqsCustomVariable& n = *Script.Add(std::make_unique<TqsVariable>("n", "Integer", fvtInt));
  n.SetValue(0);
  auto loop = std::make_unique<TqsWhileStmt>(Script, ExprOf(Script, "True"), "1:1");
  loop->Add(AssignOf(Script, n, "n + 1", "2:1"));
  loop->Add(std::make_unique<CodeStmt>(Script, "3:1", [&] {
    if (n.GetValue().AsInteger() == 3) form1.OnClick(&form1);
  }));
  Script.MainStatement().Add(std::move(loop));
  Script.Execute();
  EXPECT_EQ(n.GetValue().AsInteger(), 3);
  EXPECT_FALSE(Script.Running);
}

// Registers a class, a constant and a function into each script it is made for.
class TTestModule : public TqsRTTIModule {
public:
  explicit TTestModule(TqsScript& script) : TqsRTTIModule(script) {
    ++Made;
    script.AddClass(TCounter::StaticClass(), "")
        ->AddProperty("Double", "Integer", [](TObject* instance, TClass, const std::string&) {
          return Variant(static_cast<TCounter*>(instance)->Value * 2);
        });
    script.AddConst("Answer", "Integer", 42);
    script.AddMethodVariantParams("function Twice(n: Integer): Integer",
                                  [](TObject*, TClass, const std::string&, Variant& params) {
                                    return params.GetElement(0) * Variant(2);
                                  });
  }
  static std::unique_ptr<TqsRTTIModule> Create(TqsScript& script) {
    return std::make_unique<TTestModule>(script);
  }
  static inline int Made = 0;
};

TEST_F(ScriptClasses, BindingModulesSurviveClearUntilRemoved) {
  RegisterRTTIModule(TTestModule::Create);
  RegisterRTTIModule(TTestModule::Create);
  TTestModule::Made = 0;
  Script.AddRTTI();
  Script.AddRTTI();
  EXPECT_EQ(TTestModule::Made, 1);
  EXPECT_EQ(Script.Find("Answer")->OwnerTag, qsModuleTag);
  Script.AddVariable("Own", "Integer", 1);
  Script.Clear();
  EXPECT_NE(Script.FindClass("TCounter"), nullptr);
  EXPECT_NE(Script.Find("Twice"), nullptr);
  EXPECT_EQ(Script.Find("Own"), nullptr);
  EXPECT_EQ(Script.OwnerTag, qsNoTag);

  TCounter counter;
  counter.Value = 4;
  Script.AddObject("Counter1", &counter);
  auto doubled = DesignatorOf(Script)
                     .Then(*Script.Find("Counter1"))
                     .Then(*Script.FindClass("TCounter")->FindMember("Double"))
                     .Done();
  EXPECT_EQ(doubled->GetValue().AsInteger(), 8);

  Script.RemoveRTTI();
  EXPECT_EQ(Script.Find("Answer"), nullptr);
  EXPECT_EQ(Script.FindClass("TCounter"), nullptr);
  EXPECT_FALSE(Script.ModulesAdded);
  UnregisterRTTIModule(TTestModule::Create);
  Script.AddRTTI();
  EXPECT_EQ(Script.Find("Answer"), nullptr);
}

// Libraries start in building order, yet modules are made in the order of their ranks; a module
// without a rank goes last.
TEST(ScriptModuleList, ModulesKeepTheirRanksWhateverTheOrderTheyStartIn) {
  TqsRTTIModuleClass late = [](TqsScript& script) -> std::unique_ptr<TqsRTTIModule> {
    return std::make_unique<TqsRTTIModule>(script);
  };
  // A class of its own, so that the two makers can never be folded into one function.
  struct TEarlyModule : TqsRTTIModule {
    using TqsRTTIModule::TqsRTTIModule;
  };
  TqsRTTIModuleClass early = [](TqsScript& script) -> std::unique_ptr<TqsRTTIModule> {
    return std::make_unique<TEarlyModule>(script);
  };
  TqsRTTIModuleClass unranked = TTestModule::Create;
  RegisterRTTIModule(unranked);
  RegisterRTTIModule(late, qsReportRank);
  RegisterRTTIModule(early, qsServiceRank);
  RegisterRTTIModule(early, qsLastRank);
  const std::vector<TqsRTTIModuleClass>& list = RTTIModuleList();
  auto at = [&](TqsRTTIModuleClass module) {
    return std::find(list.begin(), list.end(), module) - list.begin();
  };
  // The program's own modules of those ranks stay where they are; the early one follows the
  // built-in functions and comes before the report's rank.
  EXPECT_EQ(at(&TqsSysFunctions::Create), 0);
  EXPECT_GT(at(early), 0);
  EXPECT_LT(at(early), at(late));
  EXPECT_LT(at(late), at(unranked));
  EXPECT_EQ(at(unranked), std::ssize(list) - 1);
  for (TqsRTTIModuleClass module : {unranked, late, early}) UnregisterRTTIModule(module);
  EXPECT_EQ(at(early), std::ssize(list));
}

TEST_F(ScriptClasses, TheScriptIsAComponentWithPublishedSourceAndLanguage) {
  TComponent owner(nullptr);
  auto* script = new TqsScript(&owner);
  EXPECT_EQ(script->Owner(), &owner);
  EXPECT_EQ(GetPropValue(script, "SyntaxType").AsString(), "PascalScript");
  TStringList source;
  source.Add("begin end.");
  SetObjectProp(script, "Lines", &source);
  EXPECT_EQ(script->Lines.Get(0), "begin end.");
  EXPECT_EQ(script->IncludeFolders.Count(), 1);
}

}  // namespace
