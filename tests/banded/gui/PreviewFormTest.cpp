// The preview window on Qt's offscreen platform: keys, the page and zoom boxes, a store that a
// worker is still filling, split views, the buttons a TRLPreviewSetup allows, the toolbar in a
// narrow window, the find dialog, saving, opening through PreviewPageStore, and (suite
// BandedPrintingPreview, against the test print server) the print and printer-setup buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "PreviewTestPages.h"
#include "banded/RLFilters.h"
#include "banded/RLMetaFile.h"
#include "banded/RLPrinters.h"
#include "banded/gui/RLPreview.h"
#include "banded/gui/RLPreviewForm.h"
#include "banded/gui/RLPrintDialog.h"
#include "banded/gui/RLSaveDialog.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "support/TestPrintServer.h"

using namespace banded;

namespace preview_form_test {

using namespace preview_test_pages;

template <typename W>
W* Child(QWidget* parent, const char* name) {
  W* widget = parent->findChild<W*>(name);
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

void Type(QLineEdit* edit, const char* text) {
  edit->clear();
  QTest::keyClicks(edit, text);
}

// An error inside a Qt event would otherwise wait in a message box.
class PreviewErrorsFail : public testing::Test {
protected:
  void SetUp() override {
    Application->OnException = [](TObject*, const Exception& e) { ADD_FAILURE() << e.Message(); };
  }
  void TearDown() override { Application->OnException = nullptr; }
};
using PreviewFormButtons = PreviewErrorsFail;
using PreviewPageStoreCall = PreviewErrorsFail;

class PreviewForm : public PreviewErrorsFail {
protected:
  void Show() {
    Form->Window()->resize(815, 375);
    Form->Window()->show();
    ASSERT_TRUE(WaitExposed(Form->Window()));
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Form->EditPageNo, Qt::Key(key), modifiers);
  }
  int ShownPage() const { return Form->ActiveView().PageIndex(); }

  // An ownerless store would free itself when the last view leaves it.
  TComponent Owner{nullptr};
  TRLGraphicStorage& Store = *new TRLGraphicStorage(&Owner);
  std::unique_ptr<TRLPreviewForm> Form = std::make_unique<TRLPreviewForm>();
};

TEST_F(PreviewForm, KeysMoveThroughThePagesAndCtrlEndShowsTheLastOnes) {
  AddPages(Store, 7);
  Show();
  Form->SetPages(&Store);
  Form->ActiveView().GoToPage(4);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(ShownPage(), 6);
  EXPECT_EQ(Form->EditPageNo->text(), "7");
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_PageDown);
  Key(Qt::Key_PageDown);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(ShownPage(), 1);

  Form->ActiveView().SetMultiplePages(true);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(ShownPage(), 4);
  EXPECT_EQ(Form->EditPageNo->text(), "5");

  // P without Ctrl is swallowed; F without Ctrl reaches the box with the focus.
  Key(Qt::Key_P);
  EXPECT_EQ(Form->EditPageNo->text(), "5");
  Key(Qt::Key_F);
  EXPECT_TRUE(Form->EditPageNo->text().contains('f', Qt::CaseInsensitive));

  RLPreviewDefaults().WindowState = wsMaximized;
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Form->Window()->isVisible());
  EXPECT_EQ(RLPreviewDefaults().WindowState, wsNormal);
  RLPreviewDefaults().WindowState = wsMaximized;
}

