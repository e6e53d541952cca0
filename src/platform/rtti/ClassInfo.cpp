// Class records, the registry by name and the typed property functions. Every public function
// checks that the object has the property and that the property has the kind asked for, so a
// wrong name or kind is an exception, never a cast to the wrong class.
#include "platform/rtti/ClassInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <typeinfo>
#include <unordered_map>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/List.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"
#include "platform/rtti/RegistrationLoader.h"

namespace classinfo_impl {

bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

[[noreturn]] void InvalidValue() { throw EPropertyError(rttitext::InvalidPropertyValue); }

[[noreturn]] void WrongKind(const TPropInfo* prop) {
  throw EPropertyError(Format(rttitext::InvalidPropertyType, {prop->TypeName()}));
}

// The property must exist on the object's class; the accessor casts the object to it.
void CheckInstance(const TObject* instance, const TPropInfo* prop) {
  if (!prop || !instance) InvalidValue();
  if (!ClassOf(instance)->InheritsFrom(prop->DeclaringClass()))
    throw EPropertyError(Format(rttitext::UnknownProperty, {prop->Name()}));
}

void CheckWritable(const TPropInfo* prop) {
  if (!prop->Writable()) throw EPropertyError(rttitext::ReadOnlyProperty);
}

bool IsOrdinalKind(TTypeKind kind) {
  return kind == tkInteger || kind == tkChar || kind == tkWChar || kind == tkEnumeration ||
         kind == tkSet || kind == tkInt64;
}

const TPropInfo* CheckKind(const TObject* instance, const TPropInfo* prop,
                           std::initializer_list<TTypeKind> kinds) {
  CheckInstance(instance, prop);
  if (std::find(kinds.begin(), kinds.end(), prop->Kind()) == kinds.end()) WrongKind(prop);
  return prop;
}

const TPropInfo* CheckOrdinal(const TObject* instance, const TPropInfo* prop) {
  CheckInstance(instance, prop);
  if (!IsOrdinalKind(prop->Kind())) WrongKind(prop);
  return prop;
}

// The property at path and the object that holds it; raises "Property %s does not exist".
const TPropInfo* PathProp(const TObject* instance, std::string_view path, TObject*& target) {
  const TPropInfo* prop = ResolvePropPath(const_cast<TObject*>(instance), path, target);
  if (!prop) throw EPropertyError(Format(rttitext::UnknownProperty, {path}));
  return prop;
}

bool IsDateTime(const TPropInfo* prop) { return prop->TypeName() == "TDateTime"; }

// The next element name of a set's text form; separators are "," " " "[" "]".
std::string_view NextSetWord(std::string_view& text) {
  auto isSeparator = [](char c) { return c == ',' || c == ' ' || c == '[' || c == ']'; };
  size_t start = 0;
  while (start < text.size() && isSeparator(text[start])) ++start;
  size_t end = start;
  while (end < text.size() && !isSeparator(text[end])) ++end;
  std::string_view word = text.substr(start, end - start);
  text.remove_prefix(end);
  return word;
}

struct TClassRegistry {
  std::mutex Lock;
  std::unordered_map<std::string, TClass> Classes;
};

TClassRegistry& Registry() {
  static TClassRegistry* registry = new TClassRegistry;
  return *registry;
}

struct TRegistrationLoader {
  std::mutex Lock;
  std::function<bool()> Loader;
};

TRegistrationLoader& RegistrationLoader() {
  static TRegistrationLoader* loading = new TRegistrationLoader;
  return *loading;
}

}  // namespace classinfo_impl

// ---- enumerations -------------------------------------------------------------------------

TEnumInfo::TEnumInfo(std::string name, std::string_view names) : FName(std::move(name)) {
  while (!names.empty()) {
    size_t comma = names.find(',');
    std::string_view item = names.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    FNames.emplace_back(item);
    names.remove_prefix(comma == std::string_view::npos ? names.size() : comma + 1);
  }
}

const TEnumInfo& EnumTypeInfo(bool) {
  static const TEnumInfo info("Boolean", "False, True");
  return info;
}

