// The key sort under every index builder: (key, record) pairs go into a digital tree held in a
// bounded set of memory blocks; a full tree is written out as a sorted, prefix-compressed run,
// and retrieval merges the runs into one stream in plain byte order of the key followed by the
// record number. Keys that come in order (a table in key order) go straight into a run of their
// own and never reach the tree. Keys are turned into order-preserving bytes on the way in and back
// on the way out, so the builders never see the transformed form. Nothing here touches a file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbase/gs6_tool.h"

inline constexpr int gsMaxSortKeyLength = 240;

class TgsPageCollection;
class TgsRunMemory;

class TgsSort : public TObject {
public:
  // maxKeyLength is the longest key the caller will add (1 to 240, else "Sort key length must
  // be 1-%d bytes, is %d"). Unique keeps only the first pair of every distinct key: the lowest
  // record ascending, the highest descending.
  TgsSort(int maxKeyLength, bool ascending, bool unique);
  ~TgsSort() override;

  // Adds a character, float, date or binary key for record. Raises "Cannot add sort keys after
  // beginning retrieval", "Sort key length must be 1-%d bytes, is %d" and "Variant type cannot
  // be sorted". Character keys lose their trailing blanks.
  void AddKey(const TgsVariant& key, int32_t record);
  // The next pair in order; false when they are exhausted. The first call ends the adding
  // phase and frees the tree's memory.
  bool NextKey(TgsVariant& key, int32_t& record);

  int64_t KeyCount() const { return FKeyCount; }
  // The sorted runs written so far (the tree is written out when memory is full and when
  // retrieval begins; the keys added in order up to the first that is not are one run).
  int RunCount() const { return int(FRuns.size()); }

  // The tree's memory: at most this many blocks of this many bytes.
  static constexpr int MaxBlocks = 32;
  static constexpr int BlockBytes = 40960;

private:
  struct TNode;
  // The node each byte of the last key reached and the parent it was looked for under.
  struct THint {
    uint32_t Parent = ~0u, Node = 0;
  };
  TNode& Node(uint32_t id);
  uint32_t NewNode();
  void Reserve(size_t bytes);
  void Insert(const uint8_t* bytes, size_t length, uint8_t marker);
  bool AddInOrder(uint8_t marker);
  void EndOrderedRun();
  void PeelInline(uint32_t id);
  void WriteRun();
  void ClearTree();
  int Winner(int a, int b) const;
  void StartMerge();
  void ReplayFrom(size_t run);
  void FindRunnerUp();
  bool Before(uint8_t a, uint8_t b) const { return FAscending ? a < b : a > b; }

  int FMaxKeyLength;
  bool FAscending, FUnique;
  bool FRetrieving = false;
  int64_t FKeyCount = 0;
  std::vector<std::unique_ptr<uint8_t[]>> FBlocks;
  size_t FBlock = 0, FBlockUsed = 0;
  uint32_t FRootChild = 0;
  std::unique_ptr<TgsRunMemory> FRunMemory;
  std::vector<std::unique_ptr<TgsPageCollection>> FRuns;
  // The run of the keys added in order so far, and the last of them; none once one was not.
  std::unique_ptr<TgsPageCollection> FOrdered;
  std::vector<uint8_t> FOrderedLast;
  size_t FOrderedLastLength = 0;
  bool FInOrder = true;
  size_t FLeaves = 0;
  std::vector<int> FWinners;
  int FRunnerUp = -1;
  // The key being added, as bytes in order and its record, of FScratchLength bytes.
  std::vector<uint8_t> FScratch;
  size_t FScratchLength = 0;
  std::vector<THint> FHints;
  // The last key added and the node each of its bytes reached (0 for bytes held inline).
  std::vector<uint32_t> FPath;
  std::vector<uint8_t> FPathBytes;
  size_t FPathLength = 0;
  // A unique sort's last key given out: the same key after it is skipped.
  std::string FLastKey;
  bool FHasLast = false;
};
