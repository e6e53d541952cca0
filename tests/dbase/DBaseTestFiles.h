// What the dBase tests share: a fresh folder per test, a second descriptor that looks at the
// locks a file object holds as another process would, and a sleeper that counts the waits.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "dbase/gs6_glbl.h"
#include "platform/rtl/Files.h"

// A folder made for one test and removed with everything in it afterwards.
class TDBaseTestFolder {
public:
  TDBaseTestFolder() {
    std::string pattern = GetTempDir() + "dbase-test-XXXXXX";
    // Without it the test's files would land in the current folder.
    if (!mkdtemp(pattern.data()))
      throw std::system_error(errno, std::generic_category(), "no test folder " + pattern);
    FPath = pattern + "/";
  }
  ~TDBaseTestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  std::string operator/(const std::string& name) const { return FPath + name; }

private:
  std::string FPath;
};

// Replaces the file's content with bytes (a damaged copy of a fixture).
inline void SaveBytes(const std::string& name, const std::string& bytes) {
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A descriptor of its own on a file: what another process sees of the locks placed there.
class TOtherDescriptor {
public:
  explicit TOtherDescriptor(const std::string& fileName)
      : FHandle(::open(fileName.c_str(), O_RDWR | O_CLOEXEC)) {}
  ~TOtherDescriptor() {
    if (FHandle >= 0) ::close(FHandle);
  }
  TOtherDescriptor(const TOtherDescriptor&) = delete;
  TOtherDescriptor& operator=(const TOtherDescriptor&) = delete;

  // The lock another descriptor holds over [offset, offset + length), as "start+length", or
  // "none".
  std::string HeldLock(uint64_t offset = 0, uint64_t length = 0) const {
    struct flock lock = Describe(F_WRLCK, offset, length);
    if (fcntl(FHandle, F_OFD_GETLK, &lock) != 0) return "error";
    if (lock.l_type == F_UNLCK) return "none";
    return std::to_string(lock.l_start) + "+" + std::to_string(lock.l_len);
  }
  // Takes a write lock of its own, as another process would.
  bool Lock(uint64_t offset, uint64_t length) {
    struct flock lock = Describe(F_WRLCK, offset, length);
    return fcntl(FHandle, F_OFD_SETLK, &lock) == 0;
  }

private:
  static struct flock Describe(short type, uint64_t offset, uint64_t length) {
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(offset);
    lock.l_len = off_t(length);
    return lock;
  }
  int FHandle;
};

// Sets the library's lock wait while it lives: tests of a lock held elsewhere wait this long.
class TLockWait {
public:
  explicit TLockWait(int ms) : FWas(LockWaitMs()) { SetLockWaitMs(ms); }
  ~TLockWait() { SetLockWaitMs(FWas); }
  TLockWait(const TLockWait&) = delete;
  TLockWait& operator=(const TLockWait&) = delete;

private:
  int FWas;
};
