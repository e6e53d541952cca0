// The fixed remittance that the interchange tests, the golden lines and the benchmark share:
// one payee, one title with every value the bank records carry, and a file of many copies.
// No test framework, so that the benchmark links it too.
#pragma once

#include <memory>
#include <string>

#include "interchange/RLBRemessaRetorno.h"
#include "platform/rtl/DateTime.h"

namespace cnabtest {

// The clock of the fixed file: 2026-12-12 10:30:00.
TDateTime MomentoFixo();

// The fixed title of bank (3-digit code): payee QUELVIMO COMERCIO DE PAPEIS LTDA (company,
// agency 1234-5, account 12345-6, agreement 1234567, portfolio 17 variation 19), registration
// of our number 123, document NF123, duplicata mercantil, not accepted, issued 2026-12-01,
// due 2026-12-31, R$ 1.234,56, interest 0,41 a day from 2027-01-01 (the 2% fine of the fixed
// data has no field in the title model, so no record carries it), payer
// MARIA DA SILVA (person, CPF 12345678909) with her address and two instruction lines.
std::unique_ptr<TRLBTitulo> TituloFixo(const std::string& banco);

// A component holding count copies of the fixed title of bank (our numbers 123, 124, ...),
// file number 1 dated MomentoFixo, in layout.
std::unique_ptr<TRLBRemessaRetorno> RemessaFixa(const std::string& banco, TLayoutArquivo layout,
                                                int count = 1);

// Replaces the platform clock by MomentoFixo for the life of the object.
class TRelogioCNAB {
public:
  TRelogioCNAB();
  ~TRelogioCNAB();
};

}  // namespace cnabtest
