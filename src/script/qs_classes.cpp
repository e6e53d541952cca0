// Class entries and their members. Members keep no per-call state between uses: a host call
// copies its instance and arguments first, so a handler that runs script code using the same
// member again cannot overwrite what its caller passed.
#include "script/qs_classes.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "script/qs_iconst.h"
#include "script/qs_procs.h"
#include "script/qs_script.h"
#include "script/qs_sysfunctions.h"
#include "script/qs_types.h"

namespace {

// The built-in module comes first in every script, before anything start-up appends. The ranks
// run beside the list.
std::vector<TqsRTTIModuleClass>& ModuleList() {
  static std::vector<TqsRTTIModuleClass> list{&TqsSysFunctions::Create};
  return list;
}
std::vector<int>& ModuleRanks() {
  static std::vector<int> ranks{qsSysFunctionsRank};
  return ranks;
}

// Restores the running call's arguments when a nested call of the same member ends.
struct CallArgsScope {
  Variant*& current;
  Variant* outer;
  ~CallArgsScope() { current = outer; }
};

int CharIndex(const std::string& text, const Variant& index) {
  int at = index.AsInteger();
  if (at < 1 || size_t(at) > text.size()) throw ERangeError();
  return at;
}

}  // namespace

Variant ScriptCharAt(const std::string& text, const Variant& index) {
  return Variant(std::string(1, text[size_t(CharIndex(text, index) - 1)]));
}

std::string ScriptReplaceChar(std::string text, const Variant& index, const Variant& value) {
  int at = CharIndex(text, index);
  std::string replacement = value.AsString();
  if (replacement.empty()) throw ERangeError();
  text[size_t(at - 1)] = replacement[0];
  return text;
}

// ---- Properties ----

Variant TqsPropertyHelper::GetValue() {
  Variant value = Null();
  TObject* instance = InstanceOfValue(InstanceValue);
  if (ViaTypeInfo && instance) {
    const TPropInfo* prop = GetPropInfo(ClassOf(instance), EntryName);
    if (prop && prop->Kind() != tkMethod) value = GetPropValue(instance, prop, false);
  } else if (Getter) {
    value = Getter(instance, HostClass, UpperName);
  }
  if (BaseType == fvtBool) return Variant(value != Variant(0));
  return value;
}

void TqsPropertyHelper::SetValue(const Variant& value) {
  if (ReadOnly) return;
  TObject* instance = InstanceOfValue(InstanceValue);
  if (ViaTypeInfo) {
    const TPropInfo* prop = instance ? GetPropInfo(ClassOf(instance), EntryName) : nullptr;
    if (!prop) return;
    SetPropValue(instance, prop, BaseType == fvtBool ? Variant(value == Variant(true)) : value);
  } else if (Setter) {
    Setter(instance, HostClass, UpperName, value);
  }
}

// ---- Methods ----

TqsMethodHelper::TqsMethodHelper(std::string_view declaration, const TqsScript& script)
    : TqsCustomHelper("", "", fvtVariant), DeclarationText(declaration) {
  std::unique_ptr<TqsCustomVariable> parsed = ParseDeclarationSyntax(declaration, script);
  EntryName = parsed->EntryName;
  UpperName = parsed->UpperName;
  TypeText = parsed->TypeText;
  BaseType = parsed->BaseType;
  TakesSourceText = parsed->TakesSourceText;
  while (parsed->Count() > 0) Add(parsed->Remove(parsed->Item(0)));
  for (int k = 0; k < Count(); ++k) HasVarParams = HasVarParams || Param(k)->ByReference;
  ReadOnly = true;
}

Variant TqsMethodHelper::Call(const std::string& name, const Variant* assigned) {
  int count = Count();
  if (OnCallArray) {
    TObject* instance = InstanceOfValue(InstanceValue);
    Variant params = VarArrayCreate(0, count - (assigned ? 0 : 1), varVariant);
    for (int i = 0; i < count; ++i) params.PutElement(i, Param(i)->GetValue());
    if (assigned) params.PutElement(count, *assigned);
    Variant result = OnCallArray(instance, HostClass, name, params);
    if (VarIsArray(params))
      for (int k = 0; k < count && k <= VarArrayHighBound(params); ++k)
        if (Param(k)->ByReference) Param(k)->SetValue(params.GetElement(k));
    return result;
  }
  if (OnCallHelper) {
    TqsCallArguments args(size_t(count) + 1);
    // A parameter reads back what it stores.
    for (int i = 0; i < count; ++i) args.Add(Param(i)->StoredValue);
    if (assigned)
      args.Add(*assigned);
    else
      args.Add(Null());
    return RunHandler(name, args.Data());
  }
  return Variant(0);
}

