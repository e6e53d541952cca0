// The two lists started as one: a failure in the window side's rolls the core's back too, as a
// failure within one list does.
#include "startup/Startup.h"

void StartUp() {
  StartLibraries(CoreLibraries());
  try {
    StartLibraries(WindowLibraries());
  } catch (...) {
    StopLibraries(CoreLibraries());
    throw;
  }
}

void ShutDown() {
  StopLibraries(WindowLibraries());
  StopLibraries(CoreLibraries());
}
