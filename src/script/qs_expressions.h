// The compiled form of every expression: a binary tree built operand by operand and operator
// by operator in source order, typed once by the engine's type rules and evaluated by the
// Variant rules as often as its statement runs. Reading source is the front end's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/rtl/Variant.h"
#include "script/qs_designators.h"
#include "script/qs_entries.h"

class TqsScript;

// What the Variant rules make of an integer result of two Integers: 32 bits never overflow 64,
// and a result beyond 32 bits is an Int64.
inline Variant IntegerResult(int64_t result) {
  if (result >= INT32_MIN && result <= INT32_MAX) return Variant(int32_t(result));
  return Variant(static_cast<long long>(result));
}

// "+" by the Variant rules, or joining the texts when it is "STRCAT" and the left value is a
// string.
Variant PlusValue(const Variant& left, const Variant& right, bool concatenates);

// The operators in the numbering the builder and the grammars share. "STRCAT" is opPlus
// with text concatenation when the left value is a string.
enum TqsOperatorCode {
  qopNone,
  qopGreat,
  qopLess,
  qopLessEq,
  qopGreatEq,
  qopNonEq,
  qopEq,
  qopPlus,
  qopMinus,
  qopOr,
  qopXor,
  qopMul,
  qopDivFloat,
  qopDivInt,
  qopMod,
  qopAnd,
  qopShl,
  qopShr,
  qopLeftBracket,
  qopRightBracket,
  qopNot,
  qopUnMinus,
  qopIn,
  qopIs
};

// A node owns its two children. A smaller priority binds tighter; operands have 0.
class TqsExpressionNode : public TqsCustomVariable {
public:
  explicit TqsExpressionNode(TqsVarType type) : TqsCustomVariable("", "", type) {}
  ~TqsExpressionNode() override;
  virtual int Priority() const = 0;
  // The value as a statement's condition: what AsBoolean makes of GetValue.
  virtual bool IsTrue() { return GetValue().AsBoolean(); }

  std::unique_ptr<TqsExpressionNode> Left;
  std::unique_ptr<TqsExpressionNode> Right;
  TqsExpressionNode* Parent = nullptr;
};

// A constant: Boolean fvtBool, floats and currency fvtFloat, strings fvtString, anything else
// fvtInt.
class TqsOperandNode : public TqsExpressionNode {
public:
  explicit TqsOperandNode(const Variant& value);
  int Priority() const override { return 0; }
  Variant GetValue() override { return Value; }

  Variant Value;

protected:
  explicit TqsOperandNode(TqsVarType type) : TqsExpressionNode(type) {}
};

// Reads its designator, or the variable of a variable designator directly; a routine's call,
// the usual operand that is no variable, is made without going through the designator's read.
// Arguments nested in arguments too deep for the stack left raise EStackOverflow (the designator
// tests where it reads its arguments).
class TqsDesignatorNode final : public TqsOperandNode {
public:
  explicit TqsDesignatorNode(std::unique_ptr<TqsDesignator> designator);
  Variant GetValue() override { return Call ? Call->CallRoutine() : ItemToRead->GetValue(); }
  // A condition that is a plain variable or an array element read in place (if Flags[i] then)
  // is told from where its value lies, without a Variant made for it.
  bool IsTrue() override;
  // The value of such a variable or element where it lies; none for anything else, or when it
  // cannot be read in place.
  const Variant* ValueInPlace() const;

  std::unique_ptr<TqsDesignator> Designator;
  TqsCustomVariable* ItemToRead;
  // The designator when it is a routine's call (which has no late builder, so it stays one).
  TqsDesignator* Call;
};

// The value of an operand or expression; a routine's call, the usual operand that runs code
// (Fib(n - 1) + Fib(n - 2)), is made without the hop through its node.
inline Variant ValueOf(TqsCustomVariable& item) {
  if (&typeid(item) == &typeid(TqsDesignatorNode))
    if (TqsDesignator* call = static_cast<TqsDesignatorNode&>(item).Call)
      return call->CallRoutine();
  return item.GetValue();
}

