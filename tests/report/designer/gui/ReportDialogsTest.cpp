// The designer window's settings and report dialogs through the real window: each opened by its
// command, filled in as a user does, and what OK and Cancel leave in the designer and the report.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "GuiTestSupport.h"
#include "StandInControls.h"
#include "platform/gui/StdCtrls.h"
#include "report/designer/gui/vdxDataTreeForm.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxStyles.h"
#include "report/model/vdxVariables.h"
#include "support/DesignerDriver.h"
#include "support/ScratchFolder.h"
#include "support/UiDouble.h"

using namespace report;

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

// The variables dialog's tree as text: "root[cat[var,var],var]".
std::string TreeShape(const QTreeWidgetItem* node) {
  std::string text = node->text(0).toStdString();
  if (node->childCount() == 0) return text;
  text += "[";
  for (int i = 0; i < node->childCount(); ++i) text += (i ? "," : "") + TreeShape(node->child(i));
  return text + "]";
}

void Trigger(QWidget* dialog, const char* action) {
  auto* found = dialog->findChild<QAction*>(action);
  ASSERT_NE(found, nullptr) << action;
  found->trigger();
}

// The dialog's embedded data tree (a window class of no meta-object, found by its name).
TvdxDataTreeForm* TreeOf(QWidget* dialog) {
  auto* tree = dynamic_cast<TvdxDataTreeForm*>(dialog->findChild<QWidget*>("vdxDataTreeForm"));
  EXPECT_NE(tree, nullptr);
  return tree;
}

// The data tree's variables tab with the node of that text current.
void PickVariable(QWidget* dialog, const char* text) {
  TvdxDataTreeForm* tree = TreeOf(dialog);
  ASSERT_NE(tree, nullptr);
  tree->ShowTab(1);
  const QList<QTreeWidgetItem*> found =
      tree->Trees[1]->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(found.size(), 1) << text;
  tree->Trees[1]->setCurrentItem(found[0]);
  ASSERT_NE(tree->GetInsertText(), "");
}

TEST(ReportDialogsTest, VariablesAreEditedOnACopyTheReportTakesOnOk) {
  TDialogsReport r;
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  TScriptedUiService ui;

  // Cancel after changes leaves the report as it was.
  OnDialog("vdxVarEditorForm", [](QWidget* d) {
    auto* tree = Child<QTreeWidget>(d, "VarTree");
    EXPECT_EQ(TreeShape(tree->topLevelItem(0)), "(no variables defined)");
    Trigger(d, "NewVarB");
    EXPECT_EQ(TreeShape(tree->topLevelItem(0)), "(no variables defined)");
    QTest::keyClick(tree, Qt::Key_Insert);
    EXPECT_EQ(TreeShape(tree->topLevelItem(0)), "Variables[New Category1]");
    Trigger(d, "CancelB");
  });
  ASSERT_TRUE(driver.Run("VariablesCmd"));
  EXPECT_EQ(r.Report.Variables()->Count(), 0);
  EXPECT_FALSE(form.Modified);

  // A category, a variable typed into and OK without leaving it; a rename to another
  // variable's name refused.
  ui.Answers = {{mrOk}};
  OnDialog("vdxVarEditorForm", [](QWidget* d) {
    auto* tree = Child<QTreeWidget>(d, "VarTree");
    Trigger(d, "NewCategoryB");
    Trigger(d, "NewVarB");
    Trigger(d, "NewVarB");
    EXPECT_EQ(TreeShape(tree->topLevelItem(0)),
              "Variables[New Category1[New Variable1,New Variable2]]");
    tree->currentItem()->setText(0, "New Variable1");
    QApplication::processEvents();
    EXPECT_EQ(TreeShape(tree->topLevelItem(0)),
              "Variables[New Category1[New Variable1,New Variable2]]");
    EXPECT_EQ(tree->currentItem()->text(0), "New Variable2");
    auto* memo = Child<QPlainTextEdit>(d, "ExprMemo");
    memo->setFocus();
    QTest::keyClicks(memo, "1 + ");
    Trigger(d, "OkB");
  });
  ASSERT_TRUE(driver.Run("VariablesCmd"));
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Text, "Duplicate name");
  TvdxVariables& vars = *r.Report.Variables();
  ASSERT_EQ(vars.Count(), 3);
  EXPECT_EQ(vars.Items(0)->Name, " New Category1");
  EXPECT_EQ(VarToStr(vars.Items(2)->Value), "1 + ");
  EXPECT_TRUE(form.Modified);

  // A variable of the data tree double-clicked lands at the caret.
  OnDialog("vdxVarEditorForm", [](QWidget* d) {
    auto* tree = Child<QTreeWidget>(d, "VarTree");
    tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(1));
    auto* memo = Child<QPlainTextEdit>(d, "ExprMemo");
    EXPECT_EQ(memo->toPlainText(), "1 + ");
    memo->moveCursor(QTextCursor::End);
    PickVariable(d, "New Variable1");
    TreeOf(d)->OnDblClick();
    EXPECT_EQ(memo->toPlainText(), "1 + <New Variable1>");
    Trigger(d, "OkB");
  });
  ASSERT_TRUE(driver.Run("VariablesCmd"));
  EXPECT_EQ(VarToStr(vars.Items(2)->Value), "1 + <New Variable1>");
}

