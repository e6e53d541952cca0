// NTX pages: a count k, a table of item offsets (one slot more than the maximum), then items of
// left child, record number and key. An interior page with k keys has k + 1 children, the last
// item carrying only the rightmost one. Reading lends every node the separator that leads to it
// from its parent: an interior node as the entry of its rightmost child, a leaf that is not on
// the rightmost path as its last key (the root's rightmost child gets a key above every other).
// Writing drops the lent entry from the count again, so the separator stays in the parent on
// disk. The builder treats every level alike: a full page keeps its last item uncounted and
// sends its key up, so that no page is left without keys; a deletion that would leave one
// merges the node into a neighbour instead (see Underfilled), since the readers of the other
// programs writing these files stop on such a page.
#include "dbase/gs6_ntx.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_date.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_sort.h"
#include "platform/rtl/Streams.h"

namespace {

constexpr int kNtxItemHead = 8;
constexpr int kNtxExpressionAt = 22;
constexpr int kNtxExpressionRoom = 256;
constexpr int kNtxDescendingAt = 280;
constexpr int kNtxForAt = 282;
constexpr uint16_t kNtxLastCounter = 0x7FFF;

// Whether every byte of text is above a blank, looked at eight at a time: a seek asks it of
// its key for every page it halves.
bool AboveBlank(const uint8_t* text, size_t length) {
  constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  size_t i = 0;
  for (uint64_t word = 0; i + 8 <= length; i += 8) {
    std::memcpy(&word, text + i, sizeof word);
    // Nonzero exactly when some byte is below 0x21.
    if ((word - kOnes * 0x21) & ~word & kHighs) return false;
  }
  for (; i < length; ++i)
    if (text[i] <= ' ') return false;
  return true;
}

// Whether text (a numeric field's bytes) is written as the key prints its number: blanks, then
// at most fifteen digits (exact in a double, so printed back as they stand) with the point of
// the decimals in its place and a digit before it; key gets the text with zeros for the
// blanks. Any other text (a sign, stars, blanks only, a point elsewhere) is read as a number.
bool ZeroFilledNumber(std::string_view text, int decimals, char* key) {
  const size_t size = text.size();
  if (decimals > 0 && size_t(decimals) + 2 > size) return false;
  const size_t point = decimals > 0 ? size - size_t(decimals) - 1 : size;
  if (decimals > 0 && text[point] != '.') return false;
  size_t first = 0;
  while (first < point && text[first] == ' ') key[first++] = '0';
  if (first == point || size - first - (decimals > 0 ? 1 : 0) > 15) return false;
  for (size_t i = first; i < size; ++i) {
    if (i != point && (text[i] < '0' || text[i] > '9')) return false;
    key[i] = text[i];
  }
  return true;
}

}  // namespace

// Writes the sorted keys bottom-up, one page buffer per level, every page filled to the same
// limit so that the leaves come out evenly.
class GSobjSortNTX : public TgsSort {
public:
  GSobjSortNTX(GSobjNTXTag& tag)
      : TgsSort(tag.KeyLength() + 1, !tag.IsDescendingStored(), tag.IsUnique()), FTag(tag) {}

  // n keys over n / maximum + 1 leaves. Never fewer than two items a page: a full page sends
  // its last key up and keeps the others, and a level of one-item pages would send every key up
  // again, level after level (two keys at the longest key length, two a page, would).
  void SetFill(int64_t keys) {
    const int64_t pages = keys / FTag.MaxItems() + 1;
    FLimit = int(std::max<int64_t>(2, (keys + pages - 1) / pages));
  }

  void Add(size_t at, const std::string& key, int32_t record, int32_t child) {
    if (FLevels.size() <= at) FLevels.emplace_back(FTag.EmptyPage());
    if (Count(at) == FLimit) {
      const TItem last = LastItem(at);
      const int32_t address = WriteLevel(at, true);
      Add(at + 1, last.Key, last.Record, address);
    }
    std::vector<uint8_t>& page = FLevels[at];
    const int count = Count(at);
    FTag.PutItem(page.data(), count, child, record, key);
    PutUInt16LE(page.data(), uint16_t(count + 1));
  }

  // Writes what every level still holds; the highest becomes the root. 0 when no key came.
  // An interior level left one item would make a page with one child and no key: the item
  // joins the page written before it instead, and a highest level left one item that way
  // leaves that page the root.
  int32_t Finish() {
    int32_t root = 0;
    for (size_t at = 0; at < FLevels.size(); ++at) {
      if (at > 0 && Count(at) == 1) {
        if (at + 1 == FLevels.size()) return GetInt32LE(Item(at, 0));
        JoinPageBefore(at);
        continue;
      }
      const TItem last = LastItem(at);
      const int32_t address = WriteLevel(at, at > 0);
      if (at + 1 == FLevels.size())
        root = address;
      else
        Add(at + 1, last.Key, last.Record, address);
    }
    return root;
  }

private:
  struct TItem {
    std::string Key;
    int32_t Record;
  };

  int Count(size_t at) const { return GetUInt16LE(FLevels[at].data()); }
  const uint8_t* Item(size_t at, int index) const {
    const uint8_t* page = FLevels[at].data();
    return page + GetUInt16LE(page + 2 + 2 * index);
  }
  TItem LastItem(size_t at) const {
    const uint8_t* item = Item(at, Count(at) - 1);
    return {
        std::string(reinterpret_cast<const char*>(item + kNtxItemHead), size_t(FTag.KeyLength())),
        GetInt32LE(item + 4)};
  }

