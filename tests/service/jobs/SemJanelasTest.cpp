// The service's jobs with everything they link, in a program that installs no painting backend:
// a text job and a report exported as a PDF run, and the process has mapped none of the window
// system's libraries. A library of the headless core that starts linking Qt Gui fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ServiceSandbox.h"
#include "TrabalhosFixture.h"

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

}  // namespace trabalhos_test
