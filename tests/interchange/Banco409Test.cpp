// Bank 409: its remittance with the instruction lines right-aligned in 30 characters and the
// file number's last three digits in the trailer, its orders and kinds, its return and its texts.
#include <gtest/gtest.h>

#include "InterchangeTestSupport.h"
#include "interchange/CNAB.h"
#include "platform/rtl/SysStrings.h"
#include "support/RaisedMessage.h"
#include "support/TitulosCNAB.h"

using namespace cnabtest;

TEST(Banco409Cnab400, FixedRemittanceFieldByField) {
  auto arquivo = RemessaFixa("409", laCNAB400);
  arquivo->GerarRemessa("409");
  ASSERT_EQ(arquivo->Linhas.Count(), 3);
  EXPECT_EQ(ConferirArquivo(*arquivo, 400), "");
  EXPECT_EQ("", (ConferirCampos(arquivo->Linhas.Get(0), {{1, 11, "01REMESSA01"},
                                                         {12, 8, "COBRANCA"},
                                                         {20, 7, Brancos(7)},
                                                         {27, 3, "234"},
                                                         {30, 1, "5"},
                                                         {31, 6, "012345"},
                                                         {37, 1, "6"},
                                                         {38, 9, Zeros(9)},
                                                         {47, 30, "QUELVIMO COMERCIO DE PAPEIS LT"},
                                                         {77, 3, "409"},
                                                         {80, 8, "UNIBANCO"},
                                                         {88, 7, Brancos(7)},
                                                         {95, 6, "000000"},
                                                         {101, 5, "01600"},
                                                         {106, 3, "BPI"},
                                                         {109, 286, Zeros(286)},
                                                         {395, 6, "000001"}})));
  EXPECT_EQ("",
            (ConferirCampos(arquivo->Linhas.Get(1), {{1, 1, "1"},
                                                     {2, 2, "02"},
                                                     {4, 14, "12345678000195"},
                                                     {18, 3, "234"},
                                                     {21, 1, "5"},
                                                     {22, 6, "123450"},
                                                     {28, 1, "6"},
                                                     {29, 9, Zeros(9)},
                                                     {38, 25, "NF123" + Brancos(20)},
                                                     {63, 11, "12300000000"},
                                                     {74, 30, " 30 DIAS  COBRAR JUROS DE MORA"},
                                                     {104, 4, "R$14"},
                                                     {108, 1, "1"},
                                                     {109, 2, "01"},
                                                     {111, 10, "NF123     "},
                                                     {121, 6, "311226"},
                                                     {127, 13, "0000000123456"},
                                                     {140, 3, "409"},
                                                     {143, 5, "00000"},
                                                     {148, 2, "01"},
                                                     {150, 1, "N"},
                                                     {151, 6, "011226"},
                                                     {157, 2, "01"},
                                                     {159, 2, "00"},
                                                     {161, 13, "0000000000041"},
                                                     {174, 6, "000000"},
                                                     {180, 13, Zeros(13)},
                                                     {193, 13, Zeros(13)},
                                                     {206, 13, Zeros(13)},
                                                     {219, 2, "01"},
                                                     {221, 14, "00012345678909"},
                                                     {235, 30, "MARIA DA SILVA" + Brancos(16)},
                                                     {265, 10, Zeros(10)},
                                                     {275, 40, "RUA DAS FLORES 100" + Brancos(22)},
                                                     {315, 12, "CENTRO" + Brancos(6)},
                                                     {327, 8, "04567000"},
                                                     {335, 15, "SAO PAULO" + Brancos(6)},
                                                     {350, 2, "SP"},
                                                     {352, 30, Brancos(30)},
                                                     {382, 10, Zeros(10)},
                                                     {392, 2, "00"},
                                                     {394, 1, "0"},
                                                     {395, 6, "000002"}})));
  EXPECT_EQ(arquivo->Linhas.Get(2), "9" + Zeros(390) + "001000003");
}

