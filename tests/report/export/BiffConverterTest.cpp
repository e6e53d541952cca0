// Grids of a few views converted into worksheets and read back through the records the sheet
// writes: cell kinds from memo texts and formats (with the texts a number cannot be), merged
// objects, the window clamped to the sheet, fitted widths, page breaks, pictures, and the XFs,
// fonts and number formats of grid styles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ExportGridViews.h"
#include "ExportTestTools.h"
#include "platform/rtl/CodePages.h"
#include "report/export/vdxAssert.h"
#include "report/export/vdxBiffConverter.h"
#include "report/export/vdxDraftPool.h"
#include "report/export/vdxExportMatrix.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxRes.h"
#include "support/RaisedMessage.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

// A grid fed with views, converted into a sheet of its own workbook.
class TSheetFixture {
public:
  TSheetFixture() { Grid.ShowProgress = false; }

  TvdxMemoView& Memo(double left, double top, double width, double height,
                     const std::u16string& text = u"x") {
    return Pending(FViews.Memo(left, top, width, height, text));
  }
  TvdxPictureView& Picture(double left, double top, double width, double height) {
    TvdxPictureView& picture = Pending(FViews.Picture(left, top, width, height));
    picture.Color = clRed;
    return picture;
  }
  // Adds the views made since the last page to the grid and closes a page of them.
  void EndPage(int index) {
    Feed();
    Grid.AddPage(0, false, 794, 1123, 10, 10, 10, 10, index);
  }
  // Feeds the views not yet added, prepares the grid and converts it with options.
  TBiffSheet& Convert(TvdxBiffPageOptions options = {}, bool showProgress = false) {
    Feed();
    Grid.Prepare();
    options.Grid = &Grid;
    options.Workbook = &Workbook;
    if (options.ZeroWidth == 0) options.ZeroWidth = 7;
    Sheet = ConvertGridToSheet(options, showProgress);
    TBiffStream stream(false);
    Sheet->Flush(stream);
    Records = ParseRecords(stream);
    return *Sheet;
  }
  std::vector<const TParsedRecord*> Of(uint16_t id) const { return OfId(Records, id); }
  // The cell record (LABELSST, NUMBER or BLANK) at row and column; null when none.
  const TParsedRecord* CellAt(int row, int column) const {
    for (const TParsedRecord& r : Records)
      if ((r.Id == 0x00FD || r.Id == 0x0203 || r.Id == 0x0201) && U16(r.Data, 0) == row &&
          U16(r.Data, 2) == column)
        return &r;
    return nullptr;
  }
  std::u16string StringOf(const TParsedRecord& labelSst) {
    return Workbook.GetString(int(U32(labelSst.Data, 6)))->Text();
  }

  TBiffWorkbook Workbook;
  TvdxIEMatrix Grid;
  std::unique_ptr<TBiffSheet> Sheet;
  std::vector<TParsedRecord> Records;

private:
  template <class View>
  View& Pending(View& view) {
    FPending.push_back(&view);
    return view;
  }
  void Feed() {
    for (TvdxView* view : FPending) Grid.AddObject(view);
    FPending.clear();
  }
  TViews FViews;
  std::vector<TvdxView*> FPending;
};

double NumberOf(const TParsedRecord& record) {
  double value;
  std::memcpy(&value, record.Data.data() + 6, 8);
  return value;
}

