// The report job: a header table "_rel*.dbf" names a template, a detail table, an output kind
// and a printer; the template runs in the report generator over both tables and is previewed,
// exported or printed. Both tables are deleted only once the output succeeded: a job whose
// template, data or output fails is kept by the polling pass ("_err_" + the header's name, the
// detail table as it is) with the generator's or the dataset's message, and the next job runs.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "dbase/TirvaneDataSet.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileAccess.h"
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
#include "script/qs_loophook.h"
#include "script/qs_script.h"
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

constexpr const char* ModeloForaDaPasta =
    "o modelo %s n\xE3o est\xE1 na pasta de modelos %s: um modelo s\xF3 \xE9 lido de l\xE1. "
    "Ponha o modelo na pasta de modelos e d\xEA esse caminho em Mod_Rel";
constexpr const char* DetalheForaDaPasta =
    "a tabela de detalhe %s n\xE3o est\xE1 na pasta de entrada %s: Arq_Det s\xF3 pode "
    "nomear uma tabela dessa pasta. Grave a tabela l\xE1 e d\xEA s\xF3 o seu nome em Arq_Det";
constexpr const char* SaidaNaoEhArquivo =
    "a sa\xED"
    "da %s existe e n\xE3o \xE9 um arquivo comum: um relat\xF3rio s\xF3 substitui um "
    "arquivo. D\xEA em Saida_Exp o caminho de um arquivo";
constexpr const char* SaidaSemPasta =
    "a pasta da sa\xED"
    "da %s n\xE3o existe: o servi\xE7o n\xE3o cria pastas. Crie a pasta ou corrija Saida_Exp";
constexpr const char* RegistrosNaoConferem = "%s: the table holds %d records, its header says %d";
constexpr const char* TempoExcedido =
    "o relat\xF3rio passou do limite de %d s (Limite_Rel em conf_bol.ini) e foi interrompido. "
    "Veja se o script do modelo termina, ou aumente o limite";
constexpr const char* AcessoRecusado =
    "o script do modelo n\xE3o pode %s %s: um modelo s\xF3 l\xEA da pasta de modelos, da pasta "
    "de entrada e da pasta tempor\xE1ria, e s\xF3 grava na pasta tempor\xE1ria";
// The files beside a table that go with it: memo files and a production index.
const char* const Acompanhantes[] = {".dbt", ".fpt", ".mdx", ".cdx"};

constexpr const char* ModeloCabecalho = "_modcab.dbf";
constexpr const char* ModeloDetalhe = "_moddet.dbf";
constexpr const char* FaltamModelos =
    " Faltam arquivos de modelos de dados para edi\xE7\xE3o do layout ";

// Raises when the header of a dBase table counts other records than its file holds: a table cut
// short, or one whose writer has not finished, must not print as a short report.
void ConfereRegistros(const std::string& arquivo, const std::string& mostrado) {
  unsigned char cabecalho[12] = {};
  std::ifstream tabela(AnsiToUtf8(arquivo), std::ios::binary);
  if (!tabela.read(reinterpret_cast<char*>(cabecalho), sizeof cabecalho)) return;
  const int64_t diz = int64_t(cabecalho[4]) | int64_t(cabecalho[5]) << 8 |
                      int64_t(cabecalho[6]) << 16 | int64_t(cabecalho[7]) << 24;
  const int64_t inicio = cabecalho[8] | cabecalho[9] << 8;
  const int64_t tamanhoRegistro = cabecalho[10] | cabecalho[11] << 8;
  const int64_t tamanho = FileSizeByName(arquivo);
  // A header the dataset cannot read is its to report.
  if (tamanhoRegistro == 0 || tamanho < inicio) return;
  // The end-of-file mark after the records is optional and shorter than a record.
  const int64_t tem = (tamanho - inicio) / tamanhoRegistro;
  if (tem != diz) throw Exception(Format(RegistrosNaoConferem, {mostrado, int(tem), int(diz)}));
}

bool Exportacao(const std::string& tipo) { return tipo == "P" || tipo == "W" || tipo == "E"; }

// The memo files and production index beside a table, as the folder names them.
std::vector<std::string> AcompanhantesDe(const std::string& tabela) {
  std::vector<std::string> arquivos;
  for (const char* extensao : Acompanhantes) {
    const std::string arquivo = FindFileIgnoringCase(ChangeFileExt(tabela, extensao));
    if (!arquivo.empty() && FileExists(arquivo)) arquivos.push_back(arquivo);
  }
  return arquivos;
}

