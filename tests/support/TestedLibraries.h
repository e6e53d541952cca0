// The libraries a test program starts around its tests. quelvimo_tests (cmake/Quelvimo.cmake)
// defines TestedLibraries for each test program from the libraries it links, so that a test sees
// the registrations of its own library and those below it, and nothing a higher library makes.
#pragma once

#include <span>

#include "platform/rtl/LibraryStart.h"

// The entries, lowest library first: those of the libraries the test program names in its
// DEPENDS and of everything they link, the core's in building order, then the window side's, as
// the service starts them.
std::span<const TLibraryStart> TestedLibraries();
