// The parts of the designer's start in one place. The property editor registry prefers the editor
// registered last, so the report objects' editors come after those of the platform types.
#include "report/designer/vdxDesignerLibrary.h"

#include "report/designer/vdxDesgnEditors.h"
#include "report/designer/vdxDesgnLanguage.h"
#include "report/designer/vdxPropEditors.h"
#include "report/designer/vdxrcDesgn.h"

namespace report {

void RegisterReportDesigner() {
  RegisterDesignerTexts();
  // After every table of the generator is in, so that the language file replaces them all.
  LoadUserLanguage();
  RegisterPropertyEditors();
  RegisterDesignerEditors();
}

void UnregisterReportDesigner() {
  UnregisterDesignerEditors();
  UnregisterPropertyEditors();
  UnregisterDesignerTexts();
}

}  // namespace report