// What a memo under a numeric format becomes: a number only when its text holds digits a double
// holds; any other text stays text, and an empty one is a blank cell.
TEST(BiffConverter, NumericFormatCells) {
  struct TCase {
    std::u16string Text;
    const char* Separator;
    uint16_t Record;
    double Number;
  };
  const std::u16string hugeDigits(400, u'9');
  const TCase cases[] = {
      {u"R$ 1.234,56", ",", 0x0203, 1234.56},
      {u"-0,5", ",", 0x0203, -0.5},
      {u"1,234.5", ".", 0x0203, 1234.5},
      {u"12", "", 0x0203, 12},
      {u",75", ",", 0x0203, 0.75},
      {u"N/A", ",", 0x00FD, 0},
      {hugeDigits, ",", 0x00FD, 0},
      {u"", ",", 0x0201, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Text).substr(0, 20));
    TSheetFixture f;
    TvdxMemoView& memo = f.Memo(0, 0, 100, 20, c.Text);
    memo.DisplayFormat()->Kind = fkNumeric;
    memo.DisplayFormat()->DecimalSeparator = c.Separator;
    f.Convert();
    const TParsedRecord* cell = f.CellAt(0, 0);
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->Id, c.Record);
    if (c.Record == 0x0203) {
      EXPECT_DOUBLE_EQ(NumberOf(*cell), c.Number);
    } else if (c.Record == 0x00FD) {
      EXPECT_EQ(f.StringOf(*cell), c.Text);
    }
  }
}

// A user who cancels the cell phase at its third cell.
class TCancellingUi : public TScriptedUiService {
public:
  std::unique_ptr<TUiProgress> BeginProgress(TComponent*, std::string_view, int) override {
    struct TCancelling : TUiProgress {
      int Checks = 0;
      void SetPosition(int) override {}
      bool Cancelled() override { return ++Checks >= 3; }
    };
    return std::make_unique<TCancelling>();
  }
};

// A cancelled conversion keeps the sheet made so far: the cells before the cancel, no widths.
TEST(BiffConverter, ACancelKeepsWhatWasMade) {
  TCancellingUi ui;
  TSheetFixture f;
  for (int row = 0; row < 3; ++row) f.Memo(0, row * 20, 50, 20, u"row");
  f.Convert({}, true);
  EXPECT_EQ(f.Of(0x00FD).size(), 2u);
  EXPECT_TRUE(f.Of(0x007D).empty());
}

// A text starting with "=" is a formula when it compiles and formulas are on; else text.
TEST(BiffConverter, FormulaCells) {
  struct TCase {
    std::u16string Text;
    bool Formulas;
    uint16_t Record;
  };
  const TCase cases[] = {
      {u"=SUM(A1:B2)", true, 0x0006}, {u"=Other!A1+1", true, 0x0006},  {u"=SUM(", true, 0x00FD},
      {u"=1+", true, 0x00FD},         {u"=SUM(A1:B2)", false, 0x00FD},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Text));
    TSheetFixture f;
    f.Memo(0, 0, 100, 20, c.Text);
    TvdxBiffPageOptions options;
    options.ExportFormulas = c.Formulas;
    f.Convert(options);
    const auto formulas = f.Of(0x0006);
    const auto texts = f.Of(0x00FD);
    ASSERT_EQ(formulas.size() + texts.size(), 1u);
    if (c.Record == 0x00FD) {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(f.StringOf(*texts[0]), c.Text);
    } else {
      ASSERT_EQ(formulas.size(), 1u);
    }
  }
}

