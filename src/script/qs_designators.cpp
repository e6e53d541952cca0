// The designator walk and its fast paths. A script procedure called while it already runs
// shares its one local script with the running call, so the walk saves that call's locals
// around the inner one.
#include "script/qs_designators.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <typeinfo>
#include <utility>

#include "platform/rtl/SysStrings.h"
#include "script/qs_classes.h"
#include "script/qs_expressions.h"
#include "script/qs_procs.h"
#include "script/qs_script.h"
#include "script/qs_stack.h"

namespace {

// The instance of a member named alone: it has nothing before it.
const Variant NoInstance = Null();

// Stores an argument in a parameter. A plain parameter takes the value over instead of
// copying it; anything else is set as it asks.
[[gnu::always_inline]] inline void PassArgument(TqsParamItem& param, Variant&& value) {
  if (typeid(param) == typeid(TqsParamItem)) {
    if (!param.ReadOnly) param.StoredValue = std::move(value);
  } else {
    param.SetValue(value);
  }
}

inline Variant ArgumentValue(const TqsDesignatorItem& item, const TqsCustomVariable& entry, int k) {
  TqsExpression& argument = *item.Argument(k);
  return entry.TakesSourceText ? Variant(argument.SourceText) : argument.Root()->GetValue();
}

// All arguments are read before any parameter is set: reading one may call this entry. They
// wait in a call array, which holds a few without allocating.
void PassSeveral(const TqsDesignatorItem& item, TqsCustomVariable& entry, int passed) {
  TqsCallArguments arguments{size_t(passed)};
  for (int k = 0; k < passed; ++k) arguments.AddMade([&] { return ArgumentValue(item, entry, k); });
  for (int k = 0; k < passed; ++k) PassArgument(*entry.Param(k), std::move(arguments.Data()[k]));
}

// How many of the item's arguments go to the entry's parameters.
inline int PassedCount(const TqsDesignatorItem& item, const TqsCustomVariable& entry) {
  return std::min(item.Count(), entry.Count());
}

// Reads the item's first passed arguments and stores them in the entry's parameters.
inline void PassArguments(const TqsDesignatorItem& item, TqsCustomVariable& entry, int passed) {
  if (passed == 1)
    PassArgument(*entry.Param(0), ArgumentValue(item, entry, 0));
  else if (passed > 1)
    PassSeveral(item, entry, passed);
}

// A host method's arguments read straight into the call's own array, without passing through
// its parameters; parameters no argument was given for pass what they hold.
class DirectArguments : public TqsCallArguments {
public:
  DirectArguments(const TqsDesignatorItem& item, TqsMethodHelper& method)
      : TqsCallArguments(size_t(method.Count()) + 1),
        FPassed(std::min(item.Count(), method.Count())) {
    for (int k = 0; k < FPassed; ++k) AddMade([&] { return ArgumentValue(item, method, k); });
    for (int k = FPassed; k < method.Count(); ++k) Add(method.Param(k)->StoredValue);
    Add(Null());
  }

