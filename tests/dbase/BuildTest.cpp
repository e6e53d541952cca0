// A build reads a key that is one field from the records' bytes instead of evaluating the
// expression record by record: the keys it writes must be the keys an update writes, which
// evaluates it, in every format, for every text a numeric field may hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DBaseTestFiles.h"
#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_cdx.h"
#include "dbase/gs6_mdx.h"
#include "dbase/gs6_ndx.h"
#include "dbase/gs6_ntx.h"
#include "support/DbfWriter.h"

namespace {

// NAME C(8), AMOUNT N(8,2), QTY N(5), BIG N(18): texts as the other programs write them, and
// the ones a key cannot be taken from as they stand (a point out of place, a sign, stars,
// blanks only, more digits than a double holds).
TDbfFixture Numbers() {
  TDbfFixture f;
  f.Fields = {{"NAME", 'C', 8}, {"AMOUNT", 'N', 8, 2}, {"QTY", 'N', 5}, {"BIG", 'N', 18}};
  f.Rows = {
      {"Ana", "12.50", "12", "123456789012345"},
      {"Ana  Lu", "12.5", "00012", "1234567890123456"},
      {"", ".50", "-7", "123456789012345678"},
      {" Bia", "-3.25", "", "-5"},
      {"Ana", "00012.50", "*****", "000000000000000012"},
      {"Zeca", "0.00", "99999", "999999999999999"},
      {"zeca", "", "-0", "-123456789012345678"},
      {"Ana Lima", "********", "    0", "1"},
      {"Bia", "-0.00", "7", "12.5"},
      {"Caio", "99999.99", "3", "0"},
      {"Ana", "1.5", "+4", "-0"},
  };
  return f;
}

struct TIndexKind {
  const char* Name;
  std::function<std::unique_ptr<GSobjIndexFile>(GSO_dBHandler&, const std::string&)> Create;
};

template <typename TIndexFile>
std::unique_ptr<GSobjIndexFile> CreateIndex(GSO_dBHandler& table, const std::string& name) {
  return std::make_unique<TIndexFile>(&table, name, true);
}

// Every entry of the tag in its order: the key's kind, its bytes and the record.
std::vector<std::pair<std::string, int>> Entries(GSobjIndexTag& tag) {
  std::vector<std::pair<std::string, int>> entries;
  tag.Reset(2);
  for (int r = tag.Move(gsFirstRecord); r != 0; r = tag.Move(gsNextRecord)) {
    const GSobjIndexKeyData& key = tag.CurrentKey();
    entries.emplace_back(std::to_string(int(key.Kind())) + ":" + std::string(key.Bytes()), r);
  }
  return entries;
}

TEST(DBaseBuild, AOneFieldKeyIsWhatTheUpdatesWrite) {
  const std::vector<TIndexKind> formats = {{".NDX", CreateIndex<GSobjNDXFile>},
                                           {".CDX", CreateIndex<GSobjCDXFile>},
                                           {".NTX", CreateIndex<GSobjNTXFile>},
                                           {".MDX", CreateIndex<GSobjMDXFile>}};
  for (const std::string key : {"", "secret"}) {
    for (const TIndexKind& format : formats) {
      for (const char* field : {"NAME", "AMOUNT", "QTY", "BIG"}) {
        SCOPED_TRACE(std::string(format.Name) + " " + field + (key.empty() ? "" : " enciphered"));
        TDBaseTestFolder folder;
        TDbfFixture fixture = Numbers();
        fixture.Key = key;
        ASSERT_TRUE(WriteDbfFixture(folder / "BUILT.DBF", fixture));
        fixture.Rows.clear();
        ASSERT_TRUE(WriteDbfFixture(folder / "KEPT.DBF", fixture));

        GSO_dBHandler built(folder / "BUILT.DBF", false, true, key);
        GSO_dBHandler kept(folder / "KEPT.DBF", false, true, key);
        for (GSO_dBHandler* table : {&built, &kept}) {
          const std::string index = table->FileName() + format.Name;
          ASSERT_TRUE(format.Create(*table, index)->AddTag(field, field, "", true, false));
          ASSERT_EQ(table->OpenIndexFile(index), 0);
        }
        // The same key kept by appends, each record's key evaluated as an update does.
        for (int record = 1; record <= built.RecordCount(); ++record) {
          built.GoToRecord(record);
          kept.BlankRecord();
          for (int number = 1; number <= built.FieldCount(); ++number)
            kept.PutRawTextByNumber(number, built.RawTextByNumber(number));
          kept.AppendRecord();
        }

        const auto entries = Entries(*built.IndexFile(1)->TagAt(0));
        EXPECT_EQ(entries.size(), Numbers().Rows.size());
        EXPECT_EQ(entries, Entries(*kept.IndexFile(1)->TagAt(0)));
      }
    }
  }
}

}  // namespace
