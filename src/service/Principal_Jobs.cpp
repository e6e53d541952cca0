// The polling loop and the text print job. Each input file is one job, taken only once it is
// complete and claimed by a rename before any output, so that a file still being written, a
// second service or a restart never prints it twice. Whatever a job raises is caught at that
// file: the file is kept under a free "_err_" name (which no scan matches), the error is shown
// or logged, and the scan goes on. A text file is handed to the printing program and dealt
// with only after that program has ended, watched by a timer so the loop never waits for it.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <thread>

#include "platform/rtl/CodePages.h"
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
    " tarvolet n\xE3o foi encontrado. N\xE3o \xE9 poss\xEDvel imprimir!  ";
constexpr const char* TarvoletFalhou =
    "Tarvolet terminou com o c\xF3"
    "digo %d ao imprimir %s.";
constexpr const char* TarvoletIniciado = "tarvolet iniciado (%s)";
constexpr const char* ArquivoApagado = "impresso; arquivo apagado";
constexpr const char* ArquivoRenomeado = "impresso; arquivo renomeado para %s";
constexpr const char* ArquivoGuardado = "arquivo guardado como %s";
constexpr const char* GuardaImpossivel =
    "n\xE3o foi poss\xEDvel guardar o arquivo como %s: %s; ele fica como %s";
constexpr const char* ArquivoDevolvido = "interrompido; arquivo devolvido como %s";
constexpr const char* TrabalhoRetomado = "trabalho de um servi\xE7o encerrado retomado: %s";
constexpr const char* TrabalhoDeOutro =
    "trabalho de outro servi\xE7o em execu\xE7\xE3o (processo %d) deixado com ele: %s";
constexpr const char* TrabalhoAbandonado =
    "o servi\xE7o morreu %d vezes com este trabalho; ele n\xE3o \xE9 retomado e fica como %s. "
    "Veja o que o trabalho pede (modelo, tabelas, impressora) antes de renome\xE1-lo de volta";
constexpr const char* ComoRoot =
    "AVISO: o servi\xE7o roda como root: um modelo ou trabalho hostil teria todos os direitos "
    "da m\xE1quina. Rode-o com um usu\xE1rio pr\xF3prio (veja o README)";
constexpr const char* NomeInvalido =
    "o nome deste arquivo n\xE3o \xE9 texto que o servi\xE7o possa ler; o arquivo fica como "
    "est\xE1";
constexpr const char* AindaEscritos =
    "%d arquivo(s) ainda sendo escrito(s) ficam para a pr\xF3xima execu\xE7\xE3o";
constexpr const char* PastaEntrada = "pasta de entrada";
constexpr const char* PastaPdf = "pasta de PDF";
constexpr const char* PastaModelos = "pasta de modelos";
// A folder problem that lasts is told again at most this often.
constexpr auto IntervaloDeAviso = std::chrono::minutes(1);
// How long "--once" waits for files still being written.
constexpr auto EsperaDeArquivos = std::chrono::seconds(60);
// How long the end waits for the printing programs still running, so that a file one printed is
// not printed again by the next start; a service manager should allow more than this to stop.
constexpr auto EsperaDeImpressoes = std::chrono::seconds(60);

bool Existe(const std::string& path) { return FileExists(path) || DirectoryExists(path); }

