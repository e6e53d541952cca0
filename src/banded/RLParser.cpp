// Tokens, tree building and evaluation of TRLExpressionParser. The tree is built by operator
// precedence with one recursive call per bracketed or braced part, and evaluated with the
// platform's Variant rules. There are no user-defined functions: nothing in the system makes
// any, so identifiers go straight from the events to the value list, the hooks and the scan.
#include "banded/RLParser.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace banded {

struct TRLParserNode {
  TRLParserNode(uint8_t kind, uint8_t precedence) : Kind(kind), Precedence(precedence) {}
  TRLParserNode(const TRLParserNode&) = delete;
  TRLParserNode& operator=(const TRLParserNode&) = delete;
  ~TRLParserNode();

  TRLParserNode* Adopt(std::unique_ptr<TRLParserNode> child) {
    child->Parent = this;
    Children.push_back(std::move(child));
    return Children.back().get();
  }

  TRLParserNode* Parent = nullptr;
  std::vector<std::unique_ptr<TRLParserNode>> Children;
  Variant Value;      // numbers and text literals
  std::string Name;   // identifiers
  uint32_t Hash = 0;  // of Name, for the value list
  uint8_t Kind;
  uint8_t Precedence;
  uint8_t Builtin = 0;
  bool Closed = false;
};

// Long operator chains make deep trees; freeing them by recursion could exhaust the stack.
TRLParserNode::~TRLParserNode() {
  if (Children.empty()) return;
  std::vector<std::unique_ptr<TRLParserNode>> pending = std::move(Children);
  while (!pending.empty()) {
    std::unique_ptr<TRLParserNode> node = std::move(pending.back());
    pending.pop_back();
    for (std::unique_ptr<TRLParserNode>& child : node->Children)
      pending.push_back(std::move(child));
    node->Children.clear();
  }
}

namespace rlparser_detail {

using TK = TRLParserTokenKind;

enum TNodeKind : uint8_t {
  nkEmpty,
  nkIdentifier,
  nkNumber,
  nkLiteral,
  nkAdd,
  nkSubtract,
  nkMultiply,
  nkDivide,
  nkPower,
  nkRoot,
  nkPlus,
  nkNegate,
  nkNot,
  nkGreater,
  nkLess,
  nkEqual,
  nkNotEqual,
  nkGreaterEqual,
  nkLessEqual,
  nkOr,
  nkAnd,
  nkAssign,
  nkBlock
};

constexpr uint8_t kOperandPrecedence = 255;
// By node kind; every operator's precedence is distinct, higher binds tighter.
constexpr uint8_t kPrecedence[] = {0,  255, 255, 255, 9, 10, 11, 12, 13, 14, 15, 16,
                                   17, 3,   4,   1,   2, 5,  6,  7,  8,  0,  255};
static_assert(sizeof(kPrecedence) == nkBlock + 1);

// Bounds the recursion of parsing, evaluating and freeing, whatever the text.
constexpr size_t kMaxDepth = 256;

enum TBuiltin : uint8_t { bnNone, bnPi, bnTrue, bnFalse, bnNull, bnMinor, bnMajor, bnIf, bnCopy };

constexpr const char* kIncorrectNumberFormat = "Incorrect number format at ";
constexpr const char* kParameterListNotSupported = "Parameter list not suported at ";
constexpr const char* kBracketsExpected = "Brackets expected at ";
constexpr const char* kInlineExpected = "Inline expected at ";
constexpr const char* kLeftSideCannotBeAssigned = "Left side cannot be Assigned";
constexpr const char* kWrongNumberOfArguments = "Wrong number of arguments";
constexpr const char* kUndefinedIdentifier = "Undefined identifier \"";
constexpr const char* kNestedTooDeeply = "Expression nested too deeply";

// The language's own errors end the host's operation without a message box.
[[noreturn]] void RaiseSilent(std::string message) { throw EAbort(std::move(message)); }

[[noreturn]] void RaiseAt(const char* message, size_t position) {
  RaiseSilent(message + std::to_string(position) + "!");
}

uint32_t NameHash(std::string_view name) {
  uint32_t hash = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - ('a' - 'A'));
    hash += c + uint32_t(i) + 1;
  }
  return hash;
}

TBuiltin BuiltinOf(std::string_view name) {
  static constexpr std::pair<const char*, TBuiltin> names[] = {
      {"pi", bnPi},       {"true", bnTrue},   {"false", bnFalse}, {"null", bnNull},
      {"minor", bnMinor}, {"major", bnMajor}, {"if", bnIf},       {"copy", bnCopy}};
  for (const auto& [text, builtin] : names)
    if (SameText(name, text)) return builtin;
  return bnNone;
}

