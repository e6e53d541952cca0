// Bank 001's files: the records of the fixed remittance field by field, the bank's own cases,
// the return read back into titles and the returns it must refuse.
#include <gtest/gtest.h>

#include "InterchangeTestSupport.h"
#include "interchange/CNAB.h"
#include "platform/rtl/SysStrings.h"
#include "support/RaisedMessage.h"
#include "support/TitulosCNAB.h"

using namespace cnabtest;

namespace {

// A return header and detail of bank 001's CNAB 400, with the fields the reader takes.
std::string Header400Retorno(const std::string& banco = "001") {
  return Linha(400, {{1, "02RETORNO01COBRANCA"},
                     {47, "QUELVIMO COMERCIO DE PAPEIS LTDA"},
                     {77, banco},
                     {95, "121226"},
                     {101, "0000007"},
                     {395, "000001"}});
}

std::string Detalhe400Retorno(const std::string& ocorrencia, const std::string& motivo,
                              const std::string& valorRecebido, const std::string& sacado) {
  return Linha(400, {{1, "702123456780001951234500123456"},
                     {31, "6"},
                     {64, "1234567"},
                     {71, "0000000123"},
                     {81, motivo},
                     {107, "17"},
                     {109, ocorrencia},
                     {111, "150127"},
                     {117, "NF123     "},
                     {153, "0000000123456"},
                     {182, "0000250"},
                     {215, "0000000000000"},
                     {228, "0000000000000"},
                     {241, "0000000000000"},
                     {254, valorRecebido},
                     {267, "0000000000041"},
                     {280, "0000000000000"},
                     {347, sacado}});
}

std::string Trailer400Retorno() { return Linha(400, {{1, "9"}}); }

std::unique_ptr<TRLBRemessaRetorno> Retorno(std::initializer_list<std::string> linhas) {
  auto arquivo = std::make_unique<TRLBRemessaRetorno>(nullptr);
  arquivo->NomeArquivo = "RET001.TXT";
  for (const std::string& l : linhas) arquivo->Linhas.Add(l);
  return arquivo;
}

}  // namespace

TEST(Banco001Cnab400, RemittanceOfThreeTitlesIsNumberedAndCounted) {
  auto arquivo = RemessaFixa("001", laCNAB400, 3);
  arquivo->GerarRemessa("001");
  ASSERT_EQ(arquivo->Linhas.Count(), 5);
  EXPECT_EQ(ConferirArquivo(*arquivo, 400), "");
  EXPECT_EQ(arquivo->Linhas.Get(4), "9" + std::string(393, ' ') + "000005");
  EXPECT_EQ(arquivo->Linhas.Get(3).substr(70, 10), "0000000125");
}

