// The program's start-up list itself. A library joins it with one line naming the entry its own
// registration header declares, after every library it depends on; the test programs start the
// same entries, each only those of the libraries it links.
#include "startup/Startup.h"

#include "banded/RLModules.h"
#include "banded/gui/RLGuiModules.h"
#include "dbase/DBaseLibrary.h"
#include "interchange/RLBRemessaRetorno.h"
#include "platform/graphics/qt/QtCanvasDevices.h"
#include "report/designer/gui/vdxDesignerGuiLibrary.h"
#include "report/designer/vdxDesignerLibrary.h"
#include "report/engine/gui/vdxEngineGuiLibrary.h"
#include "report/engine/vdxReportEngine.h"
#include "report/export/gui/vdxExportPDFDialog.h"
#include "report/export/vdxrcExports.h"
#include "report/model/gui/vdxModelGuiLibrary.h"
#include "report/model/vdxModelLibrary.h"
#include "script/gui/qs_guilibrary.h"
#include "script/qs_library.h"
#include "service/VendarolixMyFunctions.h"
#include "slips/RLBTitulo.h"

namespace {

// Building order, as the project's CMakeLists.txt adds the libraries; the test programs start
// theirs in the same order, and startup_tests checks that this list has every library's entry. It
// matters where a library's start uses what one below it registered: the component editors the
// designer's windows add for particular views must come after the report model's editor of every
// view, since the registry tries the latest registered ancestor first. The script bindings take
// their place in the module list by rank, whatever their library's place here.
// One library a line, so that the order reads as the order of start.
// clang-format off
constexpr TLibraryStart Libraries[] = {
    GraphicsQtStart,
    banded::BandedStart,
    banded::BandedGuiStart,
    SlipsStart,
    DBaseStart,
    ScriptStart,
    ScriptGuiStart,
    report::ReportModelStart,
    report::ReportModelGuiStart,
    report::ReportEngineStart,
    report::ReportEngineGuiStart,
    report::ReportExportStart,
    report::ReportExportGuiStart,
    report::ReportDesignerStart,
    report::ReportDesignerGuiStart,
    InterchangeStart,
    ServiceScriptStart,
};
// clang-format on

}  // namespace

std::span<const TLibraryStart> ProgramLibraries() { return Libraries; }

void StartUp() { StartLibraries(Libraries); }

void ShutDown() { StopLibraries(Libraries); }
