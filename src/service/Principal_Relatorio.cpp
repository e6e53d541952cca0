// The report job: a header table "_rel*.dbf" names a template, a detail table, an output kind
// and a printer; the template runs in the report generator over both tables and is previewed,
// exported or printed. Both tables are deleted only once the output succeeded: a job whose
// template, data or output fails is kept by the polling pass ("_err_" + the header's name, the
// detail table as it is) with the generator's or the dataset's message, and the next job runs.
#include <cerrno>
#include <cstring>

#include "dbase/TirvaneDataSet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/ui/UiService.h"
#include "report/engine/vdxPrinter.h"
#include "report/export/vdxExportBIFF.h"
#include "report/export/vdxExportPDF.h"
#include "report/export/vdxExportRTF.h"
#include "report/model/vdxBarcodeView.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxRes.h"
#include "service/DModule.h"
#include "service/Principal.h"

namespace principalrelatorio_detail {

constexpr const char* PadraoRelatorio = "_rel*.dbf";
constexpr const char* SemRegistros = "a tabela %s n\xE3o tem registros";
constexpr const char* ModeloInexistente = "o modelo de relat\xF3rio '%s' n\xE3o existe";
constexpr const char* ExportacaoFalhou = "n\xE3o foi poss\xEDvel gravar %s";
constexpr const char* ImpressaoFalhou = "o relat\xF3rio n\xE3o foi impresso (impressora %s)";
constexpr const char* ImpressoraDesconhecida =
    "a impressora '%s' n\xE3o est\xE1 na lista; impresso em '%s'";
constexpr const char* RelatorioGravado = "relat\xF3rio gravado em %s";
constexpr const char* RelatorioImpresso = "relat\xF3rio impresso em '%s'";
constexpr const char* VisualizacaoGravada = "visualiza\xE7\xE3o gravada em %s";
constexpr const char* RelatorioConcluido =
    "relat\xF3rio conclu\xED"
    "do; tabelas apagadas";

constexpr const char* ModeloCabecalho = "_modcab.dbf";
constexpr const char* ModeloDetalhe = "_moddet.dbf";
constexpr const char* FaltamModelos =
    " Faltam arquivos de modelos de dados para edi\xE7\xE3o do layout ";

template <typename T>
T* Cria(TComponent* owner, const char* name) {
  auto* component = new T(owner);
  component->SetName(name);
  return component;
}

}  // namespace principalrelatorio_detail

void TFPrincipal::CriaComponentesRelatorio() {
  vdxReport = principalrelatorio_detail::Cria<TvdxReport>(this, "vdxReport");
  vdxReport->DotMatrixReport = false;
  vdxReport->IniFile = "\\Software\\Vendarolixco";
  vdxReport->PreviewOptions()->Zoom = 1;
  vdxReport->PrintOptions()->Printer = "Default";
  vdxReport->ScriptLanguage = "PascalScript";
  vdxReport->ShowProgress = false;
  // A large job keeps its pages in a file instead of memory; the service runs unattended.
  vdxReport->EngineOptions()->UseFileCache = true;
  // The generator's errors fail the job (logged or shown by the polling pass) instead of
  // opening a box of their own; a template load keeps this setting.
  vdxReport->EngineOptions()->NewSilentMode = simSilent;
  vdxDBDataset = principalrelatorio_detail::Cria<TvdxDBDataset>(this, "vdxDBDataset");
  vdxDBDataset->SetUserName("vdxDBDataset1");
  vdxDBDataset2 = principalrelatorio_detail::Cria<TvdxDBDataset>(this, "vdxDBDataset2");
  vdxDBDataset2->SetUserName("vdxDBDataset2");
  for (TvdxDBDataset* link : {vdxDBDataset, vdxDBDataset2}) {
    link->CloseDataSource = false;
    link->BCDToCurrency = false;
  }
  vdxReport->DataSets()->Add(vdxDBDataset2);
  vdxReport->DataSets()->Add(vdxDBDataset);
  vdxBarCodeObject1 = principalrelatorio_detail::Cria<TvdxBarCodeObject>(this, "vdxBarCodeObject1");
  CriaFiltrosRelatorio();
}