TEST_F(PreviewForm, ThePageAndZoomBoxesReadWhatIsTyped) {
  AddPages(Store, 7);
  Show();
  Form->SetPages(&Store);
  EXPECT_EQ(Form->ComboBoxZoom->currentText(), "100%");
  EXPECT_EQ(Form->PanelPageCount->text(), "7");
  struct TPageCase {
    const char* Typed;
    int Page;
  };
  for (TPageCase c : {TPageCase{"abc", 0}, {"3", 2}, {"99", 2}, {"0", 2}, {"7", 6}}) {
    Type(Form->EditPageNo, c.Typed);
    EXPECT_EQ(ShownPage(), c.Page) << c.Typed;
  }

  struct TZoomCase {
    const char* Typed;
    double Zoom;
  };
  for (TZoomCase c : {TZoomCase{"112,5", 112.5}, {"112.5%", 112.5}, {"5%", 100}, {"x", 100}}) {
    Form->ActiveView().SetZoom(100);
    Type(Form->ComboBoxZoom->lineEdit(), c.Typed);
    EXPECT_EQ(Form->ActiveView().ZoomFactor(), c.Zoom) << c.Typed;
    EXPECT_EQ(Form->ComboBoxZoom->currentText(), c.Typed) << "the typed text stays";
  }
  Form->ComboBoxZoom->setCurrentIndex(1);
  EXPECT_EQ(Form->ActiveView().ZoomFactor(), 200);
  Form->ComboBoxZoom->setCurrentIndex(10);
  EXPECT_TRUE(Form->ActiveView().MultiplePages());

  Form->ActiveView().SetMultiplePages(false);
  Form->ActiveView().SetZoom(112.5);
  Form->SpeedButtonZoomUp->click();
  EXPECT_EQ(Form->ComboBoxZoom->currentText(), "122,5%");
  Form->ActiveView().SetZoom(15);
  Form->SpeedButtonZoomDown->click();
  Form->SpeedButtonZoomDown->click();
  EXPECT_EQ(Form->ActiveView().ZoomFactor(), 10);
}

TEST_F(PreviewForm, AStoreStillBeingFilledShowsItsPagesAsTheyArrive) {
  std::atomic<int> allowed{1};
  auto done = FillSlowly(Store, 3, allowed);
  Show();
  Form->SetPages(&Store);
  const auto count = [&] { return QStringToAnsi(Form->PanelPageCount->text()); };
  EXPECT_TRUE(PumpUntil([&] { return count() == "1..."; })) << count();
  allowed = 2;
  EXPECT_TRUE(PumpUntil([&] { return count() == "2..."; })) << count();
  Key(Qt::Key_PageDown);
  EXPECT_EQ(Form->EditPageNo->text(), "2");
  allowed = 3;
  EXPECT_TRUE(PumpUntil([&] { return count() == "3"; })) << count();
  EXPECT_TRUE(PumpUntil([&] { return done->load(); })) << "the worker is still filling";
}

TEST_F(PreviewForm, ASecondViewSharesTheStoreAndAClickMakesItTheActiveOne) {
  AddPages(Store, 7);
  Show();
  Form->SetPages(&Store);
  Form->SpeedButtonViews->click();
  ASSERT_EQ(Form->ViewCount(), 2);
  TRLPreview& second = Form->Views(1);
  EXPECT_EQ(second.Pages(), &Store);
  EXPECT_EQ(second.ZoomFactor(), 100);

  QTest::mouseClick(second.Boxes(0).Widget(), Qt::LeftButton);
  EXPECT_EQ(Form->ActiveViewIndex(), 1);
  EXPECT_TRUE(second.Active());
  EXPECT_FALSE(Form->Views(0).Active());
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(second.PageIndex(), 6);
  EXPECT_EQ(Form->Views(0).PageIndex(), 0);
  EXPECT_EQ(Form->EditPageNo->text(), "7");
  QTest::mouseClick(Form->Views(0).Boxes(0).Widget(), Qt::LeftButton);
  EXPECT_EQ(Form->EditPageNo->text(), "1");

  QTest::mouseClick(second.Boxes(0).Widget(), Qt::LeftButton);
  Form->SpeedButtonViews->click();
  EXPECT_EQ(Form->ViewCount(), 1);
  EXPECT_EQ(Form->ActiveViewIndex(), 0);
}

TEST_F(PreviewForm, AcceleratorsFallOnDistinctLetters) {
  std::set<QChar> letters;
  for (QToolButton* button :
       {Form->SpeedButtonPrint, Form->SpeedButtonClose, Form->SpeedButtonSend}) {
    const QString text = button->text();
    ASSERT_EQ(text.count('&'), 1) << text.toStdString();
    letters.insert(text.at(text.indexOf('&') + 1).toUpper());
  }
  EXPECT_EQ(letters.size(), 3u);
}

