// The main of every test program: the start-up list of the libraries it tests (TestedLibraries.h)
// around the whole run, as the executable has the program's, so that tests see the registrations
// and standard filters of those libraries. The GUI programs' application object
// (gui_test_support) comes and goes inside the run, hence after the start-up and before its
// teardown, again as in the executable.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TestedLibraries.h"

namespace {

// The machine's own print server and default queue would change what a new page, a printer list
// or a print dialog shows. Tests see no printer at all unless they point libcups at the private
// server of the CTest fixture (UseTestPrintServer), and the programs they start inherit that.
void HideTheMachinesPrinters() {
  setenv("CUPS_SERVER", "/dev/null/no-print-server", 1);
  unsetenv("LPDEST");
  unsetenv("PRINTER");
}

}  // namespace

int main(int argc, char** argv) {
  HideTheMachinesPrinters();
  testing::InitGoogleTest(&argc, argv);
  StartLibraries(TestedLibraries());
  const int status = RUN_ALL_TESTS();
  StopLibraries(TestedLibraries());
  return status;
}
