// Lists of ANSI strings with an object per line: the abstract TStrings with the text forms
// (lines, comma text, name=value pairs) and TStringList, the sorted or unsorted list behind
// them. Lists never convert encodings; file text is taken and written byte for byte.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Object.h"

class TStream;

// Abstract list of strings, each with an object pointer. Index errors raise EStringListError
// "List index out of bounds (%d)". A line is given as a view of the list's own bytes, valid until
// the list changes (a line added, replaced, deleted or moved, the list cleared or destroyed); a
// caller that keeps the text longer, or changes the list while it reads, copies it first.
class TStrings : public TObject {
public:
  // Number of lines.
  virtual int Count() const = 0;
  // The string at index, a view valid until the list changes.
  virtual std::string_view Get(int index) const = 0;
  // Replaces the string at index, keeping its object. s may be a view of a line of this list.
  virtual void Put(int index, std::string_view s) = 0;
  // The object at index; the list owns it only where the list says so (TStringList::OwnsObjects).
  virtual TObject* Objects(int index) const = 0;
  // Replaces the object at index; the old one is never freed, so it may be taken out this way.
  virtual void PutObject(int index, TObject* object) = 0;
  // Adds s at the end (or at its sorted place); returns its index. s may be a view of a line of
  // this list, as for Insert.
  virtual int Add(std::string_view s);
  // Add, then sets the object of the line Add answered (the present line when a sorted list
  // ignores the duplicate).
  int AddObject(std::string_view s, TObject* object);
  // Inserts before index (0..Count).
  virtual void Insert(int index, std::string_view s) = 0;
  void InsertObject(int index, std::string_view s, TObject* object);
  // Removes the line at index (an owning list frees its object).
  virtual void Delete(int index) = 0;
  // Removes every line (an owning list frees the objects).
  virtual void Clear() = 0;
  // Swaps two lines with their objects.
  virtual void Exchange(int index1, int index2) = 0;
  // Takes the line at curIndex out and puts it back at newIndex, object included.
  virtual void Move(int curIndex, int newIndex) = 0;

  // Index of the first line equal to s by the list's comparison, or -1.
  virtual int IndexOf(std::string_view s) const;
  // Index of the first line whose text before NameValueSeparator equals name, or -1.
  int IndexOfName(std::string_view name) const;
  // Index of the first line holding object, or -1.
  int IndexOfObject(const TObject* object) const;

  // The text before the first separator of line index ("" when there is none).
  std::string Names(int index) const;
  // The text after the first separator of the line named name ("" when absent).
  std::string Values(std::string_view name) const;
  // Replaces the value of the line named name, adding "name=value" when absent; an empty value
  // deletes the line.
  void SetValues(std::string_view name, std::string_view value);
  // The text after the first separator of line index ("" when there is none or index < 0).
  std::string ValueFromIndex(int index) const;

  // Every line followed by CR LF.
  std::string Text() const;
  // Replaces the lines; CR LF, LF and CR each end a line, and a last line needs no end.
  void SetText(std::string_view text);
  // Items separated by ","; items holding blanks, control characters, commas or quotes are
  // quoted with '"' and their quotes doubled. A single empty item reads as "\"\"".
  std::string CommaText() const;
  // Replaces the lines with the items of text: blanks around items are skipped, quoted items
  // lose their quotes.
  void SetCommaText(std::string_view text);
  // As CommaText with Delimiter and QuoteChar; with StrictDelimiter only the delimiter
  // separates items and only items holding the delimiter or the quote are quoted.
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view text);

  // Replaces the lines and objects with source's, and takes its separators and quote.
  virtual void Assign(const TStrings& source);
  // Adds every line of strings with its object.
  void AddStrings(const TStrings& strings);
  // Same count and the same bytes line by line; objects are not compared.
  bool Equals(const TStrings& strings) const;

  // Calls nest; change notifications are held until the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  // Depth of the BeginUpdate calls not yet ended.
  int UpdateCount() const { return FUpdateCount; }

  // Lines as ANSI text from the stream's position to its end, or from the whole file.
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  // Text, written at the stream's position or into a new file.
  void SaveToStream(TStream& stream) const;
  void SaveToFile(const std::string& fileName) const;

  // Separators and quote of the name=value and delimited forms.
  char NameValueSeparator = '=';
  char Delimiter = ',';
  char QuoteChar = '"';
  bool StrictDelimiter = false;

protected:
  // The comparison of IndexOf and IndexOfName: < 0, 0, > 0. ANSI case-insensitive here.
  virtual int CompareStrings(std::string_view a, std::string_view b) const;
  // Called with true when the first BeginUpdate starts and false when the last EndUpdate ends.
  virtual void SetUpdateState(bool updating);

private:
  int FUpdateCount = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// The list of strings. Sorted lists keep their order on Add; Insert, Put, Exchange and Move
// on them raise EStringListError "Operation not allowed on sorted list".
class TStringList : public TStrings {
public:
  // An owning list frees its objects when their lines are deleted or the list is cleared or
  // destroyed.
  explicit TStringList(bool ownsObjects = false) : OwnsObjects(ownsObjects) {}
  ~TStringList() override;

