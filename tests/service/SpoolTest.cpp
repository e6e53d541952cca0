// The service executable left running headless on a real folder, as an unattended spool: files
// written slowly, a second service, kills and signals, a folder it may not write. Each job must
// come out once and whole, and nothing may be lost or left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "PacoteBoleto.h"
#include "ServiceSandbox.h"
#include "platform/rtl/Files.h"
#include "support/ThreadTools.h"

namespace fs = std::filesystem;

namespace {

using thread_tools::Patience;
using thread_tools::PumpMainThreadUntil;

// A service running in the background in work/, its stderr appended to service.log; killed
// when the test ends without stopping it. A traced one stops at its start and goes on only as
// HoldAtCreation lets it.
class TService {
public:
  // user, when not empty, is a program line that runs the rest as another user.
  TService(const TServiceSandbox& box, const std::string& env, const std::string& user = "",
           bool traced = false)
      : FLogFile(box.Root + "service.log"), FTraced(traced) {
    const std::string command = "exec " + user + " env TMPDIR='" + box.Temp + "' " + env + " '" +
                                box.ExeName + "' --headless 2>>'" + FLogFile + "'";
    Pid = ::fork();
    if (Pid == 0) {
      if (::chdir(box.Work.c_str()) != 0) ::_exit(127);
      if (traced && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~TService() {
    if (Pid > 0) Stop(SIGKILL);
  }

  // Lets the traced service run, stopping it at every system call of its main thread (the one
  // that runs the jobs), until a call has created a file whose name holds part; the service is
  // left stopped right after that call. False, with why, when it ended before or did not get
  // there within Patience (it is killed then).
  bool HoldAtCreation(const std::string& part, std::string& why);

  // Sends signal and waits, at most Patience, for the end; a held service goes on to meet the
  // signal. The exit status, or 128 + the signal that ended it; a service that does not end in
  // time fails the test and is killed.
  int Stop(int signal) {
    ::kill(Pid, signal);
    if (FTraced) ::ptrace(PTRACE_DETACH, Pid, nullptr, nullptr);
    int status = 0;
    const bool ended = PumpMainThreadUntil([&] { return ::waitpid(Pid, &status, WNOHANG) == Pid; });
    if (!ended) {
      ADD_FAILURE() << "the service " << Pid << " did not end within " << Patience.count()
                    << " s of signal " << signal << "; its log:\n"
                    << Log();
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, &status, 0);
    }
    Pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string Log() const { return TServiceSandbox::ReadFile(FLogFile); }

  pid_t Pid = -1;

private:
  std::string FLogFile;
  bool FTraced;
};

// The text at address of process pid, up to its first NUL or 4 KB.
std::string TextAt(pid_t pid, uint64_t address) {
  std::string text(4096, '\0');
  const int memory = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY);
  const ssize_t read = memory < 0 ? -1 : ::pread(memory, text.data(), text.size(), off_t(address));
  if (memory >= 0) ::close(memory);
  text.resize(read > 0 ? size_t(read) : 0);
  return text.substr(0, text.find('\0'));
}

bool TService::HoldAtCreation(const std::string& part, std::string& why) {
  int status = 0;
  // The first stop is the start of the shell; every later program the shell runs is traced too.
  if (::waitpid(Pid, &status, 0) != Pid || !WIFSTOPPED(status)) {
    why = "the service could not be traced (status " + std::to_string(status) + ")";
    return false;
  }
  ::ptrace(PTRACE_SETOPTIONS, Pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  std::atomic<bool> traced{true};
  std::thread watchdog([&] {
    if (!PumpMainThreadUntil([&] { return !traced.load(); })) ::kill(Pid, SIGKILL);
  });
  bool creating = false;
  bool reached = false;
  int signal = 0;
  while (!reached && ::ptrace(PTRACE_SYSCALL, Pid, nullptr, signal) == 0 &&
         ::waitpid(Pid, &status, 0) == Pid && WIFSTOPPED(status)) {
    // A signal for the service is passed on; the trap that follows each new program is not.
    const int stop = WSTOPSIG(status);
    signal = stop == SIGTRAP || stop == (SIGTRAP | 0x80) ? 0 : stop;
    __ptrace_syscall_info call{};
    if (stop != (SIGTRAP | 0x80) || ::ptrace(PTRACE_GET_SYSCALL_INFO, Pid, sizeof call, &call) <= 0)
      continue;
    if (call.op == PTRACE_SYSCALL_INFO_ENTRY)
      creating = call.entry.nr == SYS_openat && (call.entry.args[2] & O_CREAT) &&
                 TextAt(Pid, call.entry.args[1]).find(part) != std::string::npos;
    else
      reached = call.op == PTRACE_SYSCALL_INFO_EXIT && creating && call.exit.rval >= 0;
  }
  traced = false;
  watchdog.join();
  if (!reached)
    why = "the service never created a file named *" + part + "* (status " +
          std::to_string(status) + ", within " + std::to_string(Patience.count()) + " s)";
  return reached;
}

// Counts the times the folder is opened, which the service does on each pass: a pass that
// changes nothing is seen this way.
class TFolderLooks {
public:
  explicit TFolderLooks(const std::string& folder)
      : FDescriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(FDescriptor, folder.c_str(), IN_OPEN | IN_ONLYDIR);
  }
  ~TFolderLooks() { ::close(FDescriptor); }
  TFolderLooks(const TFolderLooks&) = delete;
  TFolderLooks& operator=(const TFolderLooks&) = delete;

  // The opens of the folder itself so far (not of the files in it).
  int Count() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t size; (size = ::read(FDescriptor, buffer, sizeof buffer)) > 0;)
      for (ssize_t at = 0; at < size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len == 0) ++FCount;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    return FCount;
  }

private:
  int FDescriptor;
  int FCount = 0;
};

struct SpoolTest : testing::Test {
  TServiceSandbox Box;
  void SetUp() override {
    Box.PlaceExecutable();
    Box.InstallTarvolet();
    Box.WriteSettings(Box.Inbox, false, "1");
  }
  // Temporary files and folders a process left: its own folder, its half-written PDFs.
  std::vector<std::string> Leftovers(pid_t pid) const {
    std::vector<std::string> found;
    const std::string id = std::to_string(pid);
    for (const std::string& folder : {Box.Temp, Box.Inbox})
      for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "quelvimo-" + id || name.rfind(SafeSaveTempPrefix(pid), 0) == 0)
          found.push_back(name);
      }
    return found;
  }
  int Pages(const std::string& pdf) const {
    const std::string file = Box.Root + "pages.txt";
    const std::string command = "qpdf --show-npages '" + pdf + "' >'" + file + "' 2>/dev/null";
    return std::system(command.c_str()) == 0 ? std::stoi(TServiceSandbox::ReadFile(file)) : -1;
  }
};

