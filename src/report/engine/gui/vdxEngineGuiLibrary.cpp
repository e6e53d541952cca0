// The parts of the report engine's windows' start in one place.
#include "report/engine/gui/vdxEngineGuiLibrary.h"

#include "report/engine/gui/vdxPreview_Form.h"
#include "report/engine/gui/vdxPrintDialog.h"

namespace report {

void RegisterReportEngineGui() {
  RegisterReportEngineForms();
  RegisterPreviewForm();
}

void UnregisterReportEngineGui() {
  UnregisterPreviewForm();
  UnregisterReportEngineForms();
}

}  // namespace report
