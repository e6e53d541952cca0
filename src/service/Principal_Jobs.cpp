// The polling loop and the text print job. Each input file is one job: whatever a job raises
// is caught at that file, the file is kept under "_err_" + its name (which no scan matches)
// and the error is shown or logged, and the scan goes on. A text file is handed to the
// printing program and dealt with only after that program has ended, watched by a timer so
// that the loop never waits for it.
#include <exception>

#include "platform/rtl/Format.h"
#include "service/Principal.h"

namespace {
namespace principaljobs_detail {

constexpr const char* PadraoTexto = "r00*.*";
constexpr const char* PrefixoErro = "_err_";
constexpr const char* PrefixoLixo = "_lix_";
// On Linux the printing program is "tarvolet" (no ".exe"), in the process's working folder.
constexpr const char* ProgramaTarvolet = "tarvolet";
constexpr const char* TarvoletNaoEncontrado =
    " Tarvolet.Exe n\xE3o foi encontrado. N\xE3o \xE9 poss\xEDvel imprimir!  ";
constexpr const char* TarvoletFalhou =
    "Tarvolet terminou com o c\xF3"
    "digo %d ao imprimir %s.";
constexpr const char* TarvoletIniciado = "tarvolet iniciado (%s)";
constexpr const char* ArquivoApagado = "impresso; arquivo apagado";
constexpr const char* ArquivoRenomeado = "impresso; arquivo renomeado para %s";
constexpr const char* ArquivoGuardado = "arquivo guardado como %s";

bool Existe(const std::string& path) { return FileExists(path) || DirectoryExists(path); }

std::string Argumentos(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

}  // namespace principaljobs_detail
}  // namespace

void TFPrincipal::TimerTimer(TObject*) {
  Timer->SetEnabled(false);
  try {
    ExecutaPesquisa();
  } catch (...) {
    Timer->SetEnabled(true);
    throw;
  }
  Timer->SetEnabled(true);
}

int TFPrincipal::RunOnce() {
  const int antes = FFalhas;
  Timer->SetEnabled(false);
  ExecutaPesquisa();
  for (TImpressao& impressao : FImpressoes) impressao.Processo.WaitFor();
  TimerTarvoletTimer(this);
  return FFalhas - antes;
}

void TFPrincipal::ExecutaPesquisa() {
  GeraBoleto();
  ImprimeArquivo();
}

void TFPrincipal::ImprimeArquivo() {
  TSearchRec sr;
  if (FindFirst(PastaBoleto + principaljobs_detail::PadraoTexto, faAnyFile, sr) != 0) return;
  do {
    const std::string nome = sr.Name;
    ExecutaTrabalho(nome, [this, &nome] { ImprimeTexto(nome); });
  } while (FindNext(sr) == 0);
  FindClose(sr);
}

void TFPrincipal::ExecutaTrabalho(const std::string& nome, const std::function<void()>& trabalho) {
  const std::string pasta = PastaBoleto;
  const std::string caminho = pasta + nome;
  if (FIgnorados.contains(caminho)) return;
  for (const TImpressao& impressao : FImpressoes)
    if (impressao.Pasta + impressao.Nome == caminho) return;
  try {
    trabalho();
  } catch (...) {
    FalhaDeTrabalho(pasta, nome);
  }
}

void TFPrincipal::ImprimeTexto(const std::string& nome) {
  using namespace principaljobs_detail;
  const std::string caminho = PastaBoleto + nome;
  const std::string programa = IncludeTrailingPathDelimiter(GetCurrentDir()) + ProgramaTarvolet;
  if (!FileExists(programa)) throw Exception(TarvoletNaoEncontrado);
  std::vector<std::string> args{caminho, caminho.find("_96") != std::string::npos ? "96" : "80"};
  if (Visualizar) args.emplace_back("PRE");
  FImpressoes.push_back({TChildProcess(programa, args), PastaBoleto, nome});
  TimerTarvolet->SetEnabled(true);
  Registra(nome, Format(TarvoletIniciado, {Argumentos(args)}));
}

void TFPrincipal::TimerTarvoletTimer(TObject*) {
  // Settled outside the list: showing an error pumps messages, and this timer may fire again.
  std::vector<TImpressao> terminadas;
  for (auto it = FImpressoes.begin(); it != FImpressoes.end();) {
    if (!it->Processo.HasEnded()) {
      ++it;
      continue;
    }
    terminadas.push_back(std::move(*it));
    it = FImpressoes.erase(it);
  }
  if (FImpressoes.empty()) TimerTarvolet->SetEnabled(false);
  for (TImpressao& impressao : terminadas) ConcluiImpressao(impressao);
}

void TFPrincipal::ConcluiImpressao(TImpressao& impressao) {
  using namespace principaljobs_detail;
  const std::string caminho = impressao.Pasta + impressao.Nome;
  const std::string lixo = impressao.Pasta + PrefixoLixo + impressao.Nome;
  try {
    if (impressao.Processo.ExitCode() != 0)
      throw Exception(Format(TarvoletFalhou, {impressao.Processo.ExitCode(), caminho}));
    if (DeleteFile(caminho)) {
      Registra(impressao.Nome, ArquivoApagado);
    } else {
      if (!RenameFile(caminho, lixo)) RaiseLastOSError();
      Registra(impressao.Nome, Format(ArquivoRenomeado, {lixo}));
    }
  } catch (...) {
    FalhaDeTrabalho(impressao.Pasta, impressao.Nome);
  }
}

void TFPrincipal::FalhaDeTrabalho(const std::string& pasta, const std::string& nome) {
  using namespace principaljobs_detail;
  ++FFalhas;
  const std::string caminho = pasta + nome;
  const std::string guardado = pasta + PrefixoErro + nome;
  if (Existe(caminho)) {
    if (RenameFile(caminho, guardado))
      Registra(nome, Format(ArquivoGuardado, {guardado}));
    else
      FIgnorados.insert(caminho);
  }
  if (!Application->Headless()) {
    Application->HandleException(this);
    return;
  }
  try {
    throw;
  } catch (const std::exception& e) {
    Application->Log(nome, e.what());
  } catch (...) {
    Application->Log(nome, "Unknown exception");
  }
}

void TFPrincipal::Registra(const std::string& nome, const std::string& mensagem) const {
  if (Application->Headless()) Application->Log(nome, mensagem);
}
