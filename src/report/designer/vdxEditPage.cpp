// The page dialog's fill and apply steps. Every length is read before anything changes, so a
// mistyped margin leaves the page, its subreport pages and the printer as they were.
#include "report/designer/vdxEditPage.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/ClassInfo.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

constexpr int CustomPaper = 256;
constexpr int DefaultBin = 7;

std::vector<std::string> Names(const std::vector<TvdxPrinterItem>& items) {
  std::vector<std::string> names;
  for (const TvdxPrinterItem& item : items) names.push_back(item.Name);
  return names;
}

int IndexOr(int index, int fallback) { return index < 0 ? fallback : index; }

// The number of the list's entry at index, by position rather than by name: a printer may give
// several papers the same name, or none (the virtual printer's), and each must stay itself. Out of
// range gives the first entry, the custom paper or the default bin.
int NumberAt(const std::vector<TvdxPrinterItem>& items, int index) {
  return index >= 0 && index < static_cast<int>(items.size()) ? items[size_t(index)].Number
                                                              : items.front().Number;
}

}  // namespace

std::vector<double> ColumnSplit(int n, double w) {
  std::vector<double> positions;
  for (int i = 0; i < n; ++i) positions.push_back(i * w);
  return positions;
}

TvdxPaperFault FindPaperFault(double width, double height, double left, double top, double right,
                              double bottom) {
  const auto outside = [](double value, double low, double high) {
    return !(value >= low && value <= high);
  };
  if (outside(width, 1, MaxPaperMm)) return {2702, 1, MaxPaperMm, true};
  if (outside(height, 1, MaxPaperMm)) return {2703, 1, MaxPaperMm, false};
  // Each margin may take what the paper and the margin before it leave, less a millimetre to
  // print on.
  if (outside(left, 0, width - 1)) return {2706, 0, width - 1, true};
  if (outside(right, 0, width - left - 1)) return {2708, 0, width - left - 1, true};
  if (outside(top, 0, height - 1)) return {2707, 0, height - 1, false};
  if (outside(bottom, 0, height - top - 1)) return {2709, 0, height - top - 1, false};
  return {};
}

struct TvdxPageEditorModel::TValues {
  int Paper;
  double Width, Height, Left, Top, Right, Bottom, ColumnWidth;
  std::vector<double> Positions;
};

TvdxPageEditorModel::TvdxPageEditorModel(TvdxCustomPrinter& printer, TvdxRulerUnits units)
    : FPrinter(printer), FUnits(units) {
  PaperNames = Names(printer.PaperList);
  BinNames = Names(printer.BinList);
}

std::string TvdxPageEditorModel::UnitName() const {
  const char* const keys[] = {"uCm", "uInch", "uPix", "uChar"};
  return GlobalResources().Get(keys[FUnits]);
}

std::vector<std::string> TvdxPageEditorModel::DuplexNames() {
  std::vector<std::string> names;
  for (const char* key : {"dupDefault", "dupVert", "dupHorz", "dupSimpl"})
    names.push_back(GlobalResources().Get(key));
  return names;
}

std::string TvdxPageEditorModel::ShowLength(bool horizontal, double mm) const {
  return FloatToStrShort(MillimetresToUnits(FUnits, horizontal, mm));
}

double TvdxPageEditorModel::ReadLength(const std::string& text, int labelId,
                                       bool horizontal) const {
  try {
    return UnitsToMillimetres(FUnits, horizontal, ReadTypedNumber(text));
  } catch (const EConvertError& e) {
    throw EConvertError(GetResourceText(labelId) + ": " + e.Message());
  }
}

void TvdxPageEditorModel::Show(const TvdxReportPage& page) {
  PaperIndex = IndexOr(FPrinter.IndexOfPaper(page.PaperSize()), 0);
  WidthText = ShowLength(true, page.PaperWidth());
  HeightText = ShowLength(false, page.PaperHeight());
  Landscape = page.Orientation() == poLandscape;
  LeftText = ShowLength(true, page.LeftMargin);
  RightText = ShowLength(true, page.RightMargin);
  TopText = ShowLength(false, page.TopMargin);
  BottomText = ShowLength(false, page.BottomMargin);
  Bin1Index = IndexOr(FPrinter.IndexOfBin(page.Bin), IndexOr(FPrinter.IndexOfBin(DefaultBin), 0));
  Bin2Index =
      IndexOr(FPrinter.IndexOfBin(page.BinOtherPages), IndexOr(FPrinter.IndexOfBin(DefaultBin), 0));
  Columns = page.Columns();
  ColumnWidthText = ShowLength(true, page.ColumnWidth);
  ColumnPositionLines.clear();
  const TStringList& positions = *page.ColumnPositions();
  // A position a template holds that is no number shows as it is, for the user to mend.
  for (int i = 0; i < positions.Count(); ++i) {
    try {
      ColumnPositionLines.push_back(ShowLength(true, StrToFloatLoose(positions.Get(i))));
    } catch (const EConvertError&) {
      ColumnPositionLines.emplace_back(positions.Get(i));
    }
  }
  PrintOnPrevious = page.PrintOnPreviousPage;
  MirrorMargins = page.MirrorMargins;
  EndlessHeight = page.EndlessHeight;
  EndlessWidth = page.EndlessWidth;
  LargeHeight = page.LargeDesignHeight;
  Duplex = page.Duplex;
}

