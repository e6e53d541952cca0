// TList over weak references: the list's operations with the platform's index checks.
#include "platform/rtl/List.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

void TList::CheckIndex(int index, int limit) const {
  if (index < 0 || index > limit) throw EListError(Format(rtltext::ListIndexError, {index}));
}

TObject* TList::Items(int index) const {
  CheckIndex(index, Count() - 1);
  return FItems[size_t(index)].Get();
}

void TList::SetItems(int index, TObject* item) {
  CheckIndex(index, Count() - 1);
  FItems[size_t(index)] = TObjectRef(item);
}

int TList::Add(TObject* item) {
  FItems.emplace_back(item);
  return Count() - 1;
}

void TList::Insert(int index, TObject* item) {
  CheckIndex(index, Count());
  FItems.insert(FItems.begin() + index, TObjectRef(item));
}

void TList::Delete(int index) {
  CheckIndex(index, Count() - 1);
  FItems.erase(FItems.begin() + index);
}

int TList::IndexOf(const TObject* item) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].Get() == item) return i;
  return -1;
}

int TList::Remove(const TObject* item) {
  const int index = IndexOf(item);
  if (index >= 0) Delete(index);
  return index;
}
