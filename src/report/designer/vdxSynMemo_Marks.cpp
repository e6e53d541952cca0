// What the debugger and the code tools keep in the editor: bookmarks, breakpoints, code-line
// marks, the active line and the error strip's text, the text search and the completion
// list's contents. The gutter and the list's window are drawn by the widget.
#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysStrings.h"
#include "report/designer/vdxSynMemo.h"

namespace report {

std::string CompletionKindWord(const TvdxCompletionItem& item) {
  if (item.Text.find("Constructor") != std::string::npos) return "constructor";
  static const char* const words[] = {"var", "property", "procedure", "function"};
  return words[std::clamp(item.Kind, 0, 3)];
}

size_t CompletionIdentifierLength(std::string_view text) {
  size_t end = text.empty() ? 0 : 1;
  while (end < text.size() && IsSynIdentChar(text[end])) ++end;
  return end;
}

int TvdxSyntaxMemoModel::FindBookmark(int lineIndex) const {
  for (int digit = 0; digit < 10; ++digit)
    if (FBookmarks[size_t(digit)] == lineIndex) return digit;
  return -1;
}

void TvdxSyntaxMemoModel::SetBookmark(int lineIndex, int digit) {
  if (digit < 0 || digit >= 10) return;
  FBookmarks[size_t(digit)] = lineIndex;
  Invalidate();
}

void TvdxSyntaxMemoModel::DeleteBookmark(int digit) {
  if (digit < 0 || digit >= 10) return;
  FBookmarks[size_t(digit)] = -1;
  Invalidate();
}

void TvdxSyntaxMemoModel::GotoBookmark(int digit) {
  if (digit < 0 || digit > 9 || FBookmarks[size_t(digit)] < 0) return;
  SetPos(1, FBookmarks[size_t(digit)] + 1);
}

void TvdxSyntaxMemoModel::AddBreakpoint(int line, std::string_view condition) {
  FBreakpoints.push_back({line, std::string(condition)});
  Invalidate();
}

void TvdxSyntaxMemoModel::ToggleBreakpoint(int line, std::string_view condition) {
  if (IsBreakpoint(line))
    DeleteBreakpoint(line);
  else
    AddBreakpoint(line, condition);
}

void TvdxSyntaxMemoModel::DeleteBreakpoint(int line) {
  std::erase_if(FBreakpoints, [line](const TvdxBreakpoint& b) { return b.Line == line; });
  Invalidate();
}

bool TvdxSyntaxMemoModel::IsBreakpoint(int line) const {
  return std::any_of(FBreakpoints.begin(), FBreakpoints.end(),
                     [line](const TvdxBreakpoint& b) { return b.Line == line; });
}

std::string TvdxSyntaxMemoModel::GetBreakpointCondition(int line) const {
  for (const TvdxBreakpoint& b : FBreakpoints)
    if (b.Line == line) return b.Condition;
  return {};
}

void TvdxSyntaxMemoModel::DeleteRunToCursorBreakpoints() {
  std::erase_if(FBreakpoints, [](const TvdxBreakpoint& b) { return b.Condition == "F4"; });
  Invalidate();
}

void TvdxSyntaxMemoModel::MarkCodeLine(int line, bool flag) {
  if (line < 1 || line > LineCount()) return;
  FCodeLines[size_t(line - 1)] = flag ? 1 : 0;
}

bool TvdxSyntaxMemoModel::IsCodeLine(int line) const {
  return line >= 1 && line <= LineCount() && FCodeLines[size_t(line - 1)] == 1;
}

void TvdxSyntaxMemoModel::SetActiveLine(int line) {
  FActiveLine = line;
  Invalidate();
}

void TvdxSyntaxMemoModel::SetErrorText(std::string_view text) {
  FErrorText = text;
  Invalidate();
}

void TvdxSyntaxMemoModel::ShiftMarks(int after, int delta) {
  if (delta == 0) return;
  for (int& line : FBookmarks)
    if (line >= 0 && line + 1 > after) line += delta;
  for (TvdxBreakpoint& b : FBreakpoints)
    if (b.Line > after) b.Line += delta;
}

// A one-line text is searched as well: the designer's find command would otherwise report
// nothing found in a script of one line.
bool TvdxSyntaxMemoModel::SearchText(std::string_view text, bool matchCase, int& position) {
  if (text.empty()) return false;
  std::string whole = FLines.Text();
  if (whole.ends_with("\r\n")) whole.resize(whole.size() - 2);
  std::string wanted(text);
  if (!matchCase) {
    whole = AnsiUpperCase(whole);
    wanted = AnsiUpperCase(wanted);
  }
  const size_t from = size_t(std::max(position, 1) - 1);
  if (from >= whole.size()) return false;
  const size_t found = whole.find(wanted, from);
  if (found == std::string::npos) return false;
  const TPoint start = PointOf(int(found) + 1);
  position = int(found) + 1 + int(wanted.size());
  SetPos(start.X, start.Y);
  SetSelection(start, {start.X + int(wanted.size()), start.Y});
  return true;
}

std::string TvdxSyntaxMemoModel::CompletionPrefix() const {
  const std::string line = TrimRight(Line(FY));
  const std::string head = Trim(line.substr(0, std::min(size_t(FX), line.size())));
  std::string prefix;
  bool inSingle = false, inDouble = false;
  int parens = 0, brackets = 0;
  for (int i = int(head.size()) - 2; i >= 0; --i) {
    const char c = head[size_t(i)];
    if (c == '\'' && !inDouble) {
      inSingle = !inSingle;
      continue;
    }
    if (c == '"' && !inSingle) {
      inDouble = !inDouble;
      continue;
    }
    const bool quoted = inSingle || inDouble;
    if (!quoted && c == ')') {
      ++parens;
      continue;
    }
    if (!quoted && c == ']') {
      ++brackets;
      continue;
    }
    if (!quoted && c == '(' && parens > 0) {
      --parens;
      continue;
    }
    if (!quoted && c == '[' && brackets > 0) {
      --brackets;
      continue;
    }
    if (quoted || parens > 0 || brackets > 0) continue;
    const auto u = static_cast<unsigned char>(c);
    const bool kept = c == ' ' || c == '.' || c == '_' || (u >= '0' && u <= '9') ||
                      (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    if (!kept) break;
    prefix.insert(prefix.begin(), c);
  }
  return prefix;
}

void TvdxSyntaxMemoModel::ShowCompletionList() {
  FCompletionItems.clear();
  if (OnCompletionList) OnCompletionList(CompletionPrefix(), FCompletionItems);
  std::stable_sort(FCompletionItems.begin(), FCompletionItems.end(),
                   [](const TvdxCompletionItem& a, const TvdxCompletionItem& b) {
                     return AnsiCompareText(a.Text, b.Text) < 0;
                   });
  FCompletionOpen = true;
  if (OnCompletionWindow) OnCompletionWindow(true);
}

TPoint TvdxSyntaxMemoModel::CompletionPoint() const {
  return {(FX - 1 - FLeftCol) * FCellWidth + FGutterWidth, (FY - FTopLine) * FCellHeight};
}

void TvdxSyntaxMemoModel::ChooseCompletion(int index) {
  if (index < 0 || index >= int(FCompletionItems.size())) return;
  const std::string text = FCompletionItems[size_t(index)].Text;
  const size_t end = CompletionIdentifierLength(text);
  const bool call = end < text.size() && text[end] == '(';
  SetSelText(text.substr(0, end) + (call ? "()" : ""));
  if (call) SetPos(FX - 1, FY);
  CloseCompletionList();
}

void TvdxSyntaxMemoModel::CloseCompletionList() {
  if (!FCompletionOpen) return;
  FCompletionOpen = false;
  FCompletionItems.clear();
  if (OnCompletionWindow) OnCompletionWindow(false);
}

}  // namespace report
