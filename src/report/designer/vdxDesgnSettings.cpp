// The default layout is one literal of ";"-separated lines read as an INI file, so that it goes
// through the same reading as a stored layout.
#include "report/designer/vdxDesgnSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

// The column of the inspector and the report tree is wider than the system's 160 pixels, since
// the window font here is wider than the one that width was made for: the name column takes the
// longest names of the common objects' rows ("ExpressionDelimiters", "PrintOnPreviousPage",
// "OnPreviewDblClick") whole, the values keep about 110 pixels, and the page more than half of a
// 1024-pixel screen. The data tree docks at its own width, which its tabs' captions need.
constexpr const char* DefaultLayoutLines =
    "[Form4.TvdxObjectInspector];Width=263;SplitPos=142;Split1Pos=65;Dock4=LeftDockSite2;"
    "[Form4.TvdxDesignerForm];EditAfterInsert=1;Maximized=1;"
    "[Form4.TvdxDataTreeForm];Dock4=RightDockSite;"
    "[Form4.TvdxReportTreeForm];Width=263;Dock4=LeftDockSite2;"
    "[Form4.TvdxWatchForm];Height=100;Dock4=CodeDockSite;"
    "[ToolBar4.StandardTB];Float=0;Visible=1;Left=0;Top=0;Width=576;Height=27;Dock4=DockTop;"
    "[ToolBar4.TextTB];Float=0;Visible=1;Left=0;Top=27;Width=651;Height=27;Dock4=DockTop;"
    "[ToolBar4.FrameTB];Float=0;Visible=1;Left=651;Top=27;Width=305;Height=27;Dock4=DockTop;"
    "[ToolBar4.AlignTB];Visible=0;"
    "[ToolBar4.ExtraToolsTB];Visible=0;"
    "[Dock4.LeftDockSite2];Size=264;"
    "[Dock4.RightDockSite];Size=160";

// A list kept in one store value (see Write).
std::vector<std::string> ReadList(const TCustomIniFile& ini, const char* key) {
  TStringList list;
  list.SetCommaText(ini.ReadString(DesignerSection, key, ""));
  std::vector<std::string> entries;
  for (int i = 0; i < list.Count(); ++i) entries.emplace_back(list.Get(i));
  return entries;
}

void WriteList(TCustomIniFile& ini, const char* key, const std::vector<std::string>& entries) {
  TStringList list;
  for (const std::string& entry : entries) list.Add(entry);
  ini.WriteString(DesignerSection, key, "\"" + list.CommaText() + "\"");
}

double ReadStep(const TCustomIniFile& ini, const char* key, double def) {
  const double value = ini.ReadFloat(DesignerSection, key, def);
  return value > 0 ? value : def;
}

}  // namespace

void TvdxDesignerSettings::Read(const TCustomIniFile& ini) {
  const TvdxDesignerSettings d;
  SplitPos = ini.ReadInteger(InspectorSection, "SplitPos", d.SplitPos);
  Split1Pos = ini.ReadInteger(InspectorSection, "Split1Pos", d.Split1Pos);
  if (Split1Pos < 10) Split1Pos = d.Split1Pos;
  const char* s = DesignerSection;
  Scale = ini.ReadFloat(s, "Scale", d.Scale);
  ShowGrid = ini.ReadBool(s, "ShowGrid", d.ShowGrid);
  GridAlign = ini.ReadBool(s, "GridAlign", d.GridAlign);
  ShowRulers = ini.ReadBool(s, "ShowRulers", d.ShowRulers);
  ShowGuides = ini.ReadBool(s, "ShowGuides", d.ShowGuides);
  Grid1 = ReadStep(ini, "Grid1", d.Grid1);
  Grid2 = ReadStep(ini, "Grid2", d.Grid2);
  Grid3 = ReadStep(ini, "Grid3", d.Grid3);
  Grid4 = ReadStep(ini, "Grid4", d.Grid4);
  const int32_t units = ini.ReadInteger(s, "Units", d.Units);
  Units = units >= ruCM && units <= ruChars ? TvdxRulerUnits(units) : d.Units;
  ScriptFontName = ini.ReadString(s, "ScriptFontName", d.ScriptFontName);
  ScriptFontSize = ini.ReadInteger(s, "ScriptFontSize", d.ScriptFontSize);
  MemoFontName = ini.ReadString(s, "MemoFontName", d.MemoFontName);
  MemoFontSize = ini.ReadInteger(s, "MemoFontSize", d.MemoFontSize);
  UseObjectFont = ini.ReadBool(s, "UseObjectFont", d.UseObjectFont);
  WorkspaceColor = ini.ReadInteger(s, "WorkspaceColor", d.WorkspaceColor);
  ToolsColor = ini.ReadInteger(s, "ToolsColor", d.ToolsColor);
  GridLCD = ini.ReadBool(s, "GridLCD", d.GridLCD);
  EditAfterInsert = ini.ReadBool(s, "EditAfterInsert", d.EditAfterInsert);
  RecentFiles.clear();
  for (const std::string& name : ReadList(ini, "RecentFiles")) AddRecentFile(name);
  FreeBands = ini.ReadBool(s, "FreeBands", d.FreeBands);
  BandsGap = ini.ReadInteger(s, "BandsGap", d.BandsGap);
  ShowBandCaptions = ini.ReadBool(s, "ShowBandCaptions", d.ShowBandCaptions);
  DropFields = ini.ReadBool(s, "DropFields", d.DropFields);
  ShowStartup = ini.ReadBool(s, "ShowStartup", d.ShowStartup);
  WatchList = ReadList(ini, "WatchList");
}

