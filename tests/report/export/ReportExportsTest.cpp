// Whole reports run by the engine over tables and written by the three exports as the service
// writes them, each file read by outside programs (report_probe.py): highlights in exactly their
// rows, RTF pages as LibreOffice lays them out, a report of more rows than a sheet holds, and
// what memos with numbers, missing dates, barcodes, pictures of texts and memos turned, justified,
// unwrapped or grown past their neighbours become in each format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtti/ClassInfo.h"
#include "report/engine/vdxEngine.h"
#include "report/export/vdxExportBIFF.h"
#include "report/export/vdxExportPDF.h"
#include "report/export/vdxExportRTF.h"
#include "report/model/vdxBarcodeView.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "support/RowsDataSet.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

using namespace report;

namespace {

constexpr TColor HighlightYellow = 0x0000FFFF;

// An A4 report with margins of 10 mm over one table, run by the engine.
class TRunReport {
  // Before the report, which its link reads until the report goes.
  std::unique_ptr<TRowsDataSet> FTable;

public:
  TRunReport() { AddPage(9, poPortrait, 10); }
  // A further template page, of a paper size by its number and the same margin on every side,
  // that the bands added next go on.
  void AddPage(int32_t paper, TPrinterOrientation orientation, double margin) {
    Page = new TvdxReportPage(&Report);
    Page->CreateUniqueName();
    Page->SetPaperSize(paper);
    Page->SetOrientation(orientation);
    Page->LeftMargin = Page->RightMargin = Page->TopMargin = Page->BottomMargin = margin;
  }
  // The table "T" of rowCount rows, each value asked of valueOf.
  TvdxDBDataset* SetTable(std::vector<TRowsDataSet::TColumn> columns, int rowCount,
                          TRowsDataSet::TValueOf valueOf) {
    FTable =
        std::make_unique<TRowsDataSet>(nullptr, std::move(columns), rowCount, std::move(valueOf));
    auto* link = new TvdxDBDataset(&Report);
    link->SetName("TLink");
    link->SetUserName("T");
    link->SetDataSet(FTable.get());
    Report.DataSets()->Add(link);
    return link;
  }
  template <class Band>
  Band* AddBand(double top, double height) {
    auto* band = new Band(Page);
    band->CreateUniqueName();
    band->SetBounds(0, top, Page->Width(), height);
    return band;
  }
  TvdxMemoView* AddMemo(TvdxBand* band, const std::u16string& text, double left = 0,
                        double width = 300, double top = 0, double height = 0) {
    auto* memo = new TvdxMemoView(band);
    memo->CreateUniqueName();
    memo->SetBounds(left, top, width, height > 0 ? height : band->Height() - top);
    memo->SetText(text);
    return memo;
  }
  bool Run() { return Report.PrepareScript() && Report.Engine()->Run(); }
  int PageCount() { return Report.PreviewPages()->GetPageCount(); }
  // The prepared pages written by filter, set up as the service sets it up, into file.
  void Export(TvdxCustomExportFilter& filter, const std::string& file) {
    filter.ShowDialog = false;
    filter.ShowProgress = false;
    filter.UseFileCache = true;
    filter.FileName = file;
    ASSERT_TRUE(Report.Export(&filter)) << Report.Errors()->Text();
  }