TEST(BiffConverter, TextCells) {
  struct TCase {
    const char* Name;
    std::u16string Text;
    bool Tags;
    std::u16string Expected;
    std::vector<uint16_t> RunStarts;
  };
  const TCase cases[] = {
      {"line breaks lose their carriage returns", u"one\r\ntwo", false, u"one\ntwo", {}},
      {"a text is cut at what a cell holds",
       std::u16string(40000, u'a'),
       false,
       std::u16string(32767, u'a'),
       {}},
      {"tags become runs", u"<b>bold</b> plain", true, u"bold plain", {0, 4}},
      {"a tagged text is cut too",
       u"<i>" + std::u16string(40000, u'b') + u"</i>",
       true,
       std::u16string(32767, u'b'),
       {0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSheetFixture f;
    TvdxMemoView& memo = f.Memo(0, 0, 100, 20, c.Text);
    memo.AllowHTMLTags = c.Tags;
    f.Convert();
    const TParsedRecord* cell = f.CellAt(0, 0);
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->Id, 0x00FD);
    TBiffUCS& text = *f.Workbook.GetString(int(U32(cell->Data, 6)));
    EXPECT_EQ(text.Text(), c.Expected);
    EXPECT_EQ(text.RunCount(), int(c.RunStarts.size()));
  }
}

TEST(BiffConverter, ABoldRunGetsABoldFont) {
  TSheetFixture f;
  f.Memo(0, 0, 100, 20, u"<b>bold</b> plain").AllowHTMLTags = true;
  f.Convert();
  TBiffStream stream(false);
  f.Workbook.GetString(0)->Flush(stream);
  const std::string data = ParseRecords(stream)[0].Data;
  // count, options (rich), run count, 10 characters, then the runs: position and font.
  ASSERT_EQ(U16(data, 3), 2);
  const size_t runs = 5 + 10;
  EXPECT_EQ(U16(data, runs), 0);
  EXPECT_EQ(U16(data, runs + 4), 4);
  const int boldFont = U16(data, runs + 2);
  const int plainFont = U16(data, runs + 6);
  auto fontAt = [&](int index) { return f.Workbook.GetFont(index < 4 ? index : index - 1); };
  EXPECT_EQ(fontAt(boldFont)->Weight, 700);
  EXPECT_EQ(fontAt(plainFont)->Weight, 400);
}

// An object over 3 x 2 cells: its content in the top-left cell, formatted blanks in the other
// five, one merged range.
TEST(BiffConverter, AnObjectOverSeveralCellsIsMerged) {
  TSheetFixture f;
  TvdxMemoView& big = f.Memo(0, 0, 90, 40, u"big");
  big.Frame()->Typ = {ftLeft, ftTop, ftRight, ftBottom};
  for (int x : {0, 30, 60}) f.Memo(x, 60, 30, 20);
  f.Memo(100, 0, 10, 20);
  f.Convert();
  ASSERT_EQ(f.Grid.GetPlacement(0).ColumnSpan, 3);
  ASSERT_EQ(f.Grid.GetPlacement(0).RowSpan, 2);
  const TParsedRecord* content = f.CellAt(0, 0);
  ASSERT_TRUE(content);
  EXPECT_EQ(content->Id, 0x00FD);
  const uint16_t xf = U16(content->Data, 4);
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 3; ++column) {
      if (row == 0 && column == 0) continue;
      const TParsedRecord* blank = f.CellAt(row, column);
      ASSERT_TRUE(blank) << row << "," << column;
      EXPECT_EQ(blank->Id, 0x0201);
      EXPECT_EQ(U16(blank->Data, 4), xf);
    }
  const auto merged = f.Of(0x00E5);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(HexBytes(merged[0]->Data),
            "0100"
            "0000"
            "0100"
            "0000"
            "0200");
}

// A grid wider or longer than a sheet gives a sheet of 255 columns or 65,535 rows.
TEST(BiffConverter, TheWindowIsClampedToTheSheet) {
  {
    TSheetFixture f;
    for (int i = 0; i < 300; ++i) f.Memo(i * 2, 0, 2, 10);
    f.Convert();
    ASSERT_EQ(f.Grid.ColumnCount(), 301);
    const auto widths = f.Of(0x007D);
    ASSERT_EQ(widths.size(), 255u);
    EXPECT_EQ(U16(widths.back()->Data, 0), 254);
    EXPECT_TRUE(f.CellAt(0, 254));
    EXPECT_EQ(f.Sheet->LastCol, 254);
  }
  {
    TSheetFixture f;
    TvdxMemoView& memo = f.Memo(0, 0, 10, 1);
    for (int i = 0; i < 70000; ++i) {
      memo.SetTop(i);
      f.Grid.AddObject(&memo);
    }
    TvdxBiffPageOptions options;
    options.RowCount = 100000;
    f.Convert(options);
    EXPECT_EQ(f.Sheet->FirstRow, 0);
    EXPECT_EQ(f.Sheet->LastRow, 65534);
    EXPECT_EQ(f.Sheet->RowCount(), 65535);
  }
}

