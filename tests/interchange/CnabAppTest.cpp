// The remittance tool end to end: a slip packet of three titles becomes a CNAB 400 remittance,
// and a return made from it is printed one line per title.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "InterchangeTestSupport.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

using namespace cnabtest;

namespace {

// The packet of three slips, made slips of bank, written into fileName.
void GravarPacoteDoBanco(const std::string& banco, const std::string& fileName) {
  std::ifstream in(std::string(QUELVIMO_TEST_DATA) + "/packets/slip-cnab001.xml", std::ios::binary);
  std::string texto(std::istreambuf_iterator<char>(in), {});
  for (size_t i = 0; (i = texto.find("Codigo_Banco=\"001\"", i)) != std::string::npos; ++i)
    texto.replace(i, 18, "Codigo_Banco=\"" + banco + "\"");
  std::ofstream(fileName, std::ios::binary) << texto;
}

}  // namespace

TEST(CnabApp, GerarWritesThePacketsTitlesAndLerPrintsOneLinePerTitle) {
  // A folder of the test's own: another run of the suite may be writing beside it.
  const TScratchFolder pasta;
  const std::string remessa = pasta.Path + "cnab_app.rem";
  const std::string pacote = std::string(QUELVIMO_TEST_DATA) + "/packets/slip-cnab001.xml";
  int status = -1;
  std::string saida = RunTool(std::string(QUELVIMO_CNAB_APP) + " gerar 001 400 " + pacote + " " +
                                  remessa + " --numero 42 2>&1",
                              status);
  ASSERT_EQ(status, 0) << saida;
  TRLBRemessaRetorno arquivo(nullptr);
  arquivo.CarregarArquivo(remessa);
  ASSERT_EQ(arquivo.Linhas.Count(), 5);
  EXPECT_EQ(ConferirArquivo(arquivo, 400), "");
  EXPECT_EQ(arquivo.Linhas.Get(0).substr(100, 7), "0000042");
  // The payee's number from cnpj_cedente: 14 digits, a company.
  EXPECT_EQ(arquivo.Linhas.Get(1).substr(1, 16), "0211222333000181");
  EXPECT_EQ(arquivo.Linhas.Get(3).substr(70, 10), "0000000103");

  // The bank's answer: the same details, liquidated on 2027-01-15.
  std::string header(arquivo.Linhas.Get(0));
  header.replace(0, 19, "02RETORNO01COBRANCA");
  arquivo.Linhas.Put(0, header);
  for (int i = 1; i <= 3; ++i) {
    std::string detalhe(arquivo.Linhas.Get(i));
    detalhe.replace(108, 18, "06150127" + detalhe.substr(110, 10));
    detalhe.replace(152, 140, std::string(140, '0'));  // the return's amounts
    arquivo.Linhas.Put(i, detalhe);
  }
  const std::string retorno = pasta.Path + "cnab_app.ret";
  arquivo.SalvarArquivo(retorno);
  saida = RunTool(std::string(QUELVIMO_CNAB_APP) + " ler 001 " + retorno + " 2>&1", status);
  ASSERT_EQ(status, 0) << saida;
  std::vector<std::string> linhas;
  for (size_t inicio = 0; inicio < saida.size();) {
    size_t fim = saida.find('\n', inicio);
    linhas.push_back(saida.substr(inicio, fim - inicio));
    inicio = fim == std::string::npos ? saida.size() : fim + 1;
  }
  ASSERT_EQ(linhas.size(), 4u) << saida;
  EXPECT_EQ(linhas[0].substr(0, 22), "NossoNumero\tSeuNumero\t");
  const std::string esperado =
      "0000000103\t2003\ttoRetornoLiquidado\t06\t06-Liquida\xC3\xA7\xC3\xA3o Normal\t00\t";
  EXPECT_EQ(linhas[3].substr(0, esperado.size()), esperado);

  EXPECT_EQ(
      RunTool(std::string(QUELVIMO_CNAB_APP) + " gerar 001 300 x y 2>&1", status).substr(0, 4),
      "Uso:");
  EXPECT_EQ(status, 2);
  std::remove(remessa.c_str());
  std::remove(retorno.c_str());
}

