// The grammar interpreter. It backtracks by resetting the scanner position and keeps no memo
// of earlier attempts; the elements written are kept in one list, wrapped into their node and
// cut back by index, and become the intermediate program's children at the end.
#include "script/qs_ilparser.h"

#include <algorithm>
#include <type_traits>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "script/qs_grammar.h"
#include "script/qs_iconst.h"
#include "script/qs_script.h"
#include "script/qs_stack.h"
#include "script/qs_tools.h"

namespace {

// Grammar items matched inside one another. Each bracket or block of a source costs about ten
// of them, so sources nest some hundred levels deep before the translator refuses them. The
// stack test refuses them earlier where the stack is small or mostly used; the count keeps the
// trees made of a source shallow enough for the steps that free and copy them, which do not test.
constexpr int MaxMatchDepth = 2000;

// Reported when the program rule fails and no item recorded why.
constexpr const char* StatementExpected = "Statement expected";

// The token of an item that reads none; at namespace scope, so that no item pays for the guard
// of a local static.
const std::string NoToken;

std::unique_ptr<TqsXMLItem> NewElement(std::string_view name) {
  auto element = std::make_unique<TqsXMLItem>();
  element->Name = name;
  return element;
}

// The unit name of an element the uses clause wrote: its text attribute without the string
// token's quotes.
std::string UnitNameOf(const TqsXMLItem& element) {
  std::string value = element.Prop("text");
  return value.size() < 2 ? std::string() : value.substr(1, value.size() - 2);
}

}  // namespace

TqsILParser::TqsILParser(TqsScript& script) : FScript(script) {}

TqsILParser::~TqsILParser() = default;

void TqsILParser::LoadLanguage(std::string_view name) {
  FLanguageName = name;
  FGrammar = GetParsedLanguageGrammar(name);
  FLexer.ShareSettings(std::shared_ptr<const TqsParserSettings>(FGrammar, &FGrammar->Lexer));
  if (FScript.WideIdentifiers) FLexer.AddWideIdentChars();
  FDeclarationsRequired = FGrammar->DeclarationsRequired;
}

const TqsXMLItem& TqsILParser::GrammarTop() const {
  if (!FGrammar) throw Exception(Format(ScriptMessage(TqsMessage::LangNotFound), {FLanguageName}));
  return FGrammar->Document.Root();
}

void TqsILParser::BeginTranslation(std::string_view text) {
  if (!FGrammar) LoadLanguage(FLanguageName);
  FOutput.clear();
  FErrorMessage.clear();
  FErrorPosition.clear();
  FTermFlag = false;
  FTooDeep = false;
  FLexer.SetText(text);
  for (ReadTokenMemo& memo : FTokenMemos) memo.Start = 0;
}

void TqsILParser::StartAt(int position) {
  FLexer.SetPosition(position);
  FFurthest = position;
}

bool TqsILParser::TranslateSource(std::string_view text) {
  // Editors on Windows start a UTF-8 file with a byte order mark; columns count from after it.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  BeginTranslation(text);
  StartAt(StartAfterLanguageLine(text));
  bool matched = Match(*FGrammar->Program);
  if (!matched && FErrorMessage.empty()) {
    FErrorMessage = StatementExpected;
    FErrorPosition = PositionAfterBlanks(FFurthest);
  } else if (matched && FErrorMessage.empty() && FGrammar->ProgramEndsInLoop) {
    // A statement the loop could not read ends it quietly; what follows must not be dropped.
    FLexer.SkipSpaces();
    if (FLexer.Position() <= FLexer.Size()) {
      FErrorMessage = StatementExpected;
      FErrorPosition = PositionAfterBlanks(FLexer.Position());
    }
  }
  bool success = matched && FErrorMessage.empty();
  if (success) BuildILDocument();
  FOutput.clear();
  FScript.ErrorMessage = FErrorMessage;
  FScript.ErrorPosition = FErrorPosition;
  return success;
}

