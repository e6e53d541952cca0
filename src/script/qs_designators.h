// What a script writes to name something (a variable, a call, a member chain, an element or a
// character) and the set constructor: read and written by walking the elements left to right.
// Building designators from source is the front end's; this file only runs them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/rtl/Variant.h"
#include "script/qs_entries.h"

class TqsScript;
class TqsExpression;
class TqsExpressionNode;
class TqsProcVariable;
class TqsCustomHelper;
class TqsMethodHelper;

// One element: the entry it names and, as children, its argument expressions in parameter
// order (the front end has filled in defaults).
class TqsDesignatorItem : public TqsItemList {
public:
  explicit TqsDesignatorItem(TqsCustomVariable& entry, std::string sourcePosition = {});

  TqsExpression* Argument(int index) const;
  void AddArgument(std::unique_ptr<TqsExpression> argument);

  TqsCustomVariable* Entry;
  std::string SourcePosition;
  // What the walk needs to know of Entry, worked out once instead of on every run.
  class TqsDesignator* Nested;
  TqsProcVariable* Proc;
  TqsCustomHelper* Member;
  TqsMethodHelper* Method;
};

// How a finished designator is run: through the walk, or directly on its variable (or on a
// parameter named alone), on the character of a string variable, through an array variable's
// element accessor, or, when read, as the call of a script routine named alone or of another
// entry named alone (a host function, say), as the call of a host function that cuts a piece of
// a text (Copy), or as a host method or property of the object in a plain variable or parameter
// (List.Add(s), List.Count).
enum class TqsDesignatorKind {
  Walk,
  Variable,
  StringChar,
  ArrayElement,
  Call,
  Entry,
  Piece,
  Member
};

class TqsDesignator;

// A variable or parameter whose value is read in place, alone or plus or minus an Integer
// constant (j, j + 1, n - 1): the variable and the constant added. No variable for any other
// expression.
struct TqsVariableStep {
  TqsCustomVariable* Variable = nullptr;
  int Offset = 0;
};
TqsVariableStep VariableStepOf(TqsExpressionNode& node);

