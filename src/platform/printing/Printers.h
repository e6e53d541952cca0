// The printers of the print server (CUPS) in the terms the system's printing code was written
// in: the printer list and the default printer; each printer's papers, bins, duplex and
// resolution as Windows device modes describe them (paper and bin codes, tenths of a
// millimetre, device dots); jobs of pages drawn on a canvas, spooled as PDF, or of a PDF file
// written elsewhere; and raw jobs whose bytes reach the printer unchanged. No GUI toolkit type
// appears here, and nothing here keeps a current printer: callers choose one by name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"

class TCanvas;

// Printing message texts, used exactly as they stand.
namespace printtext {
inline constexpr const char* PrinterNotFound = "Printer '%s' not found";
inline constexpr const char* JobNotSent = "The print job could not be sent to printer '%s': %s";
inline constexpr const char* NotPrinting = "Printer is not currently printing";
inline constexpr const char* PrintFileError = "Cannot create the print file \"%s\"";
inline constexpr const char* InvalidPrinter = "Printer selected is not valid";
inline constexpr const char* JobNotSettled = "The print server could not settle job %d: %s";
}  // namespace printtext

class EPrinter : public Exception {
public:
  using Exception::Exception;
};

// Device-mode values of the platform.
inline constexpr int DMPAPER_LETTER = 1;
inline constexpr int DMPAPER_LEGAL = 5;
inline constexpr int DMPAPER_A3 = 8;
inline constexpr int DMPAPER_A4 = 9;
inline constexpr int DMPAPER_A5 = 11;
inline constexpr int DMPAPER_USER = 256;  // a custom size
inline constexpr int DMORIENT_PORTRAIT = 1;
inline constexpr int DMORIENT_LANDSCAPE = 2;
inline constexpr int DMDUP_SIMPLEX = 1;
inline constexpr int DMDUP_VERTICAL = 2;    // bound on the long edge
inline constexpr int DMDUP_HORIZONTAL = 3;  // bound on the short edge
inline constexpr int DMCOLOR_MONOCHROME = 1;
inline constexpr int DMCOLOR_COLOR = 2;
inline constexpr int DMBIN_UPPER = 1;
inline constexpr int DMBIN_LOWER = 2;
inline constexpr int DMBIN_MIDDLE = 3;
inline constexpr int DMBIN_MANUAL = 4;
inline constexpr int DMBIN_ENVELOPE = 5;
inline constexpr int DMBIN_AUTO = 7;
inline constexpr int DMBIN_LARGECAPACITY = 11;

struct TPrinterInfo {
  std::string Name;       // ANSI
  std::string DeviceUri;  // where the server sends the printer's jobs
};