  // Calls the method with these arguments and gives the values the handler left in var
  // parameters back to their arguments. The value is the one variable returned, so it is
  // handed back without a move.
  Variant Call(const TqsDesignatorItem& item, TqsMethodHelper& method) {
    Variant value = method.CallWith(Data());
    if (method.HasVarParams)
      for (int k = 0; k < FPassed; ++k)
        if (method.Param(k)->ByReference) item.Argument(k)->SetValue(Data()[k]);
    return value;
  }

private:
  int FPassed;
};

// Gives var parameters' values back to their arguments, after the running call's locals are
// back when the call suspended one: an argument may name one of them, which must keep the new
// value.
void ReturnVarArguments(const TqsDesignatorItem& item, TqsCustomVariable& entry, int passed,
                        TqsSavedLocals& saved) {
  TqsCallArguments values{size_t(passed)};
  for (int k = 0; k < passed; ++k)
    values.AddMade(
        [&] { return entry.Param(k)->ByReference ? entry.Param(k)->GetValue() : Variant(); });
  saved.Restore();
  for (int k = 0; k < passed; ++k)
    if (entry.Param(k)->ByReference) item.Argument(k)->SetValue(values.Data()[k]);
}

inline void ReturnArguments(const TqsDesignatorItem& item, TqsCustomVariable& entry, int passed,
                            TqsSavedLocals& saved) {
  for (int k = 0; k < passed; ++k)
    if (entry.Param(k)->ByReference) return ReturnVarArguments(item, entry, passed, saved);
}

inline bool IsOneDimensional(const Variant& value) {
  return VarIsArray(value) && VarArrayDimCount(value) == 1;
}

bool ArgumentsReadInPlace(const TqsDesignatorItem& item) {
  for (int k = 0; k < item.Count(); ++k)
    if (!ReadsInPlace(*item.Argument(k)->Root())) return false;
  return true;
}

// A host method called with its arguments read straight into its call, or a property.
bool IsPlainMember(const TqsDesignatorItem& item) {
  if (item.Method) return item.Method->CallsDirectly();
  return item.Member && typeid(*item.Member) == typeid(TqsPropertyHelper) && item.Count() == 0;
}

inline bool LiveObject(const Variant& value) {
  return value.Type() == varObject && value.AsObject();
}

// Two references to one object that lives: they read the same from then on, whichever is kept.
inline bool SameLiveObject(const Variant& a, const Variant& b) {
  return LiveObject(a) && b.Type() == varObject && a.AsObject() == b.AsObject();
}

// A class member used after something that holds no object. A constructor named through its
// class gets its instance from the call, and Free of a freed object frees nothing.
[[gnu::noinline]] void CheckInstance(const TqsCustomHelper& member, const TqsCustomVariable& parent,
                                     const Variant& instance) {
  if (member.BaseType == fvtConstructor || dynamic_cast<const TqsClassVariable*>(&parent) ||
      (instance.Type() == varObject && SameText(member.EntryName, "Free")))
    return;
  CheckObjectForMember(instance, member.EntryName);
}

// node without the Integer constant added to or subtracted from it last (n - 1 gives n), the
// constant as what is added in offset; node itself for anything else. None for a constant of
// another type, or the lowest Integer subtracted, whose negation is no Integer.
TqsExpressionNode* WithoutConstant(TqsExpressionNode& node, int& offset) {
  offset = 0;
  auto* op = ExactlyA<TqsOperatorNode>(&node);
  if (!op || (op->Code != qopPlus && op->Code != qopMinus) || !op->Left || !op->Right ||
      typeid(*op->Right) != typeid(TqsOperandNode))
    return &node;
  const Variant& constant = static_cast<TqsOperandNode&>(*op->Right).Value;
  if (constant.Type() != varInteger) return nullptr;
  if (constant.AsInteger() == INT32_MIN && op->Code == qopMinus) return nullptr;
  offset = op->Code == qopPlus ? constant.AsInteger() : -constant.AsInteger();
  return op->Left.get();
}

}  // namespace

TqsDesignatorItem::TqsDesignatorItem(TqsCustomVariable& entry, std::string sourcePosition)
    : Entry(&entry),
      SourcePosition(std::move(sourcePosition)),
      Nested(ExactlyA<TqsDesignator>(&entry)),
      Proc(ExactlyA<TqsProcVariable>(&entry)),
      Member(Nested || Proc ? nullptr : dynamic_cast<TqsCustomHelper*>(&entry)),
      Method(ExactlyA<TqsMethodHelper>(&entry)) {}

TqsExpression* TqsDesignatorItem::Argument(int index) const {
  return static_cast<TqsExpression*>(Item(index));
}

void TqsDesignatorItem::AddArgument(std::unique_ptr<TqsExpression> argument) {
  Add(std::move(argument));
}

TqsDesignator::TqsDesignator(TqsScript& script)
    : TqsCustomVariable("", "", fvtVariant), Script(script) {}

TqsDesignatorItem& TqsDesignator::AddItem(TqsCustomVariable& entry, std::string sourcePosition) {
  auto item = std::make_unique<TqsDesignatorItem>(entry, std::move(sourcePosition));
  TqsDesignatorItem& added = *item;
  Add(std::move(item));
  return added;
}

