// A template's page edited from end to end with the mouse and the keys as a user does: clicks,
// a Shift-click, a memo and a size handle dragged, a rubber band, an Alt-click and typing,
// arrows, Tab and Delete through the scroll box, Ctrl+Z once and Ctrl+S; the saved template
// read back holds the expected geometry and texts. On the private desktop the same run leaves
// a screenshot of a page with bands, memos and a selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "WorkspaceUser.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/CodePages.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxReport.h"
#include "support/DesignerDriver.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

constexpr double Millimetre = 3.77953;

void WriteTemplate(const std::string& file) {
  TvdxReport source(nullptr);
  auto* data = new TvdxDataPage(&source);
  data->SetName("Data");
  auto* page = new TvdxReportPage(&source);
  page->SetName("Page1");
  auto* title = new TvdxReportTitle(page);
  title->SetName("ReportTitle1");
  title->SetBounds(0, 20, 700, 40);
  auto* band = new TvdxMasterData(page);
  band->SetName("MasterData1");
  band->SetBounds(0, 120, 700, 80);
  const char* texts[] = {"Pedido", "Cliente", "Total", "Rascunho"};
  for (int i = 0; i < 4; ++i) {
    auto* memo = new TvdxMemoView(band);
    memo->SetName("Memo" + std::to_string(i + 1));
    memo->SetBounds(20 + i * 150, 10, 120, 20);
    memo->SetText(AnsiToWide(texts[i]));
  }
  auto* footer = new TvdxPageFooter(page);
  footer->SetName("PageFooter1");
  footer->SetBounds(0, 400, 700, 30);
  source.SaveToFile(file);
}

struct TExpected {
  double Memo1Left = 0, Memo1Top = 0, Memo2Width = 0, Memo2Height = 0;
};

TExpected EditPage(TvdxDesignerForm& form, const std::string& screenshot) {
  TWorkspaceUser user(form);
  TExpected expected;
  form.activateWindow();
  EXPECT_TRUE(WaitActive(&form));
  EXPECT_EQ(user.W.Page, user.Object("Page1"));

  // Clicks and a Shift-click select; a drag of 20 pixels moves five grid steps.
  user.Click(user.At("Memo1", 60, 10));
  user.Click(user.At("Memo2", 60, 10), Qt::ShiftModifier);
  EXPECT_EQ(user.Selected(), (std::vector<std::string>{"Memo1", "Memo2"}));
  user.Click(user.At("Memo1", 60, 10));
  EXPECT_EQ(user.Selected(), (std::vector<std::string>{"Memo1", "Memo2"}));
  user.Click(user.At("Memo1", 60, 10), Qt::ShiftModifier);
  EXPECT_EQ(user.Selected(), (std::vector<std::string>{"Memo2"}));
  user.Click(user.At("Memo1", 60, 10));
  const double left = user.Object("Memo1")->Left();
  user.Drag(user.At("Memo1", 60, 10), user.At("Memo1", 80, 10));
  expected.Memo1Left = left + 5 * Millimetre;
  EXPECT_NEAR(user.Object("Memo1")->Left(), expected.Memo1Left, 1e-7);
  expected.Memo1Top = user.Object("Memo1")->Top();

  // The bottom-right handle of Memo2 dragged by (10, 8): two grid steps each way.
  user.Click(user.At("Memo2", 60, 10));
  const double width = user.Object("Memo2")->Width(), height = user.Object("Memo2")->Height();
  user.Drag(user.At("Memo2", 120, 20), user.At("Memo2", 130, 28));
  expected.Memo2Width = width + 2 * Millimetre;
  expected.Memo2Height = height + 2 * Millimetre;

  // A rubber band (Ctrl) over the first two memos.
  user.Drag(user.At("Memo1", -5, -3), user.At("Memo2", 5, 5), Qt::ControlModifier);
  EXPECT_EQ(user.Selected(), (std::vector<std::string>{"Memo1", "Memo2"}));

  // Alt-click Memo3, type over its text and click elsewhere to apply it.
  user.Click(user.At("Memo3", 30, 10), Qt::AltModifier);
  EXPECT_TRUE(user.W.InplaceMemo->isVisible());
  QTest::keyClicks(user.W.InplaceMemo, "Total geral");
  user.Click(user.At("PageFooter1", 650, 60));

  // Ctrl+Right moves one pixel; Tab walks on to Memo4, which Delete removes.
  user.Click(user.At("Memo1", 60, 10));
  user.Key(Qt::Key_Right, Qt::ControlModifier);
  expected.Memo1Left += 1;
  user.Key(Qt::Key_Tab);
  user.Key(Qt::Key_Tab);
  user.Key(Qt::Key_Tab);
  EXPECT_EQ(user.Selected(), (std::vector<std::string>{"Memo4"}));
  user.Key(Qt::Key_Delete);
  EXPECT_EQ(user.Object("Memo4"), nullptr);
  // One more step, then Ctrl+Z takes it back.
  user.Click(user.At("Memo1", 60, 10));
  user.Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_NEAR(user.Object("Memo1")->Top(), expected.Memo1Top + 1, 1e-9);
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);

  if (!screenshot.empty()) {
    user.Click(user.At("Memo1", 60, 10));
    user.Click(user.At("Memo2", 60, 10), Qt::ShiftModifier);
    QApplication::processEvents();
    form.grab().save(AnsiToQString(screenshot));
  }
  QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
  return expected;
}

