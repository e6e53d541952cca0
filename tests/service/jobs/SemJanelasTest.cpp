// The service's jobs with everything they link, in a program that installs no painting backend:
// a text job and a report exported as a PDF run, and the process has mapped none of the window
// system's libraries. A library of the headless core that starts linking Qt Gui fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ServiceSandbox.h"
#include "platform/ui/UiService.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "service/jobs/Configuracoes.h"
#include "service/jobs/DModule.h"
#include "service/jobs/Pesquisa.h"
#include "service/jobs/TrabalhoRelatorio.h"
#include "support/DbfWriter.h"
#include "support/TestTools.h"

using namespace report;

namespace semjanelas_test {

namespace fs = std::filesystem;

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

// A template of one master band over the header table, showing its title.
void GravaModelo(TTrabalhoRelatorio& relatorio, const std::string& arquivo) {
  TvdxReport modelo(nullptr);
  modelo.DataSets()->Add(relatorio.vdxDBDataset);
  auto* page = new TvdxReportPage(&modelo);
  page->CreateUniqueName();
  auto* band = new TvdxMasterData(page);
  band->CreateUniqueName();
  band->SetBounds(0, 20, page->Width(), 20);
  band->SetDataSet(relatorio.vdxDBDataset);
  auto* memo = new TvdxMemoView(band);
  memo->CreateUniqueName();
  memo->SetBounds(0, 0, 300, 20);
  memo->SetText(u"[vdxDBDataset1.\"TITULO\"]");
  modelo.SaveToFile(arquivo);
}

TEST(SemJanelas, TextAndReportJobsRunWithoutTheWindowSystemsLibraries) {
  TServiceSandbox box;
  THeadlessUiService ui;
  TConfiguracoes configuracoes(box.ExeName);
  const std::string saida = box.Root + "saida/";
  fs::create_directories(saida);
  configuracoes.PastaBoleto = box.Inbox;
  configuracoes.PastaPDF = saida;
  configuracoes.PastaMOD = box.Inbox;
  configuracoes.Visualizar = false;
  TDM dm(nullptr);
  TPesquisa pesquisa(configuracoes, ui);
  pesquisa.Relatorio().LigaDados(dm);

  box.InstallTarvolet();
  TServiceSandbox::WriteFile(box.Inbox + "r001.txt", "linha impressa");
  GravaModelo(pesquisa.Relatorio(), box.Inbox + "modelo.vd3");
  TDbfFixture cabecalho;
  cabecalho.Fields = {{"ARQ_DET", 'C', 60},    {"MOD_REL", 'C', 200},   {"TIPO_EXP", 'C', 1},
                      {"SAIDA_EXP", 'C', 200}, {"NOM_IMPWIN", 'C', 40}, {"TITULO", 'C', 40}};
  cabecalho.Rows = {{"", box.Inbox + "modelo.vd3", "P", saida + "relatorio.pdf", "", "Maio"}};
  ASSERT_TRUE(WriteDbfFixture(box.Inbox + "_rel1.dbf", cabecalho));
  // Written "a minute ago", so that the pass takes the files as complete.
  for (const auto& entry : fs::directory_iterator(box.Inbox))
    fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::minutes(1));

  EXPECT_EQ(pesquisa.RunOnce(), 0);

  EXPECT_EQ(TServiceSandbox::ReadFile(box.Work + "printed.txt"), "linha impressa");
  int status = -1;
  const std::string relatorio = RunTool("pdftotext '" + saida + "relatorio.pdf' - 2>&1", status);
  EXPECT_TRUE(Contains(relatorio, "Maio")) << relatorio;
  EXPECT_EQ(BibliotecasDeJanelas(), std::vector<std::string>{});
}

}  // namespace semjanelas_test
