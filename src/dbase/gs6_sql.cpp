// The expression parser works in two passes: the text becomes a list of tokens (operands and
// operators alternating; sub-expressions and call arguments stay text), and the tokens become
// nodes combined level by level of precedence, each level grouping from the left.
#include "dbase/gs6_sql.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "dbase/SysTirv.h"
#include "dbase/gs6_date.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_tool.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"

namespace {

enum : uint8_t {
  tkOperatorFirst = 129,
  tkOperatorLast = 146,
  tkFunction = 152,
  tkFieldVar = 153,
  tkContainer = 154,
  tkText = 155,
  tkDate = 156,
  tkNumber = 157,
  tkLogical = 158,
};

enum : uint8_t {
  opEq = 129,
  opNe = 130,
  opGt = 131,
  opLt = 132,
  opGe = 133,
  opLe = 134,
  opIn = 135,
  opExact = 136,
  opPlus = 137,
  opMinus = 138,
  opTimes = 139,
  opDivide = 140,
  opPower = 141,
  opAnd = 144,
  opOr = 145,
  opNot = 146,
};

struct TOperatorForm {
  const char* Form;
  uint8_t Code;
};

constexpr TOperatorForm kSymbolForms[] = {
    {"=", opEq},     {"#", opNe},     {"<>", opNe},    {"!=", opNe},   {">", opGt},
    {"<", opLt},     {">=", opGe},    {"=>", opGe},    {"<=", opLe},   {"=<", opLe},
    {"$", opIn},     {"==", opExact}, {"+", opPlus},   {"-", opMinus}, {"*", opTimes},
    {"/", opDivide}, {"^", opPower},  {"**", opPower}, {"!", opNot},
};

constexpr TOperatorForm kWordForms[] = {
    {"EQ", opEq}, {"NE", opNe}, {"GT", opGt},   {"LT", opLt},
    {"GE", opGe}, {"LE", opLe}, {"AND", opAnd}, {"OR", opOr},
};

int Precedence(uint8_t code) {
  switch (code) {
    case opPower:
      return 2;
    case opTimes:
    case opDivide:
      return 3;
    case opPlus:
    case opMinus:
      return 4;
    case opAnd:
      return 7;
    case opOr:
      return 8;
    case opNot:
      return 6;
    default:
      return 5;
  }
}

// The decimals an arithmetic result is written with when STR gets no width, as the programs
// that share the indexes count them: a sum keeps the most decimals of its sides, a product adds
// them, a quotient and a power keep at least two.
int ResultDecimals(uint8_t code, const TgsExpBaseObject* left, const TgsExpBaseObject* right) {
  const int l = left ? left->Decimals : 0, r = right ? right->Decimals : 0;
  switch (code) {
    case opPlus:
    case opMinus:
      return std::max(l, r);
    case opTimes:
      return l + r;
    case opDivide:
    case opPower:
      return std::max({l, r, 2});
    default:
      return 0;
  }
}

const char* OperatorName(uint8_t code) {
  switch (code) {
    case opEq:
      return "=";
    case opNe:
      return "#";
    case opGt:
      return ">";
    case opLt:
      return "<";
    case opGe:
      return ">=";
    case opLe:
      return "<=";
    case opIn:
      return "in string";
    case opExact:
      return "exactly equal";
    case opPlus:
      return "+";
    case opMinus:
      return "-";
    case opTimes:
      return "*";
    case opDivide:
      return "/";
    case opPower:
      return "^";
    case opAnd:
      return ".AND.";
    case opOr:
      return ".OR.";
    default:
      return ".NOT.";
  }
}

// The form an operator takes in expression text: one that parses back to the same operator
// wherever it stands, so word operators keep a blank on each side.
const char* OperatorText(uint8_t code) {
  switch (code) {
    case opIn:
      return "$";
    case opExact:
      return "==";
    case opAnd:
      return " .AND. ";
    case opOr:
      return " .OR. ";
    case opNot:
      return ".NOT. ";
    default:
      return OperatorName(code);
  }
}

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

size_t NameEnd(std::string_view text, size_t from) {
  while (from < text.size() && IsNameChar(text[from])) ++from;
  return from;
}

std::string_view SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return text.substr(i);
}

