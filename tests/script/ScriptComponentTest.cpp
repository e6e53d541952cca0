// The script as a component end to end: Evaluate, calls with var parameters, Clear and
// recompiling, the binding modules with a host module of the service's kind, and the
// built-in functions run through scripts, dates and rounding checked against python3.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "script/qs_ole.h"
#include "script/qs_script.h"
#include "script/qs_sysfunctions.h"
#include "script/qs_tools.h"
#include "support/RaisedMessage.h"

namespace {

// A host module like the service's: one function that tells whether a file exists.
struct FileCheckCall {
  std::string Name;
  int ParamCount = -1;
};
FileCheckCall LastFileCheck;

class TFileCheckModule : public TqsRTTIModule {
public:
  explicit TFileCheckModule(TqsScript& script) : TqsRTTIModule(script) {
    ++Instances;
    script.AddMethodVariantParams(
        "function ExisteArquivo(S: String): Boolean",
        [](TObject*, TClass, const std::string& name, Variant& params) {
          LastFileCheck = {name, VarArrayHighBound(params) - VarArrayLowBound(params) + 1};
          return Variant(FileExists(params.GetElement(0).AsString()));
        },
        "Funções Especiais", "Verifica se arquivo existe");
  }
  ~TFileCheckModule() override { --Instances; }
  static std::unique_ptr<TqsRTTIModule> Create(TqsScript& script) {
    return std::make_unique<TFileCheckModule>(script);
  }
  static inline int Instances = 0;
};

class ScriptComponent : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterScriptLanguages();
    RegisterRTTIModule(&TFileCheckModule::Create);
    Script.AddRTTI();
  }
  void TearDown() override {
    UnregisterRTTIModule(&TFileCheckModule::Create);
    UnregisterScriptLanguages();
  }

  void CompileOrFail(const std::string& source) {
    Script.Lines.SetText(source);
    ASSERT_TRUE(Script.Compile()) << Script.ErrorMessage << " at " << Script.ErrorPosition;
  }

  TqsScript Script;
};

TEST_F(ScriptComponent, EvaluateGivesValuesOrTheCompileError) {
  EXPECT_EQ(Script.Evaluate("1+2").AsInteger(), 3);
  EXPECT_FALSE(Script.EvaluateError);

  Variant failed;
  EXPECT_NO_THROW(failed = Script.Evaluate("1 +"));
  EXPECT_TRUE(Script.EvaluateError);
  EXPECT_EQ(VarType(failed), varString);
  EXPECT_NE(failed.AsString(), "");

  EXPECT_EQ(Script.Evaluate("'a' + 'b'").AsString(), "ab");
  EXPECT_FALSE(Script.EvaluateError);

  RegisterLanguageGrammar("@plain", "<?xml version=\"1.0\"?><language><program/></language>");
  Script.SyntaxType = "@plain";
  EXPECT_TRUE(VarIsNull(Script.Evaluate("1+2")));
  EXPECT_TRUE(Script.EvaluateError);
}

// What the language's wrapper around expression gives when compiled whole, as a text: the
// function's value, or the compile error after "error: ".
std::string WholeWrapperResult(const std::string& language, const std::string& expression) {
  TqsScript whole;
  whole.AddRTTI();
  whole.SyntaxType = language;
  whole.Lines.SetText(ExpressionFunctionText(language, "Wrapped", expression));
  if (!whole.Compile()) return "error: " + whole.ErrorMessage;
  return VarToStr(whole.CallFunction("Wrapped", Null()));
}

