// Init starts over by resetting the toolkit's hash, so one object serves any number of digests.
#include "report/export/vdxmd5.h"

#include <algorithm>
#include <cctype>

#include "report/export/vdxCrypto.h"
#include "report/model/vdxUtils.h"

namespace report {

TvdxMD5::TvdxMD5() : FHash(CreateHash("MD5")) {}

TvdxMD5::~TvdxMD5() = default;

void TvdxMD5::Init() { FHash->Reset(); }

void TvdxMD5::Update(const void* buffer, size_t length) { FHash->Update(buffer, length); }

void TvdxMD5::Final() {
  FHash->Final(FDigest.data(), int(FDigest.size()));
  FHash->Reset();
}

std::array<uint8_t, 16> MD5Buffer(const void* buffer, size_t length) {
  TvdxMD5 md5;
  md5.Update(buffer, length);
  md5.Final();
  return md5.Digest();
}

std::string MD5String(std::string_view text) {
  const std::array<uint8_t, 16> digest = MD5Buffer(text.data(), text.size());
  std::string hex = BytesToHex(std::string_view(reinterpret_cast<const char*>(digest.data()), 16));
  std::transform(hex.begin(), hex.end(), hex.begin(), [](char c) { return char(std::tolower(c)); });
  return hex;
}

}  // namespace report
