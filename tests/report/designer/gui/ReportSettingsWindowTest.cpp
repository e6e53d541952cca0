// The report settings dialog through the real window: Report > Options... filled in as a user
// does, a bad copy count refused with the report as it was, the preset password and the
// inheritance page's controls, a template inherited from a scratch folder, the printer rows'
// picture and text, queues the print server gains and loses while the designer runs, and each
// tab grabbed in English and Portuguese.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <string>

#include "GuiTestSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "report/designer/TwoTrayPrinter.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxReportEditorForm.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "support/DesignerDriver.h"
#include "support/InstalledPrinters.h"
#include "support/ScratchFolder.h"
#include "support/TestPrintServer.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

struct TOptionsReport {
  TvdxReport Report{nullptr};
  TOptionsReport() {
    AddDataAndPage(Report);
    Report.PrintOptions()->Copies = 1;
    Report.ReportOptions()->Name = "Sales";
  }
};

void OnSettings(std::function<void(TvdxReportEditorForm&, QDialog*)> body,
                TvdxReportEditorForm& form) {
  WhenModalAppears("vdxReportEditorForm", [&form, body = std::move(body)](QWidget* dialog) {
    body(form, static_cast<QDialog*>(dialog));
  });
}

TEST(ReportSettingsWindowTest, OptionsWritesTheTypedFieldsAndMarksTheReportModified) {
  TOptionsReport r;
  TDesignerDriver driver(r.Report);
  driver.Form().SetModified(false);
  WhenModalAppears("vdxReportEditorForm", [](QWidget* dialog) {
    auto* form = static_cast<QDialog*>(dialog);
    // Without a base report there is nothing to detach.
    EXPECT_FALSE(form->findChild<QRadioButton*>("DetachRB")->isEnabled());
    EXPECT_TRUE(form->findChild<QRadioButton*>("DontChangeRB")->isChecked());
    EXPECT_EQ(form->findChild<QLabel*>("InheritStateL")->text(), "This report is not inherited.");
    form->findChild<QLineEdit*>("CopiesE")->setText("2");
    form->findChild<QPlainTextEdit*>("DescriptionE")->setPlainText("Monthly sales\nby region");
    form->findChild<QCheckBox*>("DoublePassCB")->setChecked(true);
    form->findChild<QPushButton*>("OkB")->click();
  });
  ASSERT_TRUE(driver.Run("ReportOptionsCmd"));
  EXPECT_EQ(r.Report.PrintOptions()->Copies, 2);
  EXPECT_EQ(r.Report.ReportOptions()->Description()->Text(), "Monthly sales\r\nby region\r\n");
  EXPECT_TRUE(r.Report.EngineOptions()->DoublePass);
  EXPECT_EQ(r.Report.ReportOptions()->Name, "Sales");
  EXPECT_TRUE(driver.Form().Modified);
}

TEST(ReportSettingsWindowTest, ABadCopyCountIsShownAndTheReportStaysAsItWas) {
  TOptionsReport r;
  TDesignerDriver driver(r.Report);
  driver.Form().SetModified(false);
  TScriptedUiService ui;
  ui.Answers.push_back({mrOk});
  WhenModalAppears("vdxReportEditorForm", [](QWidget* dialog) {
    dialog->findChild<QLineEdit*>("CopiesE")->setText("two");
    dialog->findChild<QLineEdit*>("NameE")->setText("Changed");
    dialog->findChild<QCheckBox*>("CollateCB")->setChecked(false);
    dialog->findChild<QPushButton*>("OkB")->click();
  });
  ASSERT_TRUE(driver.Run("ReportOptionsCmd"));
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Text, "Copies: 'two' is not a valid integer value");
  EXPECT_EQ(r.Report.PrintOptions()->Copies, 1);
  EXPECT_TRUE(r.Report.PrintOptions()->Collate);
  EXPECT_EQ(r.Report.ReportOptions()->Name, "Sales");
  EXPECT_FALSE(driver.Form().Modified);
}

