// Run-time class records and published members: the class registry by name, enumeration names,
// published properties read and written by name (and by dotted path through sub-objects) and
// published methods called by name with Variant arguments. Declaring them is Published.h's job;
// this header only reads them, so it stays light for the many files that include it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/rtl/Currency.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"

class TStrings;
class TStringList;
class TStream;
class TMemoryStream;
class TStringStream;
class TFileStream;
class TList;
class TCollection;
class TCollectionItem;

namespace rttitext {
inline constexpr const char* ClassNotFound = "Class %s not found";
inline constexpr const char* DuplicateClass = "A class named %s already exists";
inline constexpr const char* AbstractError = "Abstract Error";
inline constexpr const char* UnknownProperty = "Property %s does not exist";
inline constexpr const char* InvalidPropertyValue = "Invalid property value";
inline constexpr const char* InvalidPropertyPath = "Invalid property path";
inline constexpr const char* InvalidPropertyType = "Invalid property type: %s";
inline constexpr const char* InvalidPropertyElement = "Invalid property element: %s";
inline constexpr const char* ReadOnlyProperty = "Property is read-only";
inline constexpr const char* InvalidCast = "Invalid class typecast";
}  // namespace rttitext

class EFilerError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EClassNotFound : public EFilerError {
public:
  using EFilerError::EFilerError;
};
class EAbstractError : public Exception {
public:
  using Exception::Exception;
};
class EPropertyError : public Exception {
public:
  using Exception::Exception;
};
class EPropertyConvertError : public Exception {
public:
  using Exception::Exception;
};
class EInvalidCast : public Exception {
public:
  using Exception::Exception;
};

// The platform's type kinds. Booleans are enumerations; currency and date-time are floats
// (FloatType ftCurr, TypeName "TDateTime"); sub-objects and component references are both
// classes, told apart by the object: a component is referred to, anything else is copied.
enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray
};
using TTypeKinds = TSet<TTypeKind>;
inline constexpr TTypeKinds tkAny = TTypeKinds::FromMask(0x3FFFF);

enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// How one property reaches its object: one override per C++ value category (Published.h makes
// them). Calls of the wrong category raise EPropertyError; ClassInfo's functions never make them.
class TPropAccess {
public:
  virtual ~TPropAccess() = default;
  virtual bool CanWrite() const = 0;
  virtual int64_t GetOrd(const TObject* instance) const;
  virtual void SetOrd(TObject* instance, int64_t value) const;
  virtual double GetFloat(const TObject* instance) const;
  virtual void SetFloat(TObject* instance, double value) const;
  virtual Currency GetCurr(const TObject* instance) const;
  virtual void SetCurr(TObject* instance, Currency value) const;
  virtual std::string GetStr(const TObject* instance) const;
  virtual void SetStr(TObject* instance, const std::string& value) const;
  virtual std::u16string GetWStr(const TObject* instance) const;
  virtual void SetWStr(TObject* instance, const std::u16string& value) const;
  virtual TObject* GetObject(const TObject* instance) const;
  virtual void SetObject(TObject* instance, TObject* value) const;
  virtual Variant GetVariant(const TObject* instance) const;
  virtual void SetVariant(TObject* instance, const Variant& value) const;
  // Events: value points to a std::function of the event's type (TPropInfo::MethodType).
  virtual bool MethodAssigned(const TObject* instance) const;
  virtual void GetMethod(const TObject* instance, void* value) const;
  virtual void SetMethod(TObject* instance, const void* value) const;
};

// A handler that events reach by name rather than through C++ code: a script's procedure, a
// designer's method. One handler may be bound to many events; each binding shares it, so it
// lives as long as the longest of them. Its name and owner are its identity: they tell the
// script engine and the designer which procedure of which script an event is bound to.
using TEventCode = std::function<void(std::span<Variant> args)>;

class TEventHandler {
public:
  // owner: the object that made the handler (a script), or null. The owner may be destroyed
  // while events still hold the handler; from then on the handler is never called, so code that
  // reaches into the owner never runs against a freed object.
  TEventHandler(std::string name, const TObject* owner, TEventCode code);

  const std::string& Name() const { return FName; }
  // The owner given at construction; null when none was given or once it is destroyed.
  TObject* Owner() const { return FOwner.Get(); }
  // Runs the code with the event's arguments, one Variant per parameter (see TEventParam); the
  // value the code leaves in a var parameter's element is written back to the event's caller.
  // Does nothing once the owner is gone.
  void Call(std::span<Variant> args) const;

private:
  std::string FName;
  TObjectRef FOwner;
  bool FHasOwner;
  TEventCode FCode;
};
using TEventHandlerPtr = std::shared_ptr<TEventHandler>;

