// The designer window's settings and report dialogs through the real window: each opened by its
// command, filled in as a user does, and what OK and Cancel leave in the designer and the report.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "GuiTestSupport.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesgnWorkspace1.h"
#include "report/designer/gui/vdxEditOptions.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/vdxReport.h"
#include "support/DesignerDriver.h"
#include "support/UiDouble.h"

namespace {

struct TDialogsReport {
  TvdxReport Report{nullptr};
  TvdxDialogPage* Dialog;
  TDialogsReport() {
    AddDataAndPage(Report);
    Dialog = new TvdxDialogPage(&Report);
    Dialog->SetName("Dialog1");
  }
};

// Runs body on the next modal dialog, which the body closes.
void OnDialog(const char* name, std::function<void(QWidget*)> body) {
  WhenModalAppears([name, body = std::move(body)](QWidget* dialog) {
    ASSERT_EQ(dialog->objectName(), name);
    body(dialog);
  });
}

template <class T>
T* Child(QWidget* dialog, const char* name) {
  auto* child = dialog->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

void Click(QWidget* dialog, const char* button) { Child<QPushButton>(dialog, button)->click(); }
void Type(QWidget* dialog, const char* edit, const char* text) {
  Child<QLineEdit>(dialog, edit)->setText(text);
}

QRgb SwatchPixel(QWidget* dialog, const char* swatch, int x, int y) {
  return Child<QLabel>(dialog, swatch)->pixmap().toImage().pixel(x, y);
}

TEST(ReportDialogsTest, OptionsTakeTheGridOfThePageKind) {
  TDialogsReport r;
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();

  // Both separators give a 0.5 cm grid.
  for (const char* typed : {"0,5", "0.5"}) {
    form.Settings.Grid1 = 0.1;
    OnDialog("vdxOptionsEditor", [typed](QWidget* d) {
      EXPECT_TRUE(Child<QRadioButton>(d, "CMRB")->isEnabled());
      Type(d, "CME", typed);
      Click(d, "OkB");
    });
    ASSERT_TRUE(driver.Run("OptionsCmd"));
    EXPECT_DOUBLE_EQ(form.Settings.Grid1, 0.5) << typed;
  }

  // On a dialog page only the dialog form's grid is taken.
  form.SetPage(r.Dialog);
  OnDialog("vdxOptionsEditor", [](QWidget* d) {
    for (const char* name : {"CMRB", "InchesRB", "PixelsRB"})
      EXPECT_FALSE(Child<QRadioButton>(d, name)->isEnabled()) << name;
    for (const char* name : {"CME", "InchesE", "PixelsE"})
      EXPECT_FALSE(Child<QLineEdit>(d, name)->isEnabled()) << name;
    Child<QRadioButton>(d, "InchesRB")->setChecked(true);
    Type(d, "CME", "2");
    Type(d, "DialogFormE", "8");
    Click(d, "OkB");
  });
  ASSERT_TRUE(driver.Run("OptionsCmd"));
  EXPECT_DOUBLE_EQ(form.Settings.Grid4, 8);
  EXPECT_DOUBLE_EQ(form.Workspace->GridX, 8);
  EXPECT_DOUBLE_EQ(form.Settings.Grid1, 0.5);
  EXPECT_EQ(form.Settings.Units, ruCM);
}

TEST(ReportDialogsTest, OptionsColoursCancelBadFieldsAndDefaults) {
  TDialogsReport r;
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  const TColor workspace = form.Settings.WorkspaceColor;
  TScriptedUiService ui;

  // A colour chosen shows in its swatch; Cancel then leaves the designer's colour.
  ui.Answers = {{mrOk, "", {}, {}, [](TColor& c, TStrings*) { c = clRed; }}};
  OnDialog("vdxOptionsEditor", [](QWidget* d) {
    Click(d, "WorkspaceB");
    EXPECT_EQ(SwatchPixel(d, "WorkspacePB", 0, 0), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(SwatchPixel(d, "WorkspacePB", 160, 20), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(SwatchPixel(d, "WorkspacePB", 80, 10), qRgb(0xFF, 0, 0));
    EXPECT_EQ(Child<QLabel>(d, "ToolPB")->pixmap().size(), QSize(161, 21));
    Click(d, "CancelB");
  });
  ASSERT_TRUE(driver.Run("OptionsCmd"));
  EXPECT_EQ(form.Settings.WorkspaceColor, workspace);
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Kind, "ColorDialog");

  // A gap that is no integer is named and nothing changes.
  ui.Answers = {{mrOk}};
  OnDialog("vdxOptionsEditor", [](QWidget* d) {
    Child<QCheckBox>(d, "ShowGridCB")->setChecked(false);
    Type(d, "DialogFormE", "16");
    Type(d, "GapE", "x");
    Click(d, "OkB");
  });
  ASSERT_TRUE(driver.Run("OptionsCmd"));
  ASSERT_EQ(ui.Calls.size(), 2u);
  EXPECT_EQ(ui.Calls[1].Text, "Gap between bands: 'x' is not a valid integer value");
  EXPECT_TRUE(form.Settings.ShowGrid);
  EXPECT_DOUBLE_EQ(form.Settings.Grid4, 4);

  // Restore defaults: the layout's defaults, the fields as shown.
  form.SetScale(2);
  OnDialog("vdxOptionsEditor", [](QWidget* d) {
    Type(d, "GapE", "9");
    Click(d, "RestoreDefaultsB");
  });
  ASSERT_TRUE(driver.Run("OptionsCmd"));
  EXPECT_DOUBLE_EQ(form.Scale(), 1);
  EXPECT_EQ(form.Settings.BandsGap, 9);
  EXPECT_EQ(form.Workspace->BandsGap, 9);
}

}  // namespace
