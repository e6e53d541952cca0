// The engine run: turns a report's template pages into prepared pages by walking its report
// pages, datasets and data bands and showing bands one after another at an output position.
// A band that does not fit moves whole to the next column or page, or is split into parts;
// subreports run as nested reports inside their band; vertical bands fill the horizontal bands
// they cross, over as many pages side by side as their columns need.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "report/engine/vdxAggregate.h"
#include "report/engine/vdxHeaderList.h"
#include "report/model/vdxInterfaces.h"

namespace report {

class TvdxBand;
class TvdxDataBand;
class TvdxDataSet;
class TvdxGroupHeader;
class TvdxNullBand;
class TvdxPreviewPages;
class TvdxReportComponent;
class TvdxReportPage;
class TvdxStretcheable;
class TvdxSubreport;
class TvdxXMLItem;

class TvdxEngine : public TvdxCustomEngine {
public:
  explicit TvdxEngine(TvdxReport* report);
  ~TvdxEngine() override;

  // Pixels of the printable area; on a page of endless height the footers plus CurY.
  double GetPageHeight() const override;
  // Finishes the current prepared page: column footer, the summary on the last page, the page
  // footer at the bottom and an overlay printed on top.
  void EndPage() override;
  void BreakAllKeep() override;
  // The next column of the page; after the last one a new page.
  void NewColumn() override;
  // Ends the page and starts the next one, taking an open keep-together block along.
  void NewPage() override;
  // Prepares, places and stores a band (and its child chain); null is ignored.
  void ShowBand(TvdxComponent* band) override;
  void ShowBandByClass(TClass bandClass) override;
  double HeaderHeight() override;
  double FooterHeight() override;
  // Pixels left above the footers at CurY.
  double FreeSpace() override;
  Variant AggregateValue(const std::string& name, const std::string& expression,
                         TvdxComponent* band, int flags) override;
  // Checks and links the bands, runs the dialog pages, then one or two passes over the report
  // pages into the report's prepared pages. False when the checks found errors (in the report's
  // Errors) or a dialog page was cancelled. An exception ends the run with OnStopReport fired,
  // the datasets finalised and the store finished; it reaches the caller.
  bool Run() override;

  // Links the page's bands of one direction into data runs (headers, footers, groups, details,
  // the page's top-level data bands); what cannot be linked becomes a line of the report's
  // Errors naming the band.
  void LinkPageBands(TvdxReportPage* page, bool vertical);

  // Shows a dialog page instead of its own modal display; answers the modal result.
  std::function<int(TvdxPage* page)> OnRunDialog;

  TvdxAggregateList AggregateList;
  TvdxHeaderList ReprintList;
  // (band name, running line number) of the rows being shown, outermost first.
  std::vector<std::pair<std::string, int>> RowPath;
  TvdxReportPage* ActivePage = nullptr;
  TvdxBand* ActiveBand = nullptr;
  TvdxBand* BreakingBand = nullptr;
  TvdxBand* PageBreakBand = nullptr;
  bool ReprintingHeaders = false;
  bool ReprintingPageHeader = false;
  bool PrintingSummary = false;
  bool SuppressHeaderReprint = false;
  bool OnFirstTemplatePage = false;
  bool AtFirstBand = false;
  bool AtFirstPage = false;
  bool AtLastPage = false;
  bool TitleShownFirst = false;
  double ColumnsTopY = 0;
  double PageOriginX = 0;
  double LastPageFooterHeight = 0;
  // The keep-together block in progress.
  bool KeepActive = false;
  TvdxBand* KeptBand = nullptr;
  double KeepStartY = 0;
  int KeepObjectIndex = 0;
  // The outline item under which the block's items go, and how many it held when the block
  // began: a block may open the item's first sub-item.
  TvdxXMLItem* KeepOutlineParent = nullptr;
  int KeepOutlineFirst = 0;
  int KeepAnchorIndex = 0;
  bool HeaderKept = false;
  bool FooterKept = false;
  // Vertical bands: the horizontal band being filled, the object index of it at which each
  // page side by side begins (then its object count), the vertical headers shown again at the
  // left of each such page and the vertical data row being shown (the aggregates' column).
  TvdxBand* CrossBand = nullptr;
  std::vector<int> CrossPageStarts;
  std::vector<TvdxBand*> VReprintList;
  // Collects the bands of subreports printed on their parent band.
  TvdxNullBand* ParentOutputBand = nullptr;

private:
  // What a run keeps of each band besides the template's own fields.
  struct TBandRun {
    int Line = 0;
    int LineThrough = 0;
    double StretchedHeight = 0;
    // A group header's last Condition value.
    Variant LastValue;
  };

