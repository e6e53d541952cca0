// The hash functions follow their published definitions; the padding step is shared by all of
// them, and the Jenkins hash runs its padding through the per-byte step too, so its values are
// this system's own. Tables are built once, on first use, and only read afterwards.
#include "report/export/vdxCrypto.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "report/export/vdxAssert.h"

namespace report {

namespace {

constexpr const char* CryptoUnit = "vdxCrypto";

uint32_t LoadBE32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void StoreBE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

void CheckDigestSize(int size, int digestSize) {
  vdxAssert(size == digestSize, CryptoUnit, "The output size differs from the digest size");
}

// ---- MD5 ----

struct TMD5Tables {
  uint32_t Sine[64];
  TMD5Tables() {
    for (int i = 0; i < 64; ++i)
      Sine[i] = uint32_t(std::floor(std::fabs(std::sin(double(i + 1))) * 4294967296.0));
  }
};
const TMD5Tables& MD5Tables() {
  static const TMD5Tables tables;
  return tables;
}

class TCryptoMD5 : public TCryptoHash {
public:
  TCryptoMD5() : TCryptoHash(64) { Reset(); }
  void Reset() override {
    TCryptoHash::Reset();
    FState[0] = 0x67452301;
    FState[1] = 0xEFCDAB89;
    FState[2] = 0x98BADCFE;
    FState[3] = 0x10325476;
  }
  int DigestSize() const override { return 16; }
  void Final(void* output, int size) override {
    CheckDigestSize(size, 16);
    FinishBlocks(8, true);
    for (int i = 0; i < 4; ++i) PutUInt32LE(static_cast<uint8_t*>(output) + 4 * i, FState[i]);
  }

protected:
  void Transform(const uint8_t* block) override {
    static constexpr int Shifts[4][4] = {
        {7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    const uint32_t* sine = MD5Tables().Sine;
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = GetUInt32LE(block + 4 * i);
    uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3];
    for (int i = 0; i < 64; ++i) {
      uint32_t f;
      int g;
      switch (i / 16) {
        case 0:
          f = (b & c) | (~b & d);
          g = i;
          break;
        case 1:
          f = (d & b) | (~d & c);
          g = (5 * i + 1) % 16;
          break;
        case 2:
          f = b ^ c ^ d;
          g = (3 * i + 5) % 16;
          break;
        default:
          f = c ^ (b | ~d);
          g = (7 * i) % 16;
          break;
      }
      const uint32_t sum = a + f + sine[i] + x[g];
      a = d;
      d = c;
      c = b;
      b += std::rotl(sum, Shifts[i / 16][i % 4]);
    }
    FState[0] += a;
    FState[1] += b;
    FState[2] += c;
    FState[3] += d;
  }

private:
  uint32_t FState[4];
};

// ---- SHA-1 ----

class TCryptoSHA1 : public TCryptoHash {
public:
  TCryptoSHA1() : TCryptoHash(64) { Reset(); }
  void Reset() override {
    TCryptoHash::Reset();
    static constexpr uint32_t Initial[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                                            0xC3D2E1F0};
    std::memcpy(FState, Initial, sizeof FState);
  }
  int DigestSize() const override { return 20; }
  void Final(void* output, int size) override {
    CheckDigestSize(size, 20);
    FinishBlocks(8, false);
    for (int i = 0; i < 5; ++i) StoreBE32(static_cast<uint8_t*>(output) + 4 * i, FState[i]);
  }

protected:
  void Transform(const uint8_t* block) override {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) w[i] = LoadBE32(block + 4 * i);
    for (int i = 16; i < 80; ++i) w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3], e = FState[4];
    for (int i = 0; i < 80; ++i) {
      uint32_t f, k;
      if (i < 20) {
        f = (b & c) | (~b & d);
        k = 0x5A827999;
      } else if (i < 40) {
        f = b ^ c ^ d;
        k = 0x6ED9EBA1;
      } else if (i < 60) {
        f = (b & c) | (b & d) | (c & d);
        k = 0x8F1BBCDC;
      } else {
        f = b ^ c ^ d;
        k = 0xCA62C1D6;
      }
      const uint32_t t = std::rotl(a, 5) + f + e + k + w[i];
      e = d;
      d = c;
      c = std::rotl(b, 30);
      b = a;
      a = t;
    }
    FState[0] += a;
    FState[1] += b;
    FState[2] += c;
    FState[3] += d;
    FState[4] += e;
  }

private:
  uint32_t FState[5];
};

// ---- Whirlpool ----

uint8_t GfMul(uint8_t a, uint8_t b) {
  unsigned result = 0, x = a;
  for (; b; b >>= 1) {
    if (b & 1) result ^= x;
    x <<= 1;
    if (x & 0x100) x ^= 0x11D;
  }
  return uint8_t(result);
}

// The S-box comes from its three 4-bit mini-boxes; a round's linear layer is the circulant
// matrix (1, 1, 4, 1, 8, 5, 2, 9) over GF(2^8) with the polynomial 0x11D, kept as one table of
// 64-bit row contributions per column position.
struct TWhirlpoolTables {
  uint8_t SBox[256];
  uint64_t Mix[8][256];  // Mix[k][x]: row contribution of byte x in column k of a row
  uint64_t RoundConstant[10];
  TWhirlpoolTables() {
    static constexpr uint8_t E[16] = {0x1, 0xB, 0x9, 0xC, 0xD, 0x6, 0xF, 0x3,
                                      0xE, 0x8, 0x7, 0x4, 0xA, 0x2, 0x5, 0x0};
    static constexpr uint8_t R[16] = {0x7, 0xC, 0xB, 0xD, 0xE, 0x4, 0x9, 0xF,
                                      0x6, 0x3, 0x8, 0xA, 0x2, 0x5, 0x1, 0x0};
    uint8_t inverseE[16];
    for (int i = 0; i < 16; ++i) inverseE[E[i]] = uint8_t(i);
    for (int u = 0; u < 256; ++u) {
      const uint8_t a = E[u >> 4], b = inverseE[u & 15], r = R[a ^ b];
      SBox[u] = uint8_t(E[a ^ r] << 4 | inverseE[b ^ r]);
    }
    static constexpr uint8_t C[8] = {1, 1, 4, 1, 8, 5, 2, 9};
    for (int k = 0; k < 8; ++k)
      for (int x = 0; x < 256; ++x) {
        uint64_t row = 0;
        for (int j = 0; j < 8; ++j) row |= uint64_t(GfMul(uint8_t(x), C[(j - k) & 7])) << (8 * j);
        Mix[k][x] = row;
      }
    for (int r = 0; r < 10; ++r) {
      uint64_t row = 0;
      for (int j = 0; j < 8; ++j) row |= uint64_t(SBox[8 * r + j]) << (8 * j);
      RoundConstant[r] = row;
    }
  }
};
const TWhirlpoolTables& WhirlpoolTables() {
  static const TWhirlpoolTables tables;
  return tables;
}

// The state is eight rows of eight bytes; byte j of a row sits in bits 8j..8j+7.
using TWhirlpoolState = uint64_t[8];

// One round function: substitution, column shift, row mixing and key addition.
void WhirlpoolRound(const TWhirlpoolState in, const TWhirlpoolState key, TWhirlpoolState out) {
  const TWhirlpoolTables& t = WhirlpoolTables();
  for (int i = 0; i < 8; ++i) {
    uint64_t row = key[i];
    for (int k = 0; k < 8; ++k) {
      const uint8_t byte = uint8_t(in[(i - k) & 7] >> (8 * k));
      row ^= t.Mix[k][t.SBox[byte]];
    }
    out[i] = row;
  }
}

class TCryptoWhirlpool : public TCryptoHash {
public:
  TCryptoWhirlpool() : TCryptoHash(64) { Reset(); }
  void Reset() override {
    TCryptoHash::Reset();
    std::memset(FHash, 0, sizeof FHash);
  }
  int DigestSize() const override { return 64; }
  void Final(void* output, int size) override {
    CheckDigestSize(size, 64);
    FinishBlocks(32, false);
    for (int i = 0; i < 8; ++i) PutUInt64LE(static_cast<uint8_t*>(output) + 8 * i, FHash[i]);
  }

protected:
  void Transform(const uint8_t* block) override {
    TWhirlpoolState message, key, state, next;
    for (int i = 0; i < 8; ++i) {
      message[i] = GetUInt64LE(block + 8 * i);
      key[i] = FHash[i];
      state[i] = message[i] ^ key[i];
    }
    const TWhirlpoolTables& t = WhirlpoolTables();
    for (int r = 0; r < 10; ++r) {
      const TWhirlpoolState constant = {t.RoundConstant[r], 0, 0, 0, 0, 0, 0, 0};
      WhirlpoolRound(key, constant, next);
      std::memcpy(key, next, sizeof key);
      WhirlpoolRound(state, key, next);
      std::memcpy(state, next, sizeof state);
    }
    for (int i = 0; i < 8; ++i) FHash[i] ^= state[i] ^ message[i];
  }

private:
  TWhirlpoolState FHash;
};

// ---- Jenkins ----

class TCryptoJenkins : public TCryptoHash {
public:
  TCryptoJenkins() : TCryptoHash(64) { Reset(); }
  void Reset() override {
    TCryptoHash::Reset();
    FHash = 0;
  }
  int DigestSize() const override { return 4; }
  void Final(void* output, int size) override {
    CheckDigestSize(size, 4);
    FinishBlocks(32, true);
    uint32_t h = FHash;
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    PutUInt32LE(output, h);
  }

protected:
  void Transform(const uint8_t* block) override {
    uint32_t h = FHash;
    for (int i = 0; i < 64; ++i) {
      h += block[i];
      h += h << 10;
      h ^= h >> 6;
    }
    FHash = h;
  }

private:
  uint32_t FHash;
};

// The 10-byte extended-precision form of a double (64-bit significand with its integer bit,
// 15-bit biased exponent, sign), as the generator's seed has always been taken from it.
void ToExtended(double value, uint8_t out[10]) {
  std::memset(out, 0, 10);
  if (value == 0 || !std::isfinite(value)) return;
  int exponent = 0;
  const double mantissa = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
  const uint64_t significand = uint64_t(std::ldexp(mantissa, 64));
  PutUInt64LE(out, significand);
  PutUInt16LE(out + 8, uint16_t((exponent - 1 + 16383) | (value < 0 ? 0x8000 : 0)));
}

}  // namespace