class TPropInfo;

// One parameter of an event type: its type's published name ("TObject", "Boolean", "Integer",
// "String", "Variant", an enumeration's or class's name, "Exception") and whether the handler's
// value is written back. Objects are passed as object Variants, enumerations as their ordinal
// (written back from an ordinal or an element name), sets as the sum of their bits, a character
// as a one-character text (written back from a text's first character or an ordinal),
// exceptions as their message.
struct TEventParam {
  std::string TypeName;
  bool IsVar = false;
  bool operator==(const TEventParam&) const = default;
};

// A value type of a library above this one that events pass (a rectangle) gives its Variant
// form by specialising this where the type is declared: a static Name (the published type
// name), Variant To(const T&) and T From(const Variant&).
template <typename T>
struct TEventValue;

// What the generic event functions know of one event type (one std::function signature),
// made from the signature where the event is published. Callers have checked the instance,
// the property's kind and, before binding, that it is writable.
class TEventType {
public:
  virtual ~TEventType() = default;
  virtual std::vector<TEventParam> Params() const = 0;
  // Stores a std::function that calls handler, or an empty one for a null handler.
  virtual void Bind(TObject* instance, const TPropInfo* prop, TEventHandlerPtr handler) const = 0;
  // The handler of the std::function stored, null when it is empty or plain C++ code.
  virtual TEventHandlerPtr Bound(const TObject* instance, const TPropInfo* prop) const = 0;
};

// One published property of a class.
class TPropInfo {
public:
  const std::string& Name() const { return FName; }
  TTypeKind Kind() const { return FKind; }
  // The declared type's name: "Integer", "Boolean", "TDateTime", "set of TFontStyle", the
  // class name of a class property...
  const std::string& TypeName() const;
  TFloatType FloatType() const { return FFloatType; }
  // The enumeration of an enumeration or Boolean property, the element type of a set.
  const TEnumInfo* EnumType() const { return FEnumType; }
  // The declared class of a class property (a component class for a component reference).
  TClass PropClass() const { return FPropClassOf ? FPropClassOf() : nullptr; }
  // The std::function type of an event.
  const std::type_info* MethodType() const { return FMethodType; }
  // The generic form of an event's type; null for other kinds.
  const TEventType* EventType() const { return FEventType; }
  // The class that declared the property.
  TClass DeclaringClass() const { return FDeclaringClass; }
  // The declared default of an ordinal or set property; values equal to it are not stored.
  bool HasDefault() const { return FHasDefault; }
  int64_t Default() const { return FDefault; }
  bool Writable() const { return FAccess->CanWrite(); }
  // The stored predicate: a constant or the object's own test.
  bool IsStored(const TObject* instance) const;
  const TPropAccess& Access() const { return *FAccess; }

private:
  template <typename T>
  friend class TClassBuilder;
  template <typename T>
  friend class TPropDecl;

  std::string FName;
  TTypeKind FKind = tkUnknown;
  std::string FTypeName;
  TFloatType FFloatType = ftDouble;
  const TEnumInfo* FEnumType = nullptr;
  // Looked up on use: a class may publish a property of its own class, whose record is still
  // being made while the property is declared.
  TClass (*FPropClassOf)() = nullptr;
  const std::type_info* FMethodType = nullptr;
  const TEventType* FEventType = nullptr;
  TClass FDeclaringClass = nullptr;
  bool FHasDefault = false;
  int64_t FDefault = 0;
  bool FStoredConst = true;
  std::function<bool(const TObject*)> FStoredTest;
  std::unique_ptr<TPropAccess> FAccess;
};

// A published method: called with the instance (null for class-level operations) and its
// arguments, which it may change (var parameters); returns its result (Unassigned for none).
using TMethodCode = std::function<Variant(TObject* instance, std::span<Variant> args)>;

class TMethodInfo {
public:
  TMethodInfo(std::string name, TMethodCode code)
      : FName(std::move(name)), FCode(std::move(code)) {}
  const std::string& Name() const { return FName; }
  Variant Invoke(TObject* instance, std::span<Variant> args) const { return FCode(instance, args); }

private:
  std::string FName;
  TMethodCode FCode;
};