TEST(BiffConverter, AWindowOfTheGridLandsAtItsOffsets) {
  TSheetFixture f;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column) f.Memo(column * 30, row * 20, 30, 20);
  TvdxBiffPageOptions options;
  options.FirstColumn = 1;
  options.FirstRow = 2;
  options.ColumnOffset = 5;
  options.RowOffset = 1;
  options.SheetName = u"Chunk";
  f.Convert(options);
  EXPECT_EQ(f.Sheet->Name, u"Chunk");
  EXPECT_EQ(f.Sheet->FirstRow, 1);
  EXPECT_EQ(f.Sheet->LastRow, 2);
  EXPECT_EQ(f.Sheet->FirstCol, 5);
  EXPECT_EQ(f.Sheet->LastCol, 6);
}

// Widths are those of the grid's columns, halved when the window is twice the printable width;
// a window narrower than the page keeps them.
TEST(BiffConverter, FitPagesShrinksColumnsToThePage) {
  for (const bool fit : {false, true}) {
    SCOPED_TRACE(fit);
    TSheetFixture f;
    // Two columns of 189 pixels; with one pixel per column 380 pixels, 100.54 mm.
    f.Memo(0, 0, 189, 20);
    f.Memo(189, 0, 189, 20);
    TvdxBiffPageOptions options;
    options.FitPages = fit;
    options.ZeroWidth = 8;
    options.PageInfo.PaperWidth = 100.54 / 2 + 20;
    options.PageInfo.LeftMargin = 10;
    options.PageInfo.RightMargin = 10;
    f.Convert(options);
    const auto widths = f.Of(0x007D);
    ASSERT_EQ(widths.size(), 2u);
    const int full = int(std::nearbyint(189.0 * 24576 / (72 * 8)));
    EXPECT_NEAR(U16(widths[0]->Data, 4), fit ? full / 2.0 : full, 1);
  }
  TSheetFixture f;
  f.Memo(0, 0, 100, 20);
  TvdxBiffPageOptions options;
  options.FitPages = true;
  options.ZeroWidth = 8;
  options.PageInfo.PaperWidth = 210;
  f.Convert(options);
  EXPECT_EQ(U16(f.Of(0x007D)[0]->Data, 4), int(std::nearbyint(100.0 * 24576 / (72 * 8))));
}

TEST(BiffConverter, NamePrintSettingsAndRowHeights) {
  TSheetFixture f;
  f.Memo(0, 0, 50, 20);
  f.Memo(0, 20, 50, 31);
  TvdxBiffPageOptions options;
  options.PageIndex = 3;
  options.GridLines = false;
  options.RowHeightScale = 2;
  options.PageInfo = {210, 297, 25.4, 12.7, 50.8, 0, 1, 2, 300};
  TBiffSheet& sheet = f.Convert(options);
  EXPECT_EQ(sheet.Name, u"Page 3");
  EXPECT_DOUBLE_EQ(sheet.Margins[0], 1);
  EXPECT_DOUBLE_EQ(sheet.Margins[1], 2);
  EXPECT_DOUBLE_EQ(sheet.Margins[2], 0.5);
  EXPECT_EQ(sheet.PageSetup.PaperSize, 9) << "a custom size prints on A4";
  EXPECT_EQ(sheet.PageSetup.Orientation, 0);
  EXPECT_EQ(sheet.PageSetup.Copies, 2);
  EXPECT_EQ(sheet.Window.Options & 2, 0);
  const auto rows = f.Of(0x0208);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(U16(rows[0]->Data, 6), 20 * 15 * 2);
  EXPECT_EQ(U16(rows[1]->Data, 6), 31 * 15 * 2);
}

