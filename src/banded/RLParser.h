// The banded library's expression language: a component that parses a small infix language into
// a tree, keeps the tree of the last text it parsed, and evaluates it to a Variant. Identifiers
// are answered by events, by values that assignments created, by the host's hooks and by a walk
// through components by dotted names. It is no script engine: no statements beyond blocks of
// expressions, no user functions, no compilation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Variant.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"

namespace banded {

struct TRLParserNode;
namespace rlparser_detail {
class TEvaluator;
}

PUBLISHED_ENUM(TRLParserOption, poScanComponents);
using TRLParserOptions = TSet<TRLParserOption>;

// Scoped because the platform's type kinds already claim tkUnknown.
PUBLISHED_ENUM_CLASS(TRLParserTokenKind, tkNull, tkUnknown, tkIdentifier, tkValue, tkLiteral,
                     tkOperator, tkEnterBrackets, tkExitBrackets, tkBracketsBreak, tkCodeEnter,
                     tkCodeBreak, tkCodeExit);

// Answers an identifier (params: the arguments as an array from 0, or unassigned); leaving
// result unassigned means "not known here".
using TRLParserOnIdentifierEvent = std::function<void(
    TObject* sender, const std::string& identifier, const Variant& params, Variant& result)>;
// May change a token's text and kind before the parser sees it.
using TRLParserOnTokenEvent =
    std::function<void(TObject* sender, std::string& token, TRLParserTokenKind& kind)>;
// Handles an error raised while evaluating; result is what the evaluation returns instead.
using TRLParserOnException = std::function<void(TObject* sender, Exception& e, Variant& result)>;

// The routines a host (the report) installs so that expressions see its datasets and controls.
// Each may be empty; the host clears them by assigning an empty set.
struct TRLParserHooks {
  // Asked after the events and the value list; leaving result unassigned passes the question on.
  std::function<void(const std::string& identifier, const Variant& params, Variant& result)>
      IdentifierValue;
  // Runs before OnToken for the same tokens.
  std::function<void(std::string& token, TRLParserTokenKind& kind)> Token;
  // The object called name under owner, or null; asked before the owner's own components.
  std::function<TObject*(TObject* owner, const std::string& name)> FindComponent;
  // The value of object's propertyName ("" when a dotted name ends at the object itself);
  // asked before the published properties.
  std::function<void(TObject* object, const std::string& propertyName, Variant& result)>
      ObjectValue;
  // Takes an assignment the object has no published property for; answers whether it did.
  std::function<bool(TObject* object, const std::string& propertyName, const Variant& value)>
      AssignObject;
};

// A name that an assignment created, with its value; kept by the parser that made it.
struct TRLParserValue {
  std::string Name;
  uint32_t Hash = 0;
  Variant Value;
};

class TRLExpressionParser : public TComponent {
public:
  explicit TRLExpressionParser(TComponent* owner);
  ~TRLExpressionParser() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Parses text (or reuses the tree of the previous call when the text is the same) and
  // evaluates it; an empty text gives unassigned. Every error of the language itself is an
  // EAbort carrying its message. Parse errors always reach the caller; errors while evaluating
  // go to OnException when it is assigned.
  Variant EvaluateText(std::string_view text);

  // A stored text for hosts that keep one expression with the parser; a different text
  // discards the kept tree.
  const std::string& Expression() const { return FExpression; }
  void SetExpression(const std::string& value);
  TRLParserOptions Options() const { return FOptions; }
  void SetOptions(TRLParserOptions value) { FOptions = value; }

  // Where dotted names start: this component when set, else the parser's owner. Cleared by
  // itself when that component is destroyed.
  TComponent* SearchRoot() const { return FSearchRoot; }
  void SetSearchRoot(TComponent* root);

  TRLParserHooks Hooks;
  TRLParserOnIdentifierEvent OnIdentifier;
  TRLParserOnIdentifierEvent OnUnknown;
  TRLParserOnTokenEvent OnToken;
  TRLParserOnException OnException;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class rlparser_detail::TEvaluator;

  void DiscardTree();

  std::string FExpression;
  TRLParserOptions FOptions{poScanComponents};
  TComponent* FSearchRoot = nullptr;
  std::vector<TRLParserValue> FValues;
  // Shared so that an evaluation keeps its tree alive while a handler makes the parser parse
  // another text.
  std::shared_ptr<const TRLParserNode> FTree;
  std::string FTreeText;
};

}  // namespace banded
