// The banded library's one way to the printers: the print server's printers and the selected
// one, the settings of the next job as a device mode (paper code or custom size in tenths of a
// millimetre, orientation, copies), the device metrics that turn millimetres into printer dots,
// and the print job itself. It keeps a current printer the way the desktop printer object did,
// on top of platform/printing, which keeps none. Shows no window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printing/Printers.h"

class TComponent;
class TCanvas;

namespace banded {

// Texts of the printer wrapper, used exactly as they stand.
namespace rlprintertext {
inline constexpr const char* PrintingInProgress = "Printing in progress";
inline constexpr const char* InvalidPaperSize = "Invalid paper size %s x %s mm";
}  // namespace rlprintertext

// The selected printer's page in device dots as the page is turned: resolution, physical size,
// the four unprintable margins and the printable size.
struct TRLPrinterMetrics {
  int32_t DpiX = 0;
  int32_t DpiY = 0;
  int32_t PhysicalWidth = 0;
  int32_t PhysicalHeight = 0;
  int32_t LeftMargin = 0;
  int32_t TopMargin = 0;
  int32_t RightMargin = 0;
  int32_t BottomMargin = 0;
  int32_t PrintableWidth = 0;
  int32_t PrintableHeight = 0;
};

// One per process (RLPrinter). Only one job may be in progress at a time; a print on a worker
// thread uses the wrapper from there while nothing else does.
class TRLPrinterWrapper {
public:
  TRLPrinterWrapper();
  ~TRLPrinterWrapper();
  TRLPrinterWrapper(const TRLPrinterWrapper&) = delete;
  TRLPrinterWrapper& operator=(const TRLPrinterWrapper&) = delete;

  // The printers, one entry "name|port" each (the port is the printer's device address without
  // any user or password in it), index i being printer i; built on first use.
  const std::vector<std::string>& Printers();
  // The name and the port of entry i; raises EListError "List index out of bounds (%d)".
  std::string PrinterNames(int index);
  std::string PrinterPorts(int index);

  // Makes sure a printer is selected: the user's or the server's default, else the first one.
  // Raises EPrinter with the message table's MsgNoDefaultPrinter when there is no printer.
  bool ValidPrinter();
  // The selected printer's index, after ValidPrinter.
  int PrinterIndex();
  // Selects printer index with its own default settings; an index outside the list is ignored.
  void SetPrinterIndex(int index);
  // The selected printer's name, after ValidPrinter; empty when nothing could be selected.
  std::string PrinterName();
  // Reads the printer list again. The selected printer stays selected, with its settings for
  // the next job, while the server lists it; otherwise the default printer is found on use. A
  // server that cannot be reached has no printers. Never raises.
  void Refresh();

  // The copies of the next job, at least 1; raises as ValidPrinter.
  int Copies();
  void SetCopies(int copies);
  // The next job's settings, as written into the selected printer's device mode.
  const TDeviceMode& DeviceMode() const { return FMode; }
  // The selected printer offers options to choose (HasPrinterOptions); false without a printer.
  bool CanSetup();
  // The selected printer's options dialog of the UI service over its current settings, opened
  // from owner (null: the modal window in front); the choices go into the next job. Nothing
  // without a printer or for one that offers no option.
  void ShowDriverSetup(TComponent* owner = nullptr);

  const std::string& JobTitle() const { return FJobTitle; }
  void SetJobTitle(std::string_view title) { FJobTitle = title; }

  // Writes a page of width x height millimetres (as described in portrait) and its orientation
  // into the device mode: the paper code of a listed size, else the custom code 256 with the
  // size in tenths of a millimetre (a size of 0 leaves that field as it was). forceEmulation is
  // not read. Raises as ValidPrinter, and EPrinter "Invalid paper size %s x %s mm" for a size
  // that is negative, not finite or above 10 m.
  void SetPaperSize(bool landscape, bool forceEmulation, double height, double width);
  // The selected printer's metrics for the device mode; those of a US Letter page at 300 dots
  // per inch when there is no printer. Never raises.
  void LoadMetrics(TRLPrinterMetrics& metrics);

  // Begins a job titled JobTitle with the device mode's settings; raises EPrinter "Printing in
  // progress" while a job is open, and the printing layer's errors.
  void BeginDoc();
  // Sends the job to the print server, then selects the printer again, which brings back its
  // default settings. Raises EPrinter "Printer is not currently printing" without a job and
  // the server's refusal.
  void EndDoc();
  // Given to the next EndDoc, which calls it with the server's job id before the pages are sent
  // (TPrintJob::EndDoc) and then forgets it, sent or not. Null forgets it at once.
  void SetJobCreated(std::function<void(int job)> created) { FJobCreated = std::move(created); }
  void NewPage();
  // The open job's page, in dots with the origin at the printable area's corner.
  TCanvas& Canvas();
  bool Printing() const { return FJob != nullptr; }

private:
  int PlatformIndex();
  void SelectPrinterByIndex(int index);

  std::vector<std::string> FPrinters;
  bool FPrintersBuilt = false;
  int FIndex = -1;
  TPrinterCapabilities FCaps;
  TDeviceMode FMode;
  std::string FJobTitle;
  std::function<void(int job)> FJobCreated;
  std::unique_ptr<TPrintJob> FJob;
};

// The wrapper, made on first call and freed when the program ends.
TRLPrinterWrapper& RLPrinter();

}  // namespace banded
