// The table handler over fixture tables and test-format indexes: moves that hide deleted and
// filtered records, skips, key seeks, opening index files, filters and index locks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DBaseTestFiles.h"
#include "TestIndexFormat.h"
#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_glbl.h"
#include "support/DbfWriter.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

namespace {

// Five records, the second and fourth deleted, with a test index on NAME.
struct THandlerFixture {
  TTestIndexFormat Format;
  TDBaseTestFolder Folder;
  std::string TableName = Folder / "ITEMS.DBF";
  std::string IndexName = Folder / "NAMES.TIX";
  std::unique_ptr<GSO_dBHandler> Table;

  explicit THandlerFixture(bool shared = false) {
    TDbfFixture f;
    f.Fields = {{"NAME", 'C', 6}, {"AMOUNT", 'N', 5}};
    f.Rows = {
        {"ECHO", "120"}, {"BRAVO", "150"}, {"ALPHA", "50"}, {"DELTA", "20"}, {"ALPINE", "300"}};
    f.Deleted = {false, true, false, true, false};
    if (!WriteDbfFixture(TableName, f) || !CreateTestIndex(IndexName, {"NAME", "", 6})) return;
    Table = std::make_unique<GSO_dBHandler>(TableName, shared, true, "");
    Table->OpenIndexFile(IndexName);
    for (int r = 1; r <= Table->RecordCount(); ++r) {
      Table->GSO_dBaseFld::GoToRecord(r);
      Table->SetRecordChanged();
      Table->PutRecord(r);
    }
  }

  // The records the handler visits from first to last, or from last to first.
  std::vector<int> Walk(bool forward) {
    std::vector<int> records;
    for (Table->GoToRecord(forward ? gsFirstRecord : gsLastRecord);
         !Table->IsEOF() && !Table->IsBOF();
         Table->GoToRecord(forward ? gsNextRecord : gsPriorRecord))
      records.push_back(Table->RecordNumber());
    return records;
  }
};

TEST(DBaseHandler, DeletedRecordsAreSkippedInBothOrders) {
  THandlerFixture t;
  GSO_dBHandler& table = *t.Table;
  EXPECT_EQ(t.Walk(true), std::vector<int>({1, 2, 3, 4, 5}));
  table.SetUseDeleted(false);
  EXPECT_EQ(t.Walk(true), std::vector<int>({1, 3, 5}));
  EXPECT_EQ(t.Walk(false), std::vector<int>({5, 3, 1}));
  table.SelectTag("NAMES", false);
  EXPECT_EQ(t.Walk(true), std::vector<int>({3, 5, 1}));
  EXPECT_EQ(t.Walk(false), std::vector<int>({1, 5, 3}));
  table.SetUseDeleted(true);
  EXPECT_EQ(t.Walk(true), std::vector<int>({3, 5, 2, 4, 1}));
  // Back to natural order, keeping the record.
  table.GoToRecord(4);
  table.SelectTag("", true);
  EXPECT_EQ(table.RecordNumber(), 4);
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.SelectTag("NONE", false); }),
            "Cannot find index tag NONE");
}

// A record number past the last gives the blank record at EOF; a tag is found by its number
// across the open files.
TEST(DBaseHandler, MovesPastTheLastRecordAndTagsByNumber) {
  THandlerFixture t;
  GSO_dBHandler& table = *t.Table;
  table.GoToRecord(2);
  table.GoToRecord(9);
  EXPECT_TRUE(table.IsEOF());
  EXPECT_FALSE(table.Positioned());
  EXPECT_EQ(table.RawTextByNumber(1), "      ");
  table.GoToRecord(3);
  EXPECT_EQ(table.RawTextByNumber(1), "ALPHA ");
  EXPECT_EQ(table.TagByNumber(1), table.IndexFile(1)->TagAt(0));
  EXPECT_EQ(table.TagByNumber(0), nullptr);
  EXPECT_EQ(table.TagByNumber(2), nullptr);
}

