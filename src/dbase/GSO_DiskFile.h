// The base of every file the dBase table library opens (tables, memo files, index files): one
// POSIX descriptor with positioned reads and writes, size, flush, truncate, rename and a
// byte-range lock with a nesting counter; and the four lock protocols that place each kind of
// lock beyond the data, so that processes sharing a table exclude each other's writes while
// readers are never blocked. Every failure is an ETirvaneError naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/gs6_tool.h"

enum class TgsLokProtocol : uint8_t { Default = 0, DB4Lock = 1, ClipLock = 2, FoxLock = 3 };

// The protocol's three lock values: unsigned 32-bit file offsets and lengths.
struct TgsLockValues {
  uint32_t A = 0, B = 0, C = 0;
};
TgsLockValues LockValuesOf(TgsLokProtocol protocol);

// The lock a memo or index file takes before changing itself, as offset and length.
struct TgsLockSpan {
  uint32_t Offset = 0, Length = 0;
};
TgsLockSpan IndexLockSpanOf(TgsLokProtocol protocol);
// A memo file is locked on its first byte, as every program sharing the table locks it, but
// under DB4Lock.
TgsLockSpan MemoLockSpanOf(TgsLokProtocol protocol);

inline constexpr uint32_t gsWholeFileLength = 0x7FFFFFFF;

class GSO_DiskFile : public TObject {
public:
  // Expands the name (absolute names are kept, others taken against the working folder; a name
  // not found as written is looked up ignoring case) and notes whether the file exists. Does
  // not open it.
  GSO_DiskFile(std::string_view name, bool shared, bool readWrite);
  GSO_DiskFile(const GSO_DiskFile&) = delete;
  GSO_DiskFile& operator=(const GSO_DiskFile&) = delete;
  ~GSO_DiskFile() override;

  // Releases a held lock, leaves the open-file list and closes the descriptor. Never raises.
  virtual void Close();
  virtual int64_t FileSize();
  // Writes the system's buffers to the disk (nothing when closed).
  virtual void Flush();
  // Locks the whole file of a shared file; plain success for an exclusive one.
  virtual bool LockFile();
  // Whether the range is held afterwards. Exclusive files only count levels; a shared file with
  // a lock held grants only the very range it holds, as one more level.
  virtual bool LockRange(uint32_t offset, uint32_t length);
  // Reads up to count bytes at offset; fewer at the end of the file.
  virtual int64_t ReadAt(int64_t offset, void* buffer, size_t count);
  // Closes, renames and reopens under the new name; the file stays closed when renaming fails.
  virtual void Rename(std::string_view newName);
  // Opens the existing file: read-write or read-only, shared or exclusive against every other
  // opener (another process or another object of this one).
  virtual void Open();
  // Creates the file empty and opens it.
  virtual void CreateFile();
  // Progress of long operations; nothing here.
  virtual void StatusReport(int stat1, int stat2, int stat3);
  // Requires full access (exclusive, or a shared file holding the whole-file lock).
  virtual void Truncate(int64_t size);
  // Releases one level; the system lock goes with the last one.
  virtual bool Unlock();
  virtual void WriteAt(int64_t offset, const void* buffer, size_t count);

  // One more lock level without any system call, for a table that already holds its lock.
  void AddLockLevel() { ++FLockCount; }
  // LockRange waiting for the span among the other writers up to LockWaitMs; "Can not Lock file
  // %s" when it is not had by then, or at once when this object holds another range.
  void WaitForLock(TgsLockSpan span);
  bool HasFullAccess() const;

