// What the print server says about its printers, turned into device-mode terms: Windows paper
// and bin codes, sizes in tenths of a millimetre, page metrics in device dots. Jobs are sent
// in PrintJob.cpp.

#include "platform/printing/Printers.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/printing/CupsLibrary.h"
#include "platform/printing/PrinterPaper.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"

using printing_detail::Cups;

namespace {

struct TWindowsPaper {
  int Code;
  int Width;
  int Height;
};

// The Windows paper sizes in tenths of a millimetre, in code order; codes 48 and 49 do not
// exist. Lookups take the first match, so a size shared by several codes gets the lowest.
constexpr TWindowsPaper WindowsPapers[] = {
    {1, 2159, 2794},   {2, 2159, 2794},  {3, 2794, 4318},  {4, 4318, 2794},  {5, 2159, 3556},
    {6, 1397, 2159},   {7, 1842, 2667},  {8, 2970, 4200},  {9, 2100, 2970},  {10, 2100, 2970},
    {11, 1480, 2100},  {12, 2500, 3540}, {13, 1820, 2570}, {14, 2159, 3302}, {15, 2150, 2750},
    {16, 2540, 3556},  {17, 2794, 4318}, {18, 2159, 2794}, {19, 984, 2254},  {20, 1048, 2413},
    {21, 1143, 2635},  {22, 1207, 2794}, {23, 1270, 2921}, {24, 4318, 5588}, {25, 5588, 8636},
    {26, 8636, 11176}, {27, 1100, 2200}, {28, 1620, 2290}, {29, 3240, 4580}, {30, 2290, 3240},
    {31, 1140, 1620},  {32, 1140, 2290}, {33, 2500, 3530}, {34, 1760, 2500}, {35, 1760, 1250},
    {36, 1100, 2300},  {37, 984, 1905},  {38, 920, 1651},  {39, 3778, 2794}, {40, 2159, 3048},
    {41, 2159, 3302},  {42, 2500, 3530}, {43, 1000, 1480}, {44, 2286, 2794}, {45, 2540, 2794},
    {46, 3810, 2794},  {47, 2200, 2200}, {50, 2355, 3048}, {51, 2355, 3810}, {52, 2969, 4572},
    {53, 2354, 3223},  {54, 2101, 2794}, {55, 2100, 2970}, {56, 2355, 3048}, {57, 2270, 3560},
    {58, 3050, 4870},  {59, 2159, 3223}, {60, 2100, 3300}, {61, 1480, 2100}, {62, 1820, 2570},
    {63, 3220, 4450},  {64, 1740, 2350}, {65, 2010, 2760}, {66, 4200, 5940}, {67, 2970, 4200},
    {68, 3220, 4450}};

// Codes the printer's own papers and bins start from, above the custom-size code.
constexpr int FirstOwnCode = 257;
// A server size matches a Windows size when each side is within a millimetre of it.
constexpr int PaperTolerance = 100;  // hundredths of a millimetre

struct TCupsDest {
  cups_dest_t* Dest = nullptr;
  ~TCupsDest() {
    if (Dest) Cups().cupsFreeDests(1, Dest);
  }
};

struct TCupsDestList {
  cups_dest_t* Dests = nullptr;
  int Count = 0;
  ~TCupsDestList() {
    if (Dests) Cups().cupsFreeDests(Count, Dests);
  }
};

struct TCupsDestInfo {
  cups_dinfo_t* Info = nullptr;
  ~TCupsDestInfo() {
    if (Info) Cups().cupsFreeDestInfo(Info);
  }
};

// The Windows code of a size in hundredths of a millimetre: the closest within the
// tolerance, the earliest among equally close; 0 when none is close enough.
int WindowsPaperCodeOf(int width, int length) {
  int best = 0, bestDistance = 2 * PaperTolerance + 1;
  for (const TWindowsPaper& p : WindowsPapers) {
    const int dw = std::abs(p.Width * 10 - width), dh = std::abs(p.Height * 10 - length);
    if (dw <= PaperTolerance && dh <= PaperTolerance && dw + dh < bestDistance) {
      best = p.Code;
      bestDistance = dw + dh;
    }
  }
  return best;
}

int DivRound(long long value, long long divisor) { return int((value + divisor / 2) / divisor); }

std::string MediaDisplayName(cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& size) {
  const char* text =
      Cups().cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
  return printing_detail::PaperDisplayName(text ? Utf8ToAnsi(text) : std::string(), size.media);
}

// The server's text for a bin, or its keyword made readable ("tray-1" becomes "Tray 1").
std::string BinDisplayName(cups_dest_t* dest, cups_dinfo_t* info, const char* keyword) {
  const char* text =
      Cups().cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, "media-source", keyword);
  if (text && std::strcmp(text, keyword) != 0) return Utf8ToAnsi(text);
  std::string name = Utf8ToAnsi(keyword);
  std::replace(name.begin(), name.end(), '-', ' ');
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - 'a' + 'A');
  return name;
}

