// The window side started on demand. Its libraries are linked into the program; the table is how
// the program's body reaches them.
#include "Janela.h"

TJanela::TJanela(int& argc, char** argv) : FArgc(argc), FArgv(argv) {}

TJanela::~TJanela() {
  if (FPintura) FModulo->EncerraPintura();
  if (FModulo) StopLibraries(FModulo->Bibliotecas);
}

// A lookup that misses while the window side starts asks for it again: it answers nothing new
// then.
const TModuloJanela* TJanela::Modulo() {
  if (FModulo || FIniciando) return FModulo;
  FIniciando = true;
  const TModuloJanela* modulo = QuelvimoModuloJanela();
  try {
    StartLibraries(modulo->Bibliotecas);
  } catch (...) {
    FIniciando = false;
    throw;
  }
  FIniciando = false;
  FModulo = modulo;
  return FModulo;
}

bool TJanela::Pintura() {
  if (FPintura || FIniciando || !Modulo()) return false;
  FIniciando = true;
  try {
    FModulo->IniciaPintura(FArgc, FArgv);
  } catch (...) {
    FIniciando = false;
    throw;
  }
  FIniciando = false;
  FPintura = true;
  return true;
}
