// What each statement does when it runs. The run flags live in the statement's script: break
// and continue stop the lists up to the innermost loop, exit up to the procedure or main block,
// and termination (exit and stop together) everything up to the top.
#include "script/qs_statements.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <typeinfo>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "script/qs_designators.h"
#include "script/qs_expressions.h"
#include "script/qs_loophook.h"
#include "script/qs_procs.h"
#include "script/qs_script.h"

namespace {

TqsLoopHook& LoopHookSlot() {
  static TqsLoopHook hook;
  return hook;
}

// Whether the slot holds a hook: a plain flag, which a loop's turn tests without the guard of
// the slot's first use and without reading the hook itself.
constinit bool LoopHookSet = false;

// After a loop's body: true when the loop must be left; a continue is used up here. A body that
// ran as steps to its end (asSteps) set no flag: only the hook can. Inline, as every turn of every
// loop runs it.
[[gnu::always_inline]] inline bool LeaveLoop(TqsScript& script, bool asSteps) {
  if (LoopHookSet) {
    LoopHookSlot()(script);
    ++script.StepWindow;
  } else if (asSteps)
    return false;
  if (script.BreakRequested || script.ExitRequested) return true;
  script.ContinueRequested = false;
  return false;
}

// Whether a flag a statement set ends the statement list it runs in.
bool EndsList(const TqsScript& script) {
  return script.StopRequested || script.BreakRequested || script.ContinueRequested ||
         script.ExitRequested;
}

// After a statement of a step list ran as it is: whether the list must stop, or go on as the
// list runs it since the host follows the lines now.
bool LeavesInPlace(const TqsScript& script) {
  return EndsList(script) || TqsRunLineEvent::AnySet();
}

}  // namespace

void SetScriptLoopHook(TqsLoopHook hook) {
  LoopHookSet = bool(hook);
  LoopHookSlot() = std::move(hook);
}

TqsStatement::TqsStatement(TqsScript& script, std::string sourcePosition, std::string unitName)
    : Script(script), SourcePosition(std::move(sourcePosition)), UnitName(std::move(unitName)) {}

void TqsStatement::Execute() { ExecuteChildren(); }

TqsAssignmentStmt::TqsAssignmentStmt(TqsScript& script, std::unique_ptr<TqsDesignator> target,
                                     std::unique_ptr<TqsExpression> expression,
                                     std::string sourcePosition, std::string unitName)
    : TqsStatement(script, std::move(sourcePosition), std::move(unitName)),
      Target(std::move(target)),
      Expression(std::move(expression)) {
  Shortcut();
}

TqsAssignmentStmt::~TqsAssignmentStmt() = default;

void TqsAssignmentStmt::Shortcut() {
  FTarget = Target.get();
  if (Target->Kind == TqsDesignatorKind::Variable)
    FTarget = Target->Variable;
  else if (TqsArrayElement* element = Target->ElementOfArray())
    FTarget = element;
  FIntegerTarget = typeid(*FTarget) == typeid(TqsVariable) && FTarget->BaseType == fvtInt;
  TqsCustomVariable* sole = Expression->SoleOperand();
  FExpression = sole ? sole : Expression->Root();
  // Only a variable target, whose storing runs no code that could change the source first.
  const bool stored = sole && ReadsStoredValue(*sole);
  FStoredSource = stored && Target->Kind == TqsDesignatorKind::Variable ? sole : nullptr;
  FCopiedSource = stored && !FStoredSource ? sole : nullptr;
  FSourceElement = sole ? ExactlyA<TqsArrayElement>(sole) : nullptr;
  FElementTarget = Target->ElementOfArray();
  if (FElementTarget && !FElementTarget->OneDimensional()) FElementTarget = nullptr;
  FSource = TqsInPlaceOperand::Of(sole);
}

void TqsAssignmentStmt::Execute() {
  NotifyRunLine();
  if (Script.StopRequested) return;
  if (const Variant* value = StoredValueInPlace(FStoredSource))
    Store(*value);
  else if (const Variant* copied = StoredValueInPlace(FCopiedSource))
    Store(Variant(*copied));
  else if (const Variant* element = FSourceElement ? FSourceElement->ElementInPlace() : nullptr)
    Store(Variant(*element));
  else
    Store(ValueOf(*FExpression));
}

