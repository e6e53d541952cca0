// Print jobs. Drawn pages go through the painting backend's PDF pages into a PDF file, which is
// then sent to the server with the job's settings as job attributes, as a PDF file written
// elsewhere is; raw jobs send their bytes as they are. No printer object of a toolkit is used: it
// would ask the server for a printer and load its driver description for every job. Each job has
// its own connection, so that a failure is reported with the server's reason instead of being lost,
// and a job that fails half-way is cancelled. A job whose sender died half-way is settled with the
// server afterwards (SettleInterruptedJob).

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/graphics/CanvasDevices.h"
#include "platform/printing/CupsLibrary.h"
#include "platform/printing/PrinterPaper.h"
#include "platform/printing/Printers.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"

using printing_detail::Cups;

namespace {

constexpr int JobConnectTimeout = 30000;  // milliseconds
constexpr std::size_t JobWriteChunk = 65536;

struct TCupsOptions {
  int Count = 0;
  cups_option_t* Options = nullptr;
  ~TCupsOptions() {
    if (Options) Cups().cupsFreeOptions(Count, Options);
  }
  void Add(const char* name, const std::string& value) {
    Count = Cups().cupsAddOption(name, value.c_str(), Count, &Options);
  }
};

struct THttpConnection {
  http_t* Http = nullptr;
  ~THttpConnection() {
    if (Http) Cups().httpClose(Http);
  }
};

[[noreturn]] void RaiseJobNotSent(const std::string& printerName, const std::string& reason) {
  throw EPrinter(Format(printtext::JobNotSent, {printerName, reason}));
}

[[noreturn]] void RaiseJobNotSettled(int job) {
  throw EPrinter(
      Format(printtext::JobNotSettled, {job, std::string(Cups().cupsLastErrorString())}));
}

// A document's bytes from where they lie, into buffer up to size at a time; 0 at their end.
using TDocumentReader = std::function<std::size_t(char* buffer, std::size_t size)>;

TDocumentReader ReaderOf(std::string_view data) {
  return [data](char* buffer, std::size_t size) mutable {
    size = std::min(size, data.size());
    std::memcpy(buffer, data.data(), size);
    data.remove_prefix(size);
    return size;
  };
}

bool StreamDocument(http_t* http, const std::string& printer, int job, const std::string& title,
                    const char* format, const TDocumentReader& read) {
  if (Cups().cupsStartDocument(http, printer.c_str(), job, title.c_str(), format, 1) !=
      HTTP_STATUS_CONTINUE)
    return false;
  std::vector<char> chunk(JobWriteChunk);
  for (std::size_t size; (size = read(chunk.data(), chunk.size())) > 0;)
    if (Cups().cupsWriteRequestData(http, chunk.data(), size) != HTTP_STATUS_CONTINUE) return false;
  return Cups().cupsFinishDocument(http, printer.c_str()) <= IPP_STATUS_OK_CONFLICTING;
}

int SendPrintJob(const std::string& printerName, std::string_view title, const char* format,
                 const TDocumentReader& data, const TCupsOptions& options,
                 const std::function<void(int job)>& created = nullptr) {
  const std::string printer = AnsiToUtf8(printerName), name = AnsiToUtf8(title);
  // Created unconnected, so that a failed connection leaves its reason in the connection.
  THttpConnection connection{Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr,
                                                 AF_UNSPEC, Cups().cupsEncryption(), 1, 0,
                                                 nullptr)};
  if (!connection.Http) RaiseJobNotSent(printerName, std::strerror(errno));
  if (Cups().httpReconnect2(connection.Http, JobConnectTimeout, nullptr) != 0)
    RaiseJobNotSent(printerName, std::strerror(Cups().httpError(connection.Http)));
  const int job = Cups().cupsCreateJob(connection.Http, printer.c_str(), name.c_str(),
                                       options.Count, options.Options);
  if (job == 0) RaiseJobNotSent(printerName, Cups().cupsLastErrorString());
  try {
    if (created) created(job);
  } catch (...) {
    Cups().cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), job, 0);
    throw;
  }
  if (!StreamDocument(connection.Http, printer, job, name, format, data)) {
    const std::string reason = Cups().cupsLastErrorString();
    Cups().cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), job, 0);
    RaiseJobNotSent(printerName, reason);
  }
  return job;
}

