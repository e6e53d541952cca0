// The designer's code page and data tree through the real window: the data tree's nodes with bold
// parents, a field double-clicked and dropped into the script, a dialog taking the trees and the
// view state restored, the language box's question, and a debug run over a three-row report
// driven by timers while the script is paused: a breakpoint, the watch, a step, Terminate, with
// the paused editor's active line and code-line dots probed; a stop in a dialog page's handler
// while that page's dialog runs; on the desktop, the preview back in front once the run goes on.
// The data tree empty after New Report.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdlib>
#include <fstream>
#include <tuple>
#include <vector>

#include "GuiTestSupport.h"
#include "StandInControls.h"
#include "WorkspaceUser.h"
#include "platform/data/ClientDataSet.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/StringList.h"
#include "report/designer/gui/vdxDataTreeForm.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxEvaluate.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "report/designer/gui/vdxWatchForm.h"
#include "report/designer/vdxScriptDebugger.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/gui/vdxFormWindows.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxRes.h"
#include "script/qs_catalogue.h"
#include "script/qs_script.h"
#include "support/DesignerDriver.h"
#include "support/HandlerReport.h"
#include "support/ScratchFolder.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

struct TCodeReport {
  TvdxReport Report{nullptr};
  TCodeReport() { AddThreeRowHandler(Report); }
};

// Presses a key in the designer window the way the window system delivers it, which Qt drops while
// a modal window blocks the designer; true when it reached the paused debugger. A dropped key is
// given to the editor directly, so that the run goes on and the test ends.
bool PressWhilePaused(TvdxDesignerForm& form, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QTest::keyClick(form.windowHandle(), key, modifiers);
  if (!form.Debugger().Paused) return true;
  QTest::keyClick(form.CodeMemo, key, modifiers);
  return false;
}

// Shows the designer on its code page and sets a breakpoint with F5 on line 5, the middle one of
// the handler's three statements; gives the editor.
TvdxSyntaxMemoModel& BreakOnLine5(TvdxDesignerForm& form) {
  form.show();
  form.SetPage(nullptr);
  QApplication::processEvents();
  TvdxSyntaxMemoModel& editor = form.CodeMemo->Model();
  editor.SetPos(1, 5);
  QTest::keyClick(form.CodeMemo, Qt::Key_F5);
  return editor;
}

QTreeWidgetItem* FindItem(QTreeWidget* tree, const char* text) {
  const auto items =
      tree->findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive);
  return items.isEmpty() ? nullptr : items.first();
}

// The dark pixels of an item's text row, for comparing how much ink two items of the same text
// take.
int Ink(QTreeWidget* tree, QTreeWidgetItem* item) {
  const QRect rect = tree->visualItemRect(item);
  const QImage image = tree->viewport()->grab(rect).toImage();
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128;
  return ink;
}

TEST(CodePageTest, TheDataTreeShowsTheDatasetSelectedAloneInTheDesigner) {
  TCodeReport t;
  TDesignerDriver driver(t.Report);
  TvdxDesignerForm& form = driver.Form();
  TvdxDataTreeForm* tree = form.DataTreeForm();
  QTreeWidget* data = tree->Trees[dtData];
  auto* dataset = static_cast<TvdxComponent*>(t.Report.FindObject("CustomersData"));
  auto* band = static_cast<TvdxComponent*>(t.Report.FindObject("MasterData1"));
  ASSERT_NE(dataset, nullptr);
  const auto current = [data] {
    return data->currentItem() ? data->currentItem()->text(0).toStdString() : std::string("none");
  };
  const struct {
    const char* Name;
    std::vector<TvdxComponent*> Selection;
    std::string Shown;
  } cases[] = {
      {"the dataset alone", {dataset}, "Customers"},
      {"the dataset and a band", {dataset, band}, "none"},
      {"a band", {band}, "none"},
      {"the dataset again", {dataset}, "Customers"},
  };
  for (const auto& c : cases) {
    form.SelectionList = c.Selection;
    form.SelectionChanged(nullptr);
    EXPECT_EQ(current(), c.Shown) << c.Name;
    EXPECT_EQ(data->selectedItems().size(), c.Shown == "none" ? 0 : 1) << c.Name;
  }
  // Another tab keeps what it shows, and the data tab its node.
  tree->ShowTab(dtVariables);
  form.SelectionList = {band};
  form.SelectionChanged(nullptr);
  tree->ShowTab(dtData);
  EXPECT_EQ(current(), "Customers");
}

// New Report after a template with a dataset: the tree offers no field of it any more, so none
// can be dropped as an object bound to a dataset the new report does not have.
TEST(Desktop, NewReportLeavesNoDatasetOfThePreviousReportInTheDataTree) {
  TvdxUserDataSet rows(nullptr);
  rows.SetName("CustomersData");
  rows.SetUserName("Customers");
  rows.Fields()->Add("Name");
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  report.DataSets()->Add(&rows);
  TDesignerDriver driver(report);
  TvdxDataTreeForm* tree = driver.Form().DataTreeForm();
  QTreeWidget* data = tree->Trees[dtData];
  ASSERT_NE(FindItem(data, "Name"), nullptr);
  ASSERT_TRUE(driver.Run("NewReportCmd"));
  EXPECT_TRUE(tree->Model().NoData);
  EXPECT_EQ(FindItem(data, "Customers"), nullptr);
  EXPECT_EQ(FindItem(data, "Name"), nullptr);
  EXPECT_TRUE(tree->NoDataPn->isVisibleTo(tree));
}

