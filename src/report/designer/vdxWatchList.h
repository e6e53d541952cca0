// The debugger's value texts without their windows: the rule by which the evaluate dialog and the
// watch list show a script value, and the watch list itself (expressions with their ticks, the
// lines it shows, the text the designer settings keep).
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/Variant.h"

class TqsScript;

namespace report {

// "True"/"False" for a Boolean, a string between single quotation marks, "Null", else the
// platform's text of the value.
std::string WatchDisplayText(const Variant& value);
// The expression evaluated in the script's running scope, shown by WatchDisplayText; a text that
// does not compile shows the engine's message in quotes. Errors of the run itself raise.
std::string EvaluateText(TqsScript& script, const std::string& expression);

struct TvdxWatch {
  std::string Expression;
  bool Enabled = true;
};

class TvdxWatchList {
public:
  std::vector<TvdxWatch> Watches;
  TqsScript* Script = nullptr;
  // Set by the designer around a run; values are only asked for while it runs.
  bool ScriptRunning = false;

  // The value text of an expression, "not accessible" outside a run. An expression raising while
  // it runs shows the error's message: every watch is evaluated on its own, so one failing
  // neither stops the others' update nor brings up a box.
  std::string WatchValueText(const std::string& expression) const;
  // One line per watch: the expression and ": " with its value, or ": disabled".
  std::vector<std::string> Lines() const;

  // The expressions, as the settings keep them (without the ticks).
  std::vector<std::string> Expressions() const;
  // Restored watches come back unticked.
  void SetExpressions(const std::vector<std::string>& expressions);
};

}  // namespace report