// The element a[i] of an array variable named with one index, read and written where the array
// lies. The index is read where it lies when it is a variable or parameter alone or that plus
// or minus an Integer constant (a[j + 1]), or two of them added or subtracted, with such a
// constant or without (a[row - column + 8]), and computed otherwise. An element that is not an
// Integer index inside a one-dimensional array goes to the designator's general way, given the
// index already computed, so that an index with a call in it runs once. An element of an array
// of two or three dimensions whose indices are all variables or parameters alone (a[i, k]) is
// read where it lies the same way, and otherwise read and written by the general way.
class TqsArrayElement final : public TqsCustomVariable {
public:
  TqsArrayElement(TqsDesignator& owner, TqsCustomVariable& array, TqsExpressionNode& index);
  // The element a[i, j] or a[i, j, k], its indices those variables.
  TqsArrayElement(TqsDesignator& owner, TqsCustomVariable& array, TqsExpressionNode& index,
                  std::span<TqsCustomVariable* const> moreIndices);
  Variant GetValue() override;
  void SetValue(const Variant& value) override;
  // ElementInPlace below, or else the element at an index of two variables summed where they
  // lie (Rising[row + column]), which a condition reads without a copy.
  const Variant* AnyElementInPlace() const {
    if (const Variant* element = ElementInPlace()) return element;
    return FSum.First ? SumElementInPlace() : nullptr;
  }
  // The element where it lies when the indices are read in place, hold Integers and fall
  // inside an array of as many dimensions; none otherwise. Running no code, it may be read
  // beside other operands read in place; it stays valid until the array changes.
  const Variant* ElementInPlace() const {
    const Variant* stored = StoredValueInPlace(FIndex.Variable);
    if (!stored || stored->Type() != varInteger) return nullptr;
    if (FDimensions != 1) return SeveralInPlace(stored->AsInteger());
    const int64_t index = int64_t(stored->AsInteger()) + FIndex.Offset;
    if (index < INT32_MIN || index > INT32_MAX) return nullptr;
    return FArray.StoredValue.ElementAt(int(index), FCell);
  }
  bool OneDimensional() const { return FDimensions == 1; }
  // Writes value where the element lies, as SetValue would, when the element of a
  // one-dimensional array is found in place and the array takes the value there (see
  // Variant::PutElementInPlace); false, with nothing written, otherwise. Runs no code.
  bool WriteInPlace(const Variant& value) {
    const Variant* stored = StoredValueInPlace(FIndex.Variable);
    if (FDimensions != 1 || !stored || stored->Type() != varInteger) return false;
    const int64_t index = int64_t(stored->AsInteger()) + FIndex.Offset;
    return index >= INT32_MIN && index <= INT32_MAX &&
           FArray.StoredValue.PutElementInPlace(int(index), value);
  }
  // WriteInPlace for a loop's steps, given the script's step window (TqsScript::StepWindow): the
  // array's items, which the window's first write finds and copies when shared, as any write
  // would, are kept for the window's later writes, each then the index's check, the value's
  // type check and the store. A value that is an array is left to the statement, which shares
  // it and so ends the window. False, with nothing written, as WriteInPlace gives.
  bool WriteInWindow(const Variant& value, uint64_t window) {
    if (FKeptWindow != window)
      return FCellWindow == window ? WriteCell(value) : WriteAndKeep(value, window);
    uint64_t offset;
    const TVarType type = value.Type();
    if (!KeptOffset(offset) ||
        (type != FKept.ElementType && (FKept.ElementType != varVariant || (type & varArray))))
      return false;
    FKept.First[offset] = value;
    return true;
  }
  // ElementInPlace for a loop's steps, the items kept the same way, shared or not: no step
  // writes to an array while another variant shares it.
  const Variant* ElementInWindow(uint64_t window) const {
    if (FReadWindow != window) return FCellReadWindow == window ? ReadCell() : ReadAndKeep(window);
    uint64_t offset;
    return KeptOffset(offset) ? FKept.First + offset : nullptr;
  }

private:
  Variant Index() const;
  const Variant* SeveralInPlace(int first) const;
  // The element's read and write by the designator's general way, the index computed once,
  // but for an index summed in place, whose element is read and written where it lies.
  [[gnu::noinline]] Variant ReadComputed() const;
  [[gnu::noinline]] void WriteComputed(const Variant& value) const;
  // WriteInWindow's first write in a window, which keeps the items it wrote to, and
  // ElementInWindow's first read.
  [[gnu::noinline]] bool WriteAndKeep(const Variant& value, uint64_t window);
  [[gnu::noinline]] const Variant* ReadAndKeep(uint64_t window) const;
  // Their later writes and reads when the kept items are cells (TVarArrayData), told after the
  // window of items where they lie, whose way so checks nothing more. A value that is no scalar
  // (Variant::Cell) is left to the statement, which moves the items out of the cells and so ends
  // the window.
  bool WriteCell(const Variant& value) {
    uint64_t offset;
    return KeptOffset(offset) &&
           (value.Type() == FKept.ElementType || FKept.ElementType == varVariant) &&
           value.Cell(FKept.Cells[offset]);
  }
  const Variant* ReadCell() const {
    uint64_t offset;
    if (!KeptOffset(offset)) return nullptr;
    FCell.SetCell(FKept.Cells[offset]);
    return &FCell;
  }
  // The offset of the element among the kept items when the index holds an Integer and falls
  // inside; false otherwise.
  bool KeptOffset(uint64_t& offset) const {
    if (FKeptIndex->Type() != varInteger) return false;
    // An index past the Integers lies outside as well, which the general way tells.
    offset = uint64_t(int64_t(FKeptIndex->AsInteger()) + FIndex.Offset - FKept.Low);
    return offset < uint64_t(FKept.Count);
  }
  // An index of two variables or parameters added or subtracted, plus or minus an Integer
  // constant (row + column, row - column + 8), the test and the marks of a search over
  // diagonals. No variables for any other index.
  struct TSum {
    TqsCustomVariable* First = nullptr;
    TqsCustomVariable* Second = nullptr;
    int Sign = 1;
    int Offset = 0;
  };
  static TSum SumOf(TqsExpressionNode& index);
  // That index when both variables hold Integers read in place and it is one; false
  // otherwise, when the expression computes it.
  bool SumInPlace(int& index) const;
  // The element at that index where it lies; none when the index is not read in place or
  // falls outside.
  const Variant* SumElementInPlace() const;

  TqsDesignator& FOwner;
  TqsCustomVariable& FArray;
  TqsExpressionNode& FIndexRoot;
  TqsVariableStep FIndex;
  TSum FSum;
  // How many indices the element has; the ones after the first are these variables.
  int FDimensions = 1;
  std::array<TqsCustomVariable*, 2> FMoreIndices{};
  // The items kept for a window (TqsScript::StepWindow) and the windows they serve reads and
  // writes in, items where they lie or cells; none before the first. The index variable's value
  // is kept with them: only code could set a read hook on it.
  mutable TVarArrayItems FKept;
  mutable const Variant* FKeptIndex = nullptr;
  mutable uint64_t FReadWindow = 0;
  uint64_t FKeptWindow = 0;
  mutable uint64_t FCellReadWindow = 0;
  uint64_t FCellWindow = 0;
  // The element read last from cells, which the reads' pointers point to.
  mutable Variant FCell;
};

