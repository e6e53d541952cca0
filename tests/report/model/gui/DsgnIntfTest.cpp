// The component editors' base over the platform's popup menu: items with their tags and check
// marks, a chosen item applied through Execute, and the items going with their editor; and the
// view editor the start-up registers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QToolButton>
#include <memory>
#include <vector>

#include "DesignerDouble.h"
#include "platform/gui/Menus.h"
#include "report/model/gui/vdxBarcodeEditor.h"
#include "report/model/gui/vdxComponentEditor.h"
#include "report/model/gui/vdxCtrls.h"
#include "report/model/vdxBarcodeView.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

// Offers two items; only the second changes the report.
class TTestEditor : public TvdxComponentEditor {
public:
  using TvdxComponentEditor::TvdxComponentEditor;
  void GetMenuItems() override {
    AddMenuItem("Visible", 52, true);
    AddMenuItem("Printable", 53, false);
  }
  bool Execute(int tag, bool checked) override {
    Calls.push_back({tag, checked});
    return tag == 53;
  }
  std::vector<std::pair<int, bool>> Calls;
};

TEST(ComponentEditorTest, ChosenItemsReachExecuteWithTheirTagAndNewMark) {
  TvdxReport report(nullptr);
  TTestDesigner designer(nullptr, &report, false);
  TPopupMenu menu(nullptr);
  auto* view = new TvdxDialogComponent(&report);
  ComponentEditorRegistry().Register(TvdxDialogComponent::StaticClass(),
                                     MakeComponentEditor<TTestEditor>);
  const TvdxComponentEditorClass make =
      ComponentEditorRegistry().FindEditor(TvdxUserDataSet::StaticClass());
  ASSERT_EQ(make, MakeComponentEditor<TTestEditor>);
  std::unique_ptr<TvdxComponentEditor> made(make(view, &designer, &menu));
  auto& editor = dynamic_cast<TTestEditor&>(*made);
  EXPECT_EQ(editor.Component, view);
  EXPECT_FALSE(editor.HasEditor());
  EXPECT_FALSE(editor.Edit());

  editor.GetMenuItems();
  ASSERT_EQ(menu.Count(), 2);
  EXPECT_EQ(menu.Items(0)->Caption(), "Visible");
  EXPECT_EQ(menu.Items(0)->Tag(), 52);
  EXPECT_TRUE(menu.Items(0)->Checked());
  EXPECT_FALSE(menu.Items(1)->Checked());

  menu.Items(0)->Click();
  EXPECT_FALSE(menu.Items(0)->Checked());
  EXPECT_FALSE(report.Modified);
  menu.Items(1)->Click();
  EXPECT_TRUE(report.Modified);
  EXPECT_EQ(editor.Calls, (std::vector<std::pair<int, bool>>{{52, false}, {53, true}}));

  made.reset();
  EXPECT_EQ(menu.Count(), 0);
}

TEST(ViewEditorTest, MenuShowsTheViewAndAppliesToTheSelectionButLockedViews) {
  TvdxReport report(nullptr);
  TTestDesigner designer(nullptr, &report, false);
  TPopupMenu menu(nullptr);
  auto* view = new TvdxView(&report);
  auto* locked = new TvdxView(&report);
  locked->Restrictions.Include(rfDontModify);
  auto* memo = new TvdxMemoView(&report);
  view->ShiftMode = smWhenOverlapped;
  view->Printable = false;
  designer.SelectionList = {view, locked, &report};

  const TvdxComponentEditorClass make =
      ComponentEditorRegistry().FindEditor(TvdxView::StaticClass());
  ASSERT_EQ(make, MakeComponentEditor<TvdxViewEditor>);
  std::unique_ptr<TvdxComponentEditor> editor(make(view, &designer, &menu));
  editor->GetMenuItems();
  const struct {
    const char* Caption;
    int Tag;
    bool Checked;
  } items[] = {{"Shift", 50, false},
               {"Shift When Overlapped", 51, true},
               {"Visible", 52, true},
               {"Printable", 53, false}};
  ASSERT_EQ(menu.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(items[i].Caption);
    EXPECT_EQ(menu.Items(i)->Caption(), items[i].Caption);
    EXPECT_EQ(menu.Items(i)->Tag(), items[i].Tag);
    EXPECT_EQ(menu.Items(i)->Checked(), items[i].Checked);
  }

  menu.Items(2)->Click();
  EXPECT_FALSE(view->Visible());
  EXPECT_TRUE(locked->Visible());
  EXPECT_TRUE(memo->Visible());
  EXPECT_TRUE(report.Modified);
  menu.Items(0)->Click();
  EXPECT_EQ(view->ShiftMode, smAlways);
  EXPECT_EQ(locked->ShiftMode, smAlways);

  report.Modified = false;
  designer.Modified = false;
  designer.SelectionList = {locked, memo};
  memo->Restrictions.Include(rfDontModify);
  menu.Items(3)->Click();
  EXPECT_TRUE(locked->Printable);
  EXPECT_TRUE(memo->Printable);
  EXPECT_FALSE(report.Modified);
  EXPECT_FALSE(designer.Modified);
}

