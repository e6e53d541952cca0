// A small report for the engine's run tests: one page of fixed size without margins, bands of
// fixed heights (no text measurement decides a break), datasets of given rows, and the trace of
// what the run wrote: every band of every prepared page with its place and its memos' texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"
#include "support/RowsDataSet.h"

// A memo whose text needs height pixels, whatever the fonts.
class TGrowingMemo : public report::TvdxMemoView {
public:
  using report::TvdxMemoView::TvdxMemoView;
  double CalcHeight() override { return Grown; }
  double Grown = 0;
};

class TEngineReport {
public:
  // A page heightPx pixels high and 200 mm wide, without margins.
  explicit TEngineReport(double heightPx = 400);
  ~TEngineReport();

  report::TvdxReportPage& AddPage(double heightPx);
  // A dataset of the given rows under the user name, in the report's dataset list.
  // A column's type is taken from its value in the first row (strings of 20 characters).
  report::TvdxDBDataset* AddTable(const std::string& userName,
                                  const std::vector<std::string>& columns,
                                  std::vector<std::vector<Variant>> rows);
  // A link named userName over dataSet, in the report's dataset list.
  report::TvdxDBDataset* AddLink(const std::string& userName, TDataSet* dataSet);
  template <class Band>
  Band* AddBand(const std::string& name, double top, double height,
                report::TvdxReportPage* page = nullptr) {
    auto* band = new Band(page ? page : Page);
    band->SetName(name);
    band->SetBounds(0, top, 200, height);
    return band;
  }
  // A memo (of class Memo) named "Memo" and a number; height 0 reaches the band's bottom.
  template <class Memo = report::TvdxMemoView>
  Memo* AddMemo(report::TvdxBand* band, const std::u16string& text, double top = 0,
                double height = 0, double left = 0, double width = 100) {
    auto* memo = new Memo(band);
    Place(memo, text, top, height, left, width);
    return memo;
  }
  // A group header 10 high breaking on field (such as Sales."Grp", ASCII), which its memo shows.
  report::TvdxGroupHeader* AddGroup(const std::string& name, double top, const std::string& field);
  // Prepares the script and runs the engine; false when either failed (Errors says why).
  bool Run();
  // One line per band of each prepared page: "page name x,y | texts of its memos".
  std::string Trace();
  // One line per outline item, nested items indented: "text page top" (page from 0).
  std::string OutlineTrace();
  int PageCount() { return Report->PreviewPages()->GetPageCount(); }

  std::unique_ptr<report::TvdxReport> Report;
  report::TvdxReportPage* Page;

private:
  void Place(report::TvdxMemoView* memo, const std::u16string& text, double top, double height,
             double left, double width);

  std::vector<std::unique_ptr<TRowsDataSet>> FTables;
  int FMemos = 0;
};
