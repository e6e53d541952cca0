// The private print server of the CTest fixture (tests/platform/printing), as the printing tests
// see it: libcups pointed at it, the jobs of a queue, and waiting for a job with a description of
// what was seen when it did not complete. Nothing here asserts.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"

// Points libcups (this thread and, through CUPS_SERVER, the threads it starts) at the print
// server that the fixture started in folder dir, whose address is the first line of dir/server,
// and clears the variables that choose a default printer. False, changing nothing, when no server
// runs there.
bool UseTestPrintServer(const std::string& dir);

// One job the print server knows of, finished or not; State is its IPP job state.
struct TTestPrintJob {
  int Id = 0;
  std::string Title;
  int State = 0;
  // The job prints or printed: the server neither holds it (as it holds a job whose pages have
  // not all arrived) nor cancelled or aborted it.
  bool Prints() const;
};
// Every job of the queue printer on the server libcups points at, oldest first, however many
// there are.
std::vector<TTestPrintJob> TestPrintJobs(const char* printer);

// How long a test waits for the print server. A job waits behind the jobs earlier tests left in
// the queue, and on a 2-core machine busy with other builds each of them may take seconds.
inline constexpr std::chrono::seconds PrintServerPatience{120};

// What the queue printer is doing, for a failure message: its state, reasons and message, and
// the jobs it has not finished yet with their states.
std::string DescribeTestPrintQueue(const char* printer);

// Waits, at most PrintServerPatience, until the server has finished job id of queue printer.
// Empty when the job completed; otherwise says what was waited for and what was seen: the job's
// last state and reasons, and the queue as DescribeTestPrintQueue tells it.
std::string WaitForTestPrintJob(const char* printer, int id);

// A print server of one test's own, for tests that add or remove queues, so that no other test
// program sees them: started in a scratch folder with the printing tests' script, and libcups
// (this process and, through CUPS_SERVER, the programs it starts) pointed at it. Address is empty
// when it did not start, StartOutput then says why. The destructor points libcups back where it
// pointed before and stops the server.
class TOwnPrintServer {
public:
  TOwnPrintServer();
  ~TOwnPrintServer();
  TOwnPrintServer(const TOwnPrintServer&) = delete;
  TOwnPrintServer& operator=(const TOwnPrintServer&) = delete;

  // Runs lpadmin on the server with arguments ("-p name -E -v uri"), returning what it said;
  // status is its exit status.
  std::string Admin(const std::string& arguments, int& status) const;

  std::string Address;
  std::string StartOutput;

private:
  TScratchFolder FFolder;
  const std::string FDir = FFolder.Path + "server";
  std::string FSavedServer;
  bool FHadServer = false;
};
