// The index algorithms on nodes as lists of keys. Only one node per level is held: moving to
// another subtree frees (and writes, when changed) the previous child first. A node may hold one
// key more than its page takes; the format splits it when it is written, which is always before
// the next insertion reaches it, since insertions start from a fresh path. The root page of a
// tag never moves: a splitting root hands its keys to a new page and its page to a new root.
#include "dbase/gs6_indx.h"

#include <cstring>
#include <utility>
#include <vector>

#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_encrxm.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_sort.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysStrings.h"

namespace {

constexpr size_t kCipherPiece = 512;
// The most a builder's held pages span before they are written.
constexpr size_t kHeldBytes = size_t(1) << 20;
// The pages a file keeps in memory for seeks while they are known current: a seek then makes
// no system call for the index, as the operating system's cache would need one per level.
constexpr size_t kMostCachedBytes = size_t(32) << 20;
// Kept pages are found by their address in steps of the smallest page.
constexpr int64_t kCachedStep = 512;
constexpr size_t kCachedChunk = size_t(1) << 20;
// No format has pages smaller than this.
constexpr int64_t kSmallestPage = 512;

void CipherPieces(const std::string& key, const uint8_t* source, uint8_t* dest, size_t length,
                  bool encipher) {
  for (size_t at = 0; at < length; at += kCipherPiece)
    Cipher(key, source + at, dest + at, std::min(kCipherPiece, length - at), encipher);
}

}  // namespace

// ---- GSobjIndexKey ----

GSobjIndexKey::GSobjIndexKey(GSobjIndexTag* tag, int32_t page, GSobjIndexKey* parent)
    : Tag(tag), Page(page), Parent(parent) {
  if (parent) Depth = parent->Depth + 1;
}

GSobjIndexKey::~GSobjIndexKey() {
  Child.reset();
  if (OwnsParent) delete Parent;
  // Here, while ReleaseItem is still this class's.
  Clear();
}

void GSobjIndexKey::InsertKey(int index, const GSobjIndexKeyData& key) {
  GSobjIndexKeyData* copy = Tag->SpareKey();
  copy->AssignKey(key);
  Insert(size_t(index), copy);
}

GSobjIndexKeyData& GSobjIndexKey::AddKey() {
  GSobjIndexKeyData* key = Tag->SpareKey();
  Add(key);
  return *key;
}

void GSobjIndexKey::ReleaseItem(TObject* item) {
  Tag->RecycleKey(static_cast<GSobjIndexKeyData*>(item));
}

int GSobjIndexKey::FindLink(int32_t link) const {
  for (int i = 0; i < Count(); ++i)
    if (Key(i)->Link == link) return i;
  return -1;
}

// ---- GSobjIndexTag ----

GSobjIndexTag::GSobjIndexTag(GSobjIndexFile* file, std::string_view name)
    : FTagName(name), FFile(file) {}

GSobjIndexTag::~GSobjIndexTag() = default;

namespace {

// About two paths of full nodes of the largest pages.
constexpr size_t kMostSpareKeys = 2048;
// The slots of a tag's kept nodes (as bits of their count): a few paths' worth; and, for a
// format of small nodes that outlive writes, about every interior node of a tree of a few
// hundred thousand keys.
constexpr int kFewKeptNodesBits = 5;
constexpr int kManyKeptNodesBits = 9;

// A search halving its way through a kept page reads a few of its lines, one after the other;
// fetched together, the page costs about one wait for memory instead of one a line. Four
// lines a round.
void PrefetchPage(const uint8_t* page, size_t length) {
  for (size_t line = 0; line < length; line += 256) {
    __builtin_prefetch(page + line);
    __builtin_prefetch(page + line + 64);
    __builtin_prefetch(page + line + 128);
    __builtin_prefetch(page + line + 192);
  }
}

}  // namespace

GSobjIndexKeyData* GSobjIndexTag::SpareKey() {
  if (FSpareKeys.empty()) return new GSobjIndexKeyData;
  GSobjIndexKeyData* key = FSpareKeys.back().release();
  FSpareKeys.pop_back();
  key->Clear();
  key->RecordNo = key->Link = 0;
  return key;
}

void GSobjIndexTag::RecycleKey(GSobjIndexKeyData* key) {
  std::unique_ptr<GSobjIndexKeyData> owned(key);
  if (FSpareKeys.size() < kMostSpareKeys) FSpareKeys.push_back(std::move(owned));
}

GSO_dBHandler* GSobjIndexTag::Table() const { return FFile->Table(); }

std::string GSobjIndexTag::KeyExpressionText() const {
  return FKeyHandler ? FKeyHandler->ExpressionText() : FKeyText;
}

void GSobjIndexTag::NormalizeKey(TgsVariant& key, bool trim) {
  if (trim && key.Kind() == gsvCharacter) key.TrimRight();
}

bool GSobjIndexTag::DefineTag(std::string_view keyText, std::string_view forText, bool ascending,
                              bool unique) {
  FKeyText = Trim(keyText);
  FForText = Trim(forText);
  FHasFor = !FForText.empty();
  FAscending = ascending;
  FUnique = unique;
  CompileKey();
  if (FHasFor) CompileFor();
  return true;
}

void GSobjIndexTag::CompileKey() {
  FKeyHandler.reset();
  FKeyField = 0;
  if (!Table()) return;
  Table()->Link().DefaultWidth = FStrDefaultWidth;
  FKeyHandler = std::make_unique<TgsExpHandler>(&Table()->Link(), FKeyText);
  const TgsExpBaseObject* root = FKeyHandler->Root();
  if (!root || root->Kind != nkFieldVar || root->OwnerId() != gsOwnerTableField) return;
  const int field = Table()->FieldNumber(root->GetName());
  const char type = Table()->FieldType(field);
  if (type == 'C' || type == 'F' || type == 'N') FKeyField = field;
}

void GSobjIndexTag::CompileFor() {
  FForHandler.reset();
  if (!Table()) return;
  Table()->Link().DefaultWidth = FStrDefaultWidth;
  FForHandler = std::make_unique<TgsExpHandler>(&Table()->Link(), FForText);
}

bool GSobjIndexTag::EvaluateKey(TgsVariant& key, bool& ok) {
  ok = FKeyHandler != nullptr;
  if (!ok) return false;
  FKeyHandler->EvaluateTo(key);
  CutToKeyLength(key);
  return true;
}

void GSobjIndexTag::CutToKeyLength(TgsVariant& key) const {
  if (key.Kind() == gsvCharacter && FKeyLength > 0 && key.Length() > size_t(FKeyLength))
    key.SetString(key.Bytes().substr(0, size_t(FKeyLength)));
}

void GSobjIndexTag::RecordKey(const char* record, TgsVariant& key, bool trim) {
  Table()->FieldValueIn(FKeyField, record, key);
  CutToKeyLength(key);
  NormalizeKey(key, trim);
}

bool GSobjIndexTag::EvaluateFor() {
  if (!FForHandler) return false;
  Variant value;
  FForHandler->Evaluate(value);
  return FForHandler->ResultType() == etBoolean && value.AsBoolean();
}

int GSobjIndexTag::CompareKeys(const TgsVariant& a, const TgsVariant& b, int prefixResult) const {
  // As a stored key: bytes with bytes and numbers with numbers straight, the checks of the
  // kinds made once for both.
  return CompareStored(a, b.Kind(), b.Data(), b.Length(), prefixResult);
}

int GSobjIndexTag::Search(GSobjIndexKey& node, int32_t record, const TgsVariant& key,
                          int prefixResult) {
  // The entries below key are passed over without descending into them: a binary search over
  // the node's sorted entries finds the first one that is not (the last one when none is). In
  // a node out of order it could pass over the entry the linear search below stops at.
  auto below = [&](int index) {
    const GSobjIndexKeyData& entry = *node.Key(index);
    const int answer = CompareKeys(key, entry, prefixResult);
    if (answer != 0) return answer > 0;
    if (record == gsAfterEqualKeys) return true;
    return record != gsNoRecord && FFile->OrdersByRecord() && record > entry.RecordNo;
  };
  int low = 0;
  for (int high = node.Sorted ? node.Count() - 1 : 0; low < high;) {
    const int middle = low + (high - low) / 2;
    if (below(middle))
      low = middle + 1;
    else
      high = middle;
  }
  node.Position = low;
  int answer = 1;
  while (answer > 0 && node.Position < node.Count()) {
    const GSobjIndexKeyData& entry = *node.Key(node.Position);
    answer = CompareKeys(key, entry, prefixResult);
    if (answer == 0 && record == gsAfterEqualKeys)
      answer = 1;
    else if (answer == 0 && record != gsNoRecord && FFile->OrdersByRecord())
      answer = record > entry.RecordNo ? 1 : record < entry.RecordNo ? -1 : 0;
    if (answer <= 0 || node.Position == node.Count() - 1) {
      if (!node.IsLeaf()) {
        answer = Search(LoadChild(node, entry.Link), record, key, prefixResult);
      } else if (answer == 0 && record != gsNoRecord) {
        if (FFile->OrdersByRecord())
          answer = record > entry.Link ? 1 : record < entry.Link ? -1 : 0;
        else if (record != entry.Link)
          answer = 1;
      }
    }
    if (answer > 0) ++node.Position;
  }
  return answer;
}

