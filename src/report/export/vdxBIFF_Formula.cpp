// The formula compiler: lexer, recursive-descent parser over the shunting-yard stack, operand
// classes and the token bytes. Operator precedence follows spreadsheets (comparisons, "&",
// "+"/"-", "*"/"/", "^" left to right, signs and "%", references), so that the file computes
// what the cell text says.
#include "report/export/vdxBIFF_Formula.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "report/export/vdxAssert.h"

namespace report {

namespace {

bool LexLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool LexDigit(char c) { return c >= '0' && c <= '9'; }
bool LexBlank(char c) { return uint8_t(c) >= 1 && uint8_t(c) <= 32; }

// Binding strength on the operator stack; higher binds tighter.
int Priority(uint8_t type) {
  switch (type) {
    case fttLess:
    case fttGreater:
    case fttEqual:
    case fttNotEqual:
    case fttLessEqual:
    case fttGreaterEqual:
      return 1;
    case fttConcat:
      return 2;
    case fttAdd:
    case fttSub:
      return 3;
    case fttDiv:
    case fttMul:
      return 4;
    case fttPower:
      return 5;
    case fttPercent:
    case fttUnaryMinus:
      return 6;
    case fttSheet:
      return 7;
    default:  // area, range, intersection: reference operators bind tightest
      return 8;
  }
}

// The type of a binary operator lexeme (a kept blank is the intersection).
uint8_t BinaryType(const TBiffFormulaLexem& lexem) {
  if (lexem.Kind == flkBlanks) return fttIntersect;
  static const struct {
    const char* Text;
    uint8_t Type;
  } operators[] = {{"+", fttAdd},        {"-", fttSub},          {"/", fttDiv},
                   {"*", fttMul},        {"^", fttPower},        {":", fttRange},
                   {"!", fttSheet},      {"&", fttConcat},       {"<", fttLess},
                   {">", fttGreater},    {"=", fttEqual},        {"<>", fttNotEqual},
                   {"<=", fttLessEqual}, {">=", fttGreaterEqual}};
  for (const auto& op : operators)
    if (lexem.Text == op.Text) return op.Type;
  throw EBiffFormulaParserError(Format("Operator \"%s\" is unknown", {lexem.Text}));
}

TBiffFormulaRetType ClassOfLetter(char letter) {
  switch (letter) {
    case 'r':
      return frtRef;
    case 'a':
      return frtArray;
    default:
      return frtVal;
  }
}

const TBiffFormulaFunc& FindFunction(const TBiffFormulaToken& call) {
  const TBiffFormulaFunc* function = TBiffFormulaFuncList::Instance().Find(call.Text);
  if (!function)
    throw EBiffFormulaCompilerError(Format("Function %s is not supported", {call.Text}));
  return *function;
}

[[noreturn]] void CannotEmit() { throw EBiffFormulaCodeEmitterError("Cannot emit opcode"); }

bool IsCell(const TBiffFormulaToken& token) {
  return token.Kind == ftkOperand && token.Type == fttCell && token.Text.size() >= 2;
}

// Depth of the parser's recursion, undone however the level is left.
class TDepthGuard {
public:
  explicit TDepthGuard(int& depth) : FDepth(depth) {
    if (++FDepth > TBiffFormulaParser::MaxDepth)
      throw EBiffFormulaParserError("Formula is nested too deeply");
  }
  ~TDepthGuard() { --FDepth; }

private:
  int& FDepth;
};

}  // namespace

// ---- function table ----

const TBiffFormulaFuncList& TBiffFormulaFuncList::Instance() {
  static std::once_flag once;
  static const TBiffFormulaFuncList* list = nullptr;
  std::call_once(once, [] { list = new TBiffFormulaFuncList(); });
  return *list;
}

const TBiffFormulaFunc* TBiffFormulaFuncList::Find(std::string_view name) const {
  const std::string upper = UpperCase(name);
  auto it =
      std::lower_bound(FItems.begin(), FItems.end(), upper,
                       [](const TBiffFormulaFunc& f, const std::string& n) { return f.Name < n; });
  return it != FItems.end() && it->Name == upper ? &*it : nullptr;
}

void TBiffFormulaFuncList::Add(const char* name, int id, int min, int max, const char* argClasses,
                               char retClass, bool isVolatile) {
  vdxAssert(min >= 0 && max >= min && (max == 0 || *argClasses), BiffUnit, "Invalid function row");
  vdxAssert(
      std::strspn(argClasses, "arv") == std::strlen(argClasses) && std::strchr("arv", retClass),
      BiffUnit, "Invalid function class");
  TBiffFormulaFunc function{UpperCase(name), id, min, max, isVolatile, retClass, argClasses};
  auto it = std::lower_bound(
      FItems.begin(), FItems.end(), function,
      [](const TBiffFormulaFunc& a, const TBiffFormulaFunc& b) { return a.Name < b.Name; });
  if (it != FItems.end() && it->Name == function.Name)
    AssertionFailure(BiffUnit, function.Name + " already added");
  FItems.insert(it, std::move(function));
}

TBiffFormulaFuncList::TBiffFormulaFuncList() {
  for (auto [name, id] :
       {std::pair{"isna", 2}, {"iserror", 3},     {"sqrt", 20},        {"exp", 21},
        {"ln", 22},           {"log10", 23},      {"abs", 24},         {"int", 25},
        {"sign", 26},         {"len", 32},        {"value", 33},       {"not", 38},
        {"day", 67},          {"month", 68},      {"year", 69},        {"hour", 71},
        {"minute", 72},       {"second", 73},     {"type", 86},        {"char", 111},
        {"lower", 112},       {"upper", 113},     {"code", 121},       {"iserr", 126},
        {"istext", 127},      {"isnumber", 128},  {"isblank", 129},    {"datevalue", 140},
        {"timevalue", 141},   {"clean", 162},     {"isnontext", 190},  {"islogical", 198},
        {"lenb", 211},        {"evaluate", 257},  {"error.type", 261}, {"even", 279},
        {"odd", 298},         {"datestring", 352}})
    Add(name, id, 1, 1, "v", 'v');
  for (auto [name, id] : {std::pair{"fixed", 14},
                          {"round", 27},
                          {"rept", 30},
                          {"mod", 39},
                          {"text", 48},
                          {"exact", 117},
                          {"roundup", 212},
                          {"rounddown", 213},
                          {"floor", 285},
                          {"ceiling", 288},
                          {"power", 337},
                          {"numberstring", 353}})
    Add(name, id, 2, 2, "v", 'v');
  for (auto [name, id] : {std::pair{"dollar", 13},
                          {"weekday", 70},
                          {"log", 109},
                          {"left", 115},
                          {"right", 116},
                          {"trim", 118},
                          {"trunc", 197},
                          {"leftb", 208},
                          {"rightb", 209},
                          {"hyperlink", 359}})
    Add(name, id, 1, 2, "v", 'v');
  for (auto [name, id] : {std::pair{"count", 0},
                          {"sum", 4},
                          {"average", 5},
                          {"min", 6},
                          {"max", 7},
                          {"and", 36},
                          {"or", 37},
                          {"maxa", 362},
                          {"mina", 363}})
    Add(name, id, 1, 30, "r", 'v');
  for (auto [name, id] : {std::pair{"areas", 75},
                          {"rows", 76},
                          {"columns", 77},
                          {"deref", 90},
                          {"isref", 105},
                          {"t", 130},
                          {"n", 131},
                          {"countblank", 347}})
    Add(name, id, 1, 1, "r", 'v');
  for (auto [name, id] : {std::pair{"mid", 31},
                          {"date", 65},
                          {"time", 66},
                          {"midb", 210},
                          {"confidence", 277},
                          {"dateif", 351}})
    Add(name, id, 3, 3, "v", 'v');
  for (auto [name, id] : {std::pair{"na", 10}, {"true", 34}, {"false", 35}})
    Add(name, id, 0, 0, "", 'v');
  for (auto [name, id] : {std::pair{"rand", 63}, {"now", 74}, {"today", 221}})
    Add(name, id, 0, 0, "", 'v', true);
  for (auto [name, id] : {std::pair{"search", 82}, {"find", 124}, {"findb", 205}, {"searchb", 206}})
    Add(name, id, 2, 3, "v", 'v');
  for (auto [name, id] : {std::pair{"replace", 119}, {"replaceb", 207}, {"ispmt", 350}})
    Add(name, id, 4, 4, "v", 'v');
  Add("row", 8, 0, 1, "r", 'v');
  Add("column", 9, 0, 1, "r", 'v');
  Add("lookup", 28, 2, 3, "vr", 'v');
  Add("match", 64, 2, 3, "vr", 'v');
  Add("hlookup", 101, 3, 4, "vrrv", 'v');
  Add("vlookup", 102, 3, 4, "vrrv", 'v');
  Add("textref", 147, 1, 2, "v", 'r');
  Add("indirect", 148, 1, 2, "v", 'r');
  Add("if", 1, 2, 3, "vr", 'r');
  Add("index", 29, 2, 4, "rv", 'r');
  Add("offset", 78, 3, 5, "rv", 'r');
  Add("absref", 79, 2, 2, "vr", 'r');
  Add("relref", 80, 2, 2, "rr", 'r');
  Add("transpose", 83, 1, 1, "a", 'a');
  Add("error", 84, 0, 2, "v", 'v');
  Add("choose", 100, 2, 30, "vr", 'r');
  Add("substitute", 120, 3, 4, "v", 'v');
  Add("cell", 125, 1, 2, "vr", 'v', true);
  Add("counta", 169, 0, 30, "r", 'v');
  Add("address", 219, 2, 5, "v", 'v');
  Add("concatenate", 336, 0, 30, "v", 'v');
  Add("subtotal", 344, 2, 30, "vr", 'v');
  Add("sumif", 345, 2, 3, "rvr", 'v');
  Add("countif", 346, 2, 2, "rv", 'v');
}

// ---- lexer ----

TBiffFormulaLexer::TBiffFormulaLexer(std::string_view text) {
  Scan(text);
  DropBlanks();
}

void TBiffFormulaLexer::Scan(std::string_view text) {
  auto run = [&](size_t at, bool (*member)(char)) {
    size_t end = at;
    while (end < text.size() && member(text[end])) ++end;
    return end;
  };
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    uint8_t kind = flkOther;
    size_t end = at + 1;
    std::string lexeme;
    if (LexBlank(c) || LexDigit(c) || LexLetter(c)) {
      kind = LexBlank(c) ? flkBlanks : LexDigit(c) ? flkDigits : flkLetters;
      end = run(at, LexBlank(c) ? LexBlank : LexDigit(c) ? LexDigit : LexLetter);
    } else if (c == '"' || c == '\'') {
      size_t close = at + 1;
      while (close < text.size() &&
             !(text[close] == c && (close + 1 == text.size() || text[close + 1] != c)))
        close += text[close] == c ? 2 : 1;
      if (close < text.size()) {
        kind = flkString;
        end = close + 1;
        const std::string_view body = text.substr(at + 1, close - at - 1);
        for (size_t i = 0; i < body.size(); ++i) {
          lexeme += body[i];
          if (body[i] == c) ++i;
        }
      }
    } else if (std::strchr("!%&*+-/:=^<>", c)) {
      kind = flkOperator;
      const char next = at + 1 < text.size() ? text[at + 1] : '\0';
      if ((c == '<' && (next == '=' || next == '>')) || (c == '>' && next == '=')) end = at + 2;
    }
    if (kind != flkString) lexeme = text.substr(at, end - at);
    FLexems.push_back({kind, std::move(lexeme)});
    at = end;
  }
}

