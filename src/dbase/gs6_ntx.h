// Single-order index files of the Clipper kind (".ntx"): one tag per file, 1024-byte pages by
// byte offset, every key stored as text (numbers as zero-padded digits, dates as "yyyymmdd"),
// an optional FOR condition, unique and descending flags, and an update counter that other
// processes watch. On disk interior entries are real keys; in memory every node borrows the
// separator of its parent so that the framework sees a tree whose leaves hold every key.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "dbase/gs6_indx.h"

inline constexpr int gsNtxPageSize = 1024;
inline constexpr int gsNtxMaxKeyLength = 240;

class GSobjNTXTag : public GSobjIndexTag {
public:
  // The tag of the header at headerOffset (-1: a new tag, which takes the next page).
  GSobjNTXTag(GSobjIndexFile* file, std::string_view name, int32_t headerOffset);

  // 'C' the text (trimmed when trim is set); 'D' "yyyymmdd", "00000000" for no date; 'N' the
  // absolute value in the key length with the tag's decimals, blanks as zeros, cut to the key
  // length, each digit d of a negative value as the character 0x2C - d.
  void NormalizeKey(TgsVariant& key, bool trim) override;
  bool DefineTag(std::string_view keyText, std::string_view forText, bool ascending,
                 bool unique) override;
  int32_t ReadRootPage() override;
  // Raises "Index file %s is corrupted" for a page off the page grid or outside the file, a
  // count above the maximum and item offsets outside the page.
  void ReadNode(int32_t page, GSobjIndexKey& node) override;
  void ReadRawNode(int32_t page, TRawNode& node) override;
  void RawEntry(TRawNode& node, int index, GSobjIndexKeyData& key) override;
  int CompareAt(TRawNode& node, int index, const TgsVariant& key, int prefixResult,
                GSobjIndexKeyData& scratch) override;
  int HalveEntries(TRawNode& node, int high, const TgsVariant& key, int prefixResult,
                   GSobjIndexKeyData& scratch) override;
  int8_t StoredOrder(TRawNode& node) override;
  void WriteNode(GSobjIndexKey& node) override;
  // The lent entry a kept node holds is still the one its parent lends it now: a neighbour that
  // left the parent can make it the last child, which lends nothing.
  bool KeptNodeFits(const GSobjIndexKey& node) const override;
  // A page must count a key of its own: an interior node (the root too) needs two entries, a
  // leaf off the rightmost path one besides the separator its parent lends it.
  bool Underfilled(const GSobjIndexKey& node) const override;
  // A rightmost node leaving its parent: the leaf that ends the subtree before it becomes the
  // rightmost leaf and must count the separator it borrowed, which AppendAfterDeletion enters
  // there (splitting it when full).
  void LinkPast(const GSobjIndexKey& node) override;
  // When the old key leaves a leaf that keeps a key of its own without it (or an interior page,
  // whose key the last one of the leaf ending the subtree before it replaces) and the new key
  // goes into a leaf with room for it, or into a full one whose parent has room for the
  // separator of its split, and neither is the last key of the rightmost leaf under a parent
  // (which its parents hold too): the pages are written as WriteNode writes them.
  bool ReplaceInLeaves(const TgsVariant& oldKey, const TgsVariant& newKey, int32_t record) override;
  // False (nothing taken over) when the header cannot be right: signature other than 6 or 7,
  // key length outside 1-240, item size, maximum or half page not the key length's, root off
  // the page grid or outside the file, no key expression.
  bool LoadHeader();
  void ReadTagHeader() override;
  // Takes over what another writer changed in the header (the update counter, the root, the
  // free pages) before an update under the index lock writes it.
  void ReloadSharedHeader();
  void WriteTagHeader() override;
  // Builds the tree from the table's records 1 to count and writes the header.
  void Build();
  // A numeric field's text that is written as its key prints the number is the key with zeros
  // for its blanks, taken as it stands.
  void RecordKey(const char* record, TgsVariant& key, bool trim) override;

  int Decimals() const { return FDecimals; }
  int MaxItems() const { return FMaxKeys; }
  // A new tree at page, in a file without free pages.
  void SetRootPage(int32_t page) {
    FRootPage = page;
    FFreePages = 0;
  }
  // Marks the header changed and writes it.
  void ForceHeaderWrite() {
    MarkHeaderChanged();
    WriteTagHeader();
  }
  // A page without keys: the count 0 and the table of item offsets.
  std::vector<uint8_t> EmptyPage() const;

private:
  friend class GSobjSortNTX;
  void SetSizes(int keyLength);
  bool OnRightmostPath(const GSobjIndexKey& node) const;
  // The items node may hold before WriteNode splits it, its lent last item counted.
  int ItemsOnPage(const GSobjIndexKey& node) const;
  // The item at index of the page's offset table; one outside the page raises "corrupted".
  const uint8_t* Item(const TRawNode& node, int index) const;
  // CompareAt of an entry the page holds, not the one lent to it.
  int CompareOwn(const TRawNode& node, int index, const TgsVariant& key, int prefixResult) const;
  // Whether key compares with a stored text as it stands (CompareWhole): a key of the key
  // length without a byte up to a blank (a number's text) compares with a text padded with
  // blanks, or empty with a zero byte first, as with the text trimmed.
  bool ComparesWhole(const TgsVariant& key) const;
  int CompareWhole(const uint8_t* text, const TgsVariant& key, int prefixResult) const;
  // The length of a stored key without its trailing blanks; 0 for an empty one.
  size_t StoredLength(const uint8_t* text) const;
  // A page of items from..to of node; count is what the page says it holds.
  void WriteItems(int32_t page, const GSobjIndexKey& node, int from, int to, int count);
  void PutItem(uint8_t* page, int slot, int32_t child, int32_t record, std::string_view key) const;
  // The item at item: child, record and key blank-padded to the key length.
  void FillItem(uint8_t* item, int32_t child, int32_t record, std::string_view key) const;