  // vdxEngine.cpp: the run, its checks and page loops, page and column breaks.
  TvdxPreviewPages& Store() const;
  bool InitializeRun();
  void CheckDataSets();
  void FinishRun();
  bool RunDialogPages();
  void RunPasses();
  void RunReportLoop();
  void RunAllPages();
  void RunReportPage(TvdxReportPage* page);
  void RunPageInstance();
  void BeginPageRun();
  // Prints the objects placed on the page outside any band, where they lie.
  void PrintPageObjects();
  void StartPreparedPage();
  void ReprintHeaders();
  void StartNextColumn();
  // Pixels from the page's left to column (from 1), by the page's ColumnPositions; 0 past them.
  double ColumnX(int column) const;
  void PrintColumnFooter();
  // Prepares the band and, when it is visible and wanted, stores it at left and CurY and moves
  // CurY below it; unprepared whatever happens.
  void PrintPreparedBand(TvdxBand* band, double left, const std::function<bool()>& wanted);
  void PrintBottomBand(TvdxBand* band);
  void PrintSummary();
  void MoveKeptBlock(double x, int pageStep);
  void ResizeEndlessPage(double height);
  double FooterHeightOf() const;
  void LinkGroups(std::vector<TvdxBand*>& list);
  void LinkHeadersAndFooters(std::vector<TvdxBand*>& list);
  void LinkDetails(TvdxDataBand* master, std::vector<TvdxBand*>& list, size_t& at);
  void AddError(const std::string& resource, const TvdxBand* band);
  void MoveIntoVerticalBands(TvdxReportPage* page);
  void RestoreCrossBandObjects();
  void SetCellPrintingBands();

  // vdxEngine_Bands.cpp: band output and data runs.
  void ShowBandInternal(TvdxBand* band);
  // crossStarts: the pages side by side of a band that vertical bands filled.
  void OutputBand(TvdxBand* band, const std::vector<int>* crossStarts);
  void PrepareBand(TvdxBand* band);
  void UnprepareBand(TvdxBand* band);
  // Frees the objects added to the band during its output.
  void DropAddedObjects(TvdxBand* band);
  void ShiftObjects(TvdxReportComponent* parent, double amount);
  void RecalcForNewPage(TvdxBand* band);

  // vdxEngine_Split.cpp: bands output in parts, and subreports.
  struct TSplitObject {
    double Remaining = 0;
    double StepTop = 0;
  };
  struct TSplitRun;
  struct TSplitPart;
  bool SplitsInstead(TvdxBand* band);
  // Outputs the band in parts over columns or pages, each part a step of the steps below.
  void SplitBand(TvdxBand* band);
  void StartSplit(const std::vector<TvdxComponent*>& objects, TSplitRun& run);
  TSplitPart NextSplitPart(TSplitRun& run);
  bool StaysPending(TSplitRun& run, TvdxComponent* object, TSplitPart& part);
  bool CutStretching(TSplitRun& run, TvdxStretcheable& object, double spare, bool stuck,
                     TSplitPart& part);
  void OutputSplitPart(TvdxBand* band, const std::vector<TvdxComponent*>& part, bool last);
  void CarryOverSplit(TSplitRun& run, const TSplitPart& part, bool stepFresh);
  // Moves down by amount the pending objects, but those placed, below object that overlap it
  // horizontally and have not moved in this step.
  void MoveBelow(TSplitRun& run, TvdxComponent* object, double amount);
  void RunSubreport(TvdxSubreport* subreport);
  void RunParentSubreports(TvdxBand* band);
  // A new object of source's class under parent with source's stored values.
  static TvdxComponent* CopyOf(TvdxComponent* source, TvdxComponent* parent);
  void CollectParentOutput(TvdxBand* band);
  void RunSeparateSubreports(TvdxBand* band);

