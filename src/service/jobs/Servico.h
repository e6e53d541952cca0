// TServico, the service where nobody looks at a window: what the settings window does at its
// start and on its timers, driven by a loop of its own instead of a window system's, so that a
// headless run needs no application object. It shows nothing: every outcome goes to the log.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "service/jobs/Configuracoes.h"
#include "service/jobs/Pesquisa.h"

class TUiService;

// The program's title: its application's and its message boxes' caption.
inline constexpr const char* TituloServico = "Zovidov i Vazuvirede V.4";

// What the command line asks of the service, with or without a window.
struct TOpcoesServico {
  // No window: asked for, or no display to show one on.
  bool Headless = false;
  // One polling pass, then the end.
  bool Once = false;
  bool Ajuda = false;
  bool Versao = false;
  // The first argument the program does not know, if any.
  const char* Desconhecida = nullptr;
};

// What both drivers do once started: the folder taken, then one pass for "--once" (umaPassagem
// answers the jobs that failed) or the driver's loop, and the printing programs' files settled
// before the end. Answers the program's exit status; a folder another service holds is shown in
// an error box when there is a window.
int Atende(TPesquisa& trabalhos, const TOpcoesServico& opcoes,
           const std::function<int()>& umaPassagem, const std::function<void()>& laco);

class TServico {
public:
  // exeName stands for the executable (see TConfiguracoes); ui must outlive the service.
  TServico(std::string exeName, TUiService& ui);
  ~TServico();
  TServico(const TServico&) = delete;
  TServico& operator=(const TServico&) = delete;

  // The settings, read by the jobs each time they use them.
  TConfiguracoes Configuracoes;
  // The polling pass this service drives.
  TPesquisa& Trabalhos() { return *FTrabalhos; }

  // The start: "conf_bol.ini" written with the first start's defaults when missing, then read,
  // the running version noted, and the update check against Ver_Prod, its outcome logged. False
  // when the update handed over to the new program: then this one must take no job.
  bool Inicia();
  // Runs a polling pass every Tempo seconds (none while it is 0), the first one Tempo seconds
  // from now, and settles the files of the printing programs as they end (a pass comes at once
  // when text files wait for one to end), until a signal asks
  // for the end or the folder's lock is lost. Meanwhile it runs the calls other threads hand to
  // the main thread.
  void Executa();
  // One polling pass; an error that escapes it is logged and the loop goes on.
  void Passagem();

private:
  std::unique_ptr<TPesquisa> FTrabalhos;
  // Whether printing programs run whose files must be settled when they end.
  bool FVigiaImpressoes = false;
};
