// Disk files and the lock protocols as another process sees them: where each lock lies, how
// levels nest, what full access allows, and how long writers wait for a lock held elsewhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "DBaseTestFiles.h"
#include "dbase/GSO_DiskFile.h"
#include "dbase/GSO_dBHandler.h"
#include "dbase/GSO_dBaseDBF.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_ntx.h"
#include "support/DbfWriter.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

namespace {

// Header 97 bytes (two fields), records of 16 bytes.
TDbfFixture LockFixture(uint8_t version) {
  TDbfFixture f;
  f.Version = version;
  f.Fields = {{"NAME", 'C', 10}, {"NOTE", 'M', 5}};
  for (int i = 0; i < 5; ++i) f.Rows.push_back({"row" + std::to_string(i), ""});
  return f;
}

std::string Span(uint64_t offset, uint64_t length) {
  return std::to_string(offset) + "+" + std::to_string(length);
}

// Each lock where the programs sharing the table look for it: a table of the Clipper kind
// (".dbt" memo) takes ClipLock's offsets under Default too, a FoxPro table FoxLock's, whose
// record and append locks follow the header's structural-index flag; memo files are locked on
// their first byte but under DB4Lock.
TEST(DBaseLocks, ProtocolsPlaceEachLock) {
  TDBaseTestFolder folder;
  const uint64_t H = 97, R = 16, r = 3;
  const uint64_t dA = 0x40000000, dB = 0x7FFFFFFE, dC = 0x3FFFFFFF;
  const uint64_t bA = 0x40000000, bB = 0xEFFFFFFF, bC = 0xB0000000;
  const uint64_t c = 1000000000;
  struct Case {
    uint8_t Version;
    TgsLokProtocol Protocol;
    bool Structural;
    uint64_t A, C;
    std::string Append, Record, Memo, Index;
  };
  const std::string foxPlain = Span(dA + H + (r - 1) * R, 1);
  const Case cases[] = {
      {0xF5, TgsLokProtocol::Default, false, dA, dC, Span(dA, 1), foxPlain, "0+1", Span(dB, 1)},
      {0xF5, TgsLokProtocol::Default, true, dA, dC, Span(dB, 1), Span(dB - r, 1), "0+1",
       Span(dB, 1)},
      {0xF5, TgsLokProtocol::FoxLock, false, dA, dC, Span(dA, 1), foxPlain, "0+1", Span(dB, 1)},
      {0x83, TgsLokProtocol::FoxLock, true, dA, dC, Span(dB, 1), Span(dB - r, 1), "0+1",
       Span(dB, 1)},
      {0x83, TgsLokProtocol::Default, false, c, c, Span(c, 1), Span(c + r, 1), "0+1", Span(c, 1)},
      {0x83, TgsLokProtocol::Default, true, c, c, Span(c, 1), Span(c + r, 1), "0+1", Span(c, 1)},
      {0xF5, TgsLokProtocol::ClipLock, true, c, c, Span(c, 1), Span(c + r, 1), "0+1", Span(c, 1)},
      {0x8B, TgsLokProtocol::DB4Lock, true, bA, bC, Span(bB, 1), Span(bB - r - 1, 1),
       Span(bB - 1, 2), Span(bB - 1, 2)},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.Version) + " protocol " + std::to_string(int(k.Protocol)) +
                 (k.Structural ? " structural" : ""));
    const std::string name = folder / ("LOCKS" + std::to_string(++n) + ".DBF");
    ASSERT_TRUE(WriteDbfFixture(name, LockFixture(k.Version)));
    GSO_dBaseDBF table(name, true, true, "");
    if (k.Structural) table.SetProductionIndex();
    table.SetLockProtocol(k.Protocol);
    EXPECT_EQ(table.LockProtocol(), k.Protocol);
    table.GoToRecord(int(r));
    TOtherDescriptor other(name);

    ASSERT_TRUE(table.LockTable());
    EXPECT_EQ(other.HeldLock(), Span(k.A, k.C));
    table.UnlockTable();
    ASSERT_TRUE(table.LockAll());
    EXPECT_EQ(other.HeldLock(), Span(0, 0x7FFFFFFF));
    table.UnlockTable();
    ASSERT_TRUE(table.LockAppend());
    EXPECT_EQ(other.HeldLock(), k.Append);
    table.UnlockTable();
    ASSERT_TRUE(table.LockRecord());
    EXPECT_EQ(other.HeldLock(), k.Record);
    table.UnlockTable();
    EXPECT_EQ(other.HeldLock(), "none");

