// What the index formats have in common: an index file with its tags, the B-tree nodes of a tag
// cached along one path from the root, and every algorithm that works on nodes as lists of keys
// (search, walks, ranges, insertion, deletion, splits upward, key upkeep on record writes). A
// format only turns pages into nodes and back, and reads and writes its tag headers.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/GSO_DiskFile.h"
#include "dbase/gs6_sql.h"
#include "dbase/gs6_tool.h"

class GSO_dBHandler;
class GSobjIndexFile;
class GSobjIndexTag;
class TgsSort;

// Search's record tie-break: none, and after every equal key.
inline constexpr int32_t gsNoRecord = -1;
inline constexpr int32_t gsAfterEqualKeys = 0x7FFFFFFF;
// A path deeper than this comes from a damaged or looping file.
inline constexpr int gsMaxIndexDepth = 32;

// One key: its value, the record number that interior entries of some formats carry, and the
// link (the record number in a leaf, the child page in an interior node).
class GSobjIndexKeyData : public TObject, public TgsVariant {
public:
  GSobjIndexKeyData() = default;
  GSobjIndexKeyData(const GSobjIndexKeyData& source) : TObject(), TgsVariant() {
    AssignKey(source);
  }
  GSobjIndexKeyData& operator=(const GSobjIndexKeyData& source) {
    AssignKey(source);
    return *this;
  }
  void AssignKey(const GSobjIndexKeyData& source) {
    Assign(source);
    RecordNo = source.RecordNo;
    Link = source.Link;
  }

  int32_t RecordNo = 0;
  int32_t Link = 0;
};

enum : uint8_t { gsNodeNewRoot = 1, gsNodeInterior = 2, gsNodeLeaf = 3 };

// One node of the cached path; owns its keys and its current child. A node that made a new root
// above itself owns that root too.
class GSobjIndexKey : public TgsCollection {
public:
  GSobjIndexKey(GSobjIndexTag* tag, int32_t page, GSobjIndexKey* parent);
  ~GSobjIndexKey() override;

  int Count() const { return int(TgsCollection::Count()); }
  GSobjIndexKeyData* Key(int index) const {
    return static_cast<GSobjIndexKeyData*>(Items(size_t(index)));
  }
  GSobjIndexKeyData* LastKey() const { return Key(Count() - 1); }
  // Stores a copy of key before the entry at index.
  void InsertKey(int index, const GSobjIndexKeyData& key);
  // A cleared key added at the end, for a format filling the node from its page.
  GSobjIndexKeyData& AddKey();
  void DeleteKey(int index) { Delete(size_t(index)); }
  // The entry whose link is link, -1 when none.
  int FindLink(int32_t link) const;
  bool IsLeaf() const { return Kind == gsNodeLeaf; }

protected:
  // Hands the key to the tag for reuse: every seek reads nodes of a hundred keys or so.
  void ReleaseItem(TObject* item) override;

public:
  GSobjIndexTag* Tag;
  int32_t Page;
  int32_t Left = -1, Right = -1;
  GSobjIndexKey* Parent;
  std::unique_ptr<GSobjIndexKey> Child;
  uint8_t Kind = gsNodeLeaf;
  int Position = -1;
  int Depth = 0;
  // The file's node generation when the page was read (see GSobjIndexFile::NodeGeneration).
  uint64_t Generation = 0;
  // Whether the entries were read in the tag's order, so that a search may halve its way
  // through them. Entries of a damaged page out of order are looked at one by one, where a
  // walk meets its record again and so the damage.
  bool Sorted = false;
  bool Changed = false;
  bool OwnsParent = false;
  // Whether the last entry is the parent's, not one the page holds (formats whose pages leave
  // the separator with the parent, see GSobjIndexTag::KeptNodeFits).
  bool LastLent = false;
};

// A page read for a search in place: the format checks it as it checks a node's page and
// decodes its entries one at a time into a single key, where a node makes a key object of each.
// The length of a stored key text without its trailing blanks.
inline size_t TrimmedLength(const uint8_t* text, size_t length) {
  while (length > 0 && text[length - 1] == ' ') --length;
  return length;
}

struct TRawNode {
  // The page's bytes: in Bytes, or in the pages the file keeps (see GSobjIndexFile::ReadRawPage).
  const uint8_t* Data = nullptr;
  std::vector<uint8_t> Bytes;
  // What is known of the order of a kept page's entries (0 nothing, 1 in order, -1 not, 2 in
  // order and every entry stored as the format stores the keys it writes, see StoredOrder);
  // null for a page read for this search alone.
  int8_t* Order = nullptr;
  // The entries, with one a format lends from the parent; the first Own come from the page.
  int Count = 0;
  int Own = -1;
  // Entries that can only be decoded from the first one on, never halved.
  bool Sequential = false;
  bool Interior = false;
  int32_t Left = -1, Right = -1;
  // Whether the node has a parent, the parent's entry the search came down by (null when not
  // known) and whether every node above it stands on its last entry.
  bool Below = false;
  const GSobjIndexKeyData* Parent = nullptr;
  bool Rightmost = true;
  // Where decoding stands, for formats whose entries build on the ones before.
  std::string Previous;
  int At = 0;
};

