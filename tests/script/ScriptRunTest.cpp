// Running a script's main block and its procedures from the host: arguments, var parameters
// written back, Result, termination, and how deep procedures may nest.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ScriptBuilders.h"
#include "ScriptTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "script/qs_procs.h"
#include "script/qs_script.h"
#include "script/qs_statements.h"
#include "support/RaisedMessage.h"

namespace {

void AddCode(TqsScript& script, std::string position, std::function<void()> code) {
  script.MainStatement().Add(
      std::make_unique<CodeStmt>(script, std::move(position), std::move(code)));
}

class ScriptRun : public ::testing::Test {
protected:
  TqsProcVariable& AddProc(const char* name, bool isFunction) {
    auto proc = std::make_unique<TqsProcVariable>(name, isFunction ? "Variant" : "", fvtVariant,
                                                  isFunction, Script);
    return static_cast<TqsProcVariable&>(*Script.Add(std::move(proc)));
  }
  Variant Local(TqsProcVariable& proc, const char* name) {
    return proc.LocalScript->FindLocal(name)->GetValue();
  }

  TqsScript Script;
};

TEST_F(ScriptRun, CallsPassArgumentsAndReturnResults) {
  // function Twice(n; var seen): Result := n * 2; seen := 'yes'
  TqsProcVariable& twice = AddProc("Twice", true);
  twice.AddParam(std::make_unique<TqsParamItem>("n", "Integer", fvtInt, false, false));
  twice.AddParam(std::make_unique<TqsParamItem>("seen", "String", fvtString, true, false));
  AddCode(*twice.LocalScript, "2:3", [&] {
    twice.LinkedEntry->SetValue(Local(twice, "n") * Variant(2));
    twice.LocalScript->FindLocal("seen")->SetValue("yes");
  });
  // function Nothing: Result never assigned.
  AddProc("Nothing", true);
  AddProc("Proc", false);

  EXPECT_EQ(Script.CallFunction("TWICE", VarArrayOf({21, "no"})).AsInteger(), 42);
  Variant params = VarArrayOf({5, "no"});
  EXPECT_EQ(Script.CallFunctionByRef("twice", params).AsInteger(), 10);
  EXPECT_EQ(params.GetElement(1).AsString(), "yes");
  EXPECT_EQ(Script.CallFunction("Nothing", Null()).Type(), varEmpty);
  EXPECT_TRUE(VarIsNull(Script.CallFunction("Proc", Null())));
  EXPECT_TRUE(VarIsNull(Script.CallFunction("Missing", Null())));
  Script.AddVariable("NotAProc", "Variant", 1);
  EXPECT_TRUE(VarIsNull(Script.CallFunction("NotAProc", Null())));
  EXPECT_EQ(MessageOf<Exception>([&] {
              Script.CallFunction("Twice", VarArrayOf({1, 2, 3}));
            }),
            "Too many actual parameters");
  EXPECT_FALSE(twice.InProgress);
}

TEST_F(ScriptRun, TerminateFromAnEventEndsTheRunAtTheNextStatement) {
  TqsProcVariable& onClick = AddProc("OnClick", false);
  std::vector<std::string> ran;
  AddCode(*onClick.LocalScript, "9:1", [&] {
    ran.push_back("event");
    Script.Terminate();
  });
  AddCode(*onClick.LocalScript, "10:1", [&] { ran.push_back("after in event"); });
  AddCode(Script, "1:1", [&] { ran.push_back("first"); });
  AddCode(Script, "2:1", [&] { Script.CallFunction("OnClick", Null()); });
  AddCode(Script, "3:1", [&] { ran.push_back("third"); });
  std::vector<std::string> lines;
  Script.OnRunLine = [&](TqsScript& sender, const std::string&, const std::string& pos) {
    lines.push_back((&sender == &Script ? "main " : "local ") + pos);
  };
  Script.Execute();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "event"}));
  EXPECT_EQ(lines, (std::vector<std::string>{"main 1:1", "main 2:1", "local 9:1"}));
  EXPECT_FALSE(Script.Running);
  EXPECT_FALSE(Script.StopRequested);
  // The next run starts afresh.
  ran.clear();
  Script.MainStatement().Clear();
  AddCode(Script, "1:1", [&] { ran.push_back("again"); });
  Script.Execute();
  EXPECT_EQ(ran, std::vector<std::string>{"again"});
}

TEST_F(ScriptRun, ErrorsPassOutWithTheFlagsReset) {
  TqsProcVariable& fails = AddProc("Fails", false);
  AddCode(*fails.LocalScript, "1:1", [] { throw EConvertError("bad"); });
  AddCode(Script, "1:1", [&] { Script.CallFunction("Fails", Null()); });
  EXPECT_EQ(MessageOf<EConvertError>([&] { Script.Execute(); }), "bad");
  EXPECT_FALSE(Script.Running);
  EXPECT_FALSE(fails.LocalScript->Running);
  EXPECT_FALSE(fails.InProgress);
  EXPECT_EQ(Script.RunningProgram, nullptr);
}

// Recursion goes as deep as the thread's stack allows, on the usual stack and on a thread with
// a small one, and then fails with an error instead of exhausting the stack.
TEST_F(ScriptRun, RunawayRecursionRaisesStackOverflow) {
  TqsProcVariable& deeper = AddProc("Deeper", true);
  int depth = 0;
  AddCode(*deeper.LocalScript, "1:1", [&] {
    ++depth;
    Script.CallFunction("Deeper", Null());
  });
  const struct {
    size_t stack;
    int fewestLevels;
  } cases[] = {{0, 1000}, {256 * 1024, 10}};
  for (const auto& c : cases) {
    depth = 0;
    auto recurse = [&] {
      EXPECT_EQ(MessageOf<EStackOverflow>([&] { Script.CallFunction("Deeper", Null()); }),
                "Stack overflow");
    };
    if (c.stack)
      OnThreadWithStack(c.stack, recurse);
    else
      recurse();
    EXPECT_GE(depth, c.fewestLevels) << c.stack;
    EXPECT_FALSE(deeper.InProgress) << c.stack;
  }
  // The next call runs.
  depth = 0;
  deeper.LocalScript->MainStatement().Clear();
  AddCode(*deeper.LocalScript, "1:1", [&] { ++depth; });
  Script.CallFunction("Deeper", Null());
  EXPECT_EQ(depth, 1);
}

}  // namespace
