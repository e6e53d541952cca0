// The formatting toolbars and the alignment palette without their windows: the sample format new
// memos take, the one dispatcher applying a toolbar control to the selected objects, the states
// the controls show for a selection, and the commands that line objects up. The designer window
// in gui/ owns the controls and calls these.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxDMPClass.h"

class TFont;

namespace report {

class TvdxPage;

// The dispatcher's tags, one per control (the toolbars' buttons carry them).
enum TvdxFormatTag : int {
  fmtFontName = 0,
  fmtFontSize = 1,
  fmtBold = 2,
  fmtItalic = 3,
  fmtUnderline = 4,
  fmtFontColor = 5,
  fmtHighlight = 6,
  fmtAlignLeft = 7,
  fmtAlignCenter = 8,
  fmtAlignRight = 9,
  fmtAlignBlock = 10,
  fmtAlignTop = 11,
  fmtAlignMiddle = 12,
  fmtAlignBottom = 13,
  fmtFrameTop = 20,
  fmtFrameBottom = 21,
  fmtFrameLeft = 22,
  fmtFrameRight = 23,
  fmtFrameAll = 24,
  fmtFrameNone = 25,
  fmtFillColor = 26,
  fmtFrameColor = 27,
  fmtFrameStyle = 28,
  fmtFrameWidth = 29,
  fmtRotation = 30,
  fmtFitToGrid = 31,
  fmtShadow = 32,
  fmtStyle = 33,
  // 34 to 42: the dot-matrix styles fsxBold to fsx15cpi in order.
  fmtDMPFirst = 34,
  fmtDMPLast = 42,
  fmtFont = 43,
};

// What a control hands the dispatcher with its tag.
struct TvdxFormatValue {
  // A check button down, or a dot-matrix item checked before the click.
  bool Down = false;
  // The font name, or the style chosen (empty: item 0, no style).
  std::string Text;
  int FontSize = 0;
  TColor Color = clBlack;
  TvdxFrameStyle FrameStyle = fsSolid;
  double FrameWidth = 1;
  int Rotation = 0;
  // The font the font dialog gave.
  const TFont* Font = nullptr;
  // The workspace's grid step, for fitting to the grid.
  double GridX = 1;
  double GridY = 1;
};

// A value with one part set, as a control carries one.
template <class T>
TvdxFormatValue FormatValueWith(T TvdxFormatValue::*part, T value) {
  TvdxFormatValue result;
  result.*part = value;
  return result;
}

// The format new memos receive: what the last toolbar change on a memo left.
class TSampleFormat {
public:
  TSampleFormat();
  ~TSampleFormat();
  TSampleFormat(const TSampleFormat&) = delete;
  TSampleFormat& operator=(const TSampleFormat&) = delete;

  // The designer component's defaults: its font, right-to-left reading and memo parent font.
  void TakeDefaults(const TFont& font, bool rtlReading, bool parentFont);
  void ApplyTo(TvdxCustomMemoView& view) const;
  // Ends by giving the view the sample's ParentFont, as reports made so far expect: after a
  // toolbar change a memo other than a dot-matrix one no longer follows its parent's font. A
  // dot-matrix memo keeps its own.
  void TakeFrom(TvdxCustomMemoView& view);
  const TvdxMemoView& Sample() const { return *FSample; }

private:
  std::unique_ptr<TvdxMemoView> FSample;
};

// The frame the toolbar edits: a view's, a report page's; null for other objects.
TvdxFrame* FormatFrameOf(TvdxComponent* object);
// True when object publishes a property of that name (Font, Frame, Color).
bool Publishes(const TvdxComponent* object, std::string_view property);

// Applies the control of tag with value to every selected object whose Restrictions lack
// rfDontModify (memo-only actions skip other objects); a font or frame change drops a memo's
// style, and each memo's format goes into sample. Answers how many objects were processed. The
// highlight (fmtHighlight) has its own dialog and is not applied here.
int ApplyFormat(std::span<TvdxComponent* const> selection, int tag, const TvdxFormatValue& value,
                TSampleFormat& sample);
// Whether tag drops a memo's style: the font's and the frame's controls do.
bool FormatClearsStyle(int tag);
// Whether the dispatcher refreshes the controls after tag (frame all and none, the dot-matrix
// styles and the font dialog change what the buttons show).
bool FormatRefreshesControls(int tag);

// A typed font size: a whole positive number of points; nullopt for anything else.
std::optional<int> ReadFontSize(std::string_view text);
// A typed frame width: "," and "." alike, blanks removed, a finite number not below 0; nullopt
// for anything else.
std::optional<double> ReadFrameWidth(std::string_view text);
// The frame width box's 13 values in the locale's number format.
std::vector<std::string> FrameWidthChoices();

// What the formatting controls show and whether they are enabled, for a selection on page (null
// when none) in a report that is dot-matrix or not.
struct TvdxFormatControls {
  std::string FontName;
  std::string FontSize;
  std::string FrameWidth;
  // Refilled with FrameWidthChoices when exactly one object is selected.
  std::vector<std::string> FrameWidths;
  bool Bold = false, Italic = false, Underline = false;
  // The pressed alignment button's tag, 0 for none.
  int HAlignTag = 0;
  int VAlignTag = 0;
  bool FrameTop = false, FrameBottom = false, FrameLeft = false, FrameRight = false;
  bool Shadow = false;
  // Set when the style box changes: the style shown (empty: item 0).
  std::optional<std::string> Style;
  // The check marks of the dot-matrix styles.
  TvdxDMPFontStyles DMPStyles;

  bool FontEnabled = false;        // name, size, bold, italic, underline, font colour
  bool FontButtonEnabled = false;  // the font dialog or the dot-matrix styles
  bool AlignEnabled = false;       // the seven text alignment buttons
  bool StyleEnabled = false;       // style box, highlight, rotation
  bool FrameLinesEnabled = false;  // four lines, all, none, shadow
  bool FrameLookEnabled = false;   // frame colour, style, width
  bool FillEnabled = false;
  // In a dot-matrix report the font button drops the dot-matrix styles down.
  bool FontButtonDropsDMP = false;
};
TvdxFormatControls FormatControlsFor(std::span<TvdxComponent* const> selection,
                                     const TvdxPage* page, bool dotMatrixReport);

// The alignment palette's commands.
enum TvdxAlignCommand : uint8_t {
  acAlignLefts,
  acAlignHorzCenters,
  acAlignRights,
  acAlignTops,
  acAlignVertCenters,
  acAlignBottoms,
  acSpaceHorz,
  acSpaceVert,
  acCenterHorz,
  acCenterVert,
  acSameWidth,
  acSameHeight,
};

// Lines the selected objects up on the first selected one (rfDontMove, and for the sizes
// rfDontSize, skip an object). Centring in the band uses the parent band's size, else
// areaWidth/areaHeight (the workspace's, unscaled). True when the command ran: two objects at
// least, three for spacing, one for centring.
bool AlignSelection(std::span<TvdxComponent* const> selection, TvdxAlignCommand command,
                    double areaWidth, double areaHeight);

}  // namespace report
