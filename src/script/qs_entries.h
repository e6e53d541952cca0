// Everything a script can name is an entry: variables, constants, types and parameters here.
// Statements and expressions reach an entry only through SetValue and GetValue.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/Variant.h"

// The base types of the engine; the order is the numbering the front end and hosts use.
enum TqsVarType {
  fvtInt,
  fvtBool,
  fvtFloat,
  fvtChar,
  fvtString,
  fvtClass,
  fvtArray,
  fvtVariant,
  fvtEnum,
  fvtConstructor,
  fvtInt64
};

// Who registered an entry, so that ClearItems can remove exactly that owner's entries: none
// for the script's own declarations, qsModuleTag for the binding modules, otherwise the
// address of the registering host object.
using TqsOwnerTag = std::uintptr_t;
inline constexpr TqsOwnerTag qsNoTag = 0;
inline constexpr TqsOwnerTag qsModuleTag = 1;

// The engine's own messages, used exactly as they stand.
namespace qstext {
inline constexpr const char* TooManyParams = "Too many actual parameters";
inline constexpr const char* EventHandlerNeedsProc = "Event handler must be a procedure";
}  // namespace qstext

// The object a value refers to. Objects travel as the Variant's weak object kind only: Null
// and Unassigned give none, a destroyed object gives none, anything else raises EInvalidCast
// "Invalid class typecast".
TObject* InstanceOfValue(const Variant& value);
// An object argument of a host member: as InstanceOfValue, and nil (the integer 0) is none too.
TObject* ObjectArgument(const Variant& value);
// A member used on no object raises EInvalidCast saying which: "Object is nil: " or "Object has
// been freed: ", followed by the member's name in single quotes. A value that is neither
// (Null, Unassigned, nil as the integer 0, a destroyed object) raises nothing here.
void CheckObjectForMember(const Variant& value, const std::string& member);

// A host read hook of a variable: a non-Null result is read instead of the stored value.
using TqsGetVariableValueEvent =
    std::function<Variant(const std::string& name, TqsVarType type, const Variant& oldValue)>;

// item as a T when it is one. For the classes nothing derives from, a comparison of types
// instead of the search through the hierarchy that a dynamic_cast makes.
template <typename T, typename From>
T* ExactlyA(From* item) {
  static_assert(std::is_final_v<T>, "only a class nothing derives from is told by its type alone");
  return item && typeid(*item) == typeid(T) ? static_cast<T*>(item) : nullptr;
}

// A list that owns its children and frees them first to last.
class TqsItemList : public TObject {
public:
  TqsItemList() = default;
  ~TqsItemList() override;

  virtual void Clear();
  int Count() const { return int(FItems.size()); }
  TqsItemList* Item(int index) const { return FItems[size_t(index)].get(); }
  void Add(std::unique_ptr<TqsItemList> item) { FItems.push_back(std::move(item)); }
  // Takes the child out without freeing it; the caller owns it afterwards.
  std::unique_ptr<TqsItemList> Remove(TqsItemList* item);
  // Exchanges the children of the two lists.
  void SwapItems(TqsItemList& other) { FItems.swap(other.FItems); }

private:
  std::vector<std::unique_ptr<TqsItemList>> FItems;
};

class TqsParamItem;
class TqsProcVariable;

// s := s + e appends to the text of s in place, so it reads s only once e has run. Until then
// the statement waits on the variable with one of these, and a write to the variable meanwhile
// (a call in e that assigns s) first keeps the value here: the statement joins e to that, as
// the target is read before its expression.
struct TqsPendingRead {
  TqsPendingRead* Outer = nullptr;
  // The routine whose local the variable is (none for a global) and its KeptDepth when the
  // statement started: a call of the routine inside e assigns its own value of the variable,
  // which is put back when it returns, so only writes at that depth count.
  const TqsProcVariable* Owner = nullptr;
  size_t Depth = 0;
  bool Kept = false;
  Variant Value;
};

// Any named entry. Its children are its parameters.
class TqsCustomVariable : public TqsItemList {
public:
  TqsCustomVariable(std::string name, std::string typeText, TqsVarType baseType);

  // Unless read-only, stores the value as given.
  virtual void SetValue(const Variant& value);
  virtual Variant GetValue();

  inline TqsParamItem* Param(int index) const;
  // The parameters that must be given in a call.
  int RequiredParamCount() const;
  // The type as a description shows it.
  std::string TypeNameText() const;

  std::string EntryName;
  // What host handlers receive.
  std::string UpperName;
  TqsVarType BaseType;
  // The class name of fvtClass, the enumeration or set name of fvtEnum; may be empty otherwise.
  std::string TypeText;
  Variant StoredValue = Null();
  bool ReadOnly = false;
  // A host function whose arguments arrive as their source texts.
  bool TakesSourceText = false;
  // Cleared when a call statement throws the value away.
  bool WantsResult = true;
  // A function's Result variable; an array variable's element accessor. Not owned.
  TqsCustomVariable* LinkedEntry = nullptr;
  TqsOwnerTag OwnerTag = qsNoTag;
  std::string SourcePosition;
  std::string SourceUnit;
  TqsGetVariableValueEvent ReadHandler;
  // The appending statements waiting on this variable, innermost first; every write to what it
  // stores calls KeepForPendingReads first while there is one.
  TqsPendingRead* PendingRead = nullptr;
  // Keeps stored, what the variable holds before the write, for each waiting statement whose
  // depth the write is at.
  void KeepForPendingReads(const Variant& stored);
};

// A variable or constant: what it stores is converted to its base type.
class TqsVariable : public TqsCustomVariable {
public:
  using TqsCustomVariable::TqsCustomVariable;
  void SetValue(const Variant& value) override;
  Variant GetValue() override;

protected:
  Variant ApplyReadHandler(const Variant& stored) const;

private:
  // SetValue's conversion to the base type.
  [[gnu::noinline]] void SetConverted(const Variant& value);
};

// A string variable: what it stores is always a String, which a String assigned shares.
class TqsStringVariable final : public TqsVariable {
public:
  explicit TqsStringVariable(std::string name);
  void SetValue(const Variant& value) override;
  // The text stored.
  const std::string& Text() const { return *StoredValue.StringText(); }
};

// A type alias.
class TqsTypeVariable : public TqsCustomVariable {
public:
  using TqsCustomVariable::TqsCustomVariable;
};

// A parameter of a routine; stores values unconverted.
class TqsParamItem final : public TqsCustomVariable {
public:
  TqsParamItem(std::string name, std::string typeText, TqsVarType baseType, bool byReference,
               bool optional);

  bool ByReference;
  bool Optional;
  Variant DefaultValue = Null();
};

// Whether entry gives what it stores when it has no read hook: a plain variable, a text
// variable or a parameter. The hot paths read such an entry's value in place instead of through
// GetValue. The type records are told by their addresses, which is one compare each where the
// equality of two different types compares their names: a type whose record were found twice
// would only take the slower way.
inline bool ReadsStoredValue(const TqsCustomVariable& entry) {
  const std::type_info* kind = &typeid(entry);
  return kind == &typeid(TqsVariable) || kind == &typeid(TqsParamItem) ||
         kind == &typeid(TqsStringVariable);
}
// The value of such an entry where it lies; none without an entry or while a read hook is set.
inline const Variant* StoredValueInPlace(const TqsCustomVariable* entry) {
  return entry && !entry->ReadHandler ? &entry->StoredValue : nullptr;
}

TqsParamItem* TqsCustomVariable::Param(int index) const {
  return static_cast<TqsParamItem*>(Item(index));
}