// Every bank code through both commands: the packet's slips, made titles of the bank, become a
// remittance in each layout the bank writes, and a return of three settled titles of the bank
// prints a line per title.
TEST(CnabApp, EveryBankCodeWritesAndReads) {
  struct Caso {
    const char* banco;
    // The layouts the bank writes, each with the lines of the packet's three slips.
    std::vector<std::pair<int, int>> remessas;
    int retorno;  // the width of the returns it reads
  };
  const Caso casos[] = {{"001", {{240, 10}, {400, 5}}, 400},
                        {"104", {{240, 13}, {400, 5}}, 400},
                        {"033", {{240, 10}}, 240},
                        {"341", {{400, 5}}, 400},
                        {"000", {{400, 5}}, 400},
                        {"399", {{400, 5}}, 400},
                        {"237", {{400, 5}}, 400},
                        {"756", {{240, 10}, {400, 5}}, 400},
                        {"748", {{400, 5}}, 400},
                        {"409", {{400, 5}}, 400},
                        {"356", {{400, 5}}, 400},
                        {"275", {{400, 5}}, 400}};
  const TScratchFolder pasta;
  const std::string pacote = pasta.Path + "cnab_app_bancos.xml";
  const std::string arquivoLinhas = pasta.Path + "cnab_app_bancos.txt";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.banco);
    GravarPacoteDoBanco(c.banco, pacote);
    for (const auto& [largura, quantas] : c.remessas) {
      int status = -1;
      std::string saida =
          RunTool(std::string(QUELVIMO_CNAB_APP) + " gerar " + c.banco + " " +
                      std::to_string(largura) + " " + pacote + " " + arquivoLinhas + " 2>&1",
                  status);
      ASSERT_EQ(status, 0) << largura << ": " << saida;
      TRLBRemessaRetorno arquivo(nullptr);
      arquivo.CarregarArquivo(arquivoLinhas);
      EXPECT_EQ(arquivo.Linhas.Count(), quantas);
      EXPECT_EQ(ConferirArquivo(arquivo, largura), "");
    }
    TRLBRemessaRetorno retorno(nullptr);
    if (c.retorno == 240)
      RetornoExemplo240(retorno, c.banco, 3);
    else
      RetornoExemplo400(retorno, c.banco, 3);
    retorno.SalvarArquivo(arquivoLinhas);
    int status = -1;
    std::string saida = RunTool(
        std::string(QUELVIMO_CNAB_APP) + " ler " + c.banco + " " + arquivoLinhas + " 2>&1", status);
    ASSERT_EQ(status, 0) << saida;
    int linhas = 0;
    for (char ch : saida) linhas += ch == '\n';
    EXPECT_EQ(linhas, 4) << saida;
    // The amount column of the last title.
    if (c.retorno == 400) {
      EXPECT_NE(saida.find("\t1234.56\t"), std::string::npos) << saida;
    }
  }
  std::remove(pacote.c_str());
  std::remove(arquivoLinhas.c_str());
}

// Asked for a layout the bank does not write, the tool says so and writes nothing, where the
// bank's GerarRemessa would have written its other layout under the name asked for.
TEST(CnabApp, GerarRefusesALayoutTheBankDoesNotWrite) {
  const TScratchFolder pasta;
  const std::string pacote = pasta.Path + "cnab_app_recusa.xml";
  const std::string remessa = pasta.Path + "cnab_app_recusa.rem";
  const std::pair<const char*, std::string> casos[] = {
      {"033 400",
       "O registro detalhe do banco 033 no layout CNAB400 teria 446 caracteres em vez de 400\n"},
      {"399 240",
       "A gera\xC3\xA7\xC3\xA3o de arquivo de remessa para o banco 399 n\xC3\xA3o est\xC3\xA1 "
       "dispon\xC3\xADvel para o layout laCNAB240\n"}};
  for (const auto& [pedido, mensagem] : casos) {
    SCOPED_TRACE(pedido);
    GravarPacoteDoBanco(std::string(pedido, 3), pacote);
    int status = -1;
    EXPECT_EQ(RunTool(std::string(QUELVIMO_CNAB_APP) + " gerar " + pedido + " " + pacote + " " +
                          remessa + " 2>&1",
                      status),
              mensagem);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(std::ifstream(remessa).good());
  }
}