std::vector<pacoteboleto::TRegistro> Slips(int count) {
  return std::vector<pacoteboleto::TRegistro>(size_t(count), {{"Gera_PDF", "S"}});
}

TEST_F(SpoolTest, FilesWrittenSlowlyAreEachTakenOnceAndWhole) {
  std::string text;
  for (int line = 1; line <= 200; ++line) text += "linha " + std::to_string(line) + "\n";
  const std::string packet = pacoteboleto::Pacote(Slips(20));
  TService service(Box, "");
  // 1 KB every 100 ms: the text through one open file, the packet reopened for every block.
  const std::string writer =
      "import sys, time\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "if sys.argv[3] == 'open':\n"
      "    out = open(sys.argv[2], 'wb')\n"
      "    for i in range(0, len(data), 1024):\n"
      "        out.write(data[i:i + 1024]); out.flush(); time.sleep(0.1)\n"
      "    out.close()\n"
      "else:\n"
      "    for i in range(0, len(data), 1024):\n"
      "        open(sys.argv[2], 'ab').write(data[i:i + 1024]); time.sleep(0.1)\n";
  TServiceSandbox::WriteFile(Box.Root + "writer.py", writer);
  TServiceSandbox::WriteFile(Box.Root + "text.src", text);
  TServiceSandbox::WriteFile(Box.Root + "packet.src", packet);
  const std::string run = "/usr/bin/python3 '" + Box.Root + "writer.py' '" + Box.Root;
  std::thread textWriter(
      [&] { std::system((run + "text.src' '" + Box.Inbox + "r001.txt' open").c_str()); });
  std::system((run + "packet.src' '" + Box.Inbox + "a4_lento.xml' reopen").c_str());
  textWriter.join();
  ASSERT_TRUE(PumpMainThreadUntil([&] {
    return Contains(service.Log(), "a4_lento.xml: boletos: 20; arquivo apagado") &&
           Contains(service.Log(), "r001.txt: impresso; arquivo apagado");
  })) << service.Log();
  EXPECT_EQ(TServiceSandbox::ReadFile(Box.Work + "printed.txt"), text);
  EXPECT_EQ(Pages(Box.Inbox + "a4_lento.pdf"), 20);
  EXPECT_EQ(Box.TarvoletCalls().size(), 1u);
  EXPECT_FALSE(Contains(service.Log(), "_err_")) << service.Log();
}

