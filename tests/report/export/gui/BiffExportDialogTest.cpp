// The Excel export's settings dialog offscreen: its captions in English and Portuguese, what it
// shows of a filter and writes back, the password confirmation that keeps it open, the file
// name, and ShowModal with and without a window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <string>
#include <vector>

#include "ExportDialogTestTools.h"
#include "GuiTestSupport.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "report/export/gui/vdxExportBIFFDialog.h"
#include "report/export/gui/vdxExportDialogParts.h"
#include "report/export/vdxExportBIFF.h"
#include "report/export/vdxExportForms.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

void ExpectEveryTabWhole(TvdxBIFFExportDialog& d) {
  d.Window()->show();
  for (int i = 0; i < d.PageControl->count(); i++) {
    d.PageControl->setCurrentIndex(i);
    ExpectCaptionsWhole(d.Window());
  }
}

TEST(BiffExportDialogTest, CaptionsComeFromTheStringTablesAndStayWhole) {
  const char* portuguese =
      R"x(<?xml version="1.1" encoding="utf-8"?><Resources CodePage="1252">)x"
      R"x(<StrRes Name="9182" Text="Exportar para o Excel"/><StrRes Name="9173" Text="Geral"/>)x"
      R"x(<StrRes Name="9157" Text="Agrupamento dos dados"/>)x"
      R"x(<StrRes Name="9158" Text="Como no relatório"/>)x"
      R"x(<StrRes Name="9156" Text="Tudo numa só planilha"/>)x"
      R"x(<StrRes Name="9159" Text="Blocos. Cada bloco tem (linhas):"/>)x"
      R"x(<StrRes Name="9152" Text="Criar o arquivo automaticamente"/>)x"
      R"x(<StrRes Name="9174" Text="Informações"/><StrRes Name="9171" Text="Título"/>)x"
      R"x(<StrRes Name="9167" Text="Aplicação"/><StrRes Name="9175" Text="Proteção"/>)x"
      R"x(<StrRes Name="9176" Text="Senha"/><StrRes Name="9178" Text="Confirmação"/>)x"
      R"x(<StrRes Name="9177" Text="A pasta de trabalho pedirá esta senha ao ser aberta. )x"
      R"x(Deixe-a vazia para não proteger a pasta."/>)x"
      R"x(<StrRes Name="9153" Text="Opções"/><StrRes Name="9155" Text="Linhas de grade"/>)x"
      R"x(<StrRes Name="9181" Text="Ajustar ao tamanho da página"/>)x"
      R"x(<StrRes Name="9183" Text="Excluir linhas vazias"/><StrRes Name="9184" Text="Fórmulas"/>)x"
      R"x(</Resources>)x";
  {
    TvdxBIFFExportDialog d;
    EXPECT_EQ(Ansi(d.Window()->windowTitle()), "Export to Excel");
    const std::vector<std::pair<QWidget*, const char*>> captions = {
        {d.OkB, "OK"},
        {d.CancelB, "Cancel"},
        {d.tsGeneral, "General"},
        {d.PageRange().Group, "Page range"},
        {d.PageRange().AllRB, "All"},
        {d.PageRange().CurPageRB, "Current page"},
        {d.PageRange().PageNumbersRB, "Pages:"},
        {d.gbGroup, "Data Grouping"},
        {d.rbOriginal, "Like the report"},
        {d.rbSingle, "All in one page"},
        {d.rbChunks, "Chunks. Each chunk has (rows):"},
        {d.OpenCB, "Open after export"},
        {d.cbAutoCreateFile, "Auto create file"},
        {d.tsInfo, "Information"},
        {d.lbTitle, "Title"},
        {d.lbAuthor, "Author"},
        {d.lbKeywords, "Keywords"},
        {d.lbRevision, "Revision"},
        {d.lbAppName, "Application"},
        {d.lbSubject, "Subject"},
        {d.lbCategory, "Category"},
        {d.lbCompany, "Company"},
        {d.lbManager, "Manager"},
        {d.lbComment, "Comment"},
        {d.tsProt, "Protection"},
        {d.lbPass, "Password"},
        {d.lbPassConf, "Confirmation"},
        {d.TabSheet1, "Options"},
        {d.cbPreciseQuality, "WYSIWYG"},
        {d.cbPictures, "Pictures"},
        {d.cbGridLines, "Grid Lines"},
        {d.cbFit, "Adjust page size"},
        {d.cbDelEmptyRows, "Delete empty rows"},
        {d.cbFormulas, "Formulas"}};
    for (const auto& [widget, caption] : captions) {
      EXPECT_EQ(Caption(widget), caption) << Ansi(widget->objectName());
      EXPECT_EQ(d.Window()->findChild<QWidget*>(widget->objectName()), widget);
    }
    EXPECT_EQ(d.edPass1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.edPass2->echoMode(), QLineEdit::Password);
    ExpectEveryTabWhole(d);
  }
  GlobalResources().AddXML(portuguese);
  {
    TvdxBIFFExportDialog d;
    EXPECT_EQ(d.Window()->windowTitle(), QString::fromUtf8("Exportar para o Excel"));
    EXPECT_EQ(d.rbChunks->text(), QString::fromUtf8("Blocos. Cada bloco tem (linhas):"));
    ExpectEveryTabWhole(d);
  }
  RestoreTables();
}

