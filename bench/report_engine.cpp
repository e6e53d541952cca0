// Report engine benchmark: a master-detail report of orders and their items (two group levels on
// the orders, region and city, with order counts, item counts and sums of the amounts in their
// footers; each order's item count and total in the items' footer; a page header, a page footer
// and a grand total; an item description wrapping to 1-3 lines) prepared to pages by the engine
// with UseFileCache on and the default MaxMemSize. Without an argument it runs 10,000 and 100,000
// item rows, each in a process of its own, alternating with python3-reportlab building the same
// rows, groups and totals into a PDF (peers/report_engine.py), and prints item rows per second
// and peak memory of both and the ratios. With a row count it runs that count alone and prints
// one line of figures. The rows come from formulas, so that the data takes no memory. Run by
// hand; no test asserts on it.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "ChildFigures.h"
#include "OrderRows.h"
#include "platform/rtl/CodePages.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "startup/Startup.h"
#include "support/RowsDataSet.h"

using namespace report;

namespace {

namespace fs = std::filesystem;

using namespace orderrows;

Variant OrderValue(int order, int column) {
  switch (column) {
    case 0:
      return Region(order);
    case 1:
      return City(order);
    case 2:
      return order + 1;
    default:
      return Customer(order);
  }
}

Variant ItemValue(int item, int column) {
  switch (column) {
    case 0:
      return item + 1;
    case 1:
      return Description(item);
    case 2:
      return Quantity(item);
    case 3:
      return Price(item);
    default:
      return Quantity(item) * Price(item);
  }
}

// The report and its data for one run; every object belongs to the report. The datasets come
// first, so that they outlive the report whose links hook them.
class TOrdersReport {
  TRowsDataSet FOrders;
  TRowsDataSet FItems;
  TvdxReportPage* FPage = nullptr;

public:
  explicit TOrdersReport(int rows)
      : FOrders(nullptr,
                {{"REGION", ftString, 20},
                 {"CITY", ftString, 20},
                 {"ORDERNO", ftInteger, 0},
                 {"CUSTOMER", ftString, 30}},
                rows / 10 * 4, OrderValue),
        // Room for the most items of an order; the link ends each order's range at its count.
        FItems(nullptr,
               {{"ITEM", ftInteger, 0},
                {"DESCRIPTION", ftString, 200},
                {"QTY", ftInteger, 0},
                {"PRICE", ftFloat, 0},
                {"AMOUNT", ftFloat, 0}},
               4, [this](int row, int column) {
                 return ItemValue(FirstItem(CurrentOrder()) + row, column);
               }) {
    Report.ShowProgress = false;
    Report.EngineOptions()->UseFileCache = true;
    Report.EngineOptions()->NewSilentMode = simReThrow;
    TvdxDBDataset& orders = AddLink("Orders", FOrders);
    TvdxDBDataset& items = AddLink("Items", FItems);
    items.OnCheckEOF = [this, &items](TObject*, bool& eof) {
      eof = eof || items.RecNo >= ItemCount(CurrentOrder());
    };
    Build(orders, items);
  }

  TvdxReport Report{nullptr};

private:
  int CurrentOrder() { return FOrders.RecNo() - 1; }

  TvdxDBDataset& AddLink(const std::string& name, TDataSet& data) {
    auto* link = new TvdxDBDataset(&Report);
    link->SetName(name + "Link");
    link->SetUserName(name);
    link->SetDataSet(&data);
    Report.DataSets()->Add(link);
    return *link;
  }

  template <class TBand>
  TBand& AddBand(double top, double height) {
    auto* band = new TBand(FPage);
    band->CreateUniqueName();
    band->SetBounds(0, top, FPage->Width(), height);
    return *band;
  }

  TvdxMemoView& AddMemo(TvdxBand& band, double left, double width, const std::u16string& text,
                        bool bold = false) {
    auto* memo = new TvdxMemoView(&band);
    memo->CreateUniqueName();
    memo->SetBounds(left, 0, width, band.Height());
    memo->SetText(text);
    if (bold) {
      TFont font;
      font.Assign(*memo->Font());
      font.SetStyle({fsBold});
      memo->SetFont(&font);
    }
    return *memo;
  }