// One index order: a key expression, an optional FOR condition, the range and the cached path.
class GSobjIndexTag : public TObject {
public:
  GSobjIndexTag(GSobjIndexFile* file, std::string_view name);
  ~GSobjIndexTag() override;

  // Character keys become text (trailing blanks dropped when trim is set); the format turns
  // numbers and dates into its comparable form.
  virtual void NormalizeKey(TgsVariant& key, bool trim);
  // Gives the tag its key expression, FOR condition and flags and compiles them; the format
  // then writes its header and builds the tree from the table. False when it cannot.
  virtual bool DefineTag(std::string_view keyText, std::string_view forText, bool ascending,
                         bool unique);
  // Adds key (its link the record) at its place; false when a unique tag already holds it.
  virtual bool AddKey(const GSobjIndexKeyData& key);
  virtual int32_t ReadRootPage() { return FRootPage; }
  // Fill node from its page; damage raises "Index file %s is corrupted".
  virtual void ReadNode(int32_t page, GSobjIndexKey& node);
  // Reads page into node with the checks of ReadNode (Below, Parent and Rightmost set before).
  virtual void ReadRawNode(int32_t page, TRawNode& node) = 0;
  // Decodes entry index of node (asked for from 0 upwards) into key as ReadNode makes it.
  virtual void RawEntry(TRawNode& node, int index, GSobjIndexKeyData& key) = 0;
  // The child page of interior entry index of node, with the checks of RawEntry, for a search
  // descending by it; entry holds the entry afterwards where the format lends it to the child
  // (TRawNode::Parent), as RawEntry here. A format that lends nothing reads the link alone.
  virtual int32_t DescendLink(TRawNode& node, int index, GSobjIndexKeyData& entry) {
    RawEntry(node, index, entry);
    return entry.Link;
  }
  // CompareKeys of key with entry index of node, asked for as RawEntry is. entry holds the
  // entry afterwards in an interior node and when the answer is 0; a format may compare a leaf's
  // entry in place otherwise.
  virtual int CompareEntry(TRawNode& node, int index, const TgsVariant& key, int prefixResult,
                           GSobjIndexKeyData& entry);
  // The answer of CompareEntry for the first entry of a leaf from index from on that key does
  // not follow, or for the last entry when key follows them all; entry holds the entry when the
  // answer is 0.
  virtual int SearchLeaf(TRawNode& node, int from, const TgsVariant& key, int prefixResult,
                         GSobjIndexKeyData& entry);
  // CompareKeys of key with entry index of a node that is not Sequential, asked for in any
  // order; scratch may be used for the decoded entry. A format compares the entry where it is
  // stored if it can: a search halving its way through a page looks at several entries of
  // each page and descends by one.
  virtual int CompareAt(TRawNode& node, int index, const TgsVariant& key, int prefixResult,
                        GSobjIndexKeyData& scratch);
  // The first of the entries 0 to high of a node found in order that key does not follow (high
  // when key follows them all), halving as CompareAt compares; never asks for entry high
  // itself. A format runs the whole halving over its own page where it can, the sought key
  // taken once in the form the page stores: a seek halves every page of its path.
  virtual int HalveEntries(TRawNode& node, int high, const TgsVariant& key, int prefixResult,
                           GSobjIndexKeyData& scratch);
  // What RawInOrder would find of node's own entries (1 in order, -1 not), compared where they
  // are stored, with the checks of RawEntry in the same order; 2 for in order with every entry
  // stored as this system stores it, which CompareAt may then compare as stored; 0 when the
  // format cannot tell so, and RawInOrder decodes the entries. A page is checked at its first
  // search and most pages of a large tree are searched only a few times.
  virtual int8_t StoredOrder(TRawNode& /*node*/) { return 0; }
  // Writes node to its page, splitting it (InsertSplitSeparator) when its keys do not fit.
  virtual void WriteNode(GSobjIndexKey& node) = 0;
  // Whether node, left with keys after a deletion, is too small for its page: a format whose
  // readers stop on a page without keys of its own merges it into a neighbour (a root, into
  // itself from its only child). Empty nodes leave their parent whatever the format says.
  virtual bool Underfilled(const GSobjIndexKey& /*node*/) const { return false; }
  // Called when node, left without keys, leaves its parent: a format whose pages link their
  // neighbours links them past node's page; one whose page stops holding a key once node is
  // gone hands it to AppendAfterDeletion.
  virtual void LinkPast(const GSobjIndexKey& /*node*/) {}
  // Whether a node kept from an earlier path (Parent set to the node it is taken under) holds
  // what reading its page there would give: a format whose nodes take an entry from their
  // parent checks it against the parent's, which may have changed without the node's page.
  virtual bool KeptNodeFits(const GSobjIndexKey& /*node*/) const { return true; }
  // Moves record's key from oldKey to newKey (both normalized, not equal) in the pages
  // themselves, for an update with no path to keep: a format that can tell that no node but the
  // leaves would change does so without making nodes. False, nothing written, otherwise.
  virtual bool ReplaceInLeaves(const TgsVariant& /*oldKey*/, const TgsVariant& /*newKey*/,
                               int32_t /*record*/) {
    return false;
  }
  // Drops the node kept for page, whose bytes were just written by other means than its node.
  void ForgetKeptNode(int32_t page);
  virtual void ReadTagHeader() { FHeaderChanged = false; }
  virtual void WriteTagHeader() { FHeaderChanged = false; }
  virtual void CompileKey();
  virtual void CompileFor();
  // The key of the table's record buffer, character keys cut to the key length so that one
  // record always gets one key.
  virtual bool EvaluateKey(TgsVariant& key, bool& ok);
  virtual bool EvaluateFor();

