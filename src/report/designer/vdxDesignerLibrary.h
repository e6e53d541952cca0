// The designer's entry in a program's start-up list: its texts in the program's string table, the
// property editors of platform types and of report objects, and the palette's objects.
#pragma once

#include "platform/rtl/LibraryStart.h"

namespace report {

// Adds the texts and loads the user's language file, then registers the property editors and the
// palette's objects.
void RegisterReportDesigner();
// Removes the palette's objects and empties the property editor registry. The texts stay until
// the report model's teardown frees the whole string table.
void UnregisterReportDesigner();

inline constexpr TLibraryStart ReportDesignerStart{RegisterReportDesigner,
                                                   UnregisterReportDesigner};

}  // namespace report
