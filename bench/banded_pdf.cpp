// Throughput of the banded PDF filter: pages per second and bytes per page for a 1,000-page
// store of text, rules and one logo (written once as an XObject). Fonts are measured once per
// document, so the time is mostly content streams. Run by hand (bench_banded_pdf); it asserts
// nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "banded/RLMetaFile.h"
#include "banded/RLPDFFilter.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Bitmap.h"

using namespace banded;

namespace {

// A slip-like page: a logo, 60 lines of text in three fonts, a rule under every third line.
std::unique_ptr<TRLGraphicSurface> PdfBenchPage(int number, const TBitmap& logo) {
  auto page = std::make_unique<TRLGraphicSurface>();
  page->SetWidth(794);
  page->SetHeight(1123);
  page->AddImage(40, 8, &logo, false);
  const char* fonts[] = {"Arial", "Courier New", "Helvetica"};
  for (int row = 0; row < 60; ++row) {
    const int top = 40 + row * 17;
    page->Font().SetName(fonts[row % 3]);
    page->Font().SetSize(9 + row % 2);
    page->AddText(TRect{40, top, 500, top + 16}, 42, top,
                  "Linha " + std::to_string(row) + " da p\xE1gina " + std::to_string(number + 1),
                  uint8_t(1 + row % 3), 1, row % 2 ? 5 : 4);
    if (row % 3 == 0) page->AddRectangle(38, top + 16, 754, top + 17);
  }
  return page;
}

std::unique_ptr<TBitmap> PdfBenchLogo() {
  auto logo = NewBitmap(120, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) logo->SetPixel(x, y, TColor((x * 2) | (y * 8) << 8));
  return logo;
}

void BM_PdfWrite(benchmark::State& state) {
  const int pages = int(state.range(0));
  TComponent owner(nullptr);
  auto* store = new TRLGraphicStorage(&owner);
  store->SetPaperWidth(210);
  store->SetPaperHeight(297);
  const std::unique_ptr<TBitmap> logo = PdfBenchLogo();
  for (int n = 0; n < pages; ++n) store->AddSurface(PdfBenchPage(n, *logo));
  const std::string fileName =
      (std::filesystem::temp_directory_path() / ("bench_pdf_" + std::to_string(getpid()) + ".pdf"))
          .string();
  TRLPDFFilter filter(nullptr);
  filter.SetShowProgress(false);
  filter.SetPages(store);
  filter.SetFileName(fileName);
  for (auto _ : state) filter.Run();
  const double bytes = double(std::filesystem::file_size(fileName));
  state.counters["pages/s"] =
      benchmark::Counter(double(state.iterations()) * pages, benchmark::Counter::kIsRate);
  state.counters["bytes/page"] = bytes / pages;
  std::filesystem::remove(fileName);
}
BENCHMARK(BM_PdfWrite)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
