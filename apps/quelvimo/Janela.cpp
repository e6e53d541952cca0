// The window side started on demand from its module beside the executable, the one of the
// executable's own build (its name carries the version). The module stays loaded until the
// process ends: its code may still run from what the core keeps of it (class records, forms).
#include "Janela.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/rtl/Files.h"
#include "platform/rtl/FlagGuard.h"

namespace {

// Null, after a line on stderr saying why, when the module is missing or broken.
const TModuloJanela* CarregaModulo() {
  const std::string caminho = ExtractFilePath(ApplicationExeName()) + QUELVIMO_MODULO_JANELA;
  void* modulo = dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
  using TTabela = const TModuloJanela* (*)();
  auto tabela = modulo ? reinterpret_cast<TTabela>(dlsym(modulo, "QuelvimoModuloJanela")) : nullptr;
  if (!tabela) {
    std::fprintf(stderr, "quelvimo: %s could not be loaded: %s\n", caminho.c_str(), dlerror());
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