// With SingleSheet the first row of each further page starts a printed page.
TEST(BiffConverter, SingleSheetBreaksAtPageEnds) {
  TSheetFixture f;
  f.Memo(0, 0, 50, 20, u"one a");
  f.Memo(0, 20, 50, 20, u"one b");
  f.EndPage(0);
  f.Memo(0, 0, 50, 20, u"two a");
  f.Memo(0, 20, 50, 20, u"two b");
  f.EndPage(1);
  TvdxBiffPageOptions options;
  options.SingleSheet = true;
  f.Convert(options);
  int pageTwo = -1;
  for (const TParsedRecord* cell : f.Of(0x00FD))
    if (f.StringOf(*cell) == u"two a") pageTwo = U16(cell->Data, 0);
  ASSERT_GT(pageTwo, 0);
  const auto breaks = f.Of(0x001B);
  ASSERT_EQ(breaks.size(), 1u);
  EXPECT_EQ(U16(breaks[0]->Data, 0), 1);
  EXPECT_EQ(U16(breaks[0]->Data, 2), pageTwo);
}

// A picture wholly inside the window is anchored to its cells; one reaching beyond is left out.
TEST(BiffConverter, PicturesInsideTheWindowArePlaced) {
  for (const auto& [rows, recorded] : {std::pair{0, false}, {0, true}, {1, false}, {1, true}}) {
    SCOPED_TRACE(testing::Message() << rows << " rows, recorded " << recorded);
    TSheetFixture f;
    f.Grid.MetafilePictures = recorded;
    f.Memo(0, 0, 30, 20);
    f.Picture(30, 20, 40, 30);
    f.Memo(80, 60, 10, 10);
    TvdxBiffPageOptions options;
    options.RowCount = rows;
    options.RowOffset = 2;
    f.Convert(options);
    if (rows == 1) {
      EXPECT_FALSE(f.Sheet->Drawing());
      continue;
    }
    ASSERT_TRUE(f.Sheet->Drawing());
    ASSERT_EQ(f.Sheet->Drawing()->ShapeCount(), 1);
    const TvdxIEMObjectList& placement = f.Grid.GetPlacement(1);
    const TEscherShapePos& anchor = f.Sheet->Drawing()->Shape(0)->Anchor;
    EXPECT_EQ(anchor.LeftColumn, placement.Column);
    EXPECT_EQ(anchor.TopRow, placement.Row + 2);
    EXPECT_EQ(anchor.RightColumn, placement.Column + placement.ColumnSpan);
    EXPECT_EQ(anchor.BottomRow, placement.Row + placement.RowSpan + 2);
  }
}

// Progress windows only when asked for, one per phase; none on a worker's conversion.
TEST(BiffConverter, ProgressOnlyWhenAsked) {
  for (const bool shown : {false, true}) {
    TScriptedUiService ui;
    TSheetFixture f;
    f.Memo(0, 0, 30, 20);
    f.Convert({}, shown);
    const std::string wait = GlobalResources().Get("ProgressWait") + ": ";
    const TvdxResources& texts = GlobalResources();
    const std::vector<TUiCall> expected = {{"BeginProgress", wait + texts.Get("BiffCell"), ""},
                                           {"BeginProgress", wait + texts.Get("BiffCol"), ""},
                                           {"BeginProgress", wait + texts.Get("BiffImg"), ""}};
    EXPECT_EQ(ui.Calls, shown ? expected : std::vector<TUiCall>{});
  }
}

// The XF a style builds, one fresh style table per case.
struct TStyleCase {
  const char* Name;
  std::function<void(TvdxIEMStyle&)> Set;
  std::function<void(TBiffWorkbook&, const TBiffXF&)> Check;
  bool Filled = true;
};

std::u16string FormatText(TBiffWorkbook& workbook, int index) {
  for (int i = 0; i < workbook.FormatCount(); ++i)
    if (workbook.GetFormat(i)->Index == index) return workbook.GetFormat(i)->Text();
  return u"(built-in " + AnsiToWide(std::to_string(index)) + u")";
}

std::function<void(TvdxIEMStyle&)> WithFormat(const char* text, TvdxFormatKind kind = fkNumeric) {
  return [=](TvdxIEMStyle& style) {
    TvdxFormat format;
    format.FormatStr = text;
    format.Kind = kind;
    style.SetDisplayFormat(format);
  };
}

std::function<void(TBiffWorkbook&, const TBiffXF&)> FormatIs(std::u16string expected) {
  return [=](TBiffWorkbook& workbook, const TBiffXF& xf) {
    EXPECT_EQ(FormatText(workbook, xf.Format), expected);
  };
}