std::string GetEnumName(const TEnumInfo& info, int value) {
  if (value < 0 || value >= info.Count()) return {};
  return info.Names()[size_t(value)];
}

int GetEnumValue(const TEnumInfo& info, std::string_view name) {
  for (int i = 0; i < info.Count(); ++i)
    if (classinfo_impl::SameAsciiText(info.Names()[size_t(i)], name)) return i;
  return -1;
}

// ---- accessor defaults: never reached through the checked functions -----------------------

int64_t TPropAccess::GetOrd(const TObject*) const { classinfo_impl::InvalidValue(); }
void TPropAccess::SetOrd(TObject*, int64_t) const { classinfo_impl::InvalidValue(); }
double TPropAccess::GetFloat(const TObject*) const { classinfo_impl::InvalidValue(); }
void TPropAccess::SetFloat(TObject*, double) const { classinfo_impl::InvalidValue(); }
Currency TPropAccess::GetCurr(const TObject*) const { classinfo_impl::InvalidValue(); }
void TPropAccess::SetCurr(TObject*, Currency) const { classinfo_impl::InvalidValue(); }
std::string TPropAccess::GetStr(const TObject*) const { classinfo_impl::InvalidValue(); }
void TPropAccess::SetStr(TObject*, const std::string&) const { classinfo_impl::InvalidValue(); }
std::u16string TPropAccess::GetWStr(const TObject*) const { classinfo_impl::InvalidValue(); }
void TPropAccess::SetWStr(TObject*, const std::u16string&) const { classinfo_impl::InvalidValue(); }
TObject* TPropAccess::GetObject(const TObject*) const { classinfo_impl::InvalidValue(); }
void TPropAccess::SetObject(TObject*, TObject*) const { classinfo_impl::InvalidValue(); }
Variant TPropAccess::GetVariant(const TObject*) const { classinfo_impl::InvalidValue(); }
void TPropAccess::SetVariant(TObject*, const Variant&) const { classinfo_impl::InvalidValue(); }
bool TPropAccess::MethodAssigned(const TObject*) const { classinfo_impl::InvalidValue(); }
void TPropAccess::GetMethod(const TObject*, void*) const { classinfo_impl::InvalidValue(); }
void TPropAccess::SetMethod(TObject*, const void*) const { classinfo_impl::InvalidValue(); }

void published_detail::RaiseInvalidValue() { classinfo_impl::InvalidValue(); }

// ---- property and class records -----------------------------------------------------------

const std::string& TPropInfo::TypeName() const {
  if (FKind == tkClass && FTypeName.empty()) return PropClass()->ClassName();
  return FTypeName;
}

bool TPropInfo::IsStored(const TObject* instance) const {
  return FStoredTest ? FStoredTest(instance) : FStoredConst;
}

TMetaClass::TMetaClass(std::string name, TClass parent) : FName(std::move(name)), FParent(parent) {
  if (parent) {
    FProps = parent->FProps;
    FDepth = parent->FDepth + 1;
    FLine = parent->FLine;
  }
  FLine.push_back(this);
}

TPersistent* TMetaClass::Create(TComponent* owner) const {
  if (!FNew) throw EAbstractError(rttitext::AbstractError);
  return FNew(owner);
}

TObject* TMetaClass::CreateObject() const {
  if (FNew) return FNew(nullptr);
  if (!FNewObject) throw EAbstractError(rttitext::AbstractError);
  return FNewObject();
}

TCollectionItem* TMetaClass::CreateItem(TCollection* collection) const {
  if (!FNewItem) throw EAbstractError(rttitext::AbstractError);
  return FNewItem(collection);
}

const TPropInfo* TMetaClass::FindProperty(std::string_view name) const {
  for (const TPropInfo* prop : FProps)
    if (classinfo_impl::SameAsciiText(prop->Name(), name)) return prop;
  return nullptr;
}

const TMethodInfo* TMetaClass::MethodAddress(std::string_view name) const {
  for (TClass c = this; c; c = c->FParent)
    for (const TMethodInfo& method : c->FMethods)
      if (method.Name() == name) return &method;
  return nullptr;
}

