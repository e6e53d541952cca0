// The printer layer over the print server. The device mode of a printer lives here, mapped onto
// the platform's job settings when a page is measured or a job begins; pages travel as PDF, drawn
// on the painting backend's pages or written by the report's own PDF writer (the faster: it
// writes the report's objects as they are, where drawing paints each through a toolkit's PDF
// device), so a change of paper, orientation, bin or duplex between pages ends one job and
// starts the next. Paper sizes come from the platform's paper table, never from a copy of it.
#include "report/engine/vdxPrinter.h"

#include <algorithm>

#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/ui/UiService.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

constexpr int CustomPaper = DMPAPER_USER;
constexpr int DefaultBinNumber = DMBIN_AUTO;
constexpr double VirtualMarginMm = 5;

// Whole millimetres, halves to even, of a length in dots.
double DotsToMm(int dots, int dpi) { return double(Round(dots * 25.4 / dpi)); }

int OrientationValue(TPrinterOrientation orientation) {
  return orientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
}

bool SamePageSettings(const TDeviceMode& a, const TDeviceMode& b) {
  return a.PaperSize == b.PaperSize && a.PaperWidth == b.PaperWidth &&
         a.PaperLength == b.PaperLength && a.Orientation == b.Orientation &&
         a.DefaultSource == b.DefaultSource && a.Duplex == b.Duplex;
}

int IndexOfNumber(const std::vector<TvdxPrinterItem>& list, int number) {
  for (size_t i = 0; i < list.size(); i++)
    if (list[i].Number == number) return int(i);
  return -1;
}

int NumberByName(const std::vector<TvdxPrinterItem>& list, std::string_view name) {
  for (const TvdxPrinterItem& item : list)
    if (SameText(item.Name, name)) return item.Number;
  return list.front().Number;
}

TvdxPrintWriterMaker& InstalledPrintWriterMaker() {
  static TvdxPrintWriterMaker maker;
  return maker;
}

}  // namespace

void SetPrintWriterMaker(TvdxPrintWriterMaker maker) {
  InstalledPrintWriterMaker() = std::move(maker);
}

const TvdxPrintWriterMaker& PrintWriterMaker() { return InstalledPrintWriterMaker(); }

TvdxPrinterCanvas::TvdxPrinterCanvas(TvdxCustomPrinter* owner, int pixelsPerInch)
    : TvdxMeasureCanvas(pixelsPerInch), OwnerPrinter(owner) {
  SetIsPrinter(true);
}

TvdxCustomPrinter::TvdxCustomPrinter(std::string printerName, std::string portName)
    : PrinterName(std::move(printerName)), PortName(std::move(portName)) {
  BinList.push_back({GlobalResources().Get("prDefault"), DefaultBinNumber});
  PaperList.push_back({GlobalResources().Get("prCustom"), CustomPaper});
  MatchCanvasToDevice();
}

TvdxCustomPrinter::~TvdxCustomPrinter() = default;

int TvdxCustomPrinter::IndexOfBin(int number) const { return IndexOfNumber(BinList, number); }

int TvdxCustomPrinter::IndexOfPaper(int number) const { return IndexOfNumber(PaperList, number); }

int TvdxCustomPrinter::BinByName(std::string_view name) const {
  return NumberByName(BinList, name);
}

int TvdxCustomPrinter::PaperByName(std::string_view name) const {
  return NumberByName(PaperList, name);
}

TCanvas& TvdxCustomPrinter::Canvas() { return *DeviceCanvas; }

void TvdxCustomPrinter::MatchCanvasToDevice() {
  // Fonts take the canvas's vertical resolution, so a point size becomes device dots.
  const int dpi = DpiY > 0 ? DpiY : 96;
  if (!DeviceCanvas || DeviceCanvas->PixelsPerInchY() != dpi)
    DeviceCanvas = std::make_unique<TvdxPrinterCanvas>(this, dpi);
}

// Device printer

