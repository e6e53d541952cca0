// The standard report wizard without its window: the steps the user walks through (dataset,
// fields, groups, layout, style), the moves of its lists, the previews it paints and the report
// it builds on Finish; and the empty reports of the two empty-report wizards. The Qt form in
// gui/ shows this model; nothing here touches the edited report before Finish.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/model/vdxStyles.h"

class TCanvas;

namespace report {

class TvdxDataSet;
class TvdxReport;

// The built-in style sheet and the three preview templates, compiled in.
std::string_view BuiltInWizardStyleSheet();
std::string_view WizardStylePreviewTemplate();
std::string_view WizardLayoutPreviewTemplate(bool columnar);

// The style sheet file that, beside the executable, replaces the built-in one.
inline constexpr const char* WizardStyleFileName = "wizstyle.xml";

// Replaces report with an empty one: no file name, DotMatrixReport as given, a data page "Data"
// and a report page "Page1" (dot-matrix when dotMatrix) with the printer's defaults.
void MakeWizardEmptyReport(TvdxReport& report, bool dotMatrix);

// Paints a preview as the wizard shows it: a black-framed rectangle width x height filled with
// the window colour, then every memo of preview drawn at scale 1, 10 pixels in.
void PaintWizardPreview(TCanvas& canvas, int width, int height, TvdxReport& preview);

// One list box of the wizard: its entries, which are highlighted (multi-select lists) and the
// current one (-1 for none).
struct TvdxWizardList {
  std::vector<std::string> Items;
  std::vector<bool> Highlighted;
  int ItemIndex = -1;

  int Count() const { return int(Items.size()); }
  void Clear();
  void Append(const std::string& item);
  // Only index highlighted and current; -1 when index is past the end and the list is empty,
  // else the last entry.
  void HighlightOnly(int index);
};

class TvdxStdWizardModel {
public:
  // The style sheet is styleFolder's "wizstyle.xml" when that file exists, else the built-in
  // one; a file that does not read raises the reader's error, prefixed with the file's name.
  // report is only read (its available datasets) until Finish.
  TvdxStdWizardModel(TvdxReport* report, bool dotMatrixMode, const std::string& styleFolder);
  ~TvdxStdWizardModel();
  TvdxStdWizardModel(const TvdxStdWizardModel&) = delete;
  TvdxStdWizardModel& operator=(const TvdxStdWizardModel&) = delete;

  // Pages: 0 data, 1 fields, 2 groups, 3 layout, 4 style (not in dot-matrix mode).
  int PageCount() const { return DotMatrixMode ? 4 : 5; }
  int PageIndex() const { return FPageIndex; }
  // Showing the groups page makes the first available field current.
  void SetPageIndex(int index);
  bool CanGoNext() const { return FPageIndex < PageCount() - 1; }
  bool CanGoBack() const { return FPageIndex > 0; }
  void Next();
  void Back();

  // The database datasets the report may use, sorted by name; DatasetIndex the chosen one.
  const std::vector<std::string>& Datasets() const { return FDatasetNames; }
  int DatasetIndex() const { return FDatasetIndex; }
  TvdxDataSet* DataSet() const;
  // Empties both field lists and the groups, then lists the dataset's fields in FieldsLB with
  // the first highlighted.
  void SelectDataset(int index);

  // Every highlighted field, top to bottom, to the end of the other list; the entry now at the
  // first moved one's place highlighted. Nothing without a current entry.
  void AddFields();
  void RemoveFields();
  // Every field of the dataset selected in its order; nothing when FieldsLB is empty.
  void AddAllFields();
  void RemoveAllFields() { SelectDataset(FDatasetIndex); }
  // Up keeps the current position (now the entry that was above); down follows the entry.
  void FieldUp();
  void FieldDown();
  void AddGroup();
  void RemoveGroup();
  void GroupUp();
  void GroupDown();

  void SetLandscape(bool value) { Landscape = value; }
  // Reloads the layout preview from the matching template in the sheet's first style set.
  void SetColumnar(bool value);
  bool Columnar() const { return FColumnar; }
  // Gives the style preview that set of the sheet.
  void SelectStyle(int index);
  int StyleIndex() const { return FStyleIndex; }

  // Replaces the report with the one the choices describe: emptied and given its two pages,
  // applyDefaults (the designer's new-report defaults; may be empty) run on it, then the bands
  // built. The designer's selection lock and reload are the caller's.
  void Finish(const std::function<void()>& applyDefaults);

  TvdxReport* const Report;
  const bool DotMatrixMode;
  TvdxStyleSheet StyleSheet;
  TvdxReport* StylePreview() const { return FStylePreview.get(); }
  TvdxReport* LayoutPreview() const { return FLayoutPreview.get(); }

  TvdxWizardList FieldsLB, SelectedFieldsLB, AvailableFieldsLB, GroupsLB;
  bool Landscape = false;
  bool FitWidth = true;

private:
  void ResetGroups();
  void ListDatasetFields(TvdxWizardList& list) const;
  void BuildReport();

  std::vector<std::string> FDatasetNames;
  std::vector<TvdxDataSet*> FDatasets;
  int FDatasetIndex = -1;
  int FPageIndex = 0;
  bool FColumnar = false;
  int FStyleIndex = -1;
  std::unique_ptr<TvdxReport> FStylePreview;
  std::unique_ptr<TvdxReport> FLayoutPreview;
};

}  // namespace report
