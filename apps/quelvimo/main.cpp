// The service's program body: the start-up list, the options, the application object and the UI
// service, the main form, then the data module, and the message loop; the start-up's teardown
// once the application is gone. "--headless" (or no display at all) runs the service without
// the form, on a loop of its own (service/jobs/Servico.h), makes the application object only when
// something first paints, and the headless UI service answers and logs to stderr what would be
// asked; "--once" runs one polling pass and ends with status 1 when a job failed or a folder
// cannot serve. SIGTERM, SIGINT and SIGHUP end the running job cleanly before the process ends;
// its temporary folder goes with it.
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>

#include "platform/graphics/CanvasDevices.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtUiService.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/UiService.h"
#include "service/Principal.h"
#include "service/gui/ToolEdit.h"
#include "service/jobs/BuildInfo.h"
#include "service/jobs/DModule.h"
#include "service/jobs/Fila.h"
#include "service/jobs/Pesquisa.h"
#include "service/jobs/Servico.h"
#include "service/jobs/TrabalhoRelatorio.h"
#include "startup/Startup.h"

namespace {

constexpr const char* Titulo = "Zovidov i Vazuvirede V.4";

constexpr const char* Uso =
    "Uso: quelvimo [--headless] [--once] [--help] [--version]\n"
    "  --headless  sem janelas nem \xC3\xAD"
    "cone; as mensagens v\xC3\xA3o para o log (stderr)\n"
    "  --once      uma passagem pela pasta de entrada, depois termina (status 1 se algo "
    "falhou)\n"
    "  --help      mostra estas op\xC3\xA7\xC3\xB5"
    "es\n"
    "  --version   mostra a vers\xC3\xA3o\n";

struct TOpcoes {
  bool Headless = false;
  bool Once = false;
  bool Ajuda = false;
  bool Versao = false;
  const char* Desconhecida = nullptr;
};

TOpcoes LeOpcoes(int argc, char** argv) {
  TOpcoes opcoes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0)
      opcoes.Headless = true;
    else if (std::strcmp(argv[i], "--once") == 0)
      opcoes.Once = true;
    else if (std::strcmp(argv[i], "--help") == 0)
      opcoes.Ajuda = true;
    else if (std::strcmp(argv[i], "--version") == 0)
      opcoes.Versao = true;
    else if (!opcoes.Desconhecida)
      opcoes.Desconhecida = argv[i];
  }
  opcoes.Headless = opcoes.Headless || !TApplication::DisplayAvailable();
  return opcoes;
}

// Ends the message loop once a signal asked for the end; a running job has already stopped
// at its next record and given its input back.
void VigiaTermino(TApplication& application) {
  auto* vigia = new TTimer(&application);
  vigia->SetInterval(200);
  vigia->OnTimer = [&application](TObject*) {
    if (TerminoPedido()) application.Terminate();
  };
}

// What both drivers do once started: the folder taken, then one pass for "--once" or the
// driver's loop, and the printing programs' files settled before the end.
int Serve(TPesquisa& trabalhos, const TOpcoes& opcoes, const std::function<int()>& umaPassagem,
          const std::function<void()>& laco) {
  trabalhos.RegistraInicio();
  if (!trabalhos.AssumePasta() && trabalhos.Tranca().Ocupada()) {
    if (!opcoes.Headless)
      Application->MessageBox(trabalhos.Tranca().Erro(), Application->Title(), MB_ICONERROR);
    return 1;
  }
  if (opcoes.Once) {
    const int falhas = umaPassagem();
    trabalhos.Encerra();
    return falhas == 0 ? 0 : 1;
  }
  laco();
  trabalhos.Encerra();
  // A service that lost its folder's lock ended on its own, and says so to its manager.
  return trabalhos.Tranca().Perdida() ? 1 : 0;
}

int ServicoComJanela(const TOpcoes& opcoes, TApplication& application) {
  auto* principal = new TFPrincipal(&application);
  principal->LigaDados(*new TDM(&application));
  // An update at start has handed over to the new program: no pass runs here.
  if (application.Terminated()) return 0;
  return Serve(
      principal->Trabalhos(), opcoes, [principal] { return principal->RunOnce(); },
      [&application] {
        VigiaTermino(application);
        application.Run();
      });
}

// Headless, the GUI application object that painting needs is made only when something first
// paints (a slip's logos, a report printed); a run of text jobs and exported reports sets up no
// window system. Painting makes it on the offscreen platform, then puts back the painting backend
// the start-up list installed.
class TPinturaAdiada {
public:
  TPinturaAdiada(int& argc, char** argv)
      : FArgc(argc), FArgv(argv), FDispositivos(SetCanvasDevices(nullptr)) {
    SetCanvasDevicesLoader([this] { Carrega(); });
  }
  ~TPinturaAdiada() {
    SetCanvasDevicesLoader(nullptr);
    FAplicacao.reset();
    SetCanvasDevices(FDispositivos);
  }
  TPinturaAdiada(const TPinturaAdiada&) = delete;
  TPinturaAdiada& operator=(const TPinturaAdiada&) = delete;

private:
  void Carrega() {
    FAplicacao.emplace(FArgc, FArgv, true);
    FAplicacao->SetTitle(Titulo);
    // The headless loop runs the main thread's queue itself; Qt's loop never runs here.
    SetMainThreadWake(nullptr);
    SetCanvasDevices(FDispositivos);
  }

  int& FArgc;
  char** FArgv;
  TCanvasDevices* FDispositivos;
  std::optional<TApplication> FAplicacao;
};

int ServicoSemJanela(const TOpcoes& opcoes, int& argc, char** argv) {
  const TPinturaAdiada pintura(argc, argv);
  try {
    const TPastaTemporaria temporaria;
    TDM dm(nullptr);
    TServico servico(ApplicationExeName(), UiService());
    servico.Trabalhos().Relatorio().LigaDados(dm);
    if (!servico.Inicia()) return 0;
    TPesquisa& trabalhos = servico.Trabalhos();
    return Serve(
        trabalhos, opcoes, [&trabalhos] { return trabalhos.RunOnce(); },
        [&servico] { servico.Executa(); });
  } catch (const std::exception& e) {
    MessageBoxFlags(e.what(), Titulo, MB_OK | MB_ICONSTOP);
    return 1;
  }
}

int RunService(int argc, char** argv) {
  const TOpcoes opcoes = LeOpcoes(argc, argv);
  if (opcoes.Desconhecida) {
    std::fprintf(stderr, "quelvimo: op\xC3\xA7\xC3\xA3o desconhecida: %s\n%s", opcoes.Desconhecida,
                 Uso);
    return 2;
  }
  if (opcoes.Ajuda || opcoes.Versao) {
    const std::string versao = "quelvimo " + GetBuildInfo(ApplicationExeName()) + "\n";
    std::fputs(opcoes.Ajuda ? Uso : versao.c_str(), stdout);
    return 0;
  }
  InstalaSinaisDeTermino();
  // Made before the application object, so that they outlive whatever its components ask.
  THeadlessUiService headlessUi;
  TQtUiService desktopUi;
  SetUiService(opcoes.Headless ? static_cast<TUiService*>(&headlessUi) : &desktopUi);
  if (opcoes.Headless) return ServicoSemJanela(opcoes, argc, argv);
  TApplication application(argc, argv, false);
  application.SetTitle(Titulo);
  try {
    const TPastaTemporaria temporaria;
    return ServicoComJanela(opcoes, application);
  } catch (...) {
    application.HandleException(nullptr);
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  StartUp();
  const int status = RunService(argc, argv);
  DestroyToolEditGlobals();
  ShutDown();
  return status;
}
