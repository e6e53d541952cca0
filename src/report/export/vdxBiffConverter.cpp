// The grid-to-worksheet conversion and the grid styles' XF records. Cell texts from report data
// are checked here before they reach the sheet: a number that is not one stays text, and no
// text grows past what a cell holds. The window is clamped to what a sheet holds, so an absurd
// grid gives a cut sheet, never a damaged file.
#include "report/export/vdxBiffConverter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/RecordedPicture.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/UiService.h"
#include "report/export/vdxAssert.h"
#include "report/export/vdxBIFF_Formula.h"
#include "report/export/vdxExportMatrix.h"
#include "report/export/vdxImageConverter.h"
#include "report/model/vdxGraphicUtils.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

constexpr const char* ConverterUnit = "vdxBiffConverter";
constexpr uint8_t BlipPNG = 6;
// The most columns a sheet has (columns 0..254 are written).
constexpr int SheetColumns = 255;
constexpr int SheetRows = BiffSheetRows;
// The highest row a row record holds, in twips (409.5 points).
constexpr int MaxRowHeight = 8190;
// The most decimals a number format shows.
constexpr int MaxFormatDecimals = 30;
constexpr double PixelsPerMm = 96 / 25.4;

// Round half to even, as the conversion's sizes are specified.
double RoundEven(double value) { return std::nearbyint(value); }

int Clamp(double value, int low, int high) {
  return int(std::clamp(value, double(low), double(high)));
}

// A format string that is not one of the "%" forms the system's formats use.
class EInvalidVDFormat : public Exception {
public:
  using Exception::Exception;
};

// The number-format text of a "%" format: %d, %.nf, %g, %.nn and %.nm (currency).
std::u16string PercentFormat(const std::string& format) {
  const size_t dot = format.find('.');
  int decimals = 0;
  if (dot != std::string::npos) {
    // The digits between the point and the kind letter; none when the point is the last.
    const size_t from = dot + 1, to = format.size() - 1;
    const std::string_view digits =
        from < to ? std::string_view(format).substr(from, to - from) : std::string_view();
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), decimals);
    if (error != std::errc() || end != digits.data() + digits.size() || decimals < 0 ||
        decimals > MaxFormatDecimals)
      throw EInvalidVDFormat("Invalid format: " + format);
  }
  const std::string zeros = decimals > 0 ? "0." + std::string(size_t(decimals), '0') : "0";
  std::string result;
  switch (format.back()) {
    case 'd':
      result = "#." + std::string(size_t(decimals), '#');
      break;
    case 'f':
      result = zeros;
      break;
    case 'g':
      return {};
    case 'n':
      result = "#,##" + zeros;
      break;
    case 'm': {
      const std::string& currency = FormatSettings.CurrencyString;
      const std::string number = "#,##" + zeros;
      switch (FormatSettings.CurrencyFormat) {
        case 0:
          result = currency + number;
          break;
        case 1:
          result = number + currency;
          break;
        case 2:
          result = currency + " " + number;
          break;
        default:
          result = number + " " + currency;
          break;
      }
      break;
    }
    default:
      throw EInvalidVDFormat("Invalid format: " + format);
  }
  return AnsiToWide(result);
}

uint8_t BorderStyle(TvdxFrameStyle style, double width) {
  if (width <= 0.000001) return 0;
  switch (style) {
    case fsSolid:
      return width >= 2.5 ? 5 : width >= 1.5 ? 2 : 1;
    case fsDash:
      return width >= 1.5 ? 8 : 3;
    case fsDot:
      return 4;
    case fsDashDot:
      return width >= 1.5 ? 10 : 9;
    case fsDashDotDot:
      return width >= 1.5 ? 12 : 11;
    case fsDouble:
      return 6;
    case fsAltDot:
      return 7;
    default:
      return 1;
  }
}

// Rotation in degrees as the XF's code: 1..90 up, 91..180 down by 1..90.
uint8_t RotationCode(int rotation) {
  int r = rotation % 360;
  if (r < 0) r += 360;
  if (r > 180) r -= 360;
  if (r >= 1 && r <= 90) return uint8_t(r);
  if (r >= -90 && r <= -1) return uint8_t(90 - r);
  return 0;
}

