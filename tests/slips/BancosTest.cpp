// The bank rule lookup by bank code and the rules of the twelve banks: names, logos, check
// digits of the bank's own number, free fields and the texts each bank prints on its slip.
#include <gtest/gtest.h>

#include "SlipTestSupport.h"
#include "slips/RLBTitulo.h"
#include "slips/RLBancos.h"

namespace {

using slipstest::MensagemDe;
using slipstest::TituloTipico;

TEST(BancoLookup, CodeSelectsTheRuleClass) {
  auto titulo = TituloTipico("001");
  TRLBanco& banco = *titulo->Cedente()->ContaBancaria()->Banco();
  banco.SetCodigo("1");
  EXPECT_EQ(banco.Nome(), "BANCO DO BRASIL");
  banco.SetCodigo("237");
  EXPECT_EQ(banco.Nome(), "BRADESCO");
  EXPECT_EQ(banco.ImagemBanco(), 6);
  // An empty code selects bank 000, which has no name and the first logo.
  banco.SetCodigo("");
  EXPECT_EQ(banco.Nome(), "");
  EXPECT_EQ(banco.ImagemBanco(), 0);
}

// Rules that lack operations, registered for one test, to see what the engine says about them.
class BancoLookupParcial : public ::testing::Test {
protected:
  void SetUp() override {
    RegistrarRegrasBanco("997", {});
    RegistrarRegrasBanco("998", {"PARCIAL"});
  }
  void TearDown() override {
    RemoverRegrasBanco("997");
    RemoverRegrasBanco("998");
  }
};

TEST_F(BancoLookupParcial, UnknownBankAndMissingOperations) {
  auto titulo = TituloTipico("237");
  TRLBanco& banco = *titulo->Cedente()->ContaBancaria()->Banco();
  const struct {
    const char* codigo;
    const char* nome;
    const char* digito;
    const char* codigoBarra;
  } cases[] = {
      {"999", "O banco 999 n\xE3o est\xE1 dispon\xEDvel",
       "Os boletos para o banco 999 n\xE3o est\xE3o dispon\xEDveis",
       "Os boletos para o banco 999 n\xE3o est\xE3o dispon\xEDveis"},
      {"997", "O nome do banco 997 n\xE3o est\xE1 dispon\xEDvel",
       "O c\xE1lculo do d\xEDgito do nosso n\xFAmero para o banco 997 n\xE3o est\xE1 dispon\xEDvel",
       "A gera\xE7\xE3o de c\363digo de barras para t\xEDtulos do banco 997 n\xE3o est\xE1 "
       "dispon\xEDvel"},
  };
  for (const auto& c : cases) {
    banco.SetCodigo(c.codigo);
    EXPECT_EQ(MensagemDe([&] { banco.Nome(); }), c.nome);
    EXPECT_EQ(MensagemDe([&] { titulo->GetDigitoNossoNumero(); }), c.digito);
    EXPECT_EQ(MensagemDe([&] { titulo->GetCodigoBarra(); }), c.codigoBarra);
    // FormatarBoleto is optional: the engine's texts stay.
    std::string ag = "A", nn = "N", car = "C", esp = "E";
    titulo->FormatarBoleto(ag, nn, car, esp);
    EXPECT_EQ(ag + nn + car + esp, "ANCE");
  }
  // A name without a logo index shows the first logo.
  banco.SetCodigo("998");
  EXPECT_EQ(banco.Nome(), "PARCIAL");
  EXPECT_EQ(banco.ImagemBanco(), 0);
}

// Every code of the twelve banks, written as users write it, reaches that bank's full rules;
// removing a bank's rules makes its code unknown to every operation, with the unknown bank's
// messages.
TEST(BancoLookup, EveryBankCodeResolvesToItsRules) {
  const struct {
    const char* codigo;
    const char* chave;
  } cases[] = {{"", "000"},    {"0", "000"},   {"1", "001"},   {"033", "033"}, {"104", "104"},
               {"237", "237"}, {"275", "275"}, {"341", "341"}, {"356", "356"}, {"399", "399"},
               {"409", "409"}, {"748", "748"}, {"756", "756"}};
  for (const auto& c : cases) {
    const TRegrasBanco* regras = RegrasDoBanco(c.codigo);
    ASSERT_NE(regras, nullptr) << c.codigo;
    EXPECT_EQ(regras, RegrasDoBanco(c.chave)) << c.codigo;
    EXPECT_NE(regras->NomeBanco, nullptr) << c.codigo;
    EXPECT_NE(regras->CalcularDigitoNossoNumero, nullptr) << c.codigo;
    EXPECT_NE(regras->GetCampoLivreCodigoBarra, nullptr) << c.codigo;
    EXPECT_NE(regras->FormatarBoleto, nullptr) << c.codigo;
  }
  EXPECT_EQ(RegrasDoBanco("999"), nullptr);

  const TRegrasBanco guardadas = *RegrasDoBanco("237");
  RemoverRegrasBanco("237");
  auto titulo = TituloTipico("237");
  EXPECT_EQ(MensagemDe([&] { titulo->Cedente()->ContaBancaria()->Banco()->Nome(); }),
            "O banco 237 n\xE3o est\xE1 dispon\xEDvel");
  EXPECT_EQ(MensagemDe([&] { titulo->GetCodigoBarra(); }),
            "Os boletos para o banco 237 n\xE3o est\xE3o dispon\xEDveis");
  RegistrarRegrasBanco("237", guardadas);
  EXPECT_EQ(titulo->Cedente()->ContaBancaria()->Banco()->Nome(), "BRADESCO");
}

TEST(Bancos, NamesAndLogos) {
  const struct {
    const char* codigo;
    const char* nome;
    int imagem;
  } cases[] = {
      {"000", "", 0},
      {"001", "BANCO DO BRASIL", 0},
      {"033", "BANESPA", 12},
      {"104", "Caixa Econ. Federal", 4},
      {"237", "BRADESCO", 6},
      {"275", "Banco Real S.A.", 8},
      {"341", "Banco Ita\xFA S.A.", 10},
      {"356", "Banco Real ABN AMRO", 8},
      {"399", "HSBC", 14},
      {"409", "UNIBANCO", 15},
      {"748", "BANSICREDI", 19},
      {"756", "BANCOOB", 18},
  };
  for (const auto& c : cases) {
    auto titulo = TituloTipico(c.codigo);
    TRLBanco& banco = *titulo->Cedente()->ContaBancaria()->Banco();
    EXPECT_EQ(banco.Nome(), c.nome) << c.codigo;
    EXPECT_EQ(banco.ImagemBanco(), c.imagem) << c.codigo;
  }
}

// Check digits and free fields of each bank's typical title, worked out by hand.
TEST(Bancos, CheckDigitAndFreeFieldOfTypicalTitles) {
  slipstest::TRelogioFixo relogio;
  const struct {
    const char* codigo;
    const char* digito;
    const char* campoLivre;
  } cases[] = {
      {"000", "1", "1751234567810057123457000"},   {"001", "X", "0000001234567000000012318"},
      {"033", "9", "9123456700000123456790101"},   {"104", "4", "9000000001123412345678901"},
      {"237", "0", "1234091234567890112345670"},   {"275", "5", "1234123456781234567890123"},
      {"341", "0", "1091234567800057123457000"},   {"356", "5", "1234123456751234567890123"},
      {"399", "048", "1234567123456789012313142"},  // day 131 of 2024
      {"409", "0", "5123456700123456789012345"},   {"748", "2", "3124212345212340512345106"},
      {"756", "1", "1432102123456712345671001"},
  };
  for (const auto& c : cases) {
    auto titulo = TituloTipico(c.codigo);
    EXPECT_EQ(titulo->GetDigitoNossoNumero(), c.digito) << c.codigo;
    EXPECT_EQ(titulo->GetCampoLivreCodigoBarra(), c.campoLivre) << c.codigo;
  }
}

TEST(Bancos, SlipTextsOfTypicalTitles) {
  slipstest::TRelogioFixo relogio;
  const struct {
    const char* codigo;
    const char* agenciaCodigo;
    const char* nossoNumero;
    const char* carteira;
    const char* especie;
  } cases[] = {
      {"000", "0057/12345-7", "175/12345678-1", "175", "DM"},
      {"001", "1234.00000000000.", "12345670000000123", "18", "DM"},
      {"033", "1234/1234567", "000001234567-9", "101", ""},
      {"104", "1234.123.45678901-2", "9000000001-4", "SR", "DM"},
      {"237", "1234-5/1234567-8", "09/12345678901-0", "009", "DM"},
      {"275", "1234/1234567-8", "001234567890123-5", "1", ""},
      {"341", "0057/12345-7", "109/12345678-0", "109", "DM"},
      {"356", "1234/1234567-5", "7890123", "20", "DM"},
      {"399", "1234567", "1234567890123048", "CNR", ""},
      {"409", "1234/123456", "123456789012345-0", "1  ", ""},
      {"748", "1234.05/12345", "24/212345-2", "  A", "DM"},
      {"756", "4321 / 1234567", "1234567-1", "1", "DM"},
  };
  for (const auto& c : cases) {
    auto titulo = TituloTipico(c.codigo);
    std::string ag = "engine", nn = "engine", car = "engine", esp = "engine";
    titulo->FormatarBoleto(ag, nn, car, esp);
    EXPECT_EQ(ag, c.agenciaCodigo) << c.codigo;
    EXPECT_EQ(nn, c.nossoNumero) << c.codigo;
    EXPECT_EQ(car, c.carteira) << c.codigo;
    EXPECT_EQ(esp, c.especie) << c.codigo;
  }
}

TEST(Bancos, DocumentKindAbbreviations) {
  const struct {
    const char* codigo;
    TEspecieDocumento especie;
    const char* texto;
  } cases[] = {
      {"341", edNotaPromissoriaRural, "NPR"},
      {"748", edNotaPromissoriaRural, "NR"},
      {"341", edDuplicataMercantialIndicacao, "DMI"},
      {"748", edDuplicataMercantialIndicacao, ""},
      {"341", edOutros, ""},
      {"748", edOutros, "OS"},
      {"001", edTriplicataServico, "TS"},
      {"756", edWarrant, ""},
      {"399", edDuplicataMercantil, ""},
      {"409", edRecibo, ""},
  };
  for (const auto& c : cases) {
    auto titulo = TituloTipico(c.codigo);
    titulo->EspecieDocumento = c.especie;
    std::string ag, nn, car, esp = "engine";
    titulo->FormatarBoleto(ag, nn, car, esp);
    EXPECT_EQ(esp, c.texto) << c.codigo << " " << c.especie;
  }
}

TEST(Banco001, FreeFieldByPortfolioAndAgreement) {
  const struct {
    const char* carteira;
    const char* convenio;
    const char* nossoNumero;
    const char* campoLivre;
  } cases[] = {
      {"18", "1234567", "123", "0000001234567000000012318"},
      {"17", "1234", "5", "1234000000512348765432117"},
      {"16", "123456", "12345", "1234561234512348765432116"},
      {"11", "", "12345678901", "1234567890112348765432111"},
      {"11", "12345", "42", "0000000004212348765432111"},
  };
  auto titulo = TituloTipico("001");
  titulo->Cedente()->CodigoCedente = "87654321";
  for (const auto& c : cases) {
    titulo->Carteira = c.carteira;
    titulo->Cedente()->ContaBancaria()->Convenio = c.convenio;
    titulo->NossoNumero = c.nossoNumero;
    EXPECT_EQ(titulo->GetCampoLivreCodigoBarra(), c.campoLivre) << c.carteira << " " << c.convenio;
  }
}

TEST(Banco001, CheckDigitAndPrintedNumberByLayout) {
  const struct {
    TLayoutNN layout;
    const char* convenio;
    const char* nossoNumero;
    const char* digito;
    const char* impresso;
  } cases[] = {
      {lnN11, "", "14", "X", "00000000014.X"},  // remainder 0
      {lnN11, "", "8", "6", "00000000008.6"},
      {lnN16, "", "8", "6", "engine"},
      {lnN17, "", "8", "6", "00000000000000008.6"},
      {lnC7_N10, "1234567", "123", "X", "12345670000000123"},
      {lnC4_N7, "1234", "5", "1", "12340000005.1"},
      {lnC6_N5, "123456", "5", "1", "12345600005-1"},
  };
  auto titulo = TituloTipico("001");
  for (const auto& c : cases) {
    titulo->LayoutNN = c.layout;
    titulo->Cedente()->ContaBancaria()->Convenio = c.convenio;
    titulo->NossoNumero = c.nossoNumero;
    EXPECT_EQ(titulo->GetDigitoNossoNumero(), c.digito) << c.layout;
    std::string ag, nn = "engine", car, esp;
    titulo->FormatarBoleto(ag, nn, car, esp);
    EXPECT_EQ(nn, c.impresso) << c.layout;
  }
  titulo->Cedente()->ContaBancaria()->DigitoAgencia = "3";
  titulo->Cedente()->CodigoCedente = "765";
  titulo->Cedente()->DigitoCodigoCedente = "4";
  std::string ag, nn, car, esp;
  titulo->FormatarBoleto(ag, nn, car, esp);
  EXPECT_EQ(ag, "1234-3/00000765-4");
}

TEST(Banco001, Modulo11A) {
  const struct {
    const char* digitos;
    bool raw;
    const char* esperado;
  } cases[] = {{"109", false, "X"}, {"104", false, "X"}, {"001", false, "9"}, {"103", true, "10"}};
  for (const auto& c : cases) EXPECT_EQ(Modulo11A(c.digitos, 9, c.raw), c.esperado) << c.digitos;
}

TEST(Banco237, DigitPForRemainderOneAndPlaceOfPayment) {
  auto titulo = TituloTipico("237");
  const struct {
    const char* nossoNumero;
    const char* digito;
  } cases[] = {{"2", "P"}, {"7", "0"}, {"12345678901", "0"}};
  for (const auto& c : cases) {
    titulo->NossoNumero = c.nossoNumero;
    EXPECT_EQ(titulo->GetDigitoNossoNumero(), c.digito) << c.nossoNumero;
  }
  std::string ag, nn, car, esp;
  titulo->FormatarBoleto(ag, nn, car, esp);
  EXPECT_EQ(titulo->LocalPagamento, "PAGAR PREFERENCIALMENTE EM QUALQUER AG\xCANCIA BRADESCO.");
  titulo->LocalPagamento = "Em qualquer banco";
  titulo->FormatarBoleto(ag, nn, car, esp);
  EXPECT_EQ(titulo->LocalPagamento, "Em qualquer banco");
}

// Bank 000 follows bank 341 except for portfolio "112", which leaves agency and account out of
// the number's digit on bank 341 only.
TEST(Banco341, Portfolio112) {
  const struct {
    const char* codigo;
    const char* carteira;
    const char* digito;
    const char* campoLivre;
  } cases[] = {
      {"341", "112", "5", "1121234567850057123457000"},
      {"000", "112", "4", "1121234567840057123457000"},
      {"341", "175", "1", "1751234567810057123457000"},
      {"000", "175", "1", "1751234567810057123457000"},
  };
  for (const auto& c : cases) {
    auto titulo = TituloTipico(c.codigo);
    titulo->Carteira = c.carteira;
    EXPECT_EQ(titulo->GetDigitoNossoNumero(), c.digito) << c.codigo << "/" << c.carteira;
    EXPECT_EQ(titulo->GetCampoLivreCodigoBarra(), c.campoLivre) << c.codigo << "/" << c.carteira;
  }
}

// The sum behind the last digit has 15 digits: it must be added in 64 bits.
TEST(Banco399, CheckSumBeyond32Bits) {
  auto titulo = TituloTipico("399");
  EXPECT_EQ(titulo->GetDigitoNossoNumero(), "048");
  titulo->DataVencimento = 0;
  EXPECT_EQ(titulo->GetDigitoNossoNumero(), "051");
  EXPECT_EQ(titulo->GetCampoLivreCodigoBarra(), "1234567123456789012300002");
  titulo->Cedente()->CodigoCedente = "12a4567";
  EXPECT_EQ(MensagemDe<EConvertError>([&] { titulo->GetDigitoNossoNumero(); }),
            "'12A4567' is not a valid integer value");
}

TEST(Banco748, NumberCarriesTheCurrentYear) {
  SetClock([] { return EncodeDate(2007, 3, 1); });
  auto titulo = TituloTipico("748");
  std::string ag, nn, car, esp;
  titulo->FormatarBoleto(ag, nn, car, esp);
  SetClock(nullptr);
  EXPECT_EQ(nn, "07/212345-7");
}

TEST(Banco756, PortfolioMustBeANumber) {
  auto titulo = TituloTipico("756");
  titulo->Carteira = "";
  EXPECT_EQ(MensagemDe<EConvertError>([&] { titulo->GetCampoLivreCodigoBarra(); }),
            "'' is not a valid integer value");
  titulo->Carteira = "12";
  EXPECT_EQ(MensagemDe([&] { titulo->GetCampoLivreCodigoBarra(); }),
            "Carteira n\xE3o cabe no c\363digo de barras (m\xE1ximo 1): \"12\"");
}

}  // namespace
