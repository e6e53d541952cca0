// The program's one ordered start-up list: every library's entry (classes found by name, file
// formats, the standard output filters, the windows' forms) in building order, and their teardown
// in reverse. The executables and the benchmarks start through it; a test program starts the
// entries of the libraries it links, which for one that links this library is the same list. No
// library registers anything as a side effect of constructing an object. It holds no state of its
// own.
#pragma once

#include <span>

#include "platform/rtl/LibraryStart.h"

// Registers each library, the lowest in the building order first. Called once, before the
// application object is made; again only after ShutDown. When a library's registration fails,
// that library and the ones registered before it are torn down again and the failure
// propagates.
void StartUp();
// Tears the libraries down in reverse order; called after the application object is gone.
void ShutDown();

// The list itself, lowest library first.
std::span<const TLibraryStart> ProgramLibraries();
