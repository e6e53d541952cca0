// The designer's windows' entry in a program's start-up list: the designer window that reports
// open to be designed, with the component editors of the report objects, and the wizards of the
// new-item list.
#pragma once

#include "platform/rtl/LibraryStart.h"

namespace report {

// Installs the designer window, then the wizards.
void RegisterReportDesignerGui();
// Removes the wizards, then the designer window.
void UnregisterReportDesignerGui();

inline constexpr TLibraryStart ReportDesignerGuiStart{RegisterReportDesignerGui,
                                                      UnregisterReportDesignerGui};

}  // namespace report
