// Seeks reuse the nodes of earlier paths. In a shared file a key that a second descriptor wrote
// must still be found: with no lock (the format's change counter, or no reuse at all), under a
// new lock of the index and under a new lock of the table, for every index format. Seeks in the
// pages a table opened alone keeps find numbers of every sign in every format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DBaseTestFiles.h"
#include "IndexModel.h"
#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_cdx.h"
#include "dbase/gs6_mdx.h"
#include "dbase/gs6_ndx.h"
#include "dbase/gs6_ntx.h"
#include "support/DbfWriter.h"
#include "support/TestTools.h"

namespace {

template <typename TIndexFile>
bool BuildNameIndex(GSO_dBHandler& table, const std::string& name) {
  TIndexFile file(&table, name, true);
  const bool built = file.AddTag("NAME", "NAME", "", true, false);
  file.Close();
  return built;
}

struct TFormat {
  const char* Extension;
  std::function<bool(GSO_dBHandler&, const std::string&)> Build;
};

std::vector<TFormat> AllFormats() {
  return {{".NDX", BuildNameIndex<GSobjNDXFile>},
          {".CDX", BuildNameIndex<GSobjCDXFile>},
          {".NTX", BuildNameIndex<GSobjNTXFile>},
          {".MDX", BuildNameIndex<GSobjMDXFile>}};
}

// The table of fixture as T.DBF in folder and its index on NAME in format beside it, closed again;
// their paths in table and index.
testing::AssertionResult WriteIndexedTable(const TDBaseTestFolder& folder,
                                           const TDbfFixture& fixture, const TFormat& format,
                                           std::string& table, std::string& index) {
  table = folder / "T.DBF";
  index = folder / ("NAME" + std::string(format.Extension));
  if (!WriteDbfFixture(table, fixture)) return testing::AssertionFailure() << "no table " << table;
  GSO_dBHandler builder(table, false, true, "");
  if (!format.Build(builder, index)) return testing::AssertionFailure() << "no index " << index;
  return testing::AssertionSuccess();
}

enum class TSeekerLock { None, Index, Table };

TEST(DBaseKeptNodes, SeeksFindWhatASecondDescriptorWrote) {
  // Enough keys for interior pages in every format, so that a path has several levels.
  TDbfFixture fixture;
  fixture.Fields = {{"NAME", 'C', 10}};
  for (int i = 0; i < 600; ++i) fixture.Rows.push_back({"K" + std::to_string(1000 + i)});
  for (const TFormat& format : AllFormats()) {
    for (TSeekerLock lock : {TSeekerLock::None, TSeekerLock::Index, TSeekerLock::Table}) {
      SCOPED_TRACE(std::string(format.Extension) + " lock " + std::to_string(int(lock)));
      TDBaseTestFolder folder;
      std::string table, index;
      ASSERT_TRUE(WriteIndexedTable(folder, fixture, format, table, index));
      GSO_dBHandler seeker(table, true, true, ""), writer(table, true, true, "");
      // The writer stands on a path of its own too: what it changes must reach the file before
      // its update ends, not when it next leaves the path.
      for (GSO_dBHandler* handler : {&seeker, &writer}) {
        ASSERT_EQ(handler->OpenIndexFile(index), 0);
        handler->SelectTag("NAME", false);
      }
      auto seekAll = [&](const std::string& moved) {
        switch (lock) {
          case TSeekerLock::None:
            break;
          case TSeekerLock::Index:
            seeker.LockIndexes();
            break;
          case TSeekerLock::Table:
            ASSERT_TRUE(seeker.LockTable());
            break;
        }
        for (const char* key : {"K1000", "K1300", "K1599"}) {
          EXPECT_EQ(seeker.FindKey(key), key != moved) << key;
          if (key != moved) {
            EXPECT_EQ(seeker.RecordNumber(), std::stoi(key + 1) - 999);
          }
        }
        EXPECT_EQ(seeker.FindKey("K0500"), moved == "K1000");
        if (moved == "K1000") {
          EXPECT_EQ(seeker.RecordNumber(), 1);
        }
        if (lock == TSeekerLock::Index) seeker.UnlockIndexes();
        if (lock == TSeekerLock::Table) seeker.UnlockTable();
      };
      seekAll("");
      writer.GSO_dBaseFld::GoToRecord(1);
      ASSERT_TRUE(writer.LockRecord());
      writer.PutTextByName("NAME", "K0500");
      writer.PutRecord(1);
      writer.UnlockTable();
      seekAll("K1000");
    }
  }
}

// Appends under one table lock go on from the path the last one left; a new lock reads the
// tree again, since another descriptor may have split the pages under it meanwhile.
TEST(DBaseKeptNodes, AppendsUnderTableLocksTakenInTurn) {
  TDbfFixture fixture;
  fixture.Fields = {{"NAME", 'C', 10}};
  fixture.Rows = {{"K5000"}};
  for (const TFormat& format : AllFormats()) {
    SCOPED_TRACE(format.Extension);
    TDBaseTestFolder folder;
    std::string table, index;
    ASSERT_TRUE(WriteIndexedTable(folder, fixture, format, table, index));
    GSO_dBHandler first(table, true, true, ""), second(table, true, true, "");
    for (GSO_dBHandler* handler : {&first, &second}) ASSERT_EQ(handler->OpenIndexFile(index), 0);
    std::vector<std::string> names = {"K5000"};
    // Keys from both ends and the middle, so that every lock's appends split pages the other
    // handler's path went through.
    for (int round = 0; round < 6; ++round) {
      GSO_dBHandler& writer = round % 2 == 0 ? first : second;
      ASSERT_TRUE(writer.LockTable());
      for (int i = 0; i < 150; ++i) {
        const int at = round % 3 == 0   ? 1000 + round * 150 + i
                       : round % 3 == 1 ? 9000 - round * 150 - i
                                        : 5001 + round * 150 + i;
        names.push_back("K" + std::to_string(at));
        writer.BlankRecord();
        writer.PutTextByName("NAME", names.back());
        writer.AppendRecord();
      }
      writer.UnlockTable();
    }
    GSO_dBHandler reader(table, true, false, "");
    ASSERT_EQ(reader.OpenIndexFile(index), 0);
    std::vector<int> order(names.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i) + 1;
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return names[size_t(a - 1)] < names[size_t(b - 1)]; });
    EXPECT_EQ(Walk(*reader.IndexFile(1)->TagAt(0), true), order);
  }
}

