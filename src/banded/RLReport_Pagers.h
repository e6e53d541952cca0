// Pagers stack bands down a column and know where the page ends: headers when a page opens,
// footers when it closes, page breaks through the chain of enclosing pagers, band limits per
// page and blank completion bands. Skippers walk records and groups run while a key stays
// the same. The report component that stores the pages builds on the skipper elsewhere.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "banded/RLReport_Bands.h"
#include "platform/rtti/Enumerations.h"

class TCanvas;
class TDataSource;

namespace banded {

PUBLISHED_ENUM(TRLFooterMeasuring, fmNone, fmAfterHeader, fmBeforeDetail);

PUBLISHED_ENUM(TRLRecordRange, rrAllRecords, rrCurrentOnly, rrUntilEof, rrNextN);

// What becomes of the record just fetched: print it and move on; skip it; print it and keep
// it (the next step gives it again with CopyNo + 1); print blank bands and keep it.
PUBLISHED_ENUM(TRLRecordAction, raUseIt, raIgnoreIt, raUseAndRetain, raBlankAndRetain);

using TRLOnDataCountEvent = std::function<void(TObject* sender, int& dataCount)>;
using TRLOnNeedDataEvent = std::function<void(TObject* sender, bool& moreData)>;
using TRLOnDataRecordEvent = std::function<void(TObject* sender, int recNo, int copyNo, bool& eof,
                                                TRLRecordAction& recordAction)>;
using TRLOnGroupBreakEvent = std::function<void(TObject* sender, bool& breakIt)>;

class TRLCustomPager : public TRLCustomBandSet {
public:
  // A pager aligned faTop that sizes itself in height only.
  explicit TRLCustomPager(TComponent* owner);

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TRLCustomPager* AsPager() override { return this; }
  bool PagerCompleting() const override { return FCompleting; }

  // -- Properties ----------------------------------------------------------------------------
  // The band types present among the pager's bands (kept by the bands themselves).
  TRLBandTypes AllowedBands() const { return FAllowedBands; }
  void SetAllowedBands(TRLBandTypes value) { FAllowedBands = value; }
  // Detail bands per page at most (0: no limit) and at least.
  int MaxBands() const { return FMaxBands; }
  void SetMaxBands(int value) { FMaxBands = value; }
  int MinBands() const { return FMinBands; }
  void SetMinBands(int value) { FMinBands = value; }
  // The page may not break before MinBands details.
  bool ForceMinBands() const { return FForceMinBands; }
  void SetForceMinBands(bool value) { FForceMinBands = value; }
  TRLFooterMeasuring FooterMeasuring() const { return FFooterMeasuring; }
  void SetFooterMeasuring(TRLFooterMeasuring value) { FFooterMeasuring = value; }
  // The pager's own page break before or after it prints (groups and skippers inside a
  // report).
  TRLPageBreaking PageBreaking() const { return FPageBreaking; }
  void SetPageBreaking(TRLPageBreaking value) { FPageBreaking = value; }

  // -- Page state ----------------------------------------------------------------------------
  // Where the next band goes, in pixels from the top of the pager's surface.
  int CurrentY() const { return FCurrentY; }
  void SetCurrentY(int value) { FCurrentY = value; }
  // Computable detail bands printed on the current page; details notified in this run.
  int BandCount() const { return FBandCount; }
  void CountBand() { ++FBandCount; }
  int DetailCount() const { return FDetailCount; }
  // A computable detail or a summary was printed on the current page.
  bool DataPrinted() const { return FDataPrinted; }
  void SetDataPrinted(bool value) { FDataPrinted = value; }
  // Only the report's is used: the next detail or summary band starts a new page.
  bool NewPageRequest() const { return FNewPageRequest; }
  void SetNewPageRequest(bool value) { FNewPageRequest = value; }
  // The band set whose page break is in progress, none outside BreakPagerPage.
  TRLCustomBandSet* BreakingBandSet() const { return FBreakingBandSet; }
  // The print height is what the pager printed (groups).
  bool GrowsWithContent() const { return FGrowsWithContent; }
  TRLSortedBands& SortedBands() { return FSortedBands; }

