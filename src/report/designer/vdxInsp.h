// The object inspector's logic, free of windows: the rows of the selected objects' properties and
// events, the current row with the name it remembers across selections, the in-place editor's
// place, text and buttons, what keys and clicks in the grid do, the column border, the drop-down
// list's geometry, the descriptions of the hint panel, and the grid painted on a platform canvas.
// The tool window in gui/ holds one, shows its state and hands it the user's input; tests drive
// it directly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/ShortCuts.h"

class TCanvas;

namespace report {

class TvdxComponent;
class TvdxCustomDesigner;
class TvdxPropertyEditor;
class TvdxPropertyList;
struct TvdxPropertyItem;

// A visible row: the row of its list and the number of lists above that list.
struct TvdxInspectorRow {
  TvdxPropertyItem* Item = nullptr;
  TvdxPropertyList* List = nullptr;
  int Level = 0;
};

// An entry of the object combo: the object's caption and the object.
struct TvdxInspectorEntry {
  std::string Text;
  TvdxComponent* Object = nullptr;
};

// The in-place editor as the window shows it; bounds in grid pixels.
struct TvdxInspectorEditor {
  bool Visible = false;
  bool ReadOnly = false;
  std::string Text;
  // Set by the window when the user typed; cleared when the text is applied or replaced.
  bool Modified = false;
  TRect Bounds;
  // The ellipsis button (dialog editors) and the drop-down button (value lists).
  bool EllipsisVisible = false;
  TRect EllipsisBounds;
  bool DropDownVisible = false;
  TRect DropDownBounds;
};

// Where the drop-down list opens, in screen pixels.
struct TvdxDropDownPlace {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int ShownEntries = 0;
  bool ScrollBar = false;
};

// Keys the in-place editor hands over.
enum class TvdxInspectorKey { Escape, Up, Down, PageUp, PageDown, Enter };

// What the context menu does to the in-place editor's text. The menu never opens by itself: its
// entries are reached by their keys.
enum class TvdxInspectorEditCommand { None, Cut, Paste, Copy };

struct TvdxInspectorMenuItem {
  const char* Name;
  TvdxInspectorEditCommand Command;
  TShortCut ShortCut;
};

// The context menu's entries N11 ... N61: cut, paste and copy by Ctrl+X, Ctrl+V and Ctrl+C, then
// again by Shift+Del, Shift+Ins and Ctrl+Ins.
extern const TvdxInspectorMenuItem InspectorMenuItems[6];

class TvdxObjectInspector {
public:
  // Kept between two clicks on the drop-down button: the click that closed a list does not
  // open it again.
  static constexpr uint32_t ReopenDelay = 100;

  explicit TvdxObjectInspector(TvdxCustomDesigner& designer);
  ~TvdxObjectInspector();
  TvdxObjectInspector(const TvdxObjectInspector&) = delete;
  TvdxObjectInspector& operator=(const TvdxObjectInspector&) = delete;

  // The object combo's entries: one per object, its name, ": " and its class name, sorted.
  void SetObjects(const std::vector<TvdxComponent*>& list);
  // Inspects the objects of list, held by reference (the designer's own selection list). The row
  // of the remembered name stays current when the new rows have it, else row 0.
  void SetSelectedObjects(std::vector<TvdxComponent*>* list);
  void UpdateProperties() { SetSelectedObjects(FSelection); }
  // Makes row index current (clamped; below 0 none), first applying a modified text to the row
  // that was current.
  void SetItemIndex(int index);
  int ItemIndex() const { return FItemIndex; }
  // While locked the grid paints only its background, the editor is not placed and
  // deactivating commits nothing.
  void Lock() { FLocked = true; }
  void Unlock() { FLocked = false; }
  bool Locked() const { return FLocked; }

  // 0 the properties, 1 the events; the events tab is refused while the designer edits a
  // prepared page. Shows the tab's rows with none current.
  void SetTabIndex(int index);
  int TabIndex() const { return FTabIndex; }

  const std::vector<TvdxInspectorRow>& Rows() const { return FRows; }
  int RowCount() const { return int(FRows.size()); }
  // The current row's editor; null without one.
  TvdxPropertyEditor* CurrentEditor() const;
  std::string RowName(int row) const;
  // The hint panel's description of a row: "prop" + name + "." + the inspected object's class
  // when the resources hold it, else "prop" + name (shown as itself when missing).
  std::string Description(int row) const;