TqsCompoundAssignmentStmt::TqsCompoundAssignmentStmt(TqsScript& script, char op,
                                                     std::unique_ptr<TqsDesignator> target,
                                                     std::unique_ptr<TqsExpression> expression,
                                                     std::string sourcePosition,
                                                     std::string unitName)
    : TqsAssignmentStmt(script, std::move(target), std::move(expression), std::move(sourcePosition),
                        std::move(unitName)),
      Operator(op) {
  TqsCompoundAssignmentStmt::Shortcut();
}

void TqsCompoundAssignmentStmt::Shortcut() {
  TqsAssignmentStmt::Shortcut();
  // A chain's operands stay in the tree; a single one is the shortcut expression.
  const std::vector<TqsExpression::TAppended>& folded = Expression->Appended;
  if (folded.size() > 1)
    FOperands = folded;
  else
    FOperands = {{FExpression, !folded.empty() && folded[0].Concatenates}};
  FConstant = FOperands.size() == 1 && typeid(*FExpression) == typeid(TqsOperandNode)
                  ? &static_cast<TqsOperandNode*>(FExpression)->Value
                  : nullptr;
  if (FOperands.size() > 1) FStoredSource = nullptr;
  FFloatTarget = typeid(*FTarget) == typeid(TqsVariable) && FTarget->BaseType == fvtFloat &&
                 Operator != '/' && FOperands.size() == 1;
  FFloatOperand = TqsFloatOperand::Of(*FExpression);
}

void TqsCompoundAssignmentStmt::Execute() {
  NotifyRunLine();
  if (Script.StopRequested) return;
  if (CombinesInPlace() && CombineInPlace()) return;
  if (CombinesFloatsInPlace() && CombineFloatInPlace()) return;
  if (Operator == '+')
    if (Variant* text = TextInPlace()) {
      Append(*text);
      return;
    }
  if (FOperands.size() > 1) {
    Store(Combined(FTarget->GetValue(), 0));
    return;
  }
  Variant current = FTarget->GetValue();
  Variant operand = ValueOf(*FExpression);
  // Two Integers, the usual x := x + 1, give what the Variant rules give without going
  // through them.
  if (current.Type() == varInteger && operand.Type() == varInteger && Operator != '/') {
    const int64_t a = current.AsInteger(), b = operand.AsInteger();
    Store(IntegerResult(Operator == '+' ? a + b : Operator == '-' ? a - b : a * b));
    return;
  }
  switch (Operator) {
    case '+':
      FTarget->SetValue(PlusValue(current, operand, FOperands[0].Concatenates));
      break;
    case '-':
      FTarget->SetValue(current - operand);
      break;
    case '*':
      FTarget->SetValue(current * operand);
      break;
    default:
      FTarget->SetValue(current / operand);
      break;
  }
}

Variant* TqsCompoundAssignmentStmt::TextInPlace() const {
  TqsCustomVariable& target = *FTarget;
  if (target.ReadOnly || target.ReadHandler || !ReadsStoredValue(target) ||
      target.StoredValue.Type() != varString)
    return nullptr;
  return &target.StoredValue;
}

Variant TqsCompoundAssignmentStmt::Combined(Variant current, size_t first) const {
  for (size_t i = first; i < FOperands.size(); ++i)
    current = PlusValue(current, FOperands[i].Operand->GetValue(), FOperands[i].Concatenates);
  return current;
}

