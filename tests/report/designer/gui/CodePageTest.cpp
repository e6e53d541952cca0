// The designer's code page and data tree through the real window: the data tree's nodes with bold
// parents, a field double-clicked and dropped into the script, a dialog taking the trees and the
// view state restored, the language box's question, and a debug run over a three-row report
// driven by timers while the script is paused: a breakpoint, the watch, a step, Terminate, with
// the paused editor's active line and code-line dots probed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "GuiTestSupport.h"
#include "platform/rtl/StringList.h"
#include "report/designer/gui/vdxDataTree.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxSynMemo.h"
#include "report/designer/gui/vdxWatchForm.h"
#include "report/designer/vdxScriptDebugger.h"
#include "report/model/vdxReport.h"
#include "support/DesignerDriver.h"
#include "support/HandlerReport.h"
#include "support/UiDouble.h"

namespace {

struct TCodeReport {
  TvdxReport Report{nullptr};
  TCodeReport() { AddThreeRowHandler(Report); }
};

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

// The keys go to the editor as the user types them: F5, F9, then F7 and Ctrl+F2 while paused,
// which the lifted modality of the preview lets through; Ctrl+S saves the script.
TEST(CodePageTest, ABreakpointStopsTheRunWithTheWatchShownAndTerminateEndsIt) {
  TCodeReport t;
  TDesignerDriver driver(t.Report);
  t.Report.FileName = driver.Folder() + "code.vd3";
  TvdxDesignerForm& form = driver.Form();
  form.show();
  form.SetPage(nullptr);
  QApplication::processEvents();
  TvdxSyntaxMemoModel& editor = form.CodeMemo->Model();
  editor.SetPos(1, 5);
  QTest::keyClick(form.CodeMemo, Qt::Key_F5);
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
  std::vector<bool> blocked;
  QTimer driverTimer;
  QObject::connect(&driverTimer, &QTimer::timeout, [&] {
    if (!form.Debugger().Paused) return;
    stops.push_back(editor.ActiveLine());
    blocked.push_back(QApplication::activeModalWidget() != nullptr);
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
      QTest::keyClick(form.CodeMemo, Qt::Key_F7);
    } else {
      QTest::keyClick(form.CodeMemo, Qt::Key_F2, Qt::ControlModifier);
    }
  });
  driverTimer.start(20);
  QTest::keyClick(form.CodeMemo, Qt::Key_F9);
  driverTimer.stop();
  EXPECT_EQ(stops, (std::vector<int>{5, 6}));
  EXPECT_EQ(blocked, (std::vector<bool>{false, false})) << "no modal window while paused";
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

}  // namespace