TEST(BiffExportDialogTest, FillShowsTheFilterAndApplyWritesItBack) {
  TvdxBIFFExport filter(nullptr, true);
  filter.SetChunkSize(20);
  filter.Inaccuracy = 2;
  filter.GridLines = false;
  filter.ExportFormulas = false;
  filter.Author = "Jo\xe3o";
  filter.Company = "Caixa";
  filter.SetPassword(u"segredo");
  TvdxBIFFExportDialog d;
  d.Fill(filter);
  EXPECT_TRUE(d.rbChunks->isChecked());
  EXPECT_EQ(d.edChunk->text(), "50");
  EXPECT_TRUE(d.cbPreciseQuality->isChecked());
  EXPECT_FALSE(d.cbGridLines->isChecked());
  EXPECT_TRUE(d.cbPictures->isChecked());
  EXPECT_FALSE(d.cbFormulas->isChecked());
  EXPECT_EQ(d.edAuthor->text(), QString::fromUtf8("João"));
  EXPECT_EQ(d.edCompany->text(), "Caixa");
  EXPECT_TRUE(d.edPass1->text().isEmpty());
  EXPECT_TRUE(d.edPass2->text().isEmpty());

  // The chunk box as rows, or 0 when it is no positive number or chunks are not chosen.
  const std::vector<std::pair<QRadioButton*, std::pair<const char*, int>>> chunks = {
      {d.rbChunks, {"50", 50}},
      {d.rbChunks, {"abc", 0}},
      {d.rbChunks, {"-5", 0}},
      {d.rbOriginal, {"50", 0}},
      {d.rbSingle, {"50", 0}}};
  for (const auto& [option, row] : chunks) {
    option->setChecked(true);
    d.edChunk->setText(row.first);
    d.Apply(filter);
    EXPECT_EQ(filter.ChunkSize(), row.second) << row.first;
    EXPECT_EQ(filter.SingleSheet, option == d.rbSingle);
  }
  d.cbPreciseQuality->setChecked(false);
  d.cbDelEmptyRows->setChecked(true);
  d.edTitle->setText(QString::fromUtf8("Fechamento de março"));
  d.edPass1->setText("abc");
  d.edPass2->setText("abc");
  d.Apply(filter);
  EXPECT_EQ(filter.Inaccuracy, 10);
  EXPECT_TRUE(filter.DeleteEmptyRows);
  EXPECT_EQ(filter.Title, "Fechamento de mar\xe7o");
  EXPECT_EQ(filter.Author, "Jo\xe3o");
  EXPECT_EQ(filter.Password(), u"abc");

  // With ExportToTemp nothing is opened afterwards.
  filter.ExportToTemp = true;
  filter.OpenAfterExport = true;
  d.Fill(filter);
  EXPECT_FALSE(d.OpenCB->isEnabled());
  EXPECT_FALSE(filter.OpenAfterExport);
}

