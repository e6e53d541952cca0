// The preview's search dialog and page settings form offscreen: the search text offered again
// and selected; the page's sizes in the units the settings store names, the printer's sheet for a
// paper and orientation, a custom sheet turned by swapping, and what OK writes into the page or,
// with a box that holds no number, leaves untouched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "TestPrinters.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFiles.h"
#include "report/engine/gui/vdxPreviewPageSettings.h"
#include "report/engine/gui/vdxSearchDialog.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/designer/vdxrcDesgn.h"
#include "report/model/vdxResData.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

std::string Shown(const QString& text) { return QStringToAnsi(text); }

// ---- the search dialog

TEST(SearchDialogTest, OffersThePreviousTextSelectedAndKeepsTheTextOfAnOkOnly) {
  LastSearchText() = u"Total geral";
  TvdxSearchDialog dialog;
  EXPECT_EQ(Shown(dialog.Window()->windowTitle()), "Find Text");
  EXPECT_EQ(Shown(dialog.TextL->text()), "Text to find:");
  EXPECT_EQ(Shown(dialog.SearchL->title()), "Search options");
  EXPECT_EQ(Shown(dialog.CaseCB->text()), "Case sensitive");
  EXPECT_EQ(Shown(dialog.TopCB->text()), "Search from beginning");
  EXPECT_EQ(Shown(dialog.OkB->text()), "OK");
  EXPECT_EQ(Shown(dialog.CancelB->text()), "Cancel");

  WhenModalAppears([&](QWidget*) {
    EXPECT_FALSE(dialog.ReplacePanel->isVisible());
    EXPECT_EQ(Shown(dialog.TextE->text()), "Total geral");
    EXPECT_EQ(Shown(dialog.TextE->selectedText()), "Total geral");
    EXPECT_EQ(QApplication::focusWidget(), dialog.TextE);
    // Typing replaces the selected text.
    QTest::keyClicks(dialog.TextE, "Subtotal");
    dialog.CaseCB->setChecked(true);
    dialog.CancelB->click();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(LastSearchText(), u"Total geral");

  WhenModalAppears([&](QWidget*) {
    EXPECT_EQ(Shown(dialog.TextE->selectedText()), "Total geral");
    dialog.TextE->setText(QString::fromUtf8("Açúcar"));
    dialog.OkB->click();
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(LastSearchText(), u"Açúcar");
  EXPECT_TRUE(dialog.CaseCB->isChecked());
  LastSearchText().clear();
}

// ---- the page settings form

// An A4 portrait page with 10 mm margins on a report whose settings store is a scratch file
// holding the designer's units; numbers shown with a decimal point.
class PageSettingsTest : public ::testing::Test {
protected:
  PageSettingsTest() : Report(nullptr) {
    FormatSettings.DecimalSeparator = '.';
    Report.IniFile = Scratch.Path + "settings.ini";
    Page = new TvdxReportPage(&Report);
    Page->SetSizeAndDimensions(DMPAPER_A4, 210, 297);
    Page->LeftMargin = Page->TopMargin = Page->RightMargin = Page->BottomMargin = 10;
    Form.EditedPage = Page;
    Form.OwnerReport = &Report;
  }

  ~PageSettingsTest() override { FormatSettings.DecimalSeparator = FSavedSeparator; }

  void SetUnits(int units) {
    TIniFile(Report.IniFile).WriteInteger("Form4.TvdxDesignerForm", "Units", units);
  }
  std::string Size() const {
    return Shown(Form.WidthE->text()) + " x " + Shown(Form.HeightE->text());
  }
  void Choose(const char* paper) {
    Form.SizeCB->setCurrentIndex(Form.SizeCB->findText(paper));
    Form.SizeCBClick();
  }

  const char FSavedSeparator = FormatSettings.DecimalSeparator;
  TTestPrinters Printers;
  TScratchFolder Scratch;
  TvdxReport Report;
  TvdxReportPage* Page;
  TvdxPageSettingsForm Form;
};

TEST_F(PageSettingsTest, ShowsThePageInTheStoredUnits) {
  const struct {
    int Units;  // -1: none stored
    const char* Unit;
    const char* Size;
    const char* Margin;
  } cases[] = {
      {-1, "cm", "21 x 29.70", "1"},
      {0, "cm", "21 x 29.70", "1"},
      {1, "in", "8.27 x 11.69", "0.39"},
      {3, "cm", "21 x 29.70", "1"},
      // The designer stores 0 to 3; anything beyond still shows centimetres, never sizes of 0.
      {7, "cm", "21 x 29.70", "1"},
  };
  for (const auto& c : cases) {
    if (c.Units >= 0) SetUnits(c.Units);
    Form.FormShow();
    EXPECT_EQ(Size(), c.Size) << c.Units;
    for (QLineEdit* margin :
         {Form.MarginLeftE, Form.MarginTopE, Form.MarginRightE, Form.MarginBottomE})
      EXPECT_EQ(Shown(margin->text()), c.Margin) << c.Units;
    for (QLabel* unit :
         {Form.UnitL1, Form.UnitL2, Form.UnitL3, Form.UnitL4, Form.UnitL5, Form.UnitL6})
      EXPECT_EQ(Shown(unit->text()), c.Unit) << c.Units;
  }
  EXPECT_EQ(Shown(Form.SizeCB->currentText()), "A4");
  EXPECT_TRUE(Form.PortraitRB->isChecked());
  EXPECT_TRUE(Form.ApplyToCurRB->isChecked());
  EXPECT_FALSE(Form.ApplyToAll());

  // A paper the printer does not list shows as the custom size; a landscape page as landscape.
  Page->SetSizeAndDimensions(DMPAPER_A3, 420, 297);
  Page->SetOrientation(poLandscape);
  Form.FormShow();
  EXPECT_EQ(Shown(Form.SizeCB->currentText()), "Custom");
  EXPECT_TRUE(Form.LandscapeRB->isChecked());
  EXPECT_FALSE(Form.PortraitImg->isVisibleTo(Form.Window()));
  EXPECT_TRUE(Form.LandscapeImg->isVisibleTo(Form.Window()));
}

TEST_F(PageSettingsTest, OrientationAndPaperGiveThePrintersSheetAndACustomSheetTurns) {
  Form.FormShow();
  Form.LandscapeRB->click();
  EXPECT_EQ(Size(), "29.70 x 21");
  EXPECT_TRUE(Form.LandscapeImg->isVisibleTo(Form.Window()));
  EXPECT_FALSE(Form.PortraitImg->isVisibleTo(Form.Window()));
  Choose("A5");
  EXPECT_EQ(Size(), "21 x 14.80");
  Form.PortraitRB->click();
  EXPECT_EQ(Size(), "14.80 x 21");

  // Typing a size chooses the custom paper; each recomputation then swaps the two values.
  QTest::keyClicks(Form.WidthE, "0");
  EXPECT_EQ(Form.SizeCB->currentIndex(), 0);
  Form.WidthE->setText("10");
  Form.HeightE->setText("5");
  Form.LandscapeRB->click();
  EXPECT_EQ(Size(), "5 x 10");
  Form.PortraitRB->click();
  EXPECT_EQ(Size(), "10 x 5");
  EXPECT_EQ(Form.SizeCB->currentIndex(), 0);

  // A custom size needs numbers; a standard paper does without them.
  Form.WidthE->setText("dez");
  {
    TMessageBoxCatcher messages;
    Form.LandscapeRB->click();
    EXPECT_EQ(messages.Texts,
              (std::vector<std::string>{"Width: 'dez' is not a valid floating point value."}));
  }
  EXPECT_EQ(Size(), "dez x 5");
  EXPECT_FALSE(Form.Syncing);
  Choose("Letter");
  EXPECT_EQ(Size(), "27.94 x 21.59");
}

TEST_F(PageSettingsTest, OkWritesThePageAndABadBoxLeavesItUntouched) {
  SetUnits(1);
  Form.FormShow();
  Form.LandscapeRB->click();
  Form.MarginLeftE->setText("0,5");
  Form.MarginTopE->setText("1");
  Form.MarginRightE->setText(" 0.25");
  Form.MarginBottomE->setText("2");
  Form.FormHide();
  EXPECT_EQ(Page->Orientation(), poLandscape);
  EXPECT_EQ(Page->PaperSize(), DMPAPER_A4);
  EXPECT_DOUBLE_EQ(Page->PaperWidth(), 297);
  EXPECT_DOUBLE_EQ(Page->PaperHeight(), 210);
  EXPECT_EQ(Page->Width(), std::round(297 * PixelsPerMillimetre));
  EXPECT_DOUBLE_EQ(Page->LeftMargin, 12.7);
  EXPECT_DOUBLE_EQ(Page->TopMargin, 25.4);
  EXPECT_DOUBLE_EQ(Page->RightMargin, 6.35);
  EXPECT_DOUBLE_EQ(Page->BottomMargin, 50.8);

  // A custom sheet keeps the typed size.
  SetUnits(0);
  Form.FormShow();
  Form.PortraitRB->click();
  Form.WidthE->setText("10");
  Form.HeightE->setText("5");
  Form.FormHide();
  EXPECT_EQ(Page->PaperSize(), CustomPaperSize);
  EXPECT_EQ(Page->Orientation(), poPortrait);
  EXPECT_DOUBLE_EQ(Page->PaperWidth(), 100);
  EXPECT_DOUBLE_EQ(Page->PaperHeight(), 50);

  // Every box is read before the page changes: a bad one is named and nothing is written.
  Form.FormShow();
  Form.LandscapeRB->click();
  Form.MarginLeftE->setText("3");
  Form.MarginBottomE->setText("x1");
  try {
    Form.FormHide();
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Bottom: 'x1' is not a valid floating point value");
  }
  EXPECT_EQ(Page->Orientation(), poPortrait);
  EXPECT_DOUBLE_EQ(Page->PaperWidth(), 100);
  EXPECT_DOUBLE_EQ(Page->LeftMargin, 12.7);
}

TEST_F(PageSettingsTest, PapersAreTakenByNumberSoUnnamedOnesKeepTheirSize) {
  // The virtual printer of a system without printers lists the standard papers without names.
  GlobalPrinters().PrinterObjects.push_back(std::make_unique<TvdxVirtualPrinter>("Virtual", ""));
  GlobalPrinters().SetPrinterIndex(2);
  Form.FormShow();
  Form.FormHide();
  EXPECT_EQ(Page->PaperSize(), DMPAPER_A4);
  EXPECT_DOUBLE_EQ(Page->PaperWidth(), 210);
  EXPECT_DOUBLE_EQ(Page->PaperHeight(), 297);
  Form.LandscapeRB->click();
  EXPECT_EQ(Size(), "29.70 x 21");
}

TEST_F(PageSettingsTest, OkWithABadBoxShowsTheErrorAndKeepsTheFormOpen) {
  TMessageBoxCatcher messages;
  WhenModalAppears([&](QWidget*) {
    Form.MarginTopE->clear();
    Form.OKB->click();
    EXPECT_TRUE(Form.Window()->isVisible());
    Form.MarginTopE->setText("2");
    Form.ApplyToAllRB->setChecked(true);
    Form.OKB->click();
  });
  EXPECT_TRUE(Form.Execute());
  EXPECT_EQ(messages.Texts,
            (std::vector<std::string>{"Top: '' is not a valid floating point value."}));
  EXPECT_DOUBLE_EQ(Page->TopMargin, 20);
  EXPECT_TRUE(Form.ApplyToAll());

  WhenModalAppears([&](QWidget*) {
    Form.MarginTopE->setText("5");
    Form.CancelB->click();
  });
  EXPECT_FALSE(Form.Execute());
  EXPECT_DOUBLE_EQ(Page->TopMargin, 20);
}

TEST(PreviewFormsTest, TranslatedCaptionsStayWhole) {
  TTestPrinters printers;
  GlobalResources().AddXML(
      R"x(<?xml version="1.1" encoding="utf-8"?><Resources CodePage="1252">)x"
      R"x(<StrRes Name="300" Text="Localizar texto"/><StrRes Name="301" Text="Texto a localizar:"/>)x"
      R"x(<StrRes Name="302" Text="Opções de pesquisa"/><StrRes Name="304" Text="Pesquisar desde o início"/>)x"
      R"x(<StrRes Name="305" Text="Diferenciar maiúsculas e minúsculas"/><StrRes Name="2" Text="Cancelar"/>)x"
      R"x(<StrRes Name="400" Text="Configurar página"/><StrRes Name="401" Text="Largura"/>)x"
      R"x(<StrRes Name="402" Text="Altura"/><StrRes Name="403" Text="Tamanho"/>)x"
      R"x(<StrRes Name="404" Text="Orientação"/><StrRes Name="405" Text="Esquerda"/>)x"
      R"x(<StrRes Name="406" Text="Superior"/><StrRes Name="407" Text="Direita"/>)x"
      R"x(<StrRes Name="408" Text="Inferior"/><StrRes Name="409" Text="Margens"/>)x"
      R"x(<StrRes Name="410" Text="Retrato"/><StrRes Name="411" Text="Paisagem"/>)x"
      R"x(<StrRes Name="412" Text="Outros"/><StrRes Name="413" Text="Aplicar à página atual"/>)x"
      R"x(<StrRes Name="414" Text="Aplicar a todas as páginas"/></Resources>)x");
  {
    TScratchFolder scratch;
    TvdxReport report(nullptr);
    report.IniFile = scratch.Path + "settings.ini";
    auto* page = new TvdxReportPage(&report);
    page->SetSizeAndDimensions(DMPAPER_A4, 210, 297);
    TvdxPageSettingsForm form;
    form.EditedPage = page;
    form.OwnerReport = &report;
    form.FormShow();
    form.Window()->show();
    EXPECT_EQ(form.Window()->windowTitle(), QString::fromUtf8("Configurar página"));
    EXPECT_EQ(form.ApplyToAllRB->text(), QString::fromUtf8("Aplicar a todas as páginas"));
    ExpectCaptionsWhole(form.Window());
    TvdxSearchDialog dialog;
    dialog.Window()->show();
    EXPECT_EQ(dialog.CaseCB->text(), QString::fromUtf8("Diferenciar maiúsculas e minúsculas"));
    ExpectCaptionsWhole(dialog.Window());
  }
  FreeGlobalResources();
  GlobalResources().AddXML(ClassStringTable());
  GlobalResources().AddXML(DesignerStringTable());
}

}  // namespace
