// The inspector and the clipboard from end to end as a user works with them: a memo clicked, its
// Left typed, HAlign picked from the list, a font name picked under the expanded Font, a second
// memo Shift-clicked and both given a colour, both copied with Ctrl+C onto another page with
// Ctrl+V, following the mouse to the click; a second paste taken back with Escape, Ctrl+Z once
// and Ctrl+S. The template read back holds the edits and the two copies where they were let go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "GuiTestSupport.h"
#include "WorkspaceUser.h"
#include "platform/gui/QtBridge.h"
#include "report/designer/gui/vdxObjectInspectorForm.h"
#include "report/designer/gui/vdxPopupForm.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "support/DesignerDriver.h"

using namespace report;

namespace inspector_clipboard_end_to_end_test {

void WriteTemplate(const std::string& file) {
  TvdxReport source(nullptr);
  TvdxReportPage* page = AddDataAndPage(source);
  auto* band = new TvdxMasterData(page);
  band->SetName("MasterData1");
  band->SetBounds(0, 40, 718, 100);
  for (const auto& [name, left] : {std::pair{"Memo1", 20.0}, std::pair{"Memo2", 200.0}}) {
    auto* memo = new TvdxMemoView(band);
    memo->SetName(name);
    memo->SetBounds(left, 10, 120, 20);
  }
  (new TvdxReportPage(&source))->SetName("Page2");
  source.SaveToFile(file);
}

// The first row named name after the row named after (-1: from the top); -1 when none.
int Row(TvdxObjectInspectorForm& inspector, const std::string& name, int after = -1) {
  for (int row = after + 1; row < inspector.Model().RowCount(); ++row)
    if (inspector.Model().RowName(row) == name) return row;
  return -1;
}

QPoint RowPoint(TvdxObjectInspectorForm& inspector, int row, int x = 40) {
  return {x, row * inspector.Model().RowHeight + 3};
}

void ClickRow(TvdxObjectInspectorForm& inspector, int row) {
  ASSERT_GE(row, 0);
  QTest::mouseClick(inspector.PB, Qt::LeftButton, {}, RowPoint(inspector, row));
}

// Drops the current row's list down and clicks the entry text; the entry's text when found.
std::string PickFromList(TvdxObjectInspectorForm& inspector,
                         const std::function<bool(QString)>& fits) {
  PopupCloseTick = PopupTickCount() - 1000;
  QTest::mouseClick(inspector.ComboBtn, Qt::LeftButton);
  QListWidget* list = inspector.ListBox;
  if (!list) return "";
  for (int i = 0; i < list->count(); ++i) {
    if (!fits(list->item(i)->text())) continue;
    const std::string text = QStringToAnsi(list->item(i)->text());
    list->scrollToItem(list->item(i));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(i)).center());
    QApplication::processEvents();
    return text;
  }
  list->window()->close();
  QApplication::processEvents();
  return "";
}

struct TExpected {
  std::string FontName;
  std::vector<std::string> Pasted;
  std::vector<double> PastedLeft;
  double PastedTop = 0;
};

