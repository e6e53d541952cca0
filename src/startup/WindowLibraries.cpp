// The window side's list itself. A library of the window side joins it with one line naming the
// entry its own registration header declares, after every library it depends on; what it
// overrides of the core's registrations it overrides from here, since this list runs after that
// one.
#include "startup/WindowLibraries.h"

#include "banded/gui/RLGuiModules.h"
#include "platform/graphics/qt/QtCanvasDevices.h"
#include "report/designer/gui/vdxDesignerGuiLibrary.h"
#include "report/designer/vdxDesignerLibrary.h"
#include "report/engine/gui/vdxEngineGuiLibrary.h"
#include "report/export/gui/vdxExportPDFDialog.h"
#include "report/model/gui/vdxModelGuiLibrary.h"
#include "script/gui/qs_guilibrary.h"

namespace {

// Building order, as for the core's list. It matters where a library's start uses what one below
// it registered: the component editors the designer's windows add for particular views must come
// after the report model's editor of every view, since the registry tries the latest registered
// ancestor first.
// clang-format off
constexpr TLibraryStart Libraries[] = {
    GraphicsQtStart,
    banded::BandedGuiStart,
    ScriptGuiStart,
    report::ReportModelGuiStart,
    report::ReportEngineGuiStart,
    report::ReportExportGuiStart,
    report::ReportDesignerStart,
    report::ReportDesignerGuiStart,
};
// clang-format on

}  // namespace

std::span<const TLibraryStart> WindowLibraries() { return Libraries; }
