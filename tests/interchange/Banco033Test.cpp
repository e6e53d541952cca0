// Bank 033's files: the remittance always in CNAB 240, the CNAB 400 detail its table makes too
// long, the liquidation dates of its return and its layout-dependent code texts.
#include <gtest/gtest.h>

#include "InterchangeTestSupport.h"
#include "interchange/CNAB.h"
#include "platform/rtl/SysStrings.h"
#include "support/RaisedMessage.h"
#include "support/TitulosCNAB.h"

using namespace cnabtest;

TEST(Banco033, RemittanceIsAlwaysCnab240) {
  auto arquivo = RemessaFixa("033", laCNAB400, 2);
  arquivo->GerarRemessa("033");
  EXPECT_EQ(arquivo->Layout, laCNAB240);
  EXPECT_EQ(arquivo->Linhas.Count(), 8);
  EXPECT_EQ(ConferirArquivo(*arquivo, 240), "");
  EXPECT_EQ(arquivo->Linhas.Get(6).substr(17, 6), "000006");
  EXPECT_EQ(arquivo->Linhas.Get(1).substr(103, 40), "NAO RECEBER APOS 30 DIAS  COBRAR JUROS D");
}

// Like every writer, it adds each record as it is made: Linhas holds the header when the first
// detail is refused.
TEST(Banco033, Cnab400DetailTooLongRaisesAfterTheHeader) {
  auto arquivo = RemessaFixa("033", laCNAB400);
  arquivo->Linhas.Add("antes");
  EXPECT_EQ(MessageOf<Exception>([&] {
              cnab::OperacoesCNAB("033")->GerarRemessaCNAB400(*arquivo, arquivo->Linhas);
            }),
            "O registro detalhe do banco 033 no layout CNAB400 teria 446 caracteres em vez de 400");
  ASSERT_EQ(arquivo->Linhas.Count(), 1);
  EXPECT_EQ(arquivo->Linhas.Get(0).substr(0, 11), "01REMESSA01");
}

TEST(Banco033, ReturnLiquidationSetsCreditAndDownPaymentDates) {
  auto t = [](const char* ocorrencia) {
    return Linha(240, {{1, "0330001300001T "},
                       {16, ocorrencia},
                       {41, "000000000123"},
                       {55, "NF123"},
                       {70, "31122026"},
                       {78, "000000000123456"},
                       {128, "1"},
                       {129, "000012345678909"},
                       {144, "MARIA"},
                       {194, "000000000000000"},
                       {209, "04"}});
  };
  std::string u = Linha(240, {{1, "0330001300002U "},
                              {18, "000000000000000"},
                              {33, "000000000000000"},
                              {48, "000000000000000"},
                              {63, "000000000000000"},
                              {138, "15012027"},
                              {146, "16012027"}});
  TRLBRemessaRetorno arquivo(nullptr);
  for (const std::string& l : {Linha(240, {{1, "03300000"},
                                           {17, "2"},
                                           {18, "012345678000195"},
                                           {33, "1234"},
                                           {37, "00001234567"},
                                           {73, "QUELVIMO"},
                                           {143, "2"},
                                           {144, "12122026"},
                                           {158, "000003"}}),
                               Linha(240, {{1, "03300011T01"}}), t("06"), u, t("02"), u,
                               Linha(240, {{1, "0330001"}}), Linha(240, {{1, "0339999"}})})
    arquivo.Linhas.Add(l);
  arquivo.LerRetorno("033");
  EXPECT_EQ(arquivo.NumeroArquivo, 3);
  EXPECT_EQ(arquivo.DataArquivo, EncodeDate(2026, 12, 12));
  ASSERT_EQ(arquivo.Titulos.size(), 2u);
  const TRLBTitulo& liquidado = *arquivo.Titulos[0];
  EXPECT_EQ(liquidado.DataCredito, EncodeDate(2027, 1, 16));
  EXPECT_EQ(liquidado.DataBaixa, EncodeDate(2027, 1, 16));
  EXPECT_EQ(liquidado.DescricaoOcorrenciaOriginal, "06-Liquida\xE7\xE3o");
  EXPECT_EQ(liquidado.DescricaoMotivoRejeicaoComando, "04-Compensa\xE7\xE3o elet\xF4nica");
  EXPECT_EQ(liquidado.Cedente()->CodigoCedente, "00001234567");
  const TRLBTitulo& confirmado = *arquivo.Titulos[1];
  EXPECT_EQ(confirmado.DataCredito, 0);
  EXPECT_EQ(confirmado.DataBaixa, 0);
  EXPECT_EQ(confirmado.DescricaoMotivoRejeicaoComando,
            "04-C\xF3"
            "digo de movimento n\xE3o permitido para carteira");
  TRLBRemessaRetorno cnab400(nullptr);
  cnab400.Linhas.Add(std::string(400, ' '));
  EXPECT_EQ(MessageOf<Exception>([&] { cnab400.LerRetorno("033"); }),
            "Tamanho de registro inv\xE1lido: 400");
}

TEST(Banco033, CodeTextsByLayoutAndOccurrence) {
  const struct {
    const char* ocorrencia;
    const char* motivo;
    TLayoutArquivo layout;
    std::string texto;
  } rejeicoes[] = {
      {"28", "04", laCNAB240, "04-Tarifa de Protesto"},
      {"02", "04", laCNAB240,
       "04-C\xF3"
       "digo de movimento n\xE3o permitido para carteira"},
      {"11", "04", laCNAB240, ""},
      {"02", "00", laCNAB240, ""},
      {"02", "00", laCNAB400, ""},
      {"02", "66", laCNAB400, "66-T\xEDtulo/carne rejeitado"},
  };
  for (const auto& c : rejeicoes)
    EXPECT_EQ(cnab::banco033::VerificaMotivoRejeicaoComando(c.ocorrencia, c.motivo, c.layout),
              c.texto)
        << c.ocorrencia << " " << c.motivo;
  const struct {
    const char* codigo;
    TLayoutArquivo layout;
    std::string texto;
  } ocorrencias[] = {
      {"06", laCNAB400, "06-Liquida\xE7\xE3o Normal"},
      {"06", laCNAB240, "06-Liquida\xE7\xE3o"},
      {"  ", laCNAB240, ""},
      {"06", laInvalido, ""},
  };
  for (const auto& c : ocorrencias)
    EXPECT_EQ(cnab::banco033::VerificaOcorrenciaOriginal(c.codigo, c.layout), c.texto) << c.codigo;
}
