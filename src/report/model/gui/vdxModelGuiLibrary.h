// The report model's windows' entry in a program's start-up list: the model's forms as Qt windows
// with the dialog page's classes, and the component editors of views and barcodes.
#pragma once

#include "platform/rtl/LibraryStart.h"

namespace report {

// Installs the forms, then the component editors.
void RegisterReportModelGui();
// Removes the component editors, then the forms, restoring the model's default forms.
void UnregisterReportModelGui();

inline constexpr TLibraryStart ReportModelGuiStart{RegisterReportModelGui,
                                                   UnregisterReportModelGui};

}  // namespace report
