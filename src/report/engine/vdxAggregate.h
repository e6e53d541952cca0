// The aggregates of a run: every SUM, AVG, MIN, MAX and COUNT call written in the memos of
// footers, page and column footers and summaries gets an accumulator before the run; data rows
// feed the accumulators of their band and the footer that prints a call reads its value and then
// starts it afresh.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/Variant.h"

namespace report {

class TvdxBand;
class TvdxCustomMemoView;
class TvdxDataBand;
class TvdxReport;
class TvdxReportPage;

// The numbers of the aggregate kinds.
enum TvdxAggregateKind : uint8_t { akSum = 0, akAvg = 1, akMin = 2, akMax = 3, akCount = 4 };

// The accumulator of one aggregate call.
class TvdxAggregateItem : public TObject {
public:
  // The count and value of one vertical column.
  struct TColumnTotal {
    int Counted = 0;
    Variant Value = Null();
  };

  TvdxAggregateKind Kind = akCount;
  TvdxDataBand* DataBand = nullptr;
  bool CountInvisible = false;
  bool RunningTotal = false;
  // The first argument, trimmed; empty for COUNT.
  std::string Expression;
  // What a row evaluates: Expression, or the field a "<ds."field">" names, read directly rather
  // than through the script.
  std::string RowExpression;
  bool PrintedOnPageFooter = false;
  // By column number (from 1), made by the first row given a column: a column of any number
  // has its own totals.
  std::map<int, TColumnTotal> ColumnTotals;
  int Counted = 0;
  Variant Value = Null();
  // Rows of a keep-together block still open (page-footer items only).
  bool KeepOpen = false;
  int KeptCount = 0;
  Variant KeptValue = Null();
  // Before the last row, for UndoLast.
  int PreviousCount = 0;
  Variant PreviousValue = Null();
  std::string SourceMemoName;
  std::string CallText;
  TvdxBand* PrintingBand = nullptr;
  TvdxReport* Report = nullptr;
  int Column = 0;

  // Whether the current row of DataBand counts: a hidden band's only with CountInvisible.
  bool TakesRow() const;
  // The current row's value of RowExpression (true counts as 1).
  Variant RowValue() const;
  // Takes the current row's value into column (0: no column).
  void AddValue(int column, const Variant& value);
  // Starts afresh; a running total only before it has counted anything, unless
  // ignoreRunningTotal.
  void Reset(bool ignoreRunningTotal = false);
  void StartKeeping();
  void EndKeeping();
  // AVG divides, COUNT counts, the others give the value; Null gives 0.
  Variant Result(int column) const;
};

class TvdxAggregateList : public TObject {
public:
  explicit TvdxAggregateList(TvdxReport* report) : Report(report) {}

  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TvdxAggregateItem* Items(int index) const { return FItems.at(size_t(index)).get(); }

  // Makes the items of the aggregate calls in the footers, summaries and page and column
  // footers of the page, by the run links of its bands (its top-level data bands, their
  // details, footers and groups). A report variable that names itself, directly or through
  // others, raises the report's expression error naming the variable.
  void RegisterPage(TvdxReportPage* page);
  // The calls of one memo, fed by defaultBand unless a call names its data band.
  void RegisterMemo(TvdxCustomMemoView* memo, TvdxDataBand* defaultBand);
  // Every item of the band takes its current row.
  void AddValue(TvdxDataBand* band, int column);
  // Every item of the band forgets its last row.
  void UndoLast(TvdxDataBand* band);
  // The value of the call printed by printingBand with that function name ("SUM", "AVG", "MIN",
  // "MAX", else COUNT), expression, flags and data band (null: any); Null when no item matches.
  Variant GetValue(TvdxBand* printingBand, int column, int flags, TvdxDataBand* dataBand,
                   std::string_view expression, std::string_view name);
  // Starts afresh every item printed by the band.
  void ResetPrinted(TvdxBand* band);
  void StartKeeping();
  void EndKeeping();
  // Starts every item afresh, running totals too (between the passes of a double pass).
  void ClearAll();

  TvdxReport* Report;

private:
  // Registers the memos of the band and of its chain of child bands.
  void RegisterBand(TvdxBand* band, TvdxDataBand* defaultBand);
  void RegisterDataBand(TvdxDataBand* band);
  // Finds the calls of an expression; depth counts the report variables it went through,
  // nesting the brackets it is inside.
  void Scan(std::string_view expression, int depth, int nesting);
  void ScanName(std::string_view name, int depth);
  void AddCall(std::string_view callText, const std::vector<std::string>& arguments);

  std::vector<std::unique_ptr<TvdxAggregateItem>> FItems;
  // The memo and default data band being registered.
  TvdxCustomMemoView* FMemo = nullptr;
  TvdxDataBand* FDefaultBand = nullptr;
};

}  // namespace report
