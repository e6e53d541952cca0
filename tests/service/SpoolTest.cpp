// The service executable left running headless on a real folder, as an unattended spool: files
// written slowly, a second service, kills and signals, a folder it may not write. Each job must
// come out once and whole, and nothing may be lost or left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "PacoteBoleto.h"
#include "ServiceSandbox.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// A service running in the background in work/, its stderr appended to service.log; killed
// when the test ends without stopping it.
class TService {
public:
  // user, when not empty, is a program line that runs the rest as another user.
  TService(const TServiceSandbox& box, const std::string& env, const std::string& user = "")
      : FLogFile(box.Root + "service.log") {
    const std::string command = "exec " + user + " env TMPDIR='" + box.Root + "tmp/' " + env +
                                " '" + box.ExeName + "' --headless 2>>'" + FLogFile + "'";
    Pid = ::fork();
    if (Pid == 0) {
      if (::chdir(box.Work.c_str()) != 0) ::_exit(127);
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~TService() {
    if (Pid > 0) Stop(SIGKILL);
  }
  // Sends signal and waits for the end; the exit status, or 128 + the signal that ended it.
  int Stop(int signal) {
    ::kill(Pid, signal);
    int status = 0;
    ::waitpid(Pid, &status, 0);
    Pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string Log() const { return TServiceSandbox::ReadFile(FLogFile); }

  pid_t Pid = -1;

private:
  std::string FLogFile;
};

struct SpoolTest : testing::Test {
  TServiceSandbox Box;
  void SetUp() override {
    Box.PlaceExecutable();
    Box.InstallTarvolet();
    Box.WriteSettings(Box.Inbox, false, "1");
    fs::create_directories(Box.Root + "tmp");
  }
  // Temporary files and folders a process left: its own folder, its half-written PDFs.
  std::vector<std::string> Leftovers(pid_t pid) const {
    std::vector<std::string> found;
    const std::string id = std::to_string(pid);
    for (const std::string& folder : {Box.Root + "tmp/", Box.Inbox})
      for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "quelvimo-" + id || name.rfind(".~pdf" + id + "_", 0) == 0)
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
  ASSERT_TRUE(WaitFor(
      [&] {
        return Contains(service.Log(), "a4_lento.xml: boletos: 20; arquivo apagado") &&
               Contains(service.Log(), "r001.txt: impresso; arquivo apagado");
      },
      60s))
      << service.Log();
  EXPECT_EQ(TServiceSandbox::ReadFile(Box.Work + "printed.txt"), text);
  EXPECT_EQ(Pages(Box.Inbox + "a4_lento.pdf"), 20);
  EXPECT_EQ(Box.TarvoletCalls().size(), 1u);
  EXPECT_FALSE(Contains(service.Log(), "_err_")) << service.Log();
}

TEST_F(SpoolTest, ASecondServiceRefusesAndEveryJobIsPrintedOnce) {
  TService first(Box, "TARVOLET_PAUSA=0.2");
  ASSERT_TRUE(WaitFor([&] { return Contains(first.Log(), "pasta de entrada"); }, 30s));
  ASSERT_TRUE(WaitFor([&] { return TServiceSandbox::Exists(Box.Inbox + ".quelvimo.lock"); }, 30s));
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
  ASSERT_TRUE(WaitFor(
      [&] {
        return Occurrences(first.Log(), "impresso; arquivo apagado") == 100 &&
               Occurrences(first.Log(), "boletos: 1; arquivo apagado") == 100;
      },
      240s))
      << first.Log();
  const std::string printed = TServiceSandbox::ReadFile(Box.Work + "printed.txt");
  for (int n = 0; n < 100; ++n) {
    const std::string id = std::to_string(1000 + n);
    EXPECT_EQ(Occurrences(printed, "texto " + id + "\n"), 1) << id;
    EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "a4_" + id + ".pdf")) << id;
  }
  EXPECT_EQ(second.Stop(SIGTERM), 1) << second.Log();
}

// A packet big enough to be stopped half-way: killed while its slips are made, stopped while
// its PDF is written (a run of 10,000 slips is measured by hand: the same steps, only longer).
TEST_F(SpoolTest, AKilledOrStoppedServiceLeavesNothingAndTheNextStartDoesTheJob) {
  constexpr int Count = 1000;
  TServiceSandbox::WriteFile(Box.Inbox + "a4_grande.xml", pacoteboleto::Pacote(Slips(Count)));
  pid_t killed = 0;
  for (const int signal : {SIGKILL, SIGTERM}) {
    TService service(Box, "");
    const pid_t pid = service.Pid;
    const std::string claimed = Box.Inbox + "_trab_" + std::to_string(pid) + "_a4_grande.xml";
    ASSERT_TRUE(WaitFor([&] { return TServiceSandbox::Exists(claimed); }, 60s)) << service.Log();
    if (signal == SIGKILL) {
      killed = pid;
      std::this_thread::sleep_for(1s);
    } else {
      // Its temporary folder and, once the slips are made, the PDF being written.
      ASSERT_TRUE(WaitFor([&] { return Leftovers(pid).size() == 2; }, 120s)) << service.Log();
    }
    const auto before = std::chrono::steady_clock::now();
    const int status = service.Stop(signal);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s) << signal;
    if (signal == SIGTERM) {
      EXPECT_EQ(status, 0) << service.Log();
      EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "a4_grande.xml")) << service.Log();
      EXPECT_TRUE(Leftovers(pid).empty());
    }
    EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "a4_grande.pdf"));
  }
  // A PDF a killed service was writing when the kill came, as the writer names it.
  TServiceSandbox::WriteFile(Box.Inbox + ".~pdf" + std::to_string(killed) + "_0badf00d.tmp",
                             "%PDF");
  std::string log;
  ASSERT_EQ(Box.RunService("TMPDIR='" + Box.Root + "tmp/'", "--headless --once", log), 0) << log;
  EXPECT_EQ(
      Occurrences(log, "a4_grande.xml: boletos: " + std::to_string(Count) + "; arquivo apagado"), 1)
      << log;
  EXPECT_EQ(Pages(Box.Inbox + "a4_grande.pdf"), Count);
  // Qt keeps its per-user runtime folder there when the session names none: not the service's.
  for (const auto& entry : fs::directory_iterator(Box.Root + "tmp/"))
    EXPECT_EQ(entry.path().filename().string().rfind("runtime-", 0), 0u) << entry.path();
  for (const auto& entry : fs::directory_iterator(Box.Inbox))
    EXPECT_NE(entry.path().filename().string().rfind(".~pdf", 0), 0u) << entry.path();
}

TEST_F(SpoolTest, AReadOnlyFolderPrintsNothingUntilItCanBeWritten) {
  // Root may write anywhere: the service runs as an ordinary user here.
  for (const std::string& path : {Box.App, Box.Work, Box.Root + "tmp/", Box.Work + "tarvolet"})
    fs::permissions(path, fs::perms::all);
  TServiceSandbox::WriteFile(Box.Inbox + "r001.txt", "texto\n");
  fs::permissions(Box.Inbox, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  TService service(Box, "", "setpriv --reuid=65534 --regid=65534 --clear-groups");
  ASSERT_TRUE(WaitFor([&] { return Contains(service.Log(), "ERRO"); }, 30s)) << service.Log();
  std::this_thread::sleep_for(3s);
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Work + "tarvolet.log"));
  EXPECT_EQ(Occurrences(service.Log(), "ERRO"), 1) << service.Log();
  fs::permissions(Box.Inbox, fs::perms::all);
  ASSERT_TRUE(WaitFor([&] { return Contains(service.Log(), "r001.txt: impresso"); }, 30s))
      << service.Log();
  EXPECT_EQ(Box.TarvoletCalls().size(), 1u);
}

}  // namespace