  // Where a search for key and record ends in the leaves, read from the pages alone.
  struct TLeafPlace {
    int32_t Page = 0;
    int Depth = 0;
    // The entry equal to key and record, or the one key and record go before (Own: behind all);
    // below an interior page that holds them, the leaf's last entry.
    int Position = 0;
    bool Found = false;
    // Whether the leaf is off the rightmost path, lending as its last entry the separator its
    // parents hold for it, as the path's nodes would hold it.
    bool Lent = false;
    GSobjIndexKeyData Separator;
    TRawNode Raw;
    // The interior page that holds key and record itself (0: none), the entry's place and
    // child there and the page's bytes; the leaf is then the one that ends the subtree before
    // the entry.
    int32_t Above = 0, AboveChild = 0;
    int AboveAt = 0;
    std::vector<uint8_t> AboveBytes;
    // The leaf's parent page, the entry that leads to the leaf there and the keys it counts.
    int32_t ParentPage = 0;
    int ParentAt = 0, ParentOwn = 0;
  };
  // False when a page on the way has no key of its own or its keys out of order, or when key
  // and record stand in two interior pages: cases the framework's path handles.
  bool FindLeafPlace(const TgsVariant& key, int32_t record, TLeafPlace& place);
  // The key and record of item into key, as the node's entry for it holds them.
  void TakeItem(const uint8_t* item, GSobjIndexKeyData& key) const;
  // The first own entry of a page in order that key and record do not follow, as Search goes
  // through a page entry by entry; answer is Search's for it (1: key and record follow all).
  int PlaceInPage(const TRawNode& node, const TgsVariant& key, int32_t record, int& answer) const;
  // The entries of leaf place as the path's node holds them without its entry skip and with
  // key and record before its entry insert (-1: none): items one after another (a leaf's child
  // 0), the separator it lends last; their count.
  int GatherItems(const TLeafPlace& place, int skip, int insert, const TgsVariant& key,
                  int32_t record, std::vector<uint8_t>& items) const;
  // A page of the items from..to of items, count of them counted.
  void PutItems(const uint8_t* items, int from, int to, int count,
                std::vector<uint8_t>& bytes) const;
  // The page of leaf place as GatherItems makes its entries, as WriteNode writes them.
  void MakeLeaf(const TLeafPlace& place, int skip, int insert, const TgsVariant& key,
                int32_t record, std::vector<uint8_t>& bytes);
  // Puts key and record into the full leaf FTo, split as WriteNode splits it, the separator of
  // the new page entered into the parent; FFrom, another leaf whose page FFromBytes holds made,
  // is written first.
  void SplitInto(const TgsVariant& newKey, int32_t record);

  int32_t FHeaderOffset;
  int FDecimals = 0;
  int FHalf = 0;
  // The first page of the list of free pages that other writers keep in the header; kept
  // when this library writes the header, which never takes pages from the list.
  int32_t FFreePages = 0;
  // A page without keys for the sizes set, and the buffer pages are written from.
  std::vector<uint8_t> FEmptyPage, FPageBytes;
  // The two leaves of ReplaceInLeaves and the pages made of them.
  TLeafPlace FFrom, FTo;
  std::vector<uint8_t> FFromBytes, FParentBytes, FItems;
};

class GSobjNTXFile : public GSobjIndexFile {
public:
  // Opens name (".ntx" when it has no extension, the table's folder when it has no folder)
  // and reads its header; a damaged header marks the file corrupted. create makes the file
  // anew, without a tag until AddTag.
  GSobjNTXFile(GSO_dBHandler* table, std::string_view name, bool create = false);

  bool AddTag(std::string_view name, std::string_view keyText, std::string_view forText,
              bool ascending, bool unique) override;
  int32_t AllocatePage() override;
  int32_t ResetPageCounter() override;
  void ForgetPageCounter() override { FPageCounter = -1; }
  bool ClipperKind() const override { return true; }
  // Empties the tag: header and an empty root at 1024, under the whole-file lock.
  void ClearFile();
  void Reindex() override;
  // Raises the update counter (1 to 0x7FFF) and writes the header: before any key changes in a
  // file opened alone, after them in a shared file.
  bool UpdateRecordKeys(int32_t record, bool append) override;
  bool ChangedByOthers() override;

  GSobjNTXTag* Tag() const { return static_cast<GSobjNTXTag*>(TagAt(0)); }
  uint16_t UpdateCounter() const { return FUpdateCounter; }
  void SetUpdateCounter(uint16_t value) { FUpdateCounter = value; }

protected:
  bool ReadChangeCounter(uint32_t& counter) override;

private:
  void RaiseUpdateCounter();

  int32_t FPageCounter = -1;
  uint16_t FUpdateCounter = 1;
  // The HeldSpan of the last update, in which the header was read.
  uint64_t FHeaderSpan = 0;
};

// Makes ".ntx" files open through GSO_dBHandler::OpenIndexFile (the library's start-up does).
void RegisterNTXFormat();
void UnregisterNTXFormat();
