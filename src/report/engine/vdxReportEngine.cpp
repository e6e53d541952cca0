// The printer list is made on the first page that asks, not at start-up, so that a program
// which never lays out a page never talks to the print server.
#include "report/engine/vdxReportEngine.h"

#include <memory>
#include <string>

#include "platform/ui/UiService.h"
#include "report/engine/vdxEngine.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"

namespace report {

namespace {

// The current printer's default page; the virtual printer's A4 portrait when it could not be
// asked.
TvdxPrinterDefaults ActivePrinterDefaults() {
  TvdxPrinterDefaults defaults;
  const TvdxCustomPrinter* printer = GlobalPrinters().GetActivePrinter();
  if (!printer || !printer->DeviceInfoLoaded) return defaults;
  defaults.PaperSize = printer->DefaultPaper;
  defaults.PaperWidth = printer->DefaultPaperWidth;
  defaults.PaperHeight = printer->DefaultPaperHeight;
  defaults.Orientation = printer->DefaultOrientation;
  return defaults;
}

// A name the printer list does not hold leaves the current printer as it is.
void SelectListedPrinter(const std::string& name) {
  TvdxPrinters& printers = GlobalPrinters();
  if (int index = printers.IndexOfName(name); index >= 0) printers.SetPrinterIndex(index);
}

}  // namespace

void RegisterReportEngine() {
  SetPrinterDefaultsFunc(ActivePrinterDefaults);
  SetSelectPrinterFunc(SelectListedPrinter);
  SetSelectPrinterProc(SelectListedPrinter);
  SetPreviewPagesFactory(
      [](TvdxReport* report) { return std::make_unique<TvdxPreviewPages>(report); });
  SetEngineFactory([](TvdxReport* report) { return std::make_unique<TvdxEngine>(report); });
}

void UnregisterReportEngine() {
  SetEngineFactory(nullptr);
  SetPreviewPagesFactory(nullptr);
  SetSelectPrinterProc(nullptr);
  SetSelectPrinterFunc(nullptr);
  SetPrinterDefaultsFunc(nullptr);
}

}  // namespace report