// Numbers in expressions always use the point, whatever the user's settings.
const TFormatSettings& PointSettings() {
  static const TFormatSettings settings = InvariantFormatSettings();
  return settings;
}

// ---------------------------------------------------------------------------------------------
// Tokens

struct TToken {
  std::string Text;
  TK Kind = TK::tkNull;
  bool End = false;
};

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOperatorChar(char c) {
  return c != '\0' && std::string_view("!#&*+-/<=>\\^|").find(c) != std::string_view::npos;
}

TK PunctuationKind(char c) {
  switch (c) {
    case '(':
      return TK::tkEnterBrackets;
    case ')':
      return TK::tkExitBrackets;
    case ',':
      return TK::tkBracketsBreak;
    case '{':
      return TK::tkCodeEnter;
    case ';':
      return TK::tkCodeBreak;
    case '}':
      return TK::tkCodeExit;
    default:
      return TK::tkUnknown;
  }
}

// Word operators and block words become the tokens they stand for.
void ApplyKeyword(TToken& token) {
  static constexpr std::pair<const char*, const char*> words[] = {
      {"not", "!"}, {"and", "&"}, {"or", "|"}, {"div", "/"}, {"begin", "{"}, {"end", "}"}};
  for (const auto& [word, replacement] : words) {
    if (!SameText(token.Text, word)) continue;
    token.Text = replacement;
    token.Kind = replacement[0] == '{'   ? TK::tkCodeEnter
                 : replacement[0] == '}' ? TK::tkCodeExit
                                         : TK::tkOperator;
    return;
  }
}

// Reads tokens from a text; the position counts the characters consumed.
class TTokenReader {
public:
  TTokenReader(TRLExpressionParser& parser, std::string_view text) : FParser(parser), FText(text) {}

  // The next token into token (its text buffer reused); End at the end of the text.
  void Next(TToken& token);
  size_t Position() const { return FPos; }

private:
  bool Read(char& c) {
    if (FPos >= FText.size()) return false;
    c = FText[FPos++];
    return true;
  }
  void PushBack() { --FPos; }
  bool ReadNonSeparator(char& c) {
    while (Read(c))
      if (!IsSeparator(c)) return true;
    return false;
  }
  void ReadToken(char first, TToken& token);
  void ReadIdentifier(TToken& token);
  void ReadNumber(TToken& token);
  void ReadLiteral(char quote, TToken& token);
  void ReadOperator(char first, TToken& token);
  void ReadColon(TToken& token);

  TRLExpressionParser& FParser;
  std::string_view FText;
  size_t FPos = 0;
};

void TTokenReader::Next(TToken& token) {
  token.Text.clear();
  token.End = false;
  char c;
  if (!ReadNonSeparator(c)) {
    token.Kind = TK::tkNull;
    token.End = true;
    return;
  }
  ReadToken(c, token);
  if (token.Kind < TK::tkUnknown || token.Kind > TK::tkOperator) return;
  if (FParser.Hooks.Token) FParser.Hooks.Token(token.Text, token.Kind);
  if (FParser.OnToken) FParser.OnToken(&FParser, token.Text, token.Kind);
}

void TTokenReader::ReadToken(char c, TToken& token) {
  if (IsLetter(c) || c == '_') {
    token.Text.push_back(c);
    ReadIdentifier(token);
  } else if (IsDigit(c)) {
    token.Text.push_back(c);
    ReadNumber(token);
  } else if (c == '"' || c == '\'') {
    ReadLiteral(c, token);
  } else if (IsOperatorChar(c)) {
    ReadOperator(c, token);
  } else if (c == ':') {
    ReadColon(token);
  } else {
    token.Text.push_back(c);
    token.Kind = PunctuationKind(c);
  }
}

void TTokenReader::ReadIdentifier(TToken& token) {
  char c;
  while (Read(c)) {
    if (!IsLetter(c) && !IsDigit(c) && c != '_' && c != '.') {
      PushBack();
      break;
    }
    token.Text.push_back(c);
  }
  token.Kind = TK::tkIdentifier;
  ApplyKeyword(token);
}

// A sign belongs to the number only right after the exponent letter, so that "1e5+2" is a sum
// rather than one malformed number.
void TTokenReader::ReadNumber(TToken& token) {
  bool point = false;
  bool exponent = false;
  char previous = token.Text.back();
  char c;
  while (Read(c)) {
    if (c == '.') {
      if (point || exponent) RaiseAt(kIncorrectNumberFormat, FPos);
      point = true;
    } else if (c == 'E' || c == 'e') {
      if (exponent) RaiseAt(kIncorrectNumberFormat, FPos);
      exponent = true;
    } else if (!IsDigit(c) && !((c == '+' || c == '-') && (previous == 'E' || previous == 'e'))) {
      PushBack();
      break;
    }
    token.Text.push_back(c);
    previous = c;
  }
  token.Kind = TK::tkValue;
}