  // Writes the level's page at a new page and starts it anew; with uncount the last item
  // stays on the page as its rightmost child only (its key goes up). The page written is kept
  // for JoinPageBefore.
  int32_t WriteLevel(size_t at, bool uncount) {
    std::vector<uint8_t>& page = FLevels[at];
    if (uncount) {
      const int count = Count(at);
      PutInt32LE(const_cast<uint8_t*>(Item(at, count - 1)) + 4, 0);
      PutUInt16LE(page.data(), uint16_t(count - 1));
    }
    const int32_t address = FTag.File()->AllocatePage();
    FTag.File()->WritePage(address, page.data(), page.size());
    if (FWritten.size() <= at) FWritten.resize(at + 1);
    FWritten[at].Address = address;
    FWritten[at].Bytes.swap(page);
    page = FTag.EmptyPage();
    return address;
  }

  // Moves the one item of the interior level at behind the items of the page written before
  // it there, which counted at most the limit less one: the key that page sent up (the last
  // item of the level above, still on the page) counts again, and the moved item's key goes
  // up in its place, as the separator of the page now ending with it.
  void JoinPageBefore(size_t at) {
    std::vector<uint8_t>& before = FWritten[at].Bytes;
    const int count = GetUInt16LE(before.data());
    const int32_t sentRecord = GetInt32LE(Item(at + 1, Count(at + 1) - 1) + 4);
    PutInt32LE(before.data() + GetUInt16LE(before.data() + 2 + 2 * count) + 4, sentRecord);
    const TItem lone = LastItem(at);
    FTag.PutItem(before.data(), count + 1, GetInt32LE(Item(at, 0)), 0, lone.Key);
    PutUInt16LE(before.data(), uint16_t(count + 1));
    FTag.File()->WritePage(FWritten[at].Address, before.data(), before.size());
    FTag.PutItem(FLevels[at + 1].data(), Count(at + 1) - 1, FWritten[at].Address, lone.Record,
                 lone.Key);
  }

  struct TWrittenPage {
    int32_t Address = 0;
    std::vector<uint8_t> Bytes;
  };

  GSobjNTXTag& FTag;
  int FLimit = 1;
  std::vector<std::vector<uint8_t>> FLevels;
  // Each level's page written last, where the level's last item may still go.
  std::vector<TWrittenPage> FWritten;
};

// ---- GSobjNTXTag ----

std::vector<uint8_t> GSobjNTXTag::EmptyPage() const { return FEmptyPage; }

GSobjNTXTag::GSobjNTXTag(GSobjIndexFile* file, std::string_view name, int32_t headerOffset)
    : GSobjIndexTag(file, name.substr(0, 16)), FHeaderOffset(headerOffset) {
  FStrDefaultWidth = -1;
  if (FHeaderOffset < 0) {
    FHeaderOffset = file->AllocatePage();
    MarkHeaderChanged();
  }
}

void GSobjNTXTag::SetSizes(int keyLength) {
  FKeyLength = keyLength;
  const int f = gsNtxPageSize - 4;
  FHalf = (f / (keyLength + 10) - 1) / 2;
  FMaxKeys = 2 * FHalf;
  FEmptyPage.assign(gsNtxPageSize, 0);
  const int itemSize = FKeyLength + kNtxItemHead;
  for (int slot = 0; slot <= FMaxKeys; ++slot)
    PutUInt16LE(FEmptyPage.data() + 2 + 2 * slot, uint16_t(slot * itemSize + 2 * FMaxKeys + 4));
}

void GSobjNTXTag::NormalizeKey(TgsVariant& key, bool trim) {
  if (FKeyType == 'D' && key.Kind() != gsvCharacter) {
    const int day = key.Kind() == gsvFloat ? int(key.AsFloat()) : key.AsDate();
    // An empty date is eight blanks, as the other programs writing these files store it.
    key.SetString(day <= 0 ? std::string(8, ' ') : DBFDate().DayToText(day));
    if (trim) key.TrimRight();
    return;
  }
  if (FKeyType == 'N') {
    const double value = key.AsFloat();
    char digits[gsFixedTextRoom];
    char* const end = FixedText(std::fabs(value), FDecimals, digits);
    // Zeros in front up to the key length, and a text too wide cut as the builder cuts it, so
    // that maintenance finds the key; made in place, as every seek makes one.
    const size_t width = size_t(FKeyLength), length = size_t(end - digits);
    const size_t zeros = length < width ? width - length : 0;
    char text[gsNtxMaxKeyLength];
    std::fill_n(text, zeros, '0');
    std::memcpy(text + zeros, digits, width - zeros);
    if (value < 0)
      for (char& c : std::span(text, width))
        if (c >= '0' && c <= '9') c = char(0x2C - (c - '0'));
    key.SetString(std::string_view(text, width));
    return;
  }
  if (key.Kind() != gsvCharacter) key.SetString(key.AsString());
  if (trim) key.TrimRight();
}

void GSobjNTXTag::RecordKey(const char* record, TgsVariant& key, bool trim) {
  if (FKeyType == 'N') {
    const GSO_FieldDescriptor& field = Table()->Field(KeyField() - 1);
    const std::string_view text(record + field.Offset(), size_t(field.Length()));
    char zeroFilled[gsNtxMaxKeyLength];
    if (text.size() == size_t(FKeyLength) && field.Decimals() == FDecimals &&
        ZeroFilledNumber(text, FDecimals, zeroFilled)) {
      key.SetString(std::string_view(zeroFilled, text.size()));
      return;
    }
  }
  GSobjIndexTag::RecordKey(record, key, trim);
}

