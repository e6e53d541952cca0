// Bank 237: the fixed remittance field by field, the address of the parts that are there, the
// protest field and the orders it refuses, the return with its rejection texts, and the layouts
// its dispatch refuses with its own messages.
#include <gtest/gtest.h>

#include "InterchangeTestSupport.h"
#include "platform/rtl/SysStrings.h"
#include "support/RaisedMessage.h"
#include "support/TitulosCNAB.h"

using namespace cnabtest;

TEST(Banco237Cnab400, FixedRemittanceFieldByField) {
  auto arquivo = RemessaFixa("237", laCNAB400, 2);
  arquivo->GerarRemessa("237");
  ASSERT_EQ(arquivo->Linhas.Count(), 4);
  EXPECT_EQ(ConferirArquivo(*arquivo, 400), "");
  EXPECT_EQ("", (ConferirCampos(arquivo->Linhas.Get(0), {{1, 11, "01REMESSA01"},
                                                         {12, 15, "COBRANCA" + Brancos(7)},
                                                         {27, 20, "00000000000001234567"},
                                                         {47, 30, "QUELVIMO COMERCIO DE PAPEIS LT"},
                                                         {77, 3, "237"},
                                                         {80, 15, "BRADESCO" + Brancos(7)},
                                                         {95, 6, "121226"},
                                                         {101, 8, Brancos(8)},
                                                         {109, 2, "MX"},
                                                         {111, 7, "0000001"},
                                                         {118, 277, Brancos(277)},
                                                         {395, 6, "000001"}})));
  EXPECT_EQ(
      "", (ConferirCampos(arquivo->Linhas.Get(1),
                          {{1, 1, "1"},
                           {2, 19, Zeros(19)},
                           {21, 1, "0"},
                           {22, 3, "017"},
                           {25, 5, "01234"},
                           {30, 7, "0012345"},
                           {37, 1, "6"},
                           {38, 25, "NF123" + Brancos(20)},
                           {63, 3, "000"},
                           {66, 5, "00000"},
                           {71, 11, "00000000123"},
                           {82, 1, "P"},
                           {83, 10, Zeros(10)},
                           {93, 2, "2N"},
                           {95, 11, Brancos(11)},
                           {106, 1, "0"},
                           {107, 2, Brancos(2)},
                           {109, 2, "01"},
                           {111, 10, "NF123     "},
                           {121, 6, "311226"},
                           {127, 13, "0000000123456"},
                           {140, 8, Zeros(8)},
                           {148, 2, "01"},
                           {150, 1, "N"},
                           {151, 6, "011226"},
                           {157, 4, "0000"},
                           {161, 13, "0000000000041"},
                           {174, 6, Zeros(6)},
                           {180, 39, Zeros(39)},
                           {219, 2, "01"},
                           {221, 14, "00012345678909"},
                           {235, 40, "MARIA DA SILVA" + Brancos(26)},
                           {275, 40, "RUA DAS FLORES 100 CENTRO SAO PAULO SP  "},
                           {315, 12, Brancos(12)},
                           {327, 8, "04567000"},
                           {335, 60, "NAO RECEBER APOS 30 DIAS  COBRAR JUROS DE MORA" + Brancos(14)},
                           {395, 6, "000002"}})));
  EXPECT_EQ(arquivo->Linhas.Get(3), "9" + Brancos(393) + "000004");
}