Variant TqsMethodHelper::RunHandler(const std::string& name, Variant* args) {
  Variant result = [&] {
    CallArgsScope scope{FCallArgs, FCallArgs};
    FCallArgs = args;
    // A global function, the usual call, has no instance to look for.
    TObject* instance = InstanceValue.Type() == varNull ? nullptr : InstanceOfValue(InstanceValue);
    return OnCallHelper(instance, HostClass, name, *this);
  }();
  if (HasVarParams)
    for (int k = 0; k < Count(); ++k)
      if (Param(k)->ByReference) Param(k)->SetValue(args[k]);
  return result;
}

Variant TqsMethodHelper::GetValue() {
  // The name is passed as it is kept: building a new text on every call costs more than many a
  // handler.
  return Call(ReadName(), nullptr);
}

void TqsMethodHelper::SetValue(const Variant& value) {
  if (!IsIndexProperty || ReadOnly) return;
  Call(UpperName + ".SET", &value);
}

const Variant& TqsMethodHelper::ParamOutsideCall(int index) const {
  if (index < 0 || index > Count()) throw EListError(Format(rtltext::ListIndexError, {index}));
  // A parameter stores what it is given and reads it back unchanged.
  static const Variant none = Null();
  return index < Count() ? Param(index)->StoredValue : none;
}

void TqsMethodHelper::SetParam(int index, const Variant& value) {
  if (index < 0 || index >= Count()) throw EListError(Format(rtltext::ListIndexError, {index}));
  if (FCallArgs)
    FCallArgs[index] = value;
  else
    Param(index)->SetValue(value);
}

// ---- Components and events ----

TqsComponentHelper::TqsComponentHelper(TComponent& component)
    : TqsCustomHelper(component.Name(), component.ClassName(), fvtClass), FComponent(&component) {
  ReadOnly = true;
}

Variant TqsComponentHelper::GetValue() { return Variant(FComponent.Get()); }

TqsEventHelper::TqsEventHelper(std::string name, TqsEventAdapterClass adapter)
    : TqsCustomHelper(std::move(name), "", fvtString), FAdapter(adapter) {}

Variant TqsEventHelper::GetValue() { return Variant(""); }

void TqsEventHelper::SetValue(const Variant& value) {
  TObject* instance = InstanceOfValue(InstanceValue);
  std::string text = VarToStr(value);
  TqsProcVariable* proc = nullptr;
  if (text != "0") {
    proc = OwningScript ? ExactlyA<TqsProcVariable>(OwningScript->Find(text)) : nullptr;
    if (!proc) throw Exception(ScriptMessage(TqsMessage::EventError));
  }
  if (!instance) return;
  const TPropInfo* event = GetPropInfo(ClassOf(instance), EntryName);
  if (!event) throw EPropertyError(Format(rttitext::UnknownProperty, {EntryName}));
  if (!proc) {
    SetEventHandler(instance, event, nullptr);
    return;
  }
  std::unique_ptr<TqsCustomEvent> adapter =
      FAdapter ? FAdapter(*instance, *event, *proc)
               : std::make_unique<TqsCustomEvent>(*instance, *event, *proc);
  SetEventHandler(instance, event, adapter->Handler());
  OwningScript->AddEventAdapter(std::move(adapter));
}

TqsCustomEvent::TqsCustomEvent(TObject& instance, const TPropInfo& event, TqsProcVariable& proc)
    : FInstance(&instance),
      FEvent(event),
      FProc(&proc),
      FHandler(std::make_shared<TEventHandler>(
          proc.EntryName, this, [this](std::span<Variant> args) { HandleEvent(args); })) {}

TqsCustomEvent::~TqsCustomEvent() {
  TObject* instance = FInstance.Get();
  if (instance && GetEventHandler(instance, &FEvent) == FHandler)
    SetEventHandler(instance, &FEvent, nullptr);
}

void TqsCustomEvent::CallHandler(std::span<Variant> args) {
  auto* proc = static_cast<TqsProcVariable*>(FProc.Get());
  if (!proc) return;
  size_t count = size_t(proc->Count());
  if (!proc->InProgress) {
    for (size_t k = 0; k < count; ++k)
      proc->Param(int(k))->SetValue(k < args.size() ? args[k] : Null());
    proc->GetValue();
  }
  for (size_t k = 0; k < std::min(count, args.size()); ++k)
    args[k] = proc->Param(int(k))->GetValue();
}

