// Statements: a compiled script is a tree of them; the base class is the statement list.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"
#include "script/qs_entries.h"
#include "script/qs_expressions.h"
#include "script/qs_script.h"
#include "script/qs_stack.h"

// A list of statements run in order. Each statement belongs to the script whose entry table
// resolved its names, and knows where it stands in the source.
class TqsStatement : public TqsItemList {
public:
  TqsStatement(TqsScript& script, std::string sourcePosition = {}, std::string unitName = {});

  // Runs the children in order; stops before a child when the run is stopped, and after one
  // that asked to break, continue or exit. The list neither notifies nor clears any flag.
  virtual void Execute();
  // The list's Execute for a branch, a loop's or a routine's body: a list of one statement,
  // the usual case, runs it without the checks that only hold back later statements. Inline in
  // every branch and routine call, whatever else the compiler inlines there. A body nested too
  // deep for the stack left raises EStackOverflow "Stack overflow".
  [[gnu::always_inline]] void ExecuteBody();
  // ExecuteBody without the stack test, for a routine's call, which tested on its way in, and a
  // loop's turns, which the loop tested before the first.
  [[gnu::always_inline]] void ExecuteTestedBody();
  // Tells the script's host that this statement is about to run.
  void NotifyRunLine();
  // The list's Execute, inline where a loop runs its body turn after turn.
  void ExecuteChildren() {
    for (int i = 0; i < Count(); ++i) {
      if (Script.StopRequested) return;
      Child(i)->Execute();
      if (Script.BreakRequested || Script.ContinueRequested || Script.ExitRequested) return;
    }
  }

  TqsStatement* Child(int index) const { return static_cast<TqsStatement*>(Item(index)); }

  TqsScript& Script;
  std::string SourcePosition;
  std::string UnitName;
};

inline void TqsStatement::NotifyRunLine() { Script.NotifyRunLine(UnitName, SourcePosition); }

inline void TqsStatement::ExecuteBody() {
  TqsStack::CheckRun();
  ExecuteTestedBody();
}

inline void TqsStatement::ExecuteTestedBody() {
  if (Count() != 1)
    TqsStatement::Execute();
  else if (!Script.StopRequested)
    Child(0)->Execute();
}

class TqsArrayElement;
class TqsDesignator;
class TqsExpression;
class TqsSetExpression;

// An operand read where it lies, without running code: a constant, a plain variable or parameter
// (not while a read hook is set) or an array element found in place.
struct TqsInPlaceOperand {
  const Variant* Constant = nullptr;
  TqsCustomVariable* Variable = nullptr;
  const TqsArrayElement* Element = nullptr;

  // item (an operand of an expression, or what it reads) as such an operand; none for another.
  static TqsInPlaceOperand Of(TqsCustomVariable* item);
  explicit operator bool() const { return Constant || Variable || Element; }
  // The value where it lies; null for none, and while the operand is not in place.
  const Variant* Value() const {
    if (Variable) return StoredValueInPlace(Variable);
    if (Element) return Element->ElementInPlace();
    return Constant;
  }
  // The same for a loop's steps, given the script's step window
  // (TqsArrayElement::ElementInWindow).
  const Variant* ValueInWindow(uint64_t window) const {
    if (Variable) return StoredValueInPlace(Variable);
    if (Element) return Element->ElementInWindow(window);
    return Constant;
  }
};

// A number read in place: an operand, or "+", "-" or "*" of two operands (a[i, k] * b[k, j],
// x, 2), when the Variant rules make a Double or an Integer of it.
struct TqsFloatOperand {
  TqsInPlaceOperand Left;
  TqsInPlaceOperand Right;
  // qopNone for the left operand alone.
  TqsOperatorCode Code = qopNone;

