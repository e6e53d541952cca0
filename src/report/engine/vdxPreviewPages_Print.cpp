// The print loop of the prepared-page store: the current printer of the printer layer gets the
// selected pages one per sheet (at their own paper size or scaled to a chosen sheet), a large
// page over several sheets, or several small pages on one sheet. Pages at their own size go
// through the report's PDF writer when one is installed, as an export writes them; the other
// modes place pages on sheets, which only drawing does. The print dialog is the engine's forms';
// this file only reads what the dialog left in the print options.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "report/engine/vdxEngineForms.h"
#include "report/engine/vdxPreviewPages.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

constexpr double MmPerInch = 25.4;
constexpr double ScreenDpi = 96;
// Millimetres a page may stick out over a sheet and still count as fitting.
constexpr double FitToleranceMm = 11;
// A count of pages or sheets stays a sane integer whatever sizes a template holds.
constexpr double MaxFitCount = 10000;

struct TFit {
  int Columns = 1;
  int Rows = 1;
  bool Rotated = false;
};

int Clamped(double count) { return int(std::clamp(count, 1.0, MaxFitCount)); }

// Sheets of length y that length x spreads over: rounded up, except that less than the
// tolerance beyond a whole number of sheets rounds to the nearest.
int SheetCount(double x, double y) {
  if (y <= 0) return 1;
  const double t = std::trunc(x / y);
  return Clamped(std::fabs(t * y - x) < FitToleranceMm ? std::round(x / y) : t + 1);
}

// Sheets a page of pageWidth x pageHeight spreads over; the sheet turned wins when it needs fewer.
TFit FitCount(double pageWidth, double pageHeight, double sheetWidth, double sheetHeight) {
  const TFit straight{SheetCount(pageWidth, sheetWidth), SheetCount(pageHeight, sheetHeight)};
  const TFit turned{SheetCount(pageWidth, sheetHeight), SheetCount(pageHeight, sheetWidth), true};
  return turned.Columns * turned.Rows < straight.Columns * straight.Rows ? turned : straight;
}

// Whole pages of length page on a sheet of length sheet, at least one: rounding up would put a
// page beyond the sheet's edge.
int CellCount(double sheet, double page) {
  return page <= 0 ? 1 : Clamped(std::floor((sheet + FitToleranceMm) / page));
}

// Cells of pages on a sheet; the sheet turned (columns and rows then across and down the turned
// sheet) wins when it holds more.
TFit FitPagesOnSheet(double sheetWidth, double sheetHeight, double pageWidth, double pageHeight) {
  const TFit straight{CellCount(sheetWidth, pageWidth), CellCount(sheetHeight, pageHeight)};
  const TFit turned{CellCount(sheetHeight, pageWidth), CellCount(sheetWidth, pageHeight), true};
  return turned.Columns * turned.Rows > straight.Columns * straight.Rows ? turned : straight;
}

bool IsDuplex(TvdxDuplexMode duplex) { return duplex == dmVertical || duplex == dmHorizontal; }

// An empty page of the printer's paper through the writer, where a drawn job gets a sheet on which
// nothing is drawn.
void WriteBlankPage(TvdxCustomExportFilter& writer, const TvdxCustomPrinter& printer) {
  TvdxReportPage blank(nullptr);
  blank.LeftMargin = blank.TopMargin = blank.RightMargin = blank.BottomMargin = 0;
  blank.SetPaperWidth(printer.PaperWidthMm);
  blank.SetPaperHeight(printer.PaperHeightMm);
  writer.StartPage(&blank, -1);
  writer.FinishPage(&blank, -1);
}

}  // namespace

struct TvdxPreviewPages::TPrintRun {
  TPrintRun(TvdxCustomPrinter& printer, TvdxPrintOptions& options, TvdxDuplexMode dialogDuplex)
      : Printer(printer), Options(options), DialogDuplex(dialogDuplex) {}

  // The page's duplex mode, the dialog's choice over it; a change starts on a front side.
  TvdxDuplexMode DuplexOf(const TvdxReportPage& page) {
    const TvdxDuplexMode duplex = DialogDuplex != dmNone ? DialogDuplex : page.Duplex;
    if (duplex != LastDuplex) OddSide = false;
    return duplex;
  }
  // The device's offset of the paper's corner, in device pixels.
  double OffsetX() const { return -Printer.LeftMarginMm * Printer.DpiX / MmPerInch; }
  double OffsetY() const { return -Printer.TopMarginMm * Printer.DpiY / MmPerInch; }