  // vdxEngine_Vertical.cpp: vertical bands across a horizontal one.
  bool IsCrossBand(const TvdxBand* band) const { return FCrossBands.count(band) != 0; }
  void ShowCrossBand(TvdxBand* band);
  void RunCrossBand(TvdxBand* band);
  void RunVerticalBandList(const std::vector<TvdxDataBand*>& bands);
  void RunVerticalDataBand(TvdxDataBand* band);
  void ShowVerticalBand(TvdxBand* band);
  void NextVerticalPage();
  void OutputCrossBand();
  void AddVReprint(TvdxBand* band);
  void RemoveVReprint(TvdxBand* band);
  void RunBandList(const std::vector<TvdxDataBand*>& bands);
  void RunDataBand(TvdxDataBand* band);
  void ShowDataRow(TvdxDataBand* band, bool firstRow, double& rowY, int& columnStart,
                   int& footerKeepPosition);
  void ShowDataFooter(TvdxDataBand* band, int footerKeepPosition);
  bool HasDetailRows(const std::vector<TvdxDataBand*>& bands, bool ofPage, bool printAnyway);
  void ShowGroupHeaders(TvdxDataBand* band, TvdxGroupHeader* group, size_t from, bool firstTime);
  void CheckGroups(TvdxDataBand* band, TvdxGroupHeader* group, double rowY, int columnStart);
  void ShowGroupFooters(TvdxGroupHeader* group, size_t from, TvdxDataBand* band);
  void ApplyDrillDown(TvdxDataBand* band, TvdxGroupHeader* group);
  void ColumnStep(TvdxDataBand* band, int columnStart, double rowY);
  void StartKeep(TvdxBand* band, int objectIndex);
  void EndKeep(TvdxBand* band);
  void AddReprint(TvdxBand* band);
  void RemoveReprint(TvdxBand* band);
  void AddRowOutline(TvdxBand* band);
  void RowOutlineUp(TvdxBand* band);
  void AddPageOutline();
  TBandRun& RunOf(const TvdxBand* band) { return FBandRuns[band]; }
  template <class T>
  static bool Is(const TvdxComponent* object) {
    return ClassCast<T>(object) != nullptr;
  }

  std::unordered_map<const TvdxBand*, TBandRun> FBandRuns;
  // The objects of horizontal bands moved into the vertical bands they lie in for a run, with
  // the band they came from, their place there and their Left in it; put back after the run.
  struct TMovedObject {
    TvdxComponent* Object;
    TvdxBand* From;
    int Index;
    double Left;
  };
  std::vector<TMovedObject> FMovedObjects;
  std::unordered_map<const TvdxComponent*, TvdxBand*> FCameFrom;
  std::unordered_set<const TvdxBand*> FCrossBands;
  std::unordered_set<const TvdxPage*> FRunningSubreportPages;
  // How much each object grew in the band being prepared.
  std::unordered_map<const TvdxReportComponent*, double> FShiftAmounts;
};

// The dataset a data band runs over: its own, else with a RowCount its virtual one; null when it
// has neither.
TvdxDataSet* DataSetOf(const TvdxDataBand* band);
// A data band's detail bands.
std::vector<TvdxDataBand*> DetailsOf(const TvdxBand* band);

}  // namespace report
