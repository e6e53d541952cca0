// The object palette and the band menu in the designer window: the buttons each page kind shows,
// an object armed from its button and inserted by a click at its class's size or the units'
// default, a category's menu, bands from the band menu (placement, single bands, child chains)
// and a subreport that brings its own page.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "WorkspaceUser.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/vdxChBox.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDsgnIntf.h"
#include "support/DesignerDriver.h"

using namespace report;

namespace {

constexpr double Mm = 3.77953;

std::string CategoryButton(const std::string& category) {
  for (int i = 0; i < ObjectRegistry().Count(); ++i)
    if (!ObjectRegistry().GetItems(i).ClassRef &&
        ObjectRegistry().GetItems(i).CategoryName == category)
      return "ObjectB" + std::to_string(i);
  return "";
}

std::set<std::string> ShownButtons(const TvdxDesignerForm& form) {
  std::set<std::string> names;
  for (QAction* action : form.ObjectsTB1->actions())
    if (action->isVisible())
      names.insert(form.ObjectsTB1->widgetForAction(action)->objectName().toStdString());
  return names;
}

// A report page with a master data band at Top 60 and Height 22.67718, on a data page's report.
struct TPaletteReport {
  TPaletteReport() {
    AddDataAndPage(Report);
    Master = new TvdxMasterData(Report.FindObject("Page1"));
    Master->SetName("MasterData1");
    Master->SetBounds(0, 60, 700, 6 * Mm);
  }
  TvdxReport Report{nullptr};
  TvdxMasterData* Master = nullptr;
};

TEST(DesignerPaletteTest, EachPageKindShowsItsButtons) {
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  auto* dialog = new TvdxDialogPage(&report);
  dialog->SetName("Dialog1");
  auto* dotMatrix = new TvdxDMPPage(&report);
  dotMatrix->SetName("Page2");
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  const std::string tools[] = {"ObjectSelectB", "HandToolB",   "ZoomToolB",
                               "TextToolB",     "FormatToolB", "ObjectBandB"};
  const std::string memo = PaletteButtonOf(TvdxMemoView::StaticClass());
  const std::string picture = PaletteButtonOf(TvdxPictureView::StaticClass());
  const std::string subreport = PaletteButtonOf(TvdxSubreport::StaticClass());
  const std::string dmpMemo = PaletteButtonOf(TvdxDMPMemoView::StaticClass());
  const std::string draw = CategoryButton("Draw");
  const std::string other = CategoryButton("Other");
  ASSERT_FALSE(memo.empty() || draw.empty() || other.empty() || dmpMemo.empty());
  struct TCase {
    const char* Page;
    bool Tools;
    std::set<std::string> Shown, Hidden;
  };
  const TCase cases[] = {
      {"Page1", true, {memo, picture, subreport, draw}, {dmpMemo, other}},
      {"Page2", true, {subreport, dmpMemo}, {memo, picture, draw, other}},
      {"Data", false, {memo, draw}, {picture, subreport, dmpMemo, other}},
      {"Dialog1", false, {}, {memo, picture, subreport, draw, other}},
      {"", false, {}, {memo, picture, subreport, draw, dmpMemo, other}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Page);
    form.SetPage(*c.Page ? dynamic_cast<TvdxPage*>(report.FindObject(c.Page)) : nullptr);
    const std::set<std::string> shown = ShownButtons(form);
    for (const std::string& tool : tools) EXPECT_EQ(shown.count(tool) == 1, c.Tools) << tool;
    for (const std::string& name : c.Shown) EXPECT_EQ(shown.count(name), 1u) << name;
    for (const std::string& name : c.Hidden) EXPECT_EQ(shown.count(name), 0u) << name;
  }
  // The palette's look, for a person to check.
  if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR")) {
    form.SetPage(dynamic_cast<TvdxPage*>(report.FindObject("Page1")));
    form.ObjectsTB1->grab().save(QString(folder) + "/designer-palette.png");
  }
}

