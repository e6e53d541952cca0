// The print dialog offscreen over two printers of the test's own (a printer-layer double): what it
// shows of a report's print options and what it writes back, the sheet box across print modes and
// printers, the properties' duplex, the print-to-file name, and what a cancel restores; and the
// queues of a print server of its own as they change; on the desktop, the dialog of a modal preview
// coming up in front of it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "../PrintServerDir.h"
#include "GuiTestSupport.h"
#include "TestPrinters.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "report/designer/vdxrcDesgn.h"
#include "report/engine/gui/vdxPreview_Form.h"
#include "report/engine/gui/vdxPrintDialog.h"
#include "report/engine/vdxEngineForms.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxResData.h"
#include "support/InstalledPrinters.h"
#include "support/PreparedReport.h"
#include "support/TestPrintServer.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

std::vector<std::string> Items(const QComboBox* combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo->count(); ++i) items.push_back(QStringToAnsi(combo->itemText(i)));
  return items;
}

std::string Ansi(const QString& text) { return QStringToAnsi(text); }

TEST(PrintDialogTest, CaptionsListsAndThePrinterComeFromTheStringTableAndThePrinterList) {
  TTestPrinters printers;
  TvdxPrintDialog dialog;
  EXPECT_EQ(Ansi(dialog.Window()->windowTitle()), "Print");
  const std::vector<std::pair<QWidget*, const char*>> captions = {
      {dialog.Label12, "Printer"},
      {dialog.NameL, "Name:"},
      {dialog.PropButton, "Properties..."},
      {dialog.WhereL, "Where:"},
      {dialog.FileCB, "Print to file"},
      {dialog.Label1, "Pages"},
      {dialog.AllRB, "All"},
      {dialog.CurPageRB, "Current page"},
      {dialog.PageNumbersRB, "Pages:"},
      {dialog.Label2, "Copies"},
      {dialog.CopiesL, "Number of copies"},
      {dialog.CollateCB, "Collate"},
      {dialog.ScaleGB, "Print mode"},
      {dialog.PagSizeL, "Print on sheet"},
      {dialog.OtherGB, "Other"},
      {dialog.PrintL, "Print"},
      {dialog.OrderL, "Order"},
      {dialog.DuplexL, "Duplex"},
      {dialog.OkB, "OK"},
      {dialog.CancelB, "Cancel"}};
  for (const auto& [widget, caption] : captions) {
    QString text;
    if (auto* box = qobject_cast<QGroupBox*>(widget)) text = box->title();
    if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
    EXPECT_EQ(Ansi(text), caption) << Ansi(widget->objectName());
    EXPECT_EQ(dialog.Window()->findChild<QWidget*>(widget->objectName()), widget);
  }
  EXPECT_EQ(Ansi(dialog.DescrL->text()),
            "Enter page numbers and/or page ranges, separated by commas. For example, 1,3,5-12");
  EXPECT_EQ(Items(dialog.PrintPagesCB),
            (std::vector<std::string>{"All pages", "Odd pages", "Even pages"}));
  EXPECT_EQ(Items(dialog.OrderCB), (std::vector<std::string>{"Direct (1-9)", "Reverse (9-1)"}));
  EXPECT_EQ(Items(dialog.DuplexCB),
            (std::vector<std::string>{"Default", "Vertical", "Horizontal", "Simplex"}));
  EXPECT_EQ(Items(dialog.PrintModeCB),
            (std::vector<std::string>{"Default", "Split big pages", "Join small pages", "Scale"}));
  EXPECT_EQ(Items(dialog.PrintersCB), (std::vector<std::string>{"Office", "Labels"}));
  EXPECT_EQ(dialog.PrintersCB->currentIndex(), 0);
  EXPECT_EQ(dialog.PreviousPrinterIndex, 0);
  EXPECT_EQ(Ansi(dialog.WhereL1->text()), "ipp://office");
  EXPECT_EQ(Items(dialog.PagPageSizeCB),
            (std::vector<std::string>{"Default", "Letter", "A4", "A5"}));
  EXPECT_FALSE(dialog.PagPageSizeCB->isEnabled());
  EXPECT_TRUE(dialog.AllRB->isChecked());
  EXPECT_TRUE(dialog.CollateCB->isChecked());
  EXPECT_EQ(dialog.CopiesE->value(), 1);
}

