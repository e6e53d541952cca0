// The report tests' fixture: reports and their controls owned by one owner, bands with labels,
// and records served through OnNeedData.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "banded/RLPrinters.h"
#include "banded/RLReport.h"
#include "support/TestPrintServer.h"

namespace report_test {

// Reports and their controls owned by one owner; runs show no progress window unless a test
// turns it on. A private folder takes the files written.
class Report : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "report-XXXXXX").string();
    Folder = mkdtemp(pattern.data());
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  banded::TRLReport& NewReport() {
    auto* report = new banded::TRLReport(&Owner);
    report->SetShowProgress(false);
    return *report;
  }

  // A band of that type on report, below the bands already there, with a label showing text
  // (none for an empty text).
  banded::TRLBand& AddBand(banded::TRLCustomReport& report, banded::TRLBandType type, int height,
                           const std::string& text = "") {
    auto* band = new banded::TRLBand(&Owner);
    band->SetTop(report.ControlCount() * 1000);
    band->SetBandType(type);
    band->SetParent(&report);
    band->SetHeight(height);
    if (!text.empty()) AddLabel(*band, text);
    return *band;
  }

  banded::TRLLabel& AddLabel(banded::TRLCustomControl& parent, const std::string& text) {
    auto* label = new banded::TRLLabel(&Owner);
    label->SetParent(&parent);
    label->SetCaption(text);
    return *label;
  }

  std::string Path(const std::string& name) const { return Folder + "/" + name; }

  std::string Folder;
  TComponent Owner{nullptr};
};

// Records served through OnNeedData: count records, numbered from 1 in RecNo.
inline void ServeRecords(banded::TRLCustomReport& report, int count) {
  auto served = std::make_shared<int>(0);
  report.OnNeedData = [served, count](TObject*, bool& more) { more = ++*served <= count; };
}

// The jobs of the test print server's PDF queue that carry the title.
inline int JobsTitled(const std::string& title) {
  const std::vector<TTestPrintJob> jobs = TestPrintJobs("pdf");
  return int(
      std::count_if(jobs.begin(), jobs.end(), [&](const auto& j) { return j.Title == title; }));
}

// Reports printed to the private print server's first queue; skipped outside the CTest entry
// that starts the server.
class BandedPrintingReport : public Report {
protected:
  void SetUp() override {
    const char* dir = std::getenv("QUELVIMO_CUPS_TEST_DIR");
    if (!dir || !UseTestPrintServer(dir))
      GTEST_SKIP() << "no test print server: run banded_printing_tests";
    Report::SetUp();
    banded::RLPrinter().Refresh();
    banded::RLPrinter().SetPrinterIndex(0);
  }
};

}  // namespace report_test
