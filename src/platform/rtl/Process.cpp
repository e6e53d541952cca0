// Child processes through posix_spawn: no shell between the caller and the program, so
// arguments arrive exactly as given. Reaping is per child (waitpid on its own id), never a
// process-wide SIGCHLD policy that would steal children other libraries started.
#include "platform/rtl/Process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

extern char** environ;

namespace {
namespace rtlproc {

constexpr int HandedDescriptor = 3;

std::string OsText(std::string_view ansi) {
  if (ansi.find('\0') != std::string_view::npos) RaiseLastOSError(EINVAL);
  return AnsiToUtf8(ansi);
}

// A relative path with a folder part is fixed against the caller's working folder before the
// child changes its own.
std::string ProgramPath(std::string_view program) {
  if (program.find(PathDelim) == std::string_view::npos || program[0] == PathDelim)
    return OsText(program);
  return OsText(ExpandFileName(program));
}

// Owns the spawn attributes: signals the caller blocks or ignores are reset for the child,
// so a service that ignores SIGPIPE does not pass that on.
class TSpawnSetup {
public:
  explicit TSpawnSetup(std::string_view workDir) : WorkDir(OsText(workDir)) {
    posix_spawnattr_init(&Attr);
    posix_spawn_file_actions_init(&Actions);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&Attr, &none);
    posix_spawnattr_setsigdefault(&Attr, &all);
    posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  TSpawnSetup(const TSpawnSetup&) = delete;
  TSpawnSetup& operator=(const TSpawnSetup&) = delete;
  ~TSpawnSetup() {
    posix_spawn_file_actions_destroy(&Actions);
    posix_spawnattr_destroy(&Attr);
  }

  // Spawns program with argv (UTF-8, null-terminated); 0 or an errno value.
  int Spawn(const std::string& path, bool searchPath, char* const* argv, pid_t& pid, int handed) {
    if (!WorkDir.empty()) {
      if (int error = posix_spawn_file_actions_addchdir_np(&Actions, WorkDir.c_str())) return error;
    }
    // dup2 clears close-on-exec on the copy, also when handed is 3 already.
    if (handed >= 0) {
      if (int error = posix_spawn_file_actions_adddup2(&Actions, handed, HandedDescriptor))
        return error;
    }
    return searchPath ? posix_spawnp(&pid, path.c_str(), &Actions, &Attr, argv, environ)
                      : posix_spawn(&pid, path.c_str(), &Actions, &Attr, argv, environ);
  }

private:
  std::string WorkDir;
  posix_spawnattr_t Attr;
  posix_spawn_file_actions_t Actions;
};

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// waitpid for one child, resuming after signals; returns its result.
pid_t WaitForChild(pid_t pid, int& status, int options) {
  pid_t result;
  do {
    result = ::waitpid(pid, &status, options);
  } while (result < 0 && errno == EINTR);
  return result;
}

// A child whose handle is gone is waited for by a detached thread. Should no thread be
// available, waiting here is still better than leaving a zombie behind.
void ReapInBackground(pid_t pid) noexcept {
  int status;
  if (WaitForChild(pid, status, WNOHANG) != 0) return;
  try {
    std::thread([pid] {
      int childStatus;
      WaitForChild(pid, childStatus, 0);
    }).detach();
  } catch (...) {
    WaitForChild(pid, status, 0);
  }
}

}  // namespace rtlproc
}  // namespace

TChildProcess::TChildProcess(std::string_view program, const std::vector<std::string>& args,
                             std::string_view workDir, int handed) {
  std::string path = rtlproc::ProgramPath(program);
  std::vector<std::string> texts;
  texts.reserve(args.size() + 1);
  texts.push_back(rtlproc::OsText(program));
  for (const std::string& arg : args) texts.push_back(rtlproc::OsText(arg));
  std::vector<char*> argv;
  argv.reserve(texts.size() + 1);
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  rtlproc::TSpawnSetup setup(workDir);
  bool searchPath = program.find(PathDelim) == std::string_view::npos;
  if (int error = setup.Spawn(path, searchPath, argv.data(), FPid, handed)) {
    FPid = -1;
    RaiseLastOSError(error);
  }
}

TChildProcess::TChildProcess(TChildProcess&& other) noexcept
    : FPid(other.FPid), FEnded(other.FEnded), FExitCode(other.FExitCode) {
  other.FPid = -1;
}

TChildProcess& TChildProcess::operator=(TChildProcess&& other) noexcept {
  if (this != &other) {
    Release();
    FPid = other.FPid;
    FEnded = other.FEnded;
    FExitCode = other.FExitCode;
    other.FPid = -1;
  }
  return *this;
}

TChildProcess::~TChildProcess() { Release(); }

bool TChildProcess::HasEnded() {
  if (FEnded || FPid < 0) return true;
  int status = 0;
  pid_t result = rtlproc::WaitForChild(FPid, status, WNOHANG);
  if (result == 0) return false;
  Reaped(result, status);
  return true;
}

int TChildProcess::WaitFor() {
  if (FEnded || FPid < 0) return FExitCode;
  int status = 0;
  pid_t result = rtlproc::WaitForChild(FPid, status, 0);
  Reaped(result, status);
  return FExitCode;
}

// A failed wait means the child was reaped elsewhere (ECHILD): it ended, with no known code.
void TChildProcess::Reaped(pid_t waitResult, int status) {
  FEnded = true;
  FExitCode = waitResult > 0 ? rtlproc::ExitCodeOf(status) : -1;
}

void TChildProcess::Release() noexcept {
  if (FPid > 0 && !FEnded) rtlproc::ReapInBackground(FPid);
  FPid = -1;
}