TEST(ReportDialogsTest, TheExpressionEditorAnswersItsTextOnOkAndKeepsTheTreesTab) {
  TDialogsReport r;
  TvdxVariables& vars = *r.Report.Variables();
  vars.Add()->Name = " Totals";
  vars.Add()->Name = "Rate";
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  OnDialog("vdxExprEditorForm", [](QWidget* d) {
    auto* memo = Child<QPlainTextEdit>(d, "ExprMemo");
    EXPECT_EQ(memo->toPlainText(), "a");
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), "a") << "no line breaks";
    memo->moveCursor(QTextCursor::End);
    PickVariable(d, "Rate");
    TreeOf(d)->OnDblClick();
    Click(d, "OkB");
  });
  EXPECT_EQ(form.EditExpression("a"), "a<Rate>");
  OnDialog("vdxExprEditorForm", [](QWidget* d) {
    EXPECT_EQ(TreeOf(d)->ActiveTab(), 1) << "the tab of last time";
    Child<QPlainTextEdit>(d, "ExprMemo")->setPlainText("b");
    Click(d, "CancelB");
  });
  EXPECT_EQ(form.EditExpression("a"), "");
}

// The colour selector dropped under a button, picking color as a click on its cell would.
void PickColor(TColor color) {
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* selector = dynamic_cast<TvdxColorSelector*>(widget)) {
      selector->Color = color;
      selector->OnColorChanged(selector);
      selector->window()->close();
      return;
    }
  ADD_FAILURE() << "no colour selector";
}

