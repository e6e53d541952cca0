// Reads arbitrary bytes as a return file of one of the banks (the first byte chooses) through
// the bank's published LerRetorno, as a file of lines. An exception of the system's classes is
// an accepted answer; a crash, a sanitizer report or any other exception is a finding, and so is
// a read that ends without error with a layout other than the first line's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "interchange/RLBRemessaRetorno.h"
#include "platform/rtl/Exceptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterSlipModules();
  RegisterInterchange();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const bancos[] = {"001", "104", "033", "341", "000", "399",
                                       "237", "756", "748", "409", "356", "275"};
  const char* banco = bancos[data[0] % std::size(bancos)];
  TRLBRemessaRetorno arquivo(nullptr);
  arquivo.NomeArquivo = "fuzz.ret";
  arquivo.Linhas.SetText(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  try {
    arquivo.LerRetorno(banco);
  } catch (const Exception&) {
    return 0;
  }
  size_t tamanho = arquivo.Linhas.Get(0).size();
  if ((tamanho == 240) != (arquivo.Layout == laCNAB240)) std::abort();
  return 0;
}
