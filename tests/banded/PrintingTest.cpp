// The printer wrapper, the print filter and the print dialog against the private print server
// of tests/platform/printing (CTest entry banded_printing_tests, which names its folder in
// QUELVIMO_CUPS_TEST_DIR). Printed jobs are checked on the documents the server spooled, read by
// pdfinfo; elsewhere these tests are skipped.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BandedTestWorkers.h"
#include "banded/RLConsts.h"
#include "banded/RLMetaFile.h"
#include "banded/RLPrintDialog.h"
#include "banded/RLPrinters.h"
#include "banded/RLModules.h"
#include "banded/RLSpoolFilter.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Canvas.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "support/TestPrintServer.h"
#include "support/TestTools.h"
#include "support/UiDouble.h"

namespace banded_printing_test {

std::string ServerDir;

// The ids of the PDF queue's jobs with this title, oldest first.
std::vector<int> JobsTitled(const std::string& title) {
  std::vector<int> ids;
  for (const TTestPrintJob& job : TestPrintJobs("pdf"))
    if (job.Title == title) ids.push_back(job.Id);
  return ids;
}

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

class BandedPrinting : public ::testing::Test {
protected:
  void SetUp() override {
    const char* dir = std::getenv("QUELVIMO_CUPS_TEST_DIR");
    if (!dir || !UseTestPrintServer(dir))
      GTEST_SKIP() << "no test print server: run banded_printing_tests";
    ServerDir = dir;
    RLPrinter().Refresh();
    RLPrinter().SetPrinterIndex(0);
  }

  // Clears the wrapper's selection, so that the next use looks for the default printer.
  static void ForgetSelection() {
    cupsSetServer("127.0.0.1:1");
    RLPrinter().Refresh();
    cupsSetServer(nullptr);
    RLPrinter().Refresh();
  }
};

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

// Pages of the size given in millimetres, each with a frame so that it is not empty.
std::unique_ptr<TRLGraphicSurface> Page(double width, double height) {
  auto page = std::make_unique<TRLGraphicSurface>();
  page->SetWidth(int(std::lround(width * 96 / 25.4)));
  page->SetHeight(int(std::lround(height * 96 / 25.4)));
  page->SetPaperWidth(width);
  page->SetPaperHeight(height);
  page->SetOrientation(1);
  page->NewObject<TRLRectangleObject>().BoundsRect = TRect{20, 20, 200, 100};
  return page;
}

class BandedPrintingJobs : public BandedPrinting {
protected:
  // Prints the store's pages through the default print filter under title.
  void Print(const std::string& title) {
    TRLSpoolFilter* filter = DefaultPrintFilter();
    filter->SetShowProgress(false);
    filter->SetPages(Store);
    filter->SetFirstPage(1);
    filter->SetLastPage(0);
    RLPrinter().SetJobTitle(title);
    filter->Run();
  }

