// The progress window, the save dialog and the page-setup dialog, driven through their fill and
// apply steps without being shown (the print dialog needs printers: PrintingTest.cpp).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <memory>
#include <string>

#include "GuiTestSupport.h"
#include "banded/RLConsts.h"
#include "banded/RLFilters.h"
#include "banded/RLTypes.h"
#include "banded/gui/RLFeedBack.h"
#include "banded/gui/RLPrintDialog.h"
#include "banded/gui/RLSaveDialog.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/Format.h"

using namespace banded;

namespace dialogs_test {

void TypeKey(QWidget* widget, Qt::Key key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
}

// Every caption of the print, save and page-setup dialogs shows whole in the language of the
// locale (CTest runs this suite once for each of the six).
TEST(DialogLabels, NoCaptionIsBlankCutOrCoveredInTheLanguageOfTheLocale) {
  TRLPrintDialog print;
  TRLSaveDialog save;
  TRLPageSetupConfig setup;
  for (QDialog* window : {print.Window(), save.Window(), setup.Window()}) {
    SCOPED_TRACE(window->objectName().toStdString());
    window->show();
    QApplication::processEvents();
    ExpectCaptionsWhole(window);
    window->hide();
  }
}

TEST(ProgressWindow, ExtraBarsStackBelowTheFirstAndTheWindowGrowsWithThem) {
  TfrmRLFeedBack one("Report", 1);
  TfrmRLFeedBack three("Report", 3);
  ASSERT_EQ(three.Bars().size(), 3u);
  const char* names[] = {"ProgressBar", "ProgressBar2", "ProgressBar3"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(three.Bars()[i]->objectName().toStdString(), names[i]);
    EXPECT_EQ(three.Bars()[i]->geometry(), QRect(14, 28 + 19 * i, 355, 17));
  }
  EXPECT_EQ(three.Window()->height() - one.Window()->height(), 38);
  EXPECT_EQ(three.BitBtnCancel()->y() - one.BitBtnCancel()->y(), 38);
  EXPECT_EQ(QStringToAnsi(three.Window()->windowTitle()), "Report");
  EXPECT_TRUE(three.Window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  three.SetMax(2);
  three.Step();
  three.Step();
  three.Step();
  EXPECT_EQ(three.ProgressBar()->value(), 2);
  three.NextBar();
  three.SetMax(5);
  three.Step();
  EXPECT_EQ(three.Bars()[1]->value(), 1);
  EXPECT_EQ(three.CurrentBar(), 1);
}

TEST(ProgressWindow, EscapeAndTheCancelButtonRaiseTheFlag) {
  TfrmRLFeedBack byKey("Report", 1);
  TypeKey(byKey.Window(), Qt::Key_A, "a");
  EXPECT_FALSE(byKey.Cancelled());
  TypeKey(byKey.Window(), Qt::Key_Escape);
  EXPECT_TRUE(byKey.Cancelled());

  TfrmRLFeedBack byButton("Report", 1);
  byButton.BitBtnCancel()->click();
  EXPECT_TRUE(byButton.Cancelled());
}

class TSaveTestFilter : public TRLCustomSaveFilter {
public:
  TSaveTestFilter(std::string_view name, std::string_view ext) : TRLCustomSaveFilter(nullptr) {
    SetDisplayName(name);
    SetDefaultExt(ext);
  }
  void BeginDoc() override {}
  void EndDoc() override {}
  void NewPage() override {}
  void DrawPage(TRLGraphicSurface&) override {}
};

class SaveDialog : public ::testing::Test {
protected:
  void SetUp() override {
    SaveParams().Reset();
    SaveParams().SetFilter(nullptr);
    SaveParams().SetOptions({});
    Dialog.FillControls();
  }
  // The item of a filter in the list; 0 is the page store's own document.
  int ItemOf(const std::string& name) {
    return Dialog.ComboBoxFilters->findText(AnsiToQString(name));
  }

  TSaveTestFilter Page{"Web page", ".htm"};
  TSaveTestFilter Text{"Text", "txt"};
  TRLSaveDialog Dialog;
};

TEST_F(SaveDialog, TheExtensionDecidesTheFilterAndAMissingOneIsAdded) {
  struct TCase {
    const char* Typed;
    const char* Chosen;
    const char* FileName;
    TRLCustomSaveFilter* Filter;
  } cases[] = {
      {"Report", "Web page", "Report.htm", &Page},
      {"Report.HTM", nullptr, "Report.HTM", &Page},
      {"Report.xyz", "Web page", "Report.xyz", nullptr},  // the page store's document
      {"Report", nullptr, "Report.rpf", nullptr},
      {"Report", "Text", "Report.txt", &Text},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    Dialog.EditFileName->setText(c.Typed);
    Dialog.ComboBoxFilters->setCurrentIndex(c.Chosen ? ItemOf(c.Chosen) : 0);
    Dialog.ApplyControls();
    EXPECT_EQ(SaveParams().FileName(), c.FileName);
    EXPECT_EQ(SaveParams().Filter(), c.Filter);
  }
}

TEST_F(SaveDialog, FillsFromTheParametersAndAppliesThePageRange) {
  EXPECT_EQ(QStringToAnsi(Dialog.ComboBoxFilters->itemText(0)), RLMessages().MsgDefault);
  EXPECT_GT(ItemOf("Web page"), 0);
  EXPECT_LT(ItemOf("Web page"), ItemOf("Text"));
  EXPECT_FALSE(Dialog.RadioButtonPagesSelect->isEnabled());
  EXPECT_TRUE(Dialog.CheckBoxBackgroundMode->isEnabled());

  SaveParams().SetMaxPage(7);
  EXPECT_EQ(SaveParams().ToPage(), 7);
  SaveParams().SetFilter(&Text);
  SaveParams().SetOptions({rsoDisableBackgroundMode});
  SaveParams().SetFileName("Old.txt");
  Dialog.FillControls();
  EXPECT_EQ(Dialog.ComboBoxFilters->currentIndex(), ItemOf("Text"));
  EXPECT_EQ(Dialog.EditFileName->text().toStdString(), "Old.txt");
  EXPECT_EQ(Dialog.EditToPage->text().toStdString(), "7");
  EXPECT_FALSE(Dialog.CheckBoxBackgroundMode->isEnabled());

  TypeKey(Dialog.EditFromPage, Qt::Key_2, "2");
  EXPECT_TRUE(Dialog.RadioButtonPagesInterval->isChecked());
  Dialog.EditFromPage->setText("2");
  Dialog.EditToPage->setText("x");
  Dialog.ApplyControls();
  EXPECT_EQ(SaveParams().SaveRange(), rsrPageNums);
  EXPECT_EQ(SaveParams().FromPage(), 2);
  EXPECT_EQ(SaveParams().ToPage(), 0);  // to the end

  Dialog.RadioButtonPagesAll->setChecked(true);
  Dialog.ApplyControls();
  EXPECT_EQ(SaveParams().FromPage(), 1);
  EXPECT_EQ(SaveParams().ToPage(), 7);
}

TEST_F(SaveDialog, AFromPageThatIsNoPageIsRefusedAndChangesNothing) {
  Dialog.EditFileName->setText("Changed");
  Dialog.RadioButtonPagesInterval->setChecked(true);
  for (const char* from : {"0", "abc"}) {
    Dialog.EditFromPage->setText(from);
    try {
      Dialog.ApplyControls();
      ADD_FAILURE() << from;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), Format("'%s' is not a valid page number", {from}));
    }
    EXPECT_EQ(SaveParams().FileName(), "");
    EXPECT_EQ(SaveParams().SaveRange(), rsrAllPages);
  }
  // The Save button keeps the dialog open with the message.
  std::string shown;
  Application->OnException = [&](TObject*, const Exception& e) { shown = e.Message(); };
  Dialog.ButtonSave->click();
  Application->OnException = nullptr;
  EXPECT_EQ(shown, "'abc' is not a valid page number");
  EXPECT_NE(Dialog.Window()->result(), QDialog::Accepted);
}