TEST(PrintDialogTest, LongerTranslatedCaptionsStayWhole) {
  TTestPrinters printers;
  GlobalResources().AddXML(
      R"x(<?xml version="1.1" encoding="utf-8"?><Resources CodePage="1252">)x"
      R"x(<StrRes Name="200" Text="Imprimir"/><StrRes Name="201" Text="Impressora"/>)x"
      R"x(<StrRes Name="203" Text="Número de cópias"/><StrRes Name="204" Text="Intercalar"/>)x"
      R"x(<StrRes Name="209" Text="Propriedades..."/><StrRes Name="210" Text="Imprimir em arquivo"/>)x"
      R"x(<StrRes Name="213" Text="Modo de impressão"/><StrRes Name="214" Text="Imprimir na folha"/>)x"
      R"x(<StrRes Name="216" Text="Frente e verso"/><StrRes Name="ppAll" Text="Todas as páginas"/>)x"
      R"x(<StrRes Name="pmSplit" Text="Dividir páginas grandes"/><StrRes Name="2" Text="Cancelar"/>)x"
      R"x(<StrRes Name="poReverse" Text="!Inversa (9-1)"/><StrRes Name="4" Text="Página atual"/>)x"
      R"x(<StrRes Name="9" Text="Informe os números e/ou intervalos de páginas, separados por )x"
      R"x(vírgulas. Por exemplo, 1,3,5-12"/></Resources>)x");
  {
    TvdxReport report(nullptr);
    report.PrintOptions()->PrintMode = pmSplit;
    TvdxPrintDialog dialog;
    dialog.TargetReport = &report;
    dialog.FormShow();
    dialog.Window()->show();
    EXPECT_EQ(Ansi(dialog.Window()->windowTitle()), "Imprimir");
    EXPECT_EQ(Ansi(dialog.FileCB->text()), "Imprimir em arquivo");
    EXPECT_EQ(Ansi(dialog.OrderCB->itemText(1)), "Inversa (9-1)");
    ExpectCaptionsWhole(dialog.Window());
  }
  FreeGlobalResources();
  GlobalResources().AddXML(ClassStringTable());
  GlobalResources().AddXML(DesignerStringTable());
}

TEST(PrintDialogTest, ShowsThePrintOptionsAndOkWritesThemBack) {
  TTestPrinters printers;
  TvdxReport report(nullptr);
  TvdxPrintOptions& options = *report.PrintOptions();
  options.Copies = 3;
  options.Collate = false;
  options.PageNumbers = "2,4-6";
  options.PrintPages = ppEven;
  options.Reverse = true;
  options.PrintMode = pmScale;
  options.PrintOnSheet = 11;
  TvdxPrintDialog dialog;
  dialog.TargetReport = &report;
  dialog.DuplexChoice = dmVertical;
  dialog.FormShow();
  EXPECT_EQ(dialog.CopiesE->value(), 3);
  EXPECT_FALSE(dialog.CollateCB->isChecked());
  EXPECT_TRUE(dialog.PageNumbersRB->isChecked());
  EXPECT_EQ(Ansi(dialog.PageNumbersE->text()), "2,4-6");
  EXPECT_EQ(dialog.PrintPagesCB->currentIndex(), int(ppEven));
  EXPECT_EQ(dialog.OrderCB->currentIndex(), 1);
  EXPECT_EQ(dialog.PrintModeCB->currentIndex(), int(pmScale));
  EXPECT_EQ(Ansi(dialog.PagPageSizeCB->currentText()), "A5");
  EXPECT_EQ(dialog.DuplexCB->currentIndex(), int(dmVertical));
  options.Clear();
  ASSERT_TRUE(dialog.FormHide(true));
  EXPECT_EQ(options.Copies, 3);
  EXPECT_FALSE(options.Collate);
  EXPECT_EQ(options.PageNumbers, "2,4-6");
  EXPECT_EQ(options.PrintPages, ppEven);
  EXPECT_TRUE(options.Reverse);
  EXPECT_EQ(options.PrintMode, pmScale);
  EXPECT_EQ(options.PrintOnSheet, 11);
  EXPECT_EQ(dialog.DuplexChoice, dmVertical);

  // The pages: All stores nothing, the current page the preview's page number.
  report.PreviewPages()->PreviewPageNo = 4;
  struct Case {
    QRadioButton* button;
    const char* stored;
  };
  for (const Case& c :
       {Case{dialog.AllRB, ""}, Case{dialog.CurPageRB, "4"}, Case{dialog.PageNumbersRB, "2,4-6"}}) {
    c.button->setChecked(true);
    ASSERT_TRUE(dialog.FormHide(true));
    EXPECT_EQ(options.PageNumbers, c.stored) << Ansi(c.button->objectName());
  }
  // An empty copies box counts as one copy.
  dialog.CopiesE->findChild<QLineEdit*>()->clear();
  ASSERT_TRUE(dialog.FormHide(true));
  EXPECT_EQ(options.Copies, 1);
}