std::function<void(TvdxIEMStyle&)> WithBorder(TvdxFrameStyle line, float width) {
  return [=](TvdxIEMStyle& style) {
    style.FrameSides = {ftLeft, ftBottom};
    style.FrameLineStyle = line;
    style.FrameLineWidth = width;
  };
}

std::function<void(TBiffWorkbook&, const TBiffXF&)> BorderIs(uint8_t line) {
  return [=](TBiffWorkbook&, const TBiffXF& xf) {
    EXPECT_EQ(xf.LeftStyle, line);
    EXPECT_EQ(xf.BottomStyle, line);
    EXPECT_EQ(xf.TopStyle, 0);
  };
}

std::function<void(TBiffWorkbook&, const TBiffXF&)> RotationIs(uint8_t code) {
  return [=](TBiffWorkbook&, const TBiffXF& xf) { EXPECT_EQ(xf.Rotation, code); };
}

TEST(BiffConverter, StylesBecomeXFs) {
  const std::vector<TStyleCase> cases = {
      {"%2.2n", WithFormat("%2.2n"), FormatIs(u"#,##0.00")},
      {"%2.2m", WithFormat("%2.2m"), FormatIs(u"R$ #,##0.00")},
      {"%d", WithFormat("%d"), FormatIs(u"#.")},
      {"%g", WithFormat("%g"), FormatIs(u"(built-in 0)")},
      {"%.3f", WithFormat("%.3f"), FormatIs(u"0.000")},
      {"an unknown kind is kept as it is", WithFormat("%5.2q"), FormatIs(u"%5.2q")},
      {"absurd decimals are kept as they are", WithFormat("%.99999999f"), FormatIs(u"%.99999999f")},
      {"a format without %", WithFormat("0.0#", fkText), FormatIs(u"0.0#")},
      {"empty numeric", WithFormat("", fkNumeric), FormatIs(u"(built-in 2)")},
      {"empty text", WithFormat("", fkText), FormatIs(u"(built-in 0)")},
      {"rotation 270", [](TvdxIEMStyle& s) { s.Rotation = 270; }, RotationIs(180)},
      {"rotation 45", [](TvdxIEMStyle& s) { s.Rotation = 45; }, RotationIs(45)},
      {"rotation 135", [](TvdxIEMStyle& s) { s.Rotation = 135; }, RotationIs(0)},
      {"rotation -30", [](TvdxIEMStyle& s) { s.Rotation = -30; }, RotationIs(120)},
      {"solid 1", WithBorder(fsSolid, 1), BorderIs(1)},
      {"solid 1.5", WithBorder(fsSolid, 1.5), BorderIs(2)},
      {"solid 2.5", WithBorder(fsSolid, 2.5), BorderIs(5)},
      {"dash 1", WithBorder(fsDash, 1), BorderIs(3)},
      {"dash 1.5", WithBorder(fsDash, 1.5), BorderIs(8)},
      {"double", WithBorder(fsDouble, 1), BorderIs(6)},
      {"no width", WithBorder(fsSolid, 0), BorderIs(0)},
      {"alignment, wrap and indent",
       [](TvdxIEMStyle& s) {
         s.VAlign = vaCenter;
         s.WordWrap = true;
         s.ParagraphGap = 10;
       },
       [](TBiffWorkbook&, const TBiffXF& xf) {
         EXPECT_EQ(xf.HorzAlign, 1);
         EXPECT_EQ(xf.VertAlign, 1);
         EXPECT_EQ(xf.Wrap, 1);
         EXPECT_EQ(xf.Indent, 4) << "10 mm in steps of 10 pixels";
         EXPECT_EQ(xf.ReadOrder, 1);
       }},
      {"a huge indent stops at 7", [](TvdxIEMStyle& s) { s.ParagraphGap = 1000; },
       [](TBiffWorkbook&, const TBiffXF& xf) { EXPECT_EQ(xf.Indent, 7); }},
      {"solid fill", [](TvdxIEMStyle& s) { s.Color = clYellow; },
       [](TBiffWorkbook& w, const TBiffXF& xf) {
         EXPECT_EQ(xf.Pattern, 1);
         EXPECT_EQ(w.Color(xf.PatternColor), 0x00FFFFu);
         EXPECT_EQ(xf.PatternBgColor, 65);
       }},
      {"hatched fill",
       [](TvdxIEMStyle& s) {
         s.Color = clYellow;
         s.BrushStyle = bsCross;
       },
       [](TBiffWorkbook& w, const TBiffXF& xf) {
         EXPECT_EQ(xf.Pattern, 15);
         EXPECT_EQ(w.Color(xf.PatternColor), 0u);
         EXPECT_EQ(w.Color(xf.PatternBgColor), 0x00FFFFu);
       }},
      {"a picture's cell is not filled", [](TvdxIEMStyle& s) { s.Color = clYellow; },
       [](TBiffWorkbook&, const TBiffXF& xf) { EXPECT_EQ(xf.Pattern, 0); }, false},
      {"font",
       [](TvdxIEMStyle& s) {
         s.Font.SetName("Courier New");
         s.Font.SetSize(12);
         s.Font.SetStyle({fsItalic, fsUnderline});
         s.Font.SetPitch(fpFixed);
       },
       [](TBiffWorkbook& w, const TBiffXF& xf) {
         const TBiffFont& font = *w.GetFont(xf.Font < 4 ? xf.Font : xf.Font - 1);
         EXPECT_EQ(font.Name, u"Courier New");
         EXPECT_EQ(font.Height, 240);
         EXPECT_EQ(font.Options, 2);
         EXPECT_EQ(font.Underline, 1);
         EXPECT_EQ(font.Weight, 400);
         EXPECT_EQ(font.Family, 3);
       }},
  };
  for (const TStyleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBiffWorkbook workbook;
    TvdxBiffStyles styles(workbook, 1, 10 * 96 / 25.4 / 4);
    TvdxIEMStyle style;
    c.Set(style);
    const int index = styles.XFIndex(0, &style, false, c.Filled);
    c.Check(workbook, *workbook.GetXF(index));
  }
}

