// Writes the seed corpus of fuzz_dbf_index: NDX files over the fuzz table's text, number and date
// fields and over expressions, each as the format byte (0: ".ndx") and the file. Built and run
// by hand (see README.md); the seeds are kept in corpus/fuzz_dbf_index.
#include <fstream>
#include <iterator>
#include <string>

#include "IndexFuzzTable.h"
#include "dbase/DBaseLibrary.h"
#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_ndx.h"

int main() {
  RegisterDBaseLibrary();
  WriteDbfFixture("/tmp/seed-T.DBF", IndexFuzzTable());
  const struct {
    const char* Name;
    const char* Key;
    bool Unique;
  } seeds[] = {{"ndx-name", "NAME", false},           {"ndx-amount", "AMOUNT", false},
               {"ndx-born", "BORN", false},           {"ndx-upper", "UPPER(NAME)", true},
               {"ndx-compound", "NAME+DTOS(BORN)", false}};
  for (const auto& seed : seeds) {
    const std::string index = std::string("/tmp/seed-") + seed.Name + ".ndx";
    {
      GSO_dBHandler table("/tmp/seed-T.DBF", false, true, "");
      GSobjNDXFile file(&table, index, true);
      file.AddTag(seed.Name, seed.Key, "", true, seed.Unique);
    }
    std::ifstream in(index, std::ios::binary);
    std::ofstream out(std::string("corpus/fuzz_dbf_index/") + seed.Name, std::ios::binary);
    out.put('\0');
    out << std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  UnregisterDBaseLibrary();
  return 0;
}
