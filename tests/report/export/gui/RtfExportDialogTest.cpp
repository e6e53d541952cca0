// The RTF export's settings dialog offscreen: its captions in English and Portuguese, what it
// shows of a filter and writes back, the header and footer modes, the save dialog, and
// ShowModal with and without a window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "ExportDialogTestTools.h"
#include "GuiTestSupport.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Streams.h"
#include "report/export/gui/vdxExportDialogParts.h"
#include "report/export/gui/vdxExportRTFDialog.h"
#include "report/export/vdxExportForms.h"
#include "report/export/vdxExportRTF.h"
#include "report/export/vdxrcExports.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxResData.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

TEST(RtfExportDialogTest, CaptionsComeFromTheStringTablesAndStayWhole) {
  const char* portuguese =
      R"x(<?xml version="1.1" encoding="utf-8"?><Resources CodePage="1252">)x"
      R"x(<StrRes Name="8500" Text="Exportar para RTF"/><StrRes Name="8501" Text="Imagens"/>)x"
      R"x(<StrRes Name="8503" Text="Abrir depois de exportar"/>)x"
      R"x(<StrRes Name="8950" Text="Contínuo"/>)x"
      R"x(<StrRes Name="8951" Text="Cabeçalho e rodapé de página"/>)x"
      R"x(<StrRes Name="8953" Text="Cabeçalho/Rodapé"/><StrRes Name="8954" Text="Nenhum"/>)x"
      R"x(</Resources>)x";
  {
    TvdxRTFExportDialog d;
    EXPECT_EQ(Ansi(d.Window()->windowTitle()), "Export to RTF");
    const std::vector<std::pair<QWidget*, const char*>> captions = {
        {d.OkB, "OK"},
        {d.CancelB, "Cancel"},
        {d.PageRange().Group, "Page range"},
        {d.PageRange().AllRB, "All"},
        {d.PageRange().CurPageRB, "Current page"},
        {d.PageRange().PageNumbersRB, "Pages:"},
        {d.GroupQuality, "Export settings"},
        {d.ContCB, "Continuous"},
        {d.PicturesCB, "Pictures"},
        {d.PageBreaksCB, "Page breaks"},
        {d.WCB, "WYSIWYG"},
        {d.HeadFootL, "Page Header/Footer"},
        {d.OpenCB, "Open after export"}};
    for (const auto& [widget, caption] : captions) {
      EXPECT_EQ(Caption(widget), caption) << Ansi(widget->objectName());
      EXPECT_EQ(d.Window()->findChild<QWidget*>(widget->objectName()), widget);
    }
    ASSERT_EQ(d.PageHeadFootCB->count(), 3);
    EXPECT_EQ(Ansi(d.PageHeadFootCB->itemText(0)), "Text");
    EXPECT_EQ(Ansi(d.PageHeadFootCB->itemText(1)), "Header/Footer");
    EXPECT_EQ(Ansi(d.PageHeadFootCB->itemText(2)), "None");
    EXPECT_FALSE(d.PageHeadFootCB->isEditable());
    d.Window()->show();
    ExpectCaptionsWhole(d.Window());
  }
  GlobalResources().AddXML(portuguese);
  {
    TvdxRTFExportDialog d;
    d.Window()->show();
    ExpectCaptionsWhole(d.Window());
    EXPECT_EQ(d.HeadFootL->text(), QString::fromUtf8("Cabeçalho e rodapé de página"));
  }
  RestoreTables();
}

TEST(RtfExportDialogTest, FillShowsTheFilterAndApplyWritesItBack) {
  TvdxRTFExport filter(nullptr, true);
  filter.PageNumbers = "2-3";
  filter.ExportPictures = false;
  filter.SuppressPageHeadersFooters = true;
  filter.HeaderFooterMode = hfNone;
  TvdxRTFExportDialog d;
  d.Fill(filter);
  EXPECT_TRUE(d.PageRange().PageNumbersRB->isChecked());
  EXPECT_TRUE(d.ContCB->isChecked());
  EXPECT_FALSE(d.PicturesCB->isChecked());
  EXPECT_TRUE(d.PageBreaksCB->isChecked());
  EXPECT_TRUE(d.WCB->isChecked());
  EXPECT_FALSE(d.OpenCB->isChecked());
  EXPECT_EQ(d.PageHeadFootCB->currentIndex(), 2);

  d.ContCB->setChecked(false);
  d.WCB->setChecked(false);
  d.PageHeadFootCB->setCurrentIndex(0);
  d.PageRange().CurPageRB->setChecked(true);
  d.Apply(filter);
  EXPECT_EQ(filter.HeaderFooterMode, hfText);
  EXPECT_FALSE(filter.SuppressPageHeadersFooters);
  EXPECT_FALSE(filter.Wysiwyg);
  EXPECT_TRUE(filter.CurrentPageOnly);
  EXPECT_EQ(filter.PageNumbers, "");

  // Real headers and footers are always suppressed between pages.
  d.PageHeadFootCB->setCurrentIndex(1);
  d.Apply(filter);
  EXPECT_EQ(filter.HeaderFooterMode, hfPrint);
  EXPECT_TRUE(filter.SuppressPageHeadersFooters);
}

TEST(RtfExportDialogTest, ShowModalRunsTheDialogAndTheSaveDialog) {
  TScriptedUiService ui;
  TvdxReport report(nullptr);
  report.FileName = "/data/reports/caixa.vd3";
  TvdxRTFExport filter(nullptr, true);
  filter.Report = &report;
  WhenModalAppears([](QWidget* modal) {
    modal->findChild<QCheckBox*>("PicturesCB")->setChecked(false);
    modal->findChild<QPushButton*>("OkB")->click();
  });
  ui.Answers.push_back({mrOk, "/tmp/fechamento"});
  EXPECT_EQ(filter.ShowModal(), mrOk);
  EXPECT_EQ(ui.Calls.at(0), (TUiCall{"FileDialog", "", "caixa.rtf"}));
  EXPECT_FALSE(filter.ExportPictures);
  EXPECT_EQ(filter.FileName, "/tmp/fechamento.rtf");

  WhenModalAppears([](QWidget* modal) { modal->findChild<QPushButton*>("CancelB")->click(); });
  EXPECT_EQ(filter.ShowModal(), mrCancel);

  // Headless: OK with the settings unchanged.
  TvdxExportForms* installed = SetVdxExportForms(nullptr);
  filter.ExportPictures = true;
  EXPECT_EQ(filter.ShowModal(), mrOk);
  SetVdxExportForms(installed);
  EXPECT_TRUE(filter.ExportPictures);
  EXPECT_EQ(filter.FileName, "/tmp/fechamento.rtf");
}

}  // namespace
