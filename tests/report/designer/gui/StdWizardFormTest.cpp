// The report wizard's window on the real designer window: three fields and a group chosen by
// clicks and Finish after the save question; the question cancelled and the wizard closed,
// both leaving the report; the previews probed pixel by pixel; the four wizards in the
// registry; and, when QUELVIMO_SCREENSHOT_DIR is set, a picture of every page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "StandInDesigner.h"
#include "platform/rtl/Streams.h"
#include "report/designer/ReportObjects.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxStdWizardForm.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "support/DesignerDriver.h"
#include "support/RowsDataSet.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

// A report with its two pages and a memo of its own, offered the database dataset "Customers".
struct TWizardReport {
  TRowsDataSet Rows{nullptr,
                    std::vector<TRowsDataSet::TColumn>{{"Name", ftString, 20},
                                                       {"City", ftString, 15},
                                                       {"State", ftString, 2},
                                                       {"Amount", ftString, 10}},
                    0, [](int, int) { return Variant(); }};
  TvdxDBDataset Link{nullptr};
  TvdxReport Report{nullptr};

  TWizardReport() {
    Rows.Open();
    Link.SetName("CustomersLink");
    Link.SetUserName("Customers");
    Link.SetDataSet(&Rows);
    AddDataAndPage(Report);
    (new TvdxMemoView(Report.GetPages(1)))->SetName("Mine");
    Report.EngineOptions()->UseGlobalDatasets = false;
    Report.EnabledDataSets()->Add(&Link);
  }

  std::string Saved() {
    TStringStream stream{std::string()};
    Report.SaveToStream(stream);
    return stream.DataString();
  }

  template <class T>
  std::vector<T*> All() const {
    return ObjectsOf<T>(Report);
  }
};

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

void ClickRow(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {}) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                    list->visualItemRect(list->item(row)).center());
}

void SaveScreenshot(QWidget* window, const std::string& name) {
  if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR"))
    window->grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

TEST(StdWizardFormTest, ThreeFieldsAGroupAndFinishBuildTheReportAfterTheSaveQuestion) {
  TWizardReport w;
  TDesignerDriver driver(w.Report);
  driver.Form().SetModified(true);
  TScriptedUiService ui;
  ui.Answers.push_back({mrNo});
  TvdxStdWizardForm form(&driver.Form(), false);
  bool nextOnLastPage = true;
  WhenModalAppears("vdxStdWizardForm", [&](QWidget* window) {
    ExpectCaptionsWhole(window);
    EXPECT_EQ(form.DatasetsCB->currentText(), "Customers");
    EXPECT_FALSE(form.BackB->isEnabled());
    Click(form.NextB);
    EXPECT_EQ(form.Pages->currentWidget(), form.FieldsTab);
    ClickRow(form.FieldsLB, 0);
    ClickRow(form.FieldsLB, 2, Qt::ShiftModifier);
    Click(form.AddFieldB);
    EXPECT_EQ(form.SelectedFieldsLB->count(), 3);
    EXPECT_EQ(form.FieldsLB->currentItem()->text(), "Amount");
    Click(form.NextB);
    ClickRow(form.AvailableFieldsLB, 2);
    Click(form.AddGroupB);
    EXPECT_EQ(form.GroupsLB->item(0)->text(), "State");
    Click(form.NextB);
    Click(form.NextB);
    EXPECT_EQ(form.Pages->currentWidget(), form.StyleTab);
    nextOnLastPage = form.NextB->isEnabled();
    ClickRow(form.StyleLB, 2);
    Click(form.FinishB);
  });
  EXPECT_EQ(form.ShowModal(), 1);
  EXPECT_FALSE(nextOnLastPage);
  ASSERT_EQ(ui.Calls.size(), 1u) << "the save question";
  EXPECT_EQ(ui.Calls[0].Text.rfind("Save changes to", 0), 0u);
  EXPECT_TRUE(ui.Calls[0].Text.ends_with(" Untitled.vd3?")) << "New Report's question";

  EXPECT_EQ(TDesignerDriver::PageNames(w.Report), (std::vector<std::string>{"Data", "Page1"}));
  EXPECT_EQ(w.Report.FindObject("Mine"), nullptr);
  const auto groups = w.All<TvdxGroupHeader>();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->Condition, "Customers.\"State\"");
  std::vector<std::string> shown;
  for (TvdxComponent* object : w.All<TvdxMasterData>().at(0)->Objects())
    shown.push_back(dynamic_cast<TvdxCustomMemoView*>(object)->DataField);
  EXPECT_EQ(shown, (std::vector<std::string>{"Name", "City"}));
  EXPECT_EQ(w.Report.Styles()->Find("Title")->Color, TColor(0xD8D8D8)) << "Soft gray";
  EXPECT_FALSE(driver.Form().Modified);
}