// A document of written pages: its writer and the temporary file it writes into (none when it
// writes into the printer's output file), which goes with the document.
struct TvdxPrinter::TWrittenDocument {
  ~TWrittenDocument() {
    Writer.reset();
    if (!TempFile.empty()) DeleteFile(TempFile);
  }
  std::unique_ptr<TvdxCustomExportFilter> Writer;
  std::string TempFile;
};

TvdxPrinter::TvdxPrinter(std::string printerName, std::string portName)
    : TvdxCustomPrinter(std::move(printerName), std::move(portName)) {}

TvdxPrinter::~TvdxPrinter() = default;

TDeviceMode TvdxPrinter::JobMode() const {
  TDeviceMode mode = Capabilities.Defaults;
  mode.PaperSize = DevMode.PaperSize;
  mode.PaperWidth = DevMode.PaperSize == CustomPaper ? DevMode.PaperWidth : 0;
  mode.PaperLength = DevMode.PaperSize == CustomPaper ? DevMode.PaperLength : 0;
  mode.Orientation = DevMode.Orientation;
  mode.Copies = DevMode.Copies;
  mode.DefaultSource = DevMode.DefaultSource;
  mode.Duplex = DevMode.Duplex;
  return mode;
}

bool TvdxPrinter::ReadDeviceGeometry() {
  const TPageMetrics m = GetPageMetrics(Capabilities, JobMode());
  if (m.DpiX == 0 || m.DpiY == 0) return false;
  DpiX = m.DpiX;
  DpiY = m.DpiY;
  MatchCanvasToDevice();
  PaperHeightMm = DotsToMm(m.PhysicalHeight, m.DpiY);
  PaperWidthMm = DotsToMm(m.PhysicalWidth, m.DpiX);
  LeftMarginMm = DotsToMm(m.OffsetX, m.DpiX);
  TopMarginMm = DotsToMm(m.OffsetY, m.DpiY);
  RightMarginMm = PaperWidthMm - DotsToMm(m.PrintableWidth, m.DpiX) - LeftMarginMm;
  BottomMarginMm = PaperHeightMm - DotsToMm(m.PrintableHeight, m.DpiY) - TopMarginMm;
  return true;
}

void TvdxPrinter::LoadDeviceInfo() {
  if (DeviceInfoLoaded) return;
  try {
    Capabilities = GetPrinterCapabilities(PrinterName);
  } catch (const Exception&) {
    return;  // a printer gone from the server; the print loop reports it
  }
  const TDeviceMode& defaults = Capabilities.Defaults;
  DevMode = TvdxDevMode{};
  DevMode.PaperSize = defaults.PaperSize;
  DevMode.PaperWidth = defaults.PaperWidth;
  DevMode.PaperLength = defaults.PaperLength;
  DevMode.Orientation = defaults.Orientation;
  DevMode.Copies = defaults.Copies;
  DevMode.DefaultSource = defaults.DefaultSource;
  DevMode.Duplex = defaults.Duplex;
  if (!ReadDeviceGeometry()) return;
  DefaultPaper = PaperNumber = DevMode.PaperSize;
  DefaultBin = DevMode.DefaultSource;
  DefaultDuplex = DevMode.Duplex;
  DefaultPaperWidth = PaperWidthMm;
  DefaultPaperHeight = PaperHeightMm;
  DefaultOrientation = PageOrientation =
      DevMode.Orientation == DMORIENT_PORTRAIT ? poPortrait : poLandscape;
  // As many papers and bins as the server states; "Custom" and "Default" stay single.
  for (const TPaperInfo& paper : Capabilities.Papers)
    if (paper.Code != CustomPaper) PaperList.push_back({paper.Name, paper.Code});
  for (const TBinInfo& bin : Capabilities.Bins)
    if (bin.Code != DefaultBinNumber) BinList.push_back({bin.Name, bin.Code});
  ChosenBin = ChosenDuplex = -1;
  DeviceInfoLoaded = true;
}