// The bank's own cases: the number's layout picks the first character, the portfolio the
// variation text, and a later protest date the day count.
TEST(Banco001Cnab400, DetailFollowsTheTitlesLayoutPortfolioAndProtest) {
  struct Caso {
    const char* nome;
    std::function<void(TRLBTitulo&)> mudar;
    int pos, len;
    std::string esperado;
  };
  const Caso casos[] = {
      {"agreement of 7 digits", [](TRLBTitulo&) {}, 1, 1, "7"},
      {"number of 17 digits", [](TRLBTitulo& t) { t.LayoutNN = lnN17; }, 1, 1, "1"},
      {"portfolio 17", [](TRLBTitulo&) {}, 89, 3, "AI "},
      {"portfolio 17 in 107-108", [](TRLBTitulo&) {}, 107, 2, "17"},
      {"portfolio 51", [](TRLBTitulo& t) { t.Carteira = "51"; }, 89, 3, "SD "},
      {"portfolio 12", [](TRLBTitulo& t) { t.Carteira = "12"; }, 89, 3, "AIU"},
      {"no protest", [](TRLBTitulo&) {}, 157, 4, "0000"},
      {"protest 5 days after due",
       [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento + 5 - 0.25; }, 157, 4, "0401"},
      {"protest the same day later on",
       [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento + 0.5; }, 157, 4, "0000"},
      {"kind without a code of its own", [](TRLBTitulo& t) { t.EspecieDocumento = edFatura; }, 148,
       2, "99"},
      {"no discount date", [](TRLBTitulo&) {}, 174, 6, "000000"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto arquivo = RemessaFixa("001", laCNAB400);
    c.mudar(*arquivo->Titulos.front());
    arquivo->GerarRemessa("001");
    EXPECT_EQ(arquivo->Linhas.Get(1).substr(size_t(c.pos) - 1, size_t(c.len)), c.esperado);
  }
}

TEST(Banco001Cnab400, TitlesTheFileCannotCarryAreRefusedNamingThem) {
  struct Caso {
    const char* nome;
    std::function<void(TRLBTitulo&)> mudar;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"another bank",
       [](TRLBTitulo& t) { t.Cedente()->ContaBancaria()->Banco()->SetCodigo("104"); },
       "Titulo n\xE3o pertence ao banco 001 - BANCO DO BRASIL"},
      {"another agreement",
       [](TRLBTitulo& t) { t.Cedente()->ContaBancaria()->Convenio = "7654321"; },
       "O t\xEDtulo (Nosso N\xFAmero: 124) n\xE3o pertence ao cedente da remessa (ag\xEAncia "
       "1234, conta 12345, conv\xEAnio 1234567)"},
      {"an order without a code",
       [](TRLBTitulo& t) { t.TipoOcorrencia = toRemessaConcederDesconto; },
       "Ocorr\xEAncia inv\xE1lida em remessa - Nosso n\xFAmero: 124 / Seu n\xFAmero: NF123"},
      {"protest 120 days after due", [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento + 120; },
       "O campo DataProtesto n\xE3o cabe em 2 d\xEDgitos: 120"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto arquivo = RemessaFixa("001", laCNAB400, 2);
    c.mudar(*arquivo->Titulos.back());
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa("001"); }), c.mensagem);
    EXPECT_EQ(arquivo->Linhas.Count(), 2);  // header and first detail, no trailer
  }
}

TEST(Banco001Cnab400, ReturnDetailsBecomeFreshTitlesWithTheirTexts) {
  auto arquivo =
      Retorno({Header400Retorno(), Detalhe400Retorno("06", "00", "0000000123456", "MARIA DA SILVA"),
               Linha(400, {{1, "1"}}),  // not a "7" detail: passed over
               Detalhe400Retorno("03", "66", "0000000000000", ""), Trailer400Retorno()});
  arquivo->LerRetorno("001");
  EXPECT_EQ(arquivo->Layout, laCNAB400);
  EXPECT_EQ(arquivo->NumeroArquivo, 7);
  EXPECT_EQ(arquivo->DataArquivo, EncodeDate(2026, 12, 12));
  ASSERT_EQ(arquivo->Titulos.size(), 2u);
  const TRLBTitulo& pago = *arquivo->Titulos[0];
  EXPECT_EQ(pago.TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(pago.OcorrenciaOriginal, "06");
  EXPECT_EQ(pago.DescricaoOcorrenciaOriginal, "06-Liquida\xE7\xE3o Normal");
  EXPECT_EQ(pago.DescricaoMotivoRejeicaoComando, "");
  EXPECT_EQ(pago.NossoNumero, "0000000123");
  EXPECT_EQ(pago.SeuNumero, "NF123     ");
  EXPECT_EQ(pago.ValorDocumento.Raw(), 12345600);
  EXPECT_EQ(pago.ValorRecebido.Raw(), 12345600);
  EXPECT_EQ(pago.ValorDespesaCobranca.Raw(), 25000);
  EXPECT_EQ(pago.DataOcorrencia, EncodeDate(2027, 1, 15));
  EXPECT_EQ(pago.Cedente()->Nome, "QUELVIMO COMERCIO DE PAPEIS LT");  // 30 characters
  EXPECT_EQ(pago.Cedente()->TipoInscricao, tiPessoaJuridica);
  EXPECT_EQ(pago.Cedente()->ContaBancaria()->Banco()->Codigo(), "001");
  EXPECT_EQ(pago.Cedente()->ContaBancaria()->Convenio, "1234567");
  EXPECT_EQ(pago.Sacado()->Nome, "MARIA DA SILVA                ");
  const TRLBTitulo& recusado = *arquivo->Titulos[1];
  EXPECT_EQ(recusado.TipoOcorrencia, toRetornoComandoRecusado);
  EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando, "66-T\xEDtulo/carne rejeitado");
  EXPECT_EQ(recusado.ValorRecebido.Raw(), 0);  // not the first title's amount
  EXPECT_EQ(Trim(recusado.Sacado()->Nome), "");
}

