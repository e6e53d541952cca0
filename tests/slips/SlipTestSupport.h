// Titles the slip tests share: one typical slip per bank, with values whose check digits and
// free fields were worked out by hand from the bank rules.
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "slips/RLBTitulo.h"

namespace slipstest {

// A title of the given bank (3-digit code, "000" for none) due 2024-05-10 for R$ 1.234,56,
// with that bank's typical agency, account, payee code, portfolio and number.
std::unique_ptr<TRLBTitulo> TituloTipico(const std::string& banco);

// The twelve bank codes, in order.
inline const char* const kBancos[] = {"000", "001", "033", "104", "237", "275",
                                      "341", "356", "399", "409", "748", "756"};

// The message of the error of class E that f raises, "(no error)" when it raises none.
template <typename E = Exception, typename F>
std::string MensagemDe(F f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return "(no error)";
}

// Fixes the clock at 2024-05-10 12:00 for the life of the object (bank 748 reads the year).
class TRelogioFixo {
public:
  TRelogioFixo();
  ~TRelogioFixo();
};

}  // namespace slipstest
