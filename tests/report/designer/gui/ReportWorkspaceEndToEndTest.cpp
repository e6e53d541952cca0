// The designer's tools from end to end as a user works with them: a guide dragged out of the top
// ruler, a memo moved onto it, the zoom tool, the hand tool scrolling, a memo written with the
// text tool, a field picked from a memo's drop-down list, a format copied with the format
// painter, Ctrl+Z once and Ctrl+S; the saved template read back holds the guide, the field and
// the texts. The rulers' 0 lies where the workspace draws a guide at 0 and where its first row
// is; deleting a subreport gives its page's tab the page's own name. On the private desktop the
// run leaves a screenshot with the rulers, the guides and a hint shown mid-drag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>

#include "GuiTestSupport.h"
#include "WorkspaceUser.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringList.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/designer/gui/vdxPopupForm.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxUtils.h"
#include "support/DesignerDriver.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace report_workspace_end_to_end_test {

constexpr double Millimetre = 3.77953;

void WriteTemplate(const std::string& file) {
  TvdxReport source(nullptr);
  auto* data = new TvdxDataPage(&source);
  data->SetName("Data");
  auto* customers = new TvdxUserDataSet(data);
  customers->SetName("Customers");
  customers->SetUserName("Customers");
  auto* page = new TvdxReportPage(&source);
  page->SetName("Page1");
  auto* band = new TvdxMasterData(page);
  band->SetName("MasterData1");
  band->SetBounds(0, 120, 700, 120);
  band->SetDataSet(customers);
  // Memo3 stands under Memo1, their left edges aligned.
  const struct {
    const char* Text;
    double Left, Top;
  } memos[] = {{"Pedido", 20, 10}, {"Cliente", 170, 10}, {"Total", 20, 80}};
  for (int i = 0; i < 3; ++i) {
    auto* memo = new TvdxMemoView(band);
    memo->SetName("Memo" + std::to_string(i + 1));
    memo->SetBounds(memos[i].Left, memos[i].Top, 120, 20);
    memo->SetText(AnsiToWide(memos[i].Text));
  }
  auto* first = dynamic_cast<TvdxMemoView*>(source.FindObject("Memo1"));
  first->Color = clYellow;
  first->HAlign = haCenter;
  source.SaveToFile(file);
}

struct TExpected {
  std::string Guide;
  double Memo1Top = 0;
  std::string NewMemo;
};

// A guide pulled out of the top ruler and let go over the workspace point: the ruler starts the
// drag; the workspace is handed what the drag delivers, since a test cannot run the platform's
// drag loop.
void GuideFromTopRuler(TWorkspaceUser& user, QPoint to) {
  TDesignerWorkspace& workspace = user.W;
  TvdxRuler* ruler = user.Form.TopRuler;
  const QPoint start(ruler->mapFromGlobal(workspace.mapToGlobal(QPoint(to.x(), 0))).x(), 10);
  QTest::mousePress(ruler, Qt::LeftButton, {}, start);
  QTest::mouseMove(ruler, start + QPoint(0, 8));
  QTest::mouseRelease(ruler, Qt::LeftButton, {}, start + QPoint(0, 8));
  ASSERT_TRUE(workspace.DragOver(ruler, to.x(), to.y()));
  workspace.DragDrop(ruler, to.x(), to.y());
}

