// The report job in the main form on Qt's offscreen platform: header and detail tables written
// by python3-dbf in code page 850, a template made here over the form's own dataset links, and
// what each output kind leaves (checked by outside readers); the jobs that are kept under
// "_err_" with their message; the free output names; template editing; the headless preview of
// the executable; and (suite ServicePrintingRelatorio, against the test print server of
// tests/platform/printing) printed reports.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "GuiTestSupport.h"
#include "PacoteBoleto.h"
#include "ServiceSandbox.h"
#include "dbase/TirvaneDataSet.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/export/vdxExportBIFF.h"
#include "report/export/vdxExportPDF.h"
#include "report/export/vdxExportRTF.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/vdxBarcodeView.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "service/Principal.h"
#include "service/jobs/DModule.h"
#include "service/jobs/TrabalhoRelatorio.h"
#include "support/TestPrintServer.h"
#include "support/TestTools.h"
#include "support/ThreadTools.h"
#include "support/UiDouble.h"

using namespace report;

namespace relatoriojob_test {

namespace fs = std::filesystem;

// What the header table of a job holds; Campos overrides the field list (a field left out).
struct TJob {
  TJob(std::string tipo, std::string saida, std::string modelo = "",
       std::string detalhe = "det1.dbf", std::string impressora = "")
      : Tipo(std::move(tipo)),
        Saida(std::move(saida)),
        Modelo(std::move(modelo)),
        Detalhe(std::move(detalhe)),
        Impressora(std::move(impressora)) {}
  std::string Tipo;
  std::string Saida;
  std::string Modelo;
  std::string Detalhe;
  std::string Impressora;
  std::string Campos =
      "ARQ_DET C(60); MOD_REL C(200); TIPO_EXP C(1); SAIDA_EXP C(200); NOM_IMPWIN C(40); "
      "TITULO C(40)";
  bool SemRegistros = false;
};

// Writes the header table (and, for a job naming "det1.dbf", that detail table of two accented
// names) through python3-dbf.
void EscreveTabelas(const std::string& pasta, const std::string& cabecalho, const TJob& job) {
  std::string valores = "'" + job.Detalhe + "', '" + job.Modelo + "', '" + job.Tipo + "', '" +
                        job.Saida + "', '" + job.Impressora + "', 'Relatório de Ação'";
  if (job.Campos.find("TIPO_EXP") == std::string::npos)
    valores = "'" + job.Detalhe + "', '" + job.Modelo + "', '" + job.Saida + "', '" +
              job.Impressora + "', 'Relatório de Ação'";
  const std::string script = pasta + "tabelas.py";
  std::ofstream(script) << "import dbf\n"
                        << "t = dbf.Table('" << pasta << cabecalho << "', '" << job.Campos
                        << "', dbf_type='db3', codepage='cp850')\n"
                        << "t.open(dbf.READ_WRITE)\n"
                        << (job.SemRegistros ? "" : "t.append((" + valores + "))\n")
                        << "t.close()\n";
  if (job.Detalhe == "det1.dbf")
    std::ofstream(script, std::ios::app) << "d = dbf.Table('" << pasta
                                         << "det1.dbf', 'NOME C(20); VALOR N(10,2)', "
                                            "dbf_type='db3', codepage='cp850')\n"
                                         << "d.open(dbf.READ_WRITE)\n"
                                         << "d.append(('João', 10.5))\n"
                                         << "d.append(('Conceição', 2.25))\n"
                                         << "d.close()\n";
  int status = -1;
  const std::string saida = RunTool("/usr/bin/python3 '" + script + "' 2>&1", status);
  ASSERT_EQ(status, 0) << saida;
  fs::remove(script);
}

// A template over the form's links: the header's title, each detail row, and what the service's
// script function answers for a file (consulta, by default the template itself), a folder and an
// empty text.
// With dialogo, a dialog page with a text on it comes before the report's page.
void GravaModelo(TFPrincipal& form, const std::string& arquivo, const std::string& script = "",
                 const std::string& linguagem = "PascalScript", std::string consulta = "",
                 bool dialogo = false) {
  if (consulta.empty()) consulta = arquivo;
  TvdxReport modelo(nullptr);
  modelo.DataSets()->Add(form.Trabalhos().Relatorio().vdxDBDataset);
  modelo.DataSets()->Add(form.Trabalhos().Relatorio().vdxDBDataset2);
  if (dialogo) {
    auto* pedido = new TvdxDialogPage(&modelo);
    pedido->CreateUniqueName();
    pedido->SetCaption("Pedido");
    // A page with nothing on it is not shown.
    auto* aviso = new TvdxMemoView(pedido);
    aviso->CreateUniqueName();
    aviso->SetText(u"Confirme o pedido");
  }
  auto* page = new TvdxReportPage(&modelo);
  page->CreateUniqueName();
  const auto memo = [](TvdxBand* band, double left, const std::u16string& text) {
    auto* m = new TvdxMemoView(band);
    m->CreateUniqueName();
    m->SetBounds(left, 0, 300, band->Height());
    m->SetText(text);
  };
  auto* mestre = new TvdxMasterData(page);
  mestre->CreateUniqueName();
  mestre->SetBounds(0, 20, page->Width(), 20);
  mestre->SetDataSet(form.Trabalhos().Relatorio().vdxDBDataset);
  memo(mestre, 0, u"[vdxDBDataset1.\"TITULO\"]");
  const std::u16string existe = Utf8ToWide(consulta);
  const std::u16string pasta = Utf8ToWide(fs::path(consulta).parent_path().string() + "/");
  memo(mestre, 300,
       u"[IIF(ExisteArquivo('" + existe +
           u"'), 'arquivo sim', 'arquivo nao')] [IIF(ExisteArquivo('" + pasta +
           u"'), 'pasta sim', 'pasta nao')] [IIF(ExisteArquivo(''), 'vazio sim', 'vazio nao')]");
  auto* detalhe = new TvdxDetailData(page);
  detalhe->CreateUniqueName();
  detalhe->SetBounds(0, 60, page->Width(), 20);
  detalhe->SetDataSet(form.Trabalhos().Relatorio().vdxDBDataset2);
  memo(detalhe, 0, u"[vdxDBDataset2.\"NOME\"] [vdxDBDataset2.\"VALOR\"]");
  modelo.ScriptLanguage = linguagem;
  if (!script.empty()) modelo.ScriptText()->SetText(script);
  modelo.SaveToFile(arquivo);
}

std::string Texto(const std::string& comando) {
  int status = -1;
  std::string saida = RunTool(comando, status);
  return status == 0 ? saida : "(status " + std::to_string(status) + ") " + saida;
}

// A sandbox whose settings name inbox/ for the jobs and the templates and pdf/ for the
// previews, polling left to the test (Tempo 0); the form has its data module.
class RelatorioJob : public testing::Test {
protected:
  RelatorioJob() {
    PastaPdf = Box.Root + "pdf/";
    Saida = Box.Root + "saida/";
    fs::create_directories(PastaPdf);
    fs::create_directories(Saida);
    Configura(false);
  }

  void Configura(bool visualizar) { Box.WriteSettings(Box.Inbox, visualizar, "0", PastaPdf); }

