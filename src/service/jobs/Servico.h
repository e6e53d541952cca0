// TServico, the service where nobody looks at a window: what the settings window does at its
// start and on its timers, driven by a loop of its own instead of a window system's, so that a
// headless run needs no application object. It shows nothing: every outcome goes to the log.
#pragma once

#include <memory>
#include <string>

#include "service/jobs/Configuracoes.h"
#include "service/jobs/Pesquisa.h"

class TUiService;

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
  // from now, and settles the files of the printing programs as they end, until a signal asks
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