std::string_view TrimBlanks(std::string_view text) {
  text = SkipBlanks(text);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool IsEmptyValue(const Variant& v) {
  return VarIsNull(v) || VarIsEmpty(v) || (VarIsStr(v) && v.AsString().empty());
}

std::string CutTrailing(std::string text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
  return text;
}

// Number literals are read with "." whatever the locale; a text that is no number ("1.2.3",
// a lone sign) reads as 0.
double LiteralValue(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return 0;
  return v;
}

class TgsExpContainer : public TgsExpBaseObject {
public:
  TgsExpContainer() { Kind = nkContainer; }
  std::string GetText() const override {
    return "(" + (Right ? Right->GetText() : std::string()) + ")";
  }
  void Evaluate(Variant& value, TgsExpType& type) override {
    if (!Right) {
      type = etEmpty;
      return;
    }
    Right->Evaluate(value, type);
  }
};

class TgsExpOperator : public TgsExpBaseObject {
public:
  TgsExpOperator(uint8_t code, bool caseInsensitive, bool wildcards)
      : Code(code), FCaseInsensitive(caseInsensitive), FWildcards(wildcards) {
    Kind = nkOperator;
    ResultType = etUnknown;
  }

  std::string GetName() const override { return OperatorName(Code); }
  std::string GetText() const override {
    return (Left ? Left->GetText() : std::string()) + OperatorText(Code) +
           (Right ? Right->GetText() : std::string());
  }
  void Evaluate(Variant& value, TgsExpType& type) override;

  int CompareText(const Variant& left, const Variant& right) const;

  uint8_t Code;

private:
  [[noreturn]] void Invalid(const char* what) const {
    throw ETirvaneExpression(gsmValueRequired, {what});
  }
  void EvaluateBoolean(const Variant& l, const Variant& r, Variant& value);
  void EvaluateNumber(const Variant& l, const Variant& r, Variant& value);
  void EvaluateText(const Variant& l, const Variant& r, Variant& value);

  bool FCaseInsensitive;
  bool FWildcards;
};

int TgsExpOperator::CompareText(const Variant& left, const Variant& right) const {
  bool leftEmpty = IsEmptyValue(left);
  bool rightEmpty = IsEmptyValue(right);
  if (leftEmpty || rightEmpty) return leftEmpty == rightEmpty ? 0 : (leftEmpty ? -1 : 1);
  std::string l = CutTrailing(VarToStr(left));
  std::string r = CutTrailing(VarToStr(right));
  if (FCaseInsensitive) {
    l = TirvUpperCase(l);
    r = TirvUpperCase(r);
  }
  if (FWildcards && !r.empty() && (r.front() == '*' || r.back() == '*'))
    return WildcardMatch(r, l) > 0 ? 0 : -1;
  return TirvCompareStr(l, r);
}

void TgsExpOperator::EvaluateBoolean(const Variant& l, const Variant& r, Variant& value) {
  switch (Code) {
    case opEq:
      value = l.AsBoolean() == r.AsBoolean();
      break;
    case opNe:
      value = l.AsBoolean() != r.AsBoolean();
      break;
    case opExact:
      value = l.AsBoolean() == r.AsBoolean();
      break;
    case opAnd:
      value = l.AsBoolean() && r.AsBoolean();
      break;
    case opOr:
      value = l.AsBoolean() || r.AsBoolean();
      break;
    case opNot:
      value = !r.AsBoolean();
      break;
    case opPlus:
    case opMinus:
    case opTimes:
    case opDivide:
    case opPower:
      Invalid("number");
    default:
      Invalid("assigned");
  }
}

void TgsExpOperator::EvaluateNumber(const Variant& l, const Variant& r, Variant& value) {
  switch (Code) {
    case opPlus:
      value = VarAsType(l + r, varDouble);
      return;
    case opMinus:
      value = VarAsType(l - r, varDouble);
      return;
    case opTimes:
      value = VarAsType(VarBinaryOp(l, r, opMultiply), varDouble);
      return;
    case opDivide:
      value = VarBinaryOp(l, r, ::opDivide);
      return;
    case opPower: {
      // x^n for the integer part n of the exponent: x^0 is 1 and x^-n is 1/x^n.
      double n = std::trunc(r.AsDouble());
      double x = l.AsDouble();
      if (n >= 0) {
        value = std::pow(x, n);
      } else {
        value = VarBinaryOp(Variant(1.0), Variant(std::pow(x, -n)), ::opDivide);
      }
      return;
    }
    case opExact:
      value = l.AsDouble() == r.AsDouble();
      return;
    case opIn:
    case opAnd:
    case opOr:
    case opNot:
      Invalid("assigned");
    default:
      break;
  }
  double d = l.AsDouble() - r.AsDouble();
  switch (Code) {
    case opEq:
      value = d == 0;
      break;
    case opNe:
      value = d != 0;
      break;
    case opGt:
      value = d > 0;
      break;
    case opLt:
      value = d < 0;
      break;
    case opGe:
      value = d >= 0;
      break;
    default:
      value = d <= 0;
      break;
  }
}

void TgsExpOperator::EvaluateText(const Variant& l, const Variant& r, Variant& value) {
  switch (Code) {
    case opEq:
      value = CompareText(l, r) == 0;
      return;
    case opNe:
      value = CompareText(l, r) != 0;
      return;
    case opGt:
      value = CompareText(l, r) > 0;
      return;
    case opLt:
      value = CompareText(l, r) < 0;
      return;
    case opGe:
      value = CompareText(l, r) >= 0;
      return;
    case opLe:
      value = CompareText(l, r) <= 0;
      return;
    case opIn:
      value = VarToStr(r).find(VarToStr(l)) != std::string::npos;
      return;
    case opExact:
      value = !VarIsNull(l) && !VarIsNull(r) && VarToStr(l) == VarToStr(r);
      return;
    case opPlus:
      value = VarToStr(l) + VarToStr(r);
      return;
    case opMinus: {
      // The left side's trailing blanks move behind the right side.
      std::string left = VarToStr(l);
      std::string right = VarToStr(r);
      std::string joined = TrimRight(left) + right;
      joined.append(left.size() + right.size() - joined.size(), ' ');
      value = joined;
      return;
    }
    default:
      Invalid("assigned");
  }
}

void TgsExpOperator::Evaluate(Variant& value, TgsExpType& type) {
  if ((!Left && Code != opNot) || !Right) throw ETirvaneExpression(gsmTargetMissing, {GetName()});
  Variant r;
  TgsExpType rightType = etUnknown;
  Right->Evaluate(r, rightType);
  Variant l;
  TgsExpType leftType = etUnknown;
  if (Code != opNot) {
    Left->Evaluate(l, leftType);
    if (leftType != rightType && !(IsNumericType(leftType) && IsNumericType(rightType)))
      throw ETirvaneExpression(gsmSidesMismatch, {});
  }
  ResultType = rightType;
  value = Null();
  if (rightType == etBoolean) {
    EvaluateBoolean(l, r, value);
  } else if (IsNumericType(rightType)) {
    EvaluateNumber(l, r, value);
  } else if (rightType == etText) {
    EvaluateText(l, r, value);
  }
  switch (Code) {
    case opPlus:
    case opMinus:
    case opTimes:
    case opDivide:
    case opPower:
      break;
    default:
      ResultType = etBoolean;
  }
  type = ResultType;
}

class TgsExpFieldvar : public TgsExpBaseObject {
public:
  explicit TgsExpFieldvar(TgsUserDefFieldVar* var) : FVar(var) {
    Kind = nkFieldVar;
    Length = var->Length();
    Decimals = var->Decimals();
  }
  std::string GetName() const override { return FVar->GetName(); }
  int OwnerId() const override { return FVar->OwnerId(); }
  std::string GetText() const override { return GetName(); }
  void NamesOfOwner(int id, std::string& names) const override {
    if (FVar->OwnerId() == id) names += GetName() + ";";
  }
  void Evaluate(Variant& value, TgsExpType& type) override {
    FVar->Evaluate(value, type);
    ResultType = type;
  }
  void EvaluateTo(TgsVariant& target, TgsExpType& type) override {
    FVar->EvaluateTo(target, type);
    ResultType = type;
  }

private:
  TgsUserDefFieldVar* FVar;
};

class TgsExpTextLit : public TgsExpBaseObject {
public:
  explicit TgsExpTextLit(std::string text) : FText(std::move(text)) {
    Kind = nkTextLit;
    ResultType = etText;
    Length = int(FText.size());
  }
  std::string GetName() const override {
    // Literals have no escape: pick delimiters the text does not contain.
    if (FText.find('"') == std::string::npos) return "\"" + FText + "\"";
    if (FText.find('\'') == std::string::npos) return "'" + FText + "'";
    return "[" + FText + "]";
  }
  void Evaluate(Variant& value, TgsExpType& type) override {
    value = FText;
    type = etText;
  }

private:
  std::string FText;
};

class TgsExpNumLit : public TgsExpBaseObject {
public:
  explicit TgsExpNumLit(const std::string& text) : FValue(LiteralValue(text)) {
    Kind = nkNumLit;
    ResultType = etNumber;
    Length = int(text.size());
    size_t dot = text.find('.');
    Decimals = dot == std::string::npos ? 0 : int(text.size() - dot - 1);
  }
  std::string GetName() const override {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%20.*f", std::min(Decimals, 300), FValue);
    return std::string(SkipBlanks(buffer));
  }
  void Evaluate(Variant& value, TgsExpType& type) override {
    value = FValue;
    type = etNumber;
  }

private:
  double FValue;
};

class TgsExpDateLit : public TgsExpBaseObject {
public:
  explicit TgsExpDateLit(int day) : FDay(day) {
    Kind = nkDateLit;
    ResultType = etDate;
  }
  std::string GetName() const override { return "{" + DBFDate().DayToDisplay(FDay) + "}"; }
  void Evaluate(Variant& value, TgsExpType& type) override {
    value = double(FDay);
    type = etDate;
  }

private:
  int FDay;
};

class TgsExpBlnLit : public TgsExpBaseObject {
public:
  explicit TgsExpBlnLit(bool value) : FValue(value) {
    Kind = nkBlnLit;
    ResultType = etBoolean;
  }
  std::string GetName() const override { return FValue ? ".T." : ".F."; }
  void Evaluate(Variant& value, TgsExpType& type) override {
    value = FValue;
    type = etBoolean;
  }

private:
  bool FValue;
};

class TgsSDVTrue : public TgsUserDefFieldVar {
public:
  TgsSDVTrue() : TgsUserDefFieldVar("TRUE") {}
  void Evaluate(Variant& value, TgsExpType& type) override {
    value = true;
    type = etBoolean;
  }
};

class TgsSDVFalse : public TgsUserDefFieldVar {
public:
  TgsSDVFalse() : TgsUserDefFieldVar("FALSE") {}
  void Evaluate(Variant& value, TgsExpType& type) override {
    value = false;
    type = etBoolean;
  }
};

class TgsSDVPi : public TgsUserDefFieldVar {
public:
  TgsSDVPi() : TgsUserDefFieldVar("PI") {}
  void Evaluate(Variant& value, TgsExpType& type) override {
    value = 3.1415926535897932385;
    type = etNumber;
  }
};

std::unique_ptr<TgsFieldVarReg>& SharedFieldVars() {
  static std::unique_ptr<TgsFieldVarReg> registry;
  return registry;
}

std::unique_ptr<TgsFunctionReg>& SharedFunctions() {
  static std::unique_ptr<TgsFunctionReg> registry;
  return registry;
}

// An expression's value as a key value; a null value leaves target alone.
void StoreKeyValue(const Variant& value, TgsExpType& type, TgsVariant& target) {
  if (VarIsNull(value)) return;
  switch (type) {
    case etText:
      target.SetString(VarToStr(value));
      break;
    case etNumber:
    case etDateTime:
      target.SetFloat(value.AsDouble());
      break;
    case etDate: {
      // The missing date and anything outside a day number store as no date.
      double day = value.AsDouble();
      target.SetDate(day > 0 && day < 1e8 ? int32_t(day) : 0);
      break;
    }
    case etBoolean:
      target.SetBoolean(value.AsBoolean());
      break;
    default:
      type = etUnknown;
      break;
  }
}

template <typename Items>
auto LowerBound(Items& items, std::string_view name) {
  return std::lower_bound(items.begin(), items.end(), name,
                          [](const auto& item, std::string_view n) { return item.first < n; });
}

}  // namespace