TEST(Banco001Cnab400, CodeTextsByNumber) {
  const cnab::TOperacoesCNAB& banco = *cnab::OperacoesCNAB("001");
  struct Caso {
    cnab::TTexto texto;
    const char* codigo;
    std::string esperado;
  };
  const Caso casos[] = {
      {banco.VerificaOcorrenciaOriginal, "06", "06-Liquida\xE7\xE3o Normal"},
      {banco.VerificaOcorrenciaOriginal, "  ", ""},
      {banco.VerificaOcorrenciaOriginal, "16", ""},
      {banco.VerificaMotivoRejeicaoComando, "66", "66-T\xEDtulo/carne rejeitado"},
      {banco.VerificaMotivoRejeicaoComando, "67", ""},
      {banco.VerificaMotivoRejeicaoComando, "22", "22Quantidade de valor vari\xE1vel inv\xE1lida"},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.texto(c.codigo), c.esperado) << c.codigo;
}

// Bad returns: the message names the line; titles read before the fault stay.
TEST(Banco001Cnab400, BadReturnsRaiseNamingTheLineAndKeepEarlierTitles) {
  std::string bom = Detalhe400Retorno("06", "00", "0000000123456", "MARIA");
  std::string letras = bom;
  letras.replace(152, 3, "1A2");
  std::string data = bom;
  data.replace(110, 6, "310227");
  struct Caso {
    const char* nome;
    std::vector<std::string> linhas;
    std::string mensagem;
    size_t titulos;
  };
  const Caso casos[] = {
      {"a truncated later line",
       {Header400Retorno(), bom, bom.substr(0, 200)},
       "Tamanho de registro diferente de 400 bytes. Tamanho = 200 bytes (linha 3)",
       0},
      {"letters in an amount",
       {Header400Retorno(), bom, letras, Trailer400Retorno()},
       "'1A20000123456' is not a valid integer value (linha 3)",
       1},
      {"an impossible date",
       {Header400Retorno(), bom, bom, data, Trailer400Retorno()},
       "Invalid argument to date encode (linha 4)",
       2},
      {"another bank",
       {Header400Retorno("104"), bom},
       "Este n\xE3o \xE9 um retorno de cobran\xE7"
       "a do banco 001 - BANCO DO BRASIL",
       0},
      {"no return marker",
       {std::string(400, '0')},
       "RET001.TXT n\xE3o \xE9 um arquivo de retorno de cobran\xE7"
       "a com layout CNAB400",
       0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TRLBRemessaRetorno arquivo(nullptr);
    arquivo.NomeArquivo = "RET001.TXT";
    for (const std::string& l : c.linhas) arquivo.Linhas.Add(l);
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo.LerRetorno("001"); }), c.mensagem);
    EXPECT_EQ(arquivo.Titulos.size(), c.titulos);
  }
}

// ---- CNAB 240 ----

namespace {

std::string Header240Retorno() {
  return Linha(240, {{1, "00100000"},
                     {18, "2"},
                     {19, "12345678000195"},
                     {33, "000000000001234567"},
                     {53, "01234"},
                     {58, "5"},
                     {59, "000000012345"},
                     {71, "6"},
                     {73, "QUELVIMO COMERCIO DE PAPEIS LT"},
                     {143, "2"}});
}

std::string Lote240Retorno() {
  return Linha(240, {{1, "00100011T01"}, {184, "00000009"}, {192, "15012027"}});
}

std::string SegmentoT(const std::string& ocorrencia, const std::string& nosso) {
  return Linha(240, {{1, "0010001300001T "},
                     {16, ocorrencia},
                     {38, nosso},
                     {82, "000000000123456"},
                     {106, "NF123"},
                     {133, "1"},
                     {134, "000012345678909"},
                     {149, "MARIA DA SILVA"},
                     {199, "000000000000250"},
                     {214, "0000000000"}});
}

std::string SegmentoU(const std::string& juros, const std::string& data) {
  return Linha(240, {{1, "0010001300002U "},
                     {18, juros},
                     {33, "000000000000000"},
                     {48, "000000000000000"},
                     {63, "000000000000000"},
                     {108, "            100"},
                     {123, "000000000000000"},
                     {138, data},
                     {146, "00000000"}});
}

std::string Trailers240(char tipo) { return Linha(240, {{1, std::string("0010001") + tipo}}); }

}  // namespace

