// The print server helpers: libcups calls and the server's IPP attributes, read as text for
// failure messages.
#include "support/TestPrintServer.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <thread>

#include "support/TestTools.h"

namespace {

// The attributes names of the object at uri ("printer-uri" or "job-uri" as uriName), as
// "name=value" pairs; why not, when the server does not answer.
std::string IppAttributes(ipp_op_t operation, const char* uriName, const std::string& uri,
                          const std::vector<const char*>& names) {
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri.c_str());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                int(names.size()), nullptr, names.data());
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    ippDelete(response);
    return std::string("no answer (") + cupsLastErrorString() + ")";
  }
  std::string text;
  for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
    if (ippGetGroupTag(a) == IPP_TAG_OPERATION || !ippGetName(a)) continue;
    char value[1024];
    ippAttributeString(a, value, sizeof value);
    if (!text.empty()) text += ", ";
    text.append(ippGetName(a)).append("=").append(value);
  }
  ippDelete(response);
  return text;
}

std::string JobStateName(int state) { return ippEnumString("job-state", state); }

}  // namespace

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

TOwnPrintServer::TOwnPrintServer() {
  if (const char* server = getenv("CUPS_SERVER")) {
    FHadServer = true;
    FSavedServer = server;
  }
  StartOutput =
      RunTool(std::string("bash ") + QUELVIMO_CUPS_TEST_SCRIPT + " start " + FDir + " 2>&1");
  if (!StartOutput.empty()) return;
  const std::string server = ReadFileBytes(FDir + "/server");
  Address = server.substr(0, server.find('\n'));
  setenv("CUPS_SERVER", Address.c_str(), 1);
  cupsSetServer(nullptr);
}

TOwnPrintServer::~TOwnPrintServer() {
  if (FHadServer)
    setenv("CUPS_SERVER", FSavedServer.c_str(), 1);
  else
    unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
  RunTool(std::string("bash ") + QUELVIMO_CUPS_TEST_SCRIPT + " stop " + FDir);
}

std::string TOwnPrintServer::Admin(const std::string& arguments, int& status) const {
  return RunTool("lpadmin -h " + Address + " " + arguments + " 2>&1", status);
}

bool TTestPrintJob::Prints() const {
  return State != IPP_JSTATE_HELD && State != IPP_JSTATE_CANCELED && State != IPP_JSTATE_ABORTED;
}

// The server answers a listing that asks for more than a job's state with at most 500 jobs, and
// a run of the printing tests makes more: the list is read in pages, each from the job after the
// last one read. The attributes are those libcups asks for: asked for fewer, the server may answer
// from what it keeps in memory and leave a finished job's title out.
std::vector<TTestPrintJob> TestPrintJobs(const char* printer) {
  const std::string uri = std::string("ipp://localhost/printers/") + printer;
  const char* const names[] = {
      "document-format",           "job-id",           "job-k-octets",      "job-name",
      "job-originating-user-name", "job-printer-uri",  "job-priority",      "job-state",
      "time-at-completed",         "time-at-creation", "time-at-processing"};
  std::vector<TTestPrintJob> list;
  for (;;) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "first-job-id",
                  list.empty() ? 1 : list.back().Id + 1);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(names)), nullptr, names);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::vector<TTestPrintJob> page;
    TTestPrintJob job;
    const auto keep = [&] {
      if (job.Id > 0) page.push_back(job);
      job = {};
    };
    for (ipp_attribute_t* a = response ? ippFirstAttribute(response) : nullptr; a;
         a = ippNextAttribute(response)) {
      const char* name = ippGetName(a);
      if (!name) {
        keep();
        continue;
      }
      if (ippGetGroupTag(a) != IPP_TAG_JOB) continue;
      if (!strcmp(name, "job-id")) job.Id = ippGetInteger(a, 0);
      if (!strcmp(name, "job-name")) job.Title = ippGetString(a, 0, nullptr);
      if (!strcmp(name, "job-state")) job.State = ippGetInteger(a, 0);
    }
    keep();
    ippDelete(response);
    std::sort(page.begin(), page.end(), [](const auto& a, const auto& b) { return a.Id < b.Id; });
    // A server that ignored the first id would give the same page again: only newer jobs count.
    const size_t before = list.size();
    for (const TTestPrintJob& found : page)
      if (found.Id > (list.empty() ? 0 : list.back().Id)) list.push_back(found);
    if (list.size() == before) return list;
  }
}

std::string DescribeTestPrintQueue(const char* printer) {
  std::string text =
      std::string("queue ") + printer + ": " +
      IppAttributes(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri",
                    std::string("ipp://localhost/printers/") + printer,
                    {"printer-state", "printer-state-reasons", "printer-state-message"});
  std::string unfinished;
  for (const TTestPrintJob& job : TestPrintJobs(printer))
    if (job.State < IPP_JSTATE_CANCELED)
      unfinished += " " + std::to_string(job.Id) + " " + JobStateName(job.State) + ",";
  if (unfinished.empty()) return text + "; no unfinished jobs";
  unfinished.pop_back();
  return text + "; unfinished jobs:" + unfinished;
}

std::string WaitForTestPrintJob(const char* printer, int id) {
  const auto start = std::chrono::steady_clock::now();
  int state = 0;
  for (;;) {
    state = 0;
    for (const TTestPrintJob& job : TestPrintJobs(printer))
      if (job.Id == id) state = job.State;
    if (state == IPP_JSTATE_COMPLETED) return std::string();
    if (state >= IPP_JSTATE_CANCELED ||
        std::chrono::steady_clock::now() - start >= PrintServerPatience)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const auto waited =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  std::string text = "waited " + std::to_string(waited.count()) + " s for job " +
                     std::to_string(id) + " of queue " + printer + " to complete; ";
  if (state == 0)
    text += "the server does not list it";
  else
    text += "it is " + JobStateName(state) + " (" +
            IppAttributes(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri",
                          "ipp://localhost/jobs/" + std::to_string(id),
                          {"job-state-reasons", "job-printer-state-message"}) +
            ")";
  return text + "; " + DescribeTestPrintQueue(printer);
}