int WindowsBinCodeOf(std::string_view keyword) {
  static constexpr struct {
    const char* Keyword;
    int Code;
  } bins[] = {{"top", DMBIN_UPPER},
              {"bottom", DMBIN_LOWER},
              {"middle", DMBIN_MIDDLE},
              {"manual", DMBIN_MANUAL},
              {"envelope", DMBIN_ENVELOPE},
              {"auto", DMBIN_AUTO},
              {"large-capacity", DMBIN_LARGECAPACITY}};
  for (const auto& bin : bins)
    if (keyword == bin.Keyword) return bin.Code;
  return 0;
}

void ReadPapers(cups_dest_t* dest, cups_dinfo_t* info, TPrinterCapabilities& caps) {
  int ownCode = FirstOwnCode;
  const int count =
      Cups().cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t size;
    if (!Cups().cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT,
                                        &size))
      continue;
    auto known = [&](const TPaperInfo& p) { return p.MediaName == size.media; };
    if (std::any_of(caps.Papers.begin(), caps.Papers.end(), known)) continue;  // borderless twins
    TPaperInfo paper;
    paper.Code = WindowsPaperCodeOf(size.width, size.length);
    auto sameCode = [&](const TPaperInfo& p) { return p.Code == paper.Code; };
    if (paper.Code == 0 || std::any_of(caps.Papers.begin(), caps.Papers.end(), sameCode))
      paper.Code = ownCode++;
    if (!LookupPaperSize(paper.Code, paper.Width, paper.Height)) {
      paper.Width = DivRound(size.width, 10);
      paper.Height = DivRound(size.length, 10);
    }
    paper.Name = MediaDisplayName(dest, info, size);
    paper.Margins = {size.left, size.top, size.right, size.bottom};
    paper.MediaName = size.media;
    caps.Papers.push_back(std::move(paper));
  }
}

void ReadBins(cups_dest_t* dest, cups_dinfo_t* info, TPrinterCapabilities& caps) {
  ipp_attribute_t* sources =
      Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source");
  int ownCode = FirstOwnCode;
  for (int i = 0; i < Cups().ippGetCount(sources); ++i) {
    const char* keyword = Cups().ippGetString(sources, i, nullptr);
    if (!keyword) continue;
    TBinInfo bin;
    bin.Code = WindowsBinCodeOf(keyword);
    if (bin.Code == 0) bin.Code = ownCode++;
    bin.Name = BinDisplayName(dest, info, keyword);
    bin.MediaSource = keyword;
    caps.Bins.push_back(std::move(bin));
  }
}

// The vertical resolution of value i of an attribute, in dots per inch; 0 for none.
int ResolutionDpi(ipp_attribute_t* resolution, int i) {
  if (Cups().ippGetValueTag(resolution) != IPP_TAG_RESOLUTION) return 0;
  int yres = 0;
  ipp_res_t units = IPP_RES_PER_INCH;
  Cups().ippGetResolution(resolution, i, &yres, &units);
  if (units == IPP_RES_PER_CM) yres = DivRound(yres * 254LL, 100);
  return std::max(yres, 0);
}

void ReadResolution(cups_dest_t* dest, cups_dinfo_t* info, TPrinterCapabilities& caps) {
  const int dpi = ResolutionDpi(
      Cups().cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution"), 0);
  if (dpi > 0) caps.DpiX = caps.DpiY = dpi;
  ipp_attribute_t* offered =
      Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
  for (int i = 0; i < Cups().ippGetCount(offered); ++i) {
    const int each = ResolutionDpi(offered, i);
    if (each > 0 &&
        std::find(caps.Resolutions.begin(), caps.Resolutions.end(), each) == caps.Resolutions.end())
      caps.Resolutions.push_back(each);
  }
}

const char* DefaultKeyword(cups_dest_t* dest, cups_dinfo_t* info, const char* option) {
  ipp_attribute_t* value = Cups().cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, option);
  return Cups().ippGetValueTag(value) == IPP_TAG_KEYWORD ? Cups().ippGetString(value, 0, nullptr)
                                                         : nullptr;
}