TEST(ReportSettingsWindowTest, APresetPasswordIsGreyEmptyAndKept) {
  TOptionsReport r;
  r.Report.ReportOptions()->Password = "secret";
  r.Report.ReportOptions()->PresetPassword = "secret";
  TDesignerDriver driver(r.Report);
  WhenModalAppears("vdxReportEditorForm", [](QWidget* dialog) {
    auto* password = dialog->findChild<QLineEdit*>("PasswordE");
    EXPECT_FALSE(password->isEnabled());
    EXPECT_EQ(password->text(), "");
    EXPECT_EQ(password->palette().color(QPalette::Base), QColor(0x80, 0x80, 0x80));
    password->setText("typed");
    dialog->findChild<QPushButton*>("OkB")->click();
  });
  ASSERT_TRUE(driver.Run("ReportOptionsCmd"));
  EXPECT_EQ(r.Report.ReportOptions()->Password, "secret");
}

TEST(ReportSettingsWindowTest, TheInheritancePageTakesAFolderOnEnterAndInheritsTheChosenTemplate) {
  TScratchFolder templates;
  {
    // Named apart from the report's own objects, so that no duplicate is asked about.
    TvdxReport base(nullptr);
    auto* page = new TvdxReportPage(&base);
    page->SetName("BasePage");
    auto* memo = new TvdxMemoView(page);
    memo->SetName("BaseMemo");
    memo->SetBounds(10, 10, 100, 20);
    base.SaveToFile(templates.Path + "base.vd3");
  }
  TOptionsReport r;
  TDesignerDriver driver(r.Report);
  r.Report.FileName = driver.Folder() + "own.vd3";
  driver.Form().TemplateDir = driver.Folder();
  TvdxReportEditorForm form(driver.Form());
  OnSettings(
      [&templates](TvdxReportEditorForm& f, QDialog* dialog) {
        EXPECT_EQ(f.InheritLV->count(), 0);
        f.PageControl->setCurrentWidget(f.InheritTS);
        EXPECT_FALSE(f.OkB->isDefault());
        f.PathE->setText(QString::fromStdString(templates.Path + "missing"));
        QTest::keyClick(f.PathE, Qt::Key_Return);
        EXPECT_EQ(f.InheritLV->count(), 0);
        f.PathE->setText(QString::fromStdString(templates.Path));
        QTest::keyClick(f.PathE, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible()) << "Enter in the path closed the dialog";
        ASSERT_EQ(f.InheritLV->count(), 1);
        EXPECT_EQ(f.InheritLV->item(0)->text(), "base.vd3");
        EXPECT_FALSE(f.InheritLV->item(0)->icon().isNull());
        f.InheritRB->setChecked(true);
        f.InheritLV->setCurrentRow(0);
        f.PageControl->setCurrentWidget(f.GeneralTS);
        EXPECT_TRUE(f.OkB->isDefault());
        f.OkB->click();
      },
      form);
  ASSERT_EQ(form.ShowModal(), 1);
  EXPECT_EQ(driver.Form().TemplateDir, templates.Path);
  ASSERT_NE(r.Report.FindObject("BaseMemo"), nullptr);
  EXPECT_TRUE(r.Report.FindObject("BaseMemo")->IsAncestor());
  EXPECT_FALSE(r.Report.ParentReport().empty());
  EXPECT_EQ(r.Report.ParentReport().substr(r.Report.ParentReport().size() - 8), "base.vd3");
}

TEST(ReportSettingsWindowTest, TheFolderBrowserChoosesTheTemplateFolder) {
  TScratchFolder templates;
  {
    TvdxReport base(nullptr);
    AddDataAndPage(base);
    base.SaveToFile(templates.Path + "base.vd3");
  }
  TOptionsReport r;
  TDesignerDriver driver(r.Report);
  driver.Form().TemplateDir = driver.Folder();
  TvdxReportEditorForm form(driver.Form());
  form.FormShow();
  const std::string chosen = templates.Path.substr(0, templates.Path.size() - 1);
  for (const bool accept : {false, true}) {
    WhenModalAppears([&](QWidget* window) {
      auto* browser = qobject_cast<QFileDialog*>(window);
      ASSERT_NE(browser, nullptr);
      EXPECT_EQ(browser->windowTitle(), "Select folder");
      EXPECT_EQ(browser->directory().absolutePath() + "/", QString::fromStdString(driver.Folder()));
      ChooseInFileDialog(browser, QString::fromStdString(chosen));
      QMetaObject::invokeMethod(browser, accept ? "accept" : "reject", Qt::QueuedConnection);
    });
    form.BrowseBClick();
    EXPECT_EQ(driver.Form().TemplateDir, accept ? chosen : driver.Folder());
    EXPECT_EQ(form.InheritLV->count(), accept ? 1 : 0);
  }
}