  // Moves by a navigation code (first, last, next, prior, current); the record number reached,
  // 0 at an end (BOF or EOF set).
  int32_t Move(int code);
  // The record of the first key matching key (a prefix matches unless the table's exact
  // setting is on) inside the range; 0 when none, the path then on the next greater key.
  int32_t Seek(const TgsVariant& key, int32_t record = gsNoRecord);
  // Seek without disturbing the path and current key of the tag.
  int32_t SeekInTag(const TgsVariant& key);
  // Mode 0 and 2: a fresh path (2 stops there, 0 goes first); mode 1 returns to the table's
  // current record.
  void Reset(int mode);
  int32_t SyncToRecord(int32_t record);
  // Bounds may be null; partialUpper lets the upper bound match as a prefix. False when the
  // range did not change.
  bool SetRange(const TgsVariant* lower, bool lowerInclusive, const TgsVariant* upper,
                bool upperInclusive, bool partialUpper);
  bool HasRange() const { return FLower.Kind() != gsvNone || FUpper.Kind() != gsvNone; }
  // 0 inside the range, -1 above it, positive below it.
  int CheckRange();
  // Writes changed nodes and the changed header, and frees the path.
  void ReleaseNodes();
  // Keeps the record's key (appended, or rewritten from the table's saved record) in the tag;
  // whether the tag changed.
  bool UpdateForRecord(int32_t record, bool append);
  // Places the path where the key of the record about to be appended (the table's record
  // buffer) goes, reading every page its insertion needs: damage raises before the append
  // writes anything. UpdateForRecord goes on from this path.
  void PrepareAppend(int32_t record);
  // Writes the changed nodes of the path and the changed header, keeping the path where it
  // can: what a shared file's update changed is on disk before its index lock ends.
  void WriteChangedNodes();
  // Removes the key the path stands on.
  void DeleteCurrent(GSobjIndexKey& node);
  // Called by WriteNode: enters the separator of the part split off node into its parent,
  // making a new root (on the old root's page) when node is the root.
  void InsertSplitSeparator(GSobjIndexKey& node, const GSobjIndexKeyData& separator);
  // Called by WriteNode while node holds more keys than its page: writes node's first left
  // keys to a new page through write (page, node, from, to), takes them out of node and enters
  // their separator in the parent.
  void SplitOffLeft(GSobjIndexKey& node, int left,
                    const std::function<void(int32_t, const GSobjIndexKey&, int, int)>& write);
  // Makes node's keys from raw, read by ReadRawNode.
  void FillNode(TRawNode& raw, GSobjIndexKey& node);
  // Three-way compare of key values as the tag orders them.
  int CompareKeys(const TgsVariant& a, const TgsVariant& b, int prefixResult) const;
  // CompareKeys of key with a stored key of kind held as the length bytes at data. Defined
  // here, numbers with numbers and bytes with bytes compared straight: a search compares on
  // every step it takes.
  int CompareStored(const TgsVariant& key, TgsVariantKind kind, const void* data, size_t length,
                    int prefixResult) const {
    int result = 0;
    if (kind == gsvFloat && key.Kind() == gsvFloat && length == sizeof(double) &&
        key.Length() == sizeof(double)) {
      double a = 0, b = 0;
      std::memcpy(&a, key.Data(), sizeof a);
      std::memcpy(&b, data, sizeof b);
      result = a < b ? -1 : a > b ? 1 : 0;
    } else if ((kind == gsvCharacter || kind == gsvBinary) &&
               (key.Kind() == gsvCharacter || key.Kind() == gsvBinary) && key.Length() > 0 &&
               length > 0) {
      // Bytes against bytes as the key's own kind, a binary key as the stored kind.
      const bool character = (key.Kind() == gsvBinary ? kind : key.Kind()) == gsvCharacter;
      int position = 0;
      result = TgsVariant::CompareBytes(key.Data(), key.Length(), static_cast<const uint8_t*>(data),
                                        length, character, nullptr, prefixResult, position);
    } else {
      result = key.CompareValue(kind, static_cast<const uint8_t*>(data), length, prefixResult);
    }
    return FDescendingStored ? -result : result;
  }

