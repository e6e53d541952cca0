// NDX pages: a count, then entries of child page, record number and key. An interior page holds
// count + 1 entries, the last carrying only the rightmost child; reading gives that entry a key
// above every other so that the framework's search always descends through it. Numeric tags
// keep the key length 12 in memory (entry size 20) while the header records 8, as the files
// other programs read expect; headers written by others with entry size 16 are read as well.
#include "dbase/gs6_ndx.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_sort.h"
#include "platform/rtl/Streams.h"

namespace {

constexpr int kEntriesAt = 4;
constexpr int kEntryHead = 8;
constexpr int kPageRoom = 504;
constexpr int kExpressionAt = 24;
constexpr double kEmptyDate = 1.0E+100;
constexpr double kNumericSentinel = 1.7E+308;

int EntrySizeFor(int keyLength) { return (keyLength + kEntryHead + 3) / 4 * 4; }

bool IsNumericType(char type) { return type == 'N' || type == 'D' || type == 'F'; }

// The type letter of an evaluated key: boolean keys count as character ones.
char TypeOf(const TgsVariant& key) {
  switch (key.Kind()) {
    case gsvFloat:
      return 'N';
    case gsvDate:
      return 'D';
    default:
      return 'C';
  }
}

}  // namespace

// Writes the sorted keys bottom-up: one page buffer per level; a full page goes to disk and its
// last key, with its page number, into the level above.
class GSobjSortNdx : public TgsSort {
public:
  GSobjSortNdx(GSobjNDXTag& tag) : TgsSort(tag.KeyLength() + 1, true, tag.IsUnique()), FTag(tag) {}

  void Add(int level, int32_t value, const uint8_t* key) {
    if (FLevels.size() <= size_t(level)) FLevels.emplace_back(gsNdxPageSize, 0);
    int count = GetInt32LE(FLevels[size_t(level)].data());
    if (count == FTag.MaxKeys()) {
      const int32_t written = WriteLevel(level);
      Add(level + 1, written, LastKey(level, count));
      count = 0;
    }
    // The level above may have been added meanwhile, moving the buffers' holders.
    std::vector<uint8_t>& page = FLevels[size_t(level)];
    if (count == 0) std::fill(page.begin(), page.end(), 0);
    uint8_t* entry = page.data() + kEntriesAt + count * FTag.EntrySize();
    PutInt32LE(entry, level > 0 ? value : 0);
    PutInt32LE(entry + 4, level > 0 ? 0 : value);
    std::memcpy(entry + kEntryHead, key, size_t(KeyBytes()));
    PutInt32LE(page.data(), count + 1);
  }

  // Writes every level still held; the highest becomes the root. 0 when no key was added.
  int32_t Finish() {
    int32_t root = 0;
    for (size_t level = 0; level < FLevels.size(); ++level) {
      const int count = GetInt32LE(FLevels[level].data());
      const int32_t written = WriteLevel(int(level));
      if (level + 1 == FLevels.size())
        root = written;
      else
        Add(int(level) + 1, written, LastKey(int(level), count));
    }
    return root;
  }

  int KeyBytes() const { return IsNumericType(FTag.KeyType()) ? 8 : FTag.KeyLength(); }

private:
  const uint8_t* LastKey(int level, int count) {
    return FLevels[size_t(level)].data() + kEntriesAt + (count - 1) * FTag.EntrySize() + kEntryHead;
  }

  // Writes the level's page at a new page; interior pages count their last entry as the
  // rightmost child only.
  int32_t WriteLevel(int level) {
    std::vector<uint8_t> page = FLevels[size_t(level)];
    if (level > 0) PutInt32LE(page.data(), GetInt32LE(page.data()) - 1);
    const int32_t number = FTag.File()->AllocatePage();
    FTag.File()->WritePage(int64_t(number) * gsNdxPageSize, page.data(), page.size());
    return number;
  }

  GSobjNDXTag& FTag;
  std::vector<std::vector<uint8_t>> FLevels;
};

// ---- GSobjNDXTag ----