TEST(CodePageTest, TheDataTreeShowsTheFieldsAndGivesThemToTheScript) {
  TCodeReport t;
  TDesignerDriver driver(t.Report);
  TvdxDesignerForm& form = driver.Form();
  TvdxDataTreeForm* tree = form.DataTreeForm();
  QTreeWidget* data = tree->Trees[dtData];
  QTreeWidgetItem* field = FindItem(data, "Name");
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(FindItem(data, "Customers")->isExpanded());

  // A parent node is bold: the same text takes more ink as a parent than as a leaf.
  auto* leaf = new QTreeWidgetItem(FindItem(data, "Customers"));
  leaf->setText(0, "Customers");
  form.show();
  tree->show();
  tree->resize(220, 300);
  QApplication::processEvents();
  EXPECT_GT(Ink(data, FindItem(data, "Customers")), Ink(data, leaf));
  delete leaf;

  form.SetPage(nullptr);
  form.CodeMemo->Model().SetPos(1, 9);
  data->setCurrentItem(field);
  EXPECT_TRUE(form.CodeMemo->OnDragOver(data)) << "a field offers its text";
  EXPECT_FALSE(form.CodeMemo->OnDragOver(form.Tabs)) << "only the data tree's drags";
  form.CodeMemo->OnDragDrop(data);
  EXPECT_EQ(form.CodeMemo->Model().Line(9), "<Customers.\"Name\">begin");
  data->setCurrentItem(FindItem(data, "Customers"));
  EXPECT_FALSE(form.CodeMemo->OnDragOver(data)) << "a dataset node offers nothing";
  data->setCurrentItem(FindItem(data, "City"));
  data->itemDoubleClicked(data->currentItem(), 0);
  EXPECT_EQ(form.CodeMemo->Model().Line(9), "<Customers.\"Name\"><Customers.\"City\">begin");
}

TEST(CodePageTest, NodesShowTheirPicturesAndTheTreesTakeTheirColour) {
  TCodeReport t;
  TvdxDataTreeForm tree(nullptr, false);
  tree.SetReport(&t.Report);
  tree.Refresh();
  const TImageList& images = GlobalResources().MainButtonImages();
  const auto picture = [&](int index) { return ImageListPixmap(images, index).toImage(); };
  for (int tab : {dtData, dtVariables, dtFunctions, dtClasses}) {
    SCOPED_TRACE(tab);
    tree.ShowTab(tab);
    const TvdxDataTreeNodes& nodes = tree.Model().Tree(tab);
    int items = 0;
    for (QTreeWidgetItemIterator it(tree.Trees[tab]); *it; ++it, ++items) {
      const TvdxDataTreeNode& node = nodes[size_t((*it)->data(0, Qt::UserRole).toInt())];
      ASSERT_FALSE((*it)->icon(0).isNull()) << node.Text << " " << node.ImageIndex;
      const QImage shown = (*it)->icon(0).pixmap(16, 16).toImage();
      EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
                picture(node.ImageIndex).convertToFormat(QImage::Format_ARGB32))
          << node.Text << " " << node.ImageIndex;
    }
    EXPECT_GT(items, 0);
  }
  // The pictures differ by kind: a dataset is not drawn as its field.
  QTreeWidget* data = tree.Trees[dtData];
  EXPECT_NE(FindItem(data, "Customers")->icon(0).pixmap(16, 16).toImage(),
            FindItem(data, "Name")->icon(0).pixmap(16, 16).toImage());

  tree.SetTreeColor(QColor(0xC0, 0xFF, 0xEE));
  for (QTreeWidget* shown : tree.Trees)
    EXPECT_EQ(shown->palette().color(QPalette::Base), QColor(0xC0, 0xFF, 0xEE))
        << shown->objectName().toStdString();
}

TEST(CodePageTest, TheFunctionsTabShowsCategoryNamesAndTheChosenFunctionsDescription) {
  TCodeReport t;
  TvdxDataTreeForm tree(nullptr, false);
  tree.SetReport(&t.Report);
  tree.Refresh();
  tree.ShowTab(dtFunctions);
  QTreeWidget* functions = tree.Trees[dtFunctions];
  ASSERT_EQ(functions->topLevelItemCount(), 1);
  QStringList categories;
  for (int i = 0; i < functions->topLevelItem(0)->childCount(); ++i)
    categories << functions->topLevelItem(0)->child(i)->text(0);
  for (const char* name : {"String routines", "Date and time", "Conversions", "Formatting",
                           "Mathematical", "Other functions", "Aggregate functions"})
    EXPECT_TRUE(categories.contains(name)) << name << ": " << categories.join(", ").toStdString();

  QTreeWidgetItem* trim = FindItem(functions, "Trim(s: String): String");
  ASSERT_NE(trim, nullptr);
  EXPECT_EQ(trim->parent()->text(0), "String routines");
  functions->setCurrentItem(trim);
  EXPECT_EQ(tree.FunctionNameL->text(), "function Trim(s: String): String");
  EXPECT_EQ(tree.FunctionDescL->text(), "Removes the leading and trailing blanks of a string");
  functions->setCurrentItem(trim->parent());
  EXPECT_EQ(tree.FunctionDescL->text(), "");
}

