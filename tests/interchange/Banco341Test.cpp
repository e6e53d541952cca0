// Banks 341 and 000: the fixed remittance field by field, the orders they refuse, the return
// read back into titles (with 341's received amount plus the fee), and their code texts.
#include <gtest/gtest.h>

#include "InterchangeTestSupport.h"
#include "interchange/CNAB.h"
#include "platform/rtl/SysStrings.h"
#include "support/RaisedMessage.h"
#include "support/TitulosCNAB.h"

using namespace cnabtest;

namespace {

std::string HeaderRetorno341(const std::string& banco) {
  return Linha(400, {{1, "02RETORNO01COBRANCA"},
                     {47, "QUELVIMO COMERCIO DE PAPEIS LTDA"},
                     {77, banco},
                     {95, "121226"},
                     {109, "   42"},
                     {395, "000001"}});
}

// A detail with the fields the reader takes; credito may be blank.
std::string DetalheRetorno341(const std::string& ocorrencia, const std::string& motivos,
                              const std::string& ocorrido, const std::string& credito) {
  return Linha(400, {{1, "102123456780001951234  123456"},
                     {38, "NF123"},
                     {63, "00000123"},
                     {108, "I"},
                     {109, ocorrencia},
                     {111, ocorrido},
                     {147, "311226"},
                     {153, "0000000123456"},
                     {174, "08"},
                     {176, "0000000000250"},
                     {215, "0000000000000"},
                     {228, "0000000000000"},
                     {241, "0000000000000"},
                     {254, "0000000010000"},
                     {267, "0000000000041"},
                     {280, "          100"},
                     {296, credito},
                     {325, "MARIA DA SILVA"},
                     {378, motivos}});
}

std::unique_ptr<TRLBRemessaRetorno> Retorno341(std::initializer_list<std::string> linhas) {
  auto arquivo = std::make_unique<TRLBRemessaRetorno>(nullptr);
  arquivo->NomeArquivo = "RET341.TXT";
  for (const std::string& l : linhas) arquivo->Linhas.Add(l);
  return arquivo;
}

}  // namespace

TEST(Banco341Cnab400, FixedRemittanceFieldByField) {
  for (const char* banco : {"341", "000"}) {
    SCOPED_TRACE(banco);
    auto arquivo = RemessaFixa(banco, laCNAB400, 2);
    arquivo->GerarRemessa(banco);
    ASSERT_EQ(arquivo->Linhas.Count(), 4);
    EXPECT_EQ(ConferirArquivo(*arquivo, 400), "");
    // The name goes as every text field: capitals without accents.
    std::string nome = std::string(banco) == "341" ? "BANCO ITAU S.A." : Brancos(15);
    EXPECT_EQ("",
              (ConferirCampos(arquivo->Linhas.Get(0), {{1, 11, "01REMESSA01"},
                                                       {12, 15, "COBRANCA" + Brancos(7)},
                                                       {27, 4, "1234"},
                                                       {31, 2, "00"},
                                                       {33, 5, "12345"},
                                                       {38, 1, "6"},
                                                       {39, 8, Brancos(8)},
                                                       {47, 30, "QUELVIMO COMERCIO DE PAPEIS LT"},
                                                       {77, 3, banco},
                                                       {80, 15, nome},
                                                       {95, 6, "121226"},
                                                       {101, 294, Brancos(294)},
                                                       {395, 6, "000001"}})));
    EXPECT_EQ(
        "", (ConferirCampos(arquivo->Linhas.Get(1), {{1, 1, "1"},
                                                     {2, 2, "02"},
                                                     {4, 14, "12345678000195"},
                                                     {18, 4, "1234"},
                                                     {22, 2, "00"},
                                                     {24, 5, "12345"},
                                                     {29, 1, "6"},
                                                     {30, 8, Brancos(8)},
                                                     {38, 25, "NF123" + Brancos(20)},
                                                     {63, 8, "00000123"},
                                                     {71, 13, Zeros(13)},
                                                     {84, 3, "017"},
                                                     {87, 21, Brancos(21)},
                                                     {108, 1, "I"},
                                                     {109, 2, "01"},
                                                     {111, 10, "NF123     "},
                                                     {121, 6, "311226"},
                                                     {127, 13, "0000000123456"},
                                                     {140, 3, banco},
                                                     {143, 5, Zeros(5)},
                                                     {148, 2, "01"},
                                                     {150, 1, "N"},
                                                     {151, 6, "011226"},
                                                     {157, 2, "00"},
                                                     {159, 2, "00"},
                                                     {161, 13, "0000000000041"},
                                                     {174, 6, "000000"},
                                                     {180, 13, Zeros(13)},
                                                     {193, 13, Zeros(13)},
                                                     {206, 13, Zeros(13)},
                                                     {219, 2, "01"},
                                                     {221, 14, "00012345678909"},
                                                     {235, 30, "MARIA DA SILVA" + Brancos(16)},
                                                     {265, 10, Brancos(10)},
                                                     {275, 40, "RUA DAS FLORES 100" + Brancos(22)},
                                                     {315, 12, "CENTRO" + Brancos(6)},
                                                     {327, 8, "04567000"},
                                                     {335, 15, "SAO PAULO" + Brancos(6)},
                                                     {350, 2, "SP"},
                                                     {352, 34, Brancos(34)},
                                                     {386, 6, "000000"},
                                                     {392, 2, "00"},
                                                     {394, 1, " "},
                                                     {395, 6, "000002"}})));
    EXPECT_EQ(arquivo->Linhas.Get(2).substr(62, 8), "00000124");
    EXPECT_EQ(arquivo->Linhas.Get(3), "9" + Brancos(393) + "000004");
  }
}

