// Ownership, naming and notification of components, and the assignment protocol of persistent
// objects. A link between components that asked to hear of each other's end is one record on
// both partners' lists, undone when either dies, so no component is left holding a freed one.
#include "platform/rtti/Component.h"

#include <algorithm>
#include <mutex>

#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/LinkedRemovals.h"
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

// One link threaded on both partners' lists, so that either side finds it on its own list and
// undoes it in a few steps. Requests counts the FreeNotification calls between the two not yet
// undone: a page and the subreport that prints it each ask for the link for a reason of their
// own, and the page dropping its reason must leave the subreport's standing.
struct TComponent::TFreeLink {
  TComponent* Ends[2];
  TFreeLink* Prev[2] = {nullptr, nullptr};
  TFreeLink* Next[2] = {nullptr, nullptr};
  int Requests = 1;

  int SideOf(const TComponent* component) const { return Ends[0] == component ? 0 : 1; }
  TComponent* PartnerOf(const TComponent* component) const { return Ends[1 - SideOf(component)]; }
};

TComponent::TFreeLink* TComponent::FindFreeLink(const TComponent* component) const {
  const bool mineShorter = FFreeLinkCount <= component->FFreeLinkCount;
  const TComponent* walker = mineShorter ? this : component;
  const TComponent* partner = mineShorter ? component : this;
  for (TFreeLink* link = walker->FFreeLinks; link; link = link->Next[link->SideOf(walker)])
    if (link->PartnerOf(walker) == partner) return link;
  return nullptr;
}

void TComponent::Attach(TFreeLink* link) {
  const int side = link->SideOf(this);
  link->Next[side] = FFreeLinks;
  if (FFreeLinks) FFreeLinks->Prev[FFreeLinks->SideOf(this)] = link;
  FFreeLinks = link;
  ++FFreeLinkCount;
  FComponentState.Include(csFreeNotification);
}

void TComponent::Detach(TFreeLink* link) {
  const int side = link->SideOf(this);
  TFreeLink* prev = link->Prev[side];
  TFreeLink* next = link->Next[side];
  if (prev)
    prev->Next[prev->SideOf(this)] = next;
  else
    FFreeLinks = next;
  if (next) next->Prev[next->SideOf(this)] = prev;
  --FFreeLinkCount;
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (TFreeLink* link = FindFreeLink(component)) {
    ++link->Requests;
    return;
  }
  auto* link = new TFreeLink{{this, component}};
  Attach(link);
  component->Attach(link);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component || component == this) return;
  TFreeLink* link = FindFreeLink(component);
  if (!link || --link->Requests > 0) return;
  Detach(link);
  component->Detach(link);
  delete link;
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

// Nothing owned can hold a component that was not there, so an insert stops here; while this
// one is destroyed, telling each of n owned components of each of the n others made freeing a
// large tree quadratic, and those that must hear are linked. An owner removing many of its
// components under TLinkedRemovals passes nothing on either, for the same reason.
void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation != opRemove || FComponentState.Contains(csDestroying) || TLinkedRemovals::For(this))
    return;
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

void TComponent::NotifyFreeNotifies() {
  // Each link is undone before the partner is told, so a partner that frees others (or drops
  // links) while it is told leaves this list consistent.
  while (FFreeLinks) {
    TFreeLink* link = FFreeLinks;
    TComponent* partner = link->PartnerOf(this);
    Detach(link);
    partner->Detach(link);
    delete link;
    // Components of the same owner hear of this one from the owner's RemoveComponent, unless
    // the owner is being destroyed or tells the linked ones alone, and passes nothing on.
    bool toldByOwner = FOwner && partner->FOwner == FOwner &&
                       !FOwner->FComponentState.Contains(csDestroying) &&
                       !TLinkedRemovals::For(FOwner);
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