class TqsDesignator final : public TqsCustomVariable {
public:
  explicit TqsDesignator(TqsScript& script);

  TqsDesignatorItem& AddItem(TqsCustomVariable& entry, std::string sourcePosition = {});
  TqsDesignatorItem* Element(int index) const {
    return static_cast<TqsDesignatorItem*>(Item(index));
  }

  // Called once the elements are filled: type, type text and read-only flag of the last
  // entry (a constructor's value is the class before it), and the fast path the elements
  // allow.
  void Finish();
  // Takes over other's elements, kind, fast-path references, type and linked entry.
  void Adopt(TqsDesignator& other);

  // Resolve a late-bound designator first, then read or write by the kind.
  Variant GetValue() override;
  // GetValue of a designator that is a script routine's call, once it has no late builder.
  Variant CallRoutine();
  void SetValue(const Variant& value) override;

  // The element this designator names when it is an array variable's with one index; none
  // otherwise.
  TqsArrayElement* ElementOfArray() const {
    return Kind == TqsDesignatorKind::ArrayElement ? FElement.get() : nullptr;
  }
  // The character text[i] names, where it lies in the text, when this designator is a string
  // variable's character whose index is a variable read in place holding an Integer inside the
  // text; none otherwise, when the general read decides (and raises for an index outside).
  const char* CharInPlace() const {
    const Variant* index =
        Kind == TqsDesignatorKind::StringChar ? StoredValueInPlace(FIndexVariables[0]) : nullptr;
    if (!index || index->Type() != varInteger) return nullptr;
    const std::string& text = *Variable->StoredValue.StringText();
    const int64_t at = int64_t(index->AsInteger()) - 1;
    return at >= 0 && uint64_t(at) < text.size() ? text.data() + at : nullptr;
  }

  // For a loop of index over the text's characters (for i := from to last do if text[i] = ' '):
  // how many turns from the value from on find another character than c, up to the first that
  // finds c, to last and to the text's end; 0 when this designator is not a string variable's
  // character indexed by index alone, read in place.
  uint64_t TurnsWithout(char c, const TqsCustomVariable& index, int64_t from, int64_t last) const;
  // Whether this designator is a member read whose text TextInPlace may give, told without
  // reading anything.
  bool MayReadTextInPlace() const;
  // The text this designator reads, where the host keeps it, when it is an indexed property of
  // the object in a plain variable read with one argument that runs no code (list[i],
  // list[i - 1]) and the member reads its text in place (TqsMethodHelper::TextInPlace); none
  // otherwise, with nothing read, when the general read decides. It runs no script code and
  // raises what the general read raises for the index; the text stays valid until the object
  // changes.
  std::optional<std::string_view> TextInPlace();
  // The call of a host method of one String parameter on the object in a plain variable with its
  // argument's text where it lies (TqsMethodHelper::TextArgument: List.Add(s), List.Add('a')),
  // its value put in value unless that is null; false, with nothing run, when the call goes the
  // general way: before
  // the general way first ran, for an argument of another kind, with a read hook on the variable,
  // or when the object is gone. The stack is tested as the general read tests it.
  bool CallWithTextInPlace(Variant* value);
  // The piece this designator's call of a host function cuts from a String variable's text
  // (TqsMethodHelper::TextPiece), where the text lies, when the call's other arguments run no
  // code (Copy(text, start, i - start)); false, with nothing read, otherwise. It runs no script
  // code and raises what the call raises for its other arguments.
  bool PieceInPlace(std::string_view& piece);

