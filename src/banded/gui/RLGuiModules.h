// The banded library's windows' entry in a program's start-up list: the Qt windows (progress,
// print dialog, preview) and the platform's controls installed for the library's core.
#pragma once

#include "platform/rtl/LibraryStart.h"

namespace banded {

// Installs the windows, then the platform controls.
void RegisterBandedGui();
// Puts the core's defaults back in reverse order.
void UnregisterBandedGui();

inline constexpr TLibraryStart BandedGuiStart{RegisterBandedGui, UnregisterBandedGui};

}  // namespace banded
