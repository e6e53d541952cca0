// The report tree window in the designer: the report's objects depth first and expanded, a node
// picked selecting its object on its own page, the data page under the internal-datasets
// restriction and with views on it, the Delete key and the selection followed, and names wider
// than the docked windows shown whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxReportTree.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "support/DesignerDriver.h"

using namespace report;

namespace {

// Data (a dataset and a stray memo), Page1 (MasterData1 with Memo1), Page2 (PageHeader1 with
// Memo2).
struct TReportTreeFixture {
  TReportTreeFixture() {
    AddDataAndPage(Report);
    auto* data = Report.FindObject("Data");
    auto* dataset = new TvdxUserDataSet(data);
    dataset->SetName("Orders");
    auto* stray = new TvdxMemoView(data);
    stray->SetName("Stray");
    auto* band = new TvdxMasterData(Report.FindObject("Page1"));
    band->SetName("MasterData1");
    band->SetBounds(0, 20, 700, 40);
    auto* memo = new TvdxMemoView(band);
    memo->SetName("Memo1");
    memo->SetBounds(10, 20, 100, 18);
    auto* page2 = new TvdxReportPage(&Report);
    page2->SetName("Page2");
    auto* header = new TvdxPageHeader(page2);
    header->SetName("PageHeader1");
    header->SetBounds(0, 20, 700, 40);
    auto* memo2 = new TvdxMemoView(header);
    memo2->SetName("Memo2");
    memo2->SetBounds(10, 20, 100, 18);
  }
  TvdxReport Report{nullptr};
};

// The tree's nodes depth first, each as its indent of two spaces per level and its text, with
// "+" for an expanded node with children.
std::string TreeOutline(const QTreeWidget& tree) {
  std::string text;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int level) {
    text += std::string(size_t(level) * 2, ' ') + item->text(0).toStdString() +
            (item->childCount() && item->isExpanded() ? "+" : "") + "\n";
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), level + 1);
  };
  for (int i = 0; i < tree.topLevelItemCount(); ++i) walk(tree.topLevelItem(i), 0);
  return text;
}

TEST(ReportTreeTest, TheReportsObjectsShowDepthFirstAndExpanded) {
  TReportTreeFixture fixture;
  TDesignerDriver driver(fixture.Report);
  TvdxReportTreeForm& tree = *driver.Form().ReportTreeForm();
  EXPECT_EQ(tree.windowTitle(), "Report Tree");
  // The data page lists its datasets only.
  EXPECT_EQ(TreeOutline(*tree.Tree),
            "Report+\n  Data+\n    Orders\n  Page1+\n    MasterData1+\n      Memo1\n"
            "  Page2+\n    PageHeader1+\n      Memo2\n");
  // The window with its tool windows, for a person to check.
  if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR")) {
    tree.show();
    driver.Form().grab().save(QString(folder) + "/designer-report-tree.png");
    tree.grab().save(QString(folder) + "/report-tree.png");
  }
}

TEST(ReportTreeTest, PickingAnObjectOfAnotherPageShowsThatPageWithTheObjectSelected) {
  TReportTreeFixture fixture;
  TDesignerDriver driver(fixture.Report);
  TvdxDesignerForm& form = driver.Form();
  ASSERT_EQ(form.Page->Name(), "Page1");
  TvdxReportTreeForm& tree = *form.ReportTreeForm();
  TvdxComponent* memo2 = fixture.Report.FindObject("Memo2");
  tree.Tree->setCurrentItem(tree.NodeOf(memo2));
  QApplication::processEvents();
  ASSERT_NE(form.Page, nullptr);
  EXPECT_EQ(form.Page->Name(), "Page2");
  EXPECT_EQ(form.SelectionList, std::vector<TvdxComponent*>{memo2});
  EXPECT_EQ(tree.Tree->currentItem(), tree.NodeOf(memo2));

  // The workspace's selection is followed by the tree.
  TvdxComponent* header = fixture.Report.FindObject("PageHeader1");
  form.SelectionList.assign(1, header);
  form.SelectionChanged(nullptr);
  EXPECT_EQ(tree.Tree->currentItem(), tree.NodeOf(header));
  EXPECT_EQ(form.Page->Name(), "Page2");
}

TEST(ReportTreeTest, TheInternalDatasetsRestrictionHidesTheDataPage) {
  TReportTreeFixture fixture;
  TvdxDesigner component(nullptr);
  component.Restrictions = {drDontEditInternalDatasets};
  TDesignerDriver driver(fixture.Report);
  TvdxReportTreeForm& tree = *driver.Form().ReportTreeForm();
  EXPECT_EQ(tree.NodeOf(fixture.Report.FindObject("Data")), nullptr);
  EXPECT_EQ(tree.NodeOf(fixture.Report.FindObject("Orders")), nullptr);
  EXPECT_NE(tree.NodeOf(fixture.Report.FindObject("Memo1")), nullptr);
}

TEST(ReportTreeTest, DeleteInTheTreeDeletesTheSelectionAndTheTreeFollows) {
  TReportTreeFixture fixture;
  TDesignerDriver driver(fixture.Report);
  TvdxDesignerForm& form = driver.Form();
  TvdxReportTreeForm& tree = *form.ReportTreeForm();
  tree.Tree->setCurrentItem(tree.NodeOf(fixture.Report.FindObject("Memo1")));
  QApplication::processEvents();
  ASSERT_EQ(form.SelectionList.at(0)->Name(), "Memo1");
  QTest::keyClick(tree.Tree, Qt::Key_Delete);
  EXPECT_EQ(form.Report->FindObject("Memo1"), nullptr);
  EXPECT_EQ(TreeOutline(*tree.Tree).find("Memo1"), std::string::npos);
}

// A name longer than the docked tool windows are wide is shown whole: its cell holds its picture
// and all of its text, and the tree scrolls sideways to it.
TEST(ReportTreeTest, NamesWiderThanTheToolWindowsShowWholeInBothTrees) {
  TReportTreeFixture fixture;
  auto* orders = dynamic_cast<TvdxDataSet*>(fixture.Report.FindObject("Orders"));
  orders->SetUserName("vdxDBDatasetOfTheMonthlyOrdersByCustomerAndBranch");
  fixture.Report.DataSets()->Add(orders);
  fixture.Report.FindObject("Memo1")->SetName("MemoOfTheMonthlyOrdersTotalByCustomerAndBranch");
  TDesignerDriver driver(fixture.Report);
  driver.Form().show();
  QApplication::processEvents();
  auto* dataTree = driver.Form().DataTree->findChild<QTreeWidget*>("DataTree");
  ASSERT_NE(dataTree, nullptr);
  for (QTreeWidget* tree : {driver.Form().ReportTreeForm()->Tree, dataTree}) {
    int widest = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      const QString text = (*it)->text(0);
      const int needed = tree->fontMetrics().horizontalAdvance(text) + tree->iconSize().width();
      EXPECT_GE(tree->visualItemRect(*it).width(), needed) << text.toStdString();
      widest = std::max(widest, needed);
    }
    EXPECT_GT(widest, tree->viewport()->width()) << "a name wider than the docked window";
  }
}

}  // namespace