void TqsDesignator::Finish() {
  if (Count() == 0) return;
  TqsCustomVariable& last = *Element(Count() - 1)->Entry;
  BaseType = last.BaseType;
  TypeText = last.TypeText;
  if (BaseType == fvtConstructor) {
    BaseType = fvtClass;
    TypeText = Count() > 1 ? Element(Count() - 2)->Entry->TypeText : std::string();
  }
  ReadOnly = last.ReadOnly;
  TqsCustomVariable* first = Element(0)->Entry;
  Kind = TqsDesignatorKind::Walk;
  Variable = nullptr;
  // A parameter named alone is read and written as it stands, as a variable is.
  if (Count() == 1 && (dynamic_cast<TqsVariable*>(first) ||
                       (ExactlyA<TqsParamItem>(first) && Element(0)->Count() == 0))) {
    Kind = TqsDesignatorKind::Variable;
  } else if (Count() == 2 && ExactlyA<TqsStringVariable>(first) && Element(1)->Count() == 1) {
    Kind = TqsDesignatorKind::StringChar;
  } else if (Count() == 2 && dynamic_cast<TqsVariable*>(first) && first->BaseType == fvtArray &&
             first->LinkedEntry) {
    Kind = TqsDesignatorKind::ArrayElement;
  } else if (Count() == 1 && Element(0)->Proc) {
    Kind = TqsDesignatorKind::Call;
  } else if (Count() == 1 && Element(0)->Method && Element(0)->Method->TextPiece) {
    Kind = TqsDesignatorKind::Piece;
  } else if (Count() == 1 && !Element(0)->Nested) {
    Kind = TqsDesignatorKind::Entry;
  } else if (Count() == 2 && ReadsStoredValue(*first) && Element(0)->Count() == 0 &&
             IsPlainMember(*Element(1))) {
    Kind = TqsDesignatorKind::Member;
  }
  if (Kind != TqsDesignatorKind::Walk && Kind != TqsDesignatorKind::Entry &&
      Kind != TqsDesignatorKind::Piece)
    Variable = first;
  FArrayHelper = Kind == TqsDesignatorKind::ArrayElement
                     ? dynamic_cast<TqsCustomHelper*>(first->LinkedEntry)
                     : nullptr;
  const int indices = FArrayHelper ? Element(1)->Count() : 0;
  FPlainArray = FArrayHelper && typeid(*FArrayHelper) == typeid(TqsArrayHelper) && indices >= 1 &&
                indices <= 3 && indices <= FArrayHelper->Count();
  MakeElement();
}

void TqsDesignator::MakeElement() {
  FIndexVariables = {};
  const bool character = Kind == TqsDesignatorKind::StringChar;
  for (int i = 0; (FPlainArray || character) && i < Element(1)->Count(); ++i)
    if (auto* named = ExactlyA<TqsDesignatorNode>(Element(1)->Argument(i)->Root());
        named && ReadsStoredValue(*named->ItemToRead))
      FIndexVariables[size_t(i)] = named->ItemToRead;
  FElement = nullptr;
  const int count = FPlainArray ? Element(1)->Count() : 0;
  if (count == 1) {
    FElement =
        std::make_unique<TqsArrayElement>(*this, *Variable, *Element(1)->Argument(0)->Root());
  } else if (count > 1 && std::all_of(FIndexVariables.begin(), FIndexVariables.begin() + count,
                                      [](const TqsCustomVariable* index) { return index; })) {
    const std::span<TqsCustomVariable* const> more(FIndexVariables.data() + 1, size_t(count - 1));
    FElement =
        std::make_unique<TqsArrayElement>(*this, *Variable, *Element(1)->Argument(0)->Root(), more);
  }
}

void TqsDesignator::Adopt(TqsDesignator& other) {
  SwapItems(other);
  Kind = other.Kind;
  Variable = other.Variable;
  FArrayHelper = other.FArrayHelper;
  FPlainArray = other.FPlainArray;
  FPassed = -1;
  FArgumentsInPlace = -1;
  FTextSource = TTextSource::Untold;
  FSoleArgument = nullptr;
  FSoleStep = {};
  BaseType = other.BaseType;
  TypeText = other.TypeText;
  ReadOnly = other.ReadOnly;
  LinkedEntry = other.LinkedEntry;
  MakeElement();
}

void TqsDesignator::ResolveLate() {
  auto builder = std::move(LateBuilder);
  LateBuilder = nullptr;
  std::unique_ptr<TqsDesignator> built = builder(Script);
  Adopt(*built);
}

TqsCustomVariable& TqsDesignator::ArrayAccessor() const {
  if (FArrayHelper) FArrayHelper->ParentEntry = Variable;
  return *Variable->LinkedEntry;
}

void TqsDesignator::PassIndices(TqsCustomVariable& accessor) const {
  const TqsDesignatorItem& indices = *Element(1);
  TqsCallArguments values{size_t(indices.Count())};
  for (int i = 0; i < indices.Count(); ++i)
    values.AddMade([&] { return indices.Argument(i)->GetValue(); });
  for (int i = 0; i < indices.Count() && i < accessor.Count(); ++i)
    accessor.Param(i)->SetValue(values.Data()[i]);
}

Variant TqsDesignator::ReadElement(const Variant& index) const {
  if (IsOneDimensional(Variable->StoredValue))
    return Variable->StoredValue.GetElement(index.AsInteger());
  TqsCustomVariable& accessor = ArrayAccessor();
  accessor.Param(0)->SetValue(index);
  return accessor.GetValue();
}

