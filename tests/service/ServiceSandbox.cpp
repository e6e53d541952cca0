// The sandbox of the service tests. Test set-up uses std::filesystem directly: the code under
// test has its own file layer, and the tests should not lean on it to check it.
#include "ServiceSandbox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "support/ThreadTools.h"

namespace fs = std::filesystem;
using thread_tools::Patience;
using thread_tools::PumpMainThreadUntil;

TServiceSandbox::TServiceSandbox() : FStartFolder(fs::current_path().string()) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name)
    if (c == '/') c = '_';
  std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data()))
    throw std::system_error(errno, std::generic_category(), "no sandbox " + pattern);
  Root = pattern + "/";
  // A test may run the service as another user, who must reach the folders inside.
  fs::permissions(Root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  App = Root + "app/";
  Inbox = Root + "inbox/";
  Work = Root + "work/";
  Temp = Root + "tmp/";
  for (const std::string& folder : {App, Inbox, Work, Temp}) fs::create_directories(folder);
  ExeName = App + "quelvimo";
  fs::create_symlink(QUELVIMO_EXE, ExeName);
  fs::current_path(Work);
}

TServiceSandbox::~TServiceSandbox() {
  fs::current_path(FStartFolder);
  if (testing::Test::HasFailure()) {
    std::fprintf(stderr, "the sandbox of the failed test is kept: %s\n", Root.c_str());
    return;
  }
  std::error_code ignored;
  fs::remove_all(Root, ignored);
}

void TServiceSandbox::WriteSettings(const std::string& pastaBoleto, bool visualizar,
                                    const std::string& tempo, const std::string& pastaPdf,
                                    const std::string& pastaMod) {
  WriteFile(App + "conf_bol.ini",
            "[Parametros]\r\nPastaBoleto=" + pastaBoleto +
                "\r\nPastaPDF=" + (pastaPdf.empty() ? pastaBoleto : pastaPdf) +
                "\r\nPastaMOD=" + (pastaMod.empty() ? pastaBoleto : pastaMod) + "\r\nVisualizar=" +
                (visualizar ? "1" : "0") + "\r\nTempo=" + tempo + "\r\nVer_Prod=\r\n");
}

void TServiceSandbox::AddSetting(const std::string& key, const std::string& value) const {
  std::ofstream(App + "conf_bol.ini", std::ios::binary | std::ios::app)
      << key << "=" << value << "\r\n";
}

void TServiceSandbox::InstallTarvolet() {
  const std::string program = App + "tarvolet";
  WriteFile(program, "#!/bin/sh\ndir='" + Work + "'\n" +
                         "name=$(readlink \"/proc/$$/fd/3\")\n"
                         "line=\"\"\n"
                         "for a in \"$@\"; do line=\"$line[$a]\"; done\n"
                         "printf '%s\\n' \"$line\" >> \"$dir/tarvolet.log\"\n"
                         "cat \"$1\" >> \"$dir/printed.txt\"\n"
                         "[ -n \"$TARVOLET_PAUSA\" ] && sleep \"$TARVOLET_PAUSA\"\n"
                         "while [ -e \"$dir/hold\" ]; do sleep 0.01; done\n"
                         "case \"$name\" in *bogus*) exit 3;; esac\n"
                         "exit 0\n");
  fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
}

std::vector<std::string> TServiceSandbox::TarvoletCalls() const {
  std::vector<std::string> calls;
  std::ifstream log(Work + "tarvolet.log");
  for (std::string line; std::getline(log, line);) calls.push_back(line);
  return calls;
}

void TServiceSandbox::Hold(bool on) const {
  if (on)
    WriteFile(Work + "hold", "");
  else
    fs::remove(Work + "hold");
}

void TServiceSandbox::PlaceExecutable(bool withModule) const {
  auto place = [](const fs::path& from, const fs::path& to) {
    fs::remove(to);
    std::error_code error;
    fs::create_hard_link(from, to, error);
    if (error) fs::copy_file(from, to);
  };
  place(QUELVIMO_EXE, ExeName);
  const fs::path module = fs::path(ExeName).parent_path() / fs::path(QUELVIMO_JANELA).filename();
  if (withModule)
    place(QUELVIMO_JANELA, module);
  else
    fs::remove(module);
}

int TServiceSandbox::RunService(const std::string& env, const std::string& args,
                                std::string& log) const {
  const std::string logFile = Root + "service.log";
  const std::string command = "cd '" + Work + "' && TMPDIR='" + Temp + "' " + env + " '" + ExeName +
                              "' " + args + " >'" + logFile + "' 2>&1";
  const int status = std::system(command.c_str());
  log = ReadFile(logFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TServiceSandbox::WriteFile(const std::string& path, const std::string& content) {
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
  }
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(1));
}

std::string TServiceSandbox::ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

bool TServiceSandbox::Exists(const std::string& path) {
  return fs::exists(fs::symlink_status(path));
}

// ---- a service in the background ------------------------------------------------------------

TService::TService(const TServiceSandbox& box, const std::string& env, const std::string& user,
                   bool traced)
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

TService::~TService() {
  if (Pid > 0) Stop(SIGKILL);
}

int TService::Stop(int signal) {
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

std::string TService::Log() const { return TServiceSandbox::ReadFile(FLogFile); }

// The text at address of process pid, up to its first NUL or 4 KB.
static std::string TextAt(pid_t pid, uint64_t address) {
  std::string text(4096, '\0');
  const int memory = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY);
  const ssize_t read = memory < 0 ? -1 : ::pread(memory, text.data(), text.size(), off_t(address));
  if (memory >= 0) ::close(memory);
  text.resize(read > 0 ? size_t(read) : 0);
  return text.substr(0, text.find('\0'));
}

bool TService::HoldAtCreation(const std::string& part, std::string& why, int nth) {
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
  int created = 0;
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
      reached = call.op == PTRACE_SYSCALL_INFO_EXIT && creating && call.exit.rval >= 0 &&
                ++created == nth;
  }
  traced = false;
  watchdog.join();
  if (!reached)
    why = "the service created " + std::to_string(created) + " of " + std::to_string(nth) +
          " files named *" + part + "* (status " +
          std::to_string(status) + ", within " + std::to_string(Patience.count()) + " s)";
  return reached;
}

TFolderLooks::TFolderLooks(const std::string& folder)
    : FDescriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  ::inotify_add_watch(FDescriptor, folder.c_str(), IN_OPEN | IN_ONLYDIR);
}

TFolderLooks::~TFolderLooks() { ::close(FDescriptor); }

int TFolderLooks::Count() {
  alignas(inotify_event) char buffer[4096];
  for (ssize_t size; (size = ::read(FDescriptor, buffer, sizeof buffer)) > 0;)
    for (ssize_t at = 0; at < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len == 0) ++FCount;
      at += ssize_t(sizeof(inotify_event) + event->len);
    }
  return FCount;
}

pid_t EndedProcessId() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

std::string LinhasDe(const std::string& log, const std::string& nome) {
  std::istringstream linhas(log);
  std::string sobre;
  for (std::string linha; std::getline(linhas, linha);)
    if (Contains(linha, " " + nome + ": ")) sobre += linha + "\n";
  return sobre;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}