void ReadDefaultPaperAndBin(cups_dest_t* dest, cups_dinfo_t* info, TPrinterCapabilities& caps) {
  TDeviceMode& mode = caps.Defaults;
  const TPaperInfo* paper = caps.Papers.empty() ? nullptr : &caps.Papers.front();
  if (const char* media = DefaultKeyword(dest, info, "media")) {
    // A queue whose papers have no margins lists them under other names ("..._borderless")
    // than its default names: the server tells which of its papers the default is.
    cups_size_t size;
    const std::string listed = Cups().cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, media,
                                                             CUPS_MEDIA_FLAGS_DEFAULT, &size)
                                   ? size.media
                                   : media;
    for (const TPaperInfo& p : caps.Papers)
      if (p.MediaName == media || p.MediaName == listed) paper = &p;
  }
  if (paper) {
    mode.PaperSize = paper->Code;
    caps.CustomMargins = paper->Margins;
  }
  // The default bin is the one the default media names; else automatic selection; else the
  // first bin.
  ipp_attribute_t* column = Cups().cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media-col");
  ipp_attribute_t* source =
      Cups().ippFindAttribute(Cups().ippGetCollection(column, 0), "media-source", IPP_TAG_KEYWORD);
  const char* keyword = source ? Cups().ippGetString(source, 0, nullptr) : nullptr;
  const TBinInfo* bin = nullptr;
  for (const TBinInfo& b : caps.Bins)
    if (keyword ? b.MediaSource == keyword : b.Code == DMBIN_AUTO) bin = &b;
  if (!bin && !caps.Bins.empty()) bin = &caps.Bins.front();
  if (bin) mode.DefaultSource = bin->Code;
}

void ReadDefaults(cups_dest_t* dest, cups_dinfo_t* info, TPrinterCapabilities& caps) {
  TDeviceMode& mode = caps.Defaults;
  ReadDefaultPaperAndBin(dest, info, caps);
  ipp_attribute_t* sides = Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "sides");
  caps.CanDuplex = Cups().ippContainsString(sides, CUPS_SIDES_TWO_SIDED_PORTRAIT);
  if (const char* side = DefaultKeyword(dest, info, "sides")) {
    if (std::strcmp(side, CUPS_SIDES_TWO_SIDED_PORTRAIT) == 0) mode.Duplex = DMDUP_VERTICAL;
    if (std::strcmp(side, CUPS_SIDES_TWO_SIDED_LANDSCAPE) == 0) mode.Duplex = DMDUP_HORIZONTAL;
  }
  ipp_attribute_t* colors =
      Cups().cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "print-color-mode");
  caps.CanColor =
      Cups().ippContainsString(colors, "color") && Cups().ippContainsString(colors, "monochrome");
  ipp_attribute_t* orientation =
      Cups().cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "orientation-requested");
  if (Cups().ippGetValueTag(orientation) == IPP_TAG_ENUM &&
      Cups().ippGetInteger(orientation, 0) == IPP_ORIENT_LANDSCAPE)
    mode.Orientation = DMORIENT_LANDSCAPE;
  ipp_attribute_t* copies = Cups().cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "copies");
  if (Cups().ippGetValueTag(copies) == IPP_TAG_INTEGER)
    mode.Copies = std::max(1, Cups().ippGetInteger(copies, 0));
}

}  // namespace

std::vector<TPrinterInfo> GetPrinters() {
  TCupsDestList list;
  list.Count = Cups().cupsGetDests2(CUPS_HTTP_DEFAULT, &list.Dests);
  std::vector<TPrinterInfo> printers;
  for (int i = 0; i < list.Count; ++i) {
    const cups_dest_t& dest = list.Dests[i];
    if (dest.instance) continue;  // a user's saved variant of a printer listed already
    const char* uri = Cups().cupsGetOption("device-uri", dest.num_options, dest.options);
    printers.push_back({Utf8ToAnsi(dest.name), uri ? uri : ""});
  }
  return printers;
}

std::string GetDefaultPrinter() {
  TCupsDest dest{Cups().cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr)};
  return dest.Dest ? Utf8ToAnsi(dest.Dest->name) : std::string();
}

bool HasPrinterOptions(const TPrinterCapabilities& printer) {
  return !printer.Papers.empty() || !printer.Bins.empty() || printer.CanDuplex ||
         printer.CanColor || printer.Resolutions.size() > 1;
}

TPrinterCapabilities GetPrinterCapabilities(const std::string& printerName) {
  // An empty name would ask for the default printer.
  TCupsDest dest;
  if (!printerName.empty())
    dest.Dest =
        Cups().cupsGetNamedDest(CUPS_HTTP_DEFAULT, AnsiToUtf8(printerName).c_str(), nullptr);
  TCupsDestInfo info;
  if (dest.Dest) info.Info = Cups().cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.Dest);
  if (!info.Info) throw EPrinter(Format(printtext::PrinterNotFound, {printerName}));
  TPrinterCapabilities caps;
  caps.PrinterName = printerName;
  ReadResolution(dest.Dest, info.Info, caps);
  ReadPapers(dest.Dest, info.Info, caps);
  ReadBins(dest.Dest, info.Info, caps);
  ReadDefaults(dest.Dest, info.Info, caps);
  return caps;
}

