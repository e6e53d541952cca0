// A template edited through the report dialogs as a user does, in the designer the report opens
// modally: Report > Variables (a category, a variable and its expression), Report > Styles (a
// style with a colour and, through the frame dialog, a frame), the dialog page's Tab Order (one
// control down), View > Options (pixels, a grid of 8), Ctrl+Z, Redo and Ctrl+S. The file read back
// holds the variables, the style and the moved control.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <fstream>
#include <sstream>

#include "GuiTestSupport.h"
#include "StandInControls.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxStyles.h"
#include "report/model/vdxVariables.h"
#include "support/DesignerDriver.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

void WriteDialogTemplate(const std::string& file) {
  TvdxReport source(nullptr);
  AddDataAndPage(source);
  auto* dialog = new TvdxDialogPage(&source);
  dialog->SetName("Dialog1");
  AddEditsAndALabel(*dialog);
  source.SaveToFile(file);
}

std::string ControlOrder(const TvdxReport& report) {
  std::string text;
  for (const TvdxComponent* child : report.FindObject("Dialog1")->Objects())
    text += (text.empty() ? "" : ",") + child->Name();
  return text;
}

void RunAction(QWidget* window, const char* action) {
  auto* found = window->findChild<QAction*>(action);
  ASSERT_NE(found, nullptr) << action;
  found->trigger();
}

void ClickButton(QWidget* window, const char* button) {
  auto* found = window->findChild<QAbstractButton*>(button);
  ASSERT_NE(found, nullptr) << button;
  QTest::mouseClick(found, Qt::LeftButton);
}

void ShowTab(TvdxDesignerForm& form, const char* page) {
  for (int i = 0; i < form.Tabs->count(); ++i)
    if (form.Tabs->tabText(i) == page) {
      QTest::mouseClick(form.Tabs, Qt::LeftButton, {}, form.Tabs->tabRect(i).center());
      break;
    }
  ASSERT_EQ(form.Page->Name(), page);
}

// The colour selector dropped under the style dialog's colour button, clicked on color's cell.
void PickStyleColor(TColor color) {
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* selector = dynamic_cast<TvdxColorSelector*>(widget);
        selector && widget->isVisible()) {
      selector->Color = color;
      selector->OnColorChanged(selector);
      selector->window()->close();
      return;
    }
  ADD_FAILURE() << "no colour selector";
}

struct TSeen {
  std::string OrderAfterTabOrder, OrderAfterUndo, OrderAfterRedo;
  int VariablesAfterUndo = -1, StylesAfterUndo = -1;
  TvdxRulerUnits Units = ruCM;
  double PixelGrid = 0;
};

