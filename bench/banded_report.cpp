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
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

namespace {

// Rows made from their number: "Cliente <n>" and a value, so that the data takes no memory.
class TGeneratedDataSet : public TDataSet {
public:
  explicit TGeneratedDataSet(int count) : TDataSet(nullptr), FCount(count) {}
  ~TGeneratedDataSet() override { CloseOnDestroy(); }

  int RecNo() override {
    auto* row = static_cast<TRow*>(GetActiveRecBuf());
    return row ? row->Index + 1 : 0;
  }
  int RecordCount() override { return FCount; }

protected:
  struct TRow : TRecordBuffer {
    int Index = -1;
  };

  std::unique_ptr<TRecordBuffer> AllocRecordBuffer() override { return std::make_unique<TRow>(); }
  void InternalOpen() override { FCursor = -1; }
  void InternalClose() override {}
  void InternalInitFieldDefs() override {
    FieldDefs().Add("NOME", ftString, 30);
    FieldDefs().Add("VALOR", ftFloat, 0);
  }
  void InternalFirst() override { FCursor = -1; }
  void InternalLast() override { FCursor = FCount; }
  TGetResult GetRecord(TRecordBuffer& buffer, TGetMode mode) override {
    if (mode == gmNext) {
      if (FCursor >= FCount - 1) return FCursor = FCount, grEOF;
      ++FCursor;
    } else if (mode == gmPrior) {
      if (FCursor <= 0) return FCursor = -1, grBOF;
      --FCursor;
    } else if (FCursor < 0 || FCursor >= FCount) {
      return grError;
    }
    static_cast<TRow&>(buffer).Index = FCursor;
    return grOK;
  }
  bool GetFieldData(TField* field, Variant& value) override {
    auto* row = static_cast<TRow*>(GetActiveRecBuf());
    if (!row || row->Index < 0) return false;
    if (field->FieldNo() == 1)
      value = "Cliente " + std::to_string(row->Index + 1);
    else
      value = (row->Index % 9973) * 1.25;
    return true;
  }
  TBookmark GetBookmarkData(const TRecordBuffer& buffer) override {
    return std::to_string(static_cast<const TRow&>(buffer).Index);
  }
  void InternalGotoBookmark(const TBookmark& bookmark) override { FCursor = std::stoi(bookmark); }

private:
  int FCount;
  int FCursor = -1;
};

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
  TGeneratedDataSet data(records);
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
