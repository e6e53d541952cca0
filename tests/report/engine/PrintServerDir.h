// The folder of the private print server that the printing tests' CTest fixture starts, which the
// printer and print-loop tests send their jobs to.
#pragma once

#include <string>

inline const std::string PrintServerDir = QUELVIMO_CUPS_TEST_DIR;