TEST(BarcodeEditorTest, ShowTextChangesTheSelectedBarcodesThatMayBeModified) {
  TvdxReport report(nullptr);
  TTestDesigner designer(nullptr, &report, false);
  TPopupMenu menu(nullptr);
  TvdxBarCodeView* views[3];
  for (TvdxBarCodeView*& view : views) view = new TvdxBarCodeView(&report);
  views[1]->Restrictions.Include(rfDontModify);
  views[0]->CalcCheckSum = true;
  auto* memo = new TvdxMemoView(&report);
  designer.SelectionList = {views[0], views[1], views[2], memo};

  const TvdxComponentEditorClass make =
      ComponentEditorRegistry().FindEditor(TvdxBarCodeView::StaticClass());
  ASSERT_EQ(make, MakeComponentEditor<TvdxBarcodeEditor>);
  std::unique_ptr<TvdxComponentEditor> editor(make(views[0], &designer, &menu));
  editor->GetMenuItems();
  ASSERT_EQ(menu.Count(), 6);
  EXPECT_EQ(menu.Items(0)->Caption(), "Calc Checksum");
  EXPECT_EQ(menu.Items(0)->Tag(), 1);
  EXPECT_TRUE(menu.Items(0)->Checked());
  EXPECT_EQ(menu.Items(1)->Caption(), "Show Text");
  EXPECT_EQ(menu.Items(1)->Tag(), 2);
  EXPECT_TRUE(menu.Items(1)->Checked());
  EXPECT_EQ(menu.Items(2)->Caption(), "Shift");

  menu.Items(1)->Click();
  EXPECT_FALSE(views[0]->ShowText);
  EXPECT_TRUE(views[1]->ShowText);
  EXPECT_FALSE(views[2]->ShowText);
  EXPECT_TRUE(report.Modified);

  // The view items still reach the barcodes; none of them changes a locked one.
  menu.Items(5)->Click();
  EXPECT_FALSE(views[0]->Printable);
  EXPECT_TRUE(views[1]->Printable);
  EXPECT_FALSE(memo->Printable);

  report.Modified = false;
  designer.Modified = false;
  designer.SelectionList = {views[1], memo};
  menu.Items(0)->Click();
  EXPECT_FALSE(views[1]->CalcCheckSum);
  EXPECT_FALSE(report.Modified);
  EXPECT_FALSE(designer.Modified);
}

