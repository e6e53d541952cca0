// The service executable left running headless on a real folder, as an unattended spool: files
// written slowly, a second service, kills and signals, a folder it may not write. Each job must
// come out once and whole, and nothing may be lost or left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

#include "PacoteBoleto.h"
#include "ServiceSandbox.h"
#include "platform/rtl/Files.h"
#include "support/ThreadTools.h"

namespace fs = std::filesystem;

namespace {

using thread_tools::Patience;
using thread_tools::PumpMainThreadUntil;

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
    // The service that takes the job again first saves its count of restarts, the same way as
    // the PDF: the PDF is its second such file.
    ASSERT_TRUE(service.HoldAtCreation(SafeSaveTempPrefix(pid), why, signal == SIGKILL ? 1 : 2))
        << why << "; its log:\n"
        << service.Log();
    const std::string claimed = Box.Inbox + "_trab_" + std::to_string(pid) + "_a4_grande.xml";
    EXPECT_TRUE(TServiceSandbox::Exists(claimed));
    EXPECT_EQ(Leftovers(pid).size(), 1u) << "its temporary folder, with the PDF being written";
    const int status = service.Stop(signal);
    if (signal == SIGKILL) {
      killed = pid;
      EXPECT_EQ(status, 128 + SIGKILL);
      EXPECT_TRUE(TServiceSandbox::Exists(claimed));
      EXPECT_EQ(Leftovers(pid).size(), 1u);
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

// SIGHUP ends the service as SIGTERM does, and a printing program still running then is waited
// for: the file it printed goes and is not printed again by the next start.
TEST_F(SpoolTest, AtTheEndARunningPrintingProgramIsWaitedForAndItsFileGoes) {
  TServiceSandbox::WriteFile(Box.Inbox + "r001.txt", "texto");
  TService service(Box, "TARVOLET_PAUSA=7");
  ASSERT_TRUE(PumpMainThreadUntil([&] { return Box.TarvoletCalls().size() == 1; }))
      << service.Log();
  EXPECT_EQ(service.Stop(SIGHUP), 0) << service.Log();
  EXPECT_TRUE(Contains(service.Log(), "r001.txt: impresso; arquivo apagado")) << service.Log();
  for (const auto& entry : fs::directory_iterator(Box.Inbox))
    EXPECT_EQ(entry.path().filename().string().find("r001"), std::string::npos) << entry.path();
  std::string log;
  EXPECT_EQ(Box.RunService("", "--headless --once", log), 0) << log;
  EXPECT_EQ(Box.TarvoletCalls().size(), 1u);
}

// A service killed while its printing program runs: the program goes on with the file it was
// handed, and the next start leaves the file to it and deletes it once it has ended, without
// printing it again.
TEST_F(SpoolTest, AServiceKilledDuringItsPrintingProgramPrintsTheFileOnce) {
  TServiceSandbox::WriteFile(Box.Inbox + "r001.txt", "texto\n");
  Box.Hold(true);
  {
    TService morto(Box, "");
    ASSERT_TRUE(PumpMainThreadUntil([&] { return Box.TarvoletCalls().size() == 1; }))
        << morto.Log();
    EXPECT_EQ(morto.Stop(SIGKILL), 128 + SIGKILL);
  }
  TService service(Box, "");
  ASSERT_TRUE(PumpMainThreadUntil([&] { return Contains(service.Log(), "ainda imprime"); }))
      << service.Log();
  Box.Hold(false);
  ASSERT_TRUE(PumpMainThreadUntil([&] {
    return Contains(service.Log(), "r001.txt: impresso; arquivo apagado");
  })) << service.Log();
  EXPECT_EQ(service.Stop(SIGTERM), 0) << service.Log();
  EXPECT_EQ(Box.TarvoletCalls().size(), 1u);
  EXPECT_EQ(TServiceSandbox::ReadFile(Box.Work + "printed.txt"), "texto\n");
  for (const auto& entry : fs::directory_iterator(Box.Inbox))
    EXPECT_EQ(entry.path().filename().string().find("r001"), std::string::npos) << entry.path();
}

// The children of parent that run program (not the shells they fork), and those that ended and
// were not reaped.
struct TChildren {
  int Running = 0;
  int Zombies = 0;
};
TChildren Children(pid_t parent, const std::string& program) {
  TChildren children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::istringstream stat(TServiceSandbox::ReadFile(entry.path().string() + "/stat"));
    std::string pid, name, state;
    pid_t ppid = 0;
    // The name is in parentheses and holds no blank for the programs here.
    if (!(stat >> pid >> name >> state >> ppid) || ppid != parent) continue;
    if (state == "Z")
      ++children.Zombies;
    else if (Contains(TServiceSandbox::ReadFile(entry.path().string() + "/cmdline"),
                      program + '\0'))
      ++children.Running;
  }
  return children;
}

// 2,000 text jobs at once with a slow printing program: never more than the bound of programs
// run, none is left unreaped, and each job is printed once.
TEST_F(SpoolTest, ABurstOfTextJobsRunsAtMostTheBoundOfPrintingProgramsEachJobOnce) {
  constexpr int Jobs = 2000;
  constexpr int Bound = 20;
  Box.AddSetting("Limite_Tarvolet", std::to_string(Bound));
  for (int i = 0; i < Jobs; ++i)
    TServiceSandbox::WriteFile(Box.Inbox + "r00" + std::to_string(i) + ".txt",
                               "job " + std::to_string(i) + "\n");
  TService service(Box, "TARVOLET_PAUSA=0.05");
  int most = 0;
  ASSERT_TRUE(PumpMainThreadUntil(
      [&] {
        most = std::max(most, Children(service.Pid, Box.App + "tarvolet").Running);
        return Occurrences(service.Log(), ": impresso; arquivo apagado") == Jobs;
      },
      Patience * 5))
      << Occurrences(service.Log(), ": impresso; arquivo apagado") << " printed";
  EXPECT_LE(most, Bound);
  EXPECT_GT(most, 1);
  EXPECT_EQ(Children(service.Pid, Box.App + "tarvolet").Zombies, 0);
  EXPECT_EQ(service.Stop(SIGTERM), 0);
  EXPECT_EQ(Box.TarvoletCalls().size(), size_t(Jobs));
  const std::string printed = TServiceSandbox::ReadFile(Box.Work + "printed.txt");
  for (int i = 0; i < Jobs; ++i)
    ASSERT_EQ(Occurrences(printed, "job " + std::to_string(i) + "\n"), 1) << i;
}

// The input folder's disk full when a service starts after a kill: the dead service's job, whose
// count of retakes cannot be saved, waits where it is, with a line saying why, the other job is
// served, and once there is room the waiting one is taken too.
TEST_F(SpoolTest, AFullInputFolderAtAStartKeepsTheDeadServicesJobAndServesTheRest) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs as the input folder needs root";
  const std::string mount = "mount -t tmpfs -o size=256k tmpfs '" + Box.Inbox + "' 2>/dev/null";
  if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "mount is not permitted here";
  struct TUnmount {
    std::string Folder;
    ~TUnmount() { std::system(("umount -l '" + Folder + "'").c_str()); }
  } unmount{Box.Inbox};
  const std::string claimed = "_trab_" + std::to_string(EndedProcessId()) + "_r001.txt";
  TServiceSandbox::WriteFile(Box.Inbox + claimed, "um\n");
  TServiceSandbox::WriteFile(Box.Inbox + "r002.txt", "dois\n");
  TServiceSandbox::WriteFile(Box.Inbox + ".quelvimo.lock", "");
  std::system(("cat /dev/zero >'" + Box.Inbox + ".cheio' 2>/dev/null").c_str());
  TService service(Box, "");
  ASSERT_TRUE(PumpMainThreadUntil([&] {
    return Contains(service.Log(), claimed + " n\xC3\xA3o \xC3\xA9 retomado enquanto") &&
           Contains(service.Log(), "r002.txt: impresso; arquivo apagado");
  })) << service.Log();
  EXPECT_TRUE(Contains(service.Log(), "No space left on device")) << service.Log();
  fs::remove(Box.Inbox + ".cheio");
  ASSERT_TRUE(PumpMainThreadUntil([&] {
    return Contains(service.Log(), "r001.txt: impresso; arquivo apagado");
  })) << service.Log();
  EXPECT_EQ(service.Stop(SIGTERM), 0) << service.Log();
  EXPECT_EQ(Box.TarvoletCalls().size(), 2u);
  EXPECT_TRUE(Contains(TServiceSandbox::ReadFile(Box.Work + "printed.txt"), "um\n"));
  EXPECT_TRUE(Contains(TServiceSandbox::ReadFile(Box.Work + "printed.txt"), "dois\n"));
}

