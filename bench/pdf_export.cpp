// PDF export benchmark: 1,000 prepared A4 pages, each of 40 ruled lines, 10 dashed frames, 10
// filled rectangles and 250 memos of short texts with accents in five columns (Arial 10, which is
// Liberation Sans), exported by the PDF export filter into a file. Without an argument it runs
// ours and python3-reportlab drawing the same pages (peers/pdf_export.py), each in a process of
// its own, and prints pages per second and bytes per page of both and the ratios. With a page
// count it runs ours alone and prints one line of figures. Only the export is timed: the pages
// are prepared before. Targets: five times the peer's pages per second, at most 1.5 times its
// bytes per page; run by hand.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include "AccentedTexts.h"
#include "ChildFigures.h"
#include "platform/rtl/CodePages.h"
#include "report/export/vdxExportPDF.h"
#include "report/model/vdxClass_Memo.h"
#include "startup/Startup.h"
#include "support/PreparedReport.h"

using namespace report;

namespace {

namespace fs = std::filesystem;

// The page, as the peer draws it (pixels at 96 dpi from the band's corner): ruled lines every 24
// pixels across 700, frames and rectangles of 60 by 40 in two rows of ten.
constexpr int RuledLines = 40;
constexpr int Frames = 10;
constexpr int Rectangles = 10;
// Memos in five columns of 140 pixels, a row every 19 pixels, with the accented texts in turn;
// the peer draws the same.
constexpr int MemoColumns = 5;
constexpr int MemoRows = 50;

void BuildPage(TPreparedReport& report, TvdxMasterData& band) {
  for (int i = 0; i < RuledLines; i++) report.AddLine(band, 0, i * 24, 700, 0);
  for (int i = 0; i < Frames; i++) {
    TvdxShapeView& frame = report.AddShape(band, i * 70, 980, 60, 40, skRectangle);
    frame.Frame()->SetStyle(fsDash);
  }
  for (int i = 0; i < Rectangles; i++)
    report.AddShape(band, i * 70, 1030, 60, 40, skRectangle).Color = clRed;
  for (int row = 0; row < MemoRows; row++)
    for (int column = 0; column < MemoColumns; column++) {
      const int n = row * MemoColumns + column;
      TvdxMemoView& memo = report.AddMemo(band, column * 140, row * 19, 135, 18,
                                          std::u16string(AccentedTexts[n % AccentedTextCount]) +
                                              u" " + Utf8ToWide(std::to_string(n)));
      memo.Font()->SetName("Arial");
      memo.Font()->SetSize(10);
    }
}

int RunPages(int pageCount, const std::string& fileName) {
  TPreparedReport report;
  TvdxReportPage& page = report.AddTemplatePage();
  page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 10;
  auto& band = report.AddBand<TvdxMasterData>(page, 0, 1070);
  BuildPage(report, band);
  report.Begin();
  for (int p = 0; p < pageCount; p++) {
    report.NewPage(page);
    report.Show(band, 0);
  }
  report.End();

  TvdxPDFExport filter(nullptr, true);
  filter.ShowDialog = false;
  filter.FileName = fileName;
  const auto start = std::chrono::steady_clock::now();
  const bool exported = report.Pages.Export(&filter);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!exported) {
    std::fprintf(stderr, "the export failed: %s\n", report.Report.Errors()->Text().c_str());
    return 1;
  }
  std::printf("pages=%d seconds=%.3f pdf=%lld\n", pageCount, seconds,
              static_cast<long long>(fs::file_size(fileName)));
  return 0;
}

void Print(const char* who, const TFigures& f) {
  std::printf("%-5s %6.0f %9.0f %14.0f\n", who, f.at("pages"), f.at("pages") / f.at("seconds"),
              f.at("pdf") / f.at("pages"));
}

int Compare(const char* program) {
  std::string pattern = (fs::temp_directory_path() / "bench-pdf-export-XXXXXX").string();
  const fs::path folder = mkdtemp(pattern.data());
  const std::string pages = "1000";
  std::printf("%-5s %6s %9s %14s\n", "who", "pages", "pages/s", "bytes/page");
  const std::optional<TFigures> ours = ChildFigures(
      "'" + std::string(program) + "' " + pages + " '" + (folder / "ours.pdf").string() + "'",
      "pages");
  if (ours)
    Print("ours", *ours);
  else
    std::printf("ours  failed\n");
  const std::optional<TFigures> peer =
      ChildFigures("/usr/bin/python3 " QUELVIMO_BENCH_PEERS_DIR "/pdf_export.py " + pages + " '" +
                       (folder / "peer.pdf").string() + "'",
                   "pages");
  if (peer)
    Print("peer", *peer);
  else
    std::printf("peer  failed\n");
  if (ours && peer)
    std::printf(
        "ours/peer: speed %.2f x, size %.2f x\n",
        (ours->at("pages") / ours->at("seconds")) / (peer->at("pages") / peer->at("seconds")),
        ours->at("pdf") / peer->at("pdf"));
  fs::remove_all(folder);
  return ours ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return Compare(argv[0]);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s [PAGES PDF]\n", argv[0]);
    return 2;
  }
  StartUp();
  const int status = RunPages(std::max(1, std::atoi(argv[1])), argv[2]);
  ShutDown();
  return status;
}
