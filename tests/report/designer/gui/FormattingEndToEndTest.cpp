// The palette, the formatting toolbars and the report tree from end to end as a user works with
// them: a memo drawn from the palette with the mouse and typed into, made bold and red from the
// Text toolbar, a second memo Shift-clicked and both aligned on their left sides, a band picked
// in the report tree, Ctrl+Z twice and Ctrl+S. The template read back holds what the two undone
// steps left and is well-formed XML; the workspace shows the bold memo's ink heavier at its place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdlib>

#include "GuiTestSupport.h"
#include "WorkspaceUser.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsObjects.h"
#include "report/designer/gui/vdxReportTree.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "support/DesignerDriver.h"
#include "support/TestTools.h"
#include "support/UiDouble.h"

using namespace report;

namespace formatting_end_to_end_test {

// Page1: MasterData1 with Memo1 "Cliente" at Left 20; PageFooter1 lower down.
void WriteTemplate(const std::string& file) {
  TvdxReport source(nullptr);
  TvdxReportPage* page = AddDataAndPage(source);
  auto* band = new TvdxMasterData(page);
  band->SetName("MasterData1");
  band->SetBounds(0, 40, 718, 100);
  auto* memo = new TvdxMemoView(band);
  memo->SetName("Memo1");
  memo->SetBounds(20, 10, 120, 20);
  memo->SetText(u"Cliente");
  auto* footer = new TvdxPageFooter(page);
  footer->SetName("PageFooter1");
  footer->SetBounds(0, 300, 718, 30);
  source.SaveToFile(file);
}

// The dark pixels of the workspace inside an object's rectangle, 4 pixels in from each side so
// that the selection's handles stay out of the count. The grab is saved as shot in
// QUELVIMO_SCREENSHOT_DIR, when that is set, for a person to look at.
int InkInside(TWorkspaceUser& user, const char* name, const char* shot) {
  QApplication::processEvents();
  const QImage image = user.W.grab().toImage();
  if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR"))
    image.save(QString("%1/%2.png").arg(folder, shot));
  const TvdxComponent* object = user.Object(name);
  const QPoint from = user.At(name, 0, 0), to = user.At(name, object->Width(), object->Height());
  int ink = 0;
  for (int y = from.y() + 4; y < to.y() - 4; ++y)
    for (int x = from.x() + 4; x < to.x() - 4; ++x)
      if (qGray(image.pixel(x, y)) < 100) ++ink;
  return ink;
}

// The colour selector that a toolbar button popped up; null when none shows.
TvdxColorSelector* ShownColorSelector() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible())
      for (QWidget* child : window->findChildren<QWidget*>())
        if (auto* selector = dynamic_cast<TvdxColorSelector*>(child)) return selector;
  return nullptr;
}

struct TExpected {
  double DrawnLeft = 0;
  int InkBefore = 0, InkAfter = 0;
};