TEST(Banco341Cnab400, OrdersKindsAndLayoutsByTable) {
  struct Caso {
    const char* nome;
    std::function<void(TRLBTitulo&)> mudar;
    int pos, len;
    std::string esperado;
  };
  const Caso casos[] = {
      {"cancel protest",
       [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaCancelarInstrucaoProtesto; }, 109, 2, "18"},
      {"waive interest", [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaDispensarJuros; }, 109, 2,
       "47"},
      {"service by indication",
       [](TRLBTitulo& t) { t.EspecieDocumento = edDuplicataServicoIndicacao; }, 148, 2, "08"},
      {"debit note", [](TRLBTitulo& t) { t.EspecieDocumento = edNotaDebito; }, 148, 2, "13"},
      {"kind without a code", [](TRLBTitulo& t) { t.EspecieDocumento = edFatura; }, 148, 2, "99"},
      {"accepted", [](TRLBTitulo& t) { t.AceiteDocumento = adSim; }, 150, 1, "A"},
      {"discount date", [](TRLBTitulo& t) { t.DataDesconto = EncodeDate(2026, 12, 20); }, 174, 6,
       "201226"},
      {"state right-aligned", [](TRLBTitulo& t) { t.Sacado()->Endereco()->SetEstado("S"); }, 350, 2,
       " S"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto arquivo = RemessaFixa("341", laCNAB400);
    c.mudar(*arquivo->Titulos.front());
    arquivo->GerarRemessa("341");
    EXPECT_EQ(arquivo->Linhas.Get(1).substr(size_t(c.pos) - 1, size_t(c.len)), c.esperado);
  }
}

TEST(Banco341Cnab400, RemittancesItCannotWriteAreRefused) {
  struct Caso {
    const char* banco;
    TLayoutArquivo layout;
    std::function<void(TRLBTitulo&)> mudar;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"341", laCNAB400, [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaDebitarEmConta; },
       "Ocorr\xEAncia inv\xE1lida em remessa - Nosso n\xFAmero: 124 / Seu n\xFAmero: NF123"},
      {"341", laCNAB400,
       [](TRLBTitulo& t) { t.Cedente()->ContaBancaria()->Banco()->SetCodigo("001"); },
       "Titulo n\xE3o pertence ao banco 341 - Banco Ita\xFA S.A."},
      {"000", laCNAB400,
       [](TRLBTitulo& t) { t.Cedente()->ContaBancaria()->Banco()->SetCodigo("341"); },
       "Titulo n\xE3o pertence ao banco 000 - "},
      {"341", laCNAB240, [](TRLBTitulo&) {},
       "A gera\xE7\xE3o de arquivo de remessa para o banco 341 n\xE3o est\xE1 dispon\xEDvel para o "
       "layout laCNAB240"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    auto arquivo = RemessaFixa(c.banco, c.layout, 2);
    c.mudar(*arquivo->Titulos.back());
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa(c.banco); }), c.mensagem);
  }
}

