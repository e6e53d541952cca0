// The designer window's formatting toolbars and alignment palette driven through their widgets:
// a button changes the selected memo and the memo inserted next, the style box and the font
// boxes, typed sizes that are no number, the palette's commands, fitting to the grid and a
// dot-matrix page; Save, Undo and Ctrl+S right after a change from the toolbar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/GraphicsObjects.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerFormatBars.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/model/gui/vdxCtrls.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxStyles.h"
#include "support/DesignerDriver.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

// Page1 with a band and three memos at 10, 20 and 100 pixels; a style "Title" of 20 points.
struct TFormatWindow {
  TFormatWindow() {
    AddDataAndPage(Report);
    auto* page = static_cast<TvdxReportPage*>(Report.FindObject("Page1"));
    auto* band = new TvdxMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 40, 718, 60);
    int i = 0;
    for (double left : {10, 20, 100}) {
      auto* memo = new TvdxMemoView(band);
      memo->SetName("Memo" + std::to_string(++i));
      memo->SetBounds(left, 4 * i, 30, 18);
    }
    TvdxStyleItem* style = Report.Styles()->Add();
    style->SetName("Title");
    style->Font()->SetSize(20);
    Driver = std::make_unique<TDesignerDriver>(Report);
    Form().TabChange(2);
  }
  TvdxDesignerForm& Form() { return Driver->Form(); }
  TvdxMemoView* Memo(int i) {
    return static_cast<TvdxMemoView*>(Report.FindObject("Memo" + std::to_string(i)));
  }
  void Select(std::vector<TvdxComponent*> objects) {
    Form().SelectionList = std::move(objects);
    Form().SelectionChanged(nullptr);
  }
  QToolButton* Button(const char* name) { return Driver->Find<QToolButton>(name); }
  void TypeSize(const QString& text) {
    QComboBox* box = Form().FormatBars().FontSizeCB;
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
  }

  TvdxReport Report{nullptr};
  std::unique_ptr<TDesignerDriver> Driver;
};

TEST(DesignerFormatTest, BoldThroughTheButtonReachesTheMemoAndTheNextInsertedOne) {
  TFormatWindow t;
  TvdxDesignerForm& form = t.Form();
  t.Memo(1)->SetParentFont(true);
  t.Select({t.Memo(1)});
  const int snapshots = form.UndoBuffer().UndoCount();
  ASSERT_TRUE(t.Button("BoldB")->isEnabled());
  t.Button("BoldB")->click();
  EXPECT_TRUE(t.Memo(1)->Font()->Style().Contains(fsBold));
  EXPECT_FALSE(t.Memo(1)->ParentFont());
  EXPECT_TRUE(form.Modified);
  EXPECT_EQ(form.UndoBuffer().UndoCount(), snapshots + 1);

  // Only the sample format is looked at: the editor an insertion opens stays shut.
  form.Settings.EditAfterInsert = false;
  form.SetInsertion(TvdxMemoView::StaticClass(), 0);
  TDesignerWorkspace& workspace = *form.Workspace;
  workspace.InsertLeft = 200;
  workspace.InsertTop = 50;
  workspace.InsertWidth = 60;
  workspace.InsertHeight = 18;
  form.InsertObject();
  ASSERT_EQ(form.SelectionList.size(), 1u);
  auto* inserted = dynamic_cast<TvdxMemoView*>(form.SelectionList[0]);
  ASSERT_NE(inserted, nullptr);
  EXPECT_NE(inserted, t.Memo(1));
  EXPECT_TRUE(inserted->Font()->Style().Contains(fsBold));
  // The window shows the new memo's state.
  EXPECT_TRUE(t.Button("BoldB")->isChecked());
}