GSobjNDXTag::GSobjNDXTag(GSobjIndexFile* file, std::string_view name, int32_t headerPage)
    : GSobjIndexTag(file, name), FHeaderPage(headerPage) {
  FStrDefaultWidth = 1;
  if (FHeaderPage < 0) {
    FHeaderPage = file->AllocatePage();
    MarkHeaderChanged();
  }
}

void GSobjNDXTag::SetSizes(int keyLength) {
  FKeyLength = keyLength;
  FEntrySize = EntrySizeFor(keyLength);
  FMaxKeys = kPageRoom / FEntrySize;
}

void GSobjNDXTag::NormalizeKey(TgsVariant& key, bool trim) {
  switch (FKeyType) {
    case 'N': {
      // One zero, as a build's sort knows only one: "-0" in a field stores as 0.
      const double value = key.AsFloat();
      if (key.Kind() != gsvFloat || value == 0) key.SetFloat(value == 0 ? 0.0 : value);
      break;
    }
    case 'D':
      if (key.Kind() != gsvFloat) {
        const double day = key.AsDate();
        key.SetFloat(day < 0.1 ? kEmptyDate : day);
      }
      break;
    default:
      if (key.Kind() != gsvCharacter) key.SetString(key.AsString());
      if (trim) key.TrimRight();
  }
}

bool GSobjNDXTag::DefineTag(std::string_view keyText, std::string_view, bool, bool unique) {
  GSobjIndexTag::DefineTag(keyText, "", true, unique);
  FHasFor = false;
  TgsVariant key;
  bool ok = false;
  FKeyLength = 0;
  EvaluateKey(key, ok);
  if (!ok) return true;
  FKeyType = TypeOf(key);
  const int keyLength = FKeyType == 'N' ? 12 : FKeyType == 'D' ? 8 : int(key.AsString().size());
  // The sort takes keys of up to 240 bytes, the key and its end byte.
  if (keyLength < 1 || keyLength + 1 > gsMaxSortKeyLength)
    throw ETirvaneError(gsmSortKeyLength,
                        {gsMaxSortKeyLength, keyLength < 1 ? keyLength : keyLength + 1});
  SetSizes(keyLength);
  const std::vector<uint8_t> zero(gsNdxPageSize, 0);
  File()->WritePage(int64_t(FHeaderPage) * gsNdxPageSize, zero.data(), zero.size());
  Build();
  return true;
}

bool GSobjNDXTag::AddKey(const GSobjIndexKeyData& key) {
  GSobjIndexKeyData added(key);
  added.RecordNo = 0;
  return GSobjIndexTag::AddKey(added);
}

int32_t GSobjNDXTag::ReadRootPage() {
  // Another process may have rebuilt the file; a header this tag changed and has not written
  // yet would hold an old root.
  if (HeaderChanged()) return FRootPage;
  uint8_t root[4];
  if (!File()->ReadPage(int64_t(FHeaderPage) * gsNdxPageSize, root, sizeof root))
    File()->RaiseCorrupted();
  FRootPage = GetInt32LE(root);
  if (FRootPage < 1) File()->RaiseCorrupted();
  return FRootPage;
}

void GSobjNDXTag::ReadRawNode(int32_t page, TRawNode& node) {
  if (page < 1 || !File()->ReadRawPage(int64_t(page) * gsNdxPageSize, gsNdxPageSize, node))
    File()->RaiseCorrupted();
  const int32_t count = GetInt32LE(node.Data);
  node.Interior = GetInt32LE(node.Data + kEntriesAt) != 0;
  node.Count = node.Interior ? count + 1 : count;
  if (count < 0 || node.Count > FMaxKeys) File()->RaiseCorrupted();
}

