// Child processes: arguments arrive unchanged, exit codes are learnt by polling or waiting,
// and no child is ever left as a zombie.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Process.h"

namespace {

namespace fs = std::filesystem;

class ProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "rtlproc.XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    Dir = templ;
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::string Read(const std::string& name) {
    std::ifstream in(Dir + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string Dir;
};

// Whether pid is still our child, ended or not, looked at without reaping it.
bool IsStillOurChild(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

TEST_F(ProcessTest, ArgumentsArriveUnchanged) {
  const std::vector<std::string> args = {"two words", "with \"double\" quotes", "it's",
                                         "",          " lead and trail ",       "a\\b $HOME *",
                                         "a\xE7\xE3o"};
  std::vector<std::string> argv = {"-c", "printf '%s\\0' \"$@\" > \"$0\"", Dir + "/args"};
  argv.insert(argv.end(), args.begin(), args.end());
  TChildProcess child("/bin/sh", argv);
  EXPECT_EQ(child.WaitFor(), 0);
  std::string expected;
  for (const std::string& arg : args) expected += AnsiToUtf8(arg) + '\0';
  EXPECT_EQ(Read("args"), expected);
}

TEST_F(ProcessTest, ExitCodesAreLearnt) {
  const struct {
    const char* script;
    int code;
  } cases[] = {{"exit 0", 0}, {"exit 7", 7}, {"exit 255", 255}, {"kill -TERM $$", 128 + SIGTERM}};
  for (auto [script, code] : cases) {
    TChildProcess child("sh", {"-c", script});
    EXPECT_EQ(child.WaitFor(), code) << script;
    EXPECT_TRUE(child.HasEnded());
    EXPECT_EQ(child.ExitCode(), code) << script;
    EXPECT_EQ(child.WaitFor(), code) << script;
  }
}

TEST_F(ProcessTest, PollingDoesNotWait) {
  TChildProcess child("/bin/sh", {"-c", "exec sleep 5"});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(child.HasEnded());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  ::kill(child.ProcessId(), SIGKILL);
  while (!child.HasEnded()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(child.ExitCode(), 128 + SIGKILL);
}

TEST_F(ProcessTest, RunsInTheGivenWorkingFolder) {
  TChildProcess child("/bin/sh", {"-c", "pwd > out"}, Dir);
  EXPECT_EQ(child.WaitFor(), 0);
  EXPECT_EQ(Read("out"), fs::canonical(Dir).string() + "\n");
}

TEST_F(ProcessTest, FailuresToStartRaise) {
  const struct {
    const char* program;
    const char* workDir;
  } cases[] = {
      {"/nonexistent/program", ""}, {"no-such-program-here", ""}, {"/bin/sh", "/nonexistent"}};
  for (auto [program, workDir] : cases) {
    try {
      TChildProcess child(program, {"-c", "exit 0"}, workDir);
      ADD_FAILURE() << "started " << program;
    } catch (const EOSError& e) {
      EXPECT_EQ(e.ErrorCode, ENOENT) << program;
    }
  }
}

TEST_F(ProcessTest, DroppedHandlesLeaveNoZombie) {
  pid_t running, ended;
  {
    TChildProcess slow("/bin/sh", {"-c", "sleep 0.2"});
    TChildProcess quick("/bin/sh", {"-c", "exit 0"});
    running = slow.ProcessId();
    ended = quick.ProcessId();
    TChildProcess moved(std::move(quick));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((IsStillOurChild(running) || IsStillOurChild(ended)) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(IsStillOurChild(running));
  EXPECT_FALSE(IsStillOurChild(ended));
}

}  // namespace
