// Designators: the fast paths for variables, characters and array elements, the walk with
// recursion and macro arguments, and late binding.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptBuilders.h"
#include "ScriptTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "script/qs_classes.h"
#include "script/qs_procs.h"
#include "script/qs_script.h"
#include "support/RaisedMessage.h"

namespace {

class ScriptDesignators : public ::testing::Test {
protected:
  void SetUp() override {
    AddBaseTypes(Script);
    StringHelper = static_cast<TqsStringHelper*>(Script.Add(std::make_unique<TqsStringHelper>()));
  }

  TqsScript Script;
  TqsStringHelper* StringHelper = nullptr;
};

TEST_F(ScriptDesignators, CharactersAreReplacedInPlaceWithinTheText) {
  auto& s = static_cast<TqsStringVariable&>(*Script.Add(std::make_unique<TqsStringVariable>("s")));
  s.SetValue("hello");
  Script.AddVariable("v", "String", "hello");
  TqsCustomVariable& v = *Script.Find("v");
  // s[i] on a string variable takes the fast path; v[i] on another text walks.
  for (TqsCustomVariable* text : {static_cast<TqsCustomVariable*>(&s), &v}) {
    auto first = DesignatorOf(Script).Then(*text).Then(*StringHelper, ExprOf(Script, "1")).Done();
    EXPECT_EQ(first->Kind, text == &s ? TqsDesignatorKind::StringChar : TqsDesignatorKind::Walk);
    EXPECT_EQ(first->BaseType, fvtChar);
    first->SetValue("AB");
    EXPECT_EQ(text->GetValue().AsString(), "Aello");
    EXPECT_EQ(first->GetValue().AsString(), "A");
    for (const char* index : {"0", "6"}) {
      auto outside =
          DesignatorOf(Script).Then(*text).Then(*StringHelper, ExprOf(Script, index)).Done();
      EXPECT_EQ(MessageOf<ERangeError>([&] { outside->GetValue(); }), "Range check error");
      EXPECT_EQ(MessageOf<ERangeError>([&] { outside->SetValue("x"); }), "Range check error");
    }
    EXPECT_EQ(MessageOf<ERangeError>([&] { first->SetValue(""); }), "Range check error");
    EXPECT_EQ(text->GetValue().AsString(), "Aello");
  }
}

TEST_F(ScriptDesignators, ArrayElementsAreReadAndWrittenInTheStoredArray) {
  auto& a = *Script.Add(std::make_unique<TqsVariable>("a", "Array", fvtArray));
  auto& accessor = *Script.Add(std::make_unique<TqsArrayHelper>("", "Variant", fvtVariant, 2));
  a.LinkedEntry = &accessor;
  const int grid[] = {0, 2, 0, 3};
  a.SetValue(VarArrayCreate(grid, varVariant));
  auto element =
      DesignatorOf(Script).Then(a).Then(accessor, ExprOf(Script, "1"), ExprOf(Script, "2")).Done();
  EXPECT_EQ(element->Kind, TqsDesignatorKind::ArrayElement);
  element->SetValue("x");
  const int at[] = {1, 2}, other[] = {2, 1};
  EXPECT_EQ(a.StoredValue.GetElement(at).AsString(), "x");
  EXPECT_TRUE(VarIsEmpty(a.StoredValue.GetElement(other)));
  EXPECT_EQ(element->GetValue().AsString(), "x");

  const int fourD[] = {0, 1, 0, 1, 0, 1, 0, 1};
  a.SetValue(VarArrayCreate(fourD, varVariant));
  EXPECT_TRUE(VarIsNull(element->GetValue()));

  // A three-index accessor whose last two are optional reads a one-dimensional array.
  auto& loose = *Script.Add(std::make_unique<TqsArrayHelper>("", "Variant", fvtVariant, -1));
  EXPECT_EQ(loose.RequiredParamCount(), 1);
  a.LinkedEntry = &loose;
  a.SetValue(VarArrayOf({10, 20}));
  EXPECT_EQ(DesignatorOf(Script).Then(a).Then(loose, ExprOf(Script, "1")).Done()->GetValue(),
            Variant(20));
}

TEST_F(ScriptDesignators, RecursiveCallsKeepEachLevelsLocals) {
  // function Fact(n: Integer): Integer; var keep: Integer;
  // begin keep := n; if n <= 1 then Result := 1 else Result := keep * Fact(n - 1) end;
  auto& fact = static_cast<TqsProcVariable&>(
      *Script.Add(std::make_unique<TqsProcVariable>("Fact", "Integer", fvtInt, true, Script)));
  TqsScript& local = *fact.LocalScript;
  fact.AddParam(std::make_unique<TqsParamItem>("n", "Integer", fvtInt, false, false));
  auto& keep = *local.Add(std::make_unique<TqsVariable>("keep", "Integer", fvtInt));
  local.MainStatement().Add(AssignOf(local, keep, "n"));
  auto branch = std::make_unique<TqsIfStmt>(local, ExprOf(local, "n <= 1"));
  branch->Add(AssignOf(local, *fact.LinkedEntry, "1"));
  auto product = std::make_unique<TqsExpression>(local);
  product->PushDesignator(DesignatorOf(local).Then(keep).Done());
  product->PushOperator("*");
  product->PushDesignator(DesignatorOf(local).Then(fact, ExprOf(local, "n - 1")).Done());
  ASSERT_EQ(product->Complete(), "");
  branch->ElseList.Add(std::make_unique<TqsAssignmentStmt>(
      local, DesignatorOf(local).Then(*fact.LinkedEntry).Done(), std::move(product)));
  local.MainStatement().Add(std::move(branch));

  EXPECT_EQ(Script.CallFunction("Fact", VarArrayOf({5})).AsInteger(), 120);
  EXPECT_EQ(Script.CallFunction("Fact", VarArrayOf({1})).AsInteger(), 1);
  EXPECT_FALSE(fact.InProgress);
}

TEST_F(ScriptDesignators, MacroArgumentsArriveAsTheirSourceText) {
  Script.AddVariable("x", "Integer", 1);
  TqsMethodHelper& quote =
      *Script.AddMethod("macrofunction Quote(Expr: Variant): String",
                        [](TObject*, TClass, const std::string&, TqsMethodHelper& caller) {
                          return caller.GetParam(0);
                        });
  EXPECT_TRUE(quote.TakesSourceText);
  auto call = DesignatorOf(Script).Then(quote, ExprOf(Script, "x + 2")).Done();
  EXPECT_EQ(call->GetValue().AsString(), "x + 2");
}

TEST_F(ScriptDesignators, LateBoundChainsAreBuiltOnceAtTheirFirstUse) {
  Script.AddVariable("x", "Integer", 4);
  int builds = 0;
  TqsDesignator late(Script);
  late.LateBuilder = [&](TqsScript& script) {
    ++builds;
    return DesignatorOf(script).Then(*script.Find("x")).Done();
  };
  EXPECT_EQ(late.GetValue().AsInteger(), 4);
  EXPECT_EQ(late.Kind, TqsDesignatorKind::Variable);
  late.SetValue(6);
  EXPECT_EQ(Script.Find("x")->GetValue().AsInteger(), 6);
  EXPECT_EQ(builds, 1);

  // A build that fails is reported to the user of the designator and not tried again.
  TqsDesignator failing(Script);
  failing.LateBuilder = [&](TqsScript&) -> std::unique_ptr<TqsDesignator> {
    ++builds;
    throw Exception("Undeclared identifier: 'y'");
  };
  EXPECT_EQ(MessageOf<Exception>([&] { failing.GetValue(); }), "Undeclared identifier: 'y'");
  EXPECT_TRUE(VarIsNull(failing.GetValue()));
  EXPECT_EQ(builds, 2);
}

class ScriptCharacters : public ScriptFunctionTest {
protected:
  // The text a computation gives, or the message of the error it raises.
  template <typename F>
  static std::string Outcome(F&& compute) {
    try {
      return compute().AsString();
    } catch (const Exception& error) {
      return error.Message();
    }
  }
};

// A character of a text variable compared with a value (t[i] = ' ', the test of a scan) is read
// where it lies when the index is a variable and the value a text: it must give what the Variant
// rules give for the one-character text, as a condition and as a value, on the first run and on
// the later ones, and raise for an index outside the text as the general read does. Values that
// are no text go by the rules.
TEST_F(ScriptCharacters, ComparisonsOfACharacterGiveWhatTheVariantRulesGive) {
  struct Comparison {
    const char* text;
    bool (*holds)(const Variant&, const Variant&);
  };
  const Comparison comparisons[] = {
      {"=", [](const Variant& a, const Variant& b) { return a == b; }},
      {"<>", [](const Variant& a, const Variant& b) { return a != b; }},
      {"<", [](const Variant& a, const Variant& b) { return a < b; }},
      {"<=", [](const Variant& a, const Variant& b) { return a <= b; }},
      {">", [](const Variant& a, const Variant& b) { return a > b; }},
      {">=", [](const Variant& a, const Variant& b) { return a >= b; }},
  };
  // Each function answers the condition's outcome, then the value's, as "T" or "F".
  std::string source = "var T: String; C: Variant; I: Integer;\n";
  for (int k = 0; k < 6; ++k) {
    const std::string test = std::string("T[I] ") + comparisons[k].text + " C";
    source += "function F" + std::to_string(k) + ": String; var b: Boolean;\nbegin\n  if " + test +
              " then Result := 'T' else Result := 'F';\n  b := " + test +
              ";\n  if b then Result := Result + 'T' else Result := Result + 'F'\nend;\n";
  }
  Script.Lines.SetText(source + "begin end.");
  ASSERT_TRUE(Script.Compile()) << Script.ErrorMessage << " at " << Script.ErrorPosition;
  const std::string text =
      "aZ \xE9\xC9"
      "1,e";
  const Variant values[] = {"a", "A",  "z", " ",    "\xE9", "e", "E",    "1", "9",
                            ",", "aZ", "",  "\xFF", 1,      "1", Null(), 2.5};
  Script.SetVariable("T", text);
  for (const Variant& value : values) {
    Script.SetVariable("C", value);
    for (int k = 0; k < 6; ++k) {
      const std::string function = "F" + std::to_string(k);
      for (int i = 1; i <= int(text.size()); ++i) {
        Script.SetVariable("I", i);
        const Variant character = text.substr(size_t(i - 1), 1);
        const std::string expected =
            Outcome([&] { return Variant(comparisons[k].holds(character, value) ? "TT" : "FF"); });
        for (int run = 0; run < 2; ++run)
          EXPECT_EQ(Outcome([&] { return Script.CallFunction(function, Null()); }), expected)
              << "'" << character.AsString() << "' " << comparisons[k].text << " '"
              << VarToStr(value) << "'";
      }
      for (int outside : {0, int(text.size()) + 1, -1}) {
        Script.SetVariable("I", outside);
        EXPECT_EQ(MessageOf<ERangeError>([&] { Script.CallFunction(function, Null()); }),
                  "Range check error")
            << outside;
      }
    }
  }
}

}  // namespace
