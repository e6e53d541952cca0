// Bank 033's files: the remittance always in CNAB 240, the CNAB 400 detail its table makes too
// long, the liquidation dates of its return and its layout-dependent code texts.
#include <gtest/gtest.h>

#include "InterchangeTestSupport.h"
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
  Variant args[] = {Variant(static_cast<const TObject*>(arquivo.get())),
                    Variant(static_cast<const TObject*>(&arquivo->Linhas))};
  EXPECT_EQ(MessageOf<Exception>([&] {
              FindClass("TRLBanco033")->MethodAddress("GerarRemessaCNAB400")->Invoke(nullptr, args);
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
  TClass banco = FindClass("TRLBanco033");
  struct Caso {
    std::vector<Variant> args;
    std::string texto;
  };
  const Caso rejeicoes[] = {
      {{Variant("28"), Variant("04"), Variant(int(laCNAB240))}, "04-Tarifa de Protesto"},
      {{Variant("02"), Variant("04"), Variant(int(laCNAB240))},
       "04-C\xF3"
       "digo de movimento n\xE3o permitido para carteira"},
      {{Variant("11"), Variant("04"), Variant(int(laCNAB240))}, ""},
      {{Variant("02"), Variant("00"), Variant(int(laCNAB240))}, ""},
      {{Variant("02"), Variant("00"), Variant(int(laCNAB400))}, ""},
      {{Variant("02"), Variant("66"), Variant(int(laCNAB400))}, "66-T\xEDtulo/carne rejeitado"},
  };
  for (const Caso& c : rejeicoes) {
    std::vector<Variant> args = c.args;
    EXPECT_EQ(
        banco->MethodAddress("VerificaMotivoRejeicaoComando")->Invoke(nullptr, args).AsString(),
        c.texto);
  }
  const Caso ocorrencias[] = {
      {{Variant("06"), Variant(int(laCNAB400))}, "06-Liquida\xE7\xE3o Normal"},
      {{Variant("06"), Variant(int(laCNAB240))}, "06-Liquida\xE7\xE3o"},
      {{Variant("  "), Variant(int(laCNAB240))}, ""},
      {{Variant("06"), Variant(int(laInvalido))}, ""},
  };
  for (const Caso& c : ocorrencias) {
    std::vector<Variant> args = c.args;
    EXPECT_EQ(banco->MethodAddress("VerificaOcorrenciaOriginal")->Invoke(nullptr, args).AsString(),
              c.texto);
  }
}
