// Throughput of the report component: records per second when a report walks a dataset of
// 10,000 and 100,000 records into its page store (header, a detail of two fields, footer), and
// the peak resident memory after each run. The dataset computes its rows and the pages live in
// the store's temporary file, so the peak must stay flat as the record count grows. Run by hand
// (bench_banded_report); it asserts nothing.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <string>

#include "banded/RLMetaFile.h"
#include "banded/RLReport.h"
#include "platform/data/DataSource.h"
#include "support/RowsDataSet.h"

using namespace banded;

namespace {

// Rows made from their number: "Cliente <n>" and a value, so that the data takes no memory.
Variant GeneratedValue(int row, int column) {
  if (column == 0) return "Cliente " + std::to_string(row + 1);
  return (row % 9973) * 1.25;
}

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TRLBand* AddBand(TComponent& owner, TRLReport& report, TRLBandType type, int height) {
  auto* band = new TRLBand(&owner);
  band->SetTop(report.ControlCount() * 100);
  band->SetBandType(type);
  band->SetParent(&report);
  band->SetHeight(height);
  return band;
}

TRLLabel* AddLabel(TComponent& owner, TRLBand& band, int left, std::string caption) {
  auto* label = new TRLLabel(&owner);
  label->SetParent(&band);
  label->SetLeft(left);
  label->SetCaption(caption);
  return label;
}

void BM_ReportRecords(benchmark::State& state) {
  const int records = int(state.range(0));
  TComponent owner(nullptr);
  TRowsDataSet data(nullptr, {{"NOME", ftString, 30}, {"VALOR", ftFloat, 0}}, records,
                    GeneratedValue);
  data.Open();
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  auto* report = new TRLReport(&owner);
  report->SetShowProgress(false);
  report->SetDataSource(&source);
  AddLabel(owner, *AddBand(owner, *report, btHeader, 30), 0, "Clientes e valores");
  TRLBand* detail = AddBand(owner, *report, btDetail, 18);
  for (const char* field : {"NOME", "VALOR"}) {
    TRLLabel* label = AddLabel(owner, *detail, field[0] == 'N' ? 0 : 400, field);
    label->BeforeText = [&data, field](TObject*, std::string& text, bool&) {
      text = data.FieldByName(field).AsString();
    };
  }
  AddLabel(owner, *AddBand(owner, *report, btFooter, 20), 0, "{LastPageNumber} p\xE1ginas");
  for (auto _ : state) report->PrepareReport();
  state.counters["records/s"] =
      benchmark::Counter(double(state.iterations()) * records, benchmark::Counter::kIsRate);
  state.counters["pages"] = double(report->Pages().PageCount());
  state.counters["peak_rss_kb"] = double(PeakResidentKilobytes());
}
BENCHMARK(BM_ReportRecords)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
