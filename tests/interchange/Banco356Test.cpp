// Banks 356 and 275: one layout whose GerarRemessa and LerRetorno are the writer and the reader
// themselves: inscriptions of persons, protest days, the discount date mark, amounts rounded to
// the even cent, the trailer's total, the orders they refuse, and the return.
#include <gtest/gtest.h>

#include "InterchangeTestSupport.h"
#include "interchange/CNAB.h"
#include "platform/rtl/SysStrings.h"
#include "support/RaisedMessage.h"
#include "support/TitulosCNAB.h"

using namespace cnabtest;

TEST(Banco356Cnab400, FixedRemittanceFieldByField) {
  for (const char* banco : {"356", "275"}) {
    SCOPED_TRACE(banco);
    const bool real356 = std::string(banco) == "356";
    auto arquivo = RemessaFixa(banco, laCNAB400);
    arquivo->GerarRemessa(banco);
    ASSERT_EQ(arquivo->Linhas.Count(), 3);
    EXPECT_EQ(ConferirArquivo(*arquivo, 400), "");
    // The bank's display name from the slip rules, cut to the field.
    EXPECT_EQ("", (ConferirCampos(arquivo->Linhas.Get(0),
                                  {{1, 1, "0"},
                                   {2, 25, "1REMESSA01COBRANCA" + Brancos(7)},
                                   {27, 1, "0"},
                                   {28, 4, "1234"},
                                   {32, 1, "0"},
                                   {33, 7, "0012345"},
                                   {40, 7, Brancos(7)},
                                   {47, 30, "QUELVIMO COMERCIO DE PAPEIS LT"},
                                   {77, 3, banco},
                                   {80, 15, real356 ? "BANCO REAL ABN " : "BANCO REAL S.A."},
                                   {95, 6, "121226"},
                                   {101, 8, "01600BPI"},
                                   {109, 286, Brancos(286)},
                                   {395, 6, "000001"}})));
    EXPECT_EQ("", (ConferirCampos(arquivo->Linhas.Get(1),
                                  {{1, 1, "1"},
                                   {2, 2, "02"},
                                   {4, 14, "12345678000195"},
                                   {18, 1, "0"},
                                   {19, 4, "1234"},
                                   {23, 1, "0"},
                                   {24, 7, "0012345"},
                                   {31, 7, Brancos(7)},
                                   {38, 25, "NF123" + Brancos(20)},
                                   {63, 2, "00"},
                                   {65, 7, "0000123"},
                                   {72, 4, "0000"},
                                   {76, 13, Zeros(13)},
                                   {89, 7, Brancos(7)},
                                   {96, 9, Zeros(9)},
                                   {105, 3, Brancos(3)},
                                   {108, 1, "7"},
                                   {109, 2, "01"},
                                   {111, 10, real356 ? "00000NF123" : "NF123     "},
                                   {121, 6, "311226"},
                                   {127, 13, "0000000123456"},
                                   {140, 3, banco},
                                   {143, 5, Zeros(5)},
                                   {148, 2, "01"},
                                   {150, 1, "N"},
                                   {151, 6, "011226"},
                                   {157, 2, "00"},
                                   {159, 2, Brancos(2)},
                                   {161, 1, "0"},
                                   {162, 12, "000000000041"},
                                   {174, 6, "999999"},
                                   {180, 13, Zeros(13)},
                                   {193, 13, Zeros(13)},
                                   {206, 13, Zeros(13)},
                                   {219, 2, "01"},
                                   {221, 14, "12345678900009"},
                                   {235, 40, "MARIA DA SILVA" + Brancos(26)},
                                   {275, 40, "RUA DAS FLORES 100" + Brancos(22)},
                                   {315, 12, "CENTRO" + Brancos(6)},
                                   {327, 8, "04567000"},
                                   {335, 15, "SAO PAULO" + Brancos(6)},
                                   {350, 2, "SP"},
                                   {352, 40, Brancos(40)},
                                   {392, 1, "0"},
                                   {393, 2, "07"},
                                   {395, 6, "000002"}})));
  }
}