TEST_F(ScriptComponent, EvaluateGivesWhatTheWholeWrapperGives) {
  // Evaluate translates the expression alone where it can; texts that read differently inside
  // the wrapper (a comment running over its end, a bracket closing the wrapper's own, line
  // ends, blanks) must still come out as the whole wrapper makes them.
  const std::vector<std::string> common = {
      "1+2",   "1 +",      "1 2",         "(1) + (2)", "1) + (2",
      "  3  ", "1 +\r\n2", "Nowhere + 1", "1 // 2",    "Length(IntToStr(123)) * 2"};
  const struct {
    const char* language;
    std::vector<std::string> own;
  } languages[] = {
      {"PascalScript", {"'a' + 'b'", "1 { note } + 2", "1 (* open"}},
      {"C++Script", {"\"a\" + \"b\"", "1 /* note */ + 2", "1; Nowhere"}},
      {"BasicScript", {"\"a\" + \"b\"", "1 ' note", "1 rem note"}},
      {"JScript", {"\"a\" + \"b\"", "1 /* note */ + 2", "1); Nowhere("}},
  };
  for (const auto& language : languages) {
    Script.SyntaxType = language.language;
    std::vector<std::string> expressions = common;
    expressions.insert(expressions.end(), language.own.begin(), language.own.end());
    for (const std::string& expression : expressions) {
      Variant value = Script.Evaluate(expression);
      std::string seen = (Script.EvaluateError ? "error: " : "") + VarToStr(value);
      EXPECT_EQ(seen, WholeWrapperResult(language.language, expression))
          << language.language << ": " << expression;
    }
  }

  // A language registered anew under the same name is the one the next Evaluate reads.
  Script.SyntaxType = "PascalScript";
  ASSERT_EQ(Script.Evaluate("1+2").AsInteger(), 3);
  RegisterLanguageGrammar("PascalScript", GetLanguageGrammar("BasicScript"));
  Variant value = Script.Evaluate("1+2");
  EXPECT_TRUE(Script.EvaluateError);
  EXPECT_EQ("error: " + value.AsString(), WholeWrapperResult("PascalScript", "1+2"));
}

TEST_F(ScriptComponent, EvaluateInsideARunningProcedureSeesItsParameters) {
  Script.AddMethod("function Peek(Text: String): Variant",
                   [this](TObject*, TClass, const std::string&, TqsMethodHelper& call) {
                     return Script.Evaluate(call.GetParam(0).AsString());
                   });
  CompileOrFail(
      "var g: Integer = 100;\n"
      "function Twice(x: Integer): Integer; begin Result := Peek('x * 2 + g') end;\n"
      "begin end.");
  Script.Execute();
  EXPECT_EQ(Script.CallFunction("Twice", VarArrayOf({21})).AsInteger(), 142);
}

// Evaluate keeps what it compiled for the next call of the same text: each step changes what the
// text means, and the kept function must give what compiling it anew gives.
TEST_F(ScriptComponent, EvaluateOfTheSameTextFollowsChangesOfWhatItNames) {
  TqsScript parent;
  parent.AddRTTI();
  Script.ParentScript = &parent;
  parent.AddVariable("Limit", "Integer", 5);
  Script.AddVariable("V", "Variant", Variant("xyz"));
  Script.AddVariable("N", "Integer", 2);
  TStringList held;
  held.SetText("a\nb\nc");
  struct Step {
    const char* change;
    std::function<void()> apply;
    const char* expression;
    const char* expected;
  };
  const Step steps[] = {
      {"first evaluation", [] {}, "N * 10 + Limit", "25"},
      {"a variable's value", [&] { Script.SetVariable("N", 3); }, "N * 10 + Limit", "35"},
      {"a function of the same name added",
       [&] {
         Script.AddMethod("function N: Integer", [](TObject*, TClass, const std::string&,
                                                    TqsMethodHelper&) { return Variant(7); });
       },
       "N * 10 + Limit", "75"},
      {"a parent's entry",
       [&] {
         parent.AddMethod("function Limit: Integer", [](TObject*, TClass, const std::string&,
                                                        TqsMethodHelper&) { return Variant(1); });
       },
       "N * 10 + Limit", "71"},
      {"a Variant holding a text", [] {}, "V[1]", "x"},
      {"the Variant holding an array",
       [&] {
         Script.SetVariable("V", VarArrayOf({8, 9}));
       },
       "V[1]", "9"},
      {"the Variant holding a string list", [&] { Script.SetVariable("V", Variant(&held)); },
       "V.Count", "3"},
      {"the Variant holding a text again", [&] { Script.SetVariable("V", Variant("ab")); }, "V[1]",
       "a"},
  };
  for (const Step& step : steps) {
    step.apply();
    for (int run = 0; run < 2; ++run) {
      const Variant value = Script.Evaluate(step.expression);
      EXPECT_FALSE(Script.EvaluateError) << step.change << ": " << VarToStr(value);
      EXPECT_EQ(VarToStr(value), step.expected) << step.change << ", run " << run;
    }
  }
  Script.ParentScript = nullptr;
}

