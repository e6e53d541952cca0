// The debugger's state machine. The paused script is held inside the hook, on the main thread,
// so every command reached while paused runs re-entrantly inside OnHold.
#include "report/designer/vdxScriptDebugger.h"

#include "report/designer/vdxSynMemo.h"
#include "report/model/vdxReport.h"
#include "script/qs_catalogue.h"
#include "script/qs_script.h"

namespace report {

TvdxScriptDebugger::TvdxScriptDebugger(TvdxReport& report, TvdxSyntaxMemoModel& editor)
    : FReport(report), FEditor(editor) {}

TvdxScriptDebugger::~TvdxScriptDebugger() { SetHook(false); }

void TvdxScriptDebugger::SetHook(bool on) {
  TqsScript* script = FReport.Script();
  if (!script) return;
  if (on)
    script->OnRunLine = [this](TqsScript& sender, const std::string& unitName,
                               const std::string& sourcePos) {
      LineHook(sender, unitName, sourcePos);
    };
  else
    script->OnRunLine = nullptr;
}

void TvdxScriptDebugger::RunOrTrace(bool trace) {
  const bool breakpoints = !FEditor.Breakpoints().empty();
  // Stepping is set on a start too: a Run after a traced run would otherwise stop at every
  // statement as soon as a breakpoint exists.
  Stepping = trace;
  if (Running) {
    if (!trace && !breakpoints) SetHook(false);
    Paused = false;
    return;
  }
  SetHook(trace || breakpoints);
  Running = true;
  FirstStop = true;
  struct TRunEnd {
    TvdxScriptDebugger& D;
    ~TRunEnd() {
      D.Running = D.Stepping = D.Paused = D.FirstStop = false;
      D.SetHook(false);
      D.FEditor.DeleteRunToCursorBreakpoints();
      D.FEditor.SetActiveLine(-1);
    }
  } end{*this};
  if (OnPreview) OnPreview();
}

void TvdxScriptDebugger::RunToCursor() {
  FEditor.AddBreakpoint(FEditor.GetPos().Y, "F4");
  Run();
}

void TvdxScriptDebugger::ToggleBreakpoint() { FEditor.ToggleBreakpoint(FEditor.GetPos().Y, ""); }

void TvdxScriptDebugger::Terminate() {
  SetHook(false);
  if (TqsScript* script = FReport.Script()) script->Terminate();
  FReport.SetTerminated(true);
  Paused = false;
}

void TvdxScriptDebugger::MarkCodeLines(const TqsScript& script, const std::string& unitName) {
  for (int line = 1; line <= FEditor.GetLines().Count(); ++line)
    FEditor.MarkCodeLine(line, script.IsExecutableLine(line, unitName));
}

void TvdxScriptDebugger::LineHook(TqsScript&, const std::string& unitName,
                                  const std::string& sourcePos) {
  // An expression evaluated while paused runs statements of its own: they are not stops.
  if (Paused || !Running) return;
  const TPoint pos = PositionTextToPoint(sourcePos);
  if (!Stepping && !FEditor.Breakpoints().empty() && !FEditor.IsBreakpoint(pos.Y)) return;
  if (FEditor.GetBreakpointCondition(pos.Y) == "F4") FEditor.DeleteBreakpoint(pos.Y);
  if (FirstStop) {
    // The statement's own script may be a procedure's local one; the lines are the report's.
    MarkCodeLines(*FReport.Script(), unitName);
    FirstStop = false;
  }
  FEditor.SetActiveLine(pos.Y);
  FEditor.SetPos(pos.X, pos.Y);
  if (OnStop) OnStop();
  Paused = true;
  if (OnHold) OnHold();
  Paused = false;
  // The script runs on from here: no line is the one it stands on until it stops again.
  FEditor.SetActiveLine(-1);
  if (OnResume) OnResume();
}

}  // namespace report