bool GSobjNTXTag::DefineTag(std::string_view keyText, std::string_view forText, bool ascending,
                            bool unique) {
  GSobjIndexTag::DefineTag(keyText, forText, ascending, unique);
  FDescendingStored = !ascending;
  FReversedView = false;
  TgsVariant key;
  bool ok = false;
  FKeyLength = 0;
  EvaluateKey(key, ok);
  if (!ok) return true;
  int keyLength = 8;
  FDecimals = 0;
  if (key.Kind() == gsvFloat) {
    FKeyType = 'N';
    const std::string name = FKeyText.substr(0, FKeyText.find(' '));
    const int field = Table()->FieldNumber(name);
    keyLength = field > 0 ? Table()->FieldLength(field) : 18;
    FDecimals = field > 0 ? Table()->FieldDecimals(field) : 4;
  } else if (key.Kind() == gsvDate) {
    FKeyType = 'D';
  } else {
    FKeyType = 'C';
    keyLength = int(key.AsString().size());
  }
  // The sort takes keys of up to 240 bytes, the key and its end byte.
  if (keyLength < 1 || keyLength + 1 > gsMaxSortKeyLength)
    throw ETirvaneError(gsmSortKeyLength,
                        {gsMaxSortKeyLength, keyLength < 1 ? keyLength : keyLength + 1});
  SetSizes(keyLength);
  const std::vector<uint8_t> zero(gsNtxPageSize, 0);
  File()->WritePage(FHeaderOffset, zero.data(), zero.size());
  Build();
  return true;
}

int32_t GSobjNTXTag::ReadRootPage() {
  if (HeaderChanged()) return FRootPage;
  uint8_t head[8];
  if (!File()->ReadPage(FHeaderOffset, head, sizeof head)) File()->RaiseCorrupted();
  const int32_t root = GetInt32LE(head + 4);
  if (root < gsNtxPageSize || root % gsNtxPageSize != 0) File()->RaiseCorrupted();
  FRootPage = root;
  return FRootPage;
}

bool GSobjNTXTag::OnRightmostPath(const GSobjIndexKey& node) const {
  for (const GSobjIndexKey* n = &node; n->Parent; n = n->Parent)
    if (n->Parent->FindLink(n->Page) != n->Parent->Count() - 1) return false;
  return true;
}

void GSobjNTXTag::ReadNode(int32_t page, GSobjIndexKey& node) {
  TRawNode raw;
  const GSobjIndexKey* parent = node.Parent;
  raw.Below = parent != nullptr;
  raw.Rightmost = OnRightmostPath(node);
  if (parent) {
    const int at = parent->FindLink(node.Page);
    if (at >= 0) raw.Parent = parent->Key(at);
  }
  ReadRawNode(page, raw);
  FillNode(raw, node);
  node.LastLent = raw.Count > raw.Own;
}

bool GSobjNTXTag::KeptNodeFits(const GSobjIndexKey& node) const {
  const bool lends = !node.IsLeaf() || (node.Parent && !OnRightmostPath(node));
  if (lends != node.LastLent) return false;
  if (!lends || !node.Parent) return true;
  const int at = node.Parent->FindLink(node.Page);
  if (at < 0 || node.Count() == 0) return false;
  const GSobjIndexKeyData& lent = *node.Parent->Key(at);
  const GSobjIndexKeyData& last = *node.LastKey();
  return last.RecordNo == lent.RecordNo && last.Kind() == lent.Kind() &&
         last.Bytes() == lent.Bytes();
}

void GSobjNTXTag::ReadRawNode(int32_t page, TRawNode& node) {
  if (page < gsNtxPageSize || page % gsNtxPageSize != 0 ||
      !File()->ReadRawPage(page, gsNtxPageSize, node))
    File()->RaiseCorrupted();
  const int count = GetUInt16LE(node.Data);
  if (count > FMaxKeys) File()->RaiseCorrupted();
  node.Interior = GetInt32LE(Item(node, 0)) != 0;
  // The last entry is borrowed: the parent's separator (a key with its record), or above
  // everything in an interior root; a leaf on the rightmost path has none.
  node.At = count;
  const bool lends = node.Interior || (node.Below && !node.Rightmost);
  if (lends && node.Below && !node.Parent) File()->RaiseCorrupted();
  node.Own = count;
  node.Count = lends ? count + 1 : count;
}

const uint8_t* GSobjNTXTag::Item(const TRawNode& node, int index) const {
  const int offset = GetUInt16LE(node.Data + 2 + 2 * index);
  if (offset < 2 || offset + FKeyLength + kNtxItemHead > gsNtxPageSize) File()->RaiseCorrupted();
  return node.Data + offset;
}

void GSobjNTXTag::RawEntry(TRawNode& node, int index, GSobjIndexKeyData& key) {
  if (index == node.At) {
    if (node.Parent) {
      key.AssignKey(*node.Parent);
    } else {
      key.SetString("\xFF");
      key.RecordNo = 0;
    }
    key.Link = node.Interior ? GetInt32LE(Item(node, index)) : key.RecordNo;
    return;
  }
  const uint8_t* at = Item(node, index);
  TakeItem(at, key);
  key.Link = node.Interior ? GetInt32LE(at) : key.RecordNo;
}

size_t GSobjNTXTag::StoredLength(const uint8_t* text) const {
  if (text[0] == 0) return 0;
  // This library once wrote an empty date as zeros; read as the blanks it is now, both forms
  // sort first and find the same records.
  if (FKeyType == 'D' && std::memcmp(text, "00000000", 8) == 0) return 0;
  return TrimmedLength(text, size_t(FKeyLength));
}

int GSobjNTXTag::CompareAt(TRawNode& node, int index, const TgsVariant& key, int prefixResult,
                           GSobjIndexKeyData& scratch) {
  if (index == node.At) return GSobjIndexTag::CompareAt(node, index, key, prefixResult, scratch);
  return CompareOwn(node, index, key, prefixResult);
}

inline int GSobjNTXTag::CompareOwn(const TRawNode& node, int index, const TgsVariant& key,
                                   int prefixResult) const {
  const uint8_t* text = Item(node, index) + kNtxItemHead;
  return CompareStored(key, FKeyType == 'C' ? gsvCharacter : gsvBinary, text, StoredLength(text),
                       prefixResult);
}

