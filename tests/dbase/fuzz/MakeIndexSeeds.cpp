// Writes the seed corpus of fuzz_dbf_index: NDX files over the fuzz table's text, number and date
// fields and over expressions, and CDX, NTX and MDX files over the same, each as the format byte
// (0 ".ndx", 1 ".cdx", 2 ".ntx", 3 ".mdx") and the file. Built and run by hand (see README.md);
// the seeds are kept in corpus/fuzz_dbf_index.
#include <fstream>
#include <iterator>
#include <string>

#include "IndexFuzzTable.h"
#include "dbase/DBaseLibrary.h"
#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_cdx.h"
#include "dbase/gs6_mdx.h"
#include "dbase/gs6_ndx.h"
#include "dbase/gs6_ntx.h"

namespace {

void Save(const std::string& index, const std::string& seed, char format) {
  std::ifstream in(index, std::ios::binary);
  std::ofstream out("corpus/fuzz_dbf_index/" + seed, std::ios::binary);
  out.put(format);
  out << std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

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
    Save(index, seed.Name, 0);
  }
  {
    // One CDX of every key kind, a GENERAL tag, a descending one and a FOR condition.
    GSO_dBHandler table("/tmp/seed-T.DBF", false, true, "");
    GSobjCDXFile file(&table, "/tmp/seed-cdx.cdx", true);
    file.AddTag("NAME", "NAME", "", true, false);
    file.AddTag("AMOUNT", "AMOUNT", "AMOUNT > 0", false, false);
    file.AddTag("BORN", "BORN", "", true, true);
    file.SetNewTagCollation(gsCollationGeneral);
    file.AddTag("GENERAL", "NAME", "", true, false);
  }
  Save("/tmp/seed-cdx.cdx", "cdx-tags", 1);
  for (const auto& seed : {std::pair{"ntx-name", "NAME"}, std::pair{"ntx-amount", "AMOUNT"},
                           std::pair{"ntx-born", "BORN"}}) {
    const std::string index = std::string("/tmp/seed-") + seed.first + ".ntx";
    {
      GSO_dBHandler table("/tmp/seed-T.DBF", false, true, "");
      GSobjNTXFile file(&table, index, true);
      file.AddTag(seed.first, seed.second, "", true, false);
    }
    Save(index, seed.first, 2);
  }
  {
    GSO_dBHandler table("/tmp/seed-T.DBF", false, true, "");
    GSobjMDXFile file(&table, "/tmp/seed-mdx.mdx", true);
    file.AddTag("NAME", "NAME", "", true, false);
    file.AddTag("AMOUNT", "AMOUNT", "AMOUNT > 0", false, false);
    file.AddTag("BORN", "BORN", "", true, true);
  }
  Save("/tmp/seed-mdx.mdx", "mdx-tags", 3);
  UnregisterDBaseLibrary();
  return 0;
}
