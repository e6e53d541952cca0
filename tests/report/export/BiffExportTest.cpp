// The Excel export filter: its published settings and their checks, its caption and ShowModal,
// the file it names and the compound file it writes with its summary streams, read by olefile;
// the three layouts and the parallel one on small prepared reports, read back by python3-xlrd,
// Gnumeric's converter and LibreOffice.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ExportGridViews.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/ClassInfo.h"
#include "report/export/vdxExportBIFF.h"
#include "report/export/vdxExportMatrix.h"
#include "report/model/vdxReport.h"
#include "support/FileSizeLimit.h"
#include "support/PreparedReport.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

TEST(BiffExportTest, DefaultsAndPublishedSettings) {
  TvdxBIFFExport filter(nullptr, true);
  EXPECT_EQ(filter.GetExportCaption(), "Excel 97/2000/XP file");
  EXPECT_EQ(filter.DefaultExt, ".xls");
  EXPECT_EQ(filter.ChunkSize(), 0);
  EXPECT_EQ(filter.RowHeightScale(), 1);
  EXPECT_EQ(filter.ParallelPages(), 0);
  EXPECT_EQ(filter.Inaccuracy, 10);
  EXPECT_TRUE(filter.GridLines && filter.Pictures && filter.ExportFormulas);
  EXPECT_FALSE(filter.SingleSheet || filter.FitPages || filter.DeleteEmptyRows);
  // Scripts and templates reach the checked settings through their setters.
  SetOrdProp(&filter, "ParallelPages", 4);
  SetFloatProp(&filter, "RowHeightScale", 1.5);
  SetOrdProp(&filter, "ChunkSize", 30);
  EXPECT_EQ(filter.ParallelPages(), 4);
  EXPECT_EQ(filter.RowHeightScale(), 1.5);
  EXPECT_EQ(filter.ChunkSize(), 30);
  EXPECT_THROW(SetOrdProp(&filter, "ParallelPages", 65), Exception);
  EXPECT_EQ(filter.ParallelPages(), 4);
}

TEST(BiffExportTest, SettersRejectValuesOutOfRange) {
  struct TCase {
    const char* Name;
    std::function<void(TvdxBIFFExport&)> Set;
    const char* Error;  // empty: accepted
  };
  const std::vector<TCase> cases = {
      {"ParallelPages 0", [](TvdxBIFFExport& f) { f.SetParallelPages(0); }, ""},
      {"ParallelPages 64", [](TvdxBIFFExport& f) { f.SetParallelPages(64); }, ""},
      {"ParallelPages 65", [](TvdxBIFFExport& f) { f.SetParallelPages(65); },
       "Invalid value of ParallelPages property: 65"},
      {"ParallelPages -1", [](TvdxBIFFExport& f) { f.SetParallelPages(-1); },
       "Invalid value of ParallelPages property: -1"},
      {"password 255", [](TvdxBIFFExport& f) { f.SetPassword(std::u16string(255, u'a')); }, ""},
      {"password 256", [](TvdxBIFFExport& f) { f.SetPassword(std::u16string(256, u'a')); },
       "Attempting to set a password of 256 characters. The maximum allowed length of a password "
       "is 255 characters."},
      {"ChunkSize 0", [](TvdxBIFFExport& f) { f.SetChunkSize(0); }, ""},
      {"ChunkSize -1", [](TvdxBIFFExport& f) { f.SetChunkSize(-1); },
       "Chunk size must be a non negative integer value."},
      {"RowHeightScale 0.01", [](TvdxBIFFExport& f) { f.SetRowHeightScale(0.01); }, ""},
      {"RowHeightScale 0", [](TvdxBIFFExport& f) { f.SetRowHeightScale(0); },
       "RowHeightScale must be positive"},
      {"RowHeightScale -2", [](TvdxBIFFExport& f) { f.SetRowHeightScale(-2); },
       "RowHeightScale must be positive"},
  };
  for (const TCase& c : cases) {
    TvdxBIFFExport filter(nullptr, true);
    try {
      c.Set(filter);
      EXPECT_STREQ(c.Error, "") << c.Name;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Error) << c.Name;
      // A rejected value leaves the setting as it was.
      EXPECT_EQ(filter.ParallelPages(), 0);
      EXPECT_EQ(filter.Password(), u"");
      EXPECT_EQ(filter.ChunkSize(), 0);
      EXPECT_EQ(filter.RowHeightScale(), 1);
    }
  }
}

