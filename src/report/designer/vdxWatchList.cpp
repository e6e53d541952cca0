// The value texts of the debugger's windows and the watch list they show.
#include "report/designer/vdxWatchList.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "script/qs_script.h"

namespace report {

std::string WatchDisplayText(const Variant& value) {
  if (VarType(value) == varBoolean) return value.AsBoolean() ? "True" : "False";
  if (VarIsStr(value)) return "'" + value.AsString() + "'";
  if (VarIsNull(value)) return "Null";
  return value.AsString();
}

std::string EvaluateText(TqsScript& script, const std::string& expression) {
  return WatchDisplayText(script.Evaluate(expression));
}

std::string TvdxWatchList::WatchValueText(const std::string& expression) const {
  if (!Script || !ScriptRunning) return "not accessible";
  try {
    return EvaluateText(*Script, expression);
  } catch (const Exception& e) {
    return e.Message();
  }
}

std::vector<std::string> TvdxWatchList::Lines() const {
  std::vector<std::string> lines;
  for (const TvdxWatch& watch : Watches)
    lines.push_back(watch.Expression +
                    (watch.Enabled ? ": " + WatchValueText(watch.Expression) : ": disabled"));
  return lines;
}

std::vector<std::string> TvdxWatchList::Expressions() const {
  std::vector<std::string> expressions;
  for (const TvdxWatch& watch : Watches) expressions.push_back(watch.Expression);
  return expressions;
}

void TvdxWatchList::SetExpressions(const std::vector<std::string>& expressions) {
  Watches.clear();
  for (const std::string& expression : expressions) Watches.push_back({expression, false});
}

}  // namespace report