// A blank between two operands is the intersection operator; every other blank is layout.
void TBiffFormulaLexer::DropBlanks() {
  auto separator = [](const TBiffFormulaLexem& l) {
    return l.Kind == flkOther && (l.Text == "," || l.Text == ";");
  };
  std::vector<TBiffFormulaLexem> kept;
  for (size_t i = 0; i < FLexems.size(); ++i) {
    if (FLexems[i].Kind == flkBlanks) {
      if (i == 0 || i + 1 == FLexems.size()) continue;
      const TBiffFormulaLexem& prev = FLexems[i - 1];
      const TBiffFormulaLexem& next = FLexems[i + 1];
      if (prev.Kind == flkOperator || next.Kind == flkOperator || prev.Text == "(" ||
          next.Text == ")" || separator(prev) || separator(next))
        continue;
    }
    kept.push_back(FLexems[i]);
  }
  FLexems = std::move(kept);
}

// ---- reverse Polish order ----

void TBiffFormulaRPNStack::OpenFrame() {
  FFrames.push_back({FOperators.size(), FOperands, false, ""});
}

void TBiffFormulaRPNStack::OpenFunction(const std::string& name) {
  FFrames.push_back({FOperators.size(), FOperands, true, name});
}

void TBiffFormulaRPNStack::CloseFrame() {
  const TFrame& frame = FFrames.back();
  while (FOperators.size() > frame.OperatorDepth) Pop();
  if (frame.IsFunction) {
    const int arguments = FOperands - frame.Operands;
    FOperands = frame.Operands + 1;
    FOutput.push_back({ftkOperator, fttFunction, frame.Name, arguments});
  }
  FFrames.pop_back();
}

