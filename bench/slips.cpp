// Throughput of the slip engine's payment code: 100,000 slips spread over the twelve banks,
// each giving its 44-digit barcode (bank lookup, check digits, free field) and its typed line.
// Run by hand (bench_slips); it prints the rate and asserts nothing.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "slip_banks.h"
#include "slips/RLBTitulo.h"

namespace {

std::unique_ptr<TRLBTitulo> MakeTitle(const TBenchBank& b) {
  auto titulo = std::make_unique<TRLBTitulo>(nullptr);
  TRLContaBancaria& conta = *titulo->Cedente()->ContaBancaria();
  conta.Banco()->SetCodigo(b.Banco);
  conta.CodigoAgencia = b.Ag;
  conta.DigitoAgencia = b.DigAg;
  conta.NumeroConta = b.Conta;
  conta.DigitoConta = b.DigConta;
  conta.Convenio = b.Conv;
  titulo->Cedente()->CodigoCedente = b.Cod;
  titulo->NossoNumero = b.NN;
  titulo->Carteira = b.Car;
  titulo->LayoutNN = conta.Convenio.size() == 7 ? lnC7_N10 : lnN11;
  return titulo;
}

}  // namespace

int main() {
  RegisterSlipModules();
  std::vector<std::unique_ptr<TRLBTitulo>> titulos;
  for (const TBenchBank& b : kBenchBanks) titulos.push_back(MakeTitle(b));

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
  return 0;
}
