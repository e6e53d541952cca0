// Opens the fuzz input as a table with a memo file beside it and reads every field of every
// record through each typed getter and its display text, memo contents included. The first two
// bytes (little-endian) give the table's length; the rest after the table is the memo file,
// laid beside the table under both memo extensions. The same bytes are then opened through the
// dataset, which reads every field of every row as text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dbase/DBaseLibrary.h"
#include "dbase/GSO_dBaseFld.h"
#include "dbase/TirvaneDataSet.h"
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

// Each getter on its own: a value one getter refuses must not hide what the next one does.
template <typename F>
void FuzzTry(F&& read) {
  try {
    read();
  } catch (const Exception&) {
  }
}

void FuzzReadField(GSO_dBaseFld& table, int number) {
  FuzzTry([&] { table.RawTextByNumber(number); });
  FuzzTry([&] { table.TextByNumber(number); });
  FuzzTry([&] { table.NumberByNumber(number); });
  FuzzTry([&] { table.DateByNumber(number); });
  FuzzTry([&] { table.LogicalByNumber(number); });
  FuzzTry([&] {
    std::vector<char> content(64);
    size_t length = content.size();
    table.ReadMemo(number, content.data(), length);
  });
}

void FuzzReadTable(const std::string& name, const std::string& key) {
  GSO_dBaseFld table(name, true, false, key);
  const int count = table.RecordCount() < 2000 ? table.RecordCount() : 2000;
  for (int r = 1; r <= count; ++r) {
    table.GoToRecord(r);
    for (int i = 1; i <= table.FieldCount(); ++i) FuzzReadField(table, i);
  }
}

void FuzzReadDataSet(const std::string& name, const std::string& key) {
  TTirvaneDataSet dataSet(nullptr);
  dataSet.SetTableName(name);
  dataSet.SetEncryptionKey(key);
  dataSet.SetReadOnly(true);
  dataSet.Open();
  for (int row = 0; row < 2000 && !dataSet.Eof(); ++row, dataSet.Next()) {
    for (int i = 0; i < dataSet.Fields().Count(); ++i)
      FuzzTry([&] { dataSet.Fields()[i]->AsString(); });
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
  try {
    FuzzReadDataSet(folder + "F.DBF", key);
  } catch (const Exception&) {
  }
  return 0;
}
