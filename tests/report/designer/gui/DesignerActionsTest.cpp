// The designer window's commands through its actions and widgets: enabling per page kind and
// selection, find and replace on pages and on the code page, the scale box, Select All,
// z-order, Page Settings through the page dialog, the page menu's component editor items, the
// paste state following the clipboard and the About window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>

#include "GuiTestSupport.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/StringList.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "report/engine/gui/vdxDock.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/gui/vdxComponentEditor.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"
#include "support/DesignerDriver.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

struct TActionsReport {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page;
  TvdxDataBand* Band;
  TvdxMemoView* Memo1;
  TvdxMemoView* Memo2;
  TvdxMemoView* Memo3;
  TvdxDialogPage* Dialog;

  TActionsReport() {
    AddDataAndPage(Report);
    Page = dynamic_cast<TvdxReportPage*>(Report.GetPages(1));
    Band = new TvdxDataBand(Page);
    Band->SetName("MasterData1");
    Band->SetBounds(0, 40, 700, 60);
    Memo1 = AddMemo("Memo1", u"Total x", 0);
    Memo2 = AddMemo("Memo2", u"x and X", 100);
    Memo3 = AddMemo("Memo3", u"[a.*] x", 200);
    Dialog = new TvdxDialogPage(&Report);
    Dialog->SetName("Dialog1");
  }
  TvdxMemoView* AddMemo(const char* name, std::u16string text, double left) {
    auto* memo = new TvdxMemoView(Band);
    memo->SetName(name);
    memo->SetText(text);
    memo->SetBounds(left, 10, 90, 20);
    return memo;
  }
};

void Select(TvdxDesignerForm& form, std::vector<TvdxComponent*> objects) {
  form.SelectionList = std::move(objects);
  form.SelectionChanged(nullptr);
}

// The search dialog filled in and confirmed once it shows.
void AnswerSearch(const char* text, const char* replacement) {
  WhenModalAppears([text, replacement](QWidget* dialog) {
    ASSERT_EQ(dialog->objectName(), "vdxSearchDialog");
    dialog->findChild<QLineEdit*>("TextE")->setText(text);
    dialog->findChild<QLineEdit*>("ReplaceE")->setText(replacement);
    dialog->findChild<QPushButton*>("OkB")->click();
  });
}

TEST(DesignerActionsTest, TheCommandsFollowThePageKindAndTheSelection) {
  QGuiApplication::clipboard()->clear();
  TActionsReport r;
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  const char* watched[] = {"CutCmd",        "CopyCmd",         "PasteCmd", "DeleteCmd",
                           "EditCmd",       "BringToFrontCmd", "GroupCmd", "PageSettingsCmd",
                           "DeletePageCmd", "SelectAllCmd"};
  struct TCase {
    const char* Name;
    std::function<void()> Arrange;
    const char* Enabled;
    bool ScaleBox, TabOrder;
    const char* Status;
  };
  const TCase cases[] = {
      {"the page", [&] { form.SetPage(r.Page); },
       "EditCmd PageSettingsCmd DeletePageCmd SelectAllCmd", true, false, "Page1"},
      {"one memo", [&] { Select(form, {r.Memo2}); },
       "CutCmd CopyCmd DeleteCmd EditCmd BringToFrontCmd GroupCmd PageSettingsCmd DeletePageCmd "
       "SelectAllCmd",
       true, false, "Memo2: x and X"},
      {"two memos",
       [&] {
         Select(form, {r.Memo1, r.Memo2});
       },
       "CutCmd CopyCmd DeleteCmd BringToFrontCmd GroupCmd PageSettingsCmd DeletePageCmd "
       "SelectAllCmd",
       true, false, ""},
      {"the code page", [&] { form.SetPage(nullptr); }, "CutCmd CopyCmd PasteCmd SelectAllCmd",
       false, false, ""},
      {"a dialog page", [&] { form.SetPage(r.Dialog); }, "EditCmd DeletePageCmd", false, true,
       "Dialog1"},
  };
  for (const TCase& c : cases) {
    c.Arrange();
    std::string enabled;
    for (const char* name : watched)
      if (driver.Action(name)->isEnabled())
        enabled += enabled.empty() ? name : std::string(" ") + name;
    EXPECT_EQ(enabled, c.Enabled) << c.Name;
    EXPECT_EQ(form.ScaleCB->isEnabled(), c.ScaleBox) << c.Name;
    EXPECT_EQ(form.PagePopup->findChild<QAction*>("TabOrderMI")->isVisible(), c.TabOrder) << c.Name;
    EXPECT_EQ(form.StatusPanel2->text().toStdString(), c.Status) << c.Name;
  }
}