TEST(DBaseHandler, SkipRunsOffTheEnd) {
  THandlerFixture t;
  GSO_dBHandler& table = *t.Table;
  table.GoToRecord(3);
  table.Skip(5);
  EXPECT_TRUE(table.IsEOF());
  EXPECT_EQ(table.RecordNumber(), 5);
  table.GoToRecord(3);
  table.Skip(-5);
  EXPECT_TRUE(table.IsBOF());
  EXPECT_EQ(table.RecordNumber(), 1);
  // In tag order one entry at a time: ALPHA(3) ALPINE(5) BRAVO(2) DELTA(4) ECHO(1).
  table.SelectTag("NAMES", false);
  table.Skip(2);
  EXPECT_EQ(table.RecordNumber(), 2);
  table.Skip(5);
  EXPECT_TRUE(table.IsEOF());
}

TEST(DBaseHandler, FindKey) {
  THandlerFixture t;
  GSO_dBHandler& table = *t.Table;
  table.SelectTag("NAMES", false);
  struct TCase {
    const char* Key;
    bool Exact, Near, Found;
    int Record;
    bool Eof;
  };
  const TCase cases[] = {
      {"ALPI", false, false, true, 5, false}, {"ALPI", true, false, false, 1, true},
      {"ALPHA", true, false, true, 3, false}, {"B", false, false, true, 2, false},
      {"BX", false, false, false, 1, true},   {"BX", false, true, false, 4, false},
      {"ZULU", false, true, false, 1, true},  {"", false, false, true, 3, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key + std::string(c.Exact ? " exact" : "") + (c.Near ? " near" : ""));
    table.SetExact(c.Exact);
    table.SetNear(c.Near);
    EXPECT_EQ(table.FindKey(c.Key), c.Found);
    EXPECT_EQ(table.RecordNumber(), c.Record);
    EXPECT_EQ(table.IsEOF(), c.Eof);
  }
  EXPECT_EQ(table.FindKeyInTag("NAMES", "DELTA"), 4);
  EXPECT_EQ(table.FindKeyInTag("NAMES", "DELT"), 0);
  EXPECT_EQ(table.FindKeyInTag("OTHER", "DELTA"), -1);
}

TEST(DBaseHandler, FindRecord) {
  THandlerFixture t;
  GSO_dBHandler& table = *t.Table;
  auto pair = [](int amount, const char* name) {
    Variant values = VarArrayCreate(0, 1, varVariant);
    values.PutElement(0, amount);
    values.PutElement(1, name);
    return values;
  };
  struct TCase {
    const char* Fields;
    Variant Values;
    int Start;
    bool Partial, CaseInsensitive;
    int Record;  // 0: not found
  };
  const TCase cases[] = {
      {"AMOUNT", Variant(150), 0, false, false, 2},           // no tag on AMOUNT: a scan
      {"NAME", Variant("ALPI"), 0, true, false, 5},           // through the NAME tag
      {"NAME", Variant("ALPI"), 0, false, false, 0},          // the whole field must match
      {"NAME", Variant("alp"), 3, true, true, 5},             // a start record scans
      {"AMOUNT; NAME", pair(300, "ALP"), 0, true, false, 5},  // partial: the last field only
      {"AMOUNT;NAME", pair(30, "ALPINE"), 0, true, false, 0},
  };
  table.SelectTag("NAMES", false);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Fields + std::string(" from ") + std::to_string(c.Start));
    EXPECT_EQ(table.FindRecord(c.Fields, c.Values, c.Start, c.Partial, c.CaseInsensitive),
              c.Record != 0);
    if (c.Record != 0) {
      EXPECT_EQ(table.RecordNumber(), c.Record);
    }
    // The order the table had stays selected.
    EXPECT_EQ(table.SelectedTag(), table.IndexFile(1)->TagAt(0));
  }
}

