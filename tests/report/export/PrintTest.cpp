// Reports printed through the PDF export, which the export library makes the writer of pages
// printed one per sheet, on the private print server of the printing tests' CTest fixture: what
// the server's queue "pdf" passes on is read back with poppler and set beside the same report
// exported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PdfTestTools.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Files.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxVariables.h"
#include "support/InstalledPrinters.h"
#include "support/TestPrintServer.h"

using namespace report;

namespace {

const std::string PrintServerDir = QUELVIMO_CUPS_TEST_DIR;
const std::string PrintedFile = PrintServerDir + "/out/pdf.out";

// pdftotext's text of a PDF file, page by page.
std::string TextOf(const std::string& pdf) { return RunTool("pdftotext '" + pdf + "' -"); }

// The "Page n size" lines of pdfinfo without their unit, one per page.
std::string PageSizes(const std::string& pdf) {
  std::string sizes;
  std::istringstream info(RunTool("pdfinfo -f 1 -l 99 '" + pdf + "'"));
  for (std::string line; std::getline(info, line);)
    if (line.rfind("Page ", 0) == 0 && line.find(" size:") != std::string::npos)
      sizes += line.substr(0, line.find(" pts")) + "\n";
  return sizes;
}

// The print files the printer layer leaves in the temporary folder.
int PrintFilesLeft() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(GetTempDir()))
    if (entry.path().filename().string().rfind("quelvimo-print-", 0) == 0) count++;
  return count;
}

class PrintThroughPdfTest : public PdfTest {
protected:
  static inline bool HasServer = false;
  static void SetUpTestSuite() { HasServer = UseTestPrintServer(PrintServerDir); }
  void SetUp() override {
    if (!HasServer) GTEST_SKIP() << "no test print server: run through ctest, which starts it";
    TvdxPrinters listed;
    Installed.emplace(std::move(listed.PrinterObjects), true);
    ASSERT_EQ(Pdf().PrinterName, "pdf");
    R.Report.PrintOptions()->ShowDialog = false;
  }

  TvdxPrinter& Pdf() { return dynamic_cast<TvdxPrinter&>(*GlobalPrinters().PrinterAt(0)); }

  // Page n of a template of paper (and orientation) holds the memo text with n for "#", a black
  // bar n inches long 150 pixels down and a black square picture.
  void BuildPages(const std::vector<std::pair<int, TPrinterOrientation>>& papers,
                  const std::u16string& text = u"Page #", TvdxDuplexMode duplex = dmNone) {
    TBitmap square;
    square.SetSize(16, 16);
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) square.SetPixel(x, y, clBlack);
    std::vector<std::pair<TvdxReportPage*, TvdxMasterData*>> templates;
    for (size_t i = 0; i < papers.size(); i++) {
      TvdxReportPage& page = PdfPage(R);
      page.SetOrientation(papers[i].second);
      page.SetPaperSize(papers[i].first);
      page.Duplex = duplex;
      auto& band = R.AddBand<TvdxMasterData>(page, 0, 300);
      std::u16string memo = text;
      memo.replace(memo.rfind(u'#'), 1, 1, char16_t('1' + i));
      R.AddMemo(band, 0, 0, 300, 20, memo);
      R.AddShape(band, 0, 150, 96.0 * double(i + 1), 48, skRectangle).Color = clBlack;
      R.AddPicture(band, 400, 150, 48, 48, square);
      templates.emplace_back(&page, &band);
    }
    R.Begin();
    for (const auto& [page, band] : templates) {
      R.NewPage(*page);
      R.Show(*band, 0);
    }
    R.End();
  }

  std::optional<TInstalledPrinters> Installed;
};

// Pages printed one per sheet arrive as one job of their PDF export: the same text, the same
// papers, the bars and pictures drawn where the export draws them, the report's name as title.
TEST_F(PrintThroughPdfTest, APrintedReportIsItsPdfExportOnTheServer) {
  BuildPages({{DMPAPER_A4, poPortrait}, {DMPAPER_A4, poPortrait}, {DMPAPER_A4, poPortrait}});
  R.Report.ReportOptions()->Name = "Three pages";
  const std::string exported = ExportToFile();
  ASSERT_TRUE(R.Pages.Print());
  ASSERT_EQ(Pdf().SentJobs.size(), 1u);
  ASSERT_EQ(WaitForTestPrintJob("pdf", Pdf().SentJobs[0]), "");

  EXPECT_EQ(TextOf(PrintedFile), "Page 1\n\n\fPage 2\n\n\fPage 3\n\n\f");
  EXPECT_EQ(TextOf(PrintedFile), TextOf(exported));
  EXPECT_EQ(PageSizes(PrintedFile),
            "Page    1 size:  595 x 842\nPage    2 size:  595 x 842\nPage    3 size:  595 x 842\n");
  EXPECT_NE(RunTool("pdfinfo '" + PrintedFile + "'").find("Title:           Three pages"),
            std::string::npos);
  for (int n = 1; n <= 3; n++) {
    // At 10 dpi the bar starts at the paper's edge, the square 400 pixels (42 dots) in.
    EXPECT_NEAR(DarkRunOnRow(PrintedFile, n, 18), 10 * n, 1) << n;
    EXPECT_EQ(DarkRunOnRow(PrintedFile, n, 18), DarkRunOnRow(exported, n, 18)) << n;
  }
  EXPECT_EQ(PrintFilesLeft(), 0);
}

