// The shared test helpers. Commands run through popen, so a test writes them as it would type
// them, quotes and redirections included.
#include "support/TestTools.h"

#include <cups/cups.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string ReadFileBytes(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string RunTool(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) {
    status = -1;
    return output;
  }
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int raw = pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

std::string RunTool(const std::string& command) {
  int status = 0;
  return RunTool(command, status);
}

bool UseTestPrintServer(const std::string& dir) {
  const std::string server = ReadFileBytes(dir + "/server");
  const std::string address = server.substr(0, server.find('\n'));
  if (address.empty()) return false;
  setenv("CUPS_SERVER", address.c_str(), 1);
  unsetenv("LPDEST");
  unsetenv("PRINTER");
  cupsSetServer(nullptr);
  return true;
}

std::vector<TTestPrintJob> TestPrintJobs(const char* printer) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer, 0, CUPS_WHICHJOBS_ALL);
  std::vector<TTestPrintJob> list;
  for (int i = 0; i < count; ++i) list.push_back({jobs[i].id, jobs[i].title, jobs[i].state});
  cupsFreeJobs(count, jobs);
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.Id < b.Id; });
  return list;
}
