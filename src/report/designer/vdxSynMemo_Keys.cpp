// The editor's keys, typed characters, mouse steps and input-method composition. Every edit
// ends in SetSelText or in one of the line operations here, which take their own snapshot
// and move the marks as their lines move.
#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysStrings.h"
#include "report/designer/vdxSynMemo.h"

namespace report {

namespace {

constexpr uint16_t vkBack = 8, vkTab = 9, vkReturn = 13, vkSpace = 32, vkPrior = 33, vkNext = 34,
                   vkEnd = 35, vkHome = 36, vkLeft = 37, vkUp = 38, vkRight = 39, vkDown = 40,
                   vkInsert = 45, vkDelete = 46;

int TrimmedLength(std::string_view line) { return int(TrimRight(line).size()); }

// The first non-blank column; 1 for a blank line.
int FirstNonBlank(std::string_view line) {
  const size_t p = line.find_first_not_of(' ');
  return p == std::string_view::npos ? 1 : int(p) + 1;
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

// Shift, Alt and Ctrl alone, mouse buttons and double clicks left out.
TShiftState Modifiers(TShiftState shift) { return shift * TShiftState{ssShift, ssAlt, ssCtrl}; }

}  // namespace

bool TvdxSyntaxMemoModel::KeyDown(uint16_t key, TShiftState shift) {
  if (NavigationKey(key, shift)) {
    FSnapshotPending = true;
    return true;
  }
  return ControlKey(key, shift);
}

bool TvdxSyntaxMemoModel::NavigationKey(uint16_t key, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl);
  const TPoint old{FX, FY};
  int x = FX, y = FY;
  switch (key) {
    case vkPrior: {
      const int page = FPageLines;
      if (FTopLine > page) {
        FTopLine -= page - 1;
        y -= page - 1;
      } else if (FTopLine < 1) {
        y = 1;
      } else {
        y -= FTopLine;
        FTopLine = 0;
      }
      break;
    }
    case vkNext: {
      const int page = FPageLines;
      if (FTopLine + page < LineCount()) {
        FTopLine += page - 1;
        y += page - 1;
      } else {
        FTopLine = y = LineCount();
      }
      break;
    }
    case vkHome:
      x = 1;
      if (ctrl) y = 1;
      break;
    case vkEnd:
      if (ctrl) y = LineCount();
      x = TrimmedLength(Line(y)) + 1;
      break;
    case vkLeft:
      x = ctrl ? WordLeft() : x - 1;
      break;
    case vkRight:
      if (ctrl) {
        const TPoint p = WordRight();
        x = p.X;
        y = p.Y;
      } else {
        ++x;
      }
      break;
    case vkUp:
      --y;
      break;
    case vkDown:
      ++y;
      break;
    default:
      return false;
  }
  SetPos(x, y);
  if (shift.Contains(ssShift)) {
    if (!HasSelection()) FSelStart = old;
    FSelEnd = {FX, FY};
  } else {
    ClearSelection();
  }
  Invalidate();
  return true;
}

bool TvdxSyntaxMemoModel::ControlKey(uint16_t key, TShiftState shift) {
  const TShiftState mods = Modifiers(shift);
  const bool ctrl = shift.Contains(ssCtrl);
  const bool onlyCtrl = mods == TShiftState{ssCtrl};
  switch (key) {
    case vkBack:
      if (ctrl) {
        DeleteWord(false, false);
      } else {
        DeleteBackward();
      }
      FSnapshotPending = true;
      return true;
    case vkTab:
      SetSelText(std::string(size_t(8 - FX % 8), ' '));
      FSnapshotPending = true;
      return true;
    case vkReturn:
      if (!mods.Empty()) return false;
      NewLine();
      FSnapshotPending = true;
      return true;
    case vkInsert:
      if (ctrl)
        CopyToClipboard();
      else if (shift.Contains(ssShift))
        PasteFromClipboard();
      FSnapshotPending = true;
      return true;
    case vkDelete:
      if (ctrl)
        DeleteWord(true, shift.Contains(ssShift));
      else if (shift.Contains(ssShift))
        CutToClipboard();
      else
        DeleteForward();
      FSnapshotPending = true;
      return true;
    default:
      break;
  }
  if (key >= '0' && key <= '9') {
    if (onlyCtrl) {
      BookmarkKey(key - '0', false);
      return true;
    }
    if (mods == TShiftState{ssCtrl, ssShift}) {
      BookmarkKey(key - '0', true);
      return true;
    }
    return false;
  }
  if (!onlyCtrl) return false;
  switch (key) {
    case 'A':
      SelectAll();
      return true;
    case 'C':
      CopyToClipboard();
      return true;
    case 'V':
      PasteFromClipboard();
      return true;
    case 'X':
      CutToClipboard();
      return true;
    case 'Z':
      Undo();
      return true;
    case 'Y':
      DeleteCurrentLine();
      return true;
    case 'I':
    case 'U':
      BlockIndent(key == 'I');
      return true;
    case vkSpace:
      if (!OnCompletionList) return false;
      ShowCompletionList();
      return true;
    default:
      return false;
  }
}

// AltGr arrives as Ctrl with Alt: its characters are typed, while Ctrl alone types nothing
// but what is above blank.
void TvdxSyntaxMemoModel::KeyPress(char16_t c, TShiftState shift) {
  const bool ctrlOnly = shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
  if (c == u' ' && ctrlOnly) return;
  if (c < u' ' || (c == 127 && shift.Contains(ssCtrl))) return;
  if (InsertWideText(std::u16string_view(&c, 1))) FSnapshotPending = false;
}

void TvdxSyntaxMemoModel::DeleteForward() {
  FErrorText.clear();
  if (HasSelection()) {
    SetSelText("");
    return;
  }
  const std::string line(Line(FY));
  if (FX > TrimmedLength(line) && FY < LineCount()) {
    TakePendingSnapshot();
    std::string joined = line;
    if (int(joined.size()) < FX - 1) joined.resize(size_t(FX - 1), ' ');
    joined += Line(FY + 1);
    SetLine(FY, joined);
    DeleteLine(FY + 1);
    ShiftMarks(FY, -1);
  } else if (FX <= int(line.size())) {
    TakePendingSnapshot();
    SetLine(FY, line.substr(0, size_t(FX - 1)) + line.substr(size_t(FX)));
  } else {
    // Nothing left to delete at the end of the last line: no change to report.
    Invalidate();
    return;
  }
  CutMap(FY);
  Changed();
}

void TvdxSyntaxMemoModel::DeleteBackward() {
  FErrorText.clear();
  if (HasSelection()) {
    SetSelText("");
    return;
  }
  const std::string line(Line(FY));
  if (FX > 1) {
    if (FX == FirstNonBlank(line) || IsBlankLine(line)) {
      int target = FY == 1 ? FX - 1 : FirstNonBlank(Line(1));
      for (int y = FY - 1; y >= 1; --y) {
        if (!IsBlankLine(Line(y)) && FirstNonBlank(Line(y)) < FX) {
          target = FirstNonBlank(Line(y));
          break;
        }
      }
      // When every line above is indented at least as far, one column goes, instead of a
      // "range" running to the right of the caret that would delete the line's text.
      if (target >= FX) target = FX - 1;
      SetSelection({target, FY}, {FX, FY});
      SetSelText("");
      return;
    }
    TakePendingSnapshot();
    if (FX - 1 <= int(line.size()))
      SetLine(FY, line.substr(0, size_t(FX - 2)) + line.substr(size_t(FX - 1)));
    --FX;
  } else if (FY > 1) {
    TakePendingSnapshot();
    const std::string previous = TrimRight(Line(FY - 1));
    SetLine(FY - 1, previous + line);
    DeleteLine(FY);
    ShiftMarks(FY, -1);
    FX = int(previous.size()) + 1;
    --FY;
  } else {
    return;
  }
  CutMap(FY);
  SetPos(FX, FY);
  Changed();
}

void TvdxSyntaxMemoModel::NewLine() {
  TakePendingSnapshot();
  const int x = FX;
  const std::string line = TrimRight(Line(FY));
  const size_t cut = std::min(size_t(x - 1), line.size());
  const std::string upper = line.substr(0, cut);
  const std::string lower = line.substr(cut, size_t(MaxColumns));
  SetLine(FY, upper);
  InsertLine(FY + 1, lower);
  ShiftMarks(x == 1 ? FY - 1 : FY, 1);
  const int indent = IsBlankLine(upper) ? x - 1 : FirstNonBlank(upper) - 1;
  ClearSelection();
  FX = 1;
  ++FY;
  CutMap(FY - 1);
  SetSelText(std::string(size_t(indent), ' '));
}

void TvdxSyntaxMemoModel::BlockIndent(bool indent) {
  if (!HasSelection()) return;
  TakePendingSnapshot();
  TPoint from = FSelStart, to = FSelEnd;
  if (from.Y > to.Y || (from.Y == to.Y && from.X > to.X)) std::swap(from, to);
  const int first = std::clamp(from.Y, 1, LineCount());
  int last = std::clamp(to.Y, 1, LineCount());
  if (to.X == 1 && last > first) --last;
  int remove = 2;
  for (int y = first; y <= last; ++y)
    if (!IsBlankLine(Line(y))) remove = std::min(remove, FirstNonBlank(Line(y)) - 1);
  for (int y = first; y <= last; ++y) {
    if (indent)
      SetLine(y, "  " + std::string(Line(y)));
    else if (!IsBlankLine(Line(y)))
      SetLine(y, std::string(Line(y).substr(size_t(remove))));
  }
  CutMap(first);
  Changed();
}

void TvdxSyntaxMemoModel::DeleteCurrentLine() {
  TakeSnapshot();
  if (FY < LineCount()) {
    DeleteLine(FY);
    ShiftMarks(FY, -1);
  } else {
    SetLine(FY, "");
    FX = 1;
  }
  FSnapshotPending = true;
  ClearSelection();
  CutMap(FY);
  SetPos(FX, FY);
  Changed();
}

int TvdxSyntaxMemoModel::WordLeft() const {
  const std::string_view line = Line(FY);
  int p = std::min(FX, TrimmedLength(line) + 1) - 1;
  while (p >= 1 && !IsSynIdentChar(line[size_t(p - 1)])) --p;
  while (p >= 1 && IsSynIdentChar(line[size_t(p - 1)])) --p;
  return p + 1;
}

TPoint TvdxSyntaxMemoModel::WordRight() const {
  int x = FX, y = FY;
  if (x > int(Line(y).size())) {
    if (y == LineCount()) return {x, y};
    x = 1;
    ++y;
  }
  const std::string_view line = Line(y);
  const int length = int(line.size());
  while (x <= length && IsSynIdentChar(line[size_t(x - 1)])) ++x;
  while (x <= length && !IsSynIdentChar(line[size_t(x - 1)])) ++x;
  if (x > length)
    while (x > 1 && line[size_t(x - 2)] == ' ') --x;
  return {x, y};
}

void TvdxSyntaxMemoModel::SelectWordAtCaret() {
  const int start = WordLeft();
  const std::string_view line = Line(FY);
  int end = start;
  while (end <= int(line.size()) && IsSynIdentChar(line[size_t(end - 1)])) ++end;
  FX = start;
  SetSelection({start, FY}, {end, FY});
}

void TvdxSyntaxMemoModel::DeleteWord(bool forward, bool cut) {
  const int pressedAt = FX;
  if (forward) FX = std::min(FX + 1, MaxColumns);
  SelectWordAtCaret();
  if (forward && FSelEnd.X <= pressedAt && pressedAt > 1)
    SetSelection({pressedAt - 1, FY}, {pressedAt, FY});
  if (cut)
    CutToClipboard();
  else
    SetSelText("");
}

void TvdxSyntaxMemoModel::BookmarkKey(int digit, bool set) {
  if (!set) {
    GotoBookmark(digit);
    return;
  }
  const int current = FindBookmark(FY - 1);
  if (current < 0)
    SetBookmark(FY - 1, digit);
  else if (current == digit)
    DeleteBookmark(digit);
}

TPoint TvdxSyntaxMemoModel::CellAt(int x, int y) const {
  const int width = std::max(FCellWidth, 1), height = std::max(FCellHeight, 1);
  const int column = std::clamp((x - FGutterWidth) / width + FLeftCol + 1, 1, MaxColumns);
  return {column, std::clamp(y / height + FTopLine + 1, 1, LineCount())};
}

void TvdxSyntaxMemoModel::MouseDown(int x, int y, TShiftState shift) {
  if (FIgnorePress) {
    FIgnorePress = false;
    return;
  }
  FSnapshotPending = true;
  FAnchor = {FX, FY};
  FDragging = true;
  FPressInGutter = x < FGutterWidth;
  const TPoint cell = CellAt(x, y);
  SetPos(cell.X, cell.Y);
  if (shift.Contains(ssShift)) {
    if (!HasSelection()) FSelStart = FAnchor;
    FSelEnd = {FX, FY};
  } else {
    ClearSelection();
  }
  Invalidate();
}

void TvdxSyntaxMemoModel::MouseMove(int x, int y) {
  if (!FDragging) return;
  const TPoint cell = CellAt(x, y);
  if (cell == TPoint{FX, FY}) return;
  SetPos(cell.X, cell.Y);
  if (!HasSelection()) FSelStart = FAnchor;
  FSelEnd = {FX, FY};
  Invalidate();
}

void TvdxSyntaxMemoModel::MouseUp(int x, int) {
  if (!FDragging) return;
  FDragging = false;
  if (FPressInGutter && x < FGutterWidth) ToggleBreakpoint(FY, "");
}

void TvdxSyntaxMemoModel::DoubleClick() {
  SelectWordAtCaret();
  FDragging = false;
  FIgnorePress = true;
}

void TvdxSyntaxMemoModel::UpdateComposition(std::u16string_view text, int cursor) {
  if (!FComposing) {
    FCompositionStart = FCompositionEnd = {FX, FY};
    FComposing = true;
  }
  std::string ansi;
  if (RefuseCharacter(text, ansi)) return;
  SetSelection(FCompositionStart, FCompositionEnd);
  SetSelText(ansi);
  FCompositionEnd = {FX, FY};
  SetPos(FCompositionStart.X + std::clamp(cursor, 0, int(ansi.size())), FCompositionStart.Y);
}

void TvdxSyntaxMemoModel::CommitComposition(std::u16string_view text) {
  if (!FComposing) {
    InsertWideText(text);
    return;
  }
  std::string ansi;
  if (!RefuseCharacter(text, ansi)) {
    SetSelection(FCompositionStart, FCompositionEnd);
    SetSelText(ansi);
  }
  FComposing = false;
}

}  // namespace report