TEST(DesignerActionsTest, ReplaceWithAllChangesEveryMemoAfterOneQuestion) {
  TActionsReport r;
  TDesignerDriver driver(r.Report);
  TScriptedUiService ui;
  ui.Answers = {{mrAll}};
  AnswerSearch("x", "yy");
  const int snapshots = driver.Form().UndoBuffer().UndoCount();
  ASSERT_TRUE(driver.Run("ReplaceCmd"));
  EXPECT_EQ(driver.Form().UndoBuffer().UndoCount(), snapshots + 1) << "one undo step";
  EXPECT_EQ(r.Memo1->GetText(), u"Total yy\r\n");
  EXPECT_EQ(r.Memo2->GetText(), u"yy and yy\r\n");
  EXPECT_EQ(r.Memo3->GetText(), u"[a.*] yy\r\n");
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Text, "Replace this occurence of 'x'?");
  EXPECT_TRUE(driver.Form().Modified);
  EXPECT_TRUE(driver.Action("FindNextCmd")->isEnabled());

  // Regular-expression characters are found as they are; the match becomes the selection.
  AnswerSearch(".*", "");
  ASSERT_TRUE(driver.Run("FindCmd"));
  EXPECT_EQ(driver.Form().SelectionList, std::vector<TvdxComponent*>{r.Memo3});
  EXPECT_EQ(ui.Calls.size(), 1u);

  ui.Answers = {{mrOk}};
  AnswerSearch("nowhere", "");
  ASSERT_TRUE(driver.Run("FindCmd"));
  ASSERT_EQ(ui.Calls.size(), 2u);
  EXPECT_EQ(ui.Calls[1].Text, "Text 'nowhere' not found");
}

TEST(DesignerActionsTest, ReplaceAllOnTheCodePageGoesOnAfterTheReplacement) {
  TActionsReport r;
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  form.SetPage(nullptr);
  TStringList lines;
  lines.SetText("a a\r\nba");
  form.CodeMemo->SetLines(lines);
  TScriptedUiService ui;
  ui.Answers = {{mrAll}};
  AnswerSearch("a", "aa");
  ASSERT_TRUE(driver.Run("ReplaceCmd"));
  EXPECT_EQ(form.GetScriptLines()->Text(), "aa aa\r\nbaa\r\n");
  EXPECT_EQ(ui.Calls.size(), 1u);
}

TEST(DesignerActionsTest, TheScaleBoxIgnoresTextThatIsNoPositiveNumber) {
  TActionsReport r;
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  form.SetScale(1.5);
  // An error reaching the application would show in a box.
  TScriptedUiService ui;
  const auto type = [&](const char* text) {
    form.ScaleCB->setEditText(text);
    QTest::keyClick(form.ScaleCB->lineEdit(), Qt::Key_Return);
  };
  for (const char* bad : {"letters", "1e999", "-5", ""}) {
    type(bad);
    EXPECT_DOUBLE_EQ(form.Scale(), 1.5) << bad;
    EXPECT_EQ(form.ScaleCB->currentText().toStdString(), "150%") << bad;
  }
  EXPECT_TRUE(ui.Calls.empty());
  type("80 %");
  EXPECT_DOUBLE_EQ(form.Scale(), 0.8);
  EXPECT_EQ(form.ScaleCB->currentText().toStdString(), "80%");
  EXPECT_EQ(form.ScaleCB->count(), 8) << "typed texts never join the list";
}

