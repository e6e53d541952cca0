// The printer wrapper over the print server. The selected printer, its capabilities and the
// device mode of the next job live here; every selection starts again from the printer's own
// defaults, so each job starts from them plus what is written before its BeginDoc.
#include "banded/RLPrinters.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "banded/RLConsts.h"
#include "banded/RLTypes.h"
#include "banded/RLUtils.h"
#include "platform/rtl/Format.h"
#include "platform/ui/UiService.h"

namespace banded {

namespace rlprinters_detail {

// Sizes beyond this are damage, not paper; they would also overflow the device mode's tenths.
constexpr double MaxPaperSize = 10000;

// The user and password a device address may carry are not for display.
std::string PortOf(const std::string& deviceUri) {
  size_t scheme = deviceUri.find("://");
  if (scheme == std::string::npos) return deviceUri;
  size_t start = scheme + 3;
  size_t end = std::min(deviceUri.find('/', start), deviceUri.size());
  size_t at = deviceUri.substr(start, end - start).rfind('@');
  if (at == std::string::npos) return deviceUri;
  return deviceUri.substr(0, start) + deviceUri.substr(start + at + 1);
}

bool ValidPaperSize(double size) {
  return std::isfinite(size) && size >= 0 && size <= MaxPaperSize;
}

// What a desktop reported for a printer it could not reach: a US Letter page at 300 dpi.
TRLPrinterMetrics DefaultMetrics() {
  return TRLPrinterMetrics{300, 300, 2550, 3300, 75, 75, 75, 75, 2400, 3150};
}

}  // namespace rlprinters_detail

TRLPrinterWrapper::TRLPrinterWrapper() = default;
TRLPrinterWrapper::~TRLPrinterWrapper() = default;

const std::vector<std::string>& TRLPrinterWrapper::Printers() {
  if (!FPrintersBuilt) {
    FPrinters.clear();
    for (const TPrinterInfo& printer : GetPrinters())
      FPrinters.push_back(printer.Name + "|" + rlprinters_detail::PortOf(printer.DeviceUri));
    FPrintersBuilt = true;
  }
  return FPrinters;
}

std::string TRLPrinterWrapper::PrinterNames(int index) {
  const std::vector<std::string>& list = Printers();
  if (index < 0 || index >= int(list.size()))
    throw EListError(Format(rtltext::ListIndexError, {index}));
  return Token(list[index], 1, '|');
}

std::string TRLPrinterWrapper::PrinterPorts(int index) {
  PrinterNames(index);
  return Token(Printers()[index], 2, '|');
}

// Without a selection the default printer is taken; the server may have printers and still no
// default, which leaves the choice to ValidPrinter.
int TRLPrinterWrapper::PlatformIndex() {
  if (FIndex != -1) return FIndex;
  const std::vector<std::string>& list = Printers();
  if (list.empty()) throw EPrinter(RLMessages().MsgNoDefaultPrinter);
  std::string defaultName = GetDefaultPrinter();
  for (int i = 0; i < int(list.size()); ++i)
    if (PrinterNames(i) == defaultName) {
      SelectPrinterByIndex(i);
      break;
    }
  return FIndex;
}

bool TRLPrinterWrapper::ValidPrinter() {
  if (PlatformIndex() == -1 && !Printers().empty()) SelectPrinterByIndex(0);
  return FIndex != -1;
}

int TRLPrinterWrapper::PrinterIndex() {
  ValidPrinter();
  return FIndex;
}

void TRLPrinterWrapper::SetPrinterIndex(int index) {
  if (index >= 0 && index < int(Printers().size())) SelectPrinterByIndex(index);
}

std::string TRLPrinterWrapper::PrinterName() {
  if (!ValidPrinter() || FIndex >= int(Printers().size())) return "";
  return PrinterNames(FIndex);
}

// The selected printer is kept by its name, with the settings written for the next job, so that
// a queue added or removed before it in the list neither moves the selection nor loses them.
void TRLPrinterWrapper::Refresh() {
  const std::string selected = FIndex >= 0 ? PrinterNames(FIndex) : std::string();
  FPrintersBuilt = false;
  const std::vector<std::string>& list = Printers();
  for (int i = 0; i < int(list.size()); ++i)
    if (!selected.empty() && PrinterNames(i) == selected) {
      FIndex = i;
      return;
    }
  SelectPrinterByIndex(-1);
}

// A selection reads the printer's defaults afresh: paper, orientation and copies written into
// the previous device mode are gone. Index -1 leaves the default printer to be found on use.
void TRLPrinterWrapper::SelectPrinterByIndex(int index) {
  if (index < 0) {
    FIndex = -1;
    FCaps = TPrinterCapabilities();
    FMode = TDeviceMode();
    return;
  }
  FCaps = GetPrinterCapabilities(PrinterNames(index));
  FMode = FCaps.Defaults;
  FIndex = index;
}

bool TRLPrinterWrapper::CanSetup() {
  try {
    return ValidPrinter() && HasPrinterOptions(FCaps);
  } catch (const EPrinter&) {
    return false;
  }
}

void TRLPrinterWrapper::ShowDriverSetup(TComponent* owner) {
  if (CanSetup()) UiService().PrinterOptions(owner, FCaps, FMode);
}

int TRLPrinterWrapper::Copies() {
  ValidPrinter();
  return std::max(FMode.Copies, 1);
}

void TRLPrinterWrapper::SetCopies(int copies) {
  ValidPrinter();
  FMode.Copies = copies;
}

void TRLPrinterWrapper::SetPaperSize(bool landscape, bool, double height, double width) {
  using rlprinters_detail::ValidPaperSize;
  if (!ValidPaperSize(width) || !ValidPaperSize(height))
    throw EPrinter(
        Format(rlprintertext::InvalidPaperSize, {FloatToStr(width), FloatToStr(height)}));
  TRLPrinterPaper paper = PrinterPaperSettings(width, height, landscape);
  if (!ValidPrinter()) return;
  FMode.PaperSize = paper.PaperCode;
  if (paper.PaperCode == DMPAPER_USER) {
    if (width != 0) FMode.PaperWidth = int(Round(width * 10));
    if (height != 0) FMode.PaperLength = int(Round(height * 10));
  }
  FMode.Orientation = paper.Orientation;
}

// A service that only writes PDFs may have no printer at all: it is told so without raising
// and catching an error for every report it lays out.
void TRLPrinterWrapper::LoadMetrics(TRLPrinterMetrics& metrics) {
  metrics = rlprinters_detail::DefaultMetrics();
  try {
    if (Printers().empty() || !ValidPrinter()) return;
    TPageMetrics page = GetPageMetrics(FCaps, FMode);
    metrics.DpiX = page.DpiX;
    metrics.DpiY = page.DpiY;
    metrics.PhysicalWidth = page.PhysicalWidth;
    metrics.PhysicalHeight = page.PhysicalHeight;
    metrics.LeftMargin = page.OffsetX;
    metrics.TopMargin = page.OffsetY;
    metrics.RightMargin = page.PhysicalWidth - page.OffsetX - page.PrintableWidth;
    metrics.BottomMargin = page.PhysicalHeight - page.OffsetY - page.PrintableHeight;
    metrics.PrintableWidth = page.PrintableWidth;
    metrics.PrintableHeight = page.PrintableHeight;
  } catch (const std::exception&) {
    metrics = rlprinters_detail::DefaultMetrics();
  }
}

void TRLPrinterWrapper::BeginDoc() {
  if (FJob) throw EPrinter(rlprintertext::PrintingInProgress);
  ValidPrinter();
  FJob = std::make_unique<TPrintJob>(FCaps, FMode, FJobTitle);
}

// The printer is selected again even when the server refused the job; should the server be
// gone by then, the defaults read at the last selection serve.
void TRLPrinterWrapper::EndDoc() {
  if (!FJob) throw EPrinter(printtext::NotPrinting);
  std::unique_ptr<TPrintJob> job = std::move(FJob);
  const std::function<void(int job)> created = std::exchange(FJobCreated, nullptr);
  struct TRLReselect {
    TRLPrinterWrapper& Wrapper;
    int Index;
    ~TRLReselect() {
      try {
        Wrapper.SelectPrinterByIndex(Index);
      } catch (const std::exception&) {
        Wrapper.FMode = Wrapper.FCaps.Defaults;
      }
    }
  } reselect{*this, FIndex};
  job->EndDoc(created);
}

void TRLPrinterWrapper::NewPage() {
  if (!FJob) throw EPrinter(printtext::NotPrinting);
  FJob->NewPage();
}

TCanvas& TRLPrinterWrapper::Canvas() {
  if (!FJob) throw EPrinter(printtext::NotPrinting);
  return FJob->Canvas();
}

TRLPrinterWrapper& RLPrinter() {
  static TRLPrinterWrapper wrapper;
  return wrapper;
}

}  // namespace banded