int GSobjIndexTag::SearchPages(int32_t page, const TgsVariant& key, int prefixResult, int depth,
                               const GSobjIndexKeyData* parent, bool rightmost) {
  if (depth >= gsMaxIndexDepth) FFile->RaiseCorrupted();
  if (FRawLevels.size() <= size_t(depth)) FRawLevels.push_back(std::make_unique<TRawLevel>());
  TRawLevel& level = *FRawLevels[size_t(depth)];
  TRawNode& node = level.Node;
  node.Below = depth > 0;
  node.Parent = parent;
  node.Rightmost = rightmost;
  node.Own = -1;
  node.Sequential = false;
  ReadRawNode(page, node);
  if (node.Own < 0) node.Own = node.Count;
  // Search's steps for a search without a record. A kept page found in order once is halved
  // as Search halves a node; other pages are looked at entry by entry. An entry lent from the
  // parent is not the page's and is always looked at.
  int low = 0, high = 0;
  if (node.Order && !node.Sequential) {
    if (*node.Order == 0) {
      const int8_t order = StoredOrder(node);
      *node.Order = order != 0 ? order : RawInOrder(node, level.Before, level.Entry) ? 1 : -1;
    }
    high = *node.Order < 0 ? 0 : node.Own < node.Count ? node.Own : node.Count - 1;
    if (high > 0) low = HalveEntries(node, high, key, prefixResult, level.Entry);
  }
  if (!node.Interior) {
    const int answer = SearchLeaf(node, low, key, prefixResult, level.Entry);
    if (answer == 0) FCurrentKey.AssignKey(level.Entry);
    return answer;
  }
  int answer = 1;
  for (int i = low; answer > 0 && i < node.Count; ++i) {
    // Key follows no entry of a page in order from the one the halving stopped at up to its
    // high end: the search descends by such an entry without comparing it again.
    int32_t link = 0;
    if (i < high) {
      link = DescendLink(node, i, level.Entry);
      answer = 0;
    } else {
      answer = CompareEntry(node, i, key, prefixResult, level.Entry);
      link = level.Entry.Link;
    }
    const bool last = i == node.Count - 1;
    if (answer > 0 && !last) continue;
    answer = SearchPages(link, key, prefixResult, depth + 1, &level.Entry, rightmost && last);
  }
  return answer;
}

int GSobjIndexTag::SearchLeaf(TRawNode& node, int from, const TgsVariant& key, int prefixResult,
                              GSobjIndexKeyData& entry) {
  int answer = 1;
  for (int i = from; answer > 0 && i < node.Count; ++i)
    answer = CompareEntry(node, i, key, prefixResult, entry);
  return answer;
}

int GSobjIndexTag::CompareEntry(TRawNode& node, int index, const TgsVariant& key, int prefixResult,
                                GSobjIndexKeyData& entry) {
  RawEntry(node, index, entry);
  return CompareKeys(key, entry, prefixResult);
}

int GSobjIndexTag::CompareAt(TRawNode& node, int index, const TgsVariant& key, int prefixResult,
                             GSobjIndexKeyData& scratch) {
  RawEntry(node, index, scratch);
  return CompareKeys(key, scratch, prefixResult);
}

int GSobjIndexTag::HalveEntries(TRawNode& node, int high, const TgsVariant& key, int prefixResult,
                                GSobjIndexKeyData& scratch) {
  return Halve(high,
               [&](int index) { return CompareAt(node, index, key, prefixResult, scratch) > 0; });
}

bool GSobjIndexTag::RawInOrder(TRawNode& node, GSobjIndexKeyData& before,
                               GSobjIndexKeyData& entry) {
  GSobjIndexKeyData* keys[2] = {&before, &entry};
  for (int i = 0; i < node.Own; ++i) {
    const GSobjIndexKeyData& previous = *keys[(i + 1) & 1];
    GSobjIndexKeyData& current = *keys[i & 1];
    RawEntry(node, i, current);
    if (i == 0) continue;
    const int answer = CompareKeys(previous, current, -1);
    if (answer > 0 ||
        (answer == 0 && FFile->OrdersByRecord() && previous.RecordNo > current.RecordNo))
      return false;
  }
  return true;
}

void GSobjIndexTag::PlacePath() {
  FPathPending = false;
  const GSobjIndexKeyData key(FCurrentKey);
  Reset(2);
  if (PlaceOnRecordKey(key, key.Link)) return;
  // Another process changed the file since the search: back to the table's record, as after a
  // write.
  Reset(1);
}

bool GSobjIndexTag::PlaceOnRecordKey(const TgsVariant& key, int32_t record) {
  if (Search(*FRoot, record, key, -1) == 0) {
    CurrentWithEnds();
    return true;
  }
  if (!FFile->OrdersByRecord()) return false;
  // Other programs keep equal keys in the order they were added, which edits leave apart from
  // record order: the search by record can go down the wrong branch. The record's key is then
  // looked for among all keys equal to it, in stored order.
  if (Search(*FRoot, gsNoRecord, key, -1) != 0) return false;
  CurrentWithEnds();
  while (FCurrentKey.Link != record)
    if (!GoNext(*FRoot) || CompareKeys(key, FCurrentKey, -1) != 0) return false;
  return true;
}

void GSobjIndexTag::ReadNode(int32_t page, GSobjIndexKey& node) {
  TRawNode raw;
  raw.Below = node.Parent != nullptr;
  ReadRawNode(page, raw);
  FillNode(raw, node);
}

void GSobjIndexTag::FillNode(TRawNode& raw, GSobjIndexKey& node) {
  node.Kind = raw.Interior ? gsNodeInterior : gsNodeLeaf;
  node.Left = raw.Left;
  node.Right = raw.Right;
  // Made in place: a page's keys are read on every walk into it. One more for an insertion.
  node.Reserve(size_t(raw.Count) + 1);
  for (int i = 0; i < raw.Count; ++i) RawEntry(raw, i, node.AddKey());
}

GSobjIndexKey& GSobjIndexTag::LoadChild(GSobjIndexKey& node, int32_t page) {
  if (node.Child && node.Child->Page == page) return *node.Child;
  FreeNode(std::move(node.Child));
  if (node.Depth + 1 >= gsMaxIndexDepth) FFile->RaiseCorrupted();
  node.Child = TakeNode(page, &node);
  return *node.Child;
}

std::unique_ptr<GSobjIndexKey>& GSobjIndexTag::KeptSlot(int32_t page) {
  // The high bits of a multiplicative hash: pages of some formats are byte addresses.
  if (FKeptNodes.empty()) {
    FKeptNodesBits = FFile->KeepsManyNodes() ? kManyKeptNodesBits : kFewKeptNodesBits;
    FKeptNodes.resize(size_t(1) << FKeptNodesBits);
  }
  return FKeptNodes[size_t((uint32_t(page) * 2654435761u) >> (32 - FKeptNodesBits))];
}

std::unique_ptr<GSobjIndexKey> GSobjIndexTag::TakeNode(int32_t page, GSobjIndexKey* parent) {
  if (FFile->ReusesNodes()) {
    auto& slot = KeptSlot(page);
    if (slot && slot->Page == page && slot->Generation == FFile->NodeGeneration()) {
      std::unique_ptr<GSobjIndexKey> node = std::move(slot);
      node->Parent = parent;
      node->Depth = parent ? parent->Depth + 1 : 0;
      node->Position = -1;
      if (KeptNodeFits(*node)) return node;
    }
  }
  auto node = std::make_unique<GSobjIndexKey>(this, page, parent);
  node->Generation = FFile->NodeGeneration();
  ReadNode(page, *node);
  node->Sorted = InOrder(*node);
  return node;
}