void TqsCompoundAssignmentStmt::Append(const Variant& text) {
  TqsCustomVariable& target = *FTarget;
  if (!FOwnerKnown) {
    FOwner = RoutineOfLocal(Script, target);
    FOwnerKnown = true;
  }
  // The target waits while the operands run, also when one of them raises.
  struct TWaiting {
    TqsCustomVariable& Target;
    TqsPendingRead Read;
    explicit TWaiting(TqsCustomVariable& target, const TqsProcVariable* owner) : Target(target) {
      Read.Outer = target.PendingRead;
      Read.Owner = owner;
      Read.Depth = owner ? owner->KeptDepth() : 0;
      Target.PendingRead = &Read;
    }
    ~TWaiting() { Target.PendingRead = Read.Outer; }
  };
  TqsCallArguments values{FOperands.size()};
  std::optional<Variant> joined;
  {
    TWaiting waiting{target, FOwner};
    for (size_t i = 0; i < FOperands.size(); ++i) {
      values.AddMade([&] { return FOperands[i].Operand->GetValue(); });
      const Variant& value = values.Data()[i];
      const bool appends = value.Type() == varString || value.Type() == varEmpty ||
                           (FOperands[i].Concatenates && value.Type() != varOleStr);
      if (appends && !waiting.Read.Kept) continue;
      // Joined by the rules from here on, the operands read so far first.
      Variant current = waiting.Read.Kept ? waiting.Read.Value : text;
      for (size_t k = 0; k <= i; ++k)
        current = PlusValue(current, values.Data()[k], FOperands[k].Concatenates);
      joined = Combined(std::move(current), i + 1);
      break;
    }
  }
  if (joined) {
    target.SetValue(*joined);
    return;
  }
  // The operands' calls leave the target's text as it was, though not always where it was.
  Variant* now = TextInPlace();
  if (!now) {
    Variant current = FTarget->GetValue();
    for (size_t i = 0; i < FOperands.size(); ++i)
      current = PlusValue(current, values.Data()[i], FOperands[i].Concatenates);
    target.SetValue(current);
    return;
  }
  if (target.PendingRead) target.KeepForPendingReads(*now);
  for (size_t i = 0; i < FOperands.size(); ++i) {
    const Variant& value = values.Data()[i];
    if (const std::string* piece = value.StringText())
      now->AppendText(*piece);
    else if (value.Type() != varEmpty)
      now->AppendText(VarToStr(value));
  }
}

TqsCallStmt::TqsCallStmt(TqsScript& script, std::unique_ptr<TqsDesignator> designator,
                         std::string modifier, std::string sourcePosition, std::string unitName)
    : TqsStatement(script, std::move(sourcePosition), std::move(unitName)),
      Designator(std::move(designator)),
      Modifier(std::move(modifier)) {}

TqsCallStmt::~TqsCallStmt() = default;

void TqsCallStmt::Execute() {
  NotifyRunLine();
  if (Script.StopRequested) return;
  if (Modifier.empty()) {
    // A host method given its text where it lies (List.Add(s)) skips the general read's steps.
    if (Designator->CallWithTextInPlace(nullptr)) return;
    Designator->WantsResult = false;
    Designator->GetValue();
  } else {
    Variant value = Designator->GetValue();
    Designator->SetValue(Modifier == "+" ? value + Variant(1) : value - Variant(1));
  }
}

TqsCaseSelector::TqsCaseSelector(TqsScript& script, std::unique_ptr<TqsSetExpression> set)
    : TqsStatement(script), Set(std::move(set)) {}

TqsCaseSelector::~TqsCaseSelector() = default;

bool TqsCaseSelector::Check(const Variant& value) const { return Set->Contains(value); }

TqsCaseStmt::TqsCaseStmt(TqsScript& script, std::unique_ptr<TqsExpression> selector,
                         std::string sourcePosition, std::string unitName)
    : TqsStatement(script, std::move(sourcePosition), std::move(unitName)),
      Selector(std::move(selector)),
      ElseList(script) {}

TqsCaseStmt::~TqsCaseStmt() = default;

void TqsCaseStmt::Execute() {
  Variant value = Selector->GetValue();
  NotifyRunLine();
  if (Script.StopRequested) return;
  for (int i = 0; i < Count(); ++i) {
    auto* branch = static_cast<TqsCaseSelector*>(Child(i));
    if (branch->Check(value)) {
      branch->Execute();
      return;
    }
  }
  ElseList.Execute();
}

TqsInPlaceOperand TqsInPlaceOperand::Of(TqsCustomVariable* item) {
  if (!item) return {};
  const std::type_info& kind = typeid(*item);
  if (kind == typeid(TqsOperandNode)) return {&static_cast<TqsOperandNode*>(item)->Value};
  if (kind == typeid(TqsDesignatorNode))
    return Of(static_cast<TqsDesignatorNode*>(item)->ItemToRead);
  if (kind == typeid(TqsArrayElement))
    return {nullptr, nullptr, static_cast<const TqsArrayElement*>(item)};
  if (ReadsStoredValue(*item)) return {nullptr, item};
  return {};
}