// The paper, bin, duplex, copies, colour mode and resolution of a drawn job. The document's pages
// already have their size and orientation; the media tells the server which paper to print them on.
void AddPageJobOptions(const TPrinterCapabilities& printer, const TDeviceMode& mode,
                       TCupsOptions& options) {
  const printing_detail::TResolvedPaper paper = printing_detail::ResolvePaper(printer, mode);
  std::string media = "{media-size={x-dimension=" + IntToStr(paper.Width * 10LL) +
                      " y-dimension=" + IntToStr(paper.Height * 10LL) + "}";
  if (paper.Bin) media += " media-source=" + paper.Bin->MediaSource;
  options.Add("media-col", media + "}");
  if (printer.CanDuplex && mode.Duplex == DMDUP_VERTICAL)
    options.Add("sides", CUPS_SIDES_TWO_SIDED_PORTRAIT);
  if (printer.CanDuplex && mode.Duplex == DMDUP_HORIZONTAL)
    options.Add("sides", CUPS_SIDES_TWO_SIDED_LANDSCAPE);
  if (mode.Copies > 1) options.Add("copies", IntToStr(mode.Copies));
  if (printer.CanColor && mode.Color == DMCOLOR_MONOCHROME)
    options.Add("print-color-mode", "monochrome");
  if (printer.CanColor && mode.Color == DMCOLOR_COLOR) options.Add("print-color-mode", "color");
  if (std::find(printer.Resolutions.begin(), printer.Resolutions.end(), mode.PrintQuality) !=
      printer.Resolutions.end())
    options.Add("printer-resolution", IntToStr(mode.PrintQuality) + "dpi");
}

// The paper in portrait with the orientation, and margins (of the oriented page) that put the
// canvas origin exactly on the printable area's corner.
TPdfPageLayout PageLayoutOf(const TPageMetrics& m, bool landscape) {
  const double pointsPerDot = 72.0 / m.DpiY;
  const double width = m.PhysicalWidth * pointsPerDot, height = m.PhysicalHeight * pointsPerDot;
  TPdfPageLayout layout;
  layout.PortraitWidth = landscape ? height : width;
  layout.PortraitHeight = landscape ? width : height;
  layout.Landscape = landscape;
  layout.MarginLeft = m.OffsetX * pointsPerDot;
  layout.MarginTop = m.OffsetY * pointsPerDot;
  layout.MarginRight = (m.PhysicalWidth - m.OffsetX - m.PrintableWidth) * pointsPerDot;
  layout.MarginBottom = (m.PhysicalHeight - m.OffsetY - m.PrintableHeight) * pointsPerDot;
  layout.Resolution = m.DpiY;
  return layout;
}

}  // namespace

int PrintRaw(const std::string& printerName, std::string_view title, std::string_view data) {
  return SendPrintJob(printerName, title, CUPS_FORMAT_RAW, ReaderOf(data), TCupsOptions());
}

// The text filter takes characters per inch; the widest printable line of the papers in use
// (A4 with quarter-inch margins) is 7.75 inches, so the pitch is chosen to fit columns there.
int PrintText(const std::string& printerName, std::string_view title, std::string_view text,
              int columns) {
  constexpr double LineInches = 7.75;
  TCupsOptions options;
  options.Add("cpi", FormatFloat("0.0", std::ceil(columns / LineInches * 10) / 10,
                                 InvariantFormatSettings()));
  options.Add("lpi", "6");
  options.Add("page-left", "18");
  options.Add("page-right", "18");
  options.Add("wrap", "false");
  return SendPrintJob(printerName, title, "text/plain", ReaderOf(text), options);
}

// The file goes to the server a chunk at a time: a long report's document is never held whole.
int PrintPdfFile(const TPrinterCapabilities& printer, const TDeviceMode& mode,
                 std::string_view title, const std::string& fileName,
                 const std::function<void(int job)>& created) {
  TFileStream document(fileName, fmOpenRead | fmShareDenyWrite);
  TCupsOptions options;
  AddPageJobOptions(printer, mode, options);
  return SendPrintJob(
      printer.PrinterName, title, CUPS_FORMAT_PDF,
      [&document](char* buffer, std::size_t size) {
        return std::size_t(document.Read(buffer, int64_t(size)));
      },
      options, created);
}

