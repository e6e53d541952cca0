// Throughput of the runtime layer's text hot paths: Format, FormatFloat, FloatToStr, the
// code-page conversions that every export and table reader goes through, and a string list
// filled line by line as scripts and exports fill theirs. Run by hand
// (bench_rtl); it reports bytes or items per second and asserts nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"

namespace {

const TFormatSettings kBrazil = BrazilianFormatSettings();

// Typical slip and report text: Portuguese words with accents, digits and punctuation.
std::string SampleAnsiText(size_t size) {
  const std::string line =
      "Pagamento n\xBA 123 - S\xE3o Jo\xE3o, a\xE7\xE3o \x93quitada\x94 \x80 1.234,56\r\n";
  std::string text;
  while (text.size() < size) text += line;
  text.resize(size);
  return text;
}

const std::vector<double> kValues = {0,       1234.565,    -0.001, 2.675,       1e20,
                                     3.14159, -987654.321, 1e-7,   123456789.0, 0.5};

void BM_FormatMixed(benchmark::State& state) {
  const std::string name = "Fulano de Tal";
  for (auto _ : state) {
    for (double v : kValues)
      benchmark::DoNotOptimize(Format("%-20s|%8d|%12.2f|%n|%m", {name, 12345, v, v, v}, kBrazil));
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kValues.size()));
}
BENCHMARK(BM_FormatMixed);

void BM_FormatInteger(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Format("%.8d", {i++}, kBrazil));
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_FormatInteger);

void BM_FormatFloat(benchmark::State& state) {
  const char* formats[] = {"#,##0.00", "0.00;(0.00);\"zero\"", "0.000E+00", "\"R$ \"#,##0.00"};
  const char* format = formats[state.range(0)];
  for (auto _ : state)
    for (double v : kValues) benchmark::DoNotOptimize(FormatFloat(format, v, kBrazil));
  state.SetItemsProcessed(int64_t(state.iterations() * kValues.size()));
  state.SetLabel(format);
}
BENCHMARK(BM_FormatFloat)->DenseRange(0, 3);

void BM_FormatCurr(benchmark::State& state) {
  int64_t raw = 12345678;
  for (auto _ : state)
    benchmark::DoNotOptimize(FormatCurr("#,##0.00", Currency::FromRaw(raw++), kBrazil));
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_FormatCurr);

void BM_FloatToStr(benchmark::State& state) {
  for (auto _ : state)
    for (double v : kValues) benchmark::DoNotOptimize(FloatToStr(v, kBrazil));
  state.SetItemsProcessed(int64_t(state.iterations() * kValues.size()));
}
BENCHMARK(BM_FloatToStr);

void BM_StrToFloat(benchmark::State& state) {
  const char* texts[] = {"1234,56", "-0,001", "3,14159", "1,5E+20", "  42  "};
  for (auto _ : state)
    for (const char* t : texts) benchmark::DoNotOptimize(StrToFloatDef(t, 0, kBrazil));
  state.SetItemsProcessed(int64_t(state.iterations() * std::size(texts)));
}
BENCHMARK(BM_StrToFloat);

template <typename Convert>
void RunConversion(benchmark::State& state, Convert convert) {
  const std::string text = SampleAnsiText(size_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(convert(text));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_AnsiToWide(benchmark::State& state) {
  RunConversion(state, [](const std::string& s) { return AnsiToWide(s); });
}
BENCHMARK(BM_AnsiToWide)->Arg(64)->Arg(64 << 10);

void BM_WideToAnsi(benchmark::State& state) {
  const std::u16string wide = AnsiToWide(SampleAnsiText(size_t(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(WideToAnsi(wide));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WideToAnsi)->Arg(64)->Arg(64 << 10);

void BM_AnsiToUtf8(benchmark::State& state) {
  RunConversion(state, [](const std::string& s) { return AnsiToUtf8(s); });
}
BENCHMARK(BM_AnsiToUtf8)->Arg(64)->Arg(64 << 10);

void BM_CharToOem(benchmark::State& state) {
  RunConversion(state, [](const std::string& s) { return CharToOem(s); });
}
BENCHMARK(BM_CharToOem)->Arg(64)->Arg(64 << 10);

}  // namespace

// 100,000 Adds of one 18-character line to a new list; the time is the processor time of the
// whole 100,000.
void BM_StringListAdd(benchmark::State& state) {
  const std::string line = "code123;4567;price";
  for (auto _ : state) {
    TStringList list;
    for (int i = 0; i < 100000; ++i) list.Add(line);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 100000);
}
BENCHMARK(BM_StringListAdd)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