TEST(ReportSettingsWindowTest, PrinterRowsDrawTheirPictureAtTwoAndTheirTextAt24) {
  TOfficeListed office;
  TOptionsReport r;
  r.Report.PrintOptions()->Printer = "Office";
  TDesignerDriver driver(r.Report);
  TvdxReportEditorForm form(driver.Form());
  form.FormShow();
  ASSERT_GE(form.PrintersLB->count(), 2);
  EXPECT_EQ(form.PrintersLB->item(0)->text(),
            QString::fromStdString(GlobalResources().Get("prDefault")));
  const int officeRow = form.PrintersLB->count() - 1;
  EXPECT_EQ(form.PrintersLB->currentRow(), officeRow);
  EXPECT_EQ(form.PrintersLB->item(officeRow)->data(Qt::UserRole).toString(),
            "Office on ipp://office");
  form.PrintersLB->setCurrentRow(-1);
  form.Window()->show();
  QApplication::processEvents();
  const QImage image = form.PrintersLB->viewport()->grab().toImage();
  const QRect row = form.PrintersLB->visualItemRect(form.PrintersLB->item(0));
  const QRgb background = image.pixel(row.right() - 1, row.top());
  const auto inkIn = [&](int left, int right) {
    for (int x = left; x <= right; ++x)
      for (int y = row.top(); y <= row.bottom(); ++y)
        if (image.pixel(x, y) != background) return true;
    return false;
  };
  EXPECT_FALSE(inkIn(0, 1));
  EXPECT_TRUE(inkIn(2, 17));
  EXPECT_FALSE(inkIn(18, 23));
  EXPECT_TRUE(inkIn(24, 40));
  form.Window()->hide();
}

// Run at the screen's own resolution and again with texts at 144 dots per inch: the printer
// rows are 19 pixels high above 96.
// A print server of the test's own, so that no other test program sees the queues it adds and
// removes while the designer runs.
TEST(ReportSettingsWindowTest, QueuesAddedOrRemovedWhileTheDesignerRunsShowInItsPrinterList) {
  const TListedOwnPrintServer listed;
  const TOwnPrintServer& server = listed.Server;
  ASSERT_NE(server.Address, "") << server.StartOutput;
  TOptionsReport r;
  TDesignerDriver driver(r.Report);
  const struct {
    const char* What;
    std::string Change;  // an lpadmin command for the server
    QStringList Rows;
    const char* Current;
  } steps[] = {
      // The server names no default: the first queue is current.
      {"the queues of a server that came after the start", "", {"Default", "pdf", "raw"}, "pdf"},
      {"a queue added",
       "-p added -E -v file:///dev/null",
       {"Default", "pdf", "raw", "added"},
       "pdf"},
      {"the current queue removed", "-x pdf", {"Default", "raw", "added"}, "raw"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.What);
    if (!step.Change.empty()) {
      int status = -1;
      const std::string said = server.Admin(step.Change, status);
      ASSERT_EQ(status, 0) << said;
    }
    QStringList rows;
    WhenModalAppears("vdxReportEditorForm", [&rows](QWidget* dialog) {
      auto* list = dialog->findChild<QListWidget*>("PrintersLB");
      for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
      dialog->findChild<QPushButton*>("CancelB")->click();
    });
    ASSERT_TRUE(driver.Run("ReportOptionsCmd"));
    EXPECT_EQ(rows, step.Rows);
    ASSERT_NE(GlobalPrinters().GetActivePrinter(), nullptr);
    EXPECT_EQ(GlobalPrinters().GetActivePrinter()->PrinterName, step.Current);
  }
}