// ---- Accessors ----

TqsArrayHelper::TqsArrayHelper(std::string name, std::string typeText, TqsVarType baseType,
                               int dimensions)
    : TqsCustomHelper(std::move(name), std::move(typeText), baseType) {
  int count = dimensions < 0 ? 3 : dimensions;
  for (int i = 0; i < count; ++i)
    Add(std::make_unique<TqsParamItem>("p" + std::to_string(i), "Integer", fvtInt, false,
                                       dimensions < 0 && i > 0));
}

std::vector<int> TqsArrayHelper::Indices(int count) const {
  if (count > Count()) throw EVariantError(rtltext::VarArrayBounds);
  std::vector<int> indices;
  for (int i = 0; i < count; ++i) indices.push_back(Param(i)->GetValue().AsInteger());
  return indices;
}

Variant TqsArrayHelper::GetValue() {
  const Variant& array = ParentEntry->StoredValue;
  int dimensions = VarArrayDimCount(array);
  if (dimensions < 1 || dimensions > 3) return Null();
  return array.GetElement(Indices(dimensions));
}

void TqsArrayHelper::SetValue(const Variant& value) {
  Variant& array = ParentEntry->StoredValue;
  int dimensions = VarArrayDimCount(array);
  if (dimensions < 1 || dimensions > 3) return;
  array.PutElement(Indices(dimensions), value);
}

TqsStringHelper::TqsStringHelper() : TqsCustomHelper("__StringHelper", "", fvtChar) {
  Add(std::make_unique<TqsParamItem>("Index", "Integer", fvtInt, false, false));
}

Variant TqsStringHelper::GetValue() {
  // A text's character is read where the text lies: a copy per character would make a loop
  // over a long text's characters take the square of its length.
  if (const std::string* text = InstanceValue.StringText())
    return ScriptCharAt(*text, Param(0)->GetValue());
  return ScriptCharAt(InstanceValue.AsString(), Param(0)->GetValue());
}

void TqsStringHelper::SetValue(const Variant& value) {
  ParentEntry->SetValue(ScriptReplaceChar(InstanceValue.AsString(), Param(0)->GetValue(), value));
}

// ---- Class entries ----

TqsClassVariable::TqsClassVariable(TClass hostClass, std::string ancestorName,
                                   TqsScript& owningScript)
    : TqsCustomVariable(hostClass->ClassName(), hostClass->ClassName(), fvtClass),
      HostClass(hostClass),
      AncestorName(std::move(ancestorName)),
      OwningScript(owningScript) {
  Add(std::make_unique<TqsParamItem>("", "", fvtVariant, false, true));
}

Variant TqsClassVariable::GetValue() {
  Variant cast = Param(0)->GetValue();
  Param(0)->SetValue(Null());
  if (!VarIsNull(cast)) return cast;
  if (ConstructorMakesInstance) return Null();
  std::unique_ptr<TObject> instance(HostClass->CreateObject());
  Variant value(instance.get());
  OwningScript.OwnObject(std::move(instance));
  return value;
}

template <typename T>
T* TqsClassVariable::AddMember(std::unique_ptr<T> member) {
  member->HostClass = HostClass;
  T* added = member.get();
  FMembers.Add(std::move(member));
  return added;
}

const TqsItemList& TqsClassVariable::Members() const {
  if (!FPublishedAdded) {
    TqsItemList members;
    AddPublishedProperties(members);
    while (FMembers.Count() > 0) members.Add(FMembers.Remove(FMembers.Item(0)));
    FMembers.SwapItems(members);
    FPublishedAdded = true;
  }
  return FMembers;
}

void TqsClassVariable::AddPublishedProperties(TqsItemList& members) const {
  for (const TPropInfo* prop : GetPropList(HostClass)) {
    TqsVarType type = fvtInt;
    std::string typeText;
    switch (prop->Kind()) {
      case tkMethod:
        continue;
      case tkChar:
      case tkWChar:
        type = fvtChar;
        break;
      case tkEnumeration:
        typeText = prop->TypeName();
        type = SameText(typeText, "Boolean") || SameText(typeText, "bool") ? fvtBool : fvtEnum;
        break;
      case tkSet:
        type = fvtEnum;
        typeText = prop->TypeName();
        break;
      case tkFloat:
        type = fvtFloat;
        break;
      case tkString:
      case tkLString:
      case tkWString:
        type = fvtString;
        break;
      case tkClass:
        type = fvtClass;
        typeText = prop->TypeName();
        break;
      case tkVariant:
        type = fvtVariant;
        break;
      default:
        break;
    }
    auto member = std::make_unique<TqsPropertyHelper>(prop->Name(), typeText, type);
    member->ViaTypeInfo = true;
    member->ReadOnly = !prop->Writable();
    member->HostClass = HostClass;
    members.Add(std::move(member));
  }
}