// A person changes the font from the toolbar of a saved template and presses Ctrl+S at once, the
// memo still selected: Save and Undo are on, and the file holds the change.
TEST(Desktop, AToolbarFontChangeEnablesSaveAndUndoAndCtrlSWritesIt) {
  const struct {
    const char* Change;
    std::function<void(TFormatWindow&)> Make;
    std::function<bool(const TvdxMemoView&)> Saved;
  } cases[] = {
      {"size typed", [](TFormatWindow& t) { t.TypeSize("13"); },
       [](const TvdxMemoView& memo) { return memo.Font()->Size() == 13; }},
      {"name chosen",
       [](TFormatWindow& t) {
         t.Form().FormatBars().FontNameCB->setEditText("Liberation Serif");
         t.Form().FormatBars().FontNameCB->OnClick();
       },
       [](const TvdxMemoView& memo) { return memo.Font()->Name() == "Liberation Serif"; }},
      {"italic clicked", [](TFormatWindow& t) { t.Button("ItalicB")->click(); },
       [](const TvdxMemoView& memo) { return memo.Font()->Style().Contains(fsItalic); }},
  };
  for (const auto& c : cases) {
    TFormatWindow t;
    TvdxDesignerForm& form = t.Form();
    t.Report.FileName = t.Driver->Folder() + "fonte.vd3";
    t.Report.SaveToFile(t.Report.FileName);
    form.SetModified(false);
    form.UpdateControls();
    t.Select({t.Memo(1)});
    ASSERT_FALSE(t.Driver->Action("SaveCmd")->isEnabled()) << c.Change;
    c.Make(t);
    EXPECT_TRUE(t.Driver->Action("SaveCmd")->isEnabled()) << c.Change;
    EXPECT_TRUE(t.Driver->Action("UndoCmd")->isEnabled()) << c.Change;
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(form.Modified) << c.Change;
    const std::unique_ptr<TvdxReport> saved = TDesignerDriver::Reload(t.Report.FileName);
    const auto* memo = dynamic_cast<const TvdxMemoView*>(saved->FindObject("Memo1"));
    ASSERT_NE(memo, nullptr) << c.Change;
    EXPECT_TRUE(c.Saved(*memo)) << c.Change;
  }
}

TEST(DesignerFormatTest, AFontChangeDropsTheStyleAStyleChoiceKeepsIt) {
  TFormatWindow t;
  TvdxDesignerForm& form = t.Form();
  t.Select({t.Memo(1)});
  ASSERT_EQ(form.FormatBars().StyleCB->count(), 2);
  EXPECT_EQ(form.FormatBars().StyleCB->itemText(0).toStdString(),
            GlobalResources().Get("dsNoStyle"));
  form.FormatBars().StyleCB->setCurrentIndex(1);
  form.FormatBars().StyleCB->activated(1);
  EXPECT_EQ(t.Memo(1)->Style(), "Title");
  EXPECT_EQ(t.Memo(1)->Font()->Size(), 20);

  t.TypeSize("13");
  EXPECT_EQ(t.Memo(1)->Font()->Size(), 13);
  EXPECT_EQ(t.Memo(1)->Style(), "");
  EXPECT_EQ(form.FormatBars().StyleCB->currentIndex(), 0);

  // A font name from the box (its choice calls the dispatcher so) applies it.
  t.Memo(1)->SetStyle("Title");
  form.FormatBars().FontNameCB->setEditText("Liberation Serif");
  form.FormatBars().ToolButtonClick(fmtFontName);
  EXPECT_EQ(t.Memo(1)->Font()->Name(), "Liberation Serif");
  EXPECT_EQ(t.Memo(1)->Style(), "");
}