TEST(DesignerActionsTest, TheGridButtonsShowTheGridAndSnapToIt) {
  TActionsReport r;
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  const struct {
    const char* Button;
    bool TvdxDesignerWorkspace::*Workspace;
    bool TvdxDesignerSettings::*Setting;
  } cases[] = {
      {"ShowGridB", &TvdxDesignerWorkspace::ShowGrid, &TvdxDesignerSettings::ShowGrid},
      {"AlignToGridB", &TvdxDesignerWorkspace::GridAlign, &TvdxDesignerSettings::GridAlign},
  };
  for (const auto& c : cases) {
    auto* button = form.findChild<QToolButton*>(c.Button);
    ASSERT_TRUE(button->isChecked()) << c.Button;
    for (const bool on : {false, true}) {
      QTest::mouseClick(button, Qt::LeftButton);
      EXPECT_EQ(button->isChecked(), on) << c.Button;
      EXPECT_EQ(form.Workspace->*c.Workspace, on) << c.Button;
      EXPECT_EQ(form.Settings.*c.Setting, on) << c.Button;
      // Another page keeps the choice.
      form.SetPage(r.Page);
      EXPECT_EQ(form.Workspace->*c.Workspace, on) << c.Button << " on the page shown again";
    }
  }
  // The grid's dots come and go with the button.
  const auto shot = [&form] { return form.Workspace->grab().toImage(); };
  const QImage withGrid = shot();
  QTest::mouseClick(form.findChild<QToolButton*>("ShowGridB"), Qt::LeftButton);
  EXPECT_NE(shot(), withGrid);
}

TEST(DesignerActionsTest, SelectAllAndZOrderWorkOnTheSelectedBand) {
  TActionsReport r;
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  Select(form, {r.Memo2});
  ASSERT_TRUE(driver.Run("SelectAllCmd"));
  EXPECT_EQ(form.SelectionList, (std::vector<TvdxComponent*>{r.Memo1, r.Memo2, r.Memo3}));

  Select(form, {r.Memo3});
  const int snapshots = form.UndoBuffer().UndoCount();
  ASSERT_TRUE(driver.Run("SendToBackCmd"));
  EXPECT_EQ(r.Band->Objects(), (std::vector<TvdxComponent*>{r.Memo3, r.Memo1, r.Memo2}));
  Select(form, {r.Memo1});
  ASSERT_TRUE(driver.Run("BringToFrontCmd"));
  EXPECT_EQ(r.Band->Objects(), (std::vector<TvdxComponent*>{r.Memo3, r.Memo2, r.Memo1}));
  EXPECT_EQ(form.SelectionList, std::vector<TvdxComponent*>{r.Memo1});
  EXPECT_EQ(form.UndoBuffer().UndoCount(), snapshots + 2);
}

TEST(DesignerActionsTest, PageSettingsWritesThePageThroughItsDialogAndResetsTheGeometry) {
  TActionsReport r;
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  WhenModalAppears([](QWidget* dialog) {
    ASSERT_EQ(dialog->objectName(), "vdxPageEditorForm");
    dialog->findChild<QLineEdit*>("MarginLeftE")->setText("3");
    dialog->findChild<QPushButton*>("OkB")->click();
  });
  ASSERT_TRUE(driver.Run("PageSettingsCmd"));
  EXPECT_DOUBLE_EQ(r.Page->LeftMargin, 30);
  EXPECT_EQ(form.PageGeometry().LeftMargin, 113);
  EXPECT_TRUE(form.Modified);

  // A dialog cancelled changes nothing; an empty hook makes the command do nothing.
  form.SetModified(false);
  int opened = 0;
  form.PageSettingsDialog = [&](TvdxReportPage&) {
    ++opened;
    return false;
  };
  ASSERT_TRUE(driver.Run("PageSettingsCmd"));
  form.VariablesDialog = nullptr;
  ASSERT_TRUE(driver.Run("VariablesCmd"));
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(form.Modified);
}

