// The designer window among other windows: floating tool windows and tool bars belong to it and
// come up above it when it becomes active, and its status bar keeps room for its texts at any
// screen resolution (the high-resolution case runs again with larger texts, see CMakeLists.txt);
// minimised while modal, it takes the program's windows down with it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "GuiTestSupport.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/engine/gui/vdxDock.h"
#include "report/model/vdxReport.h"
#include "support/DesignerDriver.h"

using namespace report;

namespace {

// The inspector taken out of its dock site and the Text tool bar floating, both over the
// designer's top left corner.
std::vector<QWidget*> FloatTools(TvdxDesignerForm& form) {
  form.LeftDockSite2->DoUnDock(form.ObjectInspector, nullptr);
  auto* text = form.DockTop->findChild<QToolBar*>("TextTB");
  text->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  const QPoint corner = form.geometry().topLeft();
  form.ObjectInspector->setGeometry(QRect(corner + QPoint(40, 80), QSize(160, 200)));
  text->setGeometry(QRect(corner + QPoint(260, 80), QSize(200, 27)));
  for (QWidget* tool : {form.ObjectInspector, static_cast<QWidget*>(text)}) tool->show();
  return {form.ObjectInspector, text};
}

TEST(DesignerWindowTest, FloatingToolWindowsAndToolBarsBelongToTheDesigner) {
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  for (QWidget* tool : FloatTools(form)) {
    ASSERT_TRUE(tool->isWindow()) << tool->objectName().toStdString();
    ASSERT_NE(tool->windowHandle(), nullptr);
    EXPECT_EQ(tool->windowHandle()->transientParent(), form.windowHandle())
        << tool->objectName().toStdString();
  }
}

// The designer opened modally and minimised takes the program's other windows down with it and
// brings them back restored; one shown alone leaves them.
TEST(DesignerWindowTest, MinimisingTheModalDesignerTakesTheProgramDownAndBack) {
  for (const bool modal : {true, false}) {
    QWidget other;
    other.setWindowTitle("Other");
    other.show();
    ASSERT_TRUE(WaitExposed(&other));
    TvdxReport report(nullptr);
    AddDataAndPage(report);
    bool shownWhileDown = true;
    // The window's state changes as it is asked to, the others' with it.
    const auto minimiseAndRestore = [&](TvdxDesignerForm& form) {
      form.showMinimized();
      QApplication::processEvents();
      shownWhileDown = other.isVisible();
      form.showNormal();
      QApplication::processEvents();
    };
    if (modal) {
      DesignModally(report, minimiseAndRestore);
    } else {
      TDesignerDriver driver(report);
      minimiseAndRestore(driver.Form());
    }
    EXPECT_EQ(shownWhileDown, !modal) << (modal ? "modal" : "alone");
    EXPECT_TRUE(other.isVisible()) << (modal ? "modal" : "alone");
  }
}

// Only a window manager stacks windows: the screen shows the tool windows' colour where they lie
// over the designer, after the designer was raised and activated.
TEST(Desktop, FloatingToolWindowsStayAboveTheActiveDesigner) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "run by the desktop tests";
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  form.showNormal();
  form.setGeometry(100, 100, 900, 560);
  const std::vector<QWidget*> tools = FloatTools(form);
  for (QWidget* tool : tools) ASSERT_TRUE(WaitExposed(tool));
  for (int round = 0; round < 2; ++round) {
    const QImage screen =
        ScreenWithDesignerActive(form, "designer-tool-windows.png", [&](const QImage& shown) {
          return std::all_of(tools.begin(), tools.end(),
                             [&](QWidget* tool) { return ShownShare(tool, shown) > 0.9; });
        });
    ASSERT_FALSE(screen.isNull());
    for (QWidget* tool : tools) {
      ASSERT_TRUE(form.frameGeometry().contains(tool->geometry()));
      EXPECT_GT(ShownShare(tool, screen), 0.9)
          << tool->objectName().toStdString() << " round " << round;
    }
  }
}

// Run at the screen's own resolution and again with texts at 144 dots per inch.
TEST(HighDpi, StatusBarAndScaleBoxKeepRoomForTheirTexts) {
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  const bool high = form.logicalDpiY() > 96;
  if (std::getenv("QUELVIMO_HIGH_DPI")) {
    ASSERT_TRUE(high) << form.logicalDpiY();
  }
  // The units' name shows whole.
  EXPECT_GE(form.StatusPanel0->width(), 100);
  EXPECT_GE(form.StatusPanel0->contentsRect().width(),
            form.StatusPanel0->fontMetrics().horizontalAdvance(form.StatusPanel0->text()));
  EXPECT_EQ(form.StatusPanel1->width(), 280);
  if (high) {
    EXPECT_EQ(form.statusBar()->height(), 24);
    EXPECT_EQ(form.ScaleCB->font().pixelSize(), 11);
  } else {
    EXPECT_EQ(form.ScaleCB->font().pixelSize(), QApplication::font().pixelSize());
  }
  EXPECT_GE(form.statusBar()->height(), form.StatusPanel0->fontMetrics().height());
  if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR"))
    form.grab().save(QString(folder) + (high ? "/designer-high-dpi.png" : "/designer-96-dpi.png"));
}

}  // namespace
