// The whole program's start-up: the core's list (CoreLibraries.h), then the window side's
// (WindowLibraries.h), and their teardown in reverse, for the programs that link both and want
// everything at once (the benchmarks, the test programs of the whole program). The service starts
// the core's list itself and the window side's only when it needs it. No library registers
// anything as a side effect of constructing an object. It holds no state of its own.
#pragma once

#include "startup/CoreLibraries.h"
#include "startup/WindowLibraries.h"

// Registers each library, the core's first, each list lowest first. Called once, before the
// application object is made; again only after ShutDown. When a library's registration fails,
// that library and the ones registered before it are torn down again and the failure
// propagates.
void StartUp();
// Tears the libraries down in reverse order; called after the application object is gone.
void ShutDown();