class TTwoItemEditor : public TvdxComponentEditor {
public:
  using TvdxComponentEditor::TvdxComponentEditor;
  bool HasEditor() const override { return true; }
  void GetMenuItems() override {
    AddMenuItem("Alpha", 7, true);
    AddMenuItem("Beta", 8, false);
  }
  bool Execute(int tag, bool checked) override {
    Executed.push_back({tag, checked});
    return true;
  }
  static inline std::vector<std::pair<int, bool>> Executed;
};

TEST(DesignerActionsTest, ThePageMenuCopiesTheEditorsItemsBetweenItsSeparators) {
  // Shapes have no editor of their own, so the stand-in is the one they get.
  ComponentEditorRegistry().Register(TvdxShapeView::StaticClass(),
                                     MakeComponentEditor<TTwoItemEditor>);
  TActionsReport r;
  auto* shape = new TvdxShapeView(r.Band);
  shape->SetName("Shape1");
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  const auto items = [&] {
    std::vector<std::string> captions;
    bool inside = false;
    for (QAction* action : form.PagePopup->actions()) {
      if (action->objectName() == "SepMI8") break;
      if (inside)
        captions.push_back(action->text().toStdString() + (action->isChecked() ? "+" : ""));
      if (action->objectName() == "SepMI12") inside = true;
    }
    return captions;
  };
  QAction* edit = form.PagePopup->findChild<QAction*>("EditMI1");
  QAction* addChild = form.PagePopup->findChild<QAction*>("AddChildMI");
  Select(form, {shape});
  form.PagePopupPopup();
  form.PagePopupPopup();
  EXPECT_EQ(items(), (std::vector<std::string>{"Alpha+", "Beta"}));
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_EQ(form.PagePopup->defaultAction(), edit);
  EXPECT_FALSE(addChild->isVisible());
  TTwoItemEditor::Executed.clear();
  form.SetModified(false);
  for (QAction* action : form.PagePopup->actions())
    if (action->text() == "Beta") action->trigger();
  EXPECT_EQ(TTwoItemEditor::Executed, (std::vector<std::pair<int, bool>>{{8, true}}));
  EXPECT_TRUE(form.Modified);
  ComponentEditorRegistry().Unregister(TvdxShapeView::StaticClass(),
                                       MakeComponentEditor<TTwoItemEditor>);

  const std::pair<TvdxComponent*, bool> bands[] = {
      {r.Band, true}, {new TvdxColumnFooter(r.Page), false}, {new TvdxOverlay(r.Page), false}};
  for (const auto& [band, visible] : bands) {
    Select(form, {band});
    form.PagePopupPopup();
    EXPECT_EQ(addChild->isVisible(), visible);
  }
  Select(form, {shape});
  form.PagePopupPopup();
  const std::vector<std::string> after = items();
  EXPECT_EQ(std::find(after.begin(), after.end(), "Beta"), after.end());

  std::vector<std::string> tabItems;
  for (QAction* action : form.TabPopup->actions())
    tabItems.push_back(action->objectName().toStdString());
  EXPECT_EQ(tabItems, (std::vector<std::string>{"NewPageCmd", "NewDialogCmd", "DeletePageCmd",
                                                "PageSettingsCmd"}));
}

TEST(DesignerActionsTest, PasteFollowsTheClipboardAsItChanges) {
  TActionsReport r;
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  Select(form, {r.Memo1});
  ASSERT_TRUE(driver.Run("CopyCmd"));
  EXPECT_TRUE(driver.Action("PasteCmd")->isEnabled());
  QGuiApplication::clipboard()->setText("plain text");
  EXPECT_TRUE(PumpUntil([&] { return !driver.Action("PasteCmd")->isEnabled(); }));
  form.SetPage(nullptr);
  EXPECT_TRUE(driver.Action("PasteCmd")->isEnabled()) << "the code page pastes text";
}

