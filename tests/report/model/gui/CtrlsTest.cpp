// The report generator's own controls offscreen: the recent fonts of the font combo in the user's
// registry file, the scroll window's positions and ranges, the combo edit's button, the blend.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/graphics/Fonts.h"
#include "platform/gui/QtBridge.h"
#include "platform/rtl/IniFiles.h"
#include "report/model/gui/vdxCtrls.h"
#include "support/ScratchFolder.h"

using namespace report;

namespace {

constexpr const char* MRUSection = "Software\\Vendarolixco\\MRUFont";

// The user's registry file in a folder of its own for one test.
class TUserRegistry {
public:
  TUserRegistry() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) FSaved = old;
    setenv("XDG_CONFIG_HOME", (FScratch.Path + "config").c_str(), 1);
  }
  ~TUserRegistry() {
    if (FSaved.empty())
      unsetenv("XDG_CONFIG_HOME");
    else
      setenv("XDG_CONFIG_HOME", FSaved.c_str(), 1);
  }
  void Write(const std::vector<std::pair<std::string, std::string>>& values) {
    ForceDirectoriesOfFile();
    TIniFile file(UserRegistryFile());
    for (const auto& [key, value] : values) file.WriteString(MRUSection, key, value);
  }
  // "name/type" for Font0..Font4.
  std::vector<std::string> Recent() const {
    TIniFile file(UserRegistryFile());
    std::vector<std::string> recent;
    for (int n = 0; n < 5; ++n)
      recent.push_back(file.ReadString(MRUSection, "Font" + std::to_string(n), "?") + "/" +
                       file.ReadString(MRUSection, "FontType" + std::to_string(n), "?"));
    return recent;
  }

private:
  void ForceDirectoriesOfFile() {
    std::filesystem::create_directories(std::filesystem::path(UserRegistryFile()).parent_path());
  }
  TScratchFolder FScratch;
  std::string FSaved;
};

std::vector<std::string> Items(const QComboBox& combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo.count(); ++i) items.push_back(QStringToAnsi(combo.itemText(i)));
  return items;
}

// Opens the list and clicks the last item of that name, as a user picks from the full list.
void Choose(TvdxFontComboBox& combo, const char* name) {
  const int index = combo.findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  int last = index;
  for (int i = index; i < combo.count(); ++i)
    if (combo.itemText(i) == name) last = i;
  ASSERT_GE(last, 0) << name;
  combo.showPopup();
  QAbstractItemView* list = combo.view();
  list->scrollTo(list->model()->index(last, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(last, 0)).center());
}

const std::vector<std::string> AllFamilies = {
    "DejaVu Math TeX Gyre", "DejaVu Sans",     "DejaVu Sans Mono", "DejaVu Serif",
    "Liberation Mono",      "Liberation Sans", "Liberation Serif"};

TEST(FontComboBoxTest, ListsTheFamiliesOfTheFontModuleSortedOnce) {
  std::vector<std::string> names;
  for (const TFontFamily& family : ListFontFamilies()) {
    names.push_back(family.Name);
    EXPECT_EQ(family.FontType, TRUETYPE_FONTTYPE) << family.Name;
  }
  EXPECT_EQ(names, AllFamilies);
}

TEST(FontComboBoxTest, ChosenFontsLeadTheListAndTheRegistryKeepsTheLastFive) {
  TUserRegistry registry;
  registry.Write({{"Font0", "Liberation Sans"},
                  {"FontType0", "4"},
                  {"Font1", "DejaVu Serif"},
                  {"FontType1", "4"}});
  TvdxFontComboBox combo;
  std::vector<std::string> expected = {"Liberation Sans", "DejaVu Serif"};
  expected.insert(expected.end(), AllFamilies.begin(), AllFamilies.end());
  EXPECT_EQ(Items(combo), expected);
  EXPECT_EQ(combo.MRUCount(), 1);
  EXPECT_EQ(combo.PictureIndent(), 16);
  EXPECT_TRUE(combo.ReadOnly());
  int clicks = 0;
  combo.OnClick = [&clicks] { ++clicks; };

  Choose(combo, "Liberation Mono");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(combo.currentText(), "Liberation Mono");
  EXPECT_EQ(combo.currentIndex(), 0);
  EXPECT_EQ(combo.MRUCount(), 2);
  EXPECT_EQ(registry.Recent(), (std::vector<std::string>{"Liberation Mono/4", "Liberation Sans/4",
                                                         "DejaVu Serif/4", "/0", "/0"}));
  EXPECT_FALSE(combo.FontPreview()->isVisible());

  for (const char* name : {"DejaVu Sans", "DejaVu Sans Mono", "Liberation Serif"})
    Choose(combo, name);
  EXPECT_EQ(combo.MRUCount(), 4);
  EXPECT_EQ(registry.Recent(),
            (std::vector<std::string>{"Liberation Serif/4", "DejaVu Sans Mono/4", "DejaVu Sans/4",
                                      "Liberation Mono/4", "Liberation Sans/4"}));
  // A sixth font drops the oldest.
  Choose(combo, "DejaVu Math TeX Gyre");
  EXPECT_EQ(combo.MRUCount(), 4);
  EXPECT_EQ(combo.count(), 5 + int(AllFamilies.size()));
  EXPECT_EQ(registry.Recent(),
            (std::vector<std::string>{"DejaVu Math TeX Gyre/4", "Liberation Serif/4",
                                      "DejaVu Sans Mono/4", "DejaVu Sans/4", "Liberation Mono/4"}));
  // A recent font chosen again, from the full list, moves up without growing the list.
  Choose(combo, "DejaVu Sans Mono");
  EXPECT_EQ(combo.MRUCount(), 4);
  EXPECT_EQ(combo.count(), 5 + int(AllFamilies.size()));
  EXPECT_EQ(registry.Recent(),
            (std::vector<std::string>{"DejaVu Sans Mono/4", "DejaVu Math TeX Gyre/4",
                                      "Liberation Serif/4", "DejaVu Sans/4", "Liberation Mono/4"}));
  EXPECT_EQ(clicks, 6);

  // A combo made later reads them back in that order.
  TvdxFontComboBox again;
  EXPECT_EQ(again.MRUCount(), 4);
  EXPECT_EQ(Items(again)[0], "DejaVu Sans Mono");
  EXPECT_EQ(Items(again)[4], "Liberation Mono");
}

