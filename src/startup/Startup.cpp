// The start-up list itself. A library joins it with one line, after every library it depends on,
// naming the pair of functions its own folder declares for that purpose; its teardown must also
// undo a registration that failed halfway.
#include "startup/Startup.h"

#include <cstddef>
#include <iterator>

#include "banded/RLModules.h"
#include "dbase/DBaseLibrary.h"
#include "interchange/RLBRemessaRetorno.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxStdWizard.h"
#include "report/designer/vdxDesgnEditors.h"
#include "report/designer/vdxPropEditors.h"
#include "report/designer/vdxrcDesgn.h"
#include "report/engine/gui/vdxPreview_Form.h"
#include "report/engine/gui/vdxPrintDialog.h"
#include "report/engine/vdxReportEngine.h"
#include "report/export/gui/vdxExportPDFDialog.h"
#include "report/export/vdxrcExports.h"
#include "report/model/gui/vdxDsgnIntf.h"
#include "report/model/gui/vdxForms.h"
#include "report/model/vdxModelLibrary.h"
#include "report/model/vdxpngimage.h"
#include "script/gui/qs_idialogsrtti.h"
#include "script/gui/qs_iformsrtti.h"
#include "script/qs_iclassesrtti.h"
#include "script/qs_igraphicsrtti.h"
#include "script/qs_iinirtti.h"
#include "script/qs_tools.h"
#include "service/VendarolixMyFunctions.h"
#include "slips/RLBTitulo.h"

namespace {

struct TLibraryStart {
  void (*Register)();
  void (*Unregister)();
};

// Building order: the banded library's filters before the slips, whose outputs write through
// them; the interchange files, which publish their operations on the slips' bank classes; then
// the dBase tables, the script languages, the service's script function and the script's
// ini-file, class-library, graphics, forms and dialogs bindings, the report model's string tables
// and the designer's texts (which the model's messages and forms use), its PNG pictures, its forms
// and its component editors; then the report engine, which gives pages the current printer's
// defaults, and its forms and the preview window reports open; then the exports' string table and
// their forms; last the designer's property editors, its palette's objects and its window, which
// reports open to be designed, and the wizards of its new-item list.
constexpr TLibraryStart Libraries[] = {
    {RegisterBandedModules, UnregisterBandedModules},
    {RegisterSlipModules, UnregisterSlipModules},
    {RegisterInterchange, UnregisterInterchange},
    {RegisterDBaseLibrary, UnregisterDBaseLibrary},
    {RegisterScriptLanguages, UnregisterScriptLanguages},
    {RegisterServiceScripting, UnregisterServiceScripting},
    {RegisterIniFilesScripting, UnregisterIniFilesScripting},
    {RegisterClassesScripting, UnregisterClassesScripting},
    {RegisterGraphicsScripting, UnregisterGraphicsScripting},
    {RegisterFormsScripting, UnregisterFormsScripting},
    {RegisterDialogsScripting, UnregisterDialogsScripting},
    {RegisterReportModel, UnregisterReportModel},
    {RegisterDesignerTexts, UnregisterDesignerTexts},
    {RegisterPngImage, UnregisterPngImage},
    {RegisterReportModelForms, UnregisterReportModelForms},
    {RegisterComponentEditors, UnregisterComponentEditors},
    {RegisterReportEngine, UnregisterReportEngine},
    {RegisterReportEngineForms, UnregisterReportEngineForms},
    {RegisterPreviewForm, UnregisterPreviewForm},
    {RegisterReportExports, UnregisterReportExports},
    {RegisterReportExportForms, UnregisterReportExportForms},
    {RegisterPropertyEditors, UnregisterPropertyEditors},
    {RegisterDesignerEditors, UnregisterDesignerEditors},
    {RegisterDesignerForm, UnregisterDesignerForm},
    {RegisterStdWizards, UnregisterStdWizards},
};

void TearDownFirst(std::size_t count) {
  while (count > 0) Libraries[--count].Unregister();
}

}  // namespace

void StartUp() {
  std::size_t started = 0;
  try {
    for (; started < std::size(Libraries); ++started) Libraries[started].Register();
  } catch (...) {
    TearDownFirst(started + 1);
    throw;
  }
}

void ShutDown() { TearDownFirst(std::size(Libraries)); }