// The log's reader went away (a pipe closed): writing a log line must not end the service
// between the output and the deletion of the job.
TEST_F(SpoolTest, ALogWhoseReaderWentAwayDoesNotEndTheService) {
  TServiceSandbox::WriteFile(Box.Inbox + "a4_pipe.xml", pacoteboleto::Pacote(Slips(2)));
  const std::string command = "cd '" + Box.Work + "' && TMPDIR='" + Box.Temp + "' '" + Box.ExeName +
                              "' --headless --once 2>&1 | true; exit \\${PIPESTATUS[0]}";
  const int status = std::system(("bash -c \"" + command + "\"").c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Pages(Box.Inbox + "a4_pipe.pdf"), 2);
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "a4_pipe.xml"));
}

TEST_F(SpoolTest, AReadOnlyFolderPrintsNothingUntilItCanBeWritten) {
  // Root may write anywhere: the service runs as an ordinary user here.
  for (const std::string& path : {Box.App, Box.Work, Box.Temp, Box.App + "tarvolet"})
    fs::permissions(path, fs::perms::all);
  TServiceSandbox::WriteFile(Box.Inbox + "r001.txt", "texto\n");
  fs::permissions(Box.Inbox, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  TFolderLooks looks(Box.Inbox);
  TService service(Box, "", "setpriv --reuid=65534 --regid=65534 --clear-groups");
  ASSERT_TRUE(PumpMainThreadUntil([&] { return Contains(service.Log(), "ERRO"); }))
      << service.Log();
  // Each pass looks at the folder once for each of the three settings naming it and once to take
  // its lock: two whole passes after the error was told.
  const int told = looks.Count();
  ASSERT_TRUE(PumpMainThreadUntil([&] { return looks.Count() > told + 8; }))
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