void TBiffFormulaRPNStack::PushValue(TBiffFormulaToken operand) {
  PushPart(std::move(operand));
  FOutput.push_back({ftkOperator, fttPush, "", 1});
}

void TBiffFormulaRPNStack::PushPart(TBiffFormulaToken operand) {
  FOutput.push_back(std::move(operand));
  ++FOperands;
}

void TBiffFormulaRPNStack::EmitOperator(uint8_t type, int arguments) {
  Take(arguments);
  FOutput.push_back({ftkOperator, type, "", arguments});
}

void TBiffFormulaRPNStack::PushOperator(uint8_t type, int arguments) {
  // A sign comes before its operand, so nothing on the stack can be complete yet.
  if (type != fttUnaryMinus)
    while (FOperators.size() > FFrames.back().OperatorDepth &&
           Priority(FOperators.back().Type) >= Priority(type))
      Pop();
  FOperators.push_back({ftkOperator, type, "", arguments});
}

void TBiffFormulaRPNStack::Pop() {
  TBiffFormulaToken top = std::move(FOperators.back());
  FOperators.pop_back();
  Take(top.Value);
  FOutput.push_back(std::move(top));
}

void TBiffFormulaRPNStack::Take(int arguments) {
  if (FOperands - FFrames.back().Operands < arguments)
    throw EBiffFormulaRPNStackError("RPN stack failed");
  FOperands -= arguments - 1;
}