void TMetaClass::AddProperty(std::unique_ptr<TPropInfo> prop) {
  auto same = [&](const TPropInfo* p) {
    return classinfo_impl::SameAsciiText(p->Name(), prop->Name());
  };
  auto it = std::find_if(FProps.begin(), FProps.end(), same);
  if (it != FProps.end())
    *it = prop.get();
  else
    FProps.push_back(prop.get());
  FOwnProps.push_back(std::move(prop));
}

void TMetaClass::AddMethod(std::string name, TMethodCode code) {
  FMethods.emplace_back(std::move(name), std::move(code));
}

void PublishMethod(TClass cls, std::string name, TMethodCode code) {
  // Class records are created once and never shared as constants beyond their registry.
  auto* record = const_cast<TMetaClass*>(cls);
  for (TMethodInfo& method : record->FMethods)
    if (method.Name() == name) {
      method = TMethodInfo(std::move(name), std::move(code));
      return;
    }
  record->AddMethod(std::move(name), std::move(code));
}

// ---- runtime classes ----------------------------------------------------------------------

template <>
TClass ClassRecord<TObject>() {
  auto declare = [](TClassBuilder<TObject>&) {};
  static const TMetaClass* const record = TClassBuilder<TObject>::Make("TObject", nullptr, declare);
  return record;
}
template <>
TClass ClassRecord<TStrings>() {
  return DefineClass<TStrings, TObject>("TStrings", [](TClassBuilder<TStrings>&) {});
}
template <>
TClass ClassRecord<TStringList>() {
  return DefineClass<TStringList, TStrings>("TStringList", [](TClassBuilder<TStringList>&) {});
}
template <>
TClass ClassRecord<TStream>() {
  return DefineClass<TStream, TObject>("TStream", [](TClassBuilder<TStream>&) {});
}
template <>
TClass ClassRecord<TMemoryStream>() {
  return DefineClass<TMemoryStream, TStream>("TMemoryStream", [](TClassBuilder<TMemoryStream>&) {});
}
template <>
TClass ClassRecord<TStringStream>() {
  return DefineClass<TStringStream, TMemoryStream>("TStringStream",
                                                   [](TClassBuilder<TStringStream>&) {});
}
template <>
TClass ClassRecord<TFileStream>() {
  return DefineClass<TFileStream, TStream>("TFileStream", [](TClassBuilder<TFileStream>&) {});
}
template <>
TClass ClassRecord<TList>() {
  return DefineClass<TList, TObject>("TList", [](TClassBuilder<TList>&) {});
}

namespace classinfo_impl {

struct TResolvers {
  std::mutex Lock;
  std::vector<TClassResolver> List;
};

TResolvers& Resolvers() {
  static TResolvers* resolvers = new TResolvers;
  return *resolvers;
}

TClass ResolveClass(const TObject* object) {
  TResolvers& resolvers = Resolvers();
  std::lock_guard<std::mutex> guard(resolvers.Lock);
  for (TClassResolver resolver : resolvers.List)
    if (TClass cls = resolver(object)) return cls;
  return nullptr;
}

}  // namespace classinfo_impl

void RegisterClassResolver(TClassResolver resolver) {
  classinfo_impl::TResolvers& resolvers = classinfo_impl::Resolvers();
  std::lock_guard<std::mutex> guard(resolvers.Lock);
  auto& list = resolvers.List;
  if (std::find(list.begin(), list.end(), resolver) == list.end()) list.push_back(resolver);
}

void UnregisterClassResolver(TClassResolver resolver) {
  classinfo_impl::TResolvers& resolvers = classinfo_impl::Resolvers();
  std::lock_guard<std::mutex> guard(resolvers.Lock);
  auto& list = resolvers.List;
  list.erase(std::remove(list.begin(), list.end(), resolver), list.end());
}

namespace classinfo_impl {

// The persistent part of object, or null. dynamic_cast compares type names at every step up a
// deep hierarchy, and property access asks for the class of every object it touches; the part
// lies at the same offset in every object of one dynamic type, so that offset is found once
// per type and thread.
const TPersistent* PersistentPart(const TObject* object) {
  constexpr std::ptrdiff_t None = PTRDIFF_MIN;
  thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
  const auto [entry, added] = offsets.try_emplace(&typeid(*object), None);
  const char* const base = reinterpret_cast<const char*>(object);
  if (added)
    if (auto* persistent = dynamic_cast<const TPersistent*>(object))
      entry->second = reinterpret_cast<const char*>(persistent) - base;
  return entry->second == None ? nullptr
                               : reinterpret_cast<const TPersistent*>(base + entry->second);
}

}  // namespace classinfo_impl

