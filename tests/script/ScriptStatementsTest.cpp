// Statements: loop counts and steps, how break, continue and exit travel, try/except and
// try/finally, case branches, calls and compound assignments, and which statements tell the
// host the line they run.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "ScriptBuilders.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "script/qs_classes.h"
#include "script/qs_procs.h"
#include "script/qs_script.h"
#include "script/qs_statements.h"
#include "support/RaisedMessage.h"

namespace {

class ScriptStatements : public ::testing::Test {
protected:
  void SetUp() override {
    AddBaseTypes(Script);
    I = &Var("i", "Integer", 0);
    Script.OnRunLine = [this](TqsScript&, const std::string&, const std::string& position) {
      Lines.push_back(position);
    };
  }
  TqsCustomVariable& Var(const char* name, const char* type, const Variant& value) {
    Script.AddVariable(name, type, value);
    return *Script.Find(name);
  }
  // A statement that records the loop variable's value.
  std::unique_ptr<TqsStatement> Record(TqsCustomVariable& variable) {
    return std::make_unique<CodeStmt>(
        Script, "", [this, &variable] { Seen.push_back(VarToStr(variable.GetValue())); });
  }
  std::unique_ptr<TqsStatement> Code(std::function<void()> code) {
    return std::make_unique<CodeStmt>(Script, "", std::move(code));
  }
  void Run(std::unique_ptr<TqsStatement> statement) {
    Script.MainStatement().Clear();
    Script.MainStatement().Add(std::move(statement));
    Seen.clear();
    Lines.clear();
    Script.Execute();
  }