  // The expression's tree as such a number; Left is none for another tree.
  static TqsFloatOperand Of(TqsCustomVariable& expression);
  // The number into value; false, with value untouched, when the operands are not in place or
  // the rules would make no finite Double or Integer of them.
  bool Value(double& value) const {
    const Variant* left = Left.Value();
    if (!left) return false;
    const TVarType leftType = left->Type();
    if (Code == qopNone) {
      if (leftType != varDouble && leftType != varInteger) return false;
      value = left->AsDouble();
      return true;
    }
    const Variant* right = Right.Value();
    if (!right) return false;
    const TVarType rightType = right->Type();
    if (leftType == varInteger && rightType == varInteger) {
      const int64_t a = left->AsInteger(), b = right->AsInteger();
      const int64_t result = Code == qopPlus ? a + b : Code == qopMinus ? a - b : a * b;
      // Beyond Integer the rules make an Int64, which is left to them.
      if (result < INT32_MIN || result > INT32_MAX) return false;
      value = double(result);
      return true;
    }
    if (leftType == varDouble ? rightType != varDouble && rightType != varInteger
                              : leftType != varInteger || rightType != varDouble)
      return false;
    const double a = left->AsDouble(), b = right->AsDouble();
    const double result = Code == qopPlus ? a + b : Code == qopMinus ? a - b : a * b;
    if (!std::isfinite(result)) return false;
    value = result;
    return true;
  }
};

// target := expression. Shortcut picks what runs: the variable itself for a plain variable
// target, the sole operand for an expression without operators.
class TqsAssignmentStmt : public TqsStatement {
public:
  TqsAssignmentStmt(TqsScript& script, std::unique_ptr<TqsDesignator> target,
                    std::unique_ptr<TqsExpression> expression, std::string sourcePosition = {},
                    std::string unitName = {});
  ~TqsAssignmentStmt() override;
  void Execute() override;
  // Called once target and expression are final.
  virtual void Shortcut();
  // Whether StoreInPlace can do the statement's work: a constant, a plain variable or an array
  // element stored into a plain Integer variable.
  bool StoresInPlace() const { return FIntegerTarget && FSource; }
  // The statement's work when the value and the target lie in place and the value needs no
  // conversion; false, with nothing done, otherwise, when Execute decides. Runs no code and
  // tells the host nothing.
  bool StoreInPlace() {
    const Variant* value = FSource.Value();
    if (!value || value->Type() != varInteger || FTarget->ReadOnly) return false;
    FTarget->StoredValue = *value;
    return true;
  }
  // Whether StoreInWindow can do the statement's work: such a value stored into an array element.
  bool StoresInWindow() const { return FElementTarget && FSource; }
  // The statement's work for a loop's steps when the value lies in place and the element's array
  // takes it there, given the script's step window, in which the writes to the array find it
  // once (TqsArrayElement::WriteInWindow); false, with nothing done, otherwise. Runs no code and
  // tells the host nothing.
  bool StoreInWindow(uint64_t window) {
    const Variant* value = FSource.Value();
    return value && FElementTarget->WriteInWindow(*value, window);
  }

  std::unique_ptr<TqsDesignator> Target;
  std::unique_ptr<TqsExpression> Expression;

protected:
  // Into the target; inline in each statement's run.
  [[gnu::always_inline]] void Store(const Variant& value) {
    if (FIntegerTarget && value.Type() == varInteger && !FTarget->ReadOnly)
      FTarget->StoredValue = value;
    else
      FTarget->SetValue(value);
  }

  TqsCustomVariable* FTarget = nullptr;
  TqsCustomVariable* FExpression = nullptr;
  // The expression is a plain variable or parameter, whose value is stored from where it lies
  // into a variable target.
  TqsCustomVariable* FStoredSource = nullptr;
  // The same source beside any other target (an array element, say): its value is copied from
  // where it lies before the target is written, as its read would give it, without the read's
  // call.
  TqsCustomVariable* FCopiedSource = nullptr;
  // The expression is an array element alone (t := a[j]): copied from where it lies when its
  // index is read in place, before the target is written.
  const TqsArrayElement* FSourceElement = nullptr;
  // The target is a plain Integer variable: an Integer value is stored in it as it is, without
  // the call its SetValue would make to find that out.
  bool FIntegerTarget = false;
  // The target when it is an element of a one-dimensional array (Flags[j]).
  TqsArrayElement* FElementTarget = nullptr;
  // The expression when it is an operand read in place.
  TqsInPlaceOperand FSource;
};