TEST(CodePageTest, ADialogTakesTheTreesAndTheViewStateComesBack) {
  TCodeReport t;
  TvdxDataTreeForm tree(nullptr, false);
  tree.SetReport(&t.Report);
  tree.Refresh();
  tree.ShowTab(dtVariables);
  const TvdxDataTreeViewState state = tree.SaveViewState();
  EXPECT_EQ(state.Tab, dtVariables);
  tree.ShowTab(dtData);
  tree.RestoreViewState(state);
  EXPECT_EQ(tree.ActiveTab(), dtVariables);
  EXPECT_TRUE(tree.VariablesPn->isVisibleTo(&tree));
  EXPECT_FALSE(tree.DataPn->isVisibleTo(&tree));

  // A dialog's panel takes the content; drags from the trees still find the window.
  QWidget dialog;
  dialog.resize(300, 400);
  tree.MoveContentTo(&dialog);
  EXPECT_EQ(tree.Trees[dtData]->window(), &dialog);
  EXPECT_EQ(DataTreeOfDrag(tree.Trees[dtData]), &tree);
  EXPECT_EQ(DataTreeOfDrag(&dialog), nullptr);
  EXPECT_EQ(tree.Tabs->width(), 300);
  tree.ShowTab(dtData);
  tree.Trees[dtData]->setCurrentItem(FindItem(tree.Trees[dtData], "City"));
  EXPECT_EQ(tree.ItemText(), "<Customers.\"City\">");
  EXPECT_TRUE(tree.CreateField());
  EXPECT_FALSE(tree.CreateCaption());
}

TEST(CodePageTest, TheLanguageBoxAsksBeforeClearingTheScript) {
  TCodeReport t;
  t.Report.ScriptLanguage = "PascalScript";
  TDesignerDriver driver(t.Report);
  TvdxDesignerForm& form = driver.Form();
  TScriptedUiService ui;
  ui.Answers = {{mrNo}, {mrYes}};
  form.LangCB->setCurrentText("C++Script");
  form.LangCBChange();
  EXPECT_EQ(t.Report.ScriptLanguage, "PascalScript");
  EXPECT_EQ(form.LangCB->currentText(), "PascalScript");
  EXPECT_EQ(form.CodeMemo->Model().Line(4), "  Hits := Hits + 1;");
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Text, "This will clear all code. Do you want to continue?");

  form.LangCB->setCurrentText("C++Script");
  form.LangCBChange();
  EXPECT_EQ(t.Report.ScriptLanguage, "C++Script");
  EXPECT_EQ(form.CodeMemo->GetLines().Text(), "{\r\n\r\n}\r\n");
  EXPECT_TRUE(form.Modified);
}

// The evaluate dialog in watch mode answers each button of the watch list: the text typed, then
// Enter (its OK) or Cancel.
void AnswerWatch(const char* text, bool ok, std::string* shown = nullptr) {
  WhenModalAppears([=](QWidget* window) {
    auto* dialog = dynamic_cast<TvdxEvaluateForm*>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->ResultM->isVisible());
    if (shown) *shown = dialog->ExpressionE->text().toStdString();
    dialog->ExpressionE->setText(QString::fromLatin1(text));
    if (ok)
      QTest::keyClick(dialog->ExpressionE, Qt::Key_Return);
    else
      dialog->CancelB->click();
  });
}

QAction* WatchButton(TvdxWatchForm& watches, const char* name) {
  return watches.ToolBar1->findChild<QAction*>(name);
}