void TvdxPrinter::SetPageGeometry(int paperNumber, double widthMm, double heightMm,
                                  TPrinterOrientation orientation) {
  if (paperNumber == CustomPaper) {
    // A4 in the orientation gives the resolution and the margins of a custom page.
    SetPageGeometry(DMPAPER_A4, 0, 0, orientation);
    PaperWidthMm = widthMm;
    PaperHeightMm = heightMm;
  } else {
    DevMode.Fields = DM_ORIENTATION | DM_PAPERSIZE;
    DevMode.PaperSize = paperNumber;
    DevMode.Orientation = OrientationValue(orientation);
    if (!ReadDeviceGeometry()) return;
  }
  PaperNumber = paperNumber;
  PageOrientation = orientation;
}

void TvdxPrinter::ApplyPrintSettings(int paperNumber, double widthMm, double heightMm,
                                     TPrinterOrientation orientation, int bin,
                                     TvdxDuplexMode duplex, int copies) {
  DevMode.Fields |= DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE;
  if (paperNumber == CustomPaper) {
    DevMode.Fields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    const bool landscape = orientation == poLandscape;
    DevMode.PaperLength = int(Round((landscape ? widthMm : heightMm) * 10));
    DevMode.PaperWidth = int(Round((landscape ? heightMm : widthMm) * 10));
  } else {
    DevMode.PaperLength = DevMode.PaperWidth = 0;
  }
  DevMode.PaperSize = paperNumber;
  DevMode.Orientation = OrientationValue(orientation);
  DevMode.Copies = copies;
  DevMode.DefaultSource = bin != DefaultBinNumber ? bin : ChosenBin != -1 ? ChosenBin : DefaultBin;

  static constexpr int DuplexValues[] = {0, DMDUP_VERTICAL, DMDUP_HORIZONTAL, DMDUP_SIMPLEX};
  int value = duplex == dmNone ? DefaultDuplex : DuplexValues[duplex];
  if (ChosenDuplex != -1) value = ChosenDuplex;
  if (value != DMDUP_SIMPLEX) DevMode.Fields |= DM_DUPLEX;
  DevMode.Duplex = value;

  if (!ReadDeviceGeometry()) return;
  PaperNumber = paperNumber;
  PageOrientation = orientation;
}

void TvdxPrinter::ShowPropertiesDialog() {
  TDeviceMode mode = JobMode();
  const int duplex = mode.Duplex;
  if (!UiService().PrinterOptions(nullptr, Capabilities, mode)) return;
  DevMode.PaperSize = mode.PaperSize;
  DevMode.PaperWidth = mode.PaperWidth;
  DevMode.PaperLength = mode.PaperLength;
  DevMode.Orientation = mode.Orientation;
  DevMode.Copies = mode.Copies;
  DevMode.DefaultSource = ChosenBin = mode.DefaultSource;
  DevMode.Duplex = mode.Duplex;
  if (mode.Duplex != duplex) ChosenDuplex = mode.Duplex;
}

TCanvas& TvdxPrinter::Canvas() {
  if (!FJob) return TvdxCustomPrinter::Canvas();
  TCanvas& canvas = FJob->Canvas();
  canvas.SetIsPrinter(true);
  return canvas;
}

TvdxCustomExportFilter* TvdxPrinter::PageWriter() {
  return FWritten ? FWritten->Writer.get() : nullptr;
}

void TvdxPrinter::StartJob() {
  if (JobActive) return;
  JobActive = true;
  SentJobs.clear();
}

void TvdxPrinter::StartPage() {
  if (!JobActive) return;
  if (!DeviceInfoLoaded) throw EPrinter(Format(printtext::PrinterNotFound, {PrinterName}));
  const TDeviceMode mode = JobMode();
  const bool open = FJob || FWritten;
  // A file takes one document; the server takes one job per page settings.
  if (open && OutputFile.empty() && !SamePageSettings(mode, FJobMode)) FinishDocument();
  if (FJob)
    FJob->NewPage();
  else if (!FWritten)
    BeginDocument(mode);
}

