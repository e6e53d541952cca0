// The if statement's run, in a file of its own: it tests its condition in place through the
// same inline steps the loops use, and compiled beside the loops it would change which of those
// steps the compiler keeps inline in them. It adds nothing the loops do not have.
#include <memory>
#include <utility>

#include "script/qs_expressions.h"
#include "script/qs_statements.h"

TqsIfStmt::TqsIfStmt(TqsScript& script, std::unique_ptr<TqsExpression> condition,
                     std::string sourcePosition, std::string unitName)
    : TqsStatement(script, std::move(sourcePosition), std::move(unitName)),
      Condition(std::move(condition)),
      ElseList(script) {}

// The if statement that is the whole else part of an if, none when there is none.
TqsIfStmt* TqsIfStmt::ElseIf() const {
  return ElseList.Count() == 1 ? ExactlyA<TqsIfStmt>(ElseList.Child(0)) : nullptr;
}

std::unique_ptr<TqsItemList> TqsIfStmt::TakeElseIf() {
  TqsIfStmt* next = ElseIf();
  return next ? ElseList.Remove(next) : nullptr;
}

TqsIfStmt::~TqsIfStmt() {
  // A long else-if chain is freed link by link rather than each link freeing the next.
  std::unique_ptr<TqsItemList> link = TakeElseIf();
  while (link) link = static_cast<TqsIfStmt&>(*link).TakeElseIf();
}

void TqsIfStmt::Execute() {
  NotifyRunLine();
  if (Script.StopRequested) return;
  // A branch and a plain else end the statement with the run of their list, a jump rather than
  // a call: a routine whose body is an if (a recursion's test) adds no frame of its own.
  TqsExpressionNode& condition = *Condition->Root();
  const int decided = FWay == TWay::Counter ? FTest.DecideCounter() : -1;
  const bool holds = decided >= 0            ? decided != 0
                     : FWay == TWay::General ? ConditionHolds(condition)
                     : FWay != TWay::Untold  ? HoldsInPlace(condition)
                                             : TellAndTest();
  if (holds) return ExecuteBody();
  if (!FElseIf) {
    if (ElseList.Count() != 0) ElseList.ExecuteBody();
    return;
  }
  RunElse();
}

bool TqsIfStmt::HoldsInPlace(TqsExpressionNode& condition) const {
  return FTest.Holds(condition, Script.StepWindow);
}

bool TqsIfStmt::TellAndTest() {
  FElseIf = ElseIf();
  FElseIfFound = true;
  FTest.Prepare(*Condition->Root());
  FWay = FTest.ComparesCounter() ? TWay::Counter : FTest ? TWay::InPlace : TWay::General;
  return FTest.Holds(*Condition->Root(), Script.StepWindow);
}

void TqsIfStmt::RunElse() {
  // An else-if chain runs as a loop, however long it is.
  for (TqsIfStmt* branch = this;;) {
    if (!branch->FElseIfFound) {
      branch->FElseIf = branch->ElseIf();
      branch->FElseIfFound = true;
    }
    TqsIfStmt* next = branch->FElseIf;
    if (!next) return branch->ElseList.ExecuteBody();
    // As the else part's own run would: a stop asked for by the condition ends it here.
    if (Script.StopRequested) return;
    branch = next;
    branch->NotifyRunLine();
    if (Script.StopRequested) return;
    if (ConditionHolds(*branch->Condition->Root())) return branch->ExecuteBody();
  }
}