bool GSobjIndexTag::InOrder(const GSobjIndexKey& node) const {
  for (int i = 1; i < node.Count(); ++i) {
    const GSobjIndexKeyData& before = *node.Key(i - 1);
    const GSobjIndexKeyData& entry = *node.Key(i);
    const int answer = CompareKeys(before, entry, -1);
    if (answer > 0 || (answer == 0 && FFile->OrdersByRecord() && before.RecordNo > entry.RecordNo))
      return false;
  }
  return true;
}

void GSobjIndexTag::ForgetKeptNode(int32_t page) {
  auto& slot = KeptSlot(page);
  if (slot && slot->Page == page) slot.reset();
}

void GSobjIndexTag::KeepNode(std::unique_ptr<GSobjIndexKey> node) {
  const uint64_t generation = FFile->NodeGeneration();
  if (node->Changed || node->OwnsParent || node->Generation != generation) return;
  auto& slot = KeptSlot(node->Page);
  if (slot && slot->Generation == generation && slot->Depth < node->Depth) return;
  node->Parent = nullptr;
  slot = std::move(node);
}

void GSobjIndexTag::FreeNode(std::unique_ptr<GSobjIndexKey> node) {
  if (!node) return;
  FreeNode(std::move(node->Child));
  if (node->Changed) {
    WriteNode(*node);
    node->Changed = false;
  }
  if (node->OwnsParent) {
    node->OwnsParent = false;
    FreeNode(std::unique_ptr<GSobjIndexKey>(node->Parent));
  }
  KeepNode(std::move(node));
}

void GSobjIndexTag::CopyCurrent(const GSobjIndexKey& leaf) {
  FCurrentKey.AssignKey(*leaf.Key(leaf.Position));
}

bool GSobjIndexTag::GoFirst(GSobjIndexKey& node) {
  node.Position = 0;
  if (node.Count() == 0) return false;
  if (node.IsLeaf()) {
    CopyCurrent(node);
    return true;
  }
  return GoFirst(LoadChild(node, node.Key(0)->Link));
}

bool GSobjIndexTag::GoLast(GSobjIndexKey& node) {
  node.Position = node.Count() - 1;
  if (node.Count() == 0) return false;
  if (node.IsLeaf()) {
    CopyCurrent(node);
    return true;
  }
  return GoLast(LoadChild(node, node.LastKey()->Link));
}

bool GSobjIndexTag::GoCurrent(GSobjIndexKey& node) {
  if (node.Position < 0 || node.Position >= node.Count()) return false;
  if (node.IsLeaf()) {
    CopyCurrent(node);
    return true;
  }
  return GoCurrent(LoadChild(node, node.Key(node.Position)->Link));
}

bool GSobjIndexTag::GoNext(GSobjIndexKey& node) {
  if (node.IsLeaf()) {
    if (++node.Position >= node.Count()) {
      node.Position = node.Count();
      return false;
    }
    CopyCurrent(node);
    return true;
  }
  if (node.Position < 0) node.Position = 0;
  while (node.Position < node.Count()) {
    GSobjIndexKey& child = LoadChild(node, node.Key(node.Position)->Link);
    if (!child.IsLeaf() && child.Position < 0) child.Position = 0;
    if (GoNext(child)) return true;
    ++node.Position;
  }
  node.Position = node.Count() - 1;
  return false;
}

bool GSobjIndexTag::GoPrior(GSobjIndexKey& node) {
  if (node.IsLeaf()) {
    if (--node.Position < 0 || node.Count() == 0) {
      node.Position = -1;
      return false;
    }
    if (node.Position >= node.Count()) node.Position = node.Count() - 1;
    CopyCurrent(node);
    return true;
  }
  if (node.Position >= node.Count()) node.Position = node.Count() - 1;
  while (node.Position >= 0) {
    GSobjIndexKey& child = LoadChild(node, node.Key(node.Position)->Link);
    if (child.Position < 0) child.Position = child.IsLeaf() ? child.Count() : child.Count() - 1;
    if (GoPrior(child)) return true;
    --node.Position;
  }
  node.Position = 0;
  return false;
}

int GSobjIndexTag::CurrentWithEnds() {
  bool atFirst = true, atLast = true;
  for (GSobjIndexKey* node = FRoot.get(); node;) {
    if (node->Position < 0 || node->Position >= node->Count()) return 0;
    atFirst = atFirst && node->Position == 0;
    atLast = atLast && node->Position == node->Count() - 1;
    if (node->IsLeaf()) {
      CopyCurrent(*node);
      return (atFirst ? 1 : 0) | (atLast ? 2 : 0);
    }
    node = &LoadChild(*node, node->Key(node->Position)->Link);
  }
  return 0;
}

int32_t GSobjIndexTag::Move(int code) {
  if (FPathPending) PlacePath();
  const int32_t from = FCurrentKey.Link;
  FCurrentKey.Link = 0;
  FStep.Direction = 0;
  if (!FRoot) return 0;
  if (FReversedView) {
    if (code == gsFirstRecord || code == gsLastRecord)
      code = code == gsFirstRecord ? gsLastRecord : gsFirstRecord;
    else if (code == gsNextRecord || code == gsPriorRecord)
      code = code == gsNextRecord ? gsPriorRecord : gsNextRecord;
  }
  FBOF = FEOF = false;
  switch (code) {
    case gsCurrentRecord:
      FEOF = FBOF = !GoCurrent(*FRoot);
      MarkRangeEnds();
      break;
    case gsFirstRecord:
      Reset(2);
      if (FLower.Kind() != gsvNone && !FUpdating) {
        if (Search(*FRoot, gsNoRecord, FLower, 0) == 1)
          FEOF = true;
        else
          CurrentWithEnds();
      } else {
        FBOF = !GoFirst(*FRoot);
      }
      MarkRangeEnds();
      if (FEOF) FBOF = true;
      FEOF = FBOF;
      break;
    case gsLastRecord:
      Reset(2);
      if (FUpper.Kind() != gsvNone && !FUpdating) {
        if (Search(*FRoot, gsAfterEqualKeys, FUpper, FUpperPrefix) == -1)
          FBOF = !GoPrior(*FRoot);
        else
          FEOF = !GoLast(*FRoot);
      } else {
        FEOF = !GoLast(*FRoot);
      }
      MarkRangeEnds();
      if (FBOF) FEOF = true;
      FBOF = FEOF;
      break;
    // A step that crosses the bound behind it met keys out of order (a damaged file) or a range
    // upside down: the walk ends in its own direction, since a walker resuming from the record
    // would otherwise meet the same keys again and again.
    case gsPriorRecord:
      CountStep(-1);
      BeginStep(from, -1);
      FBOF = !GoPrior(*FRoot);
      MarkRangeEnds();
      if (FEOF) std::swap(FBOF, FEOF);
      break;
    case gsNextRecord:
      CountStep(1);
      BeginStep(from, 1);
      FEOF = !GoNext(*FRoot);
      MarkRangeEnds();
      if (FBOF) std::swap(FBOF, FEOF);
      break;
    default:
      return 0;
  }
  if (FBOF || FEOF) {
    FCurrentKey.Link = 0;
    FStep.Direction = 0;
    if (FReversedView) std::swap(FBOF, FEOF);
  } else if (FCurrentKey.Link < 1) {
    // A key without a record: the table could not follow, and a walker returning to the
    // record it stayed on would step onto this key again and again.
    FFile->RaiseCorrupted();
  } else if (FStep.Direction != 0) {
    FStep.To.AssignKey(FCurrentKey);
  }
  return FCurrentKey.Link;
}

void GSobjIndexTag::BeginStep(int32_t from, int direction) {
  if (from < 1) return;
  FStep.From.AssignKey(FCurrentKey);
  FStep.From.Link = from;
  FStep.Direction = direction;
}

bool GSobjIndexTag::ResumesStep(const TWalkStep& step) {
  if (step.Direction == 0 || FCurrentKey.Link != step.To.Link ||
      CompareKeys(FCurrentKey, step.To, -1) != 0)
    return false;
  // Placed where the step landed, the walk must stand past where the step started. Equal keys
  // of a format that keeps them in insertion order cannot be told apart by their records; the
  // walk's step count, which goes on, bounds them.
  int order = CompareKeys(FCurrentKey, step.From, -1);
  if (order == 0 && FFile->OrdersByRecord())
    order = FCurrentKey.Link > step.From.Link ? 1 : FCurrentKey.Link < step.From.Link ? -1 : 0;
  if (order * step.Direction < 0 || (order == 0 && FCurrentKey.Link == step.From.Link))
    FFile->RaiseCorrupted();
  return true;
}