TEST(DesignerPaletteTest, AClickInsertsAtTheClassSizeOrTheUnitsDefault) {
  TPaletteReport fixture;
  TDesignerDriver driver(fixture.Report);
  TvdxDesignerForm& form = driver.Form();
  TWorkspaceUser user(form);
  struct TCase {
    TClass Class;
    double Width, Height;
    std::string Editor;
  };
  // A check box is 5 mm square of its own; a memo has no size and takes 2.5 by 0.5 cm.
  const TCase cases[] = {{TvdxCheckBoxView::StaticClass(), 5 * Mm, 5 * Mm, ""},
                         {TvdxMemoView::StaticClass(), 25 * Mm, 5 * Mm, "vdxMemoEditorForm"}};
  double left = 50;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class->ClassName());
    auto* button = driver.Find<QToolButton>(PaletteButtonOf(c.Class).c_str());
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(user.W.InsertClass, c.Class);
    // The new object's editor opens after insertion: the memo's dialog; a check box has none.
    std::string opened;
    if (!c.Editor.empty())
      WhenModalAppears([&](QWidget* dialog) {
        opened = dialog->objectName().toStdString();
        dialog->close();
      });
    user.Click(user.At("MasterData1", left, 2));
    QApplication::processEvents();
    EXPECT_EQ(opened, c.Editor);
    left += 150;
    TvdxComponent* object = form.SelectionList.at(0);
    ASSERT_EQ(object->ClassType(), c.Class);
    EXPECT_EQ(object->Parent(), fixture.Master);
    EXPECT_NEAR(object->Width(), c.Width, 1e-6);
    EXPECT_NEAR(object->Height(), c.Height, 1e-6);
    // Inserted: the insertion is disarmed and the select tool is down again.
    EXPECT_EQ(user.W.InsertState, 0);
    EXPECT_TRUE(driver.Find<QToolButton>("ObjectSelectB")->isChecked());
  }
}

TEST(DesignerPaletteTest, ToolButtonsSetTheWorkspaceToolAndDisarmTheInsertion) {
  TPaletteReport fixture;
  TDesignerDriver driver(fixture.Report);
  TvdxDesignerForm& form = driver.Form();
  QTest::mouseClick(driver.Find<QToolButton>(PaletteButtonOf(TvdxMemoView::StaticClass()).c_str()),
                    Qt::LeftButton);
  ASSERT_EQ(form.Workspace->InsertState, 1);
  const std::pair<const char*, uint8_t> tools[] = {{"HandToolB", ToolHand},
                                                   {"ZoomToolB", ToolZoom},
                                                   {"TextToolB", ToolText},
                                                   {"FormatToolB", ToolFormatPainter},
                                                   {"ObjectSelectB", ToolSelect}};
  for (const auto& [name, tool] : tools) {
    QTest::mouseClick(driver.Find<QToolButton>(name), Qt::LeftButton);
    EXPECT_EQ(form.Workspace->Tool, tool) << name;
    EXPECT_EQ(form.Workspace->InsertState, 0) << name;
  }
  // Off report pages the hand, zoom and text tools are not offered.
  form.SetPage(dynamic_cast<TvdxPage*>(fixture.Report.FindObject("Data")));
  for (const char* name : {"HandToolB", "ZoomToolB", "TextToolB"})
    EXPECT_FALSE(driver.Find<QToolButton>(name)->isEnabled()) << name;
  // No wizard asks for a button: Extra Tools and its View item stay hidden.
  EXPECT_FALSE(form.DockTop->findChild<QToolBar*>("ExtraToolsTB")->isVisible());
  EXPECT_FALSE(driver.Action("ExtraTBCmd")->isVisible());
}

TEST(DesignerPaletteTest, ALineStaysArmedAndADataPageMemoIsNotWysiwyg) {
  TPaletteReport fixture;
  TDesignerDriver driver(fixture.Report);
  TvdxDesignerForm& form = driver.Form();
  TWorkspaceUser user(form);
  form.SetInsertion(TvdxLineView::StaticClass(), 0);
  user.Drag(user.At("MasterData1", 20, 4), user.At("MasterData1", 120, 4));
  ASSERT_NE(dynamic_cast<TvdxLineView*>(form.SelectionList.at(0)), nullptr);
  EXPECT_EQ(user.W.InsertState, 1);
  EXPECT_EQ(user.W.InsertClass, TvdxLineView::StaticClass());

  form.SetPage(dynamic_cast<TvdxPage*>(fixture.Report.FindObject("Data")));
  form.SetInsertion(TvdxMemoView::StaticClass(), 0);
  user.W.InsertLeft = 40;
  user.W.InsertTop = 40;
  WhenModalAppears([](QWidget* memoEditor) { memoEditor->close(); });
  form.InsertObject();
  auto* memo = dynamic_cast<TvdxMemoView*>(form.SelectionList.at(0));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Parent()->Name(), "Data");
  EXPECT_FALSE(memo->Wysiwyg);
}

// A picture drawn from a band's top edge, the press in the band's caption strip, belongs to the
// band and starts at its top, not to the page over the band.
TEST(DesignerPaletteTest, AnObjectDrawnFromABandsTopEdgeBelongsToTheBand) {
  TPaletteReport fixture;
  TDesignerDriver driver(fixture.Report);
  TvdxDesignerForm& form = driver.Form();
  TWorkspaceUser user(form);
  form.SetInsertion(TvdxPictureView::StaticClass(), 0);
  // A new picture opens its editor.
  WhenModalAppears([](QWidget* editor) { editor->close(); });
  user.Drag(user.At("MasterData1", 20, -3), user.At("MasterData1", 120, 15));
  auto* picture = dynamic_cast<TvdxPictureView*>(form.SelectionList.at(0));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Parent(), fixture.Master);
  EXPECT_EQ(picture->Top(), 0);
}