// A quote right after the closing one, blanks allowed between, is a quote inside the text.
void TTokenReader::ReadLiteral(char quote, TToken& token) {
  token.Kind = TK::tkLiteral;
  for (;;) {
    const size_t close = FText.find(quote, FPos);
    if (close == std::string_view::npos) {
      token.Text.append(FText.substr(FPos));
      FPos = FText.size();
      return;
    }
    token.Text.append(FText.substr(FPos, close - FPos));
    FPos = close + 1;
    char c;
    if (!ReadNonSeparator(c)) return;
    if (c != quote) {
      PushBack();
      return;
    }
    token.Text.push_back(quote);
  }
}

void TTokenReader::ReadOperator(char first, TToken& token) {
  token.Text.push_back(first);
  token.Kind = TK::tkOperator;
  if (first != '<' && first != '>') return;
  char c;
  if (!ReadNonSeparator(c)) return;
  if (c == '=' || (first == '<' && c == '>'))
    token.Text.push_back(c);
  else
    PushBack();
}

void TTokenReader::ReadColon(TToken& token) {
  char c;
  if (ReadNonSeparator(c)) {
    if (c == '=') {
      token.Text = ":=";
      token.Kind = TK::tkOperator;
      return;
    }
    PushBack();
  }
  token.Text = ":";
  token.Kind = TK::tkUnknown;
}

// ---------------------------------------------------------------------------------------------
// Tree building

bool IsLeafKind(uint8_t kind) { return kind >= nkIdentifier && kind <= nkLiteral; }
bool IsPrefixKind(uint8_t kind) { return kind >= nkPlus && kind <= nkNot; }

// "!" has no meaning after an operand; such tokens make an empty node.
uint8_t OperatorKind(std::string_view text, bool operandPosition) {
  if (text.size() == 1) {
    switch (text[0]) {
      case '+':
        return operandPosition ? nkPlus : nkAdd;
      case '-':
        return operandPosition ? nkNegate : nkSubtract;
      case '!':
        return operandPosition ? nkNot : nkEmpty;
      case '*':
        return nkMultiply;
      case '/':
        return nkDivide;
      case '^':
        return nkPower;
      case '\\':
        return nkRoot;
      case '>':
        return nkGreater;
      case '<':
        return nkLess;
      case '=':
        return nkEqual;
      case '#':
        return nkNotEqual;
      case '|':
        return nkOr;
      case '&':
        return nkAnd;
      default:
        return nkEmpty;
    }
  }
  if (text == "<>") return nkNotEqual;
  if (text == ">=") return nkGreaterEqual;
  if (text == "<=") return nkLessEqual;
  if (text == ":=") return nkAssign;
  return nkEmpty;
}

// Whether node, already in the tree, goes below an operator of kind newKind that follows it.
// Equal precedence means the same operator again: it groups to the left, except assignment
// and power, which group to the right.
bool GoesBelow(const TRLParserNode& node, uint8_t newKind) {
  const uint8_t precedence = kPrecedence[newKind];
  if (node.Precedence != precedence) return node.Precedence > precedence;
  return newKind != nkAssign && newKind != nkPower;
}

size_t TreeDepth(const TRLParserNode& root) {
  size_t deepest = 0;
  std::vector<std::pair<const TRLParserNode*, size_t>> pending{{&root, 1}};
  while (!pending.empty() && deepest <= kMaxDepth) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    for (const std::unique_ptr<TRLParserNode>& child : node->Children)
      pending.emplace_back(child.get(), depth + 1);
  }
  return deepest;
}

class TTreeBuilder {
public:
  TTreeBuilder(TRLExpressionParser& parser, std::string_view text) : FReader(parser, text) {}

  // The tree of the whole text (null for an empty one); the first ")", ",", ";" or "}" outside
  // brackets ends it.
  std::unique_ptr<TRLParserNode> Build();

private:
  struct TFrame {
    std::unique_ptr<TRLParserNode> Root;
    TRLParserNode* Current = nullptr;
  };

  std::unique_ptr<TRLParserNode> Parse(TK& ending);
  TK ReadFrame(TFrame& frame);
  TRLParserNode* Append(TFrame& frame, std::unique_ptr<TRLParserNode> node);
  void AddLeaf(TFrame& frame);
  void AddOperator(TFrame& frame);
  void PlaceOperator(TFrame& frame, std::unique_ptr<TRLParserNode> node);
  void InsertAbove(TFrame& frame, TRLParserNode* below, std::unique_ptr<TRLParserNode> node);
  void ParseBrackets(TFrame& frame);
  void ParseBlock(TFrame& frame);

  TTokenReader FReader;
  TToken FToken;
  size_t FNesting = 0;
};

