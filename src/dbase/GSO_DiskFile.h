// The base of every file the dBase table library opens (tables, memo files, index files): one
// POSIX descriptor with positioned reads and writes, size, flush, truncate, rename and a
// byte-range lock with a nesting counter; and the four lock protocols that place each kind of
// lock beyond the data, so that processes sharing a table exclude each other's writes while
// readers are never blocked. Every failure is an ETirvaneError naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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
TgsLockSpan FileLockSpanOf(TgsLokProtocol protocol);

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
  // Waits for the span as WaitFor does.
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
  // The length bytes at offset where a file opened alone is mapped (see FMapped), valid until
  // the file is truncated, renamed or closed; null outside the mapping.
  const uint8_t* Mapped(int64_t offset, size_t length) const {
    return FMapped && offset >= 0 && uint64_t(offset) + length <= FMappedLength
               ? reinterpret_cast<const uint8_t*>(FMapped) + offset
               : nullptr;
  }
  size_t MappedLength() const { return FMappedLength; }

protected:
  // Calls tryLock every 50 ms, 100 attempts in all (5 s), then raises "Can not Lock file %s".
  void WaitFor(const std::function<bool()>& tryLock);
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
  // A file opened alone is mapped as it was at its opening (or last truncation): no other
  // opener can change it, and this object's own writes show in the mapping, so reads inside it
  // need no system call. Reads past it (the file grew since) go to the descriptor.
  const char* FMapped = nullptr;
  size_t FMappedLength = 0;

  void MapAlone();
  void Unmap();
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