void GSobjNDXTag::RawEntry(TRawNode& node, int index, GSobjIndexKeyData& key) {
  const uint8_t* entry = node.Data + kEntriesAt + index * FEntrySize;
  const bool numeric = IsNumericType(FKeyType);
  if (node.Interior && index == node.Count - 1) {
    if (numeric)
      key.SetFloat(kNumericSentinel);
    else
      key.SetString("\xFF");
  } else if (numeric) {
    key.SetFloat(GetDoubleLE(entry + kEntryHead));
  } else {
    key.SetString(
        std::string_view(reinterpret_cast<const char*>(entry + kEntryHead), size_t(FKeyLength)));
    key.TrimRight();
  }
  key.RecordNo = 0;
  key.Link = GetInt32LE(entry + (node.Interior ? 0 : 4));
  // Neither a record nor a child page can be 0 or below; the walks rely on it.
  if (key.Link < 1) File()->RaiseCorrupted();
}

int32_t GSobjNDXTag::DescendLink(TRawNode& node, int index, GSobjIndexKeyData& /*entry*/) {
  const int32_t link = GetInt32LE(node.Data + kEntriesAt + index * FEntrySize);
  if (link < 1) File()->RaiseCorrupted();
  return link;
}

int GSobjNDXTag::CompareAt(TRawNode& node, int index, const TgsVariant& key, int prefixResult,
                           GSobjIndexKeyData& scratch) {
  if (node.Interior && index == node.Count - 1)
    return GSobjIndexTag::CompareAt(node, index, key, prefixResult, scratch);
  return CompareOwn(node, index, key, prefixResult);
}

inline int GSobjNDXTag::CompareOwn(const TRawNode& node, int index, const TgsVariant& key,
                                   int prefixResult) const {
  const uint8_t* stored = node.Data + kEntriesAt + index * FEntrySize + kEntryHead;
  if (IsNumericType(FKeyType)) {
    const double value = GetDoubleLE(stored);
    return CompareStored(key, gsvFloat, &value, sizeof value, prefixResult);
  }
  return CompareStored(key, gsvCharacter, stored, TrimmedLength(stored, size_t(FKeyLength)),
                       prefixResult);
}

int GSobjNDXTag::HalveEntries(TRawNode& node, int high, const TgsVariant& key, int prefixResult,
                              GSobjIndexKeyData& /*scratch*/) {
  // Entry high, which an interior page's sentinel can only be, is never compared here.
  if (IsNumericType(FKeyType) && key.Kind() == gsvFloat && key.Length() == sizeof(double)) {
    double sought = 0;
    std::memcpy(&sought, key.Data(), sizeof sought);
    const uint8_t* first = node.Data + kEntriesAt + kEntryHead;
    const int size = FEntrySize;
    // As CompareStoredFloats, the order chosen once.
    if (FDescendingStored)
      return Halve(high, [&](int index) { return sought < GetDoubleLE(first + index * size); });
    return Halve(high, [&](int index) { return sought > GetDoubleLE(first + index * size); });
  }
  return Halve(high, [&](int index) { return CompareOwn(node, index, key, prefixResult) > 0; });
}

int8_t GSobjNDXTag::StoredOrder(TRawNode& node) {
  const bool numeric = IsNumericType(FKeyType);
  static constexpr uint8_t kTextSentinel[] = {0xFF};
  const uint8_t* entry = node.Data + kEntriesAt;
  const uint8_t* beforeText = nullptr;
  size_t beforeLength = 0;
  double before = 0;
  for (int i = 0; i < node.Own; ++i, entry += FEntrySize) {
    // As RawEntry checks it, before the entry is compared.
    if (GetInt32LE(entry + (node.Interior ? 0 : 4)) < 1) File()->RaiseCorrupted();
    const bool sentinel = node.Interior && i == node.Count - 1;
    if (numeric) {
      const double value = sentinel ? kNumericSentinel : GetDoubleLE(entry + kEntryHead);
      if (i > 0 && CompareStoredFloats(before, value) > 0) return -1;
      before = value;
    } else {
      const uint8_t* text = sentinel ? kTextSentinel : entry + kEntryHead;
      const size_t length = sentinel ? 1 : TrimmedLength(text, size_t(FKeyLength));
      if (i > 0 && CompareStoredTexts(beforeText, beforeLength, text, length) > 0) return -1;
      beforeText = text;
      beforeLength = length;
    }
  }
  return 1;
}