TEST(DesignerFormatTest, TypedSizesAndWidthsThatAreNoNumberChangeNothing) {
  TFormatWindow t;
  TvdxDesignerForm& form = t.Form();
  // An error reaching the application would show in a box.
  TScriptedUiService ui;
  t.Select({t.Memo(1)});
  const int size = t.Memo(1)->Font()->Size();
  const double width = t.Memo(1)->Frame()->Width();
  const int sizes = form.FormatBars().FontSizeCB->count();
  ASSERT_FALSE(form.Modified);
  for (const char* text : {"abc", "1e999", "-5", ""}) {
    t.TypeSize(text);
    EXPECT_EQ(t.Memo(1)->Font()->Size(), size) << text;
    EXPECT_EQ(form.FormatBars().FontSizeCB->currentText().toInt(), size) << text;
    form.FormatBars().FrameWidthCB->setEditText(text);
    QTest::keyClick(form.FormatBars().FrameWidthCB->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(t.Memo(1)->Frame()->Width(), width) << text;
    EXPECT_EQ(form.FormatBars().FrameWidthCB->currentText(), "1") << text;
  }
  EXPECT_FALSE(form.Modified);
  EXPECT_TRUE(ui.Calls.empty());
  EXPECT_EQ(form.FormatBars().FontSizeCB->count(), sizes);
  form.FormatBars().FrameWidthCB->setEditText("2,5");
  QTest::keyClick(form.FormatBars().FrameWidthCB->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(t.Memo(1)->Frame()->Width(), 2.5);
}

TEST(DesignerFormatTest, PaletteAndGridButtonsMoveTheSelection) {
  TFormatWindow t;
  TvdxDesignerForm& form = t.Form();
  t.Select({t.Memo(3), t.Memo(1), t.Memo(2)});
  t.Button("SpaceHorzB")->click();
  EXPECT_EQ(t.Memo(2)->Left(), 55);
  EXPECT_TRUE(form.Modified);
  t.Button("AlignLeftsB")->click();
  for (int i : {1, 2, 3}) EXPECT_EQ(t.Memo(i)->Left(), 100) << i;

  form.Workspace->GridX = form.Workspace->GridY = 8;
  t.Memo(1)->SetBounds(13, 3, 0, 21);
  t.Select({t.Memo(1)});
  ASSERT_TRUE(t.Button("SetToGridB")->isEnabled());
  t.Button("SetToGridB")->click();
  EXPECT_EQ(t.Memo(1)->Left(), 16);
  EXPECT_EQ(t.Memo(1)->Top(), 0);
  EXPECT_EQ(t.Memo(1)->Width(), 8);
  EXPECT_EQ(t.Memo(1)->Height(), 24);
}

// Five thousand memos selected at once, at scattered places, some negative: spacing
// keeps their order by position, the first and the last where they were, and aligning lines them
// all up on the first; each command one step to take back, and no error on the way.
TEST(DesignerFormatTest, FiveThousandObjectsSpaceAndAlignAtOnce) {
  constexpr int Count = 5000;
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  auto* band = new TvdxMasterData(report.FindObject("Page1"));
  band->SetName("MasterData1");
  band->SetBounds(0, 40, 718, 300);
  std::vector<TvdxComponent*> memos;
  for (int i = 0; i < Count; ++i) {
    auto* memo = new TvdxMemoView(band);
    memo->SetName("Memo" + std::to_string(i + 1));
    memo->SetBounds((i * 7919) % 12011 - 500, i % 250, 30, 18);
    memos.push_back(memo);
  }
  std::vector<TvdxComponent*> byLeft = memos;
  std::stable_sort(byLeft.begin(), byLeft.end(),
                   [](TvdxComponent* a, TvdxComponent* b) { return a->Left() < b->Left(); });
  const double first = byLeft.front()->Left(), last = byLeft.back()->Left();
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  form.TabChange(2);
  form.SelectionList = memos;
  form.SelectionChanged(nullptr);
  const int snapshots = form.UndoBuffer().UndoCount();
  TScriptedUiService ui;

  driver.Find<QToolButton>("SpaceHorzB")->click();
  for (int k = 0; k < Count; ++k)
    ASSERT_NEAR(byLeft[size_t(k)]->Left(), first + k * (last - first) / (Count - 1), 1e-6) << k;
  driver.Find<QToolButton>("AlignLeftsB")->click();
  for (TvdxComponent* memo : memos) ASSERT_EQ(memo->Left(), memos.front()->Left());
  EXPECT_EQ(form.UndoBuffer().UndoCount(), snapshots + 2);
  EXPECT_TRUE(form.Modified);
  EXPECT_TRUE(ui.Calls.empty());
}

TEST(DesignerFormatTest, ADotMatrixPageOffersItsStylesInPlaceOfTheFont) {
  TvdxReport report(nullptr);
  report.DotMatrixReport = true;
  auto* data = new TvdxDataPage(&report);
  data->SetName("Data");
  auto* page = new TvdxDMPPage(&report);
  page->SetName("Page1");
  auto* memo = new TvdxDMPMemoView(page);
  memo->SetName("Memo1");
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  form.TabChange(2);
  form.SelectionList = {memo};
  form.SelectionChanged(nullptr);
  EXPECT_FALSE(form.FormatBars().FontNameCB->isEnabled());
  EXPECT_FALSE(form.FormatBars().FontSizeCB->isEnabled());
  EXPECT_FALSE(driver.Find<QToolButton>("FontColorB")->isEnabled());
  EXPECT_FALSE(driver.Find<QToolButton>("BoldB")->isEnabled());
  ASSERT_TRUE(driver.Find<QToolButton>("FontB")->isEnabled());

  driver.Find<QToolButton>("FontB")->click();
  EXPECT_TRUE(form.FormatBars().DMPPopup->isVisible());
  form.FormatBars().DMPPopup->close();
  QAction* condensed = form.FormatBars().DMPPopup->findChild<QAction*>("CondensedMI");
  ASSERT_NE(condensed, nullptr);
  condensed->trigger();
  EXPECT_TRUE(memo->FontStyle().Contains(fsxCondensed));
  EXPECT_TRUE(condensed->isChecked());
  condensed->trigger();
  EXPECT_FALSE(memo->FontStyle().Contains(fsxCondensed));
  EXPECT_FALSE(condensed->isChecked());
}

TEST(DesignerFormatTest, ColourPopupsAndTextAlignmentGroupsApplyTheirChoice) {
  TFormatWindow t;
  t.Memo(1)->Color = clYellow;
  t.Select({t.Memo(1), t.Memo(2)});
  t.Button("FillColorB")->click();
  TvdxColorSelector* selector = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    for (QWidget* child : window->findChildren<QWidget*>())
      if (auto* found = dynamic_cast<TvdxColorSelector*>(child); found && window->isVisible())
        selector = found;
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->Color, clYellow);
  EXPECT_EQ(selector->OtherCaption, GlobalResources().Get("dsColorOth"));
  selector->Color = clAqua;
  selector->OnColorChanged(selector);
  selector->parentWidget()->close();
  EXPECT_EQ(t.Memo(1)->Color, clAqua);
  EXPECT_EQ(t.Memo(2)->Color, clAqua);

  // A pressed alignment stays down and releases the others of its group only.
  t.Button("TextAlignRightB")->click();
  t.Button("TextAlignRightB")->click();
  t.Button("TextAlignBottomB")->click();
  EXPECT_EQ(t.Memo(2)->HAlign, haRight);
  EXPECT_EQ(t.Memo(2)->VAlign, vaBottom);
  EXPECT_TRUE(t.Button("TextAlignRightB")->isChecked());
  EXPECT_FALSE(t.Button("TextAlignLeftB")->isChecked());
  EXPECT_TRUE(t.Button("TextAlignBottomB")->isChecked());
}

// The highlight dialog edits the first selected memo and its highlight goes to the other
// selected memos on OK; without a memo selected nothing opens.
TEST(DesignerFormatTest, HighlightGoesFromTheFirstMemoToTheOthers) {
  TFormatWindow t;
  t.Memo(1)->Highlight()->Condition = "Value > 1";
  t.Memo(1)->Highlight()->Color = clRed;
  t.Select({t.Memo(1), t.Memo(2)});
  bool shown = false;
  QTimer::singleShot(0, [&shown] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      shown = true;
      dialog->accept();
    }
  });
  t.Button("HighlightB")->click();
  ASSERT_TRUE(shown);
  EXPECT_EQ(t.Memo(2)->Highlight()->Condition, "Value > 1");
  EXPECT_EQ(t.Memo(2)->Highlight()->Color, clRed);
  EXPECT_EQ(t.Memo(3)->Highlight()->Condition, "");
  EXPECT_TRUE(t.Form().Modified);

  t.Select({t.Form().Page});
  EXPECT_FALSE(t.Button("HighlightB")->isEnabled());
  shown = false;
  QTimer::singleShot(0, [&shown] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      shown = true;
      dialog->reject();
    }
  });
  t.Form().FormatBars().ToolButtonClick(fmtHighlight);
  QCoreApplication::processEvents();
  EXPECT_FALSE(shown);
}