int GSobjNTXTag::HalveEntries(TRawNode& node, int high, const TgsVariant& key, int prefixResult,
                              GSobjIndexKeyData& /*scratch*/) {
  // Entry high is never compared here, so neither is the lent one after the page's own.
  if (ComparesWhole(key)) {
    // The page's item offsets were checked with its order.
    return Halve(high, [&](int index) {
      const uint8_t* item = node.Data + GetUInt16LE(node.Data + 2 + 2 * index);
      return CompareWhole(item + kNtxItemHead, key, prefixResult) > 0;
    });
  }
  return Halve(high, [&](int index) { return CompareOwn(node, index, key, prefixResult) > 0; });
}

bool GSobjNTXTag::ComparesWhole(const TgsVariant& key) const {
  return (key.Kind() == gsvCharacter || key.Kind() == gsvBinary) &&
         key.Length() == size_t(FKeyLength) && AboveBlank(key.Data(), key.Length());
}

inline int GSobjNTXTag::CompareWhole(const uint8_t* text, const TgsVariant& key,
                                     int prefixResult) const {
  int position = 0;
  const int result = TgsVariant::CompareBytes(key.Data(), key.Length(), text, key.Length(), true,
                                              nullptr, prefixResult, position);
  return FDescendingStored ? -result : result;
}

int8_t GSobjNTXTag::StoredOrder(TRawNode& node) {
  const uint8_t* before = nullptr;
  size_t beforeLength = 0;
  for (int i = 0; i < node.Own; ++i) {
    const uint8_t* text = Item(node, i) + kNtxItemHead;
    const size_t length = StoredLength(text);
    if (i > 0 && CompareStoredTexts(before, beforeLength, text, length) > 0) return -1;
    before = text;
    beforeLength = length;
  }
  return 1;
}

void GSobjNTXTag::PutItem(uint8_t* page, int slot, int32_t child, int32_t record,
                          std::string_view key) const {
  FillItem(page + GetUInt16LE(page + 2 + 2 * slot), child, record, key);
}

void GSobjNTXTag::FillItem(uint8_t* item, int32_t child, int32_t record,
                           std::string_view key) const {
  PutInt32LE(item, child);
  PutInt32LE(item + 4, record);
  std::memset(item + kNtxItemHead, ' ', size_t(FKeyLength));
  // An empty key may have no bytes at all to copy from.
  if (!key.empty())
    std::memcpy(item + kNtxItemHead, key.data(), std::min(key.size(), size_t(FKeyLength)));
}

void GSobjNTXTag::WriteItems(int32_t page, const GSobjIndexKey& node, int from, int to, int count) {
  // Made in the buffer of the last page written: an update writes a few pages.
  std::vector<uint8_t>& bytes = FPageBytes;
  bytes.assign(FEmptyPage.begin(), FEmptyPage.end());
  PutUInt16LE(bytes.data(), uint16_t(std::max(0, count)));
  const bool interior = !node.IsLeaf();
  for (int i = from; i < to; ++i) {
    const GSobjIndexKeyData& key = *node.Key(i);
    PutItem(bytes.data(), i - from, interior ? key.Link : 0, interior ? key.RecordNo : key.Link,
            key.Bytes());
  }
  File()->WritePage(page, bytes.data(), bytes.size());
}

void GSobjNTXTag::WriteNode(GSobjIndexKey& node) {
  if (node.Kind == gsNodeNewRoot) node.Kind = gsNodeInterior;
  // The part split off counts one item fewer: its last key is the separator its parent keeps.
  while (node.Count() > ItemsOnPage(node))
    SplitOffLeft(node, node.Count() - node.Count() / 2,
                 [this](int32_t page, const GSobjIndexKey& part, int from, int to) {
                   WriteItems(page, part, from, to, to - from - 1);
                 });
  const bool allCounted = node.IsLeaf() && OnRightmostPath(node);
  WriteItems(node.Page, node, 0, node.Count(), allCounted ? node.Count() : node.Count() - 1);
  node.LastLent = !allCounted;
}

int GSobjNTXTag::ItemsOnPage(const GSobjIndexKey& node) const {
  // A node split at the maximum leaves each part half of it; with the longest keys half a page
  // is one item, which a part that lends its last one would keep as its only item, a page
  // without a key of its own. Such a node takes the page's last slot too, so that a split
  // leaves both parts two items; nodes of shorter keys split as they always have.
  const bool lendsLast = !node.IsLeaf() || !OnRightmostPath(node);
  return lendsLast && FHalf < 2 ? FMaxKeys + 1 : FMaxKeys;
}

void GSobjNTXTag::LinkPast(const GSobjIndexKey& node) {
  // The child before a rightmost node that leaves becomes its parent's last: the leaf that ends
  // its subtree joins the rightmost path, whose leaf lends nothing, so the separator it
  // borrowed (which the parents now keep as an uncounted last item) must become a key of its
  // own, behind every other. It goes in as any key does: that leaf may be full, as pages other
  // programs write are, and then splits.
  GSobjIndexKey* parent = node.Parent;
  if (!parent || !OnRightmostPath(node)) return;
  const int at = parent->FindLink(node.Page);
  if (at < 1) return;
  GSobjIndexKeyData key(*parent->Key(at - 1));
  key.Link = key.RecordNo;
  AppendAfterDeletion(key);
}