// target op= expression: the target is read before the expression; "/" always divides as
// floats. With "+", the operands of a folded x := x + a + b ... are added one after the
// other, and a text stored in a plain variable has them appended where it lies, so that a
// text built piece by piece costs no more per piece as it grows.
class TqsCompoundAssignmentStmt : public TqsAssignmentStmt {
public:
  TqsCompoundAssignmentStmt(TqsScript& script, char op, std::unique_ptr<TqsDesignator> target,
                            std::unique_ptr<TqsExpression> expression,
                            std::string sourcePosition = {}, std::string unitName = {});
  void Execute() override;
  void Shortcut() override;
  // Whether CombineInPlace can do the statement's work: an Integer variable target and one
  // constant or plain variable operand, with "+", "-" or "*".
  bool CombinesInPlace() const {
    return FIntegerTarget && Operator != '/' && (FConstant || FStoredSource);
  }
  // The statement's work, where CombinesInPlace holds, when the target and the operand hold
  // Integers read in place (n := n + 1, j := j + i) and so does the result; false, with nothing
  // done, otherwise. Runs no code and tells the host nothing.
  bool CombineInPlace() {
    const Variant* current = StoredValueInPlace(FTarget);
    const Variant* operand = FConstant ? FConstant : StoredValueInPlace(FStoredSource);
    if (!current || !operand || current->Type() != varInteger || operand->Type() != varInteger ||
        FTarget->ReadOnly)
      return false;
    const int64_t a = current->AsInteger(), b = operand->AsInteger();
    const int64_t result = Operator == '+' ? a + b : Operator == '-' ? a - b : a * b;
    if (result < INT32_MIN || result > INT32_MAX) return false;
    FTarget->StoredValue.ReplaceInteger(int32_t(result));
    return true;
  }

  // Whether CombineFloatInPlace can do the statement's work: a Double variable target and one
  // operand that is a number read in place (TqsFloatOperand), with "+", "-" or "*".
  bool CombinesFloatsInPlace() const { return FFloatTarget && bool(FFloatOperand.Left); }
  // The statement's work, where CombinesFloatsInPlace holds, when the target holds a Double, the
  // operand is a number in place and the result is a finite Double (s := s + a[i, k] * b[k, j]);
  // false, with nothing done, otherwise. Runs no code and tells the host nothing.
  bool CombineFloatInPlace() {
    const Variant* current = StoredValueInPlace(FTarget);
    double operand;
    if (!current || current->Type() != varDouble || FTarget->ReadOnly || FTarget->PendingRead ||
        !FFloatOperand.Value(operand))
      return false;
    const double a = current->AsDouble();
    const double result = Operator == '+'   ? a + operand
                          : Operator == '-' ? a - operand
                                            : a * operand;
    if (!std::isfinite(result)) return false;
    FTarget->StoredValue = Variant(result);
    return true;
  }

  char Operator;

private:
  // The String value of the target where it lies, when the target is a plain variable or
  // parameter that stores one and runs no hook on reading or writing; null otherwise.
  Variant* TextInPlace() const;
  // "+" onto such a text: the operands are read with the target waiting on them, then
  // appended, or joined by the rules from the value kept for the statement when they assigned
  // the target, or from the first operand that is not text on.
  void Append(const Variant& text);
  // The target's value with the operands from the index first on combined into it in turn.
  Variant Combined(Variant current, size_t first) const;

  std::vector<TqsExpression::TAppended> FOperands;
  // The one operand when it is a constant; null otherwise.
  const Variant* FConstant = nullptr;
  // The routine the target is a local of; found on the first append.
  const TqsProcVariable* FOwner = nullptr;
  bool FOwnerKnown = false;
  // The target is a plain Double variable.
  bool FFloatTarget = false;
  // The one operand as a number read in place, when it is one.
  TqsFloatOperand FFloatOperand;
};

// A call whose value is thrown away; "+" and "-" add or subtract 1 through the designator.
class TqsCallStmt : public TqsStatement {
public:
  TqsCallStmt(TqsScript& script, std::unique_ptr<TqsDesignator> designator,
              std::string modifier = {}, std::string sourcePosition = {},
              std::string unitName = {});
  ~TqsCallStmt() override;
  void Execute() override;

  std::unique_ptr<TqsDesignator> Designator;
  std::string Modifier;
};

