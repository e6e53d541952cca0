// TFPrincipal, the main form: at once the settings window, the owner of every component the
// jobs use, and the driver of the polling loop. It reads and writes "conf_bol.ini" beside the
// executable, polls the input folder on its timer and runs the job kinds in their fixed order.
// It never stops polling because a job failed: the failed input is kept under a free "_err_"
// name and the error is shown (desktop) or logged (headless).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Process.h"
#include "service/Fila.h"
#include "service/ToolEdit.h"
#include "service/TrayIcon.h"

class TClientDataSet;
class TDM;
class TRLBTitulo;
class TRLPreviewSetup;
class TRLPrintDialogSetup;
class TvdxBarCodeObject;
class TvdxBIFFExport;
class TvdxCustomExportFilter;
class TvdxDBDataset;
class TvdxPDFExport;
class TvdxReport;
class TvdxRTFExport;

class TFPrincipal : public TForm {
public:
  // Builds the stored components in stored order (the polling timer runs from here on), then
  // runs FormCreate. exeName stands for the executable: its folder holds "conf_bol.ini" and
  // its version note gives the caption's version. Needs the application object.
  explicit TFPrincipal(TComponent* owner, std::string exeName = ApplicationExeName());
  ~TFPrincipal() override;

  // The stored components, in stored order.
  TButton* BtFechar;
  TGroupBox* GroupBox1;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TLabel* Label4;
  TLabel* Label5;
  TDirectoryEdit* edDiretorio;
  TCheckBox* edVisualiza;
  TSpinEdit* edTempo;
  TDirectoryEdit* EdDir_Pdf;
  TDirectoryEdit* edDir_Mod;
  TEdit* EditSenha;
  TButton* BitEdicao;
  TButton* BitOpen1;
  TButton* BitOpen2;
  TButton* BtCancel;
  TGroupBox* GroupBox2;
  TButton* SpeedButton1;
  TComboBox* ComboBox1;
  TTrayIcon* TrayIcon;
  TPopupMenu* PopupMenu;
  TMenuItem* Configurar1;
  TMenuItem* VerificarAtualizaes1;
  TMenuItem* Retornar1;
  TMenuItem* N1;
  TMenuItem* Sair1;
  TTimer* Timer;
  // Watches the started printing programs, so that their files are dealt with once they end.
  TTimer* TimerTarvolet;
  // The slip component every slip packet fills, record by record.
  TRLBTitulo* RLBTitulo;
  // The slip packets' dataset, with the 42 persistent fields a packet must carry.
  TClientDataSet* DS;
  // The banded library's preview settings (no print dialog behind the preview's print button)
  // and print-dialog settings.
  TRLPreviewSetup* RLPreviewSetup1;
  TRLPrintDialogSetup* RLPrintDialogSetup1;
  // The report every report job loads its template into, its two dataset links (the header
  // table as "vdxDBDataset1", the detail table as "vdxDBDataset2"), the barcode object for
  // templates and the three export filters.
  TvdxReport* vdxReport;
  TvdxDBDataset* vdxDBDataset;
  TvdxDBDataset* vdxDBDataset2;
  TvdxBarCodeObject* vdxBarCodeObject1;
  TvdxPDFExport* vdxPDFExport1;
  TvdxRTFExport* vdxRTFExport1;
  TvdxBIFFExport* vdxBIFFExport1;

  // The settings, read by the jobs each time they use them. The three folders end with "/".
  std::string PastaBoleto;
  std::string PastaPDF;
  std::string PastaMOD;
  bool Visualizar = true;
  int Tempo = 1;  // seconds, 0 to 999; 0 stops polling
  std::string Ver_Prod;
  // Seconds a report job may run (key Limite_Rel, read by LeIni, half an hour when missing);
  // past it the job is stopped and kept as "_err_". 0: no limit.
  int Limite_Rel = 0;
  // Folders beyond PastaMOD and PastaBoleto whose files a report job may read, never write
  // (key PastasLeitura, ";" apart, none when missing): a shared pictures folder that a table's
  // linked pictures name. Each ends with "/".
  std::vector<std::string> PastasLeitura;
  // The executable's folder, with its final "/", and the running version text.
  std::string DirAplicacao;
  std::string Versao;

  // The printer names the list offers, in order; by default the print server's printers.
  std::function<std::vector<std::string>()> ListaImpressoras;

