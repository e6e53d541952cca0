// The parts of the designer's start in one place. The property editor registry prefers the editor
// registered last, so the report objects' editors come after those of the platform types.
#include "report/designer/vdxDesignerLibrary.h"

#include "report/designer/vdxDesgnEditors.h"
#include "report/designer/vdxPropEditors.h"
#include "report/designer/vdxrcDesgn.h"

namespace report {

void RegisterReportDesigner() {
  RegisterDesignerTexts();
  RegisterPropertyEditors();
  RegisterDesignerEditors();
}

void UnregisterReportDesigner() {
  UnregisterDesignerEditors();
  UnregisterPropertyEditors();
  UnregisterDesignerTexts();
}

}  // namespace report
