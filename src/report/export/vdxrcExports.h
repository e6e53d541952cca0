// The exports' string table: captions, file-type filters, default extensions, messages, menu
// names and progress texts of the exports, every key of every range the exports use, also those
// of exports this system lacks (HTML, pictures, text, e-mail, dBase ...), and a few of the Excel
// export's own. A key without an entry shows as itself. The start-up list adds the table.
#pragma once

#include <string_view>

#include "platform/rtl/LibraryStart.h"

namespace report {

// The table as XML, compiled in from res/vdxrcExports.xml.
std::string_view ExportsStringTable();

// Adds the table to the program's string table and makes the PDF export the writer of printed
// pages (SetPrintWriterMaker). The teardown takes the writer back; the report model's teardown
// frees the whole table.
void RegisterReportExports();
void UnregisterReportExports();

inline constexpr TLibraryStart ReportExportStart{RegisterReportExports, UnregisterReportExports};

}  // namespace report
