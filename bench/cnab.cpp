// Throughput of the remittance writers and return readers: lines per second through each bank's
// CNAB 400 writer for 100,000 titles and CNAB 240 writer in files of 25,000 titles (a batch
// numbers its records in five digits), and the same numbers of titles read back from returns.
// Bank 237 is measured beside a peer doing the same work: nodenab, the npm CNAB library of the
// interchange tests, over the 237 layout it ships (bench/peers/cnab_nodenab.js; installed by
// scripts/install-deps). Run by hand (bench_cnab); it prints the rates and asserts nothing.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "InterchangeTestSupport.h"
#include "startup/Startup.h"
#include "support/TitulosCNAB.h"

using namespace cnabtest;

namespace {

constexpr int Titulos = 100000;
constexpr int TitulosPor240 = 25000;

void Imprimir(const std::string& nome, double linhas, double s) {
  std::printf("%-28s %9.0f lines in %7.3f s: %10.0f lines per second\n", nome.c_str(), linhas, s,
              linhas / s);
}

// Runs one file job count times; prints and returns the lines per second of all the lines it
// reports.
double Medir(const std::string& nome, int arquivos, const std::function<int()>& arquivo) {
  long long linhas = 0;
  auto inicio = std::chrono::steady_clock::now();
  for (int i = 0; i < arquivos; ++i) linhas += arquivo();
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  Imprimir(nome, double(linhas), s);
  return linhas / s;
}

// The peer's run of one job (its arguments after the reader's folder): prints its rate and ours
// against it; says so when the peer could not run.
void Peer(const std::string& nome, const std::string& argumentos, double nossa) {
  const std::string comando = "node '" + std::string(QUELVIMO_BENCH_PEERS_DIR) +
                              "/cnab_nodenab.js' '" + QUELVIMO_CNAB_READER + "' " + argumentos +
                              " 2>/dev/null";
  double linhas = 0, s = 0;
  FILE* saida = popen(comando.c_str(), "r");
  bool lido = saida && std::fscanf(saida, "lines=%lf seconds=%lf", &linhas, &s) == 2;
  if (saida && pclose(saida) != 0) lido = false;
  if (!lido || s <= 0) {
    std::printf("%-28s could not run (node and the reader's nodenab, scripts/install-deps)\n",
                nome.c_str());
    return;
  }
  Imprimir(nome, linhas, s);
  std::printf("%-28s ours/peer: %.1f x\n", "", nossa / (linhas / s));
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
      double remessa =
          Medir(std::string("remessa 400 ") + banco, 1, [&] { return Gerar(*arquivo, banco); });
      if (std::string(banco) == "237")
        Peer("remessa 400 237 nodenab", "remessa " + std::to_string(Titulos), remessa);
      RetornoExemplo400(*arquivo, banco, Titulos);
      double retorno =
          Medir(std::string("retorno 400 ") + banco, 1, [&] { return Ler(*arquivo, banco); });
      if (std::string(banco) == "237") {
        const std::string arquivoRetorno = (std::filesystem::temp_directory_path() /
                                            ("bench_cnab_237_" + std::to_string(getpid()) + ".ret"))
                                               .string();
        arquivo->SalvarArquivo(arquivoRetorno);
        Peer("retorno 400 237 nodenab", "retorno '" + arquivoRetorno + "'", retorno);
        std::filesystem::remove(arquivoRetorno);
      }
    }
    for (const char* banco : {"001", "104", "033", "756"}) {
      auto arquivo = RemessaFixa(banco, laCNAB240, TitulosPor240);
      const int arquivos = Titulos / TitulosPor240;
      Medir(std::string("remessa 240 ") + banco, arquivos, [&] { return Gerar(*arquivo, banco); });
      // Bank 756 reads no CNAB 240 return.
      if (std::string(banco) == "756") continue;
      RetornoExemplo240(*arquivo, banco, TitulosPor240);
      Medir(std::string("retorno 240 ") + banco, arquivos, [&] { return Ler(*arquivo, banco); });
    }
  }
  ShutDown();
  return 0;
}