// The page's background picture is printed as the printer draws it: only when printable.
TEST_F(PrintThroughPdfTest, ThePagesBackgroundPictureIsPrintedOnlyWhenPrintable) {
  TBitmap black;
  black.SetSize(8, 8);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) black.SetPixel(x, y, clBlack);
  TPicture background;
  background.SetGraphic(&black);
  std::vector<TvdxReportPage*> pages;
  for (const bool printable : {true, false}) {
    pages.push_back(&PdfPage(R));
    pages.back()->SetBackPicture(&background);
    pages.back()->BackPicturePrintable = printable;
  }
  R.Begin();
  for (TvdxReportPage* page : pages) R.NewPage(*page);
  R.End();
  ASSERT_TRUE(R.Pages.Print());
  ASSERT_EQ(WaitForTestPrintJob("pdf", Pdf().SentJobs.back()), "");
  // A row across the page is the background's black or the paper's white.
  EXPECT_GT(DarkRunOnRow(PrintedFile, 1, 80), 70);
  EXPECT_EQ(DarkRunOnRow(PrintedFile, 2, 80), 0);
}

// Each copy of a collated print is written again with its own copy name, its pages read back
// from the file cache once more, and in duplex each copy starts on a sheet of its own: an odd copy
// ends with a blank page.
TEST_F(PrintThroughPdfTest, CollatedCopiesAreWrittenEachWithItsNameOnSheetsOfTheirOwn) {
  R.Report.EngineOptions()->UseFileCache = true;
  GlobalVariables().SetVariables("CopyName1", Variant(u"Original"));
  GlobalVariables().SetVariables("CopyName2", Variant(u"Duplicate"));
  BuildPages({{DMPAPER_A4, poPortrait}, {DMPAPER_A4, poPortrait}, {DMPAPER_A4, poPortrait}},
             u"[COPYNAME#] #", dmVertical);
  R.Report.PrintOptions()->Copies = 2;
  R.Report.PrintOptions()->Collate = true;
  ASSERT_TRUE(R.Pages.Print());
  ASSERT_EQ(Pdf().SentJobs.size(), 1u);
  ASSERT_EQ(WaitForTestPrintJob("pdf", Pdf().SentJobs[0]), "");
  EXPECT_EQ(TextOf(PrintedFile),
            "Original 1\n\n\fOriginal 2\n\n\fOriginal 3\n\n\f\f"
            "Duplicate 1\n\n\fDuplicate 2\n\n\fDuplicate 3\n\n\f\f");
  EXPECT_NE(PageSizes(PrintedFile).find("Page    8 size:  595 x 842"), std::string::npos)
      << PageSizes(PrintedFile);
  GlobalVariables().SetVariables("CopyName1", Variant());
  GlobalVariables().SetVariables("CopyName2", Variant());
}

// A job is sent when the next page's settings differ, after that page was taken: each job is read
// back then, before the next one overwrites the server's output.
TEST_F(PrintThroughPdfTest, EachChangeOfPaperOrOrientationIsAJobOfItsOwn) {
  BuildPages({{DMPAPER_A4, poPortrait},
              {DMPAPER_A5, poPortrait},
              {DMPAPER_A5, poLandscape},
              {DMPAPER_A5, poLandscape}});
  std::vector<std::string> jobs;
  const auto readJob = [&] {
    ASSERT_EQ(WaitForTestPrintJob("pdf", Pdf().SentJobs.back()), "");
    jobs.push_back(PageSizes(PrintedFile) + TextOf(PrintedFile));
  };
  R.Report.OnPrintPage = [&](TvdxPage*, int) {
    if (Pdf().SentJobs.size() > jobs.size()) readJob();
  };
  ASSERT_TRUE(R.Pages.Print());
  ASSERT_EQ(Pdf().SentJobs.size(), 3u);
  readJob();
  EXPECT_EQ(
      jobs,
      (std::vector<std::string>{
          "Page    1 size:  595 x 842\nPage 1\n\n\f", "Page    1 size:  420 x 595\nPage 2\n\n\f",
          "Page    1 size:  420 x 595\nPage    2 size:  420 x 595\nPage 3\n\n\fPage 4\n\n\f"}));
}

// Printing into a file writes the whole print there as one document and sends nothing; a print
// stopped half-way leaves neither a file nor a job nor a print file behind.
TEST_F(PrintThroughPdfTest, AFileTakesTheWholePrintAndAStoppedPrintLeavesNothing) {
  BuildPages({{DMPAPER_A4, poPortrait}, {DMPAPER_A5, poLandscape}});
  const size_t before = TestPrintJobs("pdf").size();
  const std::string file = Folder.Path + "printed.pdf";
  R.Report.PrintOptions()->PrintToFileName = file;
  ASSERT_TRUE(R.Pages.Print());
  EXPECT_TRUE(Pdf().SentJobs.empty());
  EXPECT_EQ(TextOf(file), "Page 1\n\n\fPage 2\n\n\f");
  EXPECT_EQ(PageSizes(file), "Page    1 size:  595.5 x 842.25\nPage    2 size:  595.5 x 419.25\n");

  const std::string stopped = Folder.Path + "stopped.pdf";
  R.Report.PrintOptions()->PrintToFileName = stopped;
  R.Report.OnPrintPage = [&](TvdxPage*, int) { R.Report.SetTerminated(true); };
  ASSERT_TRUE(R.Pages.Print());
  EXPECT_FALSE(FileExists(stopped));
  R.Report.PrintOptions()->PrintToFileName.clear();
  ASSERT_TRUE(R.Pages.Print());
  EXPECT_TRUE(Pdf().SentJobs.empty());
  EXPECT_EQ(TestPrintJobs("pdf").size(), before);
  EXPECT_EQ(PrintFilesLeft(), 0);
}

}  // namespace
