// Disk files on POSIX descriptors. A shared open takes a shared whole-file flock and an
// exclusive open an exclusive one without waiting, so that exclusive and shared openers refuse
// each other as the original sharing modes did; byte-range locks are separate and belong to the
// descriptor.
#include "dbase/GSO_DiskFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "dbase/SysTirv.h"
#include "dbase/gs6_glbl.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"

namespace {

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

TgsLockSpan FileLockSpanOf(TgsLokProtocol protocol) {
  const TgsLockValues v = LockValuesOf(protocol);
  switch (protocol) {
    case TgsLokProtocol::DB4Lock:
      return {v.B - 1, 2};
    case TgsLokProtocol::ClipLock:
      return {v.B, 1};
    case TgsLokProtocol::Default:
    case TgsLokProtocol::FoxLock:
      break;
  }
  return {v.B - 1, 1};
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
  MapAlone();
  StartFileColl();
  FileColl()->Add(this);
}

void GSO_DiskFile::MapAlone() {
  struct stat st;
  if (FShared || FClosed || fstat(FHandle, &st) != 0 || st.st_size <= 0) return;
  void* at = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, FHandle, 0);
  if (at == MAP_FAILED) return;
  FMapped = static_cast<const char*>(at);
  FMappedLength = size_t(st.st_size);
}

void GSO_DiskFile::Unmap() {
  if (FMapped) munmap(const_cast<char*>(FMapped), FMappedLength);
  FMapped = nullptr;
  FMappedLength = 0;
}

void GSO_DiskFile::CreateFile() {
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
  Unmap();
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
  if (const uint8_t* mapped = Mapped(offset, count)) {
    std::memcpy(buffer, mapped, count);
    return int64_t(count);
  }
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

void GSO_DiskFile::WriteAt(int64_t offset, const void* buffer, size_t count) {
  if (FClosed || offset < 0) throw ETirvaneError(gsmErrorWriting, {FFileName});
  size_t done = 0;
  while (done < count) {
    ssize_t n = pwrite(FHandle, static_cast<const char*>(buffer) + done, count - done,
                       off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw ETirvaneError(gsmErrorWriting, {FFileName});
    done += size_t(n);
  }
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
  // Reading a mapped page the file no longer has would end the process.
  Unmap();
  const bool cut = TirvTruncate(FHandle, size) == 0;
  MapAlone();
  if (!cut) throw ETirvaneError(gsmErrorTruncate, {FFileName});
}

bool GSO_DiskFile::LockFile() { return !FShared || LockRange(0, gsWholeFileLength); }

bool GSO_DiskFile::LockRange(uint32_t offset, uint32_t length) {
  if (!FShared) {
    ++FLockCount;
    FLockOffset = offset;
    FLockLength = length;
    return true;
  }
  if (FLockCount <= 0) {
    FLockOffset = offset;
    FLockLength = length;
    if (FClosed || !TirvLockRange(FHandle, FReadWrite, offset, length)) return false;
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

void GSO_DiskFile::WaitFor(const std::function<bool()>& tryLock) {
  for (int attempt = 0; attempt < gsLockWaitMs / gsLockRetryMs; ++attempt) {
    if (tryLock()) return;
    Sleep(gsLockRetryMs);
  }
  throw ETirvaneError(gsmCannotLock, {FFileName});
}

void GSO_DiskFile::WaitForLock(TgsLockSpan span) {
  WaitFor([&] { return LockRange(span.Offset, span.Length); });
}
