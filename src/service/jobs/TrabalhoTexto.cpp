// The text print job. A text file is handed to the printing program and dealt with only after
// that program has ended: deleted once printed, kept under "_err_" when the program failed, so
// that a restart never prints it twice and a failure loses nothing. The program reads the file
// the service opened and checked, never a name a writer of the folder could swap.
#include "service/jobs/TrabalhoTexto.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/ui/UiService.h"
#include "service/jobs/Configuracoes.h"
#include "service/jobs/Contexto.h"

namespace {
namespace trabalhotexto_detail {

constexpr const char* PadraoTexto = "r00*.*";
constexpr const char* PrefixoLixo = "_lix_";
// On Linux the printing program is "tarvolet" (no ".exe"), beside the executable: never in the
// working folder, which may be the input folder that anyone who drops jobs writes to.
constexpr const char* ProgramaTarvolet = "tarvolet";
// The file the program prints: the claimed file, open, as its descriptor 3. It holds it while it
// runs, so that a start after the service died sees the file still being printed.
constexpr const char* ArquivoEntregue = "/dev/fd/3";
constexpr const char* TarvoletNaoEncontrado =
    " tarvolet n\xE3o foi encontrado. N\xE3o \xE9 poss\xEDvel imprimir!  ";
constexpr const char* TarvoletFalhou =
    "Tarvolet terminou com o c\xF3"
    "digo %d ao imprimir %s.";
constexpr const char* TarvoletIniciado = "tarvolet iniciado (%s)";
constexpr const char* ArquivoApagado = "impresso; arquivo apagado";
constexpr const char* ArquivoRenomeado = "impresso; arquivo renomeado para %s";
constexpr const char* ArquivoDevolvido = "interrompido; arquivo devolvido como %s";
constexpr const char* ImpressaoDeOutro =
    "o programa de impress\xE3o de um servi\xE7o encerrado (processo %d) ainda imprime %s; o "
    "arquivo \xE9 apagado quando ele terminar, sem ser impresso de novo";
// How often EsperaUma looks whether a program ended.
constexpr std::chrono::milliseconds IntervaloDeEspera{20};

std::string Argumentos(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

}  // namespace trabalhotexto_detail
}  // namespace

TTrabalhoTexto::TTrabalhoTexto(TContextoTrabalho& contexto) : FContexto(contexto) {}

void TTrabalhoTexto::ImprimeArquivo() {
  ConcluiOrfas();
  FAdiadas = false;
  FContexto.ExecutaTrabalhos(
      trabalhotexto_detail::PadraoTexto,
      [this](const std::string& nome, const std::string& reservado) {
        ImprimeTexto(nome, reservado);
      },
      [this] {
        if (!Vaga()) ConcluiTerminadas();
        FAdiadas = !Vaga();
        return !FAdiadas;
      });
}

bool TTrabalhoTexto::Vaga() const {
  return int(FImpressoes.size()) < FContexto.Configuracoes().Limite_Tarvolet;
}

void TTrabalhoTexto::ImprimeTexto(const std::string& nome, const std::string& reservado) {
  using namespace trabalhotexto_detail;
  const TConfiguracoes& configuracoes = FContexto.Configuracoes();
  const std::string caminho = configuracoes.PastaBoleto + nome;
  const std::string programa = configuracoes.DirAplicacao + ProgramaTarvolet;
  if (!FileExists(programa)) throw Exception(TarvoletNaoEncontrado);
  // A folder is handed on as before: the program fails on it, or it cannot be deleted.
  TArquivoAberto arquivo(reservado, "um trabalho", true);
  std::vector<std::string> args{ArquivoEntregue,
                                caminho.find("_96") != std::string::npos ? "96" : "80"};
  if (configuracoes.Visualizar) args.emplace_back("PRE");
  try {
    TChildProcess processo(programa, args, {}, arquivo.Descritor());
    FImpressoes.push_back(
        {std::move(arquivo), std::move(processo), configuracoes.PastaBoleto, nome, reservado});
  } catch (const EOSError& e) {
    ErroDeArquivo("n\xE3o foi poss\xEDvel iniciar", programa, e.ErrorCode);
  }
  if (VigiaImpressoes) VigiaImpressoes(true);
  FContexto.Registra(nome, Format(TarvoletIniciado, {Argumentos(args)}));
}

void TTrabalhoTexto::ConcluiTerminadas() {
  // Settled outside the list: showing an error pumps messages, and the watch may fire again.
  std::vector<TImpressao> terminadas;
  for (auto it = FImpressoes.begin(); it != FImpressoes.end();) {
    if (!it->Processo.HasEnded()) {
      ++it;
      continue;
    }
    terminadas.push_back(std::move(*it));
    it = FImpressoes.erase(it);
  }
  if (FImpressoes.empty() && VigiaImpressoes) VigiaImpressoes(false);
  for (TImpressao& impressao : terminadas) ConcluiImpressao(impressao);
}

void TTrabalhoTexto::EsperaTodas() {
  for (TImpressao& impressao : FImpressoes) impressao.Processo.WaitFor();
  ConcluiTerminadas();
}

void TTrabalhoTexto::EsperaUma() {
  const size_t rodando = FImpressoes.size();
  while (!TerminoPedido() && FImpressoes.size() == rodando && rodando > 0) {
    std::this_thread::sleep_for(trabalhotexto_detail::IntervaloDeEspera);
    ConcluiTerminadas();
  }
}

void TTrabalhoTexto::RegistraDevolvidas() const {
  for (const TImpressao& impressao : FImpressoes)
    WriteLogLine(impressao.Nome,
                 Format(trabalhotexto_detail::ArquivoDevolvido, {impressao.Reservado}));
}

bool TTrabalhoTexto::ImpressaoOrfa(const std::string& reservado, const std::string& nome) {
  if (!MatchesWildcard(nome, trabalhotexto_detail::PadraoTexto)) return false;
  const pid_t programa = ProcessoQueSegura(reservado);
  if (programa == 0) return false;
  FOrfas.push_back({nome, reservado});
  WriteLogLine(nome, Format(trabalhotexto_detail::ImpressaoDeOutro,
                            {int(programa), ExtractFileName(reservado)}));
  return true;
}

void TTrabalhoTexto::ConcluiOrfas() {
  for (auto it = FOrfas.begin(); it != FOrfas.end();) {
    if (FileExists(it->Reservado) && ProcessoQueSegura(it->Reservado) != 0) {
      ++it;
      continue;
    }
    const TOrfa orfa = *it;
    it = FOrfas.erase(it);
    if (!FileExists(orfa.Reservado)) continue;
    const std::string pasta = ExtractFilePath(orfa.Reservado);
    try {
      Apaga(pasta, orfa.Nome, orfa.Reservado);
    } catch (...) {
      FContexto.FalhaDeTrabalho(pasta, orfa.Nome, orfa.Reservado);
    }
  }
}

void TTrabalhoTexto::ConcluiImpressao(TImpressao& impressao) {
  using namespace trabalhotexto_detail;
  try {
    if (impressao.Processo.ExitCode() != 0)
      throw Exception(Format(TarvoletFalhou,
                             {impressao.Processo.ExitCode(), impressao.Pasta + impressao.Nome}));
    Apaga(impressao.Pasta, impressao.Nome, impressao.Reservado);
  } catch (...) {
    FContexto.FalhaDeTrabalho(impressao.Pasta, impressao.Nome, impressao.Reservado);
  }
}

void TTrabalhoTexto::Apaga(const std::string& pasta, const std::string& nome,
                           const std::string& reservado) {
  using namespace trabalhotexto_detail;
  if (DeleteFile(reservado)) {
    FContexto.Registra(nome, ArquivoApagado);
    return;
  }
  const std::string lixo = NomeLivre(pasta, PrefixoLixo, nome);
  if (!RenameFile(reservado, lixo))
    ErroDeArquivo("n\xE3o foi poss\xEDvel renomear para " + lixo, reservado, errno);
  FContexto.Registra(nome, Format(ArquivoRenomeado, {lixo}));
}