    const TgsLockSpan memo = MemoLockSpanOf(table.LocksInForce());
    EXPECT_EQ(Span(memo.Offset, memo.Length), k.Memo);
    const TgsLockSpan index = IndexLockSpanOf(table.LocksInForce());
    EXPECT_EQ(Span(index.Offset, index.Length), k.Index);
  }
}

// A record lock reads the record again: what another writer stored between the move and the
// lock is what an edit starts from, not the bytes read before.
TEST(DBaseLocks, ARecordLockReadsTheRecordAgain) {
  TDBaseTestFolder folder;
  const std::string name = folder / "REREAD.DBF";
  ASSERT_TRUE(WriteDbfFixture(name, LockFixture(0x03)));
  GSO_dBaseDBF editor(name, true, true, "");
  GSO_dBaseDBF other(name, true, true, "");
  editor.GoToRecord(2);
  other.GoToRecord(2);
  ASSERT_TRUE(other.LockRecord());
  std::memcpy(other.RecordBuffer() + 1, "changed   ", 10);
  other.PutRecord(2);
  other.UnlockTable();
  EXPECT_EQ(std::string(editor.RecordBuffer() + 1, 10), "row1      ");
  ASSERT_TRUE(editor.LockRecord());
  EXPECT_EQ(std::string(editor.RecordBuffer() + 1, 10), "changed   ");
  // A second level keeps what the editor changed since.
  std::memcpy(editor.RecordBuffer() + 1, "mine      ", 10);
  ASSERT_TRUE(editor.LockRecord());
  EXPECT_EQ(std::string(editor.RecordBuffer() + 1, 10), "mine      ");
  editor.UnlockTable();
  editor.UnlockTable();
}

// A seek on a shared table places it on the record of the key the index holds and leaves the
// bytes to the first look: the fields then read are that record's, a record lock reads them
// again after another writer, and a write keeps the fields it did not change.
TEST(DBaseLocks, ASeekReadsItsRecordWhenFirstAskedFor) {
  TDBaseTestFolder folder;
  const std::string name = folder / "SEEK.DBF";
  TDbfFixture fixture;
  fixture.Version = 0x03;
  fixture.Fields = {{"NAME", 'C', 10}, {"CITY", 'C', 10}};
  for (int i = 0; i < 5; ++i) fixture.Rows.push_back({"row" + std::to_string(i), "city"});
  ASSERT_TRUE(WriteDbfFixture(name, fixture));
  {
    GSO_dBHandler builder(name, false, true, "");
    GSobjNTXFile file(&builder, folder / "SEEK.NTX", true);
    ASSERT_TRUE(file.AddTag("SEEK", "NAME", "", true, false));
  }
  GSO_dBHandler editor(name, true, true, "");
  ASSERT_EQ(editor.OpenIndexFile("SEEK.NTX"), 0);
  editor.SelectTag("SEEK", false);
  GSO_dBaseDBF other(name, true, true, "");
  ASSERT_TRUE(editor.FindKey("row3"));
  EXPECT_EQ(editor.RecordNumber(), 4);
  EXPECT_EQ(editor.TextByName("NAME"), "row3");
  ASSERT_TRUE(editor.FindKey("row1"));
  other.GoToRecord(2);
  ASSERT_TRUE(other.LockRecord());
  std::memcpy(other.RecordBuffer() + 11, "elsewhere ", 10);
  other.PutRecord(2);
  other.UnlockTable();
  ASSERT_TRUE(editor.LockRecord());
  EXPECT_EQ(editor.TextByName("CITY"), "elsewhere");
  editor.PutTextByName("NAME", "row1b");
  editor.PutRecord(2);
  editor.UnlockTable();
  other.GoToRecord(2);
  EXPECT_EQ(std::string(other.RecordBuffer() + 1, 20), "row1b     elsewhere ");
  EXPECT_TRUE(editor.FindKey("row1b"));
  EXPECT_EQ(editor.RecordNumber(), 2);
}

