// The core's start-up list: the entries of the libraries every run of the service needs (report
// model, engine and export, the slips, the tables, the scripts, the interchange files), which
// need no window system. The service starts it first and stops it last; the window side's list
// (WindowLibraries.h) runs inside it.
#pragma once

#include <span>

#include "platform/rtl/LibraryStart.h"

// The list, lowest library first.
std::span<const TLibraryStart> CoreLibraries();