TqsMethodHelper* TqsClassVariable::AddMethod(std::string_view syntax,
                                             TqsCallMethodHelperEvent handler) {
  auto method = std::make_unique<TqsMethodHelper>(syntax, OwningScript);
  method->OnCallHelper = std::move(handler);
  return AddMember(std::move(method));
}

TqsMethodHelper* TqsClassVariable::AddConstructor(std::string_view syntax,
                                                  TqsCallMethodHelperEvent handler) {
  size_t blank = syntax.find(' ');
  std::string_view rest = blank == std::string_view::npos ? "" : syntax.substr(blank + 1);
  TqsMethodHelper* constructor =
      AddMethod("function " + std::string(rest) + ": Constructor", std::move(handler));
  // The catalogue shows the constructor as it was declared.
  constructor->DeclarationText = std::string(syntax);
  return constructor;
}

TqsEventHelper* TqsClassVariable::AddEvent(const std::string& name, TqsEventAdapterClass adapter) {
  return AddMember(std::make_unique<TqsEventHelper>(name, adapter));
}

TqsPropertyHelper* TqsClassVariable::AddProperty(const std::string& name,
                                                 const std::string& typeName,
                                                 TqsGetPropertyEvent getter,
                                                 TqsSetPropertyEvent setter) {
  auto property =
      std::make_unique<TqsPropertyHelper>(name, typeName, TypeOfName(typeName, OwningScript));
  property->ReadOnly = !setter;
  property->Getter = std::move(getter);
  property->Setter = std::move(setter);
  return AddMember(std::move(property));
}

TqsMethodHelper* TqsClassVariable::AddIndexProperty(const std::string& name,
                                                    const std::string& paramTypes,
                                                    const std::string& typeName,
                                                    TqsCallMethodHelperEvent handler,
                                                    bool readOnly) {
  TStringList types;
  types.SetCommaText(paramTypes);
  std::string params;
  for (int i = 0; i < types.Count(); ++i)
    params += (i ? "; p" : "p") + std::to_string(i) + ": " + Trim(types.Get(i));
  TqsMethodHelper* method =
      AddMethod("function " + name + "(" + params + "): " + typeName, std::move(handler));
  method->IsIndexProperty = true;
  method->ReadOnly = readOnly;
  return method;
}

TqsMethodHelper* TqsClassVariable::AddDefaultProperty(const std::string& name,
                                                      const std::string& paramTypes,
                                                      const std::string& typeName,
                                                      TqsCallMethodHelperEvent handler,
                                                      bool readOnly) {
  DefaultMember = AddIndexProperty(name, paramTypes, typeName, std::move(handler), readOnly);
  return DefaultMember;
}

TqsComponentHelper* TqsClassVariable::AddComponentMember(TComponent& component) {
  return AddMember(std::make_unique<TqsComponentHelper>(component));
}

TqsCustomVariable* TqsClassVariable::FindMember(std::string_view name) const {
  std::string upper = UpperCase(name);
  for (int i = 0; i < MemberCount(); ++i)
    if (Member(i)->UpperName == upper) return Member(i);
  TqsClassVariable* ancestor = OwningScript.FindClass(AncestorName);
  return ancestor && ancestor != this ? ancestor->FindMember(name) : nullptr;
}

// ---- Module list ----

void RegisterRTTIModule(TqsRTTIModuleClass moduleClass, int rank) {
  std::vector<TqsRTTIModuleClass>& list = ModuleList();
  std::vector<int>& ranks = ModuleRanks();
  if (std::find(list.begin(), list.end(), moduleClass) != list.end()) return;
  auto at = std::upper_bound(ranks.begin(), ranks.end(), rank) - ranks.begin();
  list.insert(list.begin() + at, moduleClass);
  ranks.insert(ranks.begin() + at, rank);
}

void UnregisterRTTIModule(TqsRTTIModuleClass moduleClass) {
  std::vector<TqsRTTIModuleClass>& list = ModuleList();
  auto found = std::find(list.begin(), list.end(), moduleClass);
  if (found == list.end()) return;
  ModuleRanks().erase(ModuleRanks().begin() + (found - list.begin()));
  list.erase(found);
}

const std::vector<TqsRTTIModuleClass>& RTTIModuleList() { return ModuleList(); }