  // CompareKeys of two stored keys of a character or binary tag, held as bytes without their
  // trailing blanks.
  int CompareStoredTexts(const uint8_t* a, size_t aLength, const uint8_t* b, size_t bLength) const {
    int position = 0;
    const int result =
        TgsVariant::CompareBytes(a, aLength, b, bLength, true, nullptr, -1, position);
    return FDescendingStored ? -result : result;
  }
  // CompareKeys of two stored numbers.
  int CompareStoredFloats(double a, double b) const {
    const int result = a < b ? -1 : a > b ? 1 : 0;
    return FDescendingStored ? -result : result;
  }

  // The halving of HalveEntries, follows(index) telling whether the key follows that entry.
  template <typename TFollows>
  static int Halve(int high, TFollows follows) {
    int low = 0;
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (follows(middle))
        low = middle + 1;
      else
        high = middle;
    }
    return low;
  }

  // A cleared key object, reused from the keys of freed nodes when there are some.
  GSobjIndexKeyData* SpareKey();
  // Keeps key for SpareKey (up to a bound) or frees it.
  void RecycleKey(GSobjIndexKeyData* key);

  GSobjIndexFile* File() const { return FFile; }
  GSO_dBHandler* Table() const;
  GSobjIndexKey* Root() const { return FRoot.get(); }
  const std::string& TagName() const { return FTagName; }
  std::string KeyExpressionText() const;
  const std::string& ForText() const { return FForText; }
  TgsExpHandler* KeyHandler() const { return FKeyHandler.get(); }
  int32_t RootPage() const { return FRootPage; }
  int KeyLength() const { return FKeyLength; }
  char KeyType() const { return FKeyType; }
  bool IsUnique() const { return FUnique; }
  bool IsAscending() const { return FAscending; }
  bool IsDescendingStored() const { return FDescendingStored; }
  bool IsReversedView() const { return FReversedView; }
  bool HasFor() const { return FHasFor; }
  bool IsBOF() const { return FBOF; }
  bool IsEOF() const { return FEOF; }
  bool KeyChanged() const { return FKeyChanged; }
  int32_t CurrentRecord() const { return FCurrentKey.Link; }
  const GSobjIndexKeyData& CurrentKey() const { return FCurrentKey; }
  // The key the last Seek looked for, normalized.
  const TgsVariant& SoughtKey() const { return FSought; }

protected:
  // Adds to sort the key of every record 1 to count (deleted ones included, whatever the
  // table's filter or range) that passes the FOR condition, normalized with trim, reporting
  // the build's progress. A tag stored descending adds 0xFFFFFF - record instead of the
  // record (tables of up to 0xFFFFFF records; the sort needs the record's first byte 0), so
  // that a descending sort keeps equal keys in record order, as insertions do; TableRecord
  // gives the record back.
  void AddTableKeys(TgsSort& sort, bool trim);
  // The key, normalized with trim, of a key that is one field alone (KeyField), from record, a
  // record's bytes (read with ReadRecordInto, or the table's saved or current record): what
  // EvaluateKey and NormalizeKey give for that record.
  virtual void RecordKey(const char* record, TgsVariant& key, bool trim);
  int KeyField() const { return FKeyField; }
  int32_t TableRecord(int32_t sorted) const { return FInvertRecords ? 0xFFFFFF - sorted : sorted; }
  void MarkHeaderChanged() { FHeaderChanged = true; }
  // ReadRootPage while kept nodes are used, read once in a node generation: the header read
  // then holds the same root until the generation moves on.
  int32_t KeptRootPage();
  bool HeaderChanged() const { return FHeaderChanged; }
  // Enters key (a leaf's entry, its link the record, above every key left) behind the last
  // one once the deletion under way is done, as any key goes in (called from LinkPast).
  void AppendAfterDeletion(const GSobjIndexKeyData& key) { FKeysToAppend.push_back(key); }

  std::string FTagName;
  std::string FKeyText;
  std::string FForText;
  int FKeyLength = 0;
  int FStrDefaultWidth = 10;
  // The most keys one node of the format holds (a walk is bounded by it).
  int FMaxKeys = 0;
  int32_t FRootPage = 0;
  bool FAscending = true;
  bool FUnique = false;
  bool FHasFor = false;
  char FKeyType = 'C';
  bool FDescendingStored = false;
  bool FReversedView = false;
  bool FInvertRecords = false;

