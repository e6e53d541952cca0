#include "report/model/vdxClass_Script.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/rtl/Format.h"
#include "report/model/vdxRes.h"
#include "script/qs_iconst.h"

namespace report {

TvdxExpressionCache::TvdxExpressionCache(TqsScript& rootScript) : FRootScript(rootScript) {
  // Expressions may name fields and variables with accented letters.
  FCacheScript.WideIdentifiers = true;
}

void TvdxExpressionCache::Clear() {
  FExpressions.clear();
  FCacheScript.Clear();
}

void TvdxExpressionCache::Calc(const std::string& expr, std::string& errorText, Variant& result,
                               TqsScript* script) {
  errorText.clear();
  // An expression may evaluate others (IIF, Get) in another context: the outer one gets its
  // own back.
  struct TParentScript {
    TqsScript& cache;
    TqsScript* const was;
    ~TParentScript() { cache.ParentScript = was; }
  } parent{FCacheScript, FCacheScript.ParentScript};
  FCacheScript.ParentScript = script ? script : &FRootScript;
  const auto cached = FExpressions.find(expr);
  TqsCustomVariable* function =
      cached != FExpressions.end() ? cached->second : CompileFunction(expr, errorText);
  if (!function) {
    result = Null();
    return;
  }
  // The function runs inside whatever the report script is running: the report script must not
  // take it for a run of its own, which would make it the procedure the script is running.
  struct TNotMainProgram {
    TqsScript& script;
    const bool wasMain = std::exchange(script.IsMainProgram, false);
    ~TNotMainProgram() { script.IsMainProgram = wasMain; }
  } notMain{FRootScript};
  try {
    result = function->GetValue();
  } catch (const EvdxExpressionError&) {
    throw;
  } catch (const std::exception& error) {
    errorText = error.what();
  }
}

TqsCustomVariable* TvdxExpressionCache::CompileFunction(const std::string& expr,
                                                        std::string& errorText) {
  const std::string name = "vd3f" + std::to_string(FExpressions.size());
  const std::string text = ExpressionFunctionText(ScriptLanguage, name, expr);
  std::string reason;
  if (text.empty()) {
    reason = Format(ScriptMessage(TqsMessage::LangNotFound), {ScriptLanguage});
  } else {
    FCacheScript.SyntaxType = ScriptLanguage;
    FCacheScript.Lines.SetText(text);
    // An expression from a template may name a unit that cannot be read, which raises.
    try {
      if (!FCacheScript.Compile()) reason = FCacheScript.ErrorMessage;
    } catch (const std::exception& error) {
      reason = error.what();
    }
  }
  TqsCustomVariable* function = FCacheScript.FindLocal(name);
  if (reason.empty() && function) {
    FExpressions.emplace(expr, function);
    return function;
  }
  if (function) FCacheScript.Remove(function);
  errorText = GlobalResources().Get("clExprError") + " '" + expr + "': " + reason;
  return nullptr;
}

}  // namespace report
