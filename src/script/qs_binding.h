// The typed handlers binding modules register their members with: each member gets its own
// small handler, which casts the instance to the class the member belongs to and calls the host
// there, so no member is told by its name at call time. An instance that is gone (or of no such
// class) runs nothing and the member answers 0, as published properties answer for it, so a
// script never reaches a freed object. Objects cross as weak object Variants.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/rtl/Variant.h"
#include "script/qs_classes.h"
#include "script/qs_entries.h"

namespace qs_binding {

using Args = TqsMethodHelper;

// The argument at index read as a value of its declared type; an object argument as T, none
// when it is gone or no T.
template <typename T>
T* ArgAs(Args& a, int index) {
  return dynamic_cast<T*>(ObjectArgument(a.GetParam(index)));
}
inline TObject* ObjectAt(Args& a, int index) { return ObjectArgument(a.GetParam(index)); }
inline std::string Text(Args& a, int index) { return a.GetParam(index).AsString(); }
// The same without a copy: a String argument's own text where it lies, anything else converted
// into held.
inline const std::string& TextOf(Args& a, int index, std::string& held) {
  const Variant& value = a.GetParam(index);
  if (const std::string* text = value.StringText()) return *text;
  return held = value.AsString();
}
inline int Int(Args& a, int index) { return a.GetParam(index).AsInteger(); }
inline Variant ObjectValue(const TObject* object) { return Variant(object); }

// The instance as T, none when it is gone or no T. The last class found to be a T is kept, so
// that a member called in a loop on objects of one class, as scripts call a string list's, is
// not a walk of the class hierarchy each time (a class's type record is one object, so another
// class is never taken for it); another class is cast as usual.
template <typename T>
class TInstanceCast {
public:
  TInstanceCast() = default;
  TInstanceCast(const TInstanceCast& other)
      : FKnown(other.FKnown.load(std::memory_order_relaxed)) {}
  TInstanceCast& operator=(const TInstanceCast&) = delete;

  T* operator()(TObject* instance) {
    if (!instance) return nullptr;
    const std::type_info* type = &typeid(*instance);
    if (type == FKnown.load(std::memory_order_relaxed)) return static_cast<T*>(instance);
    T* self = dynamic_cast<T*>(instance);
    if (self) FKnown.store(type, std::memory_order_relaxed);
    return self;
  }

private:
  // Scripts on other threads may share a handler: the kept class is read and written whole.
  std::atomic<const std::type_info*> FKnown{nullptr};
};

// A method or constructor: body gets the instance as T and the call's arguments; its result,
// if any, is the member's value.
template <typename T, typename Body>
TqsCallMethodHelperEvent Method(Body body) {
  return [body, cast = TInstanceCast<T>()](TObject* instance, TClass, const std::string&,
                                           Args& a) mutable -> Variant {
    T* self = cast(instance);
    if (!self) return Variant(0);
    if constexpr (std::is_void_v<decltype(body(*self, a))>) {
      body(*self, a);
      return Variant(0);
    } else {
      return Variant(body(*self, a));
    }
  };
}

// A method of one String parameter: body gets the instance as T and the argument's text, read
// from the call's argument by the handler and given where it lies by TextArgument below.
template <typename T, typename Body>
TqsCallMethodHelperEvent TextMethod(Body body) {
  return Method<T>([body](T& self, Args& a) {
    std::string held;
    return body(self, TextOf(a, 0, held));
  });
}
template <typename T, typename Body>
TqsTextArgumentEvent TextArgument(Body body) {
  return [body, cast = TInstanceCast<T>()](TObject* instance,
                                           const std::string& text) mutable -> Variant {
    T* self = cast(instance);
    return self ? Variant(body(*self, text)) : Variant(0);
  };
}

// An indexed property of one index, or of two when get takes two: get answers the ".GET" call,
// set the ".SET" call, whose value follows the indexes.
template <typename T, typename Get, typename Set>
TqsCallMethodHelperEvent Indexed(Get get, Set set) {
  return [get, set, cast = TInstanceCast<T>()](TObject* instance, TClass, const std::string& name,
                                               Args& a) mutable -> Variant {
    T* self = cast(instance);
    if (!self) return Variant(0);
    const bool assigning = name.ends_with(".SET");
    if constexpr (std::is_invocable_v<Get, T&, const Variant&>) {
      if (!assigning) return Variant(get(*self, a.GetParam(0)));
      set(*self, a.GetParam(0), a.GetParam(1));
    } else {
      if (!assigning) return Variant(get(*self, a.GetParam(0), a.GetParam(1)));
      set(*self, a.GetParam(0), a.GetParam(1), a.GetParam(2));
    }
    return Variant(0);
  };
}
constexpr auto NoSet = [](auto&, const Variant&, const Variant&) {};

// The in-place read of an indexed property of one index whose get gives a text the instance
// keeps, as a view valid until the instance changes (see TqsMethodHelper::TextInPlace).
template <typename T, typename Get>
TqsTextInPlaceEvent TextInPlace(Get get) {
  return [get, cast = TInstanceCast<T>()](
             TObject* instance, const Variant& index) mutable -> std::optional<std::string_view> {
    T* self = cast(instance);
    if (!self) return std::nullopt;
    return get(*self, index);
  };
}

template <typename T, typename Get>
TqsGetPropertyEvent Getter(Get get) {
  return [get, cast = TInstanceCast<T>()](TObject* instance, TClass,
                                          const std::string&) mutable -> Variant {
    T* self = cast(instance);
    return self ? Variant(get(*self)) : Variant(0);
  };
}
template <typename T, typename Set>
TqsSetPropertyEvent Setter(Set set) {
  return [set, cast = TInstanceCast<T>()](TObject* instance, TClass, const std::string&,
                                          const Variant& value) mutable {
    if (T* self = cast(instance)) set(*self, value);
  };
}

}  // namespace qs_binding
