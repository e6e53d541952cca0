// The hook through which a program loads on demand the part of it that registers more names. The
// service starts its window side only when it needs it, and that side's classes (a report's dialog
// page) and script bindings (forms, dialogs) are registered only then; a headless run reads a
// template or compiles a script that names one of them, so a lookup that misses asks first.
#pragma once

#include <functional>

// The loader loads that part and answers whether it did (false once it is loaded, or when it
// cannot be). The class lookup (GetClass, FindClass) and the script compiler ask it on a miss.
// None by default, as in the test programs, which start every library at once.
void SetRegistrationLoader(std::function<bool()> loader);
// Asks the loader; false without one.
bool LoadMissingRegistrations();
