// Procedures and functions of a script: their parameters and locals live in a local script
// whose parent is the declaring script, and their body is its main statement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"
#include "script/qs_entries.h"
#include "script/qs_script.h"
#include "script/qs_stack.h"
#include "script/qs_statements.h"

class TqsProcVariable final : public TqsCustomVariable {
public:
  // A function gets a Result variable in its local script (LinkedEntry).
  TqsProcVariable(std::string name, std::string typeText, TqsVarType baseType, bool isFunction,
                  TqsScript& declaringScript);
  ~TqsProcVariable() override;

  // Runs the body with the arguments already in the parameters: a function's Result starts
  // Unassigned and is the value; a procedure gives Null.
  Variant GetValue() override;
  // GetValue's work, inline for the designator that calls the routine.
  Variant Run();
  // Run for a call made inside a running call of the routine, a recursion, whose locals are
  // kept unless nothing reads them after the call: the routine stays in progress, and the inner
  // call's exit ends only that call.
  Variant RunAgain();
  // Whether the running call was made by RunAgain: whatever it leaves in the locals when it
  // ends is not read before the locals of a call that kept them are put back, since a call made
  // by Run, which its caller may read the parameters of after it (a host's call), keeps its
  // locals around every call of the routine it makes.
  bool RunningAgain() const { return FRunningAgain; }
  // Adds a parameter to the routine and to its local script, where the body finds it.
  TqsParamItem* AddParam(std::unique_ptr<TqsParamItem> param);

  // A call of this routine made while it already runs shares the entries the running call
  // keeps its variables and parameters in: KeepLocals puts the running call's values aside
  // before the inner call is given its arguments, RestoreLocals puts them back once it is done.
  // The kept values of all suspended calls share one stack whose slots are assigned over,
  // never freed, so a recursion neither allocates nor frees once it has reached its depth.
  void KeepLocals();
  void RestoreLocals();
  // How many values the suspended calls keep: a call of the routine made inside a running one
  // sees more than the running one does.
  size_t KeptDepth() const { return size_t(FKeptTop - FKeptValues.data()); }

  bool IsFunction;
  std::unique_ptr<TqsScript> LocalScript;
  bool InProgress = false;
  // Some parameter is a var parameter, whose value goes back to its argument after a call.
  bool HasVarParams = false;

private:
  // The local script's variables and parameters (their values as the slots they are stored
  // in); worked out on first use and again whenever the local script's table changed, though
  // not while values are kept, which are put back by this list.
  void ListLocals();
  // The rare steps of KeepLocals, out of line so that the usual one stays small: listing the
  // locals again and growing the kept stack.
  void PrepareKeeping();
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
  // A function's Result, Null for a procedure, once the body ran. Result is a plain variable:
  // without a read hook it gives what it stores.
  Variant ResultValue() {
    if (!IsFunction) return Null();
    TqsCustomVariable& result = *LinkedEntry;
    return result.ReadHandler ? result.GetValue() : result.StoredValue;
  }

  std::vector<Variant*> FValueSlots;
  // FValueSlots.size(), read by every keeping without the vector.
  size_t FSlotCount = 0;
  // The kept values of the suspended calls are FKeptValues up to FKeptTop; a call's values fit
  // while FKeptTop is at most FKeptLast.
  std::vector<Variant> FKeptValues;
  Variant* FKeptTop = nullptr;
  Variant* FKeptLast = nullptr;
  Variant FResultStart;
  int FResultStartType = -1;
  // The local script's entries version FValueSlots was listed at.
  uint64_t FLocalsVersion = 0;
  // Where a call records itself as the one that runs: the RunningProgram of the main program,
  // which tells Evaluate, found on the first call that has one (a script becomes a main program
  // once and stays one); until then a slot of the routine's own that nothing reads.
  TqsScript** FRunningSlot = nullptr;
  TqsScript* FNoMainProgram = nullptr;
  TqsScript*& RunningSlot() { return FRunningSlot ? *FRunningSlot : FindRunningSlot(); }
  bool FRunningAgain = false;
  TqsScript*& FindRunningSlot();
};

