// The service's program body: the application object and the UI service, the main form, then the
// data module, and the message loop. "--headless" (or no display at all) runs the same loop
// without windows or tray icon, and the headless UI service answers and logs to stderr what
// would be asked; "--once" runs one polling pass and ends with status 1 when a job failed. Other
// arguments are left to Qt.
#include <cstring>

#include "platform/gui/Forms.h"
#include "platform/gui/QtUiService.h"
#include "service/DModule.h"
#include "service/Principal.h"
#include "slips/RLBTitulo.h"

namespace {

struct TOpcoes {
  bool Headless = false;
  bool Once = false;
};

TOpcoes LeOpcoes(int argc, char** argv) {
  TOpcoes opcoes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) opcoes.Headless = true;
    if (std::strcmp(argv[i], "--once") == 0) opcoes.Once = true;
  }
  opcoes.Headless = opcoes.Headless || !TApplication::DisplayAvailable();
  return opcoes;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterSlipModules();
  const TOpcoes opcoes = LeOpcoes(argc, argv);
  // Made before the application object, so that they outlive whatever its components ask.
  THeadlessUiService headlessUi;
  TQtUiService desktopUi;
  SetUiService(opcoes.Headless ? static_cast<TUiService*>(&headlessUi) : &desktopUi);
  TApplication application(argc, argv, opcoes.Headless);
  application.SetTitle("Zovidov i Vazuvirede V.4");
  try {
    auto* principal = new TFPrincipal(&application);
    new TDM(&application);
    // An update at start has handed over to the new program: no pass runs here.
    if (application.Terminated()) return 0;
    if (opcoes.Once) return principal->RunOnce() == 0 ? 0 : 1;
    application.Run();
  } catch (...) {
    application.HandleException(nullptr);
    return 1;
  }
  return 0;
}