// ---- parser ----

std::vector<TBiffFormulaToken> TBiffFormulaParser::Parse(
    const std::vector<TBiffFormulaLexem>& lexems) {
  FLexems = &lexems;
  FPos = 0;
  FDepth = 0;
  FStack = {};
  Expression("Invalid formula");
  // Text left over would be silently lost from the cell.
  if (FPos < lexems.size()) throw EBiffFormulaParserError("Invalid formula");
  return std::move(FStack.Output());
}

const TBiffFormulaLexem& TBiffFormulaParser::Peek(size_t ahead) const {
  static const TBiffFormulaLexem none;
  return FPos + ahead < FLexems->size() ? (*FLexems)[FPos + ahead] : none;
}

bool TBiffFormulaParser::Is(uint8_t kind, std::string_view text, size_t ahead) const {
  const TBiffFormulaLexem& lexem = Peek(ahead);
  return lexem.Kind == kind && lexem.Text == text;
}

bool TBiffFormulaParser::IsSeparator() const { return Is(flkOther, ",") || Is(flkOther, ";"); }

void TBiffFormulaParser::Expression(const char* missingOperand) {
  FStack.OpenFrame();
  if (!Operand()) throw EBiffFormulaParserError(missingOperand);
  while (Peek().Kind == flkOperator || Peek().Kind == flkBlanks) {
    FStack.PushOperator(BinaryType(Peek()), 2);
    ++FPos;
    if (!Operand()) throw EBiffFormulaParserError("Expression cannot end with an operator");
  }
  FStack.CloseFrame();
}