// Run under each language's locale (see CMakeLists.txt).
using PreviewToolbar = PreviewForm;

// The window narrower than its toolbar: every button of the full-width toolbar either shows whole
// within the window or has its command, as enabled and as checked as the button, in the menu of
// the more button, which shows only then; Close chosen there closes the window.
TEST_F(PreviewToolbar, EveryCommandStaysReachableInANarrowWindow) {
  AddPages(Store, 3);
  Show();
  Form->SetPages(&Store);
  QWidget* window = Form->Window();
  std::vector<QToolButton*> buttons;
  for (QToolButton* button : Form->PanelTools->findChildren<QToolButton*>())
    if (button->isVisible() && button != Form->SpeedButtonMore) buttons.push_back(button);
  EXPECT_FALSE(Form->SpeedButtonMore->isVisible());
  Form->SpeedButtonEdit->setChecked(true);
  for (const int width : {700, 480}) {
    window->resize(width, 375);
    ASSERT_TRUE(PumpUntil([&] { return window->width() == width; }));
    QApplication::processEvents();
    EXPECT_TRUE(Form->SpeedButtonMore->isVisible()) << width;
    QMenu* menu = Form->SpeedButtonMore->menu();
    Q_EMIT menu->aboutToShow();
    std::map<QString, const QAction*> items;
    for (const QAction* item : menu->actions()) items[item->text()] = item;
    for (const QToolButton* button : buttons) {
      const QString command = button->text().isEmpty() ? button->toolTip() : button->text();
      const QRect shown(button->mapTo(window, QPoint(0, 0)), button->size());
      if (button->isVisible()) {
        EXPECT_TRUE(window->rect().contains(shown)) << command.toStdString() << " at " << width;
        EXPECT_FALSE(items.count(command)) << command.toStdString() << " at " << width;
        continue;
      }
      ASSERT_TRUE(items.count(command)) << command.toStdString() << " at " << width;
      EXPECT_EQ(items[command]->isEnabled(), button->isEnabled()) << command.toStdString();
      EXPECT_EQ(items[command]->isChecked(), button->isChecked()) << command.toStdString();
    }
  }
  const QString close = Form->SpeedButtonClose->text();
  for (QAction* item : Form->SpeedButtonMore->menu()->actions())
    if (item->text() == close) item->trigger();
  EXPECT_FALSE(window->isVisible());
}

TEST_F(PreviewFormButtons, TheSetupDecidesWhichButtonsWorkAndShortcutsFollowThem) {
  struct TCase {
    bool WithSetup;
    TRLPreviewFormButtonsSet Buttons;
    bool WithOnSend;
    TRLPreviewEditOptionsSet EditOptions;
    bool Print, Save, Send, Edit;
  };
  const TCase cases[] = {
      {false, {}, false, {}, true, true, false, true},
      {true, {pbPrint, pbSave, pbSend}, false, {}, true, true, false, false},
      {true, {pbSend}, true, {eoCanPointOut}, false, false, true, true},
  };
  for (const TCase& c : cases) {
    std::unique_ptr<TRLPreviewSetup> setup;
    if (c.WithSetup) {
      setup = std::make_unique<TRLPreviewSetup>(nullptr);
      setup->SetEnabledButtons(c.Buttons);
      setup->SetEditOptions(c.EditOptions);
      if (c.WithOnSend) setup->OnSend = [](TObject*) {};
    }
    TRLPreviewForm form;
    EXPECT_EQ(form.SpeedButtonPrint->isEnabled(), c.Print);
    EXPECT_EQ(form.SpeedButtonSave->isEnabled(), c.Save);
    EXPECT_EQ(form.SpeedButtonSend->isEnabled(), c.Send);
    EXPECT_EQ(form.SpeedButtonEdit->isEnabled(), c.Edit);
  }

  // Ctrl+P and Ctrl+S do nothing while their buttons are disabled.
  TRLPreviewSetup setup(nullptr);
  setup.SetEnabledButtons({pbSend});
  std::vector<std::string> events;
  setup.BeforePrint = [&](TObject*) { events.push_back("BeforePrint"); };
  setup.BeforeSave = [&](TObject*) { events.push_back("BeforeSave"); };
  setup.BeforeSend = [&](TObject*) { events.push_back("BeforeSend"); };
  setup.OnSend = [&](TObject*) { events.push_back("OnSend"); };
  setup.AfterSend = [&](TObject*) { events.push_back("AfterSend"); };
  TRLPreviewForm form;
  form.Window()->show();
  ASSERT_TRUE(WaitActive(form.Window()));
  for (Qt::Key key : {Qt::Key_P, Qt::Key_S})
    QTest::keyClick(form.EditPageNo, key, Qt::ControlModifier);
  EXPECT_TRUE(events.empty());
  form.SpeedButtonSend->click();
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeSend", "OnSend", "AfterSend"}));
}

