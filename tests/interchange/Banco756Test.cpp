// Banks 756 and 748: bank 756's CNAB 240 file (bank 001's with its own fields) and its
// down-payment order, the CNAB 400 layout both banks share with bank 001's codes, and their
// returns, which differ in where they keep their numbers, how blank amounts read and how bank
// 748 dates its file.
#include <gtest/gtest.h>

#include "InterchangeTestSupport.h"
#include "interchange/CNAB.h"
#include "platform/rtl/SysStrings.h"
#include "support/RaisedMessage.h"
#include "support/TitulosCNAB.h"

using namespace cnabtest;

namespace {

// A return detail of bank 756 or 748 with the fields their readers take; bank 748 keeps its
// our number at 48-62 and leaves its interest blank.
std::string DetalheRetorno(const std::string& banco, const std::string& ocorrencia,
                           const std::string& motivo, const std::string& iof) {
  std::string l = Linha(400, {{1, "10212345678000195"},
                              {18, "12346"},
                              {81, motivo},
                              {107, "17"},
                              {109, ocorrencia},
                              {111, "150127NF123"},
                              {153, "0000000123456"},
                              {189, "0000000000250"},
                              {215, iof},
                              {228, "0000000000000"},
                              {241, "0000000000100"},
                              {267, "0000000000041"},
                              {280, "          100"},
                              {347, "MARIA DA SILVA"}});
  if (banco == "748") {
    l.replace(47, 15, "000000000000123");
    l.replace(266, 13, Brancos(13));
  } else {
    l.replace(37, 5, "NF123");
    l.replace(62, 11, "00000000123");
  }
  return l;
}

std::string HeaderRetorno(const std::string& banco) {
  // Bank 748 dates its file year, month, day and numbers it at 111-117.
  if (banco == "748")
    return Linha(400, {{1, "02RETORNO01COBRANCA"},
                       {47, "QUELVIMO"},
                       {77, "748"},
                       {95, "20261212"},
                       {111, "0000042"}});
  return Linha(400, {{1, "02RETORNO01COBRANCA"},
                     {47, "QUELVIMO"},
                     {77, banco},
                     {95, "121226"},
                     {101, "0000042"}});
}

}  // namespace

TEST(Banco756Cnab240, DownPaymentOrderFollowsTheDaysAfterTheDueDate) {
  struct Caso {
    const char* nome;
    TDateTime dias;  // DataBaixa after the due date; -1: no DataBaixa
    std::string esperado;
  };
  const Caso casos[] = {{"30 days after", 30, "1030"},
                        {"the due date itself", 0, "2000"},
                        {"later the same day", 0.5, "2000"},
                        {"no down-payment date", -1, "2000"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto arquivo = RemessaFixa("756", laCNAB240);
    TRLBTitulo& t = *arquivo->Titulos.front();
    if (c.dias >= 0) t.DataBaixa = t.DataVencimento + c.dias;
    arquivo->GerarRemessa("756");
    ASSERT_EQ(arquivo->Linhas.Count(), 6);
    EXPECT_EQ(arquivo->Linhas.Get(2).substr(223, 4), c.esperado);
  }
  auto arquivo = RemessaFixa("756", laCNAB240);
  arquivo->Titulos.front()->DataBaixa = arquivo->Titulos.front()->DataVencimento + 1000;
  EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa("756"); }),
            "O campo DataBaixa n\xE3o cabe em 3 d\xEDgitos: 1000");
}

