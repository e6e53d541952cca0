// The group dialog without its window: the break condition as a dataset field or an expression,
// the options, and the outline text kept when the user wrote one of their own.
#pragma once

#include <string>
#include <vector>

namespace report {

class TvdxGroupHeader;
class TvdxReport;

class TvdxGroupEditorModel {
public:
  std::vector<std::string> DataSets;
  std::vector<std::string> Fields;
  bool ByField = true;
  std::string DataSet;
  std::string Field;
  std::string Expression;
  bool KeepTogether = false;
  bool StartNewPage = false;
  bool Outline = false;
  bool DrillDown = false;
  bool ResetPageNumbers = false;

  // An empty condition opens on the first dataset's fields; Alias."Field" of a known alias on
  // that field; anything else on the expression.
  void Show(const TvdxGroupHeader& header, const TvdxReport& report);
  // Lists the fields of alias (none for an unknown alias).
  void ChooseDataSet(const std::string& alias, const TvdxReport& report);
  std::string Condition() const;
  // With the outline on, the outline text follows the condition only where it was empty or the
  // old condition; off, it is emptied.
  void HideOk(TvdxGroupHeader& header) const;
};

}  // namespace report