  TvdxReport Report{nullptr};
  TvdxReportPage* Page;
};

void SingleSheetSettings(TvdxBIFFExport& filter) {
  filter.SingleSheet = true;
  filter.GridLines = false;
  filter.FitPages = true;
}

std::string Probe(const std::string& arguments) {
  int status = 1;
  const std::string said =
      RunTool("/usr/bin/python3 " QUELVIMO_REPORT_PROBE " " + arguments + " 2>&1", status);
  EXPECT_EQ(status, 0) << said;
  return said;
}

// The PDFs that LibreOffice makes of RTF documents (or workbooks) of a folder, beside them, in one
// run: its start takes longer than the conversion of a small document.
std::vector<std::string> RtfsAsPdfs(const std::string& folder,
                                    const std::vector<std::string>& rtfs) {
  std::string names;
  std::vector<std::string> pdfs;
  for (const std::string& rtf : rtfs) {
    names += " '" + rtf + "'";
    pdfs.push_back(folder + rtf.substr(0, rtf.size() - 4) + ".pdf");
  }
  int status = 1;
  const std::string said = RunTool("cd '" + folder + "' && soffice -env:UserInstallation=file://" +
                                       folder + "lo --headless --convert-to pdf" + names + " 2>&1",
                                   status);
  EXPECT_EQ(status, 0) << said;
  return pdfs;
}

std::string RtfAsPdf(const std::string& folder, const std::string& rtf) {
  return RtfsAsPdfs(folder, {rtf}).front();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// 18 rows of which every third (6) holds a value above 2000.
int HighlightValue(int row) { return row % 3 == 0 ? 3000 + row : 1000 + row; }

TEST(ReportExportsTest, AHighlightColoursExactlyTheRowsItsConditionHoldsForInEveryFormat) {
  TScratchFolder folder;
  TRunReport r;
  TvdxDBDataset* table = r.SetTable({{"Value", ftInteger, 0}}, 18,
                                    [](int row, int) { return Variant(HighlightValue(row)); });
  auto* band = r.AddBand<TvdxMasterData>(0, 24);
  band->SetDataSet(table);
  TvdxMemoView* memo = r.AddMemo(band, u"[T.\"Value\"]");
  memo->Highlight()->Condition = "Value > 2000";
  memo->Highlight()->Color = HighlightYellow;
  ASSERT_TRUE(r.Run()) << r.Report.Errors()->Text();

  std::string words, expected;
  for (int row = 0; row < 18; ++row) {
    const std::string value = std::to_string(HighlightValue(row));
    words += " " + value;
    expected += value + (row % 3 == 0 ? " ffff00\n" : " ffffff\n");
  }
  TvdxPDFExport pdf(nullptr, true);
  r.Export(pdf, folder.Path + "report.pdf");
  EXPECT_EQ(Probe("colours '" + folder.Path + "report.pdf'" + words), expected);

  TvdxRTFExport rtf(nullptr, true);
  r.Export(rtf, folder.Path + "report.rtf");
  EXPECT_EQ(Probe("colours '" + RtfAsPdf(folder.Path, "report.rtf") + "'" + words), expected);

  TvdxBIFFExport xls(nullptr, true);
  SingleSheetSettings(xls);
  r.Export(xls, folder.Path + "report.xls");
  std::string cells;
  for (const std::string& line : Lines(Probe("fills '" + folder.Path + "report.xls'")))
    if (!line.starts_with("sheet")) cells += line.substr(line.find(" text ") + 6) + "\n";
  std::string fills;
  for (int row = 0; row < 18; ++row)
    fills += std::to_string(HighlightValue(row)) + (row % 3 == 0 ? " ffff00\n" : " -\n");
  EXPECT_EQ(cells, fills);
}

// The size of a PDF page and where its first word starts, in whole points.
struct TPdfPage {
  int Width, Height, Left;
};

std::vector<TPdfPage> PdfPages(const std::string& pdf) {
  std::vector<TPdfPage> pages;
  std::istringstream said(Probe("pages '" + pdf + "'"));
  for (TPdfPage page; said >> page.Width >> page.Height >> page.Left;) pages.push_back(page);
  return pages;
}

// Ten groups of ten rows under a page header on each template page: over a page footer they fill
// three A4 pages, the rows of each to its bottom margin; with each group footer starting a new
// page and no page footer they make eleven pages that end where their rows end; template pages
// of other margins, paper and orientation make pages of those settings, several of each in a
// row. LibreOffice lays the document out as the same pages: each of its page's size and margin,
// starting with its page's header and ending with what the report's page ends with. With the
// bands in the document's header and footer, every page starts with the first page's header
// and ends with the last page's footer.
TEST(ReportExportsTest, EachPageOfTheRtfDocumentStartsWithItsPageHeader) {
  struct TSetting {
    int32_t Paper;
    TPrinterOrientation Orientation;
    double Margin;
  };
  struct TCase {
    const char* Name;
    std::vector<TSetting> Settings;
    bool NewPageGroups;
    TvdxHeaderFooterMode Mode;
    int Pages;
    std::function<std::string(int page)> FirstLine, LastLine;
  };
  const auto header = [](int page) { return "Header of page " + std::to_string(page); };
  const auto footer = [](int page) { return "Footer of page " + std::to_string(page); };
  const auto groupEnd = [](int page) {
    return page < 11 ? std::to_string(page * 10 - 1) : "Sum 945";
  };
  const auto always = [](std::string line) { return [line](int) { return line; }; };
  const std::vector<TSetting> a4 = {{9, poPortrait, 10}};
  // A4 with wider margins, then A5 across.
  const std::vector<TSetting> threeSettings = {
      {9, poPortrait, 10}, {9, poPortrait, 25}, {11, poLandscape, 15}};
  const TCase cases[] = {
      {"pages filled to their footers", a4, false, hfText, 3, header, footer},
      {"group footers starting new pages", a4, true, hfText, 11, header, groupEnd},
      {"pages of three settings", threeSettings, false, hfText, 13, header, footer},
      {"pages filled to their footers, bands in header and footer", a4, false, hfPrint, 3,
       always("Header of page 1"), always("Footer of page 3")},
      {"group footers starting new pages, bands in header and footer", a4, true, hfPrint, 11,
       always("Header of page 1"), groupEnd},
      {"pages of three settings, bands in header and footer", threeSettings, false, hfPrint, 13,
       always("Header of page 1"), always("Footer of page 13")}};
  // Every case is exported first and converted in one run of LibreOffice; a case keeps the size
  // and left margin of each of its prepared pages, in points.
  TScratchFolder folder;
  std::vector<std::string> rtfs;
  struct TPreparedPage {
    double Width, Height, Left;
  };
  std::vector<std::vector<TPreparedPage>> prepared;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRunReport r;
    TvdxDBDataset* table = r.SetTable(
        {{"Group", ftString, 10}, {"Amount", ftInteger, 0}}, 100, [](int row, int column) {
          return column == 0 ? Variant("group " + std::to_string(row / 10)) : Variant(row);
        });
    for (size_t i = 0; i < c.Settings.size(); ++i) {
      if (i > 0) r.AddPage(c.Settings[i].Paper, c.Settings[i].Orientation, c.Settings[i].Margin);
      r.AddMemo(r.AddBand<TvdxPageHeader>(0, 30), u"Header of page [Page#]");
      auto* group = r.AddBand<TvdxGroupHeader>(40, 24);
      group->Condition = "T.\"Group\"";
      r.AddMemo(group, u"[T.\"Group\"]");
      auto* master = r.AddBand<TvdxMasterData>(80, 20);
      master->SetDataSet(table);
      r.AddMemo(master, u"[T.\"Amount\"]", 20);
      auto* footer = r.AddBand<TvdxGroupFooter>(120, 24);
      footer->StartNewPage = c.NewPageGroups;
      r.AddMemo(footer, u"Sum [SUM(<T.\"Amount\">, " + AnsiToWide(master->Name()) + u")]");
      if (!c.NewPageGroups)
        r.AddMemo(r.AddBand<TvdxPageFooter>(200, 30), u"Footer of page [Page#]");
    }
    ASSERT_TRUE(r.Run()) << r.Report.Errors()->Text();
    ASSERT_EQ(r.PageCount(), c.Pages);

    TvdxRTFExport rtf(nullptr, true);
    rtf.HeaderFooterMode = c.Mode;
    rtfs.push_back("grouped" + std::to_string(rtfs.size()) + ".rtf");
    r.Export(rtf, folder.Path + rtfs.back());
    const auto points = [](double mm) { return mm * 72 / 25.4; };
    std::vector<TPreparedPage>& sizes = prepared.emplace_back();
    for (int page = 0; page < c.Pages; ++page) {
      const auto* made = ClassCast<TvdxReportPage>(r.Report.PreviewPages()->GetPage(page));
      ASSERT_TRUE(made);
      sizes.push_back(
          {points(made->PaperWidth()), points(made->PaperHeight()), points(made->LeftMargin)});
    }
  }
  const std::vector<std::string> pdfs = RtfsAsPdfs(folder.Path, rtfs);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(c.Name);
    std::vector<std::string> pages;
    std::istringstream text(RunTool("pdftotext '" + pdfs[i] + "' -"));
    for (std::string page; std::getline(text, page, '\f');) pages.push_back(page);
    ASSERT_EQ(pages.size(), size_t(c.Pages)) << text.str();
    const std::vector<TPdfPage> measured = PdfPages(pdfs[i]);
    ASSERT_EQ(measured.size(), size_t(c.Pages));
    for (int page = 1; page <= c.Pages; ++page) {
      SCOPED_TRACE(page);
      std::vector<std::string> lines = Lines(pages[size_t(page - 1)]);
      std::erase(lines, "");
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.front(), c.FirstLine(page));
      EXPECT_EQ(lines.back(), c.LastLine(page));
      // Within 2 points: the document's twips per pixel round, and a text starts a little right
      // of its cell's edge.
      const TPreparedPage& expected = prepared[i][size_t(page - 1)];
      EXPECT_NEAR(measured[size_t(page - 1)].Width, expected.Width, 2);
      EXPECT_NEAR(measured[size_t(page - 1)].Height, expected.Height, 2);
      EXPECT_NEAR(measured[size_t(page - 1)].Left, expected.Left, 2);
    }
  }
}

