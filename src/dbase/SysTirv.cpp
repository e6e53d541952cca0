// The system calls behind the dBase file layer. Byte-range locks use open-file-description
// locks so that they behave as locks on a handle: process-wide record locks would be lost when
// any descriptor of the same file closes, and would not exclude two tables of one process.
#include "dbase/SysTirv.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>

namespace {

struct flock LockOf(short type, uint64_t offset, uint64_t length) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = off_t(offset);
  lock.l_len = off_t(length);
  return lock;
}

bool TirvSetLock(int fd, short type, uint64_t offset, uint64_t length) {
  struct flock lock = LockOf(type, offset, length);
  int r;
  do {
    r = fcntl(fd, F_OFD_SETLK, &lock);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

void EndLockWait(int) {}

// The signal that ends a lock wait whose time is up: its handler does nothing and is set
// without SA_RESTART, so the waiting call returns EINTR.
int LockWaitSignal() {
  static const int signal = [] {
    const int number = SIGRTMIN + 2;
    struct sigaction action {};
    action.sa_handler = EndLockWait;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
    return number;
  }();
  return signal;
}

// A timer that signals this thread after ms milliseconds, then every 10 ms: a signal that
// came just before the wait began is followed by another.
class TLockWaitTimer {
public:
  explicit TLockWaitTimer(int ms) {
    const int signal = LockWaitSignal();
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, signal);
    pthread_sigmask(SIG_UNBLOCK, &wake, &FMask);
    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal;
    event._sigev_un._tid = gettid();
    FArmed = timer_create(CLOCK_MONOTONIC, &event, &FTimer) == 0;
    struct itimerspec when {};
    when.it_value.tv_sec = ms / 1000;
    when.it_value.tv_nsec = long(ms % 1000) * 1000000;
    when.it_interval.tv_nsec = 10000000;
    if (FArmed && timer_settime(FTimer, 0, &when, nullptr) != 0) {
      timer_delete(FTimer);
      FArmed = false;
    }
  }
  TLockWaitTimer(const TLockWaitTimer&) = delete;
  TLockWaitTimer& operator=(const TLockWaitTimer&) = delete;
  ~TLockWaitTimer() {
    if (FArmed) timer_delete(FTimer);
    pthread_sigmask(SIG_SETMASK, &FMask, nullptr);
  }
  bool Armed() const { return FArmed; }

private:
  timer_t FTimer{};
  sigset_t FMask{};
  bool FArmed = false;
};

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

bool TirvUnlockRange(int fd, uint64_t offset, uint64_t length) {
  return TirvSetLock(fd, F_UNLCK, offset, length);
}

bool TirvWaitLockRange(int fd, bool writable, uint64_t offset, uint64_t length, int ms) {
  const short type = writable ? F_WRLCK : F_RDLCK;
  if (TirvSetLock(fd, type, offset, length)) return true;
  if (ms <= 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  const TLockWaitTimer timer(ms);
  if (!timer.Armed()) return false;
  struct flock lock = LockOf(type, offset, length);
  // Another signal ends the wait early; it goes on until the time is up.
  while (fcntl(fd, F_OFD_SETLKW, &lock) != 0)
    if (errno != EINTR || std::chrono::steady_clock::now() >= deadline) return false;
  return true;
}