private:
  // The key of the record as it was read (the saved record), not as it is now.
  void EvaluateOldKey(TgsVariant& key);
  // A character key longer than the key length loses its end.
  void CutToKeyLength(TgsVariant& key) const;
  // A numeric tag's key sought as text becomes the number; "Invalid numeric value in field %s"
  // for a text that is no number.
  void ReadSoughtNumber(TgsVariant& key) const;
  int Search(GSobjIndexKey& node, int32_t record, const TgsVariant& key, int prefixResult);
  // Seek in a view that runs against the stored order.
  int32_t SeekReversed(const TgsVariant& wanted, int prefix);
  // Places the path on the record's key found by walking the keys equal to key.
  bool FindAmongEqualKeys(const TgsVariant& key, int32_t record);
  // Search without a record, in the pages themselves: no path is made. A key found becomes the
  // current key, and the path is placed on it when a walk needs it (PlacePath).
  int SearchPages(int32_t page, const TgsVariant& key, int prefixResult, int depth,
                  const GSobjIndexKeyData* parent, bool rightmost);
  // Places the path on the current key a search in the pages found.
  void PlacePath();
  // Places the path (a fresh one) on the key of record; false when the tag holds none.
  bool PlaceOnRecordKey(const TgsVariant& key, int32_t record);
  // Whether the page's own entries of node are in the tag's order, as InOrder asks of a node;
  // they are decoded into before and entry in turn.
  bool RawInOrder(TRawNode& node, GSobjIndexKeyData& before, GSobjIndexKeyData& entry);
  GSobjIndexKey& LoadChild(GSobjIndexKey& node, int32_t page);
  // The node of page under parent: a kept one while a seek may use them, else read.
  std::unique_ptr<GSobjIndexKey> TakeNode(int32_t page, GSobjIndexKey* parent);
  // Keeps a clean node read in the file's current generation, nodes nearer the root first.
  void KeepNode(std::unique_ptr<GSobjIndexKey> node);
  // Whether every entry of node is not below the one before it, as Search compares them.
  bool InOrder(const GSobjIndexKey& node) const;
  std::unique_ptr<GSobjIndexKey>& KeptSlot(int32_t page);
  void FreeNode(std::unique_ptr<GSobjIndexKey> node);
  bool GoFirst(GSobjIndexKey& node);
  bool GoLast(GSobjIndexKey& node);
  bool GoCurrent(GSobjIndexKey& node);
  bool GoNext(GSobjIndexKey& node);
  bool GoPrior(GSobjIndexKey& node);
  int CurrentWithEnds();
  void CopyCurrent(const GSobjIndexKey& leaf);
  void MarkRangeEnds();
  void InsertAt(GSobjIndexKey& node, const GSobjIndexKeyData& key, bool after);
  void ReplaceInParent(GSobjIndexKey& node, const GSobjIndexKeyData& separator);
  void RemoveEntry(GSobjIndexKey& node);
  // Merges every underfilled node of the path into a neighbour, deepest first; whether any
  // was, the path then left to a fresh start.
  bool MergeUnderfilled();
  // Moves node's entries into the neighbour under the same parent and drops node's entry
  // there; false when node is its parent's only child.
  bool MergeIntoNeighbour(GSobjIndexKey& node);
  void NewRoot(GSobjIndexKey& node);
  // Counts a step of a walk; raises "Index file %s is corrupted" for a walk longer than the
  // file could hold keys.
  void CountStep(int direction);
  // Counts a return to the table's record that found no key for it; raises "Index file %s is
  // corrupted" after more misses in a row than the file could hold keys.
  void CountSyncMiss();
  // Where the last step of a walk started and the key it landed on (Direction +1 towards the
  // tree's last key, -1 towards its first, 0 when the last move was no such step).
  struct TWalkStep {
    GSobjIndexKeyData From, To;
    int Direction = 0;
  };
  // A walk's step leaves the key the path stands on (its record from, none when below 1).
  void BeginStep(int32_t from, int direction);
  // Whether the path, just placed on the table's record, stands on the key and record the step
  // landed on, so that the walk goes on from there. Raises "Index file %s is corrupted" when
  // that key is not past the step's start in the step's direction.
  bool ResumesStep(const TWalkStep& step);

  GSobjIndexFile* FFile;
  // Before every node: freed nodes hand their keys here.
  std::vector<std::unique_ptr<GSobjIndexKeyData>> FSpareKeys;
  std::unique_ptr<GSobjIndexKey> FRoot;
  GSobjIndexKeyData FCurrentKey, FSought;
  TgsVariant FLower, FUpper;
  int FUpperPrefix = -1;
  bool FLowerInclusive = true, FUpperInclusive = true;
  bool FHeaderChanged = false;
  bool FBOF = false, FEOF = false, FKeyChanged = false, FUpdating = false;
  int64_t FWalkSteps = 0, FWalkLimit = 0, FSyncMisses = 0;
  TWalkStep FStep;
  std::unique_ptr<TgsExpHandler> FKeyHandler, FForHandler;
  // The table's field the key is when it is one C, F or N field alone (0 otherwise): a build
  // reads it from the records' bytes, not through the expression.
  int FKeyField = 0;
  // Nodes left by earlier paths, by page: seeks and updates reuse them instead of reading and
  // parsing the pages again, after asking the file whether they are current. Sized at the
  // first use: a file whose nodes outlive its writes keeps more, since an update's two paths
  // land anywhere in the tree and their interior nodes are worth keeping all.
  std::vector<std::unique_ptr<GSobjIndexKey>> FKeptNodes;
  int FKeptNodesBits = 0;
  // What SearchPages holds at each depth; an entry stays put while the levels below use it.
  struct TRawLevel {
    TRawNode Node;
    GSobjIndexKeyData Entry, Before;
  };
  std::vector<std::unique_ptr<TRawLevel>> FRawLevels;
  // The current key was found by SearchPages and the path is not placed on it yet.
  bool FPathPending = false;
  // The root KeptRootPage read and the node generation it read it in (0: none).
  int32_t FKeptRoot = 0;
  uint64_t FKeptRootGeneration = 0;
  // The span (GSobjIndexFile::HeldSpan) in which the path an append left was made, 0 for
  // none: the next append in the same span goes on from it.
  uint64_t FPathSpan = 0;
  // The keys AppendAfterDeletion was given during the deletion under way.
  std::vector<GSobjIndexKeyData> FKeysToAppend;
};

