// A printer for the page dialog's tests: the platform's paper sizes under the names a driver
// would give (custom, A4, Letter) and a default, an upper and a lower tray; and the same printer
// listed among the program's printers for one test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "report/engine/vdxPrinter.h"
#include "report/model/vdxClass_Pages.h"

class TTwoTrayPrinter : public report::TvdxVirtualPrinter {
public:
  TTwoTrayPrinter() : report::TvdxVirtualPrinter("Office", "ipp://office") {
    LoadDeviceInfo();
    PaperList = {{"Custom", report::CustomPaperSize}, {"A4", 9}, {"Letter", 1}};
    BinList = {{"Default", 7}, {"Upper", 1}, {"Lower", 2}};
    SetPageGeometry(9, 0, 0, report::poPortrait);
  }
};

// "Office" on the port "ipp://office" in the global printer list while it lives; the current
// printer is restored too.
struct TOfficeListed {
  report::TvdxPrinters& Printers = report::GlobalPrinters();
  const int SavedIndex = Printers.ActiveIndex;
  const std::vector<std::string> SavedNames = Printers.PrinterNames;
  TOfficeListed() {
    Printers.PrinterObjects.push_back(std::make_unique<TTwoTrayPrinter>());
    Printers.PrinterNames.push_back("Office");
  }
  ~TOfficeListed() {
    Printers.PrinterObjects.pop_back();
    Printers.PrinterNames = SavedNames;
    Printers.ActiveIndex = SavedIndex;
  }
};
