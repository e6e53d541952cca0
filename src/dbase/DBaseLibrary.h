// Start and end of the dBase table library, its entry in a program's ordered start-up list.
// Between the two the shared date converter and the list of open files exist.
#pragma once

#include "platform/rtl/LibraryStart.h"

// Makes the shared date converter and the open-file list.
void RegisterDBaseLibrary();
// Releases every lock and closes every file the library still holds, then frees what
// RegisterDBaseLibrary made.
void UnregisterDBaseLibrary();

inline constexpr TLibraryStart DBaseStart{RegisterDBaseLibrary, UnregisterDBaseLibrary};
