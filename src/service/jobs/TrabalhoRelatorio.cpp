// The report job: a header table "_rel*.dbf" names a template, a detail table, an output kind
// and a printer; the template runs in the report generator over both tables and is previewed,
// exported or printed. Both tables are deleted only once the output succeeded: a job whose
// template, data or output fails is kept by the polling pass ("_err_" + the header's name, the
// detail table as it is) with the generator's or the dataset's message, and the next job runs.
#include "service/jobs/TrabalhoRelatorio.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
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
#include "service/jobs/Configuracoes.h"
#include "service/jobs/Contexto.h"
#include "service/jobs/DModule.h"
#include "service/jobs/Fila.h"

using namespace report;

namespace trabalhorelatorio_detail {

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
constexpr const char* SaidaNaPastaDoServico =
    "a sa\xED"
    "da %s fica na %s %s: um relat\xF3rio n\xE3o grava na pasta de entrada, na de modelos "
    "nem na do programa, onde tomaria o lugar de um trabalho, de um modelo, do programa ou de "
    "conf_bol.ini. D\xEA em Saida_Exp um caminho de outra pasta";
constexpr const char* PastaDeEntrada = "pasta de entrada";
constexpr const char* PastaDeModelos = "pasta de modelos";
constexpr const char* PastaDoPrograma = "pasta do programa";
constexpr const char* SaidaEhArquivoDoServico =
    "a sa\xED"
    "da %s \xE9 o arquivo %s do servi\xE7o: um relat\xF3rio n\xE3o substitui o programa nem "
    "conf_bol.ini. D\xEA em Saida_Exp um caminho de outra pasta";
constexpr const char* RegistrosNaoConferem = "%s: the table holds %d records, its header says %d";
constexpr const char* TempoExcedido =
    "o relat\xF3rio passou do limite de %d s (Limite_Rel em conf_bol.ini) e foi interrompido. "
    "Veja se o script do modelo termina, ou aumente o limite";
constexpr const char* AcessoRecusado =
    "o script do modelo n\xE3o pode %s %s: um modelo s\xF3 l\xEA da pasta de modelos, da pasta "
    "de entrada, das pastas de PastasLeitura e da pasta tempor\xE1ria, e s\xF3 grava na pasta "
    "tempor\xE1ria";
constexpr const char* MemoIlegivel =
    "%s, registro %d, campo %s: %s; o registro foi impresso com o campo vazio";
constexpr const char* FiguraIlegivel =
    "%s, registro %d: a figura %s do campo %s n\xE3o \xE9 uma figura leg\xEDvel (%s); o "
    "registro foi impresso sem ela";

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

// While a template loads and runs, the files its script (or anything it makes the generator
// do) opens must lie in the folders a job may read, and it may create or replace files only in
// the process's temporary folder.
class TDireitosDoModelo {
public:
  TDireitosDoModelo(std::vector<std::string> leitura, std::string escrita)
      : FLeitura(std::move(leitura)), FEscrita(std::move(escrita)) {}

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
  TFileAccessScope FEscopo{
      [this](const std::string& arquivo, bool grava) { Verifica(arquivo, grava); }};
};

// While it lives, every file the process creates or replaces must also pass verifica, after
// the check set before it.
class TEscritaVigiada {
public:
  explicit TEscritaVigiada(std::function<void(const std::string&)> verifica)
      : FVerifica(std::move(verifica)) {}

private:
  std::function<void(const std::string&)> FVerifica;
  TFileAccessScope FEscopo{[this](const std::string& arquivo, bool grava) {
    if (FEscopo.Previous()) FEscopo.Previous()(arquivo, grava);
    if (grava) FVerifica(arquivo);
  }};
};

// Whether an output may take the place of the file at nome, as deleting it would free the name:
// no file there, or one neither immutable nor append-only, in a folder that does not keep files
// to their owners or whose rule lets this process through. A folder that cannot be written at
// all is left to the export, whose error says why.
bool Substituivel(const std::string& nome) {
  const std::string os = AnsiToUtf8(nome);
  struct stat arquivo, pasta;
  if (::lstat(os.c_str(), &arquivo) != 0) return true;
  if (S_ISREG(arquivo.st_mode)) {
    const int fd = ::open(os.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    int atributos = 0;
    const bool lidos = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &atributos) == 0;
    if (fd >= 0) ::close(fd);
    if (lidos && (atributos & (FS_IMMUTABLE_FL | FS_APPEND_FL))) return false;
  }
  const std::string dir = AnsiToUtf8(ExtractFileDir(ExpandFileName(nome)));
  if (::stat(dir.c_str(), &pasta) != 0 || !(pasta.st_mode & S_ISVTX)) return true;
  const uid_t eu = ::geteuid();
  return eu == 0 || arquivo.st_uid == eu || pasta.st_uid == eu;
}

// The generator's errors of a failed export (the file and the system's reason) on one line.
std::string MotivoDaFalha(const TStrings& erros) {
  std::string motivo;
  for (int i = 0; i < erros.Count(); ++i) {
    const std::string linha = Trim(erros.Get(i));
    if (!linha.empty()) motivo += (motivo.empty() ? ": " : "; ") + linha;
  }
  return motivo;
}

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

// A job's table is opened read-only with its memo file at once, before the template's file
// rights apply: a template that only reads opens no file for writing, and the memo file read is
// the one settled with its table. A memo the file cannot give prints empty, with a line in the
// log.
void AbreParaLeitura(TTirvaneDataSet& tabela, const std::string& nome) {
  tabela.SetReadOnly(true);
  tabela.OnMemoUnreadable = [&tabela, nome](const TField& campo, int registro,
                                            const std::string& motivo) {
    WriteLogLine(nome, Format(MemoIlegivel, {ExtractFileName(tabela.TableName()), registro,
                                             campo.FieldName(), motivo}));
  };
  tabela.Open();
  tabela.Table()->OpenMemo();
}

template <typename T>
T* Cria(TComponent* owner, const char* name) {
  auto* component = new T(owner);
  component->SetName(name);
  return component;
}

}  // namespace trabalhorelatorio_detail