void TqsDesignator::WriteElement(const Variant& index, const Variant& value) const {
  if (IsOneDimensional(Variable->StoredValue)) {
    Variable->StoredValue.PutElement(index.AsInteger(), value);
    return;
  }
  TqsCustomVariable& accessor = ArrayAccessor();
  accessor.Param(0)->SetValue(index);
  accessor.SetValue(value);
}

int TqsDesignator::ElementIndices(int (&indices)[3]) const {
  if (!FPlainArray) {
    PassIndices(ArrayAccessor());
    return 0;
  }
  const TqsDesignatorItem& given = *Element(1);
  const int count = given.Count();
  const Variant& array = Variable->StoredValue;
  Variant values[3];
  for (int i = 0; i < count; ++i) {
    const Variant* stored = StoredValueInPlace(FIndexVariables[i]);
    values[i] = stored ? *stored : given.Argument(i)->Root()->GetValue();
  }
  if ((array.Type() & varArray) && VarArrayDimCount(array) == count) {
    for (int i = 0; i < count; ++i) indices[i] = values[i].AsInteger();
    return count;
  }
  TqsCustomVariable& accessor = ArrayAccessor();
  for (int i = 0; i < count; ++i) accessor.Param(i)->SetValue(values[i]);
  return 0;
}

Variant TqsDesignator::GetValue() {
  // A routine's call, the usual designator read, goes straight on.
  if (Kind == TqsDesignatorKind::Call && !LateBuilder) return CallRoutine();
  return Read();
}

Variant TqsDesignator::Read() {
  // Every read that goes on to arguments (an element's indexes, a host routine's or a member's
  // arguments) passes here, so that arguments nested in arguments stop before the stack's end.
  TqsStack::CheckRun();
  if (LateBuilder) ResolveLate();
  switch (Kind) {
    case TqsDesignatorKind::Variable:
      return Variable->GetValue();
    case TqsDesignatorKind::StringChar:
      if (const char* character = CharInPlace()) return Variant(std::string_view(character, 1));
      return ScriptCharAt(static_cast<TqsStringVariable*>(Variable)->Text(),
                          Element(1)->Argument(0)->GetValue());
    case TqsDesignatorKind::ArrayElement:
      if (FElement) return FElement->GetValue();
      return ReadIndexed();
    case TqsDesignatorKind::Call:
      return CallRoutine();
    case TqsDesignatorKind::Entry:
      return CallEntry();
    case TqsDesignatorKind::Piece:
      return CallPiece();
    case TqsDesignatorKind::Member:
      return CallMember();
    default:
      return Walk(nullptr);
  }
}

void TqsDesignator::SetValue(const Variant& value) {
  if (LateBuilder) ResolveLate();
  switch (Kind) {
    case TqsDesignatorKind::Variable:
      Variable->SetValue(value);
      break;
    case TqsDesignatorKind::StringChar: {
      auto* text = static_cast<TqsStringVariable*>(Variable);
      text->SetValue(ScriptReplaceChar(text->Text(), Element(1)->Argument(0)->GetValue(), value));
      break;
    }
    case TqsDesignatorKind::ArrayElement:
      if (FElement)
        FElement->SetValue(value);
      else
        WriteIndexed(value);
      break;
    default:
      Walk(&value);
      break;
  }
}

Variant TqsDesignator::ReadIndexed() {
  int indices[3];
  if (int count = ElementIndices(indices)) {
    const std::span<const int> at(indices, size_t(count));
    return Variable->StoredValue.GetElement(at);
  }
  return ArrayAccessor().GetValue();
}

void TqsDesignator::WriteIndexed(const Variant& value) {
  int indices[3];
  if (int count = ElementIndices(indices)) {
    if (count == 1)
      Variable->StoredValue.PutElement(indices[0], value);
    else
      Variable->StoredValue.PutElement(std::span<const int>(indices, size_t(count)), value);
  } else {
    ArrayAccessor().SetValue(value);
  }
}

Variant TqsDesignator::Walk(const Variant* assigned) {
  Variant running = Null();
  TqsCustomVariable* previous = nullptr;
  for (int i = 0; i < Count(); ++i) {
    const TqsDesignatorItem& item = *Element(i);
    TqsCustomVariable& entry = *item.Entry;
    bool last = i == Count() - 1;
    if (TqsDesignator* nested = item.Nested) {
      previous = nested;
      if (assigned && last)
        nested->SetValue(*assigned);
      else
        running = nested->GetValue();
      continue;
    }
    const bool assigning = assigned && last;
    if (TqsMethodHelper* method = item.Method; method && !assigning && method->CallsDirectly()) {
      DirectArguments arguments(item, *method);
      SetInstance(*method, previous, running);
      previous = method;
      method->WantsResult = !last || WantsResult;
      running = arguments.Call(item, *method);
      continue;
    }
    TqsSavedLocals saved(item.Proc);
    const int passed = PassedCount(item, entry);
    PassArguments(item, entry, passed);
    if (TqsCustomHelper* member = item.Member) SetInstance(*member, previous, running);
    previous = &entry;
    if (assigning) {
      // An element is written where the array lies: the walk's own copies of the array, which
      // share it, would make the write copy the whole array first.
      if (TqsCustomHelper* member = item.Member; member && ExactlyA<TqsArrayHelper>(member)) {
        running = Null();
        member->InstanceValue = Null();
      }
      entry.SetValue(*assigned);
    } else {
      entry.WantsResult = !last || WantsResult;
      running = entry.GetValue();
    }
    ReturnArguments(item, entry, passed, saved);
  }
  return running;
}

