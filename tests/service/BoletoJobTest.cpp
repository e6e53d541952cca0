// The slip job in the main form on Qt's offscreen platform with a fixed clock: how a packet's
// fields fill the slip component, which records go into the packet's PDF and where it goes,
// the preview batch, the packets that are kept under "_err_" with their message, and (suite
// ServicePrinting, against the test print server of tests/platform/printing) printed slips.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "GuiTestSupport.h"
#include "PacoteBoleto.h"
#include "ServiceSandbox.h"
#include "banded/RLPrinters.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "service/Principal.h"
#include "service/jobs/TrabalhoBoleto.h"
#include "slips/RLBTitulo.h"
#include "support/TestPrintServer.h"
#include "support/TestTools.h"
#include "support/ThreadTools.h"

namespace boletojob_test {

using pacoteboleto::Nulo;
using pacoteboleto::Pacote;
using pacoteboleto::TRegistro;

std::string TextoDoPdf(const std::string& arquivo) {
  return RunTool("pdftotext '" + arquivo + "' -");
}

int PaginasDoPdf(const std::string& arquivo) {
  const std::string info = RunTool("pdfinfo '" + arquivo + "'");
  const size_t linha = info.find("Pages:");
  return linha == std::string::npos ? -1 : std::atoi(info.c_str() + linha + 6);
}

// The typed line of the default record of PacoteBoleto.h with another number, as the slip
// engine makes it.
std::string LinhaDigitavel(const std::string& nossoNumero) {
  TRLBTitulo titulo(nullptr);
  TRLContaBancaria& conta = *titulo.Cedente()->ContaBancaria();
  conta.Banco()->SetCodigo("341");
  conta.CodigoAgencia = "0057";
  conta.NumeroConta = "12345";
  titulo.Cedente()->CodigoCedente = "12345";
  titulo.Carteira = "109";
  titulo.NossoNumero = nossoNumero;
  titulo.DataVencimento = EncodeDate(2024, 5, 31);
  titulo.ValorDocumento = Currency::FromRaw(12345600);
  return titulo.GetCodigoBarra()->GetLinhaDigitavel();
}

// A sandbox whose settings name inbox/ for the packets and pdf/ for the PDF files, with the
// clock fixed and polling left to the test (Tempo 0).
class BoletoJob : public testing::Test {
protected:
  BoletoJob() {
    SetClock([] { return EncodeDate(2024, 5, 10) + 0.5; });
    PastaPdf = Box.Root + "pdf/";
    std::filesystem::create_directories(PastaPdf);
    Configura(false);
  }
  ~BoletoJob() override { SetClock(nullptr); }

  void Configura(bool visualizar) { Box.WriteSettings(Box.Inbox, visualizar, "0", PastaPdf); }

  void Deposita(const std::string& nome, const std::string& pacote) {
    TServiceSandbox::WriteFile(Box.Inbox + nome, pacote);
  }

