// Throughput of the remittance writers and return readers: lines per second through each bank's
// CNAB 400 writer for 100,000 titles and CNAB 240 writer in files of 25,000 titles (a batch
// numbers its records in five digits), and the same numbers of titles read back from returns.
// Run by hand (bench_cnab); it prints the rates and asserts nothing.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "InterchangeTestSupport.h"
#include "startup/Startup.h"
#include "support/TitulosCNAB.h"

using namespace cnabtest;

namespace {

constexpr int Titulos = 100000;
constexpr int TitulosPor240 = 25000;

// Runs one file job count times; prints the lines per second of all the lines it reports.
void Medir(const char* nome, int arquivos, const std::function<int()>& arquivo) {
  long long linhas = 0;
  auto inicio = std::chrono::steady_clock::now();
  for (int i = 0; i < arquivos; ++i) linhas += arquivo();
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  std::printf("%-28s %9lld lines in %7.3f s: %10.0f lines per second\n", nome, linhas, s,
              linhas / s);
}

int Gerar(TRLBRemessaRetorno& arquivo, const char* banco) {
  arquivo.GerarRemessa(banco);
  return arquivo.Linhas.Count();
}

int Ler(TRLBRemessaRetorno& arquivo, const char* banco) {
  arquivo.LerRetorno(banco);
  return arquivo.Linhas.Count();
}

}  // namespace

int main() {
  StartUp();
  {
    TRelogioCNAB relogio;
    for (const char* banco :
         {"001", "104", "341", "000", "399", "237", "756", "748", "409", "356", "275"}) {
      auto arquivo = RemessaFixa(banco, laCNAB400, Titulos);
      Medir((std::string("remessa 400 ") + banco).c_str(), 1,
            [&] { return Gerar(*arquivo, banco); });
      RetornoExemplo400(*arquivo, banco, Titulos);
      Medir((std::string("retorno 400 ") + banco).c_str(), 1, [&] { return Ler(*arquivo, banco); });
    }
    for (const char* banco : {"001", "104", "033", "756"}) {
      auto arquivo = RemessaFixa(banco, laCNAB240, TitulosPor240);
      const int arquivos = Titulos / TitulosPor240;
      Medir((std::string("remessa 240 ") + banco).c_str(), arquivos,
            [&] { return Gerar(*arquivo, banco); });
      // Bank 756 reads no CNAB 240 return.
      if (std::string(banco) == "756") continue;
      RetornoExemplo240(*arquivo, banco, TitulosPor240);
      Medir((std::string("retorno 240 ") + banco).c_str(), arquivos,
            [&] { return Ler(*arquivo, banco); });
    }
  }
  ShutDown();
  return 0;
}
