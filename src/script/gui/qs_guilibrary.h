// The window bindings' entry in a program's start-up list: the controls and forms binding and the
// dialogs binding, both ranked among the script engine's modules.
#pragma once

#include "platform/rtl/LibraryStart.h"

// Registers the forms binding, then the dialogs binding.
void RegisterScriptGuiLibrary();
// Removes both again, in reverse order.
void UnregisterScriptGuiLibrary();

inline constexpr TLibraryStart ScriptGuiStart{RegisterScriptGuiLibrary, UnregisterScriptGuiLibrary};