// ---- TCryptoRC4 ----

void TCryptoRC4::SetKey(const void* key, int length) {
  const uint8_t* k = static_cast<const uint8_t*>(key);
  for (int i = 0; i < 256; ++i) FState[i] = uint8_t(i);
  uint8_t j = 0;
  for (int i = 0; i < 256; ++i) {
    j = uint8_t(j + FState[i] + (length > 0 ? k[i % length] : 0));
    std::swap(FState[i], FState[j]);
  }
  FI = FJ = 0;
}

void TCryptoRC4::Crypt(void* buffer, int count) {
  uint8_t* p = static_cast<uint8_t*>(buffer);
  for (int n = 0; n < count; ++n) {
    FI = uint8_t(FI + 1);
    FJ = uint8_t(FJ + FState[FI]);
    std::swap(FState[FI], FState[FJ]);
    const uint8_t k = FState[uint8_t(FState[FI] + FState[FJ])];
    if (p) p[n] ^= k;
  }
}

// ---- TCryptoCMWC ----

TCryptoCMWC::TCryptoCMWC(uint32_t multiplier, int lag)
    : FMultiplier(multiplier), FState(size_t(lag > 0 ? lag : 1)) {
  const double now = Now();
  uint8_t seed[10];
  ToExtended(now - std::floor(now), seed);
  uint8_t digest[16];
  HashBuffer("MD5", seed, sizeof seed, digest, sizeof digest);
  for (size_t i = 0; i < FState.size(); ++i) FState[i] = GetUInt32LE(digest + 4 * (i % 4));
}