TEST(Banco409Cnab400, InstructionsKeepTheirEndAndTheTrailerTheFileNumbersLastDigits) {
  struct Caso {
    const char* nome;
    std::vector<std::string> instrucoes;
    std::string esperado;
  };
  const Caso casos[] = {
      {"40 characters give their last 30",
       {"1234567890ABCDEFGHIJ1234567890abcdefghij"},
       "ABCDEFGHIJ1234567890ABCDEFGHIJ"},
      {"a short one is right-aligned", {"NAO RECEBER"}, Brancos(19) + "NAO RECEBER"},
      {"none", {}, Brancos(30)},
      {"two lines, the break a blank each",
       {"PROTESTAR", "EM 5 DIAS"},
       Brancos(10) + "PROTESTAR  EM 5 DIAS"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto arquivo = RemessaFixa("409", laCNAB400);
    TRLBTitulo& t = *arquivo->Titulos.front();
    t.Instrucoes()->Clear();
    for (const std::string& linha : c.instrucoes) t.Instrucoes()->Add(linha);
    arquivo->GerarRemessa("409");
    EXPECT_EQ(arquivo->Linhas.Get(1).substr(73, 30), c.esperado);
  }
  auto arquivo = RemessaFixa("409", laCNAB400, 2);
  arquivo->NumeroArquivo = 1234;
  arquivo->GerarRemessa("409");
  ASSERT_EQ(arquivo->Linhas.Count(), 4);
  EXPECT_EQ(ConferirArquivo(*arquivo, 400), "");
  EXPECT_EQ(arquivo->Linhas.Get(3), "9" + Zeros(390) + "234000004");
  EXPECT_EQ(arquivo->Linhas.Get(2).substr(62, 11), "12400000000");
}

TEST(Banco409Cnab400, OrdersAndKindsByItsTable) {
  struct Caso {
    const char* nome;
    std::function<void(TRLBTitulo&)> mudar;
    int pos, len;
    std::string esperado;
  };
  const Caso casos[] = {
      {"down payment", [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaBaixar; }, 109, 2, "02"},
      {"rebate", [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaConcederAbatimento; }, 109, 2,
       "04"},
      {"due date", [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaAlterarVencimento; }, 109, 2,
       "06"},
      {"protest", [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaProtestar; }, 109, 2, "09"},
      {"promissory note", [](TRLBTitulo& t) { t.EspecieDocumento = edNotaPromissoria; }, 148, 2,
       "02"},
      {"receipt", [](TRLBTitulo& t) { t.EspecieDocumento = edRecibo; }, 148, 2, "05"},
      {"bill of exchange", [](TRLBTitulo& t) { t.EspecieDocumento = edLetraCambio; }, 148, 2, "10"},
      {"service", [](TRLBTitulo& t) { t.EspecieDocumento = edDuplicataServico; }, 148, 2, "11"},
      {"other kinds", [](TRLBTitulo& t) { t.EspecieDocumento = edOutros; }, 148, 2, "99"},
      {"kind without a code", [](TRLBTitulo& t) { t.EspecieDocumento = edCheque; }, 148, 2, "99"},
      {"account left-aligned",
       [](TRLBTitulo& t) { t.Cedente()->ContaBancaria()->NumeroConta = "7"; }, 22, 6, "700000"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto arquivo = RemessaFixa("409", laCNAB400);
    c.mudar(*arquivo->Titulos.front());
    arquivo->GerarRemessa("409");
    EXPECT_EQ(arquivo->Linhas.Get(1).substr(size_t(c.pos) - 1, size_t(c.len)), c.esperado);
  }
  auto arquivo = RemessaFixa("409", laCNAB400, 2);
  arquivo->Titulos.back()->TipoOcorrencia = toRemessaCancelarAbatimento;
  EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa("409"); }),
            "Ocorr\xEAncia inv\xE1lida em remessa - Nosso n\xFAmero: 124 / Seu n\xFAmero: NF123");
  arquivo->Titulos.back()->Cedente()->ContaBancaria()->Banco()->SetCodigo("001");
  EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa("409"); }),
            "Titulo n\xE3o pertence ao banco 409 - UNIBANCO");
}