void TvdxPageEditorModel::ChoosePaper(int index) {
  const double width = ReadLength(WidthText, 2702, true);
  const double height = ReadLength(HeightText, 2703, false);
  const int paper = NumberAt(FPrinter.PaperList, index);
  if (paper == CustomPaper) {
    const TvdxPaperFault fault = FindPaperFault(width, height, 0, 0, 0, 0);
    if (fault.Label != 0) RaiseOutOfRange(fault.Label, fault.Low, fault.High, fault.Horizontal);
  }
  PaperIndex = index;
  FPrinter.SetPageGeometry(paper, paper == CustomPaper ? width : 0,
                           paper == CustomPaper ? height : 0, Landscape ? poLandscape : poPortrait);
  WidthText = ShowLength(true, FPrinter.PaperWidthMm);
  HeightText = ShowLength(false, FPrinter.PaperHeightMm);
}

void TvdxPageEditorModel::SetLandscape(bool value) {
  Landscape = value;
  ChoosePaper(PaperIndex);
}

void TvdxPageEditorModel::SetColumnCount(int n) {
  Columns = n;
  if (n == 0) n = 1;
  const double width = ReadLength(WidthText, 2702, true) - ReadLength(LeftText, 2706, true) -
                       ReadLength(RightText, 2708, true);
  const double column = width / n;
  ColumnWidthText = ShowLength(true, column);
  ColumnPositionLines.clear();
  for (double position : ColumnSplit(n, column))
    ColumnPositionLines.push_back(ShowLength(true, position));
}

TvdxPageEditorModel::TValues TvdxPageEditorModel::ReadAll() const {
  TValues values;
  values.Paper = NumberAt(FPrinter.PaperList, PaperIndex);
  values.Width = ReadLength(WidthText, 2702, true);
  values.Height = ReadLength(HeightText, 2703, false);
  values.Left = ReadLength(LeftText, 2706, true);
  values.Top = ReadLength(TopText, 2707, false);
  values.Right = ReadLength(RightText, 2708, true);
  values.Bottom = ReadLength(BottomText, 2709, false);
  values.ColumnWidth = ReadLength(ColumnWidthText, 2719, true);
  for (const std::string& line : ColumnPositionLines)
    values.Positions.push_back(ReadLength(line, 2720, true));
  const TvdxPaperFault fault = FindPaperFault(values.Width, values.Height, values.Left, values.Top,
                                              values.Right, values.Bottom);
  if (fault.Label != 0) RaiseOutOfRange(fault.Label, fault.Low, fault.High, fault.Horizontal);
  const double between = values.Width - values.Left - values.Right;
  if (!(values.ColumnWidth >= 0 && values.ColumnWidth <= between))
    RaiseOutOfRange(2719, 0, between, true);
  for (double position : values.Positions)
    if (!(position >= 0 && position < between)) RaiseOutOfRange(2720, 0, between, true);
  return values;
}

void TvdxPageEditorModel::RaiseOutOfRange(int labelId, double low, double high,
                                          bool horizontal) const {
  throw EConvertError(GetResourceText(labelId) + ": " + GlobalResources().Get("prInvProp") + " (" +
                      ShowLength(horizontal, low) + " - " + ShowLength(horizontal, high) + " " +
                      UnitName() + ")");
}

void TvdxPageEditorModel::Apply(TvdxReportPage& page) const {
  const TValues values = ReadAll();
  ApplyTo(page, values);
  for (TvdxComponent* object : page.AllObjects())
    if (auto* subreport = ClassCast<TvdxSubreport>(object))
      if (auto* subPage = ClassCast<TvdxReportPage>(subreport->Page())) ApplyTo(*subPage, values);
}

void TvdxPageEditorModel::ApplyTo(TvdxReportPage& page, const TValues& values) const {
  page.SetOrientation(Landscape ? poLandscape : poPortrait);
  page.SetSizeAndDimensions(values.Paper, values.Width, values.Height);
  page.LeftMargin = values.Left;
  page.RightMargin = values.Right;
  page.TopMargin = values.Top;
  page.BottomMargin = values.Bottom;
  page.Bin = NumberAt(FPrinter.BinList, Bin1Index);
  page.BinOtherPages = NumberAt(FPrinter.BinList, Bin2Index);
  page.SetColumns(Columns);
  page.ColumnWidth = values.ColumnWidth;
  TStringList positions;
  for (double position : values.Positions) positions.Add(FloatToStrShort(position));
  page.SetColumnPositions(&positions);
  page.PrintOnPreviousPage = PrintOnPrevious;
  page.MirrorMargins = MirrorMargins;
  page.EndlessWidth = EndlessWidth;
  page.EndlessHeight = EndlessHeight;
  page.LargeDesignHeight = LargeHeight;
  page.Duplex = static_cast<TvdxDuplexMode>(Duplex);
}

}  // namespace report