TEST(PreviewSetupComponent, OnlyOneInstanceMayExistOutsideDesignMode) {
  EXPECT_EQ(PreviewSetup(), nullptr);
  {
    TRLPreviewSetup first(nullptr);
    EXPECT_EQ(PreviewSetup(), &first);
    try {
      TRLPreviewSetup second(nullptr);
      ADD_FAILURE() << "a second instance was made";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Only one instance of TRLPreviewSetup is allowed.");
    }
    TComponent designer(nullptr);
    designer.SetDesigning(true);
    TRLPreviewSetup designed(&designer);
    EXPECT_EQ(PreviewSetup(), &first);
  }
  EXPECT_EQ(PreviewSetup(), nullptr);
}

TEST_F(PreviewForm, TheFindDialogSearchesTheActiveViewInItsDirection) {
  Store.AddSurface(Page(200, 100, {"Cliente"}));
  Store.AddSurface(Page(200, 100, {"Total geral"}));
  Store.AddSurface(Page(200, 100, {"Total geral"}));
  Show();
  Form->SetPages(&Store);
  Form->SpeedButtonSearch->click();
  TfrmRLFindDialog* dialog = Form->FindDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->EditTextToFind->setText("TOTAL");
  dialog->FindNext();
  EXPECT_EQ(Form->EditPageNo->text(), "2");
  dialog->FindNext();
  EXPECT_EQ(Form->EditPageNo->text(), "3");
  dialog->RadioButtonUp->setChecked(true);
  dialog->CheckBoxMatchCase->setChecked(true);
  EXPECT_EQ(dialog->Options(), rlfindoption::Up | rlfindoption::MatchCase);
  dialog->EditTextToFind->setText("Total");
  dialog->FindNext();
  EXPECT_EQ(Form->EditPageNo->text(), "2");
  QTest::keyClick(Form->EditPageNo, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Form->FindDialog(), dialog) << "one dialog per window";
}

// A dialog without an owner may open behind the modal, maximised preview, which then ignores
// every click; each dialog the preview opens belongs to it and shows.
TEST_F(PreviewForm, TheDialogsItOpensBelongToThePreviewAndShow) {
  AddPages(Store, 2);
  Show();
  Form->SetPages(&Store);
  Form->SpeedButtonSearch->click();
  QWidget* find = Form->FindDialog()->Window();
  EXPECT_EQ(find->parentWidget(), Form->Window());
  EXPECT_TRUE(find->isWindow());
  EXPECT_TRUE(find->isVisible());
  find->hide();
  for (QToolButton* button : {Form->SpeedButtonSave, Form->SpeedPageSetup}) {
    SCOPED_TRACE(button->objectName().toStdString());
    QWidget* parent = nullptr;
    bool visible = false;
    WhenModalAppears([&](QWidget* dialog) {
      parent = dialog->parentWidget();
      visible = dialog->isVisible() && dialog->isWindow();
      Child<QPushButton>(dialog, "ButtonCancel")->click();
    });
    button->click();
    EXPECT_EQ(parent, Form->Window());
    EXPECT_TRUE(visible);
  }
}

