// The printer wrapper and the print filter against the private print server of
// tests/platform/printing (CTest entry banded_printing_tests, which names its folder in
// QUELVIMO_CUPS_TEST_DIR). Printed jobs are checked on the documents the server spooled, read by
// pdfinfo; elsewhere these tests are skipped.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BandedTestPrinting.h"
#include "BandedTestWorkers.h"
#include "banded/RLConsts.h"
#include "banded/RLMetaFile.h"
#include "banded/RLModules.h"
#include "banded/RLPrinters.h"
#include "banded/RLSpoolFilter.h"
#include "banded/RLUtils.h"
#include "support/TestPrintServer.h"
#include "support/TestTools.h"

using namespace banded;

namespace banded_printing_test {

struct TPageSize {
  double Width = 0;
  double Height = 0;
};

// The page sizes in points of the document the server spooled for a job.
std::vector<TPageSize> SpooledPages(int job) {
  char name[32];
  std::snprintf(name, sizeof name, "/spool/d%05d-001", job);
  const std::string info = RunTool("pdfinfo -f 1 -l 99 '" + ServerDir + name + "'");
  std::vector<TPageSize> pages;
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    TPageSize size;
    const size_t at = line.find(" size:");
    if (line.rfind("Page ", 0) == 0 && at != std::string::npos &&
        std::sscanf(line.c_str() + at, " size: %lf x %lf", &size.Width, &size.Height) == 2)
      pages.push_back(size);
  }
  return pages;
}

void ExpectPageSize(const TPageSize& page, double widthMm, double heightMm) {
  EXPECT_NEAR(page.Width, widthMm / 25.4 * 72, 0.5);
  EXPECT_NEAR(page.Height, heightMm / 25.4 * 72, 0.5);
}

using BandedPrintingWrapper = BandedPrinting;

TEST_F(BandedPrintingWrapper, ListsThePrintersAsNameAndPort) {
  TRLPrinterWrapper& printer = RLPrinter();
  EXPECT_EQ(printer.Printers(),
            (std::vector<std::string>{"pdf|file://" + ServerDir + "/out/pdf.out",
                                      "raw|testfile:" + ServerDir + "/out/raw.out"}));
  EXPECT_EQ(printer.PrinterNames(1), "raw");
  EXPECT_EQ(printer.PrinterPorts(1), "testfile:" + ServerDir + "/out/raw.out");
  try {
    printer.PrinterPorts(2);
    ADD_FAILURE() << "no exception";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (2)");
  }
  printer.SetPrinterIndex(7);
  EXPECT_EQ(printer.PrinterIndex(), 0);
}

TEST_F(BandedPrintingWrapper, TakesTheDefaultPrinterElseTheFirst) {
  ForgetSelection();
  setenv("LPDEST", "raw", 1);
  EXPECT_EQ(RLPrinter().PrinterName(), "raw");
  unsetenv("LPDEST");
  ForgetSelection();
  EXPECT_EQ(RLPrinter().PrinterName(), "pdf");
  EXPECT_EQ(RLPrinter().PrinterIndex(), 0);
}

TEST_F(BandedPrintingWrapper, PaperSizesBecomePaperCodesOrCustomSizesInTenths) {
  TRLPrinterWrapper& printer = RLPrinter();
  struct TCase {
    const char* Name;
    bool Landscape;
    double Width, Height;
    int Code, PaperWidth, PaperLength, Orientation;
  } cases[] = {
      {"A4", false, 210, 297, DMPAPER_A4, 0, 0, DMORIENT_PORTRAIT},
      {"A4 within 0.01 mm", false, 210.004, 297.004, DMPAPER_A4, 0, 0, DMORIENT_PORTRAIT},
      {"A4 landscape", true, 210, 297, DMPAPER_A4, 0, 0, DMORIENT_LANDSCAPE},
      {"custom", false, 100, 150, DMPAPER_USER, 1000, 1500, DMORIENT_PORTRAIT},
      {"custom without width keeps the width", false, 0, 120, DMPAPER_USER, 1000, 1200,
       DMORIENT_PORTRAIT},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    printer.SetPaperSize(c.Landscape, false, c.Height, c.Width);
    const TDeviceMode& mode = printer.DeviceMode();
    EXPECT_EQ(mode.PaperSize, c.Code);
    EXPECT_EQ(mode.PaperWidth, c.PaperWidth);
    EXPECT_EQ(mode.PaperLength, c.PaperLength);
    EXPECT_EQ(mode.Orientation, c.Orientation);
  }
}

