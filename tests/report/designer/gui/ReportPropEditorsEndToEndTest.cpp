// The report's property editors in the real window: with the designer in inches "2,5" typed in a
// memo's Left, a dataset picked for the memo from the inspector's list, a bottom line added
// through the Frame row's dialog, taken back and added again, the empty OnBeforePrint
// double-clicked (the code page shows the new handler with the caret in its body), a Boolean
// row's check box clicked; saved and the template read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "GuiTestSupport.h"
#include "WorkspaceUser.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"
#include "report/designer/gui/vdxObjectInspectorForm.h"
#include "report/designer/gui/vdxPopupForm.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReportDataSets.h"
#include "support/DesignerDriver.h"

using namespace report;

namespace report_prop_editors_end_to_end_test {

void WriteTemplate(const std::string& file) {
  TvdxReport source(nullptr);
  source.ScriptLanguage = "PascalScript";
  source.ScriptText()->Clear();
  for (const char* line : {"begin", "", "end."}) source.ScriptText()->Add(line);
  TvdxReportPage* page = AddDataAndPage(source);
  auto* band = new TvdxMasterData(page);
  band->SetName("MasterData1");
  band->SetBounds(0, 40, 718, 100);
  auto* memo = new TvdxMemoView(band);
  memo->SetName("Memo1");
  memo->SetBounds(20, 10, 120, 20);
  memo->DataField = "Number";
  source.SaveToFile(file);
}

int Row(TvdxObjectInspectorForm& inspector, const std::string& name) {
  for (int row = 0; row < inspector.Model().RowCount(); ++row)
    if (inspector.Model().RowName(row) == name) return row;
  return -1;
}

QPoint RowPoint(TvdxObjectInspectorForm& inspector, int row, int x) {
  return {x, row * inspector.Model().RowHeight + 3};
}

void ClickRow(TvdxObjectInspectorForm& inspector, const char* name) {
  const int row = Row(inspector, name);
  ASSERT_GE(row, 0) << name;
  QTest::mouseClick(inspector.PB, Qt::LeftButton, {}, RowPoint(inspector, row, 40));
}

void PickFromList(TvdxObjectInspectorForm& inspector, const QString& text) {
  PopupCloseTick = PopupTickCount() - 1000;
  QTest::mouseClick(inspector.ComboBtn, Qt::LeftButton);
  QListWidget* list = inspector.ListBox;
  ASSERT_NE(list, nullptr);
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
  QApplication::processEvents();
}

void EditInTheWindow(TvdxDesignerForm& form) {
  TWorkspaceUser user(form);
  TvdxObjectInspectorForm& inspector = *form.Inspector;
  form.SetUnits(ruInches);
  user.Click(user.At("Memo1", 40, 10));
  ASSERT_EQ(user.Selected(), std::vector<std::string>{"Memo1"});
  auto* memo = dynamic_cast<TvdxMemoView*>(user.Object("Memo1"));

  ClickRow(inspector, "Left");
  EXPECT_EQ(inspector.Edit1->text(), "0,21");
  inspector.Edit1->selectAll();
  QTest::keyClicks(inspector.Edit1, "2,5");
  QTest::keyClick(inspector.Edit1, Qt::Key_Return);
  EXPECT_EQ(memo->Left(), 240);
  EXPECT_EQ(inspector.Model().CurrentEditor()->ValueText(), "2,50");

  ClickRow(inspector, "DataSet");
  PickFromList(inspector, "Orders");
  EXPECT_EQ(memo->DataSet(), form.Report->GetDataset("Orders"));
  EXPECT_EQ(WideToAnsi(memo->GetText()), "[Orders.\"Number\"]\r\n");

  // A bottom line through the Frame row's dialog; Ctrl+Z takes it back, a second time it stays.
  for (int pass = 0; pass < 2; ++pass) {
    ClickRow(inspector, "Frame");
    WhenModalAppears([](QWidget* dialog) {
      dialog->findChild<QToolButton*>("FrameBottomB")->click();
      dialog->findChild<QPushButton*>("OkB")->click();
    });
    QTest::mouseDClick(inspector.Edit1, Qt::LeftButton);
    memo = dynamic_cast<TvdxMemoView*>(user.Object("Memo1"));
    EXPECT_TRUE(memo->Frame()->Typ.Contains(ftBottom)) << pass;
    if (pass == 1) break;
    form.activateWindow();
    EXPECT_TRUE(WaitActive(&form));
    form.ScrollBox->setFocus();
    const int undoSteps = form.UndoBuffer().UndoCount();
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.UndoBuffer().UndoCount(), undoSteps - 1);
    memo = dynamic_cast<TvdxMemoView*>(user.Object("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_FALSE(memo->Frame()->Typ.Contains(ftBottom));
    EXPECT_EQ(memo->Left(), 240);
    user.Click(user.At("Memo1", 40, 10));
  }

  // The check box at the value column's left edge flips WordWrap without selecting its row.
  const int wordWrap = Row(inspector, "WordWrap");
  ASSERT_GE(wordWrap, 0);
  const int current = inspector.Model().ItemIndex();
  QTest::mouseClick(inspector.PB, Qt::LeftButton, {},
                    RowPoint(inspector, wordWrap, inspector.Model().SplitPos + 7));
  EXPECT_FALSE(memo->WordWrap);
  EXPECT_EQ(inspector.Model().ItemIndex(), current);

  inspector.Tabs->setCurrentIndex(1);
  ClickRow(inspector, "OnBeforePrint");
  QTest::mouseDClick(inspector.Edit1, Qt::LeftButton);
  EXPECT_EQ(memo->OnBeforePrint, "Memo1OnBeforePrint");
  EXPECT_EQ(form.Panels->currentIndex(), 1);
  const TStrings& lines = form.CodeMemo->GetLines();
  ASSERT_GE(lines.Count(), 8);
  EXPECT_EQ(lines.Get(0), "procedure Memo1OnBeforePrint(Sender: TvdxComponent);");
  EXPECT_EQ(form.CodeMemo->Model().GetPos(), (TPoint{3, 3}));

  EXPECT_TRUE(form.Modified);
  EXPECT_TRUE(form.SaveReportFile(false, false));
}

TEST(ReportPropEditorsEndToEndTest, TypedLengthsPickedDatasetsAndNewHandlersAreSaved) {
  TTemplateOnDisk disk(WriteTemplate);
  auto* orders = new TvdxUserDataSet(&disk.Report);
  orders->SetName("OrdersData");
  orders->SetUserName("Orders");
  orders->Fields()->Add("Number");
  disk.Report.DataSets()->Add(orders);
  {
    TDesignerDriver driver(disk.Report);
    driver.Form().TabChange(2);
    EditInTheWindow(driver.Form());
    driver.Close();
  }
  const std::unique_ptr<TvdxReport> saved = TDesignerDriver::Reload(disk.File);
  const auto* memo = dynamic_cast<const TvdxMemoView*>(saved->FindObject("Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Left(), 240);
  EXPECT_EQ(memo->DataSetName(), "Orders");
  EXPECT_EQ(WideToAnsi(memo->GetText()), "[Orders.\"Number\"]\r\n");
  EXPECT_FALSE(memo->WordWrap);
  EXPECT_TRUE(memo->Frame()->Typ.Contains(ftBottom));
  EXPECT_EQ(memo->OnBeforePrint, "Memo1OnBeforePrint");
  EXPECT_EQ(saved->ScriptText()->Get(0), "procedure Memo1OnBeforePrint(Sender: TvdxComponent);");
}

}  // namespace report_prop_editors_end_to_end_test
