// The banded library's part of the program's start-up: the class records of the drawing tools
// and the standard output filters. Filters list themselves in FilterList for their lifetime, so
// creating the PDF filter here is what lets a ".pdf" save, of a report or of a slip batch, find
// its writer by extension. The order of the program's start-up list lives in src/startup.
#pragma once

#include "platform/rtl/LibraryStart.h"

namespace banded {

class TRLSpoolFilter;

// Registers the drawing tools' class resolver and creates the standard filters without owner:
// the print filter, then the PDF save filter (claiming ".pdf"). Doing it again before
// UnregisterBandedModules changes nothing.
void RegisterBandedModules();
// Frees the standard filters in reverse order and removes the resolver.
void UnregisterBandedModules();

inline constexpr TLibraryStart BandedStart{RegisterBandedModules, UnregisterBandedModules};

// The print filter of every print that names no other; it exists from RegisterBandedModules to
// UnregisterBandedModules and is null outside that span.
TRLSpoolFilter* DefaultPrintFilter();

}  // namespace banded