void GSobjIndexTag::MarkRangeEnds() {
  if (!HasRange() || FBOF || FEOF || FUpdating) return;
  if (FUpper.Kind() != gsvNone && CompareKeys(FUpper, FCurrentKey, FUpperPrefix) == -1) {
    FEOF = true;
    return;
  }
  if (FLower.Kind() != gsvNone && CompareKeys(FLower, FCurrentKey, 0) == 1) FBOF = true;
}

bool GSobjIndexTag::SetRange(const TgsVariant* lower, bool lowerInclusive, const TgsVariant* upper,
                             bool upperInclusive, bool partialUpper) {
  TgsVariant newLower, newUpper;
  auto normalize = [this](const TgsVariant* bound, TgsVariant& into) {
    if (!bound || bound->Kind() == gsvNone) return;
    into.Assign(*bound);
    TgsVariant trimmed;
    trimmed.Assign(*bound);
    if (trimmed.Kind() == gsvCharacter) trimmed.TrimRight();
    NormalizeKey(into, trimmed.Kind() != gsvCharacter || trimmed.Length() > 0);
  };
  normalize(lower, newLower);
  normalize(upper, newUpper);
  const int upperPrefix = partialUpper ? 0 : -1;
  auto same = [](const TgsVariant& a, const TgsVariant& b) {
    if (a.Kind() == gsvNone || b.Kind() == gsvNone) return a.Kind() == b.Kind();
    int position = 0;
    return a.Compare(&b, position, nullptr, -1) == 0;
  };
  if (same(newLower, FLower) && same(newUpper, FUpper) && upperPrefix == FUpperPrefix &&
      lowerInclusive == FLowerInclusive && upperInclusive == FUpperInclusive)
    return false;
  FLower.Clear();
  FUpper.Clear();
  FUpperPrefix = upperPrefix;
  FLowerInclusive = lowerInclusive;
  FUpperInclusive = upperInclusive;
  if (newLower.Length() > 0 || newLower.Kind() != gsvCharacter) FLower.Assign(newLower);
  if (newUpper.Length() > 0 || newUpper.Kind() != gsvCharacter) FUpper.Assign(newUpper);
  Move(gsFirstRecord);
  return true;
}

int GSobjIndexTag::CheckRange() {
  if (!HasRange() || FUpdating) return 0;
  if (FBOF) return -1;
  if (FEOF) return 1;
  int r = FUpper.Kind() != gsvNone ? CompareKeys(FUpper, FCurrentKey, FUpperPrefix) : 0;
  if (FUpperInclusive && r == 0) r = 1;
  if (r <= 0) return r;
  int c = FLower.Kind() != gsvNone ? CompareKeys(FLower, FCurrentKey, 0) : -1;
  if (FLowerInclusive && c == 0) c = -1;
  return c + 1;
}

int32_t GSobjIndexTag::Seek(const TgsVariant& key, int32_t record) {
  if (Table()) FFile->SetExactMatch(Table()->Exact());
  FCurrentKey.Link = 0;
  const TgsKeptNodesUse keptNodesUse(*FFile);
  GSobjIndexKeyData& wanted = FSought;
  wanted.Assign(key);
  int prefix = FFile->ExactMatch() || FUpdating ? -1 : 0;
  // A text is a prefix compared byte for byte, its trailing blanks too: "Ana " finds "Ana" and
  // "Ana Lima" but "Eva " not "Eva Lima", and a text of blanks the keys that begin with one. The
  // text of a date or a number loses its blanks. An empty text is a prefix of every key: the
  // first key answers it.
  const bool text = wanted.Kind() == gsvCharacter;
  if (text && FKeyType != 'C') wanted.TrimRight();
  if (text && wanted.Length() == 0 && prefix == 0 && record == gsNoRecord)
    return Move(gsFirstRecord);
  if (text && FKeyType == 'N') ReadSoughtNumber(wanted);
  NormalizeKey(wanted, FKeyType != 'C');
  FBOF = FEOF = false;
  if (FReversedView && record == gsNoRecord) return SeekReversed(wanted, prefix);
  if (record == gsNoRecord && !HasRange() && !FUpdating) {
    // A key found needs no path until a walk goes on from it; one not found takes the search
    // below, which leaves the path where a walk or a near seek expects it.
    FStep = TWalkStep();
    FWalkSteps = 0;
    ReleaseNodes();
    if (SearchPages(KeptRootPage(), wanted, prefix, 0, nullptr, true) == 0) {
      FPathPending = true;
      return FCurrentKey.Link;
    }
    FCurrentKey.Link = 0;
  }
  // A fresh root only: the search below places the whole path itself.
  Reset(2);
  if (!FRoot) return 0;
  const int r = Search(*FRoot, record, wanted, prefix);
  if (r == 1) {
    FEOF = true;
    return 0;
  }
  CurrentWithEnds();
  if (r == 0 && CheckRange() == 0) return FCurrentKey.Link;
  if (r == 0 || CheckRange() == -1) FEOF = true;
  FCurrentKey.Link = 0;
  return 0;
}

int32_t GSobjIndexTag::SeekReversed(const TgsVariant& wanted, int prefix) {
  // The view runs against the stored order: the first key of the view that matches is the
  // last one stored, and a walk on from it while the keys match meets every record under it.
  // Without one the path stays on the next key of the view: the one stored before the place
  // of the key.
  Reset(2);
  if (!FRoot) return 0;
  const bool before =
      Search(*FRoot, gsAfterEqualKeys, wanted, prefix) == -1 ? GoPrior(*FRoot) : GoLast(*FRoot);
  if (!before) {
    FEOF = true;
    FCurrentKey.Link = 0;
    return 0;
  }
  CurrentWithEnds();
  const bool matches = CompareKeys(wanted, FCurrentKey, prefix) == 0;
  if (matches && CheckRange() == 0) return FCurrentKey.Link;
  if (matches || CheckRange() != 0) FEOF = true;
  FCurrentKey.Link = 0;
  return 0;
}

int32_t GSobjIndexTag::KeptRootPage() {
  // A header this tag changed and has not written yet holds a root of its own.
  if (!FFile->ReusesNodes() || HeaderChanged()) return ReadRootPage();
  if (FKeptRootGeneration != FFile->NodeGeneration()) {
    FKeptRoot = ReadRootPage();
    FKeptRootGeneration = FFile->NodeGeneration();
  }
  return FKeptRoot;
}

// A number sought as text is read with a "." whatever the platform's number settings, and a
// text that is no number is an error rather than the key of 0.
void GSobjIndexTag::ReadSoughtNumber(TgsVariant& key) const {
  const std::string text = Trim(key.AsString());
  double value = 0;
  if (!DBFTextToNumber(text, value))
    throw ETirvaneError(gsmInvalidNumeric, {KeyExpressionText() + " (" + text + ")"});
  key.SetFloat(value);
}

int32_t GSobjIndexTag::SeekInTag(const TgsVariant& key) {
  std::unique_ptr<GSobjIndexKey> savedRoot = std::move(FRoot);
  GSobjIndexKeyData savedKey(FCurrentKey);
  const bool savedPending = std::exchange(FPathPending, false);
  int32_t found = 0;
  try {
    found = Seek(key);
    ReleaseNodes();
  } catch (...) {
    FRoot = std::move(savedRoot);
    FCurrentKey = savedKey;
    FPathPending = savedPending;
    throw;
  }
  FRoot = std::move(savedRoot);
  FCurrentKey = savedKey;
  FPathPending = savedPending;
  return found;
}

void GSobjIndexTag::CountStep(int direction) {
  FWalkSteps += direction;
  if (FWalkSteps <= FWalkLimit && -FWalkSteps <= FWalkLimit) return;
  // No tree in a file of this size holds more keys than this; a walk that passes more without
  // a new start revisits pages that several parents share, which could go on almost forever.
  const int64_t pages = FFile->Disk() ? FFile->Disk()->FileSize() / kSmallestPage + 1 : 1;
  FWalkLimit = pages * std::max(FMaxKeys, 1);
  if (FWalkSteps > FWalkLimit || -FWalkSteps > FWalkLimit) FFile->RaiseCorrupted();
}