std::unique_ptr<TRLParserNode> TTreeBuilder::Build() {
  TK ending;
  std::unique_ptr<TRLParserNode> root = Parse(ending);
  if (root && TreeDepth(*root) > kMaxDepth) RaiseSilent(kNestedTooDeeply);
  return root;
}

// One subexpression; ending tells the caller which token (tkNull: the end of the text) ended
// it. The result acts as one operand wherever it is placed.
std::unique_ptr<TRLParserNode> TTreeBuilder::Parse(TK& ending) {
  if (++FNesting > kMaxDepth) RaiseSilent(kNestedTooDeeply);
  TFrame frame;
  ending = ReadFrame(frame);
  --FNesting;
  if (frame.Root) {
    frame.Root->Precedence = kOperandPrecedence;
    frame.Root->Closed = true;
  }
  return std::move(frame.Root);
}

TK TTreeBuilder::ReadFrame(TFrame& frame) {
  for (;;) {
    FReader.Next(FToken);
    if (FToken.End) return TK::tkNull;
    switch (FToken.Kind) {
      case TK::tkIdentifier:
      case TK::tkValue:
      case TK::tkLiteral:
        AddLeaf(frame);
        break;
      case TK::tkOperator:
        AddOperator(frame);
        break;
      case TK::tkEnterBrackets:
        ParseBrackets(frame);
        break;
      case TK::tkCodeEnter:
        ParseBlock(frame);
        break;
      case TK::tkExitBrackets:
      case TK::tkBracketsBreak:
      case TK::tkCodeBreak:
      case TK::tkCodeExit:
        return FToken.Kind;
      default:
        break;  // tkNull, tkUnknown and kinds a token hook made up are skipped
    }
  }
}

// node becomes the last child of the current node, else of the root, else the root.
TRLParserNode* TTreeBuilder::Append(TFrame& frame, std::unique_ptr<TRLParserNode> node) {
  if (TRLParserNode* target = frame.Current ? frame.Current : frame.Root.get())
    return target->Adopt(std::move(node));
  frame.Root = std::move(node);
  return frame.Root.get();
}

void TTreeBuilder::AddLeaf(TFrame& frame) {
  const uint8_t kind = FToken.Kind == TK::tkIdentifier ? nkIdentifier
                       : FToken.Kind == TK::tkValue    ? nkNumber
                                                       : nkLiteral;
  auto node = std::make_unique<TRLParserNode>(kind, kOperandPrecedence);
  if (kind == nkIdentifier) {
    node->Name = FToken.Text;
    node->Hash = NameHash(node->Name);
    node->Builtin = BuiltinOf(node->Name);
  } else if (kind == nkNumber) {
    double value = 0;
    if (!TryStrToFloat(FToken.Text, value, PointSettings()))
      RaiseAt(kIncorrectNumberFormat, FReader.Position());
    node->Value = value;
  } else {
    node->Value = FToken.Text;
  }
  frame.Current = Append(frame, std::move(node));
}

// A prefix operator in operand position is itself an operand of the current node, so it never
// climbs: "-+1" and "!-1" keep their meaning.
void TTreeBuilder::AddOperator(TFrame& frame) {
  const TRLParserNode* current = frame.Current;
  const bool operandPosition = !current || (!IsLeafKind(current->Kind) && !current->Closed);
  const uint8_t kind = OperatorKind(FToken.Text, operandPosition);
  auto node = std::make_unique<TRLParserNode>(kind, kPrecedence[kind]);
  if (!current || IsPrefixKind(kind))
    frame.Current = Append(frame, std::move(node));
  else
    PlaceOperator(frame, std::move(node));
}

void TTreeBuilder::PlaceOperator(TFrame& frame, std::unique_ptr<TRLParserNode> node) {
  TRLParserNode* climber = frame.Current;
  TRLParserNode* below = nullptr;
  while (GoesBelow(*climber, node->Kind) && climber->Parent) {
    below = climber;
    climber = climber->Parent;
  }
  TRLParserNode* placed = node.get();
  if (GoesBelow(*climber, node->Kind))
    InsertAbove(frame, climber, std::move(node));
  else if (below)
    InsertAbove(frame, below, std::move(node));
  else
    climber->Adopt(std::move(node));
  frame.Current = placed;
}

// node takes below's place in the tree, and below becomes node's child.
void TTreeBuilder::InsertAbove(TFrame& frame, TRLParserNode* below,
                               std::unique_ptr<TRLParserNode> node) {
  TRLParserNode* parent = below->Parent;
  std::unique_ptr<TRLParserNode>* slot = &frame.Root;
  if (parent) {
    auto& siblings = parent->Children;
    for (auto it = siblings.rbegin(); it != siblings.rend(); ++it)
      if (it->get() == below) {
        slot = &*it;
        break;
      }
  }
  std::unique_ptr<TRLParserNode> taken = std::move(*slot);
  node->Parent = parent;
  *slot = std::move(node);
  (*slot)->Adopt(std::move(taken));
}