// Updates under one table lock keep the pages they read and write into them: each seek after an
// update finds the key it wrote and not the one it took out, every format, and the file holds
// the order the keys make.
TEST(DBaseKeptNodes, UpdatesUnderOneLockSeekWhatTheyWrote) {
  TDbfFixture fixture;
  fixture.Fields = {{"NAME", 'C', 10}};
  std::vector<std::string> names;
  for (int i = 0; i < 600; ++i) names.push_back("K" + std::to_string(1000 + i));
  for (const std::string& name : names) fixture.Rows.push_back({name});
  for (const TFormat& format : AllFormats()) {
    SCOPED_TRACE(format.Extension);
    TDBaseTestFolder folder;
    std::string table, index;
    ASSERT_TRUE(WriteIndexedTable(folder, fixture, format, table, index));
    std::vector<std::string> keys = names;
    {
      GSO_dBHandler writer(table, true, true, "");
      ASSERT_EQ(writer.OpenIndexFile(index), 0);
      writer.SelectTag("NAME", false);
      // "K1500" is a prefix of "K15001".
      writer.SetExact(true);
      ASSERT_TRUE(writer.LockTable());
      // Keys moved to both ends and back among the others: pages split, fill and empty.
      for (int i = 0; i < 400; ++i) {
        const int record = i * 7 % 600 + 1;
        const std::string old = keys[size_t(record - 1)];
        keys[size_t(record - 1)] = (i % 3 == 0   ? "A"
                                    : i % 3 == 1 ? "Z"
                                                 : "K1") +
                                   std::to_string(5000 + i);
        writer.GSO_dBaseFld::GoToRecord(record);
        writer.PutTextByName("NAME", keys[size_t(record - 1)]);
        writer.PutRecord(record);
        ASSERT_TRUE(writer.FindKey(keys[size_t(record - 1)])) << i;
        EXPECT_EQ(writer.RecordNumber(), record) << i;
        if (std::count(keys.begin(), keys.end(), old) == 0) {
          EXPECT_FALSE(writer.FindKey(old)) << i;
        }
      }
      writer.UnlockTable();
    }
    GSO_dBHandler reader(table, true, false, "");
    ASSERT_EQ(reader.OpenIndexFile(index), 0);
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i) + 1;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[size_t(a - 1)] < keys[size_t(b - 1)]; });
    EXPECT_EQ(Walk(*reader.IndexFile(1)->TagAt(0), true), order);
  }
}

