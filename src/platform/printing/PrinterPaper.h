// Inside the printing library: the paper a device mode asks for, resolved against a printer, so
// that the page metrics and the print job agree on one size. Not for other libraries.
#pragma once

#include <string>

#include "platform/printing/Printers.h"

namespace printing_detail {

// A paper in portrait: size in tenths of a millimetre, margins in hundredths.
struct TResolvedPaper {
  int Width = 0;
  int Height = 0;
  TPaperMargins Margins;
  const TBinInfo* Bin = nullptr;  // the bin asked for, when the printer has it
};

TResolvedPaper ResolvePaper(const TPrinterCapabilities& printer, const TDeviceMode& mode);

// What a paper list shows for a paper the server describes as serverText (its media keyword is
// media): that text, unless it gives only the size ("210x297mm", "8.5 x 11\""), in which case the
// name the size is known by ("A4") when there is one.
std::string PaperDisplayName(const std::string& serverText, const char* media);

}  // namespace printing_detail