class TqsSetNode final : public TqsOperandNode {
public:
  explicit TqsSetNode(std::unique_ptr<TqsSetExpression> set);
  Variant GetValue() override { return Set->GetValue(); }

  std::unique_ptr<TqsSetExpression> Set;
};

class TqsOperatorNode final : public TqsExpressionNode {
public:
  TqsOperatorNode(TqsOperatorCode code, bool concatenates);
  int Priority() const override;
  Variant GetValue() override;
  // A comparison of two Integers read in place is decided without a Variant for its outcome
  // and without the call that applies the operator, the one indirect call a condition would
  // share with the operators in the branches it chooses between.
  bool IsTrue() override;
  // A comparison of two Integers read in place (n < 2, j <= Count) decided without a call into
  // outcome; false, with outcome untouched, for any other node or operands, and before the
  // node's first run.
  bool IntegerOutcomeInPlace(bool& outcome) const {
    const unsigned outcomes = IntegerWays[Code].Outcomes;
    if (!outcomes || FMode != TMode::Binary) return false;
    const Variant* right = FRightInPlace.Value();
    const Variant* left = FLeftInPlace.Value();
    if (!left || !right || left->Type() != varInteger || right->Type() != varInteger) return false;
    outcome = HasOutcome(outcomes, left->AsInteger(), right->AsInteger());
    return true;
  }

  // For a comparison, the outcomes of comparing two Integers it is true for (1 less, 2 equal,
  // 4 greater); 0 for any other operator.
  static unsigned IntegerOutcomes(TqsOperatorCode code) { return IntegerWays[code].Outcomes; }
  // Whether two Integers compared give an outcome among outcomes, found without a branch: which
  // way a comparison goes in a recursion or a sort is no pattern a predictor learns.
  static bool HasOutcome(unsigned outcomes, int32_t a, int32_t b) {
    return (outcomes >> (int(a >= b) + int(a > b))) & 1;
  }
  // Whether two texts compared give an outcome among outcomes, by the rules' comparison of two
  // Strings: equality by the bytes, order by the collation.
  static bool TextsHaveOutcome(unsigned outcomes, std::string_view a, std::string_view b) {
    if (outcomes == 2 || outcomes == (1 | 4)) return (outcomes == 2) == (a == b);
    return HasOutcome(outcomes, TextOrder(a, b), 0);
  }
  // The same of a character and a text, told without making a text of the character: a scan
  // tests every character.
  static bool CharacterHasOutcome(unsigned outcomes, char at, const std::string& text) {
    if (outcomes == 2 || outcomes == (1 | 4))
      return (outcomes == 2) == (text.size() == 1 && text[0] == at);
    return HasOutcome(outcomes, CharacterOrder(at, text), 0);
  }