// The locals of a running call of the routine, kept while an inner call of it runs (made by the
// script or by a host the script called) and put back when it is done, also when it raises.
class TqsSavedLocals {
public:
  explicit TqsSavedLocals(TqsProcVariable* proc) {
    if (proc) Keep(*proc);
  }
  explicit TqsSavedLocals(TqsProcVariable& proc) { Keep(proc); }
  TqsSavedLocals(const TqsSavedLocals&) = delete;
  TqsSavedLocals& operator=(const TqsSavedLocals&) = delete;
  ~TqsSavedLocals() { Restore(); }

  // Puts the values back now instead of at the end of the scope.
  void Restore() {
    if (!FProc) return;
    FProc->RestoreLocals();
    FProc = nullptr;
  }

private:
  void Keep(TqsProcVariable& proc) {
    if (!proc.InProgress) return;
    FProc = &proc;
    proc.KeepLocals();
  }

  TqsProcVariable* FProc = nullptr;
};

// The routine whose local script holds variable, looking from script up its parents; none for
// a variable of a main script.
const TqsProcVariable* RoutineOfLocal(const TqsScript& script, const TqsCustomVariable& variable);

inline void TqsProcVariable::KeepLocals() {
  if (FLocalsVersion != LocalScript->EntriesVersion() || FKeptTop > FKeptLast) PrepareKeeping();
  Variant* const* slot = FValueSlots.data();
  Variant* kept = FKeptTop;
  Variant* const end = kept + FSlotCount;
  for (; kept != end; ++kept, ++slot) *kept = **slot;
  FKeptTop = end;
}

inline void TqsProcVariable::RestoreLocals() {
  Variant* const* slot = FValueSlots.data();
  Variant* const end = FKeptTop;
  Variant* kept = end - FSlotCount;
  FKeptTop = kept;
  for (; kept != end; ++kept, ++slot) **slot = std::move(*kept);
}

inline Variant TqsProcVariable::Run() {
  TqsStack::CheckRun();
  struct Restore {
    TqsProcVariable& proc;
    TqsScript*& running;
    bool wasInProgress = proc.InProgress;
    TqsScript* wasRunning = running;
    bool wasAgain = proc.FRunningAgain;
    ~Restore() {
      TqsScript& local = *proc.LocalScript;
      // A call made inside a running call of the routine shares its script: a stop (Terminate)
      // goes on to the running call, the inner call's own exit does not.
      // Outside every call of the routine no call runs again.
      if (wasInProgress) {
        local.ExitRequested = local.StopRequested;
        proc.FRunningAgain = wasAgain;
      } else {
        local.ExitRequested = local.StopRequested = local.Running = false;
      }
      running = wasRunning;
      proc.InProgress = wasInProgress;
    }
  };
  Restore restore{*this, RunningSlot()};
  TqsScript& local = *LocalScript;
  InProgress = true;
  if (IsFunction) ResetResult();
  restore.running = &local;
  if (!restore.wasInProgress) {
    local.ExitRequested = local.StopRequested = false;
    local.Running = true;
  } else {
    FRunningAgain = false;
  }
  local.MainStatement().ExecuteTestedBody();
  return ResultValue();
}

inline Variant TqsProcVariable::RunAgain() {
  TqsStack::CheckRun();
  struct Restore {
    TqsProcVariable& proc;
    TqsScript& local;
    TqsScript*& running;
    TqsScript* wasRunning = running;
    bool wasAgain = proc.FRunningAgain;
    ~Restore() {
      // As in Run: a stop goes on to the running call, the inner call's own exit does not.
      local.ExitRequested = local.StopRequested;
      running = wasRunning;
      proc.FRunningAgain = wasAgain;
    }
  };
  TqsScript& local = *LocalScript;
  Restore restore{*this, local, RunningSlot()};
  FRunningAgain = true;
  if (IsFunction) ResetResult();
  restore.running = &local;
  local.MainStatement().ExecuteTestedBody();
  return ResultValue();
}
