// The designer window's settings as plain values: read from and written to the report's settings
// store (any TCustomIniFile: an INI file or the registry's stand-in), the default layout used in
// place of a fresh store, and the recent-file list. The window applies these values to its
// controls and keeps the placement of its tool windows through the engine's layout routines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Colors.h"

class TCustomIniFile;

namespace report {

// The section of the designer window's own keys.
inline constexpr const char* DesignerSection = "Form4.TvdxDesignerForm";
inline constexpr const char* InspectorSection = "Form4.TvdxObjectInspector";
// At most this many recent files are kept.
inline constexpr int MaxRecentFiles = 8;

// Lengths in the designer: 0 centimetres, 1 inches, 2 pixels, 3 dot-matrix character cells.
enum TvdxRulerUnits : int32_t { ruCM, ruInches, ruPixels, ruChars };

struct TvdxDesignerSettings {
  // The inspector's splitters; SplitPos -1 stands for half the inspector's height.
  int32_t SplitPos = -1;
  int32_t Split1Pos = 65;
  double Scale = 1;
  bool ShowGrid = true;
  bool GridAlign = true;
  bool ShowRulers = true;
  bool ShowGuides = true;
  // Grid steps in centimetres, inches, pixels and dialog pixels.
  double Grid1 = 0.1;
  double Grid2 = 0.1;
  double Grid3 = 4;
  double Grid4 = 4;
  TvdxRulerUnits Units = ruCM;
  std::string ScriptFontName = "Courier New";
  int32_t ScriptFontSize = 10;
  std::string MemoFontName = "Arial";
  int32_t MemoFontSize = 10;
  bool UseObjectFont = true;
  TColor WorkspaceColor = clWindow;
  TColor ToolsColor = clWindow;
  bool GridLCD = false;
  bool EditAfterInsert = false;
  // Full names, the most recent last.
  std::vector<std::string> RecentFiles;
  bool FreeBands = false;
  int32_t BandsGap = 4;
  bool ShowBandCaptions = true;
  bool DropFields = true;
  bool ShowStartup = true;
  // The watch expressions, one per entry.
  std::vector<std::string> WatchList;

  // Reads every key, a missing or unreadable value (not a number, a grid step of 0 or less,
  // units outside the four) giving its default.
  void Read(const TCustomIniFile& ini);
  // Writes every key in the store's order. The recent list and the watches are written as comma
  // text enclosed in double quotes: a store line holds no line break, and the stores' readers
  // take off one pair of enclosing quotes, which would otherwise be those of the first and last
  // entries.
  void Write(TCustomIniFile& ini) const;
  // Moves name to the end of the recent list (names compared ignoring case), keeping the last
  // MaxRecentFiles.
  void AddRecentFile(const std::string& name);
  // The inspector's first splitter for an inspector of that height.
  int32_t InspectorSplitPos(int32_t height) const;
};

// True when the store is fresh ("Scale" missing or 0) or was written with a workspace colour of
// 0: the default layout is then read instead.
bool NeedsDefaultLayout(const TCustomIniFile& ini);
// The default layout as an in-memory store: tool windows docked, Align and Extra Tools hidden,
// the designer window maximised, edit after insert on.
std::unique_ptr<TCustomIniFile> DefaultLayout();

// A length of millimetres shown in units; character cells (9.6 pixels wide, 17 high) are whole.
double MillimetresToUnits(TvdxRulerUnits units, bool horizontal, double mm);
// A length typed in units as millimetres; character cells count whole.
double UnitsToMillimetres(TvdxRulerUnits units, bool horizontal, double value);
// A number typed in a designer dialog, "," and "." alike; text that is no finite number raises
// EConvertError "'<text>' is not a valid floating point value".
double ReadTypedNumber(std::string_view text);
// The label of a dialog's field as its errors name it: designer string labelId without a final
// ":".
std::string DialogFieldLabel(int labelId);
// An integer typed in a designer dialog's field, blanks around it ignored; text that is no
// integer raises EConvertError "<DialogFieldLabel>: <conversion error>".
int32_t ReadFieldInteger(std::string_view text, int labelId);

}  // namespace report
