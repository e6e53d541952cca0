// The service with a window: the application object, the desktop's UI service, the settings
// window with the data module, and Qt's message loop; and the application a headless run makes to
// paint. Nothing here decides between the two: the program's body does.
#include "service/ServicoComJanela.h"

#include <memory>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtUiService.h"
#include "platform/rtl/Threads.h"
#include "service/Principal.h"
#include "service/gui/ToolEdit.h"
#include "service/jobs/DModule.h"
#include "service/jobs/Fila.h"
#include "service/jobs/Servico.h"

namespace {
namespace servicocomjanela_detail {

// Ends the message loop once a signal asked for the end; a running job has already stopped
// at its next record and given its input back.
void VigiaTermino(TApplication& application) {
  auto* vigia = new TTimer(&application);
  vigia->SetInterval(200);
  vigia->OnTimer = [&application](TObject*) {
    if (TerminoPedido()) application.Terminate();
  };
}

int Serve(const TOpcoesServico& opcoes, TApplication& application) {
  auto* principal = new TFPrincipal(&application);
  principal->LigaDados(*new TDM(&application));
  // An update at start has handed over to the new program: no pass runs here.
  if (application.Terminated()) return 0;
  return Atende(
      principal->Trabalhos(), opcoes, [principal] { return principal->RunOnce(); },
      [&application] {
        VigiaTermino(application);
        application.Run();
      });
}

std::unique_ptr<TApplication> AplicacaoDePintura;

}  // namespace servicocomjanela_detail
}  // namespace

int ServicoComJanela(int& argc, char** argv, const TOpcoesServico& opcoes) {
  using namespace servicocomjanela_detail;
  // Made before the application object, so that it outlives whatever its components ask.
  TQtUiService desktopUi;
  TUiService* anterior = SetUiService(&desktopUi);
  int status = 1;
  {
    TApplication application(argc, argv, false);
    application.SetTitle(TituloServico);
    try {
      const TPastaTemporaria temporaria;
      status = Serve(opcoes, application);
    } catch (...) {
      application.HandleException(nullptr);
    }
  }
  DestroyToolEditGlobals();
  SetUiService(anterior);
  return status;
}

void IniciaPintura(int& argc, char** argv) {
  using servicocomjanela_detail::AplicacaoDePintura;
  AplicacaoDePintura = std::make_unique<TApplication>(argc, argv, true);
  AplicacaoDePintura->SetTitle(TituloServico);
  // The headless loop runs the main thread's queue itself; Qt's loop never runs here.
  SetMainThreadWake(nullptr);
}

void EncerraPintura() { servicocomjanela_detail::AplicacaoDePintura.reset(); }
