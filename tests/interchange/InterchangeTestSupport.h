// What the interchange tests share: return lines laid field by field, the checks every written
// file must pass, and the lines of a component as a vector.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "interchange/RLBRemessaRetorno.h"

namespace cnabtest {

// A line of length blanks with each (1-based position, text) written over it.
struct TCampoLinha {
  int Pos;
  std::string Texto;
};
std::string Linha(int length, std::initializer_list<TCampoLinha> campos);

// The lines of the component.
std::vector<std::string> Linhas(const TRLBRemessaRetorno& arquivo);

// Empty when every line has the layout's length and, for CNAB 400, positions 395-400 number the
// records 1, 2, 3 ... without a gap; otherwise what is wrong.
std::string ConferirArquivo(const TRLBRemessaRetorno& arquivo, int tamanho);

}  // namespace cnabtest