  TComponent Owner{nullptr};
  TRLGraphicStorage* Store = new TRLGraphicStorage(&Owner);
};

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

// Queues added and removed while the program runs, as under a service that runs for days, on a
// print server of the test's own: the print dialog lists the server's queues as they are now, the
// chosen queue stays chosen with its copies when a queue comes before it, and a job after the
// chosen queue is gone goes to the server's first one.
TEST_F(BandedPrintingJobs, TheDialogAndTheJobsFollowTheQueuesTheServerHasNow) {
  const TOwnPrintServer server;
  ASSERT_NE(server.Address, "") << server.StartOutput;
  TRLPrinterWrapper& printer = RLPrinter();
  printer.Refresh();
  printer.SetPrinterIndex(1);
  ASSERT_EQ(printer.PrinterName(), "raw");
  printer.SetCopies(2);
  TRLPrintDialog dialog;
  const struct {
    const char* What;
    std::string Change;  // an lpadmin command for the server
    std::vector<std::string> Listed;
    const char* Chosen;
    int Copies;
  } steps[] = {
      {"a queue added before the chosen one",
       "-p added -E -v file:///dev/null",
       {"added", "pdf", "raw"},
       "raw",
       2},
      {"the chosen queue removed", "-x raw", {"added", "pdf"}, "added", 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.What);
    int status = -1;
    const std::string said = server.Admin(step.Change, status);
    ASSERT_EQ(status, 0) << said;
    dialog.FillControls();
    std::vector<std::string> listed;
    for (int i = 0; i < dialog.ComboBoxPrinterNames->count(); ++i)
      listed.push_back(Token(QStringToAnsi(dialog.ComboBoxPrinterNames->itemText(i)), 1, ' '));
    EXPECT_EQ(listed, step.Listed);
    EXPECT_EQ(QStringToAnsi(dialog.ComboBoxPrinterNames->currentText()).rfind(step.Chosen, 0), 0u)
        << QStringToAnsi(dialog.ComboBoxPrinterNames->currentText());
    EXPECT_EQ(printer.PrinterName(), step.Chosen);
    EXPECT_EQ(printer.Copies(), step.Copies);
  }
  // The chosen queue removed after the dialog: the job goes to a queue the server has.
  int status = -1;
  const std::string said = server.Admin("-x added", status);
  ASSERT_EQ(status, 0) << said;
  Store->SetPaperWidth(210);
  Store->SetPaperHeight(297);
  Store->AddSurface(Page(210, 297));
  Print("Banded after its queue went");
  EXPECT_EQ(printer.PrinterName(), "pdf");
  EXPECT_EQ(JobsTitled("Banded after its queue went").size(), 1u);
}

class TNamedPrintFilter : public TRLCustomPrintFilter {
public:
  explicit TNamedPrintFilter(std::string_view name) : TRLCustomPrintFilter(nullptr) {
    SetDisplayName(name);
  }
  void BeginDoc() override {}
  void EndDoc() override {}
  void NewPage() override {}
  void DrawPage(TRLGraphicSurface&) override {}
};

class BandedPrintingDialog : public BandedPrinting {
protected:
  void SetUp() override {
    BandedPrinting::SetUp();
    if (IsSkipped()) return;
    TRLPrintParams& params = PrintParams();
    params.SetToPage(0);
    params.Reset();
    params.SetMaxPage(9);
    params.SetFilter(nullptr);
    params.SetOptions(
        {rpoPrintToFile, rpoPageNums, rpoSelection, rpoWarning, rpoDisablePrintToFile});
    Dialog = std::make_unique<TRLPrintDialog>();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    RLPrinter().SetPrinterIndex(0);
    RLPrinter().SetCopies(1);
  }