TEST_F(SpoolTest, ASecondServiceRefusesAndEveryJobIsPrintedOnce) {
  TService first(Box, "TARVOLET_PAUSA=0.2");
  ASSERT_TRUE(PumpMainThreadUntil([&] { return Contains(first.Log(), "pasta de entrada"); }))
      << first.Log();
  ASSERT_TRUE(PumpMainThreadUntil([&] {
    return TServiceSandbox::Exists(Box.Inbox + ".quelvimo.lock");
  })) << "no lock in the folder; "
      << first.Log();
  std::string log;
  EXPECT_EQ(Box.RunService("", "--headless --once", log), 1);
  EXPECT_TRUE(Contains(log, "a pasta " + Box.Inbox +
                                " j\xC3\xA1 \xC3\xA9 atendida por outro "
                                "servi\xC3\xA7o (processo " +
                                std::to_string(first.Pid)))
      << log;
  EXPECT_EQ(Occurrences(log, "ERRO"), 1) << log;

  TService second(Box, "TARVOLET_PAUSA=0.2");
  for (int n = 0; n < 100; ++n) {
    const std::string id = std::to_string(1000 + n);
    TServiceSandbox::WriteFile(Box.Inbox + "r00" + id + ".txt", "texto " + id + "\n");
    TServiceSandbox::WriteFile(Box.Inbox + "a4_" + id + ".xml", pacoteboleto::Pacote(Slips(1)));
  }
  // Two hundred jobs, each printing program pausing a fifth of a second: more than one patience.
  ASSERT_TRUE(PumpMainThreadUntil(
      [&] {
        return Occurrences(first.Log(), "impresso; arquivo apagado") == 100 &&
               Occurrences(first.Log(), "boletos: 1; arquivo apagado") == 100;
      },
      4 * Patience))
      << first.Log();
  const std::string printed = TServiceSandbox::ReadFile(Box.Work + "printed.txt");
  for (int n = 0; n < 100; ++n) {
    const std::string id = std::to_string(1000 + n);
    EXPECT_EQ(Occurrences(printed, "texto " + id + "\n"), 1) << id;
    EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "a4_" + id + ".pdf")) << id;
  }
  EXPECT_EQ(second.Stop(SIGTERM), 1) << second.Log();
}

