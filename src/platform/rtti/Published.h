// Declaring a class record with its published properties and methods, one short line each,
// in the .cpp file of the class:
//
//   TClass TFont::StaticClass() {
//     return DefineClass<TFont, TPersistent>("TFont", [](TClassBuilder<TFont>& c) {
//       c.Prop("Name", &TFont::Name, &TFont::SetName);
//       c.Prop("Size", &TFont::FSize).Default(10);
//     });
//   }
//
// The property's kind follows from the C++ type its getter returns. Only .cpp files that declare
// classes include this header; everything that reads the records needs ClassInfo.h alone.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>

#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Collection.h"

namespace published_detail {

template <typename V>
struct SetTraits : std::false_type {};
template <typename E>
struct SetTraits<TSet<E>> : std::true_type {
  using Element = E;
};

template <typename V>
struct FunctionTraits : std::false_type {};
template <typename R, typename... A>
struct FunctionTraits<std::function<R(A...)>> : std::true_type {};

template <typename V>
inline constexpr bool IsOrdinal = std::is_integral_v<V> || std::is_enum_v<V> ||
                                  std::is_same_v<V, char16_t> || SetTraits<V>::value;
template <typename V>
inline constexpr bool IsObject =
    std::is_pointer_v<V>&& std::is_base_of_v<TObject, std::remove_pointer_t<V>>;

// The kind and name of published value type V; a class type's name is its record's, looked up
// on use (TPropInfo::TypeName), since a class may publish a property of its own class.
template <typename V>
std::pair<TTypeKind, std::string> TypeOf() {
  if constexpr (std::is_same_v<V, bool>)
    return {tkEnumeration, "Boolean"};
  else if constexpr (std::is_same_v<V, char>)
    return {tkChar, "Char"};
  else if constexpr (std::is_same_v<V, char16_t>)
    return {tkWChar, "WideChar"};
  else if constexpr (std::is_enum_v<V>)
    return {tkEnumeration, EnumTypeInfo(V{}).Name()};
  else if constexpr (SetTraits<V>::value)
    return {tkSet, "set of " + EnumTypeInfo(typename SetTraits<V>::Element{}).Name()};
  else if constexpr (std::is_integral_v<V> && sizeof(V) == 8)
    return {tkInt64, "Int64"};
  else if constexpr (std::is_same_v<V, int32_t>)
    return {tkInteger, "Integer"};
  else if constexpr (std::is_same_v<V, uint32_t>)
    return {tkInteger, "Cardinal"};
  else if constexpr (std::is_same_v<V, int16_t>)
    return {tkInteger, "Smallint"};
  else if constexpr (std::is_same_v<V, uint16_t>)
    return {tkInteger, "Word"};
  else if constexpr (std::is_same_v<V, int8_t>)
    return {tkInteger, "Shortint"};
  else if constexpr (std::is_same_v<V, uint8_t>)
    return {tkInteger, "Byte"};
  else if constexpr (std::is_same_v<V, float>)
    return {tkFloat, "Single"};
  else if constexpr (std::is_same_v<V, double>)
    return {tkFloat, "Double"};
  else if constexpr (std::is_same_v<V, Currency>)
    return {tkFloat, "Currency"};
  else if constexpr (std::is_same_v<V, std::string>)
    return {tkLString, "String"};
  else if constexpr (std::is_same_v<V, std::u16string>)
    return {tkWString, "WideString"};
  else if constexpr (std::is_same_v<V, Variant>)
    return {tkVariant, "Variant"};
  else if constexpr (IsObject<V>)
    return {tkClass, ""};
  else if constexpr (FunctionTraits<V>::value)
    return {tkMethod,
            std::is_same_v<V, std::function<void(TObject*)>> ? "TNotifyEvent" : "TMethod"};
  else
    static_assert(sizeof(V) == 0, "type cannot be published");
}

template <typename V>
int64_t ToOrd(V value) {
  if constexpr (SetTraits<V>::value)
    return int64_t(value.Mask());
  else if constexpr (std::is_same_v<V, char>)
    return int64_t(static_cast<unsigned char>(value));
  else
    return int64_t(value);
}

[[noreturn]] void RaiseInvalidValue();

// The value of ordinal n as V; raises "Invalid property value" when V cannot hold it.
template <typename V>
V FromOrd(int64_t n) {
  if constexpr (SetTraits<V>::value) {
    if (n < 0 || n > int64_t(UINT32_MAX)) RaiseInvalidValue();
    return V::FromMask(uint32_t(n));
  } else if constexpr (std::is_same_v<V, bool>) {
    if (n != 0 && n != 1) RaiseInvalidValue();
    return n != 0;
  } else if constexpr (std::is_enum_v<V>) {
    if (n < 0 || n >= EnumTypeInfo(V{}).Count()) RaiseInvalidValue();
    return static_cast<V>(n);
  } else if constexpr (std::is_same_v<V, char>) {
    if (n < 0 || n > 255) RaiseInvalidValue();
    return static_cast<char>(static_cast<unsigned char>(n));
  } else {
    if constexpr (!std::is_same_v<V, int64_t>) {
      if (n < int64_t(std::numeric_limits<V>::min()) ||
          (n > 0 && uint64_t(n) > uint64_t(std::numeric_limits<V>::max())))
        RaiseInvalidValue();
    }
    return static_cast<V>(n);
  }
}

// The accessor of one property of class T whose value type is V, read through G and written
// through S (nullptr for none), each a field, a member function or a function of the object.
// Callers have checked that the instance is a T and, before writing, that S is not nullptr.
template <typename T, typename V, typename G, typename S>
class TPropAccessOf final : public TPropAccess {
public:
  TPropAccessOf(G getter, S setter) : FGet(getter), FSet(setter) {}