void EditAndCheck(const std::string& screenshot) {
  TTemplateOnDisk disk(WriteTemplate);
  TvdxReport& report = disk.Report;
  TExpected expected;
  {
    TDesignerDriver driver(report);
    expected = EditPage(driver.Form(), screenshot);
    driver.Close();
  }
  const std::unique_ptr<TvdxReport> saved = TDesignerDriver::Reload(disk.File);
  const TvdxComponent* memo1 = saved->FindObject("Memo1");
  const TvdxComponent* memo2 = saved->FindObject("Memo2");
  const auto* memo3 = dynamic_cast<const TvdxMemoView*>(saved->FindObject("Memo3"));
  ASSERT_TRUE(memo1 && memo2 && memo3);
  EXPECT_NEAR(memo1->Left(), expected.Memo1Left, 1e-6);
  EXPECT_NEAR(memo1->Top(), expected.Memo1Top, 1e-6);
  EXPECT_NEAR(memo2->Width(), expected.Memo2Width, 1e-6);
  EXPECT_NEAR(memo2->Height(), expected.Memo2Height, 1e-6);
  EXPECT_EQ(memo3->GetText(), u"Total geral\r\n");
  EXPECT_EQ(saved->FindObject("Memo4"), nullptr);
  EXPECT_EQ(memo1->Parent()->Name(), "MasterData1");
}

TEST(WorkspaceEndToEndTest, MouseAndKeysEditAPageThatSavesAsExpected) { EditAndCheck(""); }

TEST(WorkspaceEndToEndTest, AnArmedMemoIsInsertedByAClickIntoTheBandUnderIt) {
  TTemplateOnDisk disk(WriteTemplate);
  TvdxReport& report = disk.Report;
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  TWorkspaceUser user(form);
  const bool undoBefore = driver.Action("UndoCmd")->isEnabled();
  form.SetInsertion(TvdxMemoView::StaticClass(), 0);
  EXPECT_EQ(user.W.Mode, wmInsert);
  WhenModalAppears([](QWidget* memoEditor) { memoEditor->close(); });
  user.Click(user.At("MasterData1", 300, 50));
  auto* memo = dynamic_cast<TvdxMemoView*>(form.SelectionList.at(0));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Name(), "Memo5");
  EXPECT_EQ(memo->Parent(), user.Object("MasterData1"));
  // The default size of centimetre units: 2.5 by 0.5 cm.
  EXPECT_NEAR(memo->Width(), 25 * Millimetre, 1e-6);
  EXPECT_NEAR(memo->Height(), 5 * Millimetre, 1e-6);
  EXPECT_EQ(user.W.InsertState, 0);
  EXPECT_FALSE(undoBefore);
  EXPECT_TRUE(driver.Action("UndoCmd")->isEnabled());
}

