// The service's window side, started once when the program first needs it: at once for a
// desktop start; headless, when something first paints or names a class or a script binding only
// that side registers. It lives in a module beside the executable (ModuloJanela.cpp); its start-up
// list runs inside the core's, which the program's body starts.
#pragma once

#include "service/ServicoComJanela.h"

class TJanela {
public:
  // argc and argv go to the application object painting makes; they outlive this object.
  TJanela(int& argc, char** argv);
  // Frees the painting application, then stops the window side's list, where they were made.
  ~TJanela();
  TJanela(const TJanela&) = delete;
  TJanela& operator=(const TJanela&) = delete;

  // The window side with its list started; null when its module cannot be loaded (a line on
  // stderr says why).
  const TModuloJanela* Modulo();
  // Headless: the window side with its list started and the application painting needs made.
  // True when this call made them; false when they were made before or cannot be.
  bool Pintura();

private:
  int& FArgc;
  char** FArgv;
  const TModuloJanela* FModulo = nullptr;
  bool FPintura = false;
  bool FIniciando = false;
  bool FFalhou = false;
};
