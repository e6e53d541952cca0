// Ownership, naming and notification of components, and the assignment protocol of persistent
// objects. Links between components that asked to hear of each other's end are kept on both
// sides and undone when either dies, so no component is left holding a freed one.
#include "platform/rtti/Component.h"

#include <algorithm>
#include <mutex>

#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

std::string ClassNameOf(const TObject* object) {
  return object ? ClassOf(object)->ClassName() : std::string("nil");
}

bool IsValidIdent(std::string_view ident) {
  auto isAlpha = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  if (ident.empty() || !isAlpha(ident[0])) return false;
  return std::all_of(ident.begin() + 1, ident.end(),
                     [&](char c) { return isAlpha(c) || (c >= '0' && c <= '9'); });
}

TClass TPersistent::StaticClass() {
  return DefineClass<TPersistent, TObject>("TPersistent", [](TClassBuilder<TPersistent>&) {});
}

const std::string& TPersistent::ClassName() const { return ClassType()->ClassName(); }

TClass TPersistent::ClassParent() const { return ClassType()->ClassParent(); }

bool TPersistent::InheritsFrom(TClass cls) const { return ClassType()->InheritsFrom(cls); }

void TPersistent::Assign(const TObject* source) {
  if (auto* persistent = dynamic_cast<const TPersistent*>(source)) {
    persistent->AssignTo(this);
    return;
  }
  AssignError(source);
}

void TPersistent::AssignTo(TObject* dest) const {
  throw EConvertError(Format(rttitext::AssignError, {ClassName(), ClassNameOf(dest)}));
}

void TPersistent::AssignError(const TObject* source) const {
  throw EConvertError(Format(rttitext::AssignError, {ClassNameOf(source), ClassName()}));
}

void TPersistent::DefineProperties(TFiler&) {}

TClass TComponent::StaticClass() {
  return DefineClass<TComponent, TPersistent>("TComponent", [](TClassBuilder<TComponent>& c) {
    c.Prop("Name", &TComponent::Name, &TComponent::SetName)
        .TypeName("TComponentName")
        .Stored(false);
    c.Prop("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
  });
}

TComponent::TComponent(TComponent* owner) {
  if (!owner) return;
  try {
    owner->InsertComponent(this);
  } catch (...) {
    // The constructor fails, so the owner must not keep a pointer to what is not an object.
    if (FOwner) FOwner->Remove(this);
    throw;
  }
}

TComponent::~TComponent() {
  Destroying();
  NotifyFreeNotifies();
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::SetName(std::string_view name) {
  if (FName == name) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError(Format(rttitext::InvalidName, {name}));
  if (FOwner)
    FOwner->ValidateRename(this, FName, name);
  else
    ValidateRename(nullptr, FName, name);
  FName = std::string(name);
}

void TComponent::ValidateRename(TComponent* component, std::string_view curName,
                                std::string_view newName) {
  if (component && !SameText(curName, newName) && component->FOwner == this &&
      FindComponent(newName))
    throw EComponentError(Format(rttitext::DuplicateName, {newName}));
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError(Format(rtltext::ListIndexError, {index}));
  return FComponents[size_t(index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void TComponent::SetComponentIndex(int index) {
  if (!FOwner) return;
  auto& list = FOwner->FComponents;
  int current = ComponentIndex();
  index = std::clamp(index, 0, int(list.size()) - 1);
  if (index == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + index, this);
  ++FOwner->FComponentsVersion;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* component : FComponents)
    if (SameText(component->FName, name)) return component;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  // Checked here rather than through ValidateRename, which only looks at components this one
  // already owns: two components of one name under one owner would make names ambiguous.
  TComponent* namesake = FindComponent(component->FName);
  if (namesake && namesake != component)
    throw EComponentError(Format(rttitext::DuplicateName, {component->FName}));
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  Insert(component);
  if (FComponentState.Contains(csDesigning)) component->SetDesigning(true);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  Notification(component, opRemove);
  Remove(component);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* component = FComponents.back();
    Remove(component);
    delete component;
  }
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* component : FComponents) component->Destroying();
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(component);
    component->FreeNotification(this);
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  UnlinkFreeNotification(component);
  component->UnlinkFreeNotification(this);
}

void TComponent::SetDesigning(bool value, bool setChildren) {
  if (value)
    FComponentState.Include(csDesigning);
  else
    FComponentState.Exclude(csDesigning);
  if (!setChildren) return;
  for (TComponent* component : FComponents) component->SetDesigning(value, true);
}

void TComponent::SetLoading(bool value) {
  if (value)
    FComponentState.Include(csLoading);
  else
    FComponentState.Exclude(csLoading);
}

void TComponent::SetInline(bool value) {
  if (value)
    FComponentState.Include(csInline);
  else
    FComponentState.Exclude(csInline);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::Notification(TComponent* component, TOperation operation) {
  // A receiver may free owned components while it is told, so the index is clamped anew.
  int i = ComponentCount() - 1;
  while (i >= 0) {
    FComponents[size_t(i)]->Notification(component, operation);
    --i;
    if (i >= ComponentCount()) i = ComponentCount() - 1;
  }
}

void TComponent::Insert(TComponent* component) {
  FComponents.push_back(component);
  ++FComponentsVersion;
  component->FOwner = this;
}

void TComponent::Remove(TComponent* component) {
  auto it = std::find(FComponents.rbegin(), FComponents.rend(), component);
  if (it != FComponents.rend()) FComponents.erase(std::next(it).base());
  ++FComponentsVersion;
  component->FOwner = nullptr;
}

void TComponent::UnlinkFreeNotification(TComponent* component) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::NotifyFreeNotifies() {
  // Each partner is unlinked before it is told, so a partner that frees others (or asks to be
  // forgotten) while it is told leaves this list consistent.
  while (!FFreeNotifies.empty()) {
    TComponent* partner = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    partner->UnlinkFreeNotification(this);
    // Components of the same owner hear of this one from the owner's RemoveComponent.
    bool toldByOwner = FOwner && partner->FOwner == FOwner;
    if (!toldByOwner) partner->Notification(this, opRemove);
  }
}

namespace {

struct TGlobalComponents {
  std::mutex Lock;
  std::vector<TComponent*> List;
};

TGlobalComponents& GlobalComponents() {
  static TGlobalComponents globals;
  return globals;
}

}  // namespace

void AddGlobalComponent(TComponent* component) {
  TGlobalComponents& g = GlobalComponents();
  std::lock_guard lock(g.Lock);
  if (component && std::find(g.List.begin(), g.List.end(), component) == g.List.end())
    g.List.push_back(component);
}

void RemoveGlobalComponent(TComponent* component) {
  TGlobalComponents& g = GlobalComponents();
  std::lock_guard lock(g.Lock);
  std::erase(g.List, component);
}

TComponent* FindGlobalComponent(std::string_view name) {
  TGlobalComponents& g = GlobalComponents();
  std::lock_guard lock(g.Lock);
  for (TComponent* c : g.List)
    if (!name.empty() && SameText(c->Name(), name)) return c;
  return nullptr;
}

bool IsGlobalComponent(const TComponent* component) {
  TGlobalComponents& g = GlobalComponents();
  std::lock_guard lock(g.Lock);
  return std::find(g.List.begin(), g.List.end(), component) != g.List.end();
}
