// Building, typing and evaluating expression trees. The builder keeps a current node: an
// operand hangs below it, an operator climbs past every node that binds at least as tightly,
// so equal priorities associate to the left and a bracketed sub-tree is taken whole.
#include "script/qs_expressions.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "script/qs_classes.h"
#include "script/qs_ilparser.h"
#include "script/qs_script.h"
#include "script/qs_stack.h"
#include "script/qs_types.h"

namespace {

struct OperatorText {
  std::string_view Text;
  TqsOperatorCode Code;
};

constexpr OperatorText kOperators[] = {
    {"", qopNone},     {">", qopGreat},         {"<", qopLess},
    {"<=", qopLessEq}, {">=", qopGreatEq},      {"<>", qopNonEq},
    {"=", qopEq},      {"+", qopPlus},          {"STRCAT", qopPlus},
    {"-", qopMinus},   {"OR", qopOr},           {"XOR", qopXor},
    {"*", qopMul},     {"/", qopDivFloat},      {"DIV", qopDivInt},
    {"MOD", qopMod},   {"AND", qopAnd},         {"SHL", qopShl},
    {"SHR", qopShr},   {"(", qopLeftBracket},   {")", qopRightBracket},
    {"NOT", qopNot},   {"UNMINUS", qopUnMinus}, {"IN", qopIn},
    {"IS", qopIs},
};

bool IsComparison(TqsOperatorCode code) { return code >= qopGreat && code <= qopEq; }

// "+", "-" or "*" of a Double beside a Double or an Integer, the arithmetic of amounts and of
// sums of products, as the Variant rules make it but without going through them; none for other
// operands, and when the result is no finite number, which the rules decide on (an overflow
// raises).
std::optional<Variant> FloatResult(TqsOperatorCode code, const Variant& left,
                                   const Variant& right) {
  const TVarType leftType = left.Type(), rightType = right.Type();
  if (leftType == varDouble ? rightType != varDouble && rightType != varInteger
                            : leftType != varInteger || rightType != varDouble)
    return std::nullopt;
  const double a = left.AsDouble(), b = right.AsDouble();
  const double result = code == qopPlus ? a + b : code == qopMinus ? a - b : a * b;
  if (!std::isfinite(result)) return std::nullopt;
  return Variant(result);
}

// Which operators a left operand of this type allows.
bool OperatorAllowed(TqsVarType left, TqsOperatorCode code) {
  switch (left) {
    case fvtBool:
      return code == qopNonEq || code == qopEq || code == qopOr || code == qopXor ||
             code == qopAnd || code == qopNot;
    case fvtChar:
    case fvtString:
      return IsComparison(code) || code == qopPlus || code == qopIn;
    case fvtClass:
    case fvtArray:
      return code == qopNonEq || code == qopEq;
    default:
      return true;
  }
}

TqsVarType ConstantType(const Variant& value) {
  switch (value.Type()) {
    case varBoolean:
      return fvtBool;
    case varSingle:
    case varDouble:
    case varCurrency:
      return fvtFloat;
    case varString:
    case varOleStr:
      return fvtString;
    default:
      return fvtInt;
  }
}

// The parent's slot that holds child.
std::unique_ptr<TqsExpressionNode>& SlotOf(TqsExpressionNode& child) {
  TqsExpressionNode& parent = *child.Parent;
  return parent.Left.get() == &child ? parent.Left : parent.Right;
}

}  // namespace

// Whether node is read without running any code, which could assign a variable: a constant, a
// plain variable or parameter, or operators on such operands.
bool ReadsInPlace(const TqsExpressionNode& node) {
  const std::type_info& kind = typeid(node);
  if (kind == typeid(TqsOperandNode)) return true;
  if (kind == typeid(TqsDesignatorNode))
    return ReadsStoredValue(*static_cast<const TqsDesignatorNode&>(node).ItemToRead);
  if (kind != typeid(TqsOperatorNode)) return false;
  const auto& op = static_cast<const TqsOperatorNode&>(node);
  return op.Code != qopIn && op.Code != qopIs && op.Left && ReadsInPlace(*op.Left) &&
         (!op.Right || ReadsInPlace(*op.Right));
}

