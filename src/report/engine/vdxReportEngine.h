// The report engine's place in the program's start-up list: pages ask the printer layer for the
// current printer's default paper and make their printer current through the functions installed
// here, and reports make their prepared-page store through its factory.
#pragma once

#include "platform/rtl/LibraryStart.h"

namespace report {

void RegisterReportEngine();
void UnregisterReportEngine();

inline constexpr TLibraryStart ReportEngineStart{RegisterReportEngine, UnregisterReportEngine};

}  // namespace report