namespace {

bool FindElement(const TqsXMLItem& element, std::string_view name, std::vector<int>& path) {
  for (int i = 0; i < element.Count(); ++i) {
    path.push_back(i);
    if (element.Items(i).Name == name || FindElement(element.Items(i), name, path)) return true;
    path.pop_back();
  }
  return false;
}

// Position of a "line:column" text in the scanner's text; 0 for another text.
int PositionOf(const TqsParser& lexer, const std::string& point) {
  size_t colon = point.find(':');
  int line = 0, column = 0;
  if (colon == std::string::npos || !TryStrToInt(point.substr(0, colon), line) ||
      !TryStrToInt(point.substr(colon + 1), column))
    return 0;
  return lexer.PointToPosition(column, line);
}

}  // namespace

TqsILParser::ExpressionPlace TqsILParser::FirstExpression() {
  ExpressionPlace place;
  const TqsXMLItem* element = &FILDocument.Root();
  if (!FindElement(*element, "expr", place.Path)) return place;
  for (int index : place.Path) element = &element->Items(index);
  place.Start = PositionOf(FLexer, element->Prop("pos"));
  place.Rest = FLexer.Size() + 1 - PositionOf(FLexer, element->Prop("pos1"));
  if (place.Start < 1 || place.Rest < 0) place.Path.clear();
  return place;
}

std::unique_ptr<TqsXMLItem> TqsILParser::TranslateExpression(std::string_view text,
                                                             std::string_view programText,
                                                             const ExpressionPlace& place) {
  if (!FGrammar) LoadLanguage(FLanguageName);
  const size_t before = size_t(place.Start - 1), after = size_t(place.Rest);
  if (!FGrammar->Expression || place.Path.empty() || text.size() < before + after ||
      text.substr(0, before) != programText.substr(0, before) ||
      text.substr(text.size() - after) != programText.substr(programText.size() - after))
    return nullptr;
  BeginTranslation(text);
  StartAt(place.Start);
  const bool whole = Match(*FGrammar->Expression) && FErrorMessage.empty() && FOutput.size() == 1 &&
                     FLexer.Size() + 1 - FLexer.Position() == place.Rest;
  std::unique_ptr<TqsXMLItem> expression = whole ? std::move(FOutput.front()) : nullptr;
  FOutput.clear();
  FErrorMessage.clear();
  FErrorPosition.clear();
  return expression;
}

// A first line "#language Name" selects the language; translation starts on the next line.
int TqsILParser::StartAfterLanguageLine(std::string_view text) {
  FLexer.SetPosition(1);
  if (FLexer.ReadPunctuation() != "#" || !SameText(FLexer.ReadIdentifier(), "language")) return 1;
  size_t from = size_t(FLexer.Position() - 1);
  size_t end = std::min(text.find_first_of("\r\n", from), text.size());
  LoadLanguage(Trim(text.substr(from, end - from)));
  if (end < text.size() && text[end] == '\r') ++end;
  if (end < text.size() && text[end] == '\n') ++end;
  return int(end) + 1;
}

void TqsILParser::BuildILDocument() {
  TqsXMLItem& root = FILDocument.Root();
  root.Clear();
  root.Name = "program";
  root.Text.clear();
  for (std::unique_ptr<TqsXMLItem>& element : FOutput) root.AddItem(*element.release());
  FOutput.clear();
  TqsXMLItem& types = root.Add();
  const TqsXMLItem& top = FGrammar->Document.Root();
  int index = top.Find("types");
  if (index >= 0)
    types.Assign(top.Items(index));
  else
    types.Name = "types";
}

bool TqsILParser::Match(const TqsGrammarItem& item) {
  if (FTooDeep) return false;
  const int startPos = FLexer.Position();
  if (FDepth >= MaxMatchDepth || TqsStack::Exhausted()) {
    // Unwinds the whole translation: every item fails at once from here on, and no loop
    // clears this error.
    FTooDeep = true;
    FErrorMessage = qsNestingTooDeep;
    FErrorPosition = PositionAfterBlanks(startPos);
    return false;
  }
  // An item that must start with one of some tokens, none of which is here, fails as its walk
  // would, when that walk records nothing and stays within the nesting limit.
  if (!item.Leads.empty() && FDepth + item.LeadDepth <= MaxMatchDepth &&
      (item.LeadQuiet || !FErrorMessage.empty()) && !StartsHere(item, startPos))
    return false;
  ++FDepth;
  bool result;
  try {
    result = MatchItem(item, startPos, int(FOutput.size()));
  } catch (...) {
    --FDepth;
    throw;
  }
  --FDepth;
  return result;
}

