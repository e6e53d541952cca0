// The report object tree. The platform owner frees objects; the parent only orders them, so an
// object leaves its parent's list itself when it is freed.
#include "report/model/vdxClass.h"

#include <algorithm>

#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"

namespace {

TvdxComponent* ReportOf(TvdxComponent* object) {
  for (TvdxComponent* c = object; c; c = c->Parent())
    if (c->IsReport()) return c;
  return nullptr;
}

TComponent* PlatformOwner(TComponent* owner) {
  if (auto* parent = dynamic_cast<TvdxComponent*>(owner)) return ReportOf(parent);
  return owner;
}

}  // namespace

TvdxComponent::TvdxComponent(TComponent* owner) : TComponent(PlatformOwner(owner)) {
  if (auto* parent = dynamic_cast<TvdxComponent*>(owner)) SetParent(parent);
}

TvdxComponent::~TvdxComponent() {
  SetParent(nullptr);
  while (!FObjects.empty()) delete FObjects.back();
}

TClass TvdxComponent::StaticClass() {
  return DefineClass<TvdxComponent, TComponent>("TvdxComponent",
                                                [](TClassBuilder<TvdxComponent>&) {});
}

void TvdxComponent::SetParent(TvdxComponent* value) {
  if (value == FParent) return;
  if (FParent) std::erase(FParent->FObjects, this);
  if (value) value->FObjects.push_back(this);
  FParent = value;
}

std::vector<TvdxComponent*> TvdxComponent::AllObjects() const {
  std::vector<TvdxComponent*> result;
  for (TvdxComponent* child : FObjects) {
    result.push_back(child);
    std::vector<TvdxComponent*> below = child->AllObjects();
    result.insert(result.end(), below.begin(), below.end());
  }
  return result;
}

TvdxComponent* TvdxComponent::FindObject(std::string_view name) const {
  for (TvdxComponent* object : AllObjects())
    if (SameText(object->Name(), name)) return object;
  return nullptr;
}

bool TvdxComponent::IsAncestor() const {
  return IsInherited || ComponentState().Contains(csAncestor);
}

bool TvdxComponent::IsLoading() const {
  return FLoadingState || ComponentState().Contains(csLoading);
}

void TvdxComponent::Clear() {
  std::vector<TvdxComponent*> children = FObjects;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if ((*it)->IsAncestor())
      (*it)->Clear();
    else
      delete *it;
  }
}

std::string GetComponentPath(const TComponent* self, const TComponent* ref) {
  if (!ref) return "";
  const TComponent* owner = ref->Owner();
  const auto* report = dynamic_cast<const TvdxComponent*>(self);
  if (!owner || owner == self || (report && report->IsReport() && owner == self->Owner()))
    return ref->Name();
  if (IsGlobalComponent(owner)) return owner->Name() + "." + ref->Name();
  return "";
}

TComponent* FindComponentByPath(TComponent* owner, std::string_view name) {
  try {
    const size_t dot = name.find('.');
    if (dot != std::string_view::npos) {
      TComponent* top = FindGlobalComponent(name.substr(0, dot));
      return top ? top->FindComponent(name.substr(dot + 1)) : nullptr;
    }
    if (!owner) return nullptr;
    TComponent* found = owner->FindComponent(name);
    const auto* report = dynamic_cast<const TvdxComponent*>(owner);
    if (!found && report && report->IsReport() && owner->Owner())
      found = owner->Owner()->FindComponent(name);
    return found;
  } catch (const Exception&) {
    throw EClassNotFound("Missing " + std::string(name));
  }
}
