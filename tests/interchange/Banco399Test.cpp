// Bank 399: the remittance in CNAB 400 whatever layout was asked, field by field, the protest
// and rebate cases of its detail, and its return read back with the texts of bank 341.
#include <gtest/gtest.h>

#include "InterchangeTestSupport.h"
#include "platform/rtl/SysStrings.h"
#include "support/RaisedMessage.h"
#include "support/TitulosCNAB.h"

using namespace cnabtest;

TEST(Banco399Cnab400, RemittanceIsCnab400WhateverTheLayoutFieldByField) {
  for (TLayoutArquivo layout : {laCNAB240, laCNAB400}) {
    auto arquivo = RemessaFixa("399", layout, 2);
    arquivo->GerarRemessa("399");
    EXPECT_EQ(arquivo->Layout, laCNAB400);
    ASSERT_EQ(arquivo->Linhas.Count(), 4);
    EXPECT_EQ(ConferirArquivo(*arquivo, 400), "");
    EXPECT_EQ("",
              (ConferirCampos(arquivo->Linhas.Get(0), {{1, 11, "01REMESSA01"},
                                                       {12, 15, "COBRANCA" + Brancos(7)},
                                                       {27, 1, "0"},
                                                       {28, 4, "1234"},
                                                       {32, 2, "55"},
                                                       {34, 4, "1234"},
                                                       {38, 5, "12345"},
                                                       {43, 2, "06"},
                                                       {45, 2, Brancos(2)},
                                                       {47, 30, "QUELVIMO COMERCIO DE PAPEIS LT"},
                                                       {77, 3, "399"},
                                                       {80, 15, "HSBC" + Brancos(11)},
                                                       {95, 6, "121226"},
                                                       {101, 10, "01600BPI  "},
                                                       {111, 7, "COBHSBC"},
                                                       {118, 277, Brancos(277)},
                                                       {395, 6, "000001"}})));
    EXPECT_EQ(
        "", (ConferirCampos(arquivo->Linhas.Get(1), {{1, 1, "1"},
                                                     {2, 2, "02"},
                                                     {4, 14, "12345678000195"},
                                                     {18, 1, "0"},
                                                     {19, 4, "1234"},
                                                     {23, 2, "55"},
                                                     {25, 4, "1234"},
                                                     {29, 5, "12345"},
                                                     {34, 2, "06"},
                                                     {36, 27, Brancos(27)},
                                                     {63, 10, "0000000123"},
                                                     {73, 1, "8"},
                                                     {74, 6, Zeros(6)},
                                                     {80, 11, Zeros(11)},
                                                     {91, 6, Zeros(6)},
                                                     {97, 11, Zeros(11)},
                                                     {108, 1, "7"},
                                                     {109, 2, "01"},
                                                     {111, 10, "NF123     "},
                                                     {121, 6, "311226"},
                                                     {127, 13, "0000000123456"},
                                                     {140, 3, "399"},
                                                     {143, 5, Zeros(5)},
                                                     {148, 2, "01"},
                                                     {150, 1, "N"},
                                                     {151, 6, "000000"},
                                                     {157, 2, "00"},
                                                     {159, 2, "00"},
                                                     {161, 13, "0000000000041"},
                                                     {174, 6, Brancos(6)},
                                                     {180, 13, Zeros(13)},
                                                     {193, 13, Zeros(13)},
                                                     {206, 13, Brancos(13)},
                                                     {219, 2, "01"},
                                                     {221, 14, "12345678909000"},
                                                     {235, 40, "MARIA DA SILVA" + Brancos(26)},
                                                     {275, 38, "RUA DAS FLORES 100" + Brancos(20)},
                                                     {313, 2, Brancos(2)},
                                                     {315, 12, "CENTRO" + Brancos(6)},
                                                     {327, 8, "04567000"},
                                                     {335, 15, "SAO PAULO" + Brancos(6)},
                                                     {350, 2, "SP"},
                                                     {352, 39, Brancos(39)},
                                                     {391, 1, "E"},
                                                     {392, 2, Brancos(2)},
                                                     {394, 1, "9"},
                                                     {395, 6, "000002"}})));
    EXPECT_EQ(arquivo->Linhas.Get(3), "9" + Brancos(393) + "000004");
  }
}