// Unprintable margins of a paper in portrait, in hundredths of a millimetre (the server's unit).
struct TPaperMargins {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

struct TPaperInfo {
  // The Windows paper code of the size (9 for A4); sizes without one get the printer's own
  // codes from 257 up, in the server's order.
  int Code = 0;
  std::string Name;  // ANSI, for display
  // Tenths of a millimetre, in portrait: the Windows size for coded papers, else the server's.
  int Width = 0;
  int Height = 0;
  TPaperMargins Margins;
  std::string MediaName;  // the server's name of the size
};

struct TBinInfo {
  // The Windows bin code (7 automatic, 4 manual, 1 upper...); bins without one get the
  // printer's own codes from 257 up.
  int Code = 0;
  std::string Name;         // ANSI, for display
  std::string MediaSource;  // the server's name of the bin
};

// The settings of a job, as a Windows device mode holds them.
struct TDeviceMode {
  int PaperSize = DMPAPER_A4;  // a paper code; DMPAPER_USER takes the two sizes below
  int PaperWidth = 0;          // tenths of a millimetre, portrait; custom sizes only
  int PaperLength = 0;
  int Orientation = DMORIENT_PORTRAIT;
  int DefaultSource = DMBIN_AUTO;  // a bin code
  int Duplex = DMDUP_SIMPLEX;
  int Copies = 1;
  int Color = 0;         // DMCOLOR_MONOCHROME or DMCOLOR_COLOR; 0 leaves the printer's default
  int PrintQuality = 0;  // dots per inch, one of the printer's resolutions; 0 its default
};

struct TPrinterCapabilities {
  std::string PrinterName;
  // Drawn pages travel as PDF, which has no device pixels: they are drawn at one resolution in
  // both directions, the printer's vertical one (300 when the server states none).
  int DpiX = 300;
  int DpiY = 300;
  std::vector<TPaperInfo> Papers;  // in the server's order
  std::vector<TBinInfo> Bins;      // in the server's order
  bool CanDuplex = false;
  bool CanColor = false;         // offers both colour and monochrome printing
  std::vector<int> Resolutions;  // dots per inch it offers, in the server's order
  TPaperMargins CustomMargins;   // of custom sizes: those of the default paper
  TDeviceMode Defaults;          // the printer's own settings for a new job
};

// A page's geometry on the device, as the page is oriented, in device dots.
struct TPageMetrics {
  int DpiX = 0;
  int DpiY = 0;
  int PhysicalWidth = 0;
  int PhysicalHeight = 0;
  int OffsetX = 0;  // left unprintable margin
  int OffsetY = 0;  // top unprintable margin
  int PrintableWidth = 0;
  int PrintableHeight = 0;
};

// The server's printers, sorted by name. A server that cannot be reached has none, as a
// stopped spooler had none, so that work that needs no printer goes on.
std::vector<TPrinterInfo> GetPrinters();
// The default printer's name (the server's, or the user's choice through LPDEST or PRINTER);
// empty when there is none, which is a normal state.
std::string GetDefaultPrinter();

// What the printer offers, asked from the server. An unknown printer raises EPrinter
// "Printer '%s' not found". A printer whose driver states nothing (a raw queue) has no papers
// and no bins, and A4 as its default paper.
TPrinterCapabilities GetPrinterCapabilities(const std::string& printerName);
// True when the printer offers a choice a printer options dialog shows: a paper or a source,
// duplex, colour against monochrome, or more than one resolution.
bool HasPrinterOptions(const TPrinterCapabilities& printer);

// The page that mode describes on printer: its paper (a size of the printer, a standard size
// by its code, or the custom size; a code or custom size it cannot resolve means the
// printer's default paper), turned by the orientation. Landscape turns the paper a quarter
// turn anticlockwise, so its left margin is the portrait bottom one.
TPageMetrics GetPageMetrics(const TPrinterCapabilities& printer, const TDeviceMode& mode);

// The Windows size of a paper code in tenths of a millimetre (portrait as Windows defines it;
// a few codes are wider than high); false for a code without one.
bool LookupPaperSize(int paperCode, int& width, int& height);
// The codes of those sizes in the order lookups take them (1 to 68 without 48 and 49).
std::vector<int> StandardPaperCodes();
// A name for the paper of a code, for lists that have no printer's names: the usual one of its
// size ("A4", "Letter"), else its size ("100 x 148 mm"); empty for a code without a size.
std::string StandardPaperName(int paperCode);

// Sends data to the printer as one raw job (no filter touches the bytes) and returns the
// server's job id. Raises EPrinter with the server's reason when the job cannot be sent.
int PrintRaw(const std::string& printerName, std::string_view title, std::string_view data);

// Sends text (UTF-8) to the printer as one plain-text job that the server's text filter lays
// out with columns characters per line on the page's width; returns the job id. Raises
// EPrinter with the server's reason when the job is refused.
int PrintText(const std::string& printerName, std::string_view title, std::string_view text,
              int columns);

// Settles job id, made by a sender that may have died before all its pages were sent: true when
// the server holds the whole document (the job prints or printed); false when the job was
// cancelled or aborted or is unknown, or when its pages never all arrived, in which case the
// job, which could never print, is cancelled now. Raises EPrinter "The print server could not
// settle job %d: %s" when the server cannot be asked.
bool SettleInterruptedJob(int job);

// Sends the PDF file fileName to printer as one job titled title, with the paper, bin, duplex,
// copies, colour mode and resolution of mode as job options; returns the server's job id. The
// pages keep the sizes and orientation the document gives them; the options tell the server
// which paper and bin to print them on. created as for TPrintJob::EndDoc. Raises EFOpenError when
// the file cannot be read, EPrinter with the server's reason when the job cannot be sent.
int PrintPdfFile(const TPrinterCapabilities& printer, const TDeviceMode& mode,
                 std::string_view title, const std::string& fileName,
                 const std::function<void(int job)>& created = nullptr);

// One job of drawn pages. The pages are drawn as the PDF pages of the installed painting backend,
// which EndDoc hands to the print server with the job's paper, bin, duplex and copies.
class TPrintJob {
public:
  // Begins the document for printer with the settings of mode; page 1 is ready to draw. Raises
  // EPrinter when the document's temporary file cannot be written.
  TPrintJob(const TPrinterCapabilities& printer, const TDeviceMode& mode, std::string_view title);
  // A job that was not ended is dropped: nothing reaches the printer.
  ~TPrintJob();
  TPrintJob(const TPrintJob&) = delete;
  TPrintJob& operator=(const TPrintJob&) = delete;

  // The page's canvas, in device dots with its origin at the printable area's top-left corner
  // (the paper's corner lies at -OffsetX, -OffsetY). Raises EPrinter "Printer is not currently
  // printing" after EndDoc.
  TCanvas& Canvas();
  const TPageMetrics& Metrics() const;
  // The page being drawn, from 1.
  int PageNumber() const;
  // Ends the page and begins the next one.
  void NewPage();
  // Ends the document and hands it to the server; returns the server's job id. created, when
  // given, is called with that id once the server has made the job and before any page is sent,
  // for a caller that must find the job again should it die while the pages travel; when it
  // raises, the job is cancelled and its error goes on. Raises EPrinter with the server's reason
  // when the job cannot be sent.
  int EndDoc(const std::function<void(int job)>& created = nullptr);
  // Ends the document and writes it as a PDF file instead of sending it. Raises EFCreateError
  // when the file cannot be written.
  void EndDocToFile(const std::string& fileName);

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