TEST(Banco237Cnab400, AddressProtestAndOrdersByTable) {
  struct Caso {
    const char* nome;
    std::function<void(TRLBTitulo&)> mudar;
    int pos, len;
    std::string esperado;
  };
  const Caso casos[] = {
      {"number and complement",
       [](TRLBTitulo& t) {
         TrlEndereco& e = *t.Sacado()->Endereco();
         e.Rua = "RUA DAS FLORES";
         e.Numero = "100";
         e.Complemento = "AP 1";
       },
       275, 40, "RUA DAS FLORES 100 AP 1 CENTRO SAO PAULO"},
      {"no district", [](TRLBTitulo& t) { t.Sacado()->Endereco()->Bairro = ""; }, 275, 40,
       "RUA DAS FLORES 100 SAO PAULO SP" + Brancos(9)},
      {"protest 5 days after due", [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento + 5; },
       157, 4, "0605"},
      {"other orders without protest",
       [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaOutrasOcorrencias; }, 157, 4, "9999"},
      {"other orders", [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaOutrasOcorrencias; }, 109, 2,
       "31"},
      {"cancel protest",
       [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaCancelarInstrucaoProtesto; }, 109, 2, "19"},
      {"debit note", [](TRLBTitulo& t) { t.EspecieDocumento = edNotaDebito; }, 148, 2, "11"},
      {"kind without a code", [](TRLBTitulo& t) { t.EspecieDocumento = edFatura; }, 148, 2, "99"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto arquivo = RemessaFixa("237", laCNAB400);
    c.mudar(*arquivo->Titulos.front());
    arquivo->GerarRemessa("237");
    EXPECT_EQ(arquivo->Linhas.Get(1).substr(size_t(c.pos) - 1, size_t(c.len)), c.esperado);
  }
}

TEST(Banco237Cnab400, RemittancesItCannotWriteAreRefused) {
  struct Caso {
    TLayoutArquivo layout;
    std::function<void(TRLBTitulo&)> mudar;
    std::string mensagem;
  };
  const Caso casos[] = {
      {laCNAB400, [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaConcederDesconto; },
       "Ocorr\xEAncia inv\xE1lida em remessa - Nosso n\xFAmero: 124 / Seu n\xFAmero: NF123"},
      {laCNAB400, [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento + 100; },
       "O campo DataProtesto n\xE3o cabe em 2 d\xEDgitos: 100"},
      {laCNAB400, [](TRLBTitulo& t) { t.Cedente()->ContaBancaria()->Banco()->SetCodigo("341"); },
       "Titulo n\xE3o pertence ao banco 237 - BRADESCO"},
      {laCNAB240, [](TRLBTitulo&) {},
       "A gera\xE7\xE3o de arquivo de remessa para o BRADESCO n\xE3o est\xE1 est\xE1 "
       "dispon\xEDvel para o layout laCNAB240"},
      {laInvalido, [](TRLBTitulo&) {}, "Layout de arquivo inv\xE1lido. Diferente de laCNAB400"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    auto arquivo = RemessaFixa("237", c.layout, 2);
    c.mudar(*arquivo->Titulos.back());
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa("237"); }), c.mensagem);
  }
}

TEST(Banco237Cnab400, ReturnReadsTitlesWithTheirRejectionTexts) {
  auto detalhe = [](const std::string& ocorrencia, const std::string& motivo) {
    return Linha(400, {{1, "10212345678000195"},
                       {22,
                        "017012340012345"
                        "6NF123"},
                       {71, "00000000123"},
                       {109, ocorrencia},
                       {111, "150127NF123"},
                       {147, "000000"},
                       {153, "0000000123456"},
                       {176, "0000000000250"},
                       {189, "0000000000100"},
                       {215, "0000000000000"},
                       {228, "0000000000000"},
                       {241, "0000000000000"},
                       {254, "       123456"},
                       {267, "0000000000041"},
                       {280, "0000000000000"},
                       {296, "160127"},
                       {319, motivo}});
  };
  struct Caso {
    std::string ocorrencia, motivo;
    TTipoOcorrencia tipo;
    std::string codigo, texto, textoOcorrencia;
  };
  const Caso casos[] = {
      {"06", "00", toRetornoLiquidado, "", "", "06-Liquida\xE7\xE3o normal"},
      {"06", "  ", toRetornoLiquidado, "", "", "06-Liquida\xE7\xE3o normal"},
      {"03", "17", toRetornoRegistroRecusado, "17",
       "17-Data de vencimento anterior a data de emiss\xE3o", "03-Entrada Rejeitada"},
      {"03", "99", toRetornoRegistroRecusado, "99", "99-Outros motivos", "03-Entrada Rejeitada"},
      {"02", " 0", toRetornoRegistroConfirmado, " 0", "00-Ocorrencia aceita",
       "02-Entrada Confirmada"},
      {"23", "00", toRetornoEncaminhadoACartorio, "", "", "23-Entrada do t\xEDtulo em cart\xF3rio"},
      {"24", "48", toRetornoRegistroRecusado, "48", "48-CEP irregular",
       "24-Entrada rejeitada por CEP irregular"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ocorrencia + "/" + c.motivo);
    TRLBRemessaRetorno arquivo(nullptr);
    for (const std::string& l : {Linha(400, {{1, "02RETORNO01COBRANCA"},
                                             {47, "QUELVIMO"},
                                             {77, "237"},
                                             {95, "121226"},
                                             {109, "00009"}}),
                                 detalhe(c.ocorrencia, c.motivo), Linha(400, {{1, "9"}})})
      arquivo.Linhas.Add(l);
    arquivo.LerRetorno("237");
    EXPECT_EQ(arquivo.NumeroArquivo, 9);
    ASSERT_EQ(arquivo.Titulos.size(), 1u);
    const TRLBTitulo& t = *arquivo.Titulos[0];
    EXPECT_EQ(t.TipoOcorrencia, c.tipo);
    EXPECT_EQ(t.MotivoRejeicaoComando, c.codigo);
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, c.texto);
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, c.textoOcorrencia);
    EXPECT_EQ(t.Carteira, "017");
    EXPECT_EQ(t.Cedente()->ContaBancaria()->NumeroConta, "0012345");
    EXPECT_EQ(t.NumeroDocumento, "NF123     ");
    EXPECT_EQ(t.DataVencimento, 0);
    EXPECT_EQ(t.DataCredito, EncodeDate(2027, 1, 16));
    EXPECT_EQ(t.ValorRecebido.Raw(), 12345600);
    EXPECT_EQ(t.ValorOutrasDespesas.Raw(), 10000);
  }
  TRLBRemessaRetorno cnab240(nullptr);
  cnab240.Linhas.Add(std::string(240, ' '));
  EXPECT_EQ(MessageOf<Exception>([&] { cnab240.LerRetorno("237"); }),
            "A leitura de arquivo de retorno para o BRADESCO n\xE3o est\xE1 est\xE1 "
            "dispon\xEDvel para o layout laCNAB240");
}