  const std::string& FileName() const { return FFileName; }
  bool IsShared() const { return FShared; }
  bool IsReadWrite() const { return FReadWrite; }
  bool Exists() const { return FExists; }
  bool IsClosed() const { return FClosed; }
  int LockCount() const { return FLockCount; }
  // How many times a shared file was locked from unlocked: what was read under one lock is
  // known to be current only until that lock ends.
  uint64_t LockSessions() const { return FLockSessions; }
  bool WrittenSinceFlush() const { return FWritten; }
  // The length bytes at offset of a file opened alone where a kept block holds them, the block
  // read now when it is not kept. Null when the file is shared, the bytes cross the end of a
  // block or go past the end of the file, or every block is taken while the blocks are held.
  // Valid while the blocks are held (HoldBlocks), else until the next read; writes through this
  // object change them as they change the file. note, when given, is set to a byte the caller
  // may keep what it learnt of the bytes in (null unless offset is a multiple of 512): it goes
  // back to 0 whenever any byte of the block changes or is read again.
  const uint8_t* CachedBytes(int64_t offset, size_t length, int8_t** note = nullptr) {
    // Bytes of a block kept already are found here, without a call: a seek looks several up.
    const size_t from = size_t(offset) % kBlockBytes, index = size_t(offset) / kBlockBytes;
    if (offset >= 0 && !FShared && !FClosed && length > 0 && from + length <= kBlockBytes &&
        index < FKept.size() && FKept[index].Bytes && FKept[index].Length >= from + length) {
      uint8_t* bytes = FKept[index].Bytes;
      if (note)
        *note = from % kNoteStep == 0
                    ? reinterpret_cast<int8_t*>(bytes + kBlockBytes + from / kNoteStep)
                    : nullptr;
      return bytes + from;
    }
    return KeptBytes(offset, length, true, note);
  }
  // While held, no kept block is replaced or read again: bytes given by CachedBytes stay where
  // they are for a search standing on several of them.
  void HoldBlocks(bool hold) { FBlocksHeld = hold; }

  // Kept blocks of a file opened alone: a block holds several index pages, and a record read
  // that misses costs one system call as a direct read would.
  static constexpr size_t kBlockBytes = size_t(16) << 10;
  // A kept block's notes (see CachedBytes) follow its bytes, one a step.
  static constexpr size_t kNoteStep = 512;

protected:
  // Expansion and case-blind lookup of a name the library is given.
  static std::string ResolveName(std::string_view name);

private:
  std::string FFileName;
  bool FShared;
  bool FReadWrite;
  bool FExists = false;
  bool FClosed = true;
  int FHandle = -1;
  bool FWritten = false;
  int FLockCount = 0;
  uint64_t FLockSessions = 0;
  uint32_t FLockOffset = 0;
  uint32_t FLockLength = 0;
  // A file opened alone is read through blocks kept in memory: no other opener can change it,
  // and this object's writes and truncations change the kept blocks as they change the file, so
  // a read inside a kept block needs no system call. The bytes are copies, not a mapping: a
  // program ignoring the lock that shortens the file meanwhile gets old bytes or a short read
  // from us, never a fault that ends the process.
  struct TKeptBlock {
    // The slot's bytes followed by the block's notes; null when the block is not kept.
    uint8_t* Bytes = nullptr;
    // The bytes of the block the file is known to hold: fewer than a block where the file
    // ended when the block was read.
    size_t Length = 0;
  };
  // Each block of the file up to its length, found by its number without a search: a seek
  // looks several up.
  std::vector<TKeptBlock> FKept;
  std::vector<std::unique_ptr<uint8_t[]>> FSlots;
  // The block each slot holds (-1: none).
  std::vector<int64_t> FSlotBlock;
  // The slot replaced next once every slot is taken, in turn.
  size_t FNextVictim = 0;
  bool FBlocksHeld = false;

  // LockRange, a system lock waited for up to ms milliseconds.
  bool LockRangeWaiting(uint32_t offset, uint32_t length, int ms);
  // The pread loop: up to count bytes at offset, fewer at the end of the file.
  int64_t ReadFromFile(int64_t offset, void* buffer, size_t count);
  // CachedBytes, replacing a kept block when every slot is taken only if replace is set.
  const uint8_t* KeptBytes(int64_t offset, size_t length, bool replace, int8_t** note);
  // The kept block index holding at least its first end bytes, read now when needed; null when
  // it cannot be had (see KeptBytes).
  TKeptBlock* KeptBlock(int64_t index, size_t end, bool replace);
  // Copies count written bytes at offset into the kept blocks holding them.
  void KeepWritten(int64_t offset, const void* buffer, size_t count);
  void ClearNotes(TKeptBlock& block);
  void DropBlocks();
};

// The process-wide list of open files; it refers to its files without owning them.
class GSobjFileColl : public TgsCollection {
public:
  // Emptied here: the base's destructor would release the files with its own ReleaseItem and
  // free files the list never owned.
  ~GSobjFileColl() override { Clear(); }

protected:
  void ReleaseItem(TObject*) override {}
};

// The list made at library start-up (or by the first open after its end), else null.
GSobjFileColl* FileColl();
void StartFileColl();
// Releases every lock and closes every file still in the list, then frees the list.
void EndFileColl();
