// A printer for the page dialog's tests: the platform's paper sizes under the names a driver
// would give (custom, A4, Letter) and a default, an upper and a lower tray.
#pragma once

#include "report/engine/vdxPrinter.h"
#include "report/model/vdxClass_Pages.h"

class TTwoTrayPrinter : public TvdxVirtualPrinter {
public:
  TTwoTrayPrinter() : TvdxVirtualPrinter("Office", "ipp://office") {
    LoadDeviceInfo();
    PaperList = {{"Custom", CustomPaperSize}, {"A4", 9}, {"Letter", 1}};
    BinList = {{"Default", 7}, {"Upper", 1}, {"Lower", 2}};
    SetPageGeometry(9, 0, 0, poPortrait);
  }
};