std::string ExpTypeName(int type) {
  static const char* const kNames[] = {"Unknown", "Empty",   "Any",    "Text",
                                       "Number",  "Integer", "Date",   "DateTime",
                                       "Boolean", "Memo",    "Pointer"};
  return type >= 0 && type <= etPointer ? kNames[type] : "Invalid Value";
}

bool IsNumericType(int type) { return type >= etNumber && type <= etDateTime; }

std::string TgsUserDefFieldVar::GetName() const { return FNameList.substr(0, FNameList.find(';')); }

void TgsUserDefFieldVar::Evaluate(Variant& value, TgsExpType& type) {
  value = Null();
  type = etEmpty;
}

void TgsUserDefFieldVar::EvaluateTo(TgsVariant& target, TgsExpType& type) {
  Variant value;
  Evaluate(value, type);
  StoreKeyValue(value, type, target);
}

void TgsUserDefFunction::Evaluate(TgsExpFunction&, Variant& value, TgsExpType& type) {
  value = Null();
  type = etEmpty;
}

bool TgsFunctionReg::Register(std::unique_ptr<TgsUserDefFunction> function) {
  std::string name = TirvUpperCase(function->GetName());
  auto at = LowerBound(FItems, name);
  if (at != FItems.end() && at->first == name) return false;
  FItems.emplace(at, name, std::move(function));
  return true;
}

