// The streams' byte handling and the file streams' share-mode table. The table only guards the
// opens of this process: the system used share modes to keep its own threads and components
// off each other's files, and no other program on this machine opens them.
#include "platform/rtl/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileAccess.h"
#include "platform/rtl/Format.h"

namespace {

// Sizes beyond what the system's 32-bit streams could hold are refused rather than attempted.
constexpr int64_t MaxMemoryStreamSize = INT32_MAX;
// The chunk of CopyFrom and of single system calls.
constexpr int64_t StreamCopyChunk = 0xF000;
constexpr int64_t StreamIoChunk = int64_t(1) << 30;

[[noreturn]] void RaiseMemoryStreamError() { throw EStreamError(rtltext::MemoryStreamError); }
[[noreturn]] void RaiseStreamSeekError() { throw EStreamError(rtltext::SeekError); }

int64_t StreamSeekTarget(int64_t base, int64_t offset) {
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target) || target < 0) RaiseStreamSeekError();
  return target;
}

struct TShareAccess {
  bool Read = false;
  bool Write = false;
  bool ShareRead = false;
  bool ShareWrite = false;
};

struct TShareEntry {
  uint64_t Device;
  uint64_t Inode;
  const void* Owner;
  TShareAccess Access;
};

struct TShareTable {
  std::mutex Lock;
  std::vector<TShareEntry> Entries;
};

TShareTable& ShareTable() {
  static TShareTable table;
  return table;
}

// Windows rule: both the new open and every open already there must allow each other's access.
bool SharesConflict(const TShareAccess& a, const TShareAccess& b) {
  return (a.Read && !b.ShareRead) || (a.Write && !b.ShareWrite) || (b.Read && !a.ShareRead) ||
         (b.Write && !a.ShareWrite);
}

bool RegisterShare(uint64_t device, uint64_t inode, const void* owner, const TShareAccess& access) {
  TShareTable& table = ShareTable();
  std::lock_guard guard(table.Lock);
  for (const TShareEntry& e : table.Entries)
    if (e.Device == device && e.Inode == inode && SharesConflict(e.Access, access)) return false;
  table.Entries.push_back({device, inode, owner, access});
  return true;
}

void UnregisterShare(const void* owner) {
  TShareTable& table = ShareTable();
  std::lock_guard guard(table.Lock);
  std::erase_if(table.Entries, [owner](const TShareEntry& e) { return e.Owner == owner; });
}

// Decodes a mode word; false for combinations the platform does not define.
bool DecodeFileMode(uint16_t mode, int& flags, TShareAccess& access) {
  if (mode == fmCreate) {
    flags = O_RDWR | O_CREAT;
    access = {true, true, false, false};
    return true;
  }
  const unsigned accessMode = mode & 0x0F;
  const unsigned shareMode = (mode & 0xF0) >> 4;
  if (accessMode > 2 || shareMode > 4 || (mode & 0xFF00) != 0) return false;
  static constexpr int AccessFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  flags = AccessFlags[accessMode];
  access.Read = accessMode != 1;
  access.Write = accessMode != 0;
  access.ShareRead = shareMode == 2 || shareMode == 4;
  access.ShareWrite = shareMode == 3 || shareMode == 4;
  return true;
}

// A FIFO or socket where a file was expected: reading it could block for ever.
constexpr const char* NotAFile = "It is not a regular file";

[[noreturn]] void RaiseFileOpenError(const std::string& fileName, uint16_t mode,
                                     const std::string& reason) {
  if (mode == fmCreate) throw EFCreateError(Format(rtltext::FCreateError, {fileName, reason}));
  throw EFOpenError(Format(rtltext::FOpenError, {fileName, reason}));
}

std::string StreamOsReason(int error) { return Utf8ToAnsi(std::strerror(error)); }

// The stream's own text with what a user needs to act on it: the file and the system's reason.
std::string StreamFileErrorText(const char* text, const std::string& fileName, int error) {
  return std::string(text) + ": " + fileName + ": " + Utf8ToAnsi(std::strerror(error));
}

// Reads in chunks until count bytes or the end; readChunk(done, chunk) is one system call.
template <class TReadChunk>
int64_t ReadChunks(const std::string& fileName, int64_t count, TReadChunk readChunk) {
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = readChunk(done, size_t(std::min(count - done, StreamIoChunk)));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EReadError(StreamFileErrorText(rtltext::ReadError, fileName, errno));
    }
    done += n;
  }
  return done;
}

}  // namespace

int64_t TStream::Size() {
  const int64_t position = Seek(0, soCurrent);
  const int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError(rtltext::ReadError);
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError(rtltext::WriteError);
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count < 0) throw EReadError(rtltext::ReadError);
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  auto* memory = dynamic_cast<TMemoryStream*>(&source);
  if (memory && memory != this) {
    const int64_t position = memory->Position();
    if (count > memory->Size() - position) throw EReadError(rtltext::ReadError);
    WriteBuffer(memory->Memory() + position, count);
    memory->SetPosition(position + count);
    return count;
  }
  const int64_t chunk = std::min(count, StreamCopyChunk);
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(chunk)]);
  for (int64_t left = count; left > 0;) {
    const int64_t n = std::min(left, chunk);
    source.ReadBuffer(buffer.get(), n);
    WriteBuffer(buffer.get(), n);
    left -= n;
  }
  return count;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  const int64_t size = Size();
  if (count <= 0 || FPosition >= size) return 0;
  const int64_t n = std::min(count, size - FPosition);
  std::memcpy(buffer, FData.data() + FPosition, size_t(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (count > MaxMemoryStreamSize - FPosition) RaiseMemoryStreamError();
  const int64_t end = FPosition + count;
  const char* src = static_cast<const char*>(buffer);
  if (end > Size()) {
    // Growing moves the bytes, so a source inside them is copied out first.
    const char* data = FData.data();
    if (std::less_equal<const char*>()(data, src) && std::less<const char*>()(src, data + Size())) {
      const std::string copy(src, size_t(count));
      SetSize(end);
      std::memcpy(FData.data() + FPosition, copy.data(), size_t(count));
      FPosition = end;
      return count;
    }
    SetSize(end);
  }
  std::memmove(FData.data() + FPosition, src, size_t(count));
  FPosition = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? FPosition : Size();
  FPosition = StreamSeekTarget(base, offset);
  return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0) RaiseLastOSError(EINVAL);
  if (newSize > MaxMemoryStreamSize) RaiseMemoryStreamError();
  try {
    FData.resize(size_t(newSize));
  } catch (const std::bad_alloc&) {
    RaiseMemoryStreamError();
  }
  if (FPosition > newSize) FPosition = newSize;
}