bool TBiffFormulaParser::Operand() {
  const size_t start = FPos;
  const bool minus = Is(flkOperator, "-");
  if (minus || Is(flkOperator, "+")) ++FPos;
  if (minus) FStack.PushOperator(fttUnaryMinus, 1);
  if (!Primary()) {
    FPos = start;
    return false;
  }
  if (Is(flkOperator, "%")) {
    ++FPos;
    FStack.PushOperator(fttPercent, 1);
  }
  return true;
}

bool TBiffFormulaParser::Primary() {
  return SheetReference() || Call() || Literal() || CellOrArea();
}

bool TBiffFormulaParser::SheetReference() {
  const size_t start = FPos;
  std::string sheet;
  TCellText first, last;
  if (!SheetName(sheet) || !Is(flkOperator, "!")) {
    FPos = start;
    return false;
  }
  ++FPos;
  if (!Cell(first)) {
    FPos = start;
    return false;
  }
  const size_t beforeColon = FPos;
  bool area = false;
  if (Is(flkOperator, ":")) {
    ++FPos;
    area = Cell(last);
    if (!area) FPos = beforeColon;
  }
  FStack.PushPart({ftkOperand, fttString, sheet, 0});
  PushCellPart(first);
  if (area) PushCellPart(last);
  FStack.EmitOperator(fttSheet, area ? 3 : 2);
  return true;
}

bool TBiffFormulaParser::Call() {
  const size_t start = FPos;
  std::string name;
  const bool named = Name(name);
  if (!Is(flkOther, "(")) {
    FPos = start;
    return false;
  }
  ++FPos;
  TDepthGuard guard(FDepth);
  if (named)
    FStack.OpenFunction(name);
  else
    FStack.OpenFrame();
  if (!Is(flkOther, ")")) Arguments();
  if (!Is(flkOther, ")")) throw EBiffFormulaParserError("Invalid formula");
  ++FPos;
  FStack.CloseFrame();
  if (!named) FStack.EmitOperator(fttParentheses, 1);
  return true;
}

void TBiffFormulaParser::Arguments() {
  Expression("Argument expected after \"(\"");
  while (IsSeparator()) {
    ++FPos;
    if (IsSeparator())
      FStack.PushValue({ftkOperand, fttMissing, "void", 0});
    else
      Expression("Argument expected after \",\"");
  }
}

bool TBiffFormulaParser::Literal() {
  const TBiffFormulaLexem& lexem = Peek();
  if (lexem.Kind == flkString) {
    FStack.PushValue({ftkOperand, fttString, lexem.Text, 0});
    ++FPos;
    return true;
  }
  if (lexem.Kind == flkDigits) {
    std::string number = lexem.Text;
    ++FPos;
    if (Is(flkOther, ".")) {
      ++FPos;
      number += '.';
      if (Peek().Kind == flkDigits)
        number += Peek().Text, ++FPos;
      else
        number += '0';
    }
    FStack.PushValue({ftkOperand, fttNumber, number, 0});
    return true;
  }
  if (lexem.Kind == flkLetters) {
    const std::string word = UpperCase(lexem.Text);
    if (word == "TRUE" || word == "FALSE") {
      FStack.PushValue({ftkOperand, fttBoolean, word, word == "TRUE"});
      ++FPos;
      return true;
    }
  }
  return false;
}

bool TBiffFormulaParser::CellOrArea() {
  TCellText first, last;
  if (!Cell(first)) return false;
  const size_t beforeColon = FPos;
  if (Is(flkOperator, ":")) {
    ++FPos;
    if (Cell(last)) {
      PushCellPart(first);
      PushCellPart(last);
      FStack.EmitOperator(fttArea, 2);
      return true;
    }
    FPos = beforeColon;
  }
  FStack.PushValue({ftkOperand, fttCell, first.Text, first.Flags});
  return true;
}

