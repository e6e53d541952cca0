// Table files: headers of every version, moves, appends and rewrites with their bytes on disk,
// enciphered tables, headers that cannot be right, and tables written here read back by an
// outside reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "DBaseTestFiles.h"
#include "dbase/GSO_dBaseDBF.h"
#include "dbase/gs6_encrxm.h"
#include "dbase/gs6_glbl.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysStrings.h"
#include "support/DbfWriter.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

namespace {

TDbfFixture People(uint8_t version, int rows, std::string key = "") {
  TDbfFixture f;
  f.Version = version;
  f.Key = std::move(key);
  f.Fields = {{"NAME", 'C', 12}, {"AGE", 'N', 3}, {"BORN", 'D', 8}};
  for (int i = 1; i <= rows; ++i)
    f.Rows.push_back(
        {"person" + std::to_string(i), std::to_string(20 + i), "2005013" + std::to_string(i % 10)});
  return f;
}

std::string Record(GSO_dBaseDBF& table) {
  return std::string(table.RecordBuffer(), size_t(table.RecordLength()));
}

void SetField(GSO_dBaseDBF& table, int field, const std::string& value) {
  const GSO_FieldDescriptor& d = table.Field(field);
  std::string padded = value;
  padded.resize(size_t(d.Length()), ' ');
  padded.copy(table.RecordBuffer() + d.Offset(), padded.size());
}

TEST(DBaseTable, VersionsAndMoves) {
  TDBaseTestFolder folder;
  for (uint8_t version : {0x03, 0x04, 0x30, 0x83, 0x8B, 0xF5}) {
    SCOPED_TRACE(int(version));
    const std::string name = folder / "V.DBF";
    ASSERT_TRUE(WriteDbfFixture(name, People(version, 3)));
    GSO_dBaseDBF table(name, true, false, "");
    EXPECT_EQ(table.Version(), version);
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.FieldCount(), 3);
    EXPECT_EQ(table.Field(1).Name(), "AGE");
    EXPECT_EQ(table.Field(1).Offset(), 13);
    EXPECT_EQ(table.Field(2).Number(), 3);
    EXPECT_TRUE(table.IsBOF());
    table.GoToRecord(gsFirstRecord);
    EXPECT_EQ(Record(table),
              " person1      212005013"
              "1");
    table.GoToRecord(gsPriorRecord);
    EXPECT_TRUE(table.IsBOF());
    EXPECT_EQ(table.RecordNumber(), 1);
    table.GoToRecord(gsLastRecord);
    table.GoToRecord(gsNextRecord);
    EXPECT_TRUE(table.IsEOF());
    EXPECT_EQ(table.RecordNumber(), 3);
    EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.GoToRecord(5); }),
              "Record number 5 is not in table " + name);
    EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.GoToRecord(-6); }),
              "Record number -6 is not in table " + name);
  }

  const std::string empty = folder / "EMPTY.DBF";
  ASSERT_TRUE(WriteDbfFixture(empty, People(0x03, 0)));
  GSO_dBaseDBF none(empty, true, false, "");
  none.GoToRecord(gsFirstRecord);
  EXPECT_TRUE(none.IsEOF());
  EXPECT_TRUE(none.IsBOF());
}

TEST(DBaseTable, CountComesFromTheFileSize) {
  TDBaseTestFolder folder;
  const std::string name = folder / "PARTIAL.DBF";
  TDbfFixture fixture = People(0x03, 2);
  ASSERT_TRUE(WriteDbfFixture(name, fixture));
  std::string bytes = ReadFileBytes(name);
  bytes[4] = 9;  // a header count that lies
  bytes.insert(bytes.size() - 1, " partial");
  SaveBytes(name, bytes);
  GSO_dBaseDBF table(name, true, false, "");
  EXPECT_EQ(table.RecordCount(), 2);

  // Records another writer appends show at the next header read.
  GSO_dBaseDBF writer(name, true, true, "");
  writer.GoToRecord(1);
  writer.AppendRecord();
  EXPECT_EQ(table.RecordCount(), 2);
  table.GoToRecord(3);
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_FALSE(table.IsEOF());
}

