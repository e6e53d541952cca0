// Turning a prepared export grid, or a window of its rows and columns, into one worksheet of a
// workbook: cells with their formats, merged ranges, column widths, row heights, page breaks and
// pictures, and the grid's cell styles as the workbook's fonts, number formats and XFs. A
// conversion reads only its grid and writes only its sheet and the workbook, whose tables lock
// themselves, so conversions of different grids may run on several threads at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Object.h"
#include "report/export/vdxBIFF.h"

class TFont;

namespace report {

class TvdxFormat;
class TvdxIEMatrix;
class TvdxIEMStyle;

// The page a sheet prints on: sizes and margins in millimetres.
struct TvdxPageInfo {
  double PaperWidth = 0;
  double PaperHeight = 0;
  double LeftMargin = 0;
  double RightMargin = 0;
  double TopMargin = 0;
  double BottomMargin = 0;
  // 0 portrait, 1 landscape.
  int Orientation = 0;
  // The copies to print.
  int PageCount = 1;
  // The platform's paper code; 0 or a custom size prints on A4.
  int PaperSize = 0;
};

// What one sheet is made of: which window of which grid, where it lands on the sheet, and how.
// The grid, workbook and picture list are not owned.
struct TvdxBiffPageOptions {
  TvdxIEMatrix* Grid = nullptr;
  TvdxPageInfo PageInfo;
  // Empty: the resource text "Page", a blank and PageIndex.
  std::u16string SheetName;
  // 0-based.
  int PageIndex = 0;
  // The window's first grid column and row, where it lands on the sheet, and its size (0: as
  // much as the grid and the sheet hold).
  int FirstColumn = 0;
  int FirstRow = 0;
  int ColumnOffset = 0;
  int RowOffset = 0;
  int ColumnCount = 0;
  int RowCount = 0;
  // The grid objects whose pictures may be placed; null: every object.
  const std::vector<int>* PictureList = nullptr;
  bool Pictures = true;
  // One sheet for all pages: page breaks at the page ends, rows not fitted to the page.
  bool SingleSheet = false;
  TBiffWorkbook* Workbook = nullptr;
  // Columns (and, without SingleSheet, rows) shrunk to the page's printable width (height).
  bool FitPages = false;
  // Pixel widths of three spaces and of "0" in the workbook's font 0.
  double IndentUnit = 0;
  double ZeroWidth = 0;
  bool GridLines = true;
  double RowHeightScale = 1;
  // A cell text starting with "=" becomes a formula.
  bool ExportFormulas = true;
  // The sheet's finished rows go to a record stream of its own as they are converted (in files
  // with UseFileCache), so that the whole grid and the whole sheet are not held at once.
  bool StreamRows = false;
  bool UseFileCache = false;
};

// Raised when the user cancels a conversion's progress window; ends the conversion quietly.
class ETerminated : public TObject {
public:
  ETerminated() = default;
  ETerminated(const ETerminated&) : TObject() {}
};

// The workbook's XF records for the grid's styles, built on first use and cached per style,
// fill and reading direction.
class TvdxBiffStyles {
public:
  // indentUnit: the pixel width of three spaces, the step of a cell's indent.
  TvdxBiffStyles(TBiffWorkbook& workbook, int styleCount, double indentUnit);

  // The XF index of style number styleNo (style being that grid style; null for no style gives
  // 15, the default cell format); filled: the cell shows its style's fill (it holds no picture).
  // A styleNo past the grid's styles, or below 0 with a style, raises "StyleIndex is out of
  // bounds".
  int XFIndex(int styleNo, const TvdxIEMStyle* style, bool rightToLeft, bool filled);
  // The grid now has styleCount styles (never fewer than before).
  void SetStyleCount(int styleCount);
  // The workbook's font index of font (0 for null).
  int FontIndex(const TFont* font);

private:
  int BuildXF(const TvdxIEMStyle& style, bool rightToLeft, bool filled);
  void SetBorders(const TvdxIEMStyle& style, TBiffXF& xf);
  void SetFill(const TvdxIEMStyle& style, bool filled, TBiffXF& xf);
  int FormatIndex(const TvdxFormat& format);

  TBiffWorkbook& FWorkbook;
  double FIndentUnit;
  std::vector<int32_t> FCache;
};

// The sheet of options' window of options.Grid (prepared) in options.Workbook; the sheet is not
// added to the workbook. With showProgress each phase shows a progress window (main thread
// only); when the user cancels one, the sheet comes back filled so far. Any other failure
// propagates.
std::unique_ptr<TBiffSheet> ConvertGridToSheet(const TvdxBiffPageOptions& options,
                                               bool showProgress);

// The sheets of options.Grid, fed with StreamPages and prepared, in options.Workbook: the grid's
// windows (TvdxIEMatrix::NextWindow) in turn, their rows on one sheet until it holds
// BiffSheetRows of them and then on the next, each sheet numbered on from options.PageIndex and
// handed to addSheet once its rows are written, the last one (the only one of an empty grid)
// too. Pages break as on one sheet of the whole grid (options.SingleSheet). Answers the rows
// written. A failure propagates.
int ConvertWindowsToSheets(const TvdxBiffPageOptions& options,
                           const std::function<void(std::unique_ptr<TBiffSheet>)>& addSheet);

// The most characters a cell holds; longer texts are cut.
inline constexpr int BiffMaxCellText = 32767;
// The most rows a sheet holds (rows 0..65534 are written).
inline constexpr int BiffSheetRows = 65535;

}  // namespace report
