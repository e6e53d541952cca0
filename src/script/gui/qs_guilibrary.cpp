// The parts of the window bindings' start in one place; the modules find their place in the
// module list by rank.
#include "script/gui/qs_guilibrary.h"

#include "script/gui/qs_idialogsrtti.h"
#include "script/gui/qs_iformsrtti.h"

void RegisterScriptGuiLibrary() {
  RegisterFormsScripting();
  RegisterDialogsScripting();
}

void UnregisterScriptGuiLibrary() {
  UnregisterDialogsScripting();
  UnregisterFormsScripting();
}
