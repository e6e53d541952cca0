// The digital tree keeps one 10-byte node per key byte that no earlier key shared; a node that
// starts a new branch holds up to four of the following bytes inline, and gives them up one at
// a time (peeling) when another key reaches it. A key can end at a node that has children (a
// character key that is a prefix of a longer one, record number included): such a node carries
// an end mark and is written before its children ascending, after them descending.
#include "dbase/gs6_sort.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dbase/gs6_glbl.h"

namespace {

constexpr size_t kNodeBytes = 10;
constexpr uint32_t kNodesPerBlock = TgsSort::BlockBytes / kNodeBytes;
constexpr size_t kRunPageBytes = 16384;
constexpr uint8_t kInlineMask = 0x07;
constexpr uint8_t kEndMark = 0x08;
constexpr uint8_t kMarkerMask = 0xF0;

enum : uint8_t { kMarkerBinary = 16, kMarkerCharacter = 32, kMarkerFloat = 48, kMarkerDate = 64 };

void PutBigEndian(uint8_t* to, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, value >>= 8) to[i] = uint8_t(value);
}

uint64_t GetBigEndian(const uint8_t* from, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | from[i];
  return value;
}

// Plain byte order, a proper prefix first.
int CompareBytes(const std::string& a, const std::string& b) {
  const int r = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (r != 0) return r;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

// The pages of every run of one sort, handed out from large chunks: a build writes each key once
// into fresh memory, and large pages spare it a fault and a translation miss every few pages.
class TgsRunMemory {
public:
  TgsRunMemory() = default;
  TgsRunMemory(const TgsRunMemory&) = delete;
  TgsRunMemory& operator=(const TgsRunMemory&) = delete;
  ~TgsRunMemory() {
    for (uint8_t* chunk : FChunks) std::free(chunk);
  }

  uint8_t* NewPage() {
    if (FChunks.empty() || FUsed + kRunPageBytes > kChunkBytes) {
      auto* chunk = static_cast<uint8_t*>(std::aligned_alloc(kChunkBytes, kChunkBytes));
      if (!chunk) throw std::bad_alloc();
      madvise(chunk, kChunkBytes, MADV_HUGEPAGE);
      FChunks.push_back(chunk);
      FUsed = 0;
    }
    uint8_t* page = FChunks.back() + FUsed;
    FUsed += kRunPageBytes;
    return page;
  }

private:
  static constexpr size_t kChunkBytes = size_t(2) << 20;
  std::vector<uint8_t*> FChunks;
  size_t FUsed = 0;
};

#pragma pack(push, 1)
struct TgsSort::TNode {
  uint32_t Child;
  uint8_t Next[4];  // the next sibling's id, or the inline bytes of a node without siblings
  uint8_t Info;     // bits 0-2 inline count, bit 3 a key ends here, bits 4-7 its kind marker
  uint8_t Byte;

  uint32_t Sibling() const {
    uint32_t id;
    std::memcpy(&id, Next, 4);
    return id;
  }
  void SetSibling(uint32_t id) { std::memcpy(Next, &id, 4); }
  int InlineCount() const { return Info & kInlineMask; }
};
#pragma pack(pop)

// One sorted run: records of kind marker, total length, count of new bytes and the new bytes
// (the rest is the previous key's head), in pages that a zero byte ends.
class TgsPageCollection {
public:
  explicit TgsPageCollection(TgsRunMemory& memory) : FMemory(memory) {}

  // shared: how many leading bytes key has in common with the key added before it.
  void Add(uint8_t marker, std::string_view key, size_t shared) {
    if (FPages.empty() || key.size() + FPosition + 3 > kRunPageBytes - 1) {
      // Pages are not cleared beforehand: the zero byte after the last record ends the page.
      FPages.push_back(FMemory.NewPage());
      FPosition = 0;
      shared = 0;
    }
    uint8_t* at = FPages.back() + FPosition;
    at[0] = marker;
    at[1] = uint8_t(key.size());
    at[2] = uint8_t(key.size() - shared);
    std::memcpy(at + 3, key.data() + shared, key.size() - shared);
    FPosition += 3 + key.size() - shared;
    if (FPosition < kRunPageBytes) FPages.back()[FPosition] = 0;
  }

  void Rewind() {
    FPage = 0;
    FPosition = 0;
    FKey.clear();
    Advance();
  }

  // Reads the next record into Key and Marker; Exhausted afterwards when there was none.
  void Advance() {
    while (FPage < FPages.size()) {
      const uint8_t* page = FPages[FPage];
      if (FPosition + 3 <= kRunPageBytes && page[FPosition] != 0) {
        const uint8_t* at = page + FPosition;
        Marker = at[0];
        FKey.resize(at[1]);
        // Byte by byte: a few bytes a key, for which the block move an inlined copy of a length
        // known only to be below 256 makes starts slowly.
        char* key = FKey.data() + (at[1] - at[2]);
        for (int i = 0; i < at[2]; ++i) key[i] = char(at[3 + i]);
        FPosition += 3 + at[2];
        return;
      }
      ++FPage;
      FPosition = 0;
    }
    Exhausted = true;
  }

  const std::string& Key() const { return FKey; }
  uint8_t Marker = 0;
  bool Exhausted = false;

private:
  TgsRunMemory& FMemory;
  std::vector<uint8_t*> FPages;
  size_t FPage = 0, FPosition = 0;
  std::string FKey;
};

TgsSort::TgsSort(int maxKeyLength, bool ascending, bool unique)
    : FMaxKeyLength(maxKeyLength),
      FAscending(ascending),
      FUnique(unique),
      FRunMemory(std::make_unique<TgsRunMemory>()) {
  if (maxKeyLength < 1 || maxKeyLength > gsMaxSortKeyLength)
    throw ETirvaneError(gsmSortKeyLength, {gsMaxSortKeyLength, maxKeyLength});
  // Room for the longest key of any kind (a float takes 8 bytes) and its record.
  FScratch.resize(gsMaxSortKeyLength + 4);
  FOrderedLast.resize(gsMaxSortKeyLength + 4);
  FHints.resize(size_t(maxKeyLength) + 4);
  FPath.resize(size_t(maxKeyLength) + 4);
  FPathBytes.resize(size_t(maxKeyLength) + 4);
}

TgsSort::~TgsSort() = default;

TgsSort::TNode& TgsSort::Node(uint32_t id) {
  static_assert(sizeof(TNode) == kNodeBytes);
  const uint32_t index = id - 1;
  return *reinterpret_cast<TNode*>(FBlocks[index / kNodesPerBlock].get() +
                                   (index % kNodesPerBlock) * kNodeBytes);
}

uint32_t TgsSort::NewNode() {
  if (FBlockUsed + kNodeBytes > size_t(BlockBytes)) {
    ++FBlock;
    FBlockUsed = 0;
  }
  if (FBlock == FBlocks.size()) FBlocks.push_back(std::make_unique<uint8_t[]>(BlockBytes));
  const uint32_t id = uint32_t(FBlock * kNodesPerBlock + FBlockUsed / kNodeBytes + 1);
  FBlockUsed += kNodeBytes;
  std::memset(&Node(id), 0, kNodeBytes);
  return id;
}

void TgsSort::Reserve(size_t nodes) {
  const size_t free = (MaxBlocks - 1 - FBlock) * kNodesPerBlock +
                      (size_t(BlockBytes) - FBlockUsed) / kNodeBytes;
  if (free >= nodes) return;
  WriteRun();
  ClearTree();
}

void TgsSort::ClearTree() {
  FRootChild = 0;
  FBlock = FBlockUsed = 0;
  FHints.assign(FHints.size(), THint());
  FPathLength = 0;
}

void TgsSort::AddKey(const TgsVariant& key, int32_t record) {
  if (FRetrieving) throw ETirvaneError(gsmSortAfterRetrieval, {});
  if (key.Length() > size_t(FMaxKeyLength))
    throw ETirvaneError(gsmSortKeyLength, {FMaxKeyLength, int(key.Length())});
  uint8_t marker = 0;
  uint8_t* bytes = FScratch.data();
  size_t length = 0;
  switch (key.Kind()) {
    case gsvCharacter: {
      marker = kMarkerCharacter;
      length = key.Length();
      while (length > 0 && key.Data()[length - 1] == ' ') --length;
      if (length > 0) std::memcpy(bytes, key.Data(), length);
      break;
    }
    case gsvFloat: {
      marker = kMarkerFloat;
      // A fixed 8-byte form in which byte order is number order: the sign bit set for positive
      // values, every bit inverted for negative ones; -0.0 is 0.0.
      double value = key.AsFloat();
      if (value == 0) value = 0;
      uint64_t bits;
      std::memcpy(&bits, &value, 8);
      bits = bits >> 63 ? ~bits : bits | uint64_t(1) << 63;
      PutBigEndian(bytes, bits, 8);
      length = 8;
      break;
    }
    case gsvDate:
      marker = kMarkerDate;
      PutBigEndian(bytes, uint32_t(key.AsDate()), 4);
      length = 4;
      break;
    case gsvBinary:
      marker = kMarkerBinary;
      length = key.Length();
      if (length > 0) std::memcpy(bytes, key.Data(), length);
      break;
    default:
      throw ETirvaneError(gsmCannotSort, {});
  }
  PutBigEndian(bytes + length, uint32_t(record), 4);
  FScratchLength = length + 4;
  ++FKeyCount;
  if (FInOrder && AddInOrder(marker)) return;
  // One new node per byte at most, and one more for every inline byte peeled on the way.
  Reserve(2 * FScratchLength);
  Insert(bytes, FScratchLength, marker);
}

// False for the first key that does not follow the last one added in order: it and every key
// after it go into the tree. A pair added again is dropped, as the tree keeps it once.
bool TgsSort::AddInOrder(uint8_t marker) {
  const uint8_t* key = FScratch.data();
  const uint8_t* last = FOrderedLast.data();
  const size_t length = FScratchLength;
  size_t shared = 0;
  if (FOrdered) {
    const size_t most = std::min(length, FOrderedLastLength);
    // Keys that come in order share most of their head with the key before.
    int position = 0;
    const int order = TgsVariant::CompareBytes(last, most, key, most, false, nullptr, 0, position);
    shared = order == 0 ? most : size_t(position) - 1;
    if (shared == length && shared == FOrderedLastLength) return true;
    const bool follows = shared < most ? Before(last[shared], key[shared])
                                       : (length > FOrderedLastLength) == FAscending;
    if (!follows) {
      EndOrderedRun();
      return false;
    }
  } else {
    FOrdered = std::make_unique<TgsPageCollection>(*FRunMemory);
  }
  FOrdered->Add(marker, std::string_view(reinterpret_cast<const char*>(key), length), shared);
  // The key just added becomes the last one; the next key is built over the one before.
  std::swap(FScratch, FOrderedLast);
  FOrderedLastLength = length;
  return true;
}

void TgsSort::EndOrderedRun() {
  FInOrder = false;
  if (!FOrdered) return;
  FOrdered->Rewind();
  FRuns.push_back(std::move(FOrdered));
}

void TgsSort::PeelInline(uint32_t id) {
  const uint32_t peeled = NewNode();
  TNode& node = Node(id);
  TNode& next = Node(peeled);
  const int count = node.InlineCount();
  next.Byte = node.Next[0];
  std::memcpy(next.Next, node.Next + 1, size_t(count - 1));
  next.Info = uint8_t((node.Info & (kMarkerMask | kEndMark)) | (count - 1));
  next.Child = node.Child;
  node.Child = peeled;
  node.Info = 0;
  node.SetSibling(0);
}

void TgsSort::Insert(const uint8_t* bytes, size_t length, uint8_t marker) {
  uint32_t current = 0;
  size_t start = 0;
  // Keys mostly come in order and share their head with the key before: the walk starts under
  // the deepest node of that key's path within the shared head. A node holding inline bytes is
  // passed over: the walk gives them up only when it meets the node as a head.
  const size_t most = std::min(length, FPathLength);
  size_t shared = 0;
  while (shared < most && FPathBytes[shared] == bytes[shared]) ++shared;
  for (size_t depth = shared; depth-- > 0;) {
    if (FPath[depth] && Node(FPath[depth]).InlineCount() == 0) {
      current = FPath[depth];
      start = depth + 1;
      break;
    }
  }
  std::memcpy(FPathBytes.data(), bytes, length);
  FPathLength = length;
  for (size_t i = start; i < length; ++i) {
    auto head = [&] { return current ? Node(current).Child : FRootChild; };
    auto setHead = [&](uint32_t id) {
      if (current)
        Node(current).Child = id;
      else
        FRootChild = id;
    };
    if (head() && Node(head()).InlineCount() > 0) PeelInline(head());
    uint32_t previous = 0, at = head();
    // Keys mostly come in order: the previous key's node under the same parent is a good place
    // to start the walk along the siblings, which stand in order and never leave their list.
    THint& hint = FHints[i];
    if (hint.Parent == current && hint.Node && !Before(bytes[i], Node(hint.Node).Byte)) {
      at = hint.Node;
      if (Node(at).Byte != bytes[i]) {
        previous = at;
        at = Node(at).Sibling();
      }
    }
    while (at && Before(Node(at).Byte, bytes[i])) {
      previous = at;
      at = Node(at).Sibling();
    }
    if (at && Node(at).Byte == bytes[i]) {
      hint = {current, at};
      current = FPath[i] = at;
      continue;
    }
    const uint32_t made = NewNode();
    TNode& node = Node(made);
    node.Byte = bytes[i];
    hint = {current, made};
    FPath[i] = made;
    if (previous) {
      node.SetSibling(at);
      Node(previous).SetSibling(made);
    } else if (at) {
      node.SetSibling(at);
      setHead(made);
    } else {
      setHead(made);
      const size_t held = std::min<size_t>(4, length - i - 1);
      std::memcpy(node.Next, bytes + i + 1, held);
      node.Info = uint8_t(held);
      std::fill_n(FPath.begin() + std::ptrdiff_t(i + 1), held, 0);
      i += held;
    }
    current = made;
  }
  Node(current).Info |= uint8_t(kEndMark | marker);
}

void TgsSort::WriteRun() {
  if (!FRootChild) return;
  auto run = std::make_unique<TgsPageCollection>(*FRunMemory);
  // The path holds the bytes down to the node visited; it only loses bytes when the walk goes
  // back up, so the shortest it was since the last key written is what the next key shares.
  std::string path;
  size_t shared = 0;
  const auto cut = [&](size_t length) {
    path.resize(length);
    shared = std::min(shared, length);
  };
  const auto add = [&](uint8_t marker) {
    run->Add(marker, path, shared);
    shared = path.size();
  };
  struct TFrame {
    uint32_t Id;
    size_t Depth;
    bool ChildrenDone;
  };
  std::vector<TFrame> stack;
  stack.push_back({FRootChild, 0, false});
  while (!stack.empty()) {
    TFrame& frame = stack.back();
    const TNode& node = Node(frame.Id);
    const bool ends = node.Info & kEndMark;
    if (!frame.ChildrenDone) {
      cut(frame.Depth);
      path += char(node.Byte);
      path.append(reinterpret_cast<const char*>(node.Next), size_t(node.InlineCount()));
      if (ends && FAscending) add(node.Info & kMarkerMask);
      frame.ChildrenDone = true;
      if (node.Child) {
        stack.push_back({node.Child, path.size(), false});
        continue;
      }
    }
    if (ends && !FAscending) {
      cut(frame.Depth + 1 + size_t(node.InlineCount()));
      add(node.Info & kMarkerMask);
    }
    const uint32_t sibling = node.InlineCount() > 0 ? 0 : node.Sibling();
    if (sibling) {
      frame = {sibling, frame.Depth, false};
    } else {
      stack.pop_back();
    }
  }
  run->Rewind();
  FRuns.push_back(std::move(run));
}

int TgsSort::Winner(int a, int b) const {
  if (a < 0 || b < 0) return a < 0 ? b : a;
  const int order = CompareBytes(FRuns[size_t(a)]->Key(), FRuns[size_t(b)]->Key());
  if (order == 0) return std::min(a, b);
  return (FAscending ? order < 0 : order > 0) ? a : b;
}

// The runs meet in a tree of winners: a leaf per run, each inner entry the run whose key comes
// first below it (the earlier run on a tie, an exhausted run never). Taking a key replays only
// the path above the run it came from.
void TgsSort::StartMerge() {
  FLeaves = 1;
  while (FLeaves < FRuns.size()) FLeaves *= 2;
  FWinners.assign(2 * FLeaves, -1);
  for (size_t i = 0; i < FRuns.size(); ++i)
    if (!FRuns[i]->Exhausted) FWinners[FLeaves + i] = int(i);
  for (size_t n = FLeaves - 1; n >= 1; --n) FWinners[n] = Winner(FWinners[2 * n], FWinners[2 * n + 1]);
  FindRunnerUp();
}

// Keys often come from runs that hold whole stretches of the order (a table in key order): while
// the run taken from still comes before the best of the others, the tree stays as it is.
void TgsSort::ReplayFrom(size_t run) {
  size_t n = FLeaves + run;
  if (!FRuns[run]->Exhausted && (FRunnerUp < 0 || Winner(int(run), FRunnerUp) == int(run)))
    return;
  if (FRuns[run]->Exhausted) FWinners[n] = -1;
  for (n /= 2; n >= 1; n /= 2) FWinners[n] = Winner(FWinners[2 * n], FWinners[2 * n + 1]);
  FindRunnerUp();
}

// The best of the runs beside the winner: the winners of the subtrees along its path.
void TgsSort::FindRunnerUp() {
  FRunnerUp = -1;
  if (FWinners[1] < 0) return;
  for (size_t n = FLeaves + size_t(FWinners[1]); n > 1; n /= 2)
    FRunnerUp = Winner(FRunnerUp, FWinners[n ^ 1]);
}

bool TgsSort::NextKey(TgsVariant& key, int32_t& record) {
  if (!FRetrieving) {
    EndOrderedRun();
    WriteRun();
    ClearTree();
    std::vector<std::unique_ptr<uint8_t[]>>().swap(FBlocks);
    FRetrieving = true;
    StartMerge();
  }
  for (;;) {
    if (FWinners.size() < 2 || FWinners[1] < 0) return false;
    const size_t winner = size_t(FWinners[1]);
    TgsPageCollection* best = FRuns[winner].get();
    const std::string& bytes = best->Key();
    const size_t length = bytes.size() - 4;
    record = int32_t(GetBigEndian(reinterpret_cast<const uint8_t*>(bytes.data()) + length, 4));
    const bool repeated = FUnique && FHasLast && FLastKey.compare(0, std::string::npos,
                                                                  bytes, 0, length) == 0;
    if (!repeated) {
      if (FUnique) {
        FLastKey.assign(bytes, 0, length);
        FHasLast = true;
      }
      const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
      switch (best->Marker) {
        case kMarkerCharacter:
          key.SetString(std::string_view(bytes.data(), length));
          break;
        case kMarkerFloat: {
          uint64_t bits = GetBigEndian(data, 8);
          bits = bits >> 63 ? bits & ~(uint64_t(1) << 63) : ~bits;
          double value;
          std::memcpy(&value, &bits, 8);
          key.SetFloat(value);
          break;
        }
        case kMarkerDate:
          key.SetDate(int32_t(GetBigEndian(data, 4)));
          break;
        default:
          key.SetBinary(data, length);
      }
    }
    best->Advance();
    ReplayFrom(winner);
    if (!repeated) return true;
  }
}
