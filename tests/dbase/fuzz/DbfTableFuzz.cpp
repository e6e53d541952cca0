// Opens the fuzz input as a table with a memo file beside it and reads every record and every
// memo content it names. The first two bytes (little-endian) give the table's length; the rest
// after the table is the memo file, laid beside the table under both memo extensions.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dbase/DBaseLibrary.h"
#include "dbase/GSO_dBaseDBF.h"
#include "platform/rtl/Exceptions.h"

namespace {

std::string FuzzFolder() {
  static const std::string folder = [] {
    std::string pattern = "/tmp/fuzz_dbf_table-XXXXXX";
    return std::string(mkdtemp(pattern.data())) + "/";
  }();
  return folder;
}

void FuzzSave(const std::string& name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// The memo block a field holds: digits, or four binary bytes in FoxPro's own tables.
uint32_t FuzzBlock(const GSO_dBaseDBF& table, const char* record, const GSO_FieldDescriptor& d) {
  const char* value = record + d.Offset();
  if (table.Version() == 0x30 && d.Length() == 4) {
    const auto* b = reinterpret_cast<const uint8_t*>(value);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }
  uint32_t block = 0;
  for (int i = 0; i < d.Length(); ++i)
    if (value[i] >= '0' && value[i] <= '9') block = block * 10 + uint32_t(value[i] - '0');
  return block;
}

void FuzzReadTable(const std::string& name, const std::string& key) {
  GSO_dBaseDBF table(name, true, false, key);
  GSobjMemo* memo = nullptr;
  const int count = table.RecordCount() < 2000 ? table.RecordCount() : 2000;
  for (int r = 1; r <= count; ++r) {
    table.GoToRecord(r);
    for (int i = 0; i < table.FieldCount(); ++i) {
      const GSO_FieldDescriptor& d = table.Field(i);
      if (d.Type() != 'M' && d.Type() != 'B' && d.Type() != 'G') continue;
      const uint32_t block = FuzzBlock(table, table.RecordBuffer(), d);
      if (block == 0 || !table.HasMemo()) continue;
      if (!memo) memo = table.OpenMemo();
      if (!memo) return;
      std::vector<char> content(size_t(memo->MemoLength(block)) + 1);
      size_t length = content.size();
      memo->ReadMemo(content.data(), block, length);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterDBaseLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t tableSize = size_t(data[0]) | size_t(data[1]) << 8;
  if (tableSize > size - 2) tableSize = size - 2;
  const std::string folder = FuzzFolder();
  FuzzSave(folder + "F.DBF", data + 2, tableSize);
  FuzzSave(folder + "F.dbt", data + 2 + tableSize, size - 2 - tableSize);
  FuzzSave(folder + "F.fpt", data + 2 + tableSize, size - 2 - tableSize);
  const std::string key = tableSize > 15 && data[2 + 15] != 0 ? "k" : "";
  try {
    FuzzReadTable(folder + "F.DBF", key);
  } catch (const Exception&) {
  }
  return 0;
}
