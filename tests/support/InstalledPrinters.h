// Printers put in the place of the program's printer list for a test, such as the queues of the
// private print server.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "report/engine/vdxPrinter.h"
#include "support/TestPrintServer.h"

// Puts printers in the place of the program's printer list, the first current, for as long as
// it lives. The list follows the print server first, so that printing, which follows it too,
// keeps them while the server lists the same queues.
class TInstalledPrinters {
public:
  TInstalledPrinters(std::vector<std::unique_ptr<report::TvdxCustomPrinter>> printers,
                     bool physical) {
    report::TvdxPrinters& list = report::GlobalPrinters();
    list.Refresh();
    FSaved.PrinterObjects = std::move(printers);
    for (const auto& printer : FSaved.PrinterObjects)
      FSaved.PrinterNames.push_back(printer->PrinterName);
    FSaved.PhysicalPrintersFound = physical;
    FSaved.ActiveIndex = 0;
    Swap(list);
  }
  ~TInstalledPrinters() { Swap(report::GlobalPrinters()); }
  TInstalledPrinters(const TInstalledPrinters&) = delete;
  TInstalledPrinters& operator=(const TInstalledPrinters&) = delete;

private:
  void Swap(report::TvdxPrinters& list) {
    std::swap(list.PrinterObjects, FSaved.PrinterObjects);
    std::swap(list.PrinterNames, FSaved.PrinterNames);
    std::swap(list.PhysicalPrintersFound, FSaved.PhysicalPrintersFound);
    std::swap(list.ActiveIndex, FSaved.ActiveIndex);
  }
  struct {
    std::vector<std::unique_ptr<report::TvdxCustomPrinter>> PrinterObjects;
    std::vector<std::string> PrinterNames;
    bool PhysicalPrintersFound = false;
    int ActiveIndex = -1;
  } FSaved;
};

// A print server of the test's own (TOwnPrintServer) that the program's printer list follows
// while it lives; afterwards the list follows the server it followed before.
class TListedOwnPrintServer {
  // Destroyed after the server, once libcups points back.
  struct TListAfter {
    ~TListAfter() { report::GlobalPrinters().Refresh(); }
  } FListAfter;

public:
  TListedOwnPrintServer() { report::GlobalPrinters().Refresh(); }

  TOwnPrintServer Server;
};
