// The object inspector's window in the designer: clicks and typing through the widgets reach the
// objects and the undo buffer, a refused value comes back through the error box, two memos share
// one change, the object combo selects, the preview designer has no events tab, the window checks
// its owner, the grid's pixels, the splitters kept in the settings, long object names shown whole,
// and a screenshot of the docked inspector on the private desktop.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "GuiTestSupport.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxObjectInspectorForm.h"
#include "report/designer/gui/vdxPopupForm.h"
#include "report/engine/gui/vdxDock.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "support/DesignerDriver.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

// A report with two memos in a band, open in a designer window.
struct TInspectorWindow {
  TvdxReport Report{nullptr};
  TvdxMemoView* Memo1 = nullptr;
  TvdxMemoView* Memo2 = nullptr;
  std::unique_ptr<TDesignerDriver> Driver;

  explicit TInspectorWindow(bool editsPreviewPage = false) {
    (new TvdxDataPage(&Report))->SetName("Data");
    auto* page = new TvdxReportPage(&Report);
    page->SetName("Page1");
    auto* band = new TvdxMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 20, 700, 40);
    Memo1 = new TvdxMemoView(band);
    Memo1->SetName("Memo1");
    Memo1->SetBounds(10, 5, 100, 18);
    Memo2 = new TvdxMemoView(band);
    Memo2->SetName("Memo2");
    Memo2->SetBounds(200, 5, 80, 18);
    Driver = std::make_unique<TDesignerDriver>(Report, editsPreviewPage);
    // Lengths show in the designer's unit; in pixels they are the stored values.
    Form().ReportUnits = ruPixels;
    Form().SetUnits(ruPixels);
  }
  TvdxDesignerForm& Form() const { return Driver->Form(); }
  TvdxObjectInspectorForm& Inspector() const { return *Driver->Form().Inspector; }
};

void Select(TvdxDesignerForm& form, std::initializer_list<TvdxComponent*> objects) {
  form.SelectionList = objects;
  form.SelectionChanged(nullptr);
}

int Row(TvdxObjectInspectorForm& inspector, const std::string& name) {
  for (int row = 0; row < inspector.Model().RowCount(); ++row)
    if (inspector.Model().RowName(row) == name) return row;
  return -1;
}

void ClickRow(TvdxObjectInspectorForm& inspector, const std::string& name) {
  const int row = Row(inspector, name);
  ASSERT_GE(row, 0) << name;
  QTest::mouseClick(inspector.PB, Qt::LeftButton, {},
                    QPoint(20, row * inspector.Model().RowHeight + 3));
}

void TypeAndEnter(TvdxObjectInspectorForm& inspector, const char* text) {
  QTest::keyClicks(inspector.Edit1, text);
  QTest::keyClick(inspector.Edit1, Qt::Key_Return);
}