TEST(HighDpi, PrinterRowsAre19PixelsHighAbove96Dpi) {
  TOptionsReport r;
  TDesignerDriver driver(r.Report);
  TvdxReportEditorForm form(driver.Form());
  form.FormShow();
  form.Window()->show();
  QApplication::processEvents();
  const int height = form.PrintersLB->visualItemRect(form.PrintersLB->item(0)).height();
  if (form.PrintersLB->logicalDpiY() > 96)
    EXPECT_EQ(height, 19);
  else
    EXPECT_GT(height, 0);
  form.Window()->hide();
}

// Each tab in English and in Portuguese: every caption whole, each grabbed (into
// QUELVIMO_SCREENSHOT_DIR when set).
TEST(ReportSettingsWindowTest, EachTabShowsWholeCaptionsInEnglishAndPortuguese) {
  const std::vector<std::pair<const char*, const char*>> portuguese = {
      {"4700", "Configurações do relatório"},
      {"4701", "Geral"},
      {"4702", "Impressora"},
      {"4703", "Cópias"},
      {"4704", "Geral"},
      {"4705", "Senha"},
      {"4706", "Agrupar cópias"},
      {"4707", "Duas passagens"},
      {"4708", "Imprimir se vazio"},
      {"4709", "Descrição"},
      {"4710", "Nome"},
      {"4711", "Descrição"},
      {"4712", "Figura"},
      {"4713", "Autor"},
      {"4714", "Maior"},
      {"4715", "Menor"},
      {"4716", "Revisão"},
      {"4717", "Compilação"},
      {"4718", "Criado"},
      {"4719", "Modificado"},
      {"4720", "Descrição"},
      {"4721", "Versão"},
      {"4722", "Procurar..."},
      {"4723", "Herança"},
      {"4724", "Escolha a opção:"},
      {"4725", "Não alterar"},
      {"4726", "Desligar do relatório base"},
      {"4727", "Herdar do relatório base:"},
      {"4728", "Herança"},
      {"4729", "Pasta dos modelos:"},
      {"prDefault", "Padrão"},
      {"rePrnOnPort", "em"},
      {"riNotInherited", "Este relatório não é herdado."},
      {"1", "OK"},
      {"2", "Cancelar"},
  };
  TOfficeListed office;
  TOptionsReport r;
  r.Report.ReportOptions()->Author = "Ana";
  r.Report.ReportOptions()->Description()->SetText("Vendas do m\xEAs");
  r.Report.ReportOptions()->VersionMajor = "1";
  TBitmap picture;
  picture.SetSize(40, 30);
  picture.Canvas().Brush().SetColor(clTeal);
  picture.Canvas().FillRect(TRect{0, 0, 40, 30});
  r.Report.ReportOptions()->Picture()->SetGraphic(&picture);
  TScratchFolder templates;
  for (const char* name : {"Invoice.vd3", "Sales list.vd3"}) {
    TvdxReport report(nullptr);
    AddDataAndPage(report);
    report.SaveToFile(templates.Path + name);
  }
  TDesignerDriver driver(r.Report);
  driver.Form().TemplateDir = templates.Path;
  const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR");
  const auto shoot = [&](const char* language) {
    TvdxReportEditorForm form(driver.Form());
    form.FormShow();
    form.Window()->show();
    for (int tab = 0; tab < form.PageControl->count(); ++tab) {
      form.PageControl->setCurrentIndex(tab);
      QApplication::processEvents();
      ExpectCaptionsWhole(form.Window());
      const QImage image = form.Window()->grab().toImage();
      EXPECT_FALSE(image.isNull());
      if (folder)
        image.save(QString("%1/vdxReportEditorForm-%2-%3.png").arg(folder).arg(tab).arg(language));
    }
    form.Window()->hide();
  };
  shoot("en");
  WithTexts(portuguese, [&shoot] { shoot("pt"); });
}

}  // namespace
