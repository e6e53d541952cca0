// Throughput of the banded layout: detail bands laid out per second when a report walks
// 100,000 records, each detail holding a label and a memo whose text wraps over two to five
// lines, so that the band grows with it and pages break. The report component runs the layout
// into its page store, as in a real run. Run by hand (bench_banded_layout); it asserts nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "banded/RLMetaFile.h"
#include "banded/RLReport.h"

using namespace banded;

namespace {

constexpr int RecordCount = 100000;

std::string MemoText(int record) {
  static const char* const words[] = {"pagamento",       "referente",   "ao",    "contrato", "de",
                                      "presta\xE7\xE3o", "servi\xE7os", "n\xBA", "parcela"};
  std::string text = "Registro " + std::to_string(record) + ":";
  const int count = 12 + record % 24;
  for (int i = 0; i < count; ++i) (text += ' ') += words[(record + i) % 9];
  return text;
}

void BM_DetailLayout(benchmark::State& state) {
  TComponent owner(nullptr);
  auto* report = new TRLReport(&owner);
  report->SetShowProgress(false);
  auto* header = new TRLBand(report);
  header->SetParent(report);
  header->SetBandType(btHeader);
  header->SetHeight(30);
  auto* detail = new TRLBand(report);
  detail->SetTop(100);
  detail->SetParent(report);
  detail->SetHeight(20);
  auto* label = new TRLLabel(report);
  label->SetParent(detail);
  label->SetBounds(4, 2, 120, 16);
  auto* memo = new TRLMemo(report);
  memo->SetParent(detail);
  memo->SetBounds(130, 2, 300, 16);
  auto* footer = new TRLBand(report);
  footer->SetTop(200);
  footer->SetParent(report);
  footer->SetBandType(btFooter);
  footer->SetHeight(20);
  label->BeforeText = [report](TObject*, std::string& text, bool&) {
    text = "Item " + std::to_string(report->RecNo());
  };
  memo->BeforeText = [report](TObject*, std::string& text, bool&) {
    text = MemoText(report->RecNo());
  };
  for (auto _ : state) {
    int served = 0;
    report->OnNeedData = [&served](TObject*, bool& more) { more = ++served <= RecordCount; };
    report->PrepareReport();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * RecordCount);
  state.counters["pages"] = double(report->Pages().PageCount());
}
BENCHMARK(BM_DetailLayout)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