TEST(PrintDialogTest, SheetBoxFollowsThePrintModeAndKeepsASheetTheNextPrinterLists) {
  TTestPrinters printers;
  TvdxReport report(nullptr);
  TvdxPrintDialog dialog;
  dialog.TargetReport = &report;
  dialog.FormShow();
  dialog.PrintModeCB->setCurrentIndex(pmSplit);
  EXPECT_TRUE(dialog.PagPageSizeCB->isEnabled());
  EXPECT_EQ(Ansi(dialog.PagPageSizeCB->currentText()), "A4");
  dialog.PrintModeCB->setCurrentIndex(pmDefault);
  EXPECT_EQ(Ansi(dialog.PagPageSizeCB->currentText()), "Default");
  EXPECT_FALSE(dialog.PagPageSizeCB->isEnabled());
  ASSERT_TRUE(dialog.FormHide(true));
  EXPECT_EQ(report.PrintOptions()->PrintOnSheet, 256);

  // A5 is on both printers, A4 only on the first.
  dialog.PrintModeCB->setCurrentIndex(pmJoin);
  dialog.PagPageSizeCB->setCurrentIndex(dialog.PagPageSizeCB->findText("A5"));
  dialog.PrintersCB->setCurrentIndex(1);
  EXPECT_EQ(GlobalPrinters().ActiveIndex, 1);
  EXPECT_EQ(Ansi(dialog.WhereL1->text()), "usb://labels");
  EXPECT_EQ(Items(dialog.PagPageSizeCB),
            (std::vector<std::string>{"Default", "A5", "Envelope #10"}));
  EXPECT_EQ(Ansi(dialog.PagPageSizeCB->currentText()), "A5");
  dialog.PrintersCB->setCurrentIndex(0);
  EXPECT_EQ(Ansi(dialog.PagPageSizeCB->currentText()), "A5");
  dialog.PagPageSizeCB->setCurrentIndex(dialog.PagPageSizeCB->findText("A4"));
  dialog.PrintersCB->setCurrentIndex(1);
  EXPECT_EQ(Ansi(dialog.PagPageSizeCB->currentText()), "Default");
  // Split on a printer without A4 leaves the box without a sheet: the printer's own is used.
  dialog.PrintModeCB->setCurrentIndex(pmDefault);
  dialog.PrintModeCB->setCurrentIndex(pmSplit);
  EXPECT_EQ(dialog.PagPageSizeCB->currentIndex(), -1);
  ASSERT_TRUE(dialog.FormHide(true));
  EXPECT_EQ(report.PrintOptions()->PrintOnSheet, 256);
}

TEST(PrintDialogTest, PropertiesDuplexSelectsItsMode) {
  TTestPrinters printers;
  TvdxReport report(nullptr);
  TvdxPrintDialog dialog;
  dialog.TargetReport = &report;
  dialog.DuplexChoice = dmVertical;
  dialog.FormShow();
  struct Case {
    int device;
    TvdxDuplexMode mode;
  };
  // 1 is the device's simplex; -1 (nothing chosen) and values past the modes change nothing.
  for (const Case& c : {Case{3, dmHorizontal}, Case{1, dmSimplex}, Case{-1, dmSimplex},
                        Case{2, dmVertical}, Case{9, dmVertical}}) {
    printers.Office->DuplexAnswer = c.device;
    dialog.PropButton->click();
    EXPECT_EQ(dialog.DuplexChoice, c.mode) << c.device;
    EXPECT_EQ(dialog.DuplexCB->currentIndex(), int(c.mode)) << c.device;
  }
  printers.Office->DuplexAnswer = 3;
  dialog.PropButton->click();
  EXPECT_EQ(Ansi(dialog.DuplexCB->currentText()), "Horizontal");
}

