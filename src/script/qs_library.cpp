// The parts of the script engine's start in one place. The bindings take their place in the
// module list by rank, so their order here only has to mirror the teardown's.
#include "script/qs_library.h"

#include "script/qs_iclassesrtti.h"
#include "script/qs_igraphicsrtti.h"
#include "script/qs_iinirtti.h"
#include "script/qs_tools.h"

void RegisterScriptLibrary() {
  RegisterScriptLanguages();
  RegisterIniFilesScripting();
  RegisterClassesScripting();
  RegisterGraphicsScripting();
}

void UnregisterScriptLibrary() {
  UnregisterGraphicsScripting();
  UnregisterClassesScripting();
  UnregisterIniFilesScripting();
  UnregisterScriptLanguages();
}