TEST(ReportDialogsTest, StylesAreEditedOnACopyTheReportTakesOnOk) {
  TDialogsReport r;
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  TScriptedUiService ui;

  OnDialog("vdxStyleEditorForm", [](QWidget* d) {
    for (const char* name : {"ColorB", "FontB", "FrameB"})
      EXPECT_FALSE(Child<QPushButton>(d, name)->isEnabled()) << name;
    for (int i = 0; i < 3; ++i) Trigger(d, "AddB");
    auto* list = Child<QTreeWidget>(d, "StylesTV");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(2)->text(0), "Style3");
    Trigger(d, "CancelB");
  });
  ASSERT_TRUE(driver.Run("ReportStylesCmd"));
  EXPECT_EQ(r.Report.Styles()->Count(), 0);
  EXPECT_FALSE(form.Modified);

  // A style with a colour and, through the frame dialog, a frame; a duplicate name refused.
  ui.Answers = {{mrOk}};
  OnDialog("vdxStyleEditorForm", [](QWidget* d) {
    Trigger(d, "AddB");
    Trigger(d, "AddB");
    auto* list = Child<QTreeWidget>(d, "StylesTV");
    list->topLevelItem(1)->setText(0, "style1");
    QApplication::processEvents();
    EXPECT_EQ(list->topLevelItem(1)->text(0), "Style2");
    Trigger(d, "DeleteB");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0)) << "the new last";
    Click(d, "ColorB");
    PickColor(clYellow);
    WhenModalAppears([](QWidget* frame) {
      ASSERT_EQ(frame->objectName(), "vdxFrameEditorForm");
      frame->findChild<QToolButton*>("FrameAllB")->click();
      Click(frame, "OkB");
    });
    Click(d, "FrameB");
    auto* box = Child<QWidget>(d, "PaintBox");
    const QImage sample = box->grab().toImage();
    EXPECT_EQ(sample.pixel(0, 0), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(sample.pixel(box->width() / 2, 4), qRgb(0xFF, 0xFF, 0xFF)) << "window colour";
    int yellow = 0;
    for (int x = 0; x < sample.width(); ++x)
      yellow += sample.pixel(x, sample.height() / 2) == qRgb(0xFF, 0xFF, 0) ? 1 : 0;
    EXPECT_GT(yellow, 20) << "the memo in the style's colour";
    Trigger(d, "OkB");
  });
  ASSERT_TRUE(driver.Run("ReportStylesCmd"));
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Text, "Duplicate name");
  TvdxStyles& styles = *r.Report.Styles();
  ASSERT_EQ(styles.Count(), 1);
  EXPECT_EQ(styles.Items(0)->Name(), "Style1");
  EXPECT_EQ(styles.Items(0)->Color, clYellow);
  EXPECT_EQ(styles.Items(0)->Frame()->Typ, (TvdxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
  EXPECT_TRUE(form.Modified);
}

std::string ChildNames(const TvdxComponent& container) {
  std::string text;
  for (const TvdxComponent* child : container.Objects())
    text += (text.empty() ? "" : ",") + child->Name();
  return text;
}

// The controls' widgets in the order Tab moves the focus, from the first edit on.
std::string FocusChain(const TvdxDialogPage& page) {
  std::vector<std::pair<QWidget*, std::string>> edits;
  for (const TvdxComponent* child : page.Objects())
    if (auto* edit = dynamic_cast<TEdit*>(dynamic_cast<const TvdxDialogControl*>(child)->Control()))
      edits.emplace_back(edit->Widget(), child->Name());
  std::string text;
  QWidget* widget = edits.front().first;
  for (size_t seen = 0; seen < 3; widget = widget->nextInFocusChain())
    for (const auto& [w, name] : edits)
      if (w == widget) {
        text += (seen++ ? "," : "") + name;
        break;
      }
  return text;
}

TEST(ReportDialogsTest, TabOrderMovesTheChildrenAndTheLiveControlsAndCancelPutsBothBack) {
  TDialogsReport r;
  AddEditsAndALabel(*r.Dialog);
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  form.SetPage(r.Dialog);
  QAction* command = form.PagePopup->findChild<QAction*>("TabOrderMI");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(FocusChain(*r.Dialog), "Edit1,Edit2,Edit3");

  OnDialog("vdxTabOrderEditorForm", [&r](QWidget* d) {
    auto* list = Child<QListWidget>(d, "ControlsLB");
    ASSERT_EQ(list->count(), 3) << "the label has no window";
    EXPECT_EQ(list->item(0)->text().toStdString(),
              "Edit1: " + r.Dialog->Objects()[0]->GetObjectCaption());
    Click(d, "DownB");
    Click(d, "DownB");
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(ChildNames(*r.Dialog), "Edit2,Label1,Edit3,Edit1");
    EXPECT_EQ(FocusChain(*r.Dialog), "Edit2,Edit3,Edit1") << "the live order at once";
    Click(d, "CancelB");
  });
  command->trigger();
  EXPECT_EQ(ChildNames(*r.Dialog), "Edit1,Label1,Edit2,Edit3");
  EXPECT_EQ(FocusChain(*r.Dialog), "Edit1,Edit2,Edit3");
  EXPECT_FALSE(form.Modified);

  OnDialog("vdxTabOrderEditorForm", [](QWidget* d) {
    Child<QListWidget>(d, "ControlsLB")->setCurrentRow(2);
    Click(d, "UpB");
    Click(d, "OkB");
  });
  command->trigger();
  EXPECT_EQ(ChildNames(*r.Dialog), "Edit1,Label1,Edit3,Edit2");
  EXPECT_EQ(FocusChain(*r.Dialog), "Edit1,Edit3,Edit2");
  EXPECT_TRUE(form.Modified);
}

// Both registry stores in a scratch folder while it lives.
struct TScratchStores {
  TScratchFolder Folder;
  std::string Machine;
  std::string User = Folder.Path + "home/quelvimo/registry.ini";
  explicit TScratchStores(bool machineFolderExists) {
    const std::string windows = Folder.Path + (machineFolderExists ? "etc/" : "missing/");
    if (machineFolderExists) std::filesystem::create_directories(windows);
    Machine = windows + "registry.ini";
    setenv("QUELVIMO_WINDOWS_DIR", windows.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Folder.Path + "home").c_str(), 1);
  }
  ~TScratchStores() {
    unsetenv("QUELVIMO_WINDOWS_DIR");
    unsetenv("XDG_CONFIG_HOME");
  }
};