void TFPrincipal::CriaFiltrosRelatorio() {
  vdxPDFExport1 = principalrelatorio_detail::Cria<TvdxPDFExport>(this, "vdxPDFExport1");
  vdxRTFExport1 = principalrelatorio_detail::Cria<TvdxRTFExport>(this, "vdxRTFExport1");
  vdxBIFFExport1 = principalrelatorio_detail::Cria<TvdxBIFFExport>(this, "vdxBIFFExport1");
  for (TvdxCustomExportFilter* filtro : std::initializer_list<TvdxCustomExportFilter*>{
           vdxPDFExport1, vdxRTFExport1, vdxBIFFExport1}) {
    filtro->ShowDialog = false;
    filtro->UseFileCache = true;
    filtro->ShowProgress = false;
    filtro->OverwritePrompt = false;
    filtro->DataOnly = false;
  }
  vdxPDFExport1->PrintOptimized = false;
  vdxPDFExport1->Outline = false;
  vdxPDFExport1->Background = false;
  vdxPDFExport1->HTMLTags = true;
  vdxPDFExport1->Quality = 100;
  vdxPDFExport1->Author = u"Vendarolix";
  vdxPDFExport1->Subject = u"Vendarolix PDF export";
  vdxPDFExport1->SetProtectionFlags({ePrint, eModify, eCopy, eAnnot});
  vdxPDFExport1->HideToolbar = false;
  vdxPDFExport1->HideMenubar = false;
  vdxPDFExport1->HideWindowUI = false;
  vdxPDFExport1->FitWindow = false;
  vdxPDFExport1->CenterWindow = false;
  vdxPDFExport1->PrintScaling = false;
  vdxRTFExport1->PictureType = gpPNG;
  vdxRTFExport1->Wysiwyg = true;
  vdxRTFExport1->Creator = u"Vendarolix";
  vdxRTFExport1->SuppressPageHeadersFooters = false;
  vdxRTFExport1->HeaderFooterMode = hfText;
  vdxRTFExport1->AutoSize = false;
  vdxBIFFExport1->SingleSheet = true;
  vdxBIFFExport1->SetRowHeightScale(1);
  vdxBIFFExport1->SetChunkSize(0);
  vdxBIFFExport1->GridLines = false;
  vdxBIFFExport1->Inaccuracy = 10;
  vdxBIFFExport1->FitPages = true;
  vdxBIFFExport1->Pictures = true;
  vdxBIFFExport1->SetParallelPages(0);
}

void TFPrincipal::LigaDados(TDM& dm) {
  FDM = &dm;
  vdxDBDataset->SetDataSet(dm.DSCabec);
  vdxDBDataset2->SetDataSet(dm.DSDetalhe);
}

// The five values of the header table's first record.
struct TFPrincipal::TCabecalhoRelatorio {
  std::string Arq_Det;
  std::string Mod_Rel;
  std::string Tipo_Exp;
  std::string Saida_Exp;
  std::string Nom_ImpWin;
};

// The scan waits while template editing holds the datasets: a job found then would fail on
// tables it cannot open.
void TFPrincipal::ImprimeRelat() {
  if (FEditandoModelo) return;
  ExecutaTrabalhos(principalrelatorio_detail::PadraoRelatorio,
                   [this](const std::string& nome, const std::string& reservado) {
                     ExecutaRelatorio(nome, reservado);
                   });
}

void TFPrincipal::ExecutaRelatorio(const std::string& nome, const std::string& reservado) {
  using namespace principalrelatorio_detail;
  TCabecalhoRelatorio cabecalho;
  try {
    cabecalho = AbreTabelas(nome, reservado);
    PreparaRelatorio(cabecalho);
    SaidaDoRelatorio(nome, cabecalho);
  } catch (...) {
    FechaTabelas();
    throw;
  }
  FechaTabelas();
  // A header table that stayed would run the job again on the next pass.
  if (!DeleteFile(reservado)) ErroDeArquivo("n\xE3o foi poss\xEDvel apagar", reservado, errno);
  if (!cabecalho.Arq_Det.empty()) DeleteFile(PastaBoleto + cabecalho.Arq_Det);
  Registra(nome, RelatorioConcluido);
}

TFPrincipal::TCabecalhoRelatorio TFPrincipal::AbreTabelas(const std::string& nome,
                                                          const std::string& reservado) {
  using namespace principalrelatorio_detail;
  TTirvaneDataSet& tabela = *FDM->DSCabec;
  tabela.SetDatabaseName(PastaBoleto);
  tabela.SetTableName(ExtractFileName(reservado));
  tabela.Open();
  tabela.First();
  if (tabela.Eof()) throw Exception(Format(SemRegistros, {PastaBoleto + nome}));
  TCabecalhoRelatorio cabecalho;
  cabecalho.Arq_Det = tabela.FieldByName("Arq_Det").AsString();
  cabecalho.Saida_Exp = Trim(tabela.FieldByName("Saida_Exp").AsString());
  cabecalho.Tipo_Exp = Trim(tabela.FieldByName("Tipo_Exp").AsString());
  cabecalho.Mod_Rel = tabela.FieldByName("Mod_Rel").AsString();
  cabecalho.Nom_ImpWin = tabela.FieldByName("Nom_ImpWin").AsString();
  if (!cabecalho.Arq_Det.empty()) {
    TTirvaneDataSet& detalhe = *FDM->DSDetalhe;
    detalhe.SetDatabaseName("");
    detalhe.SetTableName(PastaBoleto + cabecalho.Arq_Det);
    detalhe.Open();
  }
  vdxDBDataset->SetDataSet(&tabela);
  return cabecalho;
}

