// What the printing tests share: the private print server of tests/platform/printing (CTest
// entries that name its folder in QUELVIMO_CUPS_TEST_DIR; elsewhere the tests are skipped), the
// jobs it holds, and pages printed through the default print filter.
#pragma once

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "banded/RLMetaFile.h"
#include "banded/RLModules.h"
#include "banded/RLPrinters.h"
#include "banded/RLSpoolFilter.h"
#include "support/TestPrintServer.h"

namespace banded_printing_test {

inline std::string ServerDir;

// The ids of the PDF queue's jobs with this title, oldest first.
inline std::vector<int> JobsTitled(const std::string& title) {
  std::vector<int> ids;
  for (const TTestPrintJob& job : TestPrintJobs("pdf"))
    if (job.Title == title) ids.push_back(job.Id);
  return ids;
}

class BandedPrinting : public ::testing::Test {
protected:
  void SetUp() override {
    const char* dir = std::getenv("QUELVIMO_CUPS_TEST_DIR");
    if (!dir || !UseTestPrintServer(dir))
      GTEST_SKIP() << "no test print server: run banded_printing_tests";
    ServerDir = dir;
    banded::RLPrinter().Refresh();
    banded::RLPrinter().SetPrinterIndex(0);
  }

  // Clears the wrapper's selection, so that the next use looks for the default printer.
  static void ForgetSelection() {
    cupsSetServer("127.0.0.1:1");
    banded::RLPrinter().Refresh();
    cupsSetServer(nullptr);
    banded::RLPrinter().Refresh();
  }
};

// Pages of the size given in millimetres, each with a frame so that it is not empty.
inline std::unique_ptr<banded::TRLGraphicSurface> Page(double width, double height) {
  auto page = std::make_unique<banded::TRLGraphicSurface>();
  page->SetWidth(int(std::lround(width * 96 / 25.4)));
  page->SetHeight(int(std::lround(height * 96 / 25.4)));
  page->SetPaperWidth(width);
  page->SetPaperHeight(height);
  page->SetOrientation(1);
  page->NewObject<banded::TRLRectangleObject>().BoundsRect = TRect{20, 20, 200, 100};
  return page;
}

class BandedPrintingJobs : public BandedPrinting {
protected:
  // Prints the store's pages through the default print filter under title.
  void Print(const std::string& title) {
    banded::TRLSpoolFilter* filter = banded::DefaultPrintFilter();
    filter->SetShowProgress(false);
    filter->SetPages(Store);
    filter->SetFirstPage(1);
    filter->SetLastPage(0);
    banded::RLPrinter().SetJobTitle(title);
    filter->Run();
  }

  TComponent Owner{nullptr};
  banded::TRLGraphicStorage* Store = new banded::TRLGraphicStorage(&Owner);
};

}  // namespace banded_printing_test