  bool CanWrite() const override { return !std::is_null_pointer_v<S>; }

  int64_t GetOrd(const TObject* o) const override {
    if constexpr (IsOrdinal<V>)
      return ToOrd(Get(o));
    else
      return TPropAccess::GetOrd(o);
  }
  void SetOrd(TObject* o, int64_t v) const override {
    if constexpr (IsOrdinal<V>)
      Put(o, FromOrd<V>(v));
    else
      TPropAccess::SetOrd(o, v);
  }
  double GetFloat(const TObject* o) const override {
    if constexpr (std::is_floating_point_v<V>)
      return double(Get(o));
    else if constexpr (std::is_same_v<V, Currency>)
      return Get(o).ToDouble();
    else
      return TPropAccess::GetFloat(o);
  }
  void SetFloat(TObject* o, double v) const override {
    if constexpr (std::is_same_v<V, float>) {
      if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) RaiseInvalidValue();
      Put(o, float(v));
    } else if constexpr (std::is_floating_point_v<V>)
      Put(o, V(v));
    else if constexpr (std::is_same_v<V, Currency>)
      Put(o, Currency::FromDouble(v));
    else
      TPropAccess::SetFloat(o, v);
  }
  Currency GetCurr(const TObject* o) const override {
    if constexpr (std::is_same_v<V, Currency>)
      return Get(o);
    else
      return TPropAccess::GetCurr(o);
  }
  void SetCurr(TObject* o, Currency v) const override {
    if constexpr (std::is_same_v<V, Currency>)
      Put(o, v);
    else
      TPropAccess::SetCurr(o, v);
  }
  std::string GetStr(const TObject* o) const override {
    if constexpr (std::is_same_v<V, std::string>)
      return Get(o);
    else
      return TPropAccess::GetStr(o);
  }
  void SetStr(TObject* o, const std::string& v) const override {
    if constexpr (std::is_same_v<V, std::string>)
      Put(o, v);
    else
      TPropAccess::SetStr(o, v);
  }
  std::u16string GetWStr(const TObject* o) const override {
    if constexpr (std::is_same_v<V, std::u16string>)
      return Get(o);
    else
      return TPropAccess::GetWStr(o);
  }
  void SetWStr(TObject* o, const std::u16string& v) const override {
    if constexpr (std::is_same_v<V, std::u16string>)
      Put(o, v);
    else
      TPropAccess::SetWStr(o, v);
  }
  TObject* GetObject(const TObject* o) const override {
    if constexpr (IsObject<V>)
      return Get(o);
    else
      return TPropAccess::GetObject(o);
  }
  void SetObject(TObject* o, TObject* v) const override {
    if constexpr (IsObject<V>) {
      auto* typed = dynamic_cast<V>(v);
      if (v && !typed) RaiseInvalidValue();
      Put(o, typed);
    } else {
      TPropAccess::SetObject(o, v);
    }
  }
  Variant GetVariant(const TObject* o) const override {
    if constexpr (std::is_same_v<V, Variant>)
      return Get(o);
    else
      return TPropAccess::GetVariant(o);
  }
  void SetVariant(TObject* o, const Variant& v) const override {
    if constexpr (std::is_same_v<V, Variant>)
      Put(o, v);
    else
      TPropAccess::SetVariant(o, v);
  }
  bool MethodAssigned(const TObject* o) const override {
    if constexpr (FunctionTraits<V>::value)
      return bool(Get(o));
    else
      return TPropAccess::MethodAssigned(o);
  }
  void GetMethod(const TObject* o, void* v) const override {
    if constexpr (FunctionTraits<V>::value)
      *static_cast<V*>(v) = Get(o);
    else
      TPropAccess::GetMethod(o, v);
  }
  void SetMethod(TObject* o, const void* v) const override {
    if constexpr (FunctionTraits<V>::value)
      Put(o, *static_cast<const V*>(v));
    else
      TPropAccess::SetMethod(o, v);
  }

private:
  V Get(const TObject* o) const { return std::invoke(FGet, *static_cast<const T*>(o)); }
  void Put(TObject* o, const V& v) const {
    T& self = *static_cast<T*>(o);
    if constexpr (std::is_null_pointer_v<S>)
      RaiseInvalidValue();
    else if constexpr (std::is_member_object_pointer_v<S>)
      self.*FSet = v;
    else
      std::invoke(FSet, self, v);
  }

