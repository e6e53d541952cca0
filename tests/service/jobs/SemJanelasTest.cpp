// The service's jobs with everything they link, in a program that installs no painting backend:
// a text job, a report exported as a PDF and a slip packet written as a PDF run, and the process
// has mapped none of the window system's libraries. A library of the headless core that starts
// linking Qt Gui fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ServiceSandbox.h"
#include "TrabalhosFixture.h"
#include "support/TestTools.h"

namespace trabalhos_test {

// The window system's libraries (Qt Gui and Widgets, X11, xcb, EGL, GLX) this process has
// mapped, by file name.
std::vector<std::string> BibliotecasDeJanelas() {
  std::ifstream mapas("/proc/self/maps");
  std::vector<std::string> achadas;
  for (std::string linha; std::getline(mapas, linha);) {
    const std::string nome =
        fs::path(linha.substr(std::min(linha.find('/'), linha.size()))).filename().string();
    for (const char* janelas :
         {"libQt6Gui.", "libQt6Widgets.", "libX11.", "libxcb.", "libEGL.", "libGLX."})
      if (nome.rfind(janelas, 0) == 0 &&
          std::find(achadas.begin(), achadas.end(), nome) == achadas.end())
        achadas.push_back(nome);
  }
  return achadas;
}

using SemJanelas = Trabalhos;

TEST_F(SemJanelas, TextAndReportJobsRunWithoutTheWindowSystemsLibraries) {
  Box.InstallTarvolet();
  TServiceSandbox::WriteFile(Box.Inbox + "r001.txt", "linha impressa");
  GravaModelo();
  DepositaRelatorio("_rel1.dbf", Box.Inbox + "modelo.vd3", "P", Saida() + "relatorio.pdf");

  EXPECT_EQ(Pesquisa.RunOnce(), 0);

  EXPECT_EQ(TServiceSandbox::ReadFile(Box.Work + "printed.txt"), "linha impressa");
  const std::string relatorio = TextoDoPdf(Saida() + "relatorio.pdf");
  for (const char* texto : {"Cobrancas de maio", "Joaquim", "Benedita"})
    EXPECT_TRUE(Contains(relatorio, texto)) << relatorio;
  EXPECT_EQ(BibliotecasDeJanelas(), std::vector<std::string>{});
}

// Three slips of bank 001 into one PDF: each page shows the bank's logo, drawn in this process,
// and a barcode a reader decodes.
TEST_F(SemJanelas, ASlipPacketBecomesAPdfWithoutTheWindowSystemsLibraries) {
  std::string pacote = ReadFileBytes(QUELVIMO_TEST_DATA "/packets/slip-cnab001.xml");
  const std::string semPdf = "Gera_PDF=\"N\"";
  for (size_t onde; (onde = pacote.find(semPdf)) != std::string::npos;)
    pacote.replace(onde, semPdf.size(), "Gera_PDF=\"S\"");
  TServiceSandbox::WriteFile(Box.Inbox + "a4_cnab.xml", pacote);
  Envelhece();

  EXPECT_EQ(Pesquisa.RunOnce(), 0);

  const std::string pdf = Pdf() + "a4_cnab.pdf";
  EXPECT_EQ(Occurrences(TextoDoPdf(pdf), "\f"), 3);
  int status = -1;
  const std::string imagens = RunTool("pdfimages -list '" + pdf + "'", status);
  ASSERT_EQ(status, 0) << imagens;
  // The logo in the three parts of each page, in the 153 columns its picture boxes show.
  EXPECT_EQ(Occurrences(imagens, "   153    38  rgb"), 9) << imagens;
  RunTool("pdftoppm -r 300 -gray '" + pdf + "' '" + Box.Root + "pagina'", status);
  ASSERT_EQ(status, 0);
  for (const char* pagina : {"pagina-1.pgm", "pagina-2.pgm", "pagina-3.pgm"}) {
    std::string lido = RunTool("(zbarimg -q --raw '" + Box.Root + pagina + "' 2>/dev/null)");
    EXPECT_EQ(lido.substr(0, 4), "0019") << pagina << ": " << lido;
  }
  EXPECT_EQ(Pesquisa.Falhas(), 0);
  EXPECT_EQ(BibliotecasDeJanelas(), std::vector<std::string>{});
}

}  // namespace trabalhos_test