void TqsDesignator::SetInstance(TqsCustomHelper& member, TqsCustomVariable* parent,
                                const Variant& instance) const {
  member.ParentEntry = parent;
  if (parent && member.HostClass && !LiveObject(instance)) CheckInstance(member, *parent, instance);
  // A global function's instance stays Null from call to call, and a member called on one
  // object after another (a list's lines read in a loop) keeps its object: no need to store
  // either again.
  if (instance.Type() != varNull || member.InstanceValue.Type() != varNull)
    if (!SameLiveObject(instance, member.InstanceValue)) member.InstanceValue = instance;
  member.OwningScript = &Script;
}

inline void TqsDesignator::PassCallArguments(TqsProcVariable& proc) {
  if (FPassed < 0) PrepareCall(*Element(0), proc);
  // The arguments may call routines whose arguments call routines: the stack is tested here,
  // before the call's own test.
  if (!FSoleArgument) {
    TqsStack::CheckRun();
    PassArguments(*Element(0), proc, FPassed);
  } else {
    TqsParamItem& param = *proc.Param(0);
    const Variant* from = StoredValueInPlace(FSoleStep.Variable);
    // Out of the Integer range the expression's own way makes the wider value.
    const int64_t sum = from && from->Type() == varInteger
                            ? int64_t(from->AsInteger()) + FSoleStep.Offset
                            : int64_t(INT32_MAX) + 1;
    if (sum >= INT32_MIN && sum <= INT32_MAX && !param.ReadOnly) {
      param.StoredValue = Variant(int32_t(sum));
    } else {
      TqsStack::CheckRun();
      Variant argument = FSoleArgument->GetValue();
      if (!param.ReadOnly) param.StoredValue = std::move(argument);
    }
  }
  // Once the arguments ran: one of them may call the routine too.
  proc.WantsResult = WantsResult;
}

// The walk of a lone routine call, without the steps a member chain needs. A call made inside
// a running call of the routine, a recursion, goes its own way: it keeps the running call's
// locals and leaves the routine in progress, without asking on the way in and out.
Variant TqsDesignator::CallRoutine() {
  auto& proc = static_cast<TqsProcVariable&>(*Variable);
  const bool again = proc.InProgress;
  // The last call of a running call made by RunAgain keeps nothing: the running call reads none
  // of its locals after it, and the locals of the call that kept them are put back before they
  // are read.
  const bool keeps = again && !(EndsRunningCall && proc.RunningAgain() && !proc.HasVarParams);
  TqsSavedLocals saved(keeps ? &proc : nullptr);
  PassCallArguments(proc);
  Variant value = again ? proc.RunAgain() : proc.Run();
  if (proc.HasVarParams) ReturnArguments(*Element(0), proc, FPassed, saved);
  return value;
}

void TqsDesignator::PrepareCall(const TqsDesignatorItem& item, TqsProcVariable& proc) {
  FPassed = PassedCount(item, proc);
  FSoleArgument = nullptr;
  if (FPassed != 1 || proc.TakesSourceText || typeid(*proc.Param(0)) != typeid(TqsParamItem))
    return;
  FSoleArgument = item.Argument(0)->Root();
  FSoleStep = VariableStepOf(*FSoleArgument);
}

// The walk of another entry named alone: a member has nothing before it.
Variant TqsDesignator::CallEntry() {
  const TqsDesignatorItem& item = *Element(0);
  TqsCustomVariable& entry = *item.Entry;
  if (TqsMethodHelper* method = item.Method; method && method->CallsDirectly()) {
    DirectArguments arguments(item, *method);
    SetInstance(*method, nullptr, NoInstance);
    method->WantsResult = WantsResult;
    return arguments.Call(item, *method);
  }
  const int passed = PassedCount(item, entry);
  PassArguments(item, entry, passed);
  if (TqsCustomHelper* member = item.Member) SetInstance(*member, nullptr, NoInstance);
  entry.WantsResult = WantsResult;
  Variant value = entry.GetValue();
  TqsSavedLocals noneSaved(nullptr);
  ReturnArguments(item, entry, passed, noneSaved);
  return value;
}