TEST_F(BandedPrintingWrapper, AJobEndsWithThePrintersDefaultsBack) {
  TRLPrinterWrapper& printer = RLPrinter();
  printer.SetCopies(0);
  EXPECT_EQ(printer.Copies(), 1);
  printer.SetCopies(3);
  printer.SetPaperSize(false, false, 150, 100);
  TRLPrinterMetrics m;
  printer.LoadMetrics(m);
  EXPECT_EQ(m.DpiY, 600);
  EXPECT_EQ(m.PhysicalWidth, 2362);
  EXPECT_EQ(m.PhysicalHeight, 3543);
  printer.SetJobTitle("Banded defaults back");
  printer.BeginDoc();
  EXPECT_THROW(printer.BeginDoc(), EPrinter);
  printer.Canvas().Rectangle(0, 0, 100, 100);
  printer.EndDoc();
  EXPECT_EQ(JobsTitled("Banded defaults back").size(), 1u);
  EXPECT_EQ(printer.Copies(), 1);
  EXPECT_EQ(printer.DeviceMode().PaperSize, DMPAPER_A4);
}

TEST_F(BandedPrintingJobs, TwoA4PagesArriveAsOneJobOfTwoA4Pages) {
  Store->SetPaperWidth(210);
  Store->SetPaperHeight(297);
  Store->AddSurface(Page(210, 297));
  Store->AddSurface(Page(210, 297));
  Print("Banded two A4 pages");
  EXPECT_EQ(DefaultPrintFilter()->PrintRect(), (TRect{-100, -100, 4861, 6916}));
  std::vector<int> jobs = JobsTitled("Banded two A4 pages");
  ASSERT_EQ(jobs.size(), 1u);
  std::vector<TPageSize> pages = SpooledPages(jobs[0]);
  ASSERT_EQ(pages.size(), 2u);
  for (const TPageSize& page : pages) ExpectPageSize(page, 210, 297);
}

TEST_F(BandedPrintingJobs, ACustomPagePrintsAtItsSize) {
  Store->SetPaperWidth(100);
  Store->SetPaperHeight(150);
  Store->AddSurface(Page(100, 150));
  Print("Banded custom page");
  std::vector<int> jobs = JobsTitled("Banded custom page");
  ASSERT_EQ(jobs.size(), 1u);
  std::vector<TPageSize> pages = SpooledPages(jobs[0]);
  ASSERT_EQ(pages.size(), 1u);
  ExpectPageSize(pages[0], 100, 150);
}

TEST_F(BandedPrintingJobs, AnotherPaperStartsAnotherJobWithoutABlankSheetInTheFirst) {
  Store->SetPaperWidth(210);
  Store->SetPaperHeight(297);
  Store->AddSurface(Page(210, 297));
  Store->AddSurface(Page(148, 210));
  Store->AddSurface(Page(148, 210));
  Print("Banded two papers");
  std::vector<int> jobs = JobsTitled("Banded two papers");
  ASSERT_EQ(jobs.size(), 2u);
  std::vector<TPageSize> first = SpooledPages(jobs[0]), second = SpooledPages(jobs[1]);
  ASSERT_EQ(first.size(), 1u);
  ExpectPageSize(first[0], 210, 297);
  ASSERT_EQ(second.size(), 2u);
  for (const TPageSize& page : second) ExpectPageSize(page, 148, 210);
}

TEST_F(BandedPrintingJobs, APrintInBackgroundReachesTheServerFromItsWorkerThread) {
  Store->SetPaperWidth(210);
  Store->SetPaperHeight(297);
  Store->AddSurface(Page(210, 297));
  DefaultPrintFilter()->SetBackgroundMode(true);
  Print("Banded in background");
  const bool ended = banded_test_workers::PumpMainThreadUntil(
      [] { return !DefaultPrintFilter()->Running(); }, PrintServerPatience);
  DefaultPrintFilter()->SetBackgroundMode(false);
  ASSERT_TRUE(ended) << "waited " << PrintServerPatience.count()
                     << " s for the print filter's worker to hand the job over; "
                     << DescribeTestPrintQueue("pdf");
  std::vector<int> jobs = JobsTitled("Banded in background");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(SpooledPages(jobs[0]).size(), 1u);
}

}  // namespace banded_printing_test
