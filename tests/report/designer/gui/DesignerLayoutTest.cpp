// The designer window's settings: the default layout for fresh and colourless stores and for a
// store that fails while read, tool bars wrapped to rows as narrow windows need, the recent files
// in the File menu, what closing writes (read with an outside INI reader), no dock records once a
// tool window was renamed, nothing from a colourless designer, the language choice stored for the
// next start, an accelerator of its own for every menu item, accelerators a language file shares
// between two items of a menu made one item's each, a docked inspector wide enough for its
// names, and a docked data tree wide enough for its tabs' captions.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "report/designer/gui/vdxDataTreeForm.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/designer/gui/vdxObjectInspectorForm.h"
#include "report/engine/gui/vdxDock.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"
#include "support/DesignerDriver.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

using namespace report;

namespace {

void WriteStore(const std::string& file, const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  lines.SaveToFile(file);
}

// A store that fails on one key, as a damaged or unreadable store may.
class TFailingStore : public TMemIniFile {
public:
  TFailingStore() : TMemIniFile("") {
    TStringList lines;
    lines.SetText("[Form4.TvdxDesignerForm]\nScale=2\nEditAfterInsert=0\n");
    SetStrings(lines);
  }
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const override {
    if (key == "Grid1") throw EIniFileException("Unable to read the store");
    return TMemIniFile::ReadString(section, key, def);
  }
};

void ExpectDefaultLayout(TvdxDesignerForm& form, const std::string& store) {
  EXPECT_TRUE(form.LeftDockSite2->isAncestorOf(form.ObjectInspector)) << store;
  EXPECT_TRUE(form.LeftDockSite2->isAncestorOf(form.ReportTree)) << store;
  EXPECT_TRUE(form.RightDockSite->isAncestorOf(form.DataTree)) << store;
  EXPECT_TRUE(form.CodeDockSite->isAncestorOf(form.WatchList)) << store;
  EXPECT_TRUE(form.DockTop->findChild<QToolBar*>("AlignTB")->isHidden()) << store;
  EXPECT_TRUE(form.DockTop->findChild<QToolBar*>("ExtraToolsTB")->isHidden()) << store;
  EXPECT_FALSE(form.DockTop->findChild<QToolBar*>("StandardTB")->isHidden()) << store;
  EXPECT_TRUE(form.Settings.EditAfterInsert) << store;
  EXPECT_TRUE(form.isMaximized()) << store;
  EXPECT_EQ(form.Settings.Grid1, 0.1);
  EXPECT_EQ(form.Settings.Grid3, 4);
  EXPECT_EQ(form.ReportUnits, ruCM);
}

TEST(DesignerLayoutTest, FreshAndColourlessStoresGiveTheDefaultLayout) {
  for (const std::string store :
       {"", "[Form4.TvdxDesignerForm]\nScale=1,5\nWorkspaceColor=0\nEditAfterInsert=0\n"}) {
    TScratchFolder scratch;
    TvdxReport report(nullptr);
    AddDataAndPage(report);
    report.IniFile = scratch.Path + "designer.ini";
    WriteStore(report.IniFile, store);
    TDesignerDriver driver(report);
    ExpectDefaultLayout(driver.Form(), store);
  }
}

TEST(DesignerLayoutTest, StoreThatFailsWhileReadGivesWayToTheDefaultLayout) {
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  TDesignerDriver driver(report);
  TFailingStore store;
  driver.Form().LoadSettingsFrom(store, false, false);
  ExpectDefaultLayout(driver.Form(), "failing");
  EXPECT_EQ(driver.Form().Scale(), 1);
}

// The names of the rows the inspector shows that its name column cuts, each with the pixels it
// needs: the indent before it and its text in the window's font, bold ones a tenth wider.
std::vector<std::string> CutNames(const TvdxObjectInspector& inspector) {
  std::vector<std::string> cut;
  for (int row = 0; row < inspector.RowCount(); ++row) {
    const TvdxInspectorRow& r = inspector.Rows()[size_t(row)];
    const std::string name = inspector.RowName(row);
    int text = inspector.TextWidth(name);
    const bool bold =
        name == "Name" || name == "Left" || name == "Top" || name == "Width" || name == "Height";
    if (r.Level == 0 && bold) text += text / 10 + 1;
    const int needs = 13 + r.Level * 12 + text + 2;
    if (needs > inspector.SplitPos) cut.push_back(name + " " + std::to_string(needs));
  }
  return cut;
}

// The docked inspector of the default layout on the screens people use: the names of the
// properties and events of the objects most reports hold show whole, the values keep room to be
// read, and the page keeps most of the window.
TEST(DesignerLayoutTest, TheDockedInspectorShowsWholeNamesBesideReadableValues) {
  TScratchFolder scratch;
  TvdxReport report(nullptr);
  TvdxReportPage* page = AddDataAndPage(report);
  auto* band = new TvdxMasterData(page);
  band->SetName("MasterData1");
  band->SetBounds(0, 20, 700, 40);
  auto* memo = new TvdxMemoView(band);
  memo->SetName("Memo1");
  auto* picture = new TvdxPictureView(band);
  picture->SetName("Picture1");
  auto* line = new TvdxLineView(band);
  line->SetName("Line1");
  report.IniFile = scratch.Path + "designer.ini";
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  form.showNormal();
  for (const QSize screen : {QSize(1024, 768), QSize(1366, 768)}) {
    form.resize(screen);
    ASSERT_TRUE(PumpUntil([&] { return form.width() == screen.width(); }));
    QApplication::processEvents();
    TvdxObjectInspector& inspector = form.Inspector->Model();
    const std::string size = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
    for (TvdxComponent* object : std::vector<TvdxComponent*>{memo, band, picture, line, page}) {
      form.SelectionList.assign(1, object);
      form.SelectionChanged(nullptr);
      for (const int tab : {0, 1}) {
        inspector.SetTabIndex(tab);
        EXPECT_EQ(CutNames(inspector), std::vector<std::string>{})
            << object->Name() << " tab " << tab << " at " << size << " split " << inspector.SplitPos
            << " grid " << inspector.GridWidth();
      }
    }
    EXPECT_GE(inspector.GridWidth() - inspector.SplitPos, 100) << size;
    EXPECT_GE(form.ScrollBox->width(), screen.width() / 2) << size;
    if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR"))
      form.grab().save(QString(folder) + "/designer-inspector-" + QString::fromStdString(size) +
                       ".png");
  }
}

// Texts of the string table replaced while it lives, as a language file loaded at the start
// would; the earlier texts come back after.
class TTextsReplaced {
public:
  explicit TTextsReplaced(const std::vector<std::pair<std::string, std::string>>& texts) {
    for (const auto& [name, text] : texts) {
      FEarlier.emplace_back(name, GlobalResources().Get(name));
      GlobalResources().Add(name, text);
    }
  }
  ~TTextsReplaced() {
    for (const auto& [name, text] : FEarlier) GlobalResources().Add(name, text);
  }
  TTextsReplaced(const TTextsReplaced&) = delete;
  TTextsReplaced& operator=(const TTextsReplaced&) = delete;

private:
  std::vector<std::pair<std::string, std::string>> FEarlier;
};

// The data tree of the default layout, its captions in English and in Portuguese (Windows-1252,
// as the string table holds them): every tab lies within the tab bar, no scroll arrow shows, and
// each caption fits the room its tab gives text, on a 1024-pixel screen and a wider one.
TEST(DesignerLayoutTest, TheDataTreeShowsEveryTabsCaptionWholeAtItsDefaultWidth) {
  const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>
      languages = {{"English", {}},
                   {"Portuguese",
                    {{"2101", "Dados"},
                     {"2102", "Vari\xE1veis"},
                     {"2103",
                      "Fun\xE7\xF5"
                      "es"},
                     {"2106", "Classes"}}}};
  for (const auto& [language, texts] : languages) {
    const TTextsReplaced replaced(texts);
    TScratchFolder scratch;
    TvdxReport report(nullptr);
    AddDataAndPage(report);
    report.IniFile = scratch.Path + "designer.ini";
    TDesignerDriver driver(report);
    TvdxDesignerForm& form = driver.Form();
    form.showNormal();
    QTabBar* tabs = form.DataTreeForm()->Tabs;
    for (const int width : {1024, 1366}) {
      form.resize(width, 768);
      ASSERT_TRUE(PumpUntil([&] { return form.width() == width && tabs->isVisible(); }));
      QApplication::processEvents();
      const std::string where = language + " at " + std::to_string(width);
      for (const QToolButton* arrow : tabs->findChildren<QToolButton*>())
        EXPECT_FALSE(arrow->isVisible()) << where;
      const int room = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
      for (int tab = 0; tab < tabs->count(); ++tab) {
        const QRect rect = tabs->tabRect(tab);
        EXPECT_TRUE(rect.left() >= 0 && rect.right() < tabs->width()) << where << " tab " << tab;
        EXPECT_LE(tabs->fontMetrics().horizontalAdvance(tabs->tabText(tab)), rect.width() - room)
            << where << " tab " << tab;
      }
      if (const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR"))
        form.grab().save(QString(folder) + "/designer-data-tree-" +
                         QString::fromStdString(language) + "-" + QString::number(width) + ".png");
    }
  }
}

// A narrow screen gives the tool bars more rows, so that each shows all its buttons.
TEST(DesignerLayoutTest, TheToolBarsWrapToRowsThatShowEveryButton) {
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  form.showNormal();
  for (const int width : {1366, 1024, 800}) {
    form.resize(width, 600);
    ASSERT_TRUE(PumpUntil([&] { return form.DockTop->width() <= width; })) << width;
    QApplication::processEvents();
    for (const char* name : DesignerToolBars) {
      auto* bar = form.DockTop->findChild<QToolBar*>(name);
      if (bar->isHidden()) continue;
      const auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
      EXPECT_TRUE(!more || !more->isVisible()) << name << " at " << width;
      EXPECT_LE(bar->geometry().right(), form.DockTop->width()) << name << " at " << width;
    }
  }
}

TEST(DesignerLayoutTest, NineOpenedFilesLeaveTheEightNewestFirstInTheFileMenu) {
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  TDesignerDriver driver(report);
  std::vector<std::string> files;
  for (int i = 1; i <= 9; ++i) {
    files.push_back(driver.Folder() + "r" + std::to_string(i) + ".vd3");
    report.SaveToFile(files.back());
  }
  for (const std::string& file : files) driver.Form().OpenReportFile(file, true);
  driver.Form().OpenReportFile(files[4], true);
  const auto recent = [&driver] {
    std::vector<std::string> names;
    for (QAction* item : driver.Form().menuBar()->findChild<QMenu*>("FileMenu")->actions())
      if (item->property("tag").toInt() == 100) names.push_back(item->text().toStdString());
    return names;
  };
  const std::vector<std::string> expected{files[4], files[8], files[7], files[6],
                                          files[5], files[3], files[2], files[1]};
  EXPECT_EQ(recent(), expected);
  EXPECT_TRUE(driver.Form()
                  .menuBar()
                  ->findChild<QMenu*>("FileMenu")
                  ->findChild<QAction*>("SepMI11")
                  ->isVisible());
}

TEST(DesignerLayoutTest, ClosingWritesRecordsAnOutsideReaderFindsAndRenamingStopsDockRecords) {
  for (const bool renamed : {false, true}) {
    TScratchFolder scratch;
    TvdxReport report(nullptr);
    AddDataAndPage(report);
    report.IniFile = scratch.Path + "designer.ini";
    {
      TDesignerDriver driver(report);
      driver.Form().SetScale(1.5);
      report.FileName = scratch.Path + "a b.vd3";
      driver.Form().UpdateRecentFiles(report.FileName);
      if (renamed) driver.Form().DataTree->setObjectName("vdxMyDataTree");
      ASSERT_TRUE(driver.Close());
    }
    const auto get = [&report](const std::string& section, const std::string& key) {
      int status = 0;
      std::string value =
          RunTool("crudini --get '" + report.IniFile + "' '" + section + "' " + key, status);
      return status == 0 ? value : "(none)";
    };
    EXPECT_EQ(get("Form4.TvdxDesignerForm", "Scale"), "1,5\n");
    EXPECT_EQ(get("Form4.TvdxDesignerForm", "RecentFiles"), "\"\"" + report.FileName + "\"\"\n");
    EXPECT_EQ(get("Form4.TvdxObjectInspector", "Dock4"), "LeftDockSite2\n");
    EXPECT_EQ(get("ToolBar4.AlignTB", "Visible"), "0\n");
    const std::string data = get("Dock4.LeftDockSite2", "Data");
    if (renamed) {
      EXPECT_EQ(data, "(none)");
    } else {
      EXPECT_GT(data.size(), 10u);
      EXPECT_EQ(data.find_first_not_of("0123456789ABCDEF"), data.size() - 1) << data;
    }
  }
}

TEST(DesignerLayoutTest, ColourlessDesignerSavesNothing) {
  TScratchFolder scratch;
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  report.IniFile = scratch.Path + "designer.ini";
  {
    TDesignerDriver driver(report);
    driver.Form().Settings.WorkspaceColor = 0;
    ASSERT_TRUE(driver.Close());
  }
  EXPECT_FALSE(FileExists(report.IniFile));
}

// A language file beside the program with the given texts (UTF-8) for as long as it lives, and a
// registry of its own; the English texts come back afterwards.
class TLanguageFile {
public:
  explicit TLanguageFile(const std::vector<std::pair<const char*, const char*>>& texts) {
    setenv("XDG_CONFIG_HOME", (FScratch.Path + "config").c_str(), 1);
    std::ofstream file(FFile);
    file << "<?xml version=\"1.1\" encoding=\"utf-8\"?>\n<Resources CodePage=\"1252\">";
    for (const auto& [number, text] : texts) {
      FEnglish.emplace_back(number, GlobalResources().Get(number));
      file << "<StrRes Name=\"" << number << "\" Text=\"" << text << "\"/>";
    }
    file << "</Resources>";
  }
  ~TLanguageFile() {
    for (const auto& [name, text] : FEnglish) GlobalResources().Add(name, text);
    DeleteFile(FFile);
    if (FSavedConfig)
      setenv("XDG_CONFIG_HOME", FSavedConfig->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  TLanguageFile(const TLanguageFile&) = delete;
  TLanguageFile& operator=(const TLanguageFile&) = delete;

  const std::string Name = "Teste" + std::to_string(getpid());

private:
  TScratchFolder FScratch;
  const std::optional<std::string> FSavedConfig =
      getenv("XDG_CONFIG_HOME") ? std::optional<std::string>(getenv("XDG_CONFIG_HOME"))
                                : std::nullopt;
  const std::string FFile = GetModuleFolder() + Name + ".vdc";
  std::vector<std::pair<std::string, std::string>> FEnglish;
};

TEST(DesignerLayoutTest, ChosenLanguageRelabelsTheWindowAndIsStoredEvenWithoutTheKey) {
  const TLanguageFile language({{"2405", "Desfazer"},
                                {"2378", "Arquivo"},
                                {"2349", "Padr\xC3\xA3o"},
                                {"2375", "Editar texto"},
                                {"2429", "T\xC3\xADtulo"},
                                {"2447", "Bandas verticais"},
                                {"2455", "Filha"},
                                {"2460", "270 graus"},
                                {"2462", "Negrito"}});
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  // Before the choice: the string table's own texts, degrees included, and the palette names
  // the kinds of objects, never their classes.
  EXPECT_EQ(form.findChild<QAction*>("R0MI")->text(), QString::fromUtf8("0\xC2\xB0"));
  QStringList hints;
  for (QToolButton* button : form.ObjectsTB1->findChildren<QToolButton*>())
    hints << button->toolTip();
  EXPECT_TRUE(hints.contains("Text object")) << hints.join(", ").toStdString();
  EXPECT_FALSE(hints.join(",").contains("Tvdx")) << hints.join(", ").toStdString();
  form.ChooseLanguage(language.Name);
  EXPECT_EQ(driver.Action("UndoCmd")->text().toStdString(), "&Desfazer");
  const struct {
    const char* Name;
    QString Shown;
    const char* Expected;
  } relabelled[] = {
      {"TextToolB", form.findChild<QToolButton*>("TextToolB")->toolTip(), "Editar texto"},
      {"ReportTitleMI", form.BandsPopup->findChild<QAction*>("ReportTitleMI")->text(),
       "T\xC3\xADtulo"},
      {"VerticalbandsMI", form.BandsPopup->findChild<QMenu*>("VerticalbandsMI")->title(),
       "Bandas verticais"},
      {"ChildMI1", form.BandsPopup->findChild<QAction*>("ChildMI1")->text(), "Filha"},
      {"R270MI", form.findChild<QAction*>("R270MI")->text(), "270 graus"},
      {"BoldMI", form.findChild<QMenu*>("DMPPopup")->findChild<QAction*>("BoldMI")->text(),
       "Negrito"},
  };
  for (const auto& item : relabelled)
    EXPECT_EQ(item.Shown, QString::fromUtf8(item.Expected)) << item.Name;
  EXPECT_EQ(driver.Form().menuBar()->findChild<QMenu*>("FileMenu")->title().toStdString(),
            "&Arquivo");
  EXPECT_EQ(driver.Form().DockTop->findChild<QToolBar*>("StandardTB")->windowTitle(),
            QString::fromUtf8("Padr\xC3\xA3o"));
  TIniFile registry(UserRegistryFile());
  EXPECT_EQ(registry.ReadString("Software\\Vendarolixco\\Resources", "Language", "?"),
            language.Name);
}

// Each item of a menu, submenus included, answers a letter of its own: the menus work with the
// keyboard alone.
TEST(DesignerLayoutTest, EveryMenuItemHasAnAcceleratorOfItsOwn) {
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  TDesignerDriver driver(report);
  std::vector<std::string> faults;
  std::function<void(const QString&, const QList<QAction*>&)> check =
      [&](const QString& where, const QList<QAction*>& items) {
        std::map<QChar, QString> taken;
        for (QAction* item : items) {
          if (item->isSeparator() || item->text().isEmpty()) continue;
          const QString text = item->text();
          const qsizetype mark = text.indexOf(QRegularExpression("&[^&]"));
          const QString path = where + " > " + text;
          if (mark < 0) {
            faults.push_back(path.toStdString() + ": no accelerator");
          } else if (const QChar key = text[mark + 1].toUpper(); taken.count(key)) {
            faults.push_back(path.toStdString() + ": shares it with " + taken[key].toStdString());
          } else {
            taken[key] = text;
          }
          if (item->menu()) check(path, item->menu()->actions());
        }
      };
  check("menu bar", driver.Form().menuBar()->actions());
  EXPECT_EQ(faults, std::vector<std::string>{});
  EXPECT_EQ(driver.Action("RedoCmd")->shortcut(), QKeySequence("Ctrl+Y"));
}

// A language file that gives two items of one menu the same accelerator: the first keeps it, a
// later one takes a free letter of its caption, a word's first before any other, or goes
// without when every letter is taken. Items without one take a free letter too.
TEST(DesignerLayoutTest, AcceleratorsALanguageFileSharesBecomeOneItemsEach) {
  const TLanguageFile language({{"2379", "&amp;Editar"},
                                {"2387", "&amp;Exibir"},
                                {"2412", "E&amp;xcluir"},
                                {"2413", "E&amp;xcluir p\xC3\xA1gina"},
                                {"2414", "&amp;Tudo"},
                                {"2415", "&amp;T"},
                                {"2405", "Desfazer"}});
  TvdxReport report(nullptr);
  AddDataAndPage(report);
  TDesignerDriver driver(report);
  TvdxDesignerForm& form = driver.Form();
  form.ChooseLanguage(language.Name);
  const auto menu = [&form](const char* name) {
    return form.menuBar()->findChild<QMenu*>(name)->title();
  };
  const auto item = [&driver](const char* name) { return driver.Action(name)->text(); };
  const struct {
    const char* Name;
    QString Shown;
    const char* Expected;
  } cases[] = {
      {"EditMenu", menu("EditMenu"), "&Editar"},
      {"ViewMenu", menu("ViewMenu"), "E&xibir"},
      {"DeleteCmd", item("DeleteCmd"), "E&xcluir"},
      {"DeletePageCmd", item("DeletePageCmd"), "&Excluir p\xC3\xA1gina"},
      {"SelectAllCmd", item("SelectAllCmd"), "&Tudo"},
      {"EditCmd", item("EditCmd"), "T"},
      {"UndoCmd", item("UndoCmd"), "&Desfazer"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Shown, QString::fromUtf8(c.Expected)) << c.Name;
}

}  // namespace