TEST(DBaseTable, DescriptorsEndAtTheTerminator) {
  // Another writer's header with 64 bytes of padding behind the descriptors: the fields end at
  // 0x0D, not at the header length.
  TDBaseTestFolder folder;
  const std::string name = folder / "PADDED.DBF";
  ASSERT_TRUE(WriteDbfFixture(name, People(0x03, 2)));
  std::string bytes = ReadFileBytes(name);
  const int headerLength = (bytes[8] & 0xFF) | (bytes[9] & 0xFF) << 8;
  bytes.insert(size_t(headerLength), std::string(64, '\0'));
  bytes[8] = char((headerLength + 64) & 0xFF);
  bytes[9] = char((headerLength + 64) >> 8);
  SaveBytes(name, bytes);
  GSO_dBaseDBF table(name, true, false, "");
  EXPECT_EQ(table.FieldCount(), 3);
  table.GoToRecord(2);
  EXPECT_EQ(Record(table),
            " person2      222005013"
            "2");
}

TEST(DBaseTable, AppendAndRewriteBytes) {
  TDBaseTestFolder folder;
  const std::string name = folder / "WRITE.DBF";
  TDbfFixture fixture = People(0x03, 1);
  fixture.Fields.push_back({"LONG", 'C', 300});
  ASSERT_TRUE(WriteDbfFixture(name, fixture));
  std::string before = ReadFileBytes(name);
  EXPECT_EQ(uint8_t(before[32 + 3 * 32 + 16]), 44);
  EXPECT_EQ(uint8_t(before[32 + 3 * 32 + 17]), 1);

  SetClock([] { return EncodeDate(2005, 3, 4) + EncodeTime(10, 20, 30, 400); });
  {
    GSO_dBaseDBF table(name, true, true, "");
    EXPECT_EQ(table.Field(3).Length(), 300);
    EXPECT_EQ(table.RecordLength(), 1 + 12 + 3 + 8 + 300);
    table.SetUserNumber(77);
    table.GoToRecord(1);
    SetField(table, 0, "appended");
    table.RecordBuffer()[0] = '*';
    table.AppendRecord();
    EXPECT_EQ(table.RecordNumber(), 2);
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_FALSE(table.IsDeleted()) << "an appended record is active";
    SetField(table, 0, "rewritten");
    table.PutRecord(1);
  }
  SetClock({});
  const std::string after = ReadFileBytes(name);
  const size_t H = 32 + 4 * 32 + 1, R = 1 + 12 + 3 + 8 + 300;
  ASSERT_EQ(after.size(), H + 2 * R + 1);
  EXPECT_EQ(after.substr(H + R, 13), " appended    ");
  EXPECT_EQ(after.back(), '\x1A');
  EXPECT_EQ(after.substr(H, 13), " rewritten   ");
  EXPECT_EQ(after.substr(H + 13, R - 13), before.substr(H + 13, R - 13));
  const auto u8 = [&](size_t i) { return unsigned(uint8_t(after[i])); };
  EXPECT_EQ(u8(1), 105u) << "years since 1900";
  EXPECT_EQ(u8(2), 3u);
  EXPECT_EQ(u8(3), 4u);
  EXPECT_EQ(u8(4), 2u) << "count";
  const unsigned stamp = ((10 * 64 + 20) * 64 + 30) * 1024 + 400;
  EXPECT_EQ(u8(16) | u8(17) << 8 | u8(18) << 16 | u8(19) << 24, stamp);
  EXPECT_EQ(u8(20), 77u);
  EXPECT_EQ(u8(15), 0u);

  // A record number outside the table appends.
  GSO_dBaseDBF table(name, false, true, "");
  table.GoToRecord(1);
  table.PutRecord(9);
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(table.RecordNumber(), 3);
}