  // Start-up of the settings: "conf_bol.ini" written with defaults when missing, then read;
  // the polling period set from Tempo; the version appended to the caption.
  void FormCreate(TObject* sender);
  // Reads the settings file and puts the settings into the window's controls.
  void FormShow(TObject* sender);
  // Reads "conf_bol.ini"; a key the file lacks (or a number it cannot read) takes the state
  // of its control. The folders get a missing final "/"; Tempo is kept within 0 to 999.
  void LeIni();
  // Writes the six keys in their order, then sets the polling period to Tempo seconds.
  void GravaIni();
  // "&Salvar": the controls become the settings (folders with their final "/"), the file is
  // written and the window hidden.
  void BtFecharClick(TObject* sender);
  // "&Cancelar": the file's settings come back into use and the window is hidden.
  void BTCancelClick(TObject* sender);
  // "&Configurar": shows the settings window.
  void Configurar1Click(TObject* sender);
  // The menu's update command: the update check with its messages.
  void VerificarAtualizaes1Click(TObject* sender);
  // The update check against Ver_Prod (see Atualizacao.h): messages only with mostra. After a
  // completed update the new program runs, polling stops and the message loop is ended.
  void Atualiza_Versao_Aplicacao(bool mostra);
  // "&Finalizar Programa": the message loop ends after the current message.
  void Sair1Click(TObject* sender);
  // Each open-folder button is enabled exactly when its folder edit is not empty.
  void edDiretorioChange(TObject* sender);
  void EdDir_PdfChange(TObject* sender);
  // Open the input folder (resp. the PDF folder) in the desktop's file manager.
  void BitOpen1Click(TObject* sender);
  void BitOpen2Click(TObject* sender);
  // Opens folder in the desktop's file manager; nothing happens without a desktop.
  void ShowFolder(const std::string& folder);
  // Fills the printer list afresh from ListaImpressoras, selecting the first printer.
  void SpeedButton1Click(TObject* sender);
  // The editing button is enabled exactly when the field holds the access code.
  void EditSenhaChange(TObject* sender);
  // Template editing: clears the access field (which disables the button again), opens
  // "_modcab.dbf" and "_moddet.dbf" of PastaMOD and shows the report designer (the one the
  // start-up list registers) modally over the cleared report; report jobs wait meanwhile, and
  // without a graphical application no window opens. A missing model table is told in an error
  // box instead. Both datasets are closed and their names cleared afterwards.
  void BitEdicaoClick(TObject* sender);
  // The data module's datasets become the report's header and detail links. Called once the
  // data module exists; report jobs and template editing need it.
  void LigaDados(TDM& dm);

  // One polling pass with the timer paused: the scans, in their order, over the files that are
  // complete, each claimed before any output. A failed job never escapes: its input is kept
  // and its error shown or logged. Nothing runs while the input folder cannot be read or is
  // served by another service.
  void TimerTimer(TObject* sender);
  // Every slip packet ("a4_*.xml") of the input folder: each record fills RLBTitulo and is
  // previewed (with Visualizar) or printed (Gera_PDF "N"); the records whose Gera_PDF is "S"
  // make the packet's PDF, in record order; then the packet is deleted. Headless, the preview
  // is written as a PDF into PastaPDF instead.
  void GeraBoleto();
  // Every text print file ("r00*.*") of the input folder goes to the printing program.
  void ImprimeArquivo();
  // Every report job ("_rel*.dbf", any case) of the input folder: its template run over the
  // header and detail tables, then previewed (with Visualizar), exported ("P", "W", "E") or
  // printed; both tables are deleted once the output succeeded. Skipped while template editing
  // holds the datasets.
  void ImprimeRelat();
  // Finds an output name: nome itself when no file of that name exists or the new output may
  // take its place (the earlier file is left until the new one is complete); when it cannot be
  // replaced (immutable, or another user's in a folder that keeps files to their owners), " (2)",
  // " (3)" and so on go before the name's last four characters until the name is free.
  static std::string Verifica_Nome_Saida(const std::string& nome);

  // For "--once": stops the polling timer, runs one pass (again while files are still being
  // written, for a minute at most), waits for the printing programs it started and settles
  // their files. Returns the number of jobs that failed since the form was made (a dead
  // service's job kept at the start among them) plus the folders that cannot serve.
  int RunOnce();
  // Polling passes until every file of the input folder was taken or judged (one pass, again
  // while files are still being written, for a minute at most, or until the end is asked or the
  // folder's lock is lost).
  void PesquisaAteAssentar();
  // Before the process ends: waits a few seconds for the printing programs still running and
  // settles their files; a file whose program is still running stays claimed for the next
  // start.
  void Encerra();
  // Logs the version, the settings file and each folder, and an error for each folder that is
  // missing or unreadable.
  void RegistraInicio();
  // Takes the input folder for this service (one service per folder) and, the first time, puts
  // back the jobs a service that died had claimed there. False, with the reason logged (at
  // most once a minute while it lasts), when the folder cannot be taken.
  bool AssumePasta();
  // Why the input folder cannot be taken after AssumePasta failed; Ocupada tells whether
  // another service holds it.
  const TTrancaPasta& Tranca() const { return FTranca; }
  // Jobs that failed since the form was made.
  int Falhas() const { return FFalhas; }

protected:
  void WindowCreated() override;

private:
  // A started printing program and the file it was given: Reservado is the claimed file,
  // Pasta + Nome what it was called.
  struct TImpressao {
    TChildProcess Processo;
    std::string Pasta;
    std::string Nome;
    std::string Reservado;
  };