TEST(Banco409Cnab400, ReturnReadsTitlesWithItsTexts) {
  auto detalhe = [](const std::string& ocorrencia, const std::string& motivo) {
    return Linha(400, {{1, "102123456780001951234123450"},
                       {28, "6"},
                       {38, "NF123"},
                       {63, "0000000123"},
                       {108, "1"},
                       {109, ocorrencia},
                       {111, "150127NF123"},
                       {153, "0000000123456"},
                       {176, "0000000000250"},
                       {228, "0000000000300"},
                       {241, "0000000000100"},
                       {267, "0000000000041"},
                       {347, "MARIA DA SILVA"},
                       {380, motivo}});
  };
  TRLBRemessaRetorno arquivo(nullptr);
  for (const std::string& l : {Linha(400, {{1, "02RETORNO01COBRANCA"},
                                           {47, "QUELVIMO"},
                                           {77, "409"},
                                           {95, "121226"},
                                           {392, "042"}}),
                               detalhe("06", "  "), detalhe("03", "16"), Linha(400, {{1, "9"}})})
    arquivo.Linhas.Add(l);
  arquivo.LerRetorno("409");
  EXPECT_EQ(arquivo.Layout, laCNAB400);
  EXPECT_EQ(arquivo.NumeroArquivo, 42);
  EXPECT_EQ(arquivo.DataArquivo, EncodeDate(2026, 12, 12));
  ASSERT_EQ(arquivo.Titulos.size(), 2u);
  const TRLBTitulo& t = *arquivo.Titulos[0];
  EXPECT_EQ(t.Cedente()->Nome, "QUELVIMO");
  EXPECT_EQ(t.Cedente()->ContaBancaria()->Banco()->Codigo(), "409");
  EXPECT_EQ(t.Cedente()->TipoInscricao, tiPessoaJuridica);
  EXPECT_EQ(t.Cedente()->NumeroCPFCGC, "12345678000195");
  EXPECT_EQ(t.Cedente()->ContaBancaria()->CodigoAgencia, "1234");
  EXPECT_EQ(t.Cedente()->ContaBancaria()->NumeroConta, "123450");
  EXPECT_EQ(t.Cedente()->ContaBancaria()->DigitoConta, "6");
  EXPECT_EQ(t.SeuNumero, "NF123" + Brancos(20));
  EXPECT_EQ(t.NossoNumero, "0000000123");
  EXPECT_EQ(t.Carteira, "1");
  EXPECT_EQ(t.TipoOcorrencia, toRetornoDadosAlterados);
  EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "06-LIQUIDA\xC7\xC3O NORMAL");
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, "");
  EXPECT_EQ(t.DataOcorrencia, EncodeDate(2027, 1, 15));
  EXPECT_EQ(t.DataCredito, EncodeDate(2027, 1, 15));
  EXPECT_EQ(t.NumeroDocumento, "NF123     ");
  EXPECT_EQ(t.ValorDocumento.Raw(), 12345600);
  EXPECT_EQ(t.ValorDespesaCobranca.Raw(), 25000);
  EXPECT_EQ(t.ValorAbatimento.Raw(), 30000);
  EXPECT_EQ(t.ValorDesconto.Raw(), 10000);
  EXPECT_EQ(t.ValorMoraJuros.Raw(), 4100);
  EXPECT_EQ(t.Sacado()->Nome, "MARIA DA SILVA" + Brancos(16));
  const TRLBTitulo& recusado = *arquivo.Titulos[1];
  EXPECT_EQ(recusado.TipoOcorrencia, toRetornoAbatimentoConcedido);
  EXPECT_EQ(recusado.DescricaoOcorrenciaOriginal, "03-ENTRADA REJEITADA");
  EXPECT_EQ(recusado.MotivoRejeicaoComando, "16");
  EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando, "16-Data de vencimento inv\xE1lida");

  arquivo.Linhas.Put(0, Linha(400, {{1, "02RETORNO01COBRANCA"}, {77, "748"}}));
  EXPECT_EQ(MessageOf<Exception>([&] { arquivo.LerRetorno("409"); }),
            "Este n\xE3o \xE9 um retorno de cobran\xE7"
            "a do banco 409 - UNIBANCO");
}

TEST(Banco409Cnab400, CodeTexts) {
  constexpr auto Ocorrencia = &cnab::TOperacoesCNAB::VerificaOcorrenciaOriginal;
  constexpr auto Motivo = &cnab::TOperacoesCNAB::VerificaMotivoRejeicaoComando;
  struct Caso {
    cnab::TTexto cnab::TOperacoesCNAB::*operacao;
    const char* codigo;
    std::string texto;
  };
  const Caso casos[] = {
      {Ocorrencia, "02", "02-ENTRADA CONFIRMADA"},
      {Ocorrencia, "23", "23-EMISS\xC7O DE CARTA DE PROTESTO"},
      {Ocorrencia, "30", "30-BAIXA POR TRANSFER\xC9NCIA"},
      {Ocorrencia, "99", "99-PAGAMENTO EM CART\xD3RIO"},
      {Ocorrencia, "04", ""},
      {Ocorrencia, "  ", ""},
      {Motivo, "05",
       "05-Tipo de transa\xE7\xE3o / c\xF3"
       "digo do movimento inv\xE1lido"},
      {Motivo, "11",
       "11-Forma de cadastramento do t\xEDtulo inv\xE1lida (Cliente n\xE3o \xE9 troca de fitas)"},
      {Motivo, "18", "18-Vencimento fora do prazo de opera\xE7\xE3o"},
      {Motivo, "17", ""},
      {Motivo, "  ", ""},
  };
  for (const Caso& c : casos)
    EXPECT_EQ((cnab::OperacoesCNAB("409")->*c.operacao)(c.codigo), c.texto)
        << (c.operacao == Ocorrencia ? "ocorr\xEAncia " : "motivo ") << c.codigo;
}