void GSobjIndexTag::Reset(int mode) {
  const TWalkStep step = std::exchange(FStep, TWalkStep());
  const int64_t walked = std::exchange(FWalkSteps, 0);
  ReleaseNodes();
  FRoot = TakeNode(KeptRootPage(), nullptr);
  if (mode == 2) return;
  GSO_dBHandler* table = Table();
  if (mode == 1 && FKeyHandler && table && table->RecordNumber() >= 1 &&
      table->RecordNumber() <= table->RecordCount() && FRoot->Count() > 0) {
    GSobjIndexKeyData key;
    bool ok = false;
    EvaluateKey(key, ok);
    NormalizeKey(key, true);
    if (PlaceOnRecordKey(key, table->RecordNumber())) {
      FSyncMisses = 0;
      // Back on the key the last step landed on: the same walk goes on, still counted.
      if (ResumesStep(step)) FWalkSteps = walked;
      if (Move(gsCurrentRecord) == 0) Move(gsFirstRecord);
      return;
    }
    // A record the tag should hold but does not find: a damaged file whose keys differ from
    // the table's. A walk by the tag would restart from the first key for ever.
    if (!FHasFor || EvaluateFor()) CountSyncMiss();
  }
  Move(gsFirstRecord);
}

void GSobjIndexTag::CountSyncMiss() {
  const int64_t pages = FFile->Disk() ? FFile->Disk()->FileSize() / kSmallestPage + 1 : 1;
  if (++FSyncMisses > pages * std::max(FMaxKeys, 1)) FFile->RaiseCorrupted();
}

int32_t GSobjIndexTag::SyncToRecord(int32_t record) {
  if (FCurrentKey.Link != record) Reset(1);
  return FCurrentKey.Link;
}

void GSobjIndexTag::ReleaseNodes() {
  FPathPending = false;
  FreeNode(std::move(FRoot));
  if (FHeaderChanged) WriteTagHeader();
  FCurrentKey.Link = 0;
}

bool GSobjIndexTag::AddKey(const GSobjIndexKeyData& key) {
  if (!FUpdating) Reset(0);
  if (!FRoot) return false;
  GSobjIndexKeyData added(key);
  NormalizeKey(added, true);
  FBOF = FEOF = false;
  int32_t tieBreak = FFile->OrdersByRecord() ? added.Link
                     : FDescendingStored     ? 0
                                             : gsAfterEqualKeys;
  if (FUnique) {
    if (Search(*FRoot, gsNoRecord, added, -1) == 0) return false;
    tieBreak = added.Link;
  }
  if (Search(*FRoot, tieBreak, added, -1) <= 0) {
    InsertAt(*FRoot, added, false);
    if (!FUpdating) Reset(0);
    Search(*FRoot, tieBreak, added, -1);
    if (tieBreak == gsAfterEqualKeys) GoPrior(*FRoot);
    const int ends = CurrentWithEnds();
    FBOF = ends & 1;
    FEOF = ends & 2;
  } else {
    // Above every key: insert behind the physically last one, whatever the range says.
    GoLast(*FRoot);
    InsertAt(*FRoot, added, true);
    if (!FUpdating) Reset(0);
    GoLast(*FRoot);
    FEOF = true;
  }
  if (FReversedView) std::swap(FBOF, FEOF);
  return true;
}

void GSobjIndexTag::InsertAt(GSobjIndexKey& node, const GSobjIndexKeyData& key, bool after) {
  if (node.Child) {
    InsertAt(*node.Child, key, after);
    return;
  }
  if (after) ++node.Position;
  if (node.Position < 0) node.Position = 0;
  if (node.Position > node.Count()) node.Position = node.Count();
  if (node.Parent && node.Position == node.Count()) {
    GSobjIndexKeyData separator(key);
    separator.Link = node.Page;
    ReplaceInParent(node, separator);
  }
  node.InsertKey(node.Position, key);
  node.Changed = true;
}

void GSobjIndexTag::ReplaceInParent(GSobjIndexKey& node, const GSobjIndexKeyData& separator) {
  GSobjIndexKey& parent = *node.Parent;
  int at = parent.FindLink(node.Page);
  if (at < 0) {
    at = parent.Count();
    parent.InsertKey(at, separator);
  } else {
    parent.Key(at)->AssignKey(separator);
  }
  parent.Changed = true;
  // The parent's own separator follows when the replaced entry is its last.
  if (parent.Parent && at == parent.Count() - 1) {
    GSobjIndexKeyData upper(separator);
    upper.Link = parent.Page;
    ReplaceInParent(parent, upper);
  }
}

void GSobjIndexTag::DeleteCurrent(GSobjIndexKey& node) {
  GSobjIndexKey* leaf = &node;
  while (leaf->Child) leaf = leaf->Child.get();
  RemoveEntry(*leaf);
  const std::vector<GSobjIndexKeyData> homeless = std::exchange(FKeysToAppend, {});
  if (MergeUnderfilled()) {
    ReleaseNodes();
    FRoot = TakeNode(KeptRootPage(), nullptr);
  }
  // Into the tree the merges left, whole again: the insertion splits a full leaf and enters
  // the separators above it as for any key.
  for (const GSobjIndexKeyData& key : homeless) {
    GoLast(*FRoot);
    InsertAt(*FRoot, key, true);
  }
}

bool GSobjIndexTag::MergeUnderfilled() {
  std::vector<GSobjIndexKey*> path;
  for (GSobjIndexKey* node = FRoot.get(); node; node = node->Child.get()) path.push_back(node);
  bool merged = false;
  for (size_t depth = path.size(); depth-- > 1;) {
    GSobjIndexKey& node = *path[depth];
    if (node.Count() == 0 || !Underfilled(node)) continue;
    // What lies below goes to disk first: its pages stay, under the neighbour.
    FreeNode(std::move(node.Child));
    if (!MergeIntoNeighbour(node)) continue;
    merged = true;
    node.Changed = false;
    node.Parent->Child.reset();
  }
  GSobjIndexKey& root = *FRoot;
  if (root.IsLeaf() || root.Count() != 1 || !Underfilled(root)) return merged;
  // A root left with one child takes that child's entries; the root page stays where the
  // header says.
  GSobjIndexKey& child = LoadChild(root, root.Key(0)->Link);
  FreeNode(std::move(child.Child));
  std::unique_ptr<GSobjIndexKey> only = std::move(root.Child);
  root.Clear();
  for (int i = 0; i < only->Count(); ++i) root.InsertKey(i, *only->Key(i));
  root.Kind = only->Kind;
  root.Position = -1;
  root.Changed = true;
  only->Changed = false;
  return true;
}

bool GSobjIndexTag::MergeIntoNeighbour(GSobjIndexKey& node) {
  GSobjIndexKey& parent = *node.Parent;
  const int at = parent.FindLink(node.Page);
  if (at < 0 || parent.Count() < 2) return false;
  const bool intoRight = at + 1 < parent.Count();
  std::unique_ptr<GSobjIndexKey> neighbour =
      TakeNode(parent.Key(intoRight ? at + 1 : at - 1)->Link, &parent);
  if (neighbour->Kind != node.Kind) FFile->RaiseCorrupted();
  if (intoRight) {
    for (int i = node.Count(); i-- > 0;) neighbour->InsertKey(0, *node.Key(i));
    parent.DeleteKey(at);
  } else {
    for (int i = 0; i < node.Count(); ++i) neighbour->InsertKey(neighbour->Count(), *node.Key(i));
    // The neighbour's separator becomes node's: the last key now under it.
    parent.Key(at)->Link = neighbour->Page;
    parent.DeleteKey(at - 1);
  }
  parent.Changed = true;
  neighbour->Changed = true;
  // Written now, split by the format when the keys do not fit one page.
  FreeNode(std::move(neighbour));
  return true;
}

void GSobjIndexTag::RemoveEntry(GSobjIndexKey& node) {
  node.Changed = true;
  const int at = node.Position;
  if (at < 0 || at >= node.Count()) return;
  const bool wasLast = at == node.Count() - 1;
  node.DeleteKey(at);
  node.Position = std::min(at, node.Count());
  if (wasLast && node.Parent) {
    if (node.Count() == 0) {
      GSobjIndexKey& parent = *node.Parent;
      parent.Position = parent.FindLink(node.Page);
      LinkPast(node);
      RemoveEntry(parent);
    } else {
      GSobjIndexKeyData separator(*node.LastKey());
      separator.Link = node.Page;
      ReplaceInParent(node, separator);
    }
  }
  // A root that lost its last child starts again as an empty leaf, so that the next key goes
  // into a leaf and not into an interior node without children.
  if (!node.Parent && node.Count() == 0) {
    node.Kind = gsNodeLeaf;
    node.Child.reset();
  }
}