// A table opened alone stands on a record without reading it until its bytes are asked for:
// writes, appends and a close take the record first, and a record cut away behind the table's
// back raises the read error instead of showing the bytes of the record before.
TEST(DBaseTable, AloneTableReadsItsRecordWhenAskedFor) {
  TDBaseTestFolder folder;
  const std::string name = folder / "ALONE.DBF";
  // Records of 24 bytes: record 900 lies past the first block the table keeps.
  const TDbfFixture fixture = People(0x03, 1000);
  const auto recordOf = [&](int number) {
    const std::vector<std::string>& row = fixture.Rows[size_t(number - 1)];
    return " " + (row[0] + std::string(12, ' ')).substr(0, 12) +
           (std::string(3, ' ') + row[1]).substr(row[1].size()) + row[2];
  };
  const struct {
    const char* What;
    std::function<std::string(GSO_dBaseDBF&)> Act;
    std::string Expected;
  } cases[] = {
      {"read", [](GSO_dBaseDBF& t) { return Record(t); }, recordOf(900)},
      {"rewritten elsewhere",
       [&](GSO_dBaseDBF& t) {
         t.SetRecordChanged();
         t.PutRecord(3);
         t.GoToRecord(3);
         return Record(t);
       },
       recordOf(900)},
      {"appended",
       [&](GSO_dBaseDBF& t) {
         t.AppendRecord();
         t.GoToRecord(1001);
         return Record(t);
       },
       recordOf(900)},
      {"closed",
       [](GSO_dBaseDBF& t) {
         t.Close();
         return Record(t);
       },
       recordOf(900)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_TRUE(WriteDbfFixture(name, fixture));
    GSO_dBaseDBF table(name, false, true, "");
    table.GoToRecord(2);
    ASSERT_EQ(Record(table), recordOf(2));
    table.GoToRecord(900);
    EXPECT_EQ(c.Act(table), c.Expected);
  }
  ASSERT_TRUE(WriteDbfFixture(name, fixture));
  GSO_dBaseDBF table(name, false, false, "");
  table.GoToRecord(2);
  ASSERT_EQ(Record(table), recordOf(2));
  table.GoToRecord(900);
  ASSERT_EQ(::truncate(name.c_str(), 1000), 0);
  const std::string readError =
      MessageOf<ETirvaneError>([&] { throw ETirvaneError(gsmErrorRead, {table.FileName()}); });
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { Record(table); }), readError);
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.IsDeleted(); }), readError);
}

// Appends under the table lock, and to an exclusive table, reach the file as one block and the
// header once: at the end of the lock, at a flush, or at the close. A read of an appended
// record sees it before that.
TEST(DBaseTable, AppendsUnderTheLockAreWrittenTogether) {
  TDBaseTestFolder folder;
  for (const std::string key : {"", "k"}) {
    for (bool shared : {true, false}) {
      SCOPED_TRACE(key + (shared ? " shared" : " exclusive"));
      const std::string name = folder / "BUFFER.DBF";
      ASSERT_TRUE(WriteDbfFixture(name, People(0x03, 1, key)));
      const size_t size = ReadFileBytes(name).size();
      const auto countOnDisk = [&] { return uint8_t(ReadFileBytes(name)[4]); };
      {
        GSO_dBaseDBF table(name, shared, true, key);
        if (shared) {
          ASSERT_TRUE(table.LockTable());
        }
        table.GoToRecord(1);
        for (const char* who : {"second", "third", "fourth"}) {
          SetField(table, 0, who);
          table.AppendRecord();
        }
        EXPECT_EQ(table.RecordCount(), 4);
        EXPECT_EQ(ReadFileBytes(name).size(), size) << "nothing written while appending";
        table.GoToRecord(3);
        EXPECT_EQ(Record(table).substr(0, 13), " third       ");
        EXPECT_EQ(countOnDisk(), 1) << "header waits";
        if (shared) {
          table.UnlockTable();
        } else {
          table.Flush();
        }
        EXPECT_EQ(countOnDisk(), 4);
        SetField(table, 0, "fifth");
        table.AppendRecord();
        EXPECT_EQ(countOnDisk(), shared ? 5 : 4);
      }
      EXPECT_EQ(countOnDisk(), 5);
      GSO_dBaseDBF check(name, true, false, key);
      std::string names;
      for (check.GoToRecord(gsFirstRecord); !check.IsEOF(); check.GoToRecord(gsNextRecord))
        names += TrimRight(Record(check).substr(1, 12)) + " ";
      EXPECT_EQ(names, "person1 second third fourth fifth ");
      EXPECT_EQ(ReadFileBytes(name).back(), '\x1A');
    }
  }
}

