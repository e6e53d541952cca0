// Dock sites, their splitter grips, tool-bar panels and the layout store offscreen: tool bars,
// dock sites and forms kept in an INI file and brought back (floating, docked elsewhere,
// collapsed), and what unreadable values leave as it was.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <memory>
#include <string>

#include "GuiTestSupport.h"
#include "platform/rtl/IniFiles.h"
#include "report/engine/gui/vdxDock.h"
#include "report/model/vdxInterfaces.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

// The designer window as the layout store meets it: a window that is also the report's designer.
class TDesignerWindow : public QWidget, public TvdxCustomDesigner {
public:
  TDesignerWindow() : TvdxCustomDesigner(nullptr, false) { setObjectName("vdxDesignerForm"); }
  TStrings* GetScriptLines() override { return nullptr; }
  std::string EditExpression(const std::string& expr) override { return expr; }
  void LockSelection() override {}
  void ReloadPages(int) override {}
  void ReloadReport() override {}
  void UpdateDataTree() override {}
  void RepaintWorkspace() override {}
  void SetMDIChild() override {}
  void ShowModal() override {}
  void Show() override {}
  void StartUp() override {}
};

TEST(TBPanelTest, KeepsItsSizeInAToolBarAndPaintsTheButtonFace) {
  QMainWindow window;
  auto* toolbar = window.addToolBar("ToolBar");
  auto* panel = new TvdxTBPanel;
  EXPECT_EQ(panel->size(), QSize(8, 8));
  panel->resize(56, 23);
  toolbar->addWidget(panel);
  window.show();
  ASSERT_TRUE(WaitExposed(&window));
  EXPECT_EQ(panel->size(), QSize(56, 23));
  const QImage image = panel->grab().toImage();
  EXPECT_EQ(image.pixelColor(28, 11), panel->palette().color(QPalette::Button));
}

// A designer-like window: a left dock site beside the work area, two tool windows of its own
// and an inner main window that can take tool bars.
class DockTest : public ::testing::Test {
protected:
  DockTest() : Ini(Scratch.Path + "layout.ini") {
    Window.setObjectName("vdxDesignerForm");
    Window.resize(800, 600);
    auto* central = new QWidget(&Window);
    Row = new QHBoxLayout(central);
    Row->setContentsMargins(0, 0, 0, 0);
    Row->setSpacing(0);
    Site = NewSite(central);
    Inner = new QMainWindow(central);
    Inner->setWindowFlags(Qt::Widget);  // a main window is a window of its own otherwise
    Inner->setObjectName("InnerBar");
    Inner->setCentralWidget(new QWidget(Inner));
    Row->addWidget(Inner, 1);
    Window.setCentralWidget(central);
    Toolbar = Window.addToolBar("Objects");
    Toolbar->setObjectName("ObjectsTB");
    Toolbar->addAction("New");
    Inspector = NewToolWindow("vdxObjectInspector");
    Tree = NewToolWindow("vdxReportTree");
    Window.show();
    EXPECT_TRUE(WaitExposed(&Window));
  }

  TvdxDockSite* NewSite(QWidget* parent) {
    auto* site = new TvdxDockSite(parent);
    site->setObjectName("LeftSite");
    site->DesignerForm = &Window;
    Row->insertWidget(0, site);
    return site;
  }
  QWidget* NewToolWindow(const char* name) {
    auto* tool = new QWidget(&Window, Qt::Tool);
    tool->setObjectName(name);
    tool->resize(180, 200);
    return tool;
  }
  void Dock(QWidget* tool) {
    ASSERT_TRUE(Site->DockOver(tool));
    ASSERT_TRUE(Site->DockDrop(tool));
  }
  void ClickGrip() {
    QApplication::processEvents();
    TDockSplitter* splitter = Site->SiteSplitter;
    QTest::mouseClick(splitter, Qt::LeftButton, {}, splitter->GripRect().center());
  }

  TScratchFolder Scratch;
  TIniFile Ini;
  QMainWindow Window;
  QHBoxLayout* Row;
  TvdxDockSite* Site;
  QMainWindow* Inner;
  QToolBar* Toolbar;
  QWidget* Inspector;
  QWidget* Tree;
};

