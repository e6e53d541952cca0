// The script's entry table and host registration, the values entries store, and constant texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "script/qs_entries.h"
#include "script/qs_script.h"
#include "script/qs_types.h"
#include "support/RaisedMessage.h"

namespace {

// A script that knows the basic type names, as the built-in module registers them.
class ScriptEntries : public ::testing::Test {
protected:
  void SetUp() override {
    Script.OwnerTag = qsModuleTag;
    Script.AddType("Integer", fvtInt);
    Script.AddType("String", fvtString);
    Script.AddType("Variant", fvtVariant);
    Script.OwnerTag = qsNoTag;
  }

  Variant ValueOf(const TqsScript& script, const char* name) {
    TqsCustomVariable* entry = script.Find(name);
    return entry ? entry->GetValue() : Variant("(none)");
  }

  TqsScript Script;
};

TEST_F(ScriptEntries, LookupFindsTheLastAddedThenTheParents) {
  Script.Add(std::make_unique<TqsVariable>("x", "", fvtVariant))->SetValue(1);
  Script.Add(std::make_unique<TqsVariable>("X", "", fvtVariant))->SetValue(2);
  EXPECT_EQ(ValueOf(Script, "x").AsInteger(), 2);

  TqsScript local;
  local.ParentScript = &Script;
  EXPECT_EQ(ValueOf(local, "X").AsInteger(), 2);
  EXPECT_EQ(local.FindLocal("x"), nullptr);
  local.Add(std::make_unique<TqsVariable>("x", "", fvtVariant))->SetValue(3);
  EXPECT_EQ(ValueOf(local, "x").AsInteger(), 3);
  EXPECT_EQ(ValueOf(Script, "x").AsInteger(), 2);

  // An existing name anywhere up the chain is kept as it is.
  local.AddConst("x", "Integer", 9);
  local.AddVariable("Integer", "Integer", 9);
  EXPECT_EQ(ValueOf(local, "x").AsInteger(), 3);
  EXPECT_EQ(local.FindLocal("Integer"), nullptr);
  // SetVariable writes a found entry, else adds a Variant variable.
  local.SetVariable("X", "y");
  local.SetVariable("fresh", 7.5);
  EXPECT_EQ(ValueOf(local, "x").AsString(), "y");
  EXPECT_EQ(ValueOf(local, "fresh").AsDouble(), 7.5);
  EXPECT_EQ(local.FindLocal("fresh")->BaseType, fvtVariant);
}

// The table read by position while entries come and go: in name order without regard to case,
// the newest first among one name, whether the adds came before the last read or after it.
TEST_F(ScriptEntries, PositionsFollowNamesWithTheNewestFirstAcrossAddsAndRemovals) {
  const auto names = [this] {
    std::string listed;
    for (int i = 0; i < Script.Count(); ++i)
      listed += Script.Items(i)->EntryName + "=" + VarToStr(Script.Items(i)->StoredValue) + " ";
    return listed;
  };
  const auto add = [this](const char* name, int value, TqsOwnerTag owner) {
    auto entry = std::make_unique<TqsVariable>(name, "", fvtVariant);
    entry->SetValue(value);
    Script.OwnerTag = owner;
    return Script.Add(std::move(entry));
  };
  add("b", 1, qsNoTag);
  add("Zed", 2, 7);
  add("a", 3, qsNoTag);
  EXPECT_EQ(names(), "a=3 b=1 Integer= String= Variant= Zed=2 ");
  TqsCustomVariable* capital = add("A", 4, 7);
  add("B", 5, qsNoTag);
  add("a", 6, qsNoTag);
  EXPECT_EQ(Script.Find("A")->StoredValue.AsInteger(), 6);
  EXPECT_EQ(names(), "a=6 A=4 a=3 B=5 b=1 Integer= String= Variant= Zed=2 ");

  // A removal in the ordered part and one among the entries added since the last read.
  add("c", 7, qsNoTag);
  EXPECT_NE(Script.Remove(Script.Find("a")), nullptr);
  EXPECT_NE(Script.Remove(Script.Find("c")), nullptr);
  EXPECT_EQ(Script.Remove(Script.Find("c")), nullptr);
  EXPECT_EQ(Script.Find("a"), capital);
  add("b", 8, qsNoTag);
  Script.ClearItems(7);
  EXPECT_EQ(Script.Find("a")->StoredValue.AsInteger(), 3);
  EXPECT_EQ(Script.Find("Zed"), nullptr);
  EXPECT_EQ(names(), "a=3 b=8 B=5 b=1 Integer= String= Variant= ");
}

TEST_F(ScriptEntries, EnumerationsAndSetsNumberTheirNames) {
  Script.AddEnum("TAlign", "alLeft, alRight , alTop");
  Script.AddEnumSet("TStyles", "alLeft, alRight , alTop");
  struct Case {
    const char* name;
    int64_t value;
  };
  // The set's constants were added last, so they hide the enumeration's.
  for (const Case& c : std::vector<Case>{{"alLeft", 1}, {"alRight", 2}, {"alTop", 4}}) {
    TqsCustomVariable* entry = Script.Find(c.name);
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->GetValue().AsInt64(), c.value) << c.name;
    EXPECT_EQ(entry->TypeText, "TStyles");
    EXPECT_TRUE(entry->ReadOnly);
  }
  Script.ClearItems(qsNoTag);
  Script.AddEnum("TAlign", "alLeft, alRight , alTop");
  EXPECT_EQ(ValueOf(Script, "alLeft").AsInteger(), 0);
  EXPECT_EQ(ValueOf(Script, "alRight").AsInteger(), 1);
  EXPECT_EQ(ValueOf(Script, "alTop").AsInteger(), 2);
  EXPECT_EQ(Script.Find("TAlign")->BaseType, fvtEnum);
  EXPECT_TRUE(VarIsNull(ValueOf(Script, "TAlign")));
  // A constant ignores what is stored into it.
  Script.Find("alTop")->SetValue(7);
  EXPECT_EQ(ValueOf(Script, "alTop").AsInteger(), 2);
}

