// Building expressions, designators and statements in C++ the way the front end will: tokens
// separated by blanks are pushed in source order, so the tests see the same trees.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/SysStrings.h"
#include "script/qs_designators.h"
#include "script/qs_expressions.h"
#include "script/qs_script.h"
#include "script/qs_statements.h"

// The base types, registered as the built-in module registers them.
inline void AddBaseTypes(TqsScript& script) {
  TqsOwnerTag tag = script.OwnerTag;
  script.OwnerTag = qsModuleTag;
  for (auto [name, type] :
       {std::pair{"Integer", fvtInt}, std::pair{"String", fvtString}, std::pair{"Boolean", fvtBool},
        std::pair{"Variant", fvtVariant}, std::pair{"Extended", fvtFloat},
        std::pair{"Constructor", fvtConstructor}})
    script.AddType(name, type);
  script.OwnerTag = tag;
}

// A designator of the given elements; Finish decides its fast path.
class DesignatorOf {
public:
  explicit DesignatorOf(TqsScript& script) : FDesignator(std::make_unique<TqsDesignator>(script)) {}

  template <typename... Arguments>
  DesignatorOf& Then(TqsCustomVariable& entry, Arguments&&... arguments) {
    TqsDesignatorItem& item = FDesignator->AddItem(entry);
    (item.AddArgument(std::forward<Arguments>(arguments)), ...);
    return *this;
  }
  std::unique_ptr<TqsDesignator> Done() {
    FDesignator->Finish();
    return std::move(FDesignator);
  }

private:
  std::unique_ptr<TqsDesignator> FDesignator;
};

inline bool IsOperatorWord(const std::string& token) {
  for (const char* word :
       {"AND", "OR", "XOR", "NOT", "DIV", "MOD", "SHL", "SHR", "IN", "IS", "UNMINUS", "STRCAT"})
    if (UpperCase(token) == word) return true;
  return false;
}

// Pushes "name", a number, 'text', True/False, [a, b .. c] or an operator; names are entries
// of the script (a procedure or host function is called without arguments). Each token's
// position is "1:" and its index, so rejected operators can be told apart.
inline std::unique_ptr<TqsExpression> ExprOf(TqsScript& script, const std::string& text,
                                             std::string* errorPosition = nullptr) {
  auto expression = std::make_unique<TqsExpression>(script);
  expression->SourceText = text;
  std::istringstream tokens(text);
  std::string token;
  int index = 0;
  auto operand = [&](const std::string& word) -> std::unique_ptr<TqsExpression> {
    auto single = std::make_unique<TqsExpression>(script);
    single->PushConstant(std::stoi(word));
    single->Complete();
    return single;
  };
  while (tokens >> token) {
    expression->CurrentPosition = "1:" + std::to_string(++index);
    char first = token[0];
    if (std::isdigit(static_cast<unsigned char>(first))) {
      if (token.find('.') != std::string::npos)
        expression->PushConstant(std::stod(token));
      else
        expression->PushConstant(std::stoi(token));
    } else if (first == '\'') {
      expression->PushConstant(token.substr(1, token.size() - 2));
    } else if (SameText(token, "True") || SameText(token, "False")) {
      expression->PushConstant(SameText(token, "True"));
    } else if (token == "[") {
      auto set = std::make_unique<TqsSetExpression>();
      while (tokens >> token && token != "]") {
        if (token == "..")
          set->AddRangeMarker();
        else if (token != ",")
          set->AddElement(operand(token));
      }
      expression->PushSet(std::move(set));
    } else if (std::isalpha(static_cast<unsigned char>(first)) && !IsOperatorWord(token)) {
      TqsCustomVariable* entry = script.Find(token);
      EXPECT_NE(entry, nullptr) << token;
      expression->PushDesignator(DesignatorOf(script).Then(*entry).Done());
    } else {
      expression->PushOperator(token);
    }
  }
  std::string position = expression->Complete();
  if (errorPosition)
    *errorPosition = position;
  else
    EXPECT_EQ(position, "") << text;
  return expression;
}

// The tree as text: operators bracketed with their operands, operands by value or name.
inline std::string ShapeOf(const TqsExpressionNode* node) {
  if (!node) return "";
  if (auto* named = dynamic_cast<const TqsDesignatorNode*>(node))
    return named->Designator->Element(0)->Entry->EntryName;
  if (dynamic_cast<const TqsSetNode*>(node)) return "[set]";
  if (auto* constant = dynamic_cast<const TqsOperandNode*>(node)) return VarToStr(constant->Value);
  auto* op = static_cast<const TqsOperatorNode*>(node);
  static const char* const kTexts[] = {"",    ">",   "<",   "<=", ">=",  "<>",  "=",   "+",
                                       "-",   "or",  "xor", "*",  "/",   "div", "mod", "and",
                                       "shl", "shr", "(",   ")",  "not", "-",   "in",  "is"};
  if (!op->Right) return std::string("(") + kTexts[op->Code] + " " + ShapeOf(op->Left.get()) + ")";
  return "(" + ShapeOf(op->Left.get()) + " " + kTexts[op->Code] + " " + ShapeOf(op->Right.get()) +
         ")";
}

// A statement whose work the test gives; it tells the host as every statement does.
class CodeStmt : public TqsStatement {
public:
  CodeStmt(TqsScript& script, std::string position, std::function<void()> code)
      : TqsStatement(script, std::move(position)), FCode(std::move(code)) {}
  void Execute() override {
    NotifyRunLine();
    if (!Script.StopRequested) FCode();
  }

private:
  std::function<void()> FCode;
};

inline std::unique_ptr<TqsAssignmentStmt> AssignOf(TqsScript& script, TqsCustomVariable& target,
                                                   const std::string& expression,
                                                   std::string position = {}) {
  return std::make_unique<TqsAssignmentStmt>(script, DesignatorOf(script).Then(target).Done(),
                                             ExprOf(script, expression), std::move(position));
}