TgsUserDefFunction* TgsFunctionReg::Find(std::string_view name) const {
  auto at = LowerBound(FItems, name);
  return at != FItems.end() && at->first == name ? at->second.get() : nullptr;
}

TgsFieldVarReg::~TgsFieldVarReg() {
  for (auto& item : FItems)
    if (--item.second->FRegistrations < 1) delete item.second;
}

bool TgsFieldVarReg::Register(TgsUserDefFieldVar* value) {
  bool all = true;
  std::string list = TirvUpperCase(value->GetNameList());
  size_t from = 0;
  while (from <= list.size()) {
    size_t end = std::min(list.find(';', from), list.size());
    std::string name = list.substr(from, end - from);
    auto at = LowerBound(FItems, name);
    if (at != FItems.end() && at->first == name) {
      all = false;
    } else {
      FItems.emplace(at, name, value);
      ++value->FRegistrations;
    }
    from = end + 1;
  }
  if (value->FRegistrations == 0) delete value;
  return all;
}

TgsUserDefFieldVar* TgsFieldVarReg::Find(std::string_view name) const {
  auto at = LowerBound(FItems, name);
  return at != FItems.end() && at->first == name ? at->second : nullptr;
}

TgsUserDefFunction* TgsExpUserLink::FindFunction(std::string_view name) {
  return FFunctions.Find(name);
}