bool TBiffFormulaParser::Name(std::string& name) {
  if (Peek().Kind != flkLetters) return false;
  name = Peek().Text;
  ++FPos;
  if (Peek().Kind == flkDigits) name += Peek().Text, ++FPos;
  return true;
}

bool TBiffFormulaParser::SheetName(std::string& name) {
  if (Peek().Kind != flkString) return Name(name);
  name = Peek().Text;
  ++FPos;
  return true;
}

bool TBiffFormulaParser::Cell(TCellText& cell) {
  const size_t start = FPos;
  cell.Flags = 0;
  if (Is(flkOther, "$")) ++FPos, cell.Flags |= 2;
  if (Peek().Kind == flkLetters) {
    cell.Text = Peek().Text;
    ++FPos;
    if (Is(flkOther, "$")) ++FPos, cell.Flags |= 1;
    if (Peek().Kind == flkDigits) {
      cell.Text += Peek().Text;
      ++FPos;
      return true;
    }
  }
  FPos = start;
  return false;
}

void TBiffFormulaParser::PushCellPart(const TCellText& cell) {
  FStack.PushPart({ftkOperand, fttCell, cell.Text, cell.Flags});
}

// ---- emitter ----

uint8_t TBiffFormulaCodeEmitter::ClassCode(uint8_t base) const {
  switch (FRetType) {
    case frtRef:
      return base + 0x20;
    case frtVal:
      return base + 0x40;
    case frtArray:
      return base + 0x60;
    default:
      throw EBiffFormulaCodeEmitterError("Invalid RetType mode");
  }
}

void TBiffFormulaCodeEmitter::Byte(uint32_t value) {
  const uint8_t b = uint8_t(value);
  FTarget.WriteBuffer(&b, 1);
}

void TBiffFormulaCodeEmitter::Word(uint32_t value) {
  if (value > 0xFFFF) CannotEmit();
  Byte(value & 0xFF);
  Byte(value >> 8);
}

void TBiffFormulaCodeEmitter::Emit(const TBiffFormulaToken& token,
                                   const std::vector<const TBiffFormulaToken*>& arguments,
                                   TBiffLinkTable* linkTable) {
  const int count = int(arguments.size());
  switch (token.Type) {
    case fttPush:
      return Push(*arguments[0]);
    case fttArea:
      if (count != 2 || !IsCell(*arguments[0]) || !IsCell(*arguments[1]))
        throw EBiffFormulaCompilerError("Cannot compile formula");
      Byte(ClassCode(0x05));
      return AreaBytes(*arguments[0], *arguments[1]);
    case fttSheet:
      return SheetBytes(arguments, linkTable);
    case fttFunction:
      return Function(token);
    case fttParentheses:
      if (count == 1) Byte(0x15);
      return;
    default:
      break;
  }
  if (token.Type == 0 || (token.Type >= fttMissing && token.Type <= fttCell) ||
      token.Type > fttParentheses)
    throw EBiffFormulaCompilerError(
        Format("Operator (%s) %d not supported", {token.Text, int(token.Type)}));
  if (count == 1) {
    if (token.Type == fttPercent) return Byte(0x14);
    if (token.Type == fttUnaryMinus) return Byte(0x13);
    throw EBiffFormulaCompilerError(Format("Unsupported unary operator %d", {int(token.Type)}));
  }
  if (count == 2) {
    static const struct {
      uint8_t Type, Code;
    } binary[] = {{fttAdd, 0x03},          {fttSub, 0x04},       {fttMul, 0x05},
                  {fttDiv, 0x06},          {fttPower, 0x07},     {fttConcat, 0x08},
                  {fttLess, 0x09},         {fttLessEqual, 0x0A}, {fttEqual, 0x0B},
                  {fttGreaterEqual, 0x0C}, {fttGreater, 0x0D},   {fttNotEqual, 0x0E},
                  {fttIntersect, 0x0F},    {fttRange, 0x11}};
    for (const auto& op : binary)
      if (op.Type == token.Type) return Byte(op.Code);
    throw EBiffFormulaCompilerError(Format("Unsupported binary operator %d", {int(token.Type)}));
  }
  throw EBiffFormulaCompilerError(
      Format("Unsupported %d-ary operator %d", {count, int(token.Type)}));
}