void DrawFormatAndUndo(TDesignerDriver& driver, TExpected& expected) {
  TvdxDesignerForm& form = driver.Form();
  TWorkspaceUser user(form);
  // The memo's text is typed in place below, not in the editor an insertion would open.
  form.Settings.EditAfterInsert = false;
  form.activateWindow();
  EXPECT_TRUE(WaitActive(&form));
  ASSERT_EQ(user.W.Page, user.Object("Page1"));

  // The memo button arms the insertion; a drag in the band draws the memo over it.
  auto* memoButton = driver.Find<QToolButton>(PaletteButtonOf(TvdxMemoView::StaticClass()).c_str());
  ASSERT_NE(memoButton, nullptr);
  QTest::mouseClick(memoButton, Qt::LeftButton);
  user.Drag(user.At("MasterData1", 250, 40), user.At("MasterData1", 400, 70));
  ASSERT_EQ(user.Selected(), std::vector<std::string>{"Memo2"});
  const TvdxComponent* drawn = user.Object("Memo2");
  EXPECT_EQ(drawn->Parent(), user.Object("MasterData1"));
  // The grid (a millimetre) may pull each side by less than a step.
  EXPECT_NEAR(drawn->Left(), 250, 4);
  EXPECT_NEAR(drawn->Width(), 150, 8);
  EXPECT_NEAR(drawn->Height(), 30, 8);
  expected.DrawnLeft = drawn->Left();

  user.Click(user.At("Memo2", 20, 10), Qt::AltModifier);
  ASSERT_TRUE(user.W.InplaceMemo->isVisible());
  QTest::keyClicks(user.W.InplaceMemo, "Pedido 123");
  user.Click(user.At("PageFooter1", 650, 15));

  user.Click(user.At("Memo2", 20, 10));
  ASSERT_EQ(user.Selected(), std::vector<std::string>{"Memo2"});
  expected.InkBefore = InkInside(user, "Memo2", "formatting-before-bold");
  QTest::mouseClick(driver.Find<QToolButton>("BoldB"), Qt::LeftButton);
  EXPECT_TRUE(dynamic_cast<TvdxMemoView*>(user.Object("Memo2"))->Font()->Style().Contains(fsBold));
  expected.InkAfter = InkInside(user, "Memo2", "formatting-after-bold");

  // Red is the fourth cell of the second row of the colour popup.
  QTest::mouseClick(driver.Find<QToolButton>("FontColorB"), Qt::LeftButton);
  TvdxColorSelector* selector = ShownColorSelector();
  ASSERT_NE(selector, nullptr);
  QTest::mouseClick(selector, Qt::LeftButton, {}, QPoint(5 + 3 * 18 + 9, 5 + 18 + 9));
  QApplication::processEvents();
  EXPECT_EQ(ShownColorSelector(), nullptr);
  EXPECT_EQ(dynamic_cast<TvdxMemoView*>(user.Object("Memo2"))->Font()->Color(), clRed);

  // The first selected object is the one the others line up on.
  user.Click(user.At("Memo1", 30, 10), Qt::ShiftModifier);
  ASSERT_EQ(user.Selected(), (std::vector<std::string>{"Memo2", "Memo1"}));
  ASSERT_TRUE(driver.Run("AlignTBCmd"));
  auto* alignLefts = driver.Find<QToolButton>("AlignLeftsB");
  ASSERT_TRUE(alignLefts->isVisible());
  QTest::mouseClick(alignLefts, Qt::LeftButton);
  EXPECT_EQ(user.Object("Memo1")->Left(), expected.DrawnLeft);

  TvdxReportTreeForm& tree = *form.ReportTreeForm();
  if (tree.isHidden()) {
    ASSERT_TRUE(driver.Run("ReportTreeTBCmd"));
  }
  ASSERT_TRUE(tree.isVisible());
  QTreeWidgetItem* footer = tree.NodeOf(user.Object("PageFooter1"));
  ASSERT_NE(footer, nullptr);
  tree.Tree->scrollToItem(footer);
  QTest::mouseClick(tree.Tree->viewport(), Qt::LeftButton, {},
                    tree.Tree->visualItemRect(footer).center());
  QApplication::processEvents();
  EXPECT_EQ(user.Selected(), std::vector<std::string>{"PageFooter1"});

  // Back on the window, whose shortcuts take the keys: the alignment and the colour go back.
  form.activateWindow();
  EXPECT_TRUE(WaitActive(&form));
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(user.Object("Memo1")->Left(), 20);
  EXPECT_EQ(dynamic_cast<TvdxMemoView*>(user.Object("Memo2"))->Font()->Color(), clBlack);
  QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(form.Modified);
}

TEST(FormattingEndToEndTest, DrawnBoldAlignedAndUndoneTheMemoSavesWhatIsLeft) {
  TTemplateOnDisk disk(WriteTemplate);
  TExpected expected;
  {
    // An error reaching the application, or any question, would show in a box.
    TScriptedUiService ui;
    TDesignerDriver driver(disk.Report);
    DrawFormatAndUndo(driver, expected);
    driver.Close();
    EXPECT_TRUE(ui.Calls.empty());
  }
  EXPECT_GT(expected.InkBefore, 20) << "the typed text shows in the memo";
  EXPECT_GT(expected.InkAfter, expected.InkBefore * 11 / 10)
      << "bold ink is heavier: " << expected.InkBefore << " then " << expected.InkAfter;

  int status = -1;
  EXPECT_EQ(RunTool("xmllint --noout '" + disk.File + "'", status), "");
  EXPECT_EQ(status, 0);
  const std::unique_ptr<TvdxReport> saved = TDesignerDriver::Reload(disk.File);
  const auto* memo1 = dynamic_cast<const TvdxMemoView*>(saved->FindObject("Memo1"));
  const auto* memo2 = dynamic_cast<const TvdxMemoView*>(saved->FindObject("Memo2"));
  ASSERT_TRUE(memo1 && memo2);
  EXPECT_EQ(memo1->Left(), 20);
  EXPECT_EQ(memo2->Left(), expected.DrawnLeft);
  EXPECT_EQ(memo2->Parent()->Name(), "MasterData1");
  EXPECT_EQ(memo2->GetText(), u"Pedido 123\r\n");
  EXPECT_TRUE(memo2->Font()->Style().Contains(fsBold));
  EXPECT_FALSE(memo2->Font()->Style().Contains(fsItalic));
  EXPECT_EQ(memo2->Font()->Color(), clBlack);
  EXPECT_FALSE(memo1->Font()->Style().Contains(fsBold));
}

}  // namespace formatting_end_to_end_test
