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

// A detail of banks 341, 000, 399 and 237: the fields they read as numbers or dates in one
// layout of zeros, a settlement with its occurrence and credit dates.
std::string Detalhe400Zeros() {
  std::string linha = "1" + std::string(399, '0');
  for (const auto& [pos, texto] : {std::pair<int, std::string>{109, "06"},
                                   {111, "150127"},
                                   {153, "0000000123456"},
                                   {296, "160127"},
                                   {378, "        "}})
    linha.replace(size_t(pos) - 1, texto.size(), texto);
  return linha;
}

// A return of n titles of one of the CNAB 400 banks.
void Retorno400(TRLBRemessaRetorno& arquivo, const std::string& banco, int n) {
  arquivo.Linhas.Clear();
  arquivo.Linhas.Add(Linha(400, {{1, "02RETORNO01COBRANCA"},
                                 {47, "QUELVIMO"},
                                 {77, banco},
                                 {95, "121226"},
                                 {101, "0000001"},
                                 {109, "00001"},
                                 {390, "00001"}}));
  std::string detalhe = banco != "001" && banco != "104" ? Detalhe400Zeros()
                        : banco == "001" ? Linha(400, {{1, "702123456780001951234500123456"},
                                                       {64, "1234567"},
                                                       {71, "0000000123"},
                                                       {81, "00"},
                                                       {107, "17"},
                                                       {109, "06"},
                                                       {111, "150127"},
                                                       {153, "0000000123456"},
                                                       {182, "0000250"},
                                                       {215, std::string(78, '0')},
                                                       {347, "MARIA DA SILVA"}})
                                         : Linha(400, {{1, "102123456780001951234000000123456"},
                                                       {63, "0000000123"},
                                                       {107, "17"},
                                                       {109, "21"},
                                                       {111, "150127"},
                                                       {147, "311226"},
                                                       {153, "0000000123456"},
                                                       {176, std::string(117, '0')},
                                                       {294, "160127"}});
  for (int i = 0; i < n; ++i) arquivo.Linhas.Add(detalhe);
  arquivo.Linhas.Add(Linha(400, {{1, "9"}}));
}

// A return of n titles (a segment T and a U each) of bank 001, 104 or 033 in CNAB 240.
void Retorno240(TRLBRemessaRetorno& arquivo, const std::string& banco, int n) {
  arquivo.Linhas.Clear();
  arquivo.Linhas.Add(Linha(240, {{1, banco + "00000"},
                                 {18, "2"},
                                 {73, "QUELVIMO"},
                                 {143, "2"},
                                 {144, "12122026"},
                                 {158, "000001"}}));
  arquivo.Linhas.Add(Linha(240, {{1, banco + "00011T01"}, {184, "00000001"}, {192, "12122026"}}));
  std::string t = Linha(240, {{1, banco + "0001300001T 06"},
                              {38, "00000000000000123"},
                              {70, std::string(27, '0')},
                              {133, "1"},
                              {149, "MARIA"},
                              {194, std::string(30, '0')}});
  std::string u = Linha(240, {{1, banco + "0001300002U "},
                              {18, std::string(75, '0')},
                              {93, std::string(15, '0')},
                              {108, std::string(30, '0')},
                              {138, "1501202716012027"}});
  for (int i = 0; i < n; ++i) {
    arquivo.Linhas.Add(t);
    arquivo.Linhas.Add(u);
  }
  arquivo.Linhas.Add(Linha(240, {{1, banco + "00015"}}));
  arquivo.Linhas.Add(Linha(240, {{1, banco + "99999"}}));
}

}  // namespace

int main() {
  StartUp();
  {
    TRelogioCNAB relogio;
    for (const char* banco : {"001", "104", "341", "000", "399", "237"}) {
      auto arquivo = RemessaFixa(banco, laCNAB400, Titulos);
      Medir((std::string("remessa 400 ") + banco).c_str(), 1,
            [&] { return Gerar(*arquivo, banco); });
      Retorno400(*arquivo, banco, Titulos);
      Medir((std::string("retorno 400 ") + banco).c_str(), 1, [&] { return Ler(*arquivo, banco); });
    }
    for (const char* banco : {"001", "104", "033"}) {
      auto arquivo = RemessaFixa(banco, laCNAB240, TitulosPor240);
      const int arquivos = Titulos / TitulosPor240;
      Medir((std::string("remessa 240 ") + banco).c_str(), arquivos,
            [&] { return Gerar(*arquivo, banco); });
      Retorno240(*arquivo, banco, TitulosPor240);
      Medir((std::string("retorno 240 ") + banco).c_str(), arquivos,
            [&] { return Ler(*arquivo, banco); });
    }
  }
  ShutDown();
  return 0;
}