void TvdxDesignerSettings::Write(TCustomIniFile& ini) const {
  ini.WriteInteger(InspectorSection, "SplitPos", SplitPos);
  ini.WriteInteger(InspectorSection, "Split1Pos", Split1Pos);
  const char* s = DesignerSection;
  ini.WriteFloat(s, "Scale", Scale);
  ini.WriteBool(s, "ShowGrid", ShowGrid);
  ini.WriteBool(s, "GridAlign", GridAlign);
  ini.WriteBool(s, "ShowRulers", ShowRulers);
  ini.WriteBool(s, "ShowGuides", ShowGuides);
  ini.WriteFloat(s, "Grid1", Grid1);
  ini.WriteFloat(s, "Grid2", Grid2);
  ini.WriteFloat(s, "Grid3", Grid3);
  ini.WriteFloat(s, "Grid4", Grid4);
  ini.WriteInteger(s, "Units", Units);
  ini.WriteString(s, "ScriptFontName", ScriptFontName);
  ini.WriteInteger(s, "ScriptFontSize", ScriptFontSize);
  ini.WriteString(s, "MemoFontName", MemoFontName);
  ini.WriteInteger(s, "MemoFontSize", MemoFontSize);
  ini.WriteBool(s, "UseObjectFont", UseObjectFont);
  ini.WriteInteger(s, "WorkspaceColor", WorkspaceColor);
  ini.WriteInteger(s, "ToolsColor", ToolsColor);
  ini.WriteBool(s, "GridLCD", GridLCD);
  ini.WriteBool(s, "EditAfterInsert", EditAfterInsert);
  ini.WriteBool(s, "LocalizedOI", false);
  WriteList(ini, "RecentFiles", RecentFiles);
  ini.WriteBool(s, "FreeBands", FreeBands);
  ini.WriteInteger(s, "BandsGap", BandsGap);
  ini.WriteBool(s, "ShowBandCaptions", ShowBandCaptions);
  ini.WriteBool(s, "DropFields", DropFields);
  ini.WriteBool(s, "ShowStartup", ShowStartup);
  WriteList(ini, "WatchList", WatchList);
}

void TvdxDesignerSettings::AddRecentFile(const std::string& name) {
  if (name.empty()) return;
  std::erase_if(RecentFiles, [&name](const std::string& known) { return SameText(known, name); });
  RecentFiles.push_back(name);
  while (int(RecentFiles.size()) > MaxRecentFiles) RecentFiles.erase(RecentFiles.begin());
}

int32_t TvdxDesignerSettings::InspectorSplitPos(int32_t height) const {
  return SplitPos < 0 || SplitPos > height - 10 ? height / 2 : SplitPos;
}

bool NeedsDefaultLayout(const TCustomIniFile& ini) {
  return ini.ReadFloat(DesignerSection, "Scale", 0) == 0 ||
         ini.ReadInteger(DesignerSection, "WorkspaceColor", clWindow) == 0;
}

std::unique_ptr<TCustomIniFile> DefaultLayout() {
  TStringList lines;
  lines.Delimiter = ';';
  lines.StrictDelimiter = true;
  lines.SetDelimitedText(DefaultLayoutLines);
  auto layout = std::make_unique<TMemIniFile>("");
  layout->SetStrings(lines);
  return layout;
}

double MillimetresToUnits(TvdxRulerUnits units, bool horizontal, double mm) {
  switch (units) {
    case ruCM:
      return mm / 10;
    case ruInches:
      return mm / 25.4;
    case ruPixels:
      return mm * 96 / 25.4;
    case ruChars:
      return std::round(mm * PixelsPerMillimetre / (horizontal ? vd1CharX : vd1CharY));
  }
  return mm;
}

double UnitsToMillimetres(TvdxRulerUnits units, bool horizontal, double value) {
  switch (units) {
    case ruCM:
      return value * 10;
    case ruInches:
      return value * 25.4;
    case ruPixels:
      return value / 96 * 25.4;
    case ruChars:
      return std::round(value) * (horizontal ? vd1CharX : vd1CharY) / PixelsPerMillimetre;
  }
  return value;
}

double ReadTypedNumber(std::string_view text) {
  double value = NAN;
  try {
    value = StrToFloatLoose(text);
  } catch (const EConvertError&) {
    // The error below names the whole text, which a loose reading's error would not.
  }
  if (!std::isfinite(value)) throw EConvertError(Format(rtltext::InvalidFloat, {text}));
  return value;
}

std::string DialogFieldLabel(int labelId) {
  std::string label = GetResourceText(labelId);
  if (!label.empty() && label.back() == ':') label.pop_back();
  return label;
}

int32_t ReadFieldInteger(std::string_view text, int labelId) {
  try {
    return StrToInt(Trim(text));
  } catch (const EConvertError& e) {
    throw EConvertError(DialogFieldLabel(labelId) + ": " + e.Message());
  }
}

}  // namespace report