bool TqsILParser::MatchItem(const TqsGrammarItem& item, int startPos, int startCount) {
  using K = TqsGrammarItem;
  bool matched = true;
  const std::string* token = &NoToken;
  switch (item.Kind) {
    case K::gkSwitch:
    case K::gkOptionalSwitch:
      return MatchSwitch(item, startPos);
    case K::gkLoop:
    case K::gkOptionalLoop:
      return MatchLoop(item, startPos);
    case K::gkOptional:
      for (const TqsGrammarItem& child : item.Items) {
        if (!Match(child)) {
          FLexer.SetPosition(startPos);
          break;
        }
      }
      return true;
    case K::gkRule:
    case K::gkSequence:
      break;
    case K::gkEol:
      matched = FLexer.SkipLineEnd();
      break;
    case K::gkReference:
      if (!item.Rule) throw Exception(ScriptMessage(TqsMessage::InvalidLanguage));
      matched = Match(*item.Rule);
      break;
    default:
      token = &ReadToken(item);
      matched = TokenMatches(item, *token);
      if (matched) FFurthest = std::max(FFurthest, FLexer.Position());
      break;
  }
  bool result = matched;
  if (!matched) {
    RecordSyntaxError(item, startPos);
  } else {
    if (item.Kind != K::gkRule && !item.Node.empty())
      WriteNodeElement(item, startPos, startCount, true);
    if (!item.Add.empty()) WriteAddElement(item, *token);
    result = MatchChildren(item);
  }
  if (!result) FLexer.SetPosition(startPos);
  if (item.Kind == K::gkRule && !item.Node.empty())
    WriteNodeElement(item, startPos, startCount, result);
  return result;
}

bool TqsILParser::MatchChildren(const TqsGrammarItem& item) {
  for (const TqsGrammarItem& child : item.Items)
    if (!Match(child)) return false;
  return true;
}

const std::string& TqsILParser::ReadToken(const TqsGrammarItem& item) {
  using K = TqsGrammarItem;
  // Alternatives tried one after the other ask for the same token at the same place; the
  // scanner's state after a read is its position alone.
  static_assert(K::gkString < std::extent_v<decltype(FTokenMemos)>);
  if (item.Kind >= K::gkChar && item.Kind <= K::gkString) {
    const int start = FLexer.Position();
    const size_t slot = item.Kind == K::gkChar && !item.SkipBlanks ? 0 : size_t(item.Kind);
    ReadTokenMemo& memo = FTokenMemos[slot];
    if (memo.Start != start) {
      memo.Token = ReadTokenAt(item);
      memo.Start = start;
      memo.End = FLexer.Position();
    } else {
      FLexer.SetPosition(memo.End);
    }
    return memo.Token;
  }
  FBracketedText = ReadTokenAt(item);
  return FBracketedText;
}

std::string TqsILParser::ReadTokenAt(const TqsGrammarItem& item) {
  using K = TqsGrammarItem;
  switch (item.Kind) {
    case K::gkChar:
      if (item.SkipBlanks) FLexer.SkipSpaces();
      return FLexer.ReadPunctuation();
    case K::gkKeyword:
      return FLexer.GetKeyword();
    case K::gkIdent:
      return FLexer.ReadIdentifier();
    case K::gkNumber:
      return FLexer.GetNumber();
    case K::gkString:
      return FLexer.GetString();
    default: {
      // The opening "<" was matched before; the closing ">" is left for the next item.
      std::string text = FLexer.GetBracketedText();
      if (!text.empty()) WriteBracketedCall(text);
      return text;
    }
  }
}

bool TqsILParser::TokenMatches(const TqsGrammarItem& item, const std::string& token) const {
  if (token.empty()) return false;
  return item.Text.empty() || TextMatches(item.Text, token);
}

bool TqsILParser::TextMatches(const std::string& text, const std::string& token) const {
  return FLexer.Settings().CaseSensitive ? token == text : AnsiSameText(token, text);
}

