// The report generator's printer layer: a printer of the print server or, on a system without
// any, a virtual one; the program-wide printer list with its current printer; and the canvas
// layout code measures on between jobs. Paper and bin numbers are the Windows device-mode ones
// (9 is A4, 256 a custom size; bin 7 the default source); geometry is in millimetres.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printing/Printers.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxGraphicUtils.h"
#include "report/model/vdxInterfaces.h"

namespace report {

class TvdxCustomPrinter;

// Which fields of a device mode a job sets (the platform's flag values).
inline constexpr unsigned DM_ORIENTATION = 0x1;
inline constexpr unsigned DM_PAPERSIZE = 0x2;
inline constexpr unsigned DM_PAPERLENGTH = 0x4;
inline constexpr unsigned DM_PAPERWIDTH = 0x8;
inline constexpr unsigned DM_COPIES = 0x100;
inline constexpr unsigned DM_DEFAULTSOURCE = 0x200;
inline constexpr unsigned DM_DUPLEX = 0x1000;

// A printer's job settings as a device mode holds them. Paper width and length are in tenths of
// a millimetre of the paper in portrait, for a custom size only.
struct TvdxDevMode {
  unsigned Fields = 0;
  int PaperSize = DMPAPER_A4;
  int PaperLength = 0;
  int PaperWidth = 0;
  int Orientation = DMORIENT_PORTRAIT;
  int Copies = 1;
  int DefaultSource = DMBIN_AUTO;
  int Duplex = DMDUP_SIMPLEX;
};

// Makes a PDF writer of the report's pages for a document titled title (ANSI): an export filter
// that writes into its FileName once Start is called, without a dialog or a progress window of its
// own.
using TvdxPrintWriterMaker =
    std::function<std::unique_ptr<TvdxCustomExportFilter>(const std::string& title)>;

// The writer pages printed one per sheet go through, which the export library installs at start-up
// (its PDF export): its documents are what the server gets. Null, as without that library, leaves
// such pages drawn on the printer's canvas.
void SetPrintWriterMaker(TvdxPrintWriterMaker maker);
const TvdxPrintWriterMaker& PrintWriterMaker();

// A canvas at the printer's resolution that measures and paints nothing, for layout between
// jobs; fonts on it are sized in device dots.
class TvdxPrinterCanvas : public TvdxMeasureCanvas {
public:
  TvdxPrinterCanvas(TvdxCustomPrinter* owner, int pixelsPerInch);
  TvdxCustomPrinter* const OwnerPrinter;
};

// A paper or a bin of a printer: its display name and its device-mode number.
struct TvdxPrinterItem {
  std::string Name;
  int Number = 0;
};

class TvdxCustomPrinter {
public:
  // The lists start with "Custom"/256 and "Default"/7 in the program's language.
  TvdxCustomPrinter(std::string printerName, std::string portName);
  virtual ~TvdxCustomPrinter();
  TvdxCustomPrinter(const TvdxCustomPrinter&) = delete;
  TvdxCustomPrinter& operator=(const TvdxCustomPrinter&) = delete;

  // Fills the lists, the resolution and the defaults once; a printer that cannot be asked leaves
  // DeviceInfoLoaded false.
  virtual void LoadDeviceInfo() = 0;
  // Drops the running job: nothing of it reaches the printer.
  virtual void AbortJob() = 0;
  virtual void StartJob() = 0;
  // Raises EPrinter "Printer '%s' not found" for a printer whose device info could not be
  // loaded; the server's refusal of a job comes as EPrinter naming the printer from EndJob.
  virtual void StartPage() = 0;
  virtual void StartRawJob() = 0;
  // Ends the job once: a second call, or one after AbortJob, does nothing.
  virtual void EndJob() = 0;
  virtual void EndPage() = 0;
  virtual void EndRawJob() = 0;
  virtual void WriteRaw(std::string_view bytes) = 0;
  // Makes the page the geometry fields describe; width and height count for custom sizes.
  virtual void SetPageGeometry(int paperNumber, double widthMm, double heightMm,
                               TPrinterOrientation orientation) = 0;
  // The settings of the next page; bin 7 means the chosen or the default bin.
  virtual void ApplyPrintSettings(int paperNumber, double widthMm, double heightMm,
                                  TPrinterOrientation orientation, int bin, TvdxDuplexMode duplex,
                                  int copies) = 0;
  // The printer's options dialog through the UI service; a cancelled dialog changes nothing.
  virtual void ShowPropertiesDialog() = 0;

  // Position of the first entry with the number; -1 when none.
  int IndexOfBin(int number) const;
  int IndexOfPaper(int number) const;
  // Number of the entry named name (without regard to case), else of the first entry: 7, 256.
  int BinByName(std::string_view name) const;
  int PaperByName(std::string_view name) const;

  // The canvas of the page being drawn during a job, else the measuring canvas; both answer
  // IsPrinter.
  virtual TCanvas& Canvas();
  // The writer of the job's document after StartPage when the job's pages go through
  // PageWriters, the page then to be written through it; null when the page is drawn on Canvas().
  virtual TvdxCustomExportFilter* PageWriter() { return nullptr; }

  const std::string PrinterName;
  const std::string PortName;
  std::vector<TvdxPrinterItem> BinList;
  std::vector<TvdxPrinterItem> PaperList;
  std::unique_ptr<TvdxPrinterCanvas> DeviceCanvas;
  int DpiX = 0;
  int DpiY = 0;

  int DefaultPaper = 0;
  TPrinterOrientation DefaultOrientation = poPortrait;
  double DefaultPaperWidth = 0;
  double DefaultPaperHeight = 0;
  int DefaultBin = 0;
  int DefaultDuplex = 0;