TEST(DesignerPaletteTest, WithoutInsertingObjectsTheArmedObjectIsDropped) {
  TPaletteReport fixture;
  TvdxDesigner component(nullptr);
  component.Restrictions = {drDontInsertObject};
  TDesignerDriver driver(fixture.Report);
  TvdxDesignerForm& form = driver.Form();
  TWorkspaceUser user(form);
  QTest::mouseClick(driver.Find<QToolButton>(PaletteButtonOf(TvdxMemoView::StaticClass()).c_str()),
                    Qt::LeftButton);
  user.Click(user.At("MasterData1", 40, 2));
  EXPECT_EQ(form.Report->FindObject("Memo1"), nullptr);
  EXPECT_EQ(user.W.InsertState, 0);
  EXPECT_TRUE(driver.Find<QToolButton>("ObjectSelectB")->isChecked());
}

TEST(DesignerPaletteTest, ACategoryButtonOffersItsObjectsInItsMenu) {
  TPaletteReport fixture;
  TDesignerDriver driver(fixture.Report);
  TvdxDesignerForm& form = driver.Form();
  QTest::mouseClick(driver.Find<QToolButton>(CategoryButton("Draw").c_str()), Qt::LeftButton);
  const QList<QAction*> items = form.ObjectsPopup->actions();
  ASSERT_EQ(items.size(), 10);
  EXPECT_EQ(items[0]->text(), "Line object");
  EXPECT_EQ(items[1]->text(), "Diagonal line");
  EXPECT_EQ(items[7]->text(), "Ellipse");
  form.ObjectsPopup->close();
  items[7]->trigger();
  EXPECT_EQ(form.Workspace->InsertClass, TvdxShapeView::StaticClass());
  EXPECT_EQ(form.Workspace->InsertFlags, 2);
}

TEST(DesignerPaletteTest, FreeBandPlacementPutsTheNewBandUnderTheLowestOnTheGrid) {
  TPaletteReport fixture;
  TDesignerDriver driver(fixture.Report);
  TvdxDesignerForm& form = driver.Form();
  // Placement only: no band dialog after each insertion.
  form.Settings.EditAfterInsert = false;
  ASSERT_NEAR(form.Workspace->GridY, Mm, 1e-9);
  ASSERT_NEAR(form.Workspace->BandCaptionHeight, 5 * Mm, 1e-9);
  form.Workspace->FreeBandsPlacement = true;
  const double bottom = fixture.Master->Top() + fixture.Master->Height();
  driver.Find<QAction>("DetailDataMI")->trigger();
  auto* detail = dynamic_cast<TvdxDetailData*>(form.SelectionList.at(0));
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->Name(), "DetailData1");
  // Round((bottom + 18.89765 + 4) / 3.77953) steps of the grid, 6 mm high.
  EXPECT_NEAR(detail->Top(), std::round((bottom + 5 * Mm + 4) / Mm) * Mm, 1e-8);
  EXPECT_NEAR(detail->Height(), 6 * Mm, 1e-9);

  // Without it the workspace stacks the band it was given at 10000 last.
  form.Workspace->FreeBandsPlacement = false;
  driver.Find<QAction>("FooterMI")->trigger();
  auto* footer = dynamic_cast<TvdxFooter*>(form.SelectionList.at(0));
  ASSERT_NE(footer, nullptr);
  EXPECT_LT(footer->Top(), 1000);
  EXPECT_GT(footer->Top(), fixture.Master->Top());
  // A vertical band takes the size as its Left and Width.
  driver.Find<QAction>("MasterDataMI1")->trigger();
  auto* vertical = dynamic_cast<TvdxMasterData*>(form.SelectionList.at(0));
  ASSERT_TRUE(vertical && vertical->Vertical);
  EXPECT_NEAR(vertical->Width(), 6 * Mm, 1e-9);
}

