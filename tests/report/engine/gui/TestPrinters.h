// Printers of the GUI tests' own in place of the program's: virtual printers (the platform's
// paper sizes, no jobs) with the paper lists a test names, whose options dialog answers a duplex
// value. The print server is pointed at a closed port meanwhile, so nothing asks a real one.
#pragma once

#include <cups/cups.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "report/engine/vdxPrinter.h"

class TListedPrinter : public report::TvdxVirtualPrinter {
public:
  TListedPrinter(std::string name, std::string port, std::vector<report::TvdxPrinterItem> papers)
      : report::TvdxVirtualPrinter(std::move(name), std::move(port)), FPapers(std::move(papers)) {}
  void LoadDeviceInfo() override {
    report::TvdxVirtualPrinter::LoadDeviceInfo();
    PaperList = FPapers;
  }
  void ShowPropertiesDialog() override { ChosenDuplex = DuplexAnswer; }
  int DuplexAnswer = -1;

private:
  std::vector<report::TvdxPrinterItem> FPapers;
};

// "Office" (current, with A4) and "Labels" (without A4) in place of the program's printers.
class TTestPrinters {
public:
  TTestPrinters() {
    cupsSetServer("127.0.0.1:1");
    report::TvdxPrinters& printers = report::GlobalPrinters();
    // The list follows the closed port first, so that the dialog, which follows the server too,
    // finds nothing changed there and keeps these printers.
    printers.Refresh();
    printers.ClearPrinters();
    Office = Add("Office", "ipp://office", {{"Custom", 256}, {"Letter", 1}, {"A4", 9}, {"A5", 11}});
    Labels = Add("Labels", "usb://labels", {{"A5", 11}, {"Custom", 256}, {"Envelope #10", 20}});
    printers.SetPrinterIndex(0);
  }
  ~TTestPrinters() {
    report::GlobalPrinters().ClearPrinters();
    report::GlobalPrinters().ActiveIndex = -1;
    cupsSetServer(nullptr);
  }
  TTestPrinters(const TTestPrinters&) = delete;
  TTestPrinters& operator=(const TTestPrinters&) = delete;

  TListedPrinter* Office;
  TListedPrinter* Labels;

private:
  TListedPrinter* Add(const char* name, const char* port,
                      std::vector<report::TvdxPrinterItem> papers) {
    report::TvdxPrinters& printers = report::GlobalPrinters();
    auto printer = std::make_unique<TListedPrinter>(name, port, std::move(papers));
    TListedPrinter* added = printer.get();
    printers.PrinterObjects.push_back(std::move(printer));
    printers.PrinterNames.push_back(name);
    return added;
  }
};