// Deciphers every whole 512-byte block of an index file with readKey and enciphers it with
// writeKey (empty keys: plain), as index pages are enciphered.
void ReEncryptIndexBlocks(GSO_DiskFile& file, std::string_view readKey, std::string_view writeKey);

// An index file: its disk file and its tags. Formats derive from it and open their file in
// their constructor through OpenDiskFile.
class GSobjIndexFile : public TObject {
public:
  GSobjIndexFile(GSO_dBHandler* table) : FTable(table) {}
  ~GSobjIndexFile() override;

  // Writes what the tags still hold (raising on failure) and closes the file.
  virtual void Close();
  // Adds a tag built from the table's records; false where the format cannot.
  virtual bool AddTag(std::string_view /*name*/, std::string_view /*keyText*/,
                      std::string_view /*forText*/, bool /*ascending*/, bool /*unique*/) {
    return false;
  }
  // Builds every tag again from the table's records.
  virtual void Reindex() {}
  // Whether another process changed the file since this one last read or wrote its counter.
  virtual bool ChangedByOthers() { return false; }
  // Whether nodes read in the current NodeGeneration still hold what the file's pages hold:
  // always for a file this process has to itself, within one lock of the index or the table,
  // and while the format's change counter stays. The generation moves on whenever this is
  // not known, so that no node read before is used again.
  bool KeptNodesCurrent();
  // A number for the span in which no other process can change the file (it is this
  // process's alone, or the table or the index stays locked), 0 when others may: pages read
  // in a span are what the file holds as long as it lasts.
  uint64_t HeldSpan() const;
  // Moves on with every write to the file and whenever kept nodes may be out of date.
  uint64_t NodeGeneration() const { return FNodeGeneration; }
  // Set for the length of a seek from KeptNodesCurrent: while on, kept nodes are taken again,
  // ReadPage answers from the pages it read in the current generation, and the disk file holds
  // its kept blocks (a search stands on pages in them).
  void SetReuseNodes(bool reuse);
  bool ReusesNodes() const { return FReuseNodes; }
  bool NodesOutliveWrites() const { return FNodesOutliveWrites; }
  bool KeepsManyNodes() const { return FKeepsManyNodes; }
  // A new page (in the format's unit) at the end of the file.
  virtual int32_t AllocatePage() = 0;
  // Takes the end of the file as it is now for the next new page, and returns it.
  virtual int32_t ResetPageCounter() = 0;
  // Leaves the next new page to be taken from the end of the file as it is then; a format whose
  // header holds the counter takes it now.
  virtual void ForgetPageCounter() { ResetPageCounter(); }
  // Reads length bytes at the byte address, deciphered in 512-byte pieces for an enciphered
  // table; false when the read came short.
  virtual bool ReadPage(int64_t address, void* buffer, size_t length);
  // ReadPage for a search in the pages: node.Data points to a kept page while nodes may be
  // reused (node.Order then to what is known of its order), else to node.Bytes read now.
  bool ReadRawPage(int64_t address, size_t length, TRawNode& node);
  // Writes length bytes at the byte address, enciphered as ReadPage deciphers.
  virtual void WritePage(int64_t address, const void* buffer, size_t length);
  // While on, WritePage keeps pages of one size (a multiple of 512 bytes) in a window of the
  // file and writes them a block at a time, as a builder writes its fresh pages one after the
  // other; a page below the window and any other write go straight to the file, a read writes
  // the held pages first. Off writes what is held; DropHeldWrites forgets it (a failed build's
  // pages). Turned off before the index lock is given up: the next lock looks at the file's end.
  void HoldWrites(bool hold);
  void DropHeldWrites();
  // Every tag keeps the record's key; whether any tag changed.
  virtual bool UpdateRecordKeys(int32_t record, bool append);
  // PrepareAppend in every tag.
  void PrepareAppend(int32_t record);
  virtual void SetLockProtocol(TgsLokProtocol protocol) { FProtocol = protocol; }
  // Whether the format is the Clipper kind's, whose tables lock by ClipLock.
  virtual bool ClipperKind() const { return false; }
  // Renames the file to newName (folder and base name) with its own extension.
  virtual void RenameFile(std::string_view newName);
  // The protocol's index lock, waited for as a memo lock is; "Can not Lock file %s" after the
  // last refusal. Nothing for a file that is not shared. Under a new lock new pages start at
  // the file's end again (looked at when the first is taken): another process may have added
  // pages since.
  void LockIndex();
  void Unlock();
  // Raises "Index file %s is corrupted" naming the file.
  [[noreturn]] void RaiseCorrupted() const;