TEST(DBaseHandler, OpeningIndexFiles) {
  THandlerFixture t;
  GSO_dBHandler& table = *t.Table;
  EXPECT_EQ(table.OpenIndexFile(t.IndexName), -1);
  EXPECT_EQ(table.OpenIndexFile("NAMES.TIX"), -1);
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.OpenIndexFile("x.idx"); }),
            "File " + (t.Folder / "x.idx") + " could not be found");
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.OpenIndexFile("names"); }),
            "File " + (t.Folder / "names.ndx") + " could not be found");

  // 63 files at most; the 64th is refused by name instead of being left unmaintained.
  for (int i = 2; i <= gsMaxIndexFiles + 1; ++i)
    ASSERT_TRUE(CreateTestIndex(t.Folder / ("N" + std::to_string(i) + ".TIX"), {"NAME", "", 6}));
  for (int i = 2; i <= gsMaxIndexFiles; ++i)
    ASSERT_EQ(table.OpenIndexFile("N" + std::to_string(i) + ".TIX"), 0);
  const std::string last = t.Folder / ("N" + std::to_string(gsMaxIndexFiles + 1) + ".TIX");
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.OpenIndexFile(last); }),
            "Index file " + last + " cannot be opened: a table keeps at most 63 index files");

  EXPECT_EQ(table.OpenIndexList(" \"NAMES.TIX\" ; N2.TIX, ;", "n2"), 0);
  EXPECT_EQ(table.IndexFileNumber("N2.TIX"), 2);
  EXPECT_EQ(table.SelectedTag()->TagName(), "N2");
  EXPECT_EQ(table.IndexFile(3), nullptr);
}

TEST(DBaseHandler, RenameTakesTheTablesIndexFilesAlong) {
  THandlerFixture t;
  GSO_dBHandler& table = *t.Table;
  const std::string own = t.Folder / "ITEMS.TIX";
  ASSERT_TRUE(CreateTestIndex(own, {"AMOUNT", "", 5}));
  ASSERT_EQ(table.OpenIndexFile(own), 0);
  table.Rename(t.Folder / "GOODS.DBF");
  EXPECT_TRUE(FileExists(t.Folder / "GOODS.TIX"));
  EXPECT_FALSE(FileExists(own));
  EXPECT_TRUE(FileExists(t.IndexName));
  EXPECT_EQ(table.IndexFileNumber("GOODS.TIX"), 2);
  // The renamed index is still kept up to date.
  table.GoToRecord(4);
  table.SetRecordChanged();
  table.PutRecord(4);
  GSobjIndexTag& tag = *table.IndexFile(2)->TagAt(0);
  EXPECT_EQ(CheckTestIndex(tag).Leaves.size(), 1u);
}

TEST(DBaseHandler, Filters) {
  THandlerFixture t;
  GSO_dBHandler& table = *t.Table;
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.SetFilter("NAME", false, false); }),
            "Filter expression must return boolean result");

  table.SetFilter("AMOUNT > 1000", false, false);
  table.SetFilterActive(true);
  table.GoToRecord(gsFirstRecord);
  EXPECT_TRUE(table.IsEOF());
  table.GoToRecord(gsLastRecord);
  EXPECT_TRUE(table.IsBOF());

  table.SetFilter("AMOUNT > 100", false, false);
  EXPECT_EQ(t.Walk(true), std::vector<int>({1, 2, 5}));
  EXPECT_EQ(t.Walk(false), std::vector<int>({5, 2, 1}));
  table.SelectTag("NAMES", false);
  EXPECT_EQ(t.Walk(true), std::vector<int>({5, 2, 1}));

  // A record written afterwards joins or leaves the set.
  table.BlankRecord();
  table.PutTextByName("NAME", "ZED");
  table.PutNumberByName("AMOUNT", 500);
  table.AppendRecord();
  table.GoToRecord(1);
  table.PutNumberByName("AMOUNT", 10);
  table.PutRecord(1);
  EXPECT_EQ(t.Walk(true), std::vector<int>({5, 2, 6}));
  table.SelectTag("", false);
  EXPECT_EQ(t.Walk(false), std::vector<int>({6, 5, 2}));
  // The dataset's own record filter hides records too.
  table.RecordFilter = [&] { return table.RecordNumber() != 5; };
  EXPECT_EQ(t.Walk(true), std::vector<int>({2, 6}));
  table.RecordFilter = nullptr;
  table.SetFilterActive(false);
  EXPECT_EQ(t.Walk(true), std::vector<int>({1, 2, 3, 4, 5, 6}));
}

