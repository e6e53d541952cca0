// The PDF export's settings dialog offscreen: its captions from the exports' table in English and
// Portuguese, what it shows of a filter and writes back, the page box's keys, the save dialog
// through the UI service, and ShowModal with and without a window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <string>
#include <vector>

#include "ExportDialogTestTools.h"
#include "GuiTestSupport.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "report/export/gui/vdxExportPDFDialog.h"
#include "report/export/vdxExportForms.h"
#include "report/export/vdxExportPDF.h"
#include "report/export/vdxrcExports.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxResData.h"
#include "support/RaisedMessage.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

TEST(PdfExportDialogTest, CaptionsComeFromTheStringTables) {
  TvdxPDFExportDialog d;
  EXPECT_EQ(Ansi(d.Window()->windowTitle()), "Export to PDF");
  const std::vector<std::pair<QWidget*, const char*>> captions = {
      {d.OkB, "OK"},
      {d.CancelB, "Cancel"},
      {d.GroupPageRange, "Page range"},
      {d.AllRB, "All"},
      {d.CurPageRB, "Current page"},
      {d.PageNumbersRB, "Pages:"},
      {d.DescrL,
       "Enter page numbers and/or page ranges, separated by commas. For example, 1,3,5-12"},
      {d.GroupQuality, "Export settings"},
      {d.Label2, "JPEG Quality"},
      {d.CompressedCB, "Compressed"},
      {d.EmbeddedCB, "Embedded fonts"},
      {d.PrintOptCB, "Print optimized"},
      {d.OutlineCB, "Outline"},
      {d.BackgrCB, "Background"},
      {d.OpenCB, "Open after export"},
      {d.ExportPage, "Export"},
      {d.DocInfoGB, "Document information"},
      {d.InfoPage, "Information"},
      {d.TitleL, "Title"},
      {d.AuthorL, "Author"},
      {d.SubjectL, "Subject"},
      {d.KeywordsL, "Keywords"},
      {d.CreatorL, "Creator"},
      {d.ProducerL, "Producer"},
      {d.SecurityPage, "Security"},
      {d.SecGB, "Authentification"},
      {d.PermGB, "Permissions"},
      {d.OwnPassL, "Owner password"},
      {d.UserPassL, "User password"},
      {d.PrintCB, "Print the document"},
      {d.ModCB, "Modify the document"},
      {d.CopyCB, "Copy of text and graphics"},
      {d.AnnotCB, "Add or modify text annotations"},
      {d.ViewerPage, "Viewer"},
      {d.ViewerGB, "Viewer preferences"},
      {d.HideToolbarCB, "Hide toolbar"},
      {d.HideMenubarCB, "Hide menubar"},
      {d.HideWindowUICB, "Hide window user interface"},
      {d.FitWindowCB, "Fit window"},
      {d.CenterWindowCB, "Center window"},
      {d.PrintScalingCB, "Print scaling"}};
  for (const auto& [widget, caption] : captions) {
    EXPECT_EQ(Caption(widget), caption) << Ansi(widget->objectName());
    EXPECT_EQ(d.Window()->findChild<QWidget*>(widget->objectName()), widget);
  }
  EXPECT_EQ(d.OwnPassE->echoMode(), QLineEdit::Password);
  EXPECT_EQ(d.UserPassE->echoMode(), QLineEdit::Password);
}

// Every tab shown, in English and with longer Portuguese texts.
TEST(PdfExportDialogTest, CaptionsStayWholeInEnglishAndPortuguese) {
  const char* portuguese =
      R"x(<?xml version="1.1" encoding="utf-8"?><Resources CodePage="1252">)x"
      R"x(<StrRes Name="8700" Text="Exportar para PDF"/><StrRes Name="8701" Text="Compactado"/>)x"
      R"x(<StrRes Name="8702" Text="Fontes incorporadas"/>)x"
      R"x(<StrRes Name="8703" Text="Otimizado para impressão"/>)x"
      R"x(<StrRes Name="8704" Text="Sumário"/><StrRes Name="8705" Text="Fundo"/>)x"
      R"x(<StrRes Name="8706" Text="Abrir depois de exportar"/>)x"
      R"x(<StrRes Name="8971" Text="Informações do documento"/>)x"
      R"x(<StrRes Name="8972" Text="Informações"/><StrRes Name="8962" Text="Segurança"/>)x"
      R"x(<StrRes Name="8979" Text="Autenticação"/><StrRes Name="8980" Text="Permissões"/>)x"
      R"x(<StrRes Name="8964" Text="Senha do proprietário"/>)x"
      R"x(<StrRes Name="8965" Text="Senha do usuário"/>)x"
      R"x(<StrRes Name="8969" Text="Incluir ou alterar anotações de texto"/>)x"
      R"x(<StrRes Name="8985" Text="Ocultar a interface de usuário da janela"/>)x"
      R"x(<StrRes Name="9" Text="Informe os números e/ou intervalos de páginas, separados por )x"
      R"x(vírgulas. Por exemplo, 1,3,5-12"/></Resources>)x";
  for (const char* language : {"en", "pt"}) {
    if (std::string(language) == "pt") GlobalResources().AddXML(portuguese);
    TvdxPDFExportDialog d;
    d.Window()->show();
    for (int tab = 0; tab < d.PageControl1->count(); tab++) {
      d.PageControl1->setCurrentIndex(tab);
      ExpectCaptionsWhole(d.Window());
    }
    if (std::string(language) == "pt") {
      EXPECT_EQ(Ansi(d.OpenCB->text()), "Abrir depois de exportar");
    }
  }
  RestoreTables();
}