TClass ClassOf(const TObject* object) {
  if (!object) return nullptr;
  if (auto* persistent = classinfo_impl::PersistentPart(object)) return persistent->ClassType();
  if (TClass cls = classinfo_impl::ResolveClass(object)) return cls;
  if (dynamic_cast<const TStringList*>(object)) return ClassRecord<TStringList>();
  if (dynamic_cast<const TStrings*>(object)) return ClassRecord<TStrings>();
  if (dynamic_cast<const TStringStream*>(object)) return ClassRecord<TStringStream>();
  if (dynamic_cast<const TMemoryStream*>(object)) return ClassRecord<TMemoryStream>();
  if (dynamic_cast<const TFileStream*>(object)) return ClassRecord<TFileStream>();
  if (dynamic_cast<const TStream*>(object)) return ClassRecord<TStream>();
  if (dynamic_cast<const TList*>(object)) return ClassRecord<TList>();
  return ClassRecord<TObject>();
}

// ---- registry -----------------------------------------------------------------------------

void RegisterClass(TClass cls) {
  classinfo_impl::TClassRegistry& registry = classinfo_impl::Registry();
  std::lock_guard<std::mutex> guard(registry.Lock);
  for (TClass c = cls; c && c != ClassRecord<TObject>(); c = c->ClassParent()) {
    auto [it, added] = registry.Classes.try_emplace(UpperCase(c->ClassName()), c);
    if (added) continue;
    if (it->second == c) break;
    throw EFilerError(Format(rttitext::DuplicateClass, {c->ClassName()}));
  }
}

void RegisterClasses(std::initializer_list<TClass> classes) {
  for (TClass cls : classes) RegisterClass(cls);
}

void UnRegisterClass(TClass cls) {
  if (!cls) return;
  classinfo_impl::TClassRegistry& registry = classinfo_impl::Registry();
  std::lock_guard<std::mutex> guard(registry.Lock);
  auto it = registry.Classes.find(UpperCase(cls->ClassName()));
  if (it != registry.Classes.end() && it->second == cls) registry.Classes.erase(it);
}

TClass GetClass(std::string_view name) {
  const std::string upper = UpperCase(name);
  auto registered = [&upper]() -> TClass {
    classinfo_impl::TClassRegistry& registry = classinfo_impl::Registry();
    std::lock_guard<std::mutex> guard(registry.Lock);
    auto it = registry.Classes.find(upper);
    return it == registry.Classes.end() ? nullptr : it->second;
  };
  // The loader registers classes itself, so it runs outside the registry's lock.
  if (TClass cls = registered()) return cls;
  return LoadMissingRegistrations() ? registered() : nullptr;
}

TClass FindClass(std::string_view name) {
  TClass cls = GetClass(name);
  if (!cls) throw EClassNotFound(Format(rttitext::ClassNotFound, {name}));
  return cls;
}

void SetRegistrationLoader(std::function<bool()> loader) {
  classinfo_impl::TRegistrationLoader& loading = classinfo_impl::RegistrationLoader();
  std::lock_guard<std::mutex> guard(loading.Lock);
  loading.Loader = std::move(loader);
}

bool LoadMissingRegistrations() {
  std::function<bool()> loader;
  {
    classinfo_impl::TRegistrationLoader& loading = classinfo_impl::RegistrationLoader();
    std::lock_guard<std::mutex> guard(loading.Lock);
    loader = loading.Loader;
  }
  return loader && loader();
}

// ---- property lookup ----------------------------------------------------------------------

const TPropInfo* GetPropInfo(TClass cls, std::string_view name) {
  return cls ? cls->FindProperty(name) : nullptr;
}

const TPropInfo* GetPropInfo(const TObject* instance, std::string_view path) {
  TObject* target = nullptr;
  return ResolvePropPath(const_cast<TObject*>(instance), path, target);
}