  TServiceSandbox Box;
  std::string PastaPdf;
};

TEST_F(BoletoJob, EachFieldGoesToTheSlipComponentAsTheMappingSays) {
  Deposita("a4_campos.xml", Pacote({{{"Gera_PDF", "X"},
                                     {"Codigo_Cedente", " 54321 "},
                                     {"Codigo_Agencia", " 0099"},
                                     {"Digito_Conta", " 3"},
                                     {"Bai_Sacado", " Vila  "},
                                     {"Cid_Sacado", " Campinas "},
                                     {"Est_Sacado", "SPX"},
                                     {"Cep_Sacado", "130000001"},
                                     {"Pessoa_Sacado", "J"},
                                     {"Data_Docum", ""},
                                     {"Especie_Docum", "DS"},
                                     {"Valor_Docum", "10.5"},
                                     {"Instrucoes_2", "Segunda"},
                                     {"Codigo_Convenio", " 77 "},
                                     {"Cont_Nnumero", "12345678901"},
                                     {"Mensagem_3", "!"}}}));
  TFPrincipal form(nullptr, Box.ExeName);
  PassaAteAssentar(form);
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "a4_campos.xml"));
  EXPECT_EQ(form.Trabalhos().Falhas(), 0);
  const TRLBTitulo& t = *form.Trabalhos().Boleto().RLBTitulo;
  const TrlCedente& cedente = *t.Cedente();
  const TRLContaBancaria& conta = *cedente.ContaBancaria();
  const TrlPessoa& sacado = *t.Sacado();
  EXPECT_EQ(t.LocalPagamento, "Pag\xE1vel em qualquer banco");
  EXPECT_EQ(cedente.Nome, "Padaria P\xE3o Quente");
  EXPECT_EQ(cedente.CodigoCedente, "54321");
  EXPECT_EQ(conta.Banco()->Codigo(), "341");
  EXPECT_EQ(conta.CodigoAgencia, "0099");
  EXPECT_EQ(conta.DigitoConta, "3");
  EXPECT_EQ(cedente.DigitoCodigoCedente, "3");
  EXPECT_EQ(conta.Convenio, "77");
  EXPECT_EQ(sacado.Nome, "Jos\xE9 da Silva");
  EXPECT_EQ(sacado.Endereco()->Rua, "Rua das Flores, 10");
  EXPECT_EQ(sacado.Endereco()->Bairro, "Vila");
  EXPECT_EQ(sacado.Endereco()->Cidade, "Campinas");
  EXPECT_EQ(sacado.Endereco()->Estado(), "SP");
  EXPECT_EQ(sacado.Endereco()->CEP(), "13000000");
  EXPECT_EQ(sacado.TipoInscricao, tiPessoaJuridica);
  EXPECT_EQ(t.DataDocumento, 0);
  EXPECT_EQ(t.DataVencimento, EncodeDate(2024, 5, 31));
  EXPECT_EQ(t.EspecieDocumento, edDuplicataServico);
  EXPECT_EQ(t.ValorDocumento.Raw(), 105000);
  EXPECT_EQ(t.Instrucoes()->Text(),
            "N\xE3o receber ap\xF3s o vencimento\r\nSegunda\r\n\r\n\r\nObrigado\r\n");
  EXPECT_EQ(t.NossoNumero, "12345678901");
  EXPECT_EQ(t.MsgCanhoto, "Obrigado\rVolte sempre!");
  EXPECT_EQ(t.CNPJCedente, "11.222.333/0001-81");
  EXPECT_EQ(t.EndCedente, "Av. Brasil, 500");
  EXPECT_EQ(t.LayoutNN, lnN11);
  EXPECT_FALSE(t.PrintDialog);
}

TEST_F(BoletoJob, Bank001TakesItsNumberLayoutFromTheAgreementCodeAndANullNumberIsEmpty) {
  const struct {
    const char* Banco;
    const char* Convenio;
    TLayoutNN Layout;
  } cases[] = {{"001", " 123456 ", lnC6_N5}, {"001", "12345", lnN11}, {"001", "1234", lnC4_N7},
               {"001", "1234567", lnC7_N10}, {" 001", "1234", lnN11}, {"237", "1234", lnN11}};
  std::vector<TRegistro> registros;
  for (const auto& c : cases)
    registros.push_back({{"Gera_PDF", "X"},
                         {"Codigo_Banco", c.Banco},
                         {"Codigo_Convenio", c.Convenio},
                         {"Cont_Nnumero", Nulo}});
  TFPrincipal form(nullptr, Box.ExeName);
  for (size_t i = 0; i < std::size(cases); ++i) {
    Deposita("a4_convenio.xml", Pacote({registros[i]}));
    PassaAteAssentar(form);
    EXPECT_EQ(form.Trabalhos().Boleto().RLBTitulo->LayoutNN, cases[i].Layout)
        << cases[i].Banco << cases[i].Convenio;
    EXPECT_EQ(form.Trabalhos().Boleto().RLBTitulo->NossoNumero, "");
  }
  EXPECT_EQ(form.Trabalhos().Falhas(), 0);
}

// A number the slip cannot show as its digits would print and pay another title.
TEST_F(BoletoJob, ANumberThatFifteenDigitsCannotShowKeepsThePacket) {
  const struct {
    const char* Valor;
    const char* Texto;
  } cases[] = {{"1234567890123456", "1,23456789012346E15"}, {"1e20", "1E20"}};
  TFPrincipal form(nullptr, Box.ExeName);
  TMessageBoxCatcher catcher;
  for (const auto& c : cases) {
    Deposita("a4_grande.xml", Pacote({{{"Gera_PDF", "X"}}, {{"Cont_Nnumero", c.Valor}}}));
    PassaAteAssentar(form);
    ASSERT_FALSE(catcher.Texts.empty());
    EXPECT_EQ(catcher.Texts.back(),
              std::string("Cont_Nnumero do registro 2 (") + c.Texto +
                  ") n\xE3o pode ser mostrado exatamente em 15 d\xEDgitos significativos.");
    EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "_err_a4_grande.xml"));
    std::filesystem::remove(Box.Inbox + "_err_a4_grande.xml");
  }
  EXPECT_EQ(form.Trabalhos().Falhas(), 2);
}