TEST(Banco001Cnab240, TwoTitlesGiveEightLinesNumberedAndCounted) {
  auto arquivo = RemessaFixa("001", laCNAB240, 2);
  arquivo->GerarRemessa("001");
  std::vector<std::string> l = Linhas(*arquivo);
  ASSERT_EQ(l.size(), 8u);
  EXPECT_EQ(ConferirArquivo(*arquivo, 240), "");
  std::string tipos, segmentos;
  for (const std::string& linha : l) tipos += linha[7];
  for (size_t i = 2; i < 6; ++i) segmentos += l[i].substr(8, 6) + " ";
  EXPECT_EQ(tipos, "01333359");
  EXPECT_EQ(segmentos, "00001P 00002Q 00003P 00004Q ");
  EXPECT_EQ(l[6].substr(17, 6), "000006");
  EXPECT_EQ(l[7].substr(17, 12), "000001000008");
  EXPECT_EQ(l[0].substr(143, 14), "12122026103000");
}

TEST(Banco001Cnab240, SegmentPFollowsInterestDiscountAndProtest) {
  struct Caso {
    const char* nome;
    std::function<void(TRLBTitulo&)> mudar;
    int pos, len;
    std::string esperado;
  };
  const Caso casos[] = {
      {"interest", [](TRLBTitulo&) {}, 118, 24, "101012027000000000000041"},
      {"no interest though a date", [](TRLBTitulo& t) { t.ValorMoraJuros = Currency(); }, 118, 24,
       "0" + std::string(23, '0')},
      {"protest on the due date", [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento; }, 221, 3,
       "300"},
      {"protest 20 days after", [](TRLBTitulo& t) { t.DataProtesto = t.DataVencimento + 20; }, 221,
       3, "120"},
      {"our number left-aligned", [](TRLBTitulo&) {}, 38, 20, "12300000000000000000"},
      {"kind without a code of its own", [](TRLBTitulo& t) { t.EspecieDocumento = edOutros; }, 107,
       2, "99"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto arquivo = RemessaFixa("001", laCNAB240);
    c.mudar(*arquivo->Titulos.front());
    arquivo->GerarRemessa("001");
    EXPECT_EQ(arquivo->Linhas.Get(2).substr(size_t(c.pos) - 1, size_t(c.len)), c.esperado);
  }
}

TEST(Banco001Cnab240, OrdersAndTitlesTheFileCannotCarryAreRefused) {
  struct Caso {
    const char* nome;
    std::function<void(TRLBRemessaRetorno&)> mudar;
    std::string mensagem;
    int linhas;
  };
  const Caso casos[] = {
      {"debit in account has no code",
       [](auto& a) { a.Titulos.back()->TipoOcorrencia = toRemessaDebitarEmConta; },
       "Ocorr\xEAncia inv\xE1lida em remessa - Nosso n\xFAmero: 124 / Seu n\xFAmero: NF123", 4},
      {"protest 120 days after",
       [](auto& a) { a.Titulos.back()->DataProtesto = a.Titulos.back()->DataVencimento + 120; },
       "O campo DataProtesto n\xE3o cabe em 2 d\xEDgitos: 120", 4},
      {"first title of another bank",
       [](auto& a) { a.Titulos.front()->Cedente()->ContaBancaria()->Banco()->SetCodigo("033"); },
       "O t\xEDtulo (Nosso N\xFAmero: 123) n\xE3o pertence ao banco 001 (BANCO DO BRASIL)", 0},
      {"another payee account",
       [](auto& a) { a.Titulos.back()->Cedente()->ContaBancaria()->NumeroConta = "999"; },
       "O t\xEDtulo (Nosso N\xFAmero: 124) n\xE3o pertence ao cedente da remessa (ag\xEAncia "
       "1234, conta 12345, conv\xEAnio 1234567)",
       4},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto arquivo = RemessaFixa("001", laCNAB240, 2);
    c.mudar(*arquivo);
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa("001"); }), c.mensagem);
    EXPECT_EQ(arquivo->Linhas.Count(), c.linhas);
  }
  auto direto = RemessaFixa("001", laCNAB400);
  EXPECT_EQ(MessageOf<Exception>(
                [&] { cnab::OperacoesCNAB("001")->GerarRemessaCNAB240(*direto, direto->Linhas); }),
            "CNAB240 \xE9 o \xFAnico layout dispon\xEDvel para o banco 001 - BANCO DO BRASIL");
}