const TPropInfo* ResolvePropPath(TObject* instance, std::string_view path, TObject*& target) {
  TObject* current = instance;
  for (size_t dot = path.find('.'); current && dot != std::string_view::npos;
       dot = path.find('.')) {
    const TPropInfo* prop = ClassOf(current)->FindProperty(path.substr(0, dot));
    if (!prop || prop->Kind() != tkClass) return nullptr;
    current = prop->Access().GetObject(current);
    path.remove_prefix(dot + 1);
  }
  if (!current) return nullptr;
  target = current;
  return ClassOf(current)->FindProperty(path);
}

bool IsPublishedProp(TClass cls, std::string_view name) { return GetPropInfo(cls, name); }

bool IsPublishedProp(const TObject* instance, std::string_view path) {
  return GetPropInfo(instance, path);
}

std::vector<const TPropInfo*> GetPropList(TClass cls, TTypeKinds kinds, bool sortList) {
  std::vector<const TPropInfo*> list;
  if (!cls) return list;
  for (const TPropInfo* prop : cls->Properties())
    if (kinds.Contains(prop->Kind())) list.push_back(prop);
  if (sortList)
    std::stable_sort(list.begin(), list.end(), [](const TPropInfo* a, const TPropInfo* b) {
      return CompareText(a->Name(), b->Name()) < 0;
    });
  return list;
}

std::vector<const TPropInfo*> GetPropList(const TObject* instance, TTypeKinds kinds,
                                          bool sortList) {
  return GetPropList(ClassOf(instance), kinds, sortList);
}

bool IsStoredProp(const TObject* instance, const TPropInfo* prop) {
  classinfo_impl::CheckInstance(instance, prop);
  return prop->IsStored(instance);
}

bool IsStoredProp(const TObject* instance, std::string_view path) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  return prop->IsStored(target);
}

TTypeKind PropType(const TObject* instance, std::string_view path) {
  TObject* target = nullptr;
  return classinfo_impl::PathProp(instance, path, target)->Kind();
}

// ---- typed access -------------------------------------------------------------------------

int64_t GetOrdProp(const TObject* instance, const TPropInfo* prop) {
  return classinfo_impl::CheckOrdinal(instance, prop)->Access().GetOrd(instance);
}

int64_t GetOrdProp(const TObject* instance, std::string_view path) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  return GetOrdProp(target, prop);
}

void SetOrdProp(TObject* instance, const TPropInfo* prop, int64_t value) {
  classinfo_impl::CheckWritable(classinfo_impl::CheckOrdinal(instance, prop));
  prop->Access().SetOrd(instance, value);
}

void SetOrdProp(TObject* instance, std::string_view path, int64_t value) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  SetOrdProp(target, prop, value);
}

int64_t GetInt64Prop(const TObject* instance, const TPropInfo* prop) {
  return GetOrdProp(instance, prop);
}

void SetInt64Prop(TObject* instance, const TPropInfo* prop, int64_t value) {
  SetOrdProp(instance, prop, value);
}

std::string GetEnumProp(const TObject* instance, const TPropInfo* prop) {
  classinfo_impl::CheckKind(instance, prop, {tkEnumeration});
  return GetEnumName(*prop->EnumType(), int(prop->Access().GetOrd(instance)));
}

std::string GetEnumProp(const TObject* instance, std::string_view path) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  return GetEnumProp(target, prop);
}

void SetEnumProp(TObject* instance, const TPropInfo* prop, std::string_view value) {
  classinfo_impl::CheckWritable(classinfo_impl::CheckKind(instance, prop, {tkEnumeration}));
  int ordinal = GetEnumValue(*prop->EnumType(), value);
  if (ordinal < 0) throw EPropertyConvertError(Format(rttitext::InvalidPropertyElement, {value}));
  prop->Access().SetOrd(instance, ordinal);
}

void SetEnumProp(TObject* instance, std::string_view path, std::string_view value) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  SetEnumProp(target, prop, value);
}

