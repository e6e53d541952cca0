// The expression cache of a report. Memos, highlights, groups, aggregates and variables hold
// expressions that the engine evaluates over and over while it prints; each distinct text
// becomes one small function of a script of the cache's own, compiled the first time it is met
// and only called after that, inside the context of the script the caller names (the report's),
// so that it sees that script's objects, variables and functions.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Component.h"
#include "script/qs_script.h"

namespace report {

// An expression error the report has already dealt with (collected or worded for a script):
// it passes through the expressions and scripts it was raised inside unchanged.
class EvdxExpressionError : public Exception {
public:
  using Exception::Exception;
};

class TvdxExpressionCache : public TObject {
public:
  // rootScript: the report's script, the context of evaluations that name none; it must outlive
  // the cache.
  explicit TvdxExpressionCache(TqsScript& rootScript);

  // Forgets every compiled expression: Expressions empties and CacheScript is cleared, so the
  // next expression becomes function "vd3f0" again.
  void Clear();
  // Evaluates expr in script (null: the root script). A text met for the first time is compiled
  // as the function "vd3f" N (N: the number of expressions compiled before) in ScriptLanguage.
  // When it does not compile (a language outside the four included), errorText becomes "Error
  // in expression '<expr>': " and the reason, result Null, and the text is compiled again the
  // next time it comes. An error while the function runs gives errorText its message and leaves
  // result as it was; an EvdxExpressionError raised inside goes on to the caller. errorText is
  // empty when all went well.
  void Calc(const std::string& expr, std::string& errorText, Variant& result, TqsScript* script);

  // The compiled expressions by their exact text, each with its function in CacheScript.
  const std::map<std::string, TqsCustomVariable*, std::less<>>& Expressions() const {
    return FExpressions;
  }
  TqsScript& CacheScript() { return FCacheScript; }
  // The language the functions are written in; the report copies its own into it before a run.
  std::string ScriptLanguage = "PascalScript";

private:
  // The function of a new expression, or null with errorText set.
  TqsCustomVariable* CompileFunction(const std::string& expr, std::string& errorText);

  TqsScript& FRootScript;
  TqsScript FCacheScript;
  std::map<std::string, TqsCustomVariable*, std::less<>> FExpressions;
};

}  // namespace report
