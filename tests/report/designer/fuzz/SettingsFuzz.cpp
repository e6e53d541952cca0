// Feeds arbitrary bytes to the designer's settings as the lines of its settings store: the model
// reads them (or the default layout, when the store asks for it), writes them into a fresh store
// and reads that back, which must give the same values. Unreadable values read as their defaults;
// a crash, a sanitizer report, an exception or values that change on the way round are findings.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "report/designer/vdxDesgnSettings.h"

using namespace report;

namespace {

// Floats are written with 15 significant digits, as the store always wrote them.
bool Near(double a, double b) {
  return a == b || std::fabs(a - b) <= 1e-13 * std::max(std::fabs(a), std::fabs(b));
}

bool Same(const TvdxDesignerSettings& a, const TvdxDesignerSettings& b) {
  return a.SplitPos == b.SplitPos && a.Split1Pos == b.Split1Pos && Near(a.Scale, b.Scale) &&
         a.ShowGrid == b.ShowGrid && a.GridAlign == b.GridAlign && a.ShowRulers == b.ShowRulers &&
         a.ShowGuides == b.ShowGuides && Near(a.Grid1, b.Grid1) && Near(a.Grid2, b.Grid2) &&
         Near(a.Grid3, b.Grid3) && Near(a.Grid4, b.Grid4) && a.Units == b.Units &&
         a.ScriptFontName == b.ScriptFontName && a.ScriptFontSize == b.ScriptFontSize &&
         a.MemoFontName == b.MemoFontName && a.MemoFontSize == b.MemoFontSize &&
         a.UseObjectFont == b.UseObjectFont && a.WorkspaceColor == b.WorkspaceColor &&
         a.ToolsColor == b.ToolsColor && a.GridLCD == b.GridLCD &&
         a.EditAfterInsert == b.EditAfterInsert && a.RecentFiles == b.RecentFiles &&
         a.FreeBands == b.FreeBands && a.BandsGap == b.BandsGap &&
         a.ShowBandCaptions == b.ShowBandCaptions && a.DropFields == b.DropFields &&
         a.ShowStartup == b.ShowStartup && a.WatchList == b.WatchList;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStringList lines;
  lines.SetText(std::string(reinterpret_cast<const char*>(data), size));
  TMemIniFile store("");
  store.SetStrings(lines);
  TvdxDesignerSettings settings;
  if (NeedsDefaultLayout(store))
    settings.Read(*DefaultLayout());
  else
    settings.Read(store);
  // Values a store line cannot hold are not the model's to write.
  if (settings.ScriptFontName.find_first_of("\r\n") != std::string::npos ||
      settings.MemoFontName.find_first_of("\r\n") != std::string::npos)
    return 0;
  TMemIniFile written("");
  settings.Write(written);
  TvdxDesignerSettings again;
  again.Read(written);
  if (!Same(settings, again)) std::abort();
  return 0;
}
