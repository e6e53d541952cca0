// The system-text dialog's fill and apply steps and the aggregate it builds.
#include "report/designer/vdxEditSysMemo.h"

#include <algorithm>

#include "report/model/vdxRes.h"

namespace report {

std::string AggregateExpression(const TvdxAggregateParts& parts) {
  const int flags = (parts.CountInvisible ? 1 : 0) + (parts.RunningTotal ? 2 : 0);
  const std::string flagText = flags != 0 ? "," + std::to_string(flags) : std::string();
  std::string result = parts.Function + "(";
  if (parts.Function == "COUNT") {
    result += parts.DataBand + flagText;
  } else {
    result += !parts.Expression.empty() ? parts.Expression
                                        : "<" + parts.DataSet + ".\"" + parts.DataField + "\">";
    if (!parts.DataBand.empty()) result += "," + parts.DataBand + flagText;
  }
  return result + ")";
}

std::vector<std::string> SystemVariables() {
  std::vector<std::string> names;
  for (int i = 1; i <= 6; ++i) names.push_back(GlobalResources().Get("vt" + std::to_string(i)));
  return names;
}

void TvdxSysMemoEditorModel::Show() {
  std::string text = Text;
  if (!text.empty()) text.resize(text.size() < 2 ? 0 : text.size() - 2);
  if (AggregateOnly) {
    Choice = TvdxSysMemoChoice::Aggregate;
    return;
  }
  const std::vector<std::string> variables = SystemVariables();
  if (!text.empty() && std::find(variables.begin(), variables.end(), text) == variables.end()) {
    Choice = TvdxSysMemoChoice::Text;
    FreeText = text;
  } else {
    Choice = TvdxSysMemoChoice::SysVariable;
    SysVariable = text;
  }
}

std::string TvdxSysMemoEditorModel::Sample() const {
  return Choice == TvdxSysMemoChoice::Aggregate ? AggregateExpression(Aggregate) : std::string();
}

void TvdxSysMemoEditorModel::HideOk() {
  switch (Choice) {
    case TvdxSysMemoChoice::SysVariable:
      Text = SysVariable;
      break;
    case TvdxSysMemoChoice::Aggregate:
      Text = "[" + AggregateExpression(Aggregate) + "]";
      break;
    case TvdxSysMemoChoice::Text:
      Text = FreeText;
      break;
  }
}

}  // namespace report