  // The form with its data module and the template "modelo.vd3" in inbox/.
  std::unique_ptr<TFPrincipal> Form() {
    auto form = std::make_unique<TFPrincipal>(nullptr, Box.ExeName);
    form->LigaDados(Dm);
    Modelo = Box.Inbox + "modelo.vd3";
    GravaModelo(*form, Modelo);
    return form;
  }

  void Deposita(const std::string& nome, TJob job) {
    if (job.Modelo.empty()) job.Modelo = Modelo;
    EscreveTabelas(Box.Inbox, nome, job);
    // Written "a minute ago", so that the polling pass takes the tables as complete.
    const auto antes = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    for (const auto& entry : fs::directory_iterator(Box.Inbox))
      fs::last_write_time(entry.path(), antes);
  }

  TServiceSandbox Box;
  TDM Dm{nullptr};
  std::string PastaPdf;
  std::string Saida;
  std::string Modelo;
};

// The accented values as pdftotext, soffice and xlrd give them (UTF-8).
const char* const Valores[] = {"Relat\xC3\xB3rio de A\xC3\xA7\xC3\xA3o", "Jo\xC3\xA3o",
                               "Concei\xC3\xA7\xC3\xA3o"};

TEST_F(RelatorioJob, EachExportKindWritesItsFileAndTheTablesGo) {
  const struct {
    const char* Tipo;
    const char* Arquivo;
    std::string (*Le)(const std::string& arquivo, const std::string& pasta);
  } casos[] = {
      {"P", "saida.pdf",
       [](const std::string& arquivo, const std::string&) {
         EXPECT_EQ(std::system(("qpdf --check '" + arquivo + "' >/dev/null 2>&1").c_str()), 0);
         return Texto("pdftotext '" + arquivo + "' -");
       }},
      {"W", "saida.rtf",
       [](const std::string& arquivo, const std::string& pasta) {
         Texto("cd '" + pasta + "' && soffice -env:UserInstallation=file://" + pasta +
               "lo --headless --convert-to txt:Text --outdir '" + pasta + "' '" + arquivo +
               "' 2>&1");
         // unrtf writes the accented letters as HTML entities.
         const std::string html = Texto("unrtf --html '" + arquivo + "' 2>/dev/null");
         for (const char* valor :
              {"Relat&oacute;rio de A&ccedil;&atilde;o", "Jo&atilde;o", "Concei&ccedil;&atilde;o"})
           EXPECT_TRUE(Contains(html, valor)) << html;
         return TServiceSandbox::ReadFile(pasta + "saida.txt");
       }},
      {"E", "saida.xls",
       [](const std::string& arquivo, const std::string&) {
         return Texto(
             "/usr/bin/python3 -c \"import xlrd,sys\nb = xlrd.open_workbook(sys.argv[1])\n"
             "for s in b.sheets():\n  for r in range(s.nrows):\n"
             "    print(' '.join(str(v) for v in s.row_values(r)))\" '" +
             arquivo + "'");
       }},
  };
  auto form = Form();
  TMessageBoxCatcher catcher;
  for (const auto& c : casos) {
    const std::string arquivo = Saida + c.Arquivo;
    Deposita("_rel1.dbf", {c.Tipo, arquivo});
    PassaAteAssentar(*form);
    EXPECT_TRUE(catcher.Texts.empty()) << c.Tipo << ": " << catcher.Texts.back();
    const std::string texto = c.Le(arquivo, Saida);
    for (const char* valor : Valores) EXPECT_TRUE(Contains(texto, valor)) << c.Tipo << texto;
    if (std::string(c.Tipo) == "P") {
      for (const char* resposta : {"arquivo sim", "pasta nao", "vazio nao"})
        EXPECT_TRUE(Contains(texto, resposta)) << texto;
    }
    EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "_rel1.dbf")) << c.Tipo;
    EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "det1.dbf")) << c.Tipo;
  }
  EXPECT_EQ(form->Trabalhos().Falhas(), 0);
  // The designer's preview shares the filters: an export from it must not find this job's file.
  for (const TvdxCustomExportFilter* filtro : std::initializer_list<const TvdxCustomExportFilter*>{
           form->Trabalhos().Relatorio().vdxPDFExport1, form->Trabalhos().Relatorio().vdxRTFExport1,
           form->Trabalhos().Relatorio().vdxBIFFExport1})
    EXPECT_EQ(filtro->FileName, "");
}

// A report script that processes messages while the service's job runs (as scripts keeping a
// window alive do) never starts another pass of the service's tick: the tick is off until the
// job has ended.
TEST_F(RelatorioJob, ProcessingMessagesInAReportScriptDoesNotStartAnotherPass) {
  auto form = Form();
  GravaModelo(*form, Modelo,
              "var i: Integer;\r\nbegin\r\n  for i := 1 to 20 do Application.ProcessMessages;"
              "\r\nend.");
  form->Timer->SetInterval(1);
  form->Timer->SetEnabled(true);
  std::vector<bool> tickOnDuringTheJob;
  QTimer::singleShot(0, [&] { tickOnDuringTheJob.push_back(form->Timer->Active()); });
  Deposita("_rel1.dbf", {"P", Saida + "a.pdf"});
  TMessageBoxCatcher catcher;
  PassaAteAssentar(*form);
  EXPECT_TRUE(catcher.Texts.empty()) << catcher.Texts.front();
  EXPECT_TRUE(TServiceSandbox::Exists(Saida + "a.pdf"));
  EXPECT_EQ(tickOnDuringTheJob, std::vector<bool>{false});
  EXPECT_TRUE(form->Timer->Active());
  form->Timer->SetEnabled(false);
}