TEST(BiffExportTest, ShowModalWithAnOutputStreamAsksNothing) {
  TScriptedUiService ui;
  TvdxBIFFExport filter(nullptr, true);
  TMemoryStream out;
  filter.OutputStream = &out;
  EXPECT_EQ(filter.ShowModal(), mrOk);
  EXPECT_TRUE(ui.Calls.empty());
}

// The streams of a compound file and its summary properties as olefile reads them.
std::string OleSummary(const std::string& file) {
  int status = 0;
  std::string listing = RunTool(
      "/usr/bin/python3 -c \"import olefile,sys\n"
      "ole=olefile.OleFileIO(sys.argv[1])\n"
      "print(sorted('/'.join(p).replace(chr(5),'^') for p in ole.listdir()))\n"
      "m=ole.get_metadata()\n"
      "for k in ('title','subject','author','keywords','last_saved_by','revision_number',"
      "'creating_application','comments','create_time','last_saved_time','security',"
      "'category','company','manager'):\n"
      " v=getattr(m,k)\n"
      " print(k, v.decode('cp1252') if isinstance(v, bytes) else v)\" '" +
          file + "' 2>&1",
      status);
  if (status != 0) listing += "(status " + std::to_string(status) + ")";
  return listing;
}

TEST(BiffExportTest, StartNamesTheFileAndRefusesChunksOnOneSheet) {
  TScratchFolder folder;
  TvdxBIFFExport filter(nullptr, true);
  EXPECT_FALSE(filter.Start());
  filter.FileName = "caixa.xls";
  filter.DefaultPath = folder.Path;
  ASSERT_TRUE(filter.Start());
  EXPECT_EQ(filter.FileName, folder.Path + "caixa.xls");
  EXPECT_FALSE(filter.SuppressPageHeadersFooters);
  filter.Finish();

  filter.SingleSheet = true;
  filter.SetChunkSize(50);
  try {
    filter.Start();
    ADD_FAILURE() << "chunks on a single sheet were accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "SingleSheet must be False when exporting to chunks");
  }
  filter.SetChunkSize(0);
  ASSERT_TRUE(filter.Start());
  EXPECT_TRUE(filter.SuppressPageHeadersFooters);
  filter.Finish();

  // In the temporary folder, named after the report.
  TvdxReport report(nullptr);
  report.FileName = "/data/reports/Fechamento.vd3";
  filter.Report = &report;
  filter.ExportToTemp = true;
  ASSERT_TRUE(filter.Start());
  EXPECT_EQ(ExtractFileName(filter.FileName), "Fechamento.xls");
  filter.Finish();
  DeleteFile(filter.FileName);
}

