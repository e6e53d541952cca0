#include "InterchangeTestSupport.h"

#include <algorithm>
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

std::string ConferirCampos(const std::string& linha, std::initializer_list<TCampo> campos) {
  std::string erros;
  int proxima = 1;
  for (const TCampo& c : campos) {
    std::string onde = "\n  pos " + std::to_string(c.Pos) + " len " + std::to_string(c.Len);
    if (c.Pos != proxima) erros += onde + ": expected at " + std::to_string(proxima);
    if (c.Valor.size() != size_t(c.Len))
      erros += onde + ": value of " + std::to_string(c.Valor.size());
    std::string escrito = linha.substr(std::min(linha.size(), size_t(c.Pos) - 1), size_t(c.Len));
    if (escrito != c.Valor)
      erros += onde + ": wrote \"" + escrito + "\", expected \"" + c.Valor + "\"";
    proxima = c.Pos + c.Len;
  }
  if (proxima != int(linha.size()) + 1)
    erros +=
        "\n  fields end at " + std::to_string(proxima - 1) + " of " + std::to_string(linha.size());
  return erros;
}

}  // namespace cnabtest