TEST(DBaseHandler, RangeOfTheSelectedTag) {
  THandlerFixture t;
  GSO_dBHandler& table = *t.Table;
  EXPECT_FALSE(table.SetRange("A", "A", true, true, true));
  table.SelectTag("NAMES", false);
  EXPECT_TRUE(table.SetRange("ALP", "ALP", true, true, true));
  EXPECT_EQ(t.Walk(true), std::vector<int>({3, 5}));
  EXPECT_TRUE(table.SetRange("X", "", true, true, false));
  EXPECT_TRUE(table.IsBOF());
  EXPECT_EQ(table.TextByName("NAME"), "");
}

TEST(DBaseHandler, NaturalOrderReadsAhead) {
  // Shared: a table opened alone keeps what it read, no other writer being allowed.
  THandlerFixture t(true);
  GSO_dBHandler& table = *t.Table;
  // Another writer changes record 2 behind the table's back.
  auto overwrite = [&](int record, const std::string& name) {
    std::string bytes = ReadFileBytes(t.TableName);
    bytes.replace(size_t(table.HeaderLength() + (record - 1) * table.RecordLength() + 1),
                  name.size(), name);
    SaveBytes(t.TableName, bytes);
  };
  table.GoToRecord(gsFirstRecord);
  overwrite(2, "OSCAR");
  // The move reads from the block read with record 1; a re-read goes to the file.
  table.GoToRecord(gsNextRecord);
  EXPECT_EQ(table.TextByName("NAME"), "BRAVO");
  table.GoToRecord(gsCurrentRecord);
  EXPECT_EQ(table.TextByName("NAME"), "OSCAR");
  // Own writes reach the cached copy.
  table.GoToRecord(3);
  table.PutTextByName("NAME", "GOLF");
  table.PutRecord(3);
  table.GoToRecord(1);
  table.Skip(2);
  EXPECT_EQ(table.TextByName("NAME"), "GOLF");
  // With a tag selected every record comes from the file.
  table.SelectTag("NAMES", false);
  EXPECT_FALSE(table.CacheOn());
  overwrite(5, "ALPS  ");
  table.FindKey("ALPINE");
  EXPECT_EQ(table.TextByName("NAME"), "ALPS");
}

struct TPasswordCase {
  uint8_t Version;
  const char* OldKey;
  const char* NewKey;
};

TEST(DBaseHandler, SetPasswordRekeysTableMemoAndIndex) {
  const TPasswordCase cases[] = {
      {0x83, "old", "newer"}, {0x83, "", "fresh"}, {0x8B, "old", ""}, {0xF5, "old", "other"}};
  for (const TPasswordCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Version) + " " + c.OldKey + " -> " + c.NewKey);
    TTestIndexFormat format;
    TDBaseTestFolder folder;
    const std::string name = folder / "NOTES.DBF";
    TDbfFixture f;
    f.Version = c.Version;
    f.Key = c.OldKey;
    f.Fields = {{"NAME", 'C', 6}, {"NOTE", 'M', 10}};
    f.Rows = {{"KILO", "first memo"}, {"ALPHA", ""}, {"MIKE", std::string(700, 'x')}};
    ASSERT_TRUE(WriteDbfFixture(name, f));
    ASSERT_TRUE(CreateTestIndex(folder / "N.TIX", {"NAME", "", 6}));
    {
      // An enciphered table's index pages are enciphered too.
      GSO_DiskFile index(folder / "N.TIX", false, true);
      index.Open();
      ReEncryptIndexBlocks(index, "", c.OldKey);
    }
    {
      GSO_dBHandler table(name, false, true, c.OldKey);
      table.OpenIndexFile("N.TIX");
      for (int r = 1; r <= 3; ++r) {
        table.GoToRecord(r);
        table.SetRecordChanged();
        table.PutRecord(r);
      }
      table.SelectTag("N", false);
      table.SetPassword(c.NewKey);
      EXPECT_EQ(table.IsEncrypted(), std::string(c.NewKey) != "");
      EXPECT_TRUE(table.FindKey("MIKE"));
      EXPECT_EQ(table.TextByName("NOTE"), std::string(700, 'x'));
    }
    {
      GSO_dBHandler table(name, false, true, c.NewKey);
      table.OpenIndexFile("N.TIX");
      table.SelectTag("N", false);
      std::vector<std::string> seen;
      for (table.GoToRecord(gsFirstRecord); !table.IsEOF(); table.GoToRecord(gsNextRecord))
        seen.push_back(table.TextByName("NAME") + ":" + table.TextByName("NOTE").substr(0, 10));
      EXPECT_EQ(seen, std::vector<std::string>({"ALPHA:", "KILO:first memo", "MIKE:xxxxxxxxxx"}));
    }
    if (std::string(c.OldKey) != "") {
      EXPECT_FALSE(MessageOf<ETirvaneEncryption>([&] {
                     GSO_dBHandler(name, false, true, c.OldKey);
                   }).empty());
    }
  }
}