TEST_F(ScriptEntries, VariablesConvertToTheirBaseType) {
  TqsVariable number("n", "Integer", fvtInt);
  EXPECT_TRUE(VarIsNull(number.GetValue()));
  number.SetValue("12");
  EXPECT_EQ(number.GetValue().Type(), varInteger);
  EXPECT_EQ(number.GetValue().AsInteger(), 12);
  EXPECT_THROW(number.SetValue("twelve"), Exception);
  EXPECT_EQ(number.GetValue().AsInteger(), 12);

  TqsStringVariable text("s");
  text.SetValue(35);
  EXPECT_EQ(text.GetValue().Type(), varString);
  EXPECT_EQ(text.GetValue().AsString(), "35");

  // The host's read hook: Null leaves the stored value visible, a value hides it unchanged.
  Variant answer = Null();
  Script.OnGetVarValue = [&](const std::string& name, TqsVarType type, const Variant& old) {
    EXPECT_EQ(name, "Hooked");
    EXPECT_EQ(type, fvtInt);
    EXPECT_EQ(old.AsInteger(), 5);
    return answer;
  };
  Script.AddVariable("Hooked", "Integer", 5);
  EXPECT_EQ(ValueOf(Script, "hooked").AsInteger(), 5);
  answer = 8;
  EXPECT_EQ(ValueOf(Script, "hooked").AsInteger(), 8);
  EXPECT_EQ(Script.Find("hooked")->StoredValue.AsInteger(), 5);
}

TEST_F(ScriptEntries, ClearKeepsModuleEntriesAndClearItemsTakesOneOwner) {
  TqsOwnerTag report = 0x1000;
  Script.OwnerTag = report;
  Script.AddVariable("Report1", "Variant", 1);
  Script.OwnerTag = qsNoTag;
  Script.AddVariable("Own", "Variant", 2);
  Script.AddCodeLine("", "3:5");
  Script.ErrorMessage = "old";

  Script.ClearItems(report);
  EXPECT_EQ(Script.Find("Report1"), nullptr);
  EXPECT_NE(Script.Find("Own"), nullptr);
  EXPECT_FALSE(Script.IsExecutableLine(3, ""));
  EXPECT_EQ(Script.ErrorMessage, "old");

  // Entries of the script between the module's, by name: those of the module close up in order.
  for (const char* name : {"Jot", "Strand", "Value"}) Script.AddVariable(name, "Variant", 3);
  Script.Clear();
  EXPECT_EQ(Script.Find("Own"), nullptr);
  EXPECT_EQ(Script.Find("Strand"), nullptr);
  EXPECT_EQ(Script.Count(), 3);
  for (const char* name : {"Integer", "String", "Variant"})
    EXPECT_NE(Script.FindLocal(name), nullptr) << name;
  EXPECT_EQ(Script.ErrorMessage, "");
}

TEST_F(ScriptEntries, RunLinesReachTheNearestHandlerWithTheNotifyingScript) {
  TqsScript local;
  local.ParentScript = &Script;
  local.NotifyRunLine("", "1:1");  // nobody listens: nothing happens
  std::vector<std::string> calls;
  Script.OnRunLine = [&](TqsScript& sender, const std::string& unit, const std::string& pos) {
    calls.push_back(std::string(&sender == &local ? "local " : "main ") + unit + "@" + pos);
  };
  local.NotifyRunLine("", "2:3");
  Script.NotifyRunLine("lib", "4:1");
  local.OnRunLine = [&](TqsScript&, const std::string&, const std::string& pos) {
    calls.push_back("own " + pos);
  };
  local.NotifyRunLine("", "5:1");
  EXPECT_EQ(calls, (std::vector<std::string>{"local @2:3", "main lib@4:1", "own 5:1"}));

  Script.AddCodeLine("", "12:3");
  Script.AddCodeLine("lib", "7:1");
  EXPECT_TRUE(Script.IsExecutableLine(12, ""));
  EXPECT_FALSE(Script.IsExecutableLine(7, ""));
  EXPECT_TRUE(Script.IsExecutableLine(7, "lib"));
}