TgsUserDefFieldVar* TgsExpUserLink::FindFieldVar(std::string_view name) {
  return FFieldVars.Find(name.substr(0, 10));
}

void TgsExpUserLink::UnknownFunction(std::string_view name) {
  throw ETirvaneExpression(gsmNoFunction, {std::string(name)});
}

TgsFunctionReg& GlobalFunctions() {
  if (!SharedFunctions()) throw Exception("The dBase library has not been started");
  return *SharedFunctions();
}

TgsFieldVarReg& GlobalFieldVars() {
  if (!SharedFieldVars()) throw Exception("The dBase library has not been started");
  return *SharedFieldVars();
}

void StartExpressions() {
  if (SharedFieldVars()) return;
  SharedFieldVars() = std::make_unique<TgsFieldVarReg>();
  SharedFunctions() = std::make_unique<TgsFunctionReg>();
  SharedFieldVars()->Register(new TgsSDVTrue);
  SharedFieldVars()->Register(new TgsSDVFalse);
  SharedFieldVars()->Register(new TgsSDVPi);
}

void EndExpressions() {
  SharedFunctions().reset();
  SharedFieldVars().reset();
}

std::string TgsExpBaseObject::GetText() const {
  return (Left ? Left->GetText() : std::string()) + GetName() +
         (Right ? Right->GetText() : std::string());
}

void TgsExpBaseObject::NamesOfOwner(int id, std::string& names) const {
  if (Left) Left->NamesOfOwner(id, names);
  if (Right) Right->NamesOfOwner(id, names);
}

void TgsExpBaseObject::Evaluate(Variant&, TgsExpType& type) { type = etUnknown; }

void TgsExpBaseObject::EvaluateTo(TgsVariant& target, TgsExpType& type) {
  Variant value;
  Evaluate(value, type);
  StoreKeyValue(value, type, target);
}

std::string TgsExpFunction::GetText() const {
  std::string text = GetName() + "(";
  for (size_t i = 0; i < FArgs.size(); ++i) {
    if (i > 0) text += ",";
    text += FArgs[i]->GetText();
  }
  return text + ")";
}

void TgsExpFunction::NamesOfOwner(int id, std::string& names) const {
  for (const auto& arg : FArgs) arg->NamesOfOwner(id, names);
}

void TgsExpFunction::Evaluate(Variant& value, TgsExpType& type) {
  FFunction->Evaluate(*this, value, type);
  ResultType = type;
}

void TgsExpFunction::ArgValue(size_t index, Variant& value, TgsExpType expected,
                              TgsExpType& actual) {
  actual = etEmpty;
  if (index < FArgs.size()) FArgs[index]->Evaluate(value, actual);
  if (expected == etAny || actual == expected) return;
  if (IsNumericType(actual) && IsNumericType(expected)) return;
  throw ETirvaneExpression(gsmArgumentNeeded, {ExpTypeName(expected), int(index + 1), GetName()});
}