TqsExpressionNode::~TqsExpressionNode() {
  if (!Left && !Right) return;
  // A long chain of operators is a deep tree: its nodes are freed one after another, where
  // freeing each by its parent would go as deep on the stack.
  std::vector<std::unique_ptr<TqsExpressionNode>> pending;
  auto take = [&pending](TqsExpressionNode& node) {
    if (node.Left) pending.push_back(std::move(node.Left));
    if (node.Right) pending.push_back(std::move(node.Right));
  };
  take(*this);
  while (!pending.empty()) {
    std::unique_ptr<TqsExpressionNode> node = std::move(pending.back());
    pending.pop_back();
    take(*node);
  }
}

TqsOperandNode::TqsOperandNode(const Variant& value)
    : TqsExpressionNode(ConstantType(value)), Value(value) {}

TqsDesignatorNode::TqsDesignatorNode(std::unique_ptr<TqsDesignator> designator)
    : TqsOperandNode(designator->BaseType), Designator(std::move(designator)) {
  TypeText = Designator->TypeText;
  ItemToRead = Designator.get();
  if (Designator->Kind == TqsDesignatorKind::Variable)
    ItemToRead = Designator->Variable;
  else if (TqsArrayElement* element = Designator->ElementOfArray())
    ItemToRead = element;
  Call = Designator->Kind == TqsDesignatorKind::Call && !Designator->LateBuilder ? Designator.get()
                                                                                 : nullptr;
}

const Variant* TqsDesignatorNode::ValueInPlace() const {
  if (ExactlyA<TqsArrayElement>(ItemToRead))
    return static_cast<const TqsArrayElement*>(ItemToRead)->AnyElementInPlace();
  return ReadsStoredValue(*ItemToRead) ? StoredValueInPlace(ItemToRead) : nullptr;
}

bool TqsDesignatorNode::IsTrue() {
  const Variant* value = ValueInPlace();
  return value ? value->AsBoolean() : GetValue().AsBoolean();
}

TqsSetNode::TqsSetNode(std::unique_ptr<TqsSetExpression> set)
    : TqsOperandNode(fvtVariant), Set(std::move(set)) {}

TqsOperatorNode::TqsOperatorNode(TqsOperatorCode code, bool concatenates)
    : TqsExpressionNode(fvtVariant), Code(code), Concatenates(concatenates) {}

int TqsOperatorNode::Priority() const {
  switch (Code) {
    case qopNone:
      return 7;
    case qopLeftBracket:
      return 6;
    case qopRightBracket:
      return 5;
    case qopPlus:
    case qopMinus:
    case qopOr:
    case qopXor:
      return 3;
    case qopMul:
    case qopDivFloat:
    case qopDivInt:
    case qopMod:
    case qopAnd:
    case qopShl:
    case qopShr:
      return 2;
    case qopNot:
    case qopUnMinus:
      return 1;
    default:
      return 4;
  }
}

Variant TqsOperatorNode::Shift(const Variant& left, const Variant& right) const {
  if (VarIsNull(left) || VarIsNull(right)) return Null();
  int64_t value = left.AsInt64();
  int count = right.AsInteger();
  // A 32-bit value shifts as 32 bits, as the language's Integer does.
  if (value >= INT32_MIN && value <= INT32_MAX) {
    uint32_t bits = uint32_t(value);
    count &= 31;
    return Variant(int32_t(Code == qopShl ? bits << count : bits >> count));
  }
  uint64_t bits = uint64_t(value);
  count &= 63;
  return Variant(static_cast<long long>(Code == qopShl ? bits << count : bits >> count));
}

bool TqsOperatorNode::InValue(const Variant& value) const {
  if (auto* set = ExactlyA<TqsSetNode>(Right.get())) return set->Set->Contains(value);
  Variant elements = Right->GetValue();
  int low = VarArrayLowBound(elements), high = VarArrayHighBound(elements);
  for (int i = low; i <= high; ++i) {
    Variant current = elements.GetElement(i);
    if (value == current) return true;
    if (i + 2 <= high && VarIsNull(elements.GetElement(i + 1))) {
      if (value >= current && value <= elements.GetElement(i + 2)) return true;
      i += 2;
    }
  }
  return false;
}