TEST(BiffConverter, XFIndicesAreCachedPerFillAndDirection) {
  TBiffWorkbook workbook;
  TvdxBiffStyles styles(workbook, 2, 10);
  TvdxIEMStyle style;
  style.Color = clAqua;
  const int filled = styles.XFIndex(1, &style, false, true);
  const int rightToLeft = styles.XFIndex(1, &style, true, true);
  EXPECT_NE(filled, styles.XFIndex(1, &style, false, false));
  EXPECT_NE(filled, rightToLeft);
  EXPECT_EQ(workbook.GetXF(rightToLeft)->ReadOrder, 2);
  style.Color = clRed;
  EXPECT_EQ(styles.XFIndex(1, &style, false, true), filled) << "built once per style number";
  EXPECT_EQ(styles.XFIndex(0, nullptr, false, true), 15);
  EXPECT_EQ(styles.XFIndex(-1, nullptr, false, true), 15);
  EXPECT_EQ(MessageOf<EAssertionFailed>([] { ConvertGridToSheet({}, false); }),
            "A sheet needs a grid and a workbook (vdxBiffConverter)");
  for (const int styleNo : {-1, 2})
    EXPECT_EQ(MessageOf<Exception>([&] { styles.XFIndex(styleNo, &style, false, true); }),
              "StyleIndex is out of bounds");
  // A number past the styles, of which the grid has no style to give.
  EXPECT_EQ(MessageOf<Exception>([&] { styles.XFIndex(2, nullptr, false, true); }),
            "StyleIndex is out of bounds");
}

// One page of the parallel layout: its grid, the options and the sheet a worker made of it.
struct TPageItem : TObject {
  TvdxIEMatrix Grid;
  TvdxBiffPageOptions Options;
  std::unique_ptr<TBiffSheet> Sheet;
};

