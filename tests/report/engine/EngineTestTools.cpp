#include "EngineTestTools.h"

#include <cmath>
#include <utility>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysStrings.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxXML.h"

using namespace report;

TEngineReport::TEngineReport(double heightPx) : Report(std::make_unique<TvdxReport>(nullptr)) {
  Page = &AddPage(heightPx);
}

TEngineReport::~TEngineReport() { Report.reset(); }

TvdxReportPage& TEngineReport::AddPage(double heightPx) {
  auto* page = new TvdxReportPage(Report.get());
  page->CreateUniqueName();
  page->SetPaperWidth(200);
  // Papers are kept to the hundred-millionth of a millimetre: rounded up, the page holds its
  // whole height in pixels.
  page->SetPaperHeight(std::ceil(heightPx / PixelsPerMillimetre * 1e8) / 1e8);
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
  return AddLink(userName, FTables.back().get());
}

TvdxDBDataset* TEngineReport::AddLink(const std::string& userName, TDataSet* dataSet) {
  auto* link = new TvdxDBDataset(Report.get());
  link->SetName(userName + "Link");
  link->SetUserName(userName);
  link->SetDataSet(dataSet);
  Report->DataSets()->Add(link);
  return link;
}

void TEngineReport::Place(TvdxMemoView* memo, const std::u16string& text, double top, double height,
                          double left, double width) {
  memo->SetName("Memo" + std::to_string(++FMemos));
  memo->SetBounds(left, top, width,
                  height > 0 ? height : static_cast<TvdxBand*>(memo->Parent())->Height() - top);
  memo->SetText(text);
}

TvdxGroupHeader* TEngineReport::AddGroup(const std::string& name, double top,
                                         const std::string& field) {
  auto* group = AddBand<TvdxGroupHeader>(name, top, 10);
  group->Condition = field;
  AddMemo(group, u"[" + std::u16string(field.begin(), field.end()) + u"]");
  return group;
}

bool TEngineReport::Run() { return Report->PrepareScript() && Report->Engine()->Run(); }

namespace {

void TraceOutline(const TvdxXMLItem& item, const std::string& indent, std::string& trace) {
  for (int i = 0; i < item.Count(); ++i) {
    const TvdxXMLItem& child = item.Items(i);
    trace +=
        indent + child.Prop("text") + " " + child.Prop("page") + " " + child.Prop("top") + "\n";
    TraceOutline(child, indent + "  ", trace);
  }
}

}  // namespace

std::string TEngineReport::OutlineTrace() {
  auto& pages = dynamic_cast<TvdxPreviewPages&>(*Report->PreviewPages());
  std::string trace;
  TraceOutline(pages.PageDocument.RootItem().FindItem("outline"), "", trace);
  return trace;
}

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
