// Throughput of the slip engine's payment code: 100,000 slips spread over the twelve banks,
// each giving its 44-digit barcode (bank lookup, check digits, free field) and its typed line.
// Run by hand (bench_slips); it prints the rate and asserts nothing.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "SlipTestSupport.h"
#include "platform/rtl/DateTime.h"
#include "slips/RLBTitulo.h"
#include "startup/Startup.h"

namespace {}  // namespace

int main() {
  StartUp();
  std::vector<std::unique_ptr<TRLBTitulo>> titulos;
  for (const char* banco : slipstest::kBancos) titulos.push_back(slipstest::TituloTipico(banco));

  const int count = 100000;
  const TDateTime firstDue = EncodeDate(2024, 1, 2);
  size_t checksum = 0;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    TRLBTitulo& titulo = *titulos[i % titulos.size()];
    titulo.DataVencimento = firstDue + i % 2000;
    titulo.ValorDocumento = Currency::FromRaw(int64_t(i) * 137 + 100);
    std::string linha = titulo.GetCodigoBarra()->GetLinhaDigitavel();
    checksum += size_t(linha[53]);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("slips: %d barcodes + typed lines in %.3f s: %.0f slips per second (checksum %zu)\n",
              count, seconds, count / seconds, checksum);
  ShutDown();
  return 0;
}