TEST(InspectorFormTest, ClicksAndTypingReachTheObjectsAndTheUndoBuffer) {
  TInspectorWindow t;
  TvdxDesignerForm& form = t.Form();
  TvdxObjectInspectorForm& inspector = t.Inspector();
  EXPECT_TRUE(form.LeftDockSite2->isAncestorOf(&inspector));
  Select(form, {t.Memo1});
  EXPECT_EQ(inspector.ObjectsCB->currentText(), "Memo1: TvdxMemoView");

  const int undo = form.UndoBuffer().UndoCount();
  ClickRow(inspector, "Left");
  EXPECT_EQ(inspector.PropL->text(), "Left");
  EXPECT_EQ(inspector.DescrL->text(), AnsiToQString(GlobalResources().Get("propLeft")));
  TypeAndEnter(inspector, "33");
  EXPECT_EQ(t.Memo1->Left(), 33);
  EXPECT_EQ(form.UndoBuffer().UndoCount(), undo + 1);
  EXPECT_TRUE(form.Modified);

  // Typed, then another row clicked: the old row takes the text first.
  ClickRow(inspector, "Top");
  QTest::keyClicks(inspector.Edit1, "9");
  ClickRow(inspector, "Width");
  EXPECT_EQ(t.Memo1->Top(), 9);
  EXPECT_EQ(inspector.Edit1->text(), "100");

  TScriptedUiService ui;
  ui.Answers.push_back({mrOk});
  QTest::keyClicks(inspector.Edit1, "abc");
  QTest::keyClick(inspector.Edit1, Qt::Key_Return);
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Text, "'abc' is not a valid floating point value");
  EXPECT_EQ(inspector.Edit1->text(), "100");
  EXPECT_EQ(t.Memo1->Width(), 100);
  // Still usable.
  TypeAndEnter(inspector, "120");
  EXPECT_EQ(t.Memo1->Width(), 120);

  // Undo replaces every object: the inspector lets go of the old ones and shows the page.
  ASSERT_TRUE(t.Driver->Run("UndoCmd"));
  auto* memo = dynamic_cast<TvdxMemoView*>(t.Report.FindObject("Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Width(), 100);
  EXPECT_EQ(inspector.ObjectsCB->currentText(), "Page1: TvdxReportPage");
  EXPECT_FALSE(inspector.PB->grab().isNull());
}

// A change made in the inspector shows in the window (a renamed page on its tab), and one made
// elsewhere, by a dialog or a command that marks the report modified, in the inspector.
TEST(InspectorFormTest, ChangesShowBothWaysBetweenTheInspectorAndTheWindow) {
  TInspectorWindow t;
  TvdxDesignerForm& form = t.Form();
  TvdxObjectInspectorForm& inspector = t.Inspector();
  Select(form, {form.Page});
  ClickRow(inspector, "Name");
  TypeAndEnter(inspector, "Resumo");
  EXPECT_EQ(form.Page->Name(), "Resumo");
  EXPECT_EQ(form.Tabs->tabText(2).toStdString(), "Resumo");
  EXPECT_EQ(form.Tabs->currentIndex(), 2);
  // A memo renamed leaves the tabs alone.
  Select(form, {t.Memo1});
  ClickRow(inspector, "Name");
  TypeAndEnter(inspector, "Total");
  EXPECT_EQ(t.Memo1->Name(), "Total");
  EXPECT_EQ(form.Tabs->tabText(2).toStdString(), "Resumo");

  ClickRow(inspector, "Left");
  EXPECT_EQ(inspector.Edit1->text(), "10");
  t.Memo1->SetLeft(77);
  form.SetModified(true);
  EXPECT_EQ(inspector.Edit1->text(), "77");
}

TEST(InspectorFormTest, MenuKeysEditTheTextAndOtherKeysReachTheDesignersActions) {
  for (const bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "floating" : "docked");
    TInspectorWindow t;
    TvdxDesignerForm& form = t.Form();
    TvdxObjectInspectorForm& inspector = t.Inspector();
    // A command of the designer's on a key nothing in the inspector uses.
    auto* probe = new QAction(&form);
    probe->setShortcut(QKeySequence("Ctrl+Shift+K"));
    form.addAction(probe);
    int fired = 0;
    QObject::connect(probe, &QAction::triggered, [&] { ++fired; });
    if (floating) {
      form.LeftDockSite2->DoUnDock(&inspector, nullptr);
      inspector.show();
    }
    QApplication::setActiveWindow(inspector.window());
    Select(form, {t.Memo1});
    ClickRow(inspector, "Left");
    ASSERT_TRUE(inspector.Edit1->isVisible());

    ASSERT_EQ(QApplication::activeWindow(), inspector.window());
    QTest::keyClick(inspector.Edit1, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fired, 1);

    // In the editor the keys edit its text; from elsewhere in the window they still act on the
    // editor and never on the memo (the designer's Ctrl+C would copy the memo).
    QClipboard& clipboard = *QApplication::clipboard();
    inspector.Edit1->selectAll();
    QTest::keyClick(inspector.Edit1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), "10");
    QTest::keyClick(inspector.Edit1, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(inspector.Edit1->text(), "");
    clipboard.setText("42");
    inspector.ObjectsCB->setFocus();
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_X})
      QTest::keyClick(inspector.ObjectsCB, key, Qt::ControlModifier);
    QTest::keyClick(inspector.ObjectsCB, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), "42");
    EXPECT_EQ(form.SelectionList, std::vector<TvdxComponent*>{t.Memo1});
    QTest::keyClick(inspector.ObjectsCB, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(inspector.Edit1->text(), "42");
    QTest::keyClick(inspector.Edit1, Qt::Key_Return);
    EXPECT_EQ(t.Memo1->Left(), 42);
    EXPECT_EQ(fired, 1);
  }
}