  TvdxCustomPrinter& Printer;
  TvdxPrintOptions& Options;
  const TvdxDuplexMode DialogDuplex;
  // Page numbers from 1; empty with AllPages for every page.
  TStringList PageList;
  bool AllPages = true;
  int PagesToPrint = 0;
  bool JobStarted = false;
  int CopyIndex = 1;
  // Of the page taken last; ReadBack when its element was read back from the file cache.
  int PageIndex = 0;
  bool ReadBack = false;
  int PageBin = 0;
  int DeviceCopies = 1;
  // The next page printed goes on the back of the sheet.
  bool OddSide = false;
  double SheetWidth = 0;
  double SheetHeight = 0;
  // The settings of the last page printed.
  int LastPaper = 0;
  int64_t LastWidth = 0;
  int64_t LastHeight = 0;
  int LastBin = 0;
  TPrinterOrientation LastOrientation = poPortrait;
  TvdxDuplexMode LastDuplex = dmNone;
};

bool TvdxPreviewPages::Print() {
  if (!Report) return false;
  TvdxPrinters& printers = GlobalPrinters();
  // The queues the server has now: a service that runs for days sees those added or removed.
  printers.Refresh();
  if (!printers.PhysicalPrintersFound) {
    ShowErrorBox(GlobalResources().Get("clNoPrinters"));
    return false;
  }
  DrawScale = 1;
  TvdxPrintOptions& options = *Report->PrintOptions();
  TvdxPrintOptions saved;
  saved.Assign(&options);
  TvdxDuplexMode duplex = options.Duplex >= dmNone && options.Duplex <= dmSimplex
                              ? TvdxDuplexMode(options.Duplex)
                              : dmNone;
  Report->SelectPrinter();
  if (options.ShowDialog) {
    if (!VdxEngineForms().ExecutePrintDialog(*Report, duplex)) {
      CurrentCopy = 0;
      return false;
    }
    options.Duplex = duplex;
  }
  TvdxCustomPrinter* printer = printers.GetActivePrinter();
  const std::string outputFile = printer ? printer->OutputFile : std::string();
  // The printer's output file and the options go back also when the print fails.
  const auto restore = [&] {
    CurrentCopy = 0;
    DrawScale = 1;
    options.Assign(&saved);
    if (printer) {
      printer->OutputFile = outputFile;
      printer->PageWriters = nullptr;
    }
  };
  // Without a device nothing could be printed: the caller keeps what it meant to print.
  if (!printer || !printer->DeviceInfoLoaded) {
    restore();
    ShowErrorBox(std::string(printtext::InvalidPrinter) +
                 (printer ? ": " + printer->PrinterName : std::string()));
    return false;
  }
  // A host told that printing began is told that it ended, also after an error.
  bool announced = false;
  const auto finish = [&] {
    if (announced && Report->OnAfterPrintReport) Report->OnAfterPrintReport(Report);
    restore();
  };
  try {
    TPrintRun run(*printer, options, duplex);
    ExpandPageList(options.PageNumbers, run.PageList, GetPageCount());
    run.AllPages = options.PageNumbers.find_first_not_of(' ') == std::string::npos;
    printer->OutputFile = options.PrintToFileName;
    if (options.PrintMode == pmDefault && PrintWriterMaker())
      printer->PageWriters = [this](const std::string& title) {
        std::unique_ptr<TvdxCustomExportFilter> writer = PrintWriterMaker()(title);
        writer->Report = Report;
        writer->PreviewPages = this;
        writer->CreationTime = Now();
        return writer;
      };
    if (options.PrintMode != pmDefault) {
      printer->SetPageGeometry(options.PrintOnSheet, printer->PaperWidthMm, printer->PaperHeightMm,
                               poPortrait);
      run.SheetWidth = printer->PaperWidthMm;
      run.SheetHeight = printer->PaperHeightMm;
    }
    announced = true;
    if (Report->OnPrintReport) Report->OnPrintReport(Report);
    Report->DoNotifyEvent(Report, Report->OnReportPrint, !Report->EngineOptions()->DestroyForms);
    if (Report->Preview()) Report->Preview()->LockView();
    ClearPageCache();
    PrintJob(run);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return true;
}

void TvdxPreviewPages::PrintJob(TPrintRun& run) {
  TvdxPrintOptions& options = run.Options;
  Report->SetTerminated(false);
  const std::string& name = Report->ReportOptions()->Name;
  // A queue shows the template's name, not the folders it lies in.
  run.Printer.JobTitle = name.empty() ? ExtractFileName(Report->FileName) : name;
  if (options.Copies < 1) options.Copies = 1;
  run.PagesToPrint = run.AllPages ? GetPageCount() : run.PageList.Count();
  const auto printCopy = [&] {
    if (options.PrintMode == pmJoin)
      PrintJoin(run);
    else
      PrintPageByPage(run);
  };
  // Without a preview to show them, the pages printed go to the file cache first, and each page
  // is read back and let go again once printed (EndPrintedPage), as an export walk does: a long
  // print holds one page, not every page the run left in memory.
  std::vector<TvdxXMLItem*> printed;
  if (!Report->Preview()) {
    for (int n = 0; n < run.PagesToPrint; n++)
      if (const int index = PageFromList(run, n); index >= 0)
        printed.push_back(&PagesElement().Items(index));
    SwapOutExportedPages(printed);
  }
  // Pages written through a PDF writer are walked as an export walks them.
  const bool walked = bool(run.Printer.PageWriters);
  if (walked) StartPageWalk(printed, !Report->Preview());
  Report->StartProgress(ptPrinting);
  try {
    if (options.Collate) {
      for (run.CopyIndex = 1; run.CopyIndex <= options.Copies; run.CopyIndex++) {
        printCopy();
        // The next copy starts on a sheet of its own.
        if (run.OddSide) {
          run.Printer.StartPage();
          if (TvdxCustomExportFilter* writer = run.Printer.PageWriter())
            WriteBlankPage(*writer, run.Printer);
          run.Printer.EndPage();
          run.OddSide = false;
        }
        if (Report->Terminated()) break;
      }
    } else {
      printCopy();
    }
    // A stop asked for while the last page was drawn still aborts the job: a stopped print is
    // never one that went out whole.
    if (Report->Terminated())
      run.Printer.AbortJob();
    else if (run.JobStarted)
      run.Printer.EndJob();
  } catch (...) {
    if (walked) EndPageWalk();
    Report->StopProgress(ptPrinting);
    run.Printer.AbortJob();
    throw;
  }
  if (walked) EndPageWalk();
  Report->StopProgress(ptPrinting);
}

int TvdxPreviewPages::PageFromList(const TPrintRun& run, int n) {
  int index = n;
  if (!run.AllPages) {
    if (n < 0 || n >= run.PageList.Count()) return -1;
    index = StrToIntDef(run.PageList.Get(n), 0) - 1;
  }
  return index >= 0 && index < GetPageCount() ? index : -1;
}

// The default, scale and split modes: page by page in the order asked, until the print stops.
void TvdxPreviewPages::PrintPageByPage(TPrintRun& run) {
  const bool split = run.Options.PrintMode == pmSplit;
  for (int i = 0; i < run.PagesToPrint; i++) {
    const int n = run.Options.Reverse ? run.PagesToPrint - 1 - i : i;
    if (!(split ? PrintPageSplit(run, n) : PrintPageDefault(run, n))) return;
  }
}

// The page the run's n-th entry names, told to the host, with its index, bin and the copies
// the device makes in the run; null for an entry that prints nothing, and with stop set when the
// report was terminated (the job then aborted).
TvdxReportPage* TvdxPreviewPages::TakePrintedPage(TPrintRun& run, int n, bool& stop) {
  stop = false;
  const int index = PageFromList(run, n);
  if (index < 0) return nullptr;
  const bool even = (index + 1) % 2 == 0;
  if ((run.Options.PrintPages == ppOdd && even) || (run.Options.PrintPages == ppEven && !even))
    return nullptr;
  if (Report->Terminated()) {
    run.Printer.AbortJob();
    stop = true;
    return nullptr;
  }
  run.ReadBack = !PagesElement().Items(index).IsLoaded();
  auto* page = dynamic_cast<TvdxReportPage*>(GetPage(index));
  if (!page) return nullptr;
  run.PageIndex = index;
  run.PageBin = index == 0 ? page->Bin : page->BinOtherPages;
  run.DeviceCopies = run.Options.Collate ? 1 : run.Options.Copies;
  CurrentCopy = run.Options.Collate ? run.CopyIndex : 1;
  if (Report->OnPrintPage) Report->OnPrintPage(page, CurrentCopy);
  return page;
}

bool TvdxPreviewPages::PrintPageDefault(TPrintRun& run, int n) {
  bool stop = false;
  TvdxReportPage* page = TakePrintedPage(run, n, stop);
  if (!page) return !stop;
  TvdxCustomPrinter& printer = run.Printer;
  const TvdxPrintOptions& options = run.Options;
  const int index = run.PageIndex, bin = run.PageBin, copies = run.DeviceCopies;
  const TvdxDuplexMode duplex = run.DuplexOf(*page);
  if (IsDuplex(duplex)) run.OddSide = !run.OddSide;
  const bool scale = options.PrintMode == pmScale;
  const int64_t width = Round(page->PaperWidth());
  const int64_t height = Round(page->PaperHeight());
  const bool changed = !run.JobStarted || bin != run.LastBin ||
                       page->Orientation() != run.LastOrientation || duplex != run.LastDuplex;
  if (scale && changed) {
    printer.ApplyPrintSettings(options.PrintOnSheet, run.SheetWidth, run.SheetHeight,
                               page->Orientation(), bin, duplex, copies);
    run.SheetWidth = printer.PaperWidthMm;
    run.SheetHeight = printer.PaperHeightMm;
  } else if (!scale && (changed || page->PaperSize() != run.LastPaper || width != run.LastWidth ||
                        height != run.LastHeight)) {
    printer.ApplyPrintSettings(page->PaperSize(), page->PaperWidth(), page->PaperHeight(),
                               page->Orientation(), bin, duplex, copies);
  }
  if (!run.JobStarted) printer.StartJob();
  printer.StartPage();
  double scaleX = 1, scaleY = 1;
  // A page without a size has nothing to scale to the sheet: it prints as it is.
  if (scale && page->PaperWidth() > 0 && page->PaperHeight() > 0) {
    scaleX = run.SheetWidth / page->PaperWidth();
    scaleY = run.SheetHeight / page->PaperHeight();
  }
  DrawScale = std::min(scaleX, scaleY);
  if (TvdxCustomExportFilter* writer = printer.PageWriter())
    WritePrintedPage(*writer, index);
  else
    DrawPage(index, printer.Canvas(), printer.DpiX / ScreenDpi * scaleX,
             printer.DpiY / ScreenDpi * scaleY, run.OffsetX(), run.OffsetY());
  Report->UpdateProgress(ptPrinting, index + 1);
  printer.EndPage();
  run.JobStarted = true;
  run.LastPaper = page->PaperSize();
  run.LastWidth = width;
  run.LastHeight = height;
  run.LastBin = bin;
  run.LastOrientation = page->Orientation();
  run.LastDuplex = duplex;
  EndPrintedPage(run);
  return true;
}

bool TvdxPreviewPages::PrintPageSplit(TPrintRun& run, int n) {
  bool stop = false;
  TvdxReportPage* page = TakePrintedPage(run, n, stop);
  if (!page) return !stop;
  TvdxCustomPrinter& printer = run.Printer;
  const TvdxPrintOptions& options = run.Options;
  const int index = run.PageIndex, bin = run.PageBin, copies = run.DeviceCopies;
  const double pageWidth = page->PaperWidth();
  const double pageHeight = page->PaperHeight();
  // Sheets after the first repeat the overlap and lose the margins.
  TFit fit = FitCount(pageWidth, pageHeight, run.SheetWidth, run.SheetHeight);
  double gapX =
      fit.Columns > 1 ? options.SplitOverlap + printer.TopMarginMm + printer.BottomMarginMm : 0;
  double gapY =
      fit.Rows > 1 ? options.SplitOverlap + printer.LeftMarginMm + printer.RightMarginMm : 0;
  if (fit.Rotated) std::swap(gapX, gapY);
  fit = FitCount(pageWidth, pageHeight, run.SheetWidth - gapX, run.SheetHeight - gapY);

  const TvdxDuplexMode duplex = run.DuplexOf(*page);
  const TPrinterOrientation orientation = fit.Rotated ? poLandscape : poPortrait;
  if (!run.JobStarted || orientation != run.LastOrientation)
    printer.ApplyPrintSettings(options.PrintOnSheet, run.SheetWidth, run.SheetHeight, orientation,
                               bin, duplex, copies);
  if (!run.JobStarted) printer.StartJob();

  const double dpiX = printer.DpiX, dpiY = printer.DpiY;
  const double sheetW = dpiX / MmPerInch * (fit.Rotated ? run.SheetHeight : run.SheetWidth);
  const double sheetH = dpiY / MmPerInch * (fit.Rotated ? run.SheetWidth : run.SheetHeight);
  const double left = dpiX * printer.LeftMarginMm / MmPerInch;
  const double top = dpiY * printer.TopMarginMm / MmPerInch;
  const double right = dpiX * printer.RightMarginMm / MmPerInch;
  const double bottom = dpiY * printer.BottomMarginMm / MmPerInch;
  const double overlapX = dpiX * options.SplitOverlap / MmPerInch;
  const double overlapY = dpiY * options.SplitOverlap / MmPerInch;
  double y = run.OffsetY(), shiftY = 0, gy = 0;
  for (int row = 0; row < fit.Rows; row++) {
    double x = run.OffsetX(), shiftX = 0, gx = 0;
    for (int column = 0; column < fit.Columns; column++) {
      printer.StartPage();
      TCanvas& canvas = printer.Canvas();
      canvas.Save();
      try {
        canvas.SetClipRect(
            TRect{int(Round(left + gx)), int(Round(top + gy)),
                  int(Round(pageWidth * PixelsPerMillimetre * dpiX / ScreenDpi - right - 1)),
                  int(Round(pageHeight * PixelsPerMillimetre * dpiY / ScreenDpi - bottom - 1))});
        DrawPage(index, canvas, dpiX / ScreenDpi, dpiY / ScreenDpi, x, y);
      } catch (...) {
        canvas.Restore();
        throw;
      }
      canvas.Restore();
      printer.EndPage();
      if (IsDuplex(duplex)) run.OddSide = !run.OddSide;
      gx = overlapX;
      shiftX = sheetW - left - right + shiftX - gx;
      x = -shiftX;
    }
    gy = overlapY;
    shiftY = sheetH - top - bottom + shiftY - gy;
    y = -shiftY;
  }
  Report->UpdateProgress(ptPrinting, index + 1);
  run.JobStarted = true;
  run.LastOrientation = orientation;
  run.LastDuplex = duplex;
  EndPrintedPage(run);
  return true;
}

void TvdxPreviewPages::EndPrintedPage(const TPrintRun& run) {
  ClearPageCache();
  if (!Report->Preview()) UnloadReadPage(run.PageIndex, run.ReadBack);
}

// Pages fill the cells row by row, each page's copies in consecutive cells unless the copies are
// collated, when each copy is a run of its own; every page takes the first page's size.
void TvdxPreviewPages::PrintJoin(TPrintRun& run) {
  if (GetPageCount() == 0) return;
  const int first = PageFromList(run, 0);
  if (first < 0) return;
  auto* page = dynamic_cast<TvdxReportPage*>(GetPage(first));
  if (!page) return;
  TvdxCustomPrinter& printer = run.Printer;
  const TvdxPrintOptions& options = run.Options;
  const double pageWidth = page->PaperWidth();
  const double pageHeight = page->PaperHeight();
  const TFit fit = FitPagesOnSheet(run.SheetWidth, run.SheetHeight, pageWidth, pageHeight);
  const TvdxDuplexMode duplex = run.DuplexOf(*page);
  printer.ApplyPrintSettings(options.PrintOnSheet, run.SheetWidth, run.SheetHeight,
                             fit.Rotated ? poLandscape : poPortrait, page->Bin, duplex, 1);
  run.LastDuplex = duplex;
  run.JobStarted = true;
  printer.StartJob();

  const double cellX = printer.DpiX / MmPerInch * pageWidth;
  const double cellY = printer.DpiY / MmPerInch * pageHeight;
  const int copies = options.Collate ? 1 : options.Copies;
  int next = 0, index = -1, copy = 1;
  // An entry past the last page ends the print like the end of the list, before a sheet it
  // would leave empty.
  const auto pageAhead = [&] { return next < run.PagesToPrint ? PageFromList(run, next) : -1; };
  while (copy != 1 || pageAhead() >= 0) {
    double y = run.OffsetY();
    bool pagesLeft = true;
    printer.StartPage();
    for (int row = 0; row < fit.Rows && pagesLeft; row++, y += cellY) {
      double x = run.OffsetX();
      for (int column = 0; column < fit.Columns; column++, x += cellX) {
        if (copy == 1) {
          index = pageAhead();
          if (index < 0) {
            pagesLeft = false;
            break;
          }
          next++;
        } else {
          ClearPageCache();
        }
        CurrentCopy = options.Collate ? run.CopyIndex : copy;
        copy = copy % copies + 1;
        DrawPage(index, printer.Canvas(), printer.DpiX / ScreenDpi, printer.DpiY / ScreenDpi, x, y);
      }
    }
    printer.EndPage();
    if (IsDuplex(duplex)) run.OddSide = !run.OddSide;
    Report->UpdateProgress(ptPrinting, index + 1);
    if (Report->Terminated()) {
      printer.AbortJob();
      return;
    }
    ClearPageCache();
  }
}

}  // namespace report