TEST(Banco356Cnab400, DetailFieldsByTable) {
  struct Caso {
    const char* nome;
    std::function<void(TRLBTitulo&)> mudar;
    int pos, len;
    std::string esperado;
  };
  const Caso casos[] = {
      {"a person payee's CPF",
       [](TRLBTitulo& t) {
         t.Cedente()->TipoInscricao = tiPessoaFisica;
         t.Cedente()->NumeroCPFCGC = "98765432100";
       },
       2, 16, "0198765432100000"},
      {"a company payer's CNPJ",
       [](TRLBTitulo& t) {
         t.Sacado()->TipoInscricao = tiPessoaJuridica;
         t.Sacado()->NumeroCPFCGC = "12345678000195";
       },
       219, 16, "0212345678000195"},
      {"protest 3 days after the due date",
       [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento + 3; }, 157, 4, "00  "},
      {"protest 4 days after", [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento + 4; }, 157, 4,
       "4   "},
      {"protest 12 days after", [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento + 12; }, 157,
       4, "12  "},
      {"a discount date", [](TRLBTitulo& t) { t.DataDesconto = EncodeDate(2026, 12, 20); }, 174, 6,
       "201226"},
      {"half a cent of interest rounds to the even cent below",
       [](TRLBTitulo& t) { t.ValorMoraJuros = Currency::FromRaw(1250); }, 161, 13, "0000000000012"},
      {"and to the even cent above",
       [](TRLBTitulo& t) { t.ValorMoraJuros = Currency::FromRaw(1350); }, 161, 13, "0000000000014"},
      {"more than half a cent of discount rounds up",
       [](TRLBTitulo& t) { t.ValorDesconto = Currency::FromRaw(1251); }, 180, 13, "0000000000013"},
      {"IOF and rebate",
       [](TRLBTitulo& t) {
         t.ValorIOF = Currency::FromRaw(2250);
         t.ValorAbatimento = Currency::FromRaw(10000);
       },
       193, 26, "00000000000220000000000100"},
      {"cancel protest",
       [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaCancelarInstrucaoProtesto; }, 109, 2, "10"},
      {"grant discount", [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaConcederDesconto; }, 109,
       2, "17"},
      {"control number", [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaAlterarNumeroControle; },
       109, 2, "07"},
      {"rural note", [](TRLBTitulo& t) { t.EspecieDocumento = edNotaPromissoriaRural; }, 148, 2,
       "02"},
      {"service by indication",
       [](TRLBTitulo& t) { t.EspecieDocumento = edDuplicataServicoIndicacao; }, 148, 2, "08"},
      {"insurance note", [](TRLBTitulo& t) { t.EspecieDocumento = edNotaSeguro; }, 148, 2, "03"},
      {"kind without a code", [](TRLBTitulo& t) { t.EspecieDocumento = edCheque; }, 148, 2, "99"},
  };
  for (const char* banco : {"356", "275"})
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(banco) + " " + c.nome);
      auto arquivo = RemessaFixa(banco, laCNAB400);
      c.mudar(*arquivo->Titulos.front());
      arquivo->GerarRemessa(banco);
      ASSERT_EQ(arquivo->Linhas.Count(), 3);
      EXPECT_EQ(arquivo->Linhas.Get(1).substr(size_t(c.pos) - 1, size_t(c.len)), c.esperado);
    }
}

