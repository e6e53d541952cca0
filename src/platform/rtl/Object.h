// The root of the system's class tree, and the weak reference through which lists, variants
// and scripts hold an object without owning it. The runtime layer needs nothing of the class
// registry above it; a reference to a destroyed object reads as null instead of dangling.
#pragma once

#include <memory>

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() {
    if (FCell) *FCell = nullptr;
  }

private:
  friend class TObjectRef;
  // Shared with every TObjectRef to this object; cleared when the object dies. Made on the
  // first reference only, so objects nobody refers to weakly pay nothing.
  mutable std::shared_ptr<TObject*> FCell;
};

// A weak, copyable reference to a TObject. Not thread-safe: objects and their references
// live on one thread, as the components that use them do.
class TObjectRef {
public:
  TObjectRef() = default;
  explicit TObjectRef(const TObject* object) {
    if (!object) return;
    if (!object->FCell) object->FCell = std::make_shared<TObject*>(const_cast<TObject*>(object));
    FCell = object->FCell;
  }

  // The object, or null when there is none or it has been destroyed.
  TObject* Get() const { return FCell ? *FCell : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  friend bool operator==(const TObjectRef& a, const TObjectRef& b) { return a.Get() == b.Get(); }

private:
  std::shared_ptr<TObject*> FCell;
};
