// The title's outputs: the preview batch chained into one preview, one slip written as
// PDF and checked by outside readers, a batch of the twelve banks whose barcodes a real reader
// decodes from the rendered pages, and (suite SlipsPrinting, against the test print server of
// tests/platform/printing) one slip printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "SaidaTestSupport.h"
#include "banded/RLPrinters.h"
#include "banded/RLReport.h"
#include "banded/RLWindows.h"
#include "platform/rtl/CodePages.h"
#include "slips/BoletoLayout.h"
#include "support/TestPrintServer.h"
#include "support/TestTools.h"

using namespace banded;

namespace saida_test {

using saidatest::Contem;
using saidatest::TextosDaPagina;
using saidatest::TituloCompleto;

bool Inclui(const std::string& texto, const std::string& parte) {
  return texto.find(parte) != std::string::npos;
}

// Previews that show nothing: each is kept as the texts of its pages, as a person would see
// them; installed for the object's life.
class TVisualizacoes : public TRLWindows {
public:
  TVisualizacoes() : FAntes(SetRLWindows(this)) {}
  ~TVisualizacoes() override { SetRLWindows(FAntes); }
  void PreviewPages(TRLGraphicStorage& paginas, const TRLPreviewWindowOptions&) override {
    std::vector<std::vector<std::string>> textos;
    for (int i = 0; i < paginas.PageCount(); ++i) textos.push_back(TextosDaPagina(paginas, i));
    Mostradas.push_back(textos);
  }

  std::vector<std::vector<std::vector<std::string>>> Mostradas;

private:
  TRLWindows* FAntes;
};

// A private folder for the files written and a fixed clock; PDF files go through the standard
// PDF filter of the start-up.
class Saida : public testing::Test {
protected:
  void SetUp() override {
    std::string modelo = (std::filesystem::temp_directory_path() / "saida-XXXXXX").string();
    Pasta = mkdtemp(modelo.data());
  }
  void TearDown() override { std::filesystem::remove_all(Pasta); }

  std::string Caminho(const std::string& nome) const { return Pasta + "/" + nome; }

  slipstest::TRelogioFixo Relogio;
  std::string Pasta;
};

using SaidaVisualizacao = Saida;

TEST_F(SaidaVisualizacao, ThreeSlipsMakeOnePreviewAndOnlyTheFirstHidesPartOneByTag) {
  std::unique_ptr<TRLBTitulo> titulo = TituloCompleto("341");
  titulo->SetTag(1);
  for (const char* documento : {"501", "502", "503"}) {
    titulo->NumeroDocumento = documento;
    titulo->AdicionarVisualizacao();
  }
  ASSERT_EQ(titulo->QuantidadeVisualizacao(), 3);
  EXPECT_EQ(titulo->Visualizacao(0).LayoutBoleto->NextReport(),
            titulo->Visualizacao(1).LayoutBoleto);
  TVisualizacoes visualizacoes;
  titulo->MostrarVisualizacao();
  ASSERT_EQ(visualizacoes.Mostradas.size(), 1u);
  const std::vector<std::vector<std::string>>& paginas = visualizacoes.Mostradas[0];
  ASSERT_EQ(paginas.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Contem(paginas[i], "Comprovante de Entrega "), i > 0) << i;
    EXPECT_TRUE(Contem(paginas[i], "50" + std::to_string(i + 1))) << i;
  }
  EXPECT_EQ(titulo->QuantidadeVisualizacao(), 0);

  // The batch is gone: the next preview shows the current title alone.
  titulo->MostrarVisualizacao();
  ASSERT_EQ(visualizacoes.Mostradas.size(), 2u);
  EXPECT_EQ(visualizacoes.Mostradas[1].size(), 1u);
}

