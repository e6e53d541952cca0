// Starting outside programs: an argument vector handed over unchanged (no shell, no quoting
// rules), the caller not waiting unless it asks to. Deliberately no pipes or redirection: the
// system only starts programs and, at most, learns when they ended.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// A started child process. Movable, not copyable. Dropping a handle never blocks and never
// leaves a zombie: a child still running then is reaped in the background.
class TChildProcess {
public:
  // Starts program with args as its arguments after the program name (ANSI texts, passed as
  // UTF-8). A program name without "/" is searched in PATH; a relative one with "/" is taken
  // from the current folder. workDir, when not empty, is the child's working folder. handed,
  // when not -1, is a descriptor of the caller's that the child gets as its descriptor 3 (its
  // other descriptors marked close-on-exec stay with the caller). Raises EOSError when the
  // program cannot be started.
  TChildProcess(std::string_view program, const std::vector<std::string>& args,
                std::string_view workDir = {}, int handed = -1);
  TChildProcess(TChildProcess&& other) noexcept;
  TChildProcess& operator=(TChildProcess&& other) noexcept;
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;
  ~TChildProcess();

  pid_t ProcessId() const { return FPid; }
  // True once the child has ended; never blocks.
  bool HasEnded();
  // Blocks until the child ends and returns its exit code.
  int WaitFor();
  // The exit code once HasEnded or WaitFor told the end: the program's status, 128 + the
  // signal number when a signal ended it, or -1 when someone else reaped it.
  int ExitCode() const { return FExitCode; }

private:
  void Reaped(pid_t waitResult, int status);
  void Release() noexcept;

  pid_t FPid = -1;
  bool FEnded = false;
  int FExitCode = -1;
};