  int TagCount() const { return int(FTags.Count()); }
  GSobjIndexTag* TagAt(int index) const;
  GSobjIndexTag* FindTag(std::string_view name) const;
  bool NameMatches(std::string_view path) const;
  bool IsOpened() const { return FDisk && !FCorrupted; }
  bool IsCorrupted() const { return FCorrupted; }
  bool OrdersByRecord() const { return FOrdersByRecord; }
  bool ExactMatch() const { return FExactMatch; }
  void SetExactMatch(bool value) { FExactMatch = value; }
  const std::string& FileName() const { return FFileName; }
  GSO_DiskFile* Disk() const { return FDisk.get(); }
  GSO_dBHandler* Table() const { return FTable; }

protected:
  // Opens the named file (defaultExtension added when it has none, the table's folder when it
  // has no folder) as the table is opened; a missing file leaves the index unopened. create
  // makes the file anew, empty.
  void OpenDiskFile(std::string_view name, std::string_view defaultExtension, bool create = false);
  void AddTag(GSobjIndexTag* tag) { FTags.Add(tag); }
  void InsertTag(int index, GSobjIndexTag* tag) { FTags.Insert(size_t(index), tag); }
  // Takes tag out of the list and frees it.
  void RemoveTag(GSobjIndexTag* tag) { FTags.Remove(tag); }
  // For the table's own index file (its name with the table's extension names the table):
  // sets the table's production-index flag when it is clear.
  void MarkProductionIndex();
  void ClearTags() { FTags.Clear(); }
  // The change counter the file holds now; false for a format without one, or when it cannot
  // be read.
  virtual bool ReadChangeCounter(uint32_t& /*counter*/) { return false; }
  // Tells that this handler wrote counter into the file: kept nodes and pages checked under the
  // lock still held, which this handler wrote into, stay current by it at the next lock.
  void CounterWritten(uint32_t counter);

