// One ordinary slip per bank, the values each bank's rules accept: shared by the benchmarks that
// make slips of all twelve banks, so that they measure the same slips.
#pragma once

struct TBenchBank {
  const char* Banco;
  const char* Ag;
  const char* DigAg;
  const char* Conta;
  const char* DigConta;
  const char* Conv;
  const char* Cod;
  const char* NN;
  const char* Car;
};

inline constexpr TBenchBank kBenchBanks[] = {
    {"000", "0057", "", "12345", "", "", "12345", "12345678", "175"},
    {"001", "1234", "", "", "", "1234567", "", "123", "18"},
    {"033", "1234", "", "", "", "", "1234567", "1234567", "101"},
    {"104", "1234", "", "", "", "", "12345678901", "9000000001", "SR"},
    {"237", "1234", "5", "1234567", "8", "", "", "12345678901", "09"},
    {"275", "1234", "", "1234567", "8", "", "", "1234567890123", "1"},
    {"341", "0057", "", "12345", "", "", "12345", "12345678", "109"},
    {"356", "1234", "", "1234567", "", "", "", "1234567890123", "20"},
    {"399", "1234", "", "", "", "", "1234567", "1234567890123", ""},
    {"409", "1234", "", "", "", "", "123456", "123456789012345", "1"},
    {"748", "1234", "05", "12345", "", "", "12345", "12345", "A"},
    {"756", "4321", "", "", "", "", "1234567", "1234567", "1"},
};