bool TqsOperatorNode::IsInstance(const Variant& value) const {
  TObject* object = InstanceOfValue(value);
  auto* named = ExactlyA<TqsDesignatorNode>(Right.get());
  if (!object || !named || named->Designator->Count() == 0) return false;
  TqsDesignator& designator = *named->Designator;
  auto* entry = dynamic_cast<TqsClassVariable*>(designator.Element(designator.Count() - 1)->Entry);
  TClass objectClass = ClassOf(object);
  return entry && objectClass && objectClass->InheritsFrom(entry->HostClass);
}

TqsOperatorNode::TInPlace TqsOperatorNode::InPlaceOf(TqsExpressionNode& node) {
  const std::type_info& kind = typeid(node);
  if (kind == typeid(TqsOperandNode)) return {&static_cast<TqsOperandNode&>(node).Value, nullptr};
  if (kind != typeid(TqsDesignatorNode)) return {};
  TqsCustomVariable* read = static_cast<TqsDesignatorNode&>(node).ItemToRead;
  if (ReadsStoredValue(*read) || ExactlyA<TqsArrayElement>(read)) return {nullptr, read};
  return {};
}

// In the codes' order: none, the six comparisons, "+" and "-"; the rest zeros.
const TqsOperatorNode::TIntegerWay TqsOperatorNode::IntegerWays[qopIs + 1] = {
    {}, {4, 0}, {1, 0}, {1 | 2, 0}, {2 | 4, 0}, {1 | 4, 0}, {2, 0}, {0, 1}, {0, -1}};

void TqsOperatorNode::Prepare() {
  FMode = Left && Right && !BooleanOperands && Code != qopIn && Code != qopIs ? TMode::Binary
                                                                              : TMode::General;
  switch (Code) {
    case qopGreat:
      FApply = &ApplyCode<qopGreat>;
      break;
    case qopLess:
      FApply = &ApplyCode<qopLess>;
      break;
    case qopLessEq:
      FApply = &ApplyCode<qopLessEq>;
      break;
    case qopGreatEq:
      FApply = &ApplyCode<qopGreatEq>;
      break;
    case qopNonEq:
      FApply = &ApplyCode<qopNonEq>;
      break;
    case qopEq:
      FApply = &ApplyCode<qopEq>;
      break;
    case qopPlus:
      FApply = &ApplyCode<qopPlus>;
      break;
    case qopMinus:
      FApply = &ApplyCode<qopMinus>;
      break;
    case qopMul:
      FApply = &ApplyCode<qopMul>;
      break;
    case qopDivInt:
      FApply = &ApplyCode<qopDivInt>;
      break;
    case qopMod:
      FApply = &ApplyCode<qopMod>;
      break;
    default:
      FApply = &ApplyRules;
      break;
  }
  if (FMode != TMode::Binary) return;
  FLeftInPlace = InPlaceOf(*Left);
  FRightInPlace = InPlaceOf(*Right);
  auto isElement = [](const TInPlace& operand) {
    return operand.Stored && ExactlyA<TqsArrayElement>(operand.Stored);
  };
  FElementOperands = (isElement(FLeftInPlace) ? 1 : 0) | (isElement(FRightInPlace) ? 2 : 0);
  if (FElementOperands) FMode = TMode::Elements;
  auto* named = ExactlyA<TqsDesignatorNode>(Left.get());
  const bool character = named && named->Designator->Kind == TqsDesignatorKind::StringChar;
  if (character) FLeftWay = TLeftWay::Character;
  if (character && !FElementOperands && IntegerWays[Code].Outcomes) FMode = TMode::Character;
  // Both operands read without running code, at least one of them a host's text.
  auto hostText = [](TqsExpressionNode& node) {
    auto* operand = ExactlyA<TqsDesignatorNode>(&node);
    return operand && operand->Designator->MayReadTextInPlace();
  };
  auto readsInPlace = [&](TqsExpressionNode& node, const TInPlace& inPlace) {
    return hostText(node) || inPlace.Constant ||
           (inPlace.Stored && !ExactlyA<TqsArrayElement>(inPlace.Stored));
  };
  if (FMode == TMode::Binary && IntegerWays[Code].Outcomes &&
      (hostText(*Left) || hostText(*Right)) && readsInPlace(*Left, FLeftInPlace) &&
      readsInPlace(*Right, FRightInPlace)) {
    FMode = TMode::Texts;
    FLeftWay = TLeftWay::Text;
  }
}