std::string Argumentos(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

// Why folder cannot serve, or "" when it can: it must be a folder this process may read.
std::string ProblemaDePasta(const std::string& pasta) {
  TSearchRec sr;
  const int codigo = FindFirst(pasta + "*", faAnyFile, sr);
  FindClose(sr);
  if (codigo == 0 || (codigo == ENOENT && DirectoryExists(pasta))) return {};
  return Utf8ToAnsi(std::strerror(codigo));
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
  Timer->SetEnabled(false);
  PesquisaAteAssentar();
  if (FAssentamento.Pendentes() > 0)
    Application->Log("", Format(principaljobs_detail::AindaEscritos, {FAssentamento.Pendentes()}));
  for (TImpressao& impressao : FImpressoes) impressao.Processo.WaitFor();
  TimerTarvoletTimer(this);
  return FFalhas + FProblemasDePasta;
}

void TFPrincipal::PesquisaAteAssentar() {
  const auto limite = std::chrono::steady_clock::now() + principaljobs_detail::EsperaDeArquivos;
  ExecutaPesquisa();
  while (FAssentamento.Pendentes() > 0 && !TerminoPedido() && !FTranca.Perdida() &&
         std::chrono::steady_clock::now() < limite) {
    std::this_thread::sleep_for(TempoDeAssentamento / 5);
    ExecutaPesquisa();
  }
}

void TFPrincipal::Encerra() {
  using namespace principaljobs_detail;
  const auto limite = std::chrono::steady_clock::now() + EsperaDeImpressoes;
  while (!FImpressoes.empty() && std::chrono::steady_clock::now() < limite) {
    TimerTarvoletTimer(this);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // A program still printing keeps its file claimed: the next start takes it again.
  for (const TImpressao& impressao : FImpressoes)
    Application->Log(impressao.Nome, Format(ArquivoDevolvido, {impressao.Reservado}));
}

void TFPrincipal::RegistraInicio() {
  using namespace principaljobs_detail;
  Application->Log("", "quelvimo " + Versao);
  Application->Log("",
                   "configura\xE7\xF5"
                   "es: " +
                       ArquivoIni());
  for (const auto& [rotulo, pasta] :
       {std::pair{PastaEntrada, PastaBoleto}, {PastaPdf, PastaPDF}, {PastaModelos, PastaMOD}})
    Application->Log("", std::string(rotulo) + ": " + pasta);
  if (::geteuid() == 0) Application->Log("", ComoRoot);
  VerificaPastas();
}

void TFPrincipal::VerificaPastas() {
  using namespace principaljobs_detail;
  int problemas = 0;
  for (const auto& [rotulo, pasta] :
       {std::pair{PastaEntrada, PastaBoleto}, {PastaPdf, PastaPDF}, {PastaModelos, PastaMOD}}) {
    const std::string problema = ProblemaDePasta(pasta);
    if (!problema.empty()) ++problemas;
    AvisaPasta(rotulo, problema.empty() ? "" : std::string(rotulo) + " " + pasta + ": " + problema);
  }
  FProblemasDePasta = problemas;
}

void TFPrincipal::AvisaPasta(const std::string& chave, const std::string& mensagem) {
  if (mensagem.empty()) {
    FAvisosDePasta.erase(chave);
    return;
  }
  const auto agora = std::chrono::steady_clock::now();
  const auto anterior = FAvisosDePasta.find(chave);
  if (anterior != FAvisosDePasta.end() && anterior->second.first == mensagem &&
      agora - anterior->second.second < principaljobs_detail::IntervaloDeAviso)
    return;
  FAvisosDePasta[chave] = {mensagem, agora};
  Application->Log("", "ERRO: " + mensagem);
}

bool TFPrincipal::AssumePasta() {
  if (FTranca.Tranca(PastaBoleto)) {
    AvisaPasta("tranca", "");
    if (FPastaRetomada != PastaBoleto) RetomaTrabalhos();
    return true;
  }
  AvisaPasta("tranca", FTranca.Erro());
  // Another service may own the folder now: taking one more job could do it twice.
  if (FTranca.Perdida()) Application->Terminate();
  return false;
}

// Jobs claimed by a service that ended without finishing them go back under their names, and
// the PDF files it was writing go. Only the holder of the folder's lock does this, so no live
// service's job is taken from it.
void TFPrincipal::RetomaTrabalhos() {
  using namespace principaljobs_detail;
  FPastaRetomada = PastaBoleto;
  FRetomadas = std::make_unique<TRetomadas>(PastaBoleto);
  RemoveTemporariosOrfaos(PastaPDF);
  if (PastaPDF != PastaBoleto) RemoveTemporariosOrfaos(PastaBoleto);
  TSearchRec sr;
  if (FindFirst(PastaBoleto + PrefixoTrabalho + "*", faAnyFile, sr) != 0) return;
  do {
    const std::string original = NomeOriginal(sr.Name);
    if (original.empty()) continue;
    if (const pid_t dono = ServicoVivoDoTrabalho(sr.Name)) {
      Application->Log(original, Format(TrabalhoDeOutro, {int(dono), sr.Name}));
      continue;
    }
    const int mortes = FRetomadas->Conta(original);
    const std::string destino = mortes > RetomadasPermitidas
                                    ? NomeLivre(PastaBoleto, PrefixoErro, original)
                                    : PastaBoleto + original;
    if (!RenameFile(PastaBoleto + sr.Name, destino)) {
      AvisaPasta(sr.Name, "n\xE3o foi poss\xEDvel retomar " + PastaBoleto + sr.Name + " como " +
                              destino + ": " + Utf8ToAnsi(std::strerror(errno)));
    } else if (mortes > RetomadasPermitidas) {
      ++FFalhas;
      FRetomadas->Esquece(original);
      Application->Log(original, Format(TrabalhoAbandonado, {mortes, destino}));
    } else {
      Application->Log(original, Format(TrabalhoRetomado, {sr.Name}));
    }
  } while (FindNext(sr) == 0);
  FindClose(sr);
}

void TFPrincipal::ExecutaPesquisa() {
  VerificaPastas();
  if (!DirectoryExists(PastaBoleto) || !AssumePasta()) {
    ++FProblemasDePasta;
    return;
  }
  try {
    RefazPastaTemporaria();
    AvisaPasta("temporaria", "");
  } catch (const Exception& e) {
    AvisaPasta("temporaria", e.Message());
    ++FProblemasDePasta;
    return;
  }
  FAssentamento.NovaPassagem(PastaBoleto);
  AvisaNomesInvalidos();
  GeraBoleto();
  ImprimeArquivo();
  ImprimeRelat();
}

// The scans cannot reach a name that is no valid text here, so it is told once and left alone.
void TFPrincipal::AvisaNomesInvalidos() {
  for (const std::string& nome : NomesInvalidos(PastaBoleto)) {
    if (!FNomesInvalidos.insert(PastaBoleto + nome).second) continue;
    Application->Log(nome, principaljobs_detail::NomeInvalido);
  }
}

void TFPrincipal::ImprimeArquivo() {
  ExecutaTrabalhos(principaljobs_detail::PadraoTexto,
                   [this](const std::string& nome, const std::string& reservado) {
                     ImprimeTexto(nome, reservado);
                   });
}

void TFPrincipal::ExecutaTrabalhos(
    const char* padrao,
    const std::function<void(const std::string& nome, const std::string& reservado)>& trabalho) {
  TSearchRec sr;
  if (FindFirst(PastaBoleto + padrao, faAnyFile, sr) != 0) return;
  do {
    const std::string nome = sr.Name;
    ExecutaTrabalho(nome, [&](const std::string& reservado) { trabalho(nome, reservado); });
  } while (FindNext(sr) == 0);
  FindClose(sr);
}

void TFPrincipal::ExecutaTrabalho(const std::string& nome,
                                  const std::function<void(const std::string&)>& trabalho) {
  const std::string pasta = PastaBoleto;
  const std::string caminho = pasta + nome;
  if (TerminoPedido() || !AssumePasta()) return;
  if (!FAssentamento.Completo(caminho)) return;
  std::string reservado;
  try {
    reservado = ReservaTrabalho(pasta, nome);
  } catch (const Exception& e) {
    // Nothing was taken, so nothing is printed; the file is tried again on every pass, and the
    // same reason is told once.
    if (FReservasFalhas[caminho] != e.Message()) {
      ++FFalhas;
      FReservasFalhas[caminho] = e.Message();
      MostraErro(nome);
    }
    return;
  }
  FReservasFalhas.erase(caminho);
  try {
    // A FIFO under a job's name would block the service, a device is no job; a folder fails
    // in the job as it always did.
    ExigeArquivoComum(reservado, "um trabalho", true);
    trabalho(reservado);
  } catch (const EPendente&) {
    if (!RenameFile(reservado, caminho)) FalhaDeTrabalho(pasta, nome, reservado);
    return;
  } catch (...) {
    // A job stopped by the end (at a record, or its PDF at a page) is not a failed one.
    if (TerminoPedido())
      Devolve(pasta, nome, reservado);
    else
      FalhaDeTrabalho(pasta, nome, reservado);
    return;
  }
  if (FRetomadas) FRetomadas->Esquece(nome);
}

void TFPrincipal::Devolve(const std::string& pasta, const std::string& nome,
                          const std::string& reservado) {
  const std::string destino = RenameFile(reservado, pasta + nome) ? pasta + nome : reservado;
  Application->Log(nome, Format(principaljobs_detail::ArquivoDevolvido, {destino}));
}

void TFPrincipal::ImprimeTexto(const std::string& nome, const std::string& reservado) {
  using namespace principaljobs_detail;
  const std::string caminho = PastaBoleto + nome;
  const std::string programa = IncludeTrailingPathDelimiter(GetCurrentDir()) + ProgramaTarvolet;
  if (!FileExists(programa)) throw Exception(TarvoletNaoEncontrado);
  std::vector<std::string> args{reservado, caminho.find("_96") != std::string::npos ? "96" : "80"};
  if (Visualizar) args.emplace_back("PRE");
  try {
    FImpressoes.push_back({TChildProcess(programa, args), PastaBoleto, nome, reservado});
  } catch (const EOSError& e) {
    ErroDeArquivo("n\xE3o foi poss\xEDvel iniciar", programa, e.ErrorCode);
  }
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
  try {
    if (impressao.Processo.ExitCode() != 0)
      throw Exception(Format(TarvoletFalhou,
                             {impressao.Processo.ExitCode(), impressao.Pasta + impressao.Nome}));
    if (DeleteFile(impressao.Reservado)) {
      Registra(impressao.Nome, ArquivoApagado);
    } else {
      const std::string lixo = NomeLivre(impressao.Pasta, PrefixoLixo, impressao.Nome);
      if (!RenameFile(impressao.Reservado, lixo))
        ErroDeArquivo("n\xE3o foi poss\xEDvel renomear para " + lixo, impressao.Reservado, errno);
      Registra(impressao.Nome, Format(ArquivoRenomeado, {lixo}));
    }
  } catch (...) {
    FalhaDeTrabalho(impressao.Pasta, impressao.Nome, impressao.Reservado);
  }
}

void TFPrincipal::FalhaDeTrabalho(const std::string& pasta, const std::string& nome,
                                  const std::string& reservado) {
  using namespace principaljobs_detail;
  ++FFalhas;
  if (FRetomadas && pasta == FPastaRetomada) FRetomadas->Esquece(nome);
  if (Existe(reservado)) {
    const std::string guardado = NomeLivre(pasta, PrefixoErro, nome);
    if (RenameFile(reservado, guardado))
      Application->Log(nome, Format(ArquivoGuardado, {guardado}));
    else
      Application->Log(
          nome, Format(GuardaImpossivel, {guardado, Utf8ToAnsi(std::strerror(errno)), reservado}));
  }
  MostraErro(nome);
}

void TFPrincipal::MostraErro(const std::string& nome) {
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