void GSobjIndexTag::InsertSplitSeparator(GSobjIndexKey& node, const GSobjIndexKeyData& separator) {
  if (!node.Parent) NewRoot(node);
  GSobjIndexKey& parent = *node.Parent;
  const int at = parent.FindLink(node.Page);
  if (at < 0) FFile->RaiseCorrupted();
  parent.InsertKey(at, separator);
  if (parent.Position >= at) ++parent.Position;
  parent.Changed = true;
}

void GSobjIndexTag::SplitOffLeft(
    GSobjIndexKey& node, int left,
    const std::function<void(int32_t, const GSobjIndexKey&, int, int)>& write) {
  const int32_t page = FFile->AllocatePage();
  write(page, node, 0, left);
  GSobjIndexKeyData separator(*node.Key(left - 1));
  separator.Link = page;
  for (int i = 0; i < left; ++i) node.DeleteKey(0);
  node.Position -= left;
  InsertSplitSeparator(node, separator);
}

void GSobjIndexTag::NewRoot(GSobjIndexKey& node) {
  auto* root = new GSobjIndexKey(this, node.Page, nullptr);
  root->Kind = gsNodeNewRoot;
  node.Page = FFile->AllocatePage();
  GSobjIndexKeyData entry;
  if (node.Count() > 0) entry.AssignKey(*node.LastKey());
  entry.Link = node.Page;
  root->InsertKey(0, entry);
  root->Position = 0;
  root->Changed = true;
  node.Parent = root;
  node.OwnsParent = true;
  MarkHeaderChanged();
}

void GSobjIndexTag::AddTableKeys(TgsSort& sort, bool trim) {
  GSO_dBHandler& table = *Table();
  const int count = table.RecordCount();
  FInvertRecords = FDescendingStored && count <= 0xFFFFFF;
  const int was = table.RecordNumber();
  const bool cached = table.CacheOn();
  table.SetCache(true);
  table.StatusReport(-1, 1, count);
  TgsVariant key;
  if (FKeyField > 0 && !FHasFor) {
    // The key is the field's bytes: no record to move to and no expression to evaluate.
    std::vector<char> bytes(size_t(table.RecordLength()));
    for (int record = 1; record <= count; ++record) {
      table.ReadRecordInto(record, bytes.data());
      RecordKey(bytes.data(), key, trim);
      sort.AddKey(key, TableRecord(record));
      table.StatusReport(1, record, 0);
    }
  } else {
    bool ok = false;
    for (int record = 1; record <= count; ++record) {
      table.GSO_dBaseFld::GoToRecord(record);
      if (!FHasFor || EvaluateFor()) {
        EvaluateKey(key, ok);
        NormalizeKey(key, trim);
        sort.AddKey(key, TableRecord(record));
      }
      table.StatusReport(1, record, 0);
    }
  }
  table.SetCache(cached);
  table.StatusReport(0, 0, 0);
  if (was >= 1 && was <= count) table.GSO_dBaseFld::GoToRecord(was);
}

bool GSobjIndexTag::UpdateForRecord(int32_t record, bool append) {
  FKeyChanged = false;
  GSO_dBHandler* table = Table();
  if (!table || !(FHasFor || table->RecordChanged())) return false;
  struct TUpdating {
    bool& Flag;
    ~TUpdating() { Flag = false; }
  } updating{FUpdating};
  FUpdating = true;
  // The pages read to take the old key out and to put the new one in are kept, and written
  // into as they change.
  const TgsKeptNodesUse keptNodesUse(*FFile);
  const bool forPasses = FHasFor ? EvaluateFor() : true;
  GSobjIndexKeyData newKey;
  bool ok = false;
  const bool hadPath = FRoot != nullptr;
  // Appends one after the other under one lock go on from the path the last one left, read
  // again only when another process could have changed the file since.
  const uint64_t span = FFile->HeldSpan();
  bool add = false;
  if (append) {
    EvaluateKey(newKey, ok);
    if (forPasses) {
      if (!FRoot || span == 0 || span != FPathSpan) Reset(2);
      add = true;
    }
  } else {
    GSobjIndexKeyData oldKey, normalOld, normalNew;
    if (FKeyField > 0) {
      // A key that is one field is read where it stands in the record as it was and as it is.
      RecordKey(table->SavedRecord(), normalOld, true);
      RecordKey(table->RecordBuffer(), normalNew, true);
    } else {
      EvaluateKey(newKey, ok);
      EvaluateOldKey(oldKey);
      normalOld.Assign(oldKey);
      normalNew.Assign(newKey);
      NormalizeKey(normalOld, true);
      NormalizeKey(normalNew, true);
    }
    int position = 0;
    const bool moved = normalNew.Compare(&normalOld, position, nullptr, -1) != 0;
    // No path to keep: the path a seek and an insertion would make is left as they would leave
    // it, released, and the pages are changed as they would change them.
    if (moved && !hadPath && !FHasFor && !FUnique && FFile->OrdersByRecord() &&
        ReplaceInLeaves(normalOld, normalNew, record)) {
      FStep = TWalkStep();
      FWalkSteps = 0;
      FPathSpan = 0;
      FKeyChanged = true;
      ReleaseNodes();
      return true;
    }
    if (FKeyField > 0) {
      EvaluateKey(newKey, ok);
      EvaluateOldKey(oldKey);
    }
    oldKey.Link = oldKey.RecordNo = record;
    const TWalkStep step = FStep;
    const int64_t walked = FWalkSteps;
    const bool found = Seek(oldKey, record) != 0 ||
                       (FFile->OrdersByRecord() && FindAmongEqualKeys(oldKey, record));
    if (moved || (FHasFor && !forPasses)) {
      if (found) DeleteCurrent(*FRoot);
      FKeyChanged = true;
      add = forPasses;
    } else {
      add = forPasses && !found;
      // The path stays on the record found, where a walk by this tag goes on.
      if (found && ResumesStep(step)) FWalkSteps = walked;
    }
  }
  if (add) {
    newKey.Link = newKey.RecordNo = record;
    AddKey(newKey);
    FKeyChanged = true;
  }
  FPathSpan = 0;
  if (append && span != 0) {
    WriteChangedNodes();
    if (FRoot) FPathSpan = span;
  } else if (!hadPath) {
    ReleaseNodes();
  } else if (FFile->Disk() && FFile->Disk()->IsShared()) {
    WriteChangedNodes();
  }
  return FKeyChanged;
}

void GSobjIndexTag::EvaluateOldKey(TgsVariant& key) {
  GSO_dBHandler& table = *Table();
  if (FKeyField > 0) {
    // A key that is one field is read where it stands in the record as it was.
    table.FieldValueIn(FKeyField, table.SavedRecord(), key);
    CutToKeyLength(key);
    return;
  }
  const size_t length = size_t(table.RecordLength());
  std::string current(table.RecordBuffer(), length);
  std::memcpy(table.RecordBuffer(), table.SavedRecord(), length);
  bool ok = false;
  try {
    EvaluateKey(key, ok);
  } catch (...) {
    std::memcpy(table.RecordBuffer(), current.data(), length);
    throw;
  }
  std::memcpy(table.RecordBuffer(), current.data(), length);
}

void GSobjIndexTag::PrepareAppend(int32_t record) {
  if (!Table() || (FHasFor && !EvaluateFor())) return;
  GSobjIndexKeyData key;
  bool ok = false;
  EvaluateKey(key, ok);
  key.Link = key.RecordNo = record;
  NormalizeKey(key, true);
  const uint64_t span = FFile->HeldSpan();
  if (!FRoot || span == 0 || span != FPathSpan) Reset(2);
  FPathSpan = span;
  if (FRoot) Search(*FRoot, FFile->OrdersByRecord() ? record : gsAfterEqualKeys, key, -1);
}

bool GSobjIndexTag::FindAmongEqualKeys(const TgsVariant& key, int32_t record) {
  // A file written when equal keys were not kept in record order: the record is looked for
  // among every key equal to its own, in stored order from the first of them.
  if (Seek(key) == 0) return false;
  GSobjIndexKeyData normal;
  normal.Assign(key);
  NormalizeKey(normal, true);
  while (FCurrentKey.Link != record) {
    if (!(FReversedView ? GoPrior(*FRoot) : GoNext(*FRoot)) ||
        CompareKeys(normal, FCurrentKey, -1) != 0)
      return false;
  }
  return true;
}

