// The standard filters are plain pointers rather than static objects: the program frees them at
// teardown, while the filter list they leave still exists, never from a static destructor.
#include "banded/RLModules.h"

#include "banded/RLPDFFilter.h"
#include "banded/RLSpoolFilter.h"
#include "platform/graphics/GraphicsClasses.h"
#include "platform/rtti/ClassInfo.h"

namespace banded {

namespace {

TRLSpoolFilter* PrintFilter = nullptr;
TRLPDFFilter* PdfFilter = nullptr;

}  // namespace

void RegisterBandedModules() {
  RegisterClassResolver(&DrawingToolClassOf);
  if (!PrintFilter) PrintFilter = new TRLSpoolFilter(nullptr);
  if (!PdfFilter) PdfFilter = new TRLPDFFilter(nullptr);
}

void UnregisterBandedModules() {
  delete PdfFilter;
  PdfFilter = nullptr;
  delete PrintFilter;
  PrintFilter = nullptr;
  UnregisterClassResolver(&DrawingToolClassOf);
}

TRLSpoolFilter* DefaultPrintFilter() { return PrintFilter; }

}  // namespace banded