// A rebuild that started its counter again could give it a value another descriptor checked
// its nodes against before, over different pages.
TEST(DBaseKeptNodes, RebuildsMoveTheChangeCounterOn) {
  TDbfFixture fixture;
  fixture.Fields = {{"NAME", 'C', 10}};
  fixture.Rows = {{"B"}, {"A"}};
  for (const TFormat& format : {TFormat{".CDX", BuildNameIndex<GSobjCDXFile>},
                                TFormat{".NTX", BuildNameIndex<GSobjNTXFile>}}) {
    SCOPED_TRACE(format.Extension);
    TDBaseTestFolder folder;
    std::string table, index;
    ASSERT_TRUE(WriteIndexedTable(folder, fixture, format, table, index));
    GSO_dBHandler seeker(table, true, true, ""), rebuilder(table, true, true, "");
    ASSERT_EQ(seeker.OpenIndexFile(index), 0);
    ASSERT_EQ(rebuilder.OpenIndexFile(index), 0);
    ASSERT_FALSE(seeker.IndexFile(1)->ChangedByOthers());
    rebuilder.IndexFile(1)->Reindex();
    EXPECT_TRUE(seeker.IndexFile(1)->ChangedByOthers());
  }
}

// A seek that finds its key makes no path; a walk from there must still go on from that key:
// among equal keys from the first one's record, in files opened alone and shared, and after a
// record's key changed behind the found one.
TEST(DBaseKeptNodes, WalksGoOnFromTheKeyASeekFound) {
  // Three records of each key, so that equal keys cross page boundaries somewhere.
  TDbfFixture fixture;
  fixture.Fields = {{"NAME", 'C', 10}};
  for (int i = 0; i < 900; ++i) fixture.Rows.push_back({"K" + std::to_string(1000 + i % 300)});
  auto recordOf = [](int key, int copy) { return key - 999 + 300 * copy; };
  for (const TFormat& format : AllFormats()) {
    for (bool shared : {false, true}) {
      SCOPED_TRACE(std::string(format.Extension) + (shared ? " shared" : " alone"));
      TDBaseTestFolder folder;
      std::string table, index;
      ASSERT_TRUE(WriteIndexedTable(folder, fixture, format, table, index));
      GSO_dBHandler walker(table, shared, true, "");
      ASSERT_EQ(walker.OpenIndexFile(index), 0);
      walker.SelectTag("NAME", false);
      for (int key : {1000, 1001, 1150, 1298, 1299}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(walker.FindKey("K" + std::to_string(key)));
        EXPECT_EQ(walker.RecordNumber(), recordOf(key, 0));
        for (int copy = 1; copy < 3; ++copy) {
          walker.Skip(1);
          EXPECT_EQ(walker.RecordNumber(), recordOf(key, copy));
        }
        walker.Skip(1);
        if (key == 1299) {
          EXPECT_TRUE(walker.IsEOF());
        } else {
          EXPECT_EQ(walker.RecordNumber(), recordOf(key + 1, 0));
        }
        ASSERT_TRUE(walker.FindKey("K" + std::to_string(key)));
        walker.Skip(-1);
        if (key == 1000) {
          EXPECT_TRUE(walker.IsBOF());
        } else {
          EXPECT_EQ(walker.RecordNumber(), recordOf(key - 1, 2));
        }
      }
      // The second record of K1150 moves to the end: a walk from the first goes on to the third.
      ASSERT_TRUE(walker.FindKey("K1150"));
      walker.GSO_dBaseFld::GoToRecord(recordOf(1150, 1));
      ASSERT_TRUE(walker.LockRecord());
      walker.PutTextByName("NAME", "K9999");
      walker.PutRecord(recordOf(1150, 1));
      walker.UnlockTable();
      ASSERT_TRUE(walker.FindKey("K1150"));
      walker.Skip(1);
      EXPECT_EQ(walker.RecordNumber(), recordOf(1150, 2));
      ASSERT_TRUE(walker.FindKey("K9999"));
      EXPECT_EQ(walker.RecordNumber(), recordOf(1150, 1));
      walker.Skip(-1);
      EXPECT_EQ(walker.RecordNumber(), recordOf(1299, 2));
    }
  }
}

