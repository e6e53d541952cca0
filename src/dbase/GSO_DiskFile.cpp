// Disk files on POSIX descriptors. A shared open takes a shared whole-file flock and an
// exclusive open an exclusive one without waiting, so that exclusive and shared openers refuse
// each other as the original sharing modes did; byte-range locks are separate and belong to the
// descriptor.
#include "dbase/GSO_DiskFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "dbase/SysTirv.h"
#include "dbase/gs6_glbl.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileAccess.h"
#include "platform/rtl/Files.h"

namespace {

// Kept blocks of a file opened alone: 32 MiB at most a file.
constexpr size_t kMostBlocks = (size_t(32) << 20) / GSO_DiskFile::kBlockBytes;
constexpr size_t kNotes = GSO_DiskFile::kBlockBytes / GSO_DiskFile::kNoteStep;
// The most bytes one write call passes. The page cache keeps the bytes of one large write in
// large folios, and every later write of a single page or record into such a folio makes the
// file system walk all of its blocks: an index built in 1 MiB writes took twice the system time
// on each update after it. Pieces of 64 KiB cost a build nothing measurable.
constexpr size_t kMostWriteBytes = size_t(64) << 10;

std::unique_ptr<GSobjFileColl>& DiskFileList() {
  static std::unique_ptr<GSobjFileColl> list;
  return list;
}

}  // namespace

GSobjFileColl* FileColl() { return DiskFileList().get(); }

void StartFileColl() {
  if (!DiskFileList()) DiskFileList() = std::make_unique<GSobjFileColl>();
}

void EndFileColl() {
  GSobjFileColl* list = FileColl();
  if (!list) return;
  std::vector<GSO_DiskFile*> files;
  for (size_t i = 0; i < list->Count(); ++i)
    files.push_back(static_cast<GSO_DiskFile*>(list->Items(i)));
  for (GSO_DiskFile* file : files) file->GSO_DiskFile::Close();
  DiskFileList().reset();
}

TgsLockValues LockValuesOf(TgsLokProtocol protocol) {
  switch (protocol) {
    case TgsLokProtocol::DB4Lock:
      return {0x40000000u, 0xEFFFFFFFu, 0xB0000000u};
    case TgsLokProtocol::ClipLock:
      return {1000000000u, 1000000000u, 1000000000u};
    case TgsLokProtocol::Default:
    case TgsLokProtocol::FoxLock:
      break;
  }
  return {0x40000000u, 0x7FFFFFFEu, 0x3FFFFFFFu};
}

TgsLockSpan IndexLockSpanOf(TgsLokProtocol protocol) {
  const TgsLockValues v = LockValuesOf(protocol);
  if (protocol == TgsLokProtocol::DB4Lock) return {v.B - 1, 2};
  return {v.B, 1};
}

TgsLockSpan MemoLockSpanOf(TgsLokProtocol protocol) {
  if (protocol == TgsLokProtocol::DB4Lock) return IndexLockSpanOf(protocol);
  return {0, 1};
}

std::string GSO_DiskFile::ResolveName(std::string_view name) {
  std::string full =
      !name.empty() && name[0] == PathDelim ? std::string(name) : ExpandFileName(name);
  if (!FileExists(full)) {
    std::string found = FindFileIgnoringCase(full);
    if (!found.empty() && FileExists(found)) full = found;
  }
  return full;
}

GSO_DiskFile::GSO_DiskFile(std::string_view name, bool shared, bool readWrite)
    : FFileName(ResolveName(name)), FShared(shared), FReadWrite(readWrite) {
  FExists = FileExists(FFileName);
}

GSO_DiskFile::~GSO_DiskFile() { GSO_DiskFile::Close(); }