// An amount money cannot hold names its field and record instead of a bare overflow.
TEST_F(BoletoJob, AnAmountBeyondMoneyKeepsThePacketAndNamesTheRecord) {
  TFPrincipal form(nullptr, Box.ExeName);
  TMessageBoxCatcher catcher;
  Deposita("a4_valor.xml", Pacote({{{"Gera_PDF", "X"}}, {{"Valor_Docum", "1e300"}}}));
  PassaAteAssentar(form);
  ASSERT_FALSE(catcher.Texts.empty());
  EXPECT_EQ(catcher.Texts.back(),
            "Valor_Docum do registro 2 (1E300) n\xE3o \xE9 um valor monet\xE1rio v\xE1lido.");
  EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "_err_a4_valor.xml"));
  EXPECT_EQ(form.Trabalhos().Falhas(), 1);
}

// A record longer than the packet reader holds at once keeps the whole packet, told with its
// reason, before any slip of it is out.
TEST_F(BoletoJob, ARecordTooLongToHoldKeepsThePacketWhole) {
  TFPrincipal form(nullptr, Box.ExeName);
  TMessageBoxCatcher catcher;
  const std::string pacote =
      Pacote({{{"Gera_PDF", "S"}}, {{"Nome_Sacado", std::string(16 * 1024 * 1024, 'x')}}});
  Deposita("a4_longo.xml", pacote);
  PassaAteAssentar(form);
  ASSERT_FALSE(catcher.Texts.empty());
  EXPECT_TRUE(Contains(catcher.Texts.back(), "is longer than 16777216 bytes")) << catcher.Texts.back();
  EXPECT_EQ(TServiceSandbox::ReadFile(Box.Inbox + "_err_a4_longo.xml"), pacote);
  EXPECT_FALSE(TServiceSandbox::Exists(PastaPdf + "a4_longo.pdf"));
  EXPECT_EQ(form.Trabalhos().Falhas(), 1);
}

// Every record marked "S" goes into the packet's PDF in record order, not just the last one.
TEST_F(BoletoJob, ThePdfHoldsEveryRecordMarkedSAndGoesToTheFolderThePacketNames) {
  const std::string existente = Box.Root + "outra pasta";
  std::filesystem::create_directories(existente);
  const struct {
    std::string PastaPdf;
    std::string Destino;
  } cases[] = {{"", PastaPdf}, {existente, existente + "/"}, {Box.Root + "nao existe", PastaPdf}};
  TFPrincipal form(nullptr, Box.ExeName);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.PastaPdf);
    Deposita("A4_Lote.XML", Pacote({{{"Cont_Nnumero", "101"}},
                                    {{"Cont_Nnumero", "102"}, {"Gera_PDF", "X"}},
                                    {{"Cont_Nnumero", "103"}, {"pasta_pdf", c.PastaPdf}}}));
    PassaAteAssentar(form);
    const std::string pdf = c.Destino + "A4_Lote.pdf";
    ASSERT_TRUE(TServiceSandbox::Exists(pdf));
    EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "A4_Lote.XML"));
    EXPECT_EQ(PaginasDoPdf(pdf), 2);
    const std::string texto = TextoDoPdf(pdf);
    EXPECT_TRUE(Contains(texto, LinhaDigitavel("101")));
    EXPECT_FALSE(Contains(texto, LinhaDigitavel("102")));
    EXPECT_TRUE(Contains(texto, LinhaDigitavel("103")));
    EXPECT_LT(texto.find(LinhaDigitavel("101")), texto.find(LinhaDigitavel("103")));
    std::filesystem::remove(pdf);
  }
  EXPECT_EQ(form.Trabalhos().Falhas(), 0);
  Deposita("a4_um.xml", Pacote({{{"Gera_PDF", "S"}}}));
  PassaAteAssentar(form);
  int status = -1;
  const std::string verificacao = RunTool("qpdf --check '" + PastaPdf + "a4_um.pdf'", status);
  EXPECT_EQ(status, 0) << verificacao;
}