// A return that nodenab's writer made from the return section of the 237 layout it ships (see
// tests/data/interchange/README.md): a settled title of the fixed data.
TEST(Banco237Cnab400, ReadsTheReturnNodenabWrote) {
  TRLBRemessaRetorno arquivo(nullptr);
  arquivo.CarregarArquivo(std::string(QUELVIMO_TEST_DATA) +
                          "/interchange/237_400_retorno_nodenab.ret");
  arquivo.LerRetorno("237");
  EXPECT_EQ(arquivo.Layout, laCNAB400);
  EXPECT_EQ(arquivo.NumeroArquivo, 1);
  EXPECT_EQ(arquivo.DataArquivo, EncodeDate(2027, 1, 4));
  ASSERT_EQ(arquivo.Titulos.size(), 1u);
  const TRLBTitulo& t = *arquivo.Titulos[0];
  EXPECT_EQ(t.Cedente()->Nome, "QUELVIMO COMERCIO DE PAPEIS LT");
  EXPECT_EQ(t.Cedente()->TipoInscricao, tiPessoaJuridica);
  EXPECT_EQ(t.Cedente()->NumeroCPFCGC, "12345678000195");
  EXPECT_EQ(t.Carteira, "017");
  EXPECT_EQ(t.Cedente()->ContaBancaria()->CodigoAgencia, "01234");
  EXPECT_EQ(t.Cedente()->ContaBancaria()->NumeroConta, "0012345");
  EXPECT_EQ(t.Cedente()->ContaBancaria()->DigitoConta, "6");
  EXPECT_EQ(t.SeuNumero, "NF123" + Brancos(20));
  EXPECT_EQ(t.NumeroDocumento, "NF123     ");
  EXPECT_EQ(t.NossoNumero, "00000000123");
  EXPECT_EQ(t.OcorrenciaOriginal, "06");
  EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "06-Liquida\xE7\xE3o normal");
  EXPECT_EQ(t.DataOcorrencia, EncodeDate(2026, 12, 31));
  EXPECT_EQ(t.DataVencimento, EncodeDate(2026, 12, 31));
  EXPECT_EQ(t.ValorDocumento.Raw(), 12345600);
  EXPECT_EQ(t.ValorDespesaCobranca.Raw(), 25000);
  EXPECT_EQ(t.ValorRecebido.Raw(), 12345600);
  EXPECT_EQ(t.DataCredito, EncodeDate(2027, 1, 4));
  EXPECT_EQ(t.MotivoRejeicaoComando, "");
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, "");
}
