#include "InterchangeTestSupport.h"

#include <cstdio>

namespace cnabtest {

std::string Linha(int length, std::initializer_list<TCampoLinha> campos) {
  std::string linha(size_t(length), ' ');
  for (const TCampoLinha& c : campos) linha.replace(size_t(c.Pos) - 1, c.Texto.size(), c.Texto);
  return linha.substr(0, size_t(length));
}

std::vector<std::string> Linhas(const TRLBRemessaRetorno& arquivo) {
  std::vector<std::string> linhas;
  for (int i = 0; i < arquivo.Linhas.Count(); ++i) linhas.push_back(arquivo.Linhas.Get(i));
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

}  // namespace cnabtest
