// The update check and the swap of the executables. "quelvimo" is replaced by rename(2) over
// its name, after a hard link (or a copy) has kept it as "quelvimo.old", so that a crash at any
// moment leaves a runnable "quelvimo" behind; the copy is flushed to disk before it takes the
// name. The new program's module, its version in its name, is in place before the program, and
// the old one's goes only once the new program runs, so that a crash leaves either program
// beside its own module. Every step is checked and stops the update with its reason.
#include "service/jobs/Atualizacao.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Process.h"
#include "service/jobs/BuildInfo.h"

namespace {
namespace atualizacao_detail {

constexpr const char* NomePrograma = "quelvimo";
constexpr const char* NomeNovo = "quelvimo.new";
constexpr const char* NomeAnterior = "quelvimo.old";
// Where the candidate's module is copied before it takes its name.
constexpr const char* SufixoNovo = ".new";

constexpr const char* JaAtualizado = "   Quelvimo j\xE1 est\xE1 atualizado!   ";
constexpr const char* LinhaVersao = "   Vers\xE3o ";
constexpr const char* Sucesso = "   A vers\xE3o do Quelvimo foi atualizada com sucesso!   ";
constexpr const char* Falhou = " Atualiza\xE7\xE3o do Quelvimo falhou! Tente novamente! ";

constexpr const char* CandidatoAusente = "Arquivo n\xE3o encontrado: %s";
constexpr const char* CandidatoSemVersao = "N\xE3o foi poss\xEDvel ler a vers\xE3o de %s";
constexpr const char* CopiaFalhou = "N\xE3o foi poss\xEDvel copiar %s para %s: %s";
constexpr const char* TamanhoDifere = "%s tem %d bytes, mas %s tem %d";
constexpr const char* GravacaoFalhou = "N\xE3o foi poss\xEDvel gravar %s no disco: %s";
constexpr const char* ApagarFalhou = "N\xE3o foi poss\xEDvel apagar %s: %s";
constexpr const char* GuardarFalhou = "N\xE3o foi poss\xEDvel guardar %s como %s: %s";
constexpr const char* RenomearFalhou = "N\xE3o foi poss\xEDvel renomear %s para %s: %s";
constexpr const char* IniciarFalhou = "N\xE3o foi poss\xEDvel iniciar %s: %s";
constexpr const char* RestaurarFalhou = "N\xE3o foi poss\xEDvel restaurar %s: %s";

constexpr uint32_t MaiorParteDeVersao = 65535;

using TVersao = std::array<uint32_t, 4>;

std::string NomeDoSistema(const std::string& ansi) { return AnsiToUtf8(ansi); }

std::string TextoDoErro(int codigo) { return Utf8ToAnsi(std::strerror(codigo)); }

[[noreturn]] void FalhaAtualizacao(const char* formato, std::initializer_list<TVarRec> args) {
  throw Exception(Format(formato, args));
}

// Four decimal numbers of 16 bits joined by ".", nothing else.
bool LeVersao(const std::string& texto, TVersao& versao) {
  std::size_t pos = 0;
  for (std::size_t parte = 0; parte < versao.size(); ++parte) {
    if (parte > 0 && (pos >= texto.size() || texto[pos++] != '.')) return false;
    const std::size_t inicio = pos;
    uint32_t valor = 0;
    while (pos < texto.size() && texto[pos] >= '0' && texto[pos] <= '9') {
      valor = valor * 10 + uint32_t(texto[pos++] - '0');
      if (valor > MaiorParteDeVersao) return false;
    }
    if (pos == inicio) return false;
    versao[parte] = valor;
  }
  return pos == texto.size();
}

// The copy must be on the disk before it takes the program's name: otherwise a crash could
// leave a "quelvimo" whose contents never reached the disk.
void GravaNoDisco(const std::string& caminho) {
  const int fd = ::open(NomeDoSistema(caminho).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0 && ::fsync(fd) == 0) {
    ::close(fd);
    return;
  }
  const int erro = errno;
  if (fd >= 0) ::close(fd);
  FalhaAtualizacao(GravacaoFalhou, {caminho, TextoDoErro(erro)});
}

// Copies origem to copia and checks the copy's size against the original's.
void CopiaConferida(const std::string& origem, const std::string& copia) {
  const int64_t tamanho = DSiFileSize(origem);
  if (!CopyFile(origem, copia, false)) {
    const int erro = errno;
    FalhaAtualizacao(CopiaFalhou, {origem, copia, TextoDoErro(erro)});
  }
  const int64_t copiado = DSiFileSize(copia);
  if (copiado != tamanho) FalhaAtualizacao(TamanhoDifere, {origem, tamanho, copia, copiado});
}

}  // namespace atualizacao_detail
}  // namespace