// The payment code as the typed line spells it: bank and currency, the check digit, due factor
// and amount, then the free field from the first three groups without their check digits.
std::string CodigoDaLinha(const std::string& linha) {
  std::string d;
  for (char c : linha)
    if (c >= '0' && c <= '9') d += c;
  if (d.size() != 47) return "(linha " + linha + ")";
  return d.substr(0, 4) + d.substr(32, 15) + d.substr(4, 5) + d.substr(10, 10) + d.substr(21, 10);
}

// The first typed line in a page's text: five groups of digits with their points and blanks.
std::string LinhaNoTexto(const std::string& texto) {
  const std::string forma = "00000.00000 00000.000000 00000.000000 0 00000000000000";
  for (size_t inicio = 0; inicio + forma.size() <= texto.size(); ++inicio) {
    size_t i = 0;
    for (; i < forma.size(); ++i) {
      const char c = texto[inicio + i];
      if (forma[i] == '0' ? c < '0' || c > '9' : c != forma[i]) break;
    }
    if (i == forma.size()) return texto.substr(inicio, forma.size());
  }
  return std::string();
}

// Each bank's typical slip (the values of the slip engine's own tests), as a packet carries it.
TEST_F(BoletoJob, APacketOfTheTwelveBanksGivesEveryBarcodeBackFromTheRenderedPdf) {
  const std::vector<TRegistro> registros = {
      {{"Codigo_Banco", "000"},
       {"Codigo_Agencia", "0057"},
       {"Numero_Conta", "12345"},
       {"Codigo_Cedente", "12345"},
       {"Digito_Conta", "7"},
       {"Cont_Nnumero", "12345678"},
       {"Carteira", "175"}},
      {{"Codigo_Banco", "001"},
       {"Codigo_Agencia", "1234"},
       {"Codigo_Convenio", "1234567"},
       {"Cont_Nnumero", "123"},
       {"Carteira", "18"}},
      {{"Codigo_Banco", "033"},
       {"Codigo_Agencia", "1234"},
       {"Codigo_Cedente", "1234567"},
       {"Cont_Nnumero", "1234567"},
       {"Carteira", "101"}},
      {{"Codigo_Banco", "104"},
       {"Codigo_Agencia", "1234"},
       {"Codigo_Cedente", "12345678901"},
       {"Digito_Conta", "2"},
       {"Cont_Nnumero", "9000000001"},
       {"Carteira", "SR"}},
      {{"Codigo_Banco", "237"},
       {"Codigo_Agencia", "1234"},
       {"Digito_Agencia", "5"},
       {"Numero_Conta", "1234567"},
       {"Digito_Conta", "8"},
       {"Cont_Nnumero", "12345678901"},
       {"Carteira", "09"}},
      {{"Codigo_Banco", "275"},
       {"Codigo_Agencia", "1234"},
       {"Numero_Conta", "1234567"},
       {"Digito_Conta", "8"},
       {"Cont_Nnumero", "1234567890123"},
       {"Carteira", "1"}},
      {{"Codigo_Banco", "341"}},
      {{"Codigo_Banco", "356"},
       {"Codigo_Agencia", "1234"},
       {"Numero_Conta", "1234567"},
       {"Cont_Nnumero", "1234567890123"},
       {"Carteira", "20"}},
      {{"Codigo_Banco", "399"},
       {"Codigo_Agencia", "1234"},
       {"Codigo_Cedente", "1234567"},
       {"Cont_Nnumero", "1234567890123"},
       {"Carteira", ""}},
      {{"Codigo_Banco", "409"},
       {"Codigo_Agencia", "1234"},
       {"Codigo_Cedente", "123456"},
       {"Digito_Conta", "7"},
       {"Cont_Nnumero", "123456789012345"},
       {"Carteira", "1"}},
      {{"Codigo_Banco", "748"},
       {"Codigo_Agencia", "1234"},
       {"Digito_Agencia", "05"},
       {"Numero_Conta", "12345"},
       {"Codigo_Cedente", "12345"},
       {"Cont_Nnumero", "12345"},
       {"Carteira", "A"}},
      {{"Codigo_Banco", "756"},
       {"Codigo_Agencia", "4321"},
       {"Codigo_Cedente", "1234567"},
       {"Cont_Nnumero", "1234567"},
       {"Carteira", "1"}},
  };
  Deposita("a4_bancos.xml", Pacote(registros));
  TFPrincipal form(nullptr, Box.ExeName);
  PassaAteAssentar(form);
  ASSERT_EQ(form.Trabalhos().Falhas(), 0);
  const std::string pdf = PastaPdf + "a4_bancos.pdf";
  int status = -1;
  const std::string verificacao = RunTool("qpdf --check '" + pdf + "'", status);
  ASSERT_EQ(status, 0) << verificacao;
  ASSERT_EQ(PaginasDoPdf(pdf), 12);
  RunTool("pdftoppm -r 300 -gray '" + pdf + "' '" + Box.Root + "pagina'", status);
  ASSERT_EQ(status, 0);
  for (size_t i = 0; i < registros.size(); ++i) {
    const std::string banco = registros[i].at("Codigo_Banco");
    SCOPED_TRACE(banco);
    const std::string pagina = std::to_string(i + 1);
    const std::string texto =
        RunTool("pdftotext -f " + pagina + " -l " + pagina + " '" + pdf + "' -");
    const std::string linha = LinhaNoTexto(texto);
    ASSERT_FALSE(linha.empty()) << texto;
    char imagem[32];
    std::snprintf(imagem, sizeof imagem, "pagina-%02zu.pgm", i + 1);
    // The reader's complaints about the desktop bus would mix with the code it read.
    std::string lido = RunTool("(zbarimg -q --raw '" + Box.Root + imagem + "' 2>/dev/null)");
    while (!lido.empty() && (lido.back() == '\n' || lido.back() == '\r')) lido.pop_back();
    EXPECT_EQ(lido, CodigoDaLinha(linha));
    EXPECT_EQ(lido.size(), 44u);
    EXPECT_EQ(lido.substr(0, 3), banco);
  }
}

