// The system calls behind the dBase file layer. Byte-range locks use open-file-description
// locks so that they behave as locks on a handle: process-wide record locks would be lost when
// any descriptor of the same file closes, and would not exclude two tables of one process.
#include "dbase/SysTirv.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool TirvSetLock(int fd, short type, uint64_t offset, uint64_t length) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = off_t(offset);
  lock.l_len = off_t(length);
  int r;
  do {
    r = fcntl(fd, F_OFD_SETLK, &lock);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

}  // namespace

int TirvPos(std::string_view sub, std::string_view s) {
  size_t p = s.find(sub);
  return p == std::string_view::npos ? 0 : int(p) + 1;
}

int WildcardMatch(std::string_view pattern, std::string_view text) {
  if (pattern.empty() || text.size() < pattern.size()) return 0;
  const bool floating = pattern.front() == '*';
  if (floating) {
    if (pattern.size() == 1) return 1;
    pattern.remove_prefix(1);
  }
  if (pattern.back() == '*') {
    if (pattern.size() == 1) return 1;
    pattern.remove_suffix(1);
  }
  std::string copy(text);
  if (!floating)
    for (size_t i = 0; i < pattern.size(); ++i)
      if (pattern[i] == '?') copy[i] = '?';
  return TirvPos(pattern, copy);
}

void OemToAnsiBuff(const char* source, char* dest, size_t count) {
  const std::string ansi = OemToChar(std::string_view(source, count));
  std::memcpy(dest, ansi.data(), count);
}

void AnsiToOemBuff(const char* source, char* dest, size_t count) {
  const std::string oem = CharToOem(std::string_view(source, count));
  std::memcpy(dest, oem.data(), count);
}

bool TirvFlush(int fd) { return fsync(fd) == 0; }

int TirvTruncate(int fd, int64_t size) {
  if (size < 0) return -1;
  return ftruncate(fd, off_t(size)) == 0 ? 0 : -1;
}

bool TirvLockRange(int fd, bool writable, uint64_t offset, uint64_t length) {
  return TirvSetLock(fd, writable ? F_WRLCK : F_RDLCK, offset, length);
}

bool TirvUnlockRange(int fd, uint64_t offset, uint64_t length) {
  return TirvSetLock(fd, F_UNLCK, offset, length);
}
