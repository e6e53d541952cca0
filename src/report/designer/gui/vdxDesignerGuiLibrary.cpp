// The parts of the designer's windows' start in one place.
#include "report/designer/gui/vdxDesignerGuiLibrary.h"

#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxStdWizardForm.h"

namespace report {

void RegisterReportDesignerGui() {
  RegisterDesignerForm();
  RegisterStdWizards();
}

void UnregisterReportDesignerGui() {
  UnregisterStdWizards();
  UnregisterDesignerForm();
}

}  // namespace report
