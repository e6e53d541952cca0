// Throughput of the banded page store: pages per second written into a store and read back
// from its temporary file, for 100 and 1,000 pages of a typical slip-like page, and the
// memory held while the store is full. Pages live in the temporary file, so the resident size
// must not grow with the page count. Run by hand (bench_banded_store); it asserts nothing.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "banded/RLMetaFile.h"

using namespace banded;

namespace {

// A page like the slips and reports make: boxes, texts in three fonts and page macros.
std::unique_ptr<TRLGraphicSurface> TypicalPage(int number) {
  auto page = std::make_unique<TRLGraphicSurface>();
  page->SetWidth(794);
  page->SetHeight(1123);
  page->SetOrientation(1);
  page->SetPaperWidth(210);
  page->SetPaperHeight(297);
  const char* fonts[] = {"Arial", "Courier New", "Times New Roman"};
  for (int row = 0; row < 60; ++row) {
    int top = 40 + row * 17;
    page->Font().SetName(fonts[row % 3]);
    page->AddText(TRect{40, top, 500, top + 16}, 42, top,
                  "Linha " + std::to_string(row) + " da p\xE1gina {PageNumber} de {LastPageNumber}",
                  1, 1, 5);
    if (row % 3 == 0) page->AddRectangle(38, top - 1, 754, top + 17);
  }
  page->AddFillRect(TRect{0, 0, 794, 30 + number % 7});
  return page;
}

long ResidentKilobytes() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void FillStore(TRLGraphicStorage& store, int pages) {
  store.SetLastPageNumber(pages);
  for (int n = 0; n < pages; ++n) store.AddSurface(TypicalPage(n));
}

void BM_StoreWrite(benchmark::State& state) {
  const int pages = int(state.range(0));
  long resident = 0;
  for (auto _ : state) {
    TRLGraphicStorage store;
    FillStore(store, pages);
    resident = ResidentKilobytes();
  }
  state.counters["pages/s"] =
      benchmark::Counter(double(state.iterations()) * pages, benchmark::Counter::kIsRate);
  state.counters["rss_kb_full"] = double(resident);
  state.counters["peak_rss_kb"] = double(PeakResidentKilobytes());
}
BENCHMARK(BM_StoreWrite)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_StoreReadBack(benchmark::State& state) {
  const int pages = int(state.range(0));
  TRLGraphicStorage store;
  FillStore(store, pages);
  for (auto _ : state) {
    for (int n = 0; n < pages; ++n) benchmark::DoNotOptimize(store.GetPage(n)->ObjectCount());
  }
  state.counters["pages/s"] =
      benchmark::Counter(double(state.iterations()) * pages, benchmark::Counter::kIsRate);
  state.counters["rss_kb_full"] = double(ResidentKilobytes());
  state.counters["peak_rss_kb"] = double(PeakResidentKilobytes());
}
BENCHMARK(BM_StoreReadBack)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