// Cuts text to what a cell holds, without splitting a surrogate pair.
void CutCellText(std::u16string& text) {
  if (text.size() <= size_t(BiffMaxCellText)) return;
  size_t length = BiffMaxCellText;
  if (text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
  text.resize(length);
}

// The memo's text as a cell shows it: its lines joined by line feeds, no carriage returns.
std::u16string CellText(const TvdxIEMObject& object) {
  std::u16string_view lines = object.Text();
  if (lines.ends_with(u"\r\n")) lines.remove_suffix(2);
  std::u16string text(lines);
  RemoveCR(text);
  CutCellText(text);
  return text;
}

// The object's drawing: its recorded picture when the grid records them, else its bitmap; null
// when it has neither with a size.
const TGraphic* DrawnPicture(const TvdxIEMObject& object) {
  if (const TRecordedPicture* metafile = object.Metafile();
      metafile && metafile->Width() > 0 && metafile->Height() > 0)
    return metafile;
  if (const TBitmap* picture = object.Picture(); picture && !picture->Empty()) return picture;
  return nullptr;
}

// The separator the format names, else the system's.
char16_t FormatSeparator(const std::string& named, char system) {
  return char16_t(static_cast<unsigned char>(named.empty() ? system : named[0]));
}

// The format's thousand separator; without one the system's, or, when that is the decimal
// separator, the other of point and comma.
char16_t ThousandSeparator(const TvdxFormat& format, char16_t decimal) {
  if (!format.ThousandSeparator.empty())
    return FormatSeparator(format.ThousandSeparator, FormatSettings.ThousandSeparator);
  const char16_t system = char16_t(static_cast<unsigned char>(FormatSettings.ThousandSeparator));
  if (system != decimal) return system;
  return decimal == u'.' ? u',' : u'.';
}

bool IsBlank(char16_t c) { return c == u' ' || c == 0xA0; }

// Takes affix off the start or the end of text, with the blanks beside it.
bool TakeAffix(std::u16string_view& text, std::u16string_view affix) {
  if (affix.empty()) return false;
  if (text.starts_with(affix))
    text.remove_prefix(affix.size());
  else if (text.ends_with(affix))
    text.remove_suffix(affix.size());
  else
    return false;
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return true;
}

// Digits in groups of three after the first, split by the thousand separator, then the decimal
// separator and the fraction's digits; the number as plain text with a point, or empty.
std::string PlainNumber(std::u16string_view text, char16_t decimal, char16_t thousand) {
  std::string plain;
  size_t group = 0;
  bool grouped = false, inFraction = false;
  for (const char16_t c : text) {
    if (c >= u'0' && c <= u'9') {
      plain += char(c);
      ++group;
    } else if (c == decimal && !inFraction) {
      if (grouped && group != 3) return {};
      inFraction = true;
      plain += '.';
    } else if (c == thousand && !inFraction && group > 0 && (!grouped || group == 3)) {
      grouped = true;
      group = 0;
    } else {
      return {};
    }
  }
  if (!inFraction && grouped && group != 3) return {};
  return plain.find_first_of("0123456789") == std::string::npos ? std::string() : plain;
}

// The number a memo shows, when its whole text is one number as its display format writes
// numbers: a sign, the format's separators, the currency string, and a percent sign where the
// format has one. Anything else (a label beside the number, several numbers) is no number.
std::optional<double> DisplayedNumber(std::u16string_view text, const TvdxFormat& format) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  const std::string& pattern = format.FormatStr;
  const std::u16string currency = AnsiToWide(FormatSettings.CurrencyString);
  bool negative = false;
  if (text.starts_with(u'(') && text.ends_with(u')')) {
    negative = true;
    text = text.substr(1, text.size() - 2);
  }
  const auto takeSign = [&] {
    if (!negative && text.starts_with(u'-')) {
      negative = true;
      text.remove_prefix(1);
    }
  };
  takeSign();
  TakeAffix(text, currency);
  takeSign();
  const bool percent =
      !pattern.starts_with('%') && pattern.find('%') != std::string::npos && TakeAffix(text, u"%");
  const char16_t decimal =
      FormatSeparator(format.DecimalSeparator, FormatSettings.DecimalSeparator);
  const std::string plain = PlainNumber(text, decimal, ThousandSeparator(format, decimal));
  if (plain.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
    return std::nullopt;
  // The sheet's format shows a percentage of the value.
  if (percent) value /= 100;
  return negative ? -value : value;
}

class TvdxBiffConverter {
public:
  TvdxBiffConverter(const TvdxBiffPageOptions& options, bool showProgress)
      : FOptions(options),
        FGrid(*options.Grid),
        FWorkbook(*options.Workbook),
        FShowProgress(showProgress) {}

  void Fill(TBiffSheet& sheet);

  // A sheet over a grid that comes in windows (TvdxIEMatrix::NextWindow): named and set up for
  // printing, its rows going to a record stream of their own.
  void BeginSheet(TBiffSheet& sheet);
  // rowCount rows of the window the grid holds, from its row firstRow, onto the sheet from row
  // sheetRow, and the pictures that lie wholly among them.
  void WriteWindowRows(TBiffSheet& sheet, int firstRow, int rowCount, int sheetRow);
  // The column widths, once the sheet's rows are written, and the rows and merges out.
  void EndSheet(TBiffSheet& sheet) {
    SetColumnWidths(sheet);
    sheet.EndRows();
  }

private:
  void SetName(TBiffSheet& sheet);
  void SetPrinting(TBiffSheet& sheet);
  void ClampWindow();
  void WriteCells(TBiffSheet& sheet);
  // The grid page the window's first row lies on; the sheet starts with it, without a break.
  int FirstPage() const;
  // The window's rows, page breaks before the rows that start a page after page.
  void WriteRows(TBiffSheet& sheet, int& page);
  void WriteCell(TBiffSheet& sheet, int index, int row, int column);
  void MergePlacement(TBiffSheet& sheet, const TvdxIEMObjectList& placement);
  std::unique_ptr<TBiffCell> MakeCell(const TvdxIEMObject& object);
  // text, cellText: the object's cell text; style: the object's.
  std::unique_ptr<TBiffCell> FormulaCell(const std::u16string& text);
  std::unique_ptr<TBiffCell> NumberCell(const TvdxIEMStyle& style, const std::u16string& cellText);
  std::unique_ptr<TBiffCell> RichTextCell(const TvdxIEMObject& object, const TvdxIEMStyle& style);
  std::unique_ptr<TBiffCell> TextCell(std::unique_ptr<TBiffUCS> text);
  void SetColumnWidths(TBiffSheet& sheet);
  // The factor that fits the window's rows to the page's printable height (1 when not fitted).
  double RowHeightFactor() const;
  void SetRowHeight(TBiffSheet& sheet, int i, double factor);
  void PlacePictures(TBiffSheet& sheet);
  void PlacePicture(TBiffSheet& sheet, int index);

  // Progress of one phase: a window with steps when shown, a cancel check at every item.
  void BeginPhase(const char* name, int steps);
  void Step(int item, int every);
  void EndPhase() { FProgress.reset(); }

  TvdxBiffPageOptions FOptions;
  TvdxIEMatrix& FGrid;
  TBiffWorkbook& FWorkbook;
  bool FShowProgress;
  std::unique_ptr<TUiProgress> FProgress;
  std::unique_ptr<TvdxBiffStyles> FStyles;
  TBiffFormulaCompiler FFormulas;
  // The grid objects that got their cell: the first cell of an object gets the content, the
  // others a formatted blank. A bit each, as the conversion is when an export's memory peaks.
  std::vector<bool> FVisited;
  // A sheet over windows: the page of the row written last; -1 before the sheet's first row.
  int FPage = -1;
};

void TvdxBiffConverter::Fill(TBiffSheet& sheet) {
  SetName(sheet);
  SetPrinting(sheet);
  ClampWindow();
  FStyles = std::make_unique<TvdxBiffStyles>(FWorkbook, FGrid.StyleCount(), FOptions.IndentUnit);
  FVisited.assign(size_t(FGrid.ObjectCount()), false);
  if (FOptions.StreamRows) sheet.StreamRows(FOptions.UseFileCache);
  WriteCells(sheet);
  SetColumnWidths(sheet);
  if (FOptions.Pictures) PlacePictures(sheet);
}

void TvdxBiffConverter::SetName(TBiffSheet& sheet) {
  sheet.Name = !FOptions.SheetName.empty()
                   ? FOptions.SheetName
                   : AnsiToWide(GetResourceText(9154) + " " + std::to_string(FOptions.PageIndex));
}

void TvdxBiffConverter::SetPrinting(TBiffSheet& sheet) {
  const TvdxPageInfo& page = FOptions.PageInfo;
  // Grid lines off: the WINDOW2 option bit 1.
  if (!FOptions.GridLines) sheet.Window.Options &= uint16_t(~0x0002);
  sheet.Margins[0] = page.LeftMargin / 25.4;
  sheet.Margins[1] = page.TopMargin / 25.4;
  sheet.Margins[2] = page.RightMargin / 25.4;
  sheet.Margins[3] = page.BottomMargin / 25.4;
  sheet.PageSetup.PaperSize =
      uint16_t(page.PaperSize >= 1 && page.PaperSize <= 117 ? page.PaperSize : 9);
  sheet.PageSetup.Orientation = page.Orientation == 1 ? 0 : 1;
  sheet.PageSetup.Copies = uint16_t(std::clamp(page.PageCount, 1, 0xFFFF));
}

// The window lies inside the grid's usable columns and rows (the grid's last edge closes the
// last of them) and inside the sheet, counted where it lands on the sheet.
void TvdxBiffConverter::ClampWindow() {
  TvdxBiffPageOptions& o = FOptions;
  o.FirstColumn = std::max(o.FirstColumn, 0);
  o.FirstRow = std::max(o.FirstRow, 0);
  o.ColumnOffset = std::min(std::max(o.ColumnOffset, 0), SheetColumns);
  o.RowOffset = std::min(std::max(o.RowOffset, 0), SheetRows);
  if (o.ColumnCount == 0) o.ColumnCount = SheetColumns;
  if (o.RowCount == 0) o.RowCount = SheetRows;
  o.ColumnCount = std::min(
      {o.ColumnCount, FGrid.ColumnCount() - 1 - o.FirstColumn, SheetColumns - o.ColumnOffset});
  o.RowCount = std::min({o.RowCount, FGrid.RowCount() - 1 - o.FirstRow, SheetRows - o.RowOffset});
  o.ColumnCount = std::max(o.ColumnCount, 0);
  o.RowCount = std::max(o.RowCount, 0);
}

void TvdxBiffConverter::BeginPhase(const char* name, int steps) {
  if (!FShowProgress) return;
  const TvdxResources& texts = GlobalResources();
  FProgress =
      UiService().BeginProgress(nullptr, texts.Get("ProgressWait") + ": " + texts.Get(name), steps);
}

void TvdxBiffConverter::Step(int item, int every) {
  if (!FProgress) return;
  if (item % every == 0) FProgress->SetPosition(item / every);
  if (FProgress->Cancelled()) throw ETerminated();
}

void TvdxBiffConverter::WriteCells(TBiffSheet& sheet) {
  BeginPhase("BiffCell", FOptions.RowCount / 128 + 1);
  int page = FirstPage();
  WriteRows(sheet, page);
  EndPhase();
}

int TvdxBiffConverter::FirstPage() const {
  const TvdxBiffPageOptions& o = FOptions;
  int page = 0;
  while (o.SingleSheet && page < FGrid.PageCount() - 1 &&
         FGrid.RowEdge(o.FirstRow) >= FGrid.PageEnd(page))
    ++page;
  return page;
}

// Each row gets its height once its cells are in, and then no cell lands above it: the sheet may
// write it out.
void TvdxBiffConverter::WriteRows(TBiffSheet& sheet, int& page) {
  const TvdxBiffPageOptions& o = FOptions;
  const double heightFactor = RowHeightFactor();
  for (int i = 0; i < o.RowCount; ++i) {
    // A row that starts at or below the current page's end starts the next page, as the RTF
    // export breaks its pages.
    if (o.SingleSheet && page < FGrid.PageCount() - 1 &&
        FGrid.RowEdge(o.FirstRow + i) >= FGrid.PageEnd(page)) {
      sheet.AddPageBreak(o.RowOffset + i);
      ++page;
    }
    for (int j = 0; j < o.ColumnCount; ++j) {
      Step(i, 128);
      const int index = FGrid.GetCell(o.FirstColumn + j, o.FirstRow + i);
      if (index >= 0) WriteCell(sheet, index, o.RowOffset + i, o.ColumnOffset + j);
    }
    SetRowHeight(sheet, i, heightFactor);
    sheet.WriteRowsBefore(o.RowOffset + i + 1);
  }
}

void TvdxBiffConverter::BeginSheet(TBiffSheet& sheet) {
  SetName(sheet);
  SetPrinting(sheet);
  ClampWindow();
  FStyles = std::make_unique<TvdxBiffStyles>(FWorkbook, FGrid.StyleCount(), FOptions.IndentUnit);
  sheet.StreamRows(FOptions.UseFileCache);
}

void TvdxBiffConverter::WriteWindowRows(TBiffSheet& sheet, int firstRow, int rowCount,
                                        int sheetRow) {
  TvdxBiffPageOptions& o = FOptions;
  o.FirstRow = firstRow;
  o.RowCount = rowCount;
  o.RowOffset = sheetRow;
  ClampWindow();
  // Preparing a window may add styles: fills taken from below, sides of cut objects.
  FStyles->SetStyleCount(FGrid.StyleCount());
  FVisited.assign(size_t(FGrid.ObjectCount()), false);
  if (FPage < 0) FPage = FirstPage();
  WriteRows(sheet, FPage);
  if (o.Pictures) PlacePictures(sheet);
}

void TvdxBiffConverter::WriteCell(TBiffSheet& sheet, int index, int row, int column) {
  const TvdxIEMObjectList& placement = FGrid.GetPlacement(index);
  const TvdxIEMObject& object = placement.Obj;
  const int xf = FStyles->XFIndex(object.StyleNo, FGrid.StyleOf(object), object.RightToLeft,
                                  !DrawnPicture(object));
  const bool first = !FVisited[size_t(index)];
  FVisited[size_t(index)] = true;
  std::unique_ptr<TBiffCell> cell = first ? MakeCell(object) : std::make_unique<TBiffCell>();
  cell->Row = row;
  cell->Col = column;
  cell->XF = xf;
  sheet.AddCell(std::move(cell));
  if (first) MergePlacement(sheet, placement);
}

// The object's rectangle on the sheet, cut to the window: an object reaching beyond it (into the
// next chunk) merges only the part this sheet holds.
void TvdxBiffConverter::MergePlacement(TBiffSheet& sheet, const TvdxIEMObjectList& placement) {
  const TvdxBiffPageOptions& o = FOptions;
  const int left = std::max(placement.Column, o.FirstColumn);
  const int top = std::max(placement.Row, o.FirstRow);
  const int right =
      std::min(placement.Column + placement.ColumnSpan, o.FirstColumn + o.ColumnCount);
  const int bottom = std::min(placement.Row + placement.RowSpan, o.FirstRow + o.RowCount);
  sheet.MergeCells({left - o.FirstColumn + o.ColumnOffset, top - o.FirstRow + o.RowOffset,
                    right - 1 - o.FirstColumn + o.ColumnOffset,
                    bottom - 1 - o.FirstRow + o.RowOffset});
}

std::unique_ptr<TBiffCell> TvdxBiffConverter::MakeCell(const TvdxIEMObject& object) {
  const TvdxIEMStyle* style = FGrid.StyleOf(object);
  const bool richText = object.HTMLTags && style;
  // Taken once for the formula, the number and the text, unless only the tagged text serves.
  std::u16string text = FOptions.ExportFormulas || !richText ? CellText(object) : u"";
  if (FOptions.ExportFormulas)
    if (std::unique_ptr<TBiffCell> cell = FormulaCell(text)) return cell;
  if (richText) return RichTextCell(object, *style);
  if (style && style->DisplayFormat.Kind == fkNumeric)
    if (std::unique_ptr<TBiffCell> cell = NumberCell(*style, text)) return cell;
  if (text.empty()) return std::make_unique<TBiffCell>();
  auto cell = std::make_unique<TBiffTextCell>();
  cell->SSTIndex = uint32_t(FWorkbook.AddString(std::move(text)));
  return cell;
}

// A text starting with "=" compiled; null, for a text cell, when it does not compile.
std::unique_ptr<TBiffCell> TvdxBiffConverter::FormulaCell(const std::u16string& text) {
  if (!text.starts_with(u'=')) return nullptr;
  try {
    FFormulas.LinkTable = &FWorkbook.GetLinkTable();
    FFormulas.Compile(WideToAnsi(std::u16string_view(text).substr(1)));
  } catch (const Exception&) {
    return nullptr;
  }
  auto cell = std::make_unique<TBiffFormulaCell>();
  FFormulas.SaveCode(cell->Tokens);
  return cell;
}

std::unique_ptr<TBiffCell> TvdxBiffConverter::NumberCell(const TvdxIEMStyle& style,
                                                         const std::u16string& cellText) {
  const std::optional<double> value = DisplayedNumber(cellText, style.DisplayFormat);
  if (!value) return nullptr;
  auto cell = std::make_unique<TBiffNumberCell>();
  cell->Value = *value;
  return cell;
}

// The memo's tagged text as a string with a formatting run wherever style or colour change.
std::unique_ptr<TBiffCell> TvdxBiffConverter::RichTextCell(const TvdxIEMObject& object,
                                                           const TvdxIEMStyle& objectStyle) {
  const TFont& font = objectStyle.Font;
  std::u16string source(object.Text());
  if (source.ends_with(u"\r\n")) source.resize(source.size() - 2);
  std::u16string parsed = source;
  TvdxHTMLTagsList tags;
  tags.ResetToDefaults(font.Color(), 0, font.Style());
  tags.TagsAllowed = true;
  tags.ParseLine(parsed);
  auto result = std::make_unique<TBiffUCS>(std::u16string(), true);
  std::u16string text;
  TFontStyles style = font.Style();
  TColor color = font.Color();
  for (int l = 0; l < tags.GetCount(); ++l) {
    const TvdxHTMLTags& line = tags.GetItems(l);
    for (int i = 0; i < line.GetCount() && text.size() < size_t(BiffMaxCellText); ++i) {
      const TvdxHTMLTag& tag = line.GetItems(i);
      const size_t at = size_t(tag.CharPos - 1);
      if (at >= source.size() || source[at] == u'\r') continue;
      if (tag.FontStyle != style || tag.FontColor != color) {
        style = tag.FontStyle;
        color = tag.FontColor;
        TFont runFont;
        runFont.Assign(font);
        runFont.SetColor(color);
        runFont.SetStyle(style);
        result->AddRun(uint16_t(text.size()), uint16_t(FStyles->FontIndex(&runFont)));
      }
      text += source[at];
    }
  }
  CutCellText(text);
  result->SetText(std::move(text));
  return TextCell(std::move(result));
}

std::unique_ptr<TBiffCell> TvdxBiffConverter::TextCell(std::unique_ptr<TBiffUCS> text) {
  auto cell = std::make_unique<TBiffTextCell>();
  cell->SSTIndex = uint32_t(FWorkbook.AddRichString(std::move(text)));
  return cell;
}

void TvdxBiffConverter::SetColumnWidths(TBiffSheet& sheet) {
  const TvdxBiffPageOptions& o = FOptions;
  const TvdxPageInfo& page = o.PageInfo;
  double factor = 1;
  if (o.FitPages && o.ColumnCount > 0) {
    const double pixels = FGrid.ColumnEdge(o.FirstColumn + o.ColumnCount) -
                          FGrid.ColumnEdge(o.FirstColumn) + o.ColumnCount;
    const double printable = page.PaperWidth - page.LeftMargin - page.RightMargin;
    if (pixels > 0 && printable > 0) factor = std::min(printable / (pixels / PixelsPerMm), 1.0);
  }
  const double zeroWidth = std::max(o.ZeroWidth, 1.0);
  BeginPhase("BiffCol", o.ColumnCount / 100 + 1);
  for (int j = 0; j < o.ColumnCount; ++j) {
    Step(j, 100);
    const int c = o.FirstColumn + j;
    const double units =
        RoundEven(FGrid.ColumnEdge(c + 1) - FGrid.ColumnEdge(c)) * 24576 / (72 * zeroWidth);
    sheet.SetColWidth(o.ColumnOffset + j, Clamp(RoundEven(units * factor), 0, 0xFFFF));
  }
  EndPhase();
}

double TvdxBiffConverter::RowHeightFactor() const {
  const TvdxBiffPageOptions& o = FOptions;
  const TvdxPageInfo& page = o.PageInfo;
  if (!o.FitPages || o.SingleSheet || o.RowCount <= 0) return 1;
  const double pixels =
      FGrid.RowEdge(o.FirstRow + o.RowCount) - FGrid.RowEdge(o.FirstRow) + 2 + o.RowCount;
  const double printable = page.PaperHeight - page.TopMargin - page.BottomMargin;
  return printable > 0 ? std::min(printable / (pixels / PixelsPerMm), 1.0) : 1;
}

void TvdxBiffConverter::SetRowHeight(TBiffSheet& sheet, int i, double factor) {
  const TvdxBiffPageOptions& o = FOptions;
  const int r = o.FirstRow + i;
  const double twips = 15 * RoundEven(FGrid.RowEdge(r + 1) - FGrid.RowEdge(r));
  sheet.SetRowHeight(o.RowOffset + i,
                     Clamp(RoundEven(twips * o.RowHeightScale * factor), 0, MaxRowHeight));
}

void TvdxBiffConverter::PlacePictures(TBiffSheet& sheet) {
  const int count = FOptions.PictureList ? int(FOptions.PictureList->size()) : FGrid.ObjectCount();
  BeginPhase("BiffImg", count / 128 + 1);
  for (int k = 0; k < count; ++k) {
    Step(k, 128);
    PlacePicture(sheet, FOptions.PictureList ? (*FOptions.PictureList)[size_t(k)] : k);
  }
  EndPhase();
}

// A picture lying wholly inside the window, as a PNG anchored to the cells it covers.
void TvdxBiffConverter::PlacePicture(TBiffSheet& sheet, int index) {
  if (index < 0 || index >= FGrid.ObjectCount()) return;
  const TvdxIEMObjectList& placement = FGrid.GetPlacement(index);
  const TGraphic* picture = DrawnPicture(placement.Obj);
  if (!picture) return;
  const TvdxBiffPageOptions& o = FOptions;
  if (placement.Column < o.FirstColumn || placement.Row < o.FirstRow ||
      placement.Column + placement.ColumnSpan > o.FirstColumn + o.ColumnCount ||
      placement.Row + placement.RowSpan > o.FirstRow + o.RowCount)
    return;
  TMemoryStream png;
  SaveGraphicAs(*picture, png, gpPNG);
  const int blip = FWorkbook.AddPicture(BlipPNG, png);
  TEscherShape* shape = sheet.AddShape();
  shape->BlipIndex = uint32_t(blip);
  TEscherShapePos& anchor = shape->Anchor;
  anchor.LeftColumn = uint16_t(placement.Column - o.FirstColumn + o.ColumnOffset);
  anchor.TopRow = uint16_t(placement.Row - o.FirstRow + o.RowOffset);
  anchor.RightColumn = uint16_t(anchor.LeftColumn + placement.ColumnSpan);
  anchor.BottomRow = uint16_t(anchor.TopRow + placement.RowSpan);
}

}  // namespace