  // -- Bands ---------------------------------------------------------------------------------
  // A new band of that type among the children (none is made when one exists, which is
  // returned), owned by the pager's owner, 20 pixels high.
  TRLCustomBand* CreateBandOfType(TRLBandType type);
  // The first child band of that type; null for none.
  TRLCustomBand* FindBandOfType(TRLBandType type);
  // Frees the first child band of that type.
  void FreeBandOfType(TRLBandType type);
  // Refills the sorted band lists of this pager and of every child pager.
  void BuildSortedBands();

  // -- Runs and pages ------------------------------------------------------------------------
  // Printed flags off, computations reset.
  virtual void ResetRun();
  // Completion bands, summary and footers, then the pager's page is closed.
  virtual void EndPagerRun();
  // ResetRun, then the print position.
  void BeginPagerRun();
  // Footers measured when asked, every child group printed, then the detail bands.
  void PrintDetailStep();
  // Prints the bands of one type with their carbon copies: 0 none to print, 1 printed, 2 the
  // list holds the band that is breaking the page (it stops there).
  int PrintBandList(TRLBandType type);
  // Prints one band with its fit test; its bounds and those of its controls are restored
  // afterwards, so growth while printing never changes the design.
  void PrintOneBand(TRLCustomBand& band);
  // When the control may print: AdjustBounds, Print, its AfterPrint.
  void PrintWithEvents(TRLCustomControl& control);
  void PrintPageHeaders();
  void PrintPageFooters(bool withSummary);
  // Blank detail bands to fill the page or reach a band count, at the end of a run.
  void Completion();
  // MeasureHeight of the footer bands of this pager and of every enclosing pager.
  void MeasureFooters();

  // -- Positions -----------------------------------------------------------------------------
  // Where bands other than footers must end; the tops of the bottom-aligned summaries and
  // column footers.
  int BandAreaBottom();
  int BottomSummaryTop();
  int BottomColumnFooterTop();
  // Move the current position down to those places when it is above them.
  bool MoveToFooterTop();
  bool MoveToSummaryTop();
  bool MoveToColumnFooterTop();
  // Heights of the visible footer bands of this pager and every enclosing pager.
  int FooterHeights();

  // -- Page breaks ---------------------------------------------------------------------------
  // Closes this pager's page (unless keepPager) and breaks the enclosing pagers' pages, then
  // opens a new page (or, keeping the pager, recomputes its position). breakingSet is the
  // band set that caused it, for the duration.
  void BreakPagerPage(TRLCustomBandSet* breakingSet, bool keepPager);
  // Enough details and some data on the current page for a break.
  bool PageBreakable() const;

  void ResetComputations() override;
  void ComputeDetail(TObject* caller) override;
  // Inside a parent pager: at its current position; otherwise at (0, 0).
  void ComputePrintPosition() override;

protected:
  void PrepareSurfaceOpen() override;
  void PrintStaticContent() override;
  void PrintClosingContent() override;
  void FinishSiteHeight() override;
  void SiteSurfaceClosed() override;

  void SetGrowsWithContent(bool value) { FGrowsWithContent = value; }
  void ResetPageCounters();
  // The steps a skipper or group takes around its own walk: the page break before it and the
  // run start; the run end and the page break after it.
  void BeginNestedRun(TRLCustomPager& pager);
  void EndNestedRun();

private:
  int BottomInsets();
  int BottomBandHeights(TRLBandType type);
  bool PrintCompletionStep(TRLCustomBand& band, TRLCompletionType kind);

  TRLSortedBands FSortedBands;
  TRLBandTypes FAllowedBands;
  int FMaxBands = 0;
  int FMinBands = 0;
  bool FForceMinBands = false;
  TRLFooterMeasuring FFooterMeasuring = fmNone;
  TRLPageBreaking FPageBreaking = pbNone;
  int FCurrentY = 0;
  int FBandCount = 0;
  int FDetailCount = 0;
  bool FDataPrinted = false;
  bool FNewPageRequest = false;
  bool FCompleting = false;
  TRLCustomBandSet* FBreakingBandSet = nullptr;
  bool FGrowsWithContent = false;
};

// A pager that walks records, from a data source or from its events, and runs one detail step
// per record.
class TRLCustomSkipper : public TRLCustomPager {
public:
  explicit TRLCustomSkipper(TComponent* owner);

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TRLCustomSkipper* AsSkipper() override { return this; }
  bool SkipperBlanksRecord() const override { return FRecordAction == raBlankAndRetain; }