std::string GetSetProp(const TObject* instance, const TPropInfo* prop, bool brackets) {
  classinfo_impl::CheckKind(instance, prop, {tkSet});
  uint64_t mask = uint64_t(prop->Access().GetOrd(instance));
  const TEnumInfo& elements = *prop->EnumType();
  std::string text;
  for (int i = 0; i < elements.Count(); ++i) {
    if (!(mask & (uint64_t(1) << i))) continue;
    if (!text.empty()) text += ',';
    text += elements.Names()[size_t(i)];
  }
  return brackets ? "[" + text + "]" : text;
}

std::string GetSetProp(const TObject* instance, std::string_view path, bool brackets) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  return GetSetProp(target, prop, brackets);
}

void SetSetProp(TObject* instance, const TPropInfo* prop, std::string_view value) {
  classinfo_impl::CheckWritable(classinfo_impl::CheckKind(instance, prop, {tkSet}));
  uint32_t mask = 0;
  for (std::string_view name = classinfo_impl::NextSetWord(value); !name.empty();
       name = classinfo_impl::NextSetWord(value)) {
    int ordinal = GetEnumValue(*prop->EnumType(), name);
    if (ordinal < 0) throw EPropertyConvertError(Format(rttitext::InvalidPropertyElement, {name}));
    mask |= uint32_t(1) << ordinal;
  }
  prop->Access().SetOrd(instance, mask);
}

void SetSetProp(TObject* instance, std::string_view path, std::string_view value) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  SetSetProp(target, prop, value);
}

std::string GetStrProp(const TObject* instance, const TPropInfo* prop) {
  classinfo_impl::CheckKind(instance, prop, {tkLString, tkString, tkWString});
  if (prop->Kind() == tkWString) return WideToAnsi(prop->Access().GetWStr(instance));
  return prop->Access().GetStr(instance);
}

std::string GetStrProp(const TObject* instance, std::string_view path) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  return GetStrProp(target, prop);
}

void SetStrProp(TObject* instance, const TPropInfo* prop, const std::string& value) {
  classinfo_impl::CheckWritable(
      classinfo_impl::CheckKind(instance, prop, {tkLString, tkString, tkWString}));
  if (prop->Kind() == tkWString)
    prop->Access().SetWStr(instance, AnsiToWide(value));
  else
    prop->Access().SetStr(instance, value);
}

void SetStrProp(TObject* instance, std::string_view path, const std::string& value) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  SetStrProp(target, prop, value);
}

std::u16string GetWideStrProp(const TObject* instance, const TPropInfo* prop) {
  classinfo_impl::CheckKind(instance, prop, {tkLString, tkString, tkWString});
  if (prop->Kind() == tkWString) return prop->Access().GetWStr(instance);
  return AnsiToWide(prop->Access().GetStr(instance));
}

void SetWideStrProp(TObject* instance, const TPropInfo* prop, const std::u16string& value) {
  classinfo_impl::CheckWritable(
      classinfo_impl::CheckKind(instance, prop, {tkLString, tkString, tkWString}));
  if (prop->Kind() == tkWString)
    prop->Access().SetWStr(instance, value);
  else
    prop->Access().SetStr(instance, WideToAnsi(value));
}

double GetFloatProp(const TObject* instance, const TPropInfo* prop) {
  return classinfo_impl::CheckKind(instance, prop, {tkFloat})->Access().GetFloat(instance);
}

double GetFloatProp(const TObject* instance, std::string_view path) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  return GetFloatProp(target, prop);
}

void SetFloatProp(TObject* instance, const TPropInfo* prop, double value) {
  classinfo_impl::CheckWritable(classinfo_impl::CheckKind(instance, prop, {tkFloat}));
  prop->Access().SetFloat(instance, value);
}

void SetFloatProp(TObject* instance, std::string_view path, double value) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  SetFloatProp(target, prop, value);
}

Variant GetVariantProp(const TObject* instance, const TPropInfo* prop) {
  return classinfo_impl::CheckKind(instance, prop, {tkVariant})->Access().GetVariant(instance);
}

void SetVariantProp(TObject* instance, const TPropInfo* prop, const Variant& value) {
  classinfo_impl::CheckWritable(classinfo_impl::CheckKind(instance, prop, {tkVariant}));
  prop->Access().SetVariant(instance, value);
}