// A case branch: its set, and its statements as children.
class TqsCaseSelector : public TqsStatement {
public:
  TqsCaseSelector(TqsScript& script, std::unique_ptr<TqsSetExpression> set);
  ~TqsCaseSelector() override;
  bool Check(const Variant& value) const;

  std::unique_ptr<TqsSetExpression> Set;
};

// Children: the branches (TqsCaseSelector), tested in order; the selector is evaluated once,
// before the host is told.
class TqsCaseStmt : public TqsStatement {
public:
  TqsCaseStmt(TqsScript& script, std::unique_ptr<TqsExpression> selector,
              std::string sourcePosition = {}, std::string unitName = {});
  ~TqsCaseStmt() override;
  void Execute() override;

  std::unique_ptr<TqsExpression> Selector;
  TqsStatement ElseList;
};

// A condition decided where its operands lie: a comparison of two Integers (j <= 2000000,
// a[j] > a[j + 1]), of a text variable's character with a String constant (text[i] = ' ', a
// scan's test) or a Boolean (Flags[i]), read in place. Any other condition, and one whose operands
// are not in place or hold other types in a run, is left to ConditionHolds; so is a character whose
// index falls outside its text, which raises there.
class TqsInPlaceTest {
public:
  // Told once from the condition's tree, which is final by then.
  void Prepare(TqsExpressionNode& root);
  // 1 when the condition holds, 0 when it does not, -1 when it is not decided here, given the
  // script's step window. Inline in every loop, where a call would cost more than most tests.
  [[gnu::always_inline]] int Decide(uint64_t window) const {
    // A variable against an Integer constant, the usual loop test (j <= 2000000), reads the one.
    if (FCounter) return DecideCounter();
    const Variant* left = FLeft.ValueInWindow(window);
    if (!left) {
      // Asked only here, so that the tests of other operands pay nothing for it.
      const char* at = FCharacter ? FCharacter->CharInPlace() : nullptr;
      return at ? int(TqsOperatorNode::CharacterHasOutcome(FOutcomes, *at, *FText)) : -1;
    }
    if (!FOutcomes) return left->Type() == varBoolean ? int(left->AsBoolean()) : -1;
    const Variant* right = FRight.ValueInWindow(window);
    if (!right || left->Type() != varInteger || right->Type() != varInteger) return -1;
    return TqsOperatorNode::HasOutcome(FOutcomes, left->AsInteger(), right->AsInteger());
  }
  // Whether the condition is a variable compared with an Integer constant (n < 2), which
  // DecideCounter decides as Decide does.
  bool ComparesCounter() const { return FCounter; }
  [[gnu::always_inline]] int DecideCounter() const {
    const Variant* counter = StoredValueInPlace(FCounter);
    if (!counter || counter->Type() != varInteger) return -1;
    return TqsOperatorNode::HasOutcome(FOutcomes, counter->AsInteger(), FBound);
  }
  // Whether the condition whose tree is root holds, for a statement that may follow any code: its
  // elements are read in a window of their own.
  bool Holds(TqsExpressionNode& root, uint64_t& stepWindow) const {
    const int decided = Decide(++stepWindow);
    return decided >= 0 ? decided != 0 : ConditionHolds(root);
  }
  // Whether Prepare found such a condition.
  explicit operator bool() const { return FLeft || FCharacter; }
  // Whether the condition is a character of a text compared equal with a one-character
  // constant (text[i] = ' '), which a loop may look for (TurnsFailing).
  bool FindsCharacter() const { return FCharacter && FOutcomes == 2 && FText->size() == 1; }
  // For a loop of index whose body is only an if of such a condition: how many turns from the
  // value from on up to last the condition would not hold (TqsDesignator::TurnsWithout).
  uint64_t TurnsFailing(const TqsCustomVariable& index, int64_t from, int64_t last) const {
    return FCharacter->TurnsWithout((*FText)[0], index, from, last);
  }

private:
  TqsInPlaceOperand FLeft;
  TqsInPlaceOperand FRight;
  // The comparison's outcomes (TqsOperatorNode::IntegerOutcomes); 0 for a Boolean operand.
  unsigned FOutcomes = 0;
  // The left operand when it is a variable and the right one an Integer constant, FBound.
  TqsCustomVariable* FCounter = nullptr;
  int32_t FBound = 0;
  // The left operand when it is a text variable's character and the right one a String
  // constant, FText; FLeft is none then.
  const TqsDesignator* FCharacter = nullptr;
  const std::string* FText = nullptr;
};

