// Excel export benchmark: a report of rows of ten memos (five texts with accents that repeat and
// five amounts under the number format "#,##0.00", Arial 10 in columns of 70 pixels), prepared
// before it is timed and exported by the Excel export filter with the service's "E" settings
// (one sheet, no grid lines, pages fitted, UseFileCache as asked, for the prepared pages too, as
// the service runs its reports with the engine's file cache); and the same cells written
// straight into the workbook library (strings, an XF with the format, column widths, the
// "Workbook" stream in a compound file). Without an argument it runs, each in a process of its
// own: the export of 10,000 and 100,000 cells with UseFileCache on and off, the library alone
// on 100,000 cells, and python3-xlwt writing the same cells, formats and widths
// (peers/xls_export.py) on both counts, the 100,000-cell runs with the file cache and the peer's
// in three rounds taken in turn, and once more both on 1,000,000 cells (two sheets) with the
// file cache; it prints cells per second, peak memory and file size of each and
// the ratios of the best rounds, and the memory each process holds when its work begins (started,
// its libraries loaded), so that what the work itself adds can be told from what a process of its
// kind starts with. With "report" or "library", a cell count, "cache" or "memory" and a file
// name it runs that alone and prints one line of figures ("width" prints the columns' width the
// peer is given). The font set-up is done before the clock starts: a service has measured texts
// long before it exports (laying out its reports), while the prepared report here measures none
// and the peer measures nothing. Targets: 2 times the peer's cells per second end to end, 5
// times for the library alone; with the file cache, peak memory below the memory mode's by at
// least the file's size; run by hand.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "AccentedTexts.h"
#include "ChildFigures.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "report/export/vdxBIFF.h"
#include "report/export/vdxCBFF.h"
#include "report/export/vdxExportBIFF.h"
#include "report/model/vdxClass_Memo.h"
#include "startup/Startup.h"
#include "support/PreparedReport.h"

using namespace report;