  TqsOperatorCode Code;
  // "STRCAT": joins texts when the left value is a string.
  bool Concatenates;
  // Both operands are Boolean: "and" and "or" evaluate the right one only when needed.
  bool BooleanOperands = false;

private:
  // How an operand is read when its value needs no code run: a constant in place, a plain
  // variable or parameter that reads back what it stores (unless it has a read hook), or an
  // array element whose index is such a variable (told by the node's FElementOperands).
  struct TInPlace {
    const Variant* Constant = nullptr;
    TqsCustomVariable* Stored = nullptr;
    const Variant* Value() const { return Constant ? Constant : StoredValueInPlace(Stored); }
    const Variant* ElementValue() const {
      return static_cast<const TqsArrayElement*>(Stored)->ElementInPlace();
    }
  };
  // Worked out on the first run; the children and what they read are fixed by then. Binary:
  // both operands are read and the operator applied, nothing else; Elements the same with an
  // array element among the operands read in place, which the plain operands' way does not
  // pay for; Character the Binary way of a comparison of a text variable's character (text[i] =
  // ' ', a scan's test), which a condition tells first; Texts a comparison with a host's text
  // read where it lies (list[i] <> list[i - 1]), the other operand another or read in place.
  enum class TMode : unsigned char { Unknown, Binary, Elements, Character, Texts, General };
  void Prepare();
  // IsTrue of any other operator or operands, out of line so that a comparison's way has no
  // frame for a Variant.
  [[gnu::noinline]] bool ValueIsTrue();
  // IsTrue of "not": a Boolean operand's opposite, anything else by the rules.
  [[gnu::noinline]] bool NotIsTrue();
  // IsTrue of a comparison whose right operand is read in place and whose left one runs code
  // (i mod 1000 = 0), as ComputeInPlace reads them.
  [[gnu::noinline]] bool ComputedLeftIsTrue(unsigned outcomes, const Variant& right);
  // The same when the left operand is a text variable's character (text[i] = ' ', the test of a
  // scan): beside a text it is compared where both lie, without a Variant or a frame for one.
  [[gnu::noinline]] bool CharacterIsTrue(unsigned outcomes, const Variant& right);
  // The collation's order of two texts: below 0, 0 or above 0.
  static int TextOrder(std::string_view a, std::string_view b);
  // The same of a character and a text; the character is passed as it is, so that a scan's test
  // keeps it in a register.
  static int CharacterOrder(char at, const std::string& text);
  // Whether a comparison in the Texts way holds: both texts compared where they lie when both
  // operands give one, otherwise by the rules, each operand read once.
  [[gnu::noinline]] bool TextsHold(unsigned outcomes);
  // An operand's text where it lies: a host's text the designator reads in place, or a String
  // read in place; none otherwise, with nothing read.
  static std::optional<std::string_view> TextOf(TqsExpressionNode& node, const TInPlace& inPlace);
  // GetValue but for two operands read in place; prepares the node on its first run.
  Variant Compute();
  // An operand read in place (element: 1 the left, 2 the right), as an array element when
  // elements is set and FElementOperands says it is one; null when it cannot be read in place.
  template <bool elements>
  const Variant* InPlaceValue(const TInPlace& operand, unsigned char element) const {
    return elements && (FElementOperands & element) ? operand.ElementValue() : operand.Value();
  }
  // A binary operator's operands, each read in place when it can be, array elements too when
  // elements is set.
  template <bool elements>
  Variant ComputeInPlace();
  // A binary operator's two operands read by running them, left first.
  Variant ComputeBoth();
  static TInPlace InPlaceOf(TqsExpressionNode& node);
  // The operator by the Variant rules, and the same for this node's code with two Integers
  // computed directly (chosen once, so a run does not go through the codes).
  Variant Apply(const Variant& left, const Variant& right) const;
  // "+" on a left String value made for this run: a right text is appended to it instead of
  // making a third; anything else goes by the rules.
  Variant AppendToOwn(Variant&& left, const Variant& right) const;
  template <TqsOperatorCode code>
  static Variant ApplyCode(const TqsOperatorNode& node, const Variant& left, const Variant& right);
  static Variant ApplyRules(const TqsOperatorNode& node, const Variant& left, const Variant& right);
  Variant Shift(const Variant& left, const Variant& right) const;

  TMode FMode = TMode::Unknown;
  // Which operands read in place are array elements: 1 the left, 2 the right.
  unsigned char FElementOperands = 0;
  // How a left operand that is not read in place is told beside a right one that is: by running
  // it, as a string variable's character (text[i]) read where the text lies, or as a host's text
  // read where the host keeps it (TMode::Texts).
  enum class TLeftWay : unsigned char { Computed, Character, Text };
  TLeftWay FLeftWay = TLeftWay::Computed;
  // What two Integers make of an operator without the call that applies it, by its code: for
  // a comparison the outcomes it is true for (1 less, 2 equal, 4 greater), for "+" and "-" the
  // sign the right operand is added with; zeros for any other operator. A table rather than
  // members, which would make every node bigger.
  struct TIntegerWay {
    unsigned char Outcomes;
    signed char Sign;
  };
  static const TIntegerWay IntegerWays[qopIs + 1];
  // "+" or "-" on two Integers, the commonest arithmetic (i + 1, n - 1, a sum of two calls).
  bool AddsIntegers(const Variant& left, const Variant& right) const {
    return IntegerWays[Code].Sign && left.Type() == varInteger && right.Type() == varInteger;
  }
  Variant IntegerSum(const Variant& left, const Variant& right) const {
    return IntegerResult(int64_t(left.AsInteger()) +
                         IntegerWays[Code].Sign * int64_t(right.AsInteger()));
  }
  Variant (*FApply)(const TqsOperatorNode& node, const Variant& left,
                    const Variant& right) = &ApplyRules;
  TInPlace FLeftInPlace;
  TInPlace FRightInPlace;
  bool InValue(const Variant& value) const;
  bool IsInstance(const Variant& value) const;
};

