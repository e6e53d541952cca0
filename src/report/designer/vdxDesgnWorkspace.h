// The design workspace's geometry, kept free of windows so the designer window, the workspace
// widget and the tests run the same code: band stacking (the vertical order and places of a
// page's horizontal bands, which band owns which view, a band grown to fit what it holds) and
// the hit tests of objects and size handles. Dialog controls and their containers are placed by
// the workspace widget, which knows their windows.
#pragma once

#include <cstdint>
#include <vector>

#include "report/model/vdxClass.h"

namespace report {

class TvdxBand;

// What the stacking reads of the workspace's settings. Lengths in page pixels (96 per inch).
struct TvdxBandStacking {
  // The caption strip above each horizontal band (BandCaptionHeightFor).
  double BandCaptionHeight = 5 * 3.77953;
  // 0 pixels, 1 centimetres, 2 inches, 3 dialog page, 4 dot-matrix character cells.
  uint8_t GridType = 1;
  double GridY = 3.77953;
  // Extra page pixels between stacked bands.
  int32_t BandsGap = 0;
  // Bands keep the places the user gave them; ownership of views is still worked out.
  bool FreeBandsPlacement = false;
};

// Positions and sizes the workspace writes are rounded to 8 decimals, so that a sum of grid
// steps is stored as the grid multiple it stands for.
double RoundTo8Decimals(double value);

// The screen pixel of a page length at scale. Templates from users' folders may hold geometry
// that cannot be shown (not a number, infinite, beyond 10^7 page pixels either way): it is
// clamped first, so the result is always an integer in range.
int ScreenPixels(double pagePixels, double scale);

// The caption strip's height for a grid type: 5 mm for centimetres, 0.2 inch for inches, one
// character row on dot-matrix pages, 16 otherwise; 0 with captions off.
double BandCaptionHeightFor(uint8_t gridType, bool showBandCaptions);

// Orders the page's horizontal bands (page header, report title and column header on top, then
// the others by Top, column footer, summary and page footer at the bottom, each child band right
// after its parent), stacks them below each other unless bands are placed freely (a band under
// rfDontMove keeps its Top), makes every band give its views back to the page and, with
// reAdopt, take every view whose absolute top lies within it. objects is the designer's list
// of the page's objects; it comes back with the bands first, each group in its former order.
// A cycle of Child links is cut where it meets a band already placed.
void AdjustBands(TvdxPage* page, std::vector<TvdxComponent*>& objects,
                 const TvdxBandStacking& stacking, bool reAdopt);

// Where an object dropped with its top at top goes: a top on the caption strip above a
// horizontal band of objects moves down to that band's top, so that the band takes the object;
// any other top stays. Page pixels.
double TopOffCaptionStrip(const std::vector<TvdxComponent*>& objects, double top,
                          double bandCaptionHeight);

// How far a pasted selection moves down as the click drops it: clicked on a horizontal band of
// objects while the selection's top is still above that band (the mouse holds the objects some
// pixels inside their corner), it moves down to the band's top, so that the band under the click
// takes it; otherwise 0. Page pixels.
double PasteDropShift(const std::vector<TvdxComponent*>& objects,
                      const std::vector<TvdxComponent*>& selection, double mouseY);

// Makes band tall enough for its children (views aligned to the bottom or the whole band
// excepted) and, when one of them starts above it, moves them all down to start at 0.
void GrowBandToFit(TvdxBand& band);

// Whether the object is under the page point (px, py), in page pixels: its absolute rectangle
// (ends swapped for a negative size), 4 pixels wider on both sides for a zero width (else above
// and below for a zero height), a band's caption strip counting as the band; a diagonal line
// only within 5 pixels of the line itself.
bool ObjectHit(const TvdxComponent& object, double px, double py, double bandCaptionHeight);

// The absolute page point of a size handle (codes 1 to 10: corners, edge middles, a diagonal
// line's two ends); (L, T) for 0.
TvdxFloatPoint HandlePoint(const TvdxComponent& object, uint8_t handle);
// Whether the page point (px, py) is on the handle at (hx, hy): the box reaches two pixels
// before the handle and three after it.
bool HandleHit(double hx, double hy, double px, double py);

// The keyboard's object commands. A direction is (dx, dy), one of them -1 or +1, the other 0.
// Candidates are the report components of objects other than bands and the selected object.

// The object Tab goes to from the single selected one: a band's first child, else the next
// child of the parent, wrapping to the first; null when there is none.
TvdxComponent* TabTarget(const TvdxComponent& selected);
// The nearest candidate in the direction: those in the selected object's corridor (its width or
// height carried on in that direction) by their distance, then those beside it by their gap
// times rankBehind (the workspace's width plus height), so they come after the corridor's. Null
// when none.
TvdxComponent* NearestObject(const std::vector<TvdxComponent*>& objects,
                             const TvdxComponent& selected, int dx, int dy, double rankBehind);
// Moves the selected object to abut the nearest candidate in its corridor in the direction,
// leaving a character cell between two dot-matrix memos where a frame line lies between them.
// False when there is no such neighbour.
bool SnapToNeighbour(const std::vector<TvdxComponent*>& objects, TvdxComponent& selected, int dx,
                     int dy);
// Ctrl+arrow: one grid step with Shift or on a character grid (grid type 4), else one pixel.
void MoveByKey(const std::vector<TvdxComponent*>& selection, int dx, int dy, bool shift,
               uint8_t gridType, double gridX, double gridY);
// Shift+arrow: one grid step wider or taller; a size that would become negative stays.
void ResizeByKey(const std::vector<TvdxComponent*>& selection, int dx, int dy, double gridX,
                 double gridY);

// The selection's objects: the designer's selection list holding only the page (or the report)
// means none is selected.
int SelectedCount(const std::vector<TvdxComponent*>& selection);
// Left, top, width, height for OnNotifyPosition: a single object's own Left, Top, Width,
// Height; several objects' union of absolute rectangles; none: the mouse point and no size.
TvdxFloatRect SelectionBounds(const std::vector<TvdxComponent*>& selection, double mouseX,
                              double mouseY);

// The selected object whose bottom-right corner scales a multi-selection: the one reaching
// furthest right, of those the lowest. Null when no report component is selected.
TvdxComponent* ScalingCorner(const std::vector<TvdxComponent*>& selection);

// Deletes the selected objects, keeping those under rfDontDelete selected, and removes each one
// deleted and its children from objects. An object that came from an ancestor report stops
// the command before anything is deleted, with "Could not delete <name>, it was introduced in
// the ancestor report". An empty selection then selects the page.
void DeleteSelected(std::vector<TvdxComponent*>& objects, std::vector<TvdxComponent*>& selection,
                    TvdxComponent* page);

// Gives the selected objects the smallest positive group number no object of objects has.
void GroupSelected(const std::vector<TvdxComponent*>& objects,
                   const std::vector<TvdxComponent*>& selection);
// Appends to the selection every report component sharing a group with a selected one.
void SelectWholeGroups(const std::vector<TvdxComponent*>& objects,
                       std::vector<TvdxComponent*>& selection);

// One drag step of the mouse, from the last point taken in page pixels. With snapping a move
// below one grid step in both directions is no step, and a step is cut to whole grid steps
// toward zero; the point advances only by what was taken, so the rest carries to the next
// move.
struct TvdxDragTracker {
  double LastX = 0;
  double LastY = 0;
  // The delta to apply, or false with dx and dy left unspecified when the step is skipped.
  bool Step(double px, double py, bool snapping, double gridX, double gridY, double& dx,
            double& dy);
};

// Scaling a multi-selection by the bottom-right corner of its bounds: Begin takes the bounds
// and each object's starting absolute rectangle, every Step widens or narrows the bounds (never
// below their left or top) and places each object at its starting place and size times the
// ratios. A starting width or height of 0 (vertical lines at one x) keeps that ratio at 1.
struct TvdxSelectionScaling {
  struct TStart {
    TvdxComponent* Object;
    TvdxFloatRect Rect;  // AbsLeft, AbsTop, Width, Height
  };
  TvdxFloatRect Bounds;  // left, top, right, bottom
  TvdxFloatRect StartBounds;
  std::vector<TStart> Starts;
  double KX = 1;
  double KY = 1;