Variant TqsDesignator::CallPiece() {
  if (std::string_view piece; PieceInPlace(piece)) return Variant(piece);
  return CallEntry();
}

bool TqsDesignator::PieceInPlace(std::string_view& piece) {
  if (Kind != TqsDesignatorKind::Piece || LateBuilder) return false;
  const TqsDesignatorItem& item = *Element(0);
  const TqsMethodHelper* method = item.Method;
  if (!method->CallsDirectly() || item.Count() != 3 || method->Count() != 3) return false;
  if (FArgumentsInPlace < 0) FArgumentsInPlace = ArgumentsReadInPlace(item);
  auto* text = ExactlyA<TqsDesignatorNode>(item.Argument(0)->Root());
  const Variant* stored = FArgumentsInPlace && text && ReadsStoredValue(*text->ItemToRead)
                              ? StoredValueInPlace(text->ItemToRead)
                              : nullptr;
  if (!stored || !stored->StringText()) return false;
  piece = method->TextPiece(*stored->StringText(), ValueOf(*item.Argument(1)->Root()),
                            ValueOf(*item.Argument(2)->Root()));
  return true;
}

void TqsDesignator::TellTextSource(const TqsDesignatorItem& item, const TqsMethodHelper& method) {
  FTextSource = TTextSource::None;
  if (!method.TextArgument || item.Count() != 1 || method.Count() != 1) return;
  TqsExpressionNode& root = *item.Argument(0)->Root();
  if (&typeid(root) == &typeid(TqsOperandNode)) {
    FTextConstant = static_cast<TqsOperandNode&>(root).Value.StringText();
    if (FTextConstant) FTextSource = TTextSource::Constant;
  } else if (auto* named = ExactlyA<TqsDesignatorNode>(&root)) {
    if (ReadsStoredValue(*named->ItemToRead)) {
      FTextVariable = named->ItemToRead;
      FTextSource = TTextSource::Variable;
    } else if (named->Designator->Kind == TqsDesignatorKind::Piece) {
      FTextPiece = named->Designator.get();
      FTextSource = TTextSource::Piece;
    }
  }
}

bool TqsDesignator::CallWithTextInPlace(Variant* value) {
  if (FTextSource <= TTextSource::None || Variable->ReadHandler) return false;
  TqsStack::CheckRun();
  const Variant& instance = Variable->StoredValue;
  if (!LiveObject(instance)) return false;
  if (FTextSource != TTextSource::Constant) return CallWithTextRead(instance.AsObject(), value);
  Variant result = Element(1)->Method->TextArgument(instance.AsObject(), *FTextConstant);
  if (value) *value = std::move(result);
  return true;
}

bool TqsDesignator::CallWithTextRead(TObject* instance, Variant* value) {
  const TqsMethodHelper& method = *Element(1)->Method;
  // A variable's text is kept for the call, as a call's argument would be: a host's list may run
  // script code that assigns the variable while it adds the line.
  Variant result;
  if (FTextSource == TTextSource::Variable) {
    const Variant* stored = StoredValueInPlace(FTextVariable);
    if (!stored || !stored->StringText()) return false;
    const Variant kept = *stored;
    result = method.TextArgument(instance, *kept.StringText());
  } else {
    std::string_view cut;
    if (!FTextPiece->PieceInPlace(cut)) return false;
    result = method.TextArgument(instance, std::string(cut));
  }
  if (value) *value = std::move(result);
  return true;
}

// The walk of a member of the object a plain variable holds, without the steps other elements
// need. As in the walk, the instance is the variable's value before the arguments run.
Variant TqsDesignator::CallMember() {
  if (Variable->ReadHandler) return Walk(nullptr);
  const TqsDesignatorItem& item = *Element(1);
  if (TqsMethodHelper* method = item.Method) {
    if (FTextSource == TTextSource::Untold) TellTextSource(item, *method);
    if (Variant value; CallWithTextInPlace(&value)) return value;
    if (FArgumentsInPlace < 0) FArgumentsInPlace = ArgumentsReadInPlace(item);
    // Arguments that run no code leave the variable as it was: the instance is read after them
    // where it lies, without a copy (list[i], list.IndexOf(s)).
    if (!FArgumentsInPlace) return CallMemberKeepingInstance(item, *method);
    DirectArguments arguments(item, *method);
    SetInstance(*method, Variable, Variable->StoredValue);
    method->WantsResult = WantsResult;
    return arguments.Call(item, *method);
  }
  TqsCustomHelper& property = *item.Member;
  SetInstance(property, Variable, Variable->StoredValue);
  property.WantsResult = WantsResult;
  return property.GetValue();
}