struct TPrintJob::TImpl {
  ~TImpl() {
    Pages.reset();
    if (!FileName.empty()) DeleteFile(FileName);
  }

  // Ends the painting, which completes the PDF file.
  void Finish() {
    if (!Pages) throw EPrinter(printtext::NotPrinting);
    Pages.reset();
  }

  TPrinterCapabilities Printer;
  TDeviceMode Mode;
  std::string Title;
  TPageMetrics Metrics;
  std::string FileName;
  std::unique_ptr<TPdfPages> Pages;
  int Page = 1;
};

TPrintJob::TPrintJob(const TPrinterCapabilities& printer, const TDeviceMode& mode,
                     std::string_view title)
    : FImpl(std::make_unique<TImpl>()) {
  TImpl& job = *FImpl;
  job.Printer = printer;
  job.Mode = mode;
  job.Title = std::string(title);
  job.Metrics = GetPageMetrics(printer, mode);
  job.FileName = CreateTempFile(GetTempDir(), "quelvimo-print-", ".pdf");
  job.Pages = CanvasDevices().NewPdfPages(
      AnsiToUtf8(job.FileName), AnsiToUtf8(title),
      PageLayoutOf(job.Metrics, mode.Orientation == DMORIENT_LANDSCAPE));
  if (!job.Pages) throw EPrinter(Format(printtext::PrintFileError, {job.FileName}));
}

TPrintJob::~TPrintJob() = default;

TCanvas& TPrintJob::Canvas() {
  if (!FImpl->Pages) throw EPrinter(printtext::NotPrinting);
  return FImpl->Pages->Canvas();
}

const TPageMetrics& TPrintJob::Metrics() const { return FImpl->Metrics; }

int TPrintJob::PageNumber() const { return FImpl->Page; }

void TPrintJob::NewPage() {
  if (!FImpl->Pages) throw EPrinter(printtext::NotPrinting);
  if (!FImpl->Pages->NewPage())
    throw EPrinter(Format(printtext::PrintFileError, {FImpl->FileName}));
  ++FImpl->Page;
}

int TPrintJob::EndDoc(const std::function<void(int job)>& created) {
  TImpl& job = *FImpl;
  job.Finish();
  return PrintPdfFile(job.Printer, job.Mode, job.Title, job.FileName, created);
}

void TPrintJob::EndDocToFile(const std::string& fileName) {
  FImpl->Finish();
  TMemoryStream document;
  document.LoadFromFile(FImpl->FileName);
  document.SaveToFile(fileName);
}

// The server keeps a job made by Create-Job waiting, with the reason job-incoming, until its last
// document has arrived: such a job can only have lost its sender.
bool SettleInterruptedJob(int job) {
  ipp_t* request = Cups().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + IntToStr(job);
  Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  const char* const names[] = {"job-state", "job-state-reasons"};
  Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                       nullptr, names);
  ipp_t* response = Cups().cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  const ipp_status_t status = Cups().cupsLastError();
  if (!response || status > IPP_STATUS_OK_CONFLICTING) {
    Cups().ippDelete(response);
    if (status == IPP_STATUS_ERROR_NOT_FOUND) return false;
    RaiseJobNotSettled(job);
  }
  ipp_attribute_t* state = Cups().ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
  ipp_attribute_t* reasons =
      Cups().ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD);
  const int value = state ? Cups().ippGetInteger(state, 0) : IPP_JSTATE_ABORTED;
  const bool incoming = reasons && Cups().ippContainsString(reasons, "job-incoming");
  Cups().ippDelete(response);
  if (value == IPP_JSTATE_CANCELED || value == IPP_JSTATE_ABORTED) return false;
  if (!incoming) return true;
  if (Cups().cupsCancelJob2(CUPS_HTTP_DEFAULT, nullptr, job, 0) > IPP_STATUS_OK_CONFLICTING)
    RaiseJobNotSettled(job);
  return false;
}