TEST_F(DockTest, SiteTakesToolWindowsOfItsDesignerAndHidesItsSplitterWhenEmpty) {
  EXPECT_TRUE(Site->SiteSplitter->isHidden());
  Dock(Inspector);
  EXPECT_EQ(Site->SizeAcross(), 180);
  Dock(Tree);
  EXPECT_EQ(Site->DockClientCount(), 2);
  EXPECT_FALSE(Site->SiteSplitter->isHidden());
  // The splitter sits right of the left site.
  Row->activate();
  EXPECT_EQ(Site->SiteSplitter->geometry().left(), Site->geometry().right() + 1);
  EXPECT_EQ(Site->SiteSplitter->width(), 6);

  QWidget foreign;
  foreign.setObjectName("vdxOtherForm");
  auto* stranger = new QWidget(&foreign, Qt::Tool);
  EXPECT_FALSE(Site->DockOver(stranger));
  EXPECT_FALSE(Site->DockDrop(stranger));
  EXPECT_FALSE(Site->DoUnDock(Tree, stranger));
  EXPECT_EQ(Site->DockClientCount(), 2);

  ASSERT_TRUE(Site->DoUnDock(Inspector, nullptr));
  ASSERT_TRUE(Site->DoUnDock(Tree, nullptr));
  EXPECT_TRUE(Tree->isWindow());
  EXPECT_TRUE(Site->SiteSplitter->isHidden());
  EXPECT_EQ(Site->SizeAcross(), 0);
}