  std::unique_ptr<TRLPrintDialog> Dialog;
};

TEST_F(BandedPrintingDialog, ParametersKeepTheirRangeThroughResetAndMaximum) {
  TRLPrintParams& params = PrintParams();
  params.SetToPage(5);
  params.Reset();
  EXPECT_EQ(params.MaxPage(), 5);
  EXPECT_EQ(params.MinPage(), 1);
  EXPECT_EQ(params.FromPage(), 1);
  EXPECT_EQ(params.Copies(), 1);
  params.SetMaxPage(12);
  EXPECT_EQ(params.ToPage(), 12);
  params.SetToPage(3);
  params.SetMaxPage(20);
  EXPECT_EQ(params.ToPage(), 3);
  {
    TNamedPrintFilter laser("Laser");
    params.SetFilter(&laser);
    EXPECT_EQ(params.Filter(), &laser);
  }
  EXPECT_EQ(params.Filter(), nullptr);
}

TEST_F(BandedPrintingDialog, FillsThePrintersFiltersAndControls) {
  Dialog->FillControls();
  const std::string at = " " + RLMessages().MsgAt + " ";
  ASSERT_EQ(Dialog->ComboBoxPrinterNames->count(), 2);
  EXPECT_EQ(QStringToAnsi(Dialog->ComboBoxPrinterNames->itemText(0)),
            "pdf" + at + "file://" + ServerDir + "/out/pdf.out");
  EXPECT_EQ(Dialog->ComboBoxPrinterNames->currentIndex(), 0);
  // The default print filter has no name, so only the "no filter" item is offered.
  EXPECT_EQ(Dialog->ComboBoxFilters->count(), 1);
  EXPECT_FALSE(Dialog->ComboBoxFilters->isEnabled());
  EXPECT_EQ(Dialog->EditToPage->text().toStdString(), "9");
  EXPECT_TRUE(Dialog->CheckBoxPrintToFile->isVisibleTo(Dialog->Window()));
  EXPECT_FALSE(Dialog->CheckBoxPrintToFile->isEnabled());

  TNamedPrintFilter laser("Laser");
  laser.SetFilterOptions({foOptionsDialog});
  PrintParams().SetFilter(&laser);
  PrintParams().SetOptions({rpoDisableCopies});
  Dialog->FillControls();
  EXPECT_TRUE(Dialog->ComboBoxFilters->isEnabled());
  EXPECT_EQ(Dialog->ComboBoxFilters->currentText().toStdString(), "Laser");
  EXPECT_TRUE(Dialog->ButtonOptions->isEnabled());
  EXPECT_FALSE(Dialog->EditCopies->isEnabled());
  EXPECT_FALSE(Dialog->EditFromPage->isEnabled());
  EXPECT_FALSE(Dialog->RadioButtonPagesSelect->isEnabled());
  EXPECT_FALSE(Dialog->CheckBoxPrintToFile->isVisibleTo(Dialog->Window()));
  PrintParams().SetFilter(nullptr);
}

// "Properties" asks the UI service for the selected printer's options; a printer that offers
// none is never asked about.
TEST_F(BandedPrintingDialog, PropertiesAskTheUiServiceForTheSelectedPrintersOptions) {
  TScriptedUiService ui;
  ui.Answers = {{mrOk, ""}};
  Dialog->FillControls();
  ASSERT_TRUE(Dialog->SpeedButtonSetup->isEnabled());
  Dialog->SpeedButtonSetup->click();
  EXPECT_EQ(ui.Calls, (std::vector<TUiCall>{{"PrinterOptions", "pdf", ""}}));

  Dialog->ComboBoxPrinterNames->setCurrentIndex(1);
  EXPECT_FALSE(Dialog->SpeedButtonSetup->isEnabled());
  Dialog->ApplyControls();
  ASSERT_EQ(RLPrinter().PrinterName(), "raw");
  RLPrinter().ShowDriverSetup();
  EXPECT_EQ(ui.Calls.size(), 1u);
}

TEST_F(BandedPrintingDialog, AppliesRangeCopiesAndPrinter) {
  Dialog->FillControls();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2");
  QApplication::sendEvent(Dialog->EditFromPage, &key);
  EXPECT_TRUE(Dialog->RadioButtonPagesInterval->isChecked());
  Dialog->EditFromPage->setText("2");
  Dialog->EditToPage->setText("4");
  Dialog->EditCopies->setText("3");
  Dialog->ComboBoxPrinterNames->setCurrentIndex(1);
  Dialog->ApplyControls();
  TRLPrintParams& params = PrintParams();
  EXPECT_EQ(params.PrintRange(), rprPageNums);
  EXPECT_EQ(params.FromPage(), 2);
  EXPECT_EQ(params.ToPage(), 4);
  EXPECT_EQ(params.Copies(), 3);
  EXPECT_EQ(RLPrinter().PrinterName(), "raw");
  EXPECT_EQ(RLPrinter().Copies(), 3);

  Dialog->RadioButtonPagesAll->setChecked(true);
  Dialog->EditCopies->setText("many");
  Dialog->ApplyControls();
  EXPECT_EQ(params.FromPage(), 1);
  EXPECT_EQ(params.ToPage(), 9);
  EXPECT_EQ(params.Copies(), 0);
  EXPECT_EQ(RLPrinter().Copies(), 1);
}

TEST_F(BandedPrintingDialog, ThePrintButtonMarksADirectPrintButNotForARefusedRange) {
  Dialog->FillControls();
  std::string shown;
  Application->OnException = [&](TObject*, const Exception& e) { shown = e.Message(); };
  Dialog->RadioButtonPagesSelect->setChecked(true);
  Dialog->EditFromPage->setText("0");
  Dialog->ButtonImprimir->click();
  EXPECT_EQ(shown, "'0' is not a valid page number");
  EXPECT_FALSE(PrintParams().Options().Contains(rpoprintdirect));
  EXPECT_NE(Dialog->Window()->result(), QDialog::Accepted);

  Dialog->EditFromPage->setText("3");
  Dialog->ButtonImprimir->click();
  Application->OnException = nullptr;
  EXPECT_EQ(Dialog->Window()->result(), QDialog::Accepted);
  EXPECT_TRUE(PrintParams().Options().Contains(rpoprintdirect));
  EXPECT_EQ(PrintParams().PrintRange(), rprSelection);
  EXPECT_EQ(PrintParams().ToPage(), 3);
  PrintParams().Reset();
  EXPECT_FALSE(PrintParams().Options().Contains(rpoprintdirect));
}

}  // namespace banded_printing_test
