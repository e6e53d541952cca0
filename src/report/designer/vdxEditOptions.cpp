// The options dialog's fill and apply steps. Applying reads every typed number into locals first
// and only then writes the settings, so a bad field names itself and changes nothing.
#include "report/designer/vdxEditOptions.h"

#include <optional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"

namespace report {

namespace {

// A grid size: a positive number, or nothing when the value is to be ignored.
std::optional<double> ReadGrid(const std::string& text, int labelId) {
  try {
    const double value = ReadTypedNumber(text);
    if (value <= 0) return std::nullopt;
    return value;
  } catch (const EConvertError& e) {
    throw EConvertError(DialogFieldLabel(labelId) + ": " + e.Message());
  }
}

}  // namespace

TvdxOptionsFields OptionsFields(const TvdxDesignerSettings& settings, bool unitsEnabled) {
  TvdxOptionsFields f;
  f.UnitsEnabled = unitsEnabled;
  f.Units = settings.Units;
  f.Grid1 = FloatToStr(settings.Grid1);
  f.Grid2 = FloatToStr(settings.Grid2);
  f.Grid3 = FloatToStr(settings.Grid3);
  f.Grid4 = FloatToStr(settings.Grid4);
  f.ShowGrid = settings.ShowGrid;
  f.GridAlign = settings.GridAlign;
  f.EditAfterInsert = settings.EditAfterInsert;
  f.ShowBandCaptions = settings.ShowBandCaptions;
  f.DropFields = settings.DropFields;
  f.ShowStartup = settings.ShowStartup;
  f.FreeBands = settings.FreeBands;
  f.Gap = IntToStr(settings.BandsGap);
  f.CodeFontName = settings.ScriptFontName;
  f.CodeFontSize = IntToStr(settings.ScriptFontSize);
  f.MemoFontName = settings.MemoFontName;
  f.MemoFontSize = IntToStr(settings.MemoFontSize);
  f.UseObjectFont = settings.UseObjectFont;
  f.WorkspaceColor = settings.WorkspaceColor;
  f.ToolsColor = settings.ToolsColor;
  f.GridLCD = settings.GridLCD;
  return f;
}

void ApplyOptions(const TvdxOptionsFields& f, TvdxDesignerSettings& settings) {
  const std::optional<double> grid4 = ReadGrid(f.Grid4, 3004);
  std::optional<double> grid1, grid2, grid3;
  if (f.UnitsEnabled) {
    grid1 = ReadGrid(f.Grid1, 3018);
    grid2 = ReadGrid(f.Grid2, 3019);
    grid3 = ReadGrid(f.Grid3, 3020);
  }
  const int32_t gap = ReadFieldInteger(f.Gap, 3012);
  const int32_t codeSize = ReadFieldInteger(f.CodeFontSize, 3007);
  const int32_t memoSize = ReadFieldInteger(f.MemoFontSize, 3008);

  if (grid4) settings.Grid4 = *grid4;
  if (f.UnitsEnabled) {
    if (grid1) settings.Grid1 = *grid1;
    if (grid2) settings.Grid2 = *grid2;
    if (grid3) settings.Grid3 = *grid3;
    settings.Units = f.Units;
  }
  settings.ShowGrid = f.ShowGrid;
  settings.GridAlign = f.GridAlign;
  settings.EditAfterInsert = f.EditAfterInsert;
  settings.ShowBandCaptions = f.ShowBandCaptions;
  settings.DropFields = f.DropFields;
  settings.ShowStartup = f.ShowStartup;
  settings.FreeBands = f.FreeBands;
  settings.BandsGap = gap;
  settings.ScriptFontName = f.CodeFontName;
  settings.ScriptFontSize = codeSize;
  settings.MemoFontName = f.MemoFontName;
  settings.MemoFontSize = memoSize;
  settings.UseObjectFont = f.UseObjectFont;
  settings.WorkspaceColor = f.WorkspaceColor;
  settings.ToolsColor = f.ToolsColor;
  settings.GridLCD = f.GridLCD;
}

}  // namespace report