bool TqsDesignator::MayReadTextInPlace() const {
  if (Kind != TqsDesignatorKind::Member || LateBuilder) return false;
  const TqsDesignatorItem& item = *Element(1);
  return item.Method && item.Method->TextInPlace && item.Count() == 1 && item.Method->Count() == 1;
}

std::optional<std::string_view> TqsDesignator::TextInPlace() {
  if (!MayReadTextInPlace() || Variable->ReadHandler) return std::nullopt;
  const TqsDesignatorItem& item = *Element(1);
  if (FArgumentsInPlace < 0) {
    FArgumentsInPlace = ArgumentsReadInPlace(item);
    FSoleStep = VariableStepOf(*item.Argument(0)->Root());
  }
  // A dead or missing object goes the general way, which raises for it.
  if (!FArgumentsInPlace || !LiveObject(Variable->StoredValue)) return std::nullopt;
  TObject* instance = Variable->StoredValue.AsObject();
  // An index of a variable and a constant (list[i - 1]) is summed where the variable lies.
  if (const Variant* from = StoredValueInPlace(FSoleStep.Variable);
      from && from->Type() == varInteger) {
    const int64_t index = int64_t(from->AsInteger()) + FSoleStep.Offset;
    if (index >= INT32_MIN && index <= INT32_MAX)
      return item.Method->TextInPlace(instance, Variant(int32_t(index)));
  }
  return item.Method->TextInPlace(instance, ValueOf(*item.Argument(0)->Root()));
}

uint64_t TqsDesignator::TurnsWithout(char c, const TqsCustomVariable& index, int64_t from,
                                     int64_t last) const {
  if (Kind != TqsDesignatorKind::StringChar ||
      StoredValueInPlace(FIndexVariables[0]) != &index.StoredValue)
    return 0;
  const std::string* text = Variable->StoredValue.StringText();
  const int64_t end = text ? std::min(last, int64_t(text->size())) : 0;
  if (from < 1 || from > end) return 0;
  const char* start = text->data() + (from - 1);
  const auto* found = static_cast<const char*>(std::memchr(start, c, size_t(end - from + 1)));
  return uint64_t(found ? found - start : end - from + 1);
}

TqsVariableStep VariableStepOf(TqsExpressionNode& node) {
  int offset = 0;
  TqsExpressionNode* named = WithoutConstant(node, offset);
  if (auto* operand = ExactlyA<TqsDesignatorNode>(named);
      operand && ReadsStoredValue(*operand->ItemToRead))
    return {operand->ItemToRead, offset};
  return {};
}

Variant TqsDesignator::CallMemberKeepingInstance(const TqsDesignatorItem& item,
                                                 TqsMethodHelper& method) {
  const Variant instance = Variable->StoredValue;
  DirectArguments arguments(item, method);
  SetInstance(method, Variable, instance);
  method.WantsResult = WantsResult;
  return arguments.Call(item, method);
}

TqsArrayElement::TqsArrayElement(TqsDesignator& owner, TqsCustomVariable& array,
                                 TqsExpressionNode& index)
    : TqsCustomVariable("", owner.TypeText, owner.BaseType),
      FOwner(owner),
      FArray(array),
      FIndexRoot(index),
      FIndex(VariableStepOf(index)),
      FSum(FIndex.Variable ? TSum{} : SumOf(index)) {}

TqsArrayElement::TqsArrayElement(TqsDesignator& owner, TqsCustomVariable& array,
                                 TqsExpressionNode& index,
                                 std::span<TqsCustomVariable* const> moreIndices)
    : TqsArrayElement(owner, array, index) {
  FDimensions = 1 + int(moreIndices.size());
  std::copy(moreIndices.begin(), moreIndices.end(), FMoreIndices.begin());
}

const Variant* TqsArrayElement::SeveralInPlace(int first) const {
  // Two dimensions, the usual table or matrix, with the count known to the element's lookup.
  if (FDimensions == 2) {
    const Variant* second = StoredValueInPlace(FMoreIndices[0]);
    if (!second || second->Type() != varInteger) return nullptr;
    const int indices[2] = {first, second->AsInteger()};
    return FArray.StoredValue.ElementAt(std::span<const int, 2>(indices), FCell);
  }
  int indices[3] = {first};
  for (int d = 1; d < FDimensions; ++d) {
    const Variant* stored = StoredValueInPlace(FMoreIndices[size_t(d - 1)]);
    if (!stored || stored->Type() != varInteger) return nullptr;
    indices[d] = stored->AsInteger();
  }
  return FArray.StoredValue.ElementAt(std::span<const int>(indices, size_t(FDimensions)), FCell);
}

