// Statements: a compiled script is a tree of them; the base class is the statement list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"
#include "script/qs_entries.h"
#include "script/qs_expressions.h"
#include "script/qs_script.h"

// A list of statements run in order. Each statement belongs to the script whose entry table
// resolved its names, and knows where it stands in the source.
class TqsStatement : public TqsItemList {
public:
  TqsStatement(TqsScript& script, std::string sourcePosition = {}, std::string unitName = {});

  // Runs the children in order; stops before a child when the run is stopped, and after one
  // that asked to break, continue or exit. The list neither notifies nor clears any flag.
  virtual void Execute();
  // The list's Execute for a branch, a loop's or a routine's body: a list of one statement,
  // the usual case, runs it without the checks that only hold back later statements.
  void ExecuteBody();
  // Tells the script's host that this statement is about to run.
  void NotifyRunLine();

  TqsStatement* Child(int index) const { return static_cast<TqsStatement*>(Item(index)); }

  TqsScript& Script;
  std::string SourcePosition;
  std::string UnitName;
};

inline void TqsStatement::ExecuteBody() {
  if (Count() != 1)
    TqsStatement::Execute();
  else if (!Script.StopRequested)
    Child(0)->Execute();
}

class TqsArrayElement;
class TqsDesignator;
class TqsExpression;
class TqsSetExpression;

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

  std::unique_ptr<TqsDesignator> Target;
  std::unique_ptr<TqsExpression> Expression;

protected:
  // Into the target.
  void Store(const Variant& value);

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

  // The else-if link, found on the first run, when the statement is complete: telling the else
  // part's kind costs a comparison of type names on every run otherwise.
  TqsIfStmt* FElseIf = nullptr;
  bool FElseIfFound = false;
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

// repeat ... until condition; with Inverse, do ... while condition. Children: the body.
class TqsRepeatStmt : public TqsStatement {
public:
  TqsRepeatStmt(TqsScript& script, std::unique_ptr<TqsExpression> condition, bool inverse,
                std::string sourcePosition = {}, std::string unitName = {});
  ~TqsRepeatStmt() override;
  void Execute() override;

  std::unique_ptr<TqsExpression> Condition;
  bool Inverse;
};

class TqsWhileStmt : public TqsStatement {
public:
  TqsWhileStmt(TqsScript& script, std::unique_ptr<TqsExpression> condition,
               std::string sourcePosition = {}, std::string unitName = {});
  ~TqsWhileStmt() override;
  void Execute() override;

  std::unique_ptr<TqsExpression> Condition;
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
