// The pass over a sandbox with its data module and settings made in code, and the job files the
// tests put in its inbox: shared by the program that paints and the one without a painting
// backend.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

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
    report::TvdxReport modelo(nullptr);
    modelo.DataSets()->Add(relatorio.vdxDBDataset);
    modelo.DataSets()->Add(relatorio.vdxDBDataset2);
    auto* page = new report::TvdxReportPage(&modelo);
    page->CreateUniqueName();
    const auto banda = [page](report::TvdxDataBand* band, double top, report::TvdxDBDataset* dados,
                              const std::u16string& texto) {
      band->CreateUniqueName();
      band->SetBounds(0, top, page->Width(), 20);
      band->SetDataSet(dados);
      auto* memo = new report::TvdxMemoView(band);
      memo->CreateUniqueName();
      memo->SetBounds(0, 0, 300, 20);
      memo->SetText(texto);
    };
    banda(new report::TvdxMasterData(page), 20, relatorio.vdxDBDataset,
          u"[vdxDBDataset1.\"TITULO\"]");
    banda(new report::TvdxDetailData(page), 60, relatorio.vdxDBDataset2,
          u"[vdxDBDataset2.\"NOME\"]");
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

}  // namespace trabalhos_test