TEST_F(DockTest, SplitterDragResizesAndTwoGripClicksRestoreTheSite) {
  Dock(Inspector);
  Site->SetSizeAcross(150);
  QApplication::processEvents();
  TDockSplitter* splitter = Site->SiteSplitter;
  EXPECT_EQ(splitter->CursorAt(splitter->GripRect().center()), Qt::PointingHandCursor);
  EXPECT_EQ(splitter->CursorAt({2, splitter->height() / 2 + 20}), Qt::SplitHCursor);
  EXPECT_EQ(splitter->CursorAt({2, splitter->height() / 2 + 19}), Qt::PointingHandCursor);

  const QPoint away(3, 10);
  QTest::mousePress(splitter, Qt::LeftButton, {}, away);
  QTest::mouseMove(splitter, away + QPoint(30, 0));
  QTest::mouseRelease(splitter, Qt::LeftButton, {}, away + QPoint(30, 0));
  EXPECT_EQ(Site->SizeAcross(), 180);

  // The grip: seven raised dots three pixels apart on 0xC0D0D0 in the middle of the bar.
  const QImage image = splitter->grab().toImage();
  const int middle = splitter->height() / 2;
  EXPECT_EQ(image.pixel(0, middle) & 0xFFFFFF, 0xC0D0D0u);
  EXPECT_EQ(image.pixel(2, middle - 9) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixel(3, middle - 9) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(image.pixel(3, middle - 8) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(image.pixel(2, middle + 9) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixel(2, middle + 12) & 0xFFFFFF, 0xC0D0D0u);

  ClickGrip();
  EXPECT_EQ(Site->SizeAcross(), 0);
  EXPECT_EQ(Site->ExpandedSize, 180);
  ClickGrip();
  EXPECT_EQ(Site->SizeAcross(), 180);
}

TEST_F(DockTest, SiteLayoutRoundTripsAndACollapsedSiteReloadsCollapsed) {
  Dock(Inspector);
  Dock(Tree);
  Site->SetSizeAcross(150);
  ClickGrip();
  SaveDockSiteState(Ini, Site);
  EXPECT_EQ(Ini.ReadInteger("Dock4.LeftSite", "Width", -1), 0);
  EXPECT_EQ(Ini.ReadInteger("Dock4.LeftSite", "Size", -1), 150);

  // A new site, as the designer makes it at its next start.
  ASSERT_TRUE(Site->DoUnDock(Inspector, nullptr));
  ASSERT_TRUE(Site->DoUnDock(Tree, nullptr));
  delete Site;
  Site = NewSite(Window.centralWidget());
  RestoreDockSiteState(Ini, Site);
  ASSERT_EQ(Site->DockClientCount(), 2);
  EXPECT_EQ(Site->DockClient(0), Inspector);
  EXPECT_EQ(Site->DockClient(1), Tree);
  EXPECT_EQ(Site->SizeAcross(), 0);
  EXPECT_EQ(Site->ExpandedSize, 150);
  ClickGrip();
  EXPECT_EQ(Site->SizeAcross(), 150);

  // Values that are no numbers, and a "Data" that is odd, not hexadecimal or no layout, leave
  // the site as it is; a missing "Size" is 100.
  for (const char* data : {"ABC", "4G4B", "6E616D65", ""}) {
    Ini.EraseSection("Dock4.LeftSite");
    Ini.WriteString("Dock4.LeftSite", "Data", data);
    Ini.WriteString("Dock4.LeftSite", "Width", "wide");
    RestoreDockSiteState(Ini, Site);
    EXPECT_EQ(Site->DockClientCount(), 2) << data;
    EXPECT_EQ(Site->SizeAcross(), 150) << data;
    EXPECT_EQ(Site->ExpandedSize, 100) << data;
  }
}

TEST_F(DockTest, LayoutsDockWhatTheirNamesFindInTheirOrderAndNoLayoutChangesNothing) {
  Dock(Inspector);
  Dock(Tree);
  const struct {
    const char* Layout;
    QWidget* First;
  } cases[] = {
      {"vdxReportTree\t120\nvdxObjectInspector\t200\n", Tree},
      // A name is found within the designer's names; one that finds nothing is passed over.
      {"ObjectInsp\t90\nvdxMissing\t40", Inspector},
      // No layout: a line without a tab, without a name, with a size that is no whole number.
      {"vdxReportTree\n", Inspector},
      {"\t10\n", Inspector},
      {"vdxReportTree\t-5\n", Inspector},
      {"vdxReportTree\t12px\n", Inspector},
      {"vdxReportTree\t99999999999\n", Inspector},
      {"vdxReportTree\t\n", Inspector},
  };
  for (const auto& c : cases) {
    Site->LoadLayout(c.Layout);
    ASSERT_EQ(Site->DockClientCount(), 2) << c.Layout;
    EXPECT_EQ(Site->DockClient(0), c.First) << c.Layout;
  }
  // What a site saves it loads again.
  const std::string saved = Site->SaveLayout();
  EXPECT_EQ(saved.substr(0, saved.find('\t')), "vdxObjectInspector");
  Site->LoadLayout("vdxReportTree\t50\n");
  Site->LoadLayout(saved);
  EXPECT_EQ(Site->SaveLayout(), saved);
}

TEST_F(DockTest, ToolBarsFloatOrDockWhereTheStoreSays) {
  SaveToolbarState(Ini, Toolbar);
  EXPECT_FALSE(Ini.ReadBool("ToolBar4.ObjectsTB", "Float", true));
  EXPECT_TRUE(Ini.ReadBool("ToolBar4.ObjectsTB", "Visible", false));
  EXPECT_EQ(Ini.ReadString("ToolBar4.ObjectsTB", "Dock4", ""), "vdxDesignerForm");
  EXPECT_EQ(Ini.ReadInteger("ToolBar4.ObjectsTB", "Width", 0), Toolbar->width());

  // Floating at a place of the store's; saved floating, it writes its window's place and no
  // "Dock4", so the main window it came from stays there.
  Ini.WriteBool("ToolBar4.ObjectsTB", "Float", true);
  Ini.WriteInteger("ToolBar4.ObjectsTB", "Left", 300);
  Ini.WriteInteger("ToolBar4.ObjectsTB", "Top", 200);
  RestoreToolbarState(Ini, Toolbar);
  EXPECT_TRUE(Toolbar->isFloating());
  EXPECT_TRUE(Toolbar->isVisible());
  EXPECT_EQ(Toolbar->pos(), QPoint(300, 200));
  Ini.WriteString("ToolBar4.ObjectsTB", "Dock4", "InnerBar");
  Toolbar->move(310, 220);
  SaveToolbarState(Ini, Toolbar);
  EXPECT_TRUE(Ini.ReadBool("ToolBar4.ObjectsTB", "Float", false));
  EXPECT_EQ(Ini.ReadInteger("ToolBar4.ObjectsTB", "Left", 0), 310);
  EXPECT_EQ(Ini.ReadString("ToolBar4.ObjectsTB", "Dock4", ""), "InnerBar");

  // Docked into the main window "Dock4" names, hidden as stored; unreadable numbers keep the
  // tool bar's own.
  Ini.WriteBool("ToolBar4.ObjectsTB", "Float", false);
  Ini.WriteBool("ToolBar4.ObjectsTB", "Visible", false);
  Ini.WriteString("ToolBar4.ObjectsTB", "Width", "x");
  RestoreToolbarState(Ini, Toolbar);
  EXPECT_FALSE(Toolbar->isFloating());
  EXPECT_EQ(Toolbar->parentWidget(), Inner);
  EXPECT_FALSE(Toolbar->isVisible());

  // A name that finds nothing leaves it where it is.
  Ini.WriteString("ToolBar4.ObjectsTB", "Dock4", "NoSuchBar");
  RestoreToolbarState(Ini, Toolbar);
  EXPECT_EQ(Toolbar->parentWidget(), Inner);
}

TEST_F(DockTest, FormsKeepTheirBoundsAndTheSiteThatHostsThem) {
  Dock(Inspector);
  SaveFormState(Ini, Inspector);
  SaveFormState(Ini, Tree);
  EXPECT_EQ(Ini.ReadString("Form4.TvdxObjectInspector", "Dock4", "?"), "LeftSite");
  EXPECT_EQ(Ini.ReadString("Form4.TvdxReportTree", "Dock4", "?"), "");
  EXPECT_FALSE(Ini.ReadBool("Form4.TvdxReportTree", "Visible", true));

  ASSERT_TRUE(Site->DoUnDock(Inspector, nullptr));
  RestoreFormState(Ini, Inspector);
  EXPECT_EQ(Site->DockClientCount(), 1);
  EXPECT_EQ(Site->DockClient(0), Inspector);
  EXPECT_TRUE(Inspector->isVisible());

  // An empty "Dock4" leaves the form undocked; its bounds come back, unreadable ones stay.
  Ini.WriteInteger("Form4.TvdxReportTree", "Left", 40);
  Ini.WriteInteger("Form4.TvdxReportTree", "Top", 50);
  Ini.WriteString("Form4.TvdxReportTree", "Width", "broad");
  Ini.WriteBool("Form4.TvdxReportTree", "Visible", true);
  RestoreFormState(Ini, Tree);
  EXPECT_TRUE(Tree->isWindow());
  EXPECT_EQ(Site->DockClientCount(), 1);
  EXPECT_EQ(Tree->geometry(), QRect(40, 50, 180, 200));
  EXPECT_TRUE(Tree->isVisible());

  // A path through the designer's name finds the site too.
  Ini.WriteString("Form4.TvdxReportTree", "Dock4", "vdxDesignerForm.LeftSite");
  RestoreFormState(Ini, Tree);
  EXPECT_EQ(Site->DockClientCount(), 2);

  // The designer window's bounds come back, its visibility is its own.
  TDesignerWindow designer;
  Ini.WriteString("Form4.TvdxDesignerForm", "Left", "60");
  Ini.WriteBool("Form4.TvdxDesignerForm", "Visible", true);
  RestoreFormState(Ini, &designer);
  EXPECT_EQ(designer.x(), 60);
  EXPECT_FALSE(designer.isVisible());
}

// A window saved maximised comes back maximised and, taken out of that state, at the bounds it
// had before it was maximised; a store written before those bounds were kept (the maximised
// window's own bounds only) gives the window's own size, centred within the screen's free area.
TEST(FormStateTest, AMaximisedWindowComesBackToItsNormalBounds) {
  TScratchFolder scratch;
  TIniFile ini(scratch.Path + "layout.ini");
  const QRect normal(120, 90, 640, 420);
  {
    QWidget window;
    window.setObjectName("vdxPreviewForm");
    window.setGeometry(normal);
    window.showMaximized();
    ASSERT_TRUE(PumpUntil([&] { return window.isMaximized(); }));
    SaveFormState(ini, &window);
  }
  EXPECT_TRUE(ini.ReadBool("Form4.TvdxPreviewForm", "Maximized", false));

  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize own(700, 500);
  struct TCase {
    const char* Store;
    QRect Normal;
  };
  const TCase cases[] = {
      {"saved", normal},
      {"older",
       QRect(QPoint(), own).translated(available.center() - QRect(QPoint(), own).center())},
  };
  for (const TCase& c : cases) {
    if (std::string(c.Store) == "older")
      for (const char* key : {"NormalLeft", "NormalTop", "NormalWidth", "NormalHeight"})
        ini.DeleteKey("Form4.TvdxPreviewForm", key);
    QWidget window;
    window.setObjectName("vdxPreviewForm");
    window.resize(own);
    RestoreFormState(ini, &window);
    ASSERT_TRUE(PumpUntil([&] { return window.isVisible() && window.isMaximized(); })) << c.Store;
    window.setWindowState(Qt::WindowNoState);
    ASSERT_TRUE(PumpUntil([&] { return !window.isMaximized(); })) << c.Store;
    QApplication::processEvents();
    EXPECT_EQ(window.geometry(), c.Normal) << c.Store;
    EXPECT_TRUE(available.contains(window.geometry())) << c.Store;
  }
}

}  // namespace