bool GSobjNTXTag::ReplaceInLeaves(const TgsVariant& oldKey, const TgsVariant& newKey,
                                  int32_t record) {
  if (!FindLeafPlace(oldKey, record, FFrom) || !FFrom.Found ||
      !FindLeafPlace(newKey, record, FTo) || FTo.Found || FTo.Above != 0)
    return false;
  // The deletion leaves no page to merge (a leaf that lends keeps one of its own) and no
  // separator to move (the last key of the rightmost leaf is its parents').
  const int fromCount = FFrom.Raw.Own, toCount = FTo.Raw.Own;
  if (FFrom.Depth > 0 && (FFrom.Lent ? fromCount < 2 : FFrom.Position == fromCount - 1))
    return false;
  // A key of an interior page leaves it as the path's nodes take it out: the last key of the
  // leaf that ends the subtree before it takes its place there, and leaves that leaf's count
  // (to stand after it as the separator the leaf now lends). A new key bound for that leaf
  // would meet the moved separator on its way down.
  const bool above = FFrom.Above != 0;
  if (above && FTo.Page == FFrom.Page) return false;
  // The insertion moves no separator, as InsertAt would behind the last key of the rightmost
  // leaf under a parent.
  const bool same = FFrom.Page == FTo.Page;
  if (FTo.Depth > 0 && !FTo.Lent && FTo.Position == toCount) return false;
  // A leaf left too full splits as WriteNode splits it: its first half goes to a new page, whose
  // last key goes up into the parent before the leaf's entry, when the parent has room for it
  // (and the deletion did not change the parent).
  const int room = FTo.Lent && FHalf < 2 ? FMaxKeys + 1 : FMaxKeys;
  const bool split = !same && toCount + 1 + (FTo.Lent ? 1 : 0) > room;
  const int parentRoom = FHalf < 2 ? FMaxKeys + 1 : FMaxKeys;
  if (split && (above || FTo.Depth == 0 || FTo.ParentOwn + 2 > parentRoom)) return false;
  // Every page made before any is written: the pages read may be the file's kept ones.
  if (same) {
    MakeLeaf(FTo, FFrom.Position, FTo.Position, newKey, record, FPageBytes);
    File()->WritePage(FTo.Page, FPageBytes.data(), FPageBytes.size());
    return true;
  }
  if (above) {
    // The leaf's last key, which leaves its count, is the separator it lends from now on and
    // the interior page's key in place of the old one.
    TakeItem(Item(FFrom.Raw, FFrom.Position), FFrom.Separator);
    PutItem(FFrom.AboveBytes.data(), FFrom.AboveAt, FFrom.AboveChild, FFrom.Separator.RecordNo,
            FFrom.Separator.Bytes());
  }
  MakeLeaf(FFrom, FFrom.Position, -1, newKey, record, FFromBytes);
  if (split) {
    SplitInto(newKey, record);
    return true;
  }
  MakeLeaf(FTo, -1, FTo.Position, newKey, record, FPageBytes);
  File()->WritePage(FFrom.Page, FFromBytes.data(), FFromBytes.size());
  if (above) File()->WritePage(FFrom.Above, FFrom.AboveBytes.data(), FFrom.AboveBytes.size());
  File()->WritePage(FTo.Page, FPageBytes.data(), FPageBytes.size());
  return true;
}

void GSobjNTXTag::SplitInto(const TgsVariant& newKey, int32_t record) {
  const int count = GatherItems(FTo, -1, FTo.Position, newKey, record, FItems);
  const int left = count - count / 2;
  const size_t itemSize = size_t(FKeyLength) + kNtxItemHead;
  const uint8_t* separator = FItems.data() + size_t(left - 1) * itemSize;
  // The parent as it stands, its slots moved on one from the leaf's entry to take the new
  // page's separator there (the other programs insert so too).
  TRawNode parent;
  parent.Below = true;
  parent.Parent = &FTo.Separator;
  ReadRawNode(FTo.ParentPage, parent);
  if (parent.Own != FTo.ParentOwn) File()->RaiseCorrupted();
  FParentBytes.assign(parent.Data, parent.Data + gsNtxPageSize);
  uint8_t* page = FParentBytes.data();
  const int own = FTo.ParentOwn, at = FTo.ParentAt;
  // The first free slot's item, checked to lie in the page, takes the separator.
  const auto free = uint16_t(Item(parent, own + 1) - parent.Data);
  std::memmove(page + 2 + 2 * (at + 1), page + 2 + 2 * at, 2 * size_t(own + 1 - at));
  PutUInt16LE(page + 2 + 2 * at, free);
  PutUInt16LE(page, uint16_t(own + 1));
  const int32_t added = File()->AllocatePage();
  FillItem(page + free, added, GetInt32LE(separator + 4),
           std::string_view(reinterpret_cast<const char*>(separator + kNtxItemHead),
                            size_t(FKeyLength)));
  File()->WritePage(FFrom.Page, FFromBytes.data(), FFromBytes.size());
  PutItems(FItems.data(), 0, left, left - 1, FPageBytes);
  File()->WritePage(added, FPageBytes.data(), FPageBytes.size());
  PutItems(FItems.data(), left, count, FTo.Lent ? count - left - 1 : count - left, FPageBytes);
  File()->WritePage(FTo.Page, FPageBytes.data(), FPageBytes.size());
  File()->WritePage(FTo.ParentPage, page, FParentBytes.size());
}

