// The compiled form of every expression: a binary tree built operand by operand and operator
// by operator in source order, typed once by the engine's type rules and evaluated by the
// Variant rules as often as its statement runs. Reading source is the front end's.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/Variant.h"
#include "script/qs_designators.h"
#include "script/qs_entries.h"

class TqsScript;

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
  virtual int Priority() const = 0;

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

// Reads its designator, or the variable of a variable designator directly.
class TqsDesignatorNode : public TqsOperandNode {
public:
  explicit TqsDesignatorNode(std::unique_ptr<TqsDesignator> designator);
  Variant GetValue() override { return ItemToRead->GetValue(); }

  std::unique_ptr<TqsDesignator> Designator;
  TqsCustomVariable* ItemToRead;
};

class TqsSetNode : public TqsOperandNode {
public:
  explicit TqsSetNode(std::unique_ptr<TqsSetExpression> set);
  Variant GetValue() override { return Set->GetValue(); }

  std::unique_ptr<TqsSetExpression> Set;
};

class TqsOperatorNode : public TqsExpressionNode {
public:
  TqsOperatorNode(TqsOperatorCode code, bool concatenates);
  int Priority() const override;
  Variant GetValue() override;

  TqsOperatorCode Code;
  // "STRCAT": joins texts when the left value is a string.
  bool Concatenates;
  // Both operands are Boolean: "and" and "or" evaluate the right one only when needed.
  bool BooleanOperands = false;

private:
  // How an operand is read: by its own GetValue, or in place when it is a constant or a plain
  // variable or parameter that reads back what it stores. Worked out on the first run; the
  // children and what they read are fixed by then.
  enum class TOperandRead : unsigned char { Unknown, Value, Constant, Stored };
  static TOperandRead ReadKind(TqsExpressionNode& node);
  static const Variant* InPlace(TqsExpressionNode& node, TOperandRead kind);
  Variant Apply(const Variant& left, const Variant& right) const;
  Variant Shift(const Variant& left, const Variant& right) const;

  TOperandRead FLeftRead = TOperandRead::Unknown;
  TOperandRead FRightRead = TOperandRead::Unknown;
  bool InValue(const Variant& value) const;
  bool IsInstance(const Variant& value) const;
};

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
  // operands do not fit, empty when all do.
  std::string Complete();

  Variant GetValue() override;
  // Through the root's designator, unless the expression is read-only (anything but a
  // writable designator).
  void SetValue(const Variant& value) override;
  // The variable or designator of a designator root, a constant or set root itself; none for
  // an operator root.
  TqsCustomVariable* SoleOperand() const;
  // x := x op e becomes x op= e (the root's right child stays), and x := e op x for + and *
  // on a variable that is neither String nor Variant; gives '+', '-', '*' or '/' then, else
  // ' ' with the tree unchanged.
  char FoldIntoAssignment(const TqsDesignator& target);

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