// A horizontal line (no height) dragged from the page into the master band: the band takes it, and
// the workspace draws it and its selection where it now is.
TEST(WorkspaceEndToEndTest, ALineMovedIntoABandIsDrawnAndShownSelected) {
  TTemplateOnDisk disk([](const std::string& file) {
    WriteTemplate(file);
    TvdxReport source(nullptr);
    source.LoadFromFile(file);
    auto* line = new TvdxLineView(source.FindObject("Page1"));
    line->SetName("Line1");
    line->SetBounds(100, 300, 200, 0);
    source.SaveToFile(file);
  });
  TDesignerDriver driver(disk.Report);
  TvdxDesignerForm& form = driver.Form();
  TWorkspaceUser user(form);
  user.Drag(user.At("Line1", 100, 0), user.At("MasterData1", 200, 50));
  const TvdxComponent* line = user.Object("Line1");
  ASSERT_EQ(line->Parent(), user.Object("MasterData1"));
  EXPECT_EQ(user.Selected(), std::vector<std::string>{"Line1"});
  EXPECT_EQ(line->Height(), 0);
  const QImage image = user.W.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint start = user.At("Line1", 0, 0);
  const QPoint end = user.At("Line1", line->Width(), 0);
  // The line's own pixels between its ends, away from the handles at its ends and middle.
  int dark = 0, probed = 0;
  for (int x = start.x() + 10; x < end.x() - 10; ++x) {
    if (std::abs(x - (start.x() + end.x()) / 2) < 8) continue;
    ++probed;
    dark += qGray(image.pixel(x, start.y())) < 100;
  }
  EXPECT_EQ(dark, probed) << "line at " << start.x() << "," << start.y();
  // The selection's handles at both ends.
  for (const QPoint& handle : {start, end})
    EXPECT_LT(qGray(image.pixel(handle.x(), handle.y() - 2)), 100)
        << "handle at " << handle.x() << "," << handle.y();

  // A line drawn with the line tool across the band, from right to left.
  form.SetInsertion(TvdxLineView::StaticClass(), 0);
  user.Drag(user.At("MasterData1", 500, 60), user.At("MasterData1", 350, 61));
  ASSERT_EQ(form.SelectionList.size(), 1u);
  const TvdxComponent* drawn = form.SelectionList.at(0);
  ASSERT_TRUE(dynamic_cast<const TvdxLineView*>(drawn));
  EXPECT_EQ(drawn->Parent(), user.Object("MasterData1"));
  const QImage after = user.W.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint left = user.At(drawn->Name().c_str(), 0, 0);
  const QPoint right = user.At(drawn->Name().c_str(), drawn->Width(), drawn->Height());
  int drawnDark = 0;
  for (int x = std::min(left.x(), right.x()) + 10; x < std::max(left.x(), right.x()) - 10; ++x)
    drawnDark += qGray(after.pixel(x, left.y())) < 100;
  EXPECT_GT(drawnDark, std::abs(right.x() - left.x()) / 2)
      << drawn->Name() << " at " << left.x() << "," << left.y() << " to " << right.x() << ","
      << right.y();
}

TEST(Desktop, WorkspaceEditsAPageAndLeavesAScreenshot) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "run by the desktop tests";
  const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR");
  ASSERT_NE(folder, nullptr);
  const std::string screenshot = std::string(folder) + "/workspace-desktop.png";
  EditAndCheck(screenshot);
  EXPECT_FALSE(QImage(AnsiToQString(screenshot)).isNull());
}

}  // namespace