void EditCopyAndPaste(TvdxDesignerForm& form, TExpected& expected) {
  TWorkspaceUser user(form);
  TvdxObjectInspectorForm& inspector = *form.Inspector;
  form.activateWindow();
  EXPECT_TRUE(WaitActive(&form));

  user.Click(user.At("Memo1", 40, 10));
  ASSERT_EQ(user.Selected(), std::vector<std::string>{"Memo1"});
  ClickRow(inspector, Row(inspector, "Left"));
  QTest::keyClicks(inspector.Edit1, "48");
  QTest::keyClick(inspector.Edit1, Qt::Key_Return);

  ClickRow(inspector, Row(inspector, "HAlign"));
  EXPECT_EQ(PickFromList(inspector, [](const QString& s) { return s == "haRight"; }), "haRight");

  // The expander box opens Font; its Name row follows it.
  const int font = Row(inspector, "Font");
  QTest::mouseClick(inspector.PB, Qt::LeftButton, {}, RowPoint(inspector, font, 5));
  const int fontName = Row(inspector, "Name", font);
  ClickRow(inspector, fontName);
  ASSERT_EQ(inspector.Model().Rows()[size_t(fontName)].Level, 1);
  const QString current = inspector.Edit1->text();
  expected.FontName =
      PickFromList(inspector, [&](const QString& s) { return !s.isEmpty() && s != current; });
  ASSERT_FALSE(expected.FontName.empty());

  user.Click(user.At("Memo2", 40, 10), Qt::ShiftModifier);
  ASSERT_EQ(user.Selected(), (std::vector<std::string>{"Memo1", "Memo2"}));
  ClickRow(inspector, Row(inspector, "Color"));
  QTest::keyClicks(inspector.Edit1, "clYellow");
  QTest::keyClick(inspector.Edit1, Qt::Key_Return);

  // Back on the workspace (the lists' popups took the activation), where the window's
  // shortcuts take the keys.
  form.activateWindow();
  EXPECT_TRUE(WaitActive(&form));
  form.ScrollBox->setFocus();
  QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains("Name=\"Memo1\"") && copied.contains("Name=\"Memo2\""));

  QTest::mouseClick(form.Tabs, Qt::LeftButton, {}, form.Tabs->tabRect(3).center());
  ASSERT_EQ(form.Page->Name(), "Page2");
  form.ScrollBox->setFocus();
  QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(user.W.PasteDragging);
  for (const std::string& name : user.Selected()) expected.Pasted.push_back(name);
  ASSERT_EQ(expected.Pasted.size(), 2u);
  // The button counts as held since the paste: the copies follow the mouse and stay where it is
  // let go.
  QTest::mouseMove(&user.W, QPoint(70, 90));
  QTest::mouseMove(&user.W, QPoint(120, 220));
  QTest::mouseRelease(&user.W, Qt::LeftButton, {}, QPoint(120, 220));
  EXPECT_FALSE(user.W.PasteDragging);
  for (const std::string& name : expected.Pasted)
    expected.PastedLeft.push_back(user.Object(name.c_str())->Left());
  expected.PastedTop = user.Object(expected.Pasted[0].c_str())->Top();
  EXPECT_NEAR(expected.PastedLeft[0], 100, 10);
  EXPECT_NEAR(expected.PastedTop, 200, 10);
  EXPECT_NEAR(expected.PastedLeft[1] - expected.PastedLeft[0], 152, 1e-6);

  QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(user.W.PasteDragging);
  const std::vector<std::string> second = user.Selected();
  user.Key(Qt::Key_Escape);
  for (const std::string& name : second) EXPECT_EQ(user.Object(name.c_str()), nullptr) << name;

  // The step taken back is the Escape's: the page is as the first paste left it, without the
  // second paste's objects.
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(form.Modified);
}

TEST(InspectorClipboardEndToEndTest, EditsCopiesAndPastesReachTheSavedTemplate) {
  TTemplateOnDisk disk(WriteTemplate);
  TExpected expected;
  {
    TDesignerDriver driver(disk.Report);
    // In pixels the Left typed is the one stored.
    driver.Form().ReportUnits = ruPixels;
    driver.Form().TabChange(2);
    EditCopyAndPaste(driver.Form(), expected);
    driver.Close();
  }
  const std::unique_ptr<TvdxReport> saved = TDesignerDriver::Reload(disk.File);
  const auto memo = [&](const std::string& name) {
    return dynamic_cast<const TvdxMemoView*>(saved->FindObject(name));
  };
  ASSERT_TRUE(memo("Memo1") && memo("Memo2"));
  EXPECT_EQ(memo("Memo1")->Left(), 48);
  EXPECT_EQ(memo("Memo1")->HAlign, haRight);
  EXPECT_EQ(memo("Memo2")->HAlign, haLeft);
  EXPECT_EQ(memo("Memo1")->Font()->Name(), expected.FontName);
  EXPECT_NE(memo("Memo2")->Font()->Name(), expected.FontName);
  const TvdxPage* second = dynamic_cast<const TvdxPage*>(saved->FindObject("Page2"));
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->AllObjects().size(), 2u);
  const char* sources[] = {"Memo1", "Memo2"};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected.Pasted[i]);
    const TvdxMemoView* source = memo(sources[i]);
    const TvdxMemoView* copy = memo(expected.Pasted[i]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), second);
    EXPECT_EQ(source->Color, clYellow);
    EXPECT_EQ(copy->Color, clYellow);
    EXPECT_EQ(copy->HAlign, source->HAlign);
    EXPECT_EQ(copy->Font()->Name(), source->Font()->Name());
    EXPECT_EQ(copy->Left(), expected.PastedLeft[i]);
    EXPECT_EQ(copy->Top(), expected.PastedTop);
  }
}

}  // namespace inspector_clipboard_end_to_end_test
