// The table beside which fuzz_dbf_index opens its input, shared with the program that writes
// the seed corpus so that the seeds' key expressions read the same fields.
#pragma once

#include <string>

#include "support/DbfWriter.h"

// NAME C(10), AMOUNT N(12,2) and BORN D in 40 records, every fifth date empty.
inline TDbfFixture IndexFuzzTable() {
  TDbfFixture f;
  f.Fields = {{"NAME", 'C', 10}, {"AMOUNT", 'N', 12, 2}, {"BORN", 'D', 8}};
  for (int i = 0; i < 40; ++i)
    f.Rows.push_back({"NAME" + std::to_string(i * 7 % 40), std::to_string(i * 1.5 - 20),
                      i % 5 ? "19" + std::to_string(70 + i) + "0101" : ""});
  return f;
}