bool TqsOperatorNode::IsTrue() {
  // Before the node is prepared, and in the general way, no operand is read in place.
  if (const unsigned outcomes = IntegerWays[Code].Outcomes) {
    // As in GetValue, the left operand only beside a right one that runs nothing.
    if (const Variant* right = InPlaceValue<true>(FRightInPlace, 2)) {
      const Variant* left = InPlaceValue<true>(FLeftInPlace, 1);
      if (left && left->Type() == varInteger && right->Type() == varInteger)
        return HasOutcome(outcomes, left->AsInteger(), right->AsInteger());
      if (!left && !FElementOperands)
        return FLeftWay == TLeftWay::Computed    ? ComputedLeftIsTrue(outcomes, *right)
               : FLeftWay == TLeftWay::Character ? CharacterIsTrue(outcomes, *right)
                                                 : TextsHold(outcomes);
    }
  }
  // A test made of "not", "and" and "or" over Booleans (not Used[i] and not Taken[j]) asks
  // its operands for their truth, without a Variant for each step's outcome.
  if (Code == qopNot && Left) return NotIsTrue();
  TqsStack::CheckRun();
  if (BooleanOperands && Code == qopAnd) return Left->IsTrue() && Right->IsTrue();
  if (BooleanOperands && Code == qopOr) return Left->IsTrue() || Right->IsTrue();
  return ValueIsTrue();
}

bool TqsOperatorNode::NotIsTrue() {
  if (auto* named = ExactlyA<TqsDesignatorNode>(Left.get()))
    if (const Variant* value = named->ValueInPlace(); value && value->Type() == varBoolean)
      return !value->AsBoolean();
  const Variant operand = Left->GetValue();
  if (operand.Type() == varBoolean) return !operand.AsBoolean();
  return VarNot(operand).AsBoolean();
}

bool TqsOperatorNode::CharacterIsTrue(unsigned outcomes, const Variant& right) {
  if (const std::string* text = right.StringText())
    if (const char* at = static_cast<TqsDesignatorNode&>(*Left).Designator->CharInPlace())
      return CharacterHasOutcome(outcomes, *at, *text);
  return ComputedLeftIsTrue(outcomes, right);
}

int TqsOperatorNode::TextOrder(std::string_view a, std::string_view b) {
  return AnsiCompareStr(a, b);
}

int TqsOperatorNode::CharacterOrder(char at, const std::string& text) {
  return TextOrder(std::string_view(&at, 1), text);
}

std::optional<std::string_view> TqsOperatorNode::TextOf(TqsExpressionNode& node,
                                                        const TInPlace& inPlace) {
  if (const Variant* value = inPlace.Value()) {
    if (const std::string* text = value->StringText()) return *text;
    return std::nullopt;
  }
  return static_cast<TqsDesignatorNode&>(node).Designator->TextInPlace();
}

bool TqsOperatorNode::TextsHold(unsigned outcomes) {
  const std::optional<std::string_view> left = TextOf(*Left, FLeftInPlace);
  if (!left) return ComputeBoth().AsBoolean();
  if (const std::optional<std::string_view> right = TextOf(*Right, FRightInPlace))
    return TextsHaveOutcome(outcomes, *left, *right);
  // The general read of the right operand may change what holds the left text.
  const Variant kept(*left);
  return FApply(*this, kept, ValueOf(*Right)).AsBoolean();
}