void GSobjNDXTag::PutKey(uint8_t* at, const TgsVariant& key) const {
  if (IsNumericType(FKeyType)) {
    PutDoubleLE(at, key.AsFloat());
    return;
  }
  const size_t length = std::min(key.Length(), size_t(FKeyLength));
  std::memset(at, ' ', size_t(FKeyLength));
  // An empty key may hold no buffer at all.
  if (length > 0) std::memcpy(at, key.Data(), length);
}

void GSobjNDXTag::WriteEntries(int32_t page, const GSobjIndexKey& node, int from, int to) {
  uint8_t bytes[gsNdxPageSize] = {};
  const bool interior = !node.IsLeaf();
  PutInt32LE(bytes, std::max(0, to - from - (interior ? 1 : 0)));
  uint8_t* entry = bytes + kEntriesAt;
  for (int i = from; i < to; ++i, entry += FEntrySize) {
    const GSobjIndexKeyData& key = *node.Key(i);
    PutInt32LE(entry + (interior ? 0 : 4), key.Link);
    PutKey(entry + kEntryHead, key);
  }
  File()->WritePage(int64_t(page) * gsNdxPageSize, bytes, sizeof bytes);
}

void GSobjNDXTag::WriteNode(GSobjIndexKey& node) {
  if (node.Kind == gsNodeNewRoot) node.Kind = gsNodeInterior;
  while (node.Count() > FMaxKeys)
    SplitOffLeft(node, node.Count() - node.Count() / 2,
                 [this](int32_t page, const GSobjIndexKey& part, int from, int to) {
                   WriteEntries(page, part, from, to);
                 });
  WriteEntries(node.Page, node, 0, node.Count());
}

bool GSobjNDXTag::LoadHeader() {
  uint8_t bytes[gsNdxPageSize];
  if (!File()->ReadPage(int64_t(FHeaderPage) * gsNdxPageSize, bytes, sizeof bytes)) return false;
  const int32_t root = GetInt32LE(bytes);
  const int keyLength = GetUInt16LE(bytes + 12);
  const int maxKeys = GetUInt16LE(bytes + 14);
  const int numeric = GetUInt16LE(bytes + 16);
  const int entrySize = GetUInt16LE(bytes + 18);
  const auto* text = reinterpret_cast<const char*>(bytes + kExpressionAt);
  const size_t textLength = strnlen(text, gsNdxPageSize - kExpressionAt);
  const int64_t pages = File()->Disk()->FileSize() / gsNdxPageSize;
  if (keyLength < 1 || keyLength > gsNdxMaxKeyLength || numeric > 1 || root < 1 || root >= pages ||
      textLength == 0 || textLength == size_t(gsNdxPageSize - kExpressionAt))
    return false;
  if (numeric ? keyLength != 8 || (entrySize != 16 && entrySize != 20)
              : entrySize != EntrySizeFor(keyLength))
    return false;
  if (maxKeys != kPageRoom / entrySize) return false;
  FKeyText.assign(text, textLength);
  CompileKey();
  TgsVariant key;
  bool ok = false;
  FKeyLength = 0;
  EvaluateKey(key, ok);
  const char type = TypeOf(key);
  if (IsNumericType(type) != (numeric == 1)) return false;
  FKeyType = type;
  FRootPage = root;
  FUnique = bytes[23] & 1;
  FKeyLength = keyLength;
  FEntrySize = entrySize;
  FMaxKeys = maxKeys;
  GSobjIndexTag::ReadTagHeader();
  return true;
}

void GSobjNDXTag::ReadTagHeader() {
  if (!LoadHeader()) File()->RaiseCorrupted();
}