void EditThroughTheDialogs(TvdxReport& report, TSeen& seen) {
  DesignModally(report, [&](TvdxDesignerForm& form) {
    WhenModalAppears("vdxVarEditorForm", [](QWidget* d) {
      RunAction(d, "NewCategoryB");
      RunAction(d, "NewVarB");
      auto* memo = d->findChild<QPlainTextEdit*>("ExprMemo");
      memo->setFocus();
      QTest::keyClicks(memo, "2 * 3");
      RunAction(d, "OkB");
    });
    form.FindAction("VariablesCmd")->trigger();

    WhenModalAppears("vdxStyleEditorForm", [](QWidget* d) {
      RunAction(d, "AddB");
      ClickButton(d, "ColorB");
      PickStyleColor(clYellow);
      WhenModalAppears("vdxFrameEditorForm", [](QWidget* frame) {
        ClickButton(frame, "FrameAllB");
        ClickButton(frame, "OkB");
      });
      ClickButton(d, "FrameB");
      RunAction(d, "OkB");
    });
    form.FindAction("ReportStylesCmd")->trigger();

    ShowTab(form, "Dialog1");
    WhenModalAppears("vdxTabOrderEditorForm", [](QWidget* d) {
      d->findChild<QListWidget*>("ControlsLB")->setCurrentRow(0);
      ClickButton(d, "DownB");
      ClickButton(d, "OkB");
    });
    form.PagePopup->findChild<QAction*>("TabOrderMI")->trigger();
    seen.OrderAfterTabOrder = ControlOrder(report);

    ShowTab(form, "Page1");
    WhenModalAppears("vdxOptionsEditor", [](QWidget* d) {
      QTest::mouseClick(d->findChild<QRadioButton*>("PixelsRB"), Qt::LeftButton);
      d->findChild<QLineEdit*>("PixelsE")->setText("8");
      ClickButton(d, "OkB");
    });
    form.FindAction("OptionsCmd")->trigger();
    seen.Units = form.Settings.Units;
    seen.PixelGrid = form.Workspace->GridX;

    // The keys go to the designer once it is the active window again after the dialogs.
    form.activateWindow();
    EXPECT_TRUE(WaitActive(&form));
    form.ScrollBox->setFocus();
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    seen.OrderAfterUndo = ControlOrder(report);
    seen.VariablesAfterUndo = report.Variables()->Count();
    seen.StylesAfterUndo = report.Styles()->Count();
    form.FindAction("RedoCmd")->trigger();
    seen.OrderAfterRedo = ControlOrder(report);

    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    form.close();
  });
}

TEST(ReportDialogsEndToEndTest, VariablesStyleTabOrderAndOptionsReachTheFileThroughUndoAndRedo) {
  const TStandInControlClasses classes;
  TScratchFolder scratch;
  const std::string file = scratch.Path + "cadastro.vd3";
  WriteDialogTemplate(file);
  TvdxReport report(nullptr);
  report.IniFile = scratch.Path + "designer.ini";
  report.LoadFromFile(file);

  TSeen seen;
  EditThroughTheDialogs(report, seen);

  EXPECT_EQ(seen.OrderAfterTabOrder, "Edit2,Label1,Edit1,Edit3");
  EXPECT_EQ(seen.Units, ruPixels);
  EXPECT_DOUBLE_EQ(seen.PixelGrid, 8);
  // The options are the designer's, not the report's: the undo step gives back the tab order,
  // the last change to the report, and keeps the variables and the style made before it.
  EXPECT_EQ(seen.OrderAfterUndo, "Edit1,Label1,Edit2,Edit3");
  EXPECT_EQ(seen.VariablesAfterUndo, 2);
  EXPECT_EQ(seen.StylesAfterUndo, 1);
  EXPECT_EQ(seen.OrderAfterRedo, "Edit2,Label1,Edit1,Edit3");

  const std::unique_ptr<TvdxReport> saved = TDesignerDriver::Reload(file);
  EXPECT_EQ(ControlOrder(*saved), "Edit2,Label1,Edit1,Edit3");
  const TvdxVariables& vars = *saved->Variables();
  ASSERT_EQ(vars.Count(), 2);
  EXPECT_EQ(vars.Items(0)->Name, " New Category1");
  EXPECT_EQ(vars.Items(1)->Name, "New Variable1");
  EXPECT_EQ(VarToStr(vars.Items(1)->Value), "2 * 3");
  const TvdxStyles& styles = *saved->Styles();
  ASSERT_EQ(styles.Count(), 1);
  EXPECT_EQ(styles.Items(0)->Name(), "Style1");
  EXPECT_EQ(styles.Items(0)->Color, clYellow);
  EXPECT_EQ(styles.Items(0)->Frame()->Typ, (TvdxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));

  // The file itself lists the controls in their new order.
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string xml = text.str();
  const size_t edit2 = xml.find("Name=\"Edit2\""), edit1 = xml.find("Name=\"Edit1\"");
  ASSERT_NE(edit2, std::string::npos);
  ASSERT_NE(edit1, std::string::npos);
  EXPECT_LT(edit2, edit1);
}

}  // namespace