TqsFloatOperand TqsFloatOperand::Of(TqsCustomVariable& expression) {
  auto* op = ExactlyA<TqsOperatorNode>(&expression);
  if (!op) return {TqsInPlaceOperand::Of(&expression), {}, qopNone};
  if ((op->Code != qopPlus && op->Code != qopMinus && op->Code != qopMul) || !op->Left ||
      !op->Right)
    return {};
  TqsFloatOperand number{TqsInPlaceOperand::Of(op->Left.get()),
                         TqsInPlaceOperand::Of(op->Right.get()), op->Code};
  return number.Left && number.Right ? number : TqsFloatOperand{};
}

void TqsInPlaceTest::Prepare(TqsExpressionNode& root) {
  *this = {};
  auto* op = ExactlyA<TqsOperatorNode>(&root);
  if (!op) {
    FLeft = TqsInPlaceOperand::Of(&root);
    return;
  }
  const unsigned outcomes = TqsOperatorNode::IntegerOutcomes(op->Code);
  if (!outcomes || !op->Left || !op->Right) return;
  const TqsInPlaceOperand right = TqsInPlaceOperand::Of(op->Right.get());
  if (!right) return;
  if (auto* named = ExactlyA<TqsDesignatorNode>(op->Left.get());
      named && named->Designator->Kind == TqsDesignatorKind::StringChar) {
    FText = right.Constant ? right.Constant->StringText() : nullptr;
    if (FText) {
      FOutcomes = outcomes;
      FCharacter = named->Designator.get();
    }
    return;
  }
  const TqsInPlaceOperand left = TqsInPlaceOperand::Of(op->Left.get());
  if (!left) return;
  FLeft = left;
  FRight = right;
  FOutcomes = outcomes;
  if (left.Variable && right.Constant && right.Constant->Type() == varInteger) {
    FCounter = left.Variable;
    FBound = right.Constant->AsInteger();
  }
}

TqsStepList::TqsStepList(const TqsStatement& list) {
  for (int i = 0; i < list.Count(); ++i) {
    TStep step{TKind::Statement, list.Child(i), {}, nullptr};
    const std::type_info& kind = typeid(*step.Statement);
    if (kind == typeid(TqsAssignmentStmt)) {
      auto& assignment = static_cast<TqsAssignmentStmt&>(*step.Statement);
      if (assignment.StoresInWindow())
        step.Kind = TKind::StoreElement;
      else if (assignment.StoresInPlace())
        step.Kind = TKind::Store;
    } else if (kind == typeid(TqsCompoundAssignmentStmt)) {
      auto& compound = static_cast<TqsCompoundAssignmentStmt&>(*step.Statement);
      if (compound.CombinesInPlace())
        step.Kind = TKind::Combine;
      else if (compound.CombinesFloatsInPlace())
        step.Kind = TKind::CombineFloats;
    } else if (kind == typeid(TqsIfStmt)) {
      auto& branch = static_cast<TqsIfStmt&>(*step.Statement);
      step.Test.Prepare(*branch.Condition->Root());
      if (step.Test && branch.ElseList.Count() == 0) {
        step.Kind = TKind::If;
        step.Then = std::make_unique<TqsStepList>(branch);
        if (!step.Then->AnyInPlace()) step.Then = nullptr;
      }
    }
    FAnyInPlace = FAnyInPlace || step.Kind != TKind::Statement;
    FSteps.push_back(std::move(step));
  }
}

bool TqsStepList::RunThen(TqsScript& script, const TStep& step) {
  if (step.Then) return step.Then->Run(script);
  step.Statement->ExecuteBody();
  ++script.StepWindow;
  return LeavesInPlace(script);
}

bool TqsStepList::RunStatement(TqsScript& script, TqsStatement& statement) {
  if (script.StopRequested) return true;
  statement.Execute();
  ++script.StepWindow;
  return LeavesInPlace(script);
}

bool TqsStepList::RunFrom(TqsScript& script, const TStep* first) const {
  // A list nested in this one may have stopped on a flag already.
  for (const TStep* step = first; step != FSteps.data() + FSteps.size(); ++step) {
    if (EndsList(script)) break;
    step->Statement->Execute();
  }
  ++script.StepWindow;
  return true;
}

void TqsLoopBody::Tell(const TqsStatement& loop, TqsExpression* condition) {
  FTold = true;
  if (condition) FTest.Prepare(*condition->Root());
  FSteps = std::make_unique<TqsStepList>(loop);
  if (!FSteps->AnyInPlace()) FSteps = nullptr;
  if (const TqsInPlaceTest* sole = FSteps ? FSteps->SoleTest() : nullptr;
      sole && sole->FindsCharacter())
    FScan = sole;
  FWindowed = FSteps || FTest;
}

