// Opens the fuzz input as an index file beside a small table and reads it every way the handler
// does: walked from first to last and back, seeked, and walked as the table's order with a
// range. The first byte picks the format by extension and whether the table is shared or opened
// alone (where seeks search pages kept in memory); the rest is the file. Any library error is an
// expected outcome; a crash, a leak or a hang is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "IndexFuzzTable.h"
#include "dbase/DBaseLibrary.h"
#include "dbase/GSO_dBHandler.h"
#include "platform/rtl/Exceptions.h"

namespace {

// The index formats by extension; each new format adds its own.
const char* const kExtensions[] = {".ndx", ".cdx", ".ntx", ".mdx"};

// The folder of T.DBF, the table the index files belong to.
std::string FuzzFolder() {
  static const std::string folder = [] {
    std::string pattern = "/tmp/fuzz_dbf_index-XXXXXX";
    const std::string made = std::string(mkdtemp(pattern.data())) + "/";
    WriteDbfFixture(made + "T.DBF", IndexFuzzTable());
    return made;
  }();
  return folder;
}

void Walk(GSobjIndexTag& tag) {
  tag.Reset(2);
  for (int32_t r = tag.Move(gsFirstRecord); r != 0;) r = tag.Move(gsNextRecord);
  for (int32_t r = tag.Move(gsLastRecord); r != 0;) r = tag.Move(gsPriorRecord);
}

void Seeks(GSO_dBHandler& table, GSobjIndexTag& tag) {
  for (const char* text : {"", "NAME1", "N", "-5", "10.5", "19800101", "\xFF"}) {
    TgsVariant key;
    key.SetString(text);
    tag.Seek(key);
    table.SetExact(!table.Exact());
  }
}

void OrderWalk(GSO_dBHandler& table, GSobjIndexTag& tag) {
  table.SelectTag(tag.TagName(), false);
  table.FindKey("NAME2");
  table.SetRange("NAME1", "NAME3", true, true, true);
  for (table.GoToRecord(gsFirstRecord); !table.IsEOF();) table.GoToRecord(gsNextRecord);
}

template <typename F>
void FuzzTry(F&& read) {
  try {
    read();
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterDBaseLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string folder = FuzzFolder();
  constexpr size_t kFormats = sizeof kExtensions / sizeof kExtensions[0];
  const char* extension = kExtensions[data[0] % kFormats];
  const bool shared = (data[0] / kFormats) % 2 == 0;
  const std::string name = folder + "F" + extension;
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  FuzzTry([&] {
    GSO_dBHandler table(folder + "T.DBF", shared, false, "");
    table.OpenIndexFile(name);
    GSobjIndexFile& file = *table.IndexFile(1);
    for (int i = 0; i < file.TagCount(); ++i) {
      GSobjIndexTag& tag = *file.TagAt(i);
      FuzzTry([&] { Walk(tag); });
      FuzzTry([&] { Seeks(table, tag); });
      FuzzTry([&] { OrderWalk(table, tag); });
    }
  });
  return 0;
}