// Several subexpressions between brackets are only allowed as an identifier's arguments.
void TTreeBuilder::ParseBrackets(TFrame& frame) {
  TRLParserNode* lastSub = nullptr;
  TK ending;
  do {
    std::unique_ptr<TRLParserNode> sub = Parse(ending);
    lastSub = sub ? Append(frame, std::move(sub)) : nullptr;
    const bool arguments = frame.Current && frame.Current->Kind == nkIdentifier;
    if (ending == TK::tkBracketsBreak && !arguments)
      RaiseAt(kParameterListNotSupported, FReader.Position());
    if (ending != TK::tkBracketsBreak && ending != TK::tkExitBrackets)
      RaiseAt(kBracketsExpected, FReader.Position());
  } while (ending != TK::tkExitBrackets);
  if (!frame.Current || frame.Current->Kind != nkIdentifier) frame.Current = lastSub;
}

// A block is a complete operand: what follows it is an operator, not a sign.
void TTreeBuilder::ParseBlock(TFrame& frame) {
  auto node = std::make_unique<TRLParserNode>(nkBlock, kOperandPrecedence);
  node->Closed = true;
  const bool argument = frame.Current && frame.Current->Kind == nkIdentifier;
  TRLParserNode* block = Append(frame, std::move(node));
  if (!argument) frame.Current = block;
  TK ending;
  do {
    std::unique_ptr<TRLParserNode> sub = Parse(ending);
    if (sub) block->Adopt(std::move(sub));
    if (ending != TK::tkCodeBreak && ending != TK::tkCodeExit)
      RaiseAt(kInlineExpected, FReader.Position());
  } while (ending != TK::tkCodeExit);
}

// ---------------------------------------------------------------------------------------------
// Values

bool IsNullish(const Variant& v) { return VarIsNull(v) || VarIsEmpty(v); }

// A null operand counts as 0 in numeric operations.
Variant AsNumber(const Variant& v) { return IsNullish(v) ? Variant(0) : v; }

bool Relation(const Variant& left, const Variant& right, TVariantRelationship wanted) {
  if (IsNullish(left) && IsNullish(right)) return wanted == vrEqual;
  if (VarIsStr(left) || VarIsStr(right)) {
    const int order = CompareStr(VarToStr(left), VarToStr(right));
    return wanted == vrEqual ? order == 0 : wanted == vrLessThan ? order < 0 : order > 0;
  }
  return VarCompareValue(AsNumber(left), AsNumber(right)) == wanted;
}

Variant Arithmetic(const Variant& left, const Variant& right, TVarOp op) {
  if (IsNullish(left) && IsNullish(right)) return Null();
  return VarBinaryOp(AsNumber(left), AsNumber(right), op);
}

Variant Sum(const Variant& left, const Variant& right) {
  if (VarIsStr(left) || VarIsStr(right)) return VarToStr(left) + VarToStr(right);
  return Arithmetic(left, right, opAdd);
}

Variant Logic(const Variant& left, const Variant& right, TVarOp op) {
  if (IsNullish(left) && IsNullish(right)) return 0;
  return VarBinaryOp(AsNumber(left), AsNumber(right), op);
}

// Power, or with root the right operand's root; infinite results of finite operands are
// overflows, as in the Variant's own arithmetic.
Variant Power(const Variant& left, const Variant& right, bool root) {
  if (IsNullish(left) && IsNullish(right)) return Null();
  const double base = AsNumber(left).AsDouble();
  double exponent = AsNumber(right).AsDouble();
  if (root) {
    if (exponent == 0) throw EZeroDivide(rtltext::DivByZero);
    exponent = 1 / exponent;
  }
  const double value = std::pow(base, exponent);
  if (std::isinf(value) && std::isfinite(base) && std::isfinite(exponent))
    throw EOverflow(rtltext::Overflow);
  return value;
}

Variant IntegerValue(int64_t value) {
  if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
    return Variant(int32_t(value));
  return Variant(value);
}

// The platform's Copy: a start before the text counts from its first character.
std::string CopyText(const std::string& text, int64_t from, int64_t count) {
  if (from < 1) from = 1;
  const int64_t length = int64_t(text.size());
  if (from > length || count <= 0) return std::string();
  return text.substr(size_t(from - 1), size_t(std::min(count, length - from + 1)));
}

// ---------------------------------------------------------------------------------------------
// Evaluation

class TEvaluator {
public:
  explicit TEvaluator(TRLExpressionParser& parser) : FParser(parser) {}