void TBiffFormulaCodeEmitter::Push(const TBiffFormulaToken& operand) {
  switch (operand.Kind == ftkOperand ? operand.Type : 0) {
    case fttMissing:
      return Byte(0x16);
    case fttNumber:
      return Number(operand.Text);
    case fttBoolean:
      Byte(0x1D);
      return Byte(operand.Value ? 1 : 0);
    case fttString:
      if (operand.Text.size() > 255) throw EBiffFormulaCodeEmitterError("String is too long");
      Byte(0x17);
      Byte(uint32_t(operand.Text.size()));
      Byte(0);
      FTarget.WriteBuffer(operand.Text.data(), int64_t(operand.Text.size()));
      return;
    case fttCell:
      Byte(ClassCode(0x04));
      return CellBytes(operand);
    default:
      throw EBiffFormulaCompilerError(
          Format("Cannot push value (%s) of type %d", {operand.Text, int(operand.Type)}));
  }
}

// The digits are read as one decimal number, so that no count of digits is cut to 32 bits.
void TBiffFormulaCodeEmitter::Number(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    CannotEmit();
  if (value == std::trunc(value) && std::fabs(value) <= 65535) {
    Byte(0x1E);
    Word(uint32_t(std::fabs(value)));
    if (value < 0) Byte(0x13);
    return;
  }
  Byte(0x1F);
  uint8_t bytes[8];
  PutDoubleLE(bytes, value);
  FTarget.WriteBuffer(bytes, 8);
}

namespace {

struct TCellIndex {
  uint32_t Row = 0;
  uint32_t Col = 0;
  uint32_t Flags = 0;
};

// "B12" as row 11, column 1; flags 0x80 for a relative row, 0x40 for a relative column.
TCellIndex CellIndex(const TBiffFormulaToken& cell) {
  TCellIndex index;
  size_t at = 0;
  for (; at < cell.Text.size() && LexLetter(cell.Text[at]); ++at) {
    index.Col = index.Col * 26 + uint32_t((cell.Text[at] | 0x20) - 'a' + 1);
    if (index.Col > 256) break;
  }
  if (index.Col < 1 || index.Col > 256)
    throw EBiffFormulaCodeEmitterError("Column index is out of bounds");
  while (at < cell.Text.size() && LexLetter(cell.Text[at])) ++at;
  for (; at < cell.Text.size(); ++at) {
    index.Row = index.Row * 10 + uint32_t(cell.Text[at] - '0');
    if (index.Row > 65536) break;
  }
  if (index.Row < 1 || index.Row > 65536)
    throw EBiffFormulaCodeEmitterError("Row index is out of bounds");
  --index.Row;
  --index.Col;
  index.Flags = (cell.Value & 1 ? 0 : 0x80) | (cell.Value & 2 ? 0 : 0x40);
  return index;
}

}  // namespace

void TBiffFormulaCodeEmitter::CellBytes(const TBiffFormulaToken& cell) {
  const TCellIndex index = CellIndex(cell);
  Word(index.Row);
  Byte(index.Col);
  Byte(index.Flags);
}

void TBiffFormulaCodeEmitter::AreaBytes(const TBiffFormulaToken& first,
                                        const TBiffFormulaToken& last) {
  const TCellIndex a = CellIndex(first);
  const TCellIndex b = CellIndex(last);
  Word(a.Row);
  Word(b.Row);
  Byte(a.Col);
  Byte(a.Flags);
  Byte(b.Col);
  Byte(b.Flags);
}