TvdxBiffStyles::TvdxBiffStyles(TBiffWorkbook& workbook, int styleCount, double indentUnit)
    : FWorkbook(workbook),
      FIndentUnit(indentUnit),
      FCache(size_t(std::max(styleCount, 0)) * 4, -1) {}

void TvdxBiffStyles::SetStyleCount(int styleCount) {
  if (size_t(styleCount) * 4 > FCache.size()) FCache.resize(size_t(styleCount) * 4, -1);
}

int TvdxBiffStyles::XFIndex(int styleNo, const TvdxIEMStyle* style, bool rightToLeft, bool filled) {
  // A number past the styles fails also without a style: the grid's object names a style the
  // grid does not have.
  const bool known = styleNo >= 0 && size_t(styleNo) * 4 < FCache.size();
  if (!style && (known || styleNo < 0)) return 15;
  if (!known) throw Exception("StyleIndex is out of bounds");
  int32_t& cached = FCache[size_t(styleNo) * 4 + (filled ? 1 : 0) + (rightToLeft ? 2 : 0)];
  if (cached < 0) cached = BuildXF(*style, rightToLeft, filled);
  return cached;
}

int TvdxBiffStyles::FontIndex(const TFont* font) {
  if (!font) return 0;
  auto biff = std::make_unique<TBiffFont>();
  const int ppi = font->PixelsPerInch() > 0 ? font->PixelsPerInch() : 96;
  biff->Height = int32_t(-(double(font->Height()) * 1440 / ppi));
  const TFontStyles style = font->Style();
  biff->Options =
      uint16_t((style.Contains(fsItalic) ? 0x02 : 0) | (style.Contains(fsStrikeOut) ? 0x08 : 0));
  biff->Color = uint16_t(FWorkbook.AddColor(font->Color()));
  biff->Weight = style.Contains(fsBold) ? 700 : 400;
  biff->Underline = style.Contains(fsUnderline) ? 1 : 0;
  biff->Family = font->Pitch() == fpFixed ? 3 : 0;
  biff->Charset = uint8_t(font->Charset());
  biff->Name = AnsiToWide(font->Name());
  return FWorkbook.AddFont(std::move(biff));
}

