// The page dialog through its widgets on a printer double offering A4, Letter and two trays:
// landscape with two columns written to the page, the picture of the checked orientation, and a
// bad margin that keeps the dialog open with the page as it was.
#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <cstdlib>
#include <utility>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/gui/QtBridge.h"
#include "report/designer/TwoTrayPrinter.h"
#include "report/designer/gui/vdxPageEditorForm.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxUtils.h"

using namespace report;

namespace {

TEST(PageDialogWindowTest, LandscapeAndTwoColumnsAreWrittenOnOk) {
  TTwoTrayPrinter printer;
  TvdxReportPage page(nullptr);
  page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 10;
  TvdxPageEditorForm form(nullptr, page, printer, ruCM);
  WhenModalAppears([&](QWidget*) {
    EXPECT_DOUBLE_EQ(StrToFloatLoose(QStringToAnsi(form.WidthE->text())), 21);
    form.LandscapeRB->setChecked(true);
    EXPECT_DOUBLE_EQ(StrToFloatLoose(QStringToAnsi(form.WidthE->text())), 29.7);
    form.UpDown1->setValue(2);
    EXPECT_EQ(form.ColumnPositionsM->toPlainText().count('\n'), 1);
    form.OkB->click();
  });
  EXPECT_EQ(form.ShowModal(), 1);
  EXPECT_EQ(page.Orientation(), poLandscape);
  EXPECT_DOUBLE_EQ(page.PaperWidth(), 297);
  EXPECT_EQ(page.Columns(), 2);
  EXPECT_NEAR(page.ColumnWidth, 138.5, 0.01);
}

TEST(PageDialogWindowTest, ThePictureOfTheCheckedOrientationShows) {
  TTwoTrayPrinter printer;
  TvdxReportPage page(nullptr);
  page.SetOrientation(poLandscape);
  TvdxPageEditorForm form(nullptr, page, printer, ruCM);
  std::vector<std::pair<bool, bool>> shown;
  WhenModalAppears([&](QWidget* window) {
    const auto record = [&] {
      shown.emplace_back(form.PortraitImg->isVisible(), form.LandscapeImg->isVisible());
    };
    record();
    form.PortraitRB->click();
    record();
    form.LandscapeRB->click();
    record();
    if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR"))
      window->grab().save(QString(folder) + "/page-dialog.png");
    form.CancelB->click();
  });
  EXPECT_EQ(form.ShowModal(), 2);
  EXPECT_EQ(shown,
            (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}, {false, true}}));
  const QSize upright = form.PortraitImg->pixmap().size();
  const QSize lying = form.LandscapeImg->pixmap().size();
  EXPECT_GT(upright.height(), upright.width());
  EXPECT_EQ(lying, upright.transposed());
  const QImage sheet = form.PortraitImg->pixmap().toImage();
  EXPECT_EQ(sheet.pixelColor(upright.width() / 2, upright.height() / 2).alpha(), 255)
      << "an opaque sheet, not an empty picture";
}

TEST(PageDialogWindowTest, ABadMarginKeepsTheDialogOpenAndThePage) {
  TTwoTrayPrinter printer;
  TvdxReportPage page(nullptr);
  page.LeftMargin = 10;
  TvdxPageEditorForm form(nullptr, page, printer, ruCM);
  TMessageBoxCatcher messages;
  WhenModalAppears([&](QWidget*) {
    form.LandscapeRB->setChecked(true);
    form.MarginLeftE->setText("--1");
    form.OkB->click();
    EXPECT_TRUE(form.Window()->isVisible());
    form.CancelB->click();
  });
  EXPECT_EQ(form.ShowModal(), 2);
  EXPECT_EQ(page.Orientation(), poPortrait);
  EXPECT_DOUBLE_EQ(page.LeftMargin, 10);
}

}  // namespace