TEST(Banco356Cnab400, TrailerCountsAndSumsTheTitles) {
  for (const char* banco : {"356", "275"}) {
    SCOPED_TRACE(banco);
    auto arquivo = RemessaFixa(banco, laCNAB400, 2);
    arquivo->Titulos[0]->ValorDocumento = Currency::FromRaw(100000);
    arquivo->Titulos[1]->ValorDocumento = Currency::FromRaw(25000);
    arquivo->GerarRemessa(banco);
    ASSERT_EQ(arquivo->Linhas.Count(), 4);
    EXPECT_EQ(ConferirArquivo(*arquivo, 400), "");
    EXPECT_EQ("", (ConferirCampos(arquivo->Linhas.Get(3), {{1, 1, "9"},
                                                           {2, 6, "000002"},
                                                           {8, 13, "0000000001250"},
                                                           {21, 374, Brancos(374)},
                                                           {395, 6, "000004"}})));
    EXPECT_EQ(arquivo->Linhas.Get(2).substr(64, 7), "0000124");
  }
}

TEST(Banco356Cnab400, WhatTheWriterRefuses) {
  struct Caso {
    const char* banco;
    TLayoutArquivo layout;
    std::function<void(TRLBTitulo&)> mudar;
    std::string mensagem;
  };
  const std::string unico356 =
      "CNAB400 \xE9 o \xFAnico layout de cobran\xE7"
      "a dispon\xEDvel para o banco 356 - Banco Real ABN AMRO";
  const Caso casos[] = {
      {"356", laCNAB240, [](TRLBTitulo&) {}, unico356},
      {"356", laInvalido, [](TRLBTitulo&) {}, unico356},
      {"275", laCNAB240, [](TRLBTitulo&) {},
       "CNAB400 \xE9 o \xFAnico layout de cobran\xE7"
       "a dispon\xEDvel para o banco 275 - Banco Real S.A."},
      {"356", laCNAB400, [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaDispensarJuros; },
       "Ocorr\xEAncia de remessa inv\xE1lida ou n\xE3o dispon\xEDvel para o banco 356 - Banco Real "
       "ABN AMRO"},
      {"275", laCNAB400, [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaCancelarDesconto; },
       "Ocorr\xEAncia de remessa inv\xE1lida ou n\xE3o dispon\xEDvel para o banco 275 - Banco Real "
       "S.A."},
      {"275", laCNAB400,
       [](TRLBTitulo& t) { t.Cedente()->ContaBancaria()->Banco()->SetCodigo("356"); },
       "Titulo n\xE3o pertence ao banco 275 - Banco Real S.A."},
      {"356", laCNAB400, [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento + 100; },
       "O campo DataProtesto n\xE3o cabe em 2 d\xEDgitos: 100"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    auto arquivo = RemessaFixa(c.banco, c.layout, 2);
    c.mudar(*arquivo->Titulos.back());
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa(c.banco); }), c.mensagem);
  }
  // GerarRemessa and LerRetorno are the CNAB 400 writer and reader themselves.
  EXPECT_EQ(cnab::OperacoesCNAB("356")->GerarRemessaCNAB400, nullptr);
  EXPECT_EQ(cnab::OperacoesCNAB("356")->LerRetornoCNAB400, nullptr);
}