TEST(CodePageTest, TheWatchButtonsAddEditAndDeleteThroughTheEvaluateDialog) {
  TvdxWatchForm watches(nullptr);
  const std::tuple<const char*, int, const char*> buttons[] = {
      {"AddB", 97, "Add Watch"}, {"DeleteB", 98, "Delete Watch"}, {"EditB", 68, "Edit Watch"}};
  for (const auto& [name, image, hint] : buttons) {
    QAction* action = WatchButton(watches, name);
    ASSERT_NE(action, nullptr) << name;
    ASSERT_FALSE(action->icon().isNull()) << name;
    EXPECT_EQ(action->toolTip(), hint);
    EXPECT_EQ(action->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
              ImageListPixmap(GlobalResources().MainButtonImages(), image)
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32))
        << name << " shows its picture";
  }
  AnswerWatch("Hits", true);
  WatchButton(watches, "AddB")->trigger();
  AnswerWatch("Nothing", false);
  WatchButton(watches, "AddB")->trigger();
  AnswerWatch("Hits * 2", true);
  WatchButton(watches, "AddB")->trigger();
  ASSERT_EQ(watches.WatchLB->count(), 2);
  EXPECT_EQ(watches.WatchLB->item(0)->text(), "Hits: not accessible");
  EXPECT_EQ(watches.WatchLB->item(1)->checkState(), Qt::Checked);

  std::string shown;
  watches.WatchLB->setCurrentRow(1);
  AnswerWatch("Hits * 3", true, &shown);
  WatchButton(watches, "EditB")->trigger();
  EXPECT_EQ(shown, "Hits * 2");
  AnswerWatch("ignored", false);
  WatchButton(watches, "EditB")->trigger();
  EXPECT_EQ(watches.Model().Watches[1].Expression, "Hits * 3");

  // Unticked, a watch is disabled and stays where it was.
  watches.WatchLB->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(watches.WatchLB->item(1)->text(), "Hits * 3: disabled");
  EXPECT_EQ(watches.WatchLB->currentRow(), 1);

  watches.WatchLB->setCurrentRow(0);
  WatchButton(watches, "DeleteB")->trigger();
  ASSERT_EQ(watches.Model().Watches.size(), 1u);
  EXPECT_EQ(watches.Model().Watches[0].Expression, "Hits * 3");
  watches.WatchLB->setCurrentRow(-1);
  WatchButton(watches, "DeleteB")->trigger();
  WatchButton(watches, "EditB")->trigger();
  EXPECT_EQ(watches.Model().Watches.size(), 1u) << "without a current row nothing happens";
  QCloseEvent close;
  QApplication::sendEvent(&watches, &close);
  EXPECT_FALSE(close.isAccepted()) << "the user does not close the watch list";
}

TEST(CodePageTest, EnterInTheEvaluateDialogShowsTheValueAndKeepsItOpen) {
  TCodeReport t;
  TvdxEvaluateForm dialog(nullptr);
  dialog.Script = t.Report.Script();
  const struct {
    const char* Expression;
    const char* Result;
  } cases[] = {{"2 + 3", "5"}, {"'a' + 'b'", "'ab'"}, {"1 = 1", "True"}, {"Null", "Null"}};
  std::vector<std::string> results;
  std::vector<bool> selected;
  WhenModalAppears([&](QWidget*) {
    for (const auto& c : cases) {
      dialog.ExpressionE->setText(QString::fromLatin1(c.Expression));
      QTest::keyClick(dialog.ExpressionE, Qt::Key_Return);
      results.push_back(dialog.ResultM->toPlainText().toStdString());
      selected.push_back(dialog.ExpressionE->selectedText() == dialog.ExpressionE->text());
    }
    EXPECT_TRUE(dialog.isVisible()) << "Enter evaluates, it does not close";
    QTest::keyClick(dialog.ExpressionE, Qt::Key_Escape);
  });
  EXPECT_FALSE(dialog.Execute());
  ASSERT_EQ(results.size(), std::size(cases));
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i], cases[i].Result) << cases[i].Expression;
    EXPECT_TRUE(selected[i]) << "the expression selected again";
  }
  EXPECT_FALSE(dialog.OkB->isVisible());
}

// The data tree, watch and evaluate windows made in Portuguese: every caption whole, each window
// grabbed (into QUELVIMO_SCREENSHOT_DIR when set).
TEST(CodePageTest, TheTreeWatchAndEvaluateWindowsShowPortugueseTexts) {
  const std::pair<const char*, const char*> portuguese[] = {
      {"2100", "Árvore de dados"},
      {"2101", "Dados"},
      {"2102", "Variáveis"},
      {"2103", "Funções"},
      {"2104", "Criar campo"},
      {"2105", "Criar título"},
      {"2106", "Classes"},
      {"6004", "Ordenar por nome"},
      {"dtData", "Dados"},
      {"dtVar", "Variáveis"},
      {"dtSysVar", "Variáveis do sistema"},
      {"5500", "Avaliar"},
      {"5501", "Expressão"},
      {"5502", "Resultado"},
      {"5900", "Vigias"},
      {"5901", "Acrescentar vigia"},
      {"5902", "Apagar vigia"},
      {"5903", "Editar vigia"},
      {"2", "Cancelar"},
  };
  std::string table = R"(<?xml version="1.1" encoding="utf-8"?><Resources CodePage="1252">)";
  std::vector<std::pair<std::string, std::string>> english;
  for (const auto& [name, text] : portuguese) {
    english.emplace_back(name, GlobalResources().Get(name));
    table += std::string("<StrRes Name=\"") + name + "\" Text=\"" + text + "\"/>";
  }
  GlobalResources().AddXML(table + "</Resources>");
  const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR");
  const auto shoot = [folder](QWidget& window, const char* name) {
    window.show();
    QApplication::processEvents();
    ExpectCaptionsWhole(&window);
    const QImage image = window.grab().toImage();
    EXPECT_FALSE(image.isNull());
    if (folder) image.save(QString(folder) + "/" + name);
  };
  {
    TCodeReport t;
    TvdxDataTreeForm tree(nullptr, false);
    tree.SetReport(&t.Report);
    tree.Refresh();
    tree.CBPanel->show();
    tree.resize(340, 360);
    EXPECT_EQ(tree.windowTitle(), QString::fromUtf8("Árvore de dados"));
    EXPECT_EQ(tree.Tabs->tabText(1), QString::fromUtf8("Variáveis"));
    EXPECT_EQ(tree.InsCaptionCB->text(), QString::fromUtf8("Criar título"));
    EXPECT_EQ(tree.Trees[dtData]->topLevelItem(0)->text(0), "Dados");
    shoot(tree, "data-tree-pt.png");

    TvdxWatchForm watches(nullptr);
    watches.Model().Watches = {{"Hits", true}, {"Memo1.Text", false}};
    watches.UpdateWatches();
    watches.resize(240, 160);
    EXPECT_EQ(watches.windowTitle(), "Vigias");
    EXPECT_EQ(WatchButton(watches, "AddB")->toolTip(), "Acrescentar vigia");
    shoot(watches, "watch-pt.png");

    TvdxEvaluateForm evaluate(nullptr);
    evaluate.Script = t.Report.Script();
    evaluate.ExpressionE->setText("'Olá, ' + 'mundo'");
    evaluate.EvaluateExpression();
    EXPECT_EQ(evaluate.Label1->text(), QString::fromUtf8("Expressão"));
    EXPECT_EQ(evaluate.ResultM->toPlainText(), QString::fromUtf8("'Olá, mundo'"));
    evaluate.OkB->hide();
    evaluate.CancelB->hide();
    shoot(evaluate, "evaluate-pt.png");
  }
  for (const auto& [name, text] : english) GlobalResources().Add(name, text);
}