// A class record: name, parent, virtual constructor, published properties and methods. Records
// are made once, on first use, and live as long as the process.
class TMetaClass {
public:
  TMetaClass(std::string name, TClass parent);
  TMetaClass(const TMetaClass&) = delete;
  TMetaClass& operator=(const TMetaClass&) = delete;

  const std::string& ClassName() const { return FName; }
  TClass ClassParent() const { return FParent; }
  // True when this class is ancestor or descends from it. Constant time: casts in the engine's
  // loops ask it for every object of every band.
  bool InheritsFrom(TClass ancestor) const {
    return ancestor && ancestor->FDepth <= FDepth && FLine[ancestor->FDepth] == ancestor;
  }

  // The virtual constructor: a new instance, inserted into owner for components. Raises
  // EAbstractError "Abstract Error" for a class that cannot be made this way.
  TPersistent* Create(TComponent* owner) const;
  bool CanCreate() const { return FNew != nullptr; }
  // A new instance of any class that has a virtual constructor or a constructor without
  // arguments (runtime classes such as string lists and pictures, made by scripts); the caller
  // owns it. Raises EAbstractError "Abstract Error" for a class that has neither.
  TObject* CreateObject() const;
  bool CanCreateObject() const { return FNew != nullptr || FNewObject != nullptr; }
  // A new item of this collection item class, added to collection.
  TCollectionItem* CreateItem(TCollection* collection) const;
  bool CanCreateItem() const { return FNewItem != nullptr; }

  // Every published property, the ancestors' first, each class's in declaration order (a
  // property a class publishes again keeps its ancestor's place).
  const std::vector<const TPropInfo*>& Properties() const { return FProps; }
  // The property named name (ignoring ASCII case), or null.
  const TPropInfo* FindProperty(std::string_view name) const;
  // The published method named exactly name here or in an ancestor, or null.
  const TMethodInfo* MethodAddress(std::string_view name) const;

private:
  template <typename T>
  friend class TClassBuilder;
  friend void PublishMethod(TClass cls, std::string name, TMethodCode code);

  void AddProperty(std::unique_ptr<TPropInfo> prop);
  void AddMethod(std::string name, TMethodCode code);

  std::string FName;
  TClass FParent;
  // The records from the root down to this one; a record's depth is its index in every line
  // that holds it.
  size_t FDepth = 0;
  std::vector<TClass> FLine;
  TPersistent* (*FNew)(TComponent* owner) = nullptr;
  TObject* (*FNewObject)() = nullptr;
  TCollectionItem* (*FNewItem)(TCollection* collection) = nullptr;
  std::vector<std::unique_ptr<TPropInfo>> FOwnProps;
  std::vector<const TPropInfo*> FProps;
  std::vector<TMethodInfo> FMethods;
};

// The record of class T: T::StaticClass() for persistent classes, and the records kept here
// for the runtime classes that cannot carry one of their own.
template <typename T>
TClass ClassRecord() {
  return T::StaticClass();
}
template <>
TClass ClassRecord<TObject>();
template <>
TClass ClassRecord<TStrings>();
template <>
TClass ClassRecord<TStringList>();
template <>
TClass ClassRecord<TStream>();
template <>
TClass ClassRecord<TMemoryStream>();
template <>
TClass ClassRecord<TStringStream>();
template <>
TClass ClassRecord<TFileStream>();
template <>
TClass ClassRecord<TList>();

// object as a T when its class record is T's or descends from it, else null (null for null).
// T declares a record of its own, as every class with a StaticClass does, together with its
// ClassType. A look at one place of the record's line of ancestors: the hot paths of the engine
// use it where a dynamic_cast would compare type names at every step up a deep hierarchy.
template <typename T, typename From>
auto ClassCast(From* object) {
  static_assert(std::is_base_of_v<std::remove_const_t<From>, T>);
  using Result = std::conditional_t<std::is_const_v<From>, const T*, T*>;
  if (object && object->ClassType()->InheritsFrom(T::StaticClass()))
    return static_cast<Result>(object);
  return Result(nullptr);
}

// The class record of object: its ClassType for persistent objects, the nearest runtime class
// record otherwise (a registered resolver's answer first); null for null.
TClass ClassOf(const TObject* object);
// Records of runtime classes that layers above this one publish (the drawing tools): a resolver
// answers the record of an object it knows and null for any other. Registering it again is
// harmless; unregistering one that is not registered does nothing.
using TClassResolver = TClass (*)(const TObject* object);
void RegisterClassResolver(TClassResolver resolver);
void UnregisterClassResolver(TClassResolver resolver);