TEST(PrintDialogTest, PrintToFileTakesAPrnNameAndACancelRestoresThePrinter) {
  TTestPrinters printers;
  TvdxReport report(nullptr);
  report.PrintOptions()->Copies = 2;
  {
    TScriptedUiService ui;
    ui.Answers = {{mrOk, "/home/user/out/report.txt"}};
    TvdxPrintDialog dialog;
    dialog.TargetReport = &report;
    dialog.FormShow();
    dialog.PrintersCB->setCurrentIndex(1);
    dialog.FileCB->setChecked(true);
    ASSERT_TRUE(dialog.FormHide(true));
    EXPECT_EQ(ui.Calls, (std::vector<TUiCall>{{"FileDialog", "Print to file", ""}}));
    EXPECT_EQ(printers.Labels->OutputFile, "/home/user/out/report.prn");
    EXPECT_EQ(GlobalPrinters().ActiveIndex, 1);
  }
  {
    // Without "Print to file" the name is emptied.
    TvdxPrintDialog dialog;
    dialog.TargetReport = &report;
    dialog.FormShow();
    ASSERT_TRUE(dialog.FormHide(true));
    EXPECT_EQ(printers.Labels->OutputFile, "");
  }
  GlobalPrinters().SetPrinterIndex(0);
  for (const bool fileNameCancelled : {false, true}) {
    SCOPED_TRACE(fileNameCancelled);
    TScriptedUiService ui;
    ui.Answers = {{mrCancel, ""}};
    TvdxPrintDialog dialog;
    dialog.TargetReport = &report;
    dialog.FormShow();
    dialog.CopiesE->setValue(7);
    dialog.PrintersCB->setCurrentIndex(1);
    dialog.FileCB->setChecked(fileNameCancelled);
    EXPECT_FALSE(dialog.FormHide(fileNameCancelled));
    EXPECT_EQ(GlobalPrinters().ActiveIndex, 0);
    EXPECT_EQ(report.PrintOptions()->Copies, 2);
    EXPECT_EQ(ui.Answers.size(), fileNameCancelled ? 0u : 1u);
  }
}

// On a print server of the test's own: the dialog lists the queues the server has when it opens,
// a queue added while the program runs comes in, the current one stays current, a removed one goes.
TEST(PrintDialogTest, ListsTheQueuesTheServerHasWhenItOpens) {
  const TListedOwnPrintServer listed;
  const TOwnPrintServer& server = listed.Server;
  ASSERT_NE(server.Address, "") << server.StartOutput;
  TvdxPrinters& printers = GlobalPrinters();
  printers.SetPrinterIndex(printers.IndexOfName("raw"));
  const struct {
    const char* What;
    std::string Change;  // an lpadmin command for the server
    std::vector<std::string> Listed;
    const char* Current;
  } steps[] = {
      {"a queue added", "-p added -E -v file:///dev/null", {"pdf", "raw", "added"}, "raw"},
      {"the current queue removed", "-x raw", {"pdf", "added"}, "pdf"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.What);
    int status = -1;
    const std::string said = server.Admin(step.Change, status);
    ASSERT_EQ(status, 0) << said;
    TvdxPrintDialog dialog;
    EXPECT_EQ(Items(dialog.PrintersCB), step.Listed);
    EXPECT_EQ(Ansi(dialog.PrintersCB->currentText()), step.Current);
  }
}