void GSobjIndexTag::WriteChangedNodes() {
  std::vector<GSobjIndexKey*> path;
  for (GSobjIndexKey* node = FRoot.get(); node; node = node->Child.get()) path.push_back(node);
  // Deepest first: a split enters its separator into the parent, written after it.
  for (auto node = path.rbegin(); node != path.rend(); ++node) {
    if (!(*node)->Changed) continue;
    WriteNode(**node);
    (*node)->Changed = false;
  }
  // A root that split made a new root above the path's top: only a fresh path has it.
  if (FRoot && FRoot->OwnsParent) {
    ReleaseNodes();
    return;
  }
  if (FHeaderChanged) WriteTagHeader();
}

// ---- GSobjIndexFile ----

GSobjIndexFile::~GSobjIndexFile() {
  try {
    Close();
  } catch (const Exception&) {
    // Closing from a destructor: what could not be written stays as the file had it.
  }
}

void GSobjIndexFile::Close() {
  WriteHeld();
  for (int i = 0; i < TagCount(); ++i) TagAt(i)->ReleaseNodes();
  FTags.Clear();
  FDisk.reset();
  DropCachedPages();
}

void GSobjIndexFile::OpenDiskFile(std::string_view name, std::string_view defaultExtension,
                                  bool create) {
  std::string full = DefaultExtension(Trim(std::string(name)), defaultExtension);
  if (ExtractFilePath(full).empty() && FTable) full = ExtractFilePath(FTable->FileName()) + full;
  FFileName = ExtractFileName(full);
  const bool shared = FTable ? FTable->IsShared() : false;
  const bool readWrite = FTable ? FTable->IsReadWrite() : true;
  auto disk = std::make_unique<GSO_DiskFile>(full, shared, readWrite);
  if (create) {
    disk->CreateFile();
  } else {
    if (!disk->Exists()) return;
    disk->Open();
  }
  FDisk = std::move(disk);
}

void GSobjIndexFile::RenameFile(std::string_view newName) {
  if (!FDisk) return;
  for (int i = 0; i < TagCount(); ++i) TagAt(i)->ReleaseNodes();
  FDisk->Rename(ChangeFileExt(newName, ExtractFileExt(FDisk->FileName())));
  FFileName = ExtractFileName(FDisk->FileName());
}

void GSobjIndexFile::MarkProductionIndex() {
  if (!FDisk || FCorrupted || !FTable || FTable->HasProductionIndex()) return;
  if (SameText(ChangeFileExt(FDisk->FileName(), ExtractFileExt(FTable->FileName())),
               FTable->FileName()))
    FTable->SetProductionIndex();
}

void GSobjIndexFile::RaiseCorrupted() const { throw ETirvaneError(gsmIndexCorrupted, {FFileName}); }

GSobjIndexTag* GSobjIndexFile::TagAt(int index) const {
  if (index < 0 || index >= TagCount()) return nullptr;
  return static_cast<GSobjIndexTag*>(FTags.Items(size_t(index)));
}

GSobjIndexTag* GSobjIndexFile::FindTag(std::string_view name) const {
  for (int i = 0; i < TagCount(); ++i)
    if (SameText(TagAt(i)->TagName(), name)) return TagAt(i);
  return nullptr;
}

bool GSobjIndexFile::NameMatches(std::string_view path) const {
  return SameText(ExtractFileName(std::string(path)), FFileName);
}

bool GSobjIndexFile::ReadPage(int64_t address, void* buffer, size_t length) {
  if (!FDisk) return false;
  if (FHeldStart >= 0) WriteHeld();
  if (FReuseNodes) {
    int8_t* order = nullptr;
    if (const uint8_t* page = KeptBlockPage(address, length, order)) {
      std::memcpy(buffer, page, length);
      return true;
    }
    if (const uint8_t* page = CachedPage(address, length)) {
      std::memcpy(buffer, page + 1, length);
      return true;
    }
  }
  return ReadFromDisk(address, buffer, length);
}

bool GSobjIndexFile::ReadRawPage(int64_t address, size_t length, TRawNode& node) {
  node.Order = nullptr;
  if (FHeldStart >= 0) WriteHeld();
  if (FDisk && FReuseNodes) {
    if (const uint8_t* page = KeptBlockPage(address, length, node.Order)) {
      node.Data = page;
      return true;
    }
    if (uint8_t* page = CachedPage(address, length)) {
      PrefetchPage(page, length + 1);
      node.Data = page + 1;
      node.Order = reinterpret_cast<int8_t*>(page);
      return true;
    }
  }
  node.Bytes.resize(length);
  node.Data = node.Bytes.data();
  return ReadFromDisk(address, node.Bytes.data(), length);
}

void GSobjIndexFile::SetReuseNodes(bool reuse) {
  FReuseNodes = reuse;
  if (FDisk) FDisk->HoldBlocks(reuse);
}

const uint8_t* GSobjIndexFile::KeptBlockPage(int64_t address, size_t length, int8_t*& order) {
  if (address % kCachedStep != 0 || (FTable && !FTable->ReadKey().empty())) return nullptr;
  // The disk file clears the note whenever the page's block changes.
  const uint8_t* page = FDisk->CachedBytes(address, length, &order);
  if (page) PrefetchPage(page, length);
  return page;
}

size_t GSobjIndexFile::CachedSlotOf(uint32_t step) const {
  const size_t mask = FCachedSlots.size() - 1;
  size_t at = size_t((uint64_t(step) * 0x9E3779B97F4A7C15u) >> 32) & mask;
  while (FCachedSlots[at].At && FCachedSlots[at].Step != step) at = (at + 1) & mask;
  return at;
}

uint8_t* GSobjIndexFile::CachedPage(int64_t address, size_t length) {
  if (FCachedGeneration != FPagesGeneration) {
    DropCachedPages();
    FCachedGeneration = FPagesGeneration;
    FCachedSpan = HeldSpan();
  }
  if (address < 0 || address % kCachedStep != 0 || address / kCachedStep > int64_t(UINT32_MAX))
    return nullptr;
  const auto step = uint32_t(address / kCachedStep);
  if (!FCachedSlots.empty()) {
    const TCachedSlot& slot = FCachedSlots[CachedSlotOf(step)];
    // A kept page is never replaced: a search may still stand on it.
    if (slot.At) return slot.Length >= length ? slot.At : nullptr;
  }
  if (FCachedBytes + length > kMostCachedBytes || length + 1 > kCachedChunk) return nullptr;
  if (FCachedChunks.empty() || FChunkUsed + length + 1 > kCachedChunk) {
    // Not cleared: every page is read into it before it is used.
    FCachedChunks.push_back(std::make_unique_for_overwrite<uint8_t[]>(kCachedChunk));
    FChunkUsed = 0;
  }
  uint8_t* at = FCachedChunks.back().get() + FChunkUsed;
  if (!ReadFromDisk(address, at + 1, length)) return nullptr;
  at[0] = 0;
  FChunkUsed += length + 1;
  FCachedBytes += length;
  if ((FCachedCount + 1) * 2 > FCachedSlots.size()) {
    std::vector<TCachedSlot> slots = std::move(FCachedSlots);
    FCachedSlots.assign(std::max<size_t>(1024, slots.size() * 2), TCachedSlot());
    for (const TCachedSlot& slot : slots)
      if (slot.At) FCachedSlots[CachedSlotOf(slot.Step)] = slot;
  }
  FCachedSlots[CachedSlotOf(step)] = {step, uint32_t(length), at};
  ++FCachedCount;
  FLongestCached = std::max(FLongestCached, length);
  return at;
}

bool GSobjIndexFile::SameAsCached(int64_t address, const void* buffer, size_t length) const {
  if (FCachedSlots.empty() || address < 0 || address % kCachedStep != 0 ||
      address / kCachedStep > int64_t(UINT32_MAX))
    return false;
  const TCachedSlot& slot = FCachedSlots[CachedSlotOf(uint32_t(address / kCachedStep))];
  return slot.At && slot.Length == length && std::memcmp(slot.At + 1, buffer, length) == 0;
}

bool GSobjIndexFile::WriteCachedPage(int64_t address, const void* buffer, size_t length) {
  if (FCachedSlots.empty()) return true;
  if (address < 0 || address % kCachedStep != 0) return false;
  // Every kept page the write reaches: one it rewrites whole (a page, or a header's first bytes
  // read alone) is written into, one it rewrites in part would hold bytes of two writes.
  const int64_t end = address + int64_t(length);
  const int64_t first = std::max<int64_t>(0, address - int64_t(FLongestCached) + 1) / kCachedStep;
  for (int64_t step = first; step * kCachedStep < end && step <= int64_t(UINT32_MAX); ++step) {
    TCachedSlot& slot = FCachedSlots[CachedSlotOf(uint32_t(step))];
    const int64_t at = step * kCachedStep;
    if (!slot.At || at + int64_t(slot.Length) <= address) continue;
    if (at < address || at + int64_t(slot.Length) > end) return false;
    std::memcpy(slot.At + 1, static_cast<const uint8_t*>(buffer) + (at - address), slot.Length);
    slot.At[0] = 0;
  }
  return true;
}