bool LookupPaperSize(int paperCode, int& width, int& height) {
  for (const TWindowsPaper& p : WindowsPapers)
    if (p.Code == paperCode) {
      width = p.Width;
      height = p.Height;
      return true;
    }
  return false;
}

std::vector<int> StandardPaperCodes() {
  std::vector<int> codes;
  for (const TWindowsPaper& p : WindowsPapers) codes.push_back(p.Code);
  return codes;
}

std::string StandardPaperName(int paperCode) {
  int width = 0, height = 0;
  if (!LookupPaperSize(paperCode, width, height)) return std::string();
  if (pwg_media_t* pwg = Cups().pwgMediaForSize(width * 10, height * 10); pwg && pwg->ppd)
    return pwg->ppd;
  const auto millimetres = [](int tenths) {
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "");
  };
  return millimetres(width) + " x " + millimetres(height) + " mm";
}

std::string printing_detail::PaperDisplayName(const std::string& serverText, const char* media) {
  // A size alone is digits, points, spaces, the "x" between them and a unit.
  std::string rest;
  for (const char c : serverText)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != ' ' && c != 'x') rest += c;
  const bool sizeOnly = rest.empty() || rest == "mm" || rest == "in" || rest == "\"";
  if (!serverText.empty() && !sizeOnly) return serverText;
  if (pwg_media_t* pwg = Cups().pwgMediaForPWG(media); pwg && pwg->ppd) return pwg->ppd;
  return serverText.empty() ? Utf8ToAnsi(media) : serverText;
}

printing_detail::TResolvedPaper printing_detail::ResolvePaper(const TPrinterCapabilities& printer,
                                                              const TDeviceMode& mode) {
  TResolvedPaper paper;
  paper.Margins = printer.CustomMargins;
  auto ofPrinter = [&](int code) {
    for (const TPaperInfo& p : printer.Papers)
      if (p.Code == code) {
        paper.Width = p.Width;
        paper.Height = p.Height;
        paper.Margins = p.Margins;
        return true;
      }
    return LookupPaperSize(code, paper.Width, paper.Height);
  };
  const bool custom = mode.PaperSize == DMPAPER_USER && mode.PaperWidth > 0 && mode.PaperLength > 0;
  if (custom) {
    paper.Width = mode.PaperWidth;
    paper.Height = mode.PaperLength;
  } else if (!ofPrinter(mode.PaperSize) && !ofPrinter(printer.Defaults.PaperSize)) {
    LookupPaperSize(DMPAPER_A4, paper.Width, paper.Height);
  }
  for (const TBinInfo& bin : printer.Bins)
    if (bin.Code == mode.DefaultSource) paper.Bin = &bin;
  return paper;
}

TPageMetrics GetPageMetrics(const TPrinterCapabilities& printer, const TDeviceMode& mode) {
  const printing_detail::TResolvedPaper paper = printing_detail::ResolvePaper(printer, mode);
  const bool landscape = mode.Orientation == DMORIENT_LANDSCAPE;
  TPaperMargins m = paper.Margins;
  if (landscape)
    m = {paper.Margins.Bottom, paper.Margins.Left, paper.Margins.Top, paper.Margins.Right};
  TPageMetrics metrics;
  metrics.DpiX = printer.DpiX;
  metrics.DpiY = printer.DpiY;
  const int width = landscape ? paper.Height : paper.Width;
  const int height = landscape ? paper.Width : paper.Height;
  metrics.PhysicalWidth = DivRound(1LL * width * printer.DpiX, 254);
  metrics.PhysicalHeight = DivRound(1LL * height * printer.DpiY, 254);
  metrics.OffsetX = DivRound(1LL * m.Left * printer.DpiX, 2540);
  metrics.OffsetY = DivRound(1LL * m.Top * printer.DpiY, 2540);
  metrics.PrintableWidth = std::max(
      0, metrics.PhysicalWidth - metrics.OffsetX - DivRound(1LL * m.Right * printer.DpiX, 2540));
  metrics.PrintableHeight = std::max(
      0, metrics.PhysicalHeight - metrics.OffsetY - DivRound(1LL * m.Bottom * printer.DpiY, 2540));
  return metrics;
}
