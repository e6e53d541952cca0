#include "EngineTestTools.h"

#include <cmath>
#include <utility>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysStrings.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReportDataSets.h"

TEngineReport::TEngineReport(double heightPx) : Report(std::make_unique<TvdxReport>(nullptr)) {
  Page = &AddPage(heightPx);
}

TEngineReport::~TEngineReport() { Report.reset(); }

TvdxReportPage& TEngineReport::AddPage(double heightPx) {
  auto* page = new TvdxReportPage(Report.get());
  page->CreateUniqueName();
  page->SetPaperWidth(200);
  page->SetPaperHeight(heightPx / PixelsPerMillimetre);
  return *page;
}

TvdxDBDataset* TEngineReport::AddTable(const std::string& userName,
                                       const std::vector<std::string>& columns,
                                       std::vector<std::vector<Variant>> rows) {
  std::vector<TRowsDataSet::TColumn> typed;
  for (size_t i = 0; i < columns.size(); ++i) {
    const Variant& sample = rows.empty() ? Variant(std::string()) : rows[0][i];
    typed.push_back({columns[i],
                     VarIsStr(sample)                ? ftString
                     : VarType(sample) == varBoolean ? ftBoolean
                                                     : ftInteger,
                     VarIsStr(sample) ? 20 : 0});
  }
  const int count = int(rows.size());
  FTables.push_back(std::make_unique<TRowsDataSet>(
      nullptr, typed, count,
      [rows = std::move(rows)](int row, int column) { return rows[size_t(row)][size_t(column)]; }));
  auto* link = new TvdxDBDataset(Report.get());
  link->SetName(userName + "Link");
  link->SetUserName(userName);
  link->SetDataSet(FTables.back().get());
  Report->DataSets()->Add(link);
  return link;
}

TvdxMemoView* TEngineReport::AddMemo(TvdxBand* band, const std::u16string& text, double top,
                                     double height, double left, double width) {
  auto* memo = new TvdxMemoView(band);
  memo->SetName("Memo" + std::to_string(++FMemos));
  memo->SetBounds(left, top, width, height > 0 ? height : band->Height() - top);
  memo->SetText(text);
  return memo;
}

bool TEngineReport::Run() { return Report->PrepareScript() && Report->Engine()->Run(); }

std::string TEngineReport::Trace() {
  std::string trace;
  TvdxCustomPreviewPages& pages = *Report->PreviewPages();
  for (int i = 0; i < pages.GetPageCount(); ++i)
    for (TvdxComponent* object : pages.GetPage(i)->Objects()) {
      if (!dynamic_cast<TvdxBand*>(object)) continue;
      trace += std::to_string(i + 1) + " " + object->Name() + " " +
               std::to_string(std::lround(object->Left())) + "," +
               std::to_string(std::lround(object->Top()));
      for (TvdxComponent* child : object->Objects())
        if (auto* memo = dynamic_cast<TvdxCustomMemoView*>(child))
          trace += " |" + TrimRight(WideToAnsi(memo->GetText()));
      trace += "\n";
    }
  return trace;
}
