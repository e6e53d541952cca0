// The containers the workbook library is built on: an owning object list, a block-aligned
// memory stream for the compound-file and property-set writers, an integer-keyed hash table for
// de-duplicating workbook entries, and an object list that can live in temporary files so that
// very large workbooks need little memory. None of them is locked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Object.h"
#include "platform/rtl/Streams.h"

namespace report {

// A list that owns its objects: clearing it or freeing it frees them.
template <typename T = TObject>
class TObjList {
public:
  int Count() const { return int(FItems.size()); }
  T* operator[](int index) const { return FItems[size_t(index)].get(); }
  T* Add(std::unique_ptr<T> item) {
    FItems.push_back(std::move(item));
    return FItems.back().get();
  }
  // Puts item at index, freeing what was there; the list grows with empty slots to reach it.
  void Put(int index, std::unique_ptr<T> item) {
    if (size_t(index) >= FItems.size()) FItems.resize(size_t(index) + 1);
    FItems[size_t(index)] = std::move(item);
  }
  void Insert(int index, std::unique_ptr<T> item) {
    FItems.insert(FItems.begin() + index, std::move(item));
  }
  // Frees the first count items.
  void DeleteFirst(int count) { FItems.erase(FItems.begin(), FItems.begin() + count); }
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<T>> FItems;
};

// A memory stream laid out in blocks of 2^BlockShift bytes. Bad arguments raise Exception
// "%d is out of bounds [%d, %d]".
class TBlockStream : public TMemoryStream {
public:
  // blockShift in 1..12.
  explicit TBlockStream(int blockShift);

  int BlockShift() const { return FBlockShift; }
  int BlockSize() const { return 1 << FBlockShift; }
  // Whole blocks in the stream.
  int64_t BlockCount() { return Size() >> FBlockShift; }
  // Appends fill bytes until the size is a multiple of the block size.
  void PadToBlock(uint8_t fill);
  // Appends count (1..2147483647) copies of value.
  void WriteFill(uint8_t value, int64_t count);
  // Appends the low bytes (1..4) bytes of value, little-endian.
  void WriteInt(uint32_t value, int bytes);

private:
  int FBlockShift;
};

// A table from 32-bit keys to objects (not owned); null means absent.
class THashTable {
public:
  virtual ~THashTable() = default;
  // The object stored for key, or null.
  virtual TObject* Get(uint32_t key) const = 0;
  // Stores the pair unless key is present; returns the object already stored for key, or null
  // when the pair was added.
  virtual TObject* Add(uint32_t key, TObject* value) = 0;
};

// Buckets by the key's low bits, at least as many as the entries (256 at first, doubling), each a
// chain of nodes taken from the table's own arena, whose chunks grow with the table and are
// released together with it: a workbook has several tables and most hold few entries. Raises
// Exception "Failed to allocate memory" when the bucket array cannot be had.
class TListHashTable : public THashTable {
public:
  TListHashTable();
  ~TListHashTable() override;
  TListHashTable(const TListHashTable&) = delete;
  TListHashTable& operator=(const TListHashTable&) = delete;

  TObject* Get(uint32_t key) const override;
  TObject* Add(uint32_t key, TObject* value) override;

private:
  struct TNode {
    TNode* Next;
    uint32_t Key;
    TObject* Value;
  };
  TNode*& Bucket(uint32_t key) { return FBuckets[key & (FBuckets.size() - 1)]; }
  TNode* NewNode();
  void SetBucketCount(size_t count);

  std::vector<TNode*> FBuckets;
  std::vector<std::unique_ptr<TNode[]>> FChunks;
  size_t FChunkSize = 0;
  size_t FChunkUsed = 0;
  size_t FCount = 0;
};

// A file stream on a temporary file that the stream owns: the file is deleted when the stream
// is freed, and also when opening it fails.
class TTempFileStream : public TFileStream {
public:
  // Opens (empties) the existing file fileName; deletes it when that fails.
  explicit TTempFileStream(const std::string& fileName);
  ~TTempFileStream() override;
};

// A list of objects by position, kept in memory or, in file mode, in two files: the objects'
// serialized forms appended to one, an index of 16 bytes per position (offset and size, both 0
// for an empty position) in the other. Only the QueueLength most recently stored or read
// objects stay in memory; an object leaving the queue is written out and freed, through a
// buffer of at most about 64 KB per file.
class TListCache {
public:
  using TWriteObject = std::function<void(TObject& object, TStream& stream)>;
  using TReadObject = std::function<std::unique_ptr<TObject>(TStream& stream)>;

  // Memory mode.
  TListCache();
  // File mode over the existing files objectsFile and indexFile, which the cache owns from now
  // on (emptied now, deleted when it is freed or when this constructor fails). The same file
  // for both raises "Caching stream and objects stream must be different streams".
  TListCache(const std::string& objectsFile, int queueLength, const std::string& indexFile,
             TWriteObject write, TReadObject read);
  ~TListCache();
  TListCache(const TListCache&) = delete;
  TListCache& operator=(const TListCache&) = delete;

  // The object at position, null outside 0..Count() - 1 or for an empty position. The object
  // belongs to the cache and stays valid until the next Get, Put or Add.
  TObject* Get(int position);
  // Stores object at position (freeing what was there); a negative position raises "Cannot
  // store an object an a negative index".
  void Put(int position, std::unique_ptr<TObject> object);
  // Stores object after the last position and returns its position.
  int Add(std::unique_ptr<TObject> object);
  int Count();
  bool FileMode() const { return FObjects != nullptr; }

private:
  struct TQueued {
    std::unique_ptr<TObject> Object;
    int Position = -1;
  };
  void Enqueue(std::unique_ptr<TObject> object, int position);
  void Evict(TQueued& slot);
  void FlushPending();

  TObjList<TObject> FList;
  std::unique_ptr<TTempFileStream> FObjects;
  std::unique_ptr<TTempFileStream> FIndex;
  std::vector<TQueued> FQueue;
  // File mode: the positions in the index, kept here so that adding an object asks the system
  // nothing; the objects' copies from file offset FObjectsFlushed on, and the index entries from
  // position FIndexBase to FCount, not yet in the files.
  int FCount = 0;
  TMemoryStream FObjectsPending;
  int64_t FObjectsFlushed = 0;
  std::vector<uint8_t> FIndexPending;
  int FIndexBase = 0;
  TWriteObject FWrite;
  TReadObject FRead;
};

}  // namespace report