Variant TqsArrayElement::Index() const {
  const Variant* stored = StoredValueInPlace(FIndex.Variable);
  if (stored && stored->Type() == varInteger)
    return IntegerResult(int64_t(stored->AsInteger()) + FIndex.Offset);
  return FIndexRoot.GetValue();
}

Variant TqsArrayElement::GetValue() {
  if (const Variant* element = ElementInPlace()) return *element;
  return ReadComputed();
}

Variant TqsArrayElement::ReadComputed() const {
  if (FDimensions != 1) return FOwner.ReadIndexed();
  if (const Variant* element = SumElementInPlace()) return *element;
  return FOwner.ReadElement(Index());
}

void TqsArrayElement::SetValue(const Variant& value) {
  if (FDimensions != 1)
    FOwner.WriteIndexed(value);
  else if (!WriteInPlace(value))
    WriteComputed(value);
}

void TqsArrayElement::WriteComputed(const Variant& value) const {
  int index;
  if (SumInPlace(index) && FArray.StoredValue.ElementAt(index, FCell))
    FArray.StoredValue.PutElement(index, value);
  else
    FOwner.WriteElement(Index(), value);
}

bool TqsArrayElement::WriteAndKeep(const Variant& value, uint64_t window) {
  if ((value.Type() & varArray) || !WriteInPlace(value)) return false;
  // Written in place, the array is no other variant's, and the index was read in place.
  if (FIndex.Variable && FArray.StoredValue.ArrayItems(FKept)) {
    FKeptIndex = &FIndex.Variable->StoredValue;
    if (FKept.Cells)
      FCellWindow = FCellReadWindow = window;
    else
      FKeptWindow = FReadWindow = window;
  }
  return true;
}

const Variant* TqsArrayElement::ReadAndKeep(uint64_t window) const {
  const Variant* element = ElementInPlace();
  if (element && FDimensions == 1 && FIndex.Variable && FArray.StoredValue.ArrayItems(FKept)) {
    FKeptIndex = &FIndex.Variable->StoredValue;
    (FKept.Cells ? FCellReadWindow : FReadWindow) = window;
  }
  return element;
}

TqsArrayElement::TSum TqsArrayElement::SumOf(TqsExpressionNode& index) {
  int offset = 0;
  auto* pair = ExactlyA<TqsOperatorNode>(WithoutConstant(index, offset));
  if (!pair || (pair->Code != qopPlus && pair->Code != qopMinus) || !pair->Left || !pair->Right)
    return {};
  auto* first = ExactlyA<TqsDesignatorNode>(pair->Left.get());
  auto* second = ExactlyA<TqsDesignatorNode>(pair->Right.get());
  if (!first || !second || !ReadsStoredValue(*first->ItemToRead) ||
      !ReadsStoredValue(*second->ItemToRead))
    return {};
  return {first->ItemToRead, second->ItemToRead, pair->Code == qopPlus ? 1 : -1, offset};
}

const Variant* TqsArrayElement::SumElementInPlace() const {
  int index;
  return SumInPlace(index) ? FArray.StoredValue.ElementAt(index, FCell) : nullptr;
}

bool TqsArrayElement::SumInPlace(int& index) const {
  const Variant* first = StoredValueInPlace(FSum.First);
  const Variant* second = StoredValueInPlace(FSum.Second);
  if (!first || !second || first->Type() != varInteger || second->Type() != varInteger)
    return false;
  const int64_t sum =
      int64_t(first->AsInteger()) + FSum.Sign * int64_t(second->AsInteger()) + FSum.Offset;
  if (sum < INT32_MIN || sum > INT32_MAX) return false;
  index = int(sum);
  return true;
}

TqsSetExpression::TqsSetExpression() : TqsCustomVariable("", "", fvtVariant) {}

Variant TqsSetExpression::GetValue() {
  Variant values = VarArrayCreate(0, Count() - 1, varVariant);
  for (int i = 0; i < Count(); ++i)
    values.PutElement(i, Element(i) ? Element(i)->GetValue() : Null());
  return values;
}

bool TqsSetExpression::Contains(const Variant& value) const {
  for (int i = 0; i < Count(); ++i) {
    TqsCustomVariable* current = Element(i);
    if (!current) continue;
    if (i + 2 < Count() && !Element(i + 1)) {
      if (value >= current->GetValue() && value <= Element(i + 2)->GetValue()) return true;
      i += 2;
    } else if (value == current->GetValue()) {
      return true;
    }
  }
  return false;
}