// The service's single sheet: rows past what a sheet holds go on to the next sheets, named as
// sheets are named, and the log names them; every row and the grand total are there in order.
TEST(ReportExportsTest, RowsPastASheetsEndContinueOnTheNextSheets) {
  constexpr int RowCount = 100000;
  TScratchFolder folder;
  TRunReport r;
  TvdxDBDataset* table =
      r.SetTable({{"N", ftInteger, 0}}, RowCount, [](int row, int) { return Variant(row + 1); });
  auto* master = r.AddBand<TvdxMasterData>(0, 16);
  master->SetDataSet(table);
  r.AddMemo(master, u"[T.\"N\"]");
  r.AddMemo(r.AddBand<TvdxReportSummary>(40, 20),
            u"Total [SUM(<T.\"N\">, " + AnsiToWide(master->Name()) + u")]");
  ASSERT_TRUE(r.Run()) << r.Report.Errors()->Text();

  TvdxBIFFExport xls(nullptr, true);
  SingleSheetSettings(xls);
  testing::internal::CaptureStderr();
  r.Export(xls, folder.Path + "large.xls");
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("written on the sheets Page 0, Page 1"), std::string::npos) << log;

  std::vector<std::string> sheets;
  int expected = 1;
  std::string total;
  for (const std::string& line : Lines(Probe("fills '" + folder.Path + "large.xls'"))) {
    if (line.starts_with("sheet ")) {
      sheets.push_back(line.substr(6, line.rfind(' ') - 6));
      continue;
    }
    const std::string value = line.substr(line.find(" text ") + 6);
    if (value.starts_with("Total"))
      total = value;
    else if (value == std::to_string(expected) + " -")
      ++expected;
  }
  EXPECT_EQ(expected, RowCount + 1);
  EXPECT_EQ(total, "Total 5000050000 -");
  EXPECT_EQ(sheets, (std::vector<std::string>{"Page 0", "Page 1"}));
  EXPECT_NE(log.find("Page 0, Page 1"), std::string::npos);
}