TEST(BiffExportTest, FinishWritesTheWorkbookAndTheSummaryStreams) {
  TScratchFolder folder;
  TScriptedUiService ui;
  TvdxBIFFExport filter(nullptr, true);
  filter.ShowProgress = false;
  filter.FileName = folder.Path + "resumo.xls";
  filter.Title = "Fechamento de mar\xe7o";
  filter.Author = "Jo\xe3o";
  filter.Keywords = "caixa";
  filter.Revision = "3";
  filter.AppName = "Quelvimo";
  filter.Comment = "Conferido";
  filter.Category = "Financeiro";
  filter.Company = "Vendarolix";
  filter.CreationTime = EncodeDate(2026, 3, 31) + EncodeTime(17, 45, 0, 0);
  filter.OpenAfterExport = true;
  ui.Answers.push_back({mrOk, ""});
  ASSERT_TRUE(filter.Start());
  filter.Finish();
  EXPECT_EQ(ui.Calls.at(0), (TUiCall{"OpenUrl", "", filter.FileName}));
  EXPECT_EQ(OleSummary(filter.FileName),
            "['Workbook', '^DocumentSummaryInformation', '^SummaryInformation']\n"
            "title Fechamento de mar\xc3\xa7o\n"
            "subject None\n"
            "author Jo\xc3\xa3o\n"
            "keywords caixa\n"
            "last_saved_by Jo\xc3\xa3o\n"
            "revision_number 3\n"
            "creating_application Quelvimo\n"
            "comments Conferido\n"
            "create_time 2026-03-31 17:45:00\n"
            "last_saved_time 2026-03-31 17:45:00\n"
            "security 0\n"
            "category Financeiro\n"
            "company Vendarolix\n"
            "manager None\n");

  // Into a stream: nothing opened, and the stream is left open.
  TMemoryStream out;
  filter.OutputStream = &out;
  ASSERT_TRUE(filter.Start());
  filter.Finish();
  EXPECT_EQ(ui.Calls.size(), 1u);
  EXPECT_GT(out.Size(), 0);
  out.WriteBuffer("x", 1);
}

// What python3-xlrd reads of a workbook (see workbook_check.py), then a line "breaks" with the
// rows before which each sheet has a horizontal page break.
std::string XlsListing(const std::string& file) {
  int status = 0;
  std::string listing =
      RunTool("/usr/bin/python3 " QUELVIMO_WORKBOOK_CHECK " '" + file + "' 2>&1", status);
  listing += RunTool(
      "/usr/bin/python3 -c \"import xlrd,sys\n"
      "b=xlrd.open_workbook(sys.argv[1],formatting_info=True)\n"
      "print('breaks',[[r for r,_,_ in s.horizontal_page_breaks] "
      "for s in b.sheets()])\" '" +
          file + "' 2>&1",
      status);
  if (status != 0) listing += "(status " + std::to_string(status) + ")";
  return listing;
}

