// The toolkit's RC4 works in place; Crypt copies first when the caller wants the result apart.
#include "report/export/vdxRC4.h"

#include <cstring>

namespace report {

void TvdxRC4::SetKey(const void* key, int length) {
  if (length >= 1 && length <= 256) FCipher.SetKey(key, length);
}

void TvdxRC4::Crypt(const void* input, void* output, size_t length) {
  if (input != output) std::memmove(output, input, length);
  FCipher.Crypt(output, int(length));
}

}  // namespace report
