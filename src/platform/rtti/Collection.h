// Collections: ordered lists of items of one class that a persistent object owns and streams as
// one property (report datasets, variables, styles). Items are made through their class
// record, so a collection can be read back from a stream knowing only its item class.
#pragma once

#include <vector>

#include "platform/rtti/Component.h"

class TCollection;

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

// One item of a collection. Destroying an item takes it out of its collection.
class TCollectionItem : public TPersistent {
public:
  // Adds the new item at the end of collection (which may be null).
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TCollection* Collection() const { return FCollection; }
  // Moves the item to the end of another collection, or out of any with null.
  virtual void SetCollection(TCollection* collection);
  // A number unique within the collection, never reused.
  int ID() const { return FID; }
  // The position in the collection, -1 without one.
  int Index() const;
  // Moves the item to index (clamped to the collection) and reports a change of all items.
  virtual void SetIndex(int index);
  // The name designers show; the class name unless a class says better.
  virtual std::string DisplayName() const;

protected:
  // Tells the collection that this item (or, with allItems, every item) changed.
  void Changed(bool allItems);

private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int FID = 0;
};

// An owned, ordered list of items of ItemClass. Update(item) runs after each change unless
// updates are suspended between BeginUpdate and EndUpdate, which then reports one change.
class TCollection : public TPersistent {
public:
  // itemClass must be a collection item class with a constructor taking the collection;
  // otherwise EAbstractError "Abstract Error" is raised. owner is what GetOwner answers.
  explicit TCollection(TClass itemClass, TPersistent* owner = nullptr);
  // Frees the items without reporting updates.
  ~TCollection() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TClass ItemClass() const { return FItemClass; }
  TPersistent* GetOwner() const { return FOwner; }
  int Count() const { return int(FItems.size()); }
  // The item at index; raises EListError "List index out of bounds (%d)".
  TCollectionItem* Items(int index) const;
  // A new item of ItemClass at the end, or at index (clamped).
  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  // Frees the item at index (notified as cnDeleting first); index errors as Items.
  void Delete(int index);
  // Frees every item, reporting one update.
  void Clear();
  // The item with that ID, or null.
  TCollectionItem* FindItemID(int id) const;

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // From another collection: clears this one and adds one item per source item, each copied
  // with the item's Assign, reporting one update.
  void Assign(const TObject* source) override;

protected:
  // A change of item (null: of the whole collection). The default does nothing.
  virtual void Update(TCollectionItem* item);
  // item was added, is being taken out, or is about to be deleted.
  virtual void Notify(TCollectionItem* item, TCollectionNotification action);
  void Changed();

private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);

  TClass FItemClass;
  TPersistent* FOwner;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int FNextID = 0;
};
