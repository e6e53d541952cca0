// A template edited from end to end as a user does: the designer opened modally by the report,
// tab 3 dragged onto tab 2, New Page clicked twice, Ctrl+Z, Ctrl+wheel, Ctrl+S and closing; the
// saved template has the new page order and one added page, and the status bar draws its two
// pictures where they belong. On the private desktop the same run leaves a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cstdlib>

#include "GuiTestSupport.h"
#include "platform/gui/QtBridge.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "support/DesignerDriver.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

// Whether the panel shows picture index of the main button list with its left edge at x.
bool ShowsPicture(QWidget* panel, int index, int x) {
  const QImage shown = panel->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage picture = ImageListPixmap(GlobalResources().MainButtonImages(), index)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
  const int top = (panel->height() - 16) / 2;
  int compared = 0;
  for (int py = 0; py < picture.height(); ++py)
    for (int px = 0; px < picture.width(); ++px) {
      const QRgb pixel = picture.pixel(px, py);
      if (qAlpha(pixel) != 255) continue;
      if (shown.pixel(x + px, top + py) != pixel) return false;
      ++compared;
    }
  return compared > 20;
}

void Wheel(QWidget* target, int delta) {
  QWheelEvent event(QPointF(30, 30), target->mapToGlobal(QPointF(30, 30)), QPoint(),
                    QPoint(0, delta), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

struct TEndToEnd {
  bool PositionPicture = false;
  bool SizePicture = false;
  double Scale = 0;
  std::vector<std::string> SavedPages;
  bool SavedMemo = false;
};

TEndToEnd EditTemplate(const std::string& screenshot) {
  TScratchFolder scratch;
  const std::string file = scratch.Path + "pedido.vd3";
  {
    TvdxReport source(nullptr);
    auto* data = new TvdxDataPage(&source);
    data->SetName("Data");
    for (const char* name : {"Page1", "Page2"}) {
      auto* page = new TvdxReportPage(&source);
      page->SetName(name);
    }
    auto* memo = new TvdxMemoView(source.GetPages(2));
    memo->SetName("Memo1");
    memo->SetText(u"Pedido [Numero]");
    source.SaveToFile(file);
  }
  TvdxReport report(nullptr);
  report.IniFile = scratch.Path + "designer.ini";
  report.LoadFromFile(file);
  TEndToEnd result;
  DesignModally(report, [&](TvdxDesignerForm& form) {
    QTabBar* tabs = form.Tabs;
    QTest::mousePress(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
    QTest::mouseMove(tabs, tabs->tabRect(2).center());
    QTest::mouseRelease(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    auto* newPage = form.findChild<QToolButton*>("NewPageB");
    QTest::mouseClick(newPage, Qt::LeftButton);
    QTest::mouseClick(newPage, Qt::LeftButton);
    form.ScrollBox->setFocus();
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    Wheel(form.ScrollBox->viewport(), 240);
    result.Scale = form.Scale();

    form.SelectionList.assign(1, report.FindObject("Memo1"));
    form.NotifyPosition(37.7953, 18.89765, 94.48825, 18.89765);
    QApplication::processEvents();
    result.PositionPicture = ShowsPicture(form.StatusPanel1, 62, 2);
    result.SizePicture = ShowsPicture(form.StatusPanel1, 63, 110);
    if (!screenshot.empty()) {
      QApplication::processEvents();
      form.grab().save(AnsiToQString(screenshot));
    }
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    form.close();
  });
  const std::unique_ptr<TvdxReport> saved = TDesignerDriver::Reload(file);
  result.SavedPages = TDesignerDriver::PageNames(*saved);
  result.SavedMemo = saved->FindObject("Memo1") != nullptr;
  return result;
}

void ExpectEdited(const TEndToEnd& result) {
  EXPECT_EQ(result.SavedPages, (std::vector<std::string>{"Data", "Page2", "Page1", "Page3"}));
  EXPECT_TRUE(result.SavedMemo);
  EXPECT_DOUBLE_EQ(result.Scale, 1.1);
  EXPECT_TRUE(result.PositionPicture);
  EXPECT_TRUE(result.SizePicture);
}

TEST(DesignerEndToEndTest, DraggedTabsNewPagesUndoZoomAndSaveReachTheFile) {
  ExpectEdited(EditTemplate(""));
}

TEST(Desktop, DesignerEditsATemplateAndLeavesAScreenshot) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "run by the desktop tests";
  const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR");
  ASSERT_NE(folder, nullptr);
  const std::string screenshot = std::string(folder) + "/designer-desktop.png";
  ExpectEdited(EditTemplate(screenshot));
  QImage shot(AnsiToQString(screenshot));
  ASSERT_FALSE(shot.isNull());
  EXPECT_GT(shot.width(), 600);
}

}  // namespace