bool TqsOperatorNode::ComputedLeftIsTrue(unsigned outcomes, const Variant& right) {
  const Variant left = Left->GetValue();
  if (left.Type() == varInteger && right.Type() == varInteger)
    return HasOutcome(outcomes, left.AsInteger(), right.AsInteger());
  return FApply(*this, left, right).AsBoolean();
}

bool TqsOperatorNode::ValueIsTrue() {
  if (FMode == TMode::Texts) return TextsHold(IntegerWays[Code].Outcomes);
  return GetValue().AsBoolean();
}

Variant TqsOperatorNode::GetValue() {
  // The left operand is read in place only beside a right one that runs nothing, which could
  // change it before it is used. Both in place, the usual case of a variable and a constant,
  // goes straight to the operator, without the frame the other cases need.
  if (FMode == TMode::Binary) {
    const Variant* right = FRightInPlace.Value();
    if (!right) return ComputeBoth();
    if (const Variant* left = FLeftInPlace.Value()) {
      if (AddsIntegers(*left, *right)) return IntegerSum(*left, *right);
      return FApply(*this, *left, *right);
    }
  }
  return Compute();
}

Variant TqsOperatorNode::ComputeBoth() {
  TqsStack::CheckRun();
  Variant left = ValueOf(*Left);
  if (Code == qopPlus && left.Type() == varString)
    return AppendToOwn(std::move(left), ValueOf(*Right));
  const Variant right = ValueOf(*Right);
  if (AddsIntegers(left, right)) return IntegerSum(left, right);
  return FApply(*this, left, right);
}

Variant TqsOperatorNode::AppendToOwn(Variant&& left, const Variant& right) const {
  if (const std::string* piece = right.StringText())
    left.AppendText(*piece);
  else if (Concatenates)
    left.AppendText(VarToStr(right));
  else
    return FApply(*this, left, right);
  return std::move(left);
}

template <bool elements>
[[gnu::always_inline]] inline Variant TqsOperatorNode::ComputeInPlace() {
  const Variant* right = InPlaceValue<elements>(FRightInPlace, 2);
  if (!right) return ComputeBoth();
  if (const Variant* left = InPlaceValue<elements>(FLeftInPlace, 1))
    return FApply(*this, *left, *right);
  Variant left = ValueOf(*Left);
  if constexpr (elements) {
    // Found again: the left operand's code may have moved or removed the element.
    right = InPlaceValue<elements>(FRightInPlace, 2);
    if (!right) return FApply(*this, left, Right->GetValue());
  }
  if (Code == qopPlus && left.Type() == varString) return AppendToOwn(std::move(left), *right);
  if (AddsIntegers(left, *right)) return IntegerSum(left, *right);
  return FApply(*this, left, *right);
}

Variant TqsOperatorNode::Compute() {
  TqsStack::CheckRun();
  if (FMode == TMode::Unknown) Prepare();
  if (FMode == TMode::Binary) return ComputeInPlace<false>();
  if (FMode == TMode::Elements) return ComputeInPlace<true>();
  if (FMode == TMode::Character) return ComputeInPlace<false>();
  if (FMode == TMode::Texts) return TextsHold(IntegerWays[Code].Outcomes);
  Variant left = Left ? Left->GetValue() : Null();
  switch (Code) {
    case qopNone:
      return left;
    case qopNot:
      return VarNot(left);
    case qopUnMinus:
      return VarNegate(left);
    case qopAnd:
      if (BooleanOperands) return left.AsBoolean() ? Right->GetValue() : left;
      break;
    case qopOr:
      if (BooleanOperands) return left.AsBoolean() ? left : Right->GetValue();
      break;
    case qopIn:
      return InValue(left);
    case qopIs:
      return IsInstance(left);
    default:
      break;
  }
  if (Code == qopPlus && left.Type() == varString)
    return AppendToOwn(std::move(left), Right->GetValue());
  return FApply(*this, left, Right->GetValue());
}