TEST(BarcodeEditorTest, FormShowsTheViewAndOkSetsIt) {
  TvdxReport report(nullptr);
  auto* view = new TvdxBarCodeView(&report);
  view->Expression = "[Code]";
  view->BarType = bcCodeEAN8;
  view->Rotation = 270;
  view->Zoom = 2;
  TvdxBarcodeEditorForm form(nullptr, *view);
  EXPECT_EQ(form.Window()->windowTitle(), "Barcode Editor");
  EXPECT_EQ(form.CodeE()->text(), "[Code]");
  EXPECT_EQ(form.TypeCB()->count(), BarcodeTypeCount);
  EXPECT_EQ(form.TypeCB()->currentIndex(), int(bcCodeEAN8));
  EXPECT_FALSE(form.CalcCheckSumCB()->isChecked());
  EXPECT_TRUE(form.ViewTextCB()->isChecked());
  EXPECT_EQ(form.ZoomE()->text(), "2");
  EXPECT_TRUE(form.RotationRB(3)->isChecked());
  EXPECT_FALSE(form.RotationRB(0)->isChecked());
  EXPECT_EQ(form.ExamplePB()->size(), QSize(253, 233));
  // The sample paints bars of its own; the view changes only through Apply.
  const QImage sample = form.ExamplePB()->grab().toImage();
  int dark = 0;
  for (int x = 0; x < sample.width(); ++x) dark += qGray(sample.pixel(x, 100)) < 64;
  EXPECT_GT(dark, 20);

  form.CodeE()->setText("[Other]");
  form.TypeCB()->setCurrentIndex(int(bcCode128B));
  form.CalcCheckSumCB()->setChecked(true);
  form.ViewTextCB()->setChecked(false);
  // The up-down steps the zoom by whole units, never below 0.
  auto* up = form.Window()->findChild<QToolButton*>("UpDownUp");
  auto* down = form.Window()->findChild<QToolButton*>("UpDownDown");
  ASSERT_TRUE(up && down);
  up->click();
  EXPECT_EQ(form.ZoomE()->text(), "3");
  for (int i = 0; i < 5; ++i) down->click();
  EXPECT_EQ(form.ZoomE()->text(), "0");
  form.ZoomE()->setText("1,5");
  form.RotationRB(1)->setChecked(true);
  EXPECT_EQ(view->Expression, "[Code]");
  form.Apply();
  EXPECT_EQ(view->Expression, "[Other]");
  EXPECT_EQ(view->BarType, bcCode128B);
  EXPECT_TRUE(view->CalcCheckSum);
  EXPECT_FALSE(view->ShowText);
  EXPECT_EQ(view->Zoom, 1.5);
  EXPECT_EQ(view->Rotation, 90);

  TTestDesigner designer(nullptr, &report, false);
  TPopupMenu menu(nullptr);
  EXPECT_TRUE(TvdxBarcodeEditor(view, &designer, &menu).HasEditor());
}

// A designer whose expression editor answers from a list, recording what it was given.
class TExpressionDesigner : public TTestDesigner {
public:
  using TTestDesigner::TTestDesigner;
  std::string EditExpression(const std::string& expr) override {
    Given.push_back(expr);
    std::string answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
  }
  std::vector<std::string> Answers;
  std::vector<std::string> Given;
};

TEST(BarcodeEditorTest, CodeButtonEditsTheCodeInTheDesignersExpressionEditor) {
  TvdxReport report(nullptr);
  auto* view = new TvdxBarCodeView(&report);
  view->Expression = "[Code]";
  TExpressionDesigner designer(nullptr, &report, false);
  designer.Answers = {"[Table.\"Number\"]", ""};
  TvdxBarcodeEditorForm form(nullptr, *view, &designer);
  form.CodeE()->Button()->click();
  EXPECT_EQ(form.CodeE()->text(), "[Table.\"Number\"]");
  // A cancelled editor leaves the code.
  form.CodeE()->Button()->click();
  EXPECT_EQ(form.CodeE()->text(), "[Table.\"Number\"]");
  EXPECT_EQ(designer.Given, (std::vector<std::string>{"[Code]", "[Table.\"Number\"]"}));
  form.Apply();
  EXPECT_EQ(view->Expression, "[Table.\"Number\"]");
  // Without a designer the button does nothing.
  TvdxBarcodeEditorForm alone(nullptr, *view);
  alone.CodeE()->Button()->click();
  EXPECT_EQ(alone.CodeE()->text(), "[Table.\"Number\"]");
}

}  // namespace