TEST(PdfExportDialogTest, FillShowsTheFilterAndApplyWritesItBack) {
  TvdxPDFExport filter(nullptr, true);
  filter.OpenAfterExport = true;
  filter.Compressed = false;
  filter.EmbeddedFonts = true;
  filter.Outline = true;
  filter.Quality = 80;
  filter.PageNumbers = "2-3";
  filter.OwnerPassword = "dono";
  filter.SetProtectionFlags({ePrint, eCopy});
  filter.Title = u"Relat\u00F3rio";
  filter.FitWindow = true;
  TvdxPDFExportDialog d;
  d.Fill(filter);
  EXPECT_TRUE(d.OpenCB->isChecked());
  EXPECT_FALSE(d.CompressedCB->isChecked());
  EXPECT_TRUE(d.EmbeddedCB->isChecked());
  EXPECT_FALSE(d.BackgrCB->isChecked());
  EXPECT_TRUE(d.OutlineCB->isEnabled());
  EXPECT_EQ(Ansi(d.Quality->text()), "80");
  EXPECT_TRUE(d.PageNumbersRB->isChecked());
  EXPECT_EQ(Ansi(d.PageNumbersE->text()), "2-3");
  EXPECT_EQ(Ansi(d.OwnPassE->text()), "dono");
  EXPECT_TRUE(d.PrintCB->isChecked());
  EXPECT_FALSE(d.ModCB->isChecked());
  EXPECT_TRUE(d.CopyCB->isChecked());
  EXPECT_FALSE(d.AnnotCB->isChecked());
  EXPECT_EQ(d.TitleE->text().toStdU16String(), u"Relat\u00F3rio");
  EXPECT_EQ(Ansi(d.AuthorE->text()), "Vendarolix");
  EXPECT_TRUE(d.FitWindowCB->isChecked());

  d.Quality->setText("70");
  d.AnnotCB->setChecked(true);
  d.UserPassE->setText("leitor");
  d.BackgrCB->setChecked(true);
  d.PrintScalingCB->setChecked(true);
  d.KeywordsE->setText("caixa");
  d.Apply(filter);
  EXPECT_EQ(filter.Quality, 70);
  EXPECT_EQ(filter.ProtectionFlags(), (TvdxPDFEncBits{ePrint, eCopy, eAnnot}));
  EXPECT_EQ(filter.PermissionValue(filter.ProtectionFlags()), -64 + 4 * (1 + 4 + 8));
  EXPECT_EQ(filter.UserPassword, "leitor");
  EXPECT_EQ(filter.OwnerPassword, "dono");
  EXPECT_TRUE(filter.Background);
  EXPECT_TRUE(filter.PrintScaling);
  EXPECT_EQ(filter.Keywords, u"caixa");
  EXPECT_EQ(filter.PageNumbers, "2-3");
  EXPECT_FALSE(filter.CurrentPageOnly);
  EXPECT_FALSE(filter.Compressed);
}

TEST(PdfExportDialogTest, PageRangeChoices) {
  TvdxPDFExport filter(nullptr, true);
  filter.PageNumbers = "2-3";
  TvdxPDFExportDialog d;
  d.Fill(filter);
  d.CurPageRB->setChecked(true);
  d.Apply(filter);
  EXPECT_EQ(filter.PageNumbers, "");
  EXPECT_TRUE(filter.CurrentPageOnly);

  d.AllRB->setChecked(true);
  d.Apply(filter);
  EXPECT_EQ(filter.PageNumbers, "");
  EXPECT_FALSE(filter.CurrentPageOnly);

  // A letter is swallowed; typing selects the page box's button.
  d.PageNumbersE->clear();
  d.AllRB->setChecked(true);
  QTest::keyClicks(d.PageNumbersE, "1a,x3- 5");
  EXPECT_EQ(Ansi(d.PageNumbersE->text()), "1,3-5");
  EXPECT_TRUE(d.PageNumbersRB->isChecked());
  QTest::keyClick(d.PageNumbersE, Qt::Key_Backspace);
  EXPECT_EQ(Ansi(d.PageNumbersE->text()), "1,3-");
  d.Apply(filter);
  EXPECT_EQ(filter.PageNumbers, "1,3-");
}