// Two Integers, the common case of script arithmetic and conditions, and the other usual pairs
// below give what the Variant rules give without going through them.
template <TqsOperatorCode code>
Variant TqsOperatorNode::ApplyCode(const TqsOperatorNode& node, const Variant& left,
                                   const Variant& right) {
  if (left.Type() == varInteger && right.Type() == varInteger) {
    const int64_t a = left.AsInteger(), b = right.AsInteger();
    if constexpr (code == qopGreat) return a > b;
    if constexpr (code == qopLess) return a < b;
    if constexpr (code == qopLessEq) return a <= b;
    if constexpr (code == qopGreatEq) return a >= b;
    if constexpr (code == qopNonEq) return a != b;
    if constexpr (code == qopEq) return a == b;
    if constexpr (code == qopPlus) return IntegerResult(a + b);
    if constexpr (code == qopMinus) return IntegerResult(a - b);
    if constexpr (code == qopMul) return IntegerResult(a * b);
    // A zero divisor is left to the rules, which raise.
    if constexpr (code == qopDivInt)
      if (b) return IntegerResult(a / b);
    if constexpr (code == qopMod)
      if (b) return IntegerResult(a % b);
  }
  if constexpr (code == qopPlus || code == qopMinus || code == qopMul)
    if (const auto result = FloatResult(code, left, right)) return *result;
  // Two Strings are equal by the rules' comparison exactly when their bytes are, so equality
  // needs no collation (a character against a space, a line against the one before).
  if constexpr (code == qopEq || code == qopNonEq)
    if (const std::string* a = left.StringText())
      if (const std::string* b = right.StringText()) return (*a == *b) == (code == qopEq);
  return node.Apply(left, right);
}

Variant TqsOperatorNode::ApplyRules(const TqsOperatorNode& node, const Variant& left,
                                    const Variant& right) {
  return node.Apply(left, right);
}

Variant TqsOperatorNode::Apply(const Variant& left, const Variant& right) const {
  switch (Code) {
    case qopGreat:
      return left > right;
    case qopLess:
      return left < right;
    case qopLessEq:
      return left <= right;
    case qopGreatEq:
      return left >= right;
    case qopNonEq:
      return left != right;
    case qopEq:
      return left == right;
    case qopPlus:
      return PlusValue(left, right, Concatenates);
    case qopMinus:
      return left - right;
    case qopAnd:
      return VarBinaryOp(left, right, opAnd);
    case qopOr:
      return VarBinaryOp(left, right, opOr);
    case qopXor:
      return VarBinaryOp(left, right, opXor);
    case qopMul:
      return left * right;
    case qopDivFloat:
      return left / right;
    case qopDivInt:
      return VarBinaryOp(left, right, opIntDivide);
    case qopMod:
      return VarBinaryOp(left, right, opModulus);
    default:
      return Shift(left, right);
  }
}

Variant PlusValue(const Variant& left, const Variant& right, bool concatenates) {
  if (concatenates && left.Type() == varString) {
    const std::string& text = *left.StringText();
    const std::string piece = VarToStr(right);
    VarCheckJoinedLength(text.size(), piece.size());
    return text + piece;
  }
  if (const auto sum = FloatResult(qopPlus, left, right)) return *sum;
  return left + right;
}

// ---- Building ----

TqsExpression::TqsExpression(TqsScript& script)
    : TqsCustomVariable("", "", fvtVariant),
      Script(script),
      FRoot(std::make_unique<TqsOperatorNode>(qopNone, false)),
      FCurrent(FRoot.get()) {}

void TqsExpression::AddNode(std::unique_ptr<TqsExpressionNode> node) {
  node->SourcePosition = CurrentPosition;
  node->Parent = FCurrent;
  TqsExpressionNode* added = node.get();
  (FCurrent->Left ? FCurrent->Right : FCurrent->Left) = std::move(node);
  FCurrent = added;
}

void TqsExpression::PushConstant(const Variant& value) {
  AddNode(std::make_unique<TqsOperandNode>(value));
}

void TqsExpression::PushDesignator(std::unique_ptr<TqsDesignator> designator) {
  AddNode(std::make_unique<TqsDesignatorNode>(std::move(designator)));
}