int TvdxBiffStyles::BuildXF(const TvdxIEMStyle& style, bool rightToLeft, bool filled) {
  auto xf = std::make_unique<TBiffXF>();
  xf->Parent = 0;
  xf->UsedAttributes = 63;
  static constexpr uint8_t horizontal[] = {1, 3, 2, 5};  // left, right, centre, block
  static constexpr uint8_t vertical[] = {0, 2, 1};       // top, bottom, centre
  xf->Rotation = RotationCode(style.Rotation);
  // A text turned across its cell has its own left and top along the cell's other sides: turned
  // up, its lines start at the cell's bottom and the first lies at the cell's left; turned down,
  // they start at the top and the first lies at the right. A reader aligns the turned text by
  // the cell's sides, so the memo's alignments are given as the sides they meet.
  if (xf->Rotation >= 45 && xf->Rotation <= 90) {
    static constexpr uint8_t start[] = {2, 0, 1, 2};  // left, right, centre, block
    static constexpr uint8_t first[] = {1, 3, 2};     // top, bottom, centre
    xf->VertAlign = start[int(style.HAlign)];
    xf->HorzAlign = first[int(style.VAlign)];
  } else if (xf->Rotation >= 135 && xf->Rotation <= 180) {
    static constexpr uint8_t start[] = {0, 2, 1, 0};
    static constexpr uint8_t first[] = {3, 1, 2};
    xf->VertAlign = start[int(style.HAlign)];
    xf->HorzAlign = first[int(style.VAlign)];
  } else {
    xf->HorzAlign = horizontal[int(style.HAlign)];
    xf->VertAlign = vertical[int(style.VAlign)];
  }
  xf->Wrap = style.WordWrap ? 1 : 0;
  xf->ReadOrder = rightToLeft ? 2 : 1;
  if (style.HAlign == haLeft && style.ParagraphGap > 1 && FIndentUnit > 0)
    xf->Indent = uint8_t(Clamp(RoundEven(style.ParagraphGap * PixelsPerMm / FIndentUnit), 0, 7));
  SetBorders(style, *xf);
  SetFill(style, filled, *xf);
  xf->Format = uint16_t(FormatIndex(style.DisplayFormat));
  xf->Font = uint16_t(FontIndex(&style.Font));
  return FWorkbook.AddXF(std::move(xf));
}