// Where a report's output must not go, resolved once per job: the input folder (an output there
// would be taken as a job), the template folder and the folders below it (it would be taken as a
// template), the executable's folder (the program and conf_bol.ini), and the files that
// conf_bol.ini and the program really are when their names are links.
class TTrabalhoRelatorio::TPastasDoServico {
public:
  TPastasDoServico(const std::string& entrada, const std::string& modelos,
                   const std::string& programa, const std::vector<std::string>& arquivos) {
    using namespace trabalhorelatorio_detail;
    Acrescenta(entrada, PastaDeEntrada, false);
    Acrescenta(modelos, PastaDeModelos, true);
    Acrescenta(programa, PastaDoPrograma, false);
    for (const std::string& arquivo : arquivos) {
      const std::string real = CaminhoReal(arquivo);
      if (!real.empty()) FArquivos.push_back(real);
    }
  }

  // Raises with the rule that saida breaks, its folder taken as it is now; a folder that is not
  // there is left to the other checks.
  void Confere(const std::string& saida) const {
    using namespace trabalhorelatorio_detail;
    const std::string expandida = ExpandFileName(saida);
    const std::string real = CaminhoReal(ExtractFileDir(expandida));
    if (real.empty()) return;
    const std::string pasta = IncludeTrailingPathDelimiter(real);
    for (const TPasta& proibida : FPastas)
      if (pasta == proibida.Real ||
          (proibida.Abaixo && pasta.compare(0, proibida.Real.size(), proibida.Real) == 0))
        throw Exception(Format(SaidaNaPastaDoServico, {saida, proibida.Descricao, proibida.Nome}));
    for (const std::string& arquivo : FArquivos)
      if (pasta + ExtractFileName(expandida) == arquivo)
        throw Exception(Format(SaidaEhArquivoDoServico, {saida, arquivo}));
  }

private:
  struct TPasta {
    std::string Nome;  // as the settings give it
    std::string Real;  // resolved, with a final "/"
    const char* Descricao;
    bool Abaixo;  // the folders below it too
  };

