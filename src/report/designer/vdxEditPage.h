// The page dialog without its window: the fields as texts in the designer's units, the printer's
// papers and bins, the column split, and the apply step that reads every field before it changes
// the page, the pages of its subreports or the printer. The window in gui/ mirrors the fields.
#pragma once

#include <string>
#include <vector>

#include "report/designer/vdxDesgnSettings.h"

namespace report {

class TvdxCustomPrinter;
class TvdxReportPage;

// The left edges of n columns of width w: 0, w, ... (n - 1) w.
std::vector<double> ColumnSplit(int n, double w);

// The longest paper side, in millimetres, a page may have: five metres, past any roll a printer
// takes; a page longer than that is a slip of the keyboard (a billion centimetres), which the
// workspace could not hold.
inline constexpr double MaxPaperMm = 5000;

// The first of a paper's size and margins (millimetres) that does not fit: a side of nothing or
// past MaxPaperMm, a negative margin, or margins that leave nothing of the paper between them.
// Label is the page dialog's label of that field (0 when everything fits), Low and High the range
// it may take; Horizontal tells which way it runs.
struct TvdxPaperFault {
  int Label = 0;
  double Low = 0;
  double High = 0;
  bool Horizontal = true;
};
TvdxPaperFault FindPaperFault(double width, double height, double left, double top, double right,
                              double bottom);

class TvdxPageEditorModel {
public:
  // The printer gives the papers and bins and takes the chosen paper; it must outlive the model.
  TvdxPageEditorModel(TvdxCustomPrinter& printer, TvdxRulerUnits units);

  // The paper list starts with the custom size, the bin list with the default bin.
  std::vector<std::string> PaperNames;
  std::vector<std::string> BinNames;

  int PaperIndex = 0;
  std::string WidthText;
  std::string HeightText;
  bool Landscape = false;
  std::string LeftText;
  std::string TopText;
  std::string RightText;
  std::string BottomText;
  int Bin1Index = 0;
  int Bin2Index = 0;
  int Columns = 0;
  std::string ColumnWidthText;
  std::vector<std::string> ColumnPositionLines;
  bool PrintOnPrevious = false;
  bool MirrorMargins = false;
  bool LargeHeight = false;
  bool EndlessWidth = false;
  bool EndlessHeight = false;
  int Duplex = 0;

  // The unit's name for the unit labels.
  std::string UnitName() const;
  // The four duplex choices' texts.
  static std::vector<std::string> DuplexNames();

  // A paper or bin the printer does not list shows as custom or default; a custom paper keeps
  // its own size.
  void Show(const TvdxReportPage& page);
  // The printer takes the chosen paper and orientation (and, for the custom size, the typed
  // size), and the size fields show the printer's resulting paper. A size that is no number
  // raises EConvertError naming its field before the printer is touched.
  void ChoosePaper(int index);
  void SetLandscape(bool value);
  // A typed width or height makes the paper custom.
  void SizeTyped() { PaperIndex = 0; }
  // n columns (0 counts as 1) share the width between the margins; the positions follow.
  void SetColumnCount(int n);
  // Writes the page and the page of every subreport on it. Every field is read first: one that
  // is no number, or a length that does not fit (FindPaperFault; a column wider than the space
  // between the margins, a column position outside it), raises EConvertError naming its label
  // and the range it may take, and nothing has changed.
  void Apply(TvdxReportPage& page) const;

private:
  struct TValues;
  std::string ShowLength(bool horizontal, double mm) const;
  double ReadLength(const std::string& text, int labelId, bool horizontal) const;
  TValues ReadAll() const;
  [[noreturn]] void RaiseOutOfRange(int labelId, double low, double high, bool horizontal) const;
  void ApplyTo(TvdxReportPage& page, const TValues& values) const;

  TvdxCustomPrinter& FPrinter;
  TvdxRulerUnits FUnits;
};

}  // namespace report
