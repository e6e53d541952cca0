// The exports' string table: captions, file-type filters, default extensions and messages of the
// exports this system has (PDF, RTF, Excel) and their menu names. Keys of exports the system
// lacks are left out, so they show as themselves. The start-up list adds the table.
#pragma once

#include <string_view>

#include "platform/rtl/LibraryStart.h"

namespace report {

// The table as XML, compiled in from res/vdxrcExports.xml.
std::string_view ExportsStringTable();

// Adds the table to the program's string table. The teardown has nothing of its own to undo:
// the report model's teardown frees the whole table.
void RegisterReportExports();
void UnregisterReportExports();

inline constexpr TLibraryStart ReportExportStart{RegisterReportExports, UnregisterReportExports};

}  // namespace report
