// The report data dialog without its window: the rows it offers (the datasets the report may use,
// or the named connections of the machine's and the user's stores), their ticks, and what OK
// writes into the report. Which mode applies is the window's choice; it never changes afterwards.
#pragma once

#include <string>
#include <vector>

namespace report {

class TvdxDataSet;
class TvdxReport;

class TvdxReportDataModel {
public:
  struct TRow {
    std::string Text;
    // Dataset mode only.
    TvdxDataSet* DataSet = nullptr;
    bool Checked = false;
  };

  // Dataset mode, or connection mode over the stores MachineRegistryFile and UserRegistryFile.
  TvdxReportDataModel(TvdxReport& report, bool connections);
  // Connection mode over the given stores.
  TvdxReportDataModel(TvdxReport& report, std::string machineFile, std::string userFile);

  bool ConnectionMode() const { return FConnections; }

  // Dataset mode: the report's enabled datasets when it has any, else those offered to it, by
  // user name; a dataset owned by another report is left out. While the report is designed in a
  // host program, a dataset of a form, data module or frame shows its owner and name as well.
  // Connection mode: the machine's connection names, then the user's (a name in both stores is
  // listed twice). A row is ticked when the report uses it.
  void Show();
  std::vector<TRow> Rows;

  // Ticking a connection unticks every other row; datasets tick independently.
  void SetChecked(int row, bool checked);

  // OK: dataset mode makes the report's dataset list the ticked rows in row order; connection
  // mode empties the connection name, then gives it each ticked row in turn.
  void Apply() const;

private:
  void ShowDataSets();
  void ShowConnections();

  TvdxReport& FReport;
  bool FConnections;
  std::string FMachineFile;
  std::string FUserFile;
};

}  // namespace report