int64_t DSiFileSize(const std::string& path) { return FileSizeByName(path); }

std::string NomeModuloJanela(const std::string& versao) {
  return "libquelvimo_janela-" + versao + ".so";
}

int ComparaVersoes(const std::string& a, const std::string& b) {
  atualizacao_detail::TVersao va{}, vb{};
  const bool lidaA = atualizacao_detail::LeVersao(a, va);
  const bool lidaB = atualizacao_detail::LeVersao(b, vb);
  if (lidaA != lidaB) return lidaA ? 1 : -1;
  if (!lidaA || va == vb) return 0;
  return va < vb ? -1 : 1;
}

std::vector<std::string> ArgumentosDoProcesso() {
  const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseLastOSError();
  std::string bytes;
  char buffer[4096];
  ssize_t lidos;
  while ((lidos = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (lidos < 0 && errno == EINTR) continue;
    if (lidos < 0) {
      const int erro = errno;
      ::close(fd);
      RaiseLastOSError(erro);
    }
    bytes.append(buffer, std::size_t(lidos));
  }
  ::close(fd);
  // Each argument ends with a zero byte; the first is the program's name.
  std::vector<std::string> argumentos;
  std::size_t inicio = bytes.find('\0');
  while (inicio != std::string::npos && inicio + 1 < bytes.size()) {
    const std::size_t fim = bytes.find('\0', inicio + 1);
    argumentos.push_back(Utf8ToAnsi(std::string_view(bytes).substr(inicio + 1, fim - inicio - 1)));
    inicio = fim;
  }
  return argumentos;
}

TAtualizacao::TAtualizacao(std::string pasta, std::string candidato, std::string versaoAtual)
    : Link(::link),
      Rename(::rename),
      FPasta(std::move(pasta)),
      FCandidato(std::move(candidato)),
      FVersaoAtual(std::move(versaoAtual)) {}

TResultadoAtualizacao TAtualizacao::Executa() {
  FErro.clear();
  FVersaoCandidato.clear();
  FGuardouAnterior = false;
  FCopiouModulo = false;
  FResultado = Passos();
  return FResultado;
}

TResultadoAtualizacao TAtualizacao::Passos() {
  if (FCandidato.empty()) return raSemCandidato;
  try {
    if (!CandidatoMaisNovo()) return raEmDia;
    CopiaModulo();
    CopiaCandidato();
    Troca();
    Inicia();
    // The running program's module goes with it; a file left behind harms nothing.
    ::unlink(atualizacao_detail::NomeDoSistema(FPasta + NomeModuloJanela(FVersaoAtual)).c_str());
    return raAtualizada;
  } catch (const Exception& e) {
    FErro = e.Message();
    if (FCopiouModulo)
      ::unlink(
          atualizacao_detail::NomeDoSistema(FPasta + NomeModuloJanela(FVersaoCandidato)).c_str());
    return raFalhou;
  }
}

bool TAtualizacao::CandidatoMaisNovo() {
  using namespace atualizacao_detail;
  if (!FileExists(FCandidato)) FalhaAtualizacao(CandidatoAusente, {FCandidato});
  FVersaoCandidato = GetBuildInfo(FCandidato);
  if (FVersaoCandidato.empty()) FalhaAtualizacao(CandidatoSemVersao, {FCandidato});
  return ComparaVersoes(FVersaoCandidato, FVersaoAtual) > 0;
}

// The module is copied under a name of its own first, so that its final name never holds part
// of it.
void TAtualizacao::CopiaModulo() {
  using namespace atualizacao_detail;
  const std::string origem = ExtractFilePath(FCandidato) + NomeModuloJanela(FVersaoCandidato);
  const std::string destino = FPasta + NomeModuloJanela(FVersaoCandidato);
  const std::string novo = destino + SufixoNovo;
  if (!FileExists(origem)) FalhaAtualizacao(CandidatoAusente, {origem});
  CopiaConferida(origem, novo);
  GravaNoDisco(novo);
  const std::string novoNoSistema = NomeDoSistema(novo);
  const std::string destinoNoSistema = NomeDoSistema(destino);
  if (Rename(novoNoSistema.c_str(), destinoNoSistema.c_str()) != 0) {
    const int erro = errno;
    ::unlink(novoNoSistema.c_str());
    FalhaAtualizacao(RenomearFalhou, {novo, destino, TextoDoErro(erro)});
  }
  FCopiouModulo = true;
}

void TAtualizacao::CopiaCandidato() {
  using namespace atualizacao_detail;
  CopiaConferida(FCandidato, FPasta + NomeNovo);
}

void TAtualizacao::Troca() {
  using namespace atualizacao_detail;
  const std::string programa = FPasta + NomePrograma;
  const std::string novo = FPasta + NomeNovo;
  FGuardouAnterior = GuardaAnterior();
  GravaNoDisco(novo);
  const std::string novoNoSistema = NomeDoSistema(novo);
  const std::string programaNoSistema = NomeDoSistema(programa);
  if (Rename(novoNoSistema.c_str(), programaNoSistema.c_str()) != 0) {
    const int erro = errno;
    FalhaAtualizacao(RenomearFalhou, {novo, programa, TextoDoErro(erro)});
  }
}

// Keeps the program as "quelvimo.old" without ever taking its own name away. False when the
// folder held no program to keep.
bool TAtualizacao::GuardaAnterior() {
  using namespace atualizacao_detail;
  const std::string programa = FPasta + NomePrograma;
  const std::string anterior = FPasta + NomeAnterior;
  const std::string programaNoSistema = NomeDoSistema(programa);
  const std::string anteriorNoSistema = NomeDoSistema(anterior);
  if (::unlink(anteriorNoSistema.c_str()) != 0 && errno != ENOENT) {
    const int erro = errno;
    FalhaAtualizacao(ApagarFalhou, {anterior, TextoDoErro(erro)});
  }
  if (Link(programaNoSistema.c_str(), anteriorNoSistema.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  // A file system without hard links gets a copy.
  if (CopyFile(programa, anterior, true)) return true;
  const int erro = errno;
  FalhaAtualizacao(GuardarFalhou, {programa, anterior, TextoDoErro(erro)});
}

void TAtualizacao::Inicia() {
  const std::string programa = FPasta + atualizacao_detail::NomePrograma;
  try {
    TChildProcess processo(programa, Argumentos());
  } catch (const Exception& e) {
    std::string erro = Format(atualizacao_detail::IniciarFalhou, {programa, e.Message()});
    Restaura(erro);
    throw Exception(erro);
  }
}

// Puts the previous program back under its name in one step, or takes the new one away when
// the folder held none; a failure here is added to erro.
void TAtualizacao::Restaura(std::string& erro) {
  using namespace atualizacao_detail;
  const std::string programa = FPasta + NomePrograma;
  const std::string programaNoSistema = NomeDoSistema(programa);
  const std::string anteriorNoSistema = NomeDoSistema(FPasta + NomeAnterior);
  const int resultado = FGuardouAnterior
                            ? Rename(anteriorNoSistema.c_str(), programaNoSistema.c_str())
                            : ::unlink(programaNoSistema.c_str());
  if (resultado != 0) {
    const int codigo = errno;
    erro += '\r';
    erro += Format(RestaurarFalhou, {programa, TextoDoErro(codigo)});
  }
}

std::string TAtualizacao::Aviso(bool mostra) const {
  using namespace atualizacao_detail;
  switch (FResultado) {
    case raSemCandidato:
      return {};
    case raEmDia:
      if (!mostra) return {};
      return std::string(JaAtualizado) + "\r" + LinhaVersao + FVersaoAtual;
    case raAtualizada:
      return Sucesso;
    case raFalhou:
      return std::string(Falhou) + "\r" + FErro;
  }
  return {};
}