// The paper table is shared by the whole program: each test puts back what it changed.
class PageSetup : public ::testing::Test {
protected:
  void SetUp() override {
    Saved = PaperTable[fpLetter];
    SavedA5 = PaperTable[fpA5];
    PageParams().SetPaperSize(fpLetter);
    PageParams().SetPageOrientation(TRLPageOrientation::poLandscape);
    PageParams().Margins = TRLPageMargins{10, 20, 30, 40};
    Dialog.FillControls();
  }
  void TearDown() override {
    PaperTable[fpLetter] = Saved;
    PaperTable[fpA5] = SavedA5;
  }

  TRLPaperInfo Saved{};
  TRLPaperInfo SavedA5{};
  TRLPageSetupConfig Dialog;
};

TEST_F(PageSetup, DecimalPaperSizesAreShownAndAcceptedAsTyped) {
  EXPECT_EQ(QStringToAnsi(Dialog.EditPaperWidth->text()), FloatToStr(215.9));
  EXPECT_EQ(Dialog.ComboBoxSetPaper->currentIndex(), fpLetter);
  EXPECT_EQ(Dialog.ComboBoxPaperOrientation->currentIndex(), 1);
  EXPECT_EQ(Dialog.EditMarginsRigth->text().toStdString(), "30");

  Dialog.ApplyControls();
  EXPECT_DOUBLE_EQ(PaperTable[fpLetter].Width, 215.9);
  for (const char* typed : {"216.5", "216,5", " 216.5 "}) {
    Dialog.EditPaperWidth->setText(typed);
    Dialog.ApplyControls();
    EXPECT_DOUBLE_EQ(PaperTable[fpLetter].Width, 216.5) << typed;
  }

  Dialog.ComboBoxPaperOrientation->setCurrentIndex(0);
  Dialog.EditMarginsTop->setText("5");
  Dialog.ApplyControls();
  EXPECT_EQ(PageParams().PageOrientation(), TRLPageOrientation::poPortrait);
  EXPECT_EQ(PageParams().Margins.Top, 5);
  EXPECT_EQ(PageParams().Margins.Bottom, 40);
}

