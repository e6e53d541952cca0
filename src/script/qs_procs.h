// Procedures and functions of a script: their parameters and locals live in a local script
// whose parent is the declaring script, and their body is its main statement.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"
#include "script/qs_entries.h"
#include "script/qs_script.h"

class TqsProcVariable final : public TqsCustomVariable {
public:
  // Nesting of running procedures beyond which a call raises EStackOverflow "Stack overflow"
  // instead of exhausting the service's stack.
  static constexpr int MaxNesting = 200;

  // A function gets a Result variable in its local script (LinkedEntry).
  TqsProcVariable(std::string name, std::string typeText, TqsVarType baseType, bool isFunction,
                  TqsScript& declaringScript);
  ~TqsProcVariable() override;

  // Runs the body with the arguments already in the parameters: a function's Result starts
  // Unassigned and is the value; a procedure gives Null.
  Variant GetValue() override;
  // Adds a parameter to the routine and to its local script, where the body finds it.
  TqsParamItem* AddParam(std::unique_ptr<TqsParamItem> param);

  // The variables and parameters of the local script, each with its text variable when it is
  // one: what a nested call of this procedure saves and restores. Worked out on first use and
  // again whenever the local script's table changed size.
  struct Local {
    TqsCustomVariable* Entry;
    TqsStringVariable* Text;
  };
  const std::vector<Local>& Locals() {
    return FLocalsCount == LocalScript->Count() ? FLocals : ListLocals();
  }

  bool IsFunction;
  std::unique_ptr<TqsScript> LocalScript;
  bool InProgress = false;

private:
  const std::vector<Local>& ListLocals();
  // Result starts as Unassigned converted to the function's type; that value is kept for the
  // type it was made for.
  void ResetResult() {
    TqsCustomVariable& result = *LinkedEntry;
    if (FResultStartType == result.BaseType && !result.ReadOnly)
      result.StoredValue = FResultStart;
    else
      MakeResultStart();
  }
  void MakeResultStart();

  std::vector<Local> FLocals;
  Variant FResultStart;
  int FResultStartType = -1;
  int FLocalsCount = -1;
};