// A file that cannot be deleted (immutable) keeps its name: the output goes beside it.
TEST_F(RelatorioJob, AnOutputNameThatCannotBeFreedGetsACounterBeforeItsLastFourCharacters) {
  const std::string pdf = Saida + "fixo.pdf";
  const std::string semExtensao = Saida + "fixopdf";
  const std::string segundo = Saida + "fixo (2).pdf";
  for (const std::string& arquivo : {pdf, semExtensao, segundo}) {
    std::ofstream(arquivo) << "antigo";
    if (std::system(("chattr +i '" + arquivo + "' 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << "chattr +i is not allowed here";
  }
  struct TDesfaz {
    std::string Pasta;
    ~TDesfaz() { std::system(("chattr -i '" + Pasta + "'* 2>/dev/null").c_str()); }
  } desfaz{Saida};
  EXPECT_EQ(TTrabalhoRelatorio::Verifica_Nome_Saida(pdf), Saida + "fixo (3).pdf");
  EXPECT_EQ(TTrabalhoRelatorio::Verifica_Nome_Saida(semExtensao), Saida + "fix (2)opdf");
  EXPECT_EQ(TTrabalhoRelatorio::Verifica_Nome_Saida(Saida + "livre.pdf"), Saida + "livre.pdf");
  // A file that may be replaced keeps its name and stays until the new output takes its place.
  std::ofstream(Saida + "velho.pdf") << "velho";
  EXPECT_EQ(TTrabalhoRelatorio::Verifica_Nome_Saida(Saida + "velho.pdf"), Saida + "velho.pdf");
  EXPECT_EQ(TServiceSandbox::ReadFile(Saida + "velho.pdf"), "velho");

  auto form = Form();
  TMessageBoxCatcher catcher;
  Deposita("_rel1.dbf", {"P", pdf});
  PassaAteAssentar(*form);
  EXPECT_EQ(form->Trabalhos().Falhas(), 0);
  EXPECT_EQ(TServiceSandbox::ReadFile(pdf), "antigo");
  EXPECT_TRUE(Contains(Texto("pdftotext '" + Saida + "fixo (3).pdf' -"), Valores[1]));
}

// Nothing is lost: the header table stays as "_err_" + its name with the detail table beside it,
// the reason is told, and the next job of the same pass runs.
TEST_F(RelatorioJob, AFailedJobKeepsItsTablesAndTheNextJobRuns) {
  auto form = Form();
  std::ofstream(Box.Inbox + "ruim.vd3") << "<?xml version=\"1.0\"?><vdxReport><oops";
  const std::string semScript = Box.Inbox + "script.vd3";
  GravaModelo(*form, semScript, "begin\r\n  x := ;\r\nend.");
  TJob semCampoTipo("P", Saida + "a.pdf");
  semCampoTipo.Campos =
      "ARQ_DET C(60); MOD_REL C(200); SAIDA_EXP C(200); NOM_IMPWIN C(40); TITULO C(40)";
  TJob vazia("P", Saida + "a.pdf");
  vazia.SemRegistros = true;
  const struct {
    TJob Job;
    std::string Mensagem;
  } casos[] = {
      {{"P", Saida + "faltando/saida.pdf"},
       "a pasta da sa\xED"
       "da " +
           Saida + "faltando/saida.pdf n\xE3o existe"},
      {{"P", Saida + "a.pdf", Box.Inbox + "nenhum.vd3"},
       "o modelo de relat\xF3rio '" + Box.Inbox + "nenhum.vd3' n\xE3o existe"},
      {{"P", Saida + "a.pdf", Box.Inbox + "ruim.vd3"}, "Invalid file format"},
      {{"P", Saida + "a.pdf", semScript}, "Script error"},
      {{"P", Saida + "a.pdf", "", "outro.dbf"}, "outro.dbf"},
      {semCampoTipo, "Field 'Tipo_Exp' not found"},
      {vazia, "a tabela " + Box.Inbox + "_rel1.dbf n\xE3o tem registros"},
  };
  TMessageBoxCatcher catcher;
  for (const auto& c : casos) {
    Deposita("_rel1.dbf", c.Job);
    Deposita("_rel2.dbf", {"P", Saida + "bom.pdf"});
    fs::remove(Saida + "bom.pdf");
    PassaAteAssentar(*form);
    ASSERT_FALSE(catcher.Texts.empty()) << c.Mensagem;
    EXPECT_TRUE(Contains(catcher.Texts.front(), c.Mensagem)) << catcher.Texts.front();
    EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "_err__rel1.dbf")) << c.Mensagem;
    EXPECT_FALSE(TServiceSandbox::Exists(Saida + "a.pdf")) << c.Mensagem;
    // The second job ran and took the detail table with it, as its header said.
    EXPECT_TRUE(TServiceSandbox::Exists(Saida + "bom.pdf")) << c.Mensagem;
    EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "_rel2.dbf")) << c.Mensagem;
    fs::remove(Box.Inbox + "_err__rel1.dbf");
    catcher.Texts.clear();
  }
  EXPECT_EQ(form->Trabalhos().Falhas(), int(std::size(casos)));
}

// A table goes with its memo file and the index beside it, once the job succeeded.
TEST_F(RelatorioJob, TheTablesGoWithTheirMemoFilesAndIndexes) {
  auto form = Form();
  const std::string script = Box.Root + "memo.py";
  std::ofstream(script) << "import dbf\n"
                        << "d = dbf.Table('" << Box.Inbox
                        << "memo.dbf', 'NOME C(20); VALOR N(10,2); OBS M', dbf_type='db3', "
                           "codepage='cp850')\n"
                        << "d.open(dbf.READ_WRITE)\n"
                        << "d.append(('Memo', 1, 'observa\xC3\xA7\xC3\xA3o'))\n"
                        << "d.close()\n";
  int status = -1;
  ASSERT_EQ((RunTool("/usr/bin/python3 '" + script + "' 2>&1", status), status), 0);
  ASSERT_TRUE(TServiceSandbox::Exists(Box.Inbox + "memo.dbt"));
  std::ofstream(Box.Inbox + "memo.mdx") << "indice";
  std::ofstream(Box.Inbox + "_rel1.fpt") << "memo";
  Deposita("_rel1.dbf", {"P", Saida + "memo.pdf", "", "memo.dbf"});
  TMessageBoxCatcher catcher;
  PassaAteAssentar(*form);
  EXPECT_TRUE(catcher.Texts.empty()) << catcher.Texts.front();
  EXPECT_TRUE(TServiceSandbox::Exists(Saida + "memo.pdf"));
  for (const char* arquivo : {"_rel1.dbf", "_rel1.fpt", "memo.dbf", "memo.dbt", "memo.mdx"})
    EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + arquivo)) << arquivo;
}

// A truncated header table: the dataset's message, the table kept.
TEST_F(RelatorioJob, ATruncatedHeaderTableIsKept) {
  auto form = Form();
  Deposita("_rel1.dbf", {"P", Saida + "a.pdf"});
  fs::resize_file(Box.Inbox + "_rel1.dbf", 40);
  const auto antes = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  fs::last_write_time(Box.Inbox + "_rel1.dbf", antes);
  TMessageBoxCatcher catcher;
  PassaAteAssentar(*form);
  EXPECT_EQ(form->Trabalhos().Falhas(), 1);
  ASSERT_FALSE(catcher.Texts.empty());
  EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "_err__rel1.dbf")) << catcher.Texts.front();
  EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "det1.dbf"));
}

TEST_F(RelatorioJob, EditingWithoutTheModelTablesTellsAndResetsTheNames) {
  auto form = Form();
  TMessageBoxCatcher catcher;
  form->EditSenha->SetText("417263");
  form->BitEdicaoClick(form->BitEdicao);
  EXPECT_EQ(form->EditSenha->Text(), "");
  ASSERT_EQ(catcher.Texts.size(), 1u);
  EXPECT_EQ(catcher.Texts[0],
            " Faltam arquivos de modelos de dados para edi\xE7\xE3o do layout \n\n" +
                form->Configuracoes.PastaMOD);
  for (TTirvaneDataSet* tabela : {Dm.DSCabec, Dm.DSDetalhe}) {
    EXPECT_EQ(tabela->TableName(), "");
    EXPECT_EQ(tabela->DatabaseName(), "");
    EXPECT_FALSE(tabela->Active());
  }
}

