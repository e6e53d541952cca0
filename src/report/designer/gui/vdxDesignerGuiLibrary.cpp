// The parts of the designer's windows' start in one place.
#include "report/designer/gui/vdxDesignerGuiLibrary.h"

#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxStdWizardForm.h"
#include "report/designer/vdxDesgnLanguage.h"

namespace report {

void RegisterReportDesignerGui() {
  // The windows' start comes after every table of the generator is in, so that the language
  // file replaces them all, and only where there are windows to speak it.
  LoadUserLanguage();
  RegisterDesignerForm();
  RegisterStdWizards();
}

void UnregisterReportDesignerGui() {
  UnregisterStdWizards();
  UnregisterDesignerForm();
}

}  // namespace report
