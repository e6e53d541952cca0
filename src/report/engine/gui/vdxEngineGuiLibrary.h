// The report engine's windows' entry in a program's start-up list: the print dialog as the
// engine's forms and the preview window that reports open.
#pragma once

#include "platform/rtl/LibraryStart.h"

namespace report {

// Installs the engine's forms, then the preview window.
void RegisterReportEngineGui();
// Removes the preview window, then restores the engine's default forms.
void UnregisterReportEngineGui();

inline constexpr TLibraryStart ReportEngineGuiStart{RegisterReportEngineGui,
                                                    UnregisterReportEngineGui};

}  // namespace report
