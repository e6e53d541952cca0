// The sandbox of the service tests. Test set-up uses std::filesystem directly: the code under
// test has its own file layer, and the tests should not lean on it to check it.
#include "ServiceSandbox.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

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
                                    const std::string& tempo, const std::string& pastaPdf) {
  WriteFile(App + "conf_bol.ini",
            "[Parametros]\r\nPastaBoleto=" + pastaBoleto +
                "\r\nPastaPDF=" + (pastaPdf.empty() ? pastaBoleto : pastaPdf) +
                "\r\nPastaMOD=" + pastaBoleto + "\r\nVisualizar=" + (visualizar ? "1" : "0") +
                "\r\nTempo=" + tempo + "\r\nVer_Prod=\r\n");
}

void TServiceSandbox::InstallTarvolet() {
  const std::string program = Work + "tarvolet";
  WriteFile(program,
            "#!/bin/sh\n"
            "dir=$(dirname \"$0\")\n"
            "line=\"\"\n"
            "for a in \"$@\"; do line=\"$line[$a]\"; done\n"
            "printf '%s\\n' \"$line\" >> \"$dir/tarvolet.log\"\n"
            "cat \"$1\" >> \"$dir/printed.txt\"\n"
            "[ -n \"$TARVOLET_PAUSA\" ] && sleep \"$TARVOLET_PAUSA\"\n"
            "while [ -e \"$dir/hold\" ]; do sleep 0.01; done\n"
            "case \"$1\" in *bogus*) exit 3;; esac\n"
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

void TServiceSandbox::PlaceExecutable() const {
  fs::remove(ExeName);
  std::error_code error;
  fs::create_hard_link(QUELVIMO_EXE, ExeName, error);
  if (error) fs::copy_file(QUELVIMO_EXE, ExeName);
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

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}
