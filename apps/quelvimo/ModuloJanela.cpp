// The window side's module: its table, the one name the executable looks up in it. Everything
// else the module holds comes from the window side's libraries.
#include "service/ServicoComJanela.h"
#include "startup/WindowLibraries.h"

const TModuloJanela* QuelvimoModuloJanela() {
  static const TModuloJanela modulo{WindowLibraries(), ServicoComJanela, IniciaPintura,
                                    EncerraPintura};
  return &modulo;
}