TEST(Banco001Cnab240, ReturnReadsTAndUIntoFreshTitlesAndSkipsOtherSegments) {
  TRLBRemessaRetorno arquivo(nullptr);
  for (const std::string& l :
       {Header240Retorno(), Lote240Retorno(), SegmentoT("06", "12345670000000123"),
        SegmentoU("000000000000041", "15012027"),
        Linha(240, {{1, "0010001300003Y "}}),  // a segment the reader does not know
        SegmentoT("02", "12345670000000124"), SegmentoT("03", "12345670000000125"),
        SegmentoU("000000000000000", "00000000"), Trailers240('5'), Trailers240('9')})
    arquivo.Linhas.Add(l);
  arquivo.LerRetorno("001");
  EXPECT_EQ(arquivo.Layout, laCNAB240);
  EXPECT_EQ(arquivo.NumeroArquivo, 9);
  EXPECT_EQ(arquivo.DataArquivo, EncodeDate(2027, 1, 15));
  ASSERT_EQ(arquivo.Titulos.size(), 3u);
  const TRLBTitulo& pago = *arquivo.Titulos[0];
  EXPECT_EQ(pago.TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(pago.NossoNumero, "12345670000000123");
  EXPECT_EQ(Trim(pago.SeuNumero), "NF123");
  EXPECT_EQ(pago.ValorDocumento.Raw(), 12345600);
  EXPECT_EQ(pago.ValorMoraJuros.Raw(), 4100);
  EXPECT_EQ(pago.ValorOutrasDespesas.Raw(), 10000);
  EXPECT_EQ(pago.DataOcorrencia, EncodeDate(2027, 1, 15));
  EXPECT_EQ(pago.DataCredito, 0);
  EXPECT_EQ(pago.Sacado()->Nome, "MARIA DA SILVA");
  EXPECT_EQ(pago.Cedente()->Nome, "QUELVIMO COMERCIO DE PAPEIS LT");  // 30 characters
  EXPECT_EQ(pago.Cedente()->ContaBancaria()->NumeroConta, "000000012345");
  EXPECT_EQ(pago.Cedente()->CodigoCedente, "0000000000012345");
  const TRLBTitulo& semU = *arquivo.Titulos[1];
  EXPECT_EQ(semU.TipoOcorrencia, toRetornoRegistroConfirmado);
  EXPECT_EQ(semU.ValorMoraJuros.Raw(), 0);  // not the previous title's interest
  EXPECT_EQ(semU.DataOcorrencia, 0);
  EXPECT_EQ(arquivo.Titulos[2]->TipoOcorrencia, toRetornoRegistroRecusado);
}

TEST(Banco001Cnab240, BadReturnsRaiseTheirMessages) {
  std::string loteSemT01 = Lote240Retorno();
  loteSemT01.replace(8, 3, "R01");
  std::string headerRemessa = Header240Retorno();
  headerRemessa[142] = '1';
  std::string tLetras = SegmentoT("0X", "1");
  struct Caso {
    const char* nome;
    std::vector<std::string> linhas;
    std::string mensagem;
    size_t titulos;
  };
  const Caso casos[] = {
      {"a remittance",
       {headerRemessa},
       "RET.TXT n\xE3o \xE9 um arquivo de retorno de cobran\xE7"
       "a com layout CNAB240",
       0},
      {"a batch of remittance",
       {Header240Retorno(), loteSemT01},
       "Este n\xE3o \xE9 um lote de retorno de cobran\xE7"
       "a",
       0},
      {"letters in the occurrence",
       {Header240Retorno(), Lote240Retorno(), SegmentoT("06", "1"),
        SegmentoU("000000000000000", "15012027"), tLetras, Trailers240('5'), Trailers240('9')},
       "'0X' is not a valid integer value (linha 5)",
       1},
      {"a line of another length",
       {Header240Retorno(), Lote240Retorno(), std::string(241, ' ')},
       "Tamanho de registro diferente de 240 bytes. Tamanho = 241 bytes (linha 3)",
       0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TRLBRemessaRetorno arquivo(nullptr);
    arquivo.NomeArquivo = "RET.TXT";
    for (const std::string& l : c.linhas) arquivo.Linhas.Add(l);
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo.LerRetorno("001"); }), c.mensagem);
    EXPECT_EQ(arquivo.Titulos.size(), c.titulos);
  }
}