// crudini's keys of a store's connections, "missing" without the section.
std::string Connections(const std::string& file) {
  const std::string command =
      "crudini --get '" + file + "' 'Software\\Vendarolixco\\Connections' 2>&1";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[256];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
  if (pipe) pclose(pipe);
  if (out.find("not found") != std::string::npos || out.find("No such") != std::string::npos)
    return "missing";
  std::replace(out.begin(), out.end(), '\n', ',');
  return out;
}

std::vector<std::string> ListRows(QWidget* dialog) {
  auto* list = Child<QTreeWidget>(dialog, "ConnLV");
  std::vector<std::string> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    rows.push_back(item->text(0).toStdString() + "/" + item->text(1).toStdString() + "/" +
                   item->text(2).toStdString());
  }
  return rows;
}

TEST(ReportDialogsTest, ConnectionsAreWrittenToTheirStoresOnClose) {
  TScratchStores stores(true);
  TDialogsReport r;
  TDesignerDriver driver(r.Report);
  TvdxDesignerForm& form = driver.Form();
  TScriptedUiService ui;

  OnDialog("vdxConnEditorForm", [](QWidget* d) {
    EXPECT_TRUE(ListRows(d).empty());
    Click(d, "OKB");
  });
  EXPECT_TRUE(form.ConnectionsDialog());
  EXPECT_EQ(Connections(stores.Machine), "");
  EXPECT_EQ(Connections(stores.User), "") << "both sections made, empty";

  std::ofstream(stores.Machine) << "[Software\\Vendarolixco\\Connections]\nSales=one\n";
  std::ofstream(stores.User) << "[Software\\Vendarolixco\\Connections]\nSales=two\n";
  ui.Answers = {{mrYes}};
  OnDialog("vdxConnEditorForm", [](QWidget* d) {
    EXPECT_EQ(ListRows(d),
              (std::vector<std::string>{"Sales/System/ADO Database", "Sales/User/ADO Database"}));
    auto* list = Child<QTreeWidget>(d, "ConnLV");
    list->setCurrentItem(list->topLevelItem(1));
    Click(d, "DeleteB");
    list->setCurrentItem(list->topLevelItem(0));
    WhenModalAppears([](QWidget* item) {
      ASSERT_EQ(item->objectName(), "vdxConnectionItemEdit");
      EXPECT_TRUE(Child<QRadioButton>(item, "SystemRB")->isChecked());
      Click(item, "ConnB");
      EXPECT_EQ(Child<QLineEdit>(item, "ConnE")->text(), "one") << "no editor: nothing";
      Child<QRadioButton>(item, "UserRB")->setChecked(true);
      Click(item, "OkB");
    });
    Click(d, "EditB");
    EXPECT_EQ(ListRows(d), (std::vector<std::string>{"Sales/User/ADO Database"}));
    Click(d, "OKB");
  });
  EXPECT_TRUE(form.ConnectionsDialog());
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Text, "Delete connection Sales?");
  EXPECT_EQ(Connections(stores.Machine), "");
  EXPECT_EQ(Connections(stores.User), "Sales,") << "moved to the user's store";

  // The close box writes nothing.
  OnDialog("vdxConnEditorForm", [](QWidget* d) {
    auto* list = Child<QTreeWidget>(d, "ConnLV");
    list->setCurrentItem(list->topLevelItem(0));
    d->close();
  });
  EXPECT_FALSE(form.ConnectionsDialog());
  EXPECT_EQ(Connections(stores.User), "Sales,");
}