TEST_F(SaidaVisualizacao, ASlipThatCannotBeFilledDropsTheWholeBatch) {
  std::unique_ptr<TRLBTitulo> titulo = TituloCompleto("341");
  titulo->AdicionarVisualizacao();
  titulo->AdicionarVisualizacao();
  titulo->Cedente()->ContaBancaria()->Banco()->SetCodigo("999");
  EXPECT_THROW(titulo->AdicionarVisualizacao(), Exception);
  EXPECT_EQ(titulo->QuantidadeVisualizacao(), 0);
  EXPECT_EQ(slipstest::MensagemDe<EListError>([&] { titulo->Visualizacao(0); }),
            "List index out of bounds (0)");
}

using SaidaArquivo = Saida;

// Part 1 is hidden by Tag only in a preview: a written slip always has it.
TEST_F(SaidaArquivo, GerarPDFWritesOneSlipThatOutsideReadersAccept) {
  std::unique_ptr<TRLBTitulo> titulo = TituloCompleto("237");
  titulo->SetTag(1);
  titulo->ValorDesconto = Currency::FromRaw(15000);
  titulo->GerarPDF(Caminho("boleto.pdf"));
  int status = -1;
  const std::string verificacao = RunTool("qpdf --check '" + Caminho("boleto.pdf") + "'", status);
  EXPECT_EQ(status, 0) << verificacao;
  EXPECT_EQ(saidatest::PaginasDoPdf(Caminho("boleto.pdf")), 1);
  const std::string texto = RunTool("pdftotext '" + Caminho("boleto.pdf") + "' -");
  for (const std::string& esperado :
       {titulo->GetCodigoBarra()->GetLinhaDigitavel(),
        std::string("PAGAR PREFERENCIALMENTE EM QUALQUER AG\xCANCIA BRADESCO."),
        std::string("Conceder desconto de R$ 1,50 por dia de antecipa\xE7\xE3o"),
        std::string("N\xE3o receber ap\xF3s o vencimento"),
        std::string("JOS\xC9 DA CONCEI\xC7\xC3O"), std::string("Comprovante de Entrega"),
        std::string("Recibo do Sacado")})
    EXPECT_TRUE(Inclui(texto, AnsiToUtf8(esperado))) << AnsiToUtf8(esperado);
}

// The batch's pages are the slip's own report's pages, so one slip gives the very file
// GerarPDF gives; a slip that fails to fill leaves the batch as it was. The document has no
// name until it is saved, and a batch dropped before leaves nothing.
TEST_F(SaidaArquivo, ABatchOfOneSlipWritesTheFileGerarPDFWrites) {
  std::unique_ptr<TRLBTitulo> titulo = TituloCompleto("001");
  titulo->GerarPDF(Caminho("um.pdf"));
  TLoteBoletos lote(Caminho("lote.pdf"));
  lote.Adicionar(*titulo);
  std::unique_ptr<TRLBTitulo> semBanco = TituloCompleto("341");
  semBanco->Cedente()->ContaBancaria()->Banco()->SetCodigo("999");
  EXPECT_THROW(lote.Adicionar(*semBanco), Exception);
  EXPECT_EQ(lote.Quantidade(), 1);
  EXPECT_FALSE(std::filesystem::exists(Caminho("lote.pdf")));
  lote.Gravar();
  const std::string um = ReadFileBytes(Caminho("um.pdf"));
  EXPECT_GT(um.size(), 1000u);
  EXPECT_EQ(ReadFileBytes(Caminho("lote.pdf")), um);
  {
    TLoteBoletos largado(Caminho("largado.pdf"));
    largado.Adicionar(*titulo);
  }
  std::vector<std::string> arquivos;
  for (const auto& entrada : std::filesystem::directory_iterator(Caminho("")))
    arquivos.push_back(entrada.path().filename().string());
  std::sort(arquivos.begin(), arquivos.end());
  EXPECT_EQ(arquivos, (std::vector<std::string>{"lote.pdf", "um.pdf"}));
}