// Children: the then-list.
class TqsIfStmt final : public TqsStatement {
public:
  TqsIfStmt(TqsScript& script, std::unique_ptr<TqsExpression> condition,
            std::string sourcePosition = {}, std::string unitName = {});
  ~TqsIfStmt() override;
  void Execute() override;

  std::unique_ptr<TqsExpression> Condition;
  TqsStatement ElseList;

private:
  TqsIfStmt* ElseIf() const;
  std::unique_ptr<TqsItemList> TakeElseIf();
  // The else part once the condition is false, but for a plain else already known.
  [[gnu::noinline]] void RunElse();

  // Whether the condition holds, the statement's ways told first on its first run, when it is
  // complete.
  [[gnu::noinline]] bool TellAndTest();
  // The test decided in place, out of line so that an if tested by its tree keeps a small frame.
  [[gnu::noinline]] bool HoldsInPlace(TqsExpressionNode& condition) const;
  // The else-if link: telling the else part's kind costs a comparison of type names on every
  // run otherwise.
  TqsIfStmt* FElseIf = nullptr;
  bool FElseIfFound = false;
  // How the condition is tested: by its tree, or as a test decided in place that falls back on
  // the tree, a variable compared with an Integer constant (n < 2, a recursion's test) without
  // a call.
  enum class TWay : unsigned char { Untold, General, InPlace, Counter };
  TWay FWay = TWay::Untold;
  TqsInPlaceTest FTest;
};

// A statement list told once as steps: what a statement that stores or combines in place, or an
// if without else whose condition is decided in place, does is done by the step without a call
// for the statement and without the checks between statements that only statements running
// code need. Every other statement, and one whose operands are not in place in a run, runs as it
// is, and the rest of the list after it runs as the list would.
class TqsStepList {
public:
  explicit TqsStepList(const TqsStatement& list);
  // Whether any statement of the list is a step done in place.
  bool AnyInPlace() const { return FAnyInPlace; }
  // The test of the list's one statement when that is an if without else tested in place; none
  // otherwise.
  const TqsInPlaceTest* SoleTest() const {
    return FSteps.size() == 1 && FSteps[0].Kind == TKind::If ? &FSteps[0].Test : nullptr;
  }
  // Runs the list without telling the host the lines; true when it stopped before its end, on
  // a flag a statement set or because the host follows the lines from then on (the rest then
  // ran as the list runs it), false when it ran to its end.
  [[gnu::always_inline]] bool Run(TqsScript& script) const {
    const TStep* const end = FSteps.data() + FSteps.size();
    for (const TStep* step = FSteps.data(); step != end; ++step) {
      switch (step->Kind) {
        case TKind::Store:
          if (static_cast<TqsAssignmentStmt*>(step->Statement)->StoreInPlace()) continue;
          break;
        case TKind::StoreElement:
          if (static_cast<TqsAssignmentStmt*>(step->Statement)->StoreInWindow(script.StepWindow))
            continue;
          break;
        case TKind::Combine:
          if (static_cast<TqsCompoundAssignmentStmt*>(step->Statement)->CombineInPlace()) continue;
          break;
        case TKind::CombineFloats:
          if (static_cast<TqsCompoundAssignmentStmt*>(step->Statement)->CombineFloatInPlace())
            continue;
          break;
        case TKind::If:
          if (const int decided = step->Test.Decide(script.StepWindow); decided >= 0) {
            if (decided && RunThen(script, *step)) return RunFrom(script, step + 1);
            continue;
          }
          break;
        case TKind::Statement:
          break;
        default:
          // Every kind is told above: the jump to a kind's code needs no check of the range.
          __builtin_unreachable();
      }
      if (RunStatement(script, *step->Statement)) return RunFrom(script, step + 1);
    }
    return false;
  }

private:
  enum class TKind : unsigned char { Store, StoreElement, Combine, CombineFloats, If, Statement };
  struct TStep {
    TKind Kind;
    TqsStatement* Statement;
    // An if's condition and its then-list (none when no statement of it is done in place).
    TqsInPlaceTest Test;
    std::unique_ptr<TqsStepList> Then;
  };
  // The then-list of an if whose condition held; true as Run gives.
  [[gnu::noinline]] static bool RunThen(TqsScript& script, const TStep& step);
  // The statement as the list runs it; true when the list must not go on in place after it.
  [[gnu::noinline]] static bool RunStatement(TqsScript& script, TqsStatement& statement);
  // The statements from first on, as the list runs them; always true.
  [[gnu::noinline]] bool RunFrom(TqsScript& script, const TStep* first) const;

