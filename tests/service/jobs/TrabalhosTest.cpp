// The polling pass and its three job runners in a program without windows, Qt Widgets or an
// application object: settings made in code, the UI service given by the test, errors handed
// to the pass's own hook. The jobs' finer rules are tested through the settings window in
// tests/service; here, that the runners do their work on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "PacoteBoleto.h"
#include "ServiceSandbox.h"
#include "TrabalhosFixture.h"
#include "platform/rtl/Exceptions.h"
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
#include "service/jobs/TrabalhoTexto.h"
#include "support/DbfWriter.h"
#include "support/TestTools.h"

using namespace report;

namespace trabalhos_test {

TEST_F(Trabalhos, EachKindDoesItsWorkWithoutAWindow) {
  Box.InstallTarvolet();
  TServiceSandbox::WriteFile(Box.Inbox + "a4_lote.xml", pacoteboleto::Pacote({{}, {}}));
  TServiceSandbox::WriteFile(Box.Inbox + "r001.txt", "linha impressa");
  GravaModelo();
  DepositaRelatorio("_rel1.dbf", Box.Inbox + "modelo.vd3", "P", Saida() + "relatorio.pdf");
  std::vector<bool> vigia;
  Pesquisa.Texto().VigiaImpressoes = [&vigia](bool ativa) { vigia.push_back(ativa); };

  EXPECT_EQ(Pesquisa.RunOnce(), 0);

  const std::string boletos = TextoDoPdf(Pdf() + "a4_lote.pdf");
  EXPECT_EQ(Occurrences(boletos, "\f"), 2) << boletos;
  EXPECT_TRUE(Contains(boletos, "JOS\xC3\x89 DA SILVA")) << boletos;
  EXPECT_EQ(TServiceSandbox::ReadFile(Box.Work + "printed.txt"), "linha impressa");
  EXPECT_EQ(vigia, (std::vector<bool>{true, false}));
  const std::string relatorio = TextoDoPdf(Saida() + "relatorio.pdf");
  for (const char* texto : {"Cobrancas de maio", "Joaquim", "Benedita"})
    EXPECT_TRUE(Contains(relatorio, texto)) << relatorio;
  // Every job's input went once its output was made; the template and the folder's lock stay.
  std::vector<std::string> restantes;
  for (const auto& entry : fs::directory_iterator(Box.Inbox))
    restantes.push_back(entry.path().filename().string());
  std::sort(restantes.begin(), restantes.end());
  EXPECT_EQ(restantes, (std::vector<std::string>{".quelvimo.lock", "modelo.vd3"}));
  EXPECT_EQ(Pesquisa.Falhas(), 0);
}

TEST_F(Trabalhos, AFailedJobOfEachKindIsKeptAndItsErrorGoesToTheHook) {
  // No printing program, a packet that is no packet, a template that is not there.
  TServiceSandbox::WriteFile(Box.Inbox + "r001.txt", "texto");
  TServiceSandbox::WriteFile(Box.Inbox + "a4_ruim.xml", "isto n\xC3\xA3o \xC3\xA9 um pacote");
  DepositaRelatorio("_rel1.dbf", Box.Inbox + "falta.vd3", "P", Saida() + "relatorio.pdf");
  std::map<std::string, std::string> erros;
  Pesquisa.MostraErro = [&erros](const std::string& nome) {
    try {
      throw;
    } catch (const Exception& e) {
      erros[nome] = e.Message();
    }
  };

  EXPECT_EQ(Pesquisa.RunOnce(), 3);

  EXPECT_EQ(erros.size(), 3u) << testing::PrintToString(erros);
  EXPECT_EQ(erros["r001.txt"],
            " tarvolet n\xE3o foi encontrado. N\xE3o \xE9 poss\xEDvel imprimir!  ");
  EXPECT_FALSE(erros["a4_ruim.xml"].empty());
  EXPECT_EQ(erros["_rel1.dbf"],
            "o modelo de relat\xF3rio '" + Box.Inbox + "falta.vd3' n\xE3o existe");
  EXPECT_EQ(TServiceSandbox::ReadFile(Box.Inbox + "_err_r001.txt"), "texto");
  for (const char* guardado : {"_err_a4_ruim.xml", "_err__rel1.dbf", "det.dbf"})
    EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + guardado)) << guardado;
  EXPECT_FALSE(TServiceSandbox::Exists(Saida() + "relatorio.pdf"));
}

TEST_F(Trabalhos, WhereTheGivenUiServiceShowsNoPreviewThePreviewsBecomePdfFiles) {
  Configuracoes.Visualizar = true;
  TServiceSandbox::WriteFile(Box.Inbox + "a4_lote.xml", pacoteboleto::Pacote({{}}));
  GravaModelo();
  DepositaRelatorio("_rel1.dbf", Box.Inbox + "modelo.vd3", "P", Saida() + "relatorio.pdf");

  EXPECT_EQ(Pesquisa.RunOnce(), 0);

  EXPECT_TRUE(Contains(TextoDoPdf(Pdf() + "a4_lote_visualizacao.pdf"), "JOS\xC3\x89 DA SILVA"));
  EXPECT_TRUE(Contains(TextoDoPdf(Pdf() + "_rel1_visualizacao.pdf"), "Joaquim"));
  EXPECT_FALSE(TServiceSandbox::Exists(Saida() + "relatorio.pdf"));
}

}  // namespace trabalhos_test