TEST_F(SaidaArquivo, ABatchOfTheTwelveBanksGivesEachBarcodeBackFromTheRenderedPages) {
  TLoteBoletos lote(Caminho("bancos.pdf"));
  std::vector<std::string> codigos, linhas;
  for (const char* banco : slipstest::kBancos) {
    std::unique_ptr<TRLBTitulo> titulo = TituloCompleto(banco);
    lote.Adicionar(*titulo);
    codigos.push_back(titulo->GetCodigoBarra()->Codigo());
    linhas.push_back(titulo->GetCodigoBarra()->GetLinhaDigitavel());
  }
  lote.Gravar();
  int status = -1;
  const std::string verificacao = RunTool("qpdf --check '" + Caminho("bancos.pdf") + "'", status);
  ASSERT_EQ(status, 0) << verificacao;
  const std::string texto = RunTool("pdftotext '" + Caminho("bancos.pdf") + "' -");
  RunTool("pdftoppm -r 300 -gray '" + Caminho("bancos.pdf") + "' '" + Caminho("pagina") + "'",
          status);
  ASSERT_EQ(status, 0);
  for (size_t i = 0; i < codigos.size(); ++i) {
    SCOPED_TRACE(slipstest::kBancos[i]);
    EXPECT_TRUE(Inclui(texto, linhas[i]));
    char pagina[32];
    std::snprintf(pagina, sizeof pagina, "pagina-%02zu.pgm", i + 1);
    // The reader's complaints about the desktop bus would mix with the code it read.
    std::string lido = RunTool("(zbarimg -q --raw '" + Caminho(pagina) + "' 2>/dev/null)");
    while (!lido.empty() && (lido.back() == '\n' || lido.back() == '\r')) lido.pop_back();
    EXPECT_EQ(lido, codigos[i]);
    EXPECT_EQ(lido.size(), 44u);
  }
}

// Pixels of a page pdftoppm rendered in grey at 300 dpi (a binary PGM of 8-bit samples),
// addressed in the page's own 96-dpi pixels.
class TPaginaRenderizada {
public:
  explicit TPaginaRenderizada(const std::string& arquivo) {
    std::istringstream pgm(ReadFileBytes(arquivo));
    std::string magica;
    int maximo = 0;
    pgm >> magica >> Largura >> Altura >> maximo;
    pgm.get();
    Cinzas.assign(std::istreambuf_iterator<char>(pgm), {});
    if (magica != "P5" || maximo != 255 || Largura <= 0 || Altura <= 0 ||
        Cinzas.size() < size_t(Largura) * size_t(Altura))
      Largura = Altura = 0;
  }

  bool Vazia() const { return Largura == 0; }
  static int Px(double pixels96) { return int(std::lround(pixels96 * 300 / 96)); }
  bool Tinta(int x, int y) const {
    return x >= 0 && y >= 0 && x < Largura && y < Altura &&
           uint8_t(Cinzas[size_t(y) * size_t(Largura) + size_t(x)]) < 128;
  }

  // The ink of a text's rectangle: its horizontal spread, and the spread of its lowest inked row
  // (none of it in rows a ruling line crosses from side to side).
  struct TTinta {
    int Esquerda = INT_MAX, Direita = -1, Baixo = -1, BaixoEsquerda = INT_MAX, BaixoDireita = -1;
  };
  TTinta TintaDoTexto(const TRect& r) const {
    TTinta tinta;
    const int x0 = Px(r.Left), x1 = Px(r.Right), y0 = Px(r.Top), y1 = Px(r.Bottom);
    for (int y = y0; y < y1; ++y) {
      int esquerda = INT_MAX, direita = -1, quantas = 0;
      for (int x = x0; x < x1; ++x)
        if (Tinta(x, y)) {
          esquerda = std::min(esquerda, x);
          direita = x;
          ++quantas;
        }
      if (quantas == 0 || quantas > (x1 - x0) * 9 / 10) continue;
      tinta.Esquerda = std::min(tinta.Esquerda, esquerda);
      tinta.Direita = std::max(tinta.Direita, direita);
      tinta.Baixo = y;
      tinta.BaixoEsquerda = esquerda;
      tinta.BaixoDireita = direita;
    }
    return tinta;
  }