TEST(CodePageTest, ScriptFilesGoThroughTheDialogsOfTheScriptsLanguage) {
  TCodeReport t;
  TDesignerDriver driver(t.Report);
  TvdxDesignerForm& form = driver.Form();
  form.SetPage(nullptr);
  const struct {
    const char* Language;
    int FilterIndex;
    const char* Extension;
  } kinds[] = {{"PascalScript", 1, "pas"},
               {"C++Script", 2, "cpp"},
               {"JScript", 3, "js"},
               {"BasicScript", 4, "vb"},
               {"", 5, ""}};
  const std::string script = form.CodeMemo->GetLines().Text();
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.Language);
    t.Report.ScriptLanguage = kind.Language;
    const std::string file = driver.Folder() + "script" + std::to_string(kind.FilterIndex);
    TScriptedUiService ui;
    std::vector<TFileDialogOptions> asked;
    const auto record = [&](TFileDialogOptions& options) { asked.push_back(options); };
    form.SetModified(false);
    ui.Answers = {{mrOk, file, record}};
    form.SaveScriptBClick();
    EXPECT_FALSE(form.Modified) << "saving the script changes nothing else";
    TStringList written;
    written.LoadFromFile(file);
    EXPECT_EQ(written.Text(), script);

    std::ofstream(file, std::ios::binary) << "begin\r\n  Hits := 7;\r\nend.\r\n";
    ui.Answers = {{mrOk, file, record}};
    form.OpenScriptBClick();
    EXPECT_EQ(form.CodeMemo->GetLines().Text(), "begin\r\n  Hits := 7;\r\nend.\r\n");
    EXPECT_TRUE(form.Modified);

    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Kind, TFileDialogKind::Save);
    EXPECT_TRUE(asked[0].Options.Contains(ofOverwritePrompt));
    EXPECT_EQ(asked[0].Filter, GetResourceText(2473));
    EXPECT_EQ(asked[1].Kind, TFileDialogKind::Open);
    EXPECT_EQ(asked[1].Filter, GetResourceText(2472));
    for (const TFileDialogOptions& options : asked) {
      EXPECT_EQ(options.FilterIndex, kind.FilterIndex);
      EXPECT_EQ(options.DefaultExt, kind.Extension);
    }

    // Cancelled, neither dialog touches the script or the file.
    form.SetModified(false);
    ui.Answers = {{mrCancel}, {mrCancel}};
    form.OpenScriptBClick();
    form.SaveScriptBClick();
    EXPECT_FALSE(form.Modified);
    EXPECT_EQ(form.CodeMemo->GetLines().Text(), "begin\r\n  Hits := 7;\r\nend.\r\n");
    TStringList original;
    original.SetText(script);
    form.CodeMemo->SetLines(original);
  }
}

// The names of the views in a band, in their order.
std::vector<std::string> Views(const TvdxReport& report) {
  std::vector<std::string> names;
  if (const TvdxComponent* band = report.FindObject("MasterData1"))
    for (const TvdxComponent* view : band->Objects()) names.push_back(view->Name());
  return names;
}

