#include "script/qs_procs.h"

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "script/qs_designators.h"
#include "script/qs_expressions.h"

namespace {

bool Reads(const TqsExpressionNode& node, const TqsCustomVariable& entry);

// Whether the designator names entry anywhere, in its arguments too; a designator resolved
// only when it first runs might.
bool Reads(const TqsDesignator& designator, const TqsCustomVariable& entry) {
  if (designator.LateBuilder) return true;
  for (int i = 0; i < designator.Count(); ++i) {
    const TqsDesignatorItem& item = *designator.Element(i);
    if (item.Entry == &entry || (item.Nested && Reads(*item.Nested, entry))) return true;
    for (int k = 0; k < item.Count(); ++k)
      if (const TqsExpression* argument = item.Argument(k);
          argument && argument->Root() && Reads(*argument->Root(), entry))
        return true;
  }
  return false;
}

// Whether the expression reads entry, or might: a set or a node of another kind counts as one.
bool Reads(const TqsExpressionNode& node, const TqsCustomVariable& entry) {
  const std::type_info& kind = typeid(node);
  if (kind == typeid(TqsOperandNode)) return false;
  if (kind == typeid(TqsDesignatorNode)) {
    const auto& named = static_cast<const TqsDesignatorNode&>(node);
    return named.ItemToRead == &entry || Reads(*named.Designator, entry);
  }
  if (kind != typeid(TqsOperatorNode)) return true;
  return (node.Left && Reads(*node.Left, entry)) || (node.Right && Reads(*node.Right, entry));
}

// Whether list, a routine's body, ends every run by assigning result a value computed without
// reading it: one assignment to result, or an if whose condition runs no code and whose two
// branches are such lists (if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2)).
// A call of the routine made while such a body runs cannot change what the running call gives
// back through result, so result's value need not be kept around it. The assignments that end
// the runs go into last.
bool AssignsResultLast(const TqsStatement& list, const TqsCustomVariable& result,
                       std::vector<const TqsAssignmentStmt*>& last) {
  // An else-if chain is followed as a loop, however long it is.
  for (const TqsStatement* part = &list;;) {
    if (part->Count() != 1) return false;
    const TqsStatement& statement = *part->Child(0);
    if (typeid(statement) == typeid(TqsAssignmentStmt)) {
      const auto& assignment = static_cast<const TqsAssignmentStmt&>(statement);
      const TqsDesignator& target = *assignment.Target;
      last.push_back(&assignment);
      return !target.LateBuilder && target.Kind == TqsDesignatorKind::Variable &&
             target.Variable == &result && assignment.Expression->Root() &&
             !Reads(*assignment.Expression->Root(), result);
    }
    if (typeid(statement) != typeid(TqsIfStmt)) return false;
    const auto& branch = static_cast<const TqsIfStmt&>(statement);
    if (!branch.Condition->Root() || !ReadsInPlace(*branch.Condition->Root()) ||
        Reads(*branch.Condition->Root(), result) || !AssignsResultLast(branch, result, last))
      return false;
    part = &branch.ElseList;
  }
}

// The call of routine that an assignment ending a run of its body makes last, after which the
// run reads nothing but the value: the expression itself, or the right operand of "+", "-" or
// "*", which go left to right (Fib(n - 2) in Fib(n - 1) + Fib(n - 2)). None for another one.
TqsDesignator* LastCallOf(const TqsAssignmentStmt& assignment, const TqsProcVariable& routine) {
  TqsExpressionNode* last = assignment.Expression->Root();
  if (auto* op = ExactlyA<TqsOperatorNode>(last);
      op && (op->Code == qopPlus || op->Code == qopMinus || op->Code == qopMul) && op->Left)
    last = op->Right.get();
  auto* named = ExactlyA<TqsDesignatorNode>(last);
  return named && named->Call && named->Call->Variable == &routine ? named->Call : nullptr;
}

}  // namespace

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
  std::vector<const TqsAssignmentStmt*> last;
  const TqsCustomVariable* unkept =
      IsFunction && AssignsResultLast(local.MainStatement(), *LinkedEntry, last) ? LinkedEntry
                                                                                 : nullptr;
  if (unkept)
    for (const TqsAssignmentStmt* assignment : last)
      if (TqsDesignator* call = LastCallOf(*assignment, *this)) call->EndsRunningCall = true;
  for (int i = 0; i < local.Count(); ++i) {
    TqsCustomVariable* entry = local.Items(i);
    if (entry != unkept && (dynamic_cast<TqsVariable*>(entry) || ExactlyA<TqsParamItem>(entry)))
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