TEST(DBaseHandler, SetPasswordFailureKeepsTheOldKey) {
  TDBaseTestFolder folder;
  const std::string name = folder / "NOTES.DBF";
  TDbfFixture f;
  f.Version = 0x83;
  f.Key = "old";
  f.Fields = {{"NAME", 'C', 6}, {"NOTE", 'M', 10}};
  f.Rows = {{"KILO", "first memo"}, {"LIMA", "second"}, {"MIKE", "third"}};
  ASSERT_TRUE(WriteDbfFixture(name, f));
  {
    GSO_dBHandler shared(name, true, true, "old");
    EXPECT_EQ(MessageOf<ETirvaneError>([&] { shared.SetPassword("new"); }),
              "SetPassword requires full access to file " + name);
  }
  // Record 3's memo block lies past the end of the memo file: the re-keying fails half way.
  {
    GSO_dBHandler table(name, false, true, "old");
    table.GoToRecord(3);
    table.PutRawTextByName("NOTE", "999");
    table.PutRecord(3);
    EXPECT_FALSE(MessageOf<ETirvaneError>([&] { table.SetPassword("new"); }).empty());
  }
  {
    GSO_dBHandler table(name, false, true, "old");
    table.GoToRecord(2);
    EXPECT_EQ(table.TextByName("NOTE"), "second");
  }
  EXPECT_FALSE(
      MessageOf<ETirvaneEncryption>([&] { GSO_dBHandler(name, false, true, "new"); }).empty());
  EXPECT_FALSE(FileExists(folder / "NOTES~pw.DBF"));
  EXPECT_FALSE(FileExists(folder / "NOTES~pw.dbt"));
}

TEST(DBaseHandler, LockIndexesGivesUpAndLeavesNoneLocked) {
  THandlerFixture t(true);
  GSO_dBHandler& table = *t.Table;
  const std::string second = t.Folder / "SECOND.TIX";
  ASSERT_TRUE(CreateTestIndex(second, {"AMOUNT", "", 5}));
  ASSERT_EQ(table.OpenIndexFile(second), 0);
  TOtherDescriptor first(t.IndexName);
  TOtherDescriptor other(second);
  const TgsLockSpan span = IndexLockSpanOf(TgsLokProtocol::Default);
  ASSERT_TRUE(other.Lock(span.Offset, span.Length));
  const TLockWait wait(200);
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.LockIndexes(); }),
            "Could not lock indexes for Table " + t.TableName);
  EXPECT_EQ(first.HeldLock(), "none");
  // A write needs the locks too, and fails without changing a key.
  table.GoToRecord(1);
  table.PutTextByName("NAME", "AAA");
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.PutRecord(1); }),
            "Could not lock indexes for Table " + t.TableName);
  EXPECT_EQ(first.HeldLock(), "none");
  // An append neither: the record is not written, and its append lock is given up.
  const std::string rows = ReadFileBytes(t.TableName), keys = ReadFileBytes(t.IndexName);
  table.BlankRecord();
  table.PutTextByName("NAME", "ZULU");
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.AppendRecord(); }),
            "Could not lock indexes for Table " + t.TableName);
  EXPECT_EQ(ReadFileBytes(t.TableName), rows);
  EXPECT_EQ(ReadFileBytes(t.IndexName), keys);
  EXPECT_EQ(table.LockCount(), 0);
  EXPECT_EQ(table.RecordCount(), 5);
}

}  // namespace