  bool FOrdersByRecord = false;
  bool FCorrupted = false;
  // Set by a format whose pages are numbered by their byte address and whose nodes, once
  // written, hold what their pages hold: a page written while kept nodes are used and no other
  // process can write the file then drops only the node kept for it, so that the next update
  // under the same lock goes on from the nodes the last one left (see KeptNodeFits).
  bool FNodesOutliveWrites = false;
  // Set beside it by a format whose nodes are small: each tag keeps many more of them.
  bool FKeepsManyNodes = false;

private:
  GSO_dBHandler* FTable;
  std::string FFileName;
  std::unique_ptr<GSO_DiskFile> FDisk;
  TgsCollection FTags;
  TgsLokProtocol FProtocol = TgsLokProtocol::Default;
  bool FExactMatch = false;
  uint64_t FNodeGeneration = 1;
  // Moves on whenever the kept pages may no longer be what the file holds: others may have
  // written it, or a write of this handler's could not be written into them.
  uint64_t FPagesGeneration = 1;
  // The lock the nodes were checked under (0: none), and the counter they were checked by.
  uint64_t FCheckedLock = 0;
  uint32_t FCheckedCounter = 0;
  // The HeldSpan the counter was last checked in.
  uint64_t FCheckedSpan = 0;
  bool FCounterChecked = false;
  bool FReuseNodes = false;
  // Reads from the disk, deciphered.
  bool ReadFromDisk(int64_t address, void* buffer, size_t length);
  void WriteToDisk(int64_t address, const void* buffer, size_t length);
  // Keeps the page in the held window, moved on when the page lies above it; false when the
  // page must be written now.
  bool HoldPage(int64_t address, const void* buffer, size_t length);
  // Writes every run of held pages in one write each and empties the window.
  void WriteHeld();
  // The held window: from FHeldStart, pages of FHeldPage bytes, those written marked.
  bool FHolding = false;
  int64_t FHeldStart = -1;
  size_t FHeldPage = 0;
  std::vector<uint8_t> FHeld;
  std::vector<bool> FHeldWritten;
  // The kept page of at least length bytes at address, read now when it is not kept yet: its
  // order byte (see TRawNode::Order) followed by its bytes. Null when it cannot be kept.
  uint8_t* CachedPage(int64_t address, size_t length);
  // A page of a file opened alone where a block the disk file keeps holds it, not copied, with
  // its order byte in the block's notes; null for an enciphered table's file or a page the disk
  // file cannot give (see GSO_DiskFile::CachedBytes).
  const uint8_t* KeptBlockPage(int64_t address, size_t length, int8_t*& order);
  void DropCachedPages();
  // The slot of FCachedSlots for the page at step, or the free one where it would go.
  size_t CachedSlotOf(uint32_t step) const;
  // Writes a page written to the file into the kept page it rewrites whole; false when it
  // reaches a kept page otherwise.
  bool WriteCachedPage(int64_t address, const void* buffer, size_t length);
  // Whether the page kept at address holds these length bytes.
  bool SameAsCached(int64_t address, const void* buffer, size_t length) const;
  // Pages read while nodes could be reused, deciphered, all of one generation: found by address
  // (in 512-byte steps) in a table at most half full; their bytes stay where they are in chunks
  // while a search stands on them.
  struct TCachedSlot {
    uint32_t Step = 0;
    uint32_t Length = 0;
    uint8_t* At = nullptr;
  };
  std::vector<TCachedSlot> FCachedSlots;
  size_t FCachedCount = 0;
  std::vector<std::unique_ptr<uint8_t[]>> FCachedChunks;
  size_t FChunkUsed = 0;
  uint64_t FCachedGeneration = 0;
  // The HeldSpan the kept pages were read in.
  uint64_t FCachedSpan = 0;
  size_t FCachedBytes = 0;
  size_t FLongestCached = 0;
};

// Reuses the file's kept nodes and pages while they are known current, for the length of a
// seek or a record's update (see GSobjIndexFile::KeptNodesCurrent); one inside the other checks
// nothing again.
class TgsKeptNodesUse {
public:
  explicit TgsKeptNodesUse(GSobjIndexFile& file) : FFile(file), FWas(file.ReusesNodes()) {
    if (!FWas) FFile.SetReuseNodes(FFile.KeptNodesCurrent());
  }
  TgsKeptNodesUse(const TgsKeptNodesUse&) = delete;
  TgsKeptNodesUse& operator=(const TgsKeptNodesUse&) = delete;
  ~TgsKeptNodesUse() {
    if (!FWas) FFile.SetReuseNodes(false);
  }

private:
  GSobjIndexFile& FFile;
  const bool FWas;
};

// Holds the file's page writes for the length of a build (see GSobjIndexFile::HoldWrites):
// Release writes them; a build left by an error drops its half-built pages.
class TgsHeldWrites {
public:
  explicit TgsHeldWrites(GSobjIndexFile& file) : FFile(file) { FFile.HoldWrites(true); }
  TgsHeldWrites(const TgsHeldWrites&) = delete;
  TgsHeldWrites& operator=(const TgsHeldWrites&) = delete;
  ~TgsHeldWrites() {
    if (FHeld) FFile.DropHeldWrites();
  }
  void Release() {
    FHeld = false;
    FFile.HoldWrites(false);
  }

private:
  GSobjIndexFile& FFile;
  bool FHeld = true;
};