  // Unlinked stretches of at least two pixels along the row of a horizontal line, between its
  // first and its last inked pixel.
  int Lacunas(int x0, int x1, int y96) const {
    int melhor = Px(y96), maisTinta = -1;
    for (int y = Px(y96) - 3; y <= Px(y96) + 3; ++y) {
      int quantas = 0;
      for (int x = Px(x0); x < Px(x1); ++x) quantas += Tinta(x, y);
      if (quantas > maisTinta) {
        maisTinta = quantas;
        melhor = y;
      }
    }
    int lacunas = 0, branco = 0;
    bool comecou = false;
    for (int x = Px(x0); x < Px(x1); ++x) {
      if (Tinta(x, melhor)) {
        lacunas += comecou && branco >= 2;
        comecou = true;
        branco = 0;
      } else {
        ++branco;
      }
    }
    return lacunas;
  }

  int Largura = 0;
  int Altura = 0;
  std::string Cinzas;
};

// Amounts and names whose only marks below the baseline are commas and cedillas.
bool SoVirgulaOuCedilhaDesce(const std::string& texto) {
  const bool marca = texto.find_first_of(",\xC7") != std::string::npos;
  return marca && texto.find_first_not_of(
                      "0123456789., -ABCDEFGHIJKLMNOPRSTUVWXYZ\xC0\xC1\xC2"
                      "\xC3\xC7\xC9\xCA\xCD\xD3\xD4\xD5\xDA") == std::string::npos;
}

// The packet as a payer sees it, rendered at 300 dpi: the lowest ink of every amount and of the
// payer's name is the comma's or the cedilla's tail (with the baseline on the box's edge it was
// the whole text's, cut); the cut lines have gaps; the scissors are a pictograph, not a quote.
TEST_F(SaidaArquivo, ThePacketRenderedShowsCommasCedillasCutLinesAndScissors) {
  TLoteBoletos lote(Caminho("pacote.pdf"));
  std::vector<std::unique_ptr<TLayoutBoleto>> layouts;
  for (const char* banco : slipstest::kBancos) {
    std::unique_ptr<TRLBTitulo> titulo = TituloCompleto(banco);
    lote.Adicionar(*titulo);
    layouts.push_back(std::make_unique<TLayoutBoleto>(nullptr));
    titulo->PreencherLayout(*layouts.back());
    layouts.back()->LayoutBoleto->PrepareReport();
  }
  lote.Gravar();
  int status = -1;
  const std::string fontes = RunTool("pdffonts '" + Caminho("pacote.pdf") + "'", status);
  EXPECT_NE(fontes.find("\nDejaVuSans "), std::string::npos) << fontes;
  RunTool("pdftoppm -r 300 -gray '" + Caminho("pacote.pdf") + "' '" + Caminho("pacote") + "'",
          status);
  ASSERT_EQ(status, 0);
  int marcas = 0, cortes = 0, tesouras = 0;
  for (size_t i = 0; i < layouts.size(); ++i) {
    SCOPED_TRACE(slipstest::kBancos[i]);
    char nome[32];
    std::snprintf(nome, sizeof nome, "pacote-%02zu.pgm", i + 1);
    const TPaginaRenderizada pagina(Caminho(nome));
    ASSERT_FALSE(pagina.Vazia());
    std::shared_ptr<TRLGraphicSurface> origem = layouts[i]->LayoutBoleto->Pages().GetPage(0);
    for (int n = 0; n < origem->ObjectCount(); ++n) {
      const TRLGraphicObject& objeto = origem->Objects(n);
      if (const auto* texto = dynamic_cast<const TRLTextObject*>(&objeto)) {
        const TRect& r = texto->BoundsRect;
        if (texto->FontName() == "Wingdings") {
          ++tesouras;
          int linhas = 0;
          for (int y = TPaginaRenderizada::Px(r.Top); y < TPaginaRenderizada::Px(r.Bottom); ++y)
            for (int x = TPaginaRenderizada::Px(r.Left); x < TPaginaRenderizada::Px(r.Right); ++x)
              if (pagina.Tinta(x, y)) {
                ++linhas;
                break;
              }
          // A quote of the stand-in font inks a quarter of the em; the scissors half of it.
          EXPECT_GT(linhas, TPaginaRenderizada::Px(r.Height()) / 3) << "scissors at " << r.Top;
        } else if (SoVirgulaOuCedilhaDesce(texto->DisplayText())) {
          ++marcas;
          const std::string shown = AnsiToUtf8(texto->DisplayText());
          const TPaginaRenderizada::TTinta tinta = pagina.TintaDoTexto(r);
          ASSERT_GE(tinta.Baixo, 0) << shown;
          EXPECT_LT((tinta.BaixoDireita - tinta.BaixoEsquerda + 1) * 4,
                    tinta.Direita - tinta.Esquerda + 1)
              << shown;
        }
      } else if (const auto* linha = dynamic_cast<const TRLPolygonObject*>(&objeto)) {
        if (linha->Pen.Style != 4 || linha->Points.size() != 2) continue;
        ++cortes;
        EXPECT_GT(pagina.Lacunas(linha->Points[0].X, linha->Points[1].X, linha->Points[0].Y), 40)
            << "cut line at " << linha->Points[0].Y;
      }
    }
  }
  EXPECT_GE(marcas, 4 * int(layouts.size()));
  EXPECT_EQ(cortes, 3 * int(layouts.size()));
  EXPECT_EQ(tesouras, 3 * int(layouts.size()));
}