TEST(FontComboBoxTest, RegistryValuesThatNameNoFontAreClearedAndBadTypesTakeTheFontsOwn) {
  TUserRegistry registry;
  registry.Write({{"Font0", "Liberation Sans"},
                  {"FontType0", "true type"},
                  {"Font1", "No Such Family"},
                  {"FontType1", "4"},
                  {"Font2", "liberation sans"},
                  {"FontType2", "4"},
                  {"Font3", "DejaVu Serif"},
                  {"FontType3", "2"},
                  {"Font4", "\x01\x02"}});
  TvdxFontComboBox combo;
  EXPECT_EQ(combo.MRUCount(), 1);
  EXPECT_EQ(Items(combo)[0], "Liberation Sans");
  EXPECT_EQ(combo.FontType(0), TRUETYPE_FONTTYPE);
  EXPECT_EQ(Items(combo)[1], "DejaVu Serif");
  EXPECT_EQ(combo.FontType(1), DEVICE_FONTTYPE);
  EXPECT_EQ(combo.count(), 2 + int(AllFamilies.size()));
  EXPECT_EQ(registry.Recent(), (std::vector<std::string>{"Liberation Sans/true type", "/0", "/0",
                                                         "DejaVu Serif/2", "/0"}));
  // Without recent fonts the list is the families alone; the font shown stays.
  TvdxFontComboBox plain;
  plain.SetShowMRU(false);
  plain.PopulateList();
  EXPECT_EQ(Items(plain), AllFamilies);
  EXPECT_EQ(plain.MRUCount(), -1);
  EXPECT_EQ(plain.currentText(), "Liberation Sans");
  EXPECT_EQ(plain.currentIndex(), 5);
}

TEST(FontComboBoxTest, BlankRecentSlotsAreNotWrittenAgain) {
  // The box is made each time the designer opens; rewriting the registry file for slots that
  // hold nothing made that open several times slower.
  TUserRegistry registry;
  TvdxFontComboBox first;
  EXPECT_EQ(first.MRUCount(), -1);
  EXPECT_FALSE(std::filesystem::exists(UserRegistryFile()));
  registry.Write({{"Font0", "Liberation Sans"},
                  {"FontType0", "4"},
                  {"Font1", ""},
                  {"FontType1", "0"},
                  {"Font2", ""},
                  {"FontType2", "4"}});
  EXPECT_EQ(registry.Recent(),
            (std::vector<std::string>{"Liberation Sans/4", "/0", "/4", "?/?", "?/?"}));
  TvdxFontComboBox second;
  EXPECT_EQ(second.MRUCount(), 0);
  // Only the slot whose type outlived its name is cleared.
  EXPECT_EQ(registry.Recent(),
            (std::vector<std::string>{"Liberation Sans/4", "/0", "/0", "?/?", "?/?"}));
  // A file dated in the past keeps its date when nothing is left to clear.
  const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(UserRegistryFile(), past);
  TvdxFontComboBox third;
  EXPECT_EQ(third.MRUCount(), 0);
  EXPECT_EQ(std::filesystem::last_write_time(UserRegistryFile()), past);
}

TEST(FontComboBoxTest, ARegistryThatCannotBeWrittenStillGivesTheList) {
  TUserRegistry registry;
  TScratchFolder scratch;
  const std::string blocked = scratch.Path + "blocked";
  std::ofstream(blocked) << "a file where the settings folder should be";
  setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
  TvdxFontComboBox combo;
  EXPECT_EQ(Items(combo), AllFamilies);
  EXPECT_EQ(combo.MRUCount(), -1);
}