// Statements skip the search for a hook while none is set anywhere: a hook set aside and put
// back (as Evaluate does), copied or moved is still heard, and once all are cleared none counts.
TEST_F(ScriptEntries, RunLineHooksAreHeardAfterBeingSetAsideCopiedAndMoved) {
  std::vector<std::string> calls;
  Script.OnRunLine = [&](TqsScript&, const std::string&, const std::string& pos) {
    calls.push_back(pos);
  };
  {
    TqsRunLineEvent saved = std::exchange(Script.OnRunLine, nullptr);
    Script.NotifyRunLine("", "1:1");
    Script.OnRunLine = std::move(saved);
  }
  Script.NotifyRunLine("", "2:1");
  { TqsRunLineEvent copy = Script.OnRunLine; }
  Script.NotifyRunLine("", "3:1");
  {
    TqsScript other;
    other.OnRunLine = Script.OnRunLine;
    TqsRunLineEvent moved = std::move(other.OnRunLine);
    other.OnRunLine = std::move(moved);
    other.OnRunLine = nullptr;
  }
  Script.NotifyRunLine("", "4:1");
  Script.OnRunLine = nullptr;
  Script.NotifyRunLine("", "5:1");
  EXPECT_EQ(calls, (std::vector<std::string>{"2:1", "3:1", "4:1"}));
  EXPECT_FALSE(TqsRunLineEvent::AnySet());
}

// A declaration as "name(result base type) macro? : param[var][=default]..." for comparison.
std::string Described(const TqsCustomVariable& routine) {
  std::string text = routine.EntryName + "(" + routine.TypeText + " " +
                     std::to_string(int(routine.BaseType)) + ")" +
                     (routine.TakesSourceText ? " macro" : "") + ":";
  for (int i = 0; i < routine.Count(); ++i) {
    const TqsParamItem& param = *routine.Param(i);
    text += " " + param.EntryName + "/" + param.TypeText;
    if (param.ByReference) text += " var";
    if (param.Optional) text += "=" + VarToStr(param.DefaultValue);
  }
  return text + " required " + std::to_string(routine.RequiredParamCount());
}

TEST_F(ScriptEntries, DeclarationTextsBecomeRoutinesWithParameters) {
  Script.AddType("Boolean", fvtBool);
  Script.AddConst("Ten", "Integer", 10);
  struct Case {
    const char* text;
    const char* routine;
  };
  for (const Case& c : std::vector<Case>{
           {"function Copy(s: String; from, count: Integer): String",
            "Copy(String 4): s/String from/Integer count/Integer required 3"},
           {"procedure Inc(var i: Integer; incr: Integer = 1)",
            "Inc( 5): i/Integer var incr/Integer=1 required 1"},
           {"function F(a, b: Integer = 2): Integer",
            "F(Integer 0): a/Integer b/Integer=2 required 1"},
           {"procedure P(x: Integer = Null; y: Integer = Ten; z: Variant = Unknown)",
            "P( 5): x/Integer y/Integer=10 z/Variant required 2"},
           {"procedure N(const s: String = 'a b'; d: Integer = -3)",
            "N( 5): s/String=a b d/Integer=-3 required 0"},
           {"macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant",
            "IIF(Variant 7) macro: Expr/Boolean TrueValue/Variant FalseValue/Variant required 3"},
           {"function Create: Constructor", "Create(Constructor 5): required 0"},
           {"procedure Loose(a, b)", "Loose( 5): required 0"}}) {
    EXPECT_EQ(Described(*ParseDeclarationSyntax(c.text, Script)), c.routine) << c.text;
  }
  EXPECT_THROW(ParseDeclarationSyntax("procedure Bad(n: Integer = $FFFFFFFFFFFFFFFFFF)", Script),
               EConvertError);
}

TEST(ScriptConstants, TextsBecomeTheirValues) {
  struct Case {
    const char* text;
    TVarType type;
    const char* shown;
  };
  for (const Case& c : std::vector<Case>{{"", varNull, ""},
                                         {"'it''s'", varString, "it''s"},
                                         {"2147483647", varInteger, "2147483647"},
                                         {"2147483648", varInt64, "2147483648"},
                                         {"$FF", varInteger, "255"},
                                         {"-5", varInteger, "-5"}}) {
    Variant value = ConstantTextToVariant(c.text);
    EXPECT_EQ(value.Type(), c.type) << c.text;
    EXPECT_EQ(VarToStr(value), c.shown) << c.text;
  }
  // A float reads with "." whatever the decimal separator is.
  Variant half = ConstantTextToVariant("12.5");
  EXPECT_EQ(half.Type(), varDouble);
  EXPECT_EQ(half.AsDouble(), 12.5);
  EXPECT_THROW(ConstantTextToVariant("12x"), EConvertError);
}

}  // namespace