// The designer opens modally over the datasets open on the model tables; a slip packet dropped
// meanwhile prints, a report job waits for the next pass, and closing the designer closes the
// tables and clears their names.
TEST_F(RelatorioJob, EditingOpensTheDesignerOverTheModelTablesWhileSlipsPrintAndReportJobsWait) {
  auto form = Form();
  Deposita("_modcab.dbf", {"P", ""});
  fs::rename(Box.Inbox + "det1.dbf", Box.Inbox + "_moddet.dbf");
  form->Trabalhos().Relatorio().vdxReport->LoadFromFile(Modelo);
  form->Trabalhos().Relatorio().vdxReport->IniFile = Box.Root + "designer.ini";
  bool abertas = false;
  bool relatorioVazio = false;
  std::string janelaAberta;
  bool esperou = false;
  bool boletoImpresso = false;
  WhenModalAppears([&](QWidget* janela) {
    abertas = Dm.DSCabec->Active() && Dm.DSDetalhe->Active();
    janelaAberta = janela->objectName().toStdString();
    TServiceSandbox::WriteFile(Box.Inbox + "a4_meio.xml",
                               pacoteboleto::Pacote({{{"Gera_PDF", "S"}}}));
    PassaAteAssentar(*form);
    boletoImpresso = TServiceSandbox::Exists(PastaPdf + "a4_meio.pdf");
    relatorioVazio = form->Trabalhos().Relatorio().vdxReport->FindObject("Page1") &&
                     form->Trabalhos().Relatorio().vdxReport->FindObject("Data") &&
                     form->Trabalhos().Relatorio().vdxReport->GetPagesCount() == 2;
    Deposita("_rel1.dbf", {"P", Saida + "depois.pdf"});
    PassaAteAssentar(*form);
    esperou = TServiceSandbox::Exists(Box.Inbox + "_rel1.dbf");
    janela->close();
  });
  form->BitEdicaoClick(form->BitEdicao);
  EXPECT_TRUE(abertas);
  EXPECT_EQ(janelaAberta, "vdxDesignerForm");
  EXPECT_TRUE(relatorioVazio);
  EXPECT_TRUE(boletoImpresso);
  EXPECT_TRUE(esperou);
  EXPECT_EQ(form->Trabalhos().Relatorio().vdxReport->Designer(), nullptr);
  for (TTirvaneDataSet* tabela : {Dm.DSCabec, Dm.DSDetalhe}) {
    EXPECT_FALSE(tabela->Active());
    EXPECT_EQ(tabela->TableName(), "");
    EXPECT_EQ(tabela->DatabaseName(), "");
  }
  PassaAteAssentar(*form);
  EXPECT_EQ(form->Trabalhos().Falhas(), 0);
  EXPECT_TRUE(TServiceSandbox::Exists(Saida + "depois.pdf"));
}

// The template being edited has no file of its own: the designer's open and save dialogs start
// in the template folder, not where the service was started; the folders are the designer's for
// this edit only.
TEST_F(RelatorioJob, EditingStartsTheDesignersFileDialogsInTheTemplateFolder) {
  auto form = Form();
  Deposita("_modcab.dbf", {"P", ""});
  fs::rename(Box.Inbox + "det1.dbf", Box.Inbox + "_moddet.dbf");
  form->Trabalhos().Relatorio().vdxReport->IniFile = Box.Root + "designer.ini";
  TStartFolderUi ui;
  ui.Answers.assign(2, {mrCancel});
  WhenModalAppears([&](QWidget* janela) {
    auto* designer = dynamic_cast<TvdxDesignerForm*>(janela);
    if (designer) {
      designer->OpenReportFile("", false);
      designer->SaveReportFile(true, false);
    }
    janela->close();
  });
  form->BitEdicaoClick(form->BitEdicao);
  EXPECT_EQ(ui.Started,
            (std::vector<std::string>{form->Configuracoes.PastaMOD, form->Configuracoes.PastaMOD}));
  EXPECT_EQ(DesignerComponent(), nullptr);
}

// On a desktop the generator's preview window shows the report; the export waits for no one and
// the tables go once the window is closed.
TEST_F(RelatorioJob, WithVisualizarTheReportIsPreviewedInsteadOfExported) {
  Configura(true);
  auto form = Form();
  Deposita("_rel1.dbf", {"P", Saida + "nao.pdf"});
  bool previa = false;
  WhenModalAppears([&](QWidget* janela) {
    previa = Dm.DSCabec->Active();
    janela->close();
  });
  PassaAteAssentar(*form);
  EXPECT_TRUE(previa);
  EXPECT_EQ(form->Trabalhos().Falhas(), 0);
  EXPECT_FALSE(TServiceSandbox::Exists(Saida + "nao.pdf"));
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "_rel1.dbf"));
  EXPECT_FALSE(Dm.DSCabec->Active());
}

// The executable, headless, for one pass with Visualizar: the preview becomes a PDF.
TEST_F(RelatorioJob, HeadlessThePreviewIsWrittenAsAPdf) {
  Box.PlaceExecutable();
  Configura(true);
  auto form = Form();
  Deposita("_rel1.dbf", {"P", Saida + "nao.pdf"});
  form.reset();
  std::string log;
  EXPECT_EQ(Box.RunService("", "--headless --once", log), 0) << log;
  const std::string pdf = PastaPdf + "_rel1_visualizacao.pdf";
  EXPECT_TRUE(Contains(log, " _rel1.dbf: visualiza\xC3\xA7\xC3\xA3o gravada em " + pdf + "\n"))
      << log;
  EXPECT_TRUE(Contains(Texto("pdftotext '" + pdf + "' -"), Valores[2]));
  EXPECT_FALSE(TServiceSandbox::Exists(Saida + "nao.pdf"));
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "_rel1.dbf"));
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "det1.dbf"));
}

// ---------------------------------------------------------------------------------------------
// The executable, headless, on jobs that would reach beyond their folders, run for ever or run
// on tables not yet whole

// Templates live in mod/, apart from the input folder; the executable polls each second.
class RelatorioConfinado : public RelatorioJob {
protected:
  RelatorioConfinado() {
    PastaMod = Box.Root + "mod/";
    fs::create_directories(PastaMod);
    Box.PlaceExecutable();
    Box.WriteSettings(Box.Inbox, false, "1", PastaPdf, PastaMod);
    Modelos = Form();
    Bom = PastaMod + "bom.vd3";
    GravaModelo(*Modelos, Bom);
  }

  // A job of the good template into saida/<nome>.pdf, over det1.dbf.
  void DepositaBom(const std::string& nome) {
    Deposita(nome + ".dbf", {"P", Saida + nome + ".pdf", Bom});
  }

  // Runs one pass of the executable, killed should a job hang it.
  int UmaPassagem(std::string& log) const {
    return Box.RunService("timeout -s KILL 300", "--headless --once", log);
  }

  std::string PastaMod;
  std::string Bom;
  std::unique_ptr<TFPrincipal> Modelos;
};