void GSO_DiskFile::Open() {
  if (!FileExists(FFileName)) throw ETirvaneError(gsmFileNotFound, {FFileName});
  if (!FClosed) return;
  CheckFileAccess(FFileName, FReadWrite);
  const std::string os = AnsiToUtf8(FFileName);
  int fd = ::open(os.c_str(), (FReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) throw ETirvaneError(gsmAccessDenied, {FFileName});
  if (flock(fd, (FShared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
    ::close(fd);
    throw ETirvaneError(gsmAccessDenied, {FFileName});
  }
  FHandle = fd;
  FClosed = false;
  FExists = true;
  StartFileColl();
  FileColl()->Add(this);
}

void GSO_DiskFile::CreateFile() {
  CheckFileAccess(FFileName, true);
  const std::string os = AnsiToUtf8(FFileName);
  int fd = ::open(os.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw ETirvaneError(gsmCouldNotCreate, {FFileName});
  ::close(fd);
  FExists = true;
  Open();
}

void GSO_DiskFile::Close() {
  if (FClosed) return;
  if (FLockCount > 0) {
    FLockCount = 1;
    try {
      Unlock();
    } catch (const ETirvaneError&) {
      FLockCount = 0;  // closing the descriptor drops the lock anyway
    }
  }
  if (FileColl()) FileColl()->Remove(this);
  DropBlocks();
  ::close(FHandle);
  FHandle = -1;
  FClosed = true;
}

int64_t GSO_DiskFile::FileSize() {
  struct stat st;
  if (FClosed || fstat(FHandle, &st) != 0) throw ETirvaneError(gsmErrorFileSize, {FFileName});
  return int64_t(st.st_size);
}

int64_t GSO_DiskFile::ReadAt(int64_t offset, void* buffer, size_t count) {
  if (FClosed || offset < 0) throw ETirvaneError(gsmErrorRead, {FFileName});
  // A read that misses once every slot is taken reads its bytes alone: replacing a block would
  // read the whole block for them.
  if (const uint8_t* kept = KeptBytes(offset, count, false, nullptr)) {
    std::memcpy(buffer, kept, count);
    return int64_t(count);
  }
  return ReadFromFile(offset, buffer, count);
}

int64_t GSO_DiskFile::ReadFromFile(int64_t offset, void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t n =
        pread(FHandle, static_cast<char*>(buffer) + done, count - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ETirvaneError(gsmErrorRead, {FFileName});
    if (n == 0) break;
    done += size_t(n);
  }
  return int64_t(done);
}

const uint8_t* GSO_DiskFile::KeptBytes(int64_t offset, size_t length, bool replace, int8_t** note) {
  if (FShared || FClosed || offset < 0 || length == 0) return nullptr;
  const size_t from = size_t(offset % int64_t(kBlockBytes));
  if (from + length > kBlockBytes) return nullptr;
  TKeptBlock* block = KeptBlock(offset / int64_t(kBlockBytes), from + length, replace);
  if (!block) return nullptr;
  if (note)
    *note = from % kNoteStep == 0
                ? reinterpret_cast<int8_t*>(block->Bytes + kBlockBytes + from / kNoteStep)
                : nullptr;
  return block->Bytes + from;
}

GSO_DiskFile::TKeptBlock* GSO_DiskFile::KeptBlock(int64_t index, size_t end, bool replace) {
  const int64_t at = index * int64_t(kBlockBytes);
  if (size_t(index) < FKept.size() && FKept[size_t(index)].Bytes) {
    TKeptBlock& block = FKept[size_t(index)];
    if (block.Length >= end) return &block;
    // The file ended inside the block when it was read, and may have grown since. Bytes read
    // again are the same bytes: only a program ignoring the lock could shorten the file, and
    // what was read before is kept then.
    if (FBlocksHeld) return nullptr;
    ClearNotes(block);
    block.Length = std::max(block.Length, size_t(ReadFromFile(at, block.Bytes, kBlockBytes)));
    return block.Length >= end ? &block : nullptr;
  }
  if (size_t(index) >= FKept.size()) {
    // Grown to the file's length at most: a damaged file may ask for blocks far past its end.
    const int64_t size = FileSize();
    if (at >= size) return nullptr;
    FKept.resize(size_t((size - 1) / int64_t(kBlockBytes)) + 1);
  }
  size_t slot = FSlots.size();
  if (slot < kMostBlocks) {
    FSlots.push_back(std::make_unique_for_overwrite<uint8_t[]>(kBlockBytes + kNotes));
    FSlotBlock.push_back(-1);
  } else {
    if (FBlocksHeld || !replace) return nullptr;
    slot = FNextVictim;
    FNextVictim = (FNextVictim + 1) % kMostBlocks;
    FKept[size_t(FSlotBlock[slot])] = TKeptBlock();
    FSlotBlock[slot] = -1;
  }
  TKeptBlock& block = FKept[size_t(index)];
  block.Bytes = FSlots[slot].get();
  ClearNotes(block);
  block.Length = 0;
  FSlotBlock[slot] = index;
  block.Length = size_t(ReadFromFile(at, block.Bytes, kBlockBytes));
  return block.Length >= end ? &block : nullptr;
}

void GSO_DiskFile::ClearNotes(TKeptBlock& block) {
  std::memset(block.Bytes + kBlockBytes, 0, kNotes);
}

void GSO_DiskFile::KeepWritten(int64_t offset, const void* buffer, size_t count) {
  if (FSlots.empty() || count == 0) return;
  const int64_t block = int64_t(kBlockBytes);
  for (int64_t index = offset / block;
       index <= (offset + int64_t(count) - 1) / block && size_t(index) < FKept.size(); ++index) {
    TKeptBlock& kept = FKept[size_t(index)];
    if (!kept.Bytes) continue;
    const int64_t start = std::max(offset, index * block);
    const int64_t end = std::min(offset + int64_t(count), (index + 1) * block);
    const auto from = size_t(start - index * block);
    // A note may stand for bytes past the written ones (a page longer than a note's step).
    ClearNotes(kept);
    // Bytes past what the block is known to hold are taken only when they follow on from it.
    if (from > kept.Length) continue;
    std::memcpy(kept.Bytes + from, static_cast<const uint8_t*>(buffer) + (start - offset),
                size_t(end - start));
    kept.Length = std::max(kept.Length, size_t(end - index * block));
  }
}

void GSO_DiskFile::DropBlocks() {
  FKept.clear();
  FSlots.clear();
  FSlotBlock.clear();
  FNextVictim = 0;
}

void GSO_DiskFile::WriteAt(int64_t offset, const void* buffer, size_t count) {
  if (FClosed || offset < 0) throw ETirvaneError(gsmErrorWriting, {FFileName});
  size_t done = 0;
  while (done < count) {
    ssize_t n = pwrite(FHandle, static_cast<const char*>(buffer) + done,
                       std::min(count - done, kMostWriteBytes), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      KeepWritten(offset, buffer, done);
      throw ETirvaneError(gsmErrorWriting, {FFileName});
    }
    done += size_t(n);
  }
  KeepWritten(offset, buffer, done);
  FWritten = true;
}

void GSO_DiskFile::Flush() {
  if (FClosed) return;
  if (!TirvFlush(FHandle)) throw ETirvaneError(gsmErrorFlush, {FFileName});
  FWritten = false;
}

void GSO_DiskFile::Rename(std::string_view newName) {
  Close();
  std::string target =
      !newName.empty() && newName[0] == PathDelim ? std::string(newName) : ExpandFileName(newName);
  if (!RenameFile(FFileName, target)) throw ETirvaneError(gsmErrorRename, {FFileName});
  FFileName = target;
  Open();
}

void GSO_DiskFile::StatusReport(int, int, int) {}

bool GSO_DiskFile::HasFullAccess() const {
  return !FShared || (FLockCount > 0 && FLockOffset == 0 && FLockLength == gsWholeFileLength);
}

void GSO_DiskFile::Truncate(int64_t size) {
  if (!HasFullAccess()) throw ETirvaneError(gsmRequiresFullAccess, {"Truncate", FFileName});
  if (FClosed) throw ETirvaneError(gsmErrorTruncate, {FFileName});
  // Kept bytes past the new end are forgotten whether or not the cut succeeds; bytes a longer
  // file gains are read when asked for.
  for (const int64_t index : FSlotBlock) {
    if (index < 0) continue;
    TKeptBlock& block = FKept[size_t(index)];
    const int64_t start = index * int64_t(kBlockBytes);
    if (start + int64_t(block.Length) > size) {
      block.Length = size > start ? size_t(size - start) : 0;
      ClearNotes(block);
    }
  }
  if (TirvTruncate(FHandle, size) != 0) throw ETirvaneError(gsmErrorTruncate, {FFileName});
}

bool GSO_DiskFile::LockFile() { return !FShared || LockRange(0, gsWholeFileLength); }

bool GSO_DiskFile::LockRange(uint32_t offset, uint32_t length) {
  return LockRangeWaiting(offset, length, 0);
}

bool GSO_DiskFile::LockRangeWaiting(uint32_t offset, uint32_t length, int ms) {
  if (!FShared) {
    ++FLockCount;
    FLockOffset = offset;
    FLockLength = length;
    return true;
  }
  if (FLockCount <= 0) {
    FLockOffset = offset;
    FLockLength = length;
    if (FClosed || !TirvWaitLockRange(FHandle, FReadWrite, offset, length, ms)) return false;
    FLockCount = 1;
    ++FLockSessions;
    return true;
  }
  if (offset != FLockOffset || length != FLockLength) return false;
  ++FLockCount;
  return true;
}

bool GSO_DiskFile::Unlock() {
  if (FLockCount <= 0) return true;
  if (FShared && FLockCount == 1 && !FClosed && !TirvUnlockRange(FHandle, FLockOffset, FLockLength))
    throw ETirvaneError(gsmErrorUnlock, {FFileName});
  --FLockCount;
  return true;
}

void GSO_DiskFile::WaitForLock(TgsLockSpan span) {
  if (!LockRangeWaiting(span.Offset, span.Length, LockWaitMs()))
    throw ETirvaneError(gsmCannotLock, {FFileName});
}
