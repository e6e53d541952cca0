#include "script/qs_procs.h"

#include <pthread.h>

#include <algorithm>
#include <utility>

#include "platform/rtl/Exceptions.h"

TqsProcVariable::TqsProcVariable(std::string name, std::string typeText, TqsVarType baseType,
                                 bool isFunction, TqsScript& declaringScript)
    : TqsCustomVariable(std::move(name), typeText, baseType),
      IsFunction(isFunction),
      LocalScript(std::make_unique<TqsScript>()) {
  ReadOnly = true;
  LocalScript->ParentScript = &declaringScript;
  LocalScript->LateClassBinding = declaringScript.LateClassBinding;
  if (IsFunction)
    LinkedEntry = LocalScript->Add(std::make_unique<TqsVariable>("Result", typeText, baseType));
}

TqsProcVariable::~TqsProcVariable() {
  // The parameters belong to the routine's own list; the local script only lends them out.
  for (int i = 0; i < Count(); ++i) LocalScript->Remove(Param(i)).release();
}

TqsParamItem* TqsProcVariable::AddParam(std::unique_ptr<TqsParamItem> param) {
  TqsParamItem* added = param.get();
  HasVarParams = HasVarParams || added->ByReference;
  Add(std::move(param));
  LocalScript->Add(std::unique_ptr<TqsCustomVariable>(added));
  return added;
}

void TqsProcVariable::ListLocals() {
  TqsScript& local = *LocalScript;
  FValueSlots.clear();
  for (int i = 0; i < local.Count(); ++i) {
    TqsCustomVariable* entry = local.Items(i);
    if (dynamic_cast<TqsVariable*>(entry) || ExactlyA<TqsParamItem>(entry))
      FValueSlots.push_back(&entry->StoredValue);
  }
  FSlotCount = FValueSlots.size();
  FLocalsVersion = local.EntriesVersion();
}

void TqsProcVariable::PrepareKeeping() {
  const size_t kept = size_t(FKeptTop - FKeptValues.data());
  if (FLocalsVersion != LocalScript->EntriesVersion() && kept == 0) ListLocals();
  if (FKeptValues.size() < kept + FSlotCount) FKeptValues.resize(kept + FSlotCount);
  FKeptTop = FKeptValues.data() + kept;
  FKeptLast = FKeptValues.data() + (FKeptValues.size() - FSlotCount);
}

void TqsProcVariable::MakeResultStart() {
  TqsCustomVariable& result = *LinkedEntry;
  result.SetValue(Unassigned());
  FResultStart = result.StoredValue;
  FResultStartType = result.BaseType;
}

TqsScript*& TqsProcVariable::FindRunningSlot() {
  TqsScript* script = LocalScript.get();
  while (script && !script->IsMainProgram) script = script->ParentScript;
  if (!script) return FNoMainProgram;
  FRunningSlot = &script->RunningProgram;
  return *FRunningSlot;
}

bool TqsProcVariable::NearStackEnd(uintptr_t here) {
  if (!StackMeasured) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr size_t reserve = 512 * 1024;
#else
    constexpr size_t reserve = 256 * 1024;
#endif
    void* low = nullptr;
    size_t size = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      pthread_attr_getstack(&attributes, &low, &size);
      pthread_attr_destroy(&attributes);
    }
    StackLow = reinterpret_cast<uintptr_t>(low);
    // A small stack keeps three quarters of itself for calls.
    StackLimit = StackLow + std::max<uintptr_t>(std::min<uintptr_t>(reserve, size / 4), 1);
    StackMeasured = true;
  }
  return here >= StackLow && here < StackLimit;
}

void TqsProcVariable::RaiseStackOverflow() { throw EStackOverflow("Stack overflow"); }

Variant TqsProcVariable::GetValue() { return Run(); }

const TqsProcVariable* RoutineOfLocal(const TqsScript& script, const TqsCustomVariable& variable) {
  for (const TqsScript* holder = &script; holder; holder = holder->ParentScript) {
    bool holds = false;
    for (int i = 0; i < holder->Count() && !holds; ++i) holds = holder->Items(i) == &variable;
    if (!holds) continue;
    if (const TqsScript* declaring = holder->ParentScript)
      for (int i = 0; i < declaring->Count(); ++i)
        if (auto* proc = ExactlyA<TqsProcVariable>(declaring->Items(i));
            proc && proc->LocalScript.get() == holder)
          return proc;
    return nullptr;
  }
  return nullptr;
}