TEST_F(PreviewForm, SaveProposesTheTitleAsAFileNameAndWritesTheStoresDocument) {
  AddPages(Store, 2);
  Store.SetTitle(" Boleto: 1/2 ");
  Show();
  Form->SetPages(&Store);
  SaveParams().SetFilter(nullptr);
  TRLPreviewSetup setup(nullptr);
  int afterSave = 0;
  setup.AfterSave = [&](TObject* sender) {
    EXPECT_EQ(sender, Form.get());
    ++afterSave;
  };

  QString proposed;
  WhenModalAppears([&](QWidget* dialog) {
    proposed = Child<QLineEdit>(dialog, "EditFileName")->text();
    Child<QPushButton>(dialog, "ButtonCancel")->click();
  });
  Form->SpeedButtonSave->click();
  EXPECT_EQ(QStringToAnsi(proposed), ExpandFileName("Boleto 12"));
  EXPECT_EQ(afterSave, 0);

  const std::string fileName = GetTempDir() + "preview_save_test.rpf";
  WhenModalAppears([&](QWidget* dialog) {
    Child<QLineEdit>(dialog, "EditFileName")->setText(AnsiToQString(fileName));
    Child<QPushButton>(dialog, "ButtonSave")->click();
  });
  Form->SpeedButtonSave->click();
  EXPECT_EQ(afterSave, 1);
  std::ifstream saved(fileName, std::ios::binary);
  std::string signature(4, '\0');
  saved.read(signature.data(), 4);
  EXPECT_EQ(signature, "RPF4");
  DeleteFile(fileName);
}

// Driven by the form's repeat timer: the page each tick leaves shown, counted from the press.
TEST_F(PreviewForm, PriorAndNextRepeatWhileHeld) {
  AddPages(Store, 7);
  Show();
  Form->SetPages(&Store);
  auto* timer = Form->Window()->findChild<QTimer*>("RepeatTimer");
  ASSERT_NE(timer, nullptr);
  std::vector<int> pageAtTick;
  QObject::connect(timer, &QTimer::timeout, [&] { pageAtTick.push_back(ShownPage()); });
  QTest::mousePress(Form->SpeedButtonNext, Qt::LeftButton);
  EXPECT_EQ(ShownPage(), 1);
  ASSERT_TRUE(timer->isActive());
  // Five ticks of 100 ms make the half second without a repeat; then every tick steps.
  ASSERT_TRUE(PumpUntil([&] { return pageAtTick.size() >= 7; })) << pageAtTick.size() << " ticks";
  EXPECT_EQ(std::vector<int>(pageAtTick.begin(), pageAtTick.begin() + 7),
            (std::vector<int>{1, 1, 1, 1, 1, 2, 3}));
  QTest::mouseRelease(Form->SpeedButtonNext, Qt::LeftButton);
  EXPECT_FALSE(timer->isActive()) << "released, nothing repeats";
}

TEST_F(PreviewPageStoreCall, AModalWindowReturnsWhenClosedAndStopsTheGeneration) {
  TComponent owner(nullptr);
  TRLGraphicStorage& store = *new TRLGraphicStorage(&owner);
  AddPages(store, 3);
  store.MarkPending();
  RLPreviewDefaults().ZoomFactor = 50;
  TRLPreviewWindowOptions options;
  options.Caption = "Boletos";
  options.WindowState = wsNormal;
  QString caption, zoom;
  WhenModalAppears([&](QWidget* window) {
    caption = window->windowTitle();
    zoom = Child<QComboBox>(window, "ComboBoxZoom")->currentText();
    QTest::keyClick(window, Qt::Key_Escape);
  });
  EXPECT_EQ(PreviewPageStore(store, true, options), nullptr);
  EXPECT_EQ(caption, "Boletos");
  EXPECT_EQ(zoom, "50%");
  EXPECT_TRUE(store.Stopped());
  RLPreviewDefaults().ZoomFactor = 100;

  // A window that is not modal frees itself once closed. A fit mode fits the shown window.
  store.SetPaperWidth(210);
  store.SetPaperHeight(297);
  RLPreviewDefaults().ZoomFactor = -3;
  TRLPreviewForm* form = PreviewPageStore(store, false, options);
  RLPreviewDefaults().ZoomFactor = 100;
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->ActiveView().MultiplePages());
  EXPECT_GT(form->ActiveView().ZoomFactor(), 20);
  EXPECT_LT(form->ActiveView().ZoomFactor(), 40);
  QPointer<QWidget> window = form->Window();
  EXPECT_TRUE(window->isVisible());
  form->Close();
  EXPECT_TRUE(PumpUntil([&] { return window.isNull(); })) << "the closed window stays";
  RLPreviewDefaults().WindowState = wsMaximized;
}