  // Final, so that the list's own index checks read it inline.
  int Count() const final { return int(FItems.Size() - FFirst); }
  // Adding lines leaves the views of the others where they are; replacing or deleting one may
  // move them all, as the bytes of lines no longer used are given back.
  std::string_view Get(int index) const override;
  void Put(int index, std::string_view s) override;
  TObject* Objects(int index) const override;
  void PutObject(int index, TObject* object) override;
  // On a sorted list a string already present is handled by Duplicates: dupIgnore returns the
  // present index, dupError raises "String list does not allow duplicates".
  int Add(std::string_view s) override;
  void Insert(int index, std::string_view s) override;
  void Delete(int index) override;
  void Clear() override;
  void Exchange(int index1, int index2) override;
  void Move(int curIndex, int newIndex) override;
  int IndexOf(std::string_view s) const override;

  // Binary search of a sorted list: true when s is present, index of its first occurrence;
  // otherwise false and the index where s would be inserted.
  bool Find(std::string_view s, int& index) const;
  // Sorts an unsorted list by the list's comparison; equal strings keep their order.
  void Sort();
  // Sorts an unsorted list by compare(list, index1, index2) (< 0: index1 first); equal lines
  // keep their order. The comparison must not change the list.
  void CustomSort(const std::function<int(TStringList&, int, int)>& compare);

  bool Sorted() const { return FSorted; }
  // Switching on sorts the list; duplicates already present stay.
  void SetSorted(bool value);
  bool CaseSensitive() const { return FCaseSensitive; }
  // Re-sorts a sorted list by the new rule.
  void SetCaseSensitive(bool value);

  TDuplicates Duplicates = dupIgnore;
  bool OwnsObjects;
  // Called after each change, and before it, with the list as sender; silent inside
  // BeginUpdate/EndUpdate.
  std::function<void(TObject* sender)> OnChange;
  std::function<void(TObject* sender)> OnChanging;

protected:
  int CompareStrings(std::string_view a, std::string_view b) const override;
  void SetUpdateState(bool updating) override;

private:
  void Changed();
  void Changing();
  void CheckIndex(int index, int limit) const;
  void CheckUnsorted() const;
  void InsertItem(int index, std::string_view s);
  void SortItems();

  // A line: its bytes, which lie in the list's chunks, and its object.
  struct TItem {
    std::string_view Text;
    TObject* Object = nullptr;
  };
  // The slots of the lines, grown by realloc: a slot is copied as plain bytes, and a long array,
  // which the allocator keeps in pages of its own, grows where it lies or has its pages moved,
  // instead of each slot being copied into fresh memory, which cost a list of short lines more
  // than storing them.
  class TItemArray {
  public:
    TItemArray() = default;
    TItemArray(TItemArray&& other) noexcept;
    TItemArray& operator=(TItemArray&& other) noexcept;
    ~TItemArray();

    size_t Size() const { return FSize; }
    TItem* Data() const { return FData; }
    // item in a new slot at the end.
    void Append(const TItem& item) {
      if (FSize == FCapacity) Reserve(FSize + 1);
      new (FData + FSize++) TItem(item);
    }
    // count empty slots opened at index, the slots from there on moved after them.
    void Insert(size_t index, size_t count);
    // The count slots from index on closed, the slots after them moved down.
    void Erase(size_t index, size_t count);

  private:
    // Room for at least size slots, at least twice the slots there were.
    void Reserve(size_t size);

    TItem* FData = nullptr;
    size_t FSize = 0;
    size_t FCapacity = 0;
  };
  std::span<TItem> Items() { return {FItems.Data() + FFirst, FItems.Size() - FFirst}; }
  std::span<const TItem> Items() const { return {FItems.Data() + FFirst, FItems.Size() - FFirst}; }
  TItem& OpenSlot(int index);
  void CloseSlot(int index);
  std::string_view StoreText(std::string_view s);
  char* NewChunk(size_t size);
  void ReleaseText(std::string_view text);
  void CompactText();

  // The lines in order from FFirst on. The slots before it, free, let lines be inserted and
  // deleted at the front as cheaply as at the end: the side of a line with fewer lines moves.
  TItemArray FItems;
  size_t FFirst = 0;
  // The lines' bytes, end to end in chunks that grow with the list, so that a line costs no
  // allocation of its own. FRoom bytes from FFree on are still free in the newest chunk.
  std::vector<std::unique_ptr<char[]>> FChunks;
  char* FFree = nullptr;
  size_t FRoom = 0;
  // Bytes the lines hold, and bytes of the chunks no line uses any more (replaced and deleted
  // lines, the end of a chunk too short for the next line): once the waste outgrows what the
  // list holds, the lines are copied together and the chunks given back.
  size_t FLiveBytes = 0;
  size_t FDeadBytes = 0;
  bool FSorted = false;
  bool FCaseSensitive = false;
};