// With a single "S" record the file is exactly what the slip component's GerarPDF writes.
TEST_F(BoletoJob, ASingleSRecordGivesTheFileOfGerarPDF) {
  Deposita("a4_unico.xml", Pacote({{{"Gera_PDF", "X"}, {"Cont_Nnumero", "7"}}, {}}));
  TFPrincipal form(nullptr, Box.ExeName);
  PassaAteAssentar(form);
  form.Trabalhos().Boleto().RLBTitulo->GerarPDF(Box.Root + "gerarpdf.pdf");
  const std::string pacote = ReadFileBytes(PastaPdf + "a4_unico.pdf");
  EXPECT_GT(pacote.size(), 1000u);
  EXPECT_EQ(pacote, ReadFileBytes(Box.Root + "gerarpdf.pdf"));
}

TEST_F(BoletoJob, WithVisualizarTheRecordsMakeOnePreviewThenThePdfOfTheSRecords) {
  Configura(true);
  Deposita("a4_ver.xml", Pacote({{{"Cont_Nnumero", "201"}},
                                 {{"Cont_Nnumero", "202"}, {"Gera_PDF", "N"}},
                                 {{"Cont_Nnumero", "203"}}}));
  TFPrincipal form(nullptr, Box.ExeName);
  std::string contagem;
  WhenModalAppears([&](QWidget* janela) {
    auto* rotulo = janela->findChild<QLabel*>("PanelPageCount");
    contagem = rotulo ? rotulo->text().toStdString() : "";
    janela->close();
  });
  PassaAteAssentar(form);
  EXPECT_EQ(contagem, "3");
  EXPECT_EQ(form.Trabalhos().Boleto().RLBTitulo->QuantidadeVisualizacao(), 0);
  EXPECT_EQ(PaginasDoPdf(PastaPdf + "a4_ver.pdf"), 2);
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "a4_ver.xml"));
  EXPECT_EQ(form.Trabalhos().Falhas(), 0);
}

// A packet without records shows nothing (no slip of an earlier packet) and is consumed.
TEST_F(BoletoJob, AnEmptyPacketIsConsumedWithoutAPreview) {
  Configura(true);
  Deposita("a4_vazio.xml", Pacote({}));
  TFPrincipal form(nullptr, Box.ExeName);
  bool janela = false;
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&janela] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      janela = true;
      modal->close();
    }
  });
  vigia.start(10);
  PassaAteAssentar(form);
  EXPECT_FALSE(janela);
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "a4_vazio.xml"));
  EXPECT_EQ(form.Trabalhos().Falhas(), 0);
}