  int PaperNumber = 0;
  TPrinterOrientation PageOrientation = poPortrait;
  double PaperWidthMm = 0;
  double PaperHeightMm = 0;
  double LeftMarginMm = 0;
  double TopMarginMm = 0;
  double RightMarginMm = 0;
  double BottomMarginMm = 0;

  int ChosenBin = -1;
  int ChosenDuplex = -1;
  // A file to print into instead of the printer; the job's PDF goes there and nothing is sent.
  std::string OutputFile;
  std::string JobTitle;
  // Set by the print loop before a job whose pages may go through a PDF writer of the report
  // (PrintWriterMaker), which the printer then makes for each document of the job; null draws them.
  TvdxPrintWriterMaker PageWriters;
  bool DeviceInfoLoaded = false;
  bool JobActive = false;

protected:
  // A measuring canvas at the resolution now in DpiX/DpiY.
  void MatchCanvasToDevice();
};

// A printer of the print server. Jobs spool as PDF, drawn or written by the report's own PDF
// writer; when the settings change between pages the pages so far go to the server as one job
// and the rest form a new job of the same title.
class TvdxPrinter : public TvdxCustomPrinter {
public:
  TvdxPrinter(std::string printerName, std::string portName);
  ~TvdxPrinter() override;

  void LoadDeviceInfo() override;
  void AbortJob() override;
  void StartJob() override;
  void StartPage() override;
  void StartRawJob() override;
  void EndJob() override;
  void EndPage() override;
  void EndRawJob() override;
  void WriteRaw(std::string_view bytes) override;
  void SetPageGeometry(int paperNumber, double widthMm, double heightMm,
                       TPrinterOrientation orientation) override;
  void ApplyPrintSettings(int paperNumber, double widthMm, double heightMm,
                          TPrinterOrientation orientation, int bin, TvdxDuplexMode duplex,
                          int copies) override;
  void ShowPropertiesDialog() override;
  TCanvas& Canvas() override;
  TvdxCustomExportFilter* PageWriter() override;

  TvdxDevMode DevMode;
  // What the server said of the printer at LoadDeviceInfo.
  TPrinterCapabilities Capabilities;
  // Server job ids of the drawn jobs sent since StartJob, in order.
  std::vector<int> SentJobs;

private:
  TDeviceMode JobMode() const;
  // Page geometry from the server's metrics for DevMode; false when the device states no
  // resolution.
  bool ReadDeviceGeometry();
  struct TWrittenDocument;
  std::string DocumentTitle() const;
  // Begins the document of the next pages: written through PageWriters when set, else drawn.
  void BeginDocument(const TDeviceMode& mode);
  // Sends (or writes into OutputFile) the pages drawn or written so far.
  void FinishDocument();

  std::unique_ptr<TPrintJob> FJob;
  std::unique_ptr<TWrittenDocument> FWritten;
  TDeviceMode FJobMode;  // the settings the open document was begun with
  std::string FRawData;
  bool FRawJobActive = false;
};

// The stand-in of a system without printers: 600 dots per inch, A4, the platform's paper table;
// jobs print nothing.
class TvdxVirtualPrinter : public TvdxCustomPrinter {
public:
  using TvdxCustomPrinter::TvdxCustomPrinter;

  void LoadDeviceInfo() override;
  void AbortJob() override {}
  void StartJob() override {}
  void StartPage() override {}
  void StartRawJob() override {}
  void EndJob() override {}
  void EndPage() override {}
  void EndRawJob() override {}
  void WriteRaw(std::string_view) override {}
  void SetPageGeometry(int paperNumber, double widthMm, double heightMm,
                       TPrinterOrientation orientation) override;
  void ApplyPrintSettings(int paperNumber, double widthMm, double heightMm,
                          TPrinterOrientation orientation, int bin, TvdxDuplexMode duplex,
                          int copies) override;
  void ShowPropertiesDialog() override {}
};

// The program's printers, in the server's order, with one current printer.
class TvdxPrinters {
public:
  // Lists the server's printers and makes the default (else the first) current; without any,
  // the list holds the virtual printer alone, current, and PrinterNames stays empty.
  TvdxPrinters();

  // Null for an index outside the list.
  TvdxCustomPrinter* PrinterAt(int index) const;
  // Without regard to case; -1 when none.
  int IndexOfName(std::string_view name) const;
  // -1 selects the default printer, which stays -1 when it is not listed; a current printer
  // loads its device info.
  void SetPrinterIndex(int index);
  TvdxCustomPrinter* GetActivePrinter() const { return PrinterAt(ActiveIndex); }
  // The server's default, or the user's choice through LPDEST or PRINTER; empty for none.
  static std::string DefaultPrinterName();
  void ClearPrinters();
  // Takes in the queues the server added and drops those it removed since the list last looked,
  // for a program that runs while printers come and go. The printers that stay keep their
  // objects, and the current one stays current; when it went, the default (else the first)
  // takes its place. The last queue gone leaves the virtual printer, which the first new queue
  // replaces. Nothing changes while the server lists what it listed before.
  void Refresh();

  bool PhysicalPrintersFound = false;
  std::vector<std::string> PrinterNames;
  int ActiveIndex = -1;
  std::vector<std::unique_ptr<TvdxCustomPrinter>> PrinterObjects;

private:
  void AddDevicePrinter(const std::string& name);
  void AddVirtualPrinter();
  // The printer named, when listed; else the default, else the first.
  void SelectPrinter(std::string_view name);

  // The server's queues when the list last looked.
  std::vector<std::string> FServerNames;
};

// The program's printer list, made on first use.
TvdxPrinters& GlobalPrinters();

}  // namespace report