// The toolbars as the user sees them, in English and with the Portuguese style box text; saved
// for a look when QUELVIMO_SCREENSHOT_DIR is set.
TEST(DesignerFormatTest, ToolbarsShowTheirControls) {
  TFormatWindow t;
  TvdxDesignerForm& form = t.Form();
  // Each bar on a row of its own, wide enough to show every control.
  form.resize(1200, 700);
  for (const char* name : {"TextTB", "FrameTB", "AlignTB"})
    form.DockTop->insertToolBarBreak(form.DockTop->findChild<QToolBar*>(name));
  t.Memo(1)->Frame()->Typ = {ftTop, ftLeft};
  t.Memo(1)->HAlign = haCenter;
  t.Select({t.Memo(1)});
  const std::string english = GlobalResources().Get("dsNoStyle");
  for (const auto& [language, noStyle] :
       {std::pair{"en", english}, std::pair{"pt", std::string("Sem estilo")}}) {
    GlobalResources().Add("dsNoStyle", noStyle);
    form.UpdateControls();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.FormatBars().StyleCB->itemText(0).toStdString(), noStyle);
    for (const char* name : {"TextTB", "FrameTB", "AlignTB"}) {
      auto* bar = form.DockTop->findChild<QToolBar*>(name);
      bar->show();
      const QImage image = bar->grab().toImage();
      EXPECT_FALSE(image.isNull()) << name;
      if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR"))
        image.save(QString("%1/designer-%2-%3.png").arg(folder, name, language));
    }
  }
  GlobalResources().Add("dsNoStyle", english);
  EXPECT_TRUE(t.Button("TextAlignCenterB")->isChecked());
  EXPECT_TRUE(t.Button("FrameTopB")->isChecked());
  EXPECT_FALSE(t.Button("FrameBottomB")->isChecked());
}

}  // namespace
