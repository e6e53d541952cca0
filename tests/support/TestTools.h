// Helpers the test programs share for what lies outside the code under test: reading the files
// it wrote, running the outside programs that check them, and pointing libcups at the private
// print server of the CTest fixture. Nothing here asserts; the tests decide what a result means.
#pragma once

#include <chrono>
#include <string>
#include <vector>

// The whole content of a file, empty when it cannot be read.
std::string ReadFileBytes(const std::string& fileName);

// Runs command through the shell and returns what it wrote to stdout and stderr. status gets its
// exit status, -1 when it could not start or did not end normally.
std::string RunTool(const std::string& command, int& status);
std::string RunTool(const std::string& command);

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
};
// Every job of the queue printer on the server libcups points at, oldest first.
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