void TBiffFormulaCodeEmitter::SheetBytes(const std::vector<const TBiffFormulaToken*>& arguments,
                                         TBiffLinkTable* linkTable) {
  const int count = int(arguments.size());
  if (count != 2 && count != 3)
    throw EBiffFormulaCompilerError(
        Format("Operator \"!\" does not support %d arguments", {count}));
  const TBiffFormulaToken& sheet = *arguments[0];
  if (sheet.Kind != ftkOperand || sheet.Type != fttString || !IsCell(*arguments[1]) ||
      (count == 3 && !IsCell(*arguments[2])))
    throw EBiffFormulaCompilerError("Cannot compile formula");
  if (!linkTable) throw EBiffFormulaCompilerError("Link table is not assigned");
  Byte(ClassCode(count == 2 ? 0x1A : 0x1B));
  Word(uint32_t(linkTable->AddName(sheet.Text)));
  if (count == 2)
    CellBytes(*arguments[1]);
  else
    AreaBytes(*arguments[1], *arguments[2]);
}

void TBiffFormulaCodeEmitter::Function(const TBiffFormulaToken& token) {
  const TBiffFormulaFunc& function = FindFunction(token);
  if (function.Min == function.Max) {
    Byte(ClassCode(0x01));
    return Word(uint32_t(function.Id));
  }
  if (token.Value >= 128 || function.Id >= 32768) CannotEmit();
  Byte(ClassCode(0x02));
  Byte(uint32_t(token.Value));
  Word(uint32_t(function.Id));
}

// ---- compiler ----

void TBiffFormulaCompiler::Compile(std::string_view text) {
  FCode.Clear();
  try {
    FTokens = FParser.Parse(TBiffFormulaLexer(text).Lexems());
    AssignClasses();
    Emit();
    if (FCode.Size() > MaxCodeSize) CannotEmit();
  } catch (...) {
    FCode.Clear();
    throw;
  }
}

void TBiffFormulaCompiler::SaveCode(TStream& target) { FCode.SaveToStream(target); }

void TBiffFormulaCompiler::AssignClasses() {
  FClasses.assign(FTokens.size(), frtVoid);
  FArguments.assign(FTokens.size(), {});
  std::vector<size_t> positions;
  for (size_t i = 0; i < FTokens.size(); ++i) {
    const TBiffFormulaToken& token = FTokens[i];
    if (token.Kind == ftkOperand) {
      positions.push_back(i);
      continue;
    }
    const size_t count = size_t(token.Value);
    vdxAssert(positions.size() >= count, BiffUnit, "Operand missing");
    const TBiffFormulaFunc* function = nullptr;
    if (token.Type == fttFunction) {
      function = &FindFunction(token);
      if (token.Value < function->Min || token.Value > function->Max)
        throw EBiffFormulaCompilerError(
            Format("Function %s cannot be called with %d arguments", {token.Text, token.Value}));
    }
    const size_t first = positions.size() - count;
    for (size_t k = 0; k < count; ++k) {
      TBiffFormulaRetType retType = frtVal;
      if (function)
        retType = ClassOfLetter(function->ArgClasses[std::min(k, function->ArgClasses.size() - 1)]);
      else if (token.Type == fttRange || token.Type == fttIntersect)
        retType = frtRef;
      GiveClass(positions[first + k], retType);
      FArguments[i].push_back(positions[first + k]);
    }
    positions.resize(first);
    positions.push_back(i);
  }
  if (positions.size() != 1)
    throw EBiffFormulaCompilerError("Not all tokens produced by parser are supported by compiler");
  GiveClass(positions[0], frtVal);
}

void TBiffFormulaCompiler::GiveClass(size_t position, TBiffFormulaRetType retType) {
  vdxAssert(FClasses[position] == frtVoid, BiffUnit, "Ret type is already set");
  FClasses[position] = retType;
}

void TBiffFormulaCompiler::Emit() {
  TBiffFormulaCodeEmitter emitter(FCode);
  std::vector<const TBiffFormulaToken*> arguments;
  for (size_t i = 0; i < FTokens.size(); ++i) {
    if (FTokens[i].Kind != ftkOperator) continue;
    arguments.clear();
    for (size_t position : FArguments[i]) arguments.push_back(&FTokens[position]);
    emitter.SetRetType(FClasses[i]);
    emitter.Emit(FTokens[i], arguments, LinkTable);
  }
}

}  // namespace report