TEST(DesignerActionsTest, AboutShowsTheNameAndVersion) {
  TActionsReport r;
  TDesignerDriver driver(r.Report);
  std::string title, version;
  WhenModalAppears([&](QWidget* window) {
    title = window->windowTitle().toStdString();
    if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR"))
      window->grab().save(QString::fromLocal8Bit(folder) + "/about.png");
    version = window->findChild<QLabel*>("VersionL")->text().toStdString();
    window->findChild<QPushButton*>("CloseB")->click();
  });
  ASSERT_TRUE(driver.Run("AboutCmd"));
  EXPECT_EQ(title, "About");
  EXPECT_EQ(version, "Version " + r.Report.Version());
  EXPECT_EQ(driver.Form().AboutWindow, nullptr);
}

TEST(DesignerActionsTest, AHiddenToolWindowGetsItsDockSitesWidthBack) {
  TActionsReport r;
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  form.UpdateToolbarChecks();
  QAction* toggle = driver.Action("InspectorTBCmd");
  ASSERT_TRUE(toggle->isChecked());
  ASSERT_TRUE(form.LeftDockSite2->isAncestorOf(form.ObjectInspector));
  const int width = form.LeftDockSite2->SizeAcross();
  ASSERT_GT(width, 0);
  toggle->trigger();
  EXPECT_TRUE(form.ObjectInspector->isHidden());
  EXPECT_EQ(form.LeftDockSite2->ExpandedSize, width);
  form.LeftDockSite2->SetSizeAcross(0);
  toggle->trigger();
  EXPECT_FALSE(form.ObjectInspector->isHidden());
  EXPECT_EQ(form.LeftDockSite2->SizeAcross(), width);
}

TEST(DesignerActionsTest, NewUnitsFromTheOptionsBecomeTheReportsAndADialogPageTakesGrid4) {
  TActionsReport r;
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  form.OptionsDialog = [&] {
    form.Settings.Units = ruInches;
    form.Settings.Grid4 = 8;
    return true;
  };
  ASSERT_TRUE(driver.Run("OptionsCmd"));
  EXPECT_EQ(form.ReportUnits, ruInches);
  EXPECT_EQ(form.Units(), ruInches);
  form.SetPage(r.Dialog);
  form.Settings.Grid4 = 4;
  ASSERT_TRUE(driver.Run("OptionsCmd"));
  EXPECT_DOUBLE_EQ(form.Workspace->GridX, 8);
  EXPECT_EQ(form.Units(), ruPixels) << "a dialog page keeps pixels";
}

// The actions as a window starts: the classic editing keys beside Ctrl+C, V and X, the items that
// carry a check mark, and Find Next waiting for a first search.
TEST(DesignerActionsTest, TheActionsStartWithTheirKeysAndCheckMarks) {
  TActionsReport r;
  TDesignerDriver driver(r.Report);
  struct TCase {
    const char* Name;
    const char* Keys;
    bool Checkable;
  };
  const TCase cases[] = {
      {"CutCmd", "Ctrl+X; Shift+Del", false},
      {"CopyCmd", "Ctrl+C; Ctrl+Ins", false},
      {"PasteCmd", "Ctrl+V; Shift+Ins", false},
      {"FindNextCmd", "F3", false},
      {"InspectorTBCmd", "F11", true},
      {"ShowGuidesCmd", "", true},
      {"ToolbarsCmd", "", false},
      {"ExitCmd", "Alt+X", false},
  };
  for (const TCase& c : cases) {
    QAction* action = driver.Action(c.Name);
    EXPECT_EQ(QKeySequence::listToString(action->shortcuts()).toStdString(), c.Keys) << c.Name;
    EXPECT_EQ(action->isCheckable(), c.Checkable) << c.Name;
  }
  EXPECT_FALSE(driver.Action("FindNextCmd")->isEnabled());
}

}  // namespace