// A service held in the middle of a packet, its slips' PDF begun, whatever the speed of the
// build: killed there, or stopped by SIGTERM, which ends the packet at its next record. The next
// start does the whole packet.
TEST_F(SpoolTest, AKilledOrStoppedServiceLeavesNothingAndTheNextStartDoesTheJob) {
  constexpr int Count = 1000;
  TServiceSandbox::WriteFile(Box.Inbox + "a4_grande.xml", pacoteboleto::Pacote(Slips(Count)));
  pid_t killed = 0;
  for (const int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal == SIGKILL ? "killed" : "stopped");
    TService service(Box, "", "", true);
    const pid_t pid = service.Pid;
    std::string why;
    ASSERT_TRUE(service.HoldAtCreation(SafeSaveTempPrefix(pid), why))
        << why << "; its log:\n"
        << service.Log();
    const std::string claimed = Box.Inbox + "_trab_" + std::to_string(pid) + "_a4_grande.xml";
    EXPECT_TRUE(TServiceSandbox::Exists(claimed));
    EXPECT_EQ(Leftovers(pid).size(), 2u) << "its temporary folder and the PDF being written";
    const int status = service.Stop(signal);
    if (signal == SIGKILL) {
      killed = pid;
      EXPECT_EQ(status, 128 + SIGKILL);
      EXPECT_TRUE(TServiceSandbox::Exists(claimed));
      EXPECT_EQ(Leftovers(pid).size(), 2u);
    } else {
      EXPECT_EQ(status, 0) << service.Log();
      EXPECT_TRUE(Contains(service.Log(),
                           "a4_grande.xml: trabalho de um servi\xC3\xA7o encerrado "
                           "retomado: _trab_" +
                               std::to_string(killed) + "_a4_grande.xml"))
          << service.Log();
      EXPECT_TRUE(Contains(service.Log(), "a4_grande.xml: interrompido; arquivo devolvido como " +
                                              Box.Inbox + "a4_grande.xml"))
          << service.Log();
      EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "a4_grande.xml")) << service.Log();
      EXPECT_TRUE(Leftovers(pid).empty());
    }
    EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "a4_grande.pdf"));
  }
  std::string log;
  ASSERT_EQ(Box.RunService("", "--headless --once", log), 0) << log;
  EXPECT_EQ(
      Occurrences(log, "a4_grande.xml: boletos: " + std::to_string(Count) + "; arquivo apagado"), 1)
      << log;
  EXPECT_EQ(Pages(Box.Inbox + "a4_grande.pdf"), Count);
  EXPECT_TRUE(Leftovers(killed).empty()) << "the killed service's folder and its unfinished PDF";
  // Qt keeps its per-user runtime folder there when the session names none: not the service's.
  for (const auto& entry : fs::directory_iterator(Box.Temp))
    EXPECT_EQ(entry.path().filename().string().rfind("runtime-", 0), 0u) << entry.path();
  for (const auto& entry : fs::directory_iterator(Box.Inbox))
    EXPECT_NE(entry.path().filename().string().rfind(".~", 0), 0u) << entry.path();
}

TEST_F(SpoolTest, AReadOnlyFolderPrintsNothingUntilItCanBeWritten) {
  // Root may write anywhere: the service runs as an ordinary user here.
  for (const std::string& path : {Box.App, Box.Work, Box.Temp, Box.Work + "tarvolet"})
    fs::permissions(path, fs::perms::all);
  TServiceSandbox::WriteFile(Box.Inbox + "r001.txt", "texto\n");
  fs::permissions(Box.Inbox, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  TFolderLooks looks(Box.Inbox);
  TService service(Box, "", "setpriv --reuid=65534 --regid=65534 --clear-groups");
  ASSERT_TRUE(PumpMainThreadUntil([&] { return Contains(service.Log(), "ERRO"); }))
      << service.Log();
  // Each pass looks at the folder once for each of the three settings naming it: two whole passes
  // after the error was told.
  const int told = looks.Count();
  ASSERT_TRUE(PumpMainThreadUntil([&] { return looks.Count() > told + 6; }))
      << "the folder was looked at " << looks.Count() - told << " times after the error; "
      << service.Log();
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Work + "tarvolet.log"));
  EXPECT_EQ(Occurrences(service.Log(), "ERRO"), 1) << service.Log();
  fs::permissions(Box.Inbox, fs::perms::all);
  ASSERT_TRUE(PumpMainThreadUntil([&] { return Contains(service.Log(), "r001.txt: impresso"); }))
      << service.Log();
  EXPECT_EQ(Box.TarvoletCalls().size(), 1u);
}

}  // namespace
