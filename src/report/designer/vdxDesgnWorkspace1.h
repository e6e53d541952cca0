// The rules of the workspace the designer window creates, the one that knows the report: guide
// lines (where they are drawn, which one the mouse is on, a drag step, deletion off the page, a
// new one dropped from a ruler, snapping with alignment hints), the column position lines, the
// zoom, text and format-painter tools, fields dropped from the data tree and the drop-down field
// list of memos in data bands. Free of windows, so that the workspace widget and the tests run
// the same code; the widget keeps the modes, the mouse and the painting.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Geometry.h"
#include "report/designer/vdxDesgnWorkspace.h"
#include "report/model/vdxClass.h"

class TCanvas;
class TStrings;

namespace report {

class TvdxCustomMemoView;
class TvdxMemoView;
class TvdxReport;
class TvdxReportPage;

// One alignment hint: a line from (X1, Y1) to (X2, Y2) in page pixels.
struct TvdxGuideItem {
  double X1, Y1, X2, Y2;
  friend bool operator==(const TvdxGuideItem&, const TvdxGuideItem&) = default;
};
using TvdxVirtualGuides = std::vector<TvdxGuideItem>;

// A guide entry (page pixels as text, "," or "." as the decimal separator) as a number; false
// for an entry that is no usable number, which is then neither drawn nor snapped to but kept in
// the list as it is.
bool GuideValue(std::string_view text, double& value);
// Where the guides are drawn at scale: Round(value x scale) for every usable entry, in order.
std::vector<int> GuideLinePositions(const TStrings& guides, double scale);
// The vertical lines of a page with more than one column: one per entry of its first Columns
// ColumnPositions (millimetres), at Round(mm x 3.77953 x scale), none at 0. A page listing fewer
// positions than columns draws those it lists.
std::vector<int> ColumnLinePositions(const TvdxReportPage& page, double scale);

// A guide of the page: Vertical for VGuides (x positions), else HGuides; Index -1 for none.
struct TvdxGuideHit {
  bool Vertical = false;
  int Index = -1;
  friend bool operator==(const TvdxGuideHit&, const TvdxGuideHit&) = default;
};
// The guide the mouse (x, y in screen pixels) is on: within 5 page pixels, vertical guides
// winning over horizontal ones and later entries over earlier ones.
TvdxGuideHit GuideAt(const TvdxReportPage& page, double x, double y, double scale);
// One drag step of guide to the mouse at the page point (px, py), from where tracker last took
// it: the guide moves across itself only, by whole grid steps with gridAlign (a move below one
// step is no step, the rest carries). The guide's text is rewritten; false when nothing moved.
bool DragGuide(TvdxReportPage& page, const TvdxGuideHit& guide, TvdxDragTracker& tracker, double px,
               double py, bool gridAlign, double gridX, double gridY);
// Deletes guide when it was dragged off the page: below 3 or above extent - 3 (the workspace's
// width or height in page pixels). True when deleted.
bool DeleteGuideOffPage(TvdxReportPage& page, const TvdxGuideHit& guide, double extent);
// Adds the guide a ruler dropped at the screen point (x, y): a vertical one at x from the left
// ruler, else a horizontal one at y, in page pixels, cut to the grid with gridAlign.
void AddGuide(TvdxReportPage& page, bool fromLeftRuler, double x, double y, double scale,
              bool gridAlign, double gridX, double gridY);

// Snapping to guides while the mouse drags: a coordinate c moved by d snaps to the first guide g
// with |c + d - g| < 6, d becoming g - c. False when none is that near.
bool SnapToGuide(const TStrings& guides, double c, double& d);
// What a snapping step works on: the page's guides, the objects as the press found them (the
// hints' other objects) and the hints, which SnapMove, SnapResize and SnapInsertion empty first.
struct TvdxGuideSnapping {
  const TStrings& HGuides;
  const TStrings& VGuides;
  const std::vector<TvdxComponent*>& Snapshot;
  TvdxVirtualGuides& Hints;
};
// Moving the selection by (dx, dy): each object's left, top, right and bottom edges snap, and
// every object of the snapshot whose edge the moved edge meets gets a hint.
void SnapMove(const TvdxGuideSnapping& snapping, const std::vector<TvdxComponent*>& selection,
              double& dx, double& dy);
// Resizing object by handle (1 to 8): the edges the handle moves snap, with their hints.
void SnapResize(const TvdxGuideSnapping& snapping, const TvdxComponent& object, uint8_t handle,
                double& dx, double& dy);
// An armed insertion at rect (left, top, width, height) following the mouse: its left and top
// edges snap, and while the button is up its right and bottom edges too.
void SnapInsertion(const TvdxGuideSnapping& snapping, const TvdxFloatRect& rect, bool buttonDown,
                   double& dx, double& dy);
// A band's bottom edge dragged by dy.
void SnapBandEdge(const TStrings& hGuides, const TvdxComponent& band, double& dy);

// Painting on the workspace's canvas, in screen pixels with the printable area's corner at (0, 0):
// the column position lines in 0xC0C0C0 down the whole height, then the guides in 0xFFCC00
// across the workspace (width x height); the hints of the drag step, which are emptied once
// drawn; the drop-down button on memo's top-right corner.
inline constexpr TColor ColumnLineColor = 0xC0C0C0;
inline constexpr TColor GuideColor = 0xFFCC00;
void DrawColumnLines(TCanvas& canvas, const TvdxReportPage& page, double scale, int height);
void DrawGuides(TCanvas& canvas, const TvdxReportPage& page, double scale, int width, int height);
void DrawHints(TCanvas& canvas, TvdxVirtualGuides& hints, double scale);
void DrawDropDownButton(TCanvas& canvas, const TvdxMemoView& memo, double scale);

// What the zoom tool's release does to the view: the scale set and the scroll positions.
struct TvdxZoomRelease {
  double Scale;
  int ScrollX;
  int ScrollY;
};
// The zoom tool's release over band (the rubber band in screen pixels, normalised) at scale, in
// a scroll box whose client area is width x height. A band larger than 5 x 5 pixels is zoomed to
// fit the client area less 16 each way, its corner brought to the view's corner; a smaller one is
// a click, the left button zooming in (by 1 from 1 on, else by 0.25), the right one out (by 1
// from 2 on, by 0.25 above 0.4, else not at all), the point brought to the view's middle.
// applyScale takes the scale asked and answers the one the designer set (it bounds it); the
// scroll positions follow that one and the page's margins (millimetres).
TvdxZoomRelease ZoomRelease(const TvdxFloatRect& band, bool leftButton, double scale, double width,
                            double height, double leftMargin, double topMargin,
                            const std::function<double(double)>& applyScale);

// The designer's tools, the workspace's Tool.
enum : uint8_t { ToolSelect, ToolHand, ToolZoom, ToolText, ToolFormatPainter };
// The cursor a tool shows over the workspace: the hand (crHand), the magnifier (crZoom), the text
// cursor or the format painter (crFormat); 0 for the select tool, whose cursors are the
// workspace's own.
int ToolCursor(uint8_t tool);
// Where the line of a guide dragged from a ruler over the workspace is drawn: the mouse
// coordinate across it (screen pixels), cut to the grid's screen step with gridAlign.
int RulerDragLine(double mouse, bool gridAlign, double grid, double scale);
// The press StartPasteDrag makes, from the pasted selection's left and top (page pixels): the
// objects then follow the mouse from there until the button is released.
TPoint PasteDragPress(double left, double top, double scale);

// The text tool's rectangle in page pixels from the rubber band in screen pixels (left, top,
// right, bottom), each edge first cut to the grid's screen step with gridAlign.
TvdxFloatRect TextToolRect(const TvdxFloatRect& band, bool gridAlign, double gridX, double gridY,
                           double scale);
// The last memo of objects the rectangle (page pixels, left, top, right, bottom) meets; null when
// none.
TvdxCustomMemoView* MemoUnder(const std::vector<TvdxComponent*>& objects,
                              const TvdxFloatRect& rect);

// The format painter's target at the page point: the last memo (of TvdxMemoView) of objects
// under it that may be modified and is not source; null when none.
TvdxMemoView* FormatPainterTarget(const std::vector<TvdxComponent*>& objects,
                                  const TvdxComponent* source, double px, double py);
// Gives target source's Color, Font, Frame, BrushStyle, HAlign and VAlign, those of them both
// objects have.
void CopyFormat(const TvdxComponent& source, TvdxComponent& target);

// What the workspace reads of the designer's data tree while an item is dragged from it.
class TvdxDataTreeSource {
public:
  virtual ~TvdxDataTreeSource() = default;
  // The tree shows its data tab (datasets and their fields), not variables or functions.
  virtual bool OnDataTab() const = 0;
  // The current item's text: a field as [<dataset>."<field>"], a variable as <name>.
  virtual std::string ItemText() const = 0;
  // The two check boxes "Create field" and "Create caption".
  virtual bool CreateField() const = 0;
  virtual bool CreateCaption() const = 0;
};
// Whether a drag from source makes memos: outside the data tab always, on it when a box is
// checked.
bool DataTreeMakesMemos(const TvdxDataTreeSource& source);
// The item text without its first and last character ("" for a text shorter than two).
std::string StrippedItemText(const std::string& itemText);
// The armed memo's width for the item: the field's display width in characters (10 without a
// dataset or field, or when the dataset raises on asking), at most 50, 8 pixels each, rounded to
// a multiple of gridX.
double DroppedFieldWidth(const TvdxReport& report, const std::string& itemText, double gridX);
// The memo's name made from the item text: a letter or underscore first, then letters, digits
// and underscores; "Memo" when fewer than two thirds of the text survive.
std::string MemoNameFor(const std::string& itemText);

// Where a drop from the data tree puts its memos and what it does to them beyond that.
struct TvdxFieldDrop {
  TvdxPage* Page;
  bool DotMatrix;
  // The insertion rectangle (left, top, width, height), page pixels; its top moves up by its
  // height when a field memo was made, for the caption above it.
  TvdxFloatRect Insert;
  std::vector<TvdxComponent*>& Objects;
  std::vector<TvdxComponent*>& Selection;
  // The designer's sample format, given to each memo made.
  std::function<void(TvdxCustomMemoView&)> ApplySampleFormat;
};
// Drops source's item: clears the selection and makes the field memo (named from the item,
// bound to its dataset and field, or "[name]" for a variable) and, on the data tab with
// "Create caption", a caption memo above it with the field's name; each is selected. Returns the
// last memo made, null when none.
TvdxCustomMemoView* DropDataTreeItem(TvdxFieldDrop& drop, const TvdxDataTreeSource& source);

// The memo whose drop-down button the page point shows: the last memo (TvdxMemoView) of objects
// whose rectangle, less 4 pixels on the right, holds the point, in a data band whose dataset has
// a field. Null when none.
TvdxMemoView* DropDownMemoAt(const std::vector<TvdxComponent*>& objects, double px, double py);
// Whether the page point is on memo's drop-down button: within 16 pixels left of its right
// edge and below its top.
bool OnDropDownButton(const TvdxMemoView& memo, double px, double py);
// The fields listed for memo: those of its band's dataset.
std::vector<std::string> DropDownFields(const TvdxMemoView& memo);
// Binds memo to field of its band's dataset.
void PickDropDownField(TvdxMemoView& memo, const std::string& field);

}  // namespace report