// While a template loads and runs, the files its script (or anything it makes the generator
// do) opens must lie in the folders a job may read, and it may create or replace files only in
// the process's temporary folder.
class TDireitosDoModelo {
public:
  TDireitosDoModelo(std::vector<std::string> leitura, std::string escrita)
      : FLeitura(std::move(leitura)), FEscrita(std::move(escrita)), FAnterior(FileAccessCheck()) {
    SetFileAccessCheck(
        [this](const std::string& arquivo, bool grava) { Verifica(arquivo, grava); });
  }
  ~TDireitosDoModelo() { SetFileAccessCheck(FAnterior); }
  TDireitosDoModelo(const TDireitosDoModelo&) = delete;
  TDireitosDoModelo& operator=(const TDireitosDoModelo&) = delete;

private:
  void Verifica(const std::string& arquivo, bool grava) const {
    if (DentroDaPasta(arquivo, FEscrita)) return;
    if (!grava)
      for (const std::string& pasta : FLeitura)
        if (DentroDaPasta(arquivo, pasta)) return;
    throw Exception(Format(AcessoRecusado, {grava ? "gravar" : "ler", arquivo}));
  }

  std::vector<std::string> FLeitura;
  std::string FEscrita;
  TFileAccessCheck FAnterior;
};

// Stops a report run between two bands, its script at the next turn of a loop or the next
// statement, and its export or print at the next page, once the job's time is up or the end was
// asked for.
class TVigiaRelatorio {
public:
  TVigiaRelatorio(TvdxReport& report, int limite)
      : FReport(report),
        FLimite(limite),
        FFim(std::chrono::steady_clock::now() + std::chrono::seconds(limite)) {
    FReport.OnBeforePrint = [this](TvdxReportComponent*) { Verifica(); };
    FReport.OnProgress = [this](TvdxReport*, TvdxProgressType, int) { Verifica(); };
    FReport.Script()->OnRunLine = [this](TqsScript&, const std::string&, const std::string&) {
      Verifica();
    };
    SetScriptLoopHook([this](TqsScript& script) {
      Verifica();
      if (FReport.Terminated()) script.Terminate();
    });
  }
  ~TVigiaRelatorio() {
    SetScriptLoopHook(nullptr);
    FReport.Script()->OnRunLine = nullptr;
    FReport.OnProgress = nullptr;
    FReport.OnBeforePrint = nullptr;
  }
  TVigiaRelatorio(const TVigiaRelatorio&) = delete;
  TVigiaRelatorio& operator=(const TVigiaRelatorio&) = delete;

  // Raises for a run that was stopped: EInterrupcao for the end asked for, Exception past the
  // limit.
  void Conclui() const {
    VerificaTermino();
    if (FExcedido) throw Exception(Format(TempoExcedido, {FLimite}));
  }

private:
  void Verifica() {
    if (FReport.Terminated()) return;
    FExcedido = FLimite > 0 && std::chrono::steady_clock::now() >= FFim;
    if (FExcedido || TerminoPedido()) FReport.SetTerminated(true);
  }

  TvdxReport& FReport;
  int FLimite;
  std::chrono::steady_clock::time_point FFim;
  bool FExcedido = false;
};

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
    if (!Visualizar && Exportacao(cabecalho.Tipo_Exp)) ConfereSaida(cabecalho.Saida_Exp);
    const TVigiaRelatorio vigia(*vdxReport, Limite_Rel);
    try {
      PreparaRelatorio(cabecalho);
    } catch (...) {
      // A run that was stopped fails for that, whatever the generator made of the stop.
      vigia.Conclui();
      throw;
    }
    vigia.Conclui();
    try {
      SaidaDoRelatorio(nome, cabecalho);
    } catch (...) {
      // An output stopped at a page was not made; one made is the job done, and the end asked
      // for meanwhile waits for it.
      if (vdxReport->Terminated()) vigia.Conclui();
      throw;
    }
  } catch (...) {
    FechaTabelas();
    throw;
  }
  FechaTabelas();
  // A header table that stayed would run the job again on the next pass.
  if (!DeleteFile(reservado)) ErroDeArquivo("n\xE3o foi poss\xEDvel apagar", reservado, errno);
  std::vector<std::string> outros = AcompanhantesDe(PastaBoleto + nome);
  if (!cabecalho.Arq_Det.empty()) {
    const std::string detalhe = FindFileIgnoringCase(PastaBoleto + cabecalho.Arq_Det);
    DeleteFile(detalhe);
    for (const std::string& arquivo : AcompanhantesDe(detalhe)) outros.push_back(arquivo);
  }
  for (const std::string& arquivo : outros) DeleteFile(arquivo);
  Registra(nome, RelatorioConcluido);
}