bool GSobjNTXTag::FindLeafPlace(const TgsVariant& key, int32_t record, TLeafPlace& place) {
  TRawNode& node = place.Raw;
  int32_t page = KeptRootPage();
  place.Lent = false;
  place.Above = 0;
  for (int depth = 0;; ++depth) {
    if (depth >= gsMaxIndexDepth) File()->RaiseCorrupted();
    node.Below = depth > 0;
    node.Rightmost = !place.Lent;
    node.Parent = &place.Separator;
    ReadRawNode(page, node);
    int answer = 1;
    if (!node.Interior) {
      // A leaf's entries need not be in order: the halving compared the entries on both sides
      // of the place it found, and an entry found is the record's, wherever it stands.
      const int at = PlaceInPage(node, key, record, answer);
      place.Page = page;
      place.Depth = depth;
      place.Position = at;
      place.Found = answer == 0;
      // Below a key found above, every key of the leaf precedes it; the last of them is the
      // one that would take its place.
      if (place.Above != 0) {
        place.Found = answer == 1 && node.Own > 0;
        place.Position = at - 1;
      }
      return true;
    }
    // An interior page out of order would send the key down another way than the path's.
    int8_t order = node.Order ? *node.Order : 0;
    if (order == 0) order = StoredOrder(node);
    if (node.Order) *node.Order = order;
    const int at = order < 0 ? 0 : PlaceInPage(node, key, record, answer);
    if (order < 0 || node.Own == 0 || (answer == 0 && place.Above != 0)) return false;
    place.ParentPage = page;
    place.ParentAt = at;
    place.ParentOwn = node.Own;
    const uint8_t* item = Item(node, at);
    if (answer == 0) {
      // The key is this page's own: the search goes on down to the leaf that ends the subtree
      // before it, whose last key would take its place.
      place.Above = page;
      place.AboveAt = at;
      place.AboveChild = GetInt32LE(item);
      place.AboveBytes.assign(node.Data, node.Data + gsNtxPageSize);
    }
    if (at < node.Own) {
      TakeItem(item, place.Separator);
      place.Lent = true;
    }
    page = GetInt32LE(item);
  }
}

void GSobjNTXTag::TakeItem(const uint8_t* item, GSobjIndexKeyData& key) const {
  const uint8_t* text = item + kNtxItemHead;
  const size_t length = StoredLength(text);
  if (FKeyType == 'C')
    key.SetString(std::string_view(reinterpret_cast<const char*>(text), length));
  else
    key.SetBinary(text, length);
  key.RecordNo = GetInt32LE(item + 4);
}

int GSobjNTXTag::PlaceInPage(const TRawNode& node, const TgsVariant& key, int32_t record,
                             int& answer) const {
  // The keys below key are passed over by halving; among the keys equal to it the record
  // decides, entry by entry.
  const bool whole = ComparesWhole(key);
  auto compare = [&](int index) {
    return whole ? CompareWhole(Item(node, index) + kNtxItemHead, key, -1)
                 : CompareOwn(node, index, key, -1);
  };
  int at = Halve(node.Own, [&](int index) { return compare(index) > 0; });
  for (answer = 1; at < node.Own; ++at) {
    answer = compare(at);
    if (answer < 0) return at;
    const int32_t stored = GetInt32LE(Item(node, at) + 4);
    if (record <= stored) {
      answer = record < stored ? -1 : 0;
      return at;
    }
  }
  answer = 1;
  return at;
}

int GSobjNTXTag::GatherItems(const TLeafPlace& place, int skip, int insert, const TgsVariant& key,
                             int32_t record, std::vector<uint8_t>& items) const {
  const TRawNode& raw = place.Raw;
  const size_t itemSize = size_t(FKeyLength) + kNtxItemHead;
  items.resize(size_t(raw.Own + 2) * itemSize);
  // The items of a page whose item-offset table is the one this library writes follow one
  // another from its first slot, and go over in runs.
  const int first = GetUInt16LE(FEmptyPage.data() + 2);
  const bool inRuns = std::memcmp(raw.Data + 2, FEmptyPage.data() + 2, 2 * size_t(raw.Own)) == 0;
  int count = 0, next = 0;
  auto copyUpTo = [&](int end) {
    if (inRuns && end > next) {
      std::memcpy(items.data() + size_t(count) * itemSize,
                  raw.Data + first + size_t(next) * itemSize, size_t(end - next) * itemSize);
      count += end - next;
    } else {
      for (int i = next; i < end; ++i)
        std::memcpy(items.data() + size_t(count++) * itemSize, Item(raw, i), itemSize);
    }
    next = std::max(next, end);
  };
  auto putNew = [&] {
    FillItem(items.data() + size_t(count++) * itemSize, 0, record, key.Bytes());
  };
  if (insert >= 0 && (skip < 0 || insert <= skip)) {
    copyUpTo(insert);
    putNew();
  }
  if (skip >= 0) {
    copyUpTo(skip);
    next = skip + 1;
  }
  if (insert > skip && skip >= 0) {
    copyUpTo(insert);
    putNew();
  }
  copyUpTo(raw.Own);
  // The items as the page held them, but that a leaf's child is 0 and an empty key (stored
  // with a zero byte first, or as a zero date) is blanks, as WriteNode writes them.
  for (int i = 0; i < count; ++i) {
    uint8_t* item = items.data() + size_t(i) * itemSize;
    PutInt32LE(item, 0);
    // Only a key that starts with a zero byte, a blank or (a date) a zero can be empty.
    uint8_t* text = item + kNtxItemHead;
    if ((text[0] == 0 || text[0] == ' ' || (FKeyType == 'D' && text[0] == '0')) &&
        StoredLength(text) == 0)
      std::memset(text, ' ', size_t(FKeyLength));
  }
  if (place.Lent)
    FillItem(items.data() + size_t(count++) * itemSize, 0, place.Separator.RecordNo,
             place.Separator.Bytes());
  return count;
}

void GSobjNTXTag::PutItems(const uint8_t* items, int from, int to, int count,
                           std::vector<uint8_t>& bytes) const {
  bytes.assign(FEmptyPage.begin(), FEmptyPage.end());
  const size_t itemSize = size_t(FKeyLength) + kNtxItemHead;
  std::memcpy(bytes.data() + GetUInt16LE(bytes.data() + 2), items + size_t(from) * itemSize,
              size_t(to - from) * itemSize);
  PutUInt16LE(bytes.data(), uint16_t(count));
}

void GSobjNTXTag::MakeLeaf(const TLeafPlace& place, int skip, int insert, const TgsVariant& key,
                           int32_t record, std::vector<uint8_t>& bytes) {
  const int count = GatherItems(place, skip, insert, key, record, FItems);
  PutItems(FItems.data(), 0, count, place.Lent ? count - 1 : count, bytes);
}