// The fields of each line of a CSV text, unquoted, without the empty fields that end a line (a
// reader that places the pictures writes the columns they cover); a field that is a number (once
// thousands separators are dropped) as the number with two decimals, since the readers show the
// same value with different precision and grouping.
std::vector<std::vector<std::string>> CsvCells(const std::string& csv) {
  std::vector<std::vector<std::string>> lines(1);
  std::string field;
  bool quoted = false;
  const auto endField = [&] {
    std::string digits;
    for (const char c : field)
      if (c != ',') digits += c;
    char* end = nullptr;
    const double value = std::strtod(digits.c_str(), &end);
    if (!digits.empty() && end == digits.c_str() + digits.size()) {
      char text[64];
      std::snprintf(text, sizeof text, "%.2f", value);
      field = text;
    }
    lines.back().push_back(field);
    field.clear();
  };
  for (size_t i = 0; i < csv.size(); i++) {
    const char c = csv[i];
    if (quoted) {
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"')
        field += csv[++i];
      else if (c == '"')
        quoted = false;
      else
        field += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      endField();
    } else if (c == '\n') {
      endField();
      while (!lines.back().empty() && lines.back().back().empty()) lines.back().pop_back();
      lines.emplace_back();
    } else if (c != '\r') {
      field += c;
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// Pages of a title across two columns (a merged range) beside a small picture, over a name with
// accents and an amount under "#,##0.00" written as the report shows it.
class TAmountPages {
public:
  explicit TAmountPages(const std::vector<std::pair<std::u16string, std::u16string>>& rows) {
    TvdxReportPage& page = R.AddTemplatePage();
    auto& band = R.AddBand<TvdxMasterData>(page, 0, 60);
    TvdxMemoView& title = R.AddMemo(band, 0, 0, 400, 20, u"");
    TvdxMemoView& name = R.AddMemo(band, 0, 24, 200, 20, u"");
    TvdxMemoView& amount = R.AddMemo(band, 200, 24, 200, 20, u"");
    amount.DisplayFormat()->Kind = fkNumeric;
    amount.DisplayFormat()->FormatStr = "#,##0.00";
    amount.DisplayFormat()->DecimalSeparator = ",";
    TBitmap logo;
    logo.SetSize(16, 16);
    logo.Canvas().Brush().SetColor(clRed);
    logo.Canvas().FillRect({0, 0, 16, 16});
    R.AddPicture(band, 420, 0, 16, 16, logo);
    R.Begin();
    for (size_t p = 0; p < rows.size(); p++) {
      R.NewPage(page);
      title.SetText(u"Fechamento de mar\u00E7o, p\u00E1gina " + Utf8ToWide(std::to_string(p + 1)));
      name.SetText(rows[p].first);
      amount.SetText(rows[p].second);
      R.Show(band, 0);
    }
    R.End();
  }
  TPreparedReport R;
};

const std::vector<std::pair<std::u16string, std::u16string>> ThreePages = {
    {u"Concei\u00E7\u00E3o", u"R$ 1.234,56"},
    {u"S\u00E3o Jo\u00E3o", u"-0,5"},
    {u"Jos\u00E9 \u00C1vila", u"N/A"}};

// The service's settings for the output kind "E".
void ServiceSettings(TvdxBIFFExport& filter) {
  filter.ShowDialog = false;
  filter.ShowProgress = false;
  filter.OverwritePrompt = false;
  filter.DataOnly = false;
  filter.UseFileCache = true;
  filter.SingleSheet = true;
  filter.SetRowHeightScale(1);
  filter.SetChunkSize(0);
  filter.GridLines = false;
  filter.Inaccuracy = 10;
  filter.FitPages = true;
  filter.Pictures = true;
  filter.SetParallelPages(0);
}

// How many drawing groups, drawings and OBJ records the workbook stream of fileName holds.
std::string DrawingRecordCounts(const std::string& fileName) {
  int status = 1;
  return RunTool(
      "/usr/bin/python3 -c \"import olefile,struct,sys\n"
      "d=olefile.OleFileIO(sys.argv[1]).openstream('Workbook').read()\n"
      "ids=[]\n"
      "i=0\n"
      "while i<len(d):\n"
      " r,n=struct.unpack_from('<HH',d,i); ids.append(r); i+=4+n\n"
      "print([ids.count(r) for r in (0xEB,0xEC,0x5D)])\" '" +
          fileName + "' 2>&1",
      status);
}

TEST(BiffExportTest, ServiceSettingsReadBackByThreeReaders) {
  TScratchFolder folder;
  TAmountPages pages(ThreePages);
  TvdxBIFFExport filter(nullptr, true);
  ServiceSettings(filter);
  filter.FileName = folder.Path + "caixa.xls";
  ASSERT_TRUE(pages.R.Pages.Export(&filter)) << pages.R.Report.Errors()->Text();
  // One sheet: each title merged across the name and the amount, the amounts numbers under
  // their format ("N/A" stays text), a page break at each page end.
  EXPECT_EQ(XlsListing(filter.FileName),
            "sheet Page 0\n"
            "0 0 Fechamento de mar\xC3\xA7o, p\xC3\xA1gina 1 General\n"
            "1 0 Concei\xC3\xA7\xC3\xA3o General\n"
            "1 1 1234.56 #,##0.00\n"
            "3 0 Fechamento de mar\xC3\xA7o, p\xC3\xA1gina 2 General\n"
            "4 0 S\xC3\xA3o Jo\xC3\xA3o General\n"
            "4 1 -0.5 #,##0.00\n"
            "6 0 Fechamento de mar\xC3\xA7o, p\xC3\xA1gina 3 General\n"
            "7 0 Jos\xC3\xA9 \xC3\x81vila General\n"
            "7 1 N/A #,##0.00\n"
            "merged 0 0 0 1\n"
            "merged 3 3 0 1\n"
            "merged 6 6 0 1\n"
            "breaks [[2, 5]]\n");

  // The pictures are there for the readers to pass over: a drawing group, and the sheet's
  // drawing records each followed by the OBJ of its picture, one for each page; no reader
  // complains of them.
  EXPECT_EQ(DrawingRecordCounts(filter.FileName), "[1, 3, 3]\n");
  int status = 1;
  const std::string gnumeric =
      RunTool("ssconvert '" + filter.FileName + "' '" + folder.Path + "gnumeric.csv' 2>&1", status);
  ASSERT_EQ(status, 0) << gnumeric;
  EXPECT_EQ(gnumeric, "");
  const std::string office =
      RunTool("cd '" + folder.Path + "' && HOME='" + folder.Path +
                  "' soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' "
                  "caixa.xls 2>&1",
              status);
  ASSERT_EQ(status, 0) << office;
  const std::vector<std::vector<std::string>> cells =
      CsvCells(ReadFileBytes(folder.Path + "caixa.csv"));
  EXPECT_EQ(CsvCells(ReadFileBytes(folder.Path + "gnumeric.csv")), cells);
  ASSERT_EQ(cells.size(), 8u);
  EXPECT_EQ(cells[1], (std::vector<std::string>{"Concei\xC3\xA7\xC3\xA3o", "1234.56"}));
}

TEST(BiffExportTest, PagesBecomeSheetsAlikeOnTheCallingThreadAndOnWorkers) {
  TScratchFolder folder;
  TAmountPages pages(ThreePages);
  std::vector<std::string> listings;
  for (const int workers : {0, 4}) {
    TvdxBIFFExport filter(nullptr, true);
    filter.ShowDialog = false;
    filter.ShowProgress = false;
    filter.SetParallelPages(workers);
    // Fewer pages than the report has: the workers wait for exactly what was queued.
    filter.PageNumbers = "2-3";
    filter.FileName = folder.Path + "pages" + std::to_string(workers) + ".xls";
    ASSERT_TRUE(pages.R.Pages.Export(&filter)) << pages.R.Report.Errors()->Text();
    listings.push_back(XlsListing(filter.FileName));
  }
  EXPECT_EQ(listings[0],
            "sheet Page 1\n"
            "0 0 Fechamento de mar\xC3\xA7o, p\xC3\xA1gina 2 General\n"
            "1 0 S\xC3\xA3o Jo\xC3\xA3o General\n"
            "1 1 -0.5 #,##0.00\n"
            "merged 0 0 0 1\n"
            "sheet Page 2\n"
            "0 0 Fechamento de mar\xC3\xA7o, p\xC3\xA1gina 3 General\n"
            "1 0 Jos\xC3\xA9 \xC3\x81vila General\n"
            "1 1 N/A #,##0.00\n"
            "merged 0 0 0 1\n"
            "breaks [[], []]\n");
  EXPECT_EQ(listings[1], listings[0]);

  // Every page: the sheets are named after the pages from 0.
  TvdxBIFFExport filter(nullptr, true);
  filter.ShowDialog = false;
  filter.ShowProgress = false;
  filter.FileName = folder.Path + "all.xls";
  ASSERT_TRUE(pages.R.Pages.Export(&filter)) << pages.R.Report.Errors()->Text();
  const std::string all = XlsListing(filter.FileName);
  EXPECT_EQ(all.rfind("sheet Page 0\n", 0), 0u) << all;
  EXPECT_NE(all.find("sheet Page 2\n"), std::string::npos) << all;
}

// 100 rows of one name each over pages of 25 make two sheets of 50 rows, also with ParallelPages
// (which serves separate pages only).
TEST(BiffExportTest, ChunksCutTheRowsIntoSheets) {
  TScratchFolder folder;
  TPreparedReport R;
  TvdxReportPage& page = R.AddTemplatePage();
  auto& band = R.AddBand<TvdxMasterData>(page, 0, 20);
  TvdxMemoView& name = R.AddMemo(band, 0, 0, 200, 20, u"");
  R.Begin();
  for (int row = 0; row < 100; row++) {
    if (row % 25 == 0) R.NewPage(page);
    name.SetText(u"Linha " + Utf8ToWide(std::to_string(row + 1)));
    R.Show(band, (row % 25) * 20);
  }
  R.End();
  TvdxBIFFExport filter(nullptr, true);
  filter.ShowDialog = false;
  filter.ShowProgress = false;
  filter.DeleteEmptyRows = true;
  filter.SetChunkSize(50);
  filter.SetParallelPages(4);
  filter.FileName = folder.Path + "chunks.xls";
  ASSERT_TRUE(R.Pages.Export(&filter)) << R.Report.Errors()->Text();
  std::string expected;
  for (int row = 0; row < 100; row++) {
    if (row % 50 == 0) expected += "sheet Page " + std::to_string(row / 50) + "\n";
    expected += std::to_string(row % 50) + " 0 Linha " + std::to_string(row + 1) + " General\n";
  }
  EXPECT_EQ(XlsListing(filter.FileName), expected + "breaks [[], []]\n");
}

// The chunked layout places the pictures the grid recorded, as the other layouts do.
TEST(BiffExportTest, ChunksCarryThePictures) {
  TScratchFolder folder;
  TAmountPages pages(ThreePages);
  TvdxBIFFExport filter(nullptr, true);
  filter.ShowDialog = false;
  filter.ShowProgress = false;
  filter.SetChunkSize(1000);
  filter.FileName = folder.Path + "chunk.xls";
  ASSERT_TRUE(pages.R.Pages.Export(&filter)) << pages.R.Report.Errors()->Text();
  EXPECT_EQ(DrawingRecordCounts(filter.FileName), "[1, 3, 3]\n");
}

TEST(BiffExportTest, APasswordEncryptsTheWorkbook) {
  TScratchFolder folder;
  TAmountPages pages({ThreePages[0]});
  TvdxBIFFExport filter(nullptr, true);
  ServiceSettings(filter);
  filter.SetPassword(u"segredo");
  filter.FileName = folder.Path + "fechado.xls";
  ASSERT_TRUE(pages.R.Pages.Export(&filter)) << pages.R.Report.Errors()->Text();
  EXPECT_NE(XlsListing(filter.FileName).find("(status"), std::string::npos);
  int status = 1;
  const std::string said = RunTool(
      "msoffcrypto-tool -p segredo '" + filter.FileName + "' '" + folder.Path + "aberto.xls' 2>&1",
      status);
  ASSERT_EQ(status, 0) << said;
  EXPECT_EQ(XlsListing(folder.Path + "aberto.xls"),
            "sheet Page 0\n"
            "0 0 Fechamento de mar\xC3\xA7o, p\xC3\xA1gina 1 General\n"
            "1 0 Concei\xC3\xA7\xC3\xA3o General\n"
            "1 1 1234.56 #,##0.00\n"
            "merged 0 0 0 1\n"
            "breaks [[]]\n");
}

// Every cell of the first sheet that holds a value, a fill or a border, as xlrd reads it: row,
// column, the cell's type (1 text, 6 blank), its value, the fill pattern and its borders.
std::string XlsCellFormats(const std::string& file) {
  int status = 0;
  std::string listing = RunTool(
      "/usr/bin/python3 -c \"import xlrd,sys\n"
      "b=xlrd.open_workbook(sys.argv[1],formatting_info=True)\n"
      "s=b.sheet_by_index(0)\n"
      "for r in range(s.nrows):\n"
      " for c in range(s.ncols):\n"
      "  x=s.cell(r,c); f=b.xf_list[x.xf_index]; d=f.border\n"
      "  sides=''.join(n for n,w in zip('LTRB',(d.left_line_style,d.top_line_style,"
      "d.right_line_style,d.bottom_line_style)) if w)\n"
      "  p=f.background.fill_pattern\n"
      "  if x.ctype==xlrd.XL_CELL_EMPTY or (x.ctype==xlrd.XL_CELL_BLANK and not p and not sides): "
      "continue\n"
      "  print(r,c,x.ctype,repr(x.value),p,sides or '-')\" '" +
          file + "' 2>&1",
      status);
  if (status != 0) listing += "(status " + std::to_string(status) + ")";
  return listing;
}

// The Excel export's values of the grid's options: a hatched memo is a text cell
// whose hatch is the cell's pattern (HatchAsPicture off); a rich-text view is drawn as a picture
// (RichTextObjects off); a gradient view becomes a framed filled cell or four borders.
TEST(BiffExportTest, AHatchedMemoIsATextCellARichViewAPictureAGradientARectangle) {
  RegisterTestViewClasses();
  TScratchFolder folder;
  TPreparedReport r;
  TvdxReportPage& page = r.AddTemplatePage();
  auto& band = r.AddBand<TvdxMasterData>(page, 0, 300);
  TvdxMemoView& hatched = r.AddMemo(band, 0, 0, 200, 20, u"hatched");
  hatched.BrushStyle = bsCross;
  hatched.Color = clYellow;
  const auto place = [](TvdxView& view, double left, double top, double width, double height) {
    view.CreateUniqueName();
    view.SetBounds(left, top, width, height);
  };
  auto* rich = new TTestRichView(&band);
  place(*rich, 0, 40, 200, 40);
  rich->RichText = kRichSource;
  auto* filled = new TTestGradientView(&band);
  place(*filled, 0, 100, 100, 20);
  filled->Color = clLime;
  auto* open = new TTestGradientView(&band);
  place(*open, 0, 140, 100, 40);
  // A transparent rectangle beside it, for the borders it becomes.
  r.AddShape(band, 200, 140, 100, 40, skRectangle);
  r.Begin();
  r.NewPage(page);
  r.Show(band, 0);
  r.End();

  TvdxBIFFExport filter(nullptr, true);
  ServiceSettings(filter);
  // Edges of one pixel apart stay apart: a rectangle's sides keep columns and rows of their own.
  filter.Inaccuracy = 0.5;
  filter.FileName = folder.Path + "views.xls";
  ASSERT_TRUE(r.Pages.Export(&filter)) << r.Report.Errors()->Text();
  const std::string cells = XlsCellFormats(filter.FileName);
  // The hatched memo: a text cell (type 1) whose pattern is the cross hatch (11 + 4).
  EXPECT_NE(cells.find(" 1 'hatched' 15 -\n"), std::string::npos) << cells;
  // The rich view's text is in no cell; it is the only picture.
  EXPECT_EQ(cells.find("Hello"), std::string::npos) << cells;
  EXPECT_EQ(DrawingRecordCounts(filter.FileName), "[1, 1, 1]\n");
  // The filled gradient: a blank cell, solid fill, framed on all sides.
  EXPECT_NE(cells.find(" 6 '' 1 LTRB\n"), std::string::npos) << cells;
  // The open gradient (columns 0 to 2) becomes the borders the transparent rectangle beside it
  // (columns 4 to 6) becomes: its sides, as cells with no fill.
  std::string gradientSides, rectangleSides;
  std::istringstream lines(cells);
  for (std::string line; std::getline(lines, line);) {
    int row = 0, column = 0;
    char rest[64] = "";
    if (std::sscanf(line.c_str(), "%d %d %63[^\n]", &row, &column, rest) != 3 || row < 6) continue;
    const std::string cell = std::to_string(row) + " " + std::to_string(column % 4) + " " + rest;
    (column < 4 ? gradientSides : rectangleSides) += cell + "\n";
  }
  EXPECT_EQ(gradientSides, rectangleSides);
  EXPECT_NE(gradientSides.find("6 0 6 '' 0 L\n"), std::string::npos) << cells;
  EXPECT_NE(gradientSides.find("6 1 6 '' 0 T\n"), std::string::npos) << cells;
  EXPECT_NE(gradientSides.find("8 1 6 '' 0 T\n"), std::string::npos) << cells;
  EXPECT_NE(gradientSides.find("7 2 6 '' 0 L\n"), std::string::npos) << cells;
}

// A conversion that fails on page 2 (its first object's style made unknown to the grid).
class TFailingExport : public TvdxBIFFExport {
public:
  TFailingExport() : TvdxBIFFExport(nullptr, true) {}

protected:
  std::unique_ptr<TBiffSheet> ConvertSheet(const TvdxBiffPageOptions& options,
                                           bool showProgress) override {
    if (options.PageIndex == 1) options.Grid->GetObject(0)->StyleNo = 999;
    return TvdxBIFFExport::ConvertSheet(options, showProgress);
  }
};

TEST(BiffExportTest, APageThatFailsFailsTheExportNamingIt) {
  TScratchFolder folder;
  TAmountPages pages(ThreePages);
  for (const int workers : {0, 2}) {
    TFailingExport filter;
    filter.ShowDialog = false;
    filter.ShowProgress = false;
    filter.SetParallelPages(workers);
    filter.FileName = folder.Path + "failed.xls";
    std::ofstream(filter.FileName, std::ios::binary) << "earlier";
    EXPECT_FALSE(pages.R.Pages.Export(&filter)) << workers;
    EXPECT_EQ(pages.R.Report.Errors()->Text(), "StyleIndex is out of bounds (page 2)\r\n")
        << workers;
    EXPECT_EQ(ReadFileBytes(filter.FileName), "earlier") << workers;
    EXPECT_EQ(folder.FileCount(), 1) << workers;
    pages.R.Report.Errors()->Clear();
  }
}

// The workbook's records go to the temporary folder before the file is written: when that
// folder fills up, the export fails naming the file there and the reason, no workbook takes the
// output's name, the earlier one stays, and neither folder keeps a temporary file.
TEST(BiffExportTest, AFullTemporaryFolderKeepsTheEarlierWorkbook) {
  TScratchFolder folder;
  const std::string temp = folder.Path + "tmp/";
  ASSERT_TRUE(ForceDirectories(temp));
  std::vector<std::pair<std::u16string, std::u16string>> rows;
  for (int i = 0; i < 300; i++) rows.push_back({u"Cliente " + Utf8ToWide(std::to_string(i)), u"1,00"});
  TAmountPages pages(rows);
  TvdxBIFFExport filter(nullptr, true);
  ServiceSettings(filter);
  filter.FileName = folder.Path + "caixa.xls";
  std::ofstream(filter.FileName, std::ios::binary) << "earlier";
  SetTempDir(temp);
  bool done = true;
  {
    TFileSizeLimit full(4096);
    done = pages.R.Pages.Export(&filter);
  }
  SetTempDir("");
  EXPECT_FALSE(done);
  ASSERT_EQ(pages.R.Report.Errors()->Count(), 1);
  const std::string error(pages.R.Report.Errors()->Get(0));
  EXPECT_NE(error.find("Stream write error: " + temp), std::string::npos) << error;
  EXPECT_NE(error.find(": File too large"), std::string::npos) << error;
  EXPECT_EQ(ReadFileBytes(filter.FileName), "earlier");
  EXPECT_EQ(folder.FileCount(), 2) << "the workbook and the temporary folder";
  EXPECT_TRUE(std::filesystem::is_empty(temp));
}

}  // namespace