  // Evaluates node into result; blocks leave their last child's value there.
  void Evaluate(const TRLParserNode& node, Variant& result);

private:
  Variant EvaluateChild(const TRLParserNode& node, size_t index);
  const TRLParserNode& RequiredChild(const TRLParserNode& node, size_t index);
  Variant Binary(const TRLParserNode& node);
  Variant Unary(const TRLParserNode& node);
  void Assign(const TRLParserNode& node, Variant& result);
  void Identifier(const TRLParserNode& node, Variant& result);
  Variant Extreme(const TRLParserNode& node, TVariantRelationship wanted);
  void Choose(const TRLParserNode& node, Variant& result);
  Variant Copy(const TRLParserNode& node);
  Variant Arguments(const TRLParserNode& node);
  Variant Resolve(const TRLParserNode& node, const Variant& params);
  TRLParserValue* FindValue(const TRLParserNode& node);
  bool ScanPath(const std::string& path, TObject*& object, std::string& property);
  TObject* FindPart(TObject* object, const std::string& part);
  Variant ScanValue(const std::string& path);
  Variant PublishedValue(TObject* object, const std::string& property);
  bool AssignComponent(const std::string& path, const Variant& value);
  bool WritePublished(TObject* object, const std::string& property, const Variant& value);

  bool Scanning() const { return FParser.FOptions.Contains(poScanComponents); }

  TRLExpressionParser& FParser;
};

void TEvaluator::Evaluate(const TRLParserNode& node, Variant& result) {
  switch (node.Kind) {
    case nkEmpty:
      result = Variant();
      break;
    case nkIdentifier:
      Identifier(node, result);
      break;
    case nkNumber:
    case nkLiteral:
      result = node.Value;
      break;
    case nkBlock:
      for (const std::unique_ptr<TRLParserNode>& child : node.Children) Evaluate(*child, result);
      break;
    case nkAssign:
      Assign(node, result);
      break;
    case nkPlus:
    case nkNegate:
    case nkNot:
      result = Unary(node);
      break;
    default:
      result = Binary(node);
      break;
  }
}

// A missing operand is an empty node: unassigned.
Variant TEvaluator::EvaluateChild(const TRLParserNode& node, size_t index) {
  Variant value;
  if (index < node.Children.size()) Evaluate(*node.Children[index], value);
  return value;
}

const TRLParserNode& TEvaluator::RequiredChild(const TRLParserNode& node, size_t index) {
  if (index >= node.Children.size())
    throw EListError(Format(rtltext::ListIndexError, {int(index)}));
  return *node.Children[index];
}

Variant TEvaluator::Binary(const TRLParserNode& node) {
  const Variant right = EvaluateChild(node, 1);
  const Variant left = EvaluateChild(node, 0);
  switch (node.Kind) {
    case nkAdd:
      return Sum(left, right);
    case nkSubtract:
      return Arithmetic(left, right, opSubtract);
    case nkMultiply:
      return Arithmetic(left, right, opMultiply);
    case nkDivide:
      return Arithmetic(left, right, opDivide);
    case nkPower:
      return Power(left, right, false);
    case nkRoot:
      return Power(left, right, true);
    case nkEqual:
      return Relation(left, right, vrEqual);
    case nkNotEqual:
      return !Relation(left, right, vrEqual);
    case nkLess:
      return Relation(left, right, vrLessThan);
    case nkGreater:
      return Relation(left, right, vrGreaterThan);
    case nkGreaterEqual:
      return !Relation(left, right, vrLessThan);
    case nkLessEqual:
      return !Relation(left, right, vrGreaterThan);
    case nkOr:
      return Logic(left, right, opOr);
    case nkAnd:
      return Logic(left, right, opAnd);
    default:
      return Variant();
  }
}

Variant TEvaluator::Unary(const TRLParserNode& node) {
  const Variant operand = AsNumber(EvaluateChild(node, 0));
  if (node.Kind == nkNegate) return VarNegate(operand);
  if (node.Kind == nkNot) return VarNot(operand);
  return VarIsStr(operand) ? Variant(operand.AsDouble()) : operand;
}

void TEvaluator::Assign(const TRLParserNode& node, Variant& result) {
  if (node.Children.empty() || node.Children[0]->Kind != nkIdentifier)
    RaiseSilent(kLeftSideCannotBeAssigned);
  const TRLParserNode& target = *node.Children[0];
  if (node.Children.size() > 1)
    Evaluate(*node.Children[1], result);
  else
    result = Variant();
  if (Scanning() && AssignComponent(target.Name, result)) return;
  if (TRLParserValue* entry = FindValue(target))
    entry->Value = result;
  else
    FParser.FValues.push_back(TRLParserValue{target.Name, target.Hash, result});
}