TEST_F(ScriptComponent, CallFunctionByRefReturnsVarParameters) {
  CompileOrFail(
      "procedure Swap(var a, b: Integer); var t: Integer;\n"
      "begin t := a; a := b; b := t end;\n"
      "begin end.");
  Variant params = VarArrayOf({1, 2});
  Script.CallFunctionByRef("Swap", params);
  EXPECT_EQ(params.GetElement(0).AsInteger(), 2);
  EXPECT_EQ(params.GetElement(1).AsInteger(), 1);
}

// A host function that calls back into a routine already running (a report event raised from
// inside a script call, say) runs it as a call of its own: the running call finds its
// parameters, locals and Result as it left them, and var parameters of the inner call still go
// back to the host.
TEST_F(ScriptComponent, HostCallingARunningRoutineAgainKeepsTheRunningCallsLocals) {
  Script.AddMethod("function Again(n: Integer): Integer",
                   [this](TObject*, TClass, const std::string&, TqsMethodHelper& call) {
                     Variant params = VarArrayOf({call.GetParam(0), 0});
                     Variant value = Script.CallFunctionByRef("Depth", params);
                     return Variant(value.AsInteger() * 1000 + params.GetElement(1).AsInteger());
                   });
  CompileOrFail(
      "function Depth(n: Integer; var seen: Integer): Integer;\n"
      "var kept: String;\n"
      "begin\n"
      "  kept := 'level ' + IntToStr(n); seen := n * 10; Result := n;\n"
      "  if n > 0 then Result := Again(n - 1);\n"
      "  if kept <> 'level ' + IntToStr(n) then Result := -1;\n"
      "  if seen <> n * 10 then Result := -2\n"
      "end;\n"
      "begin end.");
  Variant params = VarArrayOf({2, 0});
  // Depth(2) gets Again(1) = Depth(1) * 1000 + 10, where Depth(1) gets Again(0) = 0 * 1000 + 0.
  EXPECT_EQ(Script.CallFunctionByRef("Depth", params).AsInteger(), 10);
  EXPECT_EQ(params.GetElement(1).AsInteger(), 20);
}

// Operators read plain variables in place: the left operand must still be read before a right
// one that changes it, and a host's read hook must still decide what a variable reads.
TEST_F(ScriptComponent, OperatorsReadOperandsInOrderAndThroughReadHooks) {
  CompileOrFail(
      "var g: Integer;\n"
      "function Bump: Integer; begin g := 10; Result := 1 end;\n"
      "function Plus: Integer; begin g := 1; Result := g + Bump end;\n"
      "function Diff: Integer; begin g := 1; Result := Bump - g end;\n"
      "function Less: Boolean; begin g := 5; Result := g < g + 1 end;\n"
      "function Echo(v: Variant): Variant; begin Result := v end;\n"
      "begin end.");
  EXPECT_EQ(Script.CallFunction("Plus", Null()).AsInteger(), 2);
  EXPECT_EQ(Script.CallFunction("Diff", Null()).AsInteger(), -9);
  EXPECT_TRUE(Script.CallFunction("Less", Null()).AsBoolean());

  Variant hooked = Null();
  Script.OnGetVarValue = [&](const std::string&, TqsVarType, const Variant&) { return hooked; };
  Script.AddVariable("Hooked", "Integer", 5);
  EXPECT_EQ(Script.Evaluate("Hooked * 2").AsInteger(), 10);
  hooked = 8;
  EXPECT_EQ(Script.Evaluate("Hooked * 2").AsInteger(), 16);
  // So does a routine's argument made of the variable and a constant.
  EXPECT_EQ(Script.Evaluate("Echo(Hooked - 1)").AsInteger(), 7);
}