TEST(PrintDialogTest, TheEnginesFormsShowTheDialogAndWithoutAUserAnswerOk) {
  TTestPrinters printers;
  TvdxReport report(nullptr);
  TvdxDuplexMode duplex = dmSimplex;
  WhenModalAppears([](QWidget* modal) {
    ExpectCaptionsWhole(modal);
    // Entering the page numbers chooses them.
    modal->findChild<QLineEdit*>("PageNumbersE")->setFocus();
    EXPECT_TRUE(modal->findChild<QRadioButton*>("PageNumbersRB")->isChecked());
    modal->findChild<QComboBox*>("DuplexCB")->setCurrentIndex(int(dmHorizontal));
    modal->findChild<QRadioButton*>("AllRB")->setChecked(true);
    modal->findChild<QPushButton*>("OkB")->click();
  });
  EXPECT_TRUE(VdxEngineForms().ExecutePrintDialog(report, duplex));
  EXPECT_EQ(duplex, dmHorizontal);
  EXPECT_EQ(report.PrintOptions()->PageNumbers, "");

  // A page list that is no list is refused with the dialog still open, and the options keep
  // their pages.
  report.PrintOptions()->PageNumbers = "3";
  bool stayedOpen = false;
  WhenModalAppears([&stayedOpen](QWidget* modal) {
    modal->findChild<QRadioButton*>("PageNumbersRB")->setChecked(true);
    modal->findChild<QLineEdit*>("PageNumbersE")->setText("30-20,abc");
    TMessageBoxCatcher catcher;
    modal->findChild<QPushButton*>("OkB")->click();
    stayedOpen = catcher.Texts.size() == 1 && modal->isVisible();
    modal->findChild<QPushButton*>("CancelB")->click();
  });
  EXPECT_FALSE(VdxEngineForms().ExecutePrintDialog(report, duplex));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(report.PrintOptions()->PageNumbers, "3");

  WhenModalAppears([](QWidget* modal) { modal->findChild<QPushButton*>("CancelB")->click(); });
  EXPECT_FALSE(VdxEngineForms().ExecutePrintDialog(report, duplex));
  EXPECT_EQ(report.PrintOptions()->PageNumbers, "3");

  // The default forms, those of a run without a display, print with the options as they stand.
  TvdxEngineForms headless;
  duplex = dmVertical;
  EXPECT_TRUE(headless.ExecutePrintDialog(report, duplex));
  EXPECT_EQ(duplex, dmVertical);
  EXPECT_EQ(report.PrintOptions()->PageNumbers, "3");
}

// On the desktop: Print in a modal preview brings the dialog up active and above the preview,
// also when the report belongs to a window the preview stands in front of (the window the service
// opens template editing from). The queues are the private print server's, as a person's are a
// server's; any other window that comes up instead is named.
TEST(Desktop, ThePrintDialogOfAModalPreviewComesUpActiveAboveIt) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "run by the desktop tests";
  ASSERT_TRUE(UseTestPrintServer(PrintServerDir));
  TvdxPrinters listed;
  TInstalledPrinters installed(std::move(listed.PrinterObjects), true);
  ASSERT_TRUE(GlobalPrinters().PhysicalPrintersFound);
  TForm owner(nullptr);
  owner.SetCaption("Owner");
  owner.SetBounds(100, 100, 600, 450);
  owner.Show();
  ASSERT_TRUE(WaitExposed(owner.Widget()));
  TPreparedReport prepared;
  BuildSampleReport(prepared, 3, 2);
  owner.InsertComponent(&prepared.Report);
  prepared.Report.PrintOptions()->ShowDialog = true;
  prepared.Report.PreviewOptions()->Maximized = false;
  TvdxPreviewForm preview;
  prepared.Report.SetPreview(preview.PreviewControl());
  preview.PreviewControl()->PreviewPages = &prepared.Pages;
  preview.PreviewControl()->AttachReport();
  preview.ApplyReportOptions();
  preview.setGeometry(60, 60, 800, 600);

  testing::AssertionResult onTop = testing::AssertionFailure() << "the dialog never opened";
  QWidget* dialogOwner = nullptr;
  std::string otherWindow;
  WhenModalAppears("vdxPreviewForm", [&](QWidget* shown) {
    WhenModalAppears([&](QWidget* dialog) {
      if (dialog->objectName() != "vdxPrintDialog") {
        otherWindow = dialog->metaObject()->className();
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
          otherWindow += ": " + box->text().toStdString();
        dialog->close();
        return;
      }
      dialogOwner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
      onTop = WaitOnTop(dialog, "print-dialog-over-preview.png");
      dialog->findChild<QPushButton*>("CancelB")->click();
    });
    QTest::mouseClick(shown->findChild<QToolButton*>("PrintB"), Qt::LeftButton);
    shown->close();
  });
  preview.ShowModal();
  owner.RemoveComponent(&prepared.Report);
  EXPECT_EQ(otherWindow, "");
  EXPECT_TRUE(onTop);
  EXPECT_EQ(dialogOwner, &preview);
}

}  // namespace