// A host program's client dataset behind a dataset link beside the report: the field Name goes
// from the data tree into the script and onto the master band; Ctrl+Z takes the band's memos back
// and leaves the script as it is; the saved template holds the script and not the memos.
TEST(CodePageTest, AFieldFromAClientDatasetGoesIntoTheScriptAndOntoTheBandAndIsUndone) {
  TScratchFolder folder;
  std::ofstream(folder.Path + "customers.xml")
      << "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
         "<FIELDS><FIELD attrname=\"Name\" fieldtype=\"string\" WIDTH=\"30\"/>"
         "<FIELD attrname=\"City\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS><PARAMS/>"
         "</METADATA><ROWDATA><ROW Name=\"Ana\" City=\"Lisboa\"/></ROWDATA></DATAPACKET>";
  TClientDataSet clients{nullptr};
  clients.SetFileName(folder.Path + "customers.xml");
  clients.Open();
  TvdxDBDataset link{nullptr};
  link.SetName("CustomersLink");
  link.SetUserName("Customers");
  link.SetDataSet(&clients);
  TvdxReport report{nullptr};
  report.DataSets()->Add(&link);
  AddDataAndPage(report);
  auto* band = new TvdxMasterData(report.FindObject("Page1"));
  band->SetName("MasterData1");
  band->SetBounds(0, 40, 700, 60);
  band->SetDataSet(&link);
  report.ScriptText()->SetText("begin\r\n\r\nend.");
  report.FileName = folder.Path + "customers.vd3";

  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  QTreeWidget* data = form.DataTreeForm()->Trees[dtData];
  QTreeWidgetItem* field = FindItem(data, "Name");
  ASSERT_NE(field, nullptr) << "the client dataset's fields are listed";
  data->setCurrentItem(field);

  QTest::mouseClick(form.Tabs, Qt::LeftButton, {}, form.Tabs->tabRect(0).center());
  ASSERT_EQ(form.Page, nullptr);
  form.CodeMemo->Model().SetPos(1, 2);
  ASSERT_TRUE(form.CodeMemo->OnDragOver(data));
  form.CodeMemo->OnDragDrop(data);
  const std::string script = "begin\r\n<Customers.\"Name\">\r\nend.\r\n";
  EXPECT_EQ(form.CodeMemo->GetLines().Text(), script);

  QTest::mouseClick(form.Tabs, Qt::LeftButton, {}, form.Tabs->tabRect(2).center());
  ASSERT_EQ(form.Page, report.FindObject("Page1"));
  form.DataTreeForm()->InsCaptionCB->setChecked(true);
  // The page shown selects the page, which leaves the data tree without a current node: a drag
  // starts on the field.
  EXPECT_EQ(data->currentItem(), nullptr);
  data->setCurrentItem(FindItem(data, "Name"));
  TWorkspaceUser user(form);
  const QPoint drop = user.At("MasterData1", 60, 40);
  ASSERT_TRUE(form.Workspace->DragOver(data, drop.x(), drop.y()));
  form.Workspace->DragDrop(data, drop.x(), drop.y());
  std::vector<const TvdxCustomMemoView*> dropped;
  for (const std::string& name : Views(report))
    dropped.push_back(dynamic_cast<const TvdxCustomMemoView*>(report.FindObject(name)));
  ASSERT_EQ(dropped.size(), 2u);
  ASSERT_TRUE(dropped[0] && dropped[1]);
  if (dropped[0]->DataField.empty()) std::swap(dropped[0], dropped[1]);
  const TvdxCustomMemoView& memo = *dropped[0];
  const TvdxCustomMemoView& caption = *dropped[1];
  EXPECT_EQ(memo.DataField, "Name");
  EXPECT_EQ(memo.DataSet(), &link);
  EXPECT_EQ(caption.GetText(), u"Name\r\n");
  EXPECT_LT(caption.Top(), memo.Top()) << "the caption above the field";

  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Views(report), std::vector<std::string>{});
  EXPECT_EQ(report.ScriptText()->Text(), script) << "the script keeps the dragged field";
  QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(form.Modified);
  const std::unique_ptr<TvdxReport> saved = TDesignerDriver::Reload(report.FileName);
  EXPECT_EQ(saved->ScriptText()->Text(), script);
  EXPECT_EQ(Views(*saved), std::vector<std::string>{});
}