// Every cell of sheet as "row,column:content", strings and numbers resolved, so that sheets of
// different workbooks compare.
std::string CellList(TBiffSheet& sheet, TBiffWorkbook& workbook) {
  TBiffStream stream(false);
  sheet.Flush(stream);
  std::string list;
  for (const TParsedRecord& r : ParseRecords(stream)) {
    if (r.Id != 0x00FD && r.Id != 0x0203 && r.Id != 0x0201) continue;
    list += std::to_string(U16(r.Data, 0)) + "," + std::to_string(U16(r.Data, 2)) + ":";
    if (r.Id == 0x00FD) list += WideToUtf8(workbook.GetString(int(U32(r.Data, 6)))->Text());
    if (r.Id == 0x0203) list += std::to_string(NumberOf(r));
    list += " ";
  }
  return list + "pictures " + std::to_string(sheet.Drawing() ? sheet.Drawing()->ShapeCount() : 0);
}

// Pages converted on pool workers (grids prepared there too) give the cells the calling thread
// gives, while sharing the workbook's strings, formats and pictures; no worker opens a progress
// window.
TEST(BiffConverter, PagesConvertOnPoolWorkersAsOnTheCallingThread) {
  constexpr int pageCount = 12;
  auto makePages = [](TBiffWorkbook& workbook) {
    std::vector<std::unique_ptr<TPageItem>> pages;
    for (int p = 0; p < pageCount; ++p) {
      auto page = std::make_unique<TPageItem>();
      page->Grid.ShowProgress = false;
      std::vector<std::unique_ptr<TvdxView>> views;
      for (int row = 0; row < 20; ++row) {
        auto memo = std::make_unique<TvdxMemoView>(nullptr);
        memo->SetBounds(0, row * 20, 80, 20);
        memo->SetText(u"item " + AnsiToWide(std::to_string(row % 7)));
        page->Grid.AddObject(memo.get());
        auto amount = std::make_unique<TvdxMemoView>(nullptr);
        amount->SetBounds(80, row * 20, 60, 20);
        amount->SetText(AnsiToWide(std::to_string(p * 100 + row)) + u",5");
        amount->DisplayFormat()->Kind = fkNumeric;
        amount->DisplayFormat()->FormatStr = "%2.2n";
        page->Grid.AddObject(amount.get());
        views.push_back(std::move(memo));
        views.push_back(std::move(amount));
      }
      auto picture = std::make_unique<TvdxPictureView>(nullptr);
      picture->SetBounds(150, 0, 30, 30);
      picture->Color = p % 2 ? clRed : clBlue;
      page->Grid.AddObject(picture.get());
      page->Options.PageIndex = p;
      page->Options.Grid = &page->Grid;
      page->Options.Workbook = &workbook;
      page->Options.ZeroWidth = 7;
      pages.push_back(std::move(page));
    }
    return pages;
  };
  TBiffWorkbook serialBook;
  std::vector<std::string> expected;
  for (auto& page : makePages(serialBook)) {
    page->Grid.Prepare();
    expected.push_back(CellList(*ConvertGridToSheet(page->Options, false), serialBook));
  }
  TScriptedUiService ui;
  TBiffWorkbook workbook;
  TDpDraftPool pool(4, [](TObject& item) {
    auto& page = static_cast<TPageItem&>(item);
    page.Grid.Prepare();
    page.Sheet = ConvertGridToSheet(page.Options, false);
  });
  for (auto& page : makePages(workbook)) pool.Add(std::move(page));
  pool.Flush();
  for (int p = 0; p < pageCount; ++p) {
    auto& page = static_cast<TPageItem&>(*pool.Draft(p));
    ASSERT_TRUE(page.Sheet);
    EXPECT_EQ(page.Sheet->Name, u"Page " + AnsiToWide(std::to_string(p)));
    EXPECT_EQ(CellList(*page.Sheet, workbook), expected[size_t(p)]) << p;
  }
  EXPECT_EQ(workbook.StringCount(), serialBook.StringCount());
  EXPECT_TRUE(ui.Calls.empty());
}

}  // namespace
