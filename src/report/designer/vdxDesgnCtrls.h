// The window-free part of the designer's controls: the marks a ruler draws, the colour table and
// cells of the colour selector, the rows of the line selector (worked out here so that tests check
// them before any pixel), the undo buffer and the clipboard. The widgets are
// report/designer/gui/vdxDesignerWidgets.h.
//
// The designer's undo buffer: whole-object snapshots of the edited report (or, in the preview
// designer, of the one page edited), each the object's template text. Nothing is recorded per
// operation; the designer decides when a snapshot is taken. The clipboard copies the selected
// objects as one line of elements after a marker and pastes such text onto the page shown.
// Pictures stay out of both: a picture object is written with its index in the designer's picture
// cache and gets its graphic back from there.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Colors.h"
#include "report/designer/vdxDesgnSettings.h"

namespace report {

class TvdxComponent;
class TvdxCustomDesigner;
class TvdxPage;
class TvdxPictureCache;
class TvdxTextClipboard;

// What a ruler shows: Offset (pixels from the ruler's start edge to the scale's origin), Scale
// (zoom), Start (pixels of the scale scrolled out before Offset), Units, Position (the marked
// point in Units) and Size (the scale's length in pixels, 0 for the ruler's own Length). Left
// rulers run downwards and count character rows; the others run rightwards.
struct TvdxRulerState {
  bool Left = false;
  int Offset = 0;
  int Start = 0;
  TvdxRulerUnits Units = ruCM;
  double Scale = 1;
  double Position = 0;
  int Size = 0;
  // The ruler's own width (top ruler) or height (left ruler) in pixels.
  int Length = 0;
};

// A tick (Length 2, 4 or 6 pixels, starting Inset pixels from the strip's outer edge) or a label
// (Text, its middle at At) at At pixels from the ruler's start edge.
struct TvdxRulerTick {
  int At;
  int Length;
  int Inset;
  friend bool operator==(const TvdxRulerTick&, const TvdxRulerTick&) = default;
};
struct TvdxRulerLabel {
  int At;
  std::string Text;
  friend bool operator==(const TvdxRulerLabel&, const TvdxRulerLabel&) = default;
};
struct TvdxRulerMarks {
  std::vector<TvdxRulerTick> Ticks;
  std::vector<TvdxRulerLabel> Labels;
  // The position mark's place; absent when it falls before Offset.
  bool HasPosition = false;
  int PositionAt = 0;
};

// Screen pixels between two ticks: a millimetre, a tenth of an inch, a pixel or a tenth of a
// character cell, times Scale.
double RulerStep(const TvdxRulerState& ruler);
// The ticks, labels and position mark of ruler. textWidth measures a label in the ruler's font:
// labels spread out to every second or fourth major mark when the widest would not fit.
TvdxRulerMarks RulerMarks(const TvdxRulerState& ruler,
                          const std::function<int(std::string_view)>& textWidth);

// A ruler's Offset and Start when the scale's origin lies origin pixels from the ruler's start
// edge and the view shows the page from viewStart on: an origin scrolled out of view stays at the
// view's edge, the part scrolled out counted by Start, so the numbers stay the page's.
struct TvdxRulerPlace {
  int Offset;
  int Start;
  friend bool operator==(const TvdxRulerPlace&, const TvdxRulerPlace&) = default;
};
TvdxRulerPlace RulerPlace(int origin, int viewStart);

// The colour selectors' 48 colours, six rows of eight, shared by every selector for the whole
// process; the last row's clBtnFace entries are free places for custom colours.
using TvdxSelectorColors = std::array<TColor, 48>;
TvdxSelectorColors& SelectorColors();
// Puts color among the custom colours unless it is in the table already: into the first free
// place from index 38 on, else dropping the oldest custom colour (40) and adding it as 47.
void AddCustomColor(TColor color);
// The colour selector's row and column under the point (x, y): row 6 or more is the "Other..."
// box below the cells; the column is at most 7.
struct TvdxColorCell {
  int Row;
  int Column;
};
TvdxColorCell ColorCellAt(int x, int y);
// The line selector's row (the frame style) under the point's y: 0 to 5, points above the first
// row giving 0 and points below the last 5.
int LineRowAt(int y);

class TvdxUndoBuffer {
public:
  // A snapshot larger than this is kept deflated: long sessions on large templates would
  // otherwise hold hundreds of whole templates as text.
  static constexpr size_t DeflateAbove = 64 * 1024;

