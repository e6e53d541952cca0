// The print dialog against the private print server of tests/platform/printing (CTest entry
// banded_gui_printing_tests): the printers, filters and controls it fills, what it applies, the
// UI service it asks for a printer's options, and the queues the server has while it is open.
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
#include <memory>
#include <string>
#include <vector>

#include "BandedTestPrinting.h"
#include "banded/RLConsts.h"
#include "banded/RLFilters.h"
#include "banded/RLPrintParams.h"
#include "banded/RLPrinters.h"
#include "banded/RLUtils.h"
#include "banded/gui/RLPrintDialog.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/SysStrings.h"
#include "support/TestPrintServer.h"
#include "support/UiDouble.h"

using namespace banded;

namespace banded_print_dialog_test {

using namespace banded_printing_test;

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

}  // namespace banded_print_dialog_test
