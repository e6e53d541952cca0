// The printer list is made on the first page that asks, not at start-up, so that a program
// which never lays out a page never talks to the print server.
#include "report/engine/vdxReportEngine.h"

#include "report/engine/vdxPrinter.h"
#include "report/model/vdxClass_Pages.h"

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

}  // namespace

void RegisterReportEngine() { SetPrinterDefaultsFunc(ActivePrinterDefaults); }

void UnregisterReportEngine() { SetPrinterDefaultsFunc(nullptr); }
