// The core's list itself. A core library joins it with one line naming the entry its own
// registration header declares, after every library it depends on.
#include "startup/CoreLibraries.h"

#include "banded/RLModules.h"
#include "dbase/DBaseLibrary.h"
#include "interchange/RLBRemessaRetorno.h"
#include "report/engine/vdxReportEngine.h"
#include "report/export/vdxrcExports.h"
#include "report/model/vdxModelLibrary.h"
#include "script/qs_library.h"
#include "service/VendarolixMyFunctions.h"
#include "slips/RLBTitulo.h"

namespace {

// Building order, as the project's CMakeLists.txt adds the libraries; the test programs start
// theirs in the same order. The script bindings take their place in the module list by rank,
// whatever their library's place here.
// One library a line, so that the order reads as the order of start.
// clang-format off
constexpr TLibraryStart Libraries[] = {
    banded::BandedStart,
    SlipsStart,
    DBaseStart,
    ScriptStart,
    report::ReportModelStart,
    report::ReportEngineStart,
    report::ReportExportStart,
    InterchangeStart,
    ServiceScriptStart,
};
// clang-format on

}  // namespace

std::span<const TLibraryStart> CoreLibraries() { return Libraries; }