  TvdxMemoView& AddField(TvdxBand& band, double left, double width, TvdxDataSet& link,
                         const std::string& field) {
    TvdxMemoView& memo = AddMemo(band, left, width, u"");
    memo.SetDataSet(&link);
    memo.DataField = field;
    return memo;
  }

  // Columns of the items (pixels at 96 dpi): the peer's table has the same widths in points.
  static constexpr double ItemLeft = 0, DescriptionLeft = 60, QuantityLeft = 390, PriceLeft = 440,
                          AmountLeft = 520;

  // The bands in the order of their Tops: page header and its captions, region and city
  // headers, orders, items, the items' footer, city and region footers, page footer, summary.
  void Build(TvdxDBDataset& orders, TvdxDBDataset& items) {
    FPage = new TvdxReportPage(&Report);
    FPage->CreateUniqueName();
    FPage->LeftMargin = FPage->RightMargin = FPage->TopMargin = FPage->BottomMargin = 10;
    FPage->UpdateDimensions();
    AddPageHeader();
    AddGroupHeader(100, u"REGION");
    AddGroupHeader(130, u"CITY");
    auto& order = AddBand<TvdxMasterData>(160, 18);
    order.SetDataSet(&orders);
    AddMemo(order, 0, 400, u"Order [Orders.\"ORDERNO\"]  [Orders.\"CUSTOMER\"]", true);
    auto& item = AddItems(items);
    const std::u16string itemBand = Utf8ToWide(item.Name());
    const std::u16string itemSum = u"[SUM(<Items.\"AMOUNT\">," + itemBand + u") #n%2.2f]";
    const std::u16string counts =
        u": [COUNT(" + Utf8ToWide(order.Name()) + u")] orders, [COUNT(" + itemBand + u")] items";
    AddMemo(AddBand<TvdxFooter>(220, 20), 0, 400,
            u"Items: [COUNT()]  Order total: [SUM(<Items.\"AMOUNT\">) #n%2.2f]", true);
    AddMemo(AddBand<TvdxGroupFooter>(250, 20), 0, 600,
            u"[Orders.\"CITY\"]" + counts + u", total " + itemSum, true);
    AddMemo(AddBand<TvdxGroupFooter>(280, 20), 0, 600,
            u"[Orders.\"REGION\"]" + counts + u", total " + itemSum, true);
    AddMemo(AddBand<TvdxPageFooter>(320, 20), 0, 200, u"Page [Page#]");
    AddMemo(AddBand<TvdxReportSummary>(350, 20), 0, 600,
            u"Grand total: [COUNT(" + itemBand + u")] items, " + itemSum, true);
  }

  void AddPageHeader() {
    auto& header = AddBand<TvdxPageHeader>(0, 40);
    AddMemo(header, 0, 400, u"Orders by region and city", true);
    auto& captions = AddBand<TvdxChild>(44, 18);
    header.SetChild(&captions);
    AddMemo(captions, ItemLeft, 60, u"Item", true);
    AddMemo(captions, DescriptionLeft, 330, u"Description", true);
    AddMemo(captions, QuantityLeft, 50, u"Qty", true);
    AddMemo(captions, PriceLeft, 80, u"Price", true);
    AddMemo(captions, AmountLeft, 90, u"Amount", true);
  }

  void AddGroupHeader(double top, const std::u16string& field) {
    auto& header = AddBand<TvdxGroupHeader>(top, 22);
    const std::u16string value = u"Orders.\"" + field + u"\"";
    header.Condition = WideToUtf8(value);
    AddMemo(header, 0, 300, u"[" + value + u"]", true);
  }

