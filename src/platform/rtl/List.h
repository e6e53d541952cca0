// TList, the list of object references that scripts fill and read. It holds its items weakly:
// an item freed elsewhere reads as null instead of dangling, and the list never frees anything.
#pragma once

#include <vector>

#include "platform/rtl/Object.h"

class TList : public TObject {
public:
  int Count() const { return int(FItems.size()); }
  // The object at index (null once freed); an index outside 0..Count-1 raises EListError
  // "List index out of bounds (%d)", as every other access by index does.
  TObject* Items(int index) const;
  void SetItems(int index, TObject* item);

  // Appends item and answers its index.
  int Add(TObject* item);
  // Inserts before index (0..Count).
  void Insert(int index, TObject* item);
  void Delete(int index);
  void Clear() { FItems.clear(); }
  // The first index holding item, or -1; null finds the first freed or empty item.
  int IndexOf(const TObject* item) const;
  // Deletes the first occurrence of item and answers the index it had, or -1.
  int Remove(const TObject* item);

private:
  void CheckIndex(int index, int limit) const;

  std::vector<TObjectRef> FItems;
};