// The keys go to the editor as the user types them: F5, F9, then F7 and Ctrl+F2 while paused,
// which the lifted modality of the preview lets through; Ctrl+S saves the script.
TEST(CodePageTest, ABreakpointStopsTheRunWithTheWatchShownAndTerminateEndsIt) {
  TCodeReport t;
  TDesignerDriver driver(t.Report);
  t.Report.FileName = driver.Folder() + "code.vd3";
  TvdxDesignerForm& form = driver.Form();
  TvdxSyntaxMemoModel& editor = BreakOnLine5(form);
  EXPECT_TRUE(editor.IsBreakpoint(5));
  form.WatchForm()->Model().Watches = {{"Hits", true}, {"Hits div 0", true}};
  WhenModalAppears([](QWidget* window) {
    auto* retry = new QTimer(window);
    QObject::connect(retry, &QTimer::timeout, window, [window] { window->close(); });
    retry->start(20);
  });

  std::vector<int> stops;
  std::vector<std::string> watches;
  bool dotsAndLine = false;
  std::vector<bool> reached;
  QTimer driverTimer;
  QObject::connect(&driverTimer, &QTimer::timeout, [&] {
    if (!form.Debugger().Paused) return;
    stops.push_back(editor.ActiveLine());
    for (int i = 0; i < form.WatchForm()->WatchLB->count(); ++i)
      watches.push_back(form.WatchForm()->WatchLB->item(i)->text().toStdString());
    if (stops.size() == 1) {
      const QImage image = form.CodeMemo->grab().toImage();
      const int cell = editor.CellHeight();
      const int activeY = (5 - 1 - editor.TopLine()) * cell + cell / 2;
      const QRgb highlight = Rgb(form.CodeMemo->SelectionColor);
      const int right = form.CodeMemo->viewport()->width() - 2;
      bool dot = false;
      for (int y = (4 - 1 - editor.TopLine()) * cell; y < (4 - editor.TopLine()) * cell; ++y)
        for (int x = 0; x < 10; ++x) dot |= image.pixel(x, y) == Rgb(TColor(0xFF0000));
      dotsAndLine = dot && image.pixel(right, activeY) == highlight;
      reached.push_back(PressWhilePaused(form, Qt::Key_F7));
    } else {
      reached.push_back(PressWhilePaused(form, Qt::Key_F2, Qt::ControlModifier));
    }
  });
  driverTimer.start(20);
  QTest::keyClick(form.CodeMemo, Qt::Key_F9);
  driverTimer.stop();
  EXPECT_EQ(stops, (std::vector<int>{5, 6}));
  EXPECT_EQ(reached, (std::vector<bool>{true, true})) << "the preview blocks no key while paused";
  ASSERT_GE(watches.size(), 2u);
  EXPECT_EQ(watches[0], "Hits: 1");
  EXPECT_EQ(watches[1].rfind("Hits div 0: ", 0), 0u) << "its own error message: " << watches[1];
  EXPECT_NE(watches[1], "Hits div 0: not accessible");
  EXPECT_TRUE(dotsAndLine) << "the blue dot of line 4 and the highlighted line 5 to the edge";
  EXPECT_FALSE(form.Debugger().Running);
  EXPECT_EQ(editor.ActiveLine(), -1);
  EXPECT_TRUE(editor.IsBreakpoint(5));
  EXPECT_EQ(form.WatchForm()->WatchLB->item(0)->text().toStdString(), "Hits: not accessible");

  editor.SetPos(1, 8);
  editor.SetSelText("// kept");
  form.activateWindow();
  QApplication::processEvents();
  QTest::keyClick(form.CodeMemo, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(form.Modified, false) << "saved";
  const std::unique_ptr<TvdxReport> saved = TDesignerDriver::Reload(t.Report.FileName);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->ScriptText()->Get(7), "// kept");
  EXPECT_EQ(saved->ScriptText()->Get(4), "  Hits := Hits + 10;");
}

// While the script is paused the window keeps its tab and stays open, and Preview resumes the run
// rather than starting a second one over the paused script.
TEST(CodePageTest, PreviewResumesAPausedRunThatKeepsTheWindowOpenAndOnItsTab) {
  TCodeReport t;
  TDesignerDriver driver(t.Report);
  TvdxDesignerForm& form = driver.Form();
  TvdxSyntaxMemoModel& editor = BreakOnLine5(form);
  WhenModalAppears([](QWidget* window) {
    auto* retry = new QTimer(window);
    QObject::connect(retry, &QTimer::timeout, window, [window] { window->close(); });
    retry->start(20);
  });

  std::vector<int> stops;
  bool closed = true, tabChanged = true, previewed = false;
  QTimer driverTimer;
  QObject::connect(&driverTimer, &QTimer::timeout, [&] {
    if (!form.Debugger().Paused) return;
    stops.push_back(editor.ActiveLine());
    if (stops.size() == 1) {
      closed = driver.Close();
      form.Tabs->setCurrentIndex(1);
      tabChanged = form.Tabs->currentIndex() != 0 || form.Page != nullptr;
      previewed = driver.Run("PreviewCmd");
    } else {
      editor.ToggleBreakpoint(5, "");
      driver.Run("PreviewCmd");
    }
  });
  driverTimer.start(20);
  QTest::keyClick(form.CodeMemo, Qt::Key_F9);
  driverTimer.stop();
  EXPECT_EQ(stops, (std::vector<int>{5, 5})) << "the second row stops at the breakpoint again";
  EXPECT_FALSE(closed) << "the window closed under the paused script";
  EXPECT_FALSE(tabChanged) << "the tab changed under the paused script";
  EXPECT_TRUE(previewed);
  EXPECT_FALSE(form.Debugger().Running);
  EXPECT_EQ(editor.ActiveLine(), -1);
  EXPECT_TRUE(form.isVisible());
}