  void Acrescenta(const std::string& pasta, const char* descricao, bool abaixo) {
    const std::string real = CaminhoReal(pasta);
    if (!real.empty())
      FPastas.push_back({pasta, IncludeTrailingPathDelimiter(real), descricao, abaixo});
  }

  std::vector<TPasta> FPastas;
  std::vector<std::string> FArquivos;
};

TTrabalhoRelatorio::TPastasDoServico TTrabalhoRelatorio::PastasDoServico() {
  const TConfiguracoes& configuracoes = FContexto.Configuracoes();
  return TPastasDoServico(configuracoes.PastaBoleto, configuracoes.PastaMOD,
                          configuracoes.DirAplicacao,
                          {configuracoes.ArquivoIni(), configuracoes.ExeName});
}

TTrabalhoRelatorio::TTrabalhoRelatorio(TContextoTrabalho& contexto)
    : TComponent(nullptr), FContexto(contexto) {
  SetName("TrabalhoRelatorio");
  vdxReport = trabalhorelatorio_detail::Cria<TvdxReport>(this, "vdxReport");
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
  vdxDBDataset = trabalhorelatorio_detail::Cria<TvdxDBDataset>(this, "vdxDBDataset");
  vdxDBDataset->SetUserName("vdxDBDataset1");
  vdxDBDataset2 = trabalhorelatorio_detail::Cria<TvdxDBDataset>(this, "vdxDBDataset2");
  vdxDBDataset2->SetUserName("vdxDBDataset2");
  for (TvdxDBDataset* link : {vdxDBDataset, vdxDBDataset2}) {
    link->CloseDataSource = false;
    link->BCDToCurrency = false;
  }
  vdxReport->DataSets()->Add(vdxDBDataset2);
  vdxReport->DataSets()->Add(vdxDBDataset);
  vdxBarCodeObject1 = trabalhorelatorio_detail::Cria<TvdxBarCodeObject>(this, "vdxBarCodeObject1");
  CriaFiltrosRelatorio();
}