// Each hostile job is kept as "_err_" with a line that names the file and the rule, and reads or
// writes nothing outside the job's folders; the good job of the same pass is done.
TEST_F(RelatorioConfinado, JobsReachingBeyondTheirFoldersAreKeptWithTheirReasons) {
  const std::string fora = Box.Root + "fora/";
  const std::string vitima = Box.Root + "vitima/";
  for (const std::string& pasta : {fora, vitima}) fs::create_directories(pasta);
  GravaModelo(*Modelos, fora + "modelo.vd3");
  fs::create_symlink(fora + "modelo.vd3", PastaMod + "atalho.vd3");
  ASSERT_EQ(::mkfifo((PastaMod + "fila.vd3").c_str(), 0644), 0);
  const std::string segredo = Box.Root + "segredo.txt";
  std::ofstream(segredo) << "segredo";
  TServiceSandbox::WriteFile(vitima + "vitima.dbf", "vitima");
  const auto comScript = [&](const std::string& arquivo, const std::string& corpo) {
    GravaModelo(
        *Modelos, PastaMod + arquivo,
        "var s: TStringList;\r\nbegin\r\n  s := TStringList.Create;\r\n  s.Text := 'x';\r\n  " +
            corpo + "\r\nend.");
    return PastaMod + arquivo;
  };
  const struct {
    const char* Nome;
    TJob Job;
    std::string Motivo;
  } casos[] = {
      {"_rel1",
       {"P", Saida + "1.pdf", fora + "modelo.vd3", ""},
       "n\xC3\xA3o est\xC3\xA1 na pasta de modelos " + PastaMod},
      {"_rel2",
       {"P", Saida + "2.pdf", Modelo, ""},
       Modelo + " n\xC3\xA3o est\xC3\xA1 na pasta de modelos"},
      {"_rel3",
       {"P", Saida + "3.pdf", PastaMod + "atalho.vd3", ""},
       "n\xC3\xA3o est\xC3\xA1 na pasta de modelos"},
      {"_rel4",
       {"P", Saida + "4.pdf", Bom, "../vitima/vitima.dbf"},
       "n\xC3\xA3o est\xC3\xA1 na pasta de entrada " + Box.Inbox},
      {"_rel5",
       {"P", "/dev/null", Bom, ""},
       "/dev/null existe e n\xC3\xA3o \xC3\xA9 um arquivo comum"},
      {"_rel6", {"P", Box.Root + "nenhuma/6.pdf", Bom, ""}, "nenhuma/6.pdf n\xC3\xA3o existe"},
      {"_rel7", {"P", Saida + "7.pdf", PastaMod + "fila.vd3", ""}, "deve ser um arquivo comum"},
      {"_rel8",
       {"P", Saida + "8.pdf", comScript("le.vd3", "s.LoadFromFile('" + segredo + "');"), ""},
       "n\xC3\xA3o pode ler " + segredo},
      {"_rel9",
       {"P", Saida + "9.pdf", comScript("grava.vd3", "s.SaveToFile('" + Bom + "');"), ""},
       "n\xC3\xA3o pode gravar " + Bom},
      {"_rel10",
       {"P", Saida + "10.pdf",
        comScript("lefila.vd3", "s.LoadFromFile('" + PastaMod + "fila.vd3');"), ""},
       "It is not a regular file"},
  };
  for (const auto& c : casos) Deposita(std::string(c.Nome) + ".dbf", c.Job);
  // The good template asks for a file outside the folders: the script must not learn of it.
  GravaModelo(*Modelos, Bom, "", "PascalScript", segredo);
  const std::string bomAntes = TServiceSandbox::ReadFile(Bom);
  DepositaBom("_relbom");
  std::string log;
  EXPECT_EQ(UmaPassagem(log), 1) << log;
  for (const auto& c : casos) {
    const std::string nome = std::string(c.Nome) + ".dbf";
    EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "_err_" + nome)) << nome << "\n" << log;
    EXPECT_TRUE(Contains(LinhasDe(log, nome), c.Motivo)) << nome << "\n" << log;
    if (c.Job.Saida != "/dev/null") {
      EXPECT_FALSE(TServiceSandbox::Exists(c.Job.Saida)) << nome;
    }
  }
  EXPECT_TRUE(Contains(LinhasDe(log, "_relbom.dbf"), "conclu")) << log;
  const std::string texto = Texto("pdftotext '" + Saida + "_relbom.pdf' -");
  EXPECT_TRUE(Contains(texto, Valores[1])) << texto;
  EXPECT_TRUE(Contains(texto, "arquivo nao")) << texto;
  EXPECT_EQ(TServiceSandbox::ReadFile(vitima + "vitima.dbf"), "vitima");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(TServiceSandbox::ReadFile(Bom), bomAntes);
}

// A template whose script never ends is stopped at Limite_Rel, between two statements, whether
// its loop has a body or not; the job is kept and the next one runs.
TEST_F(RelatorioConfinado, AnEndlessScriptIsStoppedAtTheLimitAndTheNextJobRuns) {
  Box.AddSetting("Limite_Rel", "5");
  const struct {
    const char* Linguagem;
    const char* Script;
  } casos[] = {
      {"PascalScript", "begin\r\n  while True do begin end;\r\nend."},
      {"JScript", "var i = 0;\r\nwhile (true) { i = i + 1; }"},
      {"JScript", "while (true) {}"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.Linguagem) + ": " + c.Script);
    GravaModelo(*Modelos, PastaMod + "laco.vd3", c.Script, c.Linguagem);
    Deposita("_rel1.dbf", {"P", Saida + "laco.pdf", PastaMod + "laco.vd3", ""});
    DepositaBom("_rel2");
    std::string log;
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(UmaPassagem(log), 1) << log;
    const auto duracao = std::chrono::steady_clock::now() - inicio;
    EXPECT_GE(duracao, std::chrono::seconds(5));
    EXPECT_TRUE(Contains(LinhasDe(log, "_rel1.dbf"), "passou do limite de 5 s")) << log;
    EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "_err__rel1.dbf"));
    EXPECT_TRUE(TServiceSandbox::Exists(Saida + "_rel2.pdf")) << log;
    EXPECT_FALSE(TServiceSandbox::Exists(Saida + "laco.pdf"));
    fs::remove(Box.Inbox + "_err__rel1.dbf");
    fs::remove(Saida + "_rel2.pdf");
  }
}

// A job whose pages are made at once but take long to export (each page full of pictures, each
// of them encoded anew) is stopped at the limit at its next page instead of after the last: it
// is kept within seconds, and no file, whole or partial, takes the output's name.
TEST_F(RelatorioConfinado, ALongExportIsStoppedAtTheLimitAndLeavesNoFile) {
  Box.AddSetting("Limite_Rel", "3");
  const std::string longo = PastaMod + "longo.vd3";
  {
    TvdxReport modelo(nullptr);
    auto* page = new TvdxReportPage(&modelo);
    page->CreateUniqueName();
    auto* banda = new TvdxMasterData(page);
    banda->CreateUniqueName();
    banda->SetBounds(0, 20, page->Width(), 900);
    banda->SetRowCount(400);
    for (int i = 0; i < 10; i++) {
      auto* figura = new TvdxPictureView(banda);
      figura->CreateUniqueName();
      figura->SetBounds(0, 0, 700, 900);
    }
    modelo.SaveToFile(longo);
  }
  Deposita("_rel1.dbf", {"P", Saida + "longo.pdf", longo, ""});
  DepositaBom("_rel2");
  std::string log;
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(UmaPassagem(log), 1) << log;
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(20));
  EXPECT_TRUE(Contains(LinhasDe(log, "_rel1.dbf"), "passou do limite de 3 s")) << log;
  EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "_err__rel1.dbf"));
  EXPECT_TRUE(TServiceSandbox::Exists(Saida + "_rel2.pdf")) << log;
  std::vector<std::string> saidas;
  for (const auto& entry : fs::directory_iterator(Saida))
    saidas.push_back(entry.path().filename().string());
  EXPECT_EQ(saidas, std::vector<std::string>{"_rel2.pdf"});
}

