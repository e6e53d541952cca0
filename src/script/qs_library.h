// The script engine's entry in a program's start-up list: the languages the program carries and
// the bindings of ini files, of the class library and of the drawing tools. The bindings that
// need windows start with script/gui, the report objects' with the report model.
#pragma once

#include "platform/rtl/LibraryStart.h"

// Registers the languages, then the ini-file, class-library and graphics bindings.
void RegisterScriptLibrary();
// Removes the bindings and the languages again, in reverse order.
void UnregisterScriptLibrary();

inline constexpr TLibraryStart ScriptStart{RegisterScriptLibrary, UnregisterScriptLibrary};