TEST(StdWizardFormTest, ClosingTheWizardOrCancellingTheSaveQuestionLeavesTheReport) {
  TWizardReport w;
  TDesignerDriver driver(w.Report);
  driver.Form().SetModified(true);
  const std::string before = w.Saved();
  TScriptedUiService ui;
  ui.Answers.push_back({mrCancel});
  TvdxStdWizardForm form(&driver.Form(), false);
  bool openAfterCancel = false;
  WhenModalAppears("vdxStdWizardForm", [&](QWidget* window) {
    Click(form.AddAllFieldsB);
    Click(form.FinishB);
    openAfterCancel = window->isVisible();
    EXPECT_EQ(w.Saved(), before);
    QTest::keyClick(window, Qt::Key_Escape);
  });
  EXPECT_EQ(form.ShowModal(), 2);
  EXPECT_TRUE(openAfterCancel);
  EXPECT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(w.Saved(), before);
  EXPECT_NE(w.Report.FindObject("Mine"), nullptr);
  EXPECT_TRUE(driver.Form().Modified);
}

TEST(StdWizardFormTest, PreviewsAreFramedInTheWindowColourWithTheStylesMemosTenPixelsIn) {
  TWizardReport w;
  TDesignerDriver driver(w.Report);
  TvdxStdWizardForm form(&driver.Form(), false);
  QImage layout, style;
  WhenModalAppears("vdxStdWizardForm", [&](QWidget* window) {
    form.Pages->setCurrentWidget(form.LayoutTab);
    layout = form.LayoutPB->grab().toImage();
    form.Pages->setCurrentWidget(form.StyleTab);
    ClickRow(form.StyleLB, 3);
    style = form.StylePB->grab().toImage();
    window->close();
  });
  form.ShowModal();
  for (const QImage* image : {&layout, &style}) {
    ASSERT_FALSE(image->isNull());
    const int right = image->width() - 1, bottom = image->height() - 1;
    for (QPoint frame : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom),
                         QPoint(right / 2, 0), QPoint(0, bottom / 2)})
      EXPECT_EQ(image->pixel(frame), qRgb(0, 0, 0)) << frame.x() << "," << frame.y();
    EXPECT_EQ(image->pixel(5, 5), Rgb(clWindow));
    EXPECT_EQ(image->pixel(right - 5, bottom - 5), Rgb(clWindow));
  }
  // The tabular preview's title memo (0, 0, 338 x 23) in the first set's grey; the memos start
  // 10 pixels in.
  EXPECT_EQ(layout.pixel(11, 11), Rgb(TColor(0x808080)));
  EXPECT_EQ(layout.pixel(9, 11), Rgb(clWindow));
  EXPECT_EQ(layout.pixel(346, 30), Rgb(TColor(0x808080)));
  // "Corporate": a black title and header cells, the group header (0, 60.47) in 0x00CCFF.
  EXPECT_EQ(style.pixel(11, 11), qRgb(0, 0, 0));
  EXPECT_EQ(style.pixel(130, 62), qRgb(0, 0, 0));
  EXPECT_EQ(style.pixel(265, 92), Rgb(TColor(0x00CCFF)));
  EXPECT_EQ(style.pixel(9, 92), Rgb(clWindow));
}