void UseTheTools(TvdxDesignerForm& form, const std::string& screenshot, TExpected& expected) {
  TWorkspaceUser user(form);
  form.activateWindow();
  EXPECT_TRUE(WaitActive(&form));
  auto* customers = dynamic_cast<TvdxUserDataSet*>(user.Object("Customers"));
  customers->Fields()->Add("Name");
  customers->Fields()->Add("City");
  form.Report->DataSets()->Add(customers);
  auto* page = dynamic_cast<TvdxReportPage*>(user.W.Page);

  // A guide 40 pixels below Memo1's top, cut to the grid.
  GuideFromTopRuler(user, user.At("Memo1", 60, 40));
  EXPECT_EQ(page->HGuides()->Count(), 1);
  expected.Guide = page->HGuides()->Get(0);
  const double guide = StrToFloatLoose(expected.Guide);

  // Memo1 dragged to 2 pixels above the guide snaps onto it; mid-drag the hint shows.
  user.Click(user.At("Memo1", 60, 10));
  const QPoint from = user.At("Memo1", 60, 10);
  const QPoint to = from + QPoint(0, ScreenPixels(guide - user.Object("Memo1")->AbsTop() - 2, 1));
  user.Press(from);
  QTest::mouseMove(&user.W, to);
  EXPECT_NEAR(user.Object("Memo1")->AbsTop(), guide, 1e-6);
  if (!screenshot.empty()) {
    // Memo1's left edge meets Memo3's: a hint joins them.
    QApplication::processEvents();
    form.grab().save(AnsiToQString(screenshot));
  }
  QTest::mouseRelease(&user.W, Qt::LeftButton, {}, to);
  expected.Memo1Top = user.Object("Memo1")->Top();

  // The zoom tool: a click zooms in, a right click back out.
  user.W.SetTool(ToolZoom);
  user.Click(user.At("Memo3", 10, 10));
  EXPECT_DOUBLE_EQ(form.Scale(), 2);
  user.Click(user.At("Memo3", 10, 10), {}, Qt::RightButton);
  EXPECT_DOUBLE_EQ(form.Scale(), 1);

  // The hand tool: dragging up and left scrolls the view down and right.
  user.W.SetTool(ToolHand);
  QScrollBar* bar = form.ScrollBox->verticalScrollBar();
  bar->setValue(0);
  const int before = bar->value();
  user.Drag(user.At("Memo3", 10, 60), user.At("Memo3", 10, 20));
  EXPECT_GT(bar->value(), before);

  // The text tool writes a new memo below the band.
  form.Settings.EditAfterInsert = false;
  user.W.SetTool(ToolText);
  user.Drag(user.At("MasterData1", 40, 200), user.At("MasterData1", 240, 230));
  ASSERT_EQ(form.SelectionList.size(), 1u);
  expected.NewMemo = form.SelectionList[0]->Name();
  EXPECT_TRUE(user.W.InplaceMemo->isVisible());
  QTest::keyClicks(user.W.InplaceMemo, "Obrigado");
  user.W.SetTool(ToolSelect);
  user.Click(user.At("MasterData1", 650, 100));

  // Memo2's drop-down list: City.
  user.W.DropFields = true;
  const double right = user.Object("Memo2")->Width();
  user.Hover(user.At("Memo2", right - 10, 5));
  user.Click(user.At("Memo2", right - 8, 8));
  ASSERT_TRUE(user.W.FieldsListShown);
  auto* list = user.W.FieldsPopup->findChild<QListWidget*>("FieldsList");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());

  // Memo1's format onto Memo3.
  user.Click(user.At("Memo1", 60, 10));
  user.W.SetTool(ToolFormatPainter);
  user.Click(user.At("Memo3", 60, 10));
  user.W.SetTool(ToolSelect);
  EXPECT_EQ(dynamic_cast<TvdxMemoView*>(user.Object("Memo3"))->Color, clYellow);

  // One step more, which Ctrl+Z takes back.
  user.Click(user.At("Memo1", 60, 10));
  QTest::keyClick(form.ScrollBox, Qt::Key_Down, Qt::ControlModifier);
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
}

void UseAndCheck(const std::string& screenshot) {
  TTemplateOnDisk disk(WriteTemplate);
  TvdxReport& report = disk.Report;
  TExpected expected;
  {
    TDesignerDriver driver(report);
    UseTheTools(driver.Form(), screenshot, expected);
    driver.Close();
  }
  const std::unique_ptr<TvdxReport> saved = TDesignerDriver::Reload(disk.File);
  auto* page = dynamic_cast<TvdxReportPage*>(saved->FindObject("Page1"));
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->HGuides()->Count(), 1);
  EXPECT_EQ(page->HGuides()->Get(0), expected.Guide);
  auto memo = [&](const std::string& name) {
    return dynamic_cast<const TvdxMemoView*>(saved->FindObject(name));
  };
  ASSERT_TRUE(memo("Memo1") && memo("Memo2") && memo("Memo3"));
  EXPECT_NEAR(memo("Memo1")->Top(), expected.Memo1Top, 1e-6);
  EXPECT_EQ(memo("Memo2")->DataField, "City");
  ASSERT_NE(memo("Memo2")->DataSet(), nullptr);
  EXPECT_EQ(memo("Memo2")->DataSet()->Name(), "Customers");
  EXPECT_EQ(memo("Memo3")->Color, clYellow);
  EXPECT_EQ(memo("Memo3")->HAlign, haCenter);
  ASSERT_NE(memo(expected.NewMemo), nullptr);
  EXPECT_EQ(memo(expected.NewMemo)->GetText(), u"Obrigado\r\n");
}