uint32_t TCryptoCMWC::Next() {
  const uint64_t t = uint64_t(FMultiplier) * FState[FPosition] + FCarry;
  FState[FPosition] = uint32_t(t);
  FCarry = uint32_t(t >> 32);
  const uint32_t result = FState[FPosition];
  FPosition = (FPosition + 1) % FState.size();
  return result;
}

// ---- TCryptoHash ----

void TCryptoHash::Update(const void* buffer, size_t count) {
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  FTotal += uint32_t(count);
  while (count > 0) {
    const size_t take = std::min(count, FBlock.size() - FUsed);
    std::memcpy(FBlock.data() + FUsed, p, take);
    FUsed += take;
    p += take;
    count -= take;
    if (FUsed == FBlock.size()) {
      Transform(FBlock.data());
      FUsed = 0;
    }
  }
}

void TCryptoHash::Reset() { ResetBuffer(); }

void TCryptoHash::ResetBuffer() {
  FUsed = 0;
  FTotal = 0;
}

void TCryptoHash::FinishBlocks(int lengthBytes, bool littleEndian) {
  const size_t lengthAt = FBlock.size() - size_t(lengthBytes);
  FBlock[FUsed++] = 0x80;
  if (FUsed > lengthAt) {
    std::memset(FBlock.data() + FUsed, 0, FBlock.size() - FUsed);
    Transform(FBlock.data());
    FUsed = 0;
  }
  std::memset(FBlock.data() + FUsed, 0, FBlock.size() - FUsed);
  const uint64_t bits = uint64_t(FTotal) * 8;
  for (int i = 0; i < 8 && i < lengthBytes; ++i) {
    const uint8_t byte = uint8_t(bits >> (8 * i));
    if (littleEndian)
      FBlock[lengthAt + size_t(i)] = byte;
    else
      FBlock[FBlock.size() - 1 - size_t(i)] = byte;
  }
  Transform(FBlock.data());
  FUsed = 0;
}

std::unique_ptr<TCryptoHash> CreateHash(std::string_view name) {
  if (name == "MD5") return std::make_unique<TCryptoMD5>();
  if (name == "SHA1") return std::make_unique<TCryptoSHA1>();
  if (name == "Whirlpool") return std::make_unique<TCryptoWhirlpool>();
  if (name == "Jenkins") return std::make_unique<TCryptoJenkins>();
  return nullptr;
}

void HashBuffer(std::string_view name, const void* buffer, size_t count, void* output, int size) {
  std::unique_ptr<TCryptoHash> hash = CreateHash(name);
  if (!hash) throw ECryptoHashUnknown(Format("Hash function %s is unknown", {std::string(name)}));
  hash->Update(buffer, count);
  hash->Final(output, size);
}

}  // namespace report
