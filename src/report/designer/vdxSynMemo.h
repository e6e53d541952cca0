// The designer's script editor without its window: lines, the highlight map classified on
// demand, caret, selection, snapshot undo, every key and mouse step, bookmarks, breakpoints,
// code-line marks, the error strip's text, text search and the completion list's contents.
// The widget in gui/vdxSyntaxMemo paints this state and turns Qt's events into these calls.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Mouse.h"

class TqsParser;

namespace report {

// The highlight codes of the attribute map.
enum TvdxSynAttribute : uint8_t {
  saText = 1,
  saComment = 3,
  saKeyword = 4,
  saString = 5,
  saNumber = 6,
};

// The platform's clipboard as the editor uses it: plain text with LF line ends.
class TvdxTextClipboard {
public:
  virtual ~TvdxTextClipboard() = default;
  virtual std::u16string GetText() const = 0;
  virtual void SetText(const std::u16string& text) = 0;
};

// One entry of the completion list: its text and kind (0 variable, 1 property, 2 procedure,
// 3 function).
struct TvdxCompletionItem {
  std::string Text;
  int Kind = 0;
};

// The word drawn before a completion entry: "constructor" when its text holds "Constructor",
// else "var", "property", "procedure" or "function" by its kind.
std::string CompletionKindWord(const TvdxCompletionItem& item);
// The length of an entry's leading identifier: its first character always, then the
// identifier characters after it. A choice inserts it; the list draws it bold.
size_t CompletionIdentifierLength(std::string_view text);

struct TvdxBreakpoint {
  int Line = 0;  // from 1
  std::string Condition;
};

class TvdxSyntaxMemoModel {
public:
  static constexpr int MaxColumns = 1024;
  static constexpr int MaxUndo = 32;

  TvdxSyntaxMemoModel();
  ~TvdxSyntaxMemoModel();
  TvdxSyntaxMemoModel(const TvdxSyntaxMemoModel&) = delete;
  TvdxSyntaxMemoModel& operator=(const TvdxSyntaxMemoModel&) = delete;

  // The line list itself (Windows-1252 lines). A change made to it by anybody but the editor
  // resets the editor: caret to (1, 1), no selection, no map, an empty undo list.
  TStrings& GetLines();
  void SetLines(const TStrings& lines);
  int LineCount() const { return FLines.Count(); }
  std::string_view Line(int y) const { return FLines.Get(y - 1); }

  // Chooses the highlight rules: "SQL", a registered script language, or none (plain text).
  // Every rule the grammar does not name is off.
  void SetSyntax(std::string_view name);
  const std::string& Syntax() const { return FSyntax; }

  // Cell metrics in pixels, from the widget's font; 0 until a widget measured them.
  void SetCellSize(int width, int height);
  int CellWidth() const { return FCellWidth; }
  int CellHeight() const { return FCellHeight; }
  // 30 pixels, or 0 without a gutter.
  int GutterWidth() const { return FGutterWidth; }
  void SetGutter(bool shown);
  // The client area in pixels; gives the page in whole columns and lines.
  void SetClientSize(int width, int height);
  int PageColumns() const { return FPageColumns; }
  int PageLines() const { return FPageLines; }
  int LeftCol() const { return FLeftCol; }
  int TopLine() const { return FTopLine; }
  // The scroll bars' moves: clamped to 0 .. 1024 and 0 .. line count.
  void SetLeftCol(int value);
  void SetTopLine(int value);

  // The caret (column X, line Y, both from 1), clamped and scrolled into view.
  void SetPos(int x, int y);
  TPoint GetPos() const { return {FX, FY}; }
  // 1-based offset of the caret in the text joined with CR LF.
  int GetCaretOffset() const;
  // The caret's top-left pixel in the client area: on the cell grid, (-100, -100) when
  // scrolled out at the left.
  TPoint CaretPoint() const;

  bool HasSelection() const { return FSelStart.X != 0; }
  TPoint SelStart() const { return FSelStart; }
  TPoint SelEnd() const { return FSelEnd; }
  void SetSelection(TPoint start, TPoint end);
  void ClearSelection() { FSelStart = FSelEnd = {}; }
  bool IsSelected(int x, int y) const;
  std::string GetSelText() const;
  // Replaces the selection (or inserts at the caret) with text (lines split at CR LF, CR or
  // LF): the primitive of every edit.
  void SetSelText(std::string_view text);
  void SelectAll();

  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // Typed, composed and pasted text: inserted when every character is in Windows-1252, else
  // nothing is inserted and the error strip names the first character that is not.
  bool InsertWideText(std::u16string_view text);

  void Undo();
  int UndoCount() const { return int(FUndo.size()); }

  // A key pressed: true when the editor used it. Keys are virtual-key codes.
  bool KeyDown(uint16_t key, TShiftState shift);
  // A character typed (after KeyDown did not use its key).
  void KeyPress(char16_t c, TShiftState shift);

  // Mouse steps in client pixels.
  void MouseDown(int x, int y, TShiftState shift);
  void MouseMove(int x, int y);
  void MouseUp(int x, int y);
  // Selects the word at the caret; the press that follows is ignored.
  void DoubleClick();
  bool Dragging() const { return FDragging; }

  // Input-method composition: the composition text shown so far is replaced by text with the
  // cursor at cursor (characters from its start); Commit replaces it with the final text.
  void UpdateComposition(std::u16string_view text, int cursor);
  void CommitComposition(std::u16string_view text);
  bool Composing() const { return FComposing; }