// CallFunction keeps the routine it last found: a recompiled script must never reach the old one.
TEST_F(ScriptComponent, CallFunctionAfterRecompilingRunsTheNewRoutine) {
  CompileOrFail("function F(x: Integer): Integer; begin Result := x + 1 end; begin end.");
  EXPECT_EQ(Script.CallFunction("F", VarArrayOf({1})).AsInteger(), 2);
  EXPECT_EQ(Script.CallFunction("f", VarArrayOf({1})).AsInteger(), 2);
  Script.Clear();
  CompileOrFail("function F(x: Integer): Integer; begin Result := x * 10 end; begin end.");
  EXPECT_EQ(Script.CallFunction("F", VarArrayOf({1})).AsInteger(), 10);
  Script.Clear();
  CompileOrFail("procedure G; begin end; begin end.");
  EXPECT_TRUE(VarIsNull(Script.CallFunction("F", VarArrayOf({1}))));
}

TEST_F(ScriptComponent, ClearKeepsTheModulesAndRemoveRTTIDropsThem) {
  const std::string source = "var r: Integer; begin r := Round(2.5) + Length('abc') end.";
  CompileOrFail(source);
  Script.Clear();
  CompileOrFail(source);
  Script.Execute();
  EXPECT_EQ(Script.Find("r")->GetValue().AsInteger(), 5);

  Script.Clear();
  Script.RemoveRTTI();
  EXPECT_EQ(Script.Find("Round"), nullptr);
  Script.Lines.SetText(source);
  EXPECT_FALSE(Script.Compile());
  Script.AddRTTI();
  Script.Clear();
  CompileOrFail(source);
}

TEST_F(ScriptComponent, EveryScriptGetsItsOwnModulesButEvaluateUsesItsParents) {
  const int before = TFileCheckModule::Instances;
  {
    TqsScript second;
    second.AddRTTI();
    EXPECT_EQ(TFileCheckModule::Instances, before + 1);
  }
  EXPECT_EQ(TFileCheckModule::Instances, before);
  Script.AddMethod("function Count: Integer",
                   [](TObject*, TClass, const std::string&, TqsMethodHelper&) {
                     return Variant(TFileCheckModule::Instances);
                   });
  EXPECT_EQ(Script.Evaluate("Count").AsInteger(), before);

  // A module appended after a script made its modules is not seen by that script.
  auto late = [](TqsScript& script) -> std::unique_ptr<TqsRTTIModule> {
    script.AddConst("LateModuleConst", "Integer", Variant(1));
    return std::make_unique<TqsRTTIModule>(script);
  };
  RegisterRTTIModule(late);
  EXPECT_EQ(Script.Find("LateModuleConst"), nullptr);
  TqsScript third;
  third.AddRTTI();
  EXPECT_NE(third.Find("LateModuleConst"), nullptr);
  UnregisterRTTIModule(late);
}