  void CriaComponentes();
  void CriaConfiguracoes();
  void CriaCampos();
  void CriaListaImpressoras();
  void CriaMenu();
  void DispoeControles();
  void CriaComponentesBoleto();
  void CriaComponentesRelatorio();
  void CriaFiltrosRelatorio();
  void CriaCamposBoleto();
  std::string ArquivoIni();
  void ExecutaPesquisa();
  void VerificaPastas();
  void AvisaPasta(const std::string& chave, const std::string& mensagem);
  void RetomaTrabalhos();
  void AvisaNomesInvalidos();
  // Every file of the input folder that padrao matches, in the order the folder lists them,
  // through ExecutaTrabalho.
  void ExecutaTrabalhos(
      const char* padrao,
      const std::function<void(const std::string& nome, const std::string& reservado)>& trabalho);
  // Runs trabalho on the claimed (renamed) file once nome is complete and claimed.
  void ExecutaTrabalho(const std::string& nome,
                       const std::function<void(const std::string& reservado)>& trabalho);
  void Devolve(const std::string& pasta, const std::string& nome, const std::string& reservado);
  void ImprimeTexto(const std::string& nome, const std::string& reservado);
  struct TSaidasBoleto;
  void GeraBoletoArquivo(const std::string& nome, const std::string& reservado);
  void PreencheRegistro(const std::string& nome, TSaidasBoleto& saidas);
  void SaidaDoRegistro(const std::string& nome, TSaidasBoleto& saidas);
  void ImprimeRegistro(TDiarioImpressao& diario, int registro);
  void ConcluiVisualizacao(const std::string& nome, TSaidasBoleto& saidas);
  std::string NomePDF(const std::string& nome) const;
  std::string NomeVisualizacao(const std::string& nome) const;
  struct TCabecalhoRelatorio;
  void ExecutaRelatorio(const std::string& nome, const std::string& reservado);
  TCabecalhoRelatorio AbreTabelas(const std::string& nome, const std::string& reservado);
  void AbreDetalhe(const std::string& arq_Det, std::vector<TArquivoDaPasta>& arquivos,
                   const std::string& nome);
  void PreparaRelatorio(const TCabecalhoRelatorio& cabecalho);
  void ConfereSaida(const std::string& saida);
  class TPastasDoServico;
  TPastasDoServico PastasDoServico();
  void SaidaDoRelatorio(const std::string& nome, TCabecalhoRelatorio& cabecalho);
  void Exporta(TvdxCustomExportFilter& filtro, const std::string& arquivo);
  void ImprimeRelatorio(const std::string& nome, const std::string& impressora);
  void FechaTabelas();
  void TimerTarvoletTimer(TObject* sender);
  void ConcluiImpressao(TImpressao& impressao);
  // Only inside a catch block: keeps the claimed input under a free "_err_" name, logs that
  // name (or why it could not be made) and shows or logs the error being handled.
  void FalhaDeTrabalho(const std::string& pasta, const std::string& nome,
                       const std::string& reservado);
  // Only inside a catch block: shows or logs the error being handled for nome.
  void MostraErro(const std::string& nome);
  void Registra(const std::string& nome, const std::string& mensagem) const;

  std::string FExeName;
  TDM* FDM = nullptr;
  // Template editing holds the datasets: the report scan waits.
  bool FEditandoModelo = false;
  std::vector<TImpressao> FImpressoes;
  TAssentamento FAssentamento;
  TTrancaPasta FTranca;
  // The input folder whose dead services' jobs were taken back, and how often each was.
  std::string FPastaRetomada;
  std::unique_ptr<TRetomadas> FRetomadas;
  // The last reason a file could not be claimed, so that it is told once while it lasts.
  std::map<std::string, std::string> FReservasFalhas;
  // Folder problems told, with when, so that one that lasts is told once a minute.
  std::map<std::string, std::pair<std::string, std::chrono::steady_clock::time_point>>
      FAvisosDePasta;
  // Names that are no text, told once.
  std::set<std::string> FNomesInvalidos;
  int FFalhas = 0;
  int FProblemasDePasta = 0;
};