TEST(PdfExportDialogTest, AQualityThatIsNoIntegerRaisesAndChangesNothing) {
  TvdxPDFExport filter(nullptr, true);
  TvdxPDFExportDialog d;
  d.Fill(filter);
  d.Quality->setText("abc");
  d.UserPassE->setText("leitor");
  EXPECT_EQ(MessageOf<EConvertError>([&] { d.Apply(filter); }),
            "'abc' is not a valid integer value");
  EXPECT_EQ(filter.UserPassword, "");
  EXPECT_EQ(filter.Quality, 95);
}

TEST(PdfExportDialogTest, ExportToTempHidesTheOpenBoxAndAsksForNoFile) {
  TScriptedUiService ui;
  TvdxPDFExport filter(nullptr, true);
  filter.ExportToTemp = true;
  filter.OpenAfterExport = true;
  TvdxPDFExportDialog d;
  d.Fill(filter);
  d.Window()->show();
  EXPECT_FALSE(d.OpenCB->isVisible());
  EXPECT_FALSE(filter.OpenAfterExport);
  EXPECT_TRUE(d.ChooseFile(filter));
  EXPECT_TRUE(ui.Calls.empty());
}

TEST(PdfExportDialogTest, TheSaveDialogProposesTheReportsNameAndCanCancel) {
  TScriptedUiService ui;
  TvdxReport report(nullptr);
  report.FileName = "/data/reports/caixa.vd3";
  TvdxPDFExport filter(nullptr, true);
  filter.Report = &report;
  filter.DefaultPath = "/srv/pdf";
  TvdxPDFExportDialog d;
  d.Fill(filter);
  EXPECT_EQ(d.SaveFileName, "caixa.pdf");
  ui.Answers.push_back({mrOk, "/srv/pdf/fechamento"});
  EXPECT_TRUE(d.ChooseFile(filter));
  EXPECT_EQ(filter.FileName, "/srv/pdf/fechamento.pdf");
  EXPECT_EQ(ui.Calls.at(0), (TUiCall{"FileDialog", "", "caixa.pdf"}));
  ui.Answers.push_back({mrCancel, ""});
  EXPECT_FALSE(d.ChooseFile(filter));
  EXPECT_EQ(filter.FileName, "/srv/pdf/fechamento.pdf");
}

// The save dialog asks before overwriting a file only when the filter's OverwritePrompt says so.
TEST(PdfExportDialogTest, TheSaveDialogAsksBeforeOverwritingAsOverwritePromptSays) {
  TScriptedUiService ui;
  TvdxPDFExport filter(nullptr, true);
  TvdxPDFExportDialog d;
  for (const bool prompt : {false, true}) {
    filter.OverwritePrompt = prompt;
    bool asks = !prompt;
    ui.Answers.push_back(
        {mrOk, "/tmp/caixa.pdf", [&](TFileDialogOptions& o) { asks = o.ConfirmOverwrite; }});
    EXPECT_TRUE(d.ChooseFile(filter));
    EXPECT_EQ(asks, prompt);
  }
}

TEST(PdfExportDialogTest, ShowModalRunsTheDialogAndTheSaveDialog) {
  TScriptedUiService ui;
  TvdxReport report(nullptr);
  report.ReportOptions()->Name = "Caixa";
  report.PreviewOptions()->OutlineVisible = false;
  TvdxPDFExport filter(nullptr, true);
  filter.Report = &report;
  filter.Outline = true;
  WhenModalAppears([](QWidget* modal) {
    EXPECT_FALSE(modal->findChild<QCheckBox*>("OutlineCB")->isEnabled());
    EXPECT_EQ(Ansi(modal->findChild<QLineEdit*>("TitleE")->text()), "Caixa");
    modal->findChild<QCheckBox*>("HideToolbarCB")->setChecked(true);
    modal->findChild<QPushButton*>("OkB")->click();
  });
  ui.Answers.push_back({mrOk, "/tmp/caixa.pdf"});
  EXPECT_EQ(filter.ShowModal(), mrOk);
  EXPECT_FALSE(filter.Outline);
  EXPECT_TRUE(filter.HideToolbar);
  EXPECT_EQ(filter.Title, u"Caixa");
  EXPECT_EQ(filter.FileName, "/tmp/caixa.pdf");

  WhenModalAppears([](QWidget* modal) { modal->findChild<QPushButton*>("CancelB")->click(); });
  EXPECT_EQ(filter.ShowModal(), mrCancel);
}

TEST(PdfExportDialogTest, WithAStreamOrWithoutAWindowShowModalAnswersOk) {
  TvdxPDFExport filter(nullptr, true);
  filter.Quality = 40;
  TStringStream out;
  filter.OutputStream = &out;
  EXPECT_EQ(filter.ShowModal(), mrOk);
  filter.OutputStream = nullptr;
  // The exports' default forms, as a run without a display has them.
  TvdxExportForms* installed = SetVdxExportForms(nullptr);
  EXPECT_EQ(filter.ShowModal(), mrOk);
  SetVdxExportForms(installed);
  EXPECT_EQ(filter.Quality, 40);
  EXPECT_EQ(filter.FileName, "");
}

}  // namespace