  TqsScript Script;
  TqsCustomVariable* I = nullptr;
  std::vector<std::string> Seen;
  std::vector<std::string> Lines;
};

TEST_F(ScriptStatements, PascalForLoopsCountTheirBoundsOnce) {
  struct Case {
    const char* first;
    const char* last;
    bool down;
    std::vector<std::string> values;
  };
  for (const Case& c : std::vector<Case>{{"1", "0", false, {}},
                                         {"3", "1", true, {"3", "2", "1"}},
                                         {"1", "3", false, {"1", "2", "3"}},
                                         {"2", "2", true, {"2"}}}) {
    I->SetValue(-7);
    auto loop = std::make_unique<TqsForStmt>(Script, *I, ExprOf(Script, c.first),
                                             ExprOf(Script, c.last), c.down);
    loop->Add(Record(*I));
    Run(std::move(loop));
    EXPECT_EQ(Seen, c.values) << c.first << " to " << c.last;
    EXPECT_EQ(I->GetValue().AsInteger(), c.values.empty() ? -7 : std::stoi(c.values.back()));
  }

  // Changing the end inside the body changes nothing.
  TqsCustomVariable& last = Var("last", "Integer", 3);
  auto loop =
      std::make_unique<TqsForStmt>(Script, *I, ExprOf(Script, "1"), ExprOf(Script, "last"), false);
  loop->Add(Record(*I));
  loop->Add(AssignOf(Script, last, "10"));
  Run(std::move(loop));
  EXPECT_EQ(Seen, (std::vector<std::string>{"1", "2", "3"}));

  // The whole Integer range is counted in 64 bits: it runs.
  Var("low", "Integer", INT_MIN);
  Var("high", "Integer", INT_MAX);
  for (bool down : {false, true}) {
    auto wide = std::make_unique<TqsForStmt>(Script, *I, ExprOf(Script, down ? "high" : "low"),
                                             ExprOf(Script, down ? "low" : "high"), down);
    wide->Add(Record(*I));
    wide->Add(Code([this] {
      if (Seen.size() == 2) Script.BreakRequested = true;
    }));
    Run(std::move(wide));
    EXPECT_EQ(Seen, down ? (std::vector<std::string>{"2147483647", "2147483646"})
                         : (std::vector<std::string>{"-2147483648", "-2147483647"}));
    EXPECT_FALSE(Script.BreakRequested);
  }
}

TEST_F(ScriptStatements, BasicForLoopsStepByVariants) {
  TqsCustomVariable& v = Var("v", "Variant", Null());
  struct Case {
    const char* first;
    const char* last;
    const char* step;
    std::vector<std::string> values;
  };
  for (const Case& c : std::vector<Case>{{"3", "1", "unminus 1", {"3", "2", "1"}},
                                         {"1", "2", "0.5", {"1", "1,5", "2"}},
                                         {"1", "3", "", {"1", "2", "3"}},
                                         {"1", "0", "", {}}}) {
    auto loop =
        std::make_unique<TqsVbForStmt>(Script, v, ExprOf(Script, c.first), ExprOf(Script, c.last),
                                       *c.step ? ExprOf(Script, c.step) : nullptr);
    loop->Add(Record(v));
    Run(std::move(loop));
    EXPECT_EQ(Seen, c.values) << c.first << " to " << c.last << " step " << c.step;
  }
  // A step of 0 runs until something leaves the loop.
  auto still = std::make_unique<TqsVbForStmt>(Script, v, ExprOf(Script, "1"), ExprOf(Script, "5"),
                                              ExprOf(Script, "0"));
  still->Add(Record(v));
  still->Add(Code([this] {
    if (Seen.size() == 4) Script.BreakRequested = true;
  }));
  Run(std::move(still));
  EXPECT_EQ(Seen, (std::vector<std::string>{"1", "1", "1", "1"}));
}

TEST_F(ScriptStatements, BreakContinueAndExitStopAtTheirLoopOrProcedure) {
  // while i < 10 do begin i := i + 1; if i = 3 then break end; after
  auto loop = std::make_unique<TqsWhileStmt>(Script, ExprOf(Script, "i < 10"));
  loop->Add(AssignOf(Script, *I, "i + 1"));
  auto stop = std::make_unique<TqsIfStmt>(Script, ExprOf(Script, "i = 3"));
  stop->Add(std::make_unique<TqsBreakStmt>(Script));
  stop->Add(Code([this] { Seen.push_back("after break"); }));
  loop->Add(std::move(stop));
  auto block = std::make_unique<TqsStatement>(Script);
  block->Add(std::move(loop));
  block->Add(Code([this] { Seen.push_back("after while " + VarToStr(I->GetValue())); }));
  I->SetValue(0);
  Run(std::move(block));
  EXPECT_EQ(Seen, std::vector<std::string>{"after while 3"});

  // for (i := 0; i < 4; i += 1) { if (i mod 2 = 0) continue; record }: the increment still runs.
  auto cfor = std::make_unique<TqsCppForStmt>(Script, ExprOf(Script, "i < 4"));
  cfor->InitList.Add(AssignOf(Script, *I, "0"));
  cfor->IncrementList.Add(std::make_unique<TqsCompoundAssignmentStmt>(
      Script, '+', DesignatorOf(Script).Then(*I).Done(), ExprOf(Script, "1")));
  auto skip = std::make_unique<TqsIfStmt>(Script, ExprOf(Script, "i mod 2 = 0"));
  skip->Add(std::make_unique<TqsContinueStmt>(Script));
  cfor->Add(std::move(skip));
  cfor->Add(Record(*I));
  Run(std::move(cfor));
  EXPECT_EQ(Seen, (std::vector<std::string>{"1", "3"}));
  EXPECT_FALSE(Script.ContinueRequested);

  // repeat until True runs once; do ... while False runs once too.
  for (auto [condition, inverse] : {std::pair{"True", false}, std::pair{"False", true}}) {
    auto repeat = std::make_unique<TqsRepeatStmt>(Script, ExprOf(Script, condition), inverse);
    repeat->Add(Record(*I));
    Run(std::move(repeat));
    EXPECT_EQ(Seen.size(), 1u) << condition;
  }

  // procedure P: try exit; unreached finally record end; after the call nothing of P runs.
  auto& proc = static_cast<TqsProcVariable&>(
      *Script.Add(std::make_unique<TqsProcVariable>("P", "", fvtVariant, false, Script)));
  TqsScript& local = *proc.LocalScript;
  auto guarded = std::make_unique<TqsTryStmt>(local, false);
  guarded->Add(std::make_unique<TqsExitStmt>(local));
  guarded->Add(std::make_unique<CodeStmt>(local, "", [this] { Seen.push_back("unreached"); }));
  guarded->HandlerList.Add(
      std::make_unique<CodeStmt>(local, "", [this] { Seen.push_back("finally"); }));
  local.MainStatement().Add(std::move(guarded));
  local.MainStatement().Add(
      std::make_unique<CodeStmt>(local, "", [this] { Seen.push_back("after try"); }));
  auto caller = std::make_unique<TqsStatement>(Script);
  caller->Add(std::make_unique<TqsCallStmt>(Script, DesignatorOf(Script).Then(proc).Done()));
  caller->Add(Code([this] { Seen.push_back("back in main"); }));
  Run(std::move(caller));
  EXPECT_EQ(Seen, (std::vector<std::string>{"finally", "back in main"}));
}

TEST_F(ScriptStatements, TryExceptCatchesTheSystemsErrorsWithTheirClassAndMessage) {
  Script.AddMethod("procedure Fail(n: Integer)",
                   [](TObject*, TClass, const std::string&, TqsMethodHelper& caller) -> Variant {
                     if (caller.GetParam(0).AsInteger() == 1) throw EConvertError("not a number");
                     throw std::runtime_error("foreign");
                   });
  struct Case {
    const char* argument;
    const char* className;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{{"1", "EConvertError", "not a number"},
                                         {"1 div 0", "EDivByZero", "Division by zero"}}) {
    auto attempt = std::make_unique<TqsTryStmt>(Script, true);
    attempt->Add(std::make_unique<TqsCallStmt>(
        Script,
        DesignatorOf(Script).Then(*Script.Find("Fail"), ExprOf(Script, c.argument)).Done()));
    attempt->HandlerList.Add(Code([this] { Seen.push_back("handled"); }));
    Run(std::move(attempt));
    EXPECT_EQ(Seen, std::vector<std::string>{"handled"});
    EXPECT_EQ(Script.Find("ExceptionClassName")->GetValue().AsString(), c.className);
    EXPECT_EQ(Script.Find("ExceptionMessage")->GetValue().AsString(), c.message);
  }
  // Anything that is not the system's error passes on; finally parts still run.
  auto outer = std::make_unique<TqsTryStmt>(Script, false);
  auto inner = std::make_unique<TqsTryStmt>(Script, true);
  inner->Add(std::make_unique<TqsCallStmt>(
      Script, DesignatorOf(Script).Then(*Script.Find("Fail"), ExprOf(Script, "2")).Done()));
  outer->Add(std::move(inner));
  outer->HandlerList.Add(Code([this] { Seen.push_back("finally"); }));
  EXPECT_THROW(Run(std::move(outer)), std::runtime_error);
  EXPECT_EQ(Seen, std::vector<std::string>{"finally"});
  EXPECT_FALSE(Script.Running);

  // Runaway recursion is an error the script can catch.
  auto& deep = static_cast<TqsProcVariable&>(
      *Script.Add(std::make_unique<TqsProcVariable>("Deep", "", fvtVariant, false, Script)));
  deep.LocalScript->MainStatement().Add(std::make_unique<TqsCallStmt>(
      *deep.LocalScript, DesignatorOf(*deep.LocalScript).Then(deep).Done()));
  auto guard = std::make_unique<TqsTryStmt>(Script, true);
  guard->Add(std::make_unique<TqsCallStmt>(Script, DesignatorOf(Script).Then(deep).Done()));
  Run(std::move(guard));
  EXPECT_EQ(Script.Find("ExceptionClassName")->GetValue().AsString(), "EStackOverflow");
  EXPECT_EQ(Script.Find("ExceptionMessage")->GetValue().AsString(), "Stack overflow");
}

TEST_F(ScriptStatements, CasesCallsAndCompoundAssignments) {
  int selections = 0;
  std::vector<bool> wanted;
  Script.AddMethod("function Pick: Integer",
                   [&](TObject*, TClass, const std::string&, TqsMethodHelper& caller) {
                     wanted.push_back(caller.WantsResult);
                     ++selections;
                     return Variant(I->GetValue());
                   });
  for (auto [value, branch] :
       std::vector<std::pair<int, std::string>>{{5, "3..5"}, {1, "1"}, {7, "else"}}) {
    I->SetValue(value);
    auto choice = std::make_unique<TqsCaseStmt>(Script, ExprOf(Script, "Pick"));
    for (const char* label : {"1", "3..5"}) {
      auto set = std::make_unique<TqsSetExpression>();
      if (std::string(label) == "1") {
        set->AddElement(ExprOf(Script, "1"));
      } else {
        set->AddElement(ExprOf(Script, "3"));
        set->AddRangeMarker();
        set->AddElement(ExprOf(Script, "5"));
      }
      auto selector = std::make_unique<TqsCaseSelector>(Script, std::move(set));
      selector->Add(Code([this, label] { Seen.push_back(label); }));
      choice->Add(std::move(selector));
    }
    choice->ElseList.Add(Code([this] { Seen.push_back("else"); }));
    selections = 0;
    Run(std::move(choice));
    EXPECT_EQ(Seen, std::vector<std::string>{branch}) << value;
    EXPECT_EQ(selections, 1);
  }
  // A call statement asks for no result; the same function in an expression does.
  wanted.clear();
  Run(std::make_unique<TqsCallStmt>(Script,
                                    DesignatorOf(Script).Then(*Script.Find("Pick")).Done()));
  ExprOf(Script, "Pick")->GetValue();
  EXPECT_EQ(wanted, (std::vector<bool>{false, true}));

  TqsCustomVariable& x = Var("x", "Variant", 10);
  auto block = std::make_unique<TqsStatement>(Script);
  for (char op : {'+', '-', '*', '/'})
    block->Add(std::make_unique<TqsCompoundAssignmentStmt>(
        Script, op, DesignatorOf(Script).Then(x).Done(), ExprOf(Script, "4")));
  block->Add(std::make_unique<TqsCallStmt>(Script, DesignatorOf(Script).Then(x).Done(), "+"));
  Run(std::move(block));
  EXPECT_EQ(x.GetValue().AsDouble(), 11.0);  // (10 + 4 - 4) * 4 / 4, then + 1
}

// Two Integers combine as the Variant rules combine them: a result beyond 32 bits is an Int64,
// never one wrapped round.
TEST_F(ScriptStatements, CompoundAssignmentsOfIntegersGiveWhatTheVariantRulesGive) {
  struct Case {
    const char* Type;
    int Start;
    char Op;
    const char* Operand;
    TVarType ResultType;
    const char* Result;
  };
  int names = 0;
  for (const Case& c : std::vector<Case>{
           {"Integer", 7, '+', "5", varInteger, "12"},
           {"Integer", 7, '-', "5", varInteger, "2"},
           {"Integer", 7, '*', "5", varInteger, "35"},
           {"Variant", 2147483647, '+', "1", varInt64, "2147483648"},
           {"Variant", -2147483647 - 1, '-', "1", varInt64, "-2147483649"},
           {"Variant", 65536, '*', "65536", varInt64, "4294967296"},
       }) {
    const std::string name = "v" + std::to_string(names++);
    TqsCustomVariable& target = Var(name.c_str(), c.Type, c.Start);
    Run(std::make_unique<TqsCompoundAssignmentStmt>(
        Script, c.Op, DesignatorOf(Script).Then(target).Done(), ExprOf(Script, c.Operand)));
    EXPECT_EQ(target.GetValue().Type(), c.ResultType) << c.Type << ' ' << c.Start << c.Op;
    EXPECT_EQ(VarToStr(target.GetValue()), c.Result) << c.Type << ' ' << c.Start << c.Op;
  }
}

// A Double target plus a Double or an Integer, the running sum of a report or a matrix product,
// gives what the rules give, an overflow's error too.
TEST_F(ScriptStatements, CompoundSumsOfFloatsGiveWhatTheVariantRulesGive) {
  TqsCustomVariable& sum = Var("sum", "Double", 0.0);
  TqsCustomVariable& any = Var("any", "Variant", 0.0);
  struct Case {
    TqsCustomVariable& Target;
    double Start;
    const char* Operand;
    double Result;
  };
  for (const Case& c : std::vector<Case>{{sum, 0.5, "2", 2.5},
                                         {sum, 1.5, "0.25", 1.75},
                                         {any, 0.5, "2", 2.5},
                                         {any, -1.0e308, "1.0e308", 0}}) {
    c.Target.SetValue(c.Start);
    Run(std::make_unique<TqsCompoundAssignmentStmt>(
        Script, '+', DesignatorOf(Script).Then(c.Target).Done(), ExprOf(Script, c.Operand)));
    EXPECT_EQ(c.Target.GetValue().Type(), varDouble) << c.Start << '+' << c.Operand;
    EXPECT_EQ(c.Target.GetValue().AsDouble(), c.Result) << c.Start << '+' << c.Operand;
  }
  sum.SetValue(1.0e308);
  EXPECT_EQ(MessageOf<EOverflow>([&] {
              Run(std::make_unique<TqsCompoundAssignmentStmt>(
                  Script, '+', DesignatorOf(Script).Then(sum).Done(), ExprOf(Script, "1.0e308")));
            }),
            "Floating point overflow");
  EXPECT_EQ(sum.GetValue().AsDouble(), 1.0e308);
}

TEST_F(ScriptStatements, TheHostHearsOfEachStatementOnceNotOfEachIteration) {
  TqsCustomVariable& hidden = Var("hidden", "Variant", Null());
  auto& proc = static_cast<TqsProcVariable&>(
      *Script.Add(std::make_unique<TqsProcVariable>("Nop", "", fvtVariant, false, Script)));
  auto block = std::make_unique<TqsStatement>(Script, "block");
  block->Add(AssignOf(Script, *I, "0", "assign"));
  auto loop = std::make_unique<TqsWhileStmt>(Script, ExprOf(Script, "i < 3"), "while");
  loop->Add(std::make_unique<TqsCompoundAssignmentStmt>(
      Script, '+', DesignatorOf(Script).Then(*I).Done(), ExprOf(Script, "1"), "add"));
  loop->Add(std::make_unique<TqsContinueStmt>(Script, "continue"));
  block->Add(std::move(loop));
  block->Add(std::make_unique<TqsWithStmt>(Script, DesignatorOf(Script).Then(*I).Done(), hidden));
  auto branch = std::make_unique<TqsIfStmt>(Script, ExprOf(Script, "True"), "if");
  branch->Add(
      std::make_unique<TqsCallStmt>(Script, DesignatorOf(Script).Then(proc).Done(), "", "call"));
  block->Add(std::move(branch));
  auto choice = std::make_unique<TqsCaseStmt>(Script, ExprOf(Script, "1"), "case");
  block->Add(std::move(choice));
  auto once = std::make_unique<TqsRepeatStmt>(Script, ExprOf(Script, "True"), false, "repeat");
  once->Add(std::make_unique<TqsBreakStmt>(Script, "break"));
  block->Add(std::move(once));
  auto attempt = std::make_unique<TqsTryStmt>(Script, false, "try");
  attempt->Add(std::make_unique<TqsStatement>(Script, "list"));
  block->Add(std::move(attempt));
  block->Add(std::make_unique<TqsExitStmt>(Script, "exit"));
  Run(std::move(block));
  EXPECT_EQ(Lines, (std::vector<std::string>{"assign", "while", "add", "add", "add", "if", "call",
                                             "case", "repeat", "try", "exit"}));
  EXPECT_EQ(hidden.GetValue().AsInteger(), 3);
}

}  // namespace
