// The MD5 digest under the names the PDF export uses: a thin class over the crypto toolkit's MD5,
// which stays the project's one implementation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace report {

class TCryptoHash;

class TvdxMD5 {
public:
  // Ready for Update, as after Init.
  TvdxMD5();
  ~TvdxMD5();
  TvdxMD5(const TvdxMD5&) = delete;
  TvdxMD5& operator=(const TvdxMD5&) = delete;

  // Starts a new digest.
  void Init();
  void Update(const void* buffer, size_t length);
  // Ends the digest, which Digest then gives; Init must come before the next Update.
  void Final();
  const std::array<uint8_t, 16>& Digest() const { return FDigest; }

private:
  std::unique_ptr<TCryptoHash> FHash;
  std::array<uint8_t, 16> FDigest{};
};

// The digest of the text's bytes as 32 lower-case hexadecimal digits.
std::string MD5String(std::string_view text);
std::array<uint8_t, 16> MD5Buffer(const void* buffer, size_t length);

}  // namespace report