  G FGet;
  S FSet;
};

// ---- events bound to generic handlers ----

// A parameter whose new value the handler gives back: a non-const reference. An exception is
// passed by reference only to avoid a copy; the handler sees its message.
template <typename P>
inline constexpr bool IsVarParam =
    std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
    !std::is_base_of_v<Exception, std::remove_cvref_t<P>>;

template <typename D>
concept HasEventValue = requires(const D& value) {
  TEventValue<D>::To(value);
};

template <typename D>
std::string ParamTypeName() {
  if constexpr (HasEventValue<D>)
    return TEventValue<D>::Name;
  else if constexpr (std::is_base_of_v<Exception, D>)
    return "Exception";
  else if constexpr (IsObject<D>)
    return ClassRecord<std::remove_cv_t<std::remove_pointer_t<D>>>()->ClassName();
  else
    return TypeOf<D>().second;
}

template <typename D>
Variant ToEventArg(const D& value) {
  if constexpr (HasEventValue<D>)
    return TEventValue<D>::To(value);
  else if constexpr (IsObject<D>)
    return Variant(static_cast<const TObject*>(value));
  else if constexpr (std::is_base_of_v<Exception, D>)
    return Variant(value.Message());
  else if constexpr (std::is_enum_v<D>)
    return Variant(int(value));
  else if constexpr (std::is_same_v<D, char>)
    return Variant(std::string(1, value));
  else if constexpr (SetTraits<D>::value)
    return Variant(int64_t(value.Mask()));
  else
    return Variant(value);
}

// The ordinal a handler left in an enumeration parameter: a number or an element's name.
int64_t EnumOrdinalArg(const Variant& value, const TEnumInfo& names);

// The character a handler left in a var Char parameter: a text's first character (#0 for the
// empty text, which a key handler uses to swallow the key) or an ordinal.
char CharArg(const Variant& value);

// The value a handler left in a var parameter of type D; raises the Variant's cast errors or
// "Invalid property value" when it does not fit.
template <typename D>
D FromEventArg(const Variant& value) {
  if constexpr (HasEventValue<D>) {
    return TEventValue<D>::From(value);
  } else if constexpr (IsObject<D>) {
    TObject* object = value.AsObject();
    auto* typed = dynamic_cast<D>(object);
    if (object && !typed) RaiseInvalidValue();
    return typed;
  } else if constexpr (std::is_same_v<D, bool>)
    return value.AsBoolean();
  else if constexpr (std::is_enum_v<D>)
    return FromOrd<D>(EnumOrdinalArg(value, EnumTypeInfo(D{})));
  else if constexpr (std::is_same_v<D, char>)
    return CharArg(value);
  else if constexpr (std::is_integral_v<D> || SetTraits<D>::value)
    return FromOrd<D>(value.AsInt64());
  else if constexpr (std::is_floating_point_v<D>)
    return D(value.AsDouble());
  else if constexpr (std::is_same_v<D, Currency>)
    return value.AsCurrency();
  else if constexpr (std::is_same_v<D, std::string>)
    return VarToStr(value);
  else if constexpr (std::is_same_v<D, std::u16string>)
    return value.AsWideString();
  else if constexpr (std::is_same_v<D, Variant>)
    return value;
  else
    static_assert(sizeof(D) == 0, "event parameter has no Variant form");
}

template <typename P, typename X>
void WriteBack(X& arg, const Variant& value) {
  if constexpr (IsVarParam<P>) arg = FromEventArg<std::remove_cvref_t<P>>(value);
}