// A template that is missing, cannot be read or fails to run fails the job: a job must not
// vanish with nothing printed.
void TFPrincipal::PreparaRelatorio(const TCabecalhoRelatorio& cabecalho) {
  using namespace principalrelatorio_detail;
  const auto falha = [this] {
    return Exception(GlobalResources().Get("clErrors") + "\r\n" + vdxReport->Errors()->Text());
  };
  if (!vdxReport->LoadFromFile(cabecalho.Mod_Rel))
    throw Exception(Format(ModeloInexistente, {cabecalho.Mod_Rel}));
  if (vdxReport->Errors()->Count() > 0) throw falha();
  if (!cabecalho.Nom_ImpWin.empty()) vdxReport->PrintOptions()->Printer = cabecalho.Nom_ImpWin;
  vdxReport->PrintOptions()->ShowDialog = false;
  if (!vdxReport->PrepareReport(true)) throw falha();
}

void TFPrincipal::SaidaDoRelatorio(const std::string& nome, TCabecalhoRelatorio& cabecalho) {
  using namespace principalrelatorio_detail;
  if (Visualizar) {
    if (UiService().MayShowPreview(nome)) {
      vdxReport->ShowPreparedReport();
      return;
    }
    // Where nobody can look at a preview, it becomes a PDF beside the slips' previews.
    const std::string arquivo = NomeVisualizacao(nome);
    Exporta(*vdxPDFExport1, arquivo);
    Registra(nome, Format(VisualizacaoGravada, {arquivo}));
    return;
  }
  TvdxCustomExportFilter* filtro = nullptr;
  if (cabecalho.Tipo_Exp == "P") filtro = vdxPDFExport1;
  if (cabecalho.Tipo_Exp == "W") filtro = vdxRTFExport1;
  if (cabecalho.Tipo_Exp == "E") filtro = vdxBIFFExport1;
  // A printed report writes no file, so the file its output name names is left alone.
  if (!filtro) return ImprimeRelatorio(nome, cabecalho.Nom_ImpWin);
  cabecalho.Saida_Exp = Verifica_Nome_Saida(cabecalho.Saida_Exp);
  Exporta(*filtro, cabecalho.Saida_Exp);
  Registra(nome, Format(RelatorioGravado, {cabecalho.Saida_Exp}));
}

void TFPrincipal::Exporta(TvdxCustomExportFilter& filtro, const std::string& arquivo) {
  // The filters are the template designer's too: its preview's export must ask for a file of
  // its own instead of writing over this job's output.
  struct Esquece {
    TvdxCustomExportFilter& filtro;
    ~Esquece() { filtro.FileName.clear(); }
  } esquece{filtro};
  filtro.FileName = arquivo;
  if (!vdxReport->Export(&filtro))
    throw Exception(Format(principalrelatorio_detail::ExportacaoFalhou, {arquivo}));
}

// A printer the list does not hold leaves the current one in use, which the log names.
void TFPrincipal::ImprimeRelatorio(const std::string& nome, const std::string& impressora) {
  using namespace principalrelatorio_detail;
  if (!vdxReport->Print())
    throw Exception(Format(ImpressaoFalhou, {vdxReport->PrintOptions()->Printer}));
  const TvdxCustomPrinter* usada = GlobalPrinters().GetActivePrinter();
  const std::string nomeUsada = usada ? usada->PrinterName : std::string();
  if (!impressora.empty() && GlobalPrinters().IndexOfName(impressora) < 0)
    Application->Log(nome, Format(ImpressoraDesconhecida, {impressora, nomeUsada}));
  Registra(nome, Format(RelatorioImpresso, {nomeUsada}));
}

void TFPrincipal::FechaTabelas() {
  FDM->DSCabec->Close();
  FDM->DSDetalhe->Close();
}

std::string TFPrincipal::Verifica_Nome_Saida(const std::string& nome) {
  if (!FileExists(nome) || DeleteFile(nome)) return nome;
  const size_t corte = nome.size() < 4 ? 0 : nome.size() - 4;
  std::string livre = nome;
  for (int n = 2; FileExists(livre); ++n)
    livre = nome.substr(0, corte) + " (" + std::to_string(n) + ")" + nome.substr(corte);
  return livre;
}

void TFPrincipal::BitEdicaoClick(TObject*) {
  using namespace principalrelatorio_detail;
  EditSenha->SetText("");
  TTirvaneDataSet& cabecalho = *FDM->DSCabec;
  TTirvaneDataSet& detalhe = *FDM->DSDetalhe;
  FEditandoModelo = true;
  const auto fecha = [&] {
    cabecalho.Close();
    detalhe.Close();
    for (TTirvaneDataSet* tabela : {&cabecalho, &detalhe}) {
      tabela->SetTableName("");
      tabela->SetDatabaseName("");
    }
    FEditandoModelo = false;
  };
  try {
    for (TTirvaneDataSet* tabela : {&cabecalho, &detalhe}) tabela->SetDatabaseName(PastaMOD);
    cabecalho.SetTableName(ModeloCabecalho);
    detalhe.SetTableName(ModeloDetalhe);
    if (!FileExists(PastaMOD + ModeloCabecalho) || !FileExists(PastaMOD + ModeloDetalhe)) {
      fecha();
      Application->MessageBox(FaltamModelos, Application->Title(), MB_OK | MB_ICONERROR);
      return;
    }
    cabecalho.Open();
    detalhe.Open();
    vdxReport->Clear();
    vdxReport->DesignReport(true, false);
  } catch (...) {
    fecha();
    throw;
  }
  fecha();
}
