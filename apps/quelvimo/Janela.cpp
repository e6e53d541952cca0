// The window side started on demand from its module beside the executable, the one of the
// executable's own build (its name carries the version). The module stays loaded until the
// process ends: its code may still run from what the core keeps of it (class records, forms).
#include "Janela.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/rtl/Files.h"
#include "platform/rtl/FlagGuard.h"

namespace {

// Why the module file cannot hold what its headers promise, or "" when it can. The loader maps
// the file's parts where the headers say they lie: a part past the end of a cut file (a copy
// that stopped, a full disk) would kill the process with SIGBUS at its first use, not fail.
std::string ModuloIncompleto(const std::string& caminho) {
  const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};  // dlopen tells why
  struct stat st;
  ElfW(Ehdr) cabecalho{};
  const bool lido = ::fstat(fd, &st) == 0 &&
                    ::pread(fd, &cabecalho, sizeof cabecalho, 0) == ssize_t(sizeof cabecalho);
  uint64_t fim = sizeof cabecalho;
  if (lido && std::memcmp(cabecalho.e_ident, ELFMAG, SELFMAG) == 0 &&
      cabecalho.e_phentsize == sizeof(ElfW(Phdr))) {
    fim = std::max<uint64_t>(fim,
                             cabecalho.e_phoff + uint64_t(cabecalho.e_phnum) * sizeof(ElfW(Phdr)));
    if (cabecalho.e_shoff != 0)
      fim = std::max<uint64_t>(
          fim, cabecalho.e_shoff + uint64_t(cabecalho.e_shnum) * cabecalho.e_shentsize);
    for (int i = 0; i < cabecalho.e_phnum && fim <= uint64_t(st.st_size); ++i) {
      ElfW(Phdr) parte{};
      if (::pread(fd, &parte, sizeof parte, off_t(cabecalho.e_phoff + i * sizeof parte)) !=
          ssize_t(sizeof parte))
        break;
      if (parte.p_type == PT_LOAD || parte.p_type == PT_DYNAMIC)
        fim = std::max<uint64_t>(fim, parte.p_offset + parte.p_filesz);
    }
  }
  ::close(fd);
  if (!lido || fim <= uint64_t(st.st_size)) return {};
  return "the file holds " + std::to_string(st.st_size) + " bytes, its headers describe " +
         std::to_string(fim);
}

// Null, after a line on stderr saying why, when the module is missing or broken.
const TModuloJanela* CarregaModulo() {
  const std::string caminho = ExtractFilePath(ApplicationExeName()) + QUELVIMO_MODULO_JANELA;
  const std::string incompleto = ModuloIncompleto(caminho);
  void* modulo = incompleto.empty() ? dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
  using TTabela = const TModuloJanela* (*)();
  auto tabela = modulo ? reinterpret_cast<TTabela>(dlsym(modulo, "QuelvimoModuloJanela")) : nullptr;
  if (!tabela) {
    std::fprintf(stderr, "quelvimo: %s could not be loaded: %s\n", caminho.c_str(),
                 incompleto.empty() ? dlerror() : incompleto.c_str());
    return nullptr;
  }
  return tabela();
}

}  // namespace

TJanela::TJanela(int& argc, char** argv) : FArgc(argc), FArgv(argv) {}

TJanela::~TJanela() {
  if (FPintura) FModulo->EncerraPintura();
  if (FModulo) StopLibraries(FModulo->Bibliotecas);
}

// A lookup that misses while the window side starts asks for it again: it answers nothing new
// then. A module that could not be loaded is not tried again.
const TModuloJanela* TJanela::Modulo() {
  if (FModulo || FIniciando || FFalhou) return FModulo;
  TFlagGuard iniciando(FIniciando);
  const TModuloJanela* modulo = CarregaModulo();
  FFalhou = !modulo;
  if (modulo) StartLibraries(modulo->Bibliotecas);
  FModulo = modulo;
  return FModulo;
}

bool TJanela::Pintura() {
  if (FPintura || FIniciando || !Modulo()) return false;
  TFlagGuard iniciando(FIniciando);
  FModulo->IniciaPintura(FArgc, FArgv);
  FPintura = true;
  return true;
}