  void Begin(const std::vector<TvdxComponent*>& selection);
  void Step(double dx, double dy);
};

// The size handle of object under the page point (px, py), testing the corners, then the edge
// middles; a diagonal line offers only its two ends (9, 10), a vertical line its top and bottom
// (7, 8), a horizontal one its left and right (6, 5). 0 when none.
uint8_t FindHandle(const TvdxComponent& object, double px, double py);
// One drag step on a handle (dx, dy in page pixels). A straight line dragged past its other end
// is turned round to keep a positive size, handle following (so handle may change); a Left
// below 0 becomes 0; an inherited view that would leave its parent's height gets its rectangle
// back. A band dragged by a top handle keeps its children where they were on the page and is
// grown to fit them.
void ResizeByHandle(TvdxComponent& object, uint8_t& handle, double dx, double dy);
// One drag step moving the selection; an object whose parent is selected too moves only across,
// and an inherited view keeps its Top where the new one would leave its parent's height.
void MoveSelection(const std::vector<TvdxComponent*>& selection, double dx, double dy);

// The rectangle (left, top, right, bottom) a released insertion creates the object in, rounded
// to 8 decimals. A straight line (line class armed without flags) runs along the axis it was
// drawn on; a line armed with flags keeps its rectangle as drawn; anything else drawn smaller
// than 4 pixels takes the default size at the start point (a click), and is normalised.
TvdxFloatRect InsertionRect(double left, double top, double width, double height, bool straightLine,
                            bool lineWithFlags, double defaultWidth, double defaultHeight);
// Whether the rubber band (left, top, right, bottom in page pixels, normalised) meets the
// object: the rectangles meet, edges touching included, and a diagonal line passes between the
// band's corners.
bool RubberBandMeets(const TvdxComponent& object, const TvdxFloatRect& band);

}  // namespace report
