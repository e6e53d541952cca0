#include "script/qs_statements.h"

#include <utility>

#include "script/qs_script.h"

TqsStatement::TqsStatement(TqsScript& script, std::string sourcePosition, std::string unitName)
    : Script(script), SourcePosition(std::move(sourcePosition)), UnitName(std::move(unitName)) {}

void TqsStatement::Execute() {
  for (int i = 0; i < Count(); ++i) {
    if (Script.StopRequested) return;
    Child(i)->Execute();
    if (Script.BreakRequested || Script.ContinueRequested || Script.ExitRequested) return;
  }
}

void TqsStatement::NotifyRunLine() { Script.NotifyRunLine(UnitName, SourcePosition); }