// ---------------------------------------------------------------------------------------------
// Printing, against the private print server (CTest entry slips_printing_tests)

// The newest job of the PDF queue, 0 for none.
int UltimoTrabalho() {
  const std::vector<TTestPrintJob> jobs = TestPrintJobs("pdf");
  return jobs.empty() ? 0 : jobs.back().Id;
}

// The PDF queue's jobs newer than job. Job numbers are the server's, shared by every queue, so
// the next job of this queue need not be job + 1.
std::vector<int> TrabalhosApos(int job) {
  std::vector<int> ids;
  for (const TTestPrintJob& j : TestPrintJobs("pdf"))
    if (j.Id > job) ids.push_back(j.Id);
  return ids;
}

class SlipsPrinting : public Saida {
protected:
  void SetUp() override {
    const char* dir = std::getenv("QUELVIMO_CUPS_TEST_DIR");
    if (!dir || !UseTestPrintServer(dir))
      GTEST_SKIP() << "no test print server: run slips_printing_tests";
    Saida::SetUp();
    Servidor = dir;
    RLPrinter().Refresh();
    RLPrinter().SetPrinterIndex(0);
  }

  std::string Servidor;
};

TEST_F(SlipsPrinting, ImprimirSendsOneJobOfOneSlipWithoutADialog) {
  std::unique_ptr<TRLBTitulo> titulo = TituloCompleto("104");
  titulo->PrintDialog = false;
  const int antes = UltimoTrabalho();
  titulo->Imprimir();
  const std::vector<int> novos = TrabalhosApos(antes);
  ASSERT_EQ(novos.size(), 1u);
  const int trabalho = novos[0];
  char documento[32];
  std::snprintf(documento, sizeof documento, "/spool/d%05d-001", trabalho);
  const std::string info = RunTool("pdfinfo '" + Servidor + documento + "'");
  EXPECT_EQ(saidatest::PaginasDoPdf(Servidor + documento), 1);
  EXPECT_TRUE(Inclui(info, "(A4)")) << info;
}

}  // namespace saida_test