// A seek checks a page's order where its entries are stored the first time it searches it, and
// MDX compares the numbers of a page in order as packed decimals; negative, zero and fractional
// keys must be found as before, and an MDX page holding a number packed another way is compared
// by the numbers' values.
TEST(DBaseKeptNodes, NumbersAreFoundInPagesCheckedWhereTheyAreStored) {
  TDbfFixture fixture;
  fixture.Fields = {{"AMOUNT", 'N', 10, 3}};
  std::vector<std::string> amounts;
  for (int i = 0; i < 600; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", (i - 300) * 1.125);
    amounts.push_back(text);
    fixture.Rows.push_back({text});
  }
  auto build = [](auto* file, bool ascending) {
    const bool built = file->AddTag("AMOUNT", "AMOUNT", "", ascending, false);
    file->Close();
    return built;
  };
  // 12.375 (record 312) as 0.01237500E+3, a first digit 0 that PackDecimal never writes: by
  // its packed bytes it would sort above 99.
  auto repackMdx = [](const std::string& index) {
    std::string bytes = ReadFileBytes(index);
    const auto packed = PackDecimal(12.375);
    const std::string repacked("\x37\x21\x01\x23\x75\x00\x00\x00\x00\x00\x00\x00", 12);
    const std::string canonical(packed.begin(), packed.end());
    int replaced = 0;
    for (size_t at = bytes.find(canonical); at != std::string::npos;
         at = bytes.find(canonical, at + 1), ++replaced)
      bytes.replace(at, canonical.size(), repacked);
    SaveBytes(index, bytes);
    return replaced;
  };
  struct TCase {
    const char* Extension;
    bool Ascending;
    bool Repacked;
  };
  for (const TCase& c :
       {TCase{".NDX", true, false}, TCase{".CDX", true, false}, TCase{".CDX", false, false},
        TCase{".NTX", true, false}, TCase{".MDX", true, false}, TCase{".MDX", false, false},
        TCase{".MDX", true, true}}) {
    SCOPED_TRACE(std::string(c.Extension) + (c.Ascending ? " ascending" : " descending") +
                 (c.Repacked ? " repacked" : ""));
    TDBaseTestFolder folder;
    const std::string table = folder / "T.DBF",
                      index = folder / ("AMOUNT" + std::string(c.Extension));
    ASSERT_TRUE(WriteDbfFixture(table, fixture));
    {
      GSO_dBHandler builder(table, false, true, "");
      const std::string extension = c.Extension;
      bool built = false;
      if (extension == ".NDX") {
        GSobjNDXFile file(&builder, index, true);
        built = build(&file, c.Ascending);
      } else if (extension == ".CDX") {
        GSobjCDXFile file(&builder, index, true);
        built = build(&file, c.Ascending);
      } else if (extension == ".NTX") {
        GSobjNTXFile file(&builder, index, true);
        built = build(&file, c.Ascending);
      } else {
        GSobjMDXFile file(&builder, index, true);
        built = build(&file, c.Ascending);
      }
      ASSERT_TRUE(built);
    }
    if (c.Repacked) {
      ASSERT_GT(repackMdx(index), 0);
    }
    GSO_dBHandler seeker(table, false, false, "");
    ASSERT_EQ(seeker.OpenIndexFile(index), 0);
    GSobjIndexTag& tag = *seeker.IndexFile(1)->FindTag("AMOUNT");
    // Sought by value: the table's texts of numbers follow the platform's decimal separator.
    auto seek = [&](double value) {
      TgsVariant key;
      key.SetFloat(value);
      return tag.Seek(key);
    };
    for (size_t i = 0; i < amounts.size(); ++i)
      EXPECT_EQ(seek((int(i) - 300) * 1.125), int(i) + 1) << amounts[i];
    for (double missing : {-1000.0, -0.5, 0.001, 12.376, 1000.0})
      EXPECT_EQ(seek(missing), 0) << missing;
  }
}

}  // namespace
