// The report model's entry in a program's start-up list: the class string table goes into the
// global string table and the model's classes into the platform's class registry, so that
// templates create them by name, the model's script bindings join the script engine's module
// list and PNG pictures join the picture formats; at the end the table is freed.
#pragma once

#include "platform/rtl/LibraryStart.h"

namespace report {

void RegisterReportModel();
// Registers the report model's classes by name; each part of the model adds its own here.
void RegisterVdxClass();
// Undoes RegisterReportModel and frees the global string table, with the texts that libraries
// above the model added to it.
void UnregisterReportModel();

inline constexpr TLibraryStart ReportModelStart{RegisterReportModel, UnregisterReportModel};

}  // namespace report