// A new group header goes just above the data band it groups, the selected one or else the
// page's first, whether the workspace stacks the bands or they are placed freely (where the bands
// from the grouped one down make room); none of the bands overlaps another.
TEST(DesignerPaletteTest, ANewGroupHeaderGoesAboveTheDataBandItGroups) {
  const struct {
    bool Free;
    bool DetailSelected;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    const std::string name = std::string(c.Free ? "free" : "stacked") +
                             (c.DetailSelected ? ", detail selected" : ", none selected");
    TPaletteReport fixture;
    TvdxComponent* page = fixture.Report.FindObject("Page1");
    auto* title = new TvdxReportTitle(page);
    title->SetName("ReportTitle1");
    title->SetBounds(0, 20, 700, 30);
    auto* detail = new TvdxDetailData(page);
    detail->SetName("DetailData1");
    detail->SetBounds(0, 120, 700, 6 * Mm);
    TDesignerDriver driver(fixture.Report);
    TvdxDesignerForm& form = driver.Form();
    form.Settings.EditAfterInsert = false;
    form.Workspace->FreeBandsPlacement = c.Free;
    if (c.DetailSelected) form.SelectionList.assign(1, detail);
    driver.Find<QAction>("GroupHeaderMI")->trigger();
    auto* header = dynamic_cast<TvdxGroupHeader*>(form.SelectionList.at(0));
    ASSERT_NE(header, nullptr) << name;
    const std::vector<TvdxBand*> expected =
        c.DetailSelected ? std::vector<TvdxBand*>{title, fixture.Master, header, detail}
                         : std::vector<TvdxBand*>{title, header, fixture.Master, detail};
    for (size_t i = 1; i < expected.size(); ++i)
      EXPECT_LE(expected[i - 1]->Top() + expected[i - 1]->Height(), expected[i]->Top())
          << name << ": " << expected[i - 1]->Name() << " before " << expected[i]->Name();
  }
}

TEST(DesignerPaletteTest, TheBandMenuOffersASecondGroupHeaderButNoSecondTitle) {
  TPaletteReport fixture;
  TDesignerDriver driver(fixture.Report);
  TvdxDesignerForm& form = driver.Form();
  // The menu's offers only: no group dialog after each insertion.
  form.Settings.EditAfterInsert = false;
  const auto open = [&] {
    QTest::mouseClick(driver.Find<QToolButton>("ObjectBandB"), Qt::LeftButton);
    EXPECT_TRUE(form.BandsPopup->isVisible());
    form.BandsPopup->close();
  };
  open();
  EXPECT_TRUE(driver.Find<QAction>("ReportTitleMI")->isEnabled());
  driver.Find<QAction>("ReportTitleMI")->trigger();
  driver.Find<QAction>("GroupHeaderMI")->trigger();
  open();
  EXPECT_FALSE(driver.Find<QAction>("ReportTitleMI")->isEnabled());
  EXPECT_TRUE(driver.Find<QAction>("ReportSummaryMI")->isEnabled());
  ASSERT_TRUE(driver.Find<QAction>("GroupHeaderMI")->isEnabled());
  driver.Find<QAction>("GroupHeaderMI")->trigger();
  EXPECT_NE(form.Report->FindObject("GroupHeader2"), nullptr);
}

TEST(DesignerPaletteTest, AChildBandGoesIntoTheSelectedBandsChain) {
  TPaletteReport fixture;
  auto* child = new TvdxChild(fixture.Report.FindObject("Page1"));
  child->SetName("Child1");
  fixture.Master->SetChild(child);
  TDesignerDriver driver(fixture.Report);
  TvdxDesignerForm& form = driver.Form();
  form.SelectionList.assign(1, fixture.Master);
  form.AddChildBandClick();
  auto* added = dynamic_cast<TvdxChild*>(form.Report->FindObject("Child2"));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(fixture.Master->Child(), added);
  EXPECT_EQ(added->Child(), child);
  EXPECT_EQ(form.SelectionList.at(0), added);
}

TEST(DesignerPaletteTest, ASubreportAddsAPageAndShowsIt) {
  TPaletteReport fixture;
  TDesignerDriver driver(fixture.Report);
  TvdxDesignerForm& form = driver.Form();
  TWorkspaceUser user(form);
  QTest::mouseClick(driver.Find<QToolButton>(PaletteButtonOf(TvdxSubreport::StaticClass()).c_str()),
                    Qt::LeftButton);
  user.Click(user.At("MasterData1", 40, 2));
  auto* subreport = dynamic_cast<TvdxSubreport*>(form.Report->FindObject("Subreport1"));
  ASSERT_NE(subreport, nullptr);
  EXPECT_EQ(TDesignerDriver::PageNames(*form.Report),
            (std::vector<std::string>{"Data", "Page1", "Page2"}));
  ASSERT_NE(form.Page, nullptr);
  EXPECT_EQ(form.Page->Name(), "Page2");
  EXPECT_EQ(subreport->Page(), form.Page);
  EXPECT_EQ(form.Tabs->tabText(form.Tabs->currentIndex()), "Subreport1");
}

TEST(DesignerPaletteTest, ThePreviewDesignerHasNoBandButton) {
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  TDesignerDriver driver(report, true);
  EXPECT_FALSE(driver.Find<QToolButton>("ObjectBandB")->isEnabled());
}

}  // namespace