void GSobjIndexFile::DropCachedPages() {
  FCachedSlots.clear();
  FCachedCount = 0;
  FLongestCached = 0;
  FCachedChunks.clear();
  FChunkUsed = 0;
  FCachedBytes = 0;
}

bool GSobjIndexFile::ReadFromDisk(int64_t address, void* buffer, size_t length) {
  if (!FDisk) return false;
  const bool whole = FDisk->ReadAt(address, buffer, length) == int64_t(length);
  if (FTable && !FTable->ReadKey().empty()) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    CipherPieces(FTable->ReadKey(), bytes, bytes, length, false);
  }
  return whole;
}

void GSobjIndexFile::WritePage(int64_t address, const void* buffer, size_t length) {
  if (!FDisk) return;
  if (FNodesOutliveWrites && FReuseNodes && !FHolding && HeldSpan() != 0) {
    for (int i = 0; i < TagCount(); ++i) TagAt(i)->ForgetKeptNode(int32_t(address));
  } else {
    ++FNodeGeneration;
  }
  // A page written again as it is (a parent whose separator came out the same) is left alone:
  // while a lock keeps others out the kept page is what the file holds.
  if (!FHolding && FReuseNodes && FCachedGeneration == FPagesGeneration && HeldSpan() != 0 &&
      SameAsCached(address, buffer, length))
    return;
  // The pages kept stay as the file holds them, written into, so that a search after an update
  // reads none of them again; a build's held pages are not looked for there.
  if (FCachedGeneration == FPagesGeneration &&
      (FHolding || !WriteCachedPage(address, buffer, length)))
    ++FPagesGeneration;
  if (!FHolding || !HoldPage(address, buffer, length)) WriteToDisk(address, buffer, length);
}

void GSobjIndexFile::HoldWrites(bool hold) {
  if (!hold) WriteHeld();
  FHolding = hold;
}

void GSobjIndexFile::DropHeldWrites() {
  FHolding = false;
  FHeld.clear();
  FHeldWritten.clear();
  FHeldStart = -1;
}

bool GSobjIndexFile::HoldPage(int64_t address, const void* buffer, size_t length) {
  if (FHeldStart < 0) FHeldPage = length;
  const int64_t page = int64_t(FHeldPage);
  if (length != FHeldPage || length % kCipherPiece != 0 || address % page != 0) {
    // Not a page of the window: what it may overlap goes first.
    WriteHeld();
    return false;
  }
  if (FHeldStart >= 0 && address < FHeldStart) return false;
  if (FHeldStart < 0 || address >= FHeldStart + int64_t(kHeldBytes)) {
    WriteHeld();
    FHeldStart = address;
  }
  const size_t slot = size_t((address - FHeldStart) / page);
  if (FHeldWritten.size() <= slot) {
    FHeldWritten.resize(slot + 1);
    FHeld.resize((slot + 1) * length);
  }
  std::memcpy(FHeld.data() + slot * length, buffer, length);
  FHeldWritten[slot] = true;
  return true;
}

void GSobjIndexFile::WriteHeld() {
  for (size_t from = 0; from < FHeldWritten.size();) {
    if (!FHeldWritten[from]) {
      ++from;
      continue;
    }
    size_t to = from;
    while (to < FHeldWritten.size() && FHeldWritten[to]) ++to;
    WriteToDisk(FHeldStart + int64_t(from * FHeldPage), FHeld.data() + from * FHeldPage,
                (to - from) * FHeldPage);
    from = to;
  }
  FHeld.clear();
  FHeldWritten.clear();
  FHeldStart = -1;
}

void GSobjIndexFile::WriteToDisk(int64_t address, const void* buffer, size_t length) {
  if (FTable && !FTable->WriteKey().empty()) {
    std::vector<uint8_t> copy(length);
    CipherPieces(FTable->WriteKey(), static_cast<const uint8_t*>(buffer), copy.data(), length,
                 true);
    FDisk->WriteAt(address, copy.data(), length);
    return;
  }
  FDisk->WriteAt(address, buffer, length);
}

void ReEncryptIndexBlocks(GSO_DiskFile& file, std::string_view readKey, std::string_view writeKey) {
  std::vector<uint8_t> block(kCipherPiece);
  const int64_t size = file.FileSize();
  for (int64_t at = 0; at + int64_t(kCipherPiece) <= size; at += int64_t(kCipherPiece)) {
    if (file.ReadAt(at, block.data(), kCipherPiece) < int64_t(kCipherPiece))
      throw ETirvaneError(gsmErrorRead, {file.FileName()});
    if (!readKey.empty()) Cipher(readKey, block.data(), block.data(), kCipherPiece, false);
    if (!writeKey.empty()) Cipher(writeKey, block.data(), block.data(), kCipherPiece, true);
    file.WriteAt(at, block.data(), kCipherPiece);
  }
}

bool GSobjIndexFile::UpdateRecordKeys(int32_t record, bool append) {
  bool changed = false;
  for (int i = 0; i < TagCount(); ++i)
    if (TagAt(i)->UpdateForRecord(record, append)) changed = true;
  return changed;
}

void GSobjIndexFile::PrepareAppend(int32_t record) {
  for (int i = 0; i < TagCount(); ++i) TagAt(i)->PrepareAppend(record);
}

bool GSobjIndexFile::KeptNodesCurrent() {
  // The counter is read from the file, never from the pages kept.
  FReuseNodes = false;
  if (!FDisk) return false;
  if (!FDisk->IsShared()) return true;
  // Within the span of the last check no other process wrote the file: what this handler
  // wrote since moved the generations on where it had to.
  const uint64_t span = HeldSpan();
  if (FCounterChecked && span != 0 && span == FCheckedSpan) return true;
  // Every writer of a format with a change counter raises it after its pages: an unchanged
  // counter holds with or without locks, and keeps nodes from one lock to the next.
  uint32_t counter = 0;
  if (ReadChangeCounter(counter)) {
    FCheckedLock = 0;
    if (!FCounterChecked || counter != FCheckedCounter) {
      // Pages kept within the lock held since they were read were changed by this handler
      // alone, which wrote into them.
      if (!FCounterChecked || span == 0 || span != FCachedSpan) ++FPagesGeneration;
      FCounterChecked = true;
      FCheckedCounter = counter;
      ++FNodeGeneration;
    }
    FCheckedSpan = span;
    return true;
  }
  FCounterChecked = false;
  // Without one: no other process writes the index while this handler holds it locked, nor
  // records (whose keys it holds) while it holds the table locked. What others wrote between
  // two locks is not known, so a new lock starts a new generation.
  uint64_t lock = 0;
  if (FDisk->LockCount() > 0)
    lock = FDisk->LockSessions() * 2;
  else if (FTable && FTable->IsTableLocked())
    lock = FTable->LockSessions() * 2 + 1;
  if (lock != FCheckedLock || lock == 0) {
    ++FNodeGeneration;
    ++FPagesGeneration;
  }
  FCheckedLock = lock;
  return lock != 0;
}

void GSobjIndexFile::CounterWritten(uint32_t counter) {
  if (FCounterChecked && HeldSpan() != 0 && HeldSpan() == FCheckedSpan) FCheckedCounter = counter;
}

uint64_t GSobjIndexFile::HeldSpan() const {
  if (!FDisk) return 0;
  if (!FDisk->IsShared()) return 1;
  // The table lock first: an index lock is taken anew for every write under it.
  if (FTable && FTable->IsTableLocked()) return FTable->LockSessions() * 2 + 2;
  if (FDisk->LockCount() > 0) return FDisk->LockSessions() * 2 + 3;
  return 0;
}

void GSobjIndexFile::LockIndex() {
  if (!FDisk || !FDisk->IsShared()) return;
  FDisk->WaitForLock(IndexLockSpanOf(FProtocol));
  if (FDisk->LockCount() == 1) ForgetPageCounter();
}

void GSobjIndexFile::Unlock() {
  WriteHeld();
  if (FDisk) FDisk->Unlock();
}