void TvdxBiffStyles::SetBorders(const TvdxIEMStyle& style, TBiffXF& xf) {
  const uint8_t line = BorderStyle(style.FrameLineStyle, style.FrameLineWidth);
  const std::pair<TvdxFrameType, std::pair<uint8_t*, uint8_t*>> sides[] = {
      {ftLeft, {&xf.LeftStyle, &xf.LeftColor}},
      {ftTop, {&xf.TopStyle, &xf.TopColor}},
      {ftRight, {&xf.RightStyle, &xf.RightColor}},
      {ftBottom, {&xf.BottomStyle, &xf.BottomColor}}};
  for (const auto& [side, fields] : sides) {
    if (!style.FrameSides.Contains(side)) continue;
    *fields.first = line;
    *fields.second = uint8_t(FWorkbook.AddColor(style.FrameColor));
  }
}

void TvdxBiffStyles::SetFill(const TvdxIEMStyle& style, bool filled, TBiffXF& xf) {
  if (!filled || style.Color == clTransparent) {
    xf.Pattern = 0;
    xf.PatternBgColor = uint16_t(FWorkbook.AddColor(style.Color));
    return;
  }
  switch (style.BrushStyle) {
    case bsSolid:
    case bsClear:
      xf.Pattern = 1;
      xf.PatternColor = uint16_t(FWorkbook.AddColor(style.Color));
      xf.PatternBgColor = 65;
      return;
    default:
      // The hatches in the order of their brush styles: horizontal, vertical, the two
      // diagonals, cross and diagonal cross.
      xf.Pattern = uint8_t(11 + int(style.BrushStyle) - int(bsHorizontal));
      xf.PatternColor = uint16_t(FWorkbook.AddColor(clBlack));
      xf.PatternBgColor = uint16_t(FWorkbook.AddColor(style.Color));
  }
}