TEST(ReportWorkspaceEndToEndTest, TheToolsGuidesAndFieldListEditATemplate) { UseAndCheck(""); }

TEST(ReportWorkspaceEndToEndTest, TheRulersZeroIsWhereAGuideAtZeroIsDrawn) {
  TTemplateOnDisk disk(WriteTemplate);
  TvdxReport& report = disk.Report;
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  auto* page = dynamic_cast<TvdxReportPage*>(form.Workspace->Page);
  page->VGuides()->Add("0");
  for (double scale : {1.0, 0.77, 1.33, 1.5, 2.35}) {
    SCOPED_TRACE(scale);
    form.SetScale(scale);
    form.ScrollBox->horizontalScrollBar()->setValue(0);
    form.ScrollBox->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    const QImage shot = form.grab().toImage();
    const QPoint zero = form.Workspace->mapTo(&form, QPoint(0, 0));
    // The guide at 0 lies on the workspace's first column (below the band, whose frame covers
    // it); the page's frame covers the first row.
    EXPECT_EQ(shot.pixel(zero.x(), zero.y() + 400), Rgb(GuideColor));
    EXPECT_NE(shot.pixel(zero.x() + 1, zero.y() + 400), Rgb(GuideColor));
    // The rulers' white scale begins on that column and row, the face colour before it.
    const QPoint top = form.TopRuler->mapTo(&form, QPoint(0, form.TopRuler->height() - 8));
    const QPoint left = form.LeftRuler->mapTo(&form, QPoint(form.LeftRuler->width() - 8, 0));
    EXPECT_EQ(shot.pixel(zero.x() - 1, top.y()), Rgb(clBtnFace));
    EXPECT_NE(shot.pixel(zero.x(), top.y()), Rgb(clBtnFace));
    EXPECT_EQ(shot.pixel(left.x(), zero.y() - 1), Rgb(clBtnFace));
    EXPECT_NE(shot.pixel(left.x(), zero.y()), Rgb(clBtnFace));
  }
}

TEST(ReportWorkspaceEndToEndTest, DeletingASubreportRenamesItsPagesTabAndKeepsThePageShown) {
  TTemplateOnDisk disk([](const std::string& file) {
    TvdxReport source(nullptr);
    auto* first = new TvdxReportPage(&source);
    first->SetName("Page1");
    auto* second = new TvdxReportPage(&source);
    second->SetName("Page2");
    auto* subreport = new TvdxSubreport(first);
    subreport->SetName("Subreport1");
    subreport->SetBounds(20, 20, 200, 40);
    subreport->SetPage(second);
    source.SaveToFile(file);
  });
  TDesignerDriver driver(disk.Report);
  TvdxDesignerForm& form = driver.Form();
  TWorkspaceUser user(form);
  const auto tabs = [&] {
    std::vector<std::string> texts;
    for (int i = 0; i < form.Tabs->count(); ++i)
      texts.push_back(QStringToAnsi(form.Tabs->tabText(i)));
    return texts;
  };
  const std::vector<std::string> before = tabs();
  ASSERT_EQ(before.back(), "Subreport1");
  const TvdxPage* shown = form.Page;
  user.Click(user.At("Subreport1", 100, 20));
  ASSERT_EQ(user.Selected(), std::vector<std::string>{"Subreport1"});
  user.Key(Qt::Key_Delete);
  EXPECT_EQ(user.Object("Subreport1"), nullptr);
  std::vector<std::string> after = before;
  after.back() = "Page2";
  EXPECT_EQ(tabs(), after);
  EXPECT_EQ(form.Page, shown);
}

TEST(Desktop, TheToolsLeaveAScreenshotWithRulersGuidesAndAHint) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "run by the desktop tests";
  const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR");
  ASSERT_NE(folder, nullptr);
  const std::string screenshot = std::string(folder) + "/designer-guides-desktop.png";
  UseAndCheck(screenshot);
  QImage shot(AnsiToQString(screenshot));
  ASSERT_FALSE(shot.isNull());
  EXPECT_GT(shot.width(), 600);
}

}  // namespace report_workspace_end_to_end_test
