// The standard security handler, revision 3 with a 128-bit RC4 key: the O and U values, the file
// key and the per-object keys. The owner password the handler falls back on is a copy: the
// filter's properties stay as the caller set them, so the next export with the passwords cleared
// is plain.
#include <algorithm>
#include <cstring>

#include "platform/pdf/PdfSyntax.h"
#include "report/export/vdxExportPDF.h"
#include "report/export/vdxRC4.h"
#include "report/export/vdxmd5.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

using TDigest = std::array<uint8_t, 16>;

constexpr uint8_t PdfPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

std::array<uint8_t, 32> PdfPad(const std::string& password) {
  std::array<uint8_t, 32> padded;
  const size_t used = std::min<size_t>(password.size(), 32);
  std::memcpy(padded.data(), password.data(), used);
  std::memcpy(padded.data() + used, PdfPadding, 32 - used);
  return padded;
}

TDigest PdfRehash50(TDigest digest) {
  for (int i = 0; i < 50; i++) digest = MD5Buffer(digest.data(), digest.size());
  return digest;
}

// Encrypts data with key, then 19 more times with every key byte XOR the round number.
template <size_t N>
void PdfCrypt20Rounds(std::array<uint8_t, N>& data, const TDigest& key) {
  TvdxRC4 rc4;
  for (int round = 0; round < 20; round++) {
    TDigest roundKey = key;
    for (uint8_t& byte : roundKey) byte = uint8_t(byte ^ round);
    rc4.SetKey(roundKey.data(), int(roundKey.size()));
    rc4.Crypt(data.data(), data.data(), data.size());
  }
}

std::string PdfBytes(const uint8_t* data, size_t count) {
  return std::string(reinterpret_cast<const char*>(data), count);
}

}  // namespace

void TvdxPDFExport::PrepareKeys() {
  FEncrypted = true;
  const std::string owner = OwnerPassword.empty() ? UserPassword : OwnerPassword;
  const std::array<uint8_t, 32> user = PdfPad(UserPassword);

  const std::array<uint8_t, 32> paddedOwner = PdfPad(owner);
  const TDigest ownerKey = PdfRehash50(MD5Buffer(paddedOwner.data(), paddedOwner.size()));
  FOwnerValue = user;
  PdfCrypt20Rounds(FOwnerValue, ownerKey);

  const std::string id = HexToBytes(FFileID);
  const uint32_t permission = uint32_t(FPermission);
  const uint8_t p[4] = {uint8_t(permission), uint8_t(permission >> 8), uint8_t(permission >> 16),
                        uint8_t(permission >> 24)};
  TvdxMD5 md5;
  md5.Update(user.data(), user.size());
  md5.Update(FOwnerValue.data(), FOwnerValue.size());
  md5.Update(p, sizeof p);
  md5.Update(id.data(), id.size());
  md5.Final();
  FFileKey = PdfRehash50(md5.Digest());

  md5.Init();
  md5.Update(PdfPadding, sizeof PdfPadding);
  md5.Update(id.data(), id.size());
  md5.Final();
  TDigest check = md5.Digest();
  PdfCrypt20Rounds(check, FFileKey);
  FUserValue.fill(0);
  std::memcpy(FUserValue.data(), check.data(), check.size());
}

std::array<uint8_t, 16> TvdxPDFExport::ObjectKey(int number) const {
  uint8_t material[21];
  std::memcpy(material, FFileKey.data(), 16);
  material[16] = uint8_t(number);
  material[17] = uint8_t(number >> 8);
  material[18] = uint8_t(number >> 16);
  material[19] = 0;
  material[20] = 0;
  return MD5Buffer(material, sizeof material);
}

void TvdxPDFExport::CryptBytes(std::string& data, int number) const {
  CryptBytes(data, ObjectKey(number));
}

void TvdxPDFExport::CryptBytes(std::string& data, const std::array<uint8_t, 16>& key) {
  TvdxRC4 rc4;
  rc4.SetKey(key.data(), int(key.size()));
  rc4.Crypt(data.data(), data.data(), data.size());
}

void TvdxPDFExport::WriteEncryptDictionary() {
  WriteLine("/Encrypt <<");
  WriteLine("/Filter /Standard");
  WriteLine("/V 2");
  WriteLine("/R 3");
  WriteLine("/Length 128");
  std::string p = "/P ";
  pdf::AppendInt(p, FPermission);
  WriteLine(p);
  WriteLine("/O " + pdf::LiteralString(PdfBytes(FOwnerValue.data(), FOwnerValue.size())));
  WriteLine("/U " + pdf::LiteralString(PdfBytes(FUserValue.data(), FUserValue.size())));
  WriteLine(">>");
}

}  // namespace report