TEST(Banco756Cnab240, FileOfTwoTitlesAndWhatItRefuses) {
  auto arquivo = RemessaFixa("756", laCNAB240, 2);
  arquivo->GerarRemessa("756");
  ASSERT_EQ(arquivo->Linhas.Count(), 8);
  EXPECT_EQ(ConferirArquivo(*arquivo, 240), "");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(arquivo->Linhas.Get(i).substr(0, 3), "756") << i;
  // Its fields of its own: the payee code in 20 digits in both headers, SeuNumero in 15.
  EXPECT_EQ(arquivo->Linhas.Get(0).substr(32, 20), "00000000000001234567");
  EXPECT_EQ(arquivo->Linhas.Get(0).substr(102, 30), "BANCO DO BRASIL" + Brancos(15));
  EXPECT_EQ(arquivo->Linhas.Get(1).substr(33, 20), "00000000000001234567");
  EXPECT_EQ(arquivo->Linhas.Get(4).substr(62, 15), "0000000000NF123");
  EXPECT_EQ(arquivo->Linhas.Get(7).substr(23, 6), "000008");

  struct Caso {
    const char* nome;
    std::function<void(TRLBRemessaRetorno&)> mudar;
    // The bank's own CNAB 240 writer rather than GerarRemessa.
    bool escritor240;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"a title of another bank",
       [](TRLBRemessaRetorno& a) {
         a.Titulos.back()->Cedente()->ContaBancaria()->Banco()->SetCodigo("001");
       },
       false, "O t\xEDtulo (Nosso N\xFAmero: 124) n\xE3o pertence ao banco 756 (BANCOOB)"},
      {"an order without a code",
       [](TRLBRemessaRetorno& a) { a.Titulos.back()->TipoOcorrencia = toRemessaDebitarEmConta; },
       false, "Ocorr\xEAncia inv\xE1lida em remessa - Nosso n\xFAmero: 124 / Seu n\xFAmero: NF123"},
      {"an empty list", [](TRLBRemessaRetorno& a) { a.Titulos.clear(); }, false,
       "N\xE3o h\xE1 t\xEDtulos para gerar remessa"},
      {"the CNAB 240 writer called for another layout",
       [](TRLBRemessaRetorno& a) { a.Layout = laCNAB400; }, true,
       "CNAB240 \xE9 o \xFAnico layout dispon\xEDvel para o banco 756 - BANCOOB"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto remessa = RemessaFixa("756", laCNAB240, 2);
    c.mudar(*remessa);
    const cnab::TOperacoesCNAB& banco = *cnab::OperacoesCNAB("756");
    EXPECT_EQ(MessageOf<Exception>([&] {
                if (c.escritor240)
                  banco.GerarRemessaCNAB240(*remessa, remessa->Linhas);
                else
                  banco.GerarRemessa(*remessa, remessa->Linhas);
              }),
              c.mensagem);
  }
}

TEST(Banco756Cnab400, BothBanksWriteOneLayoutUnderTheirNames) {
  for (const char* banco : {"756", "748"}) {
    SCOPED_TRACE(banco);
    auto arquivo = RemessaFixa(banco, laCNAB400, 2);
    arquivo->Titulos.front()->DataProcessamento = EncodeDate(2026, 12, 10);
    arquivo->GerarRemessa(banco);
    ASSERT_EQ(arquivo->Linhas.Count(), 4);
    EXPECT_EQ(ConferirArquivo(*arquivo, 400), "");
    std::string nome = std::string(banco) == "756" ? "BANCO DO BRASIL" : "BANSICREDI     ";
    EXPECT_EQ("",
              (ConferirCampos(arquivo->Linhas.Get(0), {{1, 11, "01REMESSA01"},
                                                       {12, 8, "COBRANCA"},
                                                       {20, 7, Brancos(7)},
                                                       {27, 4, "1234"},
                                                       {31, 1, "5"},
                                                       {32, 15, "1234567" + Brancos(8)},
                                                       {47, 30, "QUELVIMO COMERCIO DE PAPEIS LT"},
                                                       {77, 3, banco},
                                                       {80, 15, nome},
                                                       {95, 6, "101226"},
                                                       {101, 7, "0000001"},
                                                       {108, 287, Brancos(287)},
                                                       {395, 6, "000001"}})));
    EXPECT_EQ(arquivo->Linhas.Get(2).substr(62, 16), "1240000000000000");
    EXPECT_EQ(arquivo->Linhas.Get(2).substr(139, 3), banco);
    EXPECT_EQ(arquivo->Linhas.Get(3), "9" + Brancos(393) + "000004");
  }
}

TEST(Banco756Cnab400, FixedDetailFieldByField) {
  for (const char* banco : {"756", "748"}) {
    SCOPED_TRACE(banco);
    auto arquivo = RemessaFixa(banco, laCNAB400);
    arquivo->GerarRemessa(banco);
    ASSERT_EQ(arquivo->Linhas.Count(), 3);
    EXPECT_EQ(
        "", (ConferirCampos(arquivo->Linhas.Get(1), {{1, 1, "1"},
                                                     {2, 2, "02"},
                                                     {4, 14, "12345678000195"},
                                                     {18, 4, "1234"},
                                                     {22, 1, "5"},
                                                     {23, 15, "1234567" + Brancos(8)},
                                                     {38, 25, Brancos(25)},
                                                     {63, 16, "1230000000000000"},
                                                     {79, 4, Brancos(4)},
                                                     {83, 3, "AI "},
                                                     {86, 3, "019"},
                                                     {89, 1, "0"},
                                                     {90, 5, "00000"},
                                                     {95, 1, "0"},
                                                     {96, 6, "000000"},
                                                     {102, 5, Brancos(5)},
                                                     {107, 2, "17"},
                                                     {109, 2, "01"},
                                                     {111, 10, "NF123     "},
                                                     {121, 6, "311226"},
                                                     {127, 13, "0000000123456"},
                                                     {140, 3, banco},
                                                     {143, 4, "0000"},
                                                     {147, 1, "0"},
                                                     {148, 2, "01"},
                                                     {150, 1, "N"},
                                                     {151, 6, "011226"},
                                                     {157, 4, "0000"},
                                                     {161, 13, "0000000000041"},
                                                     {174, 6, "000000"},
                                                     {180, 13, Zeros(13)},
                                                     {193, 13, Zeros(13)},
                                                     {206, 13, Zeros(13)},
                                                     {219, 2, "01"},
                                                     {221, 14, "00012345678909"},
                                                     {235, 37, "MARIA DA SILVA" + Brancos(23)},
                                                     {272, 3, Brancos(3)},
                                                     {275, 37, "RUA DAS FLORES 100" + Brancos(19)},
                                                     {312, 15, Brancos(15)},
                                                     {327, 8, "04567000"},
                                                     {335, 15, "SAO PAULO" + Brancos(6)},
                                                     {350, 2, "SP"},
                                                     {352, 43, Brancos(43)},
                                                     {395, 6, "000002"}})));
    EXPECT_EQ(arquivo->Linhas.Get(2), "9" + Brancos(393) + "000003");
  }
}