TObject* GetObjectProp(const TObject* instance, const TPropInfo* prop) {
  return classinfo_impl::CheckKind(instance, prop, {tkClass})->Access().GetObject(instance);
}

TObject* GetObjectProp(const TObject* instance, std::string_view path) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  return GetObjectProp(target, prop);
}

void SetObjectProp(TObject* instance, const TPropInfo* prop, TObject* value) {
  classinfo_impl::CheckWritable(classinfo_impl::CheckKind(instance, prop, {tkClass}));
  prop->Access().SetObject(instance, value);
}

void SetObjectProp(TObject* instance, std::string_view path, TObject* value) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  SetObjectProp(target, prop, value);
}

bool IsMethodPropAssigned(const TObject* instance, const TPropInfo* prop) {
  return classinfo_impl::CheckKind(instance, prop, {tkMethod})->Access().MethodAssigned(instance);
}

bool IsMethodPropAssigned(const TObject* instance, std::string_view path) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  return IsMethodPropAssigned(target, prop);
}

// ---- events bound to generic handlers -----------------------------------------------------

TEventHandler::TEventHandler(std::string name, const TObject* owner, TEventCode code)
    : FName(std::move(name)), FOwner(owner), FHasOwner(owner != nullptr), FCode(std::move(code)) {}

void TEventHandler::Call(std::span<Variant> args) const {
  if (FHasOwner && !FOwner) return;
  FCode(args);
}

int64_t published_detail::EnumOrdinalArg(const Variant& value, const TEnumInfo& names) {
  if (!VarIsStr(value)) return value.AsInt64();
  std::string name = value.AsString();
  int ordinal = GetEnumValue(names, name);
  if (ordinal < 0) throw EPropertyConvertError(Format(rttitext::InvalidPropertyElement, {name}));
  return ordinal;
}

char published_detail::CharArg(const Variant& value) {
  if (!VarIsStr(value)) return FromOrd<char>(value.AsInt64());
  std::string text = VarToStr(value);
  return text.empty() ? '\0' : text[0];
}

TEventHandlerPtr GetEventHandler(const TObject* instance, const TPropInfo* prop) {
  return classinfo_impl::CheckKind(instance, prop, {tkMethod})->EventType()->Bound(instance, prop);
}

TEventHandlerPtr GetEventHandler(const TObject* instance, std::string_view path) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  return GetEventHandler(target, prop);
}

void SetEventHandler(TObject* instance, const TPropInfo* prop, TEventHandlerPtr handler) {
  classinfo_impl::CheckWritable(classinfo_impl::CheckKind(instance, prop, {tkMethod}));
  prop->EventType()->Bind(instance, prop, std::move(handler));
}

void SetEventHandler(TObject* instance, std::string_view path, TEventHandlerPtr handler) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  SetEventHandler(target, prop, std::move(handler));
}

std::vector<TEventParam> GetEventParams(const TPropInfo* prop) {
  if (!prop) classinfo_impl::InvalidValue();
  if (prop->Kind() != tkMethod) classinfo_impl::WrongKind(prop);
  return prop->EventType()->Params();
}

void typinfo_detail::CheckMethodProp(const TObject* instance, const TPropInfo* prop,
                                     const std::type_info& type, bool write) {
  classinfo_impl::CheckKind(instance, prop, {tkMethod});
  if (*prop->MethodType() != type) classinfo_impl::WrongKind(prop);
  if (write) classinfo_impl::CheckWritable(prop);
}

// ---- Variant access -----------------------------------------------------------------------

