// The parts of the report model's windows' start in one place.
#include "report/model/gui/vdxModelGuiLibrary.h"

#include "report/model/gui/vdxComponentEditor.h"
#include "report/model/gui/vdxFormWindows.h"

namespace report {

void RegisterReportModelGui() {
  RegisterReportModelForms();
  RegisterComponentEditors();
}

void UnregisterReportModelGui() {
  UnregisterComponentEditors();
  UnregisterReportModelForms();
}

}  // namespace report
