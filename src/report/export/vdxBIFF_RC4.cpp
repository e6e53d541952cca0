// The workbook's password protection, the RC4 scheme of Excel 97-2003 files: MD5-derived keys,
// a new key every 1024 bytes of the stream, record headers and what readers must see before
// they know the key left plain. The salt comes from the system's random source, not the clock,
// so that two exports in the same instant still differ.
#include <algorithm>
#include <cstring>
#include <random>

#include "platform/rtl/Streams.h"
#include "report/export/vdxBIFF.h"

namespace report {

namespace {

constexpr int BlockSize = 1024;

void MD5(const void* data, size_t size, uint8_t* digest) {
  HashBuffer("MD5", data, size, digest, 16);
}

// The bytes at the start of a record's data that stay plain.
int PlainPrefix(uint16_t id, int size) {
  switch (id) {
    case 0x0809:  // BOF
    case 0x002F:  // FILEPASS
    case 0x00E1:  // INTERFACEHDR
    case 0x0138:  // RRDHEAD
    case 0x0194:  // USREXCL
    case 0x0195:  // FILELOCK
    case 0x0196:  // RRDINFO
      return size;
    case 0x0085:  // BOUNDSHEET: readers find the sheets by this offset
      return std::min(size, 4);
    default:
      return 0;
  }
}

}  // namespace

TBiffRC4::TBiffRC4() {
  std::random_device random;
  for (uint8_t* bytes : {FSalt, FVerifier})
    for (int i = 0; i < 16; i += 4) PutUInt32LE(bytes + i, uint32_t(random()));
}

void TBiffRC4::SetPassword(std::u16string_view password) {
  std::string bytes(password.size() * 2, '\0');
  for (size_t i = 0; i < password.size(); ++i) PutUInt16LE(bytes.data() + 2 * i, password[i]);
  uint8_t hash[16];
  MD5(bytes.data(), bytes.size(), hash);
  uint8_t intermediate[16 * 21];
  for (int i = 0; i < 16; ++i) {
    std::memcpy(intermediate + 21 * i, hash, 5);
    std::memcpy(intermediate + 21 * i + 5, FSalt, 16);
  }
  MD5(intermediate, sizeof intermediate, hash);
  std::memcpy(FKeyBase, hash, 5);

  std::memcpy(FEncryptedVerifier, FVerifier, 16);
  MD5(FVerifier, 16, FEncryptedVerifier + 16);
  StartBlock(0);
  Crypt(FEncryptedVerifier, 32);
}

void TBiffRC4::Flush(TBiffStream& stream) {
  TBiffRecord record = stream.AddRecord(0x002F);
  for (uint32_t v : {1u, 1u, 1u}) record.WriteInt(v, 2);
  record.Write(FSalt, 16);
  record.Write(FEncryptedVerifier, 32);
}

void TBiffRC4::Encrypt(TBiffStream& stream) {
  StartBlock(0);
  const int count = stream.RecordCount();
  for (int i = 0; i < count; ++i) {
    TBiffRecord record = stream.Record(i);
    const int size = record.Size();
    const int plain = PlainPrefix(record.Id(), size);
    Crypt(nullptr, 4 + plain);
    if (plain == size) continue;
    TMemoryStream data;
    record.CopyData(data);
    Crypt(data.Memory() + plain, size - plain);
    record.ReplaceData(data);
  }
}

void TBiffRC4::StartBlock(uint32_t block) {
  uint8_t material[9];
  std::memcpy(material, FKeyBase, 5);
  PutUInt32LE(material + 5, block);
  uint8_t key[16];
  MD5(material, sizeof material, key);
  FCipher.SetKey(key, 16);
  FBlockNumber = block;
  FBlockRemaining = BlockSize;
}

void TBiffRC4::Crypt(uint8_t* buffer, int64_t count) {
  while (count > 0) {
    if (FBlockRemaining == 0) StartBlock(FBlockNumber + 1);
    const int take = int(std::min<int64_t>(count, FBlockRemaining));
    FCipher.Crypt(buffer, take);
    if (buffer) buffer += take;
    count -= take;
    FBlockRemaining -= take;
  }
}

}  // namespace report
