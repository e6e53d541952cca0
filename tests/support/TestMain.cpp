// The main of every test program: the program's own start-up list around the whole run, as the
// service executable has it, so that tests see the registrations and standard filters the
// program sees. The GUI programs' application object (gui_test_support) comes and goes inside
// the run, hence after the start-up and before its teardown, again as in the executable.
#include <gtest/gtest.h>

#include <cstdlib>

#include "startup/Startup.h"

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
  StartUp();
  const int status = RUN_ALL_TESTS();
  ShutDown();
  return status;
}