// Without a limit, SIGTERM stops the endless script within seconds and hands the job back; a job
// whose service is killed three times is kept instead of being taken a fourth time.
TEST_F(RelatorioConfinado, AnEndlessJobEndsBySignalAndIsKeptAfterThreeDeaths) {
  Box.AddSetting("Limite_Rel", "0");
  GravaModelo(*Modelos, PastaMod + "laco.vd3", "begin\r\n  while True do begin end;\r\nend.");
  Deposita("_rel1.dbf", {"P", Saida + "laco.pdf", PastaMod + "laco.vd3", ""});
  const auto reservado = [&](pid_t pid) {
    return Box.Inbox + "_trab_" + std::to_string(pid) + "__rel1.dbf";
  };
  {
    TService service(Box, "");
    ASSERT_TRUE(thread_tools::PumpMainThreadUntil([&] {
      return TServiceSandbox::Exists(reservado(service.Pid));
    })) << service.Log();
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(service.Stop(SIGTERM), 0) << service.Log();
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
    EXPECT_TRUE(Contains(service.Log(), "_rel1.dbf: interrompido; arquivo devolvido como " +
                                            Box.Inbox + "_rel1.dbf"))
        << service.Log();
    EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "_rel1.dbf"));
  }
  for (int morte = 1; morte <= 3; ++morte) {
    TService service(Box, "");
    ASSERT_TRUE(thread_tools::PumpMainThreadUntil([&] {
      return TServiceSandbox::Exists(reservado(service.Pid));
    })) << morte
        << "\n"
        << service.Log();
    EXPECT_EQ(service.Stop(SIGKILL), 128 + SIGKILL);
  }
  std::string log;
  EXPECT_EQ(UmaPassagem(log), 1) << log;
  EXPECT_TRUE(Contains(LinhasDe(log, "_rel1.dbf"), "morreu 3 vezes")) << log;
  EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "_err__rel1.dbf")) << log;
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + ".quelvimo.retomadas"));
}

// A detail table still being written is waited for (the job runs whole once its writer closed
// it); one cut short is kept with the count its header promised.
TEST_F(RelatorioConfinado, ADetailTableWrittenSlowlyOrCutShortIsNeverReportedDone) {
  const auto tabela = [&](const std::string& nome, int linhas, int pausa, int corte) {
    return "import dbf, os, time\n"
           "d = dbf.Table('" +
           Box.Inbox + nome +
           "', 'NOME C(20); VALOR N(10,2)', "
           "dbf_type='db3', codepage='cp850')\n"
           "d.open(dbf.READ_WRITE)\n"
           "for i in range(" +
           std::to_string(linhas) +
           "):\n"
           "    d.append(('L%04d' % i, i))\n"
           "    if i == " +
           std::to_string(pausa) +
           ":\n"
           "        open('" +
           Box.Work +
           "escrevendo', 'w').close()\n"
           "        while os.path.exists('" +
           Box.Work +
           "hold'): time.sleep(0.01)\n"
           "d.close()\n" +
           (corte < 0 ? std::string()
                      : "h = d._meta.header.start\n"
                        "r = d._meta.header.record_length\n"
                        "os.truncate('" +
                            Box.Inbox + nome + "', h + r * " + std::to_string(corte) + ")\n");
  };
  std::ofstream(Box.Root + "curta.py") << tabela("curta.dbf", 1000, -1, 244);
  int status = -1;
  ASSERT_EQ((RunTool("/usr/bin/python3 '" + Box.Root + "curta.py' 2>&1", status), status), 0);
  Deposita("_rel1.dbf", {"P", Saida + "curta.pdf", Bom, "curta.dbf"});
  std::string log;
  EXPECT_EQ(UmaPassagem(log), 1) << log;
  EXPECT_TRUE(Contains(LinhasDe(log, "_rel1.dbf"),
                       "curta.dbf: the table holds 244 records, its header says 1000"))
      << log;
  EXPECT_FALSE(Contains(log, "conclu")) << log;
  EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "_err__rel1.dbf"));
  EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "curta.dbf"));
  EXPECT_FALSE(TServiceSandbox::Exists(Saida + "curta.pdf"));

  std::ofstream(Box.Root + "lenta.py") << tabela("lenta.dbf", 400, 109, -1);
  Box.Hold(true);
  const std::string escritor =
      "/usr/bin/python3 '" + Box.Root + "lenta.py' >'" + Box.Root + "lenta.log' 2>&1 &";
  ASSERT_EQ(std::system(escritor.c_str()), 0);
  ASSERT_TRUE(thread_tools::PumpMainThreadUntil(
      [&] { return TServiceSandbox::Exists(Box.Work + "escrevendo"); }));
  Deposita("_rel2.dbf", {"P", Saida + "lenta.pdf", Bom, "lenta.dbf"});
  TFolderLooks passagens(Box.Inbox);
  TService service(Box, "");
  ASSERT_TRUE(thread_tools::PumpMainThreadUntil([&] { return passagens.Count() > 6; }))
      << service.Log();
  EXPECT_FALSE(TServiceSandbox::Exists(Saida + "lenta.pdf")) << service.Log();
  EXPECT_FALSE(Contains(service.Log(), "_rel2.dbf")) << service.Log();
  Box.Hold(false);
  ASSERT_TRUE(thread_tools::PumpMainThreadUntil([&] {
    return Contains(service.Log(), "_rel2.dbf: relat\xC3\xB3rio conclu");
  })) << service.Log()
      << TServiceSandbox::ReadFile(Box.Root + "lenta.log");
  EXPECT_EQ(service.Stop(SIGTERM), 0);
  EXPECT_EQ(Occurrences(Texto("pdftotext '" + Saida + "lenta.pdf' -"), "L0"), 400);
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "lenta.dbf"));
}

// Headless, a template's dialog page answers OK with its stored values, and the report's script
// may make a form of its own: the template is read, run and exported as on a desktop.
TEST_F(RelatorioJob, AHeadlessServiceRunsATemplateWithADialogPageAndAScriptForm) {
  Box.PlaceExecutable();
  {
    auto form = Form();
    GravaModelo(*form, Modelo,
                "var f: TForm;\r\nbegin\r\n  f := TForm.Create(nil); f.Caption := 'Pedido'; "
                "f.Free;\r\nend.",
                "PascalScript", "", true);
  }
  Deposita("_rel1.dbf", {"P", Saida + "dialogo.pdf"});
  std::string log;
  EXPECT_EQ(Box.RunService("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",
                           "--headless --once", log),
            0)
      << log;
  EXPECT_TRUE(Contains(log, " Form: DialogPage1 -> OK\n")) << log;
  EXPECT_TRUE(Contains(log, " _rel1.dbf: relat\xC3\xB3rio conclu")) << log;
  EXPECT_TRUE(Contains(Texto("pdftotext '" + Saida + "dialogo.pdf' -"), Valores[1])) << log;
}

// Without its window side's module, or with one cut short (a copy that stopped, a full disk),
// the service says so and fails the job that needed it, and goes on: a cut module is refused
// before it is mapped, never taking the process down with the job claimed.
TEST_F(RelatorioJob, AHeadlessServiceWithoutItsWholeWindowModuleFailsTheJobThatNeedsIt) {
  {
    auto form = Form();
    GravaModelo(*form, Modelo, "begin end.", "PascalScript", "", true);
  }
  const std::string modulo = fs::path(QUELVIMO_JANELA).filename();
  const std::string inteiro = ReadFileBytes(QUELVIMO_JANELA);
  // Missing; its ELF header alone; half of it; all but its last byte.
  for (const int64_t tamanho :
       {int64_t(-1), int64_t(64), int64_t(inteiro.size() / 2), int64_t(inteiro.size() - 1)}) {
    SCOPED_TRACE(tamanho);
    Box.PlaceExecutable(false);
    if (tamanho >= 0)
      std::ofstream(Box.App + modulo, std::ios::binary) << inteiro.substr(0, size_t(tamanho));
    fs::remove(Box.Inbox + "_err__rel1.dbf");
    Deposita("_rel1.dbf", {"P", Saida + "dialogo.pdf"});
    std::string log;
    EXPECT_EQ(Box.RunService("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",
                             "--headless --once", log),
              1)
        << log;
    EXPECT_TRUE(Contains(log, "/" + modulo + " could not be loaded: ")) << log;
    EXPECT_TRUE(Contains(log, " _rel1.dbf: arquivo guardado como ")) << log;
    EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "_err__rel1.dbf")) << log;
    EXPECT_FALSE(TServiceSandbox::Exists(Saida + "dialogo.pdf")) << log;
    fs::remove(Box.App + modulo);
  }
}