void TTrabalhoRelatorio::CriaFiltrosRelatorio() {
  vdxPDFExport1 = trabalhorelatorio_detail::Cria<TvdxPDFExport>(this, "vdxPDFExport1");
  vdxRTFExport1 = trabalhorelatorio_detail::Cria<TvdxRTFExport>(this, "vdxRTFExport1");
  vdxBIFFExport1 = trabalhorelatorio_detail::Cria<TvdxBIFFExport>(this, "vdxBIFFExport1");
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

TTrabalhoRelatorio::~TTrabalhoRelatorio() = default;

void TTrabalhoRelatorio::LigaDados(TDM& dm) {
  FDM = &dm;
  vdxDBDataset->SetDataSet(dm.DSCabec);
  vdxDBDataset2->SetDataSet(dm.DSDetalhe);
}

// The five values of the header table's first record, and the job's files as they were checked
// before they were opened: the header table first, then the files beside it, the detail table
// and the files beside that.
struct TTrabalhoRelatorio::TCabecalhoRelatorio {
  std::string Arq_Det;
  std::string Mod_Rel;
  std::string Tipo_Exp;
  std::string Saida_Exp;
  std::string Nom_ImpWin;
  std::vector<TArquivoDaPasta> Arquivos;
};

// The scan waits while template editing holds the datasets: a job found then would fail on
// tables it cannot open.
void TTrabalhoRelatorio::ImprimeRelat() {
  if (EditandoModelo) return;
  FContexto.ExecutaTrabalhos(trabalhorelatorio_detail::PadraoRelatorio,
                             [this](const std::string& nome, const std::string& reservado) {
                               ExecutaRelatorio(nome, reservado);
                             });
}

void TTrabalhoRelatorio::ExecutaRelatorio(const std::string& nome, const std::string& reservado) {
  using namespace trabalhorelatorio_detail;
  TCabecalhoRelatorio cabecalho;
  try {
    cabecalho = AbreTabelas(nome, reservado);
    if (!FContexto.Configuracoes().Visualizar && Exportacao(cabecalho.Tipo_Exp))
      ConfereSaida(cabecalho.Saida_Exp);
    const TVigiaRelatorio vigia(*vdxReport, FContexto.Configuracoes().Limite_Rel);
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
  // A header table that stayed would run the job again on the next pass. Each file goes as the
  // file that was checked: a name that now leads elsewhere deletes nothing.
  if (!cabecalho.Arquivos.front().Apaga())
    ErroDeArquivo("n\xE3o foi poss\xEDvel apagar", reservado, errno);
  for (size_t i = 1; i < cabecalho.Arquivos.size(); ++i) cabecalho.Arquivos[i].Apaga();
  FContexto.Registra(nome, RelatorioConcluido);
}

TTrabalhoRelatorio::TCabecalhoRelatorio TTrabalhoRelatorio::AbreTabelas(
    const std::string& nome, const std::string& reservado) {
  using namespace trabalhorelatorio_detail;
  const TConfiguracoes& configuracoes = FContexto.Configuracoes();
  TCabecalhoRelatorio cabecalho;
  cabecalho.Arquivos.emplace_back(reservado, "a tabela do relat\xF3rio");
  for (const std::string& arquivo : AcompanhantesDe(reservado))
    cabecalho.Arquivos.emplace_back(arquivo, "um arquivo da tabela do relat\xF3rio");
  ConfereRegistros(reservado, configuracoes.PastaBoleto + nome);
  TTirvaneDataSet& tabela = *FDM->DSCabec;
  tabela.SetDatabaseName(configuracoes.PastaBoleto);
  tabela.SetTableName(ExtractFileName(reservado));
  AbreParaLeitura(tabela, nome);
  tabela.First();
  if (tabela.Eof()) throw Exception(Format(SemRegistros, {configuracoes.PastaBoleto + nome}));
  cabecalho.Arquivos.front().Confere();
  cabecalho.Arq_Det = tabela.FieldByName("Arq_Det").AsString();
  cabecalho.Saida_Exp = Trim(tabela.FieldByName("Saida_Exp").AsString());
  cabecalho.Tipo_Exp = Trim(tabela.FieldByName("Tipo_Exp").AsString());
  cabecalho.Mod_Rel = tabela.FieldByName("Mod_Rel").AsString();
  cabecalho.Nom_ImpWin = tabela.FieldByName("Nom_ImpWin").AsString();
  if (!cabecalho.Arq_Det.empty()) AbreDetalhe(cabecalho.Arq_Det, cabecalho.Arquivos, nome);
  vdxDBDataset->SetDataSet(&tabela);
  vdxReport->OnPictureUnreadable = [nome](TvdxView* figura, const std::string& motivo) {
    auto* ligacao = dynamic_cast<TvdxDBDataset*>(figura->DataSet());
    auto* dados = ligacao ? dynamic_cast<TTirvaneDataSet*>(ligacao->DataSet()) : nullptr;
    if (!dados) return;
    WriteLogLine(nome, Format(FiguraIlegivel, {ExtractFileName(dados->TableName()), dados->RecNo(),
                                               figura->Name(), figura->DataField, motivo}));
  };
  return cabecalho;
}

// The detail table must be one of the input folder's own files, by its name alone (a folder in
// the name could be a link swapped during the job), complete like the header: a writer still at
// it, or a table cut short, would make a short report.
void TTrabalhoRelatorio::AbreDetalhe(const std::string& arq_Det,
                                     std::vector<TArquivoDaPasta>& arquivos,
                                     const std::string& nome) {
  using namespace trabalhorelatorio_detail;
  const TConfiguracoes& configuracoes = FContexto.Configuracoes();
  const std::string caminho = configuracoes.PastaBoleto + arq_Det;
  if (arq_Det.find_first_of("/\\") != std::string::npos)
    throw Exception(Format(DetalheForaDaPasta, {caminho, configuracoes.PastaBoleto}));
  const std::string encontrado = FindFileIgnoringCase(caminho);
  const size_t primeiro = arquivos.size();
  arquivos.emplace_back(encontrado.empty() ? caminho : encontrado, "a tabela de detalhe");
  const std::string detalhe = arquivos.back().Caminho();
  for (const std::string& memo : AcompanhantesDe(detalhe))
    arquivos.emplace_back(memo, "um arquivo da tabela de detalhe");
  bool completos = true;
  for (size_t i = primeiro; i < arquivos.size(); ++i)
    completos = FContexto.Completo(arquivos[i].Caminho()) && completos;
  if (!completos) throw EPendente(caminho);
  ConfereRegistros(detalhe, caminho);
  TTirvaneDataSet& tabela = *FDM->DSDetalhe;
  tabela.SetDatabaseName("");
  tabela.SetTableName(detalhe);
  AbreParaLeitura(tabela, nome);
  arquivos[primeiro].Confere();
}

// A template that is missing, cannot be read or fails to run fails the job: a job must not
// vanish with nothing printed. Only the operator's template folder holds templates: a job's
// writer must not make the service run code of its own choosing.
void TTrabalhoRelatorio::PreparaRelatorio(const TCabecalhoRelatorio& cabecalho) {
  using namespace trabalhorelatorio_detail;
  const TConfiguracoes& configuracoes = FContexto.Configuracoes();
  const auto falha = [this] {
    return Exception(GlobalResources().Get("clErrors") + "\r\n" + vdxReport->Errors()->Text());
  };
  const std::string& modelo = cabecalho.Mod_Rel;
  // The template is loaded from the path that was checked, so that a link swapped meanwhile
  // cannot lead the load elsewhere.
  const std::string real = CaminhoReal(modelo);
  if (!real.empty()) {
    if (!DentroDaPasta(real, configuracoes.PastaMOD))
      throw Exception(Format(ModeloForaDaPasta, {modelo, configuracoes.PastaMOD}));
    ExigeArquivoComum(real, "o modelo");
  }
  std::vector<std::string> leitura{configuracoes.PastaMOD, configuracoes.PastaBoleto};
  leitura.insert(leitura.end(), configuracoes.PastasLeitura.begin(),
                 configuracoes.PastasLeitura.end());
  const TDireitosDoModelo direitos(std::move(leitura), GetTempDir());
  if (!vdxReport->LoadFromFile(real.empty() ? modelo : real))
    throw Exception(Format(ModeloInexistente, {modelo}));
  if (vdxReport->Errors()->Count() > 0) throw falha();
  if (!cabecalho.Nom_ImpWin.empty()) vdxReport->PrintOptions()->Printer = cabecalho.Nom_ImpWin;
  vdxReport->PrintOptions()->ShowDialog = false;
  if (!vdxReport->PrepareReport(true)) throw falha();
}

void TTrabalhoRelatorio::SaidaDoRelatorio(const std::string& nome, TCabecalhoRelatorio& cabecalho) {
  using namespace trabalhorelatorio_detail;
  if (FContexto.Configuracoes().Visualizar) {
    if (FContexto.Ui().MayShowPreview(nome)) {
      vdxReport->ShowPreparedReport();
      return;
    }
    // Where nobody can look at a preview, it becomes a PDF beside the slips' previews.
    const std::string arquivo = FContexto.Configuracoes().NomeVisualizacao(nome);
    Exporta(*vdxPDFExport1, arquivo);
    FContexto.Registra(nome, Format(VisualizacaoGravada, {arquivo}));
    return;
  }
  TvdxCustomExportFilter* filtro = nullptr;
  if (cabecalho.Tipo_Exp == "P") filtro = vdxPDFExport1;
  if (cabecalho.Tipo_Exp == "W") filtro = vdxRTFExport1;
  if (cabecalho.Tipo_Exp == "E") filtro = vdxBIFFExport1;
  // A printed report writes no file, so the file its output name names is left alone.
  if (!filtro) return ImprimeRelatorio(nome, cabecalho.Nom_ImpWin);
  const TPastasDoServico proibidas = PastasDoServico();
  // A killed service's unfinished output in that folder goes now, as no start sweeps it.
  RemoveTemporariosOrfaos(ExtractFilePath(cabecalho.Saida_Exp));
  cabecalho.Saida_Exp = Verifica_Nome_Saida(cabecalho.Saida_Exp);
  {
    // Checked again in the folder the export really writes in: a link swapped into the path
    // since the job started must not carry the output into the service's folders.
    const TEscritaVigiada vigia(
        [&proibidas](const std::string& arquivo) { proibidas.Confere(arquivo); });
    Exporta(*filtro, cabecalho.Saida_Exp);
  }
  FContexto.Registra(nome, Format(RelatorioGravado, {cabecalho.Saida_Exp}));
}

// An output replaces a file, or a link (never what the link names), or makes one in a folder that
// is there and is none of the service's own; a device or a folder under that name is never
// deleted to make room. Checked before the template runs, so that a refused job costs nothing.
void TTrabalhoRelatorio::ConfereSaida(const std::string& saida) {
  using namespace trabalhorelatorio_detail;
  struct stat st;
  if (::lstat(AnsiToUtf8(saida).c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
    throw Exception(Format(SaidaNaoEhArquivo, {saida}));
  if (!DirectoryExists(ExtractFileDir(ExpandFileName(saida))))
    throw Exception(Format(SaidaSemPasta, {saida}));
  PastasDoServico().Confere(saida);
}

void TTrabalhoRelatorio::Exporta(TvdxCustomExportFilter& filtro, const std::string& arquivo) {
  // The filters are the template designer's too: its preview's export must ask for a file of
  // its own instead of writing over this job's output.
  struct Esquece {
    TvdxCustomExportFilter& filtro;
    ~Esquece() { filtro.FileName.clear(); }
  } esquece{filtro};
  filtro.FileName = arquivo;
  vdxReport->Errors()->Clear();
  // A stopped export wrote no file. A failed one left its reason in the generator's errors.
  if (!vdxReport->Export(&filtro) || filtro.WalkStopped)
    throw Exception(Format(trabalhorelatorio_detail::ExportacaoFalhou, {arquivo}) +
                    trabalhorelatorio_detail::MotivoDaFalha(*vdxReport->Errors()));
}

// A printer the list does not hold leaves the current one in use, which the log names.
void TTrabalhoRelatorio::ImprimeRelatorio(const std::string& nome, const std::string& impressora) {
  using namespace trabalhorelatorio_detail;
  // A stopped print aborted its job.
  if (!vdxReport->Print() || vdxReport->Terminated())
    throw Exception(Format(ImpressaoFalhou, {vdxReport->PrintOptions()->Printer}));
  const TvdxCustomPrinter* usada = GlobalPrinters().GetActivePrinter();
  const std::string nomeUsada = usada ? usada->PrinterName : std::string();
  if (!impressora.empty() && GlobalPrinters().IndexOfName(impressora) < 0)
    WriteLogLine(nome, Format(ImpressoraDesconhecida, {impressora, nomeUsada}));
  FContexto.Registra(nome, Format(RelatorioImpresso, {nomeUsada}));
}

void TTrabalhoRelatorio::FechaTabelas() {
  vdxReport->OnPictureUnreadable = nullptr;
  for (TTirvaneDataSet* tabela : {FDM->DSCabec, FDM->DSDetalhe}) {
    tabela->Close();
    tabela->OnMemoUnreadable = nullptr;
  }
}

// The earlier output is not deleted here: it stays until the new one is complete and takes its
// place, so a failed or killed export loses nothing.
std::string TTrabalhoRelatorio::Verifica_Nome_Saida(const std::string& nome) {
  if (trabalhorelatorio_detail::Substituivel(nome)) return nome;
  const size_t corte = nome.size() < 4 ? 0 : nome.size() - 4;
  std::string livre = nome;
  for (int n = 2; FileExists(livre); ++n)
    livre = nome.substr(0, corte) + " (" + std::to_string(n) + ")" + nome.substr(corte);
  return livre;
}