void TEvaluator::Identifier(const TRLParserNode& node, Variant& result) {
  switch (node.Builtin) {
    case bnPi:
      result = 3.1415926535897932385;
      break;
    case bnTrue:
      result = true;
      break;
    case bnFalse:
      result = false;
      break;
    case bnNull:
      result = Null();
      break;
    case bnMinor:
      result = Extreme(node, vrLessThan);
      break;
    case bnMajor:
      result = Extreme(node, vrGreaterThan);
      break;
    case bnIf:
      Choose(node, result);
      break;
    case bnCopy:
      result = Copy(node);
      break;
    default: {
      Variant value = Resolve(node, Arguments(node));
      if (VarIsEmpty(value)) RaiseSilent(kUndefinedIdentifier + node.Name + "\"");
      result = std::move(value);
      break;
    }
  }
}

Variant TEvaluator::Extreme(const TRLParserNode& node, TVariantRelationship wanted) {
  Variant result;
  for (size_t i = 0; i < node.Children.size(); ++i) {
    Variant value = EvaluateChild(node, i);
    if (i == 0 || Relation(value, result, wanted)) result = std::move(value);
  }
  return result;
}

// Only the chosen branch runs; a missing one is asked for as the platform's list would.
void TEvaluator::Choose(const TRLParserNode& node, Variant& result) {
  Variant condition;
  Evaluate(RequiredChild(node, 0), condition);
  if (condition.AsBoolean())
    Evaluate(RequiredChild(node, 1), result);
  else if (node.Children.size() > 2)
    Evaluate(*node.Children[2], result);
  else
    result = Null();
}

// The arguments run last to first: (From, S) or (Count, From, S).
Variant TEvaluator::Copy(const TRLParserNode& node) {
  const size_t count = node.Children.size();
  if (count != 2 && count != 3) RaiseSilent(kWrongNumberOfArguments);
  const int64_t length =
      count == 3 ? EvaluateChild(node, 2).AsInt64() : std::numeric_limits<int64_t>::max();
  const int64_t from = EvaluateChild(node, 1).AsInt64();
  return CopyText(VarToStr(EvaluateChild(node, 0)), from, length);
}

Variant TEvaluator::Arguments(const TRLParserNode& node) {
  if (node.Children.empty()) return Variant();
  Variant params = VarArrayCreate(0, int(node.Children.size()) - 1, varVariant);
  for (size_t i = 0; i < node.Children.size(); ++i)
    params.PutElement(int(i), EvaluateChild(node, i));
  return params;
}

// Events, the value list, the host, the published properties, and the last chance, in this
// order; the first that leaves a value (Null included) answers.
Variant TEvaluator::Resolve(const TRLParserNode& node, const Variant& params) {
  Variant result;
  if (FParser.OnIdentifier) FParser.OnIdentifier(&FParser, node.Name, params, result);
  if (!VarIsEmpty(result)) return result;
  if (const TRLParserValue* entry = FindValue(node)) result = entry->Value;
  if (VarIsEmpty(result) && FParser.Hooks.IdentifierValue)
    FParser.Hooks.IdentifierValue(node.Name, params, result);
  if (VarIsEmpty(result) && Scanning()) result = ScanValue(node.Name);
  if (VarIsEmpty(result) && FParser.OnUnknown)
    FParser.OnUnknown(&FParser, node.Name, params, result);
  return result;
}

TRLParserValue* TEvaluator::FindValue(const TRLParserNode& node) {
  for (TRLParserValue& entry : FParser.FValues)
    if (entry.Hash == node.Hash && SameText(entry.Name, node.Name)) return &entry;
  return nullptr;
}

// Follows a dotted path from the search root: each part names a sub-object where one is found;
// an unmatched last part is the property name ("" when the path ends at an object).
bool TEvaluator::ScanPath(const std::string& path, TObject*& object, std::string& property) {
  object = FParser.FSearchRoot ? FParser.FSearchRoot : FParser.Owner();
  if (!object) return false;
  property.clear();
  size_t start = 0;
  for (;;) {
    const size_t dot = path.find('.', start);
    const bool last = dot == std::string::npos;
    std::string part = path.substr(start, last ? std::string::npos : dot - start);
    if (TObject* found = part.empty() ? nullptr : FindPart(object, part))
      object = found;
    else if (last)
      property = std::move(part);
    else
      return false;
    if (last) return true;
    start = dot + 1;
  }
}

TObject* TEvaluator::FindPart(TObject* object, const std::string& part) {
  if (FParser.Hooks.FindComponent) {
    if (TObject* found = FParser.Hooks.FindComponent(object, part)) return found;
  }
  if (auto* component = dynamic_cast<TComponent*>(object)) {
    if (SameText(component->Name(), part)) return component;
    if (TComponent* owned = component->FindComponent(part)) return owned;
  }
  const TPropInfo* prop = GetPropInfo(object, part);
  return prop && prop->Kind() == tkClass ? GetObjectProp(object, prop) : nullptr;
}

