// The table writer of the dBase fixtures. Memo contents are laid out as each memo kind lays
// them (dBase III: the content and two 0x1A, with its plain length in front when enciphered;
// dBase IV and FoxPro: an 8-byte block header), so that tests read files made as others make
// them, not as the library under test would.
#include "support/DbfWriter.h"

#include <cstdio>
#include <cstring>

#include "dbase/gs6_encrxm.h"
#include "platform/rtl/Streams.h"

namespace {

void PutBE(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + 3 - i] = char(v >> (8 * i));
}

bool HasMemoFile(uint8_t version) {
  return version == 0x83 || version == 0x8B || version == 0xF5 || version == 0x30;
}

// dBase IV keeps its binary and OLE fields in the memo file, as its memos.
bool IsMemoField(const TDbfFixture& fixture, const TDbfFixtureField& field) {
  return field.Type == 'M' || (fixture.Version == 0x8B && (field.Type == 'B' || field.Type == 'G'));
}

bool Save(const std::string& fileName, const std::string& bytes) {
  FILE* f = std::fopen(fileName.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Builds the memo file of one fixture, handing out block numbers as contents are added.
class TMemoBuilder {
public:
  explicit TMemoBuilder(const TDbfFixture& fixture) : F(fixture) {
    if (F.Version == 0x8B)
      Block = F.MemoBlockSize;
    else if (F.Version == 0x30 || F.Version == 0xF5)
      Block = 64;
    Bytes.assign(F.Version == 0x30 || F.Version == 0xF5 ? 512 : Block, '\0');
  }

  uint32_t Add(const std::string& content) {
    const uint32_t first = uint32_t(Bytes.size() / Block);
    std::string body = content;
    if (!F.Key.empty()) Cipher(F.Key, body.data(), body.data(), body.size(), true);
    std::string unit;
    if (F.Version == 0x83) {
      if (!F.Key.empty()) {
        unit.assign(4, '\0');
        PutUInt32LE(unit.data(), uint32_t(content.size()));
      }
      unit += body + "\x1A\x1A";
    } else if (F.Version == 0x8B) {
      unit.assign(8, '\0');
      unit[0] = unit[1] = char(0xFF);
      unit[2] = 8;
      PutUInt32LE(unit.data() + 4, uint32_t(content.size() + 8));
      unit += body;
    } else {
      unit.assign(8, '\0');
      PutBE(unit, 0, 1);
      PutBE(unit, 4, uint32_t(content.size()));
      unit += body;
    }
    unit.resize((unit.size() + Block - 1) / Block * Block, '\0');
    Bytes += unit;
    return first;
  }

  std::string Finish() {
    const uint32_t next = uint32_t(Bytes.size() / Block);
    if (F.Version == 0x30 || F.Version == 0xF5) {
      PutBE(Bytes, 0, next);
      Bytes[6] = char(Block >> 8);
      Bytes[7] = char(Block & 0xFF);
    } else {
      PutUInt32LE(Bytes.data(), next);
      if (F.Version == 0x8B) PutUInt32LE(Bytes.data() + 20, Block);
    }
    return Bytes;
  }

private:
  const TDbfFixture& F;
  uint32_t Block = 512;
  std::string Bytes;
};

std::string MemoFileName(const std::string& tableName, uint8_t version) {
  const size_t slash = tableName.rfind('/');
  const size_t dot = tableName.rfind('.');
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                               ? tableName.substr(0, dot)
                               : tableName;
  return stem + (version == 0x30 || version == 0xF5 ? ".fpt" : ".dbt");
}

}  // namespace

std::string DbfFixtureRecord(const TDbfFixture& fixture, size_t row,
                             const std::vector<uint32_t>& memoBlocks) {
  const bool deleted = row < fixture.Deleted.size() && fixture.Deleted[row];
  std::string record(1, deleted ? '*' : ' ');
  size_t memo = 0;
  for (size_t i = 0; i < fixture.Fields.size(); ++i) {
    const TDbfFixtureField& field = fixture.Fields[i];
    std::string value = i < fixture.Rows[row].size() ? fixture.Rows[row][i] : std::string();
    if (IsMemoField(fixture, field)) {
      const uint32_t block = memo < memoBlocks.size() ? memoBlocks[memo++] : 0;
      if (fixture.Version == 0x30 && field.Length == 4) {
        value.assign(4, '\0');
        PutUInt32LE(value.data(), block);
        record += value;
        continue;
      }
      value = block ? std::to_string(block) : std::string();
    }
    const size_t length = size_t(field.Length);
    if (value.size() > length) value.resize(length);
    const bool right = std::strchr("NFMBG", field.Type) != nullptr;
    const std::string pad(length - value.size(), ' ');
    record += right ? pad + value : value + pad;
  }
  return record;
}

namespace {

// The header, field descriptors and terminator of a table of rowCount rows.
std::string DbfFixtureHeader(const TDbfFixture& fixture, size_t rowCount, bool writeMemo) {
  const size_t n = fixture.Fields.size();
  const size_t extra = fixture.Version == 0x30 ? 296 : 33;
  const size_t headerLength = 32 + 32 * n + (extra - 32);
  size_t recordLength = 1;
  for (const TDbfFixtureField& f : fixture.Fields) recordLength += size_t(f.Length);

  std::string header(32, '\0');
  header[0] = char(fixture.Version);
  header[1] = 24, header[2] = 1, header[3] = 1;
  PutUInt32LE(header.data() + 4, uint32_t(rowCount));
  PutUInt16LE(header.data() + 8, uint16_t(headerLength));
  PutUInt16LE(header.data() + 10, uint16_t(recordLength));
  header[15] = fixture.Key.empty() ? 0 : 1;
  if (fixture.Version == 0x30 && writeMemo) header[28] = 0x02;

  std::string descriptors;
  for (const TDbfFixtureField& f : fixture.Fields) {
    std::string d(32, '\0');
    std::memcpy(d.data(), f.Name.data(), std::min<size_t>(f.Name.size(), 10));
    d[11] = f.Type;
    d[16] = char(f.Length & 0xFF);
    d[17] = char(f.Type == 'C' ? f.Length >> 8 : f.Decimals);
    descriptors += d;
  }
  if (!fixture.Key.empty())
    Cipher(fixture.Key, descriptors.data(), descriptors.data(), descriptors.size(), true);

  std::string bytes = header + descriptors + '\x0D';
  bytes.resize(headerLength, '\0');
  return bytes;
}

}  // namespace

bool WriteDbfFixture(const std::string& fileName, const TDbfFixture& fixture) {
  const size_t n = fixture.Fields.size();
  bool hasMemoFields = false;
  for (const TDbfFixtureField& f : fixture.Fields)
    hasMemoFields = hasMemoFields || IsMemoField(fixture, f);
  const bool writeMemo = hasMemoFields && HasMemoFile(fixture.Version);

  std::string bytes = DbfFixtureHeader(fixture, fixture.Rows.size(), writeMemo);
  TMemoBuilder memo(fixture);
  for (size_t row = 0; row < fixture.Rows.size(); ++row) {
    std::vector<uint32_t> blocks;
    for (size_t i = 0; i < n; ++i)
      if (IsMemoField(fixture, fixture.Fields[i])) {
        const std::string content = i < fixture.Rows[row].size() ? fixture.Rows[row][i] : "";
        blocks.push_back(writeMemo && !content.empty() ? memo.Add(content) : 0);
      }
    std::string record = DbfFixtureRecord(fixture, row, blocks);
    if (!fixture.Key.empty())
      Cipher(fixture.Key, record.data(), record.data(), record.size(), true);
    bytes += record;
  }
  bytes += '\x1A';
  if (!Save(fileName, bytes)) return false;
  return !writeMemo || Save(MemoFileName(fileName, fixture.Version), memo.Finish());
}

bool WriteDbfFixtureRows(const std::string& fileName, const TDbfFixture& fixture, size_t rowCount,
                         const std::function<std::vector<std::string>(size_t)>& rowAt) {
  FILE* f = std::fopen(fileName.c_str(), "wb");
  if (!f) return false;
  std::string bytes = DbfFixtureHeader(fixture, rowCount, false);
  TDbfFixture one;
  one.Version = fixture.Version;
  one.Key = fixture.Key;
  one.Fields = fixture.Fields;
  one.Rows.resize(1);
  bool ok = true;
  for (size_t row = 0; row < rowCount && ok; ++row) {
    one.Rows[0] = rowAt(row);
    std::string record = DbfFixtureRecord(one, 0, {});
    if (!one.Key.empty()) Cipher(one.Key, record.data(), record.data(), record.size(), true);
    bytes += record;
    if (bytes.size() >= (size_t(1) << 20)) {
      ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
      bytes.clear();
    }
  }
  bytes += '\x1A';
  ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}