  TqsScript& Script;
  TqsDesignatorKind Kind = TqsDesignatorKind::Walk;
  // The variable of the fast paths; the routine of a call.
  TqsCustomVariable* Variable = nullptr;
  // This call of a routine is the last thing its own running call does when it makes it, reading
  // none of its locals after it (Fib(n - 2) in Result := Fib(n - 1) + Fib(n - 2)); told by the
  // routine once it runs.
  bool EndsRunningCall = false;
  // Set by the front end for a chain it could not resolve while compiling: builds the
  // designator in this script from the values current at the first use. It runs once; it is
  // dropped also when it raises.
  std::function<std::unique_ptr<TqsDesignator>(TqsScript& script)> LateBuilder;

private:
  // The element accessor of an array variable's fast path when it is a member helper, told
  // once: it learns the variable before each use.
  TqsCustomHelper* FArrayHelper = nullptr;
  // The element when that accessor takes one index (a[i], a[i + 1]).
  std::unique_ptr<TqsArrayElement> FElement;
  // The plain array's indices that name a variable read in place, as in a[i, j], and so the
  // index of a string variable's character (text[i]); none for the others.
  std::array<TqsCustomVariable*, 3> FIndexVariables{};
  // How many arguments a routine's call passes, worked out on its first run (the routine's
  // parameters are all declared by then).
  int FPassed = -1;
  // The array accessor is the plain array helper, given one to three indices it takes (kept
  // beside FPassed, in the room an Integer leaves).
  bool FPlainArray = false;
  // A member's or host function's arguments are all read without running code (constants,
  // plain variables and operators on them), worked out on the first run: -1 before it.
  signed char FArgumentsInPlace = -1;
  // Where a host method's one String argument is read in place, told on the first run of a
  // member's call (Untold before it): a String constant, a String variable or parameter, or a
  // piece cut from one; None for any other argument or member.
  enum class TTextSource : signed char { Untold, None, Constant, Variable, Piece };
  TTextSource FTextSource = TTextSource::Untold;
  // The constant's text, the variable, or the designator that cuts the piece, by the source.
  const std::string* FTextConstant = nullptr;
  TqsCustomVariable* FTextVariable = nullptr;
  TqsDesignator* FTextPiece = nullptr;
  // The call's one argument expression when it goes to a plain parameter, told on the first
  // run so that later ones go straight from it to the parameter; none for any other call.
  TqsExpressionNode* FSoleArgument = nullptr;
  // That argument as a variable and a step (n - 1, row + 1), whose Integer sum is stored in the
  // parameter without running the expression; for a member's text read in place, its index.
  TqsVariableStep FSoleStep;

  void ResolveLate();
  // Works out FPassed and the sole argument's way for a routine's call.
  void PrepareCall(const TqsDesignatorItem& item, TqsProcVariable& proc);
  // Reads a routine call's arguments into its parameters and tells it whether its value is
  // wanted.
  void PassCallArguments(TqsProcVariable& proc);
  // GetValue of every kind but a routine's call; kept out of GetValue so that a call does not
  // pay for the frame the other kinds need.
  [[gnu::noinline]] Variant Read();
  Variant Walk(const Variant* assigned);
  Variant CallEntry();
  // The walk of a function that cuts a piece of a text: where the text lies when it can be; out
  // of line, so that the other kinds' reads do not pay for its frame.
  [[gnu::noinline]] Variant CallPiece();
  // Tells FTextSource for the member's call on its first run.
  void TellTextSource(const TqsDesignatorItem& item, const TqsMethodHelper& method);
  // CallWithTextInPlace for a variable's text or a piece, on the object that lives in the
  // variable: out of line, so that a constant's call does not pay for their frame.
  [[gnu::noinline]] bool CallWithTextRead(TObject* instance, Variant* value);
  Variant CallMember();
  Variant CallMemberKeepingInstance(const TqsDesignatorItem& item, TqsMethodHelper& method);
  // Sets what a member works on before it is used.
  void SetInstance(TqsCustomHelper& member, TqsCustomVariable* parent,
                   const Variant& instance) const;
  TqsCustomVariable& ArrayAccessor() const;
  void PassIndices(TqsCustomVariable& accessor) const;
  // The indices of an element of the array variable when its accessor is the plain array
  // helper and they are as many as the array has dimensions, as in a[i, j]: read in
  // order into indices, their count the result. Otherwise they go to the accessor's parameters
  // as PassIndices gives them, and the result is 0.
  int ElementIndices(int (&indices)[3]) const;
  void MakeElement();
  // The element of the indices as they are read in general, past the element that reads them
  // in place.
  Variant ReadIndexed();
  void WriteIndexed(const Variant& value);
  // The element at index, computed already: by the Variant array's rules when the array has
  // one dimension, otherwise through the accessor.
  friend class TqsArrayElement;
  Variant ReadElement(const Variant& index) const;
  void WriteElement(const Variant& index, const Variant& value) const;
};

// [a, b..c]: element expressions as children, none between the two bounds of a range.
class TqsSetExpression : public TqsCustomVariable {
public:
  TqsSetExpression();

  void AddElement(std::unique_ptr<TqsCustomVariable> element) { Add(std::move(element)); }
  void AddRangeMarker() { Add(nullptr); }
  TqsCustomVariable* Element(int index) const {
    return static_cast<TqsCustomVariable*>(Item(index));
  }

  // A Variant array of the element values, Null for a range marker.
  Variant GetValue() override;
  // Whether value equals an element or lies in a range (lower bound first; the upper bound is
  // evaluated only when value is not below it).
  bool Contains(const Variant& value) const;
};