TEST(StdWizardFormTest, TheDotMatrixWindowHasFourPagesAndNextStopsOnTheLayout) {
  TWizardReport w;
  TStandInDesigner designer(&w.Report);
  TvdxStdWizardForm form(&designer, true);
  bool nextOnLayout = true;
  WhenModalAppears("vdxStdWizardForm", [&](QWidget* window) {
    for (int i = 0; i < 3; ++i) Click(form.NextB);
    nextOnLayout = form.NextB->isEnabled() || form.Pages->currentWidget() != form.LayoutTab;
    window->close();
  });
  form.ShowModal();
  EXPECT_EQ(form.Pages->count(), 4);
  EXPECT_EQ(form.Pages->indexOf(form.StyleTab), -1);
  EXPECT_FALSE(nextOnLayout);
}

TEST(StdWizardFormTest, TheFourWizardsAreRegisteredInOrderWithTheirIconsAndTexts) {
  TvdxReport report(nullptr);
  TStandInDesigner designer(&report);
  auto listed = [&designer] {
    std::vector<std::string> names;
    for (int i = 0; i < WizardRegistry().Count(); ++i) {
      const TvdxWizardItem& item = WizardRegistry().GetItems(i);
      std::unique_ptr<TvdxCustomWizard> wizard(item.WizardClass(&designer));
      names.push_back(wizard->ClassName() + " " + std::to_string(item.ImageIndex) + " " +
                      wizard->GetDescription());
    }
    return names;
  };
  const std::vector<std::string> four = {
      "TvdxStdWizard 1 Standard Report Wizard", "TvdxStdEmptyWizard 0 Standard Report",
      "TvdxDotMatrixWizard 1 Dot-Matrix Report Wizard", "TvdxDMPEmptyWizard 0 Dot-Matrix Report"};
  EXPECT_EQ(listed(), four);
  UnregisterStdWizards();
  EXPECT_TRUE(listed().empty());
  RegisterStdWizards();
  EXPECT_EQ(listed(), four);
}

TEST(StdWizardFormTest, TheEmptyReportWizardsReplaceTheReportOfTheirDesigner) {
  for (bool dotMatrix : {false, true}) {
    SCOPED_TRACE(dotMatrix);
    TWizardReport w;
    TStandInDesigner designer(&w.Report);
    std::unique_ptr<TvdxCustomWizard> wizard;
    if (dotMatrix)
      wizard = std::make_unique<TvdxDMPEmptyWizard>(&designer);
    else
      wizard = std::make_unique<TvdxStdEmptyWizard>(&designer);
    EXPECT_TRUE(wizard->Execute());
    EXPECT_EQ(TDesignerDriver::PageNames(w.Report), (std::vector<std::string>{"Data", "Page1"}));
    EXPECT_EQ(w.Report.FindObject("Mine"), nullptr);
    EXPECT_EQ(w.Report.DotMatrixReport, dotMatrix);
  }
}

// Pictures of each page of both wizards for a person to look at.
TEST(StdWizardFormTest, ScreenshotsOfEveryPage) {
  if (!std::getenv("QUELVIMO_SCREENSHOT_DIR")) GTEST_SKIP() << "no screenshot folder";
  for (bool dotMatrix : {false, true}) {
    TWizardReport w;
    TDesignerDriver driver(w.Report);
    TvdxStdWizardForm form(&driver.Form(), dotMatrix);
    WhenModalAppears("vdxStdWizardForm", [&](QWidget* window) {
      const std::string prefix = dotMatrix ? "wizard-dmp-" : "wizard-";
      form.Pages->setCurrentWidget(form.FieldsTab);
      ClickRow(form.FieldsLB, 0);
      Click(form.AddFieldB);
      ClickRow(form.FieldsLB, 1);
      Click(form.AddFieldB);
      for (int page = 0; page < form.Pages->count(); ++page) {
        form.Pages->setCurrentIndex(page);
        if (page == 2) Click(form.AddGroupB);
        QApplication::processEvents();
        SaveScreenshot(window, prefix + std::to_string(page + 1));
      }
      form.Pages->setCurrentWidget(form.LayoutTab);
      Click(form.LandscapeRB);
      Click(form.ColumnarRB);
      SaveScreenshot(window, prefix + "4-landscape-columnar");
      window->close();
    });
    form.ShowModal();
  }
}

}  // namespace