// ---------------------------------------------------------------------------------------------
// Printing, against the print server of tests/platform/printing

// Remembers the pages it was given, 1-based, without printing them.
class TRecordingPrintFilter : public TRLCustomPrintFilter {
public:
  TRecordingPrintFilter() : TRLCustomPrintFilter(nullptr) {
    SetDisplayName("Recording");
    SetShowProgress(false);
  }
  void BeginDoc() override {}
  void EndDoc() override {}
  void NewPage() override {}
  void DrawPage(TRLGraphicSurface& page) override { Pages.push_back(page.PageIndex() + 1); }
  std::vector<int> Pages;
};

class BandedPrintingPreview : public PreviewForm {
protected:
  void SetUp() override {
    PreviewForm::SetUp();
    const char* dir = std::getenv("QUELVIMO_CUPS_TEST_DIR");
    if (!dir || !UseTestPrintServer(dir))
      GTEST_SKIP() << "no test print server: run banded_printing_tests";
    RLPrinter().Refresh();
    RLPrinter().SetPrinterIndex(0);
    AddPages(Store, 7);
    Show();
    Form->SetPages(&Store);
    PrintParams().SetFilter(&Filter);
  }

  // Opens the printer setup dialog, chooses pages from-to and closes it with button. The dialog
  // belongs to the preview.
  void ChooseRange(QToolButton* toolbarButton, const char* from, const char* to,
                   const char* button) {
    WhenModalAppears([=, this](QWidget* dialog) {
      EXPECT_EQ(dialog->parentWidget(), Form->Window());
      Child<QRadioButton>(dialog, "RadioButtonPagesInterval")->setChecked(true);
      Child<QLineEdit>(dialog, "EditFromPage")->setText(from);
      Child<QLineEdit>(dialog, "EditToPage")->setText(to);
      Child<QPushButton>(dialog, button)->click();
    });
    toolbarButton->click();
  }

  TRecordingPrintFilter Filter;
};

TEST_F(BandedPrintingPreview, ThePrintButtonPrintsEveryPageWhateverAnEarlierDialogChose) {
  ChooseRange(Form->SpeedButtonSetup, "1", "2", "ButtonAplicar");
  EXPECT_TRUE(Filter.Pages.empty()) << "the apply button only keeps the settings";
  ChooseRange(Form->SpeedButtonSetup, "1", "2", "ButtonImprimir");
  EXPECT_EQ(Filter.Pages, (std::vector<int>{1, 2}));

  Filter.Pages.clear();
  PrintParams().SetFilter(&Filter);
  Form->SpeedButtonPrint->click();
  EXPECT_EQ(Filter.Pages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(BandedPrintingPreview, WithDialogPrintThePrintButtonAsksFirst) {
  TRLPreviewSetup setup(nullptr);
  setup.SetDialogPrint(true);
  std::vector<std::string> events;
  setup.BeforePrint = [&](TObject*) { events.push_back("BeforePrint"); };
  setup.AfterPrint = [&](TObject*) { events.push_back("AfterPrint"); };
  WhenModalAppears([](QWidget* dialog) { Child<QPushButton>(dialog, "ButtonCancel")->click(); });
  Form->SpeedButtonPrint->click();
  EXPECT_TRUE(Filter.Pages.empty());
  EXPECT_EQ(events, (std::vector<std::string>{"BeforePrint"}));

  ChooseRange(Form->SpeedButtonPrint, "6", "7", "ButtonImprimir");
  EXPECT_EQ(Filter.Pages, (std::vector<int>{6, 7}));
  EXPECT_EQ(events.back(), "AfterPrint");
}

}  // namespace preview_form_test
