// The polling pass. Each input file is one job, taken only once it is complete and claimed by a
// rename before any output, so that a file still being written, a second service or a restart
// never prints it twice. Whatever a job raises is caught at that file: the file is kept under a
// free "_err_" name (which no scan matches), the error is shown or logged, and the scan goes on.
#include "service/jobs/Pesquisa.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <thread>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/ui/UiService.h"
#include "service/jobs/Configuracoes.h"
#include "service/jobs/TrabalhoBoleto.h"
#include "service/jobs/TrabalhoRelatorio.h"
#include "service/jobs/TrabalhoTexto.h"

namespace {
namespace pesquisa_detail {

constexpr const char* PrefixoErro = "_err_";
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
constexpr const char* RetomadaAdiada =
    "%s n\xE3o \xE9 retomado enquanto a contagem de retomadas n\xE3o puder ser gravada (%s); "
    "ele fica como est\xE1";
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

// A link counts as the entry it is, its target missing or not.
bool Existe(const std::string& path) {
  struct stat st;
  return ::lstat(AnsiToUtf8(path).c_str(), &st) == 0;
}

// Why folder cannot serve, or "" when it can: it must be a folder this process may read.
std::string ProblemaDePasta(const std::string& pasta) {
  TSearchRec sr;
  const int codigo = FindFirst(pasta + "*", faAnyFile, sr);
  FindClose(sr);
  if (codigo == 0 || (codigo == ENOENT && DirectoryExists(pasta))) return {};
  return Utf8ToAnsi(std::strerror(codigo));
}

}  // namespace pesquisa_detail
}  // namespace

TPesquisa::TPesquisa(const TConfiguracoes& configuracoes, TUiService& ui)
    : FConfiguracoes(configuracoes),
      FUi(ui),
      FBoleto(std::make_unique<TTrabalhoBoleto>(*this)),
      FTexto(std::make_unique<TTrabalhoTexto>(*this)),
      FRelatorio(std::make_unique<TTrabalhoRelatorio>(*this)) {}

TPesquisa::~TPesquisa() = default;

int TPesquisa::RunOnce() {
  PesquisaAteAssentar();
  if (FAssentamento.Pendentes() > 0)
    WriteLogLine("", Format(pesquisa_detail::AindaEscritos, {FAssentamento.Pendentes()}));
  FTexto->EsperaTodas();
  return FFalhas + FProblemasDePasta;
}

// Text files left for a free printing program are no files still being written: they are taken
// as programs end, however long that takes.
void TPesquisa::PesquisaAteAssentar() {
  const auto limite = std::chrono::steady_clock::now() + pesquisa_detail::EsperaDeArquivos;
  ExecutaPesquisa();
  while (!TerminoPedido() && !FTranca.Perdida() &&
         (FTexto->Adiadas() ||
          (FAssentamento.Pendentes() > 0 && std::chrono::steady_clock::now() < limite))) {
    if (FTexto->Adiadas())
      FTexto->EsperaUma();
    else
      std::this_thread::sleep_for(TempoDeAssentamento / 5);
    ExecutaPesquisa();
  }
}