void TvdxPrinter::EndPage() {}

std::string TvdxPrinter::DocumentTitle() const {
  return JobTitle.empty() ? "Vendarolix Document" : JobTitle;
}

void TvdxPrinter::BeginDocument(const TDeviceMode& mode) {
  FJobMode = mode;
  if (!PageWriters) {
    FJob = std::make_unique<TPrintJob>(Capabilities, mode, DocumentTitle());
    return;
  }
  auto document = std::make_unique<TWrittenDocument>();
  if (OutputFile.empty())
    document->TempFile = CreateTempFile(GetTempDir(), "quelvimo-print-", ".pdf");
  document->Writer = PageWriters(DocumentTitle());
  TvdxCustomExportFilter& writer = *document->Writer;
  writer.FileName = OutputFile.empty() ? document->TempFile : OutputFile;
  if (!writer.Start()) throw EPrinter(Format(printtext::PrintFileError, {writer.FileName}));
  FWritten = std::move(document);
}

void TvdxPrinter::FinishDocument() {
  if (FWritten) {
    const std::unique_ptr<TWrittenDocument> document = std::move(FWritten);
    document->Writer->Finish();
    if (OutputFile.empty())
      SentJobs.push_back(PrintPdfFile(Capabilities, FJobMode, DocumentTitle(), document->TempFile));
    return;
  }
  std::unique_ptr<TPrintJob> job = std::move(FJob);
  if (OutputFile.empty())
    SentJobs.push_back(job->EndDoc());
  else
    job->EndDocToFile(OutputFile);
}

void TvdxPrinter::EndJob() {
  if (!JobActive) return;
  JobActive = false;
  ChosenBin = ChosenDuplex = -1;
  DevMode.Fields |= DM_DEFAULTSOURCE | DM_DUPLEX;
  DevMode.DefaultSource = DefaultBin;
  DevMode.Duplex = DefaultDuplex;
  if (FJob || FWritten) FinishDocument();
}

// A written document dropped before its Finish leaves no file: its writer only puts the file in
// place when it completes the document.
void TvdxPrinter::AbortJob() {
  FJob.reset();
  FWritten.reset();
  EndJob();
}

void TvdxPrinter::StartRawJob() {
  FRawData.clear();
  FRawJobActive = true;
}

void TvdxPrinter::WriteRaw(std::string_view bytes) {
  if (FRawJobActive) FRawData += bytes;
}

void TvdxPrinter::EndRawJob() {
  if (!FRawJobActive) return;
  FRawJobActive = false;
  const std::string data = std::move(FRawData);
  FRawData.clear();
  SentJobs.push_back(PrintRaw(PrinterName, JobTitle, data));
}

// Virtual printer

void TvdxVirtualPrinter::LoadDeviceInfo() {
  if (DeviceInfoLoaded) return;
  DpiX = DpiY = 600;
  MatchCanvasToDevice();
  DefaultPaper = DMPAPER_A4;
  DefaultOrientation = poPortrait;
  DefaultPaperWidth = 210;
  DefaultPaperHeight = 297;
  // The paper table has sizes but no names: lists show the usual name of each size.
  for (int code : StandardPaperCodes()) PaperList.push_back({StandardPaperName(code), code});
  ChosenBin = ChosenDuplex = -1;
  DeviceInfoLoaded = true;
}

void TvdxVirtualPrinter::SetPageGeometry(int paperNumber, double widthMm, double heightMm,
                                         TPrinterOrientation orientation) {
  int width = 0, height = 0;
  if (paperNumber != CustomPaper && ::LookupPaperSize(paperNumber, width, height)) {
    PaperNumber = paperNumber;
    PaperWidthMm = (orientation == poLandscape ? height : width) / 10.0;
    PaperHeightMm = (orientation == poLandscape ? width : height) / 10.0;
  } else {
    PaperNumber = CustomPaper;
    PaperWidthMm = widthMm;
    PaperHeightMm = heightMm;
  }
  LeftMarginMm = TopMarginMm = RightMarginMm = BottomMarginMm = VirtualMarginMm;
  PageOrientation = orientation;
}