bool TqsILParser::StartsHere(const TqsGrammarItem& item, int startPos) {
  for (const TqsGrammarItem::LeadGroup& group : item.Leads) {
    const std::string& token = ReadToken(*group.Reader);
    FLexer.SetPosition(startPos);
    if (token.empty()) continue;
    // A character token is one punctuation character, the same in either case.
    if (group.AnyText ||
        (token.size() == 1 && group.Chars.test(static_cast<unsigned char>(token[0]))))
      return true;
    for (const std::string& text : group.Texts)
      if (TextMatches(text, token)) return true;
  }
  return false;
}

// A bracketed expression becomes a call of the function Get with its text as the argument.
void TqsILParser::WriteBracketedCall(const std::string& text) {
  std::string pos;
  AppendScriptXMLAttribute(pos, "pos", FLexer.PositionText());
  auto leaf = [&pos](std::string_view name, std::string_view value) {
    std::unique_ptr<TqsXMLItem> element = NewElement(name);
    AppendScriptXMLAttribute(element->Text, "text", value);
    element->Text += ' ';
    element->Text += pos;
    return element;
  };
  std::unique_ptr<TqsXMLItem> designator = NewElement("dsgn");
  designator->Text = pos;
  designator->AddItem(*leaf("node", "Get").release());
  TqsXMLItem& expression = designator->Add();
  expression.Name = "expr";
  expression.Text = pos;
  expression.AddItem(*leaf("string", "'" + text + "'").release());
  FOutput.push_back(std::move(designator));
}

void TqsILParser::WriteAddElement(const TqsGrammarItem& item, const std::string& token) {
  std::unique_ptr<TqsXMLItem> element = NewElement(item.Add);
  const std::string& text = item.AddText.empty() ? token : item.AddText;
  // Room for both attributes at once: a short position and the usual unescaped text.
  element->Text.reserve(text.size() + 32);
  AppendScriptXMLAttribute(element->Text, "text", text);
  AppendScriptXMLAttribute(element->Text, "pos", FLexer.PositionText());
  FOutput.push_back(std::move(element));
}

bool TqsILParser::MatchSwitch(const TqsGrammarItem& item, int startPos) {
  for (const TqsGrammarItem& child : item.Items)
    if (Match(child)) return true;
  if (item.Kind == TqsGrammarItem::gkOptionalSwitch || item.Items.empty()) return true;
  RecordSyntaxError(item, startPos);
  FLexer.SetPosition(startPos);
  return false;
}

bool TqsILParser::MatchLoop(const TqsGrammarItem& item, int startPos) {
  const bool errorBefore = !FErrorMessage.empty();
  int iterations = 0;
  int after = startPos;
  bool matched = false;
  for (;;) {
    const int iterationStart = FLexer.Position();
    matched = MatchChildren(item);
    after = FLexer.Position();
    ++iterations;
    if (!matched || FTooDeep) break;
    if (!item.Text.empty()) {
      FLexer.SkipSpaces();
      if (FLexer.ReadPunctuation() != item.Text) {
        FLexer.SetPosition(after);
        break;
      }
    }
    // An iteration that consumed nothing would repeat for ever.
    if (FLexer.Position() == iterationStart) break;
  }
  if (iterations > 1 && !FTooDeep) {
    if (item.ClearsError || FTermFlag) {
      FErrorMessage.clear();
      FErrorPosition.clear();
    }
    FLexer.SetPosition(after);
    return true;
  }
  if (matched) return true;
  const bool optional = item.Kind == TqsGrammarItem::gkOptionalLoop && !FTooDeep;
  // An optional list that turns out empty, as in "()", did not commit to its first element: the
  // clearable error that element recorded where the list starts would hide a later real one.
  if (optional && !errorBefore && FTermFlag && FErrorPosition == PositionAfterBlanks(startPos)) {
    FErrorMessage.clear();
    FErrorPosition.clear();
    FTermFlag = false;
  }
  FLexer.SetPosition(startPos);
  return optional;
}

