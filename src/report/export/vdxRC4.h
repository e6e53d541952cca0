// The RC4 stream cipher under the name the PDF export uses: a thin class over the crypto
// toolkit's RC4, which stays the project's one implementation.
#pragma once

#include <cstddef>

#include "report/export/vdxCrypto.h"

namespace report {

class TvdxRC4 {
public:
  // The key schedule over length bytes of key; a length outside 1..256 leaves the state as it
  // was.
  void SetKey(const void* key, int length);
  // XORs the key stream into length bytes of input, written to output (which may be input).
  // Every message is preceded by its own SetKey.
  void Crypt(const void* input, void* output, size_t length);

private:
  TCryptoRC4 FCipher;
};

}  // namespace report