// Whether node is read without running any code, which could assign a variable: a constant, a
// plain variable or parameter, or operators on such operands.
bool ReadsInPlace(const TqsExpressionNode& node);

// What IsTrue gives for the condition whose tree is root; a comparison of two Integers read in
// place, the usual loop or recursion test, is decided here without a call. The node's type is
// told by its record's address, one compare where a type's equality compares names.
inline bool ConditionHolds(TqsExpressionNode& root) {
  bool outcome;
  if (&typeid(root) == &typeid(TqsOperatorNode) &&
      static_cast<const TqsOperatorNode&>(root).IntegerOutcomeInPlace(outcome))
    return outcome;
  return root.IsTrue();
}

class TqsExpression : public TqsCustomVariable {
public:
  explicit TqsExpression(TqsScript& script);

  // Operands, made with CurrentPosition as their source position.
  void PushConstant(const Variant& value);
  void PushDesignator(std::unique_ptr<TqsDesignator> designator);
  void PushSet(std::unique_ptr<TqsSetExpression> set);
  // An operator by its text (any case): "(", ")", "not", "unminus", "in", "is", "strcat", the
  // symbols and the word operators. Raises Exception "Unknown operator '%s'" for another text.
  void PushOperator(std::string_view text);
  // Ends building and types the tree. Gives the source position of the first operator whose
  // operands do not fit, empty when all do. Raises Exception "Nesting too deep" for a tree
  // deeper than MaxDepth, which typing and running follow by recursion, or too deep for the
  // stack left; running one too deep for the stack left raises EStackOverflow.
  std::string Complete();
  static constexpr int MaxDepth = 2000;

  Variant GetValue() override;
  // Through the root's designator, unless the expression is read-only (anything but a
  // writable designator).
  void SetValue(const Variant& value) override;
  // The variable or designator of a designator root, a constant or set root itself; none for
  // an operator root.
  TqsCustomVariable* SoleOperand() const;
  // x := x op e becomes x op= e (the root's right child stays), and x := e op x for + and *
  // on a variable that is neither String nor Variant; gives '+', '-', '*' or '/' then, else
  // ' ' with the tree unchanged. x := x + a + b ... (only "+") gives '+' too and leaves the
  // tree whole: the compound statement adds a, b, ... one after the other.
  char FoldIntoAssignment(const TqsDesignator& target);

  // An operand left after x by a fold that gave '+', with whether its "+" joins texts.
  struct TAppended {
    TqsCustomVariable* Operand;
    bool Concatenates;
  };
  // Those operands in order; empty unless FoldIntoAssignment gave '+'.
  std::vector<TAppended> Appended;

  TqsExpressionNode* Root() const { return FRoot.get(); }

  TqsScript& Script;
  std::string SourceText;
  std::string CurrentPosition;

private:
  void AddNode(std::unique_ptr<TqsExpressionNode> node);
  void CloseBracket();
  void AddBinary(std::unique_ptr<TqsExpressionNode> node);
  bool TypeNode(TqsExpressionNode& node, std::string& errorPosition);

  std::unique_ptr<TqsExpressionNode> FRoot;
  TqsExpressionNode* FCurrent;
};