// A memo of numeric display format becomes a number cell only when its whole text is one
// number as that format writes it; a label, several numbers or a sign the format does not
// write keep the text.
TEST(ReportExportsTest, AMemoIsANumberCellOnlyWhenItsWholeTextIsOneNumberOfItsFormat) {
  struct TCase {
    std::u16string Text;
    const char* Format;
    const char* Cell;
  };
  const TCase cases[] = {
      {u"m\u00e9dia 2.224,21 \u00b7 m\u00ednimo 896,43 \u00b7 m\u00e1ximo 4.134,48", "%2.2n",
       "text m\xc3\xa9"
       "dia 2.224,21 \xc2\xb7 m\xc3\xadnimo 896,43 \xc2\xb7 m\xc3\xa1ximo "
       "4.134,48"},
      {u"Total: 2.039.334,62", "%2.2n", "text Total: 2.039.334,62"},
      {u"2.039.334,62", "%2.2n", "number 2039334.62"},
      {u"-0,50", "%2.2n", "number -0.5"},
      {u"R$ 1.234,56", "%2.2m", "number 1234.56"},
      {u"12,5%", "0.0%", "number 0.125"},
      {u"12,5%", "%2.2n", "text 12,5%"},
      {u"1.23", "%2.2n", "text 1.23"},
      {u"1 2", "%2.2n", "text 1 2"},
      {u"7", "%g", "number 7.0"},
  };
  TScratchFolder folder;
  TRunReport r;
  auto* title = r.AddBand<TvdxReportTitle>(0, 24 * std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    TvdxMemoView* memo = r.AddMemo(title, cases[i].Text, 0, 400, 24 * double(i), 24);
    memo->DisplayFormat()->Kind = fkNumeric;
    memo->DisplayFormat()->FormatStr = cases[i].Format;
    memo->DisplayFormat()->DecimalSeparator = ",";
    memo->DisplayFormat()->ThousandSeparator = ".";
  }
  ASSERT_TRUE(r.Run()) << r.Report.Errors()->Text();
  TvdxBIFFExport xls(nullptr, true);
  SingleSheetSettings(xls);
  r.Export(xls, folder.Path + "memos.xls");
  std::vector<std::string> cells;
  for (const std::string& line : Lines(Probe("fills '" + folder.Path + "memos.xls'")))
    if (!line.starts_with("sheet ")) {
      const size_t kind =
          line.find(line.find(" number ") != std::string::npos ? " number " : " text ");
      cells.push_back(line.substr(kind + 1, line.rfind(' ') - kind - 1));
    }
  ASSERT_EQ(cells.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cells[i], cases[i].Cell) << i;
}