TEST(InspectorFormTest, TwoMemosShareOneChangeAndTheComboChoosesOne) {
  TInspectorWindow t;
  TvdxDesignerForm& form = t.Form();
  TvdxObjectInspectorForm& inspector = t.Inspector();
  Select(form, {t.Memo1, t.Memo2});
  EXPECT_EQ(inspector.ObjectsCB->currentIndex(), -1);
  EXPECT_EQ(Row(inspector, "Name"), -1);
  int changes = 0;
  const auto previous = inspector.Model().OnValueChanged;
  inspector.Model().OnValueChanged = [&](TvdxObjectInspector* sender) {
    ++changes;
    previous(sender);
  };
  const int undo = form.UndoBuffer().UndoCount();
  ClickRow(inspector, "Height");
  TypeAndEnter(inspector, "21");
  EXPECT_EQ(t.Memo1->Height(), 21);
  EXPECT_EQ(t.Memo2->Height(), 21);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(form.UndoBuffer().UndoCount(), undo + 1);

  const int entry = inspector.ObjectsCB->findText("Memo2: TvdxMemoView");
  ASSERT_GE(entry, 0);
  inspector.ObjectsCB->setCurrentIndex(entry);
  inspector.ObjectsCB->activated(entry);
  EXPECT_EQ(form.SelectionList, std::vector<TvdxComponent*>{t.Memo2});
  EXPECT_EQ(inspector.Model().RowName(inspector.Model().ItemIndex()), "Height");
}

// The object box is as narrow as the docked window, and a "name: class" longer than that shows
// whole: in the box's tip, and in its list, which opens wider than the box.
TEST(InspectorFormTest, TheObjectBoxShowsLongNamesWhole) {
  TInspectorWindow t;
  TvdxDesignerForm& form = t.Form();
  form.show();
  Select(form, {t.Memo2});
  TvdxObjectInspectorForm& inspector = t.Inspector();
  ClickRow(inspector, "Name");
  inspector.Edit1->clear();
  TypeAndEnter(inspector, "MemoOfTheMonthlyOrdersGrandTotal");
  QComboBox& box = *inspector.ObjectsCB;
  const QString text = "MemoOfTheMonthlyOrdersGrandTotal: TvdxMemoView";
  ASSERT_EQ(box.currentText().toStdString(), text.toStdString());
  ASSERT_LT(box.width(), box.fontMetrics().horizontalAdvance(text)) << "the box is narrower";
  EXPECT_EQ(box.toolTip().toStdString(), text.toStdString());
  box.showPopup();
  ASSERT_TRUE(PumpUntil([&] { return box.view()->isVisible(); }));
  const QModelIndex entry = box.model()->index(box.findText(text), 0);
  box.view()->scrollTo(entry);
  const int textMargin = box.view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
  EXPECT_GE(box.view()->viewport()->width(),
            box.view()->fontMetrics().horizontalAdvance(text) + 2 * textMargin);
  box.hidePopup();
}