TEST_F(BoletoJob, APacketThatFailsIsKeptWithItsMessageAndDropsItsPreviewBatch) {
  Configura(true);
  const struct {
    std::string Pacote;
    std::string Mensagem;
  } cases[] = {
      {Pacote({{}}, {"Gera_PDF"}), "Field 'Gera_PDF' not found."},
      {Pacote({{}, {{"Codigo_Banco", "999"}}}),
       "Os boletos para o banco 999 n\xE3o est\xE3o dispon\xEDveis."},
  };
  TFPrincipal form(nullptr, Box.ExeName);
  TMessageBoxCatcher catcher;
  for (const auto& c : cases) {
    Deposita("a4_falha.xml", c.Pacote);
    PassaAteAssentar(form);
    ASSERT_FALSE(catcher.Texts.empty());
    EXPECT_EQ(catcher.Texts.back(), c.Mensagem);
    EXPECT_EQ(TServiceSandbox::ReadFile(Box.Inbox + "_err_a4_falha.xml"), c.Pacote);
    EXPECT_EQ(form.Trabalhos().Boleto().RLBTitulo->QuantidadeVisualizacao(), 0);
    EXPECT_FALSE(TServiceSandbox::Exists(PastaPdf + "a4_falha.pdf"));
    std::filesystem::remove(Box.Inbox + "_err_a4_falha.xml");
  }
  EXPECT_EQ(form.Trabalhos().Falhas(), 2);

  // The next packet is read afresh and previews its own slip alone.
  Deposita("a4_depois.xml", Pacote({{{"Cont_Nnumero", "401"}}}));
  std::string contagem;
  WhenModalAppears([&](QWidget* janela) {
    auto* rotulo = janela->findChild<QLabel*>("PanelPageCount");
    contagem = rotulo ? rotulo->text().toStdString() : "";
    janela->close();
  });
  PassaAteAssentar(form);
  EXPECT_EQ(contagem, "1");
  EXPECT_TRUE(Contains(TextoDoPdf(PastaPdf + "a4_depois.pdf"), LinhaDigitavel("401")));
  EXPECT_EQ(form.Trabalhos().Falhas(), 2);
}