void GSobjNDXTag::WriteTagHeader() {
  uint8_t bytes[gsNdxPageSize] = {};
  const bool numeric = IsNumericType(FKeyType);
  PutInt32LE(bytes, FRootPage);
  PutInt32LE(bytes + 4, static_cast<GSobjNDXFile*>(File())->PageCounter());
  PutUInt16LE(bytes + 12, uint16_t(numeric ? 8 : FKeyLength));
  PutUInt16LE(bytes + 14, uint16_t(FMaxKeys));
  PutUInt16LE(bytes + 16, numeric ? 1 : 0);
  PutUInt16LE(bytes + 18, uint16_t(FEntrySize));
  bytes[23] = FUnique ? 1 : 0;
  FKeyText.copy(reinterpret_cast<char*>(bytes + kExpressionAt), gsNdxPageSize - kExpressionAt - 1);
  File()->WritePage(int64_t(FHeaderPage) * gsNdxPageSize, bytes, sizeof bytes);
  GSobjIndexTag::WriteTagHeader();
}

void GSobjNDXTag::Build() {
  GSO_dBHandler& table = *Table();
  ReleaseNodes();
  GSobjSortNdx sort(*this);
  AddTableKeys(sort, true);
  const int count = table.RecordCount();
  TgsVariant key;
  table.StatusReport(-1, 2, count);
  TgsHeldWrites held(*File());
  std::vector<uint8_t> bytes(size_t(sort.KeyBytes()));
  int written = 0;
  int32_t record = 0;
  while (sort.NextKey(key, record)) {
    table.StatusReport(2, ++written, 0);
    PutKey(bytes.data(), key);
    sort.Add(0, record, bytes.data());
  }
  FRootPage = sort.Finish();
  if (FRootPage == 0) {
    FRootPage = File()->AllocatePage();
    const std::vector<uint8_t> zero(gsNdxPageSize, 0);
    File()->WritePage(int64_t(FRootPage) * gsNdxPageSize, zero.data(), zero.size());
  }
  held.Release();
  MarkHeaderChanged();
  WriteTagHeader();
}

// ---- GSobjNDXFile ----

GSobjNDXFile::GSobjNDXFile(GSO_dBHandler* table, std::string_view name, bool create)
    : GSobjIndexFile(table) {
  OpenDiskFile(name, ".ndx", create);
  if (!Disk() || create) return;
  auto tag = std::make_unique<GSobjNDXTag>(this, BaseName(FileName()), 0);
  if (!tag->LoadHeader()) {
    FCorrupted = true;
    return;
  }
  GSobjIndexFile::AddTag(tag.release());
  ResetPageCounter();
}

bool GSobjNDXFile::AddTag(std::string_view name, std::string_view keyText, std::string_view, bool,
                          bool unique) {
  if (TagCount() > 0) return false;
  FPages = 0;
  auto* tag = new GSobjNDXTag(this, name.empty() ? BaseName(FileName()) : name, -1);
  GSobjIndexFile::AddTag(tag);
  return tag->DefineTag(keyText, "", true, unique);
}

int32_t GSobjNDXFile::AllocatePage() {
  if (FPages < 0) ResetPageCounter();
  return FPages++;
}

int32_t GSobjNDXFile::ResetPageCounter() {
  FPages = Disk() ? int32_t(Disk()->FileSize() / gsNdxPageSize) : 0;
  return FPages;
}

void GSobjNDXFile::ClearFile() {
  GSobjNDXTag* tag = Tag();
  if (!tag) return;
  Disk()->WaitForLock({0, gsWholeFileLength});
  try {
    tag->ReleaseNodes();
    Disk()->Truncate(2 * gsNdxPageSize);
    tag->SetRootPage(1);
    FPages = 2;
    tag->WriteTagHeader();
    const std::vector<uint8_t> zero(gsNdxPageSize, 0);
    WritePage(gsNdxPageSize, zero.data(), zero.size());
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

void GSobjNDXFile::Reindex() {
  GSobjNDXTag* tag = Tag();
  if (!tag) return;
  ClearFile();
  Disk()->WaitForLock({0, gsWholeFileLength});
  try {
    FPages = 1;
    tag->Build();
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

void RegisterNDXFormat() {
  RegisterIndexFormat(".ndx", [](GSO_dBHandler* table, std::string_view name) {
    return new GSobjNDXFile(table, name);
  });
}

void UnregisterNDXFormat() { RegisterIndexFormat(".ndx", {}); }
