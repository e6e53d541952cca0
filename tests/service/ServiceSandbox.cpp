// The sandbox of the service tests. Test set-up uses std::filesystem directly: the code under
// test has its own file layer, and the tests should not lean on it to check it.
#include "ServiceSandbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TServiceSandbox::TServiceSandbox() : FStartFolder(fs::current_path().string()) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name)
    if (c == '/') c = '_';
  Root = std::string(QUELVIMO_TEST_TMP) + "/" + name + "/";
  fs::remove_all(Root);
  App = Root + "app/";
  Inbox = Root + "inbox/";
  Work = Root + "work/";
  for (const std::string& folder : {App, Inbox, Work}) fs::create_directories(folder);
  ExeName = App + "quelvimo";
  fs::create_symlink(QUELVIMO_EXE, ExeName);
  fs::current_path(Work);
}

TServiceSandbox::~TServiceSandbox() { fs::current_path(FStartFolder); }

void TServiceSandbox::WriteSettings(const std::string& pastaBoleto, bool visualizar,
                                    const std::string& tempo) {
  WriteFile(App + "conf_bol.ini",
            "[Parametros]\r\nPastaBoleto=" + pastaBoleto + "\r\nPastaPDF=" + pastaBoleto +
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

void TServiceSandbox::WriteFile(const std::string& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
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