// A template whose title holds a picture, a barcode and a memo turned by 45 degrees: what every
// output kind draws.
void GravaModeloComFiguras(TFPrincipal& form, const std::string& arquivo) {
  TvdxReport modelo(nullptr);
  modelo.DataSets()->Add(form.Trabalhos().Relatorio().vdxDBDataset);
  auto* page = new TvdxReportPage(&modelo);
  page->CreateUniqueName();
  auto* titulo = new TvdxReportTitle(page);
  titulo->CreateUniqueName();
  titulo->SetBounds(0, 20, page->Width(), 200);
  TBitmap logo;
  logo.SetSize(16, 16);
  logo.Canvas().Brush().SetColor(clBlue);
  logo.Canvas().FillRect({0, 0, 16, 16});
  auto* figura = new TvdxPictureView(titulo);
  figura->SetName("Logo");
  figura->SetBounds(0, 0, 16, 16);
  figura->Picture()->SetGraphic(&logo);
  auto* codigo = new TvdxBarCodeView(titulo);
  codigo->SetName("Codigo");
  codigo->SetBounds(40, 0, 120, 60);
  auto* carimbo = new TvdxMemoView(titulo);
  carimbo->SetName("Carimbo");
  carimbo->SetBounds(200, 0, 250, 180);
  carimbo->SetRotation(45);
  carimbo->SetText(u"PAGO");
  auto* mestre = new TvdxMasterData(page);
  mestre->CreateUniqueName();
  mestre->SetBounds(0, 240, page->Width(), 20);
  mestre->SetDataSet(form.Trabalhos().Relatorio().vdxDBDataset);
  auto* memo = new TvdxMemoView(mestre);
  memo->CreateUniqueName();
  memo->SetBounds(0, 0, 300, 20);
  memo->SetText(u"[vdxDBDataset1.\"TITULO\"]");
  modelo.SaveToFile(arquivo);
}

// Without its window side's module nothing can draw the pictures: a job of every kind fails,
// keeps its tables and writes no output, rather than passing a document without them for the
// whole report.
TEST_F(RelatorioJob, WithoutItsWindowModuleAReportWithPicturesFailsInEveryKind) {
  Box.PlaceExecutable(false);
  {
    auto form = Form();
    GravaModeloComFiguras(*form, Modelo);
  }
  const std::pair<const char*, const char*> tipos[] = {
      {"P", "figuras.pdf"}, {"W", "figuras.rtf"}, {"E", "figuras.xls"}};
  for (const auto& [tipo, arquivo] : tipos) {
    SCOPED_TRACE(tipo);
    Deposita("_rel1.dbf", {tipo, Saida + arquivo});
    std::string log;
    EXPECT_EQ(Box.RunService("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",
                             "--headless --once", log),
              1)
        << log;
    EXPECT_TRUE(Contains(log, "This program has no painting backend")) << log;
    EXPECT_TRUE(Contains(log, " _rel1.dbf: arquivo guardado como ")) << log;
    EXPECT_FALSE(Contains(log, "relat\xC3\xB3rio gravado")) << log;
    EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "det1.dbf")) << log;
    EXPECT_FALSE(TServiceSandbox::Exists(Saida + arquivo)) << log;
    for (const auto& entry : fs::directory_iterator(Saida))
      ADD_FAILURE() << "left in the output folder: " << entry.path();
    for (const auto& entry : fs::directory_iterator(Box.Inbox))
      if (entry.path().filename().string().starts_with("_err_")) fs::remove(entry.path());
  }
}

// ---------------------------------------------------------------------------------------------
// Printing, against the private print server (CTest entry service_printing_tests)

class ServicePrintingRelatorio : public RelatorioJob {
protected:
  void SetUp() override {
    const char* dir = std::getenv("QUELVIMO_CUPS_TEST_DIR");
    if (!dir || !UseTestPrintServer(dir))
      GTEST_SKIP() << "no test print server: run service_printing_tests";
  }
};

// A printed report leaves the file its output name names alone: it writes none there.
TEST_F(ServicePrintingRelatorio, OtherKindsPrintOneJobOnTheQueue) {
  auto form = Form();
  TMessageBoxCatcher catcher;
  const std::string guardado = Saida + "guardado.pdf";
  std::ofstream(guardado) << "%PDF-1.4 do usuario";
  for (const char* tipo : {"p", ""}) {
    for (const char* impressora : {"pdf", ""}) {
      const size_t antes = TestPrintJobs("pdf").size();
      Deposita("_rel1.dbf", {tipo, guardado, "", "det1.dbf", impressora});
      PassaAteAssentar(*form);
      EXPECT_TRUE(catcher.Texts.empty()) << catcher.Texts.back();
      EXPECT_EQ(TestPrintJobs("pdf").size(), antes + 1)
          << "'" << tipo << "' '" << impressora << "'";
      EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "_rel1.dbf"));
      EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "det1.dbf"));
      EXPECT_EQ(ReadFileBytes(guardado), "%PDF-1.4 do usuario");
    }
  }
}

// The executable, headless: a printer the list lacks leaves the current one in use, named in the
// log.
TEST_F(ServicePrintingRelatorio, APrinterNotListedIsLoggedWithThePrinterUsed) {
  Box.PlaceExecutable();
  auto form = Form();
  Deposita("_rel1.dbf", {"", "", "", "det1.dbf", "nenhuma"});
  form.reset();
  const size_t antes = TestPrintJobs("pdf").size();
  std::string log;
  EXPECT_EQ(Box.RunService("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PRINTER=pdf",
                           "--headless --once", log),
            0)
      << log;
  EXPECT_TRUE(Contains(log,
                       " _rel1.dbf: a impressora 'nenhuma' n\xC3\xA3o est\xC3\xA1 na lista; "
                       "impresso em 'pdf'\n"))
      << log;
  EXPECT_EQ(TestPrintJobs("pdf").size(), antes + 1) << log;
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "_rel1.dbf"));
}

// Whether the process pid has mapped a file whose path holds part.
bool Mapeou(pid_t pid, const std::string& part) {
  std::ifstream mapas("/proc/" + std::to_string(pid) + "/maps");
  for (std::string linha; std::getline(mapas, linha);)
    if (Contains(linha, part)) return true;
  return false;
}