  std::vector<TStep> FSteps;
  bool FAnyInPlace = false;
};

// A loop's condition and body, told on the loop's first run: a turn runs the body as steps while
// the host does not follow the run line by line. The script's step window changes on each run of
// the loop and after anything but a step ran in it (a statement as it is, a condition not decided
// in place, the loop hook, a C++Script loop's increments): only the steps run between two
// changes, and they run no code.
class TqsLoopBody {
public:
  // Before each run of the loop; condition is null for a loop without one. The stack is tested
  // here, once for all the turns, whose bodies start where the first one did.
  void Prepare(const TqsStatement& loop, TqsExpression* condition) {
    TqsStack::CheckRun();
    ++loop.Script.StepWindow;
    if (!FTold) Tell(loop, condition);
  }
  [[gnu::always_inline]] bool Holds(const TqsStatement& loop, TqsExpression& condition) const {
    const int decided = FTest.Decide(loop.Script.StepWindow);
    return decided >= 0 ? decided != 0 : HoldsInGeneral(loop, condition);
  }
  // Whether the body is only an if that looks for a character of a text
  // (TqsInPlaceTest::FindsCharacter), known once the loop ran.
  bool Scans() const { return FScan; }
  // For such a body run as steps: how many turns from the value from of the loop's index on up
  // to last would do nothing (TqsInPlaceTest::TurnsFailing), so that a scan of a text for a
  // character (if text[i] = ' ') goes straight to its next match; 0 while the host follows the
  // run.
  uint64_t IdleTurns(const TqsStatement& loop, const TqsCustomVariable& index, int64_t from,
                     int64_t last) const {
    if (TqsRunLineEvent::AnySet() || loop.Script.StopRequested) return 0;
    return FScan->TurnsFailing(index, from, last);
  }
  // One turn of the body, the loop's children; true when it ran as steps to the end, so that no
  // statement of it asked to leave the loop.
  [[gnu::always_inline]] bool Run(TqsStatement& loop) const {
    if (FSteps && !TqsRunLineEvent::AnySet() && !loop.Script.StopRequested)
      return !FSteps->Run(loop.Script);
    // A body of several statements runs them here, in the loop's own frame.
    if (loop.Count() != 1)
      loop.ExecuteChildren();
    else
      loop.ExecuteTestedBody();
    if (FWindowed) ++loop.Script.StepWindow;
    return false;
  }

private:
  [[gnu::noinline]] void Tell(const TqsStatement& loop, TqsExpression* condition);
  [[gnu::noinline]] static bool HoldsInGeneral(const TqsStatement& loop, TqsExpression& condition);

  bool FTold = false;
  // The steps or the condition read or write in place, in the script's step window.
  bool FWindowed = false;
  // None when no statement of the body is done in place: the body runs as its list.
  std::unique_ptr<TqsStepList> FSteps;
  TqsInPlaceTest FTest;
  // The test of the if that is the whole body when it looks for a character; none otherwise.
  const TqsInPlaceTest* FScan = nullptr;
};

// repeat ... until condition; with Inverse, do ... while condition. Children: the body.
class TqsRepeatStmt : public TqsStatement {
public:
  TqsRepeatStmt(TqsScript& script, std::unique_ptr<TqsExpression> condition, bool inverse,
                std::string sourcePosition = {}, std::string unitName = {});
  ~TqsRepeatStmt() override;
  void Execute() override;

  std::unique_ptr<TqsExpression> Condition;
  bool Inverse;

private:
  TqsLoopBody FBody;
};

