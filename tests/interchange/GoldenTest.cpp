// Each writer's record of the fixed remittance against the line a second person typed from the
// bank's tables into tests/data/interchange (see its README).
#include <gtest/gtest.h>

#include <fstream>

#include "InterchangeTestSupport.h"
#include "support/TitulosCNAB.h"

using namespace cnabtest;

namespace {

struct TGolden {
  const char* arquivo;  // in tests/data/interchange
  const char* banco;
  TLayoutArquivo layout;
  int linha;  // of the fixed remittance of one title
};

const TGolden Goldens[] = {
    {"001_240_header.txt", "001", laCNAB240, 0},
    {"001_240_header_lote.txt", "001", laCNAB240, 1},
    {"001_240_P.txt", "001", laCNAB240, 2},
    {"001_240_Q.txt", "001", laCNAB240, 3},
    {"001_240_trailer_lote.txt", "001", laCNAB240, 4},
    {"001_240_trailer.txt", "001", laCNAB240, 5},
    {"001_400_header.txt", "001", laCNAB400, 0},
    {"001_400_detail.txt", "001", laCNAB400, 1},
    {"001_400_trailer.txt", "001", laCNAB400, 2},
    {"104_240_header.txt", "104", laCNAB240, 0},
    {"104_240_header_lote.txt", "104", laCNAB240, 1},
    {"104_240_P.txt", "104", laCNAB240, 2},
    {"104_240_Q.txt", "104", laCNAB240, 3},
    {"104_240_S.txt", "104", laCNAB240, 4},
    {"104_240_trailer_lote.txt", "104", laCNAB240, 5},
    {"104_240_trailer.txt", "104", laCNAB240, 6},
    {"104_400_header.txt", "104", laCNAB400, 0},
    {"104_400_detail.txt", "104", laCNAB400, 1},
    {"104_400_trailer.txt", "104", laCNAB400, 2},
    {"033_240_header.txt", "033", laCNAB240, 0},
    {"033_240_header_lote.txt", "033", laCNAB240, 1},
    {"033_240_P.txt", "033", laCNAB240, 2},
    {"033_240_Q.txt", "033", laCNAB240, 3},
    {"033_240_trailer_lote.txt", "033", laCNAB240, 4},
    {"033_240_trailer.txt", "033", laCNAB240, 5},
    {"341_400_header.txt", "341", laCNAB400, 0},
    {"341_400_detail.txt", "341", laCNAB400, 1},
    {"341_400_trailer.txt", "341", laCNAB400, 2},
    {"000_400_header.txt", "000", laCNAB400, 0},
    {"000_400_detail.txt", "000", laCNAB400, 1},
    {"000_400_trailer.txt", "000", laCNAB400, 2},
    {"399_400_header.txt", "399", laCNAB400, 0},
    {"399_400_detail.txt", "399", laCNAB400, 1},
    {"399_400_trailer.txt", "399", laCNAB400, 2},
    {"237_400_header.txt", "237", laCNAB400, 0},
    {"237_400_detail.txt", "237", laCNAB400, 1},
    {"237_400_trailer.txt", "237", laCNAB400, 2},
    {"756_240_header.txt", "756", laCNAB240, 0},
    {"756_240_header_lote.txt", "756", laCNAB240, 1},
    {"756_240_P.txt", "756", laCNAB240, 2},
    {"756_240_Q.txt", "756", laCNAB240, 3},
    {"756_240_trailer_lote.txt", "756", laCNAB240, 4},
    {"756_240_trailer.txt", "756", laCNAB240, 5},
    {"756_400_header.txt", "756", laCNAB400, 0},
    {"756_400_detail.txt", "756", laCNAB400, 1},
    {"756_400_trailer.txt", "756", laCNAB400, 2},
    {"748_400_header.txt", "748", laCNAB400, 0},
    {"748_400_detail.txt", "748", laCNAB400, 1},
    {"748_400_trailer.txt", "748", laCNAB400, 2},
    {"409_400_header.txt", "409", laCNAB400, 0},
    {"409_400_detail.txt", "409", laCNAB400, 1},
    {"409_400_trailer.txt", "409", laCNAB400, 2},
    {"356_400_header.txt", "356", laCNAB400, 0},
    {"356_400_detail.txt", "356", laCNAB400, 1},
    {"356_400_trailer.txt", "356", laCNAB400, 2},
    {"275_400_header.txt", "275", laCNAB400, 0},
    {"275_400_detail.txt", "275", laCNAB400, 1},
    {"275_400_trailer.txt", "275", laCNAB400, 2},
};

// The first line of the file, which is the record; the lines after it are comments.
bool LerGolden(const std::string& nome, std::string& linha) {
  std::ifstream in(nome, std::ios::binary);
  if (!in || !std::getline(in, linha)) return false;
  if (!linha.empty() && linha.back() == '\r') linha.pop_back();
  return true;
}

// The (position, length) runs where two lines differ, for a message a reader can act on.
std::string Diferencas(const std::string& escrito, const std::string& golden) {
  std::string texto;
  size_t n = std::max(escrito.size(), golden.size());
  for (size_t i = 0; i < n;) {
    auto at = [](const std::string& s, size_t k) { return k < s.size() ? s[k] : '\0'; };
    if (at(escrito, i) == at(golden, i)) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && at(escrito, j) != at(golden, j)) ++j;
    texto += "\n  pos " + std::to_string(i + 1) + " len " + std::to_string(j - i) + ": wrote \"" +
             escrito.substr(std::min(i, escrito.size()), j - i) + "\", golden \"" +
             golden.substr(std::min(i, golden.size()), j - i) + "\"";
    i = j;
  }
  return texto;
}

}  // namespace

TEST(CnabGolden, EachRecordEqualsItsGoldenLine) {
  TRelogioCNAB relogio;
  std::string faltam;
  for (const TGolden& g : Goldens) {
    SCOPED_TRACE(g.arquivo);
    std::string golden;
    if (!LerGolden(std::string(QUELVIMO_TEST_DATA) + "/interchange/" + g.arquivo, golden)) {
      faltam += std::string(" ") + g.arquivo;
      continue;
    }
    auto arquivo = RemessaFixa(g.banco, g.layout);
    arquivo->GerarRemessa(g.banco);
    ASSERT_GT(arquivo->Linhas.Count(), g.linha);
    const std::string escrito(arquivo->Linhas.Get(g.linha));
    EXPECT_EQ(escrito, golden) << Diferencas(escrito, golden);
  }
  EXPECT_EQ(faltam, "") << "golden lines missing";
}