TEST(Banco756Cnab400, OrdersAndKindsByBank001sTable) {
  struct Caso {
    const char* nome;
    std::function<void(TRLBTitulo&)> mudar;
    int pos, len;
    std::string esperado;
  };
  const Caso casos[] = {
      {"cancel rebate", [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaCancelarAbatimento; }, 109,
       2, "05"},
      {"change payer", [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaAlterarNomeEnderecoSacado; },
       109, 2, "12"},
      {"cheque", [](TRLBTitulo& t) { t.EspecieDocumento = edCheque; }, 148, 2, "10"},
      {"kind without a code", [](TRLBTitulo& t) { t.EspecieDocumento = edFatura; }, 148, 2, "99"},
      {"accepted", [](TRLBTitulo& t) { t.AceiteDocumento = adSim; }, 150, 1, "A"},
      {"discount date", [](TRLBTitulo& t) { t.DataDesconto = EncodeDate(2026, 12, 20); }, 174, 6,
       "201226"},
      {"IOF", [](TRLBTitulo& t) { t.ValorIOF = Currency::FromRaw(12300); }, 193, 13,
       "0000000000123"},
      {"state right-aligned", [](TRLBTitulo& t) { t.Sacado()->Endereco()->SetEstado("S"); }, 350, 2,
       " S"},
  };
  for (const char* banco : {"756", "748"})
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(banco) + " " + c.nome);
      auto arquivo = RemessaFixa(banco, laCNAB400);
      c.mudar(*arquivo->Titulos.front());
      arquivo->GerarRemessa(banco);
      EXPECT_EQ(arquivo->Linhas.Get(1).substr(size_t(c.pos) - 1, size_t(c.len)), c.esperado);
    }
  const std::pair<const char*, std::string> outroBanco[] = {
      {"756", "Titulo n\xE3o pertence ao banco 756 - BANCOOB"},
      {"748", "Titulo n\xE3o pertence ao banco 748 - BANSICREDI"}};
  for (const auto& [banco, mensagem] : outroBanco) {
    auto arquivo = RemessaFixa(banco, laCNAB400, 2);
    arquivo->Titulos.back()->TipoOcorrencia = toRemessaConcederDesconto;
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa(banco); }),
              "Ocorr\xEAncia inv\xE1lida em remessa - Nosso n\xFAmero: 124 / Seu n\xFAmero: NF123");
    EXPECT_EQ(arquivo->Linhas.Count(), 2);  // the header and the first detail stay
    arquivo->Titulos.back()->Cedente()->ContaBancaria()->Banco()->SetCodigo("001");
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa(banco); }), mensagem);
  }
}

