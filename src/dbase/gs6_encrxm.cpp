// Each byte is combined with the key byte in turn or-ed with the byte's index modulo 256.
#include "dbase/gs6_encrxm.h"

#include <cstdint>
#include <cstring>

int Cipher(std::string_view key, const void* source, void* dest, size_t count, bool encipher) {
  if (key.empty()) {
    if (source != dest && count > 0) std::memmove(dest, source, count);
    return 0;
  }
  const auto* in = static_cast<const uint8_t*>(source);
  auto* out = static_cast<uint8_t*>(dest);
  size_t j = 0;
  for (size_t i = 0; i < count; ++i) {
    out[i] = in[i] ^ (uint8_t(key[j]) | uint8_t(i % 256));
    if (++j == key.size()) j = 0;
  }
  return encipher ? 1 : -1;
}
