// The workbook library's small crypto toolkit: the RC4 stream cipher, a lag-r multiply-with-
// carry generator, and hash functions created by their exact names (MD5, SHA-1, Whirlpool and a
// padded Jenkins one-at-a-time hash). It is the project's one MD5 and RC4; the PDF security
// handler uses it under its own names. No AES: nothing in the system encrypts with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace report {

class ECryptoHash : public Exception {
public:
  using Exception::Exception;
};
class ECryptoHashUnknown : public ECryptoHash {
public:
  using ECryptoHash::ECryptoHash;
};

// RC4 with keys of any length (the key bytes are used cyclically by the key schedule).
class TCryptoRC4 {
public:
  // Runs the key schedule over length bytes of key and resets both indices.
  void SetKey(const void* key, int length);
  // XORs count bytes of buffer in place with the key stream; a null buffer only advances the
  // key stream by count bytes.
  void Crypt(void* buffer, int count);

private:
  uint8_t FState[256] = {};
  uint8_t FI = 0;
  uint8_t FJ = 0;
};

// Lag-r multiply-with-carry generator, seeded from the time of day. Its output is the new state
// word itself (not the complemented variant).
class TCryptoCMWC {
public:
  TCryptoCMWC(uint32_t multiplier, int lag);
  uint32_t Next();

private:
  uint32_t FMultiplier;
  std::vector<uint32_t> FState;
  uint32_t FCarry = 0;
  size_t FPosition = 0;
};

// A block hash. Update adds bytes, Final pads and gives the digest, Reset starts over. The
// total length is counted in 32 bits, as the padding of every algorithm here writes it.
class TCryptoHash {
public:
  virtual ~TCryptoHash() = default;

  void Update(const void* buffer, size_t count);
  // size must equal DigestSize() (assertion failure of vdxCrypto otherwise).
  virtual void Final(void* output, int size) = 0;
  virtual void Reset();
  virtual int DigestSize() const = 0;

protected:
  explicit TCryptoHash(int blockSize) : FBlock(blockSize) {}
  // Processes one full block.
  virtual void Transform(const uint8_t* block) = 0;
  // Appends 0x80, zeros up to lengthBytes before the block's end, then the bit count in
  // lengthBytes bytes (little- or big-endian), and transforms the last block(s).
  void FinishBlocks(int lengthBytes, bool littleEndian);
  void ResetBuffer();

private:
  std::vector<uint8_t> FBlock;
  size_t FUsed = 0;
  uint32_t FTotal = 0;
};

// A new hash object for "MD5", "SHA1", "Whirlpool" or "Jenkins" (exact, case-sensitive);
// null for any other name.
std::unique_ptr<TCryptoHash> CreateHash(std::string_view name);

// Hashes count bytes of buffer with the named function into output (size = its digest size).
// An unknown name raises ECryptoHashUnknown "Hash function %s is unknown".
void HashBuffer(std::string_view name, const void* buffer, size_t count, void* output, int size);

}  // namespace report