// On the desktop: Run from a breakpoint goes on in the preview, which comes back in front of the
// designer and active, the script's line no longer marked.
TEST(Desktop, ARunGoingOnFromABreakpointBringsThePreviewBackInFront) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "run by the desktop tests";
  TCodeReport t;
  TDesignerDriver driver(t.Report);
  TvdxDesignerForm& form = driver.Form();
  TvdxSyntaxMemoModel& editor = BreakOnLine5(form);
  int stoppedAt = 0, markedAfter = 0;
  bool resumed = false, looked = false;
  testing::AssertionResult onTop = testing::AssertionFailure() << "the run never went on";
  QTimer driverTimer;
  QObject::connect(&driverTimer, &QTimer::timeout, [&] {
    if (form.Debugger().Paused && !resumed) {
      resumed = true;
      stoppedAt = editor.ActiveLine();
      editor.ToggleBreakpoint(5, "");
      PressWhilePaused(form, Qt::Key_F9);
      return;
    }
    QWidget* preview = QApplication::activeModalWidget();
    if (!resumed || form.Debugger().Paused || !preview || preview == &form) return;
    if (!looked) {
      looked = true;
      markedAfter = editor.ActiveLine();
      onTop = WaitOnTop(preview, "preview-after-breakpoint.png");
    }
    // The window refuses to close while the run still goes on.
    preview->close();
  });
  driverTimer.start(20);
  QTest::keyClick(form.CodeMemo, Qt::Key_F9);
  driverTimer.stop();
  EXPECT_EQ(stoppedAt, 5);
  EXPECT_EQ(markedAfter, -1);
  EXPECT_TRUE(onTop);
  EXPECT_FALSE(form.Debugger().Running);
}

// Preview of a script that does not compile: the code page, the caret at the error and the
// script's message in the editor.
TEST(CodePageTest, ACompileErrorOnPreviewShowsTheCodePageWithTheErrorAtTheCaret) {
  TCodeReport t;
  t.Report.ScriptText()->SetText("begin\r\n  Hits := 1;\r\n  Hits := ;\r\nend.");
  TDesignerDriver driver(t.Report);
  TvdxDesignerForm& form = driver.Form();
  form.Tabs->setCurrentIndex(2);
  ASSERT_NE(form.Page, nullptr);
  ASSERT_TRUE(driver.Run("PreviewCmd"));
  EXPECT_EQ(form.Page, nullptr);
  EXPECT_EQ(form.Tabs->currentIndex(), 0);
  const TqsScript& script = *t.Report.Script();
  ASSERT_NE(script.ErrorMessage, "");
  const TvdxSyntaxMemoModel& editor = form.CodeMemo->Model();
  EXPECT_EQ(editor.ErrorText(), script.ErrorMessage);
  EXPECT_EQ(editor.GetPos().Y, 3) << script.ErrorPosition;
  EXPECT_EQ(editor.GetPos(), PositionTextToPoint(script.ErrorPosition));
  EXPECT_TRUE(form.CodeMemo->isVisible());
}

// The dialog page's OnKeyPress handler stops at its breakpoint while the page's dialog runs
// modally: the designer takes the key that goes on, the dialog is modal again afterwards, and the
// designer window is given back its place.
TEST(CodePageTest, ABreakpointInADialogPagesHandlerLeavesTheDesignerUsable) {
  TStandInControlClasses controls;
  TvdxReport report(nullptr);
  auto* dialog = new TvdxDialogPage(&report);
  dialog->SetName("Ask");
  dialog->OnKeyPress = "AskOnKeyPress";
  AddEditsAndALabel(*dialog);
  report.ScriptText()->SetText(
      ThreeStatementScript("procedure AskOnKeyPress(Sender: TObject; var Key: Char);"));
  report.ShowProgress = false;
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  TvdxSyntaxMemoModel& editor = BreakOnLine5(form);

  std::vector<int> stops;
  std::vector<bool> reached;
  bool blockedAgain = false;
  bool typed = false;
  QTimer driverTimer;
  QObject::connect(&driverTimer, &QTimer::timeout, [&] {
    QWidget* shown = dialog->Form()->Widget();
    const bool dialogUp = shown && shown->isVisible();
    if (dialogUp && !typed) {
      // The handler pauses in a nested loop, which this timer must not be inside.
      typed = true;
      QTimer::singleShot(0, shown, [shown] { QTest::keyClick(shown, Qt::Key_A); });
    } else if (form.Debugger().Paused) {
      stops.push_back(editor.ActiveLine());
      reached.push_back(PressWhilePaused(form, Qt::Key_F9));
    } else if (!stops.empty() && dialogUp) {
      // Back in the dialog: the designer is blocked again, so F5 toggles no breakpoint.
      editor.SetPos(1, 5);
      QTest::keyClick(form.windowHandle(), Qt::Key_F5);
      blockedAgain = editor.IsBreakpoint(5);
      shown->close();
    } else if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &form) {
      modal->close();
    }
  });
  driverTimer.start(20);
  QTest::keyClick(form.CodeMemo, Qt::Key_F9);
  driverTimer.stop();
  EXPECT_EQ(stops, std::vector<int>{5});
  EXPECT_EQ(reached, std::vector<bool>{true}) << "the dialog page blocks no key while paused";
  EXPECT_TRUE(blockedAgain) << "the dialog blocks the designer again once the script goes on";
  EXPECT_FALSE(form.Debugger().Running);
  EXPECT_EQ(form.windowHandle()->transientParent(), nullptr);
}

}  // namespace