// A packet that cannot be claimed (renamed) would not be deleted either and would print its
// slips again on every pass: nothing of it is printed, the reason is told once, and later
// passes try it again silently. An immutable file stands for it (even root cannot rename it).
TEST_F(BoletoJob, APacketThatCannotBeClaimedPrintsNothingAndIsToldOnce) {
  const std::string pacote = Box.Inbox + "a4_fixo.xml";
  Deposita("a4_fixo.xml", Pacote({{}}));
  if (std::system(("chattr +i '" + pacote + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "the file system cannot make a file immutable here";
  struct TLibera {
    std::string Arquivo;
    ~TLibera() { std::system(("chattr -i '" + Arquivo + "' 2>/dev/null").c_str()); }
  } libera{pacote};
  TFPrincipal form(nullptr, Box.ExeName);
  TMessageBoxCatcher catcher;
  PassaAteAssentar(form);
  EXPECT_EQ(form.Trabalhos().Falhas(), 1);
  ASSERT_EQ(catcher.Texts.size(), 1u);
  EXPECT_EQ(catcher.Texts[0],
            "n\xE3o foi poss\xEDvel reservar (renomear) " + pacote + ": Operation not permitted.");
  PassaAteAssentar(form);
  EXPECT_EQ(form.Trabalhos().Falhas(), 1);
  EXPECT_EQ(catcher.Texts.size(), 1u);
  EXPECT_FALSE(TServiceSandbox::Exists(PastaPdf + "a4_fixo.pdf"));
  EXPECT_TRUE(TServiceSandbox::Exists(pacote));
}

// ---------------------------------------------------------------------------------------------
// Printing, against the private print server (CTest entry service_printing_tests)

// The jobs of the queue that print or printed.
int TrabalhosNaFila() {
  int quantos = 0;
  for (const TTestPrintJob& job : TestPrintJobs("pdf")) quantos += job.Prints();
  return quantos;
}

class ServicePrinting : public BoletoJob {
protected:
  void SetUp() override {
    const char* dir = std::getenv("QUELVIMO_CUPS_TEST_DIR");
    if (!dir || !UseTestPrintServer(dir))
      GTEST_SKIP() << "no test print server: run service_printing_tests";
    banded::RLPrinter().Refresh();
    banded::RLPrinter().SetPrinterIndex(0);
  }
};

TEST_F(ServicePrinting, RecordsNSSPrintTheFirstAndPutTheOtherTwoIntoThePdf) {
  Deposita("a4_nss.xml", Pacote({{{"Cont_Nnumero", "301"}, {"Gera_PDF", "N"}},
                                 {{"Cont_Nnumero", "302"}},
                                 {{"Cont_Nnumero", "303"}}}));
  const int antes = TrabalhosNaFila();
  TFPrincipal form(nullptr, Box.ExeName);
  PassaAteAssentar(form);
  EXPECT_EQ(form.Trabalhos().Falhas(), 0);
  EXPECT_EQ(TrabalhosNaFila(), antes + 1);
  const std::string texto = TextoDoPdf(PastaPdf + "a4_nss.pdf");
  EXPECT_EQ(PaginasDoPdf(PastaPdf + "a4_nss.pdf"), 2);
  EXPECT_FALSE(Contains(texto, LinhaDigitavel("301")));
  EXPECT_TRUE(Contains(texto, LinhaDigitavel("302")));
  EXPECT_TRUE(Contains(texto, LinhaDigitavel("303")));
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "a4_nss.xml"));
}

// Headless the service still draws its print jobs with fonts loaded: the printed slip carries
// its text, where a bare event loop would leave only glyph outlines.
TEST_F(ServicePrinting, HeadlessPrintedSlipsCarryTheirText) {
  Box.PlaceExecutable();
  Deposita("a4_n.xml", Pacote({{{"Cont_Nnumero", "311"}, {"Gera_PDF", "N"}}}));
  const int antes = TrabalhosNaFila();
  std::string log;
  EXPECT_EQ(Box.RunService("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PRINTER=pdf",
                           "--headless --once", log),
            0)
      << log;
  ASSERT_EQ(TrabalhosNaFila(), antes + 1) << log;
  ASSERT_EQ(WaitForTestPrintJob("pdf", TestPrintJobs("pdf").back().Id), "");
  const std::string saida = std::string(std::getenv("QUELVIMO_CUPS_TEST_DIR")) + "/out/pdf.out";
  EXPECT_TRUE(Contains(TextoDoPdf(saida), LinhaDigitavel("311"))) << TextoDoPdf(saida);
}

// A packet printed record by record, its service stopped by SIGTERM and then killed in the
// middle: the journal beside it tells the next start which slips the printer already has, so
// every slip is printed exactly once, wherever the kill fell.
TEST_F(ServicePrinting, AStoppedOrKilledRecordByRecordPrintPrintsEverySlipOnce) {
  constexpr int Quantidade = 300;
  Box.PlaceExecutable();
  Box.WriteSettings(Box.Inbox, false, "1", PastaPdf);
  std::vector<TRegistro> registros;
  for (int i = 0; i < Quantidade; ++i)
    registros.push_back({{"Cont_Nnumero", std::to_string(1000 + i)}, {"Gera_PDF", "N"}});
  Deposita("a4_lote.xml", Pacote(registros));
  const std::string diario = Box.Inbox + "_impressos_a4_lote.xml";
  const auto impressos = [&] { return Occurrences(TServiceSandbox::ReadFile(diario), "\n") - 1; };
  const std::string ambiente = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PRINTER=pdf";
  const int antes = TrabalhosNaFila();
  // The kill comes right after the journal grew, while the next slip is being drawn.
  const struct {
    int Sinal;
    int Status;
    int Ate;
  } paradas[] = {{SIGTERM, 0, Quantidade / 4}, {SIGKILL, 128 + SIGKILL, Quantidade / 2}};
  for (const auto& parada : paradas) {
    TService service(Box, ambiente);
    // Each slip is a print job of its own, which under the sanitizers on a loaded machine takes
    // a second or more: the wait is for the next slip, never for a quarter of the packet at once.
    for (int visto = impressos(); visto < parada.Ate; visto = impressos())
      ASSERT_TRUE(thread_tools::PumpMainThreadUntil([&] { return impressos() > visto; }))
          << "no slip printed after the first " << visto << "\n"
          << service.Log();
    EXPECT_EQ(service.Stop(parada.Sinal), parada.Status) << service.Log();
    EXPECT_LT(impressos(), Quantidade) << "stopped too late to show anything";
  }
  std::string log;
  ASSERT_EQ(Box.RunService(ambiente, "--headless --once", log), 0) << log;
  EXPECT_TRUE(Contains(log, "a4_lote.xml: boletos: 300; arquivo apagado")) << log;
  EXPECT_EQ(TrabalhosNaFila(), antes + Quantidade);
  EXPECT_FALSE(TServiceSandbox::Exists(diario));
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "a4_lote.xml"));
}

