// The payment code: the 44 digits of every bank's typical slip, the typed line and its way
// back to the barcode, the bar pattern, and the codes that are refused. The bars' picture is
// ImagemCodigoBarraTest.cpp's, in the program that paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SlipTestSupport.h"
#include "slips/RLBTitulo.h"

namespace {

using slipstest::MensagemDe;
using slipstest::TituloTipico;

// Check digits written from the banking rule itself, so that the reverse test does not lean
// on the code that built the barcode.
int ReferenceModulo10(const std::string& digits) {
  int sum = 0, weight = 2;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    int p = (*it - '0') * weight;
    sum += p / 10 + p % 10;
    weight = weight == 2 ? 1 : 2;
  }
  return (10 - sum % 10) % 10;
}

int ReferenceGeneralDigit(const std::string& digits43) {
  int sum = 0, weight = 2;
  for (auto it = digits43.rbegin(); it != digits43.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  int d = 11 - sum % 11;
  return d == 0 || d > 9 ? 1 : d;
}

struct TCodigoEsperado {
  const char* banco;
  const char* codigoBarra;
  const char* linhaDigitavel;
};

// Worked out by hand from each bank's typical slip: due 2024-05-10 (factor 9712), R$ 1.234,56.
const TCodigoEsperado kCodigos[] = {
    {"000", "00094971200001234561751234567810057123457000",
     "00091.75126 34567.810055 71234.570001 4 97120000123456"},
    {"001", "00199971200001234560000001234567000000012318",
     "00190.00009 01234.567004 00000.123182 9 97120000123456"},
    {"033", "03395971200001234569123456700000123456790101",
     "03399.12347 56700.000120 34567.901011 5 97120000123456"},
    {"104", "10492971200001234569000000001123412345678901",
     "10499.00002 00001.123413 23456.789017 2 97120000123456"},
    {"237", "23791971200001234561234091234567890112345670",
     "23791.23405 91234.567898 01123.456707 1 97120000123456"},
    {"275", "27596971200001234561234123456781234567890123",
     "27591.23413 23456.781238 45678.901237 6 97120000123456"},
    {"341", "34195971200001234561091234567800057123457000",
     "34191.09123 34567.800056 71234.570001 5 97120000123456"},
    {"356", "35695971200001234561234123456751234567890123",
     "35691.23411 23456.751231 45678.901237 5 97120000123456"},
    {"399", "39997971200001234561234567123456789012313142",
     "39991.23452 67123.456781 90123.131428 7 97120000123456"},
    {"409", "40998971200001234565123456700123456789012345",
     "40995.12347 56700.123450 67890.123457 8 97120000123456"},
    {"748", "74891971200001234563124212345212340512345106",
     "74893.12426 12345.212349 05123.451063 1 97120000123456"},
    {"756", "75699971200001234561432102123456712345671001",
     "75691.43212 02123.456713 23456.710013 9 97120000123456"},
};

TEST(CodigoBarra, TypicalSlipOfEveryBank) {
  slipstest::TRelogioFixo relogio;
  for (const TCodigoEsperado& e : kCodigos) {
    auto codigo = TituloTipico(e.banco)->GetCodigoBarra();
    const std::string& d = codigo->Codigo();
    EXPECT_EQ(d, e.codigoBarra) << e.banco;
    ASSERT_EQ(d.size(), 44u) << e.banco;
    EXPECT_EQ(d.substr(0, 4), std::string(e.banco) + "9");
    EXPECT_EQ(d.substr(5, 4), "9712") << e.banco;
    EXPECT_EQ(d.substr(9, 10), "0000123456") << e.banco;
    EXPECT_EQ(d[4] - '0', ReferenceGeneralDigit(d.substr(0, 4) + d.substr(5))) << e.banco;
    EXPECT_EQ(codigo->GetLinhaDigitavel(), e.linhaDigitavel) << e.banco;
  }
}

// Reads the typed line as a person keys it in and rebuilds the barcode from its fields alone.
TEST(LinhaDigitavel, ConvertsBackToTheSameBarcode) {
  slipstest::TRelogioFixo relogio;
  for (const char* banco : slipstest::kBancos) {
    auto codigo = TituloTipico(banco)->GetCodigoBarra();
    std::string linha = codigo->GetLinhaDigitavel();
    ASSERT_EQ(linha.size(), 54u) << banco;
    for (size_t dot : {5, 17, 30}) EXPECT_EQ(linha[dot], '.') << banco;
    for (size_t blank : {11, 24, 37, 39}) EXPECT_EQ(linha[blank], ' ') << banco;
    std::string campo1 = linha.substr(0, 5) + linha.substr(6, 5);
    std::string campo2 = linha.substr(12, 5) + linha.substr(18, 6);
    std::string campo3 = linha.substr(25, 5) + linha.substr(31, 6);
    std::string geral = linha.substr(38, 1), fatorValor = linha.substr(40, 14);
    for (const std::string& campo : {campo1, campo2, campo3}) {
      std::string corpo = campo.substr(0, campo.size() - 1);
      EXPECT_EQ(campo.back() - '0', ReferenceModulo10(corpo)) << banco << " " << campo;
    }
    std::string reconstruido = campo1.substr(0, 4) + geral + fatorValor + campo1.substr(4, 5) +
                               campo2.substr(0, 10) + campo3.substr(0, 10);
    EXPECT_EQ(geral[0] - '0',
              ReferenceGeneralDigit(reconstruido.substr(0, 4) + reconstruido.substr(5)));
    EXPECT_EQ(reconstruido, codigo->Codigo()) << banco;
  }
}

TEST(CodigoBarra, FieldsOfTheKnownBank237Slip) {
  auto titulo = TituloTipico("237");
  titulo->DataVencimento = EncodeDate(2000, 7, 3);
  titulo->ValorDocumento = Currency(1);
  EXPECT_EQ(titulo->GetCodigoBarra()->Codigo(), "23792100000000001001234091234567890112345670");
  // No due date: the factor is zero.
  titulo->DataVencimento = 0;
  EXPECT_EQ(titulo->GetCodigoBarra()->Codigo().substr(5, 4), "0000");
  // A half cent rounds away from zero; the largest amount the field holds still fits.
  titulo->ValorDocumento = Currency::FromRaw(123450);
  EXPECT_EQ(titulo->GetCodigoBarra()->Codigo().substr(9, 10), "0000001235");
  titulo->ValorDocumento = Currency::FromRaw(999999999900);
  EXPECT_EQ(titulo->GetCodigoBarra()->Codigo().substr(9, 10), "9999999999");
}

TEST(CodigoBarra, GeneralDigitZeroBecomesOne) {
  auto titulo = TituloTipico("237");
  titulo->NossoNumero = "1";  // 11 - remainder gives 10 here
  EXPECT_EQ(titulo->GetCodigoBarra()->Codigo(), "23791971200001234561234090000000000112345670");
}

// A code a bank could not read back is refused instead of printed.
TEST(CodigoBarra, RefusesWhatNoBankCouldRead) {
  const struct {
    const char* banco;
    void (*mudar)(TRLBTitulo&);
    const char* mensagem;
  } cases[] = {
      {"237", [](TRLBTitulo& t) { t.ValorDocumento = Currency(100000000); },
       "Valor do documento n\xE3o cabe no c\363digo de barras (m\xE1ximo 10): \"100000000,00\""},
      {"237", [](TRLBTitulo& t) { t.ValorDocumento = Currency(-1); },
       "Valor do documento inv\xE1lido para o c\363digo de barras: \"-1,00\""},
      {"237", [](TRLBTitulo& t) { t.DataVencimento = EncodeDate(1997, 10, 1); },
       "Fator de vencimento inv\xE1lido para o c\363digo de barras: \"-6\""},
      {"237", [](TRLBTitulo& t) { t.NossoNumero = "123456789012"; },
       "Nosso n\xFAmero n\xE3o cabe no c\363digo de barras (m\xE1ximo 11): \"123456789012\""},
      {"237", [](TRLBTitulo& t) { t.NossoNumero = "12A45"; },
       "O campo livre do c\363digo de barras do banco 237 n\xE3o tem 25 d\xEDgitos: "
       "\"12340900000012A4512345670\""},
      {"104", [](TRLBTitulo& t) { t.NossoNumero = "900000001"; },
       "O campo livre do c\363digo de barras do banco 104 n\xE3o tem 25 d\xEDgitos: "
       "\"900000001123412345678901\""},
      {"001", [](TRLBTitulo& t) { t.Cedente()->ContaBancaria()->Convenio = ""; },
       "O conv\xEAnio do cedente est\xE1 vazio: o banco 001 precisa dele na carteira 18"},
      {"001", [](TRLBTitulo& t) { t.Cedente()->ContaBancaria()->Convenio = "12345678"; },
       "O campo livre do c\363digo de barras do banco 001 n\xE3o tem 25 d\xEDgitos: "
       "\"12340000000018\""},
      {"341", [](TRLBTitulo& t) { t.Cedente()->ContaBancaria()->CodigoAgencia = "12A4"; },
       "'A' is not a valid integer value"},
      {"237", [](TRLBTitulo& t) { t.Cedente()->ContaBancaria()->Banco()->SetCodigo("999"); },
       "Os boletos para o banco 999 n\xE3o est\xE3o dispon\xEDveis"},
  };
  for (const auto& c : cases) {
    auto titulo = TituloTipico(c.banco);
    c.mudar(*titulo);
    EXPECT_EQ(MensagemDe([&] { titulo->GetCodigoBarra(); }), c.mensagem) << c.mensagem;
  }
}

TEST(LinhaDigitavel, RefusesACodeOfAnotherLength) {
  for (const char* codigo : {"2379197120000123456123409123456789011234567",
                             "2379197120000123456123409123456789011234567X", ""}) {
    TRLCobCodBar cod(codigo);
    EXPECT_EQ(MensagemDe([&] { cod.GetLinhaDigitavel(); }),
              std::string("O c\363digo de barras \"") + codigo + "\" n\xE3o tem 44 d\xEDgitos");
  }
}

TEST(Barras, InterleavedTwoOfFive) {
  const struct {
    const char* codigo;
    const char* barras;
  } cases[] = {
      // "0" is 00110 (bars), "1" is 10001 (spaces): interleaved 0 1, 0 0, 1 0, 1 0, 0 1.
      {"01",
       "0000"
       "0100101001"
       "100"},
      {"1",
       "0000"
       "0100101001"
       "100"},  // odd: a leading zero is added
      {"", "0000100"},
      {"12a", "Erro"},
  };
  for (const auto& c : cases) EXPECT_EQ(TRLCobCodBar(c.codigo).GetBarras(), c.barras) << c.codigo;
  std::string barras = TRLCobCodBar(kCodigos[0].codigoBarra).GetBarras();
  EXPECT_EQ(barras.size(), 227u);
  EXPECT_EQ(std::count(barras.begin(), barras.end(), '1'), 89);
}

}  // namespace