int TvdxBiffStyles::FormatIndex(const TvdxFormat& format) {
  const std::string& text = format.FormatStr;
  if (text.empty()) {
    if (format.Kind == fkNumeric) return 2;
    return format.Kind == fkDateTime ? 2232 : 0;
  }
  std::u16string code = AnsiToWide(text);
  if (text[0] == '%') {
    try {
      code = PercentFormat(text);
    } catch (const Exception&) {
      code = AnsiToWide(text);
    }
  }
  return FWorkbook.AddFormat(code, -1);
}

std::unique_ptr<TBiffSheet> ConvertGridToSheet(const TvdxBiffPageOptions& options,
                                               bool showProgress) {
  vdxAssert(options.Grid && options.Workbook, ConverterUnit, "A sheet needs a grid and a workbook");
  auto sheet = std::make_unique<TBiffSheet>(*options.Workbook);
  TvdxBiffConverter converter(options, showProgress);
  try {
    converter.Fill(*sheet);
  } catch (const ETerminated&) {
    // Terminated in the progress window: the sheet keeps the rows converted so far.
  }
  return sheet;
}

int ConvertWindowsToSheets(const TvdxBiffPageOptions& options,
                           const std::function<void(std::unique_ptr<TBiffSheet>)>& addSheet) {
  vdxAssert(options.Grid && options.Workbook, ConverterUnit, "A sheet needs a grid and a workbook");
  TvdxIEMatrix& grid = *options.Grid;
  TvdxBiffPageOptions sheetOptions = options;
  sheetOptions.StreamRows = true;
  auto sheet = std::make_unique<TBiffSheet>(*options.Workbook);
  auto converter = std::make_unique<TvdxBiffConverter>(sheetOptions, false);
  converter->BeginSheet(*sheet);
  int rows = 0;
  int sheetRow = 0;
  while (grid.NextWindow()) {
    // The window's last edge closes its last row, which is the next window's first.
    const int windowRows = grid.RowCount() - 1;
    for (int first = 0; first < windowRows;) {
      if (sheetRow == BiffSheetRows) {
        converter->EndSheet(*sheet);
        addSheet(std::move(sheet));
        sheetOptions.PageIndex++;
        sheet = std::make_unique<TBiffSheet>(*options.Workbook);
        converter = std::make_unique<TvdxBiffConverter>(sheetOptions, false);
        converter->BeginSheet(*sheet);
        sheetRow = 0;
      }
      const int count = std::min(windowRows - first, BiffSheetRows - sheetRow);
      converter->WriteWindowRows(*sheet, first, count, sheetRow);
      first += count;
      sheetRow += count;
      rows += count;
    }
  }
  converter->EndSheet(*sheet);
  addSheet(std::move(sheet));
  return rows;
}

}  // namespace report