void TMemoryStream::Clear() {
  std::string().swap(FData);
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  if (&stream == this) return;
  stream.SetPosition(0);
  const int64_t count = stream.Size();
  SetSize(count);
  stream.ReadBuffer(FData.data(), count);
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& stream) const {
  if (&stream == this) {
    const std::string copy = FData;
    stream.WriteBuffer(copy.data(), int64_t(copy.size()));
    return;
  }
  stream.WriteBuffer(FData.data(), int64_t(FData.size()));
}

void TMemoryStream::SaveToFile(const std::string& fileName) const {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : FFileName(fileName) {
  int flags = 0;
  TShareAccess access;
  if (!DecodeFileMode(mode, flags, access))
    RaiseFileOpenError(fileName, mode, StreamOsReason(EINVAL));
  CheckFileAccess(fileName, (flags & O_ACCMODE) != O_RDONLY);
  // Opened without waiting: a FIFO or socket under a file's name would otherwise block the
  // process until someone writes to it, and is refused below.
  FHandle = ::open(AnsiToUtf8(fileName).c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (FHandle < 0) RaiseFileOpenError(fileName, mode, StreamOsReason(errno));
  struct stat st;
  if (::fstat(FHandle, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
    ::close(FHandle);
    RaiseFileOpenError(fileName, mode, NotAFile);
  }
  int error = ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK) != 0 ? errno
              : ::fstat(FHandle, &st) != 0                                            ? errno
              : S_ISDIR(st.st_mode)                                                   ? EISDIR
                                                                                      : 0;
  if (error == 0) {
    FDevice = st.st_dev;
    FInode = st.st_ino;
    if (!RegisterShare(FDevice, FInode, this, access)) {
      ::close(FHandle);
      RaiseFileOpenError(fileName, mode, rtltext::SharingViolation);
    }
    // Emptying waits until the share check passed, so a refused create leaves the file alone.
    if (mode == fmCreate && ::ftruncate(FHandle, 0) != 0) {
      error = errno;
      UnregisterShare(this);
    }
  }
  if (error != 0) {
    ::close(FHandle);
    RaiseFileOpenError(fileName, mode, StreamOsReason(error));
  }
}

TFileStream::~TFileStream() {
  ::close(FHandle);
  UnregisterShare(this);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  return ReadChunks(FFileName, count, [&](int64_t done, size_t chunk) {
    return ::read(FHandle, static_cast<char*>(buffer) + done, chunk);
  });
}

int64_t TFileStream::ReadAt(int64_t position, void* buffer, int64_t count) const {
  return ReadChunks(FFileName, count, [&](int64_t done, size_t chunk) {
    return ::pread(FHandle, static_cast<char*>(buffer) + done, chunk, off_t(position + done));
  });
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(FHandle, static_cast<const char*>(buffer) + done,
                              size_t(std::min(count - done, StreamIoChunk)));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EWriteError(StreamFileErrorText(rtltext::WriteError, FFileName, errno));
    }
    done += n;
  }
  return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  static constexpr int Whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  const off_t position = ::lseek(FHandle, off_t(offset), Whence[origin]);
  if (position < 0) RaiseStreamSeekError();
  return position;
}

void TFileStream::SetSize(int64_t newSize) {
  if (::ftruncate(FHandle, off_t(newSize)) != 0) RaiseLastOSError();
  Seek(newSize, soBeginning);
}

int64_t TFileStream::Size() {
  struct stat st;
  if (::fstat(FHandle, &st) != 0) RaiseLastOSError();
  return st.st_size;
}

uint8_t ReadUInt8(TStream& s) {
  uint8_t b;
  s.ReadBuffer(&b, 1);
  return b;
}

uint16_t ReadUInt16LE(TStream& s) {
  uint8_t b[2];
  s.ReadBuffer(b, 2);
  return GetUInt16LE(b);
}

uint32_t ReadUInt32LE(TStream& s) {
  uint8_t b[4];
  s.ReadBuffer(b, 4);
  return GetUInt32LE(b);
}

uint64_t ReadUInt64LE(TStream& s) {
  uint8_t b[8];
  s.ReadBuffer(b, 8);
  return GetUInt64LE(b);
}

void WriteUInt8(TStream& s, uint8_t v) { s.WriteBuffer(&v, 1); }

void WriteUInt16LE(TStream& s, uint16_t v) {
  uint8_t b[2];
  PutUInt16LE(b, v);
  s.WriteBuffer(b, 2);
}

void WriteUInt32LE(TStream& s, uint32_t v) {
  uint8_t b[4];
  PutUInt32LE(b, v);
  s.WriteBuffer(b, 4);
}

void WriteUInt64LE(TStream& s, uint64_t v) {
  uint8_t b[8];
  PutUInt64LE(b, v);
  s.WriteBuffer(b, 8);
}