// A table lock drops the records a handler read ahead: a record moved to under the lock is the
// one another writer stored before it, not the bytes read with its neighbours earlier.
TEST(DBaseLocks, ATableLockReadsRecordsAgain) {
  TDBaseTestFolder folder;
  const std::string name = folder / "AHEAD.DBF";
  ASSERT_TRUE(WriteDbfFixture(name, LockFixture(0x03)));
  GSO_dBHandler editor(name, true, true, "");
  GSO_dBaseDBF other(name, true, true, "");
  editor.GoToRecord(1);
  ASSERT_TRUE(editor.CacheOn());
  other.GoToRecord(3);
  ASSERT_TRUE(other.LockRecord());
  std::memcpy(other.RecordBuffer() + 1, "changed   ", 10);
  other.PutRecord(3);
  other.UnlockTable();
  ASSERT_TRUE(editor.LockTable());
  editor.GoToRecord(3);
  EXPECT_EQ(editor.TextByName("NAME"), "changed");
  editor.UnlockTable();
}

TEST(DBaseLocks, LevelsNestAndExcludeOtherRanges) {
  TDBaseTestFolder folder;
  const std::string name = folder / "NEST.DBF";
  ASSERT_TRUE(WriteDbfFixture(name, LockFixture(0x03)));
  TOtherDescriptor other(name);
  GSO_dBaseDBF table(name, true, true, "");
  GSO_dBaseDBF second(name, true, true, "");
  table.GoToRecord(2);
  second.GoToRecord(2);

  ASSERT_TRUE(table.LockRecord());
  ASSERT_TRUE(table.LockRecord());
  EXPECT_FALSE(second.LockRecord()) << "a second object of this process is another holder";
  table.GoToRecord(3);
  EXPECT_FALSE(table.LockRecord()) << "one range at a time per file object";
  table.UnlockTable();
  EXPECT_NE(other.HeldLock(), "none") << "the first unlock only drops a level";
  table.UnlockTable();
  EXPECT_EQ(other.HeldLock(), "none");
  EXPECT_TRUE(second.LockRecord());
  // Record locks of tables without indexes lie inside the table lock's range.
  GSO_dBaseDBF locker(name, true, true, "");
  EXPECT_FALSE(locker.LockTable());
  second.UnlockTable();

  // A table lock makes every further lock of the table a level of it.
  ASSERT_TRUE(locker.LockTable());
  locker.GoToRecord(4);
  EXPECT_TRUE(locker.LockRecord());
  EXPECT_TRUE(locker.LockAppend());
  EXPECT_EQ(locker.LockCount(), 3);
  locker.UnlockTable();
  locker.UnlockTable();
  EXPECT_TRUE(locker.IsTableLocked());
  locker.UnlockTable();
  EXPECT_FALSE(locker.IsTableLocked());
}

TEST(DBaseLocks, ClosingReleasesOnlyItsOwnLocks) {
  TDBaseTestFolder folder;
  const std::string name = folder / "CLOSE.DBF";
  ASSERT_TRUE(WriteDbfFixture(name, LockFixture(0x03)));
  TOtherDescriptor other(name);
  GSO_dBaseDBF holder(name, true, true, "");
  ASSERT_TRUE(holder.LockAppend());
  {
    GSO_dBaseDBF reader(name, true, false, "");
    reader.GoToRecord(1);
  }
  EXPECT_EQ(other.HeldLock(), Span(0x40000000, 1)) << "closing another descriptor kept it";

  // The library's end releases every lock and handle still held.
  EndFileColl();
  EXPECT_EQ(other.HeldLock(), "none");
  EXPECT_TRUE(holder.IsClosed());
  StartFileColl();
}

TEST(DBaseLocks, FileListNeverFreesItsFiles) {
  TDBaseTestFolder folder;
  const std::string name = folder / "LISTED.DBF";
  ASSERT_TRUE(WriteDbfFixture(name, LockFixture(0x03)));
  GSO_dBaseDBF table(name, true, false, "");
  {
    GSobjFileColl list;
    list.Add(&table);
  }
  table.GoToRecord(1);
  EXPECT_EQ(table.RecordNumber(), 1);
}