int TgsExpFunction::ArgLength(size_t index) const {
  return index < FArgs.size() ? FArgs[index]->Length : 10;
}

bool TgsExpFunction::ArgNumberForm(size_t index, bool& isField, int& length,
                                   int& decimals) const {
  if (index >= FArgs.size()) return false;
  const TgsExpBaseObject& arg = *FArgs[index];
  isField = arg.Kind == nkFieldVar && arg.OwnerId() == gsOwnerTableField;
  length = arg.Length;
  decimals = arg.Decimals;
  return true;
}

TgsExpUserLink* TgsExpFunction::Link() const { return FHandler->Link(); }

size_t FindClosing(std::string_view text, size_t start, bool commasStop) {
  int depth = 0;
  char closer = 0;
  size_t i = start + 1;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (closer != 0) {
      if (c == closer) {
        closer = 0;
        --depth;
      }
      continue;
    }
    switch (c) {
      case '"':
      case '\'':
        closer = c;
        ++depth;
        break;
      case '[':
        closer = ']';
        ++depth;
        break;
      case '{':
        closer = '}';
        ++depth;
        break;
      case '(':
        ++depth;
        break;
      case ')':
        if (depth == 0) return i;
        --depth;
        break;
      case ',':
        if (commasStop && depth == 0) return i;
        break;
      default:
        break;
    }
  }
  return i;
}

TgsExpHandler::TgsExpHandler(TgsExpUserLink* link, std::string_view text) : FLink(link) {
  SetExpression(text);
}

void TgsExpHandler::SetExpression(std::string_view text) {
  FRoot.reset();
  FOperandCount = 0;
  FMaxLength = 0;
  FMaxDecimals = 0;
  FResultType = etUnknown;
  FNesting = 0;
  FText = std::string(TrimBlanks(text));
  if (!FText.empty()) FRoot = Parse(FText);
}

std::unique_ptr<TgsExpBaseObject> TgsExpHandler::Parse(std::string_view text) {
  if (++FNesting > gsMaxExpressionDepth) throw ETirvaneExpression(gsmCannotEvaluate, {});
  std::unique_ptr<TgsExpBaseObject> node = BuildTree(Tokenize(text));
  --FNesting;
  return node;
}

TgsUserDefFieldVar* TgsExpHandler::FindNamed(std::string_view name) const {
  if (TgsUserDefFieldVar* var = GlobalFieldVars().Find(name)) return var;
  return FLink ? FLink->FindFieldVar(name) : nullptr;
}