void TqsILParser::WriteNodeElement(const TqsGrammarItem& item, int startPos, int startCount,
                                   bool success) {
  if (item.Node == "uses") {
    IncludeUsedUnits(startCount);
    return;
  }
  if (!success) {
    FOutput.resize(size_t(startCount));
    return;
  }
  const int end = FLexer.Position();
  std::unique_ptr<TqsXMLItem> node = NewElement(item.Node);
  // An expression's two positions outgrow the text's own room; one position fits in it.
  const bool expression = item.Node == "expr";
  if (expression) node->Text.reserve(32);
  AppendScriptXMLAttribute(node->Text, "pos", PositionAfterBlanks(startPos));
  FLexer.SetPosition(end);
  if (expression) AppendScriptXMLAttribute(node->Text, "pos1", FLexer.PositionText());
  node->Reserve(int(FOutput.size()) - startCount);
  for (auto child = FOutput.begin() + startCount; child != FOutput.end(); ++child)
    node->AddItem(*child->release());
  FOutput.resize(size_t(startCount));
  FOutput.push_back(std::move(node));
}

// The uses clause wrote one element per unit name; each is replaced by the unit's program,
// the last named first, so the units stand in reverse order of naming.
void TqsILParser::IncludeUsedUnits(int startCount) {
  int insertAt = startCount;
  while (int(FOutput.size()) > insertAt) {
    std::unique_ptr<TqsXMLItem> named = std::move(FOutput.back());
    FOutput.pop_back();
    IncludeUnit(UnitNameOf(*named), insertAt);
  }
}

void TqsILParser::IncludeUnit(const std::string& unitName, int& insertAt) {
  if (FIncludedUnits.IndexOf(unitName) >= 0) return;
  FIncludedUnits.Add(unitName);
  std::string text;
  if (FScript.OnGetUnit)
    FScript.OnGetUnit(FScript, unitName, text);
  else
    text = ReadUnitText(unitName);
  std::unique_ptr<TqsXMLItem> uses = NewElement("uses");
  AppendScriptXMLAttribute(uses->Text, "unit", unitName);
  if (!text.empty()) {
    TqsILParser unit(FScript);
    unit.CurrentUnit = unitName;
    unit.LoadLanguage(FLanguageName);
    unit.FIncludedUnits.Assign(FIncludedUnits);
    unit.FDepth = FDepth;
    if (unit.TranslateSource(text)) {
      FIncludedUnits.Assign(unit.FIncludedUnits);
      uses->Add().Assign(unit.FILDocument.Root());
    } else {
      FErrorMessage = FScript.ErrorMessage;
      FErrorPosition = FScript.ErrorPosition;
      if (unit.FTooDeep) FTooDeep = true;
      if (FScript.ErrorUnitName.empty()) FScript.ErrorUnitName = unitName;
    }
  }
  FOutput.insert(FOutput.begin() + insertAt, std::move(uses));
  ++insertAt;
}

// The unit's file from the first include folder that has it (its name as a script written on
// Windows gives it, so case is ignored); when none has it, the last folder's file is opened so
// that the file error names a place the user configured.
std::string TqsILParser::ReadUnitText(const std::string& unitName) const {
  const TStringList& folders = FScript.IncludeFolders;
  std::string fileName = unitName;
  for (int i = 0; i < folders.Count(); ++i) {
    std::string folder(folders.Get(i));
    if (!folder.empty() && folder.back() != PathDelim) folder += PathDelim;
    fileName = FindFileIgnoringCase(folder + unitName);
    if (FileExists(fileName)) break;
  }
  TMemoryStream file;
  file.LoadFromFile(fileName);
  return std::string(reinterpret_cast<const char*>(file.Memory()), size_t(file.Size()));
}

void TqsILParser::RecordSyntaxError(const TqsGrammarItem& item, int startPos) {
  if (item.ErrorMessage.empty() || !FErrorMessage.empty()) return;
  FErrorMessage = item.ErrorMessage;
  FErrorPosition = PositionAfterBlanks(startPos);
  FTermFlag = item.Term;
}

// The position text of the first token at or after position; the scanner is left there.
std::string TqsILParser::PositionAfterBlanks(int position) {
  FLexer.SetPosition(position);
  FLexer.SkipSpaces();
  return FLexer.PositionText();
}