// Counts the position changes it is told of.
class TCountingScrollWin : public TvdxScrollWin {
public:
  int Horz = 0;
  int Vert = 0;

protected:
  void HorzPositionChanged() override { ++Horz; }
  void VertPositionChanged() override { ++Vert; }
};

TEST(ScrollWinTest, PositionsStayWithinRangeLessPageAndOnlyChangesNotify) {
  TCountingScrollWin win;
  win.SetVScrollPage(100);
  win.SetVScrollRange(300);
  EXPECT_EQ(win.verticalScrollBar()->maximum(), 200);
  EXPECT_EQ(win.verticalScrollBar()->pageStep(), 100);
  struct Case {
    int requested, position, notified;
  };
  const Case cases[] = {{50, 50, 1}, {50, 50, 1}, {500, 200, 2}, {-5, 0, 3}, {0, 0, 3}};
  for (const Case& c : cases) {
    win.SetVScrollPos(c.requested);
    EXPECT_EQ(win.VertPosition(), c.position) << c.requested;
    EXPECT_EQ(win.verticalScrollBar()->value(), c.position) << c.requested;
    EXPECT_EQ(win.Vert, c.notified) << c.requested;
  }
  // The bar's own steps: LineStep for the arrows, PageStep beside the thumb, the ends.
  win.SetVScrollPos(100);
  win.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(win.VertPosition(), 101);
  win.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(win.VertPosition(), 91);
  win.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(win.VertPosition(), 200);
  win.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(win.VertPosition(), 0);
  EXPECT_EQ(win.Horz, 0);

  // A range below the page: the bar has nowhere to go.
  win.SetHScrollPage(400);
  win.SetHScrollRange(250);
  EXPECT_EQ(win.horizontalScrollBar()->maximum(), 0);
  win.SetHScrollPos(30);
  EXPECT_EQ(win.HorzPosition(), 0);
  EXPECT_EQ(win.Horz, 0);
  win.SetHScrollPage(100);
  EXPECT_EQ(win.horizontalScrollBar()->maximum(), 150);
}

TEST(ComboEditTest, ButtonFocusesAndFiresAndDialogKeysReachTheDialog) {
  QDialog dialog;
  auto* edit = new TvdxComboEdit(&dialog);
  auto* other = new QPushButton("Other", &dialog);
  auto* ok = new QPushButton("OK", &dialog);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(edit);
  layout->addWidget(other);
  layout->addWidget(ok);
  dialog.show();
  // The edit's focus is read below: focus moves only inside the active window.
  ASSERT_TRUE(WaitActive(&dialog));
  other->setFocus();
  int clicks = 0;
  bool focused = false;
  edit->OnButtonClick = [&] {
    ++clicks;
    focused = edit->hasFocus();
  };
  EXPECT_EQ(edit->Button()->text(), "...");
  EXPECT_LE(edit->Button()->geometry().right(), edit->width() - 1);
  edit->Button()->click();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(focused);

  edit->SetButtonEnabled(false);
  EXPECT_FALSE(edit->Button()->isEnabled());
  EXPECT_TRUE(edit->isEnabled());
  edit->SetButtonEnabled(true);
  edit->setEnabled(false);
  EXPECT_FALSE(edit->Button()->isEnabled());
  edit->setEnabled(true);
  EXPECT_TRUE(edit->Button()->isEnabled());

  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  dialog.show();
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(ComboBoxTest, BlendMixesTheChannelsRoundingHalfUp) {
  struct Case {
    TColor first, second;
    int amount;
    TColor expected;
  };
  const Case cases[] = {
      {clBlack, clWhite, 30, RGB(179, 179, 179)},
      {clWhite, clBlack, 30, RGB(77, 77, 77)},
      {RGB(200, 0, 10), RGB(0, 100, 20), 50, RGB(100, 50, 15)},
      // From 100 on the amount counts in thousandths.
      {clWhite, clBlack, 500, RGB(128, 128, 128)},
      {clWindow, clWindowText, 100, RGB(26, 26, 26)},
  };
  for (const Case& c : cases) EXPECT_EQ(Blend(c.first, c.second, c.amount), c.expected) << c.amount;
}

TEST(ComboBoxTest, FlatComboKeepsItsEditBesideTheButton) {
  TvdxComboBox combo;
  combo.resize(120, 24);
  combo.show();
  combo.addItem("one");
  combo.SetReadOnly(true);
  EXPECT_EQ(combo.width(), 120);
  EXPECT_TRUE(combo.lineEdit()->isReadOnly());
  EXPECT_EQ(combo.lineEdit()->geometry(), QRect(3, 3, 120 - 11 - 8, 18));
  combo.SetListWidth(300);
  combo.showPopup();
  EXPECT_EQ(combo.view()->window()->width(), 300);
  combo.hidePopup();
}

}  // namespace
