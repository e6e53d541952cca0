// The code page's debugger without its window: the four flags, the commands of the toolbar and
// keys (Run, Trace Into, Run to cursor, breakpoints, Terminate) and the script's line hook. The
// window supplies the report's run and the loop that holds a paused script; tests supply plain
// functions in their place.
#pragma once

#include <functional>
#include <string>

class TqsScript;

namespace report {

class TvdxReport;
class TvdxSyntaxMemoModel;

class TvdxScriptDebugger {
public:
  TvdxScriptDebugger(TvdxReport& report, TvdxSyntaxMemoModel& editor);
  ~TvdxScriptDebugger();
  TvdxScriptDebugger(const TvdxScriptDebugger&) = delete;
  TvdxScriptDebugger& operator=(const TvdxScriptDebugger&) = delete;

  // From Run or Trace Into until the run ends.
  bool Running = false;
  // The last start or resume was Trace Into.
  bool Stepping = false;
  // The hook holds the script at a line.
  bool Paused = false;
  // From the start of a run until its first pause.
  bool FirstStop = false;

  // Runs the report (the designer's Preview, which compiles first and shows a compile error);
  // returns when the run ended. Errors of the run are the caller's to swallow.
  std::function<void()> OnPreview;
  // The script stopped at a line: the window brings itself and the code page up and updates the
  // watches.
  std::function<void()> OnStop;
  // Holds the script: processes window messages until Paused is false.
  std::function<void()> OnHold;
  // The script goes on: the window gives the focus back to the form that had it.
  std::function<void()> OnResume;

  // F9 and F7/F8: start a run, or resume a paused one.
  void Run() { RunOrTrace(false); }
  void TraceInto() { RunOrTrace(true); }
  // F4: a breakpoint with the condition "F4" at the caret line, then Run.
  void RunToCursor();
  // F5: toggles a breakpoint at the caret line.
  void ToggleBreakpoint();
  // Ctrl+F2: ends the run; a paused script is released and stops at its next statement.
  void Terminate();

  // The line hook: sourcePos is "line:column" of the statement about to run.
  void LineHook(TqsScript& sender, const std::string& unitName, const std::string& sourcePos);

private:
  void RunOrTrace(bool trace);
  void SetHook(bool on);
  void MarkCodeLines(const TqsScript& script, const std::string& unitName);

  TvdxReport& FReport;
  TvdxSyntaxMemoModel& FEditor;
};

}  // namespace report
