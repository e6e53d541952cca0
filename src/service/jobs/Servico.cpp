// The headless service's loop. It wakes often enough to hear a signal's end and to settle a
// printing program's files soon after it ends (the settings window's timers wake as often), and
// otherwise sleeps until the next pass is due, serving the main thread's queue as it waits.
#include "service/jobs/Servico.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "platform/rtl/Threads.h"
#include "platform/ui/UiService.h"
#include "service/jobs/Atualizacao.h"
#include "service/jobs/BuildInfo.h"
#include "service/jobs/Fila.h"
#include "service/jobs/TrabalhoTexto.h"

namespace {
namespace servico_detail {

using Relogio = std::chrono::steady_clock;

// How soon an end asked for by a signal is heard between passes.
constexpr std::chrono::milliseconds VigiaDoTermino{200};
// How soon a printing program that ended has its files settled.
constexpr std::chrono::milliseconds VigiaDasImpressoes{100};

// The settings a key of the file falls back to when the file lacks it: those of the settings
// window's controls before anything was put into them.
TConfiguracoes ValoresDosControles(const std::string& exeName) {
  TConfiguracoes controles(exeName);
  controles.Visualizar = false;
  controles.Tempo = 1;
  return controles;
}

}  // namespace servico_detail
}  // namespace

TServico::TServico(std::string exeName, TUiService& ui)
    : Configuracoes(std::move(exeName)),
      FTrabalhos(std::make_unique<TPesquisa>(Configuracoes, ui)) {
  FTrabalhos->Texto().VigiaImpressoes = [this](bool ativa) { FVigiaImpressoes = ativa; };
}

TServico::~TServico() = default;

bool TServico::Inicia() {
  if (!Configuracoes.ArquivoExiste()) {
    Configuracoes.Padroes();
    Configuracoes.Grava();
  }
  Configuracoes.Le(servico_detail::ValoresDosControles(Configuracoes.ExeName));
  Configuracoes.Versao = GetBuildInfo(Configuracoes.ExeName);
  TAtualizacao atualizacao(Configuracoes.DirAplicacao, Configuracoes.Ver_Prod,
                           Configuracoes.Versao);
  const bool atualizou = atualizacao.Executa() == raAtualizada;
  const std::string aviso = atualizacao.Aviso(false);
  if (!aviso.empty()) WriteLogLine({}, aviso);
  return !atualizou;
}

void TServico::Executa() {
  using namespace servico_detail;
  const bool pesquisa = Configuracoes.Tempo > 0;
  const std::chrono::seconds periodo(Configuracoes.Tempo);
  Relogio::time_point proxima = Relogio::now() + periodo;
  while (!TerminoPedido()) {
    if (pesquisa && Relogio::now() >= proxima) {
      Passagem();
      // Another service may own the folder now: taking one more job could do it twice.
      if (FTrabalhos->Tranca().Perdida()) return;
      proxima = Relogio::now() + periodo;
    }
    TTrabalhoTexto& texto = FTrabalhos->Texto();
    if (FVigiaImpressoes) texto.ConcluiTerminadas();
    // Text files left for a free printing program are taken as soon as one ends.
    if (pesquisa && texto.Adiadas() && texto.Vaga()) proxima = Relogio::now();
    Relogio::time_point acorda =
        Relogio::now() + (FVigiaImpressoes ? VigiaDasImpressoes : VigiaDoTermino);
    if (pesquisa) acorda = std::min(acorda, proxima);
    const auto espera = std::chrono::ceil<std::chrono::milliseconds>(acorda - Relogio::now());
    WaitForMainThreadWork(MainThreadWakeCount(), int(std::max<int64_t>(0, espera.count())));
  }
}

void TServico::Passagem() {
  try {
    FTrabalhos->ExecutaPesquisa();
  } catch (const std::exception& e) {
    WriteLogLine({}, e.what());
  }
}

int Atende(TPesquisa& trabalhos, const TOpcoesServico& opcoes,
           const std::function<int()>& umaPassagem, const std::function<void()>& laco) {
  trabalhos.RegistraInicio();
  if (!trabalhos.AssumePasta() && trabalhos.Tranca().Ocupada()) {
    if (!opcoes.Headless) MessageBoxFlags(trabalhos.Tranca().Erro(), TituloServico, MB_ICONERROR);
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