bool TqsLoopBody::HoldsInGeneral(const TqsStatement& loop, TqsExpression& condition) {
  const bool holds = ConditionHolds(*condition.Root());
  ++loop.Script.StepWindow;
  return holds;
}

TqsRepeatStmt::TqsRepeatStmt(TqsScript& script, std::unique_ptr<TqsExpression> condition,
                             bool inverse, std::string sourcePosition, std::string unitName)
    : TqsStatement(script, std::move(sourcePosition), std::move(unitName)),
      Condition(std::move(condition)),
      Inverse(inverse) {}

TqsRepeatStmt::~TqsRepeatStmt() = default;

void TqsRepeatStmt::Execute() {
  NotifyRunLine();
  if (Script.StopRequested) return;
  FBody.Prepare(*this, Condition.get());
  for (;;) {
    if (LeaveLoop(Script, FBody.Run(*this))) break;
    if (FBody.Holds(*this, *Condition) != Inverse) break;
  }
  Script.BreakRequested = false;
}

TqsWhileStmt::TqsWhileStmt(TqsScript& script, std::unique_ptr<TqsExpression> condition,
                           std::string sourcePosition, std::string unitName)
    : TqsStatement(script, std::move(sourcePosition), std::move(unitName)),
      Condition(std::move(condition)) {}

TqsWhileStmt::~TqsWhileStmt() = default;

void TqsWhileStmt::Execute() {
  NotifyRunLine();
  if (Script.StopRequested) return;
  FBody.Prepare(*this, Condition.get());
  while (FBody.Holds(*this, *Condition)) {
    if (LeaveLoop(Script, FBody.Run(*this))) break;
  }
  Script.BreakRequested = false;
}

TqsForStmt::TqsForStmt(TqsScript& script, TqsCustomVariable& variable,
                       std::unique_ptr<TqsExpression> first, std::unique_ptr<TqsExpression> last,
                       bool down, std::string sourcePosition, std::string unitName)
    : TqsStatement(script, std::move(sourcePosition), std::move(unitName)),
      Variable(variable),
      First(std::move(first)),
      Last(std::move(last)),
      Down(down) {}

TqsForStmt::~TqsForStmt() = default;

void TqsForStmt::Execute() {
  // An Int64 variable counts over the whole 64-bit range, any other over Integers.
  const bool wide = Variable.BaseType == fvtInt64;
  int64_t first = wide ? First->GetValue().AsInt64() : First->GetValue().AsInteger();
  int64_t last = wide ? Last->GetValue().AsInt64() : Last->GetValue().AsInteger();
  NotifyRunLine();
  if (Script.StopRequested) return;
  // Counted without a sign, so that no range of 64-bit bounds overflows.
  const bool empty = Down ? first < last : last < first;
  const uint64_t span = Down ? uint64_t(first) - uint64_t(last) : uint64_t(last) - uint64_t(first);
  const uint64_t count = empty ? 0 : span + 1;
  FBody.Prepare(*this, nullptr);
  if (!wide && typeid(Variable) == typeid(TqsVariable) && Variable.BaseType == fvtInt) {
    if (!Down && FBody.Scans())
      RunScan(first, count);
    else
      RunTurns<true>(first, count, false);
  } else {
    RunTurns<false>(first, count, wide);
  }
  Script.BreakRequested = false;
}

void TqsForStmt::RunScan(int64_t first, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    // The last turn is never passed over: it leaves the variable as the loop leaves it. A hook
    // on the loop or on the variable sees every turn.
    if (!LoopHookSet && !Variable.PendingRead)
      i += FBody.IdleTurns(*this, Variable, first + int64_t(i), first + int64_t(count) - 2);
    RunTurns<true>(first + int64_t(i), 1, false);
    if (Script.BreakRequested || Script.ExitRequested) break;
  }
}

template <bool integer>
void TqsForStmt::RunTurns(int64_t first, uint64_t count, bool wide) {
  for (uint64_t i = 0; i < count; ++i) {
    if (Variable.PendingRead) Variable.KeepForPendingReads(Variable.StoredValue);
    // A variable that holds an array, which the body may have made, frees it now.
    if (!integer && (Variable.StoredValue.Type() & varArray)) ++Script.StepWindow;
    const auto value = int64_t(Down ? uint64_t(first) - i : uint64_t(first) + i);
    if (!integer && wide)
      Variable.StoredValue = Variant(static_cast<long long>(value));
    else if (Variable.StoredValue.Type() == varInteger)
      Variable.StoredValue.ReplaceInteger(int(value));
    else
      Variable.StoredValue = Variant(int(value));
    if (LeaveLoop(Script, FBody.Run(*this))) break;
  }
}