void TqsExpression::PushSet(std::unique_ptr<TqsSetExpression> set) {
  AddNode(std::make_unique<TqsSetNode>(std::move(set)));
}

void TqsExpression::PushOperator(std::string_view text) {
  const OperatorText* found = nullptr;
  for (const OperatorText& op : kOperators)
    if (op.Code != qopNone && op.Text.size() == text.size() && SameText(text, op.Text)) found = &op;
  if (!found) throw Exception(Format("Unknown operator '%s'", {std::string(text)}));
  auto node = std::make_unique<TqsOperatorNode>(found->Code, SameText(text, "STRCAT"));
  switch (found->Code) {
    case qopLeftBracket:
    case qopNot:
    case qopUnMinus:
      AddNode(std::move(node));
      break;
    case qopRightBracket:
      CloseBracket();
      break;
    default:
      AddBinary(std::move(node));
      break;
  }
}

void TqsExpression::CloseBracket() {
  TqsExpressionNode* bracket = FCurrent;
  while (bracket->Parent && 5 >= bracket->Priority()) bracket = bracket->Parent;
  auto* op = ExactlyA<TqsOperatorNode>(bracket);
  if (!op || op->Code != qopLeftBracket) return;
  TqsExpressionNode* parent = bracket->Parent;
  std::unique_ptr<TqsExpressionNode> inner = std::move(bracket->Left);
  FCurrent = inner ? inner.get() : parent;
  if (inner) inner->Parent = parent;
  SlotOf(*bracket) = std::move(inner);
}

void TqsExpression::AddBinary(std::unique_ptr<TqsExpressionNode> node) {
  auto* current = ExactlyA<TqsOperatorNode>(FCurrent);
  if (FCurrent == FRoot.get() || (current && current->Code == qopLeftBracket)) {
    AddNode(std::move(node));
    return;
  }
  node->SourcePosition = CurrentPosition;
  TqsExpressionNode* passed = FCurrent;
  TqsExpressionNode* at = passed->Parent;
  while (at->Parent && node->Priority() >= at->Priority()) {
    passed = at;
    at = at->Parent;
  }
  std::unique_ptr<TqsExpressionNode>& slot = SlotOf(*passed);
  std::unique_ptr<TqsExpressionNode> subtree = std::move(slot);
  subtree->Parent = node.get();
  node->Parent = at;
  node->Left = std::move(subtree);
  FCurrent = node.get();
  slot = std::move(node);
}

// ---- Typing ----

bool TqsExpression::TypeNode(TqsExpressionNode& node, std::string& errorPosition) {
  auto* op = ExactlyA<TqsOperatorNode>(&node);
  if (!op) return true;
  TqsStack::CheckNesting();
  bool fits = true;
  if (op->Left) fits = TypeNode(*op->Left, errorPosition) && fits;
  if (op->Right) fits = TypeNode(*op->Right, errorPosition) && fits;
  TqsVarType left = op->Left ? op->Left->BaseType : fvtVariant;
  TqsVarType right = op->Right ? op->Right->BaseType : fvtVariant;
  std::string leftName = op->Left ? op->Left->TypeText : std::string();
  std::string rightName = op->Right ? op->Right->TypeText : std::string();
  op->BooleanOperands = left == fvtBool && right == fvtBool;
  bool accepted = (op->Code == qopIs && left == fvtClass && right == fvtClass) ||
                  (TypesCompatible({left, leftName}, {right, rightName}, Script) &&
                   OperatorAllowed(left, op->Code));
  if (!accepted) {
    // Parents of a rejected node check against a Variant, so only the first fault is told.
    op->BaseType = fvtVariant;
    op->TypeText.clear();
    if (errorPosition.empty()) errorPosition = op->SourcePosition;
    return false;
  }
  op->BaseType = left;
  op->TypeText = leftName;
  const bool wholeLeft = left == fvtInt || left == fvtInt64;
  const bool wholeRight = right == fvtInt || right == fvtInt64;
  if ((wholeLeft && right == fvtFloat) || (left == fvtFloat && wholeRight) ||
      (op->Code == qopDivFloat && wholeLeft && wholeRight))
    op->BaseType = fvtFloat;
  else if (wholeLeft && wholeRight && (left == fvtInt64 || right == fvtInt64))
    op->BaseType = fvtInt64;
  if (IsComparison(op->Code) || op->Code == qopIn || op->Code == qopIs) op->BaseType = fvtBool;
  return fits;
}

