// The window side's start-up list: the painting backend, the windows of the banded and report
// libraries, the designer and the script bindings of forms and dialogs. The service starts it after
// the core's list, only when it first needs windows or painting or a name only this side
// registers, and stops it before the core's.
#pragma once

#include <span>

#include "platform/rtl/LibraryStart.h"

// The list, lowest library first.
std::span<const TLibraryStart> WindowLibraries();
