// Template editing: the report job's report and datasets, borrowed while a person edits the
// template over the model tables in the report designer; the report scan waits meanwhile.
#include "dbase/TirvaneDataSet.h"
#include "platform/rtl/Files.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "service/Principal.h"
#include "service/jobs/DModule.h"
#include "service/jobs/TrabalhoRelatorio.h"

using namespace report;

namespace principalrelatorio_detail {

constexpr const char* ModeloCabecalho = "_modcab.dbf";
constexpr const char* ModeloDetalhe = "_moddet.dbf";
constexpr const char* FaltamModelos =
    " Faltam arquivos de modelos de dados para edi\xE7\xE3o do layout ";

}  // namespace principalrelatorio_detail

void TFPrincipal::BitEdicaoClick(TObject*) {
  using namespace principalrelatorio_detail;
  TTrabalhoRelatorio& relatorio = FTrabalhos->Relatorio();
  TvdxReport* vdxReport = relatorio.vdxReport;
  const std::string& PastaMOD = Configuracoes.PastaMOD;
  EditSenha->SetText("");
  TTirvaneDataSet& cabecalho = *relatorio.Dados()->DSCabec;
  TTirvaneDataSet& detalhe = *relatorio.Dados()->DSDetalhe;
  relatorio.EditandoModelo = true;
  const auto fecha = [&] {
    cabecalho.Close();
    detalhe.Close();
    for (TTirvaneDataSet* tabela : {&cabecalho, &detalhe}) {
      tabela->SetTableName("");
      tabela->SetDatabaseName("");
    }
    relatorio.EditandoModelo = false;
  };
  try {
    // The designer may change the model tables, which a job's read-only opening left behind.
    for (TTirvaneDataSet* tabela : {&cabecalho, &detalhe}) {
      tabela->SetDatabaseName(PastaMOD);
      tabela->SetReadOnly(false);
    }
    cabecalho.SetTableName(ModeloCabecalho);
    detalhe.SetTableName(ModeloDetalhe);
    if (!FileExists(PastaMOD + ModeloCabecalho) || !FileExists(PastaMOD + ModeloDetalhe)) {
      fecha();
      // The box names the folder it looked in: the tables are missing there, not everywhere.
      Application->MessageBox(FaltamModelos + std::string("\n\n") + PastaMOD, Application->Title(),
                              MB_OK | MB_ICONERROR);
      return;
    }
    cabecalho.Open();
    detalhe.Open();
    vdxReport->Clear();
    // The cleared report has no file of its own, so the designer's open and save dialogs would
    // start wherever the service was started: the templates live in the template folder. A new
    // report still takes the printer's paper, as it does without these settings.
    TvdxDesigner pastas(nullptr);
    pastas.OpenDir = pastas.SaveDir = PastaMOD;
    const TvdxPrinterDefaults impressora = CurrentPrinterDefaults();
    pastas.DefaultPaperSize = impressora.PaperSize;
    pastas.DefaultOrientation = impressora.Orientation;
    // A person edits the template: the designer's previews show their errors.
    const TvdxSilentModeScope interativo(*vdxReport, simMessageBoxes);
    vdxReport->DesignReport(true, false);
  } catch (...) {
    fecha();
    throw;
  }
  fecha();
}