TEST_F(PageSetup, ABoxThatCannotBeReadLeavesEverythingAsItWas) {
  struct TCase {
    QLineEdit* Edit;
    const char* Typed;
    const char* Message;
  } cases[] = {
      {Dialog.EditMarginsLeft, "1,5", "'1,5' is not a valid integer value"},
      {Dialog.EditPaperHeight, "abc", "'abc' is not a valid paper size in millimetres"},
      {Dialog.EditPaperHeight, "0", "'0' is not a valid paper size in millimetres"},
      {Dialog.EditPaperHeight, "1e9", "'1e9' is not a valid paper size in millimetres"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    Dialog.FillControls();
    Dialog.EditPaperWidth->setText("100");
    Dialog.EditMarginsTop->setText("1");
    c.Edit->setText(c.Typed);
    try {
      Dialog.ApplyControls();
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_DOUBLE_EQ(PaperTable[fpLetter].Width, 215.9);
    EXPECT_EQ(PageParams().Margins.Top, 20);
  }
}

TEST_F(PageSetup, ChoosingAPaperStoresTheBoxesAndShowsTheChosenSize) {
  Dialog.EditPaperHeight->setText("280");
  Dialog.ComboBoxSetPaper->setCurrentIndex(fpA5);
  Q_EMIT Dialog.ComboBoxSetPaper->activated(fpA5);
  EXPECT_DOUBLE_EQ(PaperTable[fpLetter].Height, 280);
  EXPECT_EQ(PageParams().PaperSize(), fpA5);
  EXPECT_EQ(Dialog.EditPaperWidth->text().toStdString(), "148");
  EXPECT_EQ(Dialog.EditPaperHeight->text().toStdString(), "210");
  EXPECT_EQ(Dialog.ComboBoxSetPaper->itemText(fpCustom).endsWith("*"),
            PaperTable[fpCustom].Emulated);
}

}  // namespace dialogs_test