TqsVbForStmt::TqsVbForStmt(TqsScript& script, TqsCustomVariable& variable,
                           std::unique_ptr<TqsExpression> first,
                           std::unique_ptr<TqsExpression> last, std::unique_ptr<TqsExpression> step,
                           std::string sourcePosition, std::string unitName)
    : TqsStatement(script, std::move(sourcePosition), std::move(unitName)),
      Variable(variable),
      First(std::move(first)),
      Last(std::move(last)),
      Step(std::move(step)) {}

TqsVbForStmt::~TqsVbForStmt() = default;

void TqsVbForStmt::Execute() {
  Variant current = First->GetValue();
  Variant last = Last->GetValue();
  Variant step = Step ? Step->GetValue() : Variant(1);
  bool downward = step < Variant(0);
  NotifyRunLine();
  if (Script.StopRequested) return;
  FBody.Prepare(*this, nullptr);
  while (downward ? current >= last : current <= last) {
    if (Variable.PendingRead) Variable.KeepForPendingReads(Variable.StoredValue);
    // As in a for loop, where the variable holds any type.
    if (Variable.StoredValue.Type() & varArray) ++Script.StepWindow;
    Variable.StoredValue = current;
    if (LeaveLoop(Script, FBody.Run(*this))) break;
    current = current + step;
  }
  Script.BreakRequested = false;
}

TqsCppForStmt::TqsCppForStmt(TqsScript& script, std::unique_ptr<TqsExpression> condition,
                             std::string sourcePosition, std::string unitName)
    : TqsStatement(script, std::move(sourcePosition), std::move(unitName)),
      InitList(script),
      Condition(std::move(condition)),
      IncrementList(script) {}

TqsCppForStmt::~TqsCppForStmt() = default;

void TqsCppForStmt::Execute() {
  NotifyRunLine();
  if (Script.StopRequested) return;
  InitList.Execute();
  if (Script.StopRequested) return;
  FBody.Prepare(*this, Condition.get());
  while (!Condition || FBody.Holds(*this, *Condition)) {
    if (LeaveLoop(Script, FBody.Run(*this))) break;
    IncrementList.Execute();
    ++Script.StepWindow;
  }
  Script.BreakRequested = false;
}

TqsTryStmt::TqsTryStmt(TqsScript& script, bool catches, std::string sourcePosition,
                       std::string unitName)
    : TqsStatement(script, std::move(sourcePosition), std::move(unitName)),
      Catches(catches),
      HandlerList(script) {}

void TqsTryStmt::Execute() {
  NotifyRunLine();
  if (Script.StopRequested) return;
  if (Catches) {
    try {
      TqsStatement::Execute();
    } catch (const Exception& error) {
      Script.SetVariable("ExceptionClassName", ExceptionClassName(error));
      Script.SetVariable("ExceptionMessage", error.Message());
      HandlerList.Execute();
    }
    return;
  }
  std::exception_ptr passing;
  try {
    TqsStatement::Execute();
  } catch (...) {
    passing = std::current_exception();
  }
  bool exitRequested = Script.ExitRequested;
  Script.ExitRequested = false;
  HandlerList.Execute();
  Script.ExitRequested = exitRequested;
  if (passing) std::rethrow_exception(passing);
}

void TqsBreakStmt::Execute() { Script.BreakRequested = true; }

void TqsContinueStmt::Execute() { Script.ContinueRequested = true; }

void TqsExitStmt::Execute() {
  NotifyRunLine();
  Script.ExitRequested = true;
}

TqsWithStmt::TqsWithStmt(TqsScript& script, std::unique_ptr<TqsDesignator> designator,
                         TqsCustomVariable& hiddenVariable)
    : TqsStatement(script), Designator(std::move(designator)), HiddenVariable(hiddenVariable) {}

TqsWithStmt::~TqsWithStmt() = default;

void TqsWithStmt::Execute() {
  TqsStatement::Execute();
  HiddenVariable.SetValue(Designator->GetValue());
}
