// The spool's pieces over POSIX: stat for settling, /proc for writers and live processes,
// rename for claims, flock for the folder's lock. Names are ANSI as everywhere in the service
// and become UTF-8 only at the system calls.
#include "service/jobs/Fila.h"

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
#include <fstream>
#include <functional>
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
constexpr const char* EhLink =
    "%s: %s \xE9 um link simb\xF3lico, que o servi\xE7o n\xE3o segue: grave o pr\xF3prio "
    "arquivo na pasta";
constexpr const char* ArquivoTrocado = "%s (%s) foi trocado por outro arquivo depois de conferido";
constexpr const char* TrancaPerdida =
    "a pasta %s n\xE3o \xE9 mais a que este servi\xE7o trancou (%s): ele n\xE3o pega mais "
    "trabalhos e termina";
constexpr const char* PastaSubstituida =
    "a pasta foi substitu\xED"
    "da";
constexpr const char* TrancaApagada =
    "o arquivo .quelvimo.lock foi apagado ou substitu\xED"
    "do";
constexpr const char* TemporariaInvalida =
    "a pasta tempor\xE1ria %s existe e n\xE3o \xE9 uma pasta s\xF3 deste usu\xE1rio";

constexpr const char* ExtensaoTabela = ".dbf";
const char* const Acompanhantes[] = {".dbt", ".fpt", ".mdx", ".cdx"};

bool EhAcompanhante(const std::string& extensao) {
  return std::any_of(std::begin(Acompanhantes), std::end(Acompanhantes),
                     [&extensao](const char* e) { return SameText(extensao, e); });
}

volatile std::sig_atomic_t Termino = 0;

std::string Os(const std::string& ansi) { return AnsiToUtf8(ansi); }

