// The code page's debugger on a real run: a report whose data band's OnBeforePrint holds three
// statements over three rows. Trace Into, Run with and without breakpoints, Run to cursor,
// Terminate while paused, a compile error and a script that never ends; the hold loop is a plain
// function that records the stop and gives the next command.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/rtl/StringList.h"
#include "report/designer/vdxScriptDebugger.h"
#include "report/designer/vdxSynMemo.h"
#include "report/model/vdxReport.h"
#include "script/qs_script.h"
#include "support/HandlerReport.h"

using namespace report;

namespace {

struct TDebugRun {
  TvdxReport Report{nullptr};
  TvdxSyntaxMemoModel Editor;
  TvdxScriptDebugger Debugger{Report, Editor};
  std::vector<int> Stops;
  // The command given at each stop; Run when it runs out.
  std::vector<std::function<void()>> Commands;

  explicit TDebugRun(const std::string& script = HandlerScript) {
    AddThreeRowHandler(Report);
    Report.ScriptText()->SetText(script);
    Editor.SetLines(*Report.ScriptText());
    // Showing a compile error is the designer window's part (CodePageTest).
    Debugger.OnPreview = [this] { Report.PrepareReport(); };
    Debugger.OnHold = [this] {
      Stops.push_back(Editor.ActiveLine());
      EXPECT_TRUE(Debugger.Paused && Debugger.Running);
      const size_t next = Stops.size() - 1;
      if (next < Commands.size())
        Commands[next]();
      else
        Debugger.Run();
    };
  }
  void Trace(int times) {
    Commands.assign(size_t(times), [this] { Debugger.TraceInto(); });
  }
  bool Idle() const {
    return !Debugger.Running && !Debugger.Stepping && !Debugger.Paused && !Debugger.FirstStop &&
           !Report.Script()->OnRunLine && Editor.ActiveLine() == -1;
  }
};

TEST(ScriptDebuggerTest, TraceIntoStopsBeforeEveryStatementAndRunWithoutBreakpointsNever) {
  TDebugRun t;
  t.Trace(9);
  t.Debugger.TraceInto();
  EXPECT_EQ(t.Stops, (std::vector<int>{4, 5, 6, 4, 5, 6, 4, 5, 6}));
  EXPECT_TRUE(t.Editor.IsCodeLine(4));
  EXPECT_FALSE(t.Editor.IsCodeLine(3));
  EXPECT_TRUE(t.Idle());

  t.Stops.clear();
  t.Debugger.Run();
  EXPECT_TRUE(t.Stops.empty());
  EXPECT_TRUE(t.Idle());
}

TEST(ScriptDebuggerTest, BreakpointsRunToCursorAndTheLastBreakpointRemoved) {
  TDebugRun t;
  t.Editor.SetPos(1, 5);
  t.Debugger.ToggleBreakpoint();
  t.Debugger.Run();
  EXPECT_EQ(t.Stops, (std::vector<int>{5, 5, 5}));

  // A Run after a traced run stops only at breakpoints.
  t.Stops.clear();
  t.Trace(1);
  t.Debugger.TraceInto();
  EXPECT_EQ(t.Stops, (std::vector<int>{4, 5, 5, 5}));

  // Removing the last breakpoint while paused lets the run finish.
  t.Stops.clear();
  t.Commands = {[&] {
    t.Debugger.ToggleBreakpoint();
    t.Debugger.Run();
  }};
  t.Debugger.Run();
  EXPECT_EQ(t.Stops, (std::vector<int>{5}));
  EXPECT_TRUE(t.Editor.Breakpoints().empty());

  // Run to cursor stops once and leaves no "F4" entry, also after the run.
  t.Stops.clear();
  t.Commands.clear();
  t.Editor.SetPos(1, 6);
  t.Debugger.RunToCursor();
  EXPECT_EQ(t.Stops, (std::vector<int>{6}));
  EXPECT_TRUE(t.Editor.Breakpoints().empty());
  EXPECT_TRUE(t.Idle());
}

TEST(ScriptDebuggerTest, TerminateWhilePausedEndsTheRunWithEveryFlagReset) {
  TDebugRun t;
  t.Commands = {[&] { t.Debugger.Terminate(); }};
  t.Debugger.TraceInto();
  EXPECT_EQ(t.Stops, (std::vector<int>{4}));
  EXPECT_TRUE(t.Idle());
}

TEST(ScriptDebuggerTest, ACompileErrorRunsNothing) {
  TDebugRun t("begin\r\n  Hits := ;\r\nend.");
  t.Debugger.TraceInto();
  EXPECT_TRUE(t.Stops.empty());
  EXPECT_NE(t.Report.Script()->ErrorMessage, "");
  EXPECT_TRUE(t.Idle());
}

TEST(ScriptDebuggerTest, AScriptThatNeverEndsIsEndedByTerminate) {
  TDebugRun t(
      "procedure MasterData1OnBeforePrint(Sender: TvdxComponent);\r\n"
      "begin\r\n"
      "  while True do\r\n"
      "    Sender.Tag := Sender.Tag + 1;\r\n"
      "end;\r\n"
      "begin\r\n"
      "end.");
  t.Editor.SetPos(1, 4);
  t.Debugger.ToggleBreakpoint();
  int laps = 0;
  t.Debugger.OnHold = [&] {
    if (++laps < 3)
      t.Debugger.Run();
    else
      t.Debugger.Terminate();
  };
  t.Debugger.Run();
  EXPECT_EQ(laps, 3);
  EXPECT_FALSE(t.Debugger.Running);
}

}  // namespace