std::vector<TgsExpHandler::TToken> TgsExpHandler::Tokenize(std::string_view text) const {
  std::vector<TToken> tokens;
  std::string rest(TrimBlanks(text));
  auto syntaxError = [&]() { return ETirvaneExpression(gsmSyntaxError, {FText}); };
  auto emit = [&](uint8_t code, std::string payload, size_t consumed) {
    tokens.push_back({code, std::move(payload)});
    rest = std::string(SkipBlanks(std::string_view(rest).substr(consumed)));
  };
  bool operand = true;
  while (!rest.empty()) {
    if (operand) {
      // NOT: at the start it is an operator of its own; later it governs the whole rest.
      size_t notLength = 0;
      if (rest[0] == '!') {
        notLength = 1;
      } else {
        size_t from = rest[0] == '.' ? 1 : 0;
        size_t end = from;
        while (end < rest.size() && IsLetter(rest[end])) ++end;
        if (end < rest.size() && UpperCase(rest.substr(from, end - from)) == "NOT")
          notLength = from == 1 ? (rest[end] == '.' ? end + 1 : 0) : end;
      }
      if (notLength > 0) {
        std::string after(SkipBlanks(std::string_view(rest).substr(notLength)));
        bool grouped =
            !after.empty() && after[0] == '(' && FindClosing(after, 0, false) == after.size() - 1;
        emit(opNot, {}, notLength);
        if (tokens.size() > 1 && !grouped) rest = "(" + after + ")";
        if (rest.empty()) throw syntaxError();
      }
      char c = rest[0];
      if (c == '(') {
        // Brackets alone count here: a ")" inside a literal still closes the group.
        int depth = 0;
        size_t close = rest.size();
        for (size_t i = 0; i < rest.size(); ++i) {
          if (rest[i] == '(') ++depth;
          if (rest[i] == ')' && --depth == 0) {
            close = i;
            break;
          }
        }
        if (close >= rest.size()) throw ETirvaneExpression(gsmMissingParenthesis, {});
        emit(tkContainer, rest.substr(1, close - 1), close + 1);
      } else if (c == '.') {
        size_t close = rest.find('.', 1);
        if (close == std::string::npos) throw ETirvaneExpression(gsmMissingPeriod, {});
        std::string literal = UpperCase(rest.substr(0, close + 1));
        if (literal != ".T." && literal != ".F.") throw ETirvaneExpression(gsmExpectingLogical, {});
        emit(tkLogical, literal, close + 1);
      } else if (IsLetter(c) || c == '_') {
        size_t end = NameEnd(rest, 0);
        std::string first = rest.substr(0, end);
        std::string name = first;
        for (;;) {
          if (end < rest.size() && rest[end] == '(') {
            size_t close = FindClosing(rest, end, false);
            if (close >= rest.size()) throw ETirvaneExpression(gsmMissingParenthesis, {});
            emit(tkFunction, rest.substr(0, close + 1), close + 1);
            break;
          }
          TgsUserDefFieldVar* var = FindNamed(UpperCase(name));
          if (!var && rest.compare(end, 2, "->") == 0) rest.replace(end, 2, ".");
          bool dotFollows = end < rest.size() && rest[end] == '.';
          if (var && (!var->IsAlias() || !dotFollows)) {
            emit(tkFieldVar, name, end);
            break;
          }
          if (!dotFollows) throw ETirvaneExpression(gsmNoFunction, {first});
          size_t next = NameEnd(rest, end + 1);
          name = rest.substr(0, next);
          end = next;
        }
      } else if (c == '"' || c == '\'' || c == '[' || c == '{') {
        char closer = c == '[' ? ']' : c == '{' ? '}' : c;
        size_t close = rest.find(closer, 1);
        if (close == std::string::npos)
          throw ETirvaneExpression(gsmMissingLiteralEnd, {std::string(1, c)});
        emit(c == '{' ? tkDate : tkText, rest.substr(1, close - 1), close + 1);
      } else if (c == '+' || c == '-' || IsDigit(c)) {
        size_t end = 1;
        while (end < rest.size() && (IsDigit(rest[end]) || rest[end] == '.')) ++end;
        emit(tkNumber, rest.substr(0, end), end);
      } else {
        throw syntaxError();
      }
      operand = false;
      continue;
    }
    uint8_t code = 0;
    size_t length = 0;
    if (std::string_view("!#$*+-/<=>^").find(rest[0]) != std::string_view::npos) {
      length = 1;
      while (length < rest.size() &&
             std::string_view("*<=>").find(rest[length]) != std::string_view::npos)
        ++length;
      if (length < rest.size())
        for (const TOperatorForm& f : kSymbolForms)
          if (rest.compare(0, length, f.Form) == 0) code = f.Code;
    } else if (rest[0] == '.' || IsLetter(rest[0])) {
      length = 1;
      while (length < rest.size() && IsLetter(rest[length])) ++length;
      if (length < rest.size()) {
        if (rest[length] == '.') ++length;
        std::string word = UpperCase(rest.substr(0, length));
        if (word[0] == '.') word = word.size() > 2 ? word.substr(1, word.size() - 2) : "";
        for (const TOperatorForm& f : kWordForms)
          if (word == f.Form) code = f.Code;
      }
    }
    if (code == 0) throw syntaxError();
    emit(code, std::string(1, char(Precedence(code))), length);
    operand = true;
  }
  if (operand && !tokens.empty()) throw syntaxError();
  return tokens;
}

std::unique_ptr<TgsExpBaseObject> TgsExpHandler::MakeCall(const std::string& text) {
  size_t open = text.find('(');
  std::string name = UpperCase(text.substr(0, open));
  TgsUserDefFunction* function = GlobalFunctions().Find(name);
  if (!function && FLink) function = FLink->FindFunction(name);
  if (!function) {
    if (!FLink) throw ETirvaneExpression(gsmNoFunction, {name});
    FLink->UnknownFunction(name);
  }
  auto call = std::make_unique<TgsExpFunction>(function, this);
  size_t from = open;
  while (from < text.size()) {
    size_t end = FindClosing(text, from, true);
    std::string_view piece =
        TrimBlanks(std::string_view(text).substr(from + 1, std::min(end, text.size()) - from - 1));
    if (!piece.empty()) {
      std::unique_ptr<TgsExpBaseObject> arg = Parse(piece);
      if (arg) {
        call->Depth = std::max(call->Depth, arg->Depth + 1);
        call->FArgs.push_back(std::move(arg));
      }
    }
    if (end >= text.size() || text[end] == ')') break;
    from = end;
  }
  return call;
}