bool GSobjNTXTag::Underfilled(const GSobjIndexKey& node) const {
  if (!node.IsLeaf() || (node.Parent && !OnRightmostPath(node))) return node.Count() < 2;
  return false;
}

bool GSobjNTXTag::LoadHeader() {
  uint8_t bytes[gsNtxPageSize];
  if (!File()->ReadPage(FHeaderOffset, bytes, sizeof bytes)) return false;
  const int signature = GetUInt16LE(bytes);
  const int32_t root = GetInt32LE(bytes + 4);
  const int itemSize = GetUInt16LE(bytes + 12);
  const int keyLength = GetUInt16LE(bytes + 14);
  const int decimals = GetUInt16LE(bytes + 16);
  const int maxItems = GetUInt16LE(bytes + 18);
  const int half = GetUInt16LE(bytes + 20);
  const auto* text = reinterpret_cast<const char*>(bytes + kNtxExpressionAt);
  const size_t textLength = strnlen(text, kNtxExpressionRoom);
  const int64_t size = File()->Disk() ? File()->Disk()->FileSize() : 0;
  if ((signature & ~1) != 6 || keyLength < 1 || keyLength > gsNtxMaxKeyLength ||
      itemSize != keyLength + kNtxItemHead || root < gsNtxPageSize || root % gsNtxPageSize != 0 ||
      root + gsNtxPageSize > size || textLength == 0 || textLength == size_t(kNtxExpressionRoom) ||
      decimals >= keyLength)
    return false;
  SetSizes(keyLength);
  if (maxItems != FMaxKeys || half != FHalf || FMaxKeys < 2) return false;
  const bool hasFor = (signature & 1) != 0;
  const auto* forText = reinterpret_cast<const char*>(bytes + kNtxForAt);
  const size_t forLength = strnlen(forText, gsNtxPageSize - kNtxForAt);
  if (hasFor && forLength == size_t(gsNtxPageSize - kNtxForAt)) return false;
  FKeyText.assign(text, textLength);
  FHasFor = hasFor;
  FForText = hasFor ? std::string(forText, forLength) : std::string();
  CompileKey();
  if (FHasFor) CompileFor();
  TgsVariant key;
  bool ok = false;
  FKeyLength = 0;
  EvaluateKey(key, ok);
  FKeyType = key.Kind() == gsvFloat ? 'N' : key.Kind() == gsvDate ? 'D' : 'C';
  FKeyLength = keyLength;
  FDecimals = decimals;
  FRootPage = root;
  FFreePages = GetInt32LE(bytes + 8);
  FUnique = (bytes[278] & 1) != 0;
  // The descending flag is byte 280; this library wrote it at 279 before, read too.
  FAscending = ((bytes[kNtxDescendingAt] | bytes[kNtxDescendingAt - 1]) & 1) == 0;
  FDescendingStored = !FAscending;
  static_cast<GSobjNTXFile*>(File())->SetUpdateCounter(GetUInt16LE(bytes + 2));
  GSobjIndexTag::ReadTagHeader();
  return true;
}

void GSobjNTXTag::ReadTagHeader() {
  if (!LoadHeader()) File()->RaiseCorrupted();
}

void GSobjNTXTag::ReloadSharedHeader() {
  if (HeaderChanged()) return;
  uint8_t head[12];
  if (!File()->ReadPage(FHeaderOffset, head, sizeof head)) File()->RaiseCorrupted();
  const int32_t root = GetInt32LE(head + 4);
  if (root < gsNtxPageSize || root % gsNtxPageSize != 0) File()->RaiseCorrupted();
  static_cast<GSobjNTXFile*>(File())->SetUpdateCounter(GetUInt16LE(head + 2));
  FRootPage = root;
  FFreePages = GetInt32LE(head + 8);
}

void GSobjNTXTag::WriteTagHeader() {
  if (!HeaderChanged()) return;
  uint8_t bytes[gsNtxPageSize] = {};
  PutUInt16LE(bytes, FHasFor ? 7 : 6);
  PutUInt16LE(bytes + 2, static_cast<GSobjNTXFile*>(File())->UpdateCounter());
  PutInt32LE(bytes + 4, FRootPage);
  PutInt32LE(bytes + 8, FFreePages);
  PutUInt16LE(bytes + 12, uint16_t(FKeyLength + kNtxItemHead));
  PutUInt16LE(bytes + 14, uint16_t(FKeyLength));
  PutUInt16LE(bytes + 16, uint16_t(FDecimals));
  PutUInt16LE(bytes + 18, uint16_t(FMaxKeys));
  PutUInt16LE(bytes + 20, uint16_t(FHalf));
  FKeyText.copy(reinterpret_cast<char*>(bytes + kNtxExpressionAt), kNtxExpressionRoom - 1);
  bytes[278] = FUnique ? 1 : 0;
  bytes[kNtxDescendingAt] = FDescendingStored ? 1 : 0;
  if (FHasFor)
    FForText.copy(reinterpret_cast<char*>(bytes + kNtxForAt), gsNtxPageSize - kNtxForAt - 1);
  File()->WritePage(FHeaderOffset, bytes, sizeof bytes);
  GSobjIndexTag::WriteTagHeader();
}

void GSobjNTXTag::Build() {
  ReleaseNodes();
  GSO_dBHandler& table = *Table();
  GSobjSortNTX sort(*this);
  AddTableKeys(sort, true);
  const int count = table.RecordCount();
  table.StatusReport(-1, 2, count);
  sort.SetFill(sort.KeyCount());
  TgsHeldWrites held(*File());
  TgsVariant key;
  int32_t record = 0;
  int written = 0;
  while (sort.NextKey(key, record)) {
    table.StatusReport(2, ++written, 0);
    std::string text(key.Bytes().substr(0, size_t(FKeyLength)));
    text.resize(size_t(FKeyLength), ' ');
    sort.Add(0, text, TableRecord(record), 0);
  }
  FFreePages = 0;
  FRootPage = sort.Finish();
  table.StatusReport(0, 0, 0);
  if (FRootPage == 0) {
    FRootPage = File()->AllocatePage();
    const std::vector<uint8_t> empty = EmptyPage();
    File()->WritePage(FRootPage, empty.data(), empty.size());
  }
  held.Release();
  MarkHeaderChanged();
  WriteTagHeader();
}

