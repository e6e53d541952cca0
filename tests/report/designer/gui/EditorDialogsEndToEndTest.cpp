// The editor dialogs from end to end as a user works with them in the designer window: File >
// Page Settings turning the page to landscape with two columns, a memo clicked and given a
// highlight from the Text toolbar (condition, bold, a background colour), the memo editor on that
// memo (typed text with Greek letters, an aggregate, a formatting tag, word wrap), Ctrl+Z, Redo
// and Ctrl+S. The template read back holds the page, the highlight and the text as left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "WorkspaceUser.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/IniFiles.h"
#include "report/designer/gui/vdxMemoEditorForm.h"
#include "report/designer/gui/vdxUnicodeCtrls.h"
#include "report/model/gui/vdxCtrls.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxUnicodeUtils.h"
#include "report/model/vdxUtils.h"
#include "support/DesignerDriver.h"
#include "support/UiDouble.h"

using namespace report;

namespace editor_dialogs_end_to_end_test {

constexpr char16_t Greek[] = u"\u03b1\u03b2\u03b3";

void WriteTemplate(const std::string& file) {
  TvdxReport source(nullptr);
  auto* data = new TvdxDataPage(&source);
  data->SetName("Data");
  auto* orders = new TvdxUserDataSet(data);
  orders->SetName("OrdersData");
  orders->SetUserName("Orders");
  orders->Fields()->Add("Number");
  orders->Fields()->Add("Total");
  source.DataSets()->Add(orders);
  auto* page = new TvdxReportPage(&source);
  page->SetName("Page1");
  auto* band = new TvdxMasterData(page);
  band->SetName("MasterData1");
  band->SetDataSet(orders);
  band->SetBounds(0, 40, 718, 60);
  auto* memo = new TvdxMemoView(band);
  memo->SetName("Memo1");
  memo->SetBounds(20, 10, 300, 40);
  memo->SetText(u"Pedido");
  source.SaveToFile(file);
}

// Opens the menu bar's menu by a click on its title and clicks the command's item.
void ClickMenuItem(TvdxDesignerForm& form, const char* menuName, const char* actionName) {
  auto* menu = form.menuBar()->findChild<QMenu*>(menuName);
  ASSERT_NE(menu, nullptr);
  QTest::mouseClick(form.menuBar(), Qt::LeftButton, {},
                    form.menuBar()->actionGeometry(menu->menuAction()).center());
  ASSERT_TRUE(PumpUntil([&] { return menu->isVisible(); }));
  QAction* item = form.findChild<QAction*>(actionName);
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// Types text as a keyboard whose layout gives those characters does: one key event each.
void TypeCharacters(QWidget* target, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
  }
}

void SetPageToLandscapeWithTwoColumns(TvdxDesignerForm& form) {
  bool shown = false;
  WhenModalAppears([&](QWidget* dialog) {
    shown = true;
    ASSERT_EQ(dialog->objectName(), "vdxPageEditorForm");
    auto* width = dialog->findChild<QLineEdit*>("WidthE");
    const double portrait = StrToFloatLoose(QStringToAnsi(width->text()));
    dialog->findChild<QRadioButton*>("LandscapeRB")->click();
    EXPECT_GT(StrToFloatLoose(QStringToAnsi(width->text())), portrait);
    // The columns are on the second tab.
    QTabBar* tabs = dialog->findChild<QTabWidget*>()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    auto* columns = dialog->findChild<QSpinBox*>("UpDown1");
    QTest::keyClick(columns, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(columns, "2");
    EXPECT_EQ(columns->value(), 2);
    dialog->findChild<QPushButton*>("OkB")->click();
  });
  ClickMenuItem(form, "FileMenu", "PageSettingsCmd");
  ASSERT_TRUE(PumpUntil([&] { return shown; }));
}

void HighlightTheMemo(TvdxDesignerForm& form) {
  TScriptedUiService ui;
  ui.Answers.push_back({.Color = [](TColor& color, TStrings*) { color = clYellow; }});
  bool shown = false;
  WhenModalAppears([&](QWidget* dialog) {
    shown = true;
    ASSERT_EQ(dialog->objectName(), "vdxHighlightEditorForm");
    auto* condition = dialog->findChild<TvdxComboEdit*>("ConditionE");
    condition->clear();
    QTest::keyClicks(condition, "Value > 100");
    dialog->findChild<QCheckBox*>("BoldCB")->click();
    dialog->findChild<QRadioButton*>("OtherRB")->click();
    dialog->findChild<QPushButton*>("BackColorB")->click();
    dialog->findChild<QPushButton*>("OkB")->click();
  });
  auto* button = form.findChild<QToolButton*>("HighlightB");
  ASSERT_TRUE(button && button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(shown);
  EXPECT_EQ(ui.Calls.size(), 1u);
}

// The memo editor as the memo's double click will open it: its text written into the memo and
// the window modified on OK.
void EditTheMemoText(TvdxDesignerForm& form, TvdxMemoView& memo, std::string& sample) {
  TvdxMemoEditorForm editor(&form, form);
  editor.MemoView = &memo;
  WhenModalAppears([&](QWidget* window) {
    // The memo's last line break shows as an empty last line, where Ctrl+End lands.
    QTest::keyClick(editor.Memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor.Memo, "Total: ");
    TypeCharacters(editor.Memo, QString::fromUtf16(Greek));
    QTest::keyClick(editor.Memo, Qt::Key_Space);

    WhenModalAppears([&](QWidget* dialog) {
      EXPECT_EQ(dialog->objectName(), "vdxSysMemoEditorForm");
      dialog->findChild<QComboBox*>("DataBandCB")->setCurrentText("MasterData1");
      dialog->findChild<QComboBox*>("DataSetCB")->setCurrentText("Orders");
      dialog->findChild<QComboBox*>("DataFieldCB")->setCurrentText("Total");
      sample = QStringToAnsi(dialog->findChild<QLabel*>("SampleL")->text());
      dialog->findChild<QPushButton*>("OkB")->click();
    });
    editor.AggregateB->click();

    WhenModalAppears([](QWidget* dialog) {
      EXPECT_EQ(dialog->objectName(), "vdxFormatEditorForm");
      dialog->findChild<QListWidget*>("CategoryLB")->setCurrentRow(fkNumeric);
      auto* format = dialog->findChild<QLineEdit*>("FormatE");
      format->clear();
      QTest::keyClicks(format, "%2.2f");
      auto* separator = dialog->findChild<QLineEdit*>("SeparatorE");
      separator->clear();
      QTest::keyClicks(separator, ",");
      dialog->findChild<QPushButton*>("OkB")->click();
    });
    editor.LocalFormatB->click();

    QTest::mouseClick(editor.WordWrapB, Qt::LeftButton);
    if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR"))
      window->grab().save(QString(folder) + "/memo-editor.png");
    editor.OkB->click();
  });
  ASSERT_EQ(editor.ShowModal(), 1);
  memo.SetText(editor.Text);
  form.SetModified(true);
}

struct TRun {
  // The paper as the template had it.
  double PaperWidth = 0;
  double PaperHeight = 0;
  std::string Sample;
  std::u16string Edited;
  std::u16string Undone;
  std::u16string Redone;
  bool SavedUnmodified = false;
};

TRun EditInTheWindow(TTemplateOnDisk& disk) {
  TRun run;
  TDesignerDriver driver(disk.Report);
  TvdxDesignerForm& form = driver.Form();
  form.TabChange(2);
  TWorkspaceUser user(form);
  const auto memoText = [&] {
    return dynamic_cast<TvdxMemoView*>(user.Object("Memo1"))->Memo()->Text();
  };

  const auto* page = dynamic_cast<TvdxReportPage*>(user.Object("Page1"));
  run.PaperWidth = page->PaperWidth();
  run.PaperHeight = page->PaperHeight();
  EXPECT_LT(run.PaperWidth, run.PaperHeight);
  SetPageToLandscapeWithTwoColumns(form);
  user.Click(user.At("Memo1", 40, 10));
  EXPECT_EQ(user.Selected(), std::vector<std::string>{"Memo1"});
  HighlightTheMemo(form);
  EditTheMemoText(form, *dynamic_cast<TvdxMemoView*>(user.Object("Memo1")), run.Sample);
  run.Edited = memoText();

  form.activateWindow();
  EXPECT_TRUE(WaitActive(&form));
  form.ScrollBox->setFocus();
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
  run.Undone = memoText();
  ClickMenuItem(form, "EditMenu", "RedoCmd");
  run.Redone = memoText();
  form.ScrollBox->setFocus();
  QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
  run.SavedUnmodified = !form.Modified;
  driver.Close();
  return run;
}

TEST(EditorDialogsEndToEndTest, PageHighlightAndMemoTextReachTheSavedTemplate) {
  TTemplateOnDisk disk(WriteTemplate);
  const TRun run = EditInTheWindow(disk);
  const std::u16string text = u"Pedido\r\nTotal: " + std::u16string(Greek) +
                              u" [SUM(<Orders.\"Total\">,MasterData1) #n%2,2f]\r\n";
  EXPECT_EQ(run.Sample, "SUM(<Orders.\"Total\">,MasterData1)");
  EXPECT_EQ(run.Edited, text);
  EXPECT_EQ(run.Undone, u"Pedido\r\n");
  EXPECT_EQ(run.Redone, text);
  EXPECT_TRUE(run.SavedUnmodified);

  const std::unique_ptr<TvdxReport> saved = TDesignerDriver::Reload(disk.File);
  const auto* page = dynamic_cast<const TvdxReportPage*>(saved->FindObject("Page1"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Orientation(), poLandscape);
  EXPECT_DOUBLE_EQ(page->PaperWidth(), run.PaperHeight);
  EXPECT_DOUBLE_EQ(page->PaperHeight(), run.PaperWidth);
  EXPECT_EQ(page->Columns(), 2);
  const auto* memo = dynamic_cast<const TvdxMemoView*>(saved->FindObject("Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Memo()->Text(), text);
  EXPECT_EQ(memo->Highlight()->Condition, "Value > 100");
  EXPECT_TRUE(memo->Highlight()->Font()->Style().Contains(fsBold));
  EXPECT_EQ(memo->Highlight()->Color, clYellow);
  EXPECT_TRUE(disk.Report.GetIniFile()->ReadBool("Form4.TvdxMemoEditorForm", "WordWrap", false));
}

}  // namespace editor_dialogs_end_to_end_test