class TqsWhileStmt : public TqsStatement {
public:
  TqsWhileStmt(TqsScript& script, std::unique_ptr<TqsExpression> condition,
               std::string sourcePosition = {}, std::string unitName = {});
  ~TqsWhileStmt() override;
  void Execute() override;

  std::unique_ptr<TqsExpression> Condition;

private:
  TqsLoopBody FBody;
};

// for v := begin to (downto) end. The bounds are 32-bit integers evaluated once; the count
// is worked out in 64 bits, so the full Integer range runs. The loop variable (not owned)
// receives each value unconverted and keeps the last one.
class TqsForStmt : public TqsStatement {
public:
  TqsForStmt(TqsScript& script, TqsCustomVariable& variable, std::unique_ptr<TqsExpression> first,
             std::unique_ptr<TqsExpression> last, bool down, std::string sourcePosition = {},
             std::string unitName = {});
  ~TqsForStmt() override;
  void Execute() override;

  TqsCustomVariable& Variable;
  std::unique_ptr<TqsExpression> First;
  std::unique_ptr<TqsExpression> Last;
  bool Down;

private:
  // The count turns from first on, given Int64s when wide; integer for an Integer variable,
  // which holds nothing else, where another may hold an array as well.
  template <bool integer>
  void RunTurns(int64_t first, uint64_t count, bool wide);
  // The same for an Integer variable counting up over a body that scans (TqsLoopBody::Scans),
  // whose turns that would do nothing are passed over; out of line, so that the other loops'
  // way stays as it is.
  [[gnu::noinline]] void RunScan(int64_t first, uint64_t count);

  TqsLoopBody FBody;
};

// For v = begin To end [Step step]: Variant stepping (1 without a step); a step of 0 loops
// until break, exit or termination.
class TqsVbForStmt : public TqsStatement {
public:
  TqsVbForStmt(TqsScript& script, TqsCustomVariable& variable, std::unique_ptr<TqsExpression> first,
               std::unique_ptr<TqsExpression> last, std::unique_ptr<TqsExpression> step,
               std::string sourcePosition = {}, std::string unitName = {});
  ~TqsVbForStmt() override;
  void Execute() override;

  TqsCustomVariable& Variable;
  std::unique_ptr<TqsExpression> First;
  std::unique_ptr<TqsExpression> Last;
  std::unique_ptr<TqsExpression> Step;

private:
  TqsLoopBody FBody;
};

// for (init; condition; increment) body: a continue still runs the increment.
class TqsCppForStmt : public TqsStatement {
public:
  TqsCppForStmt(TqsScript& script, std::unique_ptr<TqsExpression> condition,
                std::string sourcePosition = {}, std::string unitName = {});
  ~TqsCppForStmt() override;
  void Execute() override;

  TqsStatement InitList;
  std::unique_ptr<TqsExpression> Condition;
  TqsStatement IncrementList;

private:
  TqsLoopBody FBody;
};

// Children: the protected part. try/except catches the system's exceptions, stores
// ExceptionClassName and ExceptionMessage and runs the handler list; try/finally runs the
// handler list on every way out, with an exit of the protected part held back meanwhile.
class TqsTryStmt : public TqsStatement {
public:
  TqsTryStmt(TqsScript& script, bool catches, std::string sourcePosition = {},
             std::string unitName = {});
  void Execute() override;

  bool Catches;
  TqsStatement HandlerList;
};

class TqsBreakStmt : public TqsStatement {
public:
  using TqsStatement::TqsStatement;
  void Execute() override;
};

class TqsContinueStmt : public TqsStatement {
public:
  using TqsStatement::TqsStatement;
  void Execute() override;
};

class TqsExitStmt : public TqsStatement {
public:
  using TqsStatement::TqsStatement;
  void Execute() override;
};

// One designator of a with clause: its value goes into the hidden variable (not owned) the
// body's names were resolved against. Tells the host nothing.
class TqsWithStmt : public TqsStatement {
public:
  TqsWithStmt(TqsScript& script, std::unique_ptr<TqsDesignator> designator,
              TqsCustomVariable& hiddenVariable);
  ~TqsWithStmt() override;
  void Execute() override;

  std::unique_ptr<TqsDesignator> Designator;
  TqsCustomVariable& HiddenVariable;
};
