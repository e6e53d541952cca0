// The designer's settings as values: which stores give way to the default layout, what the
// default layout holds, unreadable values falling back to their defaults, the recent list, a
// store written by the model read back by the model and by an outside INI reader, and the lists
// (recent files, watches) in every kind of store.
#include <gtest/gtest.h>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "report/designer/vdxDesgnSettings.h"
#include "support/ScratchFolder.h"
#include "support/TestTools.h"

using namespace report;

namespace {

std::unique_ptr<TMemIniFile> StoreOf(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  auto store = std::make_unique<TMemIniFile>("");
  store->SetStrings(lines);
  return store;
}

TEST(DesignerSettingsTest, FreshOrColourlessStoresGiveWayToTheDefaultLayout) {
  const struct {
    const char* Store;
    bool Defaults;
  } cases[] = {
      {"", true},
      {"[Form4.TvdxDesignerForm]\nScale=0\n", true},
      {"[Form4.TvdxDesignerForm]\nScale=1,5\nWorkspaceColor=0\n", true},
      {"[Form4.TvdxDesignerForm]\nScale=1,5\n", false},
      {"[Form4.TvdxDesignerForm]\nScale=2\nWorkspaceColor=16777215\n", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NeedsDefaultLayout(*StoreOf(c.Store)), c.Defaults) << c.Store;
}

TEST(DesignerSettingsTest, DefaultLayoutDocksTheToolWindowsAndHidesTwoToolBars) {
  const std::unique_ptr<TCustomIniFile> layout = DefaultLayout();
  const struct {
    const char* Section;
    const char* Key;
    const char* Value;
  } keys[] = {
      {"Form4.TvdxObjectInspector", "Dock4", "LeftDockSite2"},
      {"Form4.TvdxReportTreeForm", "Dock4", "LeftDockSite2"},
      {"Form4.TvdxDataTreeForm", "Dock4", "RightDockSite"},
      {"Form4.TvdxWatchForm", "Dock4", "CodeDockSite"},
      {"Form4.TvdxDesignerForm", "Maximized", "1"},
      {"ToolBar4.StandardTB", "Width", "576"},
      {"ToolBar4.FrameTB", "Left", "651"},
      {"ToolBar4.AlignTB", "Visible", "0"},
      {"ToolBar4.ExtraToolsTB", "Visible", "0"},
  };
  for (const auto& k : keys) EXPECT_EQ(layout->ReadString(k.Section, k.Key, "?"), k.Value) << k.Key;

  TvdxDesignerSettings settings;
  settings.Read(*layout);
  EXPECT_TRUE(settings.EditAfterInsert);
  EXPECT_EQ(settings.Scale, 1);
  EXPECT_EQ(settings.Grid1, 0.1);
  EXPECT_EQ(settings.Grid2, 0.1);
  EXPECT_EQ(settings.Grid3, 4);
  EXPECT_EQ(settings.Grid4, 4);
  EXPECT_EQ(settings.Units, ruCM);
  EXPECT_EQ(settings.SplitPos, 142);
  EXPECT_EQ(settings.InspectorSplitPos(400), 142);
  EXPECT_EQ(settings.InspectorSplitPos(80), 40);
}

TEST(DesignerSettingsTest, UnreadableValuesGiveTheirDefaults) {
  TvdxDesignerSettings settings;
  settings.Read(
      *StoreOf("[Form4.TvdxDesignerForm]\nScale=abc\nGrid1=0\nGrid2=-3\nGrid3=x\n"
               "Units=7\nWorkspaceColor=0xZZ\nBandsGap=4a\nShowGrid=yes\n"
               "ScriptFontSize=0x1G\n[Form4.TvdxObjectInspector]\nSplit1Pos=3\n"));
  const TvdxDesignerSettings defaults;
  EXPECT_EQ(settings.Scale, defaults.Scale);
  EXPECT_EQ(settings.Grid1, defaults.Grid1);
  EXPECT_EQ(settings.Grid2, defaults.Grid2);
  EXPECT_EQ(settings.Grid3, defaults.Grid3);
  EXPECT_EQ(settings.Units, defaults.Units);
  EXPECT_EQ(settings.WorkspaceColor, defaults.WorkspaceColor);
  EXPECT_EQ(settings.BandsGap, defaults.BandsGap);
  EXPECT_EQ(settings.ShowGrid, defaults.ShowGrid);
  EXPECT_EQ(settings.ScriptFontSize, defaults.ScriptFontSize);
  EXPECT_EQ(settings.Split1Pos, defaults.Split1Pos);
}

TEST(DesignerSettingsTest, RecentListKeepsTheEightNewestAndMovesAReopenedFile) {
  TvdxDesignerSettings settings;
  for (int i = 1; i <= 9; ++i) settings.AddRecentFile("/t/r" + std::to_string(i) + ".vd3");
  ASSERT_EQ(settings.RecentFiles.size(), 8u);
  EXPECT_EQ(settings.RecentFiles.front(), "/t/r2.vd3");
  EXPECT_EQ(settings.RecentFiles.back(), "/t/r9.vd3");
  settings.AddRecentFile("/T/R4.VD3");
  ASSERT_EQ(settings.RecentFiles.size(), 8u);
  EXPECT_EQ(settings.RecentFiles.back(), "/T/R4.VD3");
  EXPECT_EQ(std::count(settings.RecentFiles.begin(), settings.RecentFiles.end(), "/t/r4.vd3"), 0);
}

TEST(DesignerSettingsTest, WrittenStoreReadsBackHereAndWithAnOutsideReader) {
  TScratchFolder scratch;
  const std::string file = scratch.Path + "designer.ini";
  TvdxDesignerSettings written;
  written.Scale = 1.5;
  written.Units = ruInches;
  written.Grid3 = 8;
  written.EditAfterInsert = true;
  written.RecentFiles = {"/modelos/a b.vd3", "/modelos/c.vd3"};
  written.WatchList = {"Valor * 2", "Nome", "Copy(\"a,b\", 1, 1)"};
  {
    TIniFile ini(file);
    written.Write(ini);
  }
  TIniFile ini(file);
  TvdxDesignerSettings read;
  read.Read(ini);
  EXPECT_EQ(read.Scale, 1.5);
  EXPECT_EQ(read.Units, ruInches);
  EXPECT_EQ(read.Grid3, 8);
  EXPECT_TRUE(read.EditAfterInsert);
  EXPECT_EQ(read.RecentFiles, written.RecentFiles);
  EXPECT_EQ(read.WatchList, written.WatchList);

  const auto get = [&file](const char* key) {
    return RunTool("crudini --get '" + file + "' Form4.TvdxDesignerForm " + key);
  };
  EXPECT_EQ(get("Scale"), "1,5\n");
  EXPECT_EQ(get("Units"), "1\n");
  EXPECT_EQ(get("RecentFiles"), "\"\"/modelos/a b.vd3\",/modelos/c.vd3\"\n");
  EXPECT_EQ(get("WatchList"), "\"\"Valor * 2\",Nome,\"Copy(\"\"a,b\"\", 1, 1)\"\"\n");
  EXPECT_EQ(get("LocalizedOI"), "0\n");
}

// A store value holds no line break, so several watches must go as one line; and the user's
// registry is a settings file too, whose reader takes off enclosing quotes, so a list whose first
// and last entries are quoted must be enclosed there as well. An empty entry and an empty list
// come back as they were.
TEST(DesignerSettingsTest, ListsSurviveEveryKindOfStore) {
  TScratchFolder scratch;
  const std::vector<std::string> names = {"/modelos/a b.vd3", "/x/c d.vd3"};
  const std::vector<std::string> watches = {"Total + 1", "", "Nome"};
  const std::unique_ptr<TCustomIniFile> stores[] = {
      std::make_unique<TIniFile>(scratch.Path + "designer.ini"),
      std::make_unique<TIniFile>(scratch.Path + "registry.ini", "Software\\Vendarolixco\\Designer"),
      std::make_unique<TMemIniFile>(""),
  };
  for (const auto& store : stores) {
    TvdxDesignerSettings written;
    written.RecentFiles = names;
    written.WatchList = watches;
    ASSERT_NO_THROW(written.Write(*store)) << store->FileName();
    TvdxDesignerSettings read;
    read.Read(*store);
    EXPECT_EQ(read.RecentFiles, names) << store->FileName();
    EXPECT_EQ(read.WatchList, watches) << store->FileName();
    TvdxDesignerSettings empty;
    empty.Write(*store);
    read.Read(*store);
    EXPECT_TRUE(read.RecentFiles.empty());
    EXPECT_TRUE(read.WatchList.empty());
  }
}

}  // namespace