// Registry. Classes are registered from each module's registration function, which the
// program calls at start-up in module order (see README.md). Registering a class registers
// its ancestors too; registering it again is harmless; another class of the same name raises
// EFilerError "A class named %s already exists". Names compare ignoring ASCII case.
void RegisterClass(TClass cls);
void RegisterClasses(std::initializer_list<TClass> classes);
// The start-up's teardown: removes the name of cls when it names cls. Its ancestors stay, since
// other registered classes may share them; null or an unregistered class is ignored.
void UnRegisterClass(TClass cls);
// A start-up call of a library that adds operations to a class another library defined (the
// interchange files join the bank rule classes this way): publishes code under name on cls,
// replacing a method of that name cls itself already has, so that starting up again is harmless.
void PublishMethod(TClass cls, std::string name, TMethodCode code);
// Raises EClassNotFound "Class %s not found".
TClass FindClass(std::string_view name);
// Null when no class of that name is registered.
TClass GetClass(std::string_view name);

// Property lookup on a class or an object; null when absent. The object form also follows a
// dotted path ("Font.Name") through class properties and returns the property of the last
// object; ResolvePropPath gives that object too.
const TPropInfo* GetPropInfo(TClass cls, std::string_view name);
const TPropInfo* GetPropInfo(const TObject* instance, std::string_view path);
// Follows path from instance: target becomes the object that holds the last name. Returns null
// when a part names no property or a class property whose object is null.
const TPropInfo* ResolvePropPath(TObject* instance, std::string_view path, TObject*& target);
bool IsPublishedProp(TClass cls, std::string_view name);
bool IsPublishedProp(const TObject* instance, std::string_view path);
// The properties of the given kinds in declaration order, ancestors first; sorted by name
// (ignoring case) with sortList, as the platform's property list is.
std::vector<const TPropInfo*> GetPropList(TClass cls, TTypeKinds kinds = tkAny,
                                          bool sortList = true);
std::vector<const TPropInfo*> GetPropList(const TObject* instance, TTypeKinds kinds = tkAny,
                                          bool sortList = true);
bool IsStoredProp(const TObject* instance, const TPropInfo* prop);
bool IsStoredProp(const TObject* instance, std::string_view path);
TTypeKind PropType(const TObject* instance, std::string_view path);

// Typed access. The forms taking a path raise EPropertyError "Property %s does not exist" for
// an unknown path; all raise EPropertyError "Invalid property type: %s" for a property of
// another kind and "Property is read-only" when there is no setter.
// Ordinals: integer, char, wide char, enumeration (ordinal), Boolean (0/1), set (bit mask),
// int64. Setting a value the property's type cannot hold raises EPropertyError
// "Invalid property value".
int64_t GetOrdProp(const TObject* instance, const TPropInfo* prop);
int64_t GetOrdProp(const TObject* instance, std::string_view path);
void SetOrdProp(TObject* instance, const TPropInfo* prop, int64_t value);
void SetOrdProp(TObject* instance, std::string_view path, int64_t value);
int64_t GetInt64Prop(const TObject* instance, const TPropInfo* prop);
void SetInt64Prop(TObject* instance, const TPropInfo* prop, int64_t value);
// Enumerations by element name; an unknown name raises EPropertyConvertError
// "Invalid property element: %s".
std::string GetEnumProp(const TObject* instance, const TPropInfo* prop);
std::string GetEnumProp(const TObject* instance, std::string_view path);
void SetEnumProp(TObject* instance, const TPropInfo* prop, std::string_view value);
void SetEnumProp(TObject* instance, std::string_view path, std::string_view value);
// Sets as element names separated by ",", in ordinal order, in "[" "]" with brackets; setting
// accepts either form, blanks around names included.
std::string GetSetProp(const TObject* instance, const TPropInfo* prop, bool brackets = false);
std::string GetSetProp(const TObject* instance, std::string_view path, bool brackets = false);
void SetSetProp(TObject* instance, const TPropInfo* prop, std::string_view value);
void SetSetProp(TObject* instance, std::string_view path, std::string_view value);
// Strings: ANSI and wide string properties (wide ones converted).
std::string GetStrProp(const TObject* instance, const TPropInfo* prop);
std::string GetStrProp(const TObject* instance, std::string_view path);
void SetStrProp(TObject* instance, const TPropInfo* prop, const std::string& value);
void SetStrProp(TObject* instance, std::string_view path, const std::string& value);
std::u16string GetWideStrProp(const TObject* instance, const TPropInfo* prop);
void SetWideStrProp(TObject* instance, const TPropInfo* prop, const std::u16string& value);
// Floats, currency and date-time as double.
double GetFloatProp(const TObject* instance, const TPropInfo* prop);
double GetFloatProp(const TObject* instance, std::string_view path);
void SetFloatProp(TObject* instance, const TPropInfo* prop, double value);
void SetFloatProp(TObject* instance, std::string_view path, double value);
Variant GetVariantProp(const TObject* instance, const TPropInfo* prop);
void SetVariantProp(TObject* instance, const TPropInfo* prop, const Variant& value);
// Class properties: sub-objects and component references. Setting a sub-object copies value
// into it through the setter (Assign); setting a reference stores it. A value that is not of
// the property's class raises EPropertyError "Invalid property value".
TObject* GetObjectProp(const TObject* instance, const TPropInfo* prop);
TObject* GetObjectProp(const TObject* instance, std::string_view path);
void SetObjectProp(TObject* instance, const TPropInfo* prop, TObject* value);
void SetObjectProp(TObject* instance, std::string_view path, TObject* value);

