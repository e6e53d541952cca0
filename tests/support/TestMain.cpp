// The main of every test program: the program's own start-up list around the whole run, as the
// service executable has it, so that tests see the registrations and standard filters the
// program sees. The GUI programs' application object (gui_test_support) comes and goes inside
// the run, hence after the start-up and before its teardown, again as in the executable.
#include <gtest/gtest.h>

#include "startup/Startup.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  StartUp();
  const int status = RUN_ALL_TESTS();
  ShutDown();
  return status;
}
