// The service's program body: the core's start-up list, the options, then the service with its
// window (Janela.h starts the window side) or without it; the start-up's teardown once it has
// ended.
// "--headless" (or no display at all) runs the service without the form, on a loop of its own
// (service/jobs/Servico.h), makes the application object only when something first paints, and
// the headless UI service answers and logs to stderr what would be asked; "--once" runs one
// polling pass and ends with status 1 when a job failed or a folder cannot serve. SIGTERM, SIGINT
// and SIGHUP end the running job cleanly before the process ends; its temporary folder goes with
// it.
#include <cstdio>
#include <cstring>
#include <exception>

#include "Janela.h"
#include "platform/graphics/CanvasDevices.h"
#include "platform/rtl/Files.h"
#include "platform/rtti/RegistrationLoader.h"
#include "platform/ui/UiService.h"
#include "service/jobs/BuildInfo.h"
#include "service/jobs/DModule.h"
#include "service/jobs/Fila.h"
#include "service/jobs/Pesquisa.h"
#include "service/jobs/Servico.h"
#include "service/jobs/TrabalhoRelatorio.h"
#include "startup/CoreLibraries.h"

namespace {

constexpr const char* Uso =
    "Uso: quelvimo [--headless] [--once] [--help] [--version]\n"
    "  --headless  sem janelas nem \xC3\xAD"
    "cone; as mensagens v\xC3\xA3o para o log (stderr)\n"
    "  --once      uma passagem pela pasta de entrada, depois termina (status 1 se algo "
    "falhou)\n"
    "  --help      mostra estas op\xC3\xA7\xC3\xB5"
    "es\n"
    "  --version   mostra a vers\xC3\xA3o\n";

TOpcoesServico LeOpcoes(int argc, char** argv) {
  TOpcoesServico opcoes;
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
  opcoes.Headless = opcoes.Headless || !DisplayAvailable();
  return opcoes;
}

// Headless, the window side and the GUI application object that painting needs are made only
// when something first paints (a slip's logos, a report printed) or names what only the window
// side registers (a template's dialog page, a script's form); a run of text jobs and exported
// reports starts no window system.
int ServicoSemJanela(const TOpcoesServico& opcoes, int& argc, char** argv) {
  TJanela janela(argc, argv);
  SetCanvasDevicesLoader([&janela] { janela.Pintura(); });
  SetRegistrationLoader([&janela] { return janela.Pintura(); });
  struct Desliga {
    ~Desliga() {
      SetRegistrationLoader(nullptr);
      SetCanvasDevicesLoader(nullptr);
    }
  } desliga;
  try {
    const TPastaTemporaria temporaria;
    TDM dm(nullptr);
    TServico servico(ApplicationExeName(), UiService());
    servico.Trabalhos().Relatorio().LigaDados(dm);
    if (!servico.Inicia()) return 0;
    TPesquisa& trabalhos = servico.Trabalhos();
    return Atende(
        trabalhos, opcoes, [&trabalhos] { return trabalhos.RunOnce(); },
        [&servico] { servico.Executa(); });
  } catch (const std::exception& e) {
    MessageBoxFlags(e.what(), TituloServico, MB_OK | MB_ICONSTOP);
    return 1;
  }
}

int ServicoComTela(const TOpcoesServico& opcoes, int& argc, char** argv) {
  TJanela janela(argc, argv);
  const TModuloJanela* modulo = janela.Modulo();
  return modulo ? modulo->ServicoComJanela(argc, argv, opcoes) : 1;
}

int RunService(int argc, char** argv) {
  const TOpcoesServico opcoes = LeOpcoes(argc, argv);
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
  if (!opcoes.Headless) return ServicoComTela(opcoes, argc, argv);
  // Made before anything paints, so that it outlives whatever painting's components ask.
  THeadlessUiService headlessUi;
  SetUiService(&headlessUi);
  const int status = ServicoSemJanela(opcoes, argc, argv);
  SetUiService(nullptr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  StartLibraries(CoreLibraries());
  const int status = RunService(argc, argv);
  StopLibraries(CoreLibraries());
  return status;
}