// A missing date prints empty in every format, whatever ConvertNulls (on by default) does to
// missing numbers: no 30/12/1899 appears.
TEST(ReportExportsTest, AMissingDatePrintsEmptyInEveryFormat) {
  TScratchFolder folder;
  TRunReport r;
  ASSERT_TRUE(r.Report.EngineOptions()->ConvertNulls);
  TvdxDBDataset* table =
      r.SetTable({{"Date", ftDate, 0}, {"Amount", ftInteger, 0}}, 6, [](int row, int column) {
        if (row % 3 == 1) return Variant(Null());
        return column == 0 ? VarFromDateTime(EncodeDate(2024, 5, row + 1)) : Variant(row);
      });
  auto* master = r.AddBand<TvdxMasterData>(0, 24);
  master->SetDataSet(table);
  TvdxMemoView* date = r.AddMemo(master, u"[T.\"Date\"]", 0, 200);
  date->DisplayFormat()->Kind = fkDateTime;
  date->DisplayFormat()->FormatStr = "dd/mm/yyyy";
  r.AddMemo(master, u"amount [T.\"Amount\"]", 220, 200);
  ASSERT_TRUE(r.Run()) << r.Report.Errors()->Text();

  TvdxPDFExport pdf(nullptr, true);
  TvdxRTFExport rtf(nullptr, true);
  TvdxBIFFExport xls(nullptr, true);
  SingleSheetSettings(xls);
  struct TCase {
    TvdxCustomExportFilter& Filter;
    const char* File;
    std::function<std::string(const std::string&)> Read;
  };
  const TCase cases[] = {
      {pdf, "dates.pdf",
       [](const std::string& file) { return RunTool("pdftotext '" + file + "' -"); }},
      {rtf, "dates.rtf",
       [&](const std::string&) {
         return RunTool("pdftotext '" + RtfAsPdf(folder.Path, "dates.rtf") + "' -");
       }},
      {xls, "dates.xls", [](const std::string& file) { return Probe("fills '" + file + "'"); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    r.Export(c.Filter, folder.Path + c.File);
    const std::string text = c.Read(folder.Path + c.File);
    for (const char* shown : {"01/05/2024", "03/05/2024", "04/05/2024", "06/05/2024"})
      EXPECT_NE(text.find(shown), std::string::npos) << text;
    EXPECT_EQ(text.find("1899"), std::string::npos) << text;
    // The missing amounts are still 0.
    EXPECT_NE(text.find("amount 0"), std::string::npos) << text;
    EXPECT_NE(text.find("amount 5"), std::string::npos) << text;
  }
}

// A justified memo of two paragraphs: each line but a paragraph's last reaches across the memo,
// the last keeps the spaces of its font in every format, as LibreOffice lays the RTF document
// out too.
TEST(ReportExportsTest, AJustifiedMemoLeavesTheLastLineOfEachParagraphUnstretched) {
  TScratchFolder folder;
  TRunReport r;
  auto* title = r.AddBand<TvdxReportTitle>(0, 120);
  TvdxMemoView* memo = r.AddMemo(
      title,
      u"Primeiro par\u00e1grafo com um texto longo que ocupa mais de uma linha da c\u00e9lula "
      u"justificada e termina logo ali.\r\nSegundo par\u00e1grafo, tamb\u00e9m longo o bastante "
      u"para passar de uma linha, termina aqui.",
      0, 300);
  memo->HAlign = haBlock;
  ASSERT_TRUE(r.Run()) << r.Report.Errors()->Text();

  TvdxPDFExport pdf(nullptr, true);
  TvdxRTFExport rtf(nullptr, true);
  struct TCase {
    TvdxCustomExportFilter& Filter;
    const char* File;
    std::function<std::string(const std::string&)> AsPdf;
  };
  const TCase cases[] = {
      {pdf, "block.pdf", [](const std::string& file) { return file; }},
      {rtf, "block.rtf", [&](const std::string&) { return RtfAsPdf(folder.Path, "block.rtf"); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    r.Export(c.Filter, folder.Path + c.File);
    const std::string said = Probe("gaps '" + c.AsPdf(folder.Path + c.File) + "'");
    const std::vector<std::string> lines = Lines(said);
    std::vector<std::string> lasts;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(lasts), [](const std::string& l) {
      return l.ends_with(" ali.") || l.ends_with(" aqui.");
    });
    ASSERT_EQ(lasts.size(), 2u) << said;
    // A space of a 10-point font is under 3 points wide.
    for (const std::string& line : lasts) EXPECT_LE(std::stoi(line), 4) << line;
  }
}

// A justified memo split between pages in mid-paragraph spreads the last line of its first page
// across the memo, as the paragraph goes on: only the paragraph's own last line keeps the spaces
// of its font, in the PDF and as LibreOffice lays the RTF document out.
TEST(ReportExportsTest, AJustifiedMemoSplitInMidParagraphSpreadsTheLastLineOfThePage) {
  TScratchFolder folder;
  TRunReport r;
  // Room for about three lines below the title on the first page.
  r.AddMemo(r.AddBand<TvdxReportTitle>(0, 1000), u"Spacer", 0, 300, 0, 20);
  auto* body = r.AddBand<TvdxMasterData>(1020, 20);
  body->SetRowCount(1);
  body->AllowSplit = true;
  body->Stretched = true;
  std::u16string paragraph;
  for (int i = 0; i < 12; ++i)
    paragraph += u"o texto justificado chega à margem direita da célula em cada linha ";
  TvdxMemoView* memo = r.AddMemo(body, paragraph + u"e acaba no fim.", 0, 300, 0, 20);
  memo->HAlign = haBlock;
  memo->StretchMode = smActualHeight;
  ASSERT_TRUE(r.Run()) << r.Report.Errors()->Text();
  ASSERT_EQ(r.PageCount(), 2);

  TvdxPDFExport pdf(nullptr, true);
  r.Export(pdf, folder.Path + "split.pdf");
  TvdxRTFExport rtf(nullptr, true);
  r.Export(rtf, folder.Path + "split.rtf");
  for (const std::string& file : {folder.Path + "split.pdf", RtfAsPdf(folder.Path, "split.rtf")}) {
    SCOPED_TRACE(file);
    const std::string said = Probe("ends '" + file + "'");
    // Of the lines of several words, the spread ones end at the memo's right edge, where the
    // rightmost ends; the others more than a few points before it.
    std::vector<std::pair<int, std::string>> lines;
    for (const std::string& line : Lines(said))
      if (std::count(line.begin(), line.end(), ' ') > 1) lines.emplace_back(std::stoi(line), line);
    ASSERT_FALSE(lines.empty()) << said;
    const int edge = std::max_element(lines.begin(), lines.end())->first;
    std::vector<std::string> unspread;
    for (const auto& [end, line] : lines)
      if (end < edge - 5) unspread.push_back(line);
    ASSERT_EQ(unspread.size(), 1u) << said;
    EXPECT_TRUE(unspread[0].ends_with(" fim.")) << said;
  }
}

// A memo that does not wrap its words cuts a line longer than itself at its side: LibreOffice
// shows the RTF document's cell with the line's start on one line and the lines below it, as the
// PDF shows them, rather than wrapping the long line and cutting the lines below at the bottom.
TEST(ReportExportsTest, AMemoThatDoesNotWrapCutsItsLongLinesAtItsSide) {
  TScratchFolder folder;
  TRunReport r;
  auto* title = r.AddBand<TvdxReportTitle>(0, 60);
  TvdxMemoView* memo =
      r.AddMemo(title, u"Uma linha longa demais para caber na largura do memo\r\nSegunda linha", 0,
                120, 0, 40);
  memo->WordWrap = false;
  ASSERT_TRUE(r.Run()) << r.Report.Errors()->Text();

  TvdxRTFExport rtf(nullptr, true);
  r.Export(rtf, folder.Path + "nowrap.rtf");
  std::vector<std::string> lines =
      Lines(RunTool("pdftotext '" + RtfAsPdf(folder.Path, "nowrap.rtf") + "' -"));
  std::erase_if(lines, [](const std::string& line) {
    return line.find_first_not_of(" \f") == std::string::npos;
  });
  ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
  EXPECT_TRUE(lines[0].starts_with("Uma linha")) << lines[0];
  EXPECT_TRUE(
      std::string("Uma linha longa demais para caber na largura do memo").starts_with(lines[0]))
      << lines[0];
  EXPECT_EQ(lines[1], "Segunda linha");
}

// A filled ellipse fills only itself: the corners of its box stay white in every format, its
// centre takes its colour.
TEST(ReportExportsTest, AFilledEllipseLeavesTheCornersOfItsBoxWhite) {
  TScratchFolder folder;
  TRunReport r;
  auto* title = r.AddBand<TvdxReportTitle>(0, 160);
  auto* ellipse = new TvdxShapeView(title);
  ellipse->CreateUniqueName();
  ellipse->Shape = skEllipse;
  ellipse->Color = 0x00FFFF00;
  ellipse->SetBounds(100, 20, 200, 100);
  ASSERT_TRUE(r.Run()) << r.Report.Errors()->Text();

  // In points from the page's corner, past its margin of 10 mm: the box's top left corner
  // 4 points in, then the centre.
  const std::string points = " 107,47 178,81";
  TvdxPDFExport pdf(nullptr, true);
  TvdxRTFExport rtf(nullptr, true);
  r.Export(pdf, folder.Path + "ellipse.pdf");
  EXPECT_EQ(Probe("pixels '" + folder.Path + "ellipse.pdf'" + points), "ffffff\n00ffff\n");
  r.Export(rtf, folder.Path + "ellipse.rtf");
  EXPECT_EQ(Probe("pixels '" + RtfAsPdf(folder.Path, "ellipse.rtf") + "'" + points),
            "ffffff\n00ffff\n");
}

// Barcodes reach the RTF document and the workbook as pictures every module of which is a whole
// number of pixels, so that a scanner (zbarimg) reads each of them, also on the RTF document's
// page as LibreOffice lays it out.
TEST(ReportExportsTest, EveryBarcodeOfTheRtfDocumentAndTheWorkbookScans) {
  struct TCase {
    TvdxBarcodeType Type;
    const char* Text;
    bool Checksum;
    double Zoom;
    const char* Decoded;
  };
  const TCase cases[] = {
      {bcCodeEAN13, "590123412345", true, 1.5, "EAN-13:5901234123457"},
      {bcCodeEAN13, "123456789012", true, 1, "EAN-13:1234567890128"},
      {bcCode39, "CODE 39", false, 1.5, "CODE-39:CODE 39"},
      {bcCode39, "ZOOM 2", false, 2, "CODE-39:ZOOM 2"},
      {bcCode_2_5_interleaved, "1234567", true, 1.5, "I2/5:12345670"},
      {bcCode128B, "Code 128", false, 1.5, "CODE-128:Code 128"},
      {bcCode128C, "12345678", false, 1.25, "CODE-128:12345678"},
  };
  TScratchFolder folder;
  TRunReport r;
  auto* title = r.AddBand<TvdxReportTitle>(0, 80 * std::size(cases));
  std::vector<std::string> expected;
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto* view = new TvdxBarCodeView(title);
    view->CreateUniqueName();
    view->SetBounds(20, 80 * double(i) + 10, 200, 60);
    view->BarType = cases[i].Type;
    view->Text = cases[i].Text;
    view->CalcCheckSum = cases[i].Checksum;
    view->Zoom = cases[i].Zoom;
    expected.push_back(cases[i].Decoded);
  }
  std::sort(expected.begin(), expected.end());
  ASSERT_TRUE(r.Run()) << r.Report.Errors()->Text();

  TvdxRTFExport rtf(nullptr, true);
  TvdxBIFFExport xls(nullptr, true);
  SingleSheetSettings(xls);
  for (const auto& [filter, file] :
       {std::pair<TvdxCustomExportFilter*, std::string>{&rtf, "codes.rtf"}, {&xls, "codes.xls"}}) {
    SCOPED_TRACE(file);
    r.Export(*filter, folder.Path + file);
    const std::string pictures = folder.Path + file + ".pictures/";
    std::filesystem::create_directory(pictures);
    ASSERT_EQ(Probe("pictures '" + folder.Path + file + "' '" + pictures + "'"),
              std::to_string(std::size(cases)) + "\n");
    std::vector<std::string> decoded;
    for (size_t i = 0; i < std::size(cases); ++i) {
      std::string said =
          RunTool("(zbarimg -q '" + pictures + std::to_string(i) + ".png' 2>/dev/null)");
      while (!said.empty() && said.back() == '\n') said.pop_back();
      decoded.push_back(said);
    }
    std::sort(decoded.begin(), decoded.end());
    EXPECT_EQ(decoded, expected);
  }
  // And as LibreOffice lays the document out: each picture at its cell's size, none cut off.
  const std::string page = folder.Path + "codes-page";
  RunTool("pdftoppm -r 300 -png '" + RtfAsPdf(folder.Path, "codes.rtf") + "' '" + page + "'");
  std::vector<std::string> laidOut =
      Lines(RunTool("(zbarimg -q '" + page + "-1.png' 2>/dev/null)"));
  std::sort(laidOut.begin(), laidOut.end());
  EXPECT_EQ(laidOut, expected);
}

// Black on white, the pictures of a rotated memo and of a barcode with its text stay black and
// white as LibreOffice shows the RTF document and the workbook: the smoothed edges of their
// texts and bars take no colour of the transparent parts' key.
TEST(ReportExportsTest, PicturesOfTextsShowNoColourAtTheirEdges) {
  TScratchFolder folder;
  TRunReport r;
  auto* title = r.AddBand<TvdxReportTitle>(0, 240);
  TvdxMemoView* rotated = r.AddMemo(title, u"Rotated text 123", 20, 60, 20, 200);
  rotated->SetRotation(90);
  rotated->Font()->SetSize(14);
  auto* code = new TvdxBarCodeView(title);
  code->CreateUniqueName();
  code->SetBounds(120, 20, 200, 60);
  code->BarType = bcCode39;
  code->Text = "EDGES 39";
  ASSERT_TRUE(r.Run()) << r.Report.Errors()->Text();

  TvdxRTFExport rtf(nullptr, true);
  r.Export(rtf, folder.Path + "edges.rtf");
  TvdxBIFFExport xls(nullptr, true);
  SingleSheetSettings(xls);
  r.Export(xls, folder.Path + "edges-sheet.xls");
  for (const std::string& pdf : RtfsAsPdfs(folder.Path, {"edges.rtf", "edges-sheet.xls"})) {
    SCOPED_TRACE(pdf);
    std::istringstream said(Probe("inks '" + pdf + "' 0,0,595,842"));
    int dark = 0, tint = 255;
    said >> dark >> tint;
    EXPECT_GT(dark, 0);
    EXPECT_LE(tint, 12);
  }
}

// A memo turned up starts at the bottom of its cell, one turned down at the top, in the PDF and
// in the workbook as LibreOffice shows it: of a memo at the band's top and one at its bottom,
// the turned text lies nearer the one where it starts.
TEST(ReportExportsTest, ATurnedMemoStartsAtTheSideItsTurnLeadsTo) {
  TScratchFolder folder;
  TRunReport r;
  auto* title = r.AddBand<TvdxReportTitle>(0, 200);
  r.AddMemo(title, u"High", 0, 100, 0, 20);
  r.AddMemo(title, u"Low", 0, 100, 180, 20);
  r.AddMemo(title, u"Up", 120, 40, 0, 200)->SetRotation(90);
  r.AddMemo(title, u"Down", 180, 40, 0, 200)->SetRotation(270);
  ASSERT_TRUE(r.Run()) << r.Report.Errors()->Text();

  TvdxPDFExport pdf(nullptr, true);
  r.Export(pdf, folder.Path + "turned.pdf");
  TvdxBIFFExport xls(nullptr, true);
  SingleSheetSettings(xls);
  r.Export(xls, folder.Path + "turned-sheet.xls");
  for (const std::string& file :
       {folder.Path + "turned.pdf", RtfAsPdf(folder.Path, "turned-sheet.xls")}) {
    SCOPED_TRACE(file);
    const std::string said = Probe("words '" + file + "'");
    std::map<std::string, double> middles;
    std::istringstream words(said);
    double left, top, right, bottom;
    for (std::string word; words >> left >> top >> right >> bottom >> word;)
      middles[word] = (top + bottom) / 2;
    ASSERT_EQ(middles.size(), 4u) << said;
    const auto nearer = [&](const std::string& word) {
      return std::abs(middles[word] - middles["Low"]) < std::abs(middles[word] - middles["High"])
                 ? "Low"
                 : "High";
    };
    EXPECT_STREQ(nearer("Up"), "Low") << said;
    EXPECT_STREQ(nearer("Down"), "High") << said;
  }
}

// A memo grown over three pages past an object that overlaps it by one pixel, the object kept
// where it was: LibreOffice shows every line of the memo in the RTF document, and the object.
TEST(ReportExportsTest, AGrownMemoShowsEveryLineBesideAnObjectOverlappingIt) {
  struct TCase {
    const char* Name;
    double Left, Top;
  };
  // The memo lies at 0,20, 300 wide and 20 high before it grows; the object is 100 x 20.
  const TCase cases[] = {
      {"overlapping the memo's bottom", 0, 39},
      {"overlapping its right side from below its top", 299, 30},
  };
  TScratchFolder folder;
  std::vector<std::string> rtfs;
  std::u16string text;
  for (int i = 1; i <= 150; ++i)
    text += (i > 1 ? u"\r\n" : u"") + AnsiToWide("line " + std::to_string(i));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRunReport r;
    auto* body = r.AddBand<TvdxMasterData>(0, 60);
    body->SetRowCount(1);
    body->AllowSplit = true;
    body->Stretched = true;
    r.AddMemo(body, text, 0, 300, 20, 20)->StretchMode = smActualHeight;
    r.AddMemo(body, u"other", c.Left, 100, c.Top, 20);
    ASSERT_TRUE(r.Run()) << r.Report.Errors()->Text();
    ASSERT_EQ(r.PageCount(), 3);
    TvdxRTFExport rtf(nullptr, true);
    rtfs.push_back("grown" + std::to_string(rtfs.size()) + ".rtf");
    r.Export(rtf, folder.Path + rtfs.back());
  }
  const std::vector<std::string> pdfs = RtfsAsPdfs(folder.Path, rtfs);
  std::vector<std::string> expected = {"other"};
  for (int i = 1; i <= 150; ++i) expected.push_back("line " + std::to_string(i));
  std::sort(expected.begin(), expected.end());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Name);
    std::vector<std::string> shown = Lines(RunTool("pdftotext '" + pdfs[i] + "' -"));
    std::erase_if(shown, [](const std::string& line) {
      return line.find_first_not_of(" \f") == std::string::npos;
    });
    for (std::string& line : shown) std::erase(line, '\f');
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected);
  }
}

}  // namespace