namespace {

namespace fs = std::filesystem;

constexpr int Columns = 10;
constexpr int ColumnWidth = 70;
constexpr int RowHeight = 18;
// Rows on a page of the report.
constexpr int RowsPerPage = 50;
// Rounds of each 100,000-cell run whose ratio is printed.
constexpr int Rounds = 3;

double Amount(int n) { return n * 1.25; }

// The amount as the report prints it under "#,##0.00": "1.234,56".
std::u16string AmountText(int n) {
  const long long cents = (long long)(n)*125;
  std::string whole = std::to_string(cents / 100);
  for (int at = int(whole.size()) - 3; at > 0; at -= 3) whole.insert(size_t(at), ".");
  char fraction[4];
  std::snprintf(fraction, sizeof fraction, "%02lld", cents % 100);
  return Utf8ToWide(whole + "," + fraction);
}

// The memory the process holds now, from the kernel's "VmRSS" line; 0 when it cannot be read.
long RssKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool RunReport(int cells, bool cache, const std::string& fileName, double& seconds) {
  TPreparedReport report;
  report.Report.EngineOptions()->UseFileCache = cache;
  TvdxReportPage& page = report.AddTemplatePage();
  page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 10;
  auto& band = report.AddBand<TvdxMasterData>(page, 0, RowHeight);
  std::vector<TvdxMemoView*> memos;
  for (int column = 0; column < Columns; column++) {
    TvdxMemoView& memo = report.AddMemo(band, column * ColumnWidth, 0, ColumnWidth, RowHeight, u"");
    memo.Font()->SetName("Arial");
    memo.Font()->SetSize(10);
    if (column % 2 == 1) {
      memo.DisplayFormat()->Kind = fkNumeric;
      memo.DisplayFormat()->FormatStr = "#,##0.00";
      memo.DisplayFormat()->DecimalSeparator = ",";
      memo.DisplayFormat()->ThousandSeparator = ".";
    }
    memos.push_back(&memo);
  }
  const int rows = (cells + Columns - 1) / Columns;
  report.Begin();
  for (int row = 0; row < rows; row++) {
    if (row % RowsPerPage == 0) report.NewPage(page);
    for (int column = 0; column < Columns; column++) {
      const int n = row * Columns + column;
      memos[size_t(column)]->SetText(
          column % 2 == 0 ? std::u16string(AccentedTexts[n % AccentedTextCount]) : AmountText(n));
    }
    report.Show(band, (row % RowsPerPage) * RowHeight);
  }
  report.End();

  TvdxBIFFExport filter(nullptr, true);
  filter.ShowDialog = false;
  filter.ShowProgress = false;
  filter.OverwritePrompt = false;
  filter.DataOnly = false;
  filter.UseFileCache = cache;
  filter.SingleSheet = true;
  filter.SetRowHeightScale(1);
  filter.SetChunkSize(0);
  filter.GridLines = false;
  filter.Inaccuracy = 10;
  filter.FitPages = true;
  filter.Pictures = true;
  filter.SetParallelPages(0);
  filter.FileName = fileName;
  const auto start = std::chrono::steady_clock::now();
  const bool exported = report.Pages.Export(&filter);
  seconds = Seconds(start);
  if (!exported)
    std::fprintf(stderr, "the export failed: %s\n", report.Report.Errors()->Text().c_str());
  return exported;
}

// A column's width in 1/256 of the width of "0" in the workbook's first font, as the conversion
// gives it.
int ColumnWidthUnits(TBiffWorkbook& workbook) {
  return ColumnWidth * 24576 / (72 * workbook.GetFont(0)->GetTextWidth(u"0"));
}

bool RunLibrary(int cells, bool cache, const std::string& fileName, double& seconds) {
  const auto start = std::chrono::steady_clock::now();
  TBiffWorkbook workbook;
  auto sheet = std::make_unique<TBiffSheet>(workbook);
  sheet->Name = u"Page 0";
  auto amountXF = std::make_unique<TBiffXF>();
  amountXF->Format = uint16_t(workbook.AddFormat(u"#,##0.00", -1));
  amountXF->Parent = 0;
  const int amount = workbook.AddXF(std::move(amountXF));
  for (int column = 0; column < Columns; column++)
    sheet->SetColWidth(column, ColumnWidthUnits(workbook));
  for (int n = 0; n < cells; n++) {
    const int row = n / Columns, column = n % Columns;
    if (column % 2 == 0) {
      auto cell = std::make_unique<TBiffTextCell>();
      cell->SSTIndex = uint32_t(workbook.AddString(AccentedTexts[n % AccentedTextCount]));
      cell->Row = row;
      cell->Col = column;
      sheet->AddCell(std::move(cell));
    } else {
      auto cell = std::make_unique<TBiffNumberCell>();
      cell->Value = Amount(n);
      cell->XF = amount;
      cell->Row = row;
      cell->Col = column;
      sheet->AddCell(std::move(cell));
    }
  }
  workbook.AddSheet(std::move(sheet));
  TBiffStream records(cache);
  workbook.Flush(records);
  TCbffDocument document;
  document.Root().AddChild(u"Workbook")->SetDataSource(&records.Data());
  TFileStream file(fileName, fmCreate);
  document.SaveToStream(file);
  seconds = Seconds(start);
  return true;
}

int RunOurs(const std::string& mode, int cells, bool cache, const std::string& fileName) {
  {
    TBiffWorkbook fonts;
    ColumnWidthUnits(fonts);
  }
  const long startRss = RssKb();
  double seconds = 0;
  const bool done = mode == "library" ? RunLibrary(cells, cache, fileName, seconds)
                                      : RunReport(cells, cache, fileName, seconds);
  if (!done) return 1;
  std::printf("cells=%d seconds=%.3f xls=%lld rss=%ld startrss=%ld\n", cells, seconds,
              static_cast<long long>(fs::file_size(fileName)), PeakRssKb(), startRss);
  return 0;
}

struct TRun {
  std::string Who;
  std::optional<TFigures> Figures;
};

double CellsPerSecond(const TFigures& f) { return f.at("cells") / f.at("seconds"); }

void Print(const TRun& run) {
  if (!run.Figures) {
    std::printf("%-22s failed\n", run.Who.c_str());
    return;
  }
  const TFigures& f = *run.Figures;
  std::printf("%-22s %8.0f %12.0f %10.0f %10.0f %10.0f\n", run.Who.c_str(), f.at("cells"),
              CellsPerSecond(f), f.at("rss"), f.at("startrss"), f.at("xls") / 1024);
}

// The run of the most cells per second; the first when none has figures.
const TRun& Best(const std::vector<TRun>& rounds) {
  const TRun* best = &rounds.front();
  for (const TRun& run : rounds)
    if (run.Figures &&
        (!best->Figures || CellsPerSecond(*run.Figures) > CellsPerSecond(*best->Figures)))
      best = &run;
  return *best;
}

void PrintRatio(const char* what, const TRun& ours, const TRun& peer) {
  if (ours.Figures && peer.Figures)
    std::printf("%s: %.2f x the peer's cells per second\n", what,
                CellsPerSecond(*ours.Figures) / CellsPerSecond(*peer.Figures));
}

int Compare(const char* program) {
  std::string pattern = (fs::temp_directory_path() / "bench-xls-export-XXXXXX").string();
  const fs::path folder = mkdtemp(pattern.data());
  const auto ours = [&](const std::string& mode, int cells, bool cache) {
    const std::string file = (folder / (mode + std::to_string(cells) + ".xls")).string();
    TRun run{mode + " " + std::to_string(cells) + (cache ? " cache" : " memory"), std::nullopt};
    run.Figures =
        ChildFigures("'" + std::string(program) + "' " + mode + " " + std::to_string(cells) +
                         (cache ? " cache '" : " memory '") + file + "'",
                     "cells");
    fs::remove(file);
    return run;
  };
  const std::optional<TFigures> width =
      ChildFigures("'" + std::string(program) + "' width", "width");
  const std::string columnWidth = width ? std::to_string(int(width->at("width"))) : "3413";
  const auto peer = [&](int cells) {
    const std::string file = (folder / ("peer" + std::to_string(cells) + ".xls")).string();
    TRun run{"peer " + std::to_string(cells), std::nullopt};
    run.Figures = ChildFigures("/usr/bin/python3 " QUELVIMO_BENCH_PEERS_DIR "/xls_export.py " +
                                   std::to_string(cells) + " '" + file + "' " + columnWidth,
                               "cells");
    fs::remove(file);
    return run;
  };
  std::printf("%-22s %8s %12s %10s %10s %10s\n", "run", "cells", "cells/s", "peak KB", "start KB",
              "file KB");
  std::vector<TRun> runs = {ours("report", 10000, true), ours("report", 10000, false),
                            ours("report", 100000, false), ours("library", 100000, false),
                            peer(10000)};
  // A 100,000-cell run takes a tenth of a second or two, and one run's figure moves by half with
  // what else the machine does at that moment: the ratios compare the best of rounds of each,
  // taken in turn.
  std::vector<TRun> reports, libraries, peers;
  for (int round = 0; round < Rounds; round++) {
    reports.push_back(ours("report", 100000, true));
    libraries.push_back(ours("library", 100000, true));
    peers.push_back(peer(100000));
  }
  for (const std::vector<TRun>* rounds : {&reports, &libraries, &peers})
    runs.insert(runs.end(), rounds->begin(), rounds->end());
  const TRun million = ours("report", 1000000, true);
  const TRun millionPeer = peer(1000000);
  runs.push_back(million);
  runs.push_back(millionPeer);
  for (const TRun& run : runs) Print(run);
  const TRun &report = Best(reports), &library = Best(libraries), &peerRun = Best(peers);
  PrintRatio("end to end, 100,000 cells, cache (best runs)", report, peerRun);
  PrintRatio("library alone, 100,000 cells, cache (best runs)", library, peerRun);
  PrintRatio("end to end, 1,000,000 cells, cache", million, millionPeer);
  if (million.Figures && report.Figures)
    std::printf("peak memory at 1,000,000 cells: %.2f x the peak at 100,000 (peer %.2f x)\n",
                million.Figures->at("rss") / report.Figures->at("rss"),
                millionPeer.Figures && peerRun.Figures
                    ? millionPeer.Figures->at("rss") / peerRun.Figures->at("rss")
                    : 0.0);
  if (report.Figures && runs[2].Figures && runs[0].Figures) {
    const TFigures &cache = *report.Figures, &memory = *runs[2].Figures;
    std::printf(
        "cache saves %.0f KB of peak memory at 100,000 cells (file %.0f KB); "
        "%.2f KB per cell from 10,000 to 100,000 cells\n",
        memory.at("rss") - cache.at("rss"), cache.at("xls") / 1024,
        (cache.at("rss") - runs[0].Figures->at("rss")) / 90000);
  }
  fs::remove_all(folder);
  return report.Figures ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return Compare(argv[0]);
  if (argc == 2 && std::strcmp(argv[1], "width") == 0) {
    StartUp();
    TBiffWorkbook workbook;
    std::printf("width=%d\n", ColumnWidthUnits(workbook));
    ShutDown();
    return 0;
  }
  const std::string mode = argc == 5 ? argv[1] : "";
  if ((mode != "report" && mode != "library") ||
      (std::strcmp(argv[3], "cache") != 0 && std::strcmp(argv[3], "memory") != 0)) {
    std::fprintf(stderr, "usage: %s [report|library CELLS cache|memory XLS]\n", argv[0]);
    return 2;
  }
  StartUp();
  const int status =
      RunOurs(mode, std::max(1, std::atoi(argv[2])), std::strcmp(argv[3], "cache") == 0, argv[4]);
  ShutDown();
  return status;
}