// The callable a bound std::function holds: its type is how Bound tells a generic handler from
// plain C++ code.
template <typename... A>
struct TEventCall {
  TEventHandlerPtr Handler;

  void operator()(A... args) const {
    // A handler may unbind its own event (a script clearing OnClick inside OnClick), which
    // destroys this object: hold the handler and touch nothing of this after the call.
    TEventHandlerPtr handler = Handler;
    std::array<Variant, sizeof...(A)> values{ToEventArg<std::remove_cvref_t<A>>(args)...};
    handler->Call(values);
    [[maybe_unused]] size_t i = 0;
    (WriteBack<A>(args, values[i++]), ...);
  }
};

template <typename V>
class TEventTypeOf {
  static_assert(sizeof(V) == 0, "a published event returns nothing");
};

template <typename... A>
class TEventTypeOf<std::function<void(A...)>> final : public TEventType {
  using V = std::function<void(A...)>;

public:
  std::vector<TEventParam> Params() const override {
    return {TEventParam{ParamTypeName<std::remove_cvref_t<A>>(), IsVarParam<A>}...};
  }
  void Bind(TObject* instance, const TPropInfo* prop, TEventHandlerPtr handler) const override {
    V code;
    if (handler) code = TEventCall<A...>{std::move(handler)};
    prop->Access().SetMethod(instance, &code);
  }
  TEventHandlerPtr Bound(const TObject* instance, const TPropInfo* prop) const override {
    V code;
    prop->Access().GetMethod(instance, &code);
    const auto* call = code.template target<TEventCall<A...>>();
    return call ? call->Handler : nullptr;
  }
};

// The record of event type V, made on first use and kept for the life of the process.
template <typename V>
const TEventType& EventTypeOf() {
  static const TEventTypeOf<V> type{};
  return type;
}

}  // namespace published_detail

// The declaration of one property, for the optional parts that follow it.
template <typename T>
class TPropDecl {
public:
  explicit TPropDecl(TPropInfo& prop) : FProp(prop) {}
  // The declared default of an ordinal, enumeration, Boolean or set property.
  template <typename D>
  TPropDecl& Default(D value);
  // Not stored at all, or stored when the object's own test says so.
  TPropDecl& Stored(bool stored);
  TPropDecl& Stored(bool (T::*test)() const);
  // The type name shown to designers and scripts when it is not the C++ type's.
  TPropDecl& TypeName(std::string name);
  // A double that holds a date and time (TDateTime).
  TPropDecl& DateTime();

private:
  TPropInfo& FProp;
};

// Collects the published members of class T while its record is being made.
template <typename T>
class TClassBuilder {
public:
  // Makes the record of T with parent record parent; declare adds the members.
  template <typename F>
  static const TMetaClass* Make(const char* name, TClass parent, F& declare);

  // A property read through getter (a field, a const member function or a function of const
  // T&) and written through setter (a field, a member function or a function of T& and the
  // value); a getter alone makes it read-only, a field alone reads and writes it.
  template <typename G, typename S>
  TPropDecl<T> Prop(std::string_view name, G getter, S setter);
  template <typename G>
  TPropDecl<T> Prop(std::string_view name, G getter) {
    if constexpr (std::is_member_object_pointer_v<G>)
      return Prop(name, getter, getter);
    else
      return Prop(name, getter, nullptr);
  }

  // A published method: fn(T* self, std::span<Variant> args) -> Variant; self is null when
  // the method is called without an instance.
  template <typename F>
  void Method(std::string_view name, F fn);

  // What a script's Create makes of a class that cannot be made otherwise (an abstract class
  // standing for its plainest kind); the caller owns the object.
  void Factory(TObject* (*make)()) { FRecord.FNewObject = make; }

private:
  explicit TClassBuilder(TMetaClass& record) : FRecord(record) {}
  template <typename V>
  static void DescribeType(TPropInfo& prop);
  void SetFactories();

  TMetaClass& FRecord;
};

template <typename T>
template <typename G, typename S>
TPropDecl<T> TClassBuilder<T>::Prop(std::string_view name, G getter, S setter) {
  using V = std::decay_t<std::invoke_result_t<G, const T&>>;
  auto prop = std::make_unique<TPropInfo>();
  prop->FName = std::string(name);
  prop->FDeclaringClass = &FRecord;
  prop->FAccess = std::make_unique<published_detail::TPropAccessOf<T, V, G, S>>(getter, setter);
  DescribeType<V>(*prop);
  TPropInfo& ref = *prop;
  FRecord.AddProperty(std::move(prop));
  return TPropDecl<T>(ref);
}

