// The page dialog's steps on a printer double offering A4, Letter and two bins: papers the
// printer lacks, typed sizes, the column split in each unit, the fields read before anything
// changes, and the pages of subreports written with their page.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "report/designer/TwoTrayPrinter.h"
#include "report/designer/vdxEditPage.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxUtils.h"

using namespace report;

namespace {

double Number(std::string_view text) { return StrToFloatLoose(text); }

struct TPageFixture {
  TTwoTrayPrinter Printer;
  TvdxReportPage Page{nullptr};
  TvdxReportPage* SubPage = new TvdxReportPage(nullptr);
  TvdxDataBand* Band = new TvdxDataBand(&Page);
  TvdxSubreport* Subreport = new TvdxSubreport(Band);

  TPageFixture() {
    for (TvdxReportPage* page : {&Page, SubPage}) {
      page->SetPaperSize(9);
      page->LeftMargin = page->RightMargin = page->TopMargin = page->BottomMargin = 10;
    }
    Subreport->SetPage(SubPage);
  }
  ~TPageFixture() { delete SubPage; }
};

TEST(PageDialogTest, PapersThePrinterLacksOpenAsCustomWithTheirOwnSize) {
  TPageFixture f;
  f.Page.SetPaperSize(11);
  f.Page.Bin = 4;
  f.Page.BinOtherPages = 2;
  TvdxPageEditorModel model(f.Printer, ruCM);
  model.Show(f.Page);
  EXPECT_EQ(model.PaperIndex, 0);
  EXPECT_DOUBLE_EQ(Number(model.WidthText), 14.8);
  EXPECT_DOUBLE_EQ(Number(model.HeightText), 21);
  EXPECT_EQ(model.Bin1Index, 0);
  EXPECT_EQ(model.Bin2Index, 2);
  EXPECT_EQ(model.UnitName(), "cm");

  f.Page.SetPaperSize(9);
  model.Show(f.Page);
  EXPECT_EQ(model.PaperIndex, 1);
}

TEST(PageDialogTest, ATypedSizeIsCustomAndAChosenPaperShowsThePrintersSize) {
  TPageFixture f;
  TvdxPageEditorModel model(f.Printer, ruCM);
  model.Show(f.Page);
  model.WidthText = "15";
  model.SizeTyped();
  EXPECT_EQ(model.PaperIndex, 0);
  model.ChoosePaper(0);
  EXPECT_EQ(f.Printer.PaperNumber, CustomPaperSize);
  EXPECT_DOUBLE_EQ(Number(model.WidthText), 15);

  model.SetLandscape(true);
  model.ChoosePaper(1);
  EXPECT_EQ(f.Printer.PaperNumber, 9);
  EXPECT_DOUBLE_EQ(Number(model.WidthText), 29.7);
  EXPECT_DOUBLE_EQ(Number(model.HeightText), 21);
  model.SetLandscape(false);
  EXPECT_DOUBLE_EQ(Number(model.WidthText), 21);
}

TEST(PageDialogTest, ColumnsSplitTheWidthBetweenTheMarginsInEachUnit) {
  const struct {
    TvdxRulerUnits Units;
    double Width;
    double Positions[4];
  } cases[] = {
      {ruCM, 4.75, {0, 4.75, 9.5, 14.25}},
      {ruInches, 1.87, {0, 1.87, 3.74, 5.61}},
      {ruPixels, 179.53, {0, 179.53, 359.06, 538.58}},
      {ruChars, 19, {0, 19, 37, 56}},
  };
  for (const auto& c : cases) {
    TPageFixture f;
    TvdxPageEditorModel model(f.Printer, c.Units);
    model.Show(f.Page);
    model.SetColumnCount(4);
    EXPECT_NEAR(Number(model.ColumnWidthText), c.Width, 0.011) << c.Units;
    ASSERT_EQ(model.ColumnPositionLines.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(Number(model.ColumnPositionLines[i]), c.Positions[i], 0.011) << c.Units;
      if (c.Units == ruChars) {
        EXPECT_EQ(model.ColumnPositionLines[i].find_first_of(".,"), std::string::npos);
      }
    }
  }
  TPageFixture f;
  TvdxPageEditorModel model(f.Printer, ruCM);
  model.Show(f.Page);
  model.SetColumnCount(0);
  EXPECT_EQ(model.Columns, 0);
  EXPECT_EQ(model.ColumnPositionLines.size(), 1u);
  EXPECT_DOUBLE_EQ(Number(model.ColumnWidthText), 19);
}

TEST(PageDialogTest, OkWritesThePageAndItsSubreportPages) {
  TPageFixture f;
  TvdxPageEditorModel model(f.Printer, ruCM);
  model.Show(f.Page);
  model.SetLandscape(true);
  model.LeftText = "1,5";
  model.Bin1Index = 1;
  model.Bin2Index = 2;
  model.SetColumnCount(2);
  model.MirrorMargins = true;
  model.Duplex = 2;
  model.Apply(f.Page);
  for (TvdxReportPage* page : {&f.Page, f.SubPage}) {
    EXPECT_EQ(page->Orientation(), poLandscape);
    EXPECT_EQ(page->PaperSize(), 9);
    EXPECT_DOUBLE_EQ(page->PaperWidth(), 297);
    EXPECT_DOUBLE_EQ(page->LeftMargin, 15);
    EXPECT_EQ(page->Bin, 1);
    EXPECT_EQ(page->BinOtherPages, 2);
    EXPECT_EQ(page->Columns(), 2);
    EXPECT_NEAR(page->ColumnWidth, 136, 0.01);
    ASSERT_EQ(page->ColumnPositions()->Count(), 2);
    EXPECT_NEAR(Number(page->ColumnPositions()->Get(1)), 136, 0.01);
    EXPECT_TRUE(page->MirrorMargins);
    EXPECT_EQ(page->Duplex, dmHorizontal);
  }
}

// Papers and bins are taken by their place in the list: the virtual printer names none of its
// papers, and a driver may give two the same name.
TEST(PageDialogTest, PapersAndBinsWithoutNamesOfTheirOwnStayThemselves) {
  const struct {
    const char* Case;
    std::vector<TvdxPrinterItem> Papers;
    std::vector<TvdxPrinterItem> Bins;
  } cases[] = {
      {"unnamed",
       {{"Custom", CustomPaperSize}, {"", 1}, {"", 9}},
       {{"Default", 7}, {"", 1}, {"", 2}}},
      {"same names",
       {{"Custom", CustomPaperSize}, {"Plain", 1}, {"Plain", 9}},
       {{"Default", 7}, {"Tray", 1}, {"Tray", 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TPageFixture f;
    f.Printer.PaperList = c.Papers;
    f.Printer.BinList = c.Bins;
    f.Page.Bin = 2;
    TvdxPageEditorModel model(f.Printer, ruCM);
    model.Show(f.Page);
    EXPECT_EQ(model.PaperIndex, 2);
    model.SetLandscape(true);
    EXPECT_EQ(f.Printer.PaperNumber, 9);
    EXPECT_DOUBLE_EQ(Number(model.WidthText), 29.7);
    model.Apply(f.Page);
    EXPECT_EQ(f.Page.PaperSize(), 9);
    EXPECT_DOUBLE_EQ(f.Page.PaperWidth(), 297);
    EXPECT_DOUBLE_EQ(f.Page.PaperHeight(), 210);
    EXPECT_EQ(f.Page.Bin, 2);
  }
}

TEST(PageDialogTest, AFieldThatIsNoNumberIsNamedAndNothingChanges) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"--1", "Left: '--1' is not a valid floating point value"},
      {"", "Left: '' is not a valid floating point value"},
      {"1e999", "Left: '1e999' is not a valid floating point value"},
      {"ten", "Left: 'ten' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    TPageFixture f;
    TvdxPageEditorModel model(f.Printer, ruCM);
    model.Show(f.Page);
    model.SetLandscape(true);
    model.TopText = "2";
    model.LeftText = c.Text;
    try {
      model.Apply(f.Page);
      ADD_FAILURE() << c.Text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    for (TvdxReportPage* page : {&f.Page, f.SubPage}) {
      EXPECT_EQ(page->Orientation(), poPortrait);
      EXPECT_DOUBLE_EQ(page->TopMargin, 10);
    }
  }
  TPageFixture f;
  TvdxPageEditorModel model(f.Printer, ruCM);
  model.Show(f.Page);
  model.HeightText = "x";
  EXPECT_THROW(model.ChoosePaper(0), EConvertError);
  EXPECT_EQ(f.Printer.PaperNumber, 9);
  EXPECT_EQ(model.PaperIndex, 1);
}

// A length that does not fit the paper is refused naming its field and the range it may take
// (A4, margins of 1 cm), and nothing changes: the page, its subreport's page, the printer.
TEST(PageDialogTest, ALengthThatDoesNotFitIsNamedWithItsRangeAndNothingChanges) {
  using TField = std::string TvdxPageEditorModel::*;
  const struct {
    TField Field;
    const char* Text;
    const char* Message;
  } cases[] = {
      {&TvdxPageEditorModel::LeftText, "1e9", "Left: Invalid property value (0 - 20,90 cm)"},
      {&TvdxPageEditorModel::LeftText, "-0.5", "Left: Invalid property value (0 - 20,90 cm)"},
      {&TvdxPageEditorModel::RightText, "20", "Right: Invalid property value (0 - 19,90 cm)"},
      {&TvdxPageEditorModel::TopText, "-1", "Top: Invalid property value (0 - 29,60 cm)"},
      {&TvdxPageEditorModel::BottomText, "29", "Bottom: Invalid property value (0 - 28,60 cm)"},
      {&TvdxPageEditorModel::WidthText, "-5", "Width: Invalid property value (0,10 - 500 cm)"},
      {&TvdxPageEditorModel::HeightText, "1e9", "Height: Invalid property value (0,10 - 500 cm)"},
      {&TvdxPageEditorModel::WidthText, "2", "Right: Invalid property value (0 - 0,90 cm)"},
      {&TvdxPageEditorModel::ColumnWidthText, "-1", "Width: Invalid property value (0 - 19 cm)"},
      {&TvdxPageEditorModel::ColumnWidthText, "25", "Width: Invalid property value (0 - 19 cm)"},
  };
  for (const auto& c : cases) {
    TPageFixture f;
    TvdxPageEditorModel model(f.Printer, ruCM);
    model.Show(f.Page);
    model.*c.Field = c.Text;
    try {
      model.Apply(f.Page);
      ADD_FAILURE() << c.Text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Text;
    }
    for (TvdxReportPage* page : {&f.Page, f.SubPage}) {
      EXPECT_DOUBLE_EQ(page->LeftMargin, 10) << c.Text;
      EXPECT_DOUBLE_EQ(page->PaperWidth(), 210) << c.Text;
    }
  }
  TPageFixture f;
  TvdxPageEditorModel model(f.Printer, ruCM);
  model.Show(f.Page);
  model.ColumnPositionLines = {"0", "25"};
  EXPECT_THROW(model.Apply(f.Page), EConvertError);
  model.ColumnPositionLines = {"0", "9.5"};
  model.LeftText = "2";
  model.RightText = "0";
  model.Apply(f.Page);
  EXPECT_DOUBLE_EQ(f.Page.LeftMargin, 20);
  // A custom paper is checked before the printer takes it.
  model.WidthText = "1e9";
  EXPECT_THROW(model.ChoosePaper(0), EConvertError);
  EXPECT_EQ(f.Printer.PaperNumber, 9);
}

}  // namespace
