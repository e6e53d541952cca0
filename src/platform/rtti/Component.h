// The persistent and component base classes: copying through Assign, owners that free what they
// own, names unique among an owner's components, and notifications when a component goes away.
// Published properties and the class records live in ClassInfo.h; streaming lives in Filer.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"
#include "platform/rtti/Sets.h"

class TMetaClass;
// A class record: name, parent, virtual constructor and published members (ClassInfo.h).
using TClass = const TMetaClass*;
class TFiler;
class TComponent;

namespace rttitext {
inline constexpr const char* AssignError = "Cannot assign a %s to a %s";
inline constexpr const char* DuplicateName = "A component named %s already exists";
inline constexpr const char* InvalidName = "'%s' is not a valid component name";
}  // namespace rttitext

class EComponentError : public Exception {
public:
  using Exception::Exception;
};

// The name of an object's class record (see ClassOf in ClassInfo.h), "nil" for none.
std::string ClassNameOf(const TObject* object);

// True for a letter or "_" followed by letters, digits and "_" (ASCII), as names of
// components, properties and script identifiers must be.
bool IsValidIdent(std::string_view ident);

// The base of every class with published properties. Its class record is reached through the
// virtual ClassType, which each class with its own record overrides (see ClassInfo.h); a virtual
// here rather than on TObject keeps the runtime layer free of the registry.
class TPersistent : public TObject {
public:
  // The record of this class: overridden by every class that declares one.
  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }
  // The class record's name; ClassParent is the parent record (null for TPersistent).
  const std::string& ClassName() const;
  TClass ClassParent() const;
  // True when this object's class is cls or descends from it.
  bool InheritsFrom(TClass cls) const;

  // Copies source into this object. The default asks source to copy itself (AssignTo); when
  // neither side knows the other, raises EConvertError "Cannot assign a %s to a %s".
  virtual void Assign(const TObject* source);
  // Copies this object into dest, for sources that know a destination class that does not
  // know them. The default raises the assignment error.
  virtual void AssignTo(TObject* dest) const;

  // Declares the properties this class streams beyond its published ones (TFiler::
  // DefineProperty). The default declares none.
  virtual void DefineProperties(TFiler& filer);

protected:
  [[noreturn]] void AssignError(const TObject* source) const;
};

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
using TComponentState = TSet<TComponentStateItem>;

// A persistent object with an owner. The owner frees its components, last inserted first, when
// it is destroyed. Components ask to be told when another component goes away
// (FreeNotification); a component is never left pointing at a freed one if it links with every
// component it keeps a pointer to and clears those pointers in Notification(opRemove).
// Notifications cost nothing per bystander: an insert is told to the owner alone, and an owner
// being destroyed passes no removal on to what it owns, so loading or freeing n components
// sends O(n) notifications; finding or undoing a link walks the shorter of the two partners'
// lists, so a component watched by a great many costs each of them one step.
class TComponent : public TPersistent {
public:
  // Inserts the new component into owner's list (owner may be null). The owner's
  // Notification(opInsert) runs before the derived constructors have, so it sees a TComponent.
  explicit TComponent(TComponent* owner);
  // Tells those that asked, frees the owned components (last first), leaves the owner.
  ~TComponent() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  // Raises EComponentError "'%s' is not a valid component name" for a non-empty name that is
  // not an identifier, and "A component named %s already exists" when another component of the
  // same owner has it (case-insensitively).
  virtual void SetName(std::string_view name);
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t tag) { FTag = tag; }

  int ComponentCount() const { return int(FComponents.size()); }
  // The owned component at index; raises EListError "List index out of bounds (%d)".
  TComponent* Components(int index) const;
  // The position in the owner's list, -1 without owner.
  int ComponentIndex() const;
  // Moves this component within its owner's list; the index is clamped to the list.
  void SetComponentIndex(int index);
  // Changes whenever a component joins, leaves or moves within this one's list, so that an
  // order derived from the list can be kept until the list changes.
  uint64_t ComponentsVersion() const { return FComponentsVersion; }
  // The owned component of that name (case-insensitive), null when none or name is empty.
  TComponent* FindComponent(std::string_view name) const;

  // Takes component from its current owner (if any) into this one; raises the duplicate-name
  // error when its name is taken here.
  void InsertComponent(TComponent* component);
  // Releases component from this owner without freeing it.
  void RemoveComponent(TComponent* component);
  // Frees every owned component, last inserted first.
  void DestroyComponents();
  // Marks this component and everything it owns as being destroyed.
  void Destroying();

  // Links this component and component: each is told (Notification opRemove) when the other is
  // freed, once, also when both have one owner. Each call is a request of its own, undone by one
  // RemoveFreeNotification between the same two, called from either side; the pair stays linked
  // while any request stands, so one side dropping its interest never silences the other's.
  // Freeing either undoes the link whatever its requests.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  TComponentState ComponentState() const { return FComponentState; }
  // Switches csDesigning on or off for this component and, with setChildren, those it owns.
  void SetDesigning(bool value, bool setChildren = true);
  // Switches csLoading on while a reader applies stored values (setters then defer work that
  // needs the whole tree); Loaded switches it off again.
  void SetLoading(bool value);
  // Marks a frame: a component placed in a form that owns controls of its own, so that stored
  // references reach those as "Form.Frame.Name" (csInline).
  void SetInline(bool value);
  bool IsFrame() const { return FComponentState.Contains(csInline); }
  // Called once loading has set all properties and resolved references; clears csLoading.
  virtual void Loaded();

protected:
  // Told when component is inserted into this component's list (this one alone hears it), removed
  // from it, or freed while linked with this one. The default passes a removal on to every owned
  // component, except while this one is being destroyed: its components go too, and one that
  // needs to hear of a sibling's end before its own links with it.
  virtual void Notification(TComponent* component, TOperation operation);
  // Raises the duplicate-name error when renaming component (owned here) would clash.
  virtual void ValidateRename(TComponent* component, std::string_view curName,
                              std::string_view newName);

private:
  friend class TReader;
  friend class TWriter;
  void Insert(TComponent* component);
  void Remove(TComponent* component);
  struct TFreeLink;
  TFreeLink* FindFreeLink(const TComponent* component) const;
  void Attach(TFreeLink* link);
  void Detach(TFreeLink* link);
  void NotifyFreeNotifies();

  TComponent* FOwner = nullptr;
  std::string FName;
  int32_t FTag = 0;
  TComponentState FComponentState;
  std::vector<TComponent*> FComponents;
  uint64_t FComponentsVersion = 0;
  // The links with those that hear of this one's end, most recent first.
  TFreeLink* FFreeLinks = nullptr;
  size_t FFreeLinkCount = 0;
};

// The process's top-level components (the service's main form, its data modules), which
// references in stored files reach as "Owner.Name". Adding one twice keeps one entry; a
// component must leave the list before it is freed.
void AddGlobalComponent(TComponent* component);
void RemoveGlobalComponent(TComponent* component);
// The listed component of that name (case-insensitive), null when none.
TComponent* FindGlobalComponent(std::string_view name);
bool IsGlobalComponent(const TComponent* component);