TEST_F(ScriptComponent, HostModuleFunctionTellsFilesFromFolders) {
  auto* entry = Script.Find("ExisteArquivo");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->UpperName, "EXISTEARQUIVO");
  EXPECT_EQ(entry->Count(), 1);

  std::string folder = GetTempDir();
  std::string file = CreateTempFile(folder, "qsfile", ".txt");
  CompileOrFail(
      "function Check(Name: String): Boolean;\n"
      "begin Result := ExisteArquivo(Name) end;\n"
      "begin end.");
  EXPECT_TRUE(Script.CallFunction("Check", VarArrayOf({file})).AsBoolean());
  EXPECT_EQ(LastFileCheck.Name, "EXISTEARQUIVO");
  EXPECT_EQ(LastFileCheck.ParamCount, 1);
  EXPECT_FALSE(Script.CallFunction("Check", VarArrayOf({folder})).AsBoolean());
  DeleteFile(file);
  EXPECT_FALSE(Script.CallFunction("Check", VarArrayOf({file})).AsBoolean());
}

TEST_F(ScriptComponent, BuiltInFunctions) {
  struct Case {
    const char* expression;
    const char* value;
  };
  const Case cases[] = {
      {"Round(2.5)", "2"},
      {"Round(3.5)", "4"},
      {"Round(-2.5)", "-2"},
      {"Trunc(-1.7)", "-1"},
      {"Int(2.7)", "2"},
      {"BoolToStr(True)", "-1"},
      {"BoolToStr(False)", "0"},
      {"StrToBool('True')", "True"},
      {"NameCase('jOHN sMITH')", "John Smith"},
      {"DaysInMonth(2000, 2)", "29"},
      {"DaysInMonth(1900, 2)", "28"},
      {"DaysInMonth(2001, 0)", "0"},
      {"DaysInMonth(2001, 13)", "0"},
      {"DaysInMonth(2001, -5)", "0"},
      {"Ord('')", "0"},
      {"Ord('A')", "65"},
      {"Chr(66)", "B"},
      {"Format('%d-%s', [7, 'x'])", "7-x"},
      {"Copy('abcdef', 2, 3)", "bcd"},
      {"Copy('abc', 5, 1)", ""},
      {"Pos('c', 'abc')", "3"},
      {"Uppercase('abc') + Lowercase('DEF')", "ABCdef"},
      {"Trim('  a  ')", "a"},
      {"Length('abcd')", "4"},
      {"CompareText('abc', 'ABC')", "0"},
      {"IntToStr(42)", "42"},
      {"StrToInt('17') + 1", "18"},
      {"ValidInt('x1')", "False"},
      {"ValidFloat('1,5')", "True"},
      {"FormatFloat('0.00', 2.5)", "2,50"},
      {"FormatMaskText('000.000-00;0;_', '12345678')", "123.456-78"},
      {"FormatMaskText('(00) 0000;1;_', '(11) 12')", "(11) 12__"},
      {"VarType(1)", "3"},
      {"VarType('a')", "256"},
      {"varArray + varVariant", "8204"},
      {"ExtractFilePath('/tmp/a.txt')", "/tmp/"},
      {"Sqrt(16) + Abs(-1)", "5"},
      {"Pi > 3.14159", "True"},
      {"(Random >= 0) and (Random < 1)", "True"},
  };
  for (const Case& c : cases) {
    Variant value = Script.Evaluate(c.expression);
    EXPECT_FALSE(Script.EvaluateError) << c.expression << ": " << value.AsString();
    EXPECT_EQ(value.AsString(), c.value) << c.expression;
  }
}

TEST_F(ScriptComponent, BuiltInProceduresWriteBack) {
  CompileOrFail(
      "var i, j, y, m, d: Integer; s, t: String; v: Variant; a: array[1..5] of Integer;\n"
      "begin\n"
      "  Inc(i); Inc(i, 5); j := 10; Dec(j);\n"
      "  DecodeDate(EncodeDate(2024, 2, 29), y, m, d);\n"
      "  s := 'abcdef'; Delete(s, 2, 3);\n"
      "  t := 'ad'; Insert('bc', t, 2);\n"
      "  v := 'xy'; SetLength(v, 4);\n"
      "end.");
  Script.Execute();
  auto value = [&](const char* name) { return Script.Find(name)->GetValue().AsString(); };
  EXPECT_EQ(value("i"), "6");
  EXPECT_EQ(value("j"), "9");
  EXPECT_EQ(value("y") + "-" + value("m") + "-" + value("d"), "2024-2-29");
  EXPECT_EQ(value("s"), "aef");
  EXPECT_EQ(value("t"), "abcd");
  EXPECT_EQ(value("v").size(), 4u);
}