// The headless service loads no window system (its window side's module, with Qt's GUI library
// and platform plugin) for a text job, a slip packet into its PDF, a report exported as a PDF and
// a report printed, which goes out as the PDF export writes it; the first report whose pictures
// must be drawn loads it, and prints.
TEST_F(ServicePrintingRelatorio, AHeadlessServiceSetsUpTheWindowSystemOnlyWhenItPaints) {
  Box.PlaceExecutable();
  Box.InstallTarvolet();
  const std::string figuras = Box.Inbox + "figuras.vd3";
  GravaModeloComFiguras(*Form(), figuras);
  Box.WriteSettings(Box.Inbox, false, "1", PastaPdf);
  TServiceSandbox::WriteFile(Box.Inbox + "r001.txt", "texto");
  TServiceSandbox::WriteFile(Box.Inbox + "a4_lote.xml", pacoteboleto::Pacote({{}}));
  Deposita("_rel1.dbf", {"P", Saida + "relatorio.pdf"});
  TService service(Box, "PRINTER=pdf");
  ASSERT_TRUE(thread_tools::PumpMainThreadUntil([&] {
    return Contains(service.Log(), " _rel1.dbf: relat\xC3\xB3rio conclu") &&
           Contains(service.Log(), " r001.txt: impresso; arquivo apagado") &&
           Contains(service.Log(), " a4_lote.xml: PDF gravado em ");
  })) << service.Log();
  EXPECT_TRUE(TServiceSandbox::Exists(Saida + "relatorio.pdf"));
  EXPECT_TRUE(TServiceSandbox::Exists(PastaPdf + "a4_lote.pdf")) << service.Log();
  EXPECT_FALSE(Mapeou(service.Pid, "libQt6Gui")) << service.Log();

  const size_t antes = TestPrintJobs("pdf").size();
  Deposita("_rel2.dbf", {"", "", "", "det1.dbf", "pdf"});
  ASSERT_TRUE(thread_tools::PumpMainThreadUntil([&] {
    return Contains(service.Log(), " _rel2.dbf: relat\xC3\xB3rio conclu");
  })) << service.Log();
  EXPECT_EQ(TestPrintJobs("pdf").size(), antes + 1) << service.Log();
  EXPECT_FALSE(Mapeou(service.Pid, "libQt6Gui")) << service.Log();

  Deposita("_rel3.dbf", {"", "", figuras, "det1.dbf", "pdf"});
  ASSERT_TRUE(thread_tools::PumpMainThreadUntil([&] {
    return Contains(service.Log(), " _rel3.dbf: relat\xC3\xB3rio conclu");
  })) << service.Log();
  EXPECT_EQ(TestPrintJobs("pdf").size(), antes + 2) << service.Log();
  EXPECT_TRUE(Mapeou(service.Pid, "libQt6Gui")) << service.Log();
  EXPECT_TRUE(Mapeou(service.Pid, "libqoffscreen")) << service.Log();
  EXPECT_EQ(service.Stop(SIGTERM), 0) << service.Log();
}

// A template whose detail band shows NOME beside the memo OBS, the band stretched to the memo's
// lines and split where a page ends.
void GravaModeloDeMemos(TFPrincipal& form, const std::string& arquivo) {
  TvdxReport modelo(nullptr);
  TTrabalhoRelatorio& relatorio = form.Trabalhos().Relatorio();
  modelo.DataSets()->Add(relatorio.vdxDBDataset);
  modelo.DataSets()->Add(relatorio.vdxDBDataset2);
  auto* page = new TvdxReportPage(&modelo);
  page->CreateUniqueName();
  auto* mestre = new TvdxMasterData(page);
  mestre->CreateUniqueName();
  mestre->SetBounds(0, 20, page->Width(), 20);
  mestre->SetDataSet(relatorio.vdxDBDataset);
  auto* detalhe = new TvdxDetailData(page);
  detalhe->CreateUniqueName();
  detalhe->SetBounds(0, 60, page->Width(), 20);
  detalhe->SetDataSet(relatorio.vdxDBDataset2);
  detalhe->Stretched = true;
  detalhe->AllowSplit = true;
  auto* nome = new TvdxMemoView(detalhe);
  nome->CreateUniqueName();
  nome->SetBounds(0, 0, 150, 20);
  nome->SetText(u"[vdxDBDataset2.\"NOME\"]");
  auto* obs = new TvdxMemoView(detalhe);
  obs->CreateUniqueName();
  obs->SetBounds(150, 0, 500, 20);
  obs->SetText(u"[vdxDBDataset2.\"OBS\"]");
  obs->StretchMode = smActualHeight;
  modelo.SaveToFile(arquivo);
}

// The executable prints a report whose memos run over a page: every line of every memo reaches
// the print server's output, on as many pages as the same report exported.
TEST_F(ServicePrintingRelatorio, EveryMemoLineOfAPrintedReportReachesThePrinter) {
  Box.PlaceExecutable();
  const std::string modelo = Box.Inbox + "memos.vd3";
  GravaModeloDeMemos(*Form(), modelo);
  std::vector<std::string> linhas{"Entrega na portaria", "Conferir a nota fiscal"};
  for (int n = 1; n <= 80; n++)
    linhas.push_back("Observa\xC3\xA7\xC3\xA3o " + std::to_string(n) + " do pedido");
  const std::string script = Box.Root + "memos.py";
  std::ofstream programa(script);
  programa << "import dbf\n";
  for (const char* tabela : {"memo1.dbf", "memo2.dbf"}) {
    programa << "t = dbf.Table('" << Box.Inbox << tabela
             << "', 'NOME C(20); OBS M', dbf_type='db3', codepage='cp850')\n"
             << "t.open(dbf.READ_WRITE)\nt.append(('Curta', '" << linhas[0] << "\\n"
             << linhas[1] << "'))\nt.append(('Longa', '";
    for (size_t n = 2; n < linhas.size(); n++) programa << linhas[n] << "\\n";
    programa << "'))\nt.close()\n";
  }
  programa.close();
  int status = -1;
  ASSERT_EQ((RunTool("/usr/bin/python3 '" + script + "' 2>&1", status), status), 0);
  fs::remove(script);
  Deposita("_rel1.dbf", {"", "", modelo, "memo1.dbf", "pdf"});
  Deposita("_rel2.dbf", {"P", Saida + "memos.pdf", modelo, "memo2.dbf"});
  const size_t antes = TestPrintJobs("pdf").size();
  std::string log;
  ASSERT_EQ(Box.RunService("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",
                           "--headless --once", log),
            0)
      << log;
  const std::vector<TTestPrintJob> jobs = TestPrintJobs("pdf");
  ASSERT_EQ(jobs.size(), antes + 1) << log;
  ASSERT_EQ(WaitForTestPrintJob("pdf", jobs.back().Id), "");
  const std::string impresso = std::string(std::getenv("QUELVIMO_CUPS_TEST_DIR")) + "/out/pdf.out";
  const std::string texto = Texto("pdftotext '" + impresso + "' -");
  for (const std::string& linha : linhas) EXPECT_TRUE(Contains(texto, linha + "\n")) << linha;
  const auto paginas = [](const std::string& pdf) {
    const std::string info = Texto("pdfinfo '" + pdf + "'");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
  };
  EXPECT_GT(paginas(impresso), 1) << texto;
  EXPECT_EQ(paginas(impresso), paginas(Saida + "memos.pdf"));
  for (const char* arquivo : {"_rel1.dbf", "memo1.dbf", "memo1.dbt", "_rel2.dbf", "memo2.dbf"})
    EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + arquivo)) << arquivo << log;
}

}  // namespace relatoriojob_test