TEST(InspectorFormTest, TheDropDownListPicksAValueAndIsNotReopenedByTheClickThatClosedIt) {
  TInspectorWindow t;
  TvdxDesignerForm& form = t.Form();
  TvdxObjectInspectorForm& inspector = t.Inspector();
  Select(form, {t.Memo1});
  const int h = inspector.Model().RowHeight;
  ClickRow(inspector, "HAlign");
  ASSERT_TRUE(inspector.ComboPanel->isVisible());
  QTest::mouseClick(inspector.ComboBtn, Qt::LeftButton);
  ASSERT_NE(inspector.ListBox, nullptr);
  QWidget* popup = inspector.ListBox->window();
  EXPECT_EQ(inspector.ListBox->count(), 4);
  EXPECT_EQ(inspector.ListBox->currentItem()->text(), "haLeft");
  EXPECT_EQ(popup->height(), 4 * h + 2);
  EXPECT_EQ(inspector.ListBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  const QRect center = inspector.ListBox->visualItemRect(inspector.ListBox->item(1));
  QTest::mouseClick(inspector.ListBox->viewport(), Qt::LeftButton, {}, center.center());
  EXPECT_EQ(t.Memo1->HAlign, haCenter);
  EXPECT_EQ(inspector.Edit1->text(), "haCenter");
  QApplication::processEvents();
  EXPECT_EQ(inspector.ListBox, nullptr);

  // The press right after a list closed only gives the editor the focus. Only a press that
  // certainly came within the reopen delay tells; on a slower turn the list is closed and the
  // press tried again.
  const auto pressedRightAfterAClose = [&] {
    if (inspector.ListBox) {
      inspector.ListBox->window()->close();
      return false;
    }
    PopupCloseTick = PopupTickCount();
    QTest::mouseClick(inspector.ComboBtn, Qt::LeftButton);
    return uint32_t(PopupTickCount() - PopupCloseTick) < TvdxObjectInspector::ReopenDelay;
  };
  ASSERT_TRUE(PumpUntil(pressedRightAfterAClose))
      << "no press came within " << TvdxObjectInspector::ReopenDelay << " ms of the close";
  EXPECT_EQ(inspector.ListBox, nullptr);

  // Many colours: eight shown, with a scroll bar.
  PopupCloseTick = PopupTickCount() - 1000;
  ClickRow(inspector, "Color");
  QTest::mouseClick(inspector.ComboBtn, Qt::LeftButton);
  ASSERT_NE(inspector.ListBox, nullptr);
  EXPECT_GT(inspector.ListBox->count(), 12);
  EXPECT_EQ(inspector.ListBox->window()->height(), 8 * h + 2);
  EXPECT_EQ(inspector.ListBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  inspector.ListBox->window()->close();
  QApplication::processEvents();
}

TEST(InspectorFormTest, ThePreviewDesignerKeepsThePropertiesTab) {
  for (const bool preview : {false, true}) {
    TInspectorWindow t(preview);
    TvdxObjectInspectorForm& inspector = t.Inspector();
    inspector.Tabs->setCurrentIndex(1);
    EXPECT_EQ(inspector.Tabs->currentIndex(), preview ? 0 : 1);
    EXPECT_EQ(inspector.Tabs->tabText(1), "Events");
  }
}

TEST(InspectorFormTest, TheOwnerMustBeADesigner) {
  QWidget plain;
  try {
    TvdxObjectInspectorForm inspector(&plain);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "The Owner of the object inspector should be TvdxCustomDesigner");
  }
}

TEST(InspectorFormTest, TheGrabShowsBoldNamesNavyValuesTheExpanderAndTheCurrentRow) {
  TInspectorWindow t;
  TvdxDesignerForm& form = t.Form();
  TvdxObjectInspectorForm& inspector = t.Inspector();
  Select(form, {t.Memo1});
  ClickRow(inspector, "Height");
  const QImage grab = inspector.PB->grab().toImage();
  const int h = inspector.Model().RowHeight;
  const int split = inspector.Model().SplitPos;
  const auto pixels = [&](int row, int from, int to, auto test) {
    int n = 0;
    for (int y = row * h; y < row * h + h - 1; ++y)
      for (int x = from; x < std::min(to, grab.width()); ++x) n += test(grab.pixelColor(x, y));
    return n;
  };
  const auto dark = [](QColor c) { return c.red() < 0x60; };
  const auto navy = [](QColor c) { return c.blue() > c.red() + 0x30; };
  EXPECT_GT(pixels(Row(inspector, "Left"), 13, split, dark) * 10,
            pixels(Row(inspector, "Tag"), 13, split, dark) * 13);
  EXPECT_GT(pixels(Row(inspector, "Left"), split + 2, grab.width(), navy), 5);
  const int font = Row(inspector, "Font");
  EXPECT_EQ(grab.pixelColor(2, font * h + 3), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(grab.pixelColor(3, font * h + 4), QColor(Qt::white));
  const int current = Row(inspector, "Height");
  EXPECT_GT(pixels(current, 0, split - 1, [](QColor c) { return c != QColor(Qt::white); }),
            (split - 1) * (h - 1) * 8 / 10);
  EXPECT_TRUE(inspector.Edit1->isVisible());
  EXPECT_EQ(inspector.Edit1->geometry().top(), current * h + 1);
  EXPECT_EQ(inspector.Edit1->text(), "18");

  // Scrolled away by the bar, a click on a row stays where the user scrolled.
  QScrollBar* bar = inspector.Box->verticalScrollBar();
  bar->setValue(bar->maximum());
  const int row = inspector.Model().RowCount() - 3;
  ClickRow(inspector, inspector.Model().RowName(row));
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(inspector.Model().ItemIndex(), row);
}

TEST(InspectorFormTest, TheSplittersAreKeptInTheSettings) {
  TInspectorWindow t;
  TvdxDesignerForm& form = t.Form();
  TvdxObjectInspectorForm& inspector = t.Inspector();
  TMemIniFile store("");
  TStringList lines;
  lines.SetText(
      "[Form4.TvdxDesignerForm]\nScale=1\n[Form4.TvdxObjectInspector]\nSplitPos=70\n"
      "Split1Pos=80\nDock4=LeftDockSite2\n");
  store.SetStrings(lines);
  form.LoadSettingsFrom(store, false, false);
  QApplication::processEvents();
  EXPECT_EQ(inspector.SplitPos(), 70);
  EXPECT_EQ(inspector.HintHeight(), 80);

  Select(form, {t.Memo1});
  const int y = inspector.Model().RowHeight + 2;
  QTest::mouseMove(inspector.PB, QPoint(70, y));
  QTest::mousePress(inspector.PB, Qt::LeftButton, {}, QPoint(70, y));
  QTest::mouseMove(inspector.PB, QPoint(64, y));
  QTest::mouseRelease(inspector.PB, Qt::LeftButton, {}, QPoint(64, y));
  EXPECT_EQ(inspector.SplitPos(), 64);
  form.SaveSettings();
  const std::unique_ptr<TIniFile> saved = t.Report.GetIniFile();
  EXPECT_EQ(saved->ReadInteger("Form4.TvdxObjectInspector", "SplitPos", 0), 64);
  EXPECT_EQ(saved->ReadInteger("Form4.TvdxObjectInspector", "Split1Pos", 0), 80);

  // The tools colour reaches the grid.
  lines.SetText("[Form4.TvdxDesignerForm]\nScale=1\nToolsColor=12632256\n");
  store.SetStrings(lines);
  form.LoadSettingsFrom(store, false, false);
  EXPECT_EQ(inspector.PB->grab().toImage().pixelColor(1, inspector.PB->height() - 3),
            QColor(0xC0, 0xC0, 0xC0));
}

// On the private desktop with its window manager: the designer with the inspector docked, a memo
// selected, its Font opened and the colour list dropped down, left as a screenshot for a person
// to look at.
TEST(Desktop, TheDockedInspectorLeavesAScreenshot) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "run by the desktop tests";
  const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR");
  ASSERT_NE(folder, nullptr);
  TInspectorWindow t;
  TvdxDesignerForm& form = t.Form();
  TvdxObjectInspectorForm& inspector = t.Inspector();
  Select(form, {t.Memo1});
  ClickRow(inspector, "Font");
  inspector.Model().DoubleClick();
  ClickRow(inspector, "Color");
  QTest::mouseClick(inspector.ComboBtn, Qt::LeftButton);
  ASSERT_NE(inspector.ListBox, nullptr);
  QImage screen;
  EXPECT_TRUE(PumpUntil([&] {
    screen = form.screen()->grabWindow(0).toImage();
    return ShownShare(inspector.ListBox, screen) > 0.9;
  })) << "the colour list is not on the screen";
  const QString file = QString(folder) + "/inspector-desktop.png";
  ASSERT_TRUE(screen.save(file));
  inspector.ListBox->window()->close();
  EXPECT_TRUE(form.LeftDockSite2->isAncestorOf(&inspector));
  EXPECT_TRUE(inspector.isVisible());
}

}  // namespace