template <typename T>
template <typename V>
void TClassBuilder<T>::DescribeType(TPropInfo& p) {
  using namespace published_detail;
  auto [kind, typeName] = TypeOf<V>();
  p.FKind = kind;
  p.FTypeName = typeName;
  if constexpr (std::is_same_v<V, bool>)
    p.FEnumType = &EnumTypeInfo(false);
  else if constexpr (std::is_enum_v<V>)
    p.FEnumType = &EnumTypeInfo(V{});
  else if constexpr (SetTraits<V>::value) {
    static_assert(sizeof(typename SetTraits<V>::Element) <= 4);
    p.FEnumType = &EnumTypeInfo(typename SetTraits<V>::Element{});
  } else if constexpr (std::is_same_v<V, float>)
    p.FFloatType = ftSingle;
  else if constexpr (std::is_same_v<V, Currency>)
    p.FFloatType = ftCurr;
  else if constexpr (IsObject<V>)
    p.FPropClassOf = &ClassRecord<std::remove_pointer_t<V>>;
  else if constexpr (FunctionTraits<V>::value) {
    p.FMethodType = &typeid(V);
    p.FEventType = &EventTypeOf<V>();
  }
}

template <typename T>
template <typename F>
void TClassBuilder<T>::Method(std::string_view name, F fn) {
  FRecord.AddMethod(std::string(name), [fn](TObject* instance, std::span<Variant> args) {
    T* self = instance ? dynamic_cast<T*>(instance) : nullptr;
    if (instance && !self) throw EInvalidCast(rttitext::InvalidCast);
    return Variant(fn(self, args));
  });
}

template <typename T>
template <typename D>
TPropDecl<T>& TPropDecl<T>::Default(D value) {
  static_assert(published_detail::IsOrdinal<D>, "only ordinal properties have defaults");
  FProp.FHasDefault = true;
  FProp.FDefault = published_detail::ToOrd(value);
  return *this;
}

template <typename T>
TPropDecl<T>& TPropDecl<T>::Stored(bool stored) {
  FProp.FStoredConst = stored;
  FProp.FStoredTest = nullptr;
  return *this;
}

template <typename T>
TPropDecl<T>& TPropDecl<T>::Stored(bool (T::*test)() const) {
  FProp.FStoredTest = [test](const TObject* o) { return (static_cast<const T*>(o)->*test)(); };
  return *this;
}

template <typename T>
TPropDecl<T>& TPropDecl<T>::TypeName(std::string name) {
  FProp.FTypeName = std::move(name);
  return *this;
}

template <typename T>
TPropDecl<T>& TPropDecl<T>::DateTime() {
  FProp.FTypeName = "TDateTime";
  return *this;
}

template <typename T>
void TClassBuilder<T>::SetFactories() {
  if constexpr (std::is_abstract_v<T>) {
    return;
  } else if constexpr (std::is_base_of_v<TComponent, T> &&
                       std::is_constructible_v<T, TComponent*>) {
    FRecord.FNew = [](TComponent* owner) -> TPersistent* { return new T(owner); };
  } else if constexpr (std::is_base_of_v<TCollectionItem, T> &&
                       std::is_constructible_v<T, TCollection*>) {
    FRecord.FNewItem = [](TCollection* collection) -> TCollectionItem* {
      return new T(collection);
    };
  } else if constexpr (std::is_base_of_v<TPersistent, T> && std::is_default_constructible_v<T>) {
    FRecord.FNew = [](TComponent*) -> TPersistent* { return new T(); };
  } else if constexpr (std::is_default_constructible_v<T>) {
    if (!FRecord.FNewObject) FRecord.FNewObject = []() -> TObject* { return new T(); };
  }
}

template <typename T>
template <typename F>
const TMetaClass* TClassBuilder<T>::Make(const char* name, TClass parent, F& declare) {
  auto* record = new TMetaClass(name, parent);
  TClassBuilder<T> builder(*record);
  declare(builder);
  builder.SetFactories();
  return record;
}

// The record of class T (a descendant of Parent), made on the first call and kept for the
// life of the process; declare adds the published members. T's constructor taking the owner
// (components), the collection (collection items) or nothing (other persistent classes)
// becomes the record's virtual constructor.
template <typename T, typename Parent, typename F>
TClass DefineClass(const char* name, F declare) {
  static_assert(std::is_base_of_v<Parent, T> && !std::is_same_v<Parent, T>);
  static const TMetaClass* const record =
      TClassBuilder<T>::Make(name, ClassRecord<Parent>(), declare);
  return record;
}