void TPesquisa::Encerra() {
  using namespace pesquisa_detail;
  const auto limite = std::chrono::steady_clock::now() + EsperaDeImpressoes;
  while (FTexto->EmAndamento() && std::chrono::steady_clock::now() < limite) {
    FTexto->ConcluiTerminadas();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // A program still printing keeps its file claimed: the next start takes it again.
  FTexto->RegistraDevolvidas();
}

void TPesquisa::RegistraInicio() {
  using namespace pesquisa_detail;
  WriteLogLine("", "quelvimo " + FConfiguracoes.Versao);
  WriteLogLine("",
               "configura\xE7\xF5"
               "es: " +
                   FConfiguracoes.ArquivoIni());
  for (const auto& [rotulo, pasta] : {std::pair{PastaEntrada, FConfiguracoes.PastaBoleto},
                                      {PastaPdf, FConfiguracoes.PastaPDF},
                                      {PastaModelos, FConfiguracoes.PastaMOD}})
    WriteLogLine("", std::string(rotulo) + ": " + pasta);
  if (::geteuid() == 0) WriteLogLine("", ComoRoot);
  VerificaPastas();
}

void TPesquisa::VerificaPastas() {
  using namespace pesquisa_detail;
  int problemas = 0;
  for (const auto& [rotulo, pasta] : {std::pair{PastaEntrada, FConfiguracoes.PastaBoleto},
                                      {PastaPdf, FConfiguracoes.PastaPDF},
                                      {PastaModelos, FConfiguracoes.PastaMOD}}) {
    const std::string problema = ProblemaDePasta(pasta);
    if (!problema.empty()) ++problemas;
    AvisaPasta(rotulo, problema.empty() ? "" : std::string(rotulo) + " " + pasta + ": " + problema);
  }
  FProblemasDePasta = problemas;
}

void TPesquisa::AvisaPasta(const std::string& chave, const std::string& mensagem) {
  if (mensagem.empty()) {
    FAvisosDePasta.erase(chave);
    return;
  }
  const auto agora = std::chrono::steady_clock::now();
  const auto anterior = FAvisosDePasta.find(chave);
  if (anterior != FAvisosDePasta.end() && anterior->second.first == mensagem &&
      agora - anterior->second.second < pesquisa_detail::IntervaloDeAviso)
    return;
  FAvisosDePasta[chave] = {mensagem, agora};
  WriteLogLine("", "ERRO: " + mensagem);
}

bool TPesquisa::AssumePasta() {
  if (FTranca.Tranca(FConfiguracoes.PastaBoleto)) {
    AvisaPasta("tranca", "");
    if (FPastaRetomada != FConfiguracoes.PastaBoleto) RetomaTrabalhos();
    return true;
  }
  AvisaPasta("tranca", FTranca.Erro());
  return false;
}

// Jobs claimed by a service that ended without finishing them go back under their names, and
// the PDF files it was writing go. Only the holder of the folder's lock does this, so no live
// service's job is taken from it.
void TPesquisa::RetomaTrabalhos() {
  FPastaRetomada = FConfiguracoes.PastaBoleto;
  FRetomadas = std::make_unique<TRetomadas>(FConfiguracoes.PastaBoleto);
  FRetomadasPendentes.clear();
  RemoveTemporariosOrfaos(FConfiguracoes.PastaPDF);
  if (FConfiguracoes.PastaPDF != FConfiguracoes.PastaBoleto)
    RemoveTemporariosOrfaos(FConfiguracoes.PastaBoleto);
  TSearchRec sr;
  if (FindFirst(FConfiguracoes.PastaBoleto + PrefixoTrabalho + "*", faAnyFile, sr) != 0) return;
  do {
    RetomaTrabalho(sr.Name);
  } while (FindNext(sr) == 0);
  FindClose(sr);
}

void TPesquisa::RetomaTrabalho(const std::string& reservado) {
  using namespace pesquisa_detail;
  const std::string pasta = FConfiguracoes.PastaBoleto;
  const std::string original = NomeOriginal(reservado);
  // A table's memo file or index is taken back with its table.
  if (original.empty() || AcompanhaTabela(pasta + reservado)) return;
  if (const pid_t dono = ServicoVivoDoTrabalho(reservado)) {
    WriteLogLine(original, Format(TrabalhoDeOutro, {int(dono), reservado}));
    return;
  }
  if (FTexto->ImpressaoOrfa(pasta + reservado, original)) return;
  int mortes = 0;
  try {
    mortes = FRetomadas->Conta(original);
  } catch (const Exception& e) {
    // Taken again uncounted, a job that kills its service would do so for ever: it waits.
    FRetomadasPendentes.insert(reservado);
    AvisaPasta(reservado, Format(RetomadaAdiada, {reservado, e.Message()}));
    return;
  }
  FRetomadasPendentes.erase(reservado);
  AvisaPasta(reservado, "");
  const std::string destino =
      mortes > RetomadasPermitidas ? NomeLivre(pasta, PrefixoErro, original) : pasta + original;
  if (!RenameFile(pasta + reservado, destino)) {
    AvisaPasta(reservado, "n\xE3o foi poss\xEDvel retomar " + pasta + reservado + " como " +
                              destino + ": " + Utf8ToAnsi(std::strerror(errno)));
    return;
  }
  MoveAcompanhantes(pasta + reservado, destino);
  if (mortes > RetomadasPermitidas) {
    ++FFalhas;
    EsqueceRetomada(pasta, original);
    WriteLogLine(original, Format(TrabalhoAbandonado, {mortes, destino}));
  } else {
    WriteLogLine(original, Format(TrabalhoRetomado, {reservado}));
  }
}

void TPesquisa::ExecutaPesquisa() {
  VerificaPastas();
  if (!DirectoryExists(FConfiguracoes.PastaBoleto) || !AssumePasta()) {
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
  for (const std::string& reservado : std::set<std::string>(FRetomadasPendentes))
    if (pesquisa_detail::Existe(FConfiguracoes.PastaBoleto + reservado))
      RetomaTrabalho(reservado);
    else
      FRetomadasPendentes.erase(reservado);
  FAssentamento.NovaPassagem(FConfiguracoes.PastaBoleto);
  AvisaNomesInvalidos();
  FBoleto->GeraBoleto();
  FTexto->ImprimeArquivo();
  FRelatorio->ImprimeRelat();
}

// The scans cannot reach a name that is no valid text here, so it is told once and left alone.
void TPesquisa::AvisaNomesInvalidos() {
  for (const std::string& nome : NomesInvalidos(FConfiguracoes.PastaBoleto)) {
    if (!FNomesInvalidos.insert(FConfiguracoes.PastaBoleto + nome).second) continue;
    WriteLogLine(nome, pesquisa_detail::NomeInvalido);
  }
}

void TPesquisa::ExecutaTrabalhos(
    const char* padrao,
    const std::function<void(const std::string& nome, const std::string& reservado)>& trabalho,
    const std::function<bool()>& cabe) {
  TSearchRec sr;
  if (FindFirst(FConfiguracoes.PastaBoleto + padrao, faAnyFile, sr) != 0) return;
  do {
    if (cabe && !cabe()) break;
    const std::string nome = sr.Name;
    ExecutaTrabalho(nome, [&](const std::string& reservado) { trabalho(nome, reservado); });
  } while (FindNext(sr) == 0);
  FindClose(sr);
}

void TPesquisa::ExecutaTrabalho(const std::string& nome,
                                const std::function<void(const std::string&)>& trabalho) {
  const std::string pasta = FConfiguracoes.PastaBoleto;
  const std::string caminho = pasta + nome;
  if (TerminoPedido() || !AssumePasta()) return;
  if (!FAssentamento.Completo(caminho)) return;
  for (const std::string& acompanhante : AcompanhantesDe(caminho))
    if (!FAssentamento.Completo(acompanhante)) return;
  // Printing programs that ended are settled within a long pass, not only between passes.
  if (FTexto->EmAndamento()) FTexto->ConcluiTerminadas();
  std::string reservado;
  try {
    reservado = ReservaTrabalho(pasta, nome);
  } catch (const Exception& e) {
    // Nothing was taken, so nothing is printed; the file is tried again on every pass, and the
    // same reason is told once.
    if (FReservasFalhas[caminho] != e.Message()) {
      ++FFalhas;
      FReservasFalhas[caminho] = e.Message();
      AvisaErro(nome);
    }
    return;
  }
  FReservasFalhas.erase(caminho);
  MoveAcompanhantes(caminho, reservado);
  try {
    // A FIFO under a job's name would block the service, a device is no job; a folder fails
    // in the job as it always did.
    ExigeArquivoComum(reservado, "um trabalho", true);
    trabalho(reservado);
  } catch (const EPendente&) {
    if (RenameFile(reservado, caminho))
      MoveAcompanhantes(reservado, caminho);
    else
      FalhaDeTrabalho(pasta, nome, reservado);
    return;
  } catch (...) {
    // A job stopped by the end (at a record, or its PDF at a page) is not a failed one.
    if (TerminoPedido())
      Devolve(pasta, nome, reservado);
    else
      FalhaDeTrabalho(pasta, nome, reservado);
    return;
  }
  EsqueceRetomada(FConfiguracoes.PastaBoleto, nome);
}

// A count left in the file for a job that is gone is dropped when the file is next read.
void TPesquisa::EsqueceRetomada(const std::string& pasta, const std::string& nome) {
  if (!FRetomadas || pasta != FPastaRetomada) return;
  try {
    FRetomadas->Esquece(nome);
  } catch (const Exception& e) {
    WriteLogLine(nome, e.Message());
  }
}

void TPesquisa::Devolve(const std::string& pasta, const std::string& nome,
                        const std::string& reservado) {
  const std::string destino = RenameFile(reservado, pasta + nome) ? pasta + nome : reservado;
  MoveAcompanhantes(reservado, destino);
  WriteLogLine(nome, Format(pesquisa_detail::ArquivoDevolvido, {destino}));
}

void TPesquisa::FalhaDeTrabalho(const std::string& pasta, const std::string& nome,
                                const std::string& reservado) {
  using namespace pesquisa_detail;
  ++FFalhas;
  EsqueceRetomada(pasta, nome);
  if (Existe(reservado)) {
    const std::string guardado = NomeLivre(pasta, PrefixoErro, nome);
    if (RenameFile(reservado, guardado)) {
      MoveAcompanhantes(reservado, guardado);
      WriteLogLine(nome, Format(ArquivoGuardado, {guardado}));
    } else {
      WriteLogLine(
          nome, Format(GuardaImpossivel, {guardado, Utf8ToAnsi(std::strerror(errno)), reservado}));
    }
  }
  AvisaErro(nome);
}

void TPesquisa::AvisaErro(const std::string& nome) {
  if (MostraErro) {
    MostraErro(nome);
    return;
  }
  try {
    throw;
  } catch (const std::exception& e) {
    WriteLogLine(nome, e.what());
  } catch (...) {
    WriteLogLine(nome, "Unknown exception");
  }
}

void TPesquisa::Registra(const std::string& nome, const std::string& mensagem) const {
  if (!MostraErro) WriteLogLine(nome, mensagem);
}
