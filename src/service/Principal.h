// TFPrincipal, the main form: the settings window and the driver of the polling loop. It reads
// and writes "conf_bol.ini" beside the executable through its settings, and on its timer calls
// the polling pass (service/jobs/Pesquisa.h), which runs the job kinds; it shows a failed job's
// error, which the pass logs where nobody looks, and opens the report designer over the report
// job's report for template editing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "service/gui/ToolEdit.h"
#include "service/gui/TrayIcon.h"
#include "service/jobs/Configuracoes.h"
#include "service/jobs/Pesquisa.h"

class TDM;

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

  // The settings, read by the jobs each time they use them.
  TConfiguracoes Configuracoes;

  // The printer names the list offers, in order; by default the print server's printers.
  std::function<std::vector<std::string>()> ListaImpressoras;

  // Start-up of the settings: "conf_bol.ini" written with defaults when missing, then read;
  // the polling period set from Tempo; the version appended to the caption.
  void FormCreate(TObject* sender);
  // Reads the settings file and puts the settings into the window's controls.
  void FormShow(TObject* sender);
  // Reads "conf_bol.ini" (TConfiguracoes::Le); a key the file lacks takes the state of its
  // control.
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
  // The data module's datasets become the report job's header and detail links (see
  // TTrabalhoRelatorio::LigaDados).
  void LigaDados(TDM& dm);

  // One polling pass with the timer paused. A failed job never escapes: its input is kept and
  // its error shown or logged. When another service may own the folder now, the message loop
  // ends.
  void TimerTimer(TObject* sender);
  // For "--once": stops the polling timer and runs TPesquisa::RunOnce.
  int RunOnce();
  // The polling pass the timer drives: its settings are this window's, its job runners hold
  // the components the jobs use.
  TPesquisa& Trabalhos() { return *FTrabalhos; }

protected:
  void WindowCreated() override;

private:
  void CriaComponentes();
  void CriaConfiguracoes();
  void CriaCampos();
  void CriaListaImpressoras();
  void CriaMenu();
  void DispoeControles();
  // The settings as the controls hold them, for the keys the file lacks.
  TConfiguracoes DosControles() const;
  void TimerTarvoletTimer(TObject* sender);

  std::unique_ptr<TPesquisa> FTrabalhos;
};