TFPrincipal::TCabecalhoRelatorio TFPrincipal::AbreTabelas(const std::string& nome,
                                                          const std::string& reservado) {
  using namespace principalrelatorio_detail;
  ConfereRegistros(reservado, PastaBoleto + nome);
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
  if (!cabecalho.Arq_Det.empty()) AbreDetalhe(PastaBoleto + cabecalho.Arq_Det);
  vdxDBDataset->SetDataSet(&tabela);
  return cabecalho;
}

// The detail table must be one of the input folder's own files, complete like the header: a
// writer still at it, or a table cut short, would make a short report.
void TFPrincipal::AbreDetalhe(const std::string& caminho) {
  using namespace principalrelatorio_detail;
  const std::string real = CaminhoReal(caminho);
  if (!real.empty() &&
      ExtractFilePath(real) != IncludeTrailingPathDelimiter(CaminhoReal(PastaBoleto)))
    throw Exception(Format(DetalheForaDaPasta, {caminho, PastaBoleto}));
  ExigeArquivoComum(real.empty() ? caminho : real, "a tabela de detalhe");
  const std::string detalhe = FindFileIgnoringCase(caminho);
  bool completos = FAssentamento.Completo(detalhe);
  for (const std::string& memo : AcompanhantesDe(detalhe))
    completos = FAssentamento.Completo(memo) && completos;
  if (!completos) throw EPendente(caminho);
  ConfereRegistros(detalhe, caminho);
  TTirvaneDataSet& tabela = *FDM->DSDetalhe;
  tabela.SetDatabaseName("");
  tabela.SetTableName(caminho);
  tabela.Open();
}

// A template that is missing, cannot be read or fails to run fails the job: a job must not
// vanish with nothing printed. Only the operator's template folder holds templates: a job's
// writer must not make the service run code of its own choosing.
void TFPrincipal::PreparaRelatorio(const TCabecalhoRelatorio& cabecalho) {
  using namespace principalrelatorio_detail;
  const auto falha = [this] {
    return Exception(GlobalResources().Get("clErrors") + "\r\n" + vdxReport->Errors()->Text());
  };
  const std::string& modelo = cabecalho.Mod_Rel;
  if (!CaminhoReal(modelo).empty()) {
    if (!DentroDaPasta(modelo, PastaMOD))
      throw Exception(Format(ModeloForaDaPasta, {modelo, PastaMOD}));
    ExigeArquivoComum(CaminhoReal(modelo), "o modelo");
  }
  const TDireitosDoModelo direitos({PastaMOD, PastaBoleto}, GetTempDir());
  if (!vdxReport->LoadFromFile(modelo)) throw Exception(Format(ModeloInexistente, {modelo}));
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

// An output replaces a file or makes one in a folder that is there; a device or a folder under
// that name is never deleted to make room.
void TFPrincipal::ConfereSaida(const std::string& saida) {
  using namespace principalrelatorio_detail;
  struct stat st;
  if (::lstat(AnsiToUtf8(saida).c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
      !(S_ISLNK(st.st_mode) && ::stat(AnsiToUtf8(saida).c_str(), &st) == 0 && S_ISREG(st.st_mode)))
    throw Exception(Format(SaidaNaoEhArquivo, {saida}));
  if (!DirectoryExists(ExtractFileDir(ExpandFileName(saida))))
    throw Exception(Format(SaidaSemPasta, {saida}));
}

void TFPrincipal::Exporta(TvdxCustomExportFilter& filtro, const std::string& arquivo) {
  // The filters are the template designer's too: its preview's export must ask for a file of
  // its own instead of writing over this job's output.
  struct Esquece {
    TvdxCustomExportFilter& filtro;
    ~Esquece() { filtro.FileName.clear(); }
  } esquece{filtro};
  filtro.FileName = arquivo;
  // A stopped export wrote no file.
  if (!vdxReport->Export(&filtro) || filtro.WalkStopped)
    throw Exception(Format(principalrelatorio_detail::ExportacaoFalhou, {arquivo}));
}

// A printer the list does not hold leaves the current one in use, which the log names.
void TFPrincipal::ImprimeRelatorio(const std::string& nome, const std::string& impressora) {
  using namespace principalrelatorio_detail;
  // A stopped print aborted its job.
  if (!vdxReport->Print() || vdxReport->Terminated())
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
    // A person edits the template: the designer's previews show their errors.
    const TvdxSilentModeScope interativo(*vdxReport, simMessageBoxes);
    vdxReport->DesignReport(true, false);
  } catch (...) {
    fecha();
    throw;
  }
  fecha();
}