TEST(Banco399Cnab400, ProtestRebateAndOrdersByTable) {
  struct Caso {
    const char* nome;
    std::function<void(TRLBTitulo&)> mudar;
    std::string protesto, abatimento, instrucao, movimento;
  };
  const Caso casos[] = {
      {"no protest date, due date past",
       [](TRLBTitulo& t) { t.DataVencimento = EncodeDate(2020, 1, 1); }, "00", Brancos(13), "  ",
       "01"},
      {"protest after the due date", [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento + 5; },
       "77", Brancos(13), "07", "01"},
      {"protest later the same day", [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento + 0.5; },
       "00", Brancos(13), "  ", "01"},
      {"a rebate", [](TRLBTitulo& t) { t.ValorAbatimento = Currency::FromRaw(1000000); }, "00",
       "0000000010000", "  ", "01"},
      {"control number", [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaAlterarNumeroControle; },
       "00", Brancos(13), "  ", "08"},
      {"waive interest", [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaDispensarJuros; }, "00",
       Brancos(13), "  ", "11"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto arquivo = RemessaFixa("399", laCNAB400);
    c.mudar(*arquivo->Titulos.front());
    arquivo->GerarRemessa("399");
    const std::string_view d = arquivo->Linhas.Get(1);
    EXPECT_EQ(d.substr(156, 2), c.protesto);
    EXPECT_EQ(d.substr(205, 13), c.abatimento);
    EXPECT_EQ(d.substr(391, 2), c.instrucao);
    EXPECT_EQ(d.substr(108, 2), c.movimento);
  }
  auto arquivo = RemessaFixa("399", laCNAB400, 2);
  arquivo->Titulos.back()->TipoOcorrencia = toRemessaDebitarEmConta;
  EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa("399"); }),
            "Ocorr\xEAncia inv\xE1lida em remessa - Nosso n\xFAmero: 124 / Seu n\xFAmero: NF123");
  arquivo->Titulos.back()->Cedente()->ContaBancaria()->Banco()->SetCodigo("341");
  EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa("399"); }),
            "Titulo n\xE3o pertence ao banco 399 - HSBC");
}

TEST(Banco399Cnab400, ReturnReadsTitlesWithTheTextsOf341) {
  auto detalhe = [](const std::string& ocorrencia, const std::string& motivos) {
    return Linha(400, {{1, "10212345678000195012345"},
                       {25, "00000123456"},
                       {38, "NF123"},
                       {63, "00000000000001238"},
                       {83, "160127"},
                       {108, "1"},
                       {109, ocorrencia},
                       {111, "150127"},
                       {147, "000000"},
                       {153, "0000000123456"},
                       {174, "  "},
                       {241, "0000000000100"},
                       {267, "0000000000041"},
                       {378, motivos}});
  };
  TRLBRemessaRetorno arquivo(nullptr);
  for (const std::string& l :
       {Linha(400, {{1, "02RETORNO01COBRANCA"},
                    {47, "QUELVIMO"},
                    {77, "399"},
                    {95, "121226"},
                    {109, "00007"}}),
        detalhe("06", "        "), detalhe("03", "14      "), Linha(400, {{1, "9"}})})
    arquivo.Linhas.Add(l);
  arquivo.LerRetorno("399");
  EXPECT_EQ(arquivo.NumeroArquivo, 7);
  ASSERT_EQ(arquivo.Titulos.size(), 2u);
  const TRLBTitulo& pago = *arquivo.Titulos[0];
  EXPECT_EQ(pago.TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(pago.DescricaoOcorrenciaOriginal, "06-LIQUIDA\xC7\xC3O NORMAL");
  EXPECT_EQ(pago.Cedente()->CodigoCedente, "12345678000195");
  EXPECT_EQ(pago.Cedente()->ContaBancaria()->CodigoAgencia, "01234");
  EXPECT_EQ(pago.Cedente()->ContaBancaria()->NumeroConta, "00000123456");
  EXPECT_EQ(pago.Cedente()->Nome, "QUELVIMO");
  EXPECT_EQ(pago.SeuNumero, "NF123" + Brancos(11));
  EXPECT_EQ(pago.NossoNumero, "0000000000000123");
  EXPECT_EQ(pago.DataOcorrencia, EncodeDate(2027, 1, 15));
  EXPECT_EQ(pago.DataBaixa, EncodeDate(2027, 1, 15));
  EXPECT_EQ(pago.DataCredito, EncodeDate(2027, 1, 16));
  EXPECT_EQ(pago.DataVencimento, 0);
  EXPECT_EQ(pago.EspecieDocumento, edOutros);
  EXPECT_EQ(pago.ValorDocumento.Raw(), 12345600);
  EXPECT_EQ(pago.ValorDesconto.Raw(), 10000);
  EXPECT_EQ(pago.Sacado()->TipoInscricao, tiOutro);
  EXPECT_EQ(arquivo.Titulos[1]->TipoOcorrencia, toRetornoRegistroRecusado);
  EXPECT_EQ(arquivo.Titulos[1]->DescricaoMotivoRejeicaoComando,
            "NOSSO N\xDAMERO - NOSSO N\xDAMERO J\xC1 REGISTRADO NO CADASTRO DO BANCO OU FORA DA "
            "FAIXA");
  arquivo.Linhas.Put(0, Linha(400, {{1, "02RETORNO01COBRANCA"}, {77, "341"}}));
  EXPECT_EQ(MessageOf<Exception>([&] { arquivo.LerRetorno("399"); }),
            "Este n\xE3o \xE9 um retorno de cobran\xE7"
            "a do banco 399 - HSBC");
}