// A kill at the two steps of a slip's job that a signal between slips never sees: the server has
// made the job and the journal is about to learn its id, or the pages have all arrived and the
// journal is about to say so. The service is held right after it opens its journal for that
// step (two opens per slip), and the next start prints every slip exactly once.
TEST_F(ServicePrinting, AKillAtEitherStepOfASlipsJobPrintsItOnce) {
  constexpr int Quantidade = 4;
  Box.PlaceExecutable();
  Box.WriteSettings(Box.Inbox, false, "1", PastaPdf);
  const std::string ambiente = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PRINTER=pdf";
  const struct {
    const char* Passo;
    int Abertura;
  } casos[] = {{"the second slip's job made", 3}, {"the second slip's pages sent", 4}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Passo);
    std::vector<TRegistro> registros;
    for (int i = 0; i < Quantidade; ++i)
      registros.push_back({{"Cont_Nnumero", std::to_string(500 + i)}, {"Gera_PDF", "N"}});
    Deposita("a4_passo.xml", Pacote(registros));
    const int antes = TrabalhosNaFila();
    {
      TService service(Box, ambiente, "", true);
      std::string why;
      ASSERT_TRUE(service.HoldAtCreation("_impressos_a4_passo.xml", why, c.Abertura))
          << why << "; its log:\n"
          << service.Log();
      EXPECT_EQ(service.Stop(SIGKILL), 128 + SIGKILL);
    }
    std::string log;
    ASSERT_EQ(Box.RunService(ambiente, "--headless --once", log), 0) << log;
    EXPECT_TRUE(Contains(log, "a4_passo.xml: boletos: 4; arquivo apagado")) << log;
    EXPECT_EQ(TrabalhosNaFila(), antes + Quantidade);
    EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "_impressos_a4_passo.xml"));
  }
}

// The printing program: a DOS text (code page 850) at the width asked for on the default
// printer, and a status that tells the service to keep the file when the job is refused.
TEST_F(ServicePrinting, TarvoletPrintsTheTextAtItsWidthAndFailsWhenRefused) {
  const std::string linha(96, 'X');
  const std::string arquivo = Box.Inbox + "r001_96.txt";
  TServiceSandbox::WriteFile(arquivo, "Jos\x82\r\n" + linha + "\r\n");
  const std::string tarvolet = std::string("'") + TARVOLET_EXE + "' '" + arquivo + "' ";
  const struct {
    std::string Comando;
    int Status;
  } casos[] = {
      {"PRINTER=pdf " + tarvolet + "96 PRE", 0},
      {"PRINTER=nenhuma " + tarvolet + "80", 1},
      {"PRINTER=pdf " + tarvolet + "70", 2},
      {"PRINTER=pdf '" TARVOLET_EXE "' '" + Box.Inbox + "faltando.txt' 80", 1},
  };
  for (const auto& c : casos) {
    const int antes = TrabalhosNaFila();
    int status = -1;
    const std::string saida = RunTool("env -u DISPLAY -u WAYLAND_DISPLAY " + c.Comando, status);
    EXPECT_EQ(status, c.Status) << c.Comando << "\n" << saida;
    EXPECT_EQ(TrabalhosNaFila(), antes + (c.Status == 0 ? 1 : 0)) << c.Comando;
  }
  // The filter's font has no text mapping, so the 96 characters are looked for as a line of
  // one character repeated, which neither wraps nor is cut. Only the first program printed.
  const std::vector<TTestPrintJob> trabalhos = TestPrintJobs("pdf");
  ASSERT_FALSE(trabalhos.empty());
  ASSERT_EQ(WaitForTestPrintJob("pdf", trabalhos.back().Id), "");
  const std::string saida = std::string(std::getenv("QUELVIMO_CUPS_TEST_DIR")) + "/out/pdf.out";
  std::istringstream texto(TextoDoPdf(saida));
  bool linhaInteira = false;
  for (std::string linha; std::getline(texto, linha);)
    linhaInteira |= linha.size() == 96 && linha.find_first_not_of(linha[0]) == std::string::npos;
  EXPECT_TRUE(linhaInteira) << TextoDoPdf(saida);
  // Handed the file as its descriptor 3, as the service hands a claimed file, it names the job
  // after the file.
  int status = -1;
  const std::string entregue =
      RunTool("env -u DISPLAY -u WAYLAND_DISPLAY PRINTER=pdf '" TARVOLET_EXE "' /dev/fd/3 96 3<'" +
                  arquivo + "'",
              status);
  EXPECT_EQ(status, 0) << entregue;
  EXPECT_EQ(TestPrintJobs("pdf").back().Title, arquivo);
}

}  // namespace boletojob_test
