// The designer options dialog without its window: the fields it shows, filled from the designer's
// settings, and the settings written back on OK. Every field is read before any setting changes,
// so a field that is not a number leaves the designer as it was.
#pragma once

#include <string>

#include "platform/graphics/Colors.h"
#include "report/designer/vdxDesgnSettings.h"

namespace report {

// The dialog's fields: typed numbers as the edits hold them, the rest as values.
struct TvdxOptionsFields {
  // False on a dialog page or a character-grid page: the unit radio buttons and their edits are
  // disabled and neither Units nor Grid1..Grid3 are applied.
  bool UnitsEnabled = true;
  TvdxRulerUnits Units = ruCM;
  std::string Grid1, Grid2, Grid3, Grid4;
  bool ShowGrid = true;
  bool GridAlign = true;
  bool EditAfterInsert = false;
  bool ShowBandCaptions = true;
  bool DropFields = true;
  bool ShowStartup = true;
  bool FreeBands = false;
  std::string Gap;
  std::string CodeFontName, CodeFontSize;
  std::string MemoFontName, MemoFontSize;
  bool UseObjectFont = true;
  // The working colours the swatches show and the colour dialog changes.
  TColor WorkspaceColor = clWindow;
  TColor ToolsColor = clWindow;
  bool GridLCD = false;
};

// The fields for settings; unitsEnabled false for the dialog and character grids.
TvdxOptionsFields OptionsFields(const TvdxDesignerSettings& settings, bool unitsEnabled);

// Writes the fields into settings. Grid sizes of 0 or less are ignored. A grid size, gap or font
// size that is no number raises EConvertError with the field's label and the conversion error
// before anything is written.
void ApplyOptions(const TvdxOptionsFields& fields, TvdxDesignerSettings& settings);

}  // namespace report
