// Whole remittance files of the fixed data, as our writers make them, sliced by the independent
// reader (tests/interchange/reader: an npm CNAB library over layouts a second person typed from
// the banks' tables). It checks every field against the fixed data, the line widths, the record
// numbering and the trailer counts; its messages name line and field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/TestTools.h"
#include "support/TitulosCNAB.h"

using namespace cnabtest;

TEST(CnabReader, IndependentReaderAgreesWithEveryFile) {
  struct TCaso {
    const char* banco;
    TLayoutArquivo layout;
    const char* largura;
  };
  const TCaso casos[] = {
      {"001", laCNAB240, "240"}, {"001", laCNAB400, "400"}, {"104", laCNAB240, "240"},
      {"104", laCNAB400, "400"}, {"033", laCNAB240, "240"}, {"341", laCNAB400, "400"},
      {"000", laCNAB400, "400"}, {"399", laCNAB400, "400"}, {"237", laCNAB400, "400"},
      {"756", laCNAB240, "240"}, {"756", laCNAB400, "400"}, {"748", laCNAB400, "400"},
      {"409", laCNAB400, "400"}, {"356", laCNAB400, "400"}, {"275", laCNAB400, "400"}};
  const std::string leitor = QUELVIMO_CNAB_READER;
  TRelogioCNAB relogio;
  for (const TCaso& caso : casos) {
    const std::string nome = std::string(caso.banco) + "_" + caso.largura;
    SCOPED_TRACE(nome);
    auto arquivo = RemessaFixa(caso.banco, caso.layout);
    arquivo->GerarRemessa(caso.banco);
    const std::string arquivoRemessa =
        (std::filesystem::temp_directory_path() /
         ("quelvimo_leitor_" + nome + "_" + std::to_string(getpid()) + ".rem"))
            .string();
    arquivo->SalvarArquivo(arquivoRemessa);
    int status = 0;
    const std::string saida =
        RunTool("node '" + leitor + "/check.js' " + caso.banco + " " + caso.largura + " '" +
                    arquivoRemessa + "' '" + leitor + "/expected/" + nome + ".json'",
                status);
    EXPECT_EQ(status, 0) << saida;
    std::filesystem::remove(arquivoRemessa);
  }
}

// Bank 237 through the one bank layout nodenab ships, which nobody here transcribed: its
// positions cut our remittance into the fields of the golden lines.
TEST(CnabReader, ShippedLayoutOfBank237SlicesOurRemittance) {
  TRelogioCNAB relogio;
  auto arquivo = RemessaFixa("237", laCNAB400);
  arquivo->GerarRemessa("237");
  const std::string arquivoRemessa = (std::filesystem::temp_directory_path() /
                                      ("quelvimo_nodenab_237_" + std::to_string(getpid()) + ".rem"))
                                         .string();
  arquivo->SalvarArquivo(arquivoRemessa);
  int status = 0;
  const std::string saida = RunTool(std::string("node '") + QUELVIMO_CNAB_READER +
                                        "/nodenab237.js' compare '" + arquivoRemessa + "'",
                                    status);
  EXPECT_EQ(status, 0) << saida;
  std::filesystem::remove(arquivoRemessa);
}
