// The system-text dialog without its window: one system variable, a free text or an aggregate
// built from pick lists. The window in gui/ fills the lists from the report and mirrors these
// fields in its controls.
#pragma once

#include <string>
#include <vector>

namespace report {

// What an aggregate is built from.
struct TvdxAggregateParts {
  std::string Function = "SUM";
  std::string DataSet;
  std::string DataField;
  // Typed in place of the field reference.
  std::string Expression;
  std::string DataBand;
  bool CountInvisible = false;
  bool RunningTotal = false;
};

// "SUM(<Orders."Total">,MasterData1,2)": the function, its argument (the typed expression, else
// the field reference; none for COUNT) and the band with the flags (1 invisible bands counted,
// 2 running total). Other functions write the band and flags only when a band is named.
std::string AggregateExpression(const TvdxAggregateParts& parts);

// The system variable texts "[DATE]" ... "[LINE#]".
std::vector<std::string> SystemVariables();

enum class TvdxSysMemoChoice { SysVariable, Aggregate, Text };

class TvdxSysMemoEditorModel {
public:
  // The memo text in (ending in its line break) and the new text out after OK.
  std::string Text;
  bool AggregateOnly = false;

  TvdxSysMemoChoice Choice = TvdxSysMemoChoice::SysVariable;
  std::string SysVariable;
  std::string FreeText;
  TvdxAggregateParts Aggregate;

  // Takes Text without its closing line break: a system variable (or nothing) opens on the
  // variable choice, other text on the free text; aggregate-only mode on the aggregate.
  void Show();
  // The aggregate without brackets while that choice is made, else empty. Computed from the
  // fields whenever asked, so it always shows what OK writes.
  std::string Sample() const;
  // Text from the choice, the aggregate in brackets.
  void HideOk();
};

}  // namespace report
