// The spool's pieces over POSIX: stat for settling, /proc for writers and live processes,
// rename for claims, flock for the folder's lock. Names are ANSI as everywhere in the service
// and become UTF-8 only at the system calls.
#include "service/Fila.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "banded/RLUtils.h"
#include "platform/printing/Printers.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"

namespace {
namespace fila_detail {

constexpr const char* ArquivoTranca = ".quelvimo.lock";
constexpr const char* PrefixoTemporaria = "quelvimo-";
// The temporary files of outputs being written (SafeSaveTempPrefix): ".~" + the writer's
// process id + "_" + 8 digits + ".tmp".
constexpr const char* PrefixoPdfTemporario = ".~";
constexpr const char* PastaOcupada =
    "a pasta %s j\xE1 \xE9 atendida por outro servi\xE7o (processo %s%s)";
constexpr const char* TrancaImpossivel = "n\xE3o foi poss\xEDvel trancar a pasta %s: %s";
constexpr const char* ArquivoRetomadas = ".quelvimo.retomadas";
constexpr const char* PrefixoDiario = "_impressos_";
constexpr const char* NaoEhArquivo =
    "%s: %s deve ser um arquivo comum (n\xE3o uma pasta, FIFO ou dispositivo)";

volatile std::sig_atomic_t Termino = 0;

std::string Os(const std::string& ansi) { return AnsiToUtf8(ansi); }

bool ProcessoVivo(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

// The process id that texto starts with, when the digits run up to fim (npos: to the end of
// texto); -1 otherwise.
pid_t ProcessoDoNome(const std::string& texto, size_t fim) {
  const std::string digitos = texto.substr(0, fim);
  int64_t pid = 0;
  if (digitos.empty() || digitos.find_first_not_of("0123456789") != std::string::npos ||
      !TryStrToInt64(digitos, pid) || pid <= 0 || pid > 0x7FFFFFFF)
    return -1;
  return pid_t(pid);
}

std::string LinhaDeComando(pid_t pid) {
  std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string programa;
  std::getline(cmdline, programa, '\0');
  return Utf8ToAnsi(programa);
}

// The files open for writing, as (device, inode), among the descriptors of every process this
// one may look into.
std::set<std::pair<dev_t, ino_t>> ArquivosEscritos() {
  std::set<std::pair<dev_t, ino_t>> escritos;
  DIR* proc = ::opendir("/proc");
  if (!proc) return escritos;
  while (const dirent* processo = ::readdir(proc)) {
    if (processo->d_name[0] < '1' || processo->d_name[0] > '9') continue;
    const std::string base = std::string("/proc/") + processo->d_name;
    DIR* fds = ::opendir((base + "/fd").c_str());
    if (!fds) continue;
    while (const dirent* fd = ::readdir(fds)) {
      if (fd->d_name[0] == '.') continue;
      struct stat st;
      if (::stat((base + "/fd/" + fd->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      std::ifstream info(base + "/fdinfo/" + fd->d_name);
      std::string chave, valor;
      while (info >> chave >> valor) {
        if (chave != "flags:") continue;
        const int flags = int(std::strtol(valor.c_str(), nullptr, 8));
        if ((flags & O_ACCMODE) != O_RDONLY) escritos.emplace(st.st_dev, st.st_ino);
        break;
      }
    }
    ::closedir(fds);
  }
  ::closedir(proc);
  return escritos;
}

void RemovePastasMortas(const std::string& sistema) {
  std::error_code erro;
  for (const auto& entrada : std::filesystem::directory_iterator(Os(sistema), erro)) {
    const std::string nome = entrada.path().filename().string();
    if (nome.rfind(PrefixoTemporaria, 0) != 0 || !entrada.is_directory(erro)) continue;
    const pid_t pid =
        ProcessoDoNome(nome.substr(std::strlen(PrefixoTemporaria)), std::string::npos);
    if (pid > 0 && pid != ::getpid() && !ProcessoVivo(pid))
      std::filesystem::remove_all(entrada.path(), erro);
  }
}

// Only a flag: nothing else may run in a signal handler.
void PedeTermino(int) { Termino = 1; }

}  // namespace fila_detail
}  // namespace

void ErroDeArquivo(const std::string& operacao, const std::string& caminho, int codigo) {
  throw Exception(operacao + " " + caminho + ": " + Utf8ToAnsi(std::strerror(codigo)));
}

// ---- settling --------------------------------------------------------------------------------

void TAssentamento::NovaPassagem() {
  ++FPassagem;
  FPendentes = 0;
  FEscritosLidos = false;
  for (auto it = FVistos.begin(); it != FVistos.end();)
    it = it->second.Passagem < FPassagem - 1 ? FVistos.erase(it) : std::next(it);
}

// Seen across passes, a writer's pauses count against it even when the folder's clock differs
// from this machine's; a modification time older than the settle time lets a file found at
// start go at once.
bool TAssentamento::Completo(const std::string& caminho) {
  struct stat st;
  if (::stat(fila_detail::Os(caminho).c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return true;
  const auto agora = std::chrono::steady_clock::now();
  const int64_t modificado = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  TVisto& visto = FVistos[caminho];
  if (visto.Passagem == 0 || visto.Tamanho != st.st_size || visto.Modificado != modificado)
    visto = {int64_t(st.st_size), modificado, agora, FPassagem};
  visto.Passagem = FPassagem;
  const int64_t idade = int64_t(std::time(nullptr)) * 1000000000 - modificado;
  const bool antigo = idade >= std::chrono::nanoseconds(TempoDeAssentamento).count() + 1000000000;
  const bool quieto = agora - visto.Desde >= TempoDeAssentamento;
  if ((antigo || quieto) && !AbertoParaEscrita(st.st_dev, st.st_ino)) {
    FVistos.erase(caminho);
    return true;
  }
  ++FPendentes;
  return false;
}

bool TAssentamento::AbertoParaEscrita(dev_t device, ino_t inode) {
  if (!FEscritosLidos) FEscritos = fila_detail::ArquivosEscritos();
  FEscritosLidos = true;
  return FEscritos.contains({device, inode});
}

// ---- claims and kept names -------------------------------------------------------------------

std::string ReservaTrabalho(const std::string& pasta, const std::string& nome) {
  const std::string reservado = pasta + PrefixoTrabalho + std::to_string(::getpid()) + "_" + nome;
  if (!RenameFile(pasta + nome, reservado))
    ErroDeArquivo("n\xE3o foi poss\xEDvel reservar (renomear)", pasta + nome, errno);
  return reservado;
}

std::string NomeOriginal(const std::string& nome) {
  if (nome.rfind(PrefixoTrabalho, 0) != 0) return {};
  const std::string resto = nome.substr(std::strlen(PrefixoTrabalho));
  const size_t separador = resto.find('_');
  if (separador == std::string::npos || fila_detail::ProcessoDoNome(resto, separador) <= 0)
    return {};
  return resto.substr(separador + 1);
}

std::string NomeLivre(const std::string& pasta, const std::string& prefixo,
                      const std::string& nome) {
  std::string livre = pasta + prefixo + nome;
  const std::string raiz = prefixo.substr(0, prefixo.size() - 1);
  for (int n = 2; FileExists(livre) || DirectoryExists(livre); ++n)
    livre = pasta + raiz + "_" + std::to_string(n) + "_" + nome;
  return livre;
}

std::vector<std::string> NomesInvalidos(const std::string& pasta) {
  std::vector<std::string> nomes;
  DIR* dir = ::opendir(fila_detail::Os(pasta).c_str());
  if (!dir) return nomes;
  while (const dirent* entrada = ::readdir(dir)) {
    const std::string_view os = entrada->d_name;
    if (AnsiToUtf8(Utf8ToAnsi(os)) == os) continue;
    std::string mostrado;
    for (const unsigned char c : os)
      mostrado += c < 0x80 ? std::string(1, char(c)) : Format("\\x%.2X", {int(c)});
    nomes.push_back(mostrado);
  }
  ::closedir(dir);
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// ---- rules for a job's files -----------------------------------------------------------------

std::string CaminhoReal(const std::string& caminho) {
  std::string encontrado = caminho;
  if (!FileExists(encontrado) && !DirectoryExists(encontrado))
    encontrado = FindFileIgnoringCase(caminho);
  char* real = ::realpath(fila_detail::Os(encontrado).c_str(), nullptr);
  if (!real) return {};
  const std::string resultado = Utf8ToAnsi(real);
  std::free(real);
  return resultado;
}

bool DentroDaPasta(const std::string& caminho, const std::string& pasta) {
  std::string real = CaminhoReal(caminho);
  // A file still to be made lies where its folder lies.
  if (real.empty()) {
    const std::string expandido = ExpandFileName(caminho);
    const std::string folder = CaminhoReal(ExtractFileDir(expandido));
    if (!folder.empty()) real = IncludeTrailingPathDelimiter(folder) + ExtractFileName(expandido);
  }
  const std::string raiz = CaminhoReal(pasta);
  if (real.empty() || raiz.empty()) return false;
  const std::string prefixo = IncludeTrailingPathDelimiter(raiz);
  return real.size() > prefixo.size() && real.compare(0, prefixo.size(), prefixo) == 0;
}

void ExigeArquivoComum(const std::string& caminho, const std::string& uso, bool pastaServe) {
  struct stat st;
  if (::stat(fila_detail::Os(caminho).c_str(), &st) != 0) ErroDeArquivo(uso, caminho, errno);
  if (!S_ISREG(st.st_mode) && !(pastaServe && S_ISDIR(st.st_mode)))
    throw Exception(Format(fila_detail::NaoEhArquivo, {caminho, uso}));
}

// ---- jobs taken again after a death --------------------------------------------------------

TRetomadas::TRetomadas(std::string pasta) : FPasta(std::move(pasta)) {
  std::ifstream arquivo(fila_detail::Os(FPasta + fila_detail::ArquivoRetomadas));
  int contagem = 0;
  std::string nome;
  // A line whose job is no longer in the folder, under its name or a working name, is dropped:
  // a new job of that name starts from nothing.
  while (arquivo >> contagem && std::getline(arquivo >> std::ws, nome)) {
    TSearchRec sr;
    const bool presente = FileExists(FPasta + nome) ||
                          FindFirst(FPasta + PrefixoTrabalho + "*_" + nome, faAnyFile, sr) == 0;
    FindClose(sr);
    if (presente) FContagem[nome] = contagem;
  }
}

int TRetomadas::Conta(const std::string& nome) {
  const int contagem = ++FContagem[nome];
  Grava();
  return contagem;
}

void TRetomadas::Esquece(const std::string& nome) {
  if (FContagem.erase(nome) > 0) Grava();
}

// Written whole and renamed into place, so that a kill never leaves half a count.
void TRetomadas::Grava() const {
  const std::string arquivo = FPasta + fila_detail::ArquivoRetomadas;
  if (FContagem.empty()) {
    DeleteFile(arquivo);
    return;
  }
  SaveFileSafely(arquivo, [this](TStream& stream) {
    std::string texto;
    for (const auto& [nome, contagem] : FContagem)
      texto += std::to_string(contagem) + " " + nome + "\n";
    stream.WriteBuffer(texto.data(), int64_t(texto.size()));
  });
}

// ---- the print journal -----------------------------------------------------------------------

TDiarioImpressao::TDiarioImpressao(const std::string& pasta, const std::string& nome,
                                   const std::string& reservado)
    : FArquivo(pasta + fila_detail::PrefixoDiario + nome) {
  struct stat st;
  if (::stat(fila_detail::Os(reservado).c_str(), &st) != 0)
    ErroDeArquivo("n\xE3o foi poss\xEDvel examinar", reservado, errno);
  FIdentidade = std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
                std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  std::ifstream diario(fila_detail::Os(FArquivo));
  std::string linha;
  if (!std::getline(diario, linha) || linha != FIdentidade) return;
  FAberto = true;
  while (std::getline(diario, linha)) {
    std::istringstream campos(linha);
    int registro = 0, trabalho = 0;
    if (!(campos >> registro)) continue;
    if (campos >> trabalho)
      FTrabalhos[registro] = trabalho;
    else
      FImpressos.insert(registro);
  }
}

bool TDiarioImpressao::Impresso(int registro) {
  if (FImpressos.contains(registro)) return true;
  const auto trabalho = FTrabalhos.find(registro);
  if (trabalho == FTrabalhos.end()) return false;
  const bool inteiro = SettleInterruptedJob(trabalho->second);
  FTrabalhos.erase(trabalho);
  if (inteiro) Registra(registro);
  return inteiro;
}

void TDiarioImpressao::Inicia(int registro, int trabalho) {
  Acrescenta(std::to_string(registro) + " " + std::to_string(trabalho) + "\n");
  FTrabalhos[registro] = trabalho;
}

void TDiarioImpressao::Registra(int registro) {
  Acrescenta(std::to_string(registro) + "\n");
  FTrabalhos.erase(registro);
  FImpressos.insert(registro);
}

void TDiarioImpressao::Acrescenta(const std::string& linha) {
  const std::string os = fila_detail::Os(FArquivo);
  const int fd =
      ::open(os.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (FAberto ? 0 : O_TRUNC), 0644);
  if (fd < 0) ErroDeArquivo("n\xE3o foi poss\xEDvel gravar", FArquivo, errno);
  const std::string texto = (FAberto ? "" : FIdentidade + "\n") + linha;
  const bool gravado =
      ::write(fd, texto.data(), texto.size()) == ssize_t(texto.size()) && ::fsync(fd) == 0;
  const int codigo = errno;
  ::close(fd);
  if (!gravado) ErroDeArquivo("n\xE3o foi poss\xEDvel gravar", FArquivo, codigo);
  FAberto = true;
}

void TDiarioImpressao::Apaga() {
  DeleteFile(FArquivo);
  FAberto = false;
  FImpressos.clear();
  FTrabalhos.clear();
}

// ---- the folder's lock -----------------------------------------------------------------------

TTrancaPasta::~TTrancaPasta() { Solta(); }

void TTrancaPasta::Solta() {
  if (FDescritor >= 0) ::close(FDescritor);
  FDescritor = -1;
  FPasta.clear();
}

bool TTrancaPasta::Tranca(const std::string& pasta) {
  using namespace fila_detail;
  if (FDescritor >= 0 && FPasta == pasta) return true;
  Solta();
  FOcupada = false;
  const std::string arquivo = pasta + ArquivoTranca;
  const int fd = ::open(Os(arquivo).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    FErro = Format(TrancaImpossivel, {pasta, Utf8ToAnsi(std::strerror(errno))});
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int codigo = errno;
    std::string dono(32, '\0');
    const ssize_t lido = ::pread(fd, dono.data(), dono.size(), 0);
    dono.resize(lido > 0 ? size_t(lido) : 0);
    ::close(fd);
    if (codigo != EWOULDBLOCK) {
      FErro = Format(TrancaImpossivel, {pasta, Utf8ToAnsi(std::strerror(codigo))});
      return false;
    }
    FOcupada = true;
    const pid_t pid = ProcessoDoNome(Trim(dono), std::string::npos);
    const std::string programa = pid > 0 ? LinhaDeComando(pid) : std::string();
    FErro = Format(PastaOcupada, {pasta, pid > 0 ? std::to_string(pid) : "?",
                                  programa.empty() ? "" : ", " + programa});
    return false;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The lock holds without the id; only the message of a second service is poorer.
  }
  FDescritor = fd;
  FPasta = pasta;
  return true;
}

// ---- temporary files -------------------------------------------------------------------------

TPastaTemporaria::TPastaTemporaria() {
  const std::string sistema = GetTempDir();
  fila_detail::RemovePastasMortas(sistema);
  FPasta = sistema + fila_detail::PrefixoTemporaria + std::to_string(::getpid()) + "/";
  std::error_code erro;
  std::filesystem::remove_all(fila_detail::Os(FPasta), erro);
  if (!CreateDir(FPasta)) ErroDeArquivo("n\xE3o foi poss\xEDvel criar a pasta", FPasta, errno);
  SetTempDir(FPasta);
  TempFolder = FPasta;
}

TPastaTemporaria::~TPastaTemporaria() {
  std::error_code erro;
  std::filesystem::remove_all(fila_detail::Os(FPasta), erro);
}

void RemoveTemporariosOrfaos(const std::string& pasta) {
  using namespace fila_detail;
  TSearchRec sr;
  if (FindFirst(pasta + PrefixoPdfTemporario + "*.tmp", faAnyFile & ~faDirectory, sr) != 0) return;
  do {
    const std::string resto = sr.Name.substr(std::strlen(PrefixoPdfTemporario));
    const pid_t pid = ProcessoDoNome(resto, resto.find('_'));
    if (pid > 0 && pid != ::getpid() && !ProcessoVivo(pid)) DeleteFile(pasta + sr.Name);
  } while (FindNext(sr) == 0);
  FindClose(sr);
}

// ---- signals ---------------------------------------------------------------------------------

void InstalaSinaisDeTermino() {
  struct sigaction acao {};
  acao.sa_handler = fila_detail::PedeTermino;
  sigemptyset(&acao.sa_mask);
  acao.sa_flags = SA_RESTART;
  for (const int sinal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sinal, &acao, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

bool TerminoPedido() { return fila_detail::Termino != 0; }

void VerificaTermino() {
  if (TerminoPedido()) throw EInterrupcao("interrompido por um sinal");
}
