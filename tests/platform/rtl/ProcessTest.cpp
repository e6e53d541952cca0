// Child processes: arguments arrive unchanged, exit codes are learnt by polling or waiting,
// and no child is ever left as a zombie.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Process.h"
#include "support/ThreadTools.h"

namespace {

namespace fs = std::filesystem;
using thread_tools::PumpMainThreadUntil;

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

// The descriptor handed on is the child's descriptor 3, and no other of the caller's (opened
// close-on-exec) goes with it.
TEST_F(ProcessTest, AHandedDescriptorIsTheChildsThird) {
  std::ofstream(Dir + "/handed") << "handed text";
  const int handed = ::open((Dir + "/handed").c_str(), O_RDONLY | O_CLOEXEC);
  const int other = ::open((Dir + "/handed").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(handed, 0);
  const std::string script = "cat <&3 > \"$0\"; [ -e /proc/$$/fd/" + std::to_string(other) +
                             " ] && echo open > \"$0.other\"; exit 0";
  TChildProcess child("/bin/sh", {"-c", script, Dir + "/read"}, {}, handed);
  EXPECT_EQ(child.WaitFor(), 0);
  EXPECT_EQ(Read("read"), "handed text");
  EXPECT_FALSE(fs::exists(Dir + "/read.other"));
  ::close(handed);
  ::close(other);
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

// The child runs until the test kills it, so a HasEnded that waited would never return: it is
// asked on a thread of its own, and the test fails at its deadline instead of hanging.
TEST_F(ProcessTest, PollingDoesNotWait) {
  TChildProcess child("/bin/sh", {"-c", "exec sleep infinity"});
  auto polled = std::async(std::launch::async, [&] { return child.HasEnded(); });
  const bool answered = PumpMainThreadUntil(
      [&] { return polled.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  ::kill(child.ProcessId(), SIGKILL);
  ASSERT_TRUE(answered) << "HasEnded still waiting after " << thread_tools::Patience.count()
                        << " s for a child that runs until it is killed";
  EXPECT_FALSE(polled.get());
  ASSERT_TRUE(PumpMainThreadUntil([&] { return child.HasEnded(); }))
      << "the killed child " << child.ProcessId() << " never seen ended";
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

// One child has ended when its handle goes (seen without reaping it), the other still runs then
// and ends only afterwards: neither is left a zombie.
TEST_F(ProcessTest, DroppedHandlesLeaveNoZombie) {
  pid_t running, ended;
  {
    TChildProcess slow("/bin/sh", {"-c", "exec sleep infinity"});
    TChildProcess quick("/bin/sh", {"-c", "exit 0"});
    running = slow.ProcessId();
    ended = quick.ProcessId();
    TChildProcess moved(std::move(quick));
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, id_t(ended), &info, WEXITED | WNOWAIT), 0) << std::strerror(errno);
  }
  ::kill(running, SIGKILL);
  EXPECT_TRUE(PumpMainThreadUntil([&] { return !IsStillOurChild(running); }))
      << "the child running when its handle went, " << running << ", is still a zombie";
  EXPECT_FALSE(IsStillOurChild(ended)) << "the child ended when its handle went, " << ended;
}

}  // namespace