std::string TqsExpression::Complete() {
  std::unique_ptr<TqsExpressionNode> top = std::move(FRoot->Left);
  FRoot = top ? std::move(top) : std::make_unique<TqsOperandNode>(Null());
  FRoot->Parent = nullptr;
  FCurrent = FRoot.get();
  std::vector<std::pair<const TqsExpressionNode*, int>> pending{{FRoot.get(), 1}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    if (depth > MaxDepth) throw Exception(qsNestingTooDeep);
    if (node->Left) pending.emplace_back(node->Left.get(), depth + 1);
    if (node->Right) pending.emplace_back(node->Right.get(), depth + 1);
  }
  std::string errorPosition;
  TypeNode(*FRoot, errorPosition);
  BaseType = FRoot->BaseType;
  TypeText = FRoot->TypeText;
  auto* named = ExactlyA<TqsDesignatorNode>(FRoot.get());
  ReadOnly = !named || named->Designator->ReadOnly;
  return errorPosition;
}

// ---- Running ----

Variant TqsExpression::GetValue() { return FRoot->GetValue(); }

void TqsExpression::SetValue(const Variant& value) {
  if (ReadOnly) return;
  if (auto* named = ExactlyA<TqsDesignatorNode>(FRoot.get())) named->ItemToRead->SetValue(value);
}

TqsCustomVariable* TqsExpression::SoleOperand() const {
  if (auto* named = ExactlyA<TqsDesignatorNode>(FRoot.get())) return named->ItemToRead;
  if (dynamic_cast<TqsOperandNode*>(FRoot.get())) return FRoot.get();
  return nullptr;
}

char TqsExpression::FoldIntoAssignment(const TqsDesignator& target) {
  auto* op = ExactlyA<TqsOperatorNode>(FRoot.get());
  if (target.Kind != TqsDesignatorKind::Variable || !op) return ' ';
  char symbol = op->Code == qopPlus       ? '+'
                : op->Code == qopMinus    ? '-'
                : op->Code == qopMul      ? '*'
                : op->Code == qopDivFloat ? '/'
                                          : ' ';
  if (symbol == ' ') return ' ';
  auto isTarget = [&target](const std::unique_ptr<TqsExpressionNode>& node) {
    auto* named = ExactlyA<TqsDesignatorNode>(node.get());
    return named && named->Designator->Kind == TqsDesignatorKind::Variable &&
           named->Designator->Variable == target.Variable;
  };
  std::unique_ptr<TqsExpressionNode> kept;
  if (isTarget(op->Left)) {
    if (symbol == '+') Appended = {{op->Right.get(), op->Concatenates}};
    kept = std::move(op->Right);
  } else if (isTarget(op->Right) && (symbol == '+' || symbol == '*') &&
             target.Variable->BaseType != fvtString && target.Variable->BaseType != fvtVariant) {
    kept = std::move(op->Left);
  } else if (symbol == '+') {
    // A chain of "+" down the left side, from the root to x.
    std::vector<TqsOperatorNode*> chain{op};
    while (auto* left = ExactlyA<TqsOperatorNode>(chain.back()->Left.get())) {
      if (left->Code != qopPlus) return ' ';
      chain.push_back(left);
    }
    if (!isTarget(chain.back()->Left)) return ' ';
    for (auto node = chain.rbegin(); node != chain.rend(); ++node)
      Appended.push_back({(*node)->Right.get(), (*node)->Concatenates});
    return '+';
  } else {
    return ' ';
  }
  kept->Parent = nullptr;
  FRoot = std::move(kept);
  FCurrent = FRoot.get();
  return symbol;
}