// ---- GSobjNTXFile ----

GSobjNTXFile::GSobjNTXFile(GSO_dBHandler* table, std::string_view name, bool create)
    : GSobjIndexFile(table) {
  // Equal keys in record order, as the other programs writing these files keep them.
  FOrdersByRecord = true;
  FNodesOutliveWrites = true;
  FKeepsManyNodes = true;
  OpenDiskFile(name, ".ntx", create);
  if (!Disk() || create) {
    FPageCounter = 0;
    return;
  }
  auto tag = std::make_unique<GSobjNTXTag>(this, BaseName(FileName()), 0);
  if (!tag->LoadHeader()) {
    FCorrupted = true;
    return;
  }
  GSobjIndexFile::AddTag(tag.release());
  ResetPageCounter();
}

bool GSobjNTXFile::AddTag(std::string_view name, std::string_view keyText, std::string_view forText,
                          bool ascending, bool unique) {
  if (TagCount() > 0) return false;
  FPageCounter = 0;
  auto* tag = new GSobjNTXTag(this, name.empty() ? BaseName(FileName()) : name, -1);
  GSobjIndexFile::AddTag(tag);
  return tag->DefineTag(keyText, forText, ascending, unique);
}

int32_t GSobjNTXFile::AllocatePage() {
  if (FPageCounter < 0) ResetPageCounter();
  const int32_t page = FPageCounter;
  FPageCounter += gsNtxPageSize;
  return page;
}

int32_t GSobjNTXFile::ResetPageCounter() {
  FPageCounter = Disk() ? int32_t(Disk()->FileSize()) : 0;
  return FPageCounter;
}

void GSobjNTXFile::ClearFile() {
  GSobjNTXTag* tag = Tag();
  if (!tag) return;
  Disk()->WaitForLock({0, gsWholeFileLength});
  try {
    tag->ReleaseNodes();
    // The counter of a file that had one goes on, so that a reader that checked it before the
    // rebuild does not meet the same value again over different pages.
    uint32_t counter = 0;
    const bool counted = ReadChangeCounter(counter);
    Disk()->Truncate(2 * gsNtxPageSize);
    tag->SetRootPage(gsNtxPageSize);
    FPageCounter = gsNtxPageSize;
    FUpdateCounter = !counted || counter >= kNtxLastCounter ? 1 : uint16_t(counter + 1);
    tag->ForceHeaderWrite();
    const std::vector<uint8_t> empty = tag->EmptyPage();
    WritePage(gsNtxPageSize, empty.data(), empty.size());
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

void GSobjNTXFile::Reindex() {
  GSobjNTXTag* tag = Tag();
  if (!tag) return;
  ClearFile();
  Disk()->WaitForLock({0, gsWholeFileLength});
  try {
    FPageCounter = gsNtxPageSize;
    tag->DefineTag(tag->KeyExpressionText(), tag->ForText(), !tag->IsDescendingStored(),
                   tag->IsUnique());
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

bool GSobjNTXFile::UpdateRecordKeys(int32_t record, bool append) {
  GSobjNTXTag* tag = Tag();
  if (!tag) return false;
  // Another writer's counter goes on from where it left it, and its new root is kept: a
  // header written from what this handler read before would hide the other's changes from
  // the readers that cache pages by the counter, and lose the keys under its root.
  // The header read once in a span in which no other process writes the file holds while it
  // lasts. The nodes the last update left are used from the first check of the counter on,
  // which the raise below then leaves to this update's writes.
  const TgsKeptNodesUse keptNodesUse(*this);
  const bool shared = Disk() && Disk()->IsShared();
  const uint64_t span = HeldSpan();
  if (shared && (span == 0 || span != FHeaderSpan)) tag->ReloadSharedHeader();
  FHeaderSpan = span;
  if (!shared) {
    RaiseUpdateCounter();
    return GSobjIndexFile::UpdateRecordKeys(record, append);
  }
  // A shared file's counter is raised once the changed pages are written, as the other programs
  // writing these files raise it: a reader that took the counter raised before them could keep
  // pages the update had not written yet. An update that fails part way raises it too, for
  // the pages it did write.
  bool changed = false;
  try {
    changed = GSobjIndexFile::UpdateRecordKeys(record, append);
  } catch (...) {
    RaiseUpdateCounter();
    throw;
  }
  RaiseUpdateCounter();
  return changed;
}

void GSobjNTXFile::RaiseUpdateCounter() {
  FUpdateCounter = FUpdateCounter >= kNtxLastCounter ? 1 : uint16_t(FUpdateCounter + 1);
  Tag()->ForceHeaderWrite();
  CounterWritten(FUpdateCounter);
}

bool GSobjNTXFile::ChangedByOthers() {
  if (!Disk() || !Disk()->IsShared()) return false;
  uint32_t counter = 0;
  return ReadChangeCounter(counter) && counter != FUpdateCounter;
}

bool GSobjNTXFile::ReadChangeCounter(uint32_t& counter) {
  uint8_t head[4];
  if (!ReadPage(0, head, sizeof head)) return false;
  counter = GetUInt16LE(head + 2);
  return true;
}

void RegisterNTXFormat() {
  RegisterIndexFormat(".ntx", [](GSO_dBHandler* table, std::string_view name) {
    return new GSobjNTXFile(table, name);
  });
}

void UnregisterNTXFormat() { RegisterIndexFormat(".ntx", {}); }