void TvdxVirtualPrinter::ApplyPrintSettings(int paperNumber, double widthMm, double heightMm,
                                            TPrinterOrientation orientation, int bin,
                                            TvdxDuplexMode, int) {
  SetPageGeometry(paperNumber, widthMm, heightMm, orientation);
  ChosenBin = bin;
}

// The printer list

namespace {

std::vector<std::string> ServerQueueNames() {
  std::vector<std::string> names;
  for (const TPrinterInfo& printer : GetPrinters()) names.push_back(printer.Name);
  return names;
}

bool Lists(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TvdxPrinters::TvdxPrinters() : FServerNames(ServerQueueNames()) {
  for (const std::string& name : FServerNames) AddDevicePrinter(name);
  PhysicalPrintersFound = !PrinterObjects.empty();
  if (!PhysicalPrintersFound) AddVirtualPrinter();
  SelectPrinter("");
}

void TvdxPrinters::Refresh() {
  std::vector<std::string> names = ServerQueueNames();
  if (names == FServerNames) return;
  const TvdxCustomPrinter* active = GetActivePrinter();
  const std::string current = active && PhysicalPrintersFound ? active->PrinterName : "";
  if (!PhysicalPrintersFound) ClearPrinters();
  for (const std::string& gone : FServerNames) {
    if (Lists(names, gone)) continue;
    const int index = IndexOfName(gone);
    if (index < 0) continue;
    PrinterObjects.erase(PrinterObjects.begin() + index);
    PrinterNames.erase(std::find(PrinterNames.begin(), PrinterNames.end(), gone));
  }
  for (const std::string& name : names)
    if (IndexOfName(name) < 0) AddDevicePrinter(name);
  FServerNames = std::move(names);
  PhysicalPrintersFound = !PrinterObjects.empty();
  if (!PhysicalPrintersFound) AddVirtualPrinter();
  SelectPrinter(current);
}

void TvdxPrinters::AddDevicePrinter(const std::string& name) {
  PrinterObjects.push_back(std::make_unique<TvdxPrinter>(name, std::string()));
  PrinterNames.push_back(name);
}

void TvdxPrinters::AddVirtualPrinter() {
  PrinterObjects.push_back(
      std::make_unique<TvdxVirtualPrinter>(GlobalResources().Get("prVirtual"), std::string()));
}

void TvdxPrinters::SelectPrinter(std::string_view name) {
  int index = name.empty() ? -1 : IndexOfName(name);
  if (index == -1 && PhysicalPrintersFound) index = IndexOfName(DefaultPrinterName());
  SetPrinterIndex(index == -1 ? 0 : index);
}

TvdxCustomPrinter* TvdxPrinters::PrinterAt(int index) const {
  return index >= 0 && index < int(PrinterObjects.size()) ? PrinterObjects[size_t(index)].get()
                                                          : nullptr;
}

int TvdxPrinters::IndexOfName(std::string_view name) const {
  for (size_t i = 0; i < PrinterObjects.size(); i++)
    if (SameText(PrinterObjects[i]->PrinterName, name)) return int(i);
  return -1;
}

void TvdxPrinters::SetPrinterIndex(int index) {
  ActiveIndex = index == -1 ? IndexOfName(DefaultPrinterName()) : index;
  if (TvdxCustomPrinter* printer = PrinterAt(ActiveIndex)) printer->LoadDeviceInfo();
}

std::string TvdxPrinters::DefaultPrinterName() { return GetDefaultPrinter(); }

void TvdxPrinters::ClearPrinters() {
  PrinterObjects.clear();
  PrinterNames.clear();
}

TvdxPrinters& GlobalPrinters() {
  static TvdxPrinters printers;
  return printers;
}

}  // namespace report