TEST(BiffExportDialogTest, PasswordsThatDifferKeepTheDialogOpen) {
  TScriptedUiService ui;
  TvdxReport report(nullptr);
  report.FileName = "/data/reports/caixa.vd3";
  TvdxBIFFExport filter(nullptr, true);
  filter.Report = &report;
  filter.SetPassword(u"antiga");
  bool stayedOpen = false;
  WhenModalAppears([&stayedOpen](QWidget* modal) {
    modal->findChild<QLineEdit*>("edPass1")->setText("nova");
    modal->findChild<QLineEdit*>("edPass2")->setText("nvoa");
    modal->findChild<QCheckBox*>("cbGridLines")->setChecked(false);
    modal->findChild<QPushButton*>("OkB")->click();
    stayedOpen = modal->isVisible();
    modal->findChild<QLineEdit*>("edPass2")->setText("nova");
    modal->findChild<QPushButton*>("OkB")->click();
  });
  ui.Answers.push_back({mrOk, ""});
  ui.Answers.push_back({mrOk, "/tmp/caixa"});
  EXPECT_EQ(filter.ShowModal(), mrOk);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(ui.Calls.size(), 2u);
  EXPECT_EQ(ui.Calls[0].Kind, "MessageDlg");
  EXPECT_EQ(ui.Calls[0].Text, GetResourceText(9179));
  EXPECT_EQ(ui.Calls[1], (TUiCall{"FileDialog", "", "caixa.xls"}));
  EXPECT_EQ(filter.Password(), u"nova");
  EXPECT_FALSE(filter.GridLines);
  EXPECT_EQ(filter.FileName, "/tmp/caixa.xls");

  // Cancel after a mismatch leaves the settings as they were.
  WhenModalAppears([](QWidget* modal) {
    modal->findChild<QLineEdit*>("edPass1")->setText("x");
    modal->findChild<QCheckBox*>("cbGridLines")->setChecked(true);
    modal->findChild<QPushButton*>("OkB")->click();
    modal->findChild<QPushButton*>("CancelB")->click();
  });
  ui.Answers.push_back({mrOk, ""});
  EXPECT_EQ(filter.ShowModal(), mrCancel);
  EXPECT_EQ(filter.Password(), u"nova");
  EXPECT_FALSE(filter.GridLines);
}

TEST(BiffExportDialogTest, ShowModalNamesTheFileOrAnswersWithoutAWindow) {
  TScriptedUiService ui;
  TvdxBIFFExport filter(nullptr, true);
  filter.FileName = "/tmp/antes.xls";
  // "Auto create file": a new name in the temporary folder, no save dialog.
  WhenModalAppears([](QWidget* modal) {
    modal->findChild<QCheckBox*>("cbAutoCreateFile")->setChecked(true);
    modal->findChild<QPushButton*>("OkB")->click();
  });
  EXPECT_EQ(filter.ShowModal(), mrOk);
  EXPECT_TRUE(ui.Calls.empty());
  EXPECT_EQ(ExtractFileExt(filter.FileName), ".xls");
  EXPECT_NE(filter.FileName, "/tmp/antes.xls");
  EXPECT_FALSE(FileExists(filter.FileName));

  // A cancelled save dialog cancels the export.
  WhenModalAppears([](QWidget* modal) { modal->findChild<QPushButton*>("OkB")->click(); });
  ui.Answers.push_back({mrCancel, ""});
  EXPECT_EQ(filter.ShowModal(), mrCancel);

  // With OutputStream no window; headless, OK with the settings unchanged.
  TMemoryStream out;
  filter.OutputStream = &out;
  EXPECT_EQ(filter.ShowModal(), mrOk);
  filter.OutputStream = nullptr;
  TvdxExportForms* installed = SetVdxExportForms(nullptr);
  filter.FileName = "/tmp/depois.xls";
  filter.SetChunkSize(7);
  EXPECT_EQ(filter.ShowModal(), mrOk);
  SetVdxExportForms(installed);
  EXPECT_EQ(filter.FileName, "/tmp/depois.xls");
  EXPECT_EQ(filter.ChunkSize(), 7);
  EXPECT_EQ(ui.Calls.size(), 1u);
}

}  // namespace