TEST(DBaseLocks, FullAccessAndOpenModes) {
  TDBaseTestFolder folder;
  const std::string name = folder / "TRUNC.DBF";
  ASSERT_TRUE(WriteDbfFixture(name, LockFixture(0x03)));
  {
    GSO_dBaseDBF shared(name, true, true, "");
    EXPECT_EQ(MessageOf<ETirvaneError>([&] { shared.Truncate(97); }),
              "Truncate requires full access to file " + name);
    ASSERT_TRUE(shared.LockAll());
    shared.Truncate(97 + 16 * 4);
    EXPECT_EQ(shared.FileSize(), 97 + 16 * 4);
    shared.UnlockTable();
    EXPECT_EQ(MessageOf<ETirvaneError>([&] { GSO_dBaseDBF(name, false, true, ""); }),
              "Access denied to file " + name);
  }
  TOtherDescriptor other(name);
  GSO_dBaseDBF exclusive(name, false, true, "");
  EXPECT_TRUE(exclusive.LockRecord());
  EXPECT_TRUE(exclusive.LockTable());
  EXPECT_EQ(other.HeldLock(), "none") << "an exclusive file places no system lock";
  exclusive.UnlockTable();
  exclusive.UnlockTable();
  exclusive.Truncate(97);
  EXPECT_EQ(exclusive.FileSize(), 97);
  char byte;
  EXPECT_EQ(exclusive.ReadAt(500, &byte, 1), 0);
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { GSO_dBaseDBF(name, true, false, ""); }),
            "Access denied to file " + name);
}

// 100,000 bytes of letters repeating every 23, so that bytes read from the wrong place show.
std::string LetterBytes() {
  std::string bytes(100000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i % 23);
  return bytes;
}

// Up to count bytes of the file at offset at.
std::string ReadBack(GSO_DiskFile& file, int64_t at, size_t count) {
  std::string bytes(count, '?');
  bytes.resize(size_t(file.ReadAt(at, bytes.data(), count)));
  return bytes;
}

// A file opened alone is read through blocks it keeps: what it writes itself, inside the kept
// blocks, across their ends and past the end of the file, and what its truncations cut or add,
// reads back as the file holds it, and as a shared reader sees it afterwards.
TEST(DBaseLocks, AFileOpenedAloneReadsBackItsOwnWrites) {
  TDBaseTestFolder folder;
  const std::string name = folder / "ALONE.BIN";
  std::string model = LetterBytes();
  SaveBytes(name, model);
  // A write of Count bytes at At, or a truncation to At when Count is 0.
  struct TStep {
    int64_t At;
    size_t Count;
  };
  const TStep steps[] = {
      {500, 3},   {16380, 10}, {65530, 20}, {99998, 6}, {120000, 5}, {40000, 0},
      {40000, 2}, {39990, 30}, {70000, 0},  {65536, 4}, {69990, 20}, {5, 0},
      {0, 3},     {20000, 1},  {0, 0},      {16383, 2},
  };
  const int64_t probes[] = {0, 499, 16370, 16383, 32760, 39990, 40000, 65530, 69990, 99990, 119998};
  {
    GSO_DiskFile alone(name, false, true);
    alone.Open();
    auto readsAsTheModel = [&] {
      for (int64_t at : probes)
        ASSERT_EQ(ReadBack(alone, at, 24),
                  at < int64_t(model.size()) ? model.substr(size_t(at), 24) : std::string());
    };
    char mark = 'A';
    for (const TStep& step : steps) {
      SCOPED_TRACE(std::to_string(step.At) + "/" + std::to_string(step.Count));
      readsAsTheModel();
      if (step.Count == 0) {
        alone.Truncate(step.At);
        model.resize(size_t(step.At), '\0');
      } else {
        const std::string bytes(step.Count, mark++);
        alone.WriteAt(step.At, bytes.data(), bytes.size());
        if (model.size() < size_t(step.At) + bytes.size())
          model.resize(size_t(step.At) + bytes.size(), '\0');
        model.replace(size_t(step.At), bytes.size(), bytes);
      }
      readsAsTheModel();
      if (HasFatalFailure()) return;
    }
  }
  GSO_DiskFile shared(name, true, false);
  shared.Open();
  EXPECT_EQ(ReadBack(shared, 0, model.size() + 10), model);
}