  // The grid's size in pixels as the window gives it; the first width sets SplitPos to half.
  void SetGridWidth(int width);
  int GridWidth() const { return FGridWidth; }
  // The height of the visible part of the grid and its scroll position.
  int BoxHeight = 0;
  int ScrollTop = 0;
  // Text height of "Wg" in the window font + 3.
  int RowHeight = 16;
  // The width of the name column.
  int SplitPos = 0;
  // Above 96 the expander and names move by 2 pixels.
  int PixelsPerInch = 96;
  TColor InspectorColor = clWhite;

  // The object combo.
  const std::vector<TvdxInspectorEntry>& ObjectEntries() const { return FEntries; }
  int ObjectIndex() const { return FObjectIndex; }
  // The user picked an entry: it becomes the only selected object.
  void ChooseObject(int entry);

  TvdxInspectorEditor Editor;
  std::string PropCaption;
  std::string DescrCaption;

  // The editor's keys; true when the key was used.
  bool EditKey(TvdxInspectorKey key);
  // The context menu's command of a key pressed in the window while the editor is shown; None
  // otherwise, and for every other key, which the window passes on to the designer.
  TvdxInspectorEditCommand MenuCommand(TShortCut key) const;
  // The ellipsis button, Enter on a dialog row, a double click on the editor.
  void EllipsisClick();
  // A press on the editor at tick; soon after a press in the grid it counts as a double click.
  void EditMouseDown(uint32_t tick, uint32_t doubleClickTime);
  // The window lost the focus: a modified text is applied.
  void Deactivate();

  // The grid's mouse, in grid pixels; tick is the platform's millisecond count.
  void MouseDown(int x, int y, uint32_t tick);
  void MouseMove(int x, int y);
  void MouseUp() { FDraggingBorder = false; }
  void DoubleClick();
  bool DraggingBorder() const { return FDraggingBorder; }
  // The pointer over the column border shows the split cursor.
  bool SplitCursor = false;
  // The tip with the full text of a cut name or value; hidden when TipText is empty. TipPoint is
  // the grid point the tip is shown at.
  std::string TipText;
  TPoint TipPoint;
  void HideTip() { TipText.clear(); }
  // Measures a text in the window's font, for the tips; without it no tip shows.
  std::function<int(const std::string& text)> TextWidth;

  // The current row's choices (the editor's Values).
  std::vector<std::string> DropDownValues() const;
  // Whether a press on the drop-down button at tick opens the list: not within ReopenDelay of
  // closeTick, the moment a popup list last closed (ticks wrap as 32-bit counts).
  static bool DropDownOpens(uint32_t tick, uint32_t closeTick) {
    return tick - closeTick >= ReopenDelay;
  }
  // The list's place: entries of widestText pixels (owner-drawn lists add the editor's extra
  // width), below editBottomLeft (screen), gridRight the grid's right edge on the screen.
  TvdxDropDownPlace DropDownPlace(int entries, int widestText, TPoint editBottomLeft, int gridRight,
                                  int screenHeight, int scrollBarWidth) const;
  // An entry chosen: its text goes into the editor and is applied.
  void ChooseValue(const std::string& text);

  // The whole grid on canvas (the size of the rows, at least the grid's width), the window's font
  // already chosen on it.
  void Paint(TCanvas& canvas, int width, int height);

  std::function<void(TvdxObjectInspector* sender)> OnObjectChosen;
  std::function<void(TvdxObjectInspector* sender)> OnValueChanged;
  // Called when what the window shows changed: rows, current row, editor or combo.
  std::function<void()> OnChanged;

private:
  void BuildLists();
  void ShowList();
  void Layout();
  void FillCombo();
  void ApplyText(int row, const std::string& text);
  // The editor's value in the in-place editor again, unmodified.
  void ShowValue(TvdxPropertyEditor& editor);
  void AfterChange();
  void PlaceEditor();
  void PaintRow(TCanvas& canvas, int row, bool selected);
  int ExpanderOffset() const { return PixelsPerInch > 96 ? 2 : 0; }
  void Changed();

  TvdxCustomDesigner& FDesigner;
  std::vector<TvdxComponent*>* FSelection = nullptr;
  std::unique_ptr<TvdxPropertyList> FPropertyList;
  std::unique_ptr<TvdxPropertyList> FEventList;
  TvdxPropertyList* FShown = nullptr;
  std::vector<TvdxInspectorRow> FRows;
  std::vector<TvdxInspectorEntry> FEntries;
  int FObjectIndex = -1;
  int FTabIndex = 0;
  int FItemIndex = -1;
  int FGridWidth = 0;
  std::string FRememberedName;
  bool FLocked = false;
  bool FDraggingBorder = false;
  bool FExpanderToggled = false;
  // The tick of the last press in the grid; none before the first, so that an early press on
  // the editor is no double click.
  std::optional<uint32_t> FGridClickTick;
};

}  // namespace report
