// The report's windows: the progress window of a run, the modal preview and the page settings it
// gives back, and (suite BandedPrintingReport, against the test print server) the print dialog a
// print opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "ReportFixture.h"
#include "banded/RLConsts.h"
#include "banded/RLMetaFile.h"
#include "banded/RLPrinters.h"
#include "banded/RLReport.h"
#include "banded/RLSaveParams.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Exceptions.h"
#include "support/TestPrintServer.h"

using namespace banded;

namespace report_test {

using ReportChain = Report;

TEST_F(ReportChain, TheProgressWindowCountsPagesFromTheFirstNumberWithABarPerReport) {
  TRLReport& a = NewReport();
  TRLReport& b = NewReport();
  TRLReport& c = NewReport();
  a.SetNextReport(&b);
  b.SetNextReport(&c);
  a.SetShowProgress(true);
  a.SetFirstPageNumber(5);
  AddBand(a, btDetail, 20, "A");
  ServeRecords(a, 2);
  QString phase;
  int bars = 0;
  a.OnDataRecord = [&](TObject*, int recNo, int, bool&, TRLRecordAction&) {
    if (recNo != 2) return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* label = window->findChild<QLabel*>("LabelPhase");
      if (!label || !window->isVisible()) continue;
      phase = label->text();
      bars = int(window->findChildren<QProgressBar*>().size());
    }
  };
  a.PrepareReport();
  EXPECT_EQ(phase, AnsiToQString(RLMessages().MsgPage + " 5"));
  EXPECT_EQ(bars, 3);
}

using ReportOutput = Report;

// Escape closes the modal preview once it is up.
void CloseTheNextPreview() {
  WhenModalAppears([](QWidget* window) {
    QCoreApplication::postEvent(window,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
}

TEST_F(ReportOutput, APreviewPrintsEachPageOnceAndRunsAgainOnlyWithForcePrepare) {
  Application->OnException = [](TObject*, const Exception& e) { ADD_FAILURE() << e.Message(); };
  for (bool forcePrepare : {true, false}) {
    TRLReport& report = NewReport();
    report.SetForcePrepare(forcePrepare);
    AddBand(report, btSummary, 20, "Resumo");
    int runs = 0, statics = 0, pageStarts = 0;
    report.BeforePrint = [&runs](TObject*, bool&) { ++runs; };
    report.OnPageStarting = [&pageStarts](TObject*) { ++pageStarts; };
    AddLabel(report, "Marca").BeforePrint = [&statics](TObject*, bool&) { ++statics; };
    for (int i = 0; i < 2; ++i) {
      CloseTheNextPreview();
      report.PreviewReport();
    }
    EXPECT_EQ(runs, forcePrepare ? 2 : 1);
    EXPECT_EQ(statics, runs);
    EXPECT_EQ(pageStarts, runs);
    EXPECT_EQ(report.Pages().PageCount(), 1);
    delete &report;
  }
  Application->OnException = nullptr;
}

TEST_F(ReportOutput, APreviewGivesBackOnlyThePageSettingsChangedInIt) {
  TRLReport& report = NewReport();
  report.Margins().SetLeftMargin(10.4);
  report.Margins().SetTopMargin(12.5);
  WhenModalAppears([](QWidget* window) {
    EXPECT_EQ(PageParams().Margins.Left, 10);
    EXPECT_EQ(PageParams().Margins.Top, 12);
    PageParams().Margins.Left = 25;
    PageParams().SetPageOrientation(TRLPageOrientation::poLandscape);
    window->close();
  });
  report.PreviewReport();
  EXPECT_EQ(report.Margins().LeftMargin(), 25);
  EXPECT_EQ(report.Margins().TopMargin(), 12.5);
  EXPECT_EQ(report.PageSetup().Orientation(), TRLPageOrientation::poLandscape);
  EXPECT_EQ(report.Width(), 1123);
  PageParams().SetPageOrientation(TRLPageOrientation::poPortrait);
}

// ---------------------------------------------------------------------------------------------
// Printing, against the private print server (CTest entry banded_printing_tests)

TEST_F(BandedPrintingReport, ACancelledDialogPrintsNothing) {
  TRLReport& report = NewReport();
  AddBand(report, btDetail, 600, "Linha");
  ServeRecords(report, 3);
  report.SetTitle("Relatorio cancelado");
  report.SetPrintDialog(true);
  WhenModalAppears(
      [](QWidget* dialog) { dialog->findChild<QPushButton*>("ButtonCancel")->click(); });
  EXPECT_THROW(report.Print(), EAbort);
  EXPECT_TRUE(report.Canceled());
  EXPECT_EQ(JobsTitled("Relatorio cancelado"), 0);
  report.PrepareReport();
  EXPECT_FALSE(report.Canceled());
}

}  // namespace report_test