TEST(Banco756Cnab400, ReturnsOfBothBanksReadTheirOwnPositions) {
  for (const std::string banco : {"756", "748"}) {
    SCOPED_TRACE(banco);
    const bool sicredi = banco == "748";
    TRLBRemessaRetorno arquivo(nullptr);
    for (const std::string& l :
         {HeaderRetorno(banco), DetalheRetorno(banco, "03", "09", "0000000000012"),
          DetalheRetorno(banco, "21", "  ", "0000000000000"), Linha(400, {{1, "9"}})})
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
    EXPECT_EQ(t.Cedente()->ContaBancaria()->DigitoConta, "6");
    EXPECT_EQ(t.SeuNumero, sicredi ? "NF123     " : "NF123" + Brancos(20));
    EXPECT_EQ(t.NumeroDocumento, "NF123     ");
    EXPECT_EQ(t.NossoNumero, sicredi ? "000000000000123" : "00000000123");
    EXPECT_EQ(t.Carteira, "17");
    EXPECT_EQ(t.OcorrenciaOriginal, "03");
    EXPECT_EQ(t.DescricaoOcorrenciaOriginal, "03-Comando recusado");
    EXPECT_EQ(t.TipoOcorrencia, toRetornoAbatimentoConcedido);
    EXPECT_EQ(t.MotivoRejeicaoComando, "09");
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, "09-Data de vencimento inv\xE1lida");
    EXPECT_EQ(t.DataOcorrencia, EncodeDate(2027, 1, 15));
    EXPECT_EQ(t.DataCredito, EncodeDate(2027, 1, 15));
    EXPECT_EQ(t.ValorDocumento.Raw(), 12345600);
    EXPECT_EQ(t.ValorDespesaCobranca.Raw(), 25000);
    EXPECT_EQ(t.ValorIOF.Raw(), 1200);
    EXPECT_EQ(t.ValorDesconto.Raw(), 10000);
    // Bank 748's blank interest is no amount.
    EXPECT_EQ(t.ValorMoraJuros.Raw(), sicredi ? 0 : 4100);
    EXPECT_EQ(t.ValorOutrosCreditos.Raw(), 10000);
    EXPECT_EQ(t.Sacado()->Nome, "MARIA DA SILVA" + Brancos(16));
    const TRLBTitulo& liquidado = *arquivo.Titulos[1];
    EXPECT_EQ(liquidado.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(liquidado.DescricaoOcorrenciaOriginal, "21-Altera\xE7\xE3o do Nome do Sacado");
    EXPECT_EQ(liquidado.DescricaoMotivoRejeicaoComando, "");
  }
}

// A blank IOF is no amount at 748 and a conversion error at 756.
TEST(Banco756Cnab400, BlankAmountsAndWrongFiles) {
  TRLBRemessaRetorno sicredi(nullptr);
  for (const std::string& l : {HeaderRetorno("748"), DetalheRetorno("748", "02", "  ", Brancos(13)),
                               Linha(400, {{1, "9"}})})
    sicredi.Linhas.Add(l);
  sicredi.LerRetorno("748");
  ASSERT_EQ(sicredi.Titulos.size(), 1u);
  EXPECT_EQ(sicredi.Titulos[0]->ValorIOF.Raw(), 0);

  struct Caso {
    const char* banco;
    std::vector<std::string> linhas;
    std::string mensagem;
  };
  std::string semData = HeaderRetorno("748");
  semData.replace(94, 8, "20261301");
  const Caso casos[] = {
      {"756",
       {HeaderRetorno("756"), DetalheRetorno("756", "02", "  ", Brancos(13)),
        Linha(400, {{1, "9"}})},
       "'" + Brancos(13) + "' is not a valid integer value (linha 2)"},
      {"748", {semData, Linha(400, {{1, "9"}})}, "Invalid argument to date encode (linha 1)"},
      {"748",
       {HeaderRetorno("756"), Linha(400, {{1, "9"}})},
       "Este n\xE3o \xE9 um retorno de cobran\xE7"
       "a do banco 748 - BANSICREDI"},
      {"756",
       {Linha(400, {{1, "02REMESSA01COBRANCA"}})},
       "RET.TXT n\xE3o \xE9 um arquivo de retorno de cobran\xE7"
       "a com layout CNAB400"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    TRLBRemessaRetorno arquivo(nullptr);
    arquivo.NomeArquivo = "RET.TXT";
    for (const std::string& l : c.linhas) arquivo.Linhas.Add(l);
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo.LerRetorno(c.banco); }), c.mensagem);
  }
}

TEST(Banco756Cnab400, OccurrenceTableOf756748And409) {
  const std::pair<int, TTipoOcorrencia> casos[] = {
      {1, toRetornoRegistroConfirmado},
      {2, toRetornoBaixado},
      {23, toRetornoBaixado},
      {24, toRetornoBaixado},
      {3, toRetornoAbatimentoConcedido},
      {4, toRetornoAbatimentoCancelado},
      {5, toRetornoVencimentoAlterado},
      {6, toRetornoDadosAlterados},
      {12, toRetornoDadosAlterados},
      {30, toRetornoDadosAlterados},
      {20, toRetornoTituloEmSer},
      {21, toRetornoLiquidado},
      {22, toRetornoLiquidado},
      {25, toRetornoProtestado},
      {26, toRetornoEncaminhadoACartorio},
      {27, toRetornoProtestoSustado},
      {28, toRetornoProtestoOuSustacaoEstornado},
      {29, toRetornoProtestoOuSustacaoEstornado},
      {31, toRetornoDebitoTarifas},
      {32, toRetornoDebitoTarifas},
      {33, toRetornoBaixaOuLiquidacaoEstornada},
      {99, toRetornoRegistroRecusado},
      {13, toRetornoOutrasOcorrencias},
      {0, toRetornoOutrasOcorrencias},
  };
  for (const auto& [codigo, tipo] : casos) EXPECT_EQ(cnab::Ocorrencia756(codigo), tipo) << codigo;
}
