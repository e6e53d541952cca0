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

namespace fs = std::filesystem;

// A sandbox with inbox/ for the jobs and the template, pdf/ for the slips' PDF files and saida/
// for the reports' exports; the pass over them with its data module and a UI service where
// nobody looks, so that previews become PDF files.
class Trabalhos : public testing::Test {
protected:
  Trabalhos() : Configuracoes(Box.ExeName), Pesquisa(Configuracoes, Ui) {
    for (const std::string& pasta : {Pdf(), Saida()}) fs::create_directories(pasta);
    Configuracoes.PastaBoleto = Box.Inbox;
    Configuracoes.PastaPDF = Pdf();
    Configuracoes.PastaMOD = Box.Inbox;
    Configuracoes.Visualizar = false;
    Configuracoes.Limite_Rel = 60;
    Pesquisa.Relatorio().LigaDados(Dm);
  }

  std::string Pdf() const { return Box.Root + "pdf/"; }
  std::string Saida() const { return Box.Root + "saida/"; }

  // The template "modelo.vd3" in inbox/: the header's title, then each detail row's name.
  void GravaModelo() {
    TTrabalhoRelatorio& relatorio = Pesquisa.Relatorio();
    TvdxReport modelo(nullptr);
    modelo.DataSets()->Add(relatorio.vdxDBDataset);
    modelo.DataSets()->Add(relatorio.vdxDBDataset2);
    auto* page = new TvdxReportPage(&modelo);
    page->CreateUniqueName();
    const auto banda = [page](TvdxDataBand* band, double top, TvdxDBDataset* dados,
                              const std::u16string& texto) {
      band->CreateUniqueName();
      band->SetBounds(0, top, page->Width(), 20);
      band->SetDataSet(dados);
      auto* memo = new TvdxMemoView(band);
      memo->CreateUniqueName();
      memo->SetBounds(0, 0, 300, 20);
      memo->SetText(texto);
    };
    banda(new TvdxMasterData(page), 20, relatorio.vdxDBDataset, u"[vdxDBDataset1.\"TITULO\"]");
    banda(new TvdxDetailData(page), 60, relatorio.vdxDBDataset2, u"[vdxDBDataset2.\"NOME\"]");
    modelo.SaveToFile(Box.Inbox + "modelo.vd3");
  }

  // A report job: its header table naming modelo, the export kind and output, and the detail
  // table "det.dbf" of two names.
  void DepositaRelatorio(const std::string& nome, const std::string& modelo,
                         const std::string& tipo, const std::string& saida) {
    TDbfFixture cabecalho;
    cabecalho.Fields = {{"ARQ_DET", 'C', 60},    {"MOD_REL", 'C', 200},   {"TIPO_EXP", 'C', 1},
                        {"SAIDA_EXP", 'C', 200}, {"NOM_IMPWIN", 'C', 40}, {"TITULO", 'C', 40}};
    cabecalho.Rows = {{"det.dbf", modelo, tipo, saida, "", "Cobrancas de maio"}};
    TDbfFixture detalhe;
    detalhe.Fields = {{"NOME", 'C', 20}};
    detalhe.Rows = {{"Joaquim"}, {"Benedita"}};
    ASSERT_TRUE(WriteDbfFixture(Box.Inbox + nome, cabecalho));
    ASSERT_TRUE(WriteDbfFixture(Box.Inbox + "det.dbf", detalhe));
    Envelhece();
  }

  // Written "a minute ago", so that the pass takes the files as complete.
  void Envelhece() const {
    const auto antes = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    for (const auto& entry : fs::directory_iterator(Box.Inbox))
      fs::last_write_time(entry.path(), antes);
  }

  static std::string TextoDoPdf(const std::string& arquivo) {
    int status = -1;
    const std::string texto = RunTool("pdftotext '" + arquivo + "' - 2>&1", status);
    return status == 0 ? texto : "(pdftotext " + std::to_string(status) + ") " + texto;
  }

  TServiceSandbox Box;
  THeadlessUiService Ui;
  TConfiguracoes Configuracoes;
  TDM Dm{nullptr};
  TPesquisa Pesquisa;
};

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