TEST(Banco356Cnab400, ReturnReadsTitlesThatAreNoOrders) {
  auto detalhe = [](const std::string& valor) {
    return Linha(400, {{1, "102123456780001950123400012345"},
                       {45, "000000000000123"},
                       {108, "7"},
                       {109, "06"},
                       {111, "150127"},
                       {153, valor},
                       {215, "0000000000012"},
                       {228, "0000000000300"},
                       {241, "0000000000100"},
                       {267, "0000000000041"},
                       {280, "          100"},
                       {296, "160127"}});
  };
  for (const std::string banco : {"356", "275"}) {
    SCOPED_TRACE(banco);
    TRLBRemessaRetorno arquivo(nullptr);
    arquivo.NomeArquivo = "RET.TXT";
    for (const std::string& l :
         {Linha(400, {{1, "02RETORNO01COBRANCA"},
                      {47, "QUELVIMO"},
                      {77, banco},
                      {95, "121226"},
                      {109, "00000042"}}),
          detalhe("0000000123456"), detalhe("0000000000250"), Linha(400, {{1, "9"}})})
      arquivo.Linhas.Add(l);
    arquivo.LerRetorno(banco);
    EXPECT_EQ(arquivo.Layout, laCNAB400);
    EXPECT_EQ(arquivo.NumeroArquivo, 42);
    EXPECT_EQ(arquivo.DataArquivo, EncodeDate(2026, 12, 12));
    ASSERT_EQ(arquivo.Titulos.size(), 2u);
    const TRLBTitulo& t = *arquivo.Titulos[0];
    EXPECT_EQ(t.Cedente()->Nome, "QUELVIMO");
    EXPECT_EQ(t.Cedente()->ContaBancaria()->Banco()->Codigo(), banco);
    EXPECT_EQ(t.Cedente()->TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(t.Cedente()->NumeroCPFCGC, "12345678000195");
    EXPECT_EQ(t.Cedente()->ContaBancaria()->CodigoAgencia, "1234");
    EXPECT_EQ(t.Cedente()->ContaBancaria()->NumeroConta, "0012345");
    EXPECT_EQ(t.Cedente()->CodigoCedente, "0012345");
    EXPECT_EQ(t.NossoNumero, "000000000000123");
    EXPECT_EQ(t.Carteira, "7");
    // The layout reports no occurrence; the title is still no order to register.
    EXPECT_EQ(t.TipoOcorrencia, toRetornoOutrasOcorrencias);
    EXPECT_EQ(t.OcorrenciaOriginal, "");
    EXPECT_EQ(t.SeuNumero, "");
    EXPECT_EQ(t.DataOcorrencia, EncodeDate(2027, 1, 15));
    EXPECT_EQ(t.DataCredito, EncodeDate(2027, 1, 16));
    EXPECT_EQ(t.ValorDocumento.Raw(), 12345600);
    EXPECT_EQ(t.ValorIOF.Raw(), 1200);
    EXPECT_EQ(t.ValorAbatimento.Raw(), 30000);
    EXPECT_EQ(t.ValorDesconto.Raw(), 10000);
    EXPECT_EQ(t.ValorMoraJuros.Raw(), 4100);
    EXPECT_EQ(t.ValorOutrosCreditos.Raw(), 10000);
    EXPECT_EQ(arquivo.Titulos[1]->ValorDocumento.Raw(), 25000);
  }
}

TEST(Banco356Cnab400, BadReturnsRaiseTheirMessages) {
  struct Caso {
    const char* banco;
    std::vector<std::string> linhas;
    std::string mensagem;
    TLayoutArquivo layout;
  };
  const Caso casos[] = {
      {"356", {}, "O retorno est\xE1 vazio. N\xE3o h\xE1 dados para processar", laCNAB400},
      {"356",
       {std::string(240, ' ')},
       "Tamanho de registro diferente de 400 bytes. Tamanho = 240 bytes",
       laInvalido},
      {"275",
       {Linha(400, {{1, "02RETORNO01COBRANCA"}, {77, "356"}})},
       "Este n\xE3o \xE9 um retorno de cobran\xE7"
       "a do banco 275 - Banco Real S.A.",
       laCNAB400},
      {"356",
       {Linha(400, {{1, "02REMESSA01COBRANCA"}, {77, "356"}})},
       "RET.TXT n\xE3o \xE9 um arquivo de retorno de cobran\xE7"
       "a",
       laCNAB400},
      {"356",
       {Linha(400, {{1, "02RETORNO01COBRANCA"}, {77, "356"}, {95, "121226"}, {109, "1"}}),
        Linha(400, {{1, "1"}, {111, "150127"}, {153, "00000001234X6"}}), Linha(400, {{1, "9"}})},
       "'00000001234X6' is not a valid integer value (linha 2)",
       laCNAB400},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    TRLBRemessaRetorno arquivo(nullptr);
    arquivo.NomeArquivo = "RET.TXT";
    for (const std::string& l : c.linhas) arquivo.Linhas.Add(l);
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo.LerRetorno(c.banco); }), c.mensagem);
    EXPECT_EQ(arquivo.Layout, c.layout);
  }
}