// Any kind as a Variant: enumerations and sets as names with preferStrings (Boolean always as
// a Boolean), currency as Currency, date-time as a date, objects as weak object references.
// Method properties raise "Invalid property type: %s": use the event functions.
Variant GetPropValue(const TObject* instance, const TPropInfo* prop, bool preferStrings = true);
Variant GetPropValue(const TObject* instance, std::string_view path, bool preferStrings = true);
// Converts value by the property's kind: names or numbers for enumerations and sets, the first
// character for chars, an object reference for classes (checked as SetObjectProp does);
// conversion failures raise the Variant's cast errors.
void SetPropValue(TObject* instance, const TPropInfo* prop, const Variant& value);
void SetPropValue(TObject* instance, std::string_view path, const Variant& value);

// Events: F is the event's std::function type; another type raises EPropertyError
// "Invalid property type: %s". Setting an event without a setter raises the read-only error.
bool IsMethodPropAssigned(const TObject* instance, const TPropInfo* prop);
template <typename F>
F GetMethodProp(const TObject* instance, const TPropInfo* prop);
template <typename F>
void SetMethodProp(TObject* instance, const TPropInfo* prop, F value);

// Events bound to generic handlers, for code that does not know the event's C++ type (the
// script engine, the designer). Paths raise "Property %s does not exist" and non-events
// "Invalid property type: %s", as above.
// The handler bound to the event; null when the event is unassigned and also when plain C++
// code is assigned (IsMethodPropAssigned then still answers true).
bool IsMethodPropAssigned(const TObject* instance, std::string_view path);
TEventHandlerPtr GetEventHandler(const TObject* instance, const TPropInfo* prop);
TEventHandlerPtr GetEventHandler(const TObject* instance, std::string_view path);
// Binds handler to the event, replacing whatever was assigned; a null handler clears the event.
// An event without a setter raises "Property is read-only".
void SetEventHandler(TObject* instance, const TPropInfo* prop, TEventHandlerPtr handler);
void SetEventHandler(TObject* instance, std::string_view path, TEventHandlerPtr handler);
// The parameters of an event property, for the designer's inspector and the script engine's
// binding; list a class's events with GetPropList(cls, TTypeKinds{tkMethod}).
std::vector<TEventParam> GetEventParams(const TPropInfo* prop);

namespace typinfo_detail {
// Raises unless instance has prop and prop is an event of exactly the given std::function
// type (and, for writing, has a setter).
void CheckMethodProp(const TObject* instance, const TPropInfo* prop, const std::type_info& type,
                     bool write);
}  // namespace typinfo_detail

template <typename F>
F GetMethodProp(const TObject* instance, const TPropInfo* prop) {
  typinfo_detail::CheckMethodProp(instance, prop, typeid(F), false);
  F result;
  prop->Access().GetMethod(instance, &result);
  return result;
}

template <typename F>
void SetMethodProp(TObject* instance, const TPropInfo* prop, F value) {
  typinfo_detail::CheckMethodProp(instance, prop, typeid(F), true);
  prop->Access().SetMethod(instance, &value);
}