bool ProcessoVivo(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

bool MesmoArquivo(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Raises the rule a job's file breaks, as lstat found it.
void ExigeComum(const struct stat& st, const std::string& caminho, const std::string& uso,
                bool pastaServe) {
  if (S_ISLNK(st.st_mode)) throw Exception(Format(EhLink, {caminho, uso}));
  if (!S_ISREG(st.st_mode) && !(pastaServe && S_ISDIR(st.st_mode)))
    throw Exception(Format(NaoEhArquivo, {caminho, uso}));
}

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

// Calls visita with the process id, the path of the descriptor's fdinfo and the file, for every
// regular file open in a process this one may look into, until visita answers false.
void PercorreAbertos(
    const std::function<bool(pid_t pid, const std::string& info, const struct stat& st)>& visita) {
  DIR* proc = ::opendir("/proc");
  if (!proc) return;
  bool segue = true;
  while (const dirent* processo = segue ? ::readdir(proc) : nullptr) {
    const pid_t pid = ProcessoDoNome(processo->d_name, std::string::npos);
    if (pid <= 0) continue;
    const std::string base = std::string("/proc/") + processo->d_name;
    DIR* fds = ::opendir((base + "/fd").c_str());
    if (!fds) continue;
    while (const dirent* fd = segue ? ::readdir(fds) : nullptr) {
      if (fd->d_name[0] == '.') continue;
      struct stat st;
      if (::stat((base + "/fd/" + fd->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      segue = visita(pid, base + "/fdinfo/" + fd->d_name, st);
    }
    ::closedir(fds);
  }
  ::closedir(proc);
}

// The files open for writing, as (device, inode).
std::set<std::pair<dev_t, ino_t>> ArquivosEscritos() {
  std::set<std::pair<dev_t, ino_t>> escritos;
  PercorreAbertos([&escritos](pid_t, const std::string& info, const struct stat& st) {
    std::ifstream campos(info);
    std::string chave, valor;
    while (campos >> chave >> valor) {
      if (chave != "flags:") continue;
      const int flags = int(std::strtol(valor.c_str(), nullptr, 8));
      if ((flags & O_ACCMODE) != O_RDONLY) escritos.emplace(st.st_dev, st.st_ino);
      break;
    }
    return true;
  });
  return escritos;
}

// Removes everything in the folder open as pasta; a link in it goes as a link, never followed.
void EsvaziaPasta(int pasta) {
  const int copia = ::fcntl(pasta, F_DUPFD_CLOEXEC, 0);
  DIR* dir = copia < 0 ? nullptr : ::fdopendir(copia);
  if (!dir) {
    if (copia >= 0) ::close(copia);
    return;
  }
  while (const dirent* entrada = ::readdir(dir)) {
    const std::string_view nome = entrada->d_name;
    if (nome == "." || nome == "..") continue;
    const int sub =
        ::openat(pasta, entrada->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) {
      ::unlinkat(pasta, entrada->d_name, 0);
      continue;
    }
    EsvaziaPasta(sub);
    ::close(sub);
    ::unlinkat(pasta, entrada->d_name, AT_REMOVEDIR);
  }
  ::closedir(dir);
}

// Removes the folder caminho names when it is this user's own (not a link, nobody else may
// write in it), with all it holds; a link or a file under that name goes itself, and what a link
// points to is never touched (a cleaner of the system's temporary folder may have removed the
// folder, and anyone may put a link there). False when that name holds a folder that is not this
// user's own: it stays as it is.
bool RemovePastaPropria(const std::string& caminho) {
  const std::string os = Os(ExcludeTrailingPathDelimiter(caminho));
  const int pasta = ::open(os.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (pasta < 0) {
    const int codigo = errno;
    return codigo == ENOENT ||
           ((codigo == ELOOP || codigo == ENOTDIR) && ::unlink(os.c_str()) == 0);
  }
  struct stat st;
  const bool propria = ::fstat(pasta, &st) == 0 && st.st_uid == ::geteuid() &&
                       (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  if (propria) EsvaziaPasta(pasta);
  ::close(pasta);
  return propria && (::rmdir(os.c_str()) == 0 || errno == ENOENT);
}

void RemovePastasMortas(const std::string& sistema) {
  DIR* dir = ::opendir(Os(sistema).c_str());
  if (!dir) return;
  while (const dirent* entrada = ::readdir(dir)) {
    const std::string nome = entrada->d_name;
    if (nome.rfind(PrefixoTemporaria, 0) != 0) continue;
    const pid_t pid =
        ProcessoDoNome(nome.substr(std::strlen(PrefixoTemporaria)), std::string::npos);
    if (pid > 0 && pid != ::getpid() && !ProcessoVivo(pid))
      RemovePastaPropria(sistema + Utf8ToAnsi(nome));
  }
  ::closedir(dir);
}

// Only a flag: nothing else may run in a signal handler.
void PedeTermino(int) { Termino = 1; }

}  // namespace fila_detail
}  // namespace

void ErroDeArquivo(const std::string& operacao, const std::string& caminho, int codigo) {
  throw Exception(operacao + " " + caminho + ": " + Utf8ToAnsi(std::strerror(codigo)));
}

// ---- settling --------------------------------------------------------------------------------

void TAssentamento::NovaPassagem(const std::string& pasta) {
  ++FPassagem;
  FPendentes = 0;
  FEscritosLidos = false;
  if (DIR* dir = ::opendir(fila_detail::Os(pasta).c_str())) {
    while (const dirent* entrada = ::readdir(dir)) {
      struct stat st;
      if (::fstatat(::dirfd(dir), entrada->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          !S_ISDIR(st.st_mode))
        Observa(pasta + Utf8ToAnsi(entrada->d_name), st);
    }
    ::closedir(dir);
  }
  for (auto it = FVistos.begin(); it != FVistos.end();)
    it = it->second.Passagem < FPassagem ? FVistos.erase(it) : std::next(it);
}

// A file is watched from its first sighting; any change of it starts the watch again.
TAssentamento::TVisto& TAssentamento::Observa(const std::string& caminho, const struct stat& st) {
  const int64_t modificado = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  TVisto& visto = FVistos[caminho];
  if (visto.Passagem == 0 || visto.Inode != st.st_ino || visto.Tamanho != st.st_size ||
      visto.Modificado != modificado)
    visto = {st.st_ino, int64_t(st.st_size), modificado, std::chrono::steady_clock::now(),
             FPassagem};
  visto.Passagem = FPassagem;
  return visto;
}

// Only what is seen across passes counts: the file's times are never compared with this
// machine's clock.
bool TAssentamento::Completo(const std::string& caminho) {
  struct stat st;
  if (::lstat(fila_detail::Os(caminho).c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return true;
  const TVisto& visto = Observa(caminho, st);
  if (std::chrono::steady_clock::now() - visto.Desde >= TempoDeAssentamento &&
      !AbertoParaEscrita(st.st_dev, st.st_ino))
    return true;
  ++FPendentes;
  return false;
}

bool TAssentamento::AbertoParaEscrita(dev_t device, ino_t inode) {
  if (!FEscritosLidos) FEscritos = fila_detail::ArquivosEscritos();
  FEscritosLidos = true;
  return FEscritos.contains({device, inode});
}

pid_t ProcessoQueSegura(const std::string& caminho) {
  struct stat arquivo;
  if (::lstat(fila_detail::Os(caminho).c_str(), &arquivo) != 0 || !S_ISREG(arquivo.st_mode))
    return 0;
  pid_t dono = 0;
  fila_detail::PercorreAbertos([&](pid_t pid, const std::string&, const struct stat& st) {
    if (pid != ::getpid() && fila_detail::MesmoArquivo(st, arquivo)) dono = pid;
    return dono == 0;
  });
  return dono;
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

pid_t ServicoVivoDoTrabalho(const std::string& nome) {
  using namespace fila_detail;
  if (NomeOriginal(nome).empty()) return 0;
  const std::string resto = nome.substr(std::strlen(PrefixoTrabalho));
  const pid_t pid = ProcessoDoNome(resto, resto.find('_'));
  // A process id is used again after the claimer died (a restart of the machine): only a
  // process running this very program counts as the claimer.
  if (pid == ::getpid() || !ProcessoVivo(pid)) return 0;
  const std::string programa = LinhaDeComando(pid);
  return !programa.empty() &&
                 ExtractFileName(programa) == ExtractFileName(LinhaDeComando(::getpid()))
             ? pid
             : 0;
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

// ---- the files beside a table ---------------------------------------------------------------

// One look through the folder finds them all, whatever their case: a name not found as written
// would cost a look of its own for each extension.
std::vector<std::string> AcompanhantesDe(const std::string& tabela) {
  using namespace fila_detail;
  std::vector<std::string> arquivos;
  if (!SameText(ExtractFileExt(tabela), ExtensaoTabela)) return arquivos;
  const std::string pasta = ExtractFilePath(tabela);
  const std::string base = ExtractFileName(ChangeFileExt(tabela, ""));
  TSearchRec sr;
  if (FindFirst(ChangeFileExt(tabela, ".*"), faAnyFile & ~faDirectory, sr) != 0) return arquivos;
  do {
    if (SameText(ChangeFileExt(sr.Name, ""), base) && EhAcompanhante(ExtractFileExt(sr.Name)))
      arquivos.push_back(pasta + sr.Name);
  } while (FindNext(sr) == 0);
  FindClose(sr);
  return arquivos;
}

// A file that cannot be moved is left: the job then fails naming the file its table lacks.
void MoveAcompanhantes(const std::string& de, const std::string& para) {
  for (const std::string& arquivo : AcompanhantesDe(de))
    RenameFile(arquivo, ChangeFileExt(para, ExtractFileExt(arquivo)));
}

bool AcompanhaTabela(const std::string& caminho) {
  using namespace fila_detail;
  return EhAcompanhante(ExtractFileExt(caminho)) &&
         !FindFileIgnoringCase(ChangeFileExt(caminho, ExtensaoTabela)).empty();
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
  if (::lstat(fila_detail::Os(caminho).c_str(), &st) != 0) ErroDeArquivo(uso, caminho, errno);
  fila_detail::ExigeComum(st, caminho, uso, pastaServe);
}

TArquivoDaPasta::TArquivoDaPasta(const std::string& caminho, const std::string& uso)
    : FCaminho(caminho), FUso(uso) {
  using namespace fila_detail;
  const std::string pasta = ExtractFilePath(caminho);
  FPasta = ::open(Os(pasta.empty() ? "." : pasta).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (FPasta < 0) ErroDeArquivo(uso, caminho, errno);
  struct stat st;
  if (::fstatat(FPasta, Os(ExtractFileName(caminho)).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    const int codigo = errno;
    ::close(FPasta);
    ErroDeArquivo(uso, caminho, codigo);
  }
  try {
    ExigeComum(st, caminho, uso, false);
  } catch (...) {
    ::close(FPasta);
    throw;
  }
  FDevice = st.st_dev;
  FInode = st.st_ino;
}

TArquivoDaPasta::~TArquivoDaPasta() {
  if (FPasta >= 0) ::close(FPasta);
}

TArquivoDaPasta::TArquivoDaPasta(TArquivoDaPasta&& outro) noexcept
    : FCaminho(std::move(outro.FCaminho)),
      FUso(std::move(outro.FUso)),
      FPasta(std::exchange(outro.FPasta, -1)),
      FDevice(outro.FDevice),
      FInode(outro.FInode) {}

bool TArquivoDaPasta::MesmoArquivo() const {
  struct stat st;
  if (::fstatat(FPasta, fila_detail::Os(ExtractFileName(FCaminho)).c_str(), &st,
                AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  if (st.st_dev == FDevice && st.st_ino == FInode) return true;
  errno = ESTALE;
  return false;
}

void TArquivoDaPasta::Confere() const {
  if (!MesmoArquivo()) throw Exception(Format(fila_detail::ArquivoTrocado, {FCaminho, FUso}));
}

bool TArquivoDaPasta::Apaga() const {
  return MesmoArquivo() &&
         ::unlinkat(FPasta, fila_detail::Os(ExtractFileName(FCaminho)).c_str(), 0) == 0;
}

TArquivoAberto::TArquivoAberto(const std::string& caminho, const std::string& uso,
                               bool pastaServe) {
  using namespace fila_detail;
  // Not blocking: a FIFO must be refused, not waited on.
  FDescritor =
      ::open(Os(caminho).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (FDescritor < 0) {
    if (errno == ELOOP) throw Exception(Format(EhLink, {caminho, uso}));
    ErroDeArquivo(uso, caminho, errno);
  }
  try {
    if (::fstat(FDescritor, &FEstado) != 0) ErroDeArquivo(uso, caminho, errno);
    ExigeComum(FEstado, caminho, uso, pastaServe);
  } catch (...) {
    ::close(FDescritor);
    throw;
  }
  ::fcntl(FDescritor, F_SETFL, ::fcntl(FDescritor, F_GETFL) & ~O_NONBLOCK);
}

TArquivoAberto::~TArquivoAberto() {
  if (FDescritor >= 0) ::close(FDescritor);
}

TArquivoAberto::TArquivoAberto(TArquivoAberto&& outro) noexcept
    : FDescritor(std::exchange(outro.FDescritor, -1)), FEstado(outro.FEstado) {}

TArquivoAberto& TArquivoAberto::operator=(TArquivoAberto&& outro) noexcept {
  std::swap(FDescritor, outro.FDescritor);
  std::swap(FEstado, outro.FEstado);
  return *this;
}

std::string TArquivoAberto::CaminhoAberto() const {
  return "/proc/self/fd/" + std::to_string(FDescritor);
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
  try {
    Grava();
  } catch (...) {
    // Not saved, not counted: the job stays claimed and is counted when it is taken again.
    if (--FContagem[nome] == 0) FContagem.erase(nome);
    throw;
  }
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
                                   const struct stat& st)
    : FArquivo(pasta + fila_detail::PrefixoDiario + nome) {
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
  // A link under the journal's name in the input folder must not have its target cut.
  const int fd = ::open(
      os.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | (FAberto ? 0 : O_TRUNC),
      0644);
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
  if (FDescritorPasta >= 0) ::close(FDescritorPasta);
  FDescritor = -1;
  FDescritorPasta = -1;
  FPasta.clear();
}

// The folder by its path, and the lock file by its name in it, must still be the ones held.
bool TTrancaPasta::Confere() {
  using namespace fila_detail;
  struct stat pasta, aberta, tranca, trancada;
  const char* motivo = nullptr;
  if (::stat(Os(FPasta).c_str(), &pasta) != 0 || ::fstat(FDescritorPasta, &aberta) != 0 ||
      !MesmoArquivo(pasta, aberta))
    motivo = PastaSubstituida;
  else if (::fstatat(FDescritorPasta, ArquivoTranca, &tranca, AT_SYMLINK_NOFOLLOW) != 0 ||
           ::fstat(FDescritor, &trancada) != 0 || !MesmoArquivo(tranca, trancada))
    motivo = TrancaApagada;
  if (!motivo) return true;
  FErro = Format(TrancaPerdida, {FPasta, motivo});
  FPerdida = true;
  Solta();
  return false;
}

bool TTrancaPasta::Tranca(const std::string& pasta) {
  using namespace fila_detail;
  if (FPerdida) return false;
  if (FDescritor >= 0 && FPasta == pasta) return Confere();
  Solta();
  FOcupada = false;
  const int dir = ::open(Os(pasta).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A link under the lock's name must not make the service truncate the file it points to.
  // Nor may a FIFO stand for the lock: flock takes one, but it is no file to hold the owner's id.
  const int fd =
      dir < 0 ? -1
              : ::openat(dir, ArquivoTranca,
                         O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  const int codigoAbertura = errno;
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    FErro = Format(TrancaImpossivel,
                   {pasta, fd < 0 ? Utf8ToAnsi(std::strerror(codigoAbertura))
                                  : Format(NaoEhArquivo, {ArquivoTranca, "a tranca"})});
    if (fd >= 0) ::close(fd);
    if (dir >= 0) ::close(dir);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int codigo = errno;
    std::string dono(32, '\0');
    const ssize_t lido = ::pread(fd, dono.data(), dono.size(), 0);
    dono.resize(lido > 0 ? size_t(lido) : 0);
    ::close(fd);
    ::close(dir);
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
  FDescritorPasta = dir;
  FPasta = pasta;
  return true;
}

// ---- temporary files -------------------------------------------------------------------------

TPastaTemporaria::TPastaTemporaria() {
  const std::string sistema = GetTempDir();
  fila_detail::RemovePastasMortas(sistema);
  FPasta = sistema + fila_detail::PrefixoTemporaria + std::to_string(::getpid()) + "/";
  // What a process of the same id left under this name goes, unless another user made it.
  if (!fila_detail::RemovePastaPropria(FPasta))
    throw Exception(Format(fila_detail::TemporariaInvalida, {FPasta}));
  if (::mkdir(fila_detail::Os(ExcludeTrailingPathDelimiter(FPasta)).c_str(), 0700) != 0)
    ErroDeArquivo("n\xE3o foi poss\xEDvel criar a pasta", FPasta, errno);
  SetTempDir(FPasta);
  banded::TempFolder = FPasta;
}

TPastaTemporaria::~TPastaTemporaria() { fila_detail::RemovePastaPropria(FPasta); }

void RefazPastaTemporaria() {
  const std::string pasta = GetTempDir();
  const std::string os = fila_detail::Os(ExcludeTrailingPathDelimiter(pasta));
  struct stat st;
  if (::lstat(os.c_str(), &st) != 0) {
    if (errno != ENOENT) ErroDeArquivo("n\xE3o foi poss\xEDvel examinar a pasta", pasta, errno);
    if (::mkdir(os.c_str(), 0700) != 0 && errno != EEXIST)
      ErroDeArquivo("n\xE3o foi poss\xEDvel criar a pasta", pasta, errno);
    if (::lstat(os.c_str(), &st) != 0)
      ErroDeArquivo("n\xE3o foi poss\xEDvel examinar a pasta", pasta, errno);
  }
  // Another user could have made a folder (or a link) of this process's name while it was gone.
  const bool propria = ExtractFileName(ExcludeTrailingPathDelimiter(pasta)) ==
                       fila_detail::PrefixoTemporaria + std::to_string(::getpid());
  if (propria && (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()))
    throw Exception(Format(fila_detail::TemporariaInvalida, {pasta}));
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