namespace classinfo_impl {

Variant OrdinalValue(const TPropInfo* prop, int64_t value, bool preferStrings) {
  switch (prop->Kind()) {
    case tkChar:
      return Variant(std::string(1, char(value)));
    case tkWChar:
      return Variant(std::u16string(1, char16_t(value)));
    case tkInt64:
      return Variant(int64_t(value));
    case tkEnumeration:
      if (prop->EnumType() == &EnumTypeInfo(false)) return Variant(value != 0);
      if (preferStrings) return Variant(GetEnumName(*prop->EnumType(), int(value)));
      return Variant(int(value));
    default:
      if (value >= INT32_MIN && value <= INT32_MAX) return Variant(int(value));
      return Variant(int64_t(value));
  }
}

Variant FloatValue(const TObject* instance, const TPropInfo* prop) {
  const TPropAccess& access = prop->Access();
  if (prop->FloatType() == ftCurr) return Variant(access.GetCurr(instance));
  if (IsDateTime(prop)) return VarFromDateTime(access.GetFloat(instance));
  if (prop->FloatType() == ftSingle) return Variant(float(access.GetFloat(instance)));
  return Variant(access.GetFloat(instance));
}

int64_t OrdinalFromVariant(const TPropInfo* prop, const Variant& value) {
  if (prop->Kind() == tkChar || prop->Kind() == tkWChar) {
    if (!VarIsStr(value)) return value.AsInt64();
    std::u16string text = value.AsWideString();
    if (prop->Kind() == tkChar) return text.empty() ? 0 : uint8_t(WideToAnsi(text)[0]);
    return text.empty() ? 0 : text[0];
  }
  if (VarType(value) == varBoolean) return value.AsBoolean() ? 1 : 0;
  return value.AsInt64();
}

}  // namespace classinfo_impl

Variant GetPropValue(const TObject* instance, const TPropInfo* prop, bool preferStrings) {
  classinfo_impl::CheckInstance(instance, prop);
  const TPropAccess& access = prop->Access();
  switch (prop->Kind()) {
    case tkSet:
      if (preferStrings) return Variant(GetSetProp(instance, prop));
      return classinfo_impl::OrdinalValue(prop, access.GetOrd(instance), false);
    case tkFloat:
      return classinfo_impl::FloatValue(instance, prop);
    case tkString:
    case tkLString:
      return Variant(access.GetStr(instance));
    case tkWString:
      return Variant(access.GetWStr(instance));
    case tkVariant:
      return access.GetVariant(instance);
    case tkClass:
      return Variant(access.GetObject(instance));
    default:
      if (!classinfo_impl::IsOrdinalKind(prop->Kind())) classinfo_impl::WrongKind(prop);
      return classinfo_impl::OrdinalValue(prop, access.GetOrd(instance), preferStrings);
  }
}

Variant GetPropValue(const TObject* instance, std::string_view path, bool preferStrings) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  return GetPropValue(target, prop, preferStrings);
}

void SetPropValue(TObject* instance, const TPropInfo* prop, const Variant& value) {
  classinfo_impl::CheckInstance(instance, prop);
  classinfo_impl::CheckWritable(prop);
  const TPropAccess& access = prop->Access();
  switch (prop->Kind()) {
    case tkEnumeration:
      if (VarIsStr(value)) return SetEnumProp(instance, prop, value.AsString());
      return access.SetOrd(instance, classinfo_impl::OrdinalFromVariant(prop, value));
    case tkSet:
      if (VarIsStr(value)) return SetSetProp(instance, prop, value.AsString());
      return access.SetOrd(instance, value.AsInt64());
    case tkFloat:
      if (prop->FloatType() == ftCurr) return access.SetCurr(instance, value.AsCurrency());
      return access.SetFloat(instance,
                             classinfo_impl::IsDateTime(prop) ? value.AsDate() : value.AsDouble());
    case tkString:
    case tkLString:
      return access.SetStr(instance, VarToStr(value));
    case tkWString:
      return access.SetWStr(instance, VarIsNull(value) ? std::u16string() : value.AsWideString());
    case tkVariant:
      return access.SetVariant(instance, value);
    case tkClass:
      return SetObjectProp(instance, prop, value.AsObject());
    default:
      if (!classinfo_impl::IsOrdinalKind(prop->Kind())) classinfo_impl::WrongKind(prop);
      return access.SetOrd(instance, classinfo_impl::OrdinalFromVariant(prop, value));
  }
}

void SetPropValue(TObject* instance, std::string_view path, const Variant& value) {
  TObject* target = nullptr;
  const TPropInfo* prop = classinfo_impl::PathProp(instance, path, target);
  SetPropValue(target, prop, value);
}