  // The description wraps in its memo, which stretches the band.
  TvdxDetailData& AddItems(TvdxDBDataset& items) {
    auto& item = AddBand<TvdxDetailData>(190, 18);
    item.SetDataSet(&items);
    item.Stretched = true;
    AddField(item, ItemLeft, 60, items, "ITEM");
    AddField(item, DescriptionLeft, 330, items, "DESCRIPTION").StretchMode = smActualHeight;
    AddField(item, QuantityLeft, 50, items, "QTY").HAlign = haRight;
    AddMemo(item, PriceLeft, 80, u"[Items.\"PRICE\" #n%2.2f]").HAlign = haRight;
    AddMemo(item, AmountLeft, 90, u"[Items.\"AMOUNT\" #n%2.2f]").HAlign = haRight;
    return item;
  }
};

// The text of the first memo of the last prepared page that begins with prefix.
std::string LastPageText(TvdxCustomPreviewPages& pages, const std::u16string& prefix) {
  TvdxPage* page = pages.GetPage(pages.GetPageCount() - 1);
  if (!page) return "";
  for (TvdxComponent* object : page->AllObjects())
    if (auto* memo = dynamic_cast<TvdxCustomMemoView*>(object))
      if (const std::u16string text = memo->GetText(); text.rfind(prefix, 0) == 0)
        return WideToUtf8(text);
  return "";
}

// One run of the given number of item rows; prints its figures as one line of key=value pairs.
int RunRows(int rows) {
  TOrdersReport orders(rows);
  TvdxReport& report = orders.Report;
  if (!report.PrepareScript()) {
    std::fprintf(stderr, "%s\n", report.Errors()->Text().c_str());
    return 1;
  }
  if (!report.Engine()) {
    std::fprintf(stderr, "no report engine is installed\n");
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  bool prepared = false;
  try {
    prepared = report.Engine()->Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "the run raised: %s\n", error.what());
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  if (!prepared || !report.Errors()->Text().empty()) {
    std::fprintf(stderr, "the run failed: %s\n", report.Errors()->Text().c_str());
    return 1;
  }
  // The grand total, read back from the last page, shows that the rows and their sums are the
  // peer's.
  TvdxCustomPreviewPages& pages = *report.PreviewPages();
  const std::string total = LastPageText(pages, u"Grand total: ");
  std::printf("rows=%d seconds=%.3f pages=%d peak_kib=%ld total=%s\n", rows, seconds,
              pages.GetPageCount(), usage.ru_maxrss, total.substr(total.rfind(' ') + 1).c_str());
  std::fflush(stdout);
  return 0;
}

double Rate(const TFigures& f) { return f.at("rows") / f.at("seconds"); }
double PeakMiB(const TFigures& f) { return f.at("peak_kib") / 1024; }

void Print(const char* who, const TFigures& f) {
  std::printf("%-5s %7.0f %10.0f %7.0f %9.1f %14.2f\n", who, f.at("rows"), Rate(f), f.at("pages"),
              PeakMiB(f), f.at("total"));
}

int Compare(const char* program) {
  std::string pattern = (fs::temp_directory_path() / "bench-report-engine-XXXXXX").string();
  const fs::path folder = mkdtemp(pattern.data());
  int status = 0;
  std::map<int, TFigures> ourRuns;
  std::printf("%-5s %7s %10s %7s %9s %14s\n", "who", "rows", "rows/s", "pages", "peak MiB",
              "grand total");
  for (int rows : {10000, 100000}) {
    const std::optional<TFigures> ours =
        ChildFigures("'" + std::string(program) + "' " + std::to_string(rows), "rows");
    if (ours)
      Print("ours", *ours), ourRuns[rows] = *ours;
    else
      status = 1, std::printf("ours  %7d failed\n", rows);
    const std::optional<TFigures> peer =
        ChildFigures("/usr/bin/python3 " QUELVIMO_BENCH_PEERS_DIR "/report_engine.py " +
                         std::to_string(rows) + " '" + (folder / "peer.pdf").string() + "'",
                     "rows");
    if (peer)
      Print("peer", *peer);
    else
      std::printf("peer  %7d failed\n", rows);
    if (ours && peer)
      std::printf("ours/peer: speed %.1f x (target 10 x), peak memory %.2f x\n",
                  Rate(*ours) / Rate(*peer), PeakMiB(*ours) / PeakMiB(*peer));
  }
  if (ourRuns.size() == 2)
    std::printf(
        "peak at 100,000 rows: %.1f MiB (target under 100), %.1f MiB above the 10,000-row "
        "peak (target under MaxMemSize, %d MB)\n",
        PeakMiB(ourRuns[100000]), PeakMiB(ourRuns[100000]) - PeakMiB(ourRuns[10000]),
        TvdxEngineOptions().MaxMemSize);
  fs::remove_all(folder);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return Compare(argv[0]);
  StartUp();
  const int status = RunRows(std::max(10, std::atoi(argv[1]) / 10 * 10));
  ShutDown();
  return status;
}