TEST(ReportDialogsTest, AnUnwritableSystemStoreIsNamedAndTheUsersWritten) {
  TScratchStores stores(false);
  TDialogsReport r;
  r.Report.OnConnectionStringEdit = [](const std::string& text) { return text + ";edited"; };
  TDesignerDriver driver(r.Report);
  TScriptedUiService ui;
  ui.Answers = {{mrOk}};
  OnDialog("vdxConnEditorForm", [](QWidget* d) {
    WhenModalAppears([](QWidget* item) {
      Child<QLineEdit>(item, "NameE")->setText("Stock");
      Child<QLineEdit>(item, "ConnE")->setText("db");
      Click(item, "ConnB");
      EXPECT_EQ(Child<QLineEdit>(item, "ConnE")->text(), "db;edited");
      Child<QRadioButton>(item, "UserRB")->setChecked(true);
      Click(item, "OkB");
    });
    Click(d, "NewB");
    EXPECT_EQ(ListRows(d), (std::vector<std::string>{"Stock/User/ADO Database"}));
    Click(d, "OKB");
  });
  EXPECT_TRUE(driver.Form().ConnectionsDialog());
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Text, "Unable to write to " + stores.Machine);
  EXPECT_FALSE(std::filesystem::exists(stores.Machine));
  EXPECT_EQ(Connections(stores.User), "Stock,");
}

// The options and variables dialogs in English and in Portuguese: every caption whole, each
// grabbed (into QUELVIMO_SCREENSHOT_DIR when set).
TEST(ReportDialogsTest, OptionsAndVariablesShowWholeCaptionsInEnglishAndPortuguese) {
  const std::vector<std::pair<const char*, const char*>> portuguese = {
      {"3000", "Opções do designer"},
      {"3001", "Grade"},
      {"3004", "Formulário de diálogo:"},
      {"3006", "Fontes"},
      {"3007", "Janela de código"},
      {"3008", "Editor de texto"},
      {"3011", "Cores"},
      {"3012", "Espaço entre as bandas:"},
      {"3018", "Centímetros:"},
      {"3019", "Polegadas:"},
      {"3021", "Mostrar grade"},
      {"3022", "Alinhar à grade"},
      {"3023", "Mostrar o editor após inserir"},
      {"3024", "Usar a fonte do objeto"},
      {"3025", "Área de trabalho"},
      {"3026", "Janelas de ferramentas"},
      {"3027", "Cor de grade para LCD"},
      {"3028", "Bandas colocadas livremente"},
      {"3029", "Mostrar a lista de campos"},
      {"3030", "Mostrar a tela inicial"},
      {"3031", "Restaurar padrões"},
      {"3032", "Mostrar os títulos das bandas"},
      {"2900", "Editar variáveis"},
      {"2901", "Categoria"},
      {"2902", "Variável"},
      {"2908", "Expressão:"},
      {"vaNoVar", "(nenhuma variável definida)"},
      {"2", "Cancelar"},
  };
  TDialogsReport r;
  TDesignerDriver driver(r.Report);
  const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR");
  const auto grab = [folder](QWidget* window, const char* language) {
    QApplication::processEvents();
    ExpectCaptionsWhole(window);
    const QImage image = window->grab().toImage();
    EXPECT_FALSE(image.isNull());
    if (folder) image.save(QString("%1/%2-%3.png").arg(folder, window->objectName(), language));
  };
  const auto shoot = [&](const char* language) {
    for (const char* command : {"OptionsCmd", "VariablesCmd"}) {
      OnDialog(command[0] == 'O' ? "vdxOptionsEditor" : "vdxVarEditorForm",
               [&grab, language](QWidget* d) {
                 grab(d, language);
                 auto* cancel = d->findChild<QAction*>("CancelB");
                 if (cancel)
                   cancel->trigger();
                 else
                   Click(d, "CancelB");
               });
      ASSERT_TRUE(driver.Run(command));
    }
  };
  shoot("en");
  WithTexts(portuguese, [&shoot] { shoot("pt"); });
}

}  // namespace
