// The print filter over the printer wrapper. A job keeps one paper and orientation, so the
// filter compares each page's description with the open job's and starts a new job when they
// differ; the separation the page loop asks for is kept until the next page shows whether it
// falls inside the same job.
#include "banded/RLSpoolFilter.h"

#include <climits>

#include "banded/RLMetaFile.h"
#include "banded/RLMetaPlayback.h"
#include "banded/RLPrinters.h"
#include "platform/rtl/Format.h"
#include "platform/rtti/Published.h"

namespace banded {

namespace rlspool_detail {

constexpr double MillimetresPerInch = 25.4;

int CheckedInt(int64_t value) {
  if (value < INT_MIN || value > INT_MAX) throw EIntOverflow(rtltext::IntOverflow);
  return int(value);
}

// Dots of a length in millimetres at a resolution, halves to even.
int64_t DotsOf(int dpi, double millimetres) {
  return Round(dpi * millimetres / MillimetresPerInch);
}

TRect Moved(int64_t width, int64_t height, int64_t dx, int64_t dy) {
  return TRect{CheckedInt(-dx), CheckedInt(-dy), CheckedInt(width - dx), CheckedInt(height - dy)};
}

}  // namespace rlspool_detail

TClass TRLSpoolFilter::StaticClass() {
  return DefineClass<TRLSpoolFilter, TRLCustomPrintFilter>("TRLSpoolFilter",
                                                           [](TClassBuilder<TRLSpoolFilter>&) {});
}

TRLSpoolFilter::TRLSpoolFilter(TComponent* owner) : TRLCustomPrintFilter(owner) {}

void TRLSpoolFilter::BeginDoc() {
  FJobOpen = false;
  // A program that runs for days prints on the queues the server has now, not those of its start.
  RLPrinter().Refresh();
  TRLGraphicStorage& store = *Pages();
  SetPage(store.Orientation(), store.PaperHeight(), store.PaperWidth());
}

void TRLSpoolFilter::EndDoc() {
  FNewPagePending = false;
  if (RLPrinter().Printing()) RLPrinter().EndDoc();
}

void TRLSpoolFilter::NewPage() { FNewPagePending = true; }

void TRLSpoolFilter::DrawPage(TRLGraphicSurface& page) {
  SetPage(page.Orientation(), page.PaperHeight(), page.PaperWidth());
  TRLPrinterWrapper& printer = RLPrinter();
  if (FNewPagePending) {
    FNewPagePending = false;
    printer.NewPage();
  }
  PlayPage(page, printer.Canvas(), FPrintRect);
}

void TRLSpoolFilter::SetPage(int orientation, double height, double width) {
  if (FJobOpen && width == FPaperWidth && height == FPaperHeight && orientation == FOrientation)
    return;
  FPaperWidth = width;
  FPaperHeight = height;
  FOrientation = orientation;
  TRLPrinterWrapper& printer = RLPrinter();
  if (FJobOpen && printer.Printing()) printer.EndDoc();
  printer.SetPaperSize(orientation == 2, false, height, width);
  TRLPrinterMetrics metrics;
  printer.LoadMetrics(metrics);
  FPrintRect = CalcPrintRect(metrics, orientation, width, height);
  printer.BeginDoc();
  FJobOpen = true;
  FNewPagePending = false;
}

TRect TRLSpoolFilter::CalcPrintRect(const TRLPrinterMetrics& m, int orientation, double paperWidth,
                                    double paperHeight) {
  using namespace rlspool_detail;
  if (orientation == 2)
    return Moved(DotsOf(m.DpiX, paperHeight), DotsOf(m.DpiY, paperWidth), m.BottomMargin,
                 m.LeftMargin);
  return Moved(DotsOf(m.DpiX, paperWidth), DotsOf(m.DpiY, paperHeight), m.LeftMargin, m.TopMargin);
}

void TRLSpoolFilter::PlayPage(const TRLGraphicSurface& page, TCanvas& canvas,
                              const TRect& printRect) {
  PaintTo(page, canvas, printRect, false);
}

}  // namespace banded