  TvdxUndoBuffer() = default;
  TvdxUndoBuffer(const TvdxUndoBuffer&) = delete;
  TvdxUndoBuffer& operator=(const TvdxUndoBuffer&) = delete;

  // Appends a snapshot of component and its descendants to the undo list (AddUndo) or the redo
  // list (AddRedo). The picture objects' stored flags are as they were afterwards, also when
  // writing fails.
  void AddUndo(TvdxComponent* component);
  void AddRedo(TvdxComponent* component);
  // Loads the snapshot before the last one into component and drops the last one (the state
  // being left). Does nothing with fewer than two snapshots.
  void Undo(TvdxComponent* component);
  // Loads the last redo snapshot into component and drops it. Does nothing without one.
  void Redo(TvdxComponent* component);
  void ClearUndo() { FUndoList.clear(); }
  void ClearRedo() { FRedoList.clear(); }
  int UndoCount() const { return int(FUndoList.size()); }
  int RedoCount() const { return int(FRedoList.size()); }
  // The bytes the snapshots occupy, deflated ones as deflated.
  size_t HeldBytes() const;

  // The designer's picture cache, not owned; set by the designer before the first snapshot.
  TvdxPictureCache* DesignerPictures = nullptr;

private:
  struct TSnapshot {
    std::string Bytes;
    // Zero for bytes kept as written; else the size they inflate to.
    size_t InflatedSize = 0;
  };
  static TSnapshot Take(TvdxComponent* component);
  void Load(const TSnapshot& snapshot, TvdxComponent* component) const;

  std::vector<TSnapshot> FUndoList;
  std::vector<TSnapshot> FRedoList;
};

class TvdxClipboard {
public:
  // What the designer's clipboard text starts with, followed by LF and CR.
  static constexpr std::string_view Marker = "#VD3 clipboard#";

  // Neither is owned; both outlive the clipboard object.
  TvdxClipboard(TvdxCustomDesigner& designer, TvdxTextClipboard& clipboard)
      : FDesigner(designer), FClipboard(clipboard) {}

  // Puts the selection of the designer's page on the clipboard: the marker, then one element per
  // selected object (a band with no selected child brings its children along), Left and Top
  // relative to the selection. Copy and Paste do nothing while the code page shows.
  void Copy();
  // The clipboard holds designer text (the marker at its start); false, never raising, when the
  // clipboard cannot be asked.
  bool PasteAvailable() const;
  // Reads every element of the clipboard text, then places those that fit the page shown into
  // it (single-instance bands the page has dropped, objects into the pasted band whose range
  // holds their Top) and selects the top-level ones, or the page when none is. An element that
  // does not read or names no report object class raises an error naming it, with nothing
  // placed.
  void Paste();
  // Whether object may be pasted onto page.
  static bool FitsPage(const TvdxComponent& object, const TvdxPage& page);

  // The designer's picture cache, not owned; set by the designer before the first copy.
  TvdxPictureCache* DesignerPictures = nullptr;

private:
  std::string ElementText(TvdxComponent& source, double leftmost, double topmost) const;
  // Every element of the clipboard text as a new object owned by the report, in text order.
  std::vector<TvdxComponent*> ReadElements(const std::string& text,
                                           std::vector<std::string>& names) const;
  void Place(TvdxComponent* object, const std::string& name,
             std::vector<TvdxComponent*>& pasted) const;

  TvdxCustomDesigner& FDesigner;
  TvdxTextClipboard& FClipboard;
};

}  // namespace report
