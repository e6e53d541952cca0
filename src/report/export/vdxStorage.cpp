// The file-mode cache writes an object again each time it leaves the queue, so an index entry
// always points at the object's latest copy; a copy that reads back with another size than it
// was written with means the file was damaged, which is an error, never a silent wrong object.
// The copies and index entries wait in buffers that go to the files in large pieces: an object
// is a few bytes, and two system calls for each would cost more than the rest of the export.
#include "report/export/vdxStorage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"

namespace report {

namespace {

constexpr const char* OutOfBounds = "%d is out of bounds [%d, %d]";
constexpr int IndexEntrySize = 16;
constexpr size_t FirstBucketCount = 256;
constexpr size_t NodesPerChunk = 4096;
// File mode writes the objects and the index in pieces of about this many bytes.
constexpr int64_t CacheBufferLimit = 64 * 1024;

void CheckBounds(int64_t value, int64_t low, int64_t high) {
  if (value < low || value > high) throw Exception(Format(OutOfBounds, {value, low, high}));
}

}  // namespace

// ---- TBlockStream ----

TBlockStream::TBlockStream(int blockShift) : FBlockShift(blockShift) {
  CheckBounds(blockShift, 1, 12);
}

void TBlockStream::PadToBlock(uint8_t fill) {
  const int64_t rest = Size() & (BlockSize() - 1);
  if (rest) WriteFill(fill, BlockSize() - rest);
}

void TBlockStream::WriteFill(uint8_t value, int64_t count) {
  CheckBounds(count, 1, 2147483647);
  const int64_t at = Size();
  SetSize(at + count);
  std::memset(Memory() + at, value, size_t(count));
  SetPosition(at + count);
}

void TBlockStream::WriteInt(uint32_t value, int bytes) {
  CheckBounds(bytes, 1, 4);
  uint8_t buffer[4];
  PutUInt32LE(buffer, value);
  Seek(0, soEnd);
  WriteBuffer(buffer, bytes);
}

// ---- TListHashTable ----

TListHashTable::TListHashTable() { SetBucketCount(FirstBucketCount); }

TListHashTable::~TListHashTable() = default;

TObject* TListHashTable::Get(uint32_t key) const {
  for (const TNode* node = FBuckets[key & (FBuckets.size() - 1)]; node; node = node->Next)
    if (node->Key == key) return node->Value;
  return nullptr;
}

TObject* TListHashTable::Add(uint32_t key, TObject* value) {
  for (const TNode* node = Bucket(key); node; node = node->Next)
    if (node->Key == key) return node->Value;
  if (FCount == FBuckets.size()) SetBucketCount(2 * FBuckets.size());
  TNode* node = NewNode();
  TNode*& head = Bucket(key);
  *node = {head, key, value};
  head = node;
  FCount++;
  return nullptr;
}

void TListHashTable::SetBucketCount(size_t count) {
  std::vector<TNode*> buckets;
  try {
    buckets.assign(count, nullptr);
  } catch (const std::bad_alloc&) {
    throw Exception("Failed to allocate memory");
  }
  for (TNode* node : FBuckets)
    while (node) {
      TNode* next = node->Next;
      TNode*& head = buckets[node->Key & (count - 1)];
      node->Next = head;
      head = node;
      node = next;
    }
  FBuckets = std::move(buckets);
}

TListHashTable::TNode* TListHashTable::NewNode() {
  if (FChunks.empty() || FChunkUsed == FChunkSize) {
    FChunkSize = std::clamp(FCount, FirstBucketCount, NodesPerChunk);
    FChunks.push_back(std::make_unique_for_overwrite<TNode[]>(FChunkSize));
    FChunkUsed = 0;
  }
  return &FChunks.back()[FChunkUsed++];
}

// ---- TTempFileStream ----

TTempFileStream::TTempFileStream(const std::string& fileName) try
    : TFileStream(fileName, fmCreate) {
} catch (...) {
  DeleteFile(fileName);
}

TTempFileStream::~TTempFileStream() {
  // The base class closes the handle after this body; unlinking an open file is fine here.
  DeleteFile(FileName());
}

// ---- TListCache ----

TListCache::TListCache() = default;

TListCache::TListCache(const std::string& objectsFile, int queueLength,
                       const std::string& indexFile, TWriteObject write, TReadObject read)
    : FWrite(std::move(write)), FRead(std::move(read)) {
  if (objectsFile == indexFile) {
    DeleteFile(objectsFile);
    throw Exception("Caching stream and objects stream must be different streams");
  }
  try {
    FObjects = std::make_unique<TTempFileStream>(objectsFile);
  } catch (...) {
    DeleteFile(indexFile);
    throw;
  }
  FIndex = std::make_unique<TTempFileStream>(indexFile);
  FQueue.resize(size_t(std::max(queueLength, 1)));
}

TListCache::~TListCache() = default;

int TListCache::Count() { return FileMode() ? FCount : FList.Count(); }

TObject* TListCache::Get(int position) {
  if (position < 0 || position >= Count()) return nullptr;
  if (!FileMode()) return FList[position];
  for (TQueued& slot : FQueue)
    if (slot.Object && slot.Position == position) return slot.Object.get();
  uint8_t entry[IndexEntrySize];
  if (position >= FIndexBase) {
    std::memcpy(entry, FIndexPending.data() + size_t(position - FIndexBase) * IndexEntrySize,
                IndexEntrySize);
  } else {
    FIndex->SetPosition(int64_t(position) * IndexEntrySize);
    FIndex->ReadBuffer(entry, IndexEntrySize);
  }
  const int64_t offset = GetInt64LE(entry);
  const int64_t size = GetInt64LE(entry + 8);
  if (offset == 0 && size == 0) return nullptr;
  // The object's copy is either still in the pending bytes or wholly in the file.
  const bool pending = offset >= FObjectsFlushed;
  TStream& source = pending ? static_cast<TStream&>(FObjectsPending) : *FObjects;
  const int64_t start = pending ? offset - FObjectsFlushed : offset;
  source.SetPosition(start);
  std::unique_ptr<TObject> object = FRead(source);
  if (!object || source.Position() != start + size)
    throw Exception("The read object does not match the written object");
  TObject* result = object.get();
  Enqueue(std::move(object), position);
  return result;
}

void TListCache::Put(int position, std::unique_ptr<TObject> object) {
  if (position < 0) throw Exception("Cannot store an object an a negative index");
  if (!FileMode()) {
    FList.Put(position, std::move(object));
    return;
  }
  if (position >= FCount) {
    // The positions added read as empty until their objects leave the queue.
    FCount = position + 1;
    FIndexPending.resize(size_t(FCount - FIndexBase) * IndexEntrySize);
    if (FIndexPending.size() >= CacheBufferLimit) FlushPending();
  }
  Enqueue(std::move(object), position);
}

int TListCache::Add(std::unique_ptr<TObject> object) {
  const int position = Count();
  Put(position, std::move(object));
  return position;
}

void TListCache::Enqueue(std::unique_ptr<TObject> object, int position) {
  // A position already queued is replaced in place, so the queue never holds two versions.
  for (TQueued& slot : FQueue)
    if (slot.Object && slot.Position == position) {
      slot.Object = std::move(object);
      return;
    }
  if (FQueue.back().Object) Evict(FQueue.back());
  for (size_t i = FQueue.size() - 1; i > 0; --i) FQueue[i] = std::move(FQueue[i - 1]);
  FQueue[0] = {std::move(object), position};
}

void TListCache::Evict(TQueued& slot) {
  const int64_t offset = FObjectsFlushed + FObjectsPending.Size();
  FObjectsPending.Seek(0, soEnd);
  FWrite(*slot.Object, FObjectsPending);
  uint8_t entry[IndexEntrySize];
  PutInt64LE(entry, offset);
  PutInt64LE(entry + 8, FObjectsFlushed + FObjectsPending.Size() - offset);
  if (slot.Position >= FIndexBase) {
    std::memcpy(FIndexPending.data() + size_t(slot.Position - FIndexBase) * IndexEntrySize, entry,
                IndexEntrySize);
  } else {
    FIndex->SetPosition(int64_t(slot.Position) * IndexEntrySize);
    FIndex->WriteBuffer(entry, IndexEntrySize);
  }
  slot = {};
  if (FObjectsPending.Size() >= CacheBufferLimit || FIndexPending.size() >= CacheBufferLimit)
    FlushPending();
}

void TListCache::FlushPending() {
  FObjects->SetPosition(FObjectsFlushed);
  FObjects->WriteBuffer(FObjectsPending.Memory(), FObjectsPending.Size());
  FObjectsFlushed += FObjectsPending.Size();
  FObjectsPending.SetSize(0);
  FIndex->SetPosition(int64_t(FIndexBase) * IndexEntrySize);
  FIndex->WriteBuffer(FIndexPending.data(), int64_t(FIndexPending.size()));
  FIndexBase = FCount;
  FIndexPending.clear();
}

}  // namespace report
