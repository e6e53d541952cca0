// Edits change only the lines they touch, and the code-line flags move with the lines that
// stay; lines an edit makes have none until the debugger marks them after its next compile. The map
// is cut back one line above an edit and classified again only up to the line asked for, resuming
// at the last plain token, so typing in a long script does not classify it from the start.
#include "report/designer/vdxSynMemo.h"

#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysStrings.h"
#include "script/qs_grammar.h"
#include "script/qs_parser.h"
#include "script/qs_tools.h"

namespace report {

namespace {

const char* const SqlKeywords =
    "active,after,all,alter,and,any,as,asc,ascending,at,auto,base_name,before,begin,between,by,"
    "cache,call,cast,check,column,commit,committed,computed,conditional,constraint,containing,"
    "count,create,current,cursor,database,debug,declare,default,delete,desc,descending,distinct,"
    "do,domain,drop,else,end,entry_point,escape,exception,execute,exists,exit,external,extract,"
    "filter,for,foreign,from,full,function,generator,grant,group,having,if,in,inactive,index,"
    "inner,insert,into,is,isolation,join,key,left,level,like,merge,names,no,not,null,of,on,only,"
    "or,order,outer,parameter,password,plan,position,primary,privileges,procedure,protected,"
    "read,retain,returns,revoke,right,rollback,schema,select,set,shadow,shared,snapshot,some,"
    "suspend,table,then,to,transaction,trigger,uncommitted,union,unique,update,user,using,"
    "values,view,wait,when,where,while,with,work";

// Settings with every comment start, quote and hexadecimal prefix off: a language gets only
// what its grammar names, whatever language came before.
TqsParserSettings EmptyRules() {
  TqsParserSettings rules;
  rules.CommentLine1.clear();
  rules.SetCommentBlock1("");
  rules.SetCommentBlock2("");
  rules.StringQuotes.clear();
  rules.HexSequence.clear();
  return rules;
}

void ReadGrammarRules(const TqsXMLItem& root, TqsParserSettings& rules) {
  const int index = root.Find("parser");
  if (index < 0) return;
  const TqsXMLItem& parser = root.Items(index);
  for (int i = 0; i < parser.Count(); ++i) {
    const TqsXMLItem& child = parser.Items(i);
    const std::string name = AnsiLowerCase(child.Name);
    const std::string text = child.Prop("text");
    if (name == "keywords") {
      for (int k = 0; k < child.Count(); ++k) rules.AddKeyword(child.Items(k).Name);
    } else if (name == "identchars") {
      rules.SetIdentChars(text);
    } else if (name == "commentline1") {
      rules.CommentLine1 = text;
    } else if (name == "commentline2") {
      rules.CommentLine2 = text;
    } else if (name == "commentblock1") {
      rules.SetCommentBlock1(text);
    } else if (name == "commentblock2") {
      rules.SetCommentBlock2(text);
    } else if (name == "stringquotes") {
      rules.StringQuotes = text;
    } else if (name == "hexsequence") {
      rules.HexSequence = text;
    }
  }
}

bool IsRegisteredLanguage(std::string_view name) {
  TStringList languages;
  GetLanguageList(languages);
  for (int i = 0; i < languages.Count(); ++i)
    if (AnsiSameText(languages.Get(i), name)) return true;
  return false;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

int CompareOrder(TPoint a, TPoint b) {
  return (a.Y * TvdxSyntaxMemoModel::MaxColumns + a.X) -
         (b.Y * TvdxSyntaxMemoModel::MaxColumns + b.X);
}

std::string Hex4(char16_t c) { return IntToHex(c, 4); }

}  // namespace

bool IsSynIdentChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
         u >= 192;
}

TvdxSyntaxMemoModel::TvdxSyntaxMemoModel() : FParser(std::make_unique<TqsParser>()) {
  FBookmarks.fill(-1);
  FParser->SetAutoSkipBlanks(false);
  FParser->SetTrackLines(false);
  FParser->ApplySettings(EmptyRules());
  FLines.Add("");
  FCodeLines.assign(1, 0);
  FLines.OnChange = [this](TObject*) {
    if (!FEditing) Reset();
  };
}

TvdxSyntaxMemoModel::~TvdxSyntaxMemoModel() { FLines.OnChange = nullptr; }

TStrings& TvdxSyntaxMemoModel::GetLines() { return FLines; }

void TvdxSyntaxMemoModel::SetLines(const TStrings& lines) { FLines.Assign(lines); }

void TvdxSyntaxMemoModel::Reset() {
  if (FLines.Count() == 0) {
    FEditing = true;
    FLines.Add("");
    FEditing = false;
  }
  FMap.clear();
  FCodeLines.assign(size_t(FLines.Count()), 0);
  FUndo.clear();
  FSnapshotPending = true;
  FX = FY = 1;
  FLeftCol = FTopLine = 0;
  ClearSelection();
  FComposing = false;
  CaretMoved();
}

void TvdxSyntaxMemoModel::SetSyntax(std::string_view name) {
  FSyntax = name;
  TqsParserSettings rules = EmptyRules();
  if (AnsiSameText(name, "SQL")) {
    TStringList words;
    words.SetCommaText(SqlKeywords);
    for (int i = 0; i < words.Count(); ++i) rules.AddKeyword(words.Get(i));
    rules.CommentLine1 = "--";
    rules.SetCommentBlock1("/*,*/");
    rules.StringQuotes = "\"";
    rules.HexSequence = "0x";
  } else if (IsRegisteredLanguage(name)) {
    ReadGrammarRules(GetParsedLanguageGrammar(name)->Document.Root(), rules);
  }
  FParser->ApplySettings(rules);
  FMap.clear();
  Invalidate();
}

void TvdxSyntaxMemoModel::SetCellSize(int width, int height) {
  FCellWidth = width;
  FCellHeight = height;
  SetClientSize(FClientWidth, FClientHeight);
}

void TvdxSyntaxMemoModel::SetGutter(bool shown) {
  FGutterWidth = shown ? 30 : 0;
  SetClientSize(FClientWidth, FClientHeight);
}

void TvdxSyntaxMemoModel::SetClientSize(int width, int height) {
  FClientWidth = width;
  FClientHeight = height;
  FPageColumns = FCellWidth > 0 ? std::max((width - FGutterWidth) / FCellWidth, 0) : 0;
  FPageLines = FCellHeight > 0 ? std::max(height / FCellHeight, 0) : 0;
  Invalidate();
}

void TvdxSyntaxMemoModel::SetLeftCol(int value) {
  FLeftCol = std::clamp(value, 0, MaxColumns);
  CaretMoved();
}

void TvdxSyntaxMemoModel::SetTopLine(int value) {
  FTopLine = std::clamp(value, 0, LineCount());
  CaretMoved();
}

void TvdxSyntaxMemoModel::SetPos(int x, int y) {
  FErrorText.clear();
  FX = std::clamp(x, 1, MaxColumns);
  FY = std::clamp(y, 1, LineCount());
  ScrollIntoView();
  CaretMoved();
}

// Both directions are brought into view: a caret sent far across and down at once (a search
// hit, Ctrl+End in a wide line) would otherwise stay outside the page.
void TvdxSyntaxMemoModel::ScrollIntoView() {
  if (FPageColumns <= 0 || FPageLines <= 0) return;
  if (FTopLine >= LineCount()) FTopLine = LineCount() - 1;
  if (FX > FLeftCol + FPageColumns)
    FLeftCol = FX - FPageColumns;
  else if (FX <= FLeftCol)
    FLeftCol = FX - 1;
  if (FY > FTopLine + FPageLines)
    FTopLine = FY - FPageLines;
  else if (FY <= FTopLine)
    FTopLine = FY - 1;
}

void TvdxSyntaxMemoModel::CaretMoved() {
  Invalidate();
  if (OnCaretMove) OnCaretMove();
}

void TvdxSyntaxMemoModel::Invalidate() {
  if (OnInvalidate) OnInvalidate();
}

int TvdxSyntaxMemoModel::Offset(TPoint p) const {
  int offset = 0;
  for (int y = 1; y < p.Y; ++y) offset += int(Line(y).size()) + 2;
  return offset + p.X;
}

TPoint TvdxSyntaxMemoModel::PointOf(int offset) const {
  int y = 1;
  while (y < LineCount() && offset > int(Line(y).size()) + 2) {
    offset -= int(Line(y).size()) + 2;
    ++y;
  }
  return {offset, y};
}

int TvdxSyntaxMemoModel::GetCaretOffset() const { return Offset({FX, FY}); }

// The caret stands on the cell grid everywhere, so it stays on its character when the font is
// not Courier New and every character is drawn in its own cell.
TPoint TvdxSyntaxMemoModel::CaretPoint() const {
  if (FX <= FLeftCol) return {-100, -100};
  return {FGutterWidth + (FX - 1 - FLeftCol) * FCellWidth, (FY - 1 - FTopLine) * FCellHeight};
}

void TvdxSyntaxMemoModel::SetSelection(TPoint start, TPoint end) {
  FSelStart = start;
  FSelEnd = end;
  Invalidate();
}

bool TvdxSyntaxMemoModel::IsSelected(int x, int y) const {
  if (!HasSelection()) return false;
  const bool ordered = CompareOrder(FSelStart, FSelEnd) <= 0;
  const TPoint from = ordered ? FSelStart : FSelEnd;
  const TPoint to = ordered ? FSelEnd : FSelStart;
  const TPoint p{x, y};
  return CompareOrder(p, from) >= 0 && CompareOrder(p, to) < 0;
}

std::string TvdxSyntaxMemoModel::GetSelText() const {
  if (!HasSelection()) return {};
  TPoint from = FSelStart, to = FSelEnd;
  if (CompareOrder(from, to) > 0) std::swap(from, to);
  from.Y = std::clamp(from.Y, 1, LineCount());
  to.Y = std::clamp(to.Y, 1, LineCount());
  if (from.X > int(Line(from.Y).size()) + 1 && from.Y < LineCount()) from = {1, from.Y + 1};
  from.X = std::min(from.X, int(Line(from.Y).size()) + 1);
  to.X = std::min(to.X, int(Line(to.Y).size()) + 1);
  if (CompareOrder(from, to) >= 0) return {};
  if (from.Y == to.Y)
    return std::string(Line(from.Y).substr(size_t(from.X - 1), size_t(to.X - from.X)));
  std::string text(Line(from.Y).substr(size_t(from.X - 1)));
  for (int y = from.Y + 1; y < to.Y; ++y) text.append("\r\n").append(Line(y));
  text.append("\r\n").append(Line(to.Y).substr(0, size_t(to.X - 1)));
  return text;
}

void TvdxSyntaxMemoModel::SetLine(int y, std::string text) {
  FEditing = true;
  FLines.Put(y - 1, text);
  FEditing = false;
}

void TvdxSyntaxMemoModel::InsertLine(int y, std::string text) {
  FEditing = true;
  FLines.Insert(y - 1, text);
  FEditing = false;
  FCodeLines.insert(FCodeLines.begin() + (y - 1), 0);
}

void TvdxSyntaxMemoModel::DeleteLine(int y) {
  FEditing = true;
  FLines.Delete(y - 1);
  FEditing = false;
  FCodeLines.erase(FCodeLines.begin() + (y - 1));
}

// Replaces the characters from `from` up to `to` (ordered, on existing lines, columns within
// their lines) by text; the caret goes after it.
void TvdxSyntaxMemoModel::ReplaceRange(TPoint from, TPoint to, std::string_view text) {
  const std::string head(Line(from.Y).substr(0, size_t(from.X - 1)));
  const std::string tail(Line(to.Y).substr(size_t(to.X - 1)));
  std::vector<std::string> parts = SplitLines(text);
  const int caretX = int(parts.back().size()) + 1 + (parts.size() == 1 ? from.X - 1 : 0);
  parts.front() = head + parts.front();
  parts.back() += tail;
  FEditing = true;
  for (int y = to.Y; y > from.Y; --y) FLines.Delete(from.Y);
  FLines.Put(from.Y - 1, parts.front());
  for (size_t i = 1; i < parts.size(); ++i) FLines.Insert(from.Y - 1 + int(i), parts[i]);
  FEditing = false;
  const auto first = FCodeLines.begin() + from.Y;
  FCodeLines.erase(first, first + (to.Y - from.Y));
  FCodeLines.insert(FCodeLines.begin() + from.Y, parts.size() - 1, 0);
  FX = std::clamp(caretX, 1, MaxColumns);
  FY = from.Y + int(parts.size()) - 1;
}

void TvdxSyntaxMemoModel::SetSelText(std::string_view text) {
  TakePendingSnapshot();
  TPoint from{FX, FY}, to = from;
  if (HasSelection()) {
    from = FSelStart;
    to = FSelEnd;
    if (CompareOrder(from, to) > 0) std::swap(from, to);
  }
  from.Y = std::clamp(from.Y, 1, LineCount());
  to.Y = std::clamp(to.Y, 1, LineCount());
  from.X = std::clamp(from.X, 1, MaxColumns);
  std::string startLine(Line(from.Y));
  if (from.X > int(startLine.size()) + 1) {
    startLine.resize(size_t(from.X - 1), ' ');
    SetLine(from.Y, startLine);
  }
  to.X = std::clamp(to.X, 1, int(Line(to.Y).size()) + 1);
  if (from.Y == to.Y) to.X = std::max(to.X, from.X);
  const int before = FY;
  ReplaceRange(from, to, text);
  ShiftMarks(before, FY - before);
  ClearSelection();
  CutMap(std::min(from.Y, FY));
  ScrollIntoView();
  Changed();
  CaretMoved();
}

void TvdxSyntaxMemoModel::SelectAll() {
  const TPoint end{int(Line(LineCount()).size()) + 1, LineCount()};
  FSelStart = {1, 1};
  FSelEnd = end;
  SetPos(end.X, end.Y);
}

void TvdxSyntaxMemoModel::CopyToClipboard() {
  if (!HasSelection() || !Clipboard) return;
  Clipboard->SetText(AnsiToWide(StringReplace(GetSelText(), "\r\n", "\n", rfReplaceAll)));
}

void TvdxSyntaxMemoModel::CutToClipboard() {
  if (!HasSelection()) return;
  CopyToClipboard();
  SetSelText("");
}

void TvdxSyntaxMemoModel::PasteFromClipboard() {
  if (Clipboard) InsertWideText(Clipboard->GetText());
}

// A character Windows-1252 lacks would otherwise arrive as "?", silently changing a string
// literal; the user sees which character was refused instead.
bool TvdxSyntaxMemoModel::RefuseCharacter(std::u16string_view text, std::string& ansi) {
  ansi = WideToAnsi(text);
  for (size_t i = 0; i < text.size() && i < ansi.size(); ++i) {
    if (AnsiCharToWide(static_cast<unsigned char>(ansi[i])) == text[i]) continue;
    FErrorText = "Character U+" + Hex4(text[i]) + " is not in the script's code page";
    Invalidate();
    return true;
  }
  return ansi.size() != text.size();
}

bool TvdxSyntaxMemoModel::InsertWideText(std::u16string_view text) {
  std::string ansi;
  if (RefuseCharacter(text, ansi)) return false;
  SetSelText(ansi);
  return true;
}

void TvdxSyntaxMemoModel::TakeSnapshot() {
  if (int(FUndo.size()) >= MaxUndo) FUndo.erase(FUndo.begin());
  TSnapshot snapshot{{FX, FY}, {}};
  snapshot.Lines.reserve(size_t(LineCount()));
  for (int i = 0; i < LineCount(); ++i) snapshot.Lines.emplace_back(FLines.Get(i));
  FUndo.push_back(std::move(snapshot));
  FSnapshotPending = false;
}

void TvdxSyntaxMemoModel::TakePendingSnapshot() {
  if (FSnapshotPending) TakeSnapshot();
}

void TvdxSyntaxMemoModel::Undo() {
  if (FUndo.empty()) return;
  TSnapshot snapshot = std::move(FUndo.back());
  FUndo.pop_back();
  FEditing = true;
  FLines.BeginUpdate();
  FLines.Clear();
  for (std::string& line : snapshot.Lines) FLines.Add(line);
  FLines.EndUpdate();
  FEditing = false;
  FCodeLines.assign(size_t(LineCount()), 0);
  FMap.clear();
  ClearSelection();
  FSnapshotPending = true;
  SetPos(snapshot.Caret.X, snapshot.Caret.Y);
  Changed();
}

void TvdxSyntaxMemoModel::CutMap(int line) {
  const size_t keep = size_t(std::max(line - 2, 0));
  if (FMap.size() > keep) FMap.resize(keep);
}

void TvdxSyntaxMemoModel::Changed() {
  Modified = true;
  Invalidate();
  if (OnChange) OnChange();
}

void TvdxSyntaxMemoModel::Classify(int n) {
  n = std::min(n, LineCount() - 1);
  if (n < int(FMap.size())) return;
  for (int i = int(FMap.size()); i <= n; ++i) FMap.emplace_back(FLines.Get(i));
  // The tokenizer resumes at the last plain token classified: a place known to lie outside
  // comments and strings.
  int resumeLine = 0, resumeColumn = 0;
  for (int i = n; i >= 0; --i) {
    const size_t p = FMap[size_t(i)].find_last_of(char(saText));
    if (p == std::string::npos) continue;
    const size_t start = FMap[size_t(i)].find_last_not_of(char(saText), p);
    resumeLine = i;
    resumeColumn = start == std::string::npos ? 0 : int(start) + 1;
    break;
  }
  std::string m, source;
  for (int i = resumeLine; i <= n; ++i) {
    if (i > resumeLine) m += "\r\n";
    m += FMap[size_t(i)];
  }
  for (int i = resumeLine; i <= n; ++i) {
    if (i > resumeLine) source += "\r\n";
    source += FLines.Get(i);
  }
  // One line more, so that a comment opener at the end of the last line is seen as one.
  if (n + 1 < LineCount()) source.append("\r\n").append(FLines.Get(n + 1));
  FParser->SetText(source);
  FParser->SetPosition(resumeColumn + 1);
  const int size = int(m.size());
  const auto write = [&m, size](int from, int to, uint8_t code) {
    for (int p = from; p < to && p <= size; ++p)
      if (static_cast<unsigned char>(m[size_t(p - 1)]) > 31) m[size_t(p - 1)] = char(code);
  };
  while (FParser->Position() <= size) {
    const int skipped = FParser->Position();
    FParser->SkipSpaces();
    write(skipped, FParser->Position(), saComment);
    const int start = FParser->Position();
    uint8_t code = saText;
    const std::string word = FParser->ReadWord();
    if (!word.empty()) {
      code = FParser->IsKeyword(word) ? saKeyword : saText;
    } else if (!FParser->GetNumber().empty()) {
      code = saNumber;
    } else if (!FParser->GetString().empty()) {
      code = saString;
    } else {
      FParser->SetPosition(start + 1);
    }
    write(start, FParser->Position(), code);
  }
  size_t p = 0;
  for (int i = resumeLine; i <= n; ++i) {
    std::string& line = FMap[size_t(i)];
    line.assign(m, p, line.size());
    p += line.size() + 2;
  }
}

}  // namespace report
