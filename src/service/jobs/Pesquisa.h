// TPesquisa, the polling pass over the input folder: it checks the folders, takes the folder's
// lock, puts back the jobs of a service that died, and runs the three job kinds in their fixed
// order over the files that are complete, each claimed before any output. It never stops
// because a job failed: the failed input is kept under a free "_err_" name and the error is
// shown (MostraErro) or logged. It owns no window and no timer: whoever drives it (the settings
// window's timer, "--once", a test) calls a pass.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "service/jobs/Contexto.h"
#include "service/jobs/Fila.h"

struct TConfiguracoes;
class TTrabalhoBoleto;
class TTrabalhoRelatorio;
class TTrabalhoTexto;
class TUiService;

class TPesquisa final : public TContextoTrabalho {
public:
  // configuracoes and ui must outlive the pass; the settings are read each time they are used.
  TPesquisa(const TConfiguracoes& configuracoes, TUiService& ui);
  ~TPesquisa();
  TPesquisa(const TPesquisa&) = delete;
  TPesquisa& operator=(const TPesquisa&) = delete;

  // Shows the error being handled for the job file nome to a person; called only inside a catch
  // block. Unset, nobody looks: the error and each job's outcome are logged instead.
  std::function<void(const std::string& nome)> MostraErro;

  // One polling pass: the scans, in their order, over the files that are complete. Nothing runs
  // while the input folder cannot be read or is served by another service.
  void ExecutaPesquisa();
  // Polling passes until every file of the input folder was taken or judged (one pass, again
  // while files are still being written, for a minute at most, or until the end is asked or the
  // folder's lock is lost).
  void PesquisaAteAssentar();
  // For "--once": PesquisaAteAssentar, then waits for the printing programs it started and
  // settles their files. Returns the number of jobs that failed since the pass was made (a dead
  // service's job kept at the start among them) plus the folders that cannot serve.
  int RunOnce();
  // Before the process ends: waits a few seconds for the printing programs still running and
  // settles their files; a file whose program is still running stays claimed for the next
  // start.
  void Encerra();
  // Logs the version, the settings file and each folder, and an error for each folder that is
  // missing or unreadable.
  void RegistraInicio();
  // Takes the input folder for this service (one service per folder) and, the first time, puts
  // back the jobs a service that died had claimed there. False, with the reason logged (at
  // most once a minute while it lasts), when the folder cannot be taken; then Tranca().Perdida()
  // tells whether another service may own it now, when this one must take no further job.
  bool AssumePasta();
  const TTrancaPasta& Tranca() const { return FTranca; }
  // Jobs that failed since the pass was made.
  int Falhas() const { return FFalhas; }

  // The job runners, in the order a pass runs them.
  TTrabalhoBoleto& Boleto() { return *FBoleto; }
  TTrabalhoTexto& Texto() { return *FTexto; }
  TTrabalhoRelatorio& Relatorio() { return *FRelatorio; }

  // TContextoTrabalho: what the job runners use.
  const TConfiguracoes& Configuracoes() const override { return FConfiguracoes; }
  TUiService& Ui() const override { return FUi; }
  void ExecutaTrabalhos(
      const char* padrao,
      const std::function<void(const std::string& nome, const std::string& reservado)>& trabalho,
      const std::function<bool()>& cabe) override;
  bool Completo(const std::string& caminho) override { return FAssentamento.Completo(caminho); }
  void FalhaDeTrabalho(const std::string& pasta, const std::string& nome,
                       const std::string& reservado) override;
  void Registra(const std::string& nome, const std::string& mensagem) const override;

private:
  void ExecutaTrabalho(const std::string& nome,
                       const std::function<void(const std::string& reservado)>& trabalho);
  void Devolve(const std::string& pasta, const std::string& nome, const std::string& reservado);
  void VerificaPastas();
  void AvisaPasta(const std::string& chave, const std::string& mensagem);
  void RetomaTrabalhos();
  void RetomaTrabalho(const std::string& reservado);
  void EsqueceRetomada(const std::string& pasta, const std::string& nome);
  void AvisaNomesInvalidos();
  // Only inside a catch block.
  void AvisaErro(const std::string& nome);

  const TConfiguracoes& FConfiguracoes;
  TUiService& FUi;
  std::unique_ptr<TTrabalhoBoleto> FBoleto;
  std::unique_ptr<TTrabalhoTexto> FTexto;
  std::unique_ptr<TTrabalhoRelatorio> FRelatorio;
  TAssentamento FAssentamento;
  TTrancaPasta FTranca;
  // The input folder whose dead services' jobs were taken back, and how often each was.
  std::string FPastaRetomada;
  std::unique_ptr<TRetomadas> FRetomadas;
  // Dead services' claims not taken back because their count could not be saved (a full disk):
  // tried again on each pass.
  std::set<std::string> FRetomadasPendentes;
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