// The received amount is 341's alone; a blank credit date comes from the occurrence date, in
// the 2000s even where the two-digit rule would give the 1900s.
TEST(Banco341Cnab400, ReturnReadsTitlesAndTheReceivedAmountOf341Only) {
  for (const char* banco : {"341", "000"}) {
    SCOPED_TRACE(banco);
    auto arquivo = Retorno341(
        {HeaderRetorno341(banco), DetalheRetorno341("06", "03  14  ", "150127", "160127"),
         Linha(400, {{1, "4"}}),  // not a detail: passed over
         DetalheRetorno341("03", "        ", "150775", "      "), Linha(400, {{1, "9"}})});
    arquivo->LerRetorno(banco);
    EXPECT_EQ(arquivo->Layout, laCNAB400);
    EXPECT_EQ(arquivo->NumeroArquivo, 42);
    EXPECT_EQ(arquivo->DataArquivo, EncodeDate(2026, 12, 12));
    ASSERT_EQ(arquivo->Titulos.size(), 2u);
    const TRLBTitulo& pago = *arquivo->Titulos[0];
    EXPECT_EQ(pago.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(pago.DescricaoOcorrenciaOriginal, "06-LIQUIDA\xC7\xC3O NORMAL");
    EXPECT_EQ(pago.MotivoRejeicaoComando, "03  14  ");
    EXPECT_EQ(pago.DescricaoMotivoRejeicaoComando,
              "NOSSO N\xDAMERO - NOSSO N\xDAMERO J\xC1 REGISTRADO NO CADASTRO DO BANCO OU FORA "
              "DA FAIXA");
    EXPECT_EQ(pago.ValorRecebido.Raw(), std::string(banco) == "341" ? 1025000 : 0);
    EXPECT_EQ(pago.ValorDespesaCobranca.Raw(), 25000);
    EXPECT_EQ(pago.ValorDocumento.Raw(), 12345600);
    EXPECT_EQ(pago.ValorOutrosCreditos.Raw(), 10000);
    EXPECT_EQ(pago.EspecieDocumento, edDuplicataServico);
    EXPECT_EQ(pago.DataVencimento, EncodeDate(2026, 12, 31));
    EXPECT_EQ(pago.DataOcorrencia, EncodeDate(2027, 1, 15));
    EXPECT_EQ(pago.DataCredito, EncodeDate(2027, 1, 16));
    EXPECT_EQ(pago.Carteira, "I");
    EXPECT_EQ(pago.NossoNumero, "00000123");
    EXPECT_EQ(pago.Cedente()->CodigoCedente, "12345");
    EXPECT_EQ(pago.Cedente()->DigitoCodigoCedente, "6");
    // The bank model keeps no code "000".
    EXPECT_EQ(pago.Cedente()->ContaBancaria()->Banco()->Codigo(),
              std::string(banco) == "341" ? "341" : "");
    EXPECT_EQ(pago.Sacado()->Nome, "MARIA DA SILVA" + Brancos(16));
    EXPECT_EQ(pago.Sacado()->TipoInscricao, tiOutro);
    const TRLBTitulo& recusado = *arquivo->Titulos[1];
    EXPECT_EQ(recusado.TipoOcorrencia, toRetornoRegistroRecusado);
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando, "");
    EXPECT_EQ(recusado.DataOcorrencia, EncodeDate(1975, 7, 15));
    EXPECT_EQ(recusado.DataCredito, EncodeDate(2075, 7, 15));
  }
}

TEST(Banco341Cnab400, BadReturnsRaiseNamingTheBankAndTheLine) {
  std::string bom = DetalheRetorno341("06", Brancos(8), "150127", "160127");
  std::string letras = bom;
  letras.replace(152, 3, "1A2");
  struct Caso {
    const char* banco;
    std::vector<std::string> linhas;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"000",
       {HeaderRetorno341("341"), bom},
       "Este n\xE3o \xE9 um retorno de cobran\xE7"
       "a do banco 000 - "},
      {"341",
       {HeaderRetorno341("000"), bom},
       "Este n\xE3o \xE9 um retorno de cobran\xE7"
       "a do banco 341 - Banco Ita\xFA S.A."},
      {"341",
       {HeaderRetorno341("341"), bom, letras, Linha(400, {{1, "9"}})},
       "'1A20000123456' is not a valid integer value (linha 3)"},
      {"341",
       {HeaderRetorno341("341"), bom.substr(0, 399)},
       "Tamanho de registro diferente de 400 bytes. Tamanho = 399 bytes (linha 2)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    auto arquivo = Retorno341({});
    for (const std::string& l : c.linhas) arquivo->Linhas.Add(l);
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo->LerRetorno(c.banco); }), c.mensagem);
  }
}

TEST(Banco341Cnab400, CodeTextsOfBothBanks) {
  constexpr auto Ocorrencia = &cnab::TOperacoesCNAB::VerificaOcorrenciaOriginal;
  constexpr auto Motivo = &cnab::TOperacoesCNAB::VerificaMotivoRejeicaoComando;
  struct Caso {
    cnab::TTexto cnab::TOperacoesCNAB::*operacao;
    const char* codigo;
    std::string texto;
  };
  const Caso casos[] = {
      {Ocorrencia, "02", "02-ENTRADA CONFIRMADA"},
      {Ocorrencia, "54",
       "54-TARIFA MENSAL  DE LIQUIDA\xC7\xD5"
       "ES NA CARTEIRA"},
      {Ocorrencia, "  ", ""},
      {Ocorrencia, "07", ""},
      {Motivo, "11", "CEP\t- CEP N\xC3O NUM\xC9RICO"},
      {Motivo, "03  14  ",
       "NOSSO N\xDAMERO - NOSSO N\xDAMERO J\xC1 REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
      {Motivo, "04010000", "ESTADO - SIGLA DO ESTADO INV\xC1LIDA"},
      {Motivo, "        ", ""},
  };
  for (const char* banco : {"341", "000"})
    for (const Caso& c : casos)
      EXPECT_EQ((cnab::OperacoesCNAB(banco)->*c.operacao)(c.codigo), c.texto)
          << banco << " " << (c.operacao == Ocorrencia ? "ocorr\xEAncia " : "motivo ") << c.codigo;
}