// Another program ignoring the lock may shorten a file we have to ourselves: reads then give
// the bytes the file had or come short, as a direct read would, and never end the process.
TEST(DBaseLocks, AFileOpenedAloneOutlivesATruncationBehindItsBack) {
  TDBaseTestFolder folder;
  const std::string name = folder / "ALONE.BIN";
  const std::string bytes = LetterBytes();
  SaveBytes(name, bytes);
  GSO_DiskFile alone(name, false, true);
  alone.Open();
  const int64_t probes[] = {0, 16370, 40000, 70000, 99970};
  for (int64_t at : probes) ASSERT_EQ(ReadBack(alone, at, 24), bytes.substr(size_t(at), 24));
  ASSERT_EQ(::truncate(name.c_str(), 1000), 0);
  for (int64_t at : probes) {
    SCOPED_TRACE(at);
    for (int pass = 0; pass < 2; ++pass) {
      const std::string again = ReadBack(alone, at, 24);
      if (!again.empty()) {
        EXPECT_EQ(again, bytes.substr(size_t(at), 24));
      }
    }
    if (const uint8_t* kept = alone.CachedBytes(at, 24)) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept), 24), bytes.substr(size_t(at), 24));
    }
  }
}

// A writer waits for a memo or append lock held elsewhere as long as the lock wait says, then
// gives up naming the file, having written nothing; a lock given up during the wait is its own.
TEST(DBaseLocks, WritersWaitTheLockWaitForALockHeldElsewhere) {
  TDBaseTestFolder folder;
  const std::string name = folder / "WAIT.DBF";
  ASSERT_TRUE(WriteDbfFixture(name, LockFixture(0x83)));
  const std::string memoName = folder / "WAIT.dbt";
  const uint32_t B = 1000000000;  // a table of the Clipper kind appends there
  const TLockWait wait(300);
  auto elapsedMs = [](std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 since)
        .count();
  };
  {
    TOtherDescriptor other(memoName);
    ASSERT_TRUE(other.Lock(0, 1));
    GSO_dBaseDBF table(name, true, true, "");
    const std::string memo = ReadFileBytes(memoName);
    uint32_t block = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.OpenMemo()->WriteMemo("text", block, 4); }),
              "Can not Lock file " + memoName);
    EXPECT_GE(elapsedMs(start), 300);
    EXPECT_EQ(ReadFileBytes(memoName), memo);
  }
  {
    TOtherDescriptor other(name);
    ASSERT_TRUE(other.Lock(B, 1));
    GSO_dBaseDBF table(name, true, true, "");
    const std::string bytes = ReadFileBytes(name);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.AppendRecord(); }), "Can not Lock file " + name);
    EXPECT_GE(elapsedMs(start), 300);
    EXPECT_EQ(ReadFileBytes(name), bytes) << "nothing written without the append lock";
    EXPECT_EQ(table.LockCount(), 0);
  }
  {
    const TLockWait longer(60000);
    auto other = std::make_unique<TOtherDescriptor>(memoName);
    ASSERT_TRUE(other->Lock(0, 1));
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      other.reset();
    });
    GSO_dBaseDBF table(name, true, true, "");
    uint32_t block = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.OpenMemo()->WriteMemo("text", block, 4); }),
              "(no exception)");
    release.join();
    EXPECT_LT(elapsedMs(start), 30000);
    EXPECT_GT(block, 0u);
  }
  // DB4Lock's memo lock is two bytes: a lock on its second byte elsewhere blocks it, one on
  // the byte before it does not.
  for (const auto& [offset, blocked] : {std::pair{0xEFFFFFFFu, true}, {0xEFFFFFFDu, false}}) {
    TOtherDescriptor other(memoName);
    ASSERT_TRUE(other.Lock(offset, 1));
    GSO_dBaseDBF table(name, true, true, "");
    table.SetLockProtocol(TgsLokProtocol::DB4Lock);
    uint32_t block = 0;
    const std::string message =
        MessageOf<ETirvaneError>([&] { table.OpenMemo()->WriteMemo("x", block, 1); });
    EXPECT_EQ(message != "(no exception)", blocked) << offset;
  }
}

TEST(DBaseLocks, NamesAreFoundIgnoringCase) {
  TDBaseTestFolder folder;
  ASSERT_TRUE(WriteDbfFixture(folder / "Clientes.Dbf", LockFixture(0x03)));
  GSO_dBaseDBF table(folder / "CLIENTES", true, false, "");
  EXPECT_EQ(table.FileName(), folder / "Clientes.Dbf");
  EXPECT_EQ(table.Alias(), "CLIENTES");
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { GSO_dBaseDBF(folder / "OTHER", true, false, ""); }),
            "File " + (folder / "OTHER.DBF") + " could not be found");
}

}  // namespace