TEST(DBaseTable, EncipheredTables) {
  TDBaseTestFolder folder;
  const std::string name = folder / "SECRET.DBF";
  ASSERT_TRUE(WriteDbfFixture(name, People(0x03, 2, "chave")));
  const std::string plain = folder / "PLAIN.DBF";
  ASSERT_TRUE(WriteDbfFixture(plain, People(0x03, 1)));
  {
    GSO_dBaseDBF table(name, true, true, "chave");
    EXPECT_TRUE(table.IsEncrypted());
    EXPECT_EQ(table.Field(0).Name(), "NAME");
    table.GoToRecord(2);
    EXPECT_EQ(Record(table),
              " person2      222005013"
              "2");
    SetField(table, 0, "third");
    table.AppendRecord();
  }
  const std::string bytes = ReadFileBytes(name);
  const size_t H = 32 + 3 * 32 + 1, R = 24;
  std::string third = bytes.substr(H + 2 * R, R);
  Cipher("chave", third.data(), third.data(), third.size(), false);
  EXPECT_EQ(third,
            " third        222005013"
            "2");
  EXPECT_EQ(bytes.back(), '\x1A') << "the end mark stays plain";
  EXPECT_EQ(bytes[15], 1);

  struct Case {
    std::string File, Key, Message;
  };
  const Case cases[] = {
      {name, "", "No Password for encrypted file " + name},
      {plain, "chave", "A Password is included for unencrypted file " + plain},
      {name, "wrong", "Password for encrypted file " + name + " is invalid"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageOf<ETirvaneEncryption>([&] { GSO_dBaseDBF(c.File, true, false, c.Key); }),
              c.Message);
}

TEST(DBaseTable, HeadersThatCannotBeRight) {
  TDBaseTestFolder folder;
  const std::string name = folder / "BAD.DBF";
  ASSERT_TRUE(WriteDbfFixture(name, People(0x03, 2)));
  const std::string good = ReadFileBytes(name);
  TDbfFixture fox = People(0x30, 1);
  ASSERT_TRUE(WriteDbfFixture(folder / "FOX.DBF", fox));
  const std::string goodFox = ReadFileBytes(folder / "FOX.DBF");
  const std::string invalid = "Table Header for " + name + " is invalid";
  const std::string read = "Error on Read of file " + name;
  const auto patched = [](std::string bytes, size_t at, std::string value) {
    bytes.replace(at, value.size(), value);
    return bytes;
  };
  struct Case {
    const char* What;
    std::string Bytes;
    std::string Message;
  };
  const Case cases[] = {
      {"version 0x02", patched(good, 0, "\x02"), invalid},
      {"record length 0", patched(good, 10, std::string(2, '\0')), invalid},
      {"header length 32", patched(good, 8, std::string("\x20\0", 2)), invalid},
      {"header length 40: no field", patched(good, 8, std::string("\x28\0", 2)), invalid},
      {"first field of length 0", patched(good, 32 + 16, std::string(1, '\0')), invalid},
      {"0x30 header below 296", patched(goodFox, 8, std::string("\x27\x01", 2)), invalid},
      {"field past the record", patched(good, 32 + 2 * 32 + 16, "\x40"), invalid},
      {"truncated header", good.substr(0, 20), read},
      {"descriptors past the end", good.substr(0, 70), read},
      {"header length past the end", patched(good, 8, "\xFF\xFF"), read},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    SaveBytes(name, c.Bytes);
    EXPECT_EQ(MessageOf<ETirvaneError>([&] { GSO_dBaseDBF(name, true, false, ""); }), c.Message);
  }
}

// Records and memos the library appends and rewrites, read back by an outside reader.
TEST(DBaseTable, OutsideReaderReadsWhatWasWritten) {
  TDBaseTestFolder folder;
  for (uint8_t version : {0x83, 0xF5}) {
    SCOPED_TRACE(int(version));
    const std::string name = folder / ("MEMO" + std::to_string(version) + ".DBF");
    TDbfFixture fixture;
    fixture.Version = version;
    fixture.Fields = {{"NAME", 'C', 8}, {"NOTE", 'M', 10}};
    fixture.Rows = {{"first", "kept as written"}, {"second", "to be replaced"}};
    ASSERT_TRUE(WriteDbfFixture(name, fixture));
    {
      GSO_dBaseDBF table(name, true, true, "");
      GSobjMemo* memo = table.OpenMemo();
      ASSERT_NE(memo, nullptr);
      const std::string longer(700, 'L');
      table.GoToRecord(2);
      uint32_t block = uint32_t(std::stoul(std::string(table.RecordBuffer() + 9, 10)));
      memo->WriteMemo(longer.data(), block, longer.size());
      SetField(table, 1,
               std::string(10 - std::to_string(block).size(), ' ') + std::to_string(block));
      table.PutRecord(2);
      SetField(table, 0, "third");
      uint32_t fresh = 0;
      memo->WriteMemo("new memo", fresh, 8);
      SetField(table, 1,
               std::string(10 - std::to_string(fresh).size(), ' ') + std::to_string(fresh));
      table.AppendRecord();
    }
    int status = 0;
    const std::string out = RunTool(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "for r in dbfread.DBF(sys.argv[1], encoding='cp850'): print(r['NAME'], len(r['NOTE'] or "
        "''), (r['NOTE'] or '')[:15])\" " +
            name,
        status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "first 15 kept as written\nsecond 700 LLLLLLLLLLLLLLL\nthird 8 new memo\n");
  }
}

}  // namespace