  // The records to walk; cleared when the data source is freed.
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* value);
  TRLRecordRange RecordRange() const { return FRecordRange; }
  void SetRecordRange(TRLRecordRange value) { FRecordRange = value; }
  // Records printed with rrNextN.
  int RangeCount() const { return FRangeCount; }
  void SetRangeCount(int value) { FRangeCount = value; }
  // A page is produced even without records.
  bool PrintEmpty() const { return FPrintEmpty; }
  void SetPrintEmpty(bool value) { FPrintEmpty = value; }
  TRLOnDataCountEvent OnDataCount;
  TRLOnNeedDataEvent OnNeedData;
  TRLOnDataRecordEvent OnDataRecord;

  // -- Walk state ----------------------------------------------------------------------------
  TRLRecordAction RecordAction() const { return FRecordAction; }
  bool NoMoreData() const { return FNoMoreData; }
  int RecNo() const { return FRecNo; }
  int CopyNo() const { return FCopyNo; }
  // Set by MoveToNextRecord; whoever runs a detail step clears it first, so that a step that
  // moved the walk itself (an inner group) is not followed by another move.
  bool RecordAdvanced() const { return FRecordAdvanced; }
  void SetRecordAdvanced(bool value) { FRecordAdvanced = value; }

  // OnDataCount's answer, else the active dataset's record count, else 0.
  virtual int CountRecords();
  // The first record (the dataset moves to its first only with rrAllRecords).
  virtual void MoveToFirstRecord();
  // The next record, or the same one again after a retaining action.
  virtual void MoveToNextRecord();
  // With PrintEmpty and no detail in the run: a page with statics and headers, and the child
  // skippers that print when empty.
  void PrintEmptyCheck();
  // Walks the records inside the enclosing report, one detail step each.
  void InternalPrint() override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  enum class TFetchMove { First, Next, Stay };
  void Fetch(TFetchMove move, bool fromNextRecord);
  bool FetchMoreData(TFetchMove move);

  TDataSource* FDataSource = nullptr;
  TRLRecordRange FRecordRange = rrAllRecords;
  int FRangeCount = 0;
  bool FPrintEmpty = false;
  TRLRecordAction FRecordAction = raUseIt;
  bool FNoMoreData = true;
  int FRecNo = 0;
  int FCopyNo = 0;
  bool FRecordAdvanced = false;
};

// A pager inside a skipper that runs detail steps while its key stays the same.
class TRLCustomGroup : public TRLCustomPager {
public:
  // 64 pixels high; its print height is what it printed.
  explicit TRLCustomGroup(TComponent* owner);

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TRLCustomGroup* AsGroup() override { return this; }

  // Field names separated by ";", or an expression of the report; the expression wins.
  const std::string& KeyFieldNames() const { return FKeyFieldNames; }
  void SetKeyFieldNames(std::string_view value) { FKeyFieldNames = value; }
  const std::string& KeyExpression() const { return FKeyExpression; }
  void SetKeyExpression(std::string_view value) { FKeyExpression = value; }
  // Decides the break instead of the key.
  TRLOnGroupBreakEvent OnGroupBreak;
  // The answer of the last CheckBreak.
  bool BreakFound() const { return FBreakFound; }

  // The key of the current record; empty without an active dataset. A field name the dataset
  // does not hold raises Exception MsgNotFound + ": " + Name + ".DataField \"name\"".
  virtual std::string GetGroupKey();
  // Whether the current record starts a new group; a disabled group asks its enclosing group.
  virtual bool CheckBreak();
  // Runs detail steps until the key changes.
  void InternalPrint() override;
  // Also tells the parent pager.
  void ComputeDetail(TObject* caller) override;
  void PaintDecorations(TCanvas& canvas) override;

private:
  std::string FKeyFieldNames;
  std::string FKeyExpression;
  std::string FPreviousKey;
  bool FBreakFound = false;
};

}  // namespace banded