  // Classifies up to line n (from 0); the map may stay shorter than the text.
  void Classify(int n);
  int MapCount() const { return int(FMap.size()); }
  const std::string& MapLine(int index) const { return FMap[size_t(index)]; }

  bool Modified = false;
  std::function<void()> OnChange;
  std::function<void()> OnCaretMove;
  // The designer fills the completion list for the prefix.
  std::function<void(const std::string& prefix, std::vector<TvdxCompletionItem>& items)>
      OnCompletionList;
  // Anything the widget shows changed: repaint and set the scroll bars again.
  std::function<void()> OnInvalidate;
  // Opens or closes the completion list's window.
  std::function<void(bool open)> OnCompletionWindow;
  TvdxTextClipboard* Clipboard = nullptr;

  // Bookmarks 0 .. 9 (line indexes from 0); digits of 10 or more are ignored.
  int FindBookmark(int lineIndex) const;
  void SetBookmark(int lineIndex, int digit);
  void DeleteBookmark(int digit);
  void GotoBookmark(int digit);
  int Bookmark(int digit) const { return FBookmarks[size_t(digit)]; }

  // Breakpoints by line from 1.
  void AddBreakpoint(int line, std::string_view condition);
  void ToggleBreakpoint(int line, std::string_view condition);
  void DeleteBreakpoint(int line);
  bool IsBreakpoint(int line) const;
  std::string GetBreakpointCondition(int line) const;
  void DeleteRunToCursorBreakpoints();
  const std::vector<TvdxBreakpoint>& Breakpoints() const { return FBreakpoints; }

  // Lines holding executable code (from 1); lines outside the text are ignored.
  void MarkCodeLine(int line, bool flag);
  bool IsCodeLine(int line) const;

  void SetActiveLine(int line);
  int ActiveLine() const { return FActiveLine; }
  void SetErrorText(std::string_view text);
  const std::string& ErrorText() const { return FErrorText; }

  // Every bookmark and breakpoint below line after (from 1) moves by delta lines.
  void ShiftMarks(int after, int delta);

  // Searches text from position (1-based offset in the text joined with CR LF; 0 counts as
  // 1): on a match selects it, moves the caret to it, sets position just after it.
  bool SearchText(std::string_view text, bool matchCase, int& position);

  // The identifier path left of the caret the completion list is asked for.
  std::string CompletionPrefix() const;
  // Ctrl+Space: asks OnCompletionList for the entries (sorted) and opens the window.
  void ShowCompletionList();
  bool CompletionOpen() const { return FCompletionOpen; }
  const std::vector<TvdxCompletionItem>& CompletionItems() const { return FCompletionItems; }
  // The window's place: the caret cell's bottom-left corner in client pixels.
  TPoint CompletionPoint() const;
  // Enter or a double click on an entry: inserts its identifier ("()" after it, caret between,
  // when the entry goes on with "("), then closes the list.
  void ChooseCompletion(int index);
  void CloseCompletionList();

private:
  struct TSnapshot {
    TPoint Caret;
    std::vector<std::string> Lines;
  };

  void Reset();
  void LinesChanged();
  void SetLine(int y, std::string text);
  void InsertLine(int y, std::string text);
  void DeleteLine(int y);
  void ReplaceRange(TPoint from, TPoint to, std::string_view text);
  void TakeSnapshot();
  void TakePendingSnapshot();
  void CutMap(int line);
  void Changed();
  void Invalidate();
  void CaretMoved();
  void ScrollIntoView();

  void DeleteForward();
  void DeleteBackward();
  void NewLine();
  void BlockIndent(bool indent);
  void DeleteCurrentLine();
  int WordLeft() const;
  TPoint WordRight() const;
  void SelectWordAtCaret();
  void DeleteWord(bool forward, bool cut);
  bool NavigationKey(uint16_t key, TShiftState shift);
  bool ControlKey(uint16_t key, TShiftState shift);
  void BookmarkKey(int digit, bool set);
  TPoint CellAt(int x, int y) const;
  bool RefuseCharacter(std::u16string_view text, std::string& ansi);
  int Offset(TPoint p) const;
  TPoint PointOf(int offset) const;

  TStringList FLines;
  bool FEditing = false;
  std::vector<std::string> FMap;
  std::vector<uint8_t> FCodeLines;
  std::unique_ptr<TqsParser> FParser;
  std::string FSyntax;
  int FX = 1, FY = 1;
  int FLeftCol = 0, FTopLine = 0;
  int FCellWidth = 0, FCellHeight = 0;
  int FGutterWidth = 30;
  int FClientWidth = 0, FClientHeight = 0;
  int FPageColumns = 0, FPageLines = 0;
  TPoint FSelStart, FSelEnd;
  std::vector<TSnapshot> FUndo;
  bool FSnapshotPending = true;
  bool FDragging = false;
  bool FPressInGutter = false;
  bool FIgnorePress = false;
  TPoint FAnchor;
  TPoint FCompositionStart, FCompositionEnd;
  bool FComposing = false;
  std::array<int, 10> FBookmarks;
  std::vector<TvdxBreakpoint> FBreakpoints;
  int FActiveLine = -1;
  std::string FErrorText;
  bool FCompletionOpen = false;
  std::vector<TvdxCompletionItem> FCompletionItems;
};

// The identifier characters of word motion, word selection and completion: digits, letters,
// the underscore and the characters 192 to 255.
bool IsSynIdentChar(char c);

}  // namespace report