std::unique_ptr<TgsExpBaseObject> TgsExpHandler::MakeNode(const TToken& token) {
  std::unique_ptr<TgsExpBaseObject> node;
  switch (token.Code) {
    case tkContainer: {
      node = std::make_unique<TgsExpContainer>();
      node->Right = Parse(token.Payload);
      if (node->Right) {
        node->Depth = node->Right->Depth + 1;
        node->Length = node->Right->Length;
        node->Decimals = node->Right->Decimals;
      }
      return node;
    }
    case tkText:
      node = std::make_unique<TgsExpTextLit>(token.Payload);
      break;
    case tkDate: {
      int day = 0;
      try {
        day = DBFDate().TextToDay(token.Payload);
      } catch (const EConvertError&) {
        throw ETirvaneExpression(gsmSyntaxError, {FText});
      }
      node = std::make_unique<TgsExpDateLit>(day);
      break;
    }
    case tkNumber:
      node = std::make_unique<TgsExpNumLit>(token.Payload);
      FMaxLength = std::max(FMaxLength, node->Length);
      FMaxDecimals = std::max(FMaxDecimals, node->Decimals);
      break;
    case tkLogical:
      node = std::make_unique<TgsExpBlnLit>(token.Payload == ".T.");
      break;
    case tkFunction:
      node = MakeCall(token.Payload);
      break;
    case tkFieldVar: {
      if (!FLink) throw ETirvaneExpression(gsmFieldVarUnknown, {token.Payload});
      std::string name = UpperCase(token.Payload);
      TgsUserDefFieldVar* var = FindNamed(name);
      if (!var) throw ETirvaneExpression(gsmNoFunction, {name});
      node = std::make_unique<TgsExpFieldvar>(var);
      FMaxLength = std::max(FMaxLength, node->Length);
      break;
    }
    default:
      return std::make_unique<TgsExpOperator>(token.Code, CaseInsensitive, Wildcards);
  }
  ++FOperandCount;
  return node;
}

std::unique_ptr<TgsExpBaseObject> TgsExpHandler::BuildTree(const std::vector<TToken>& tokens) {
  if (tokens.empty()) return nullptr;
  std::vector<std::unique_ptr<TgsExpBaseObject>> list;
  for (const TToken& token : tokens) list.push_back(MakeNode(token));
  for (int level = 2; level <= 8; ++level) {
    for (size_t i = 0; i < list.size(); ++i) {
      auto* op = dynamic_cast<TgsExpOperator*>(list[i].get());
      if (!op || op->Kind != nkOperator || Precedence(op->Code) != level) continue;
      if (i + 1 < list.size()) {
        op->Right = std::move(list[i + 1]);
        list.erase(list.begin() + i + 1);
        op->Depth = std::max(op->Depth, op->Right->Depth + 1);
      }
      if (level != 6 && i > 0) {
        op->Left = std::move(list[i - 1]);
        list.erase(list.begin() + i - 1);
        op->Depth = std::max(op->Depth, op->Left->Depth + 1);
        --i;
      }
      op->Kind = nkCombined;
      op->Decimals = ResultDecimals(op->Code, op->Left.get(), op->Right.get());
      if (op->Depth > gsMaxExpressionDepth) throw ETirvaneExpression(gsmCannotEvaluate, {});
      i = size_t(-1);
    }
  }
  if (list.size() != 1) throw ETirvaneExpression(gsmCannotEvaluate, {});
  return std::move(list[0]);
}

void TgsExpHandler::Evaluate(Variant& value) {
  if (!FRoot) {
    FResultType = etUnknown;
    return;
  }
  TgsExpType type = etUnknown;
  FRoot->Evaluate(value, type);
  FResultType = type;
}

void TgsExpHandler::EvaluateTo(TgsVariant& target) {
  if (!FRoot) {
    target.SetString("");
    FResultType = etUnknown;
    return;
  }
  TgsExpType type = etUnknown;
  FRoot->EvaluateTo(target, type);
  FResultType = type;
}

std::string TgsExpHandler::ExpressionText() const {
  return FRoot ? FRoot->GetText() : std::string();
}

std::string TgsExpHandler::NamesOfOwner(int id) const {
  std::string names;
  if (FRoot) FRoot->NamesOfOwner(id, names);
  return names;
}
