// What the interchange tests share: return lines laid field by field, the checks every written
// file must pass, and the lines of a component as a vector.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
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

// One field of a record's table: position, length and the value written there.
struct TCampo {
  int Pos, Len;
  std::string Valor;
};
// Empty when the fields follow each other from position 1 to the end of the line and each holds
// its value; otherwise what is wrong. A field left out of the table fails as surely as a wrong one.
std::string ConferirCampos(std::string_view linha, std::initializer_list<TCampo> campos);
// A return of n settled titles of bank in CNAB 400 (every bank but 033) or CNAB 240 (001, 104
// and 033), each field its reader takes as a number or a date holding one: what the benchmark
// reads and the tool's test prints.
void RetornoExemplo400(TRLBRemessaRetorno& arquivo, const std::string& banco, int n);
void RetornoExemplo240(TRLBRemessaRetorno& arquivo, const std::string& banco, int n);

// n blanks and n zeros, for the tables.
inline std::string Brancos(int n) { return std::string(size_t(n), ' '); }
inline std::string Zeros(int n) { return std::string(size_t(n), '0'); }

}  // namespace cnabtest
