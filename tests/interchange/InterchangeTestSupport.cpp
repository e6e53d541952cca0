#include "InterchangeTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace cnabtest {

std::string Linha(int length, std::initializer_list<TCampoLinha> campos) {
  std::string linha(size_t(length), ' ');
  for (const TCampoLinha& c : campos) linha.replace(size_t(c.Pos) - 1, c.Texto.size(), c.Texto);
  return linha.substr(0, size_t(length));
}

std::vector<std::string> Linhas(const TRLBRemessaRetorno& arquivo) {
  std::vector<std::string> linhas;
  for (int i = 0; i < arquivo.Linhas.Count(); ++i) linhas.emplace_back(arquivo.Linhas.Get(i));
  return linhas;
}

std::string ConferirArquivo(const TRLBRemessaRetorno& arquivo, int tamanho) {
  std::vector<std::string> linhas = Linhas(arquivo);
  for (size_t i = 0; i < linhas.size(); ++i) {
    if (linhas[i].size() != size_t(tamanho))
      return "line " + std::to_string(i + 1) + " has " + std::to_string(linhas[i].size());
    char numero[24];
    std::snprintf(numero, sizeof numero, "%06zu", i + 1);
    if (tamanho == 400 && linhas[i].substr(394) != numero)
      return "line " + std::to_string(i + 1) + " is numbered " + linhas[i].substr(394);
  }
  return std::string();
}

std::string ConferirCampos(std::string_view linha, std::initializer_list<TCampo> campos) {
  std::string erros;
  int proxima = 1;
  for (const TCampo& c : campos) {
    std::string onde = "\n  pos " + std::to_string(c.Pos) + " len " + std::to_string(c.Len);
    if (c.Pos != proxima) erros += onde + ": expected at " + std::to_string(proxima);
    if (c.Valor.size() != size_t(c.Len))
      erros += onde + ": value of " + std::to_string(c.Valor.size());
    std::string escrito(linha.substr(std::min(linha.size(), size_t(c.Pos) - 1), size_t(c.Len)));
    if (escrito != c.Valor)
      erros += onde + ": wrote \"" + escrito + "\", expected \"" + c.Valor + "\"";
    proxima = c.Pos + c.Len;
  }
  if (proxima != int(linha.size()) + 1)
    erros +=
        "\n  fields end at " + std::to_string(proxima - 1) + " of " + std::to_string(linha.size());
  return erros;
}

namespace {

// A detail of the CNAB 400 banks but 001 and 104: the fields they read as numbers or dates in
// one layout of zeros, a settlement with its occurrence and credit dates.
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

}  // namespace

void RetornoExemplo400(TRLBRemessaRetorno& arquivo, const std::string& banco, int n) {
  arquivo.Linhas.Clear();
  std::string header = Linha(400, {{1, "02RETORNO01COBRANCA"},
                                   {47, "QUELVIMO"},
                                   {77, banco},
                                   {95, "121226"},
                                   {101, "0000001"},
                                   {109, "00001"},
                                   {390, "00001"}});
  // Bank 748 dates its file year, month, day.
  if (banco == "748") header.replace(94, 8, "20261212");
  arquivo.Linhas.Add(header);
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

void RetornoExemplo240(TRLBRemessaRetorno& arquivo, const std::string& banco, int n) {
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

}  // namespace cnabtest