TEST_F(ScriptComponent, ShowMessageGoesToTheHostHookAndAutomationIsRefused) {
  std::string shown;
  SetShowMessageHook([&](const std::string& text) { shown = text; });
  CompileOrFail("begin ShowMessage('hello ' + IntToStr(1)) end.");
  Script.Execute();
  SetShowMessageHook(nullptr);
  EXPECT_EQ(shown, "hello 1");

  Script.Clear();
  CompileOrFail("var o: Variant; begin o := CreateOleObject('Word.Application') end.");
  try {
    Script.Execute();
    ADD_FAILURE() << "no exception";
  } catch (const EOleSysError& error) {
    EXPECT_EQ(error.Message(), "Invalid class string");
    EXPECT_EQ(uint32_t(error.ErrorCode), 0x800401F3u);
  }
}

// python3 draws 1,000 day numbers and quarter values and computes their calendar parts, week
// days, leap years and half-to-even rounding; the script's built-ins must agree on each.
TEST_F(ScriptComponent, DatesAndRoundingAgreeWithPython) {
  const std::string program = R"(
import random, datetime
from decimal import Decimal, ROUND_HALF_EVEN
random.seed(7)
base = datetime.date(1899, 12, 30)
for _ in range(1000):
    n = random.randint(-693593, 2958465)
    day = base + datetime.timedelta(days=n)
    leap = day.year % 4 == 0 and (day.year % 100 != 0 or day.year % 400 == 0)
    k = random.randint(-4000000, 4000000)
    x = Decimal(k) / 4
    r = int(x.quantize(Decimal(1), rounding=ROUND_HALF_EVEN))
    print(n, day.year, day.month, day.day, day.isoweekday() % 7 + 1, int(leap), k, r)
)";
  std::string fileName = TempFileWith("qsdates", ".py", program);
  int status = 0;
  std::string output = RunTool("python3 '" + fileName + "'", status);
  DeleteFile(fileName);
  ASSERT_EQ(status, 0) << output;

  CompileOrFail(
      "function Enc(y, m, d: Integer): Integer; begin Result := Trunc(EncodeDate(y, m, d)) end;\n"
      "function Parts(n: Integer): String; var y, m, d: Word;\n"
      "begin DecodeDate(n, y, m, d); Result := IntToStr(y) + ' ' + IntToStr(m) + ' ' +\n"
      "  IntToStr(d) + ' ' + IntToStr(DayOfWeek(n)) end;\n"
      "function Leap(y: Integer): Boolean; begin Result := IsLeapYear(y) end;\n"
      "function Rnd(k: Integer): Integer; begin Result := Round(k / 4) end;\n"
      "begin end.");
  std::istringstream lines(output);
  int checked = 0;
  long n, year, month, day, dow, leap, k, rounded;
  while (lines >> n >> year >> month >> day >> dow >> leap >> k >> rounded) {
    ++checked;
    EXPECT_EQ(Script.CallFunction("Enc", VarArrayOf({int(year), int(month), int(day)})).AsInteger(),
              n);
    EXPECT_EQ(Script.CallFunction("Parts", VarArrayOf({int(n)})).AsString(),
              std::to_string(year) + " " + std::to_string(month) + " " + std::to_string(day) + " " +
                  std::to_string(dow))
        << n;
    EXPECT_EQ(Script.CallFunction("Leap", VarArrayOf({int(year)})).AsBoolean(), leap == 1) << year;
    EXPECT_EQ(Script.CallFunction("Rnd", VarArrayOf({int(k)})).AsInteger(), rounded) << k;
  }
  EXPECT_EQ(checked, 1000);
}

}  // namespace