Variant TEvaluator::ScanValue(const std::string& path) {
  TObject* object = nullptr;
  std::string property;
  if (!ScanPath(path, object, property)) return Variant();
  Variant result;
  if (FParser.Hooks.ObjectValue) FParser.Hooks.ObjectValue(object, property, result);
  if (!VarIsEmpty(result)) return result;
  if (!property.empty()) return PublishedValue(object, property);
  return "[" + ClassNameOf(object) + "]";
}

Variant TEvaluator::PublishedValue(TObject* object, const std::string& property) {
  const TPropInfo* prop = GetPropInfo(object, property);
  if (!prop) return Variant();
  switch (prop->Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
      return IntegerValue(GetOrdProp(object, prop));
    case tkEnumeration:
      return GetEnumProp(object, prop);
    case tkFloat:
      return GetFloatProp(object, prop);
    case tkString:
    case tkLString:
    case tkWString:
      return GetStrProp(object, prop);
    case tkSet:
      return GetSetProp(object, prop);
    case tkMethod:
      return prop->TypeName();
    case tkVariant:
      return GetVariantProp(object, prop);
    case tkInt64:
      return double(GetInt64Prop(object, prop));
    default:
      return Variant();
  }
}

bool TEvaluator::AssignComponent(const std::string& path, const Variant& value) {
  TObject* object = nullptr;
  std::string property;
  if (!ScanPath(path, object, property)) return false;
  if (!property.empty() && WritePublished(object, property, value)) return true;
  return FParser.Hooks.AssignObject && FParser.Hooks.AssignObject(object, property, value);
}

bool TEvaluator::WritePublished(TObject* object, const std::string& property,
                                const Variant& value) {
  const TPropInfo* prop = GetPropInfo(object, property);
  if (!prop) return false;
  switch (prop->Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
      SetOrdProp(object, prop, value.AsInt64());
      return true;
    case tkInt64:
      SetInt64Prop(object, prop, value.AsInt64());
      return true;
    case tkEnumeration:
      SetEnumProp(object, prop, value.AsString());
      return true;
    case tkSet:
      SetSetProp(object, prop, value.AsString());
      return true;
    case tkFloat:
      SetFloatProp(object, prop, value.AsDouble());
      return true;
    case tkString:
    case tkLString:
    case tkWString:
      SetStrProp(object, prop, value.AsString());
      return true;
    case tkVariant:
      SetVariantProp(object, prop, value);
      return true;
    default:
      return false;
  }
}

}  // namespace rlparser_detail

// ---------------------------------------------------------------------------------------------
// TRLExpressionParser

TRLExpressionParser::TRLExpressionParser(TComponent* owner) : TComponent(owner) {}

TRLExpressionParser::~TRLExpressionParser() = default;

TClass TRLExpressionParser::StaticClass() {
  return DefineClass<TRLExpressionParser, TComponent>(
      "TRLExpressionParser", [](TClassBuilder<TRLExpressionParser>& c) {
        using P = TRLExpressionParser;
        c.Prop("Expression", &P::Expression, &P::SetExpression);
        c.Prop("Options", &P::Options, &P::SetOptions).Default(TRLParserOptions{poScanComponents});
        c.Prop("OnIdentifier", &P::OnIdentifier);
        c.Prop("OnUnknown", &P::OnUnknown);
        c.Prop("OnToken", &P::OnToken);
        c.Prop("OnException", &P::OnException);
      });
}

// The text is copied before parsing: a token handler may change the string it came from.
Variant TRLExpressionParser::EvaluateText(std::string_view text) {
  if (!FTree || text != FTreeText) {
    DiscardTree();
    std::string source(text);
    FTree = rlparser_detail::TTreeBuilder(*this, source).Build();
    if (FTree) FTreeText = std::move(source);
  }
  const std::shared_ptr<const TRLParserNode> tree = FTree;
  Variant result;
  if (!tree) return result;
  try {
    rlparser_detail::TEvaluator(*this).Evaluate(*tree, result);
  } catch (Exception& e) {
    if (!OnException) throw;
    OnException(this, e, result);
  }
  return result;
}

void TRLExpressionParser::SetExpression(const std::string& value) {
  if (value == FExpression) return;
  FExpression = value;
  DiscardTree();
}

void TRLExpressionParser::SetSearchRoot(TComponent* root) {
  if (root == FSearchRoot) return;
  if (FSearchRoot) FSearchRoot->RemoveFreeNotification(this);
  FSearchRoot = root;
  if (root) root->FreeNotification(this);
}

void TRLExpressionParser::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FSearchRoot) FSearchRoot = nullptr;
}

void TRLExpressionParser::DiscardTree() {
  FTree.reset();
  FTreeText.clear();
}

}  // namespace banded
