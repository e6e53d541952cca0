// Memo files of the three kinds: block counts, reuse of blocks and of freed runs, damaged
// headers and lengths, enciphered contents, and a memo file that follows its table's rename.
#include <gtest/gtest.h>

#include <string>

#include "DBaseTestFiles.h"
#include "dbase/GSO_dBaseDBF.h"
#include "dbase/GSobjMemo.h"
#include "dbase/gs6_glbl.h"
#include "support/DbfWriter.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

namespace {

// A table of the version with one memo, so that its memo file exists.
std::string MemoTable(const TDBaseTestFolder& folder, uint8_t version, std::string key = "",
                      std::string content = "seed") {
  TDbfFixture f;
  f.Version = version;
  f.Key = std::move(key);
  f.Fields = {{"NAME", 'C', 4}, {"NOTE", 'M', 10}};
  f.Rows = {{"one", content}};
  const std::string name = folder / "NOTES.DBF";
  WriteDbfFixture(name, f);
  return name;
}

std::string ReadBack(GSobjMemo& memo, uint32_t block) {
  std::string text(size_t(memo.MemoLength(block)), '\0');
  size_t length = text.size();
  memo.ReadMemo(text.data(), block, length);
  text.resize(length);
  return text;
}

uint32_t NextFree(const std::string& memoFile) {
  const std::string bytes = ReadFileBytes(memoFile);
  return uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8 | uint8_t(bytes[2]) << 16;
}

TEST(DBaseMemo, DBase3BlocksAndReuse) {
  TDBaseTestFolder folder;
  GSO_dBaseDBF table(MemoTable(folder, 0x83), true, true, "");
  GSobjMemo& memo = *table.OpenMemo();
  const std::string memoFile = folder / "NOTES.dbt";
  EXPECT_EQ(NextFree(memoFile), 2u);

  uint32_t a = 0, b = 0;
  EXPECT_EQ(memo.WriteMemo(std::string(510, 'a').data(), a, 510), 2u);
  EXPECT_EQ(NextFree(memoFile), 3u) << "510 bytes and the end marks fill one block";
  EXPECT_EQ(memo.WriteMemo(std::string(511, 'b').data(), b, 511), 3u);
  EXPECT_EQ(NextFree(memoFile), 5u) << "511 bytes take two";

  uint32_t c = 0;
  memo.WriteMemo(std::string(100, 'c').data(), c, 100);
  const uint32_t first = c;
  memo.WriteMemo(std::string(200, 'C').data(), c, 200);
  EXPECT_EQ(c, first) << "a longer content that still fits keeps its block";
  EXPECT_EQ(ReadBack(memo, c), std::string(200, 'C'));
  EXPECT_EQ(ReadBack(memo, a), std::string(510, 'a'));
  EXPECT_EQ(memo.ReadContent(b), std::string(511, 'b')) << "a content over two blocks";

  char small[8];
  size_t length = sizeof small;
  memo.ReadMemo(small, b, length);
  EXPECT_EQ(length, sizeof small);
  length = sizeof small;
  memo.ReadMemo(small, 0, length);
  EXPECT_EQ(length, 0u);

  const std::string before = ReadFileBytes(memoFile);
  uint32_t none = 0;
  EXPECT_EQ(memo.WriteMemo("", none, 0), 0u);
  EXPECT_EQ(ReadFileBytes(memoFile), before);

  // A content past 64 KiB reads back whole.
  const std::string huge(70000, 'h');
  uint32_t grown = a;
  memo.WriteMemo(huge.data(), grown, huge.size());
  EXPECT_EQ(memo.MemoLength(grown), 70000);
  EXPECT_EQ(memo.ReadContent(grown), huge);
}

TEST(DBaseMemo, DBase3ContentWithoutEndMark) {
  TDBaseTestFolder folder;
  const std::string name = MemoTable(folder, 0x83);
  std::string bytes = ReadFileBytes(folder / "NOTES.dbt");
  bytes.resize(512);
  bytes += std::string(70000, 'x');
  SaveBytes(folder / "NOTES.dbt", bytes);
  GSO_dBaseDBF table(name, true, false, "");
  EXPECT_EQ(table.OpenMemo()->MemoLength(1), 70000);
  EXPECT_EQ(table.OpenMemo()->ReadContent(1), std::string(70000, 'x'));
}

TEST(DBaseMemo, EncipheredDBase3ContentsKeepTheirNeighbours) {
  TDBaseTestFolder folder;
  GSO_dBaseDBF table(MemoTable(folder, 0x83, "chave"), true, true, "chave");
  GSobjMemo& memo = *table.OpenMemo();
  EXPECT_EQ(ReadBack(memo, 1), "seed");
  for (size_t size : {507u, 508u, 510u}) {
    SCOPED_TRACE(size);
    const std::string first(size, 'f'), second = "the next content";
    uint32_t a = 0, b = 0;
    memo.WriteMemo(first.data(), a, first.size());
    memo.WriteMemo(second.data(), b, second.size());
    EXPECT_EQ(b, a + 2) << "length, content and end marks need a second block";
    EXPECT_EQ(ReadBack(memo, a), first);
    EXPECT_EQ(ReadBack(memo, b), second);
  }
  const std::string bytes = ReadFileBytes(folder / "NOTES.dbt");
  EXPECT_EQ(bytes.substr(512, 4), std::string("\x04\0\0\0", 4)) << "the length stays plain";
  EXPECT_NE(bytes.substr(516, 4), "seed");
}

TEST(DBaseMemo, DBase4ReusesFreedRuns) {
  TDBaseTestFolder folder;
  TDbfFixture f;
  f.Version = 0x8B;
  f.Fields = {{"NOTE", 'M', 10}};
  f.Rows = {{std::string(1100, 'A')}, {"B"}};
  const std::string name = folder / "FOUR.DBF";
  ASSERT_TRUE(WriteDbfFixture(name, f));
  const std::string memoFile = folder / "FOUR.dbt";
  GSO_dBaseDBF table(name, true, true, "");
  GSobjMemo& memo = *table.OpenMemo();
  EXPECT_EQ(memo.BlockSize(), 512u);
  EXPECT_EQ(memo.MemoLength(1), 1100);
  EXPECT_EQ(ReadBack(memo, 4), "B");

  uint32_t block = 1;
  const std::string two(600, 'T');
  EXPECT_EQ(memo.WriteMemo(two.data(), block, two.size()), 1u);
  const std::string bytes = ReadFileBytes(memoFile);
  const auto le = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8;
  };
  EXPECT_EQ(le(0), 3u) << "the header's free list starts at the run left behind";
  EXPECT_EQ(le(3 * 512), 5u) << "which leads on to the end of the used blocks";
  EXPECT_EQ(le(3 * 512 + 4), 1u) << "and is one block long";
  EXPECT_EQ(ReadBack(memo, 1), two);
  EXPECT_EQ(ReadBack(memo, 4), "B");

  uint32_t fresh = 0;
  EXPECT_EQ(memo.WriteMemo("small", fresh, 5), 3u) << "first fit takes the one-block run";
  uint32_t big = 0;
  EXPECT_EQ(memo.WriteMemo(std::string(2000, 'Z').data(), big, 2000), 5u);
  EXPECT_EQ(ReadBack(memo, 3), "small");
}

TEST(DBaseMemo, FoxProBlocks) {
  TDBaseTestFolder folder;
  GSO_dBaseDBF table(MemoTable(folder, 0xF5, "", std::string(100, 'p')), true, true, "");
  GSobjMemo& memo = *table.OpenMemo();
  EXPECT_EQ(memo.BlockSize(), 64u);
  EXPECT_EQ(ReadBack(memo, 8), std::string(100, 'p'));
  uint32_t block = 8;
  memo.WriteMemo(std::string(120, 'q').data(), block, 120);
  EXPECT_EQ(block, 8u) << "120 bytes and the block header fit the two blocks";
  memo.WriteMemo(std::string(121, 'r').data(), block, 121);
  EXPECT_EQ(block, 10u);
  EXPECT_EQ(ReadBack(memo, 10), std::string(121, 'r'));
}

TEST(DBaseMemo, DamagedMemoFiles) {
  TDBaseTestFolder folder;
  struct Case {
    const char* What;
    uint8_t Version;
    size_t At;
    std::string Bytes;
    bool AtOpen;
  };
  const Case cases[] = {
      {"FoxPro block type 2", 0xF5, 512, std::string("\0\0\0\x02", 4), false},
      {"FoxPro length past the end", 0xF5, 516, "\x7F\xFF\xFF\xFF", false},
      {"FoxPro block size 0", 0xF5, 6, std::string("\0\0", 2), true},
      {"dBase IV block size 0", 0x8B, 20, std::string("\0\0\0\0", 4), true},
      {"dBase IV block header", 0x8B, 512, "\x12\x34", false},
      {"dBase IV length past the end", 0x8B, 516, "\xFF\xFF\xFF\x7F", false},
      {"dBase III plain length past the end", 0x83, 512, "\xFF\xFF\xFF\x7F", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const bool enciphered = c.Version == 0x83;
    const std::string name = MemoTable(folder, c.Version, enciphered ? "k" : "");
    const std::string memoFile = folder / (c.Version == 0xF5 ? "NOTES.fpt" : "NOTES.dbt");
    std::string bytes = ReadFileBytes(memoFile);
    bytes.replace(c.At, c.Bytes.size(), c.Bytes);
    SaveBytes(memoFile, bytes);
    GSO_dBaseDBF table(name, true, true, enciphered ? "k" : "");
    const std::string bad = "Memo record is bad in " + memoFile;
    if (c.AtOpen) {
      EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.OpenMemo(); }), bad);
      continue;
    }
    GSobjMemo& memo = *table.OpenMemo();
    const uint32_t block = c.Version == 0xF5 ? 8 : 1;
    EXPECT_EQ(MessageOf<ETirvaneError>([&] { memo.MemoLength(block); }), bad);
    uint32_t rewrite = block;
    EXPECT_EQ(MessageOf<ETirvaneError>([&] { memo.WriteMemo("x", rewrite, 1); }), bad);
  }

  // A content pointer past the memo file's end is damage for every kind, also for the plain
  // dBase III scan, which would find no end mark there and read an empty memo.
  for (const uint8_t version : {uint8_t(0x83), uint8_t(0x8B), uint8_t(0xF5)}) {
    SCOPED_TRACE(version);
    const std::string name = MemoTable(folder, version);
    const std::string memoFile = folder / (version == 0xF5 ? "NOTES.fpt" : "NOTES.dbt");
    std::string bytes = ReadFileBytes(memoFile);
    bytes.resize(512);
    SaveBytes(memoFile, bytes);
    const uint32_t block = version == 0xF5 ? 8 : 1;
    GSO_dBaseDBF table(name, true, false, "");
    GSobjMemo& memo = *table.OpenMemo();
    const std::string bad = "Memo record is bad in " + memoFile;
    EXPECT_EQ(MessageOf<ETirvaneError>([&] { memo.ReadContent(block); }), bad);
    EXPECT_EQ(MessageOf<ETirvaneError>([&] { memo.MemoLength(block); }), bad);
    EXPECT_EQ(memo.ReadContent(0), "");
  }

  // A dBase IV free list that loops back on itself.
  TDbfFixture f;
  f.Version = 0x8B;
  f.Fields = {{"NOTE", 'M', 10}};
  f.Rows = {{"a"}, {"b"}, {"c"}};
  const std::string name = folder / "LOOP.DBF";
  ASSERT_TRUE(WriteDbfFixture(name, f));
  std::string bytes = ReadFileBytes(folder / "LOOP.dbt");
  bytes.replace(0, 4, std::string("\x02\0\0\0", 4));
  bytes.replace(2 * 512, 8, std::string("\x02\0\0\0\x01\0\0\0", 8));
  SaveBytes(folder / "LOOP.dbt", bytes);
  GSO_dBaseDBF table(name, true, true, "");
  uint32_t block = 0;
  EXPECT_EQ(MessageOf<ETirvaneError>(
                [&] { table.OpenMemo()->WriteMemo(std::string(900, 'x').data(), block, 900); }),
            "Memo record is bad in " + (folder / "LOOP.dbt"));
}

TEST(DBaseMemo, MemoFollowsItsTable) {
  TDBaseTestFolder folder;
  for (uint8_t version : {0x83, 0x8B, 0xF5}) {
    SCOPED_TRACE(int(version));
    const std::string ext = version == 0xF5 ? ".fpt" : ".dbt";
    GSO_dBaseDBF table(MemoTable(folder, version), false, true, "");
    table.Rename(folder / "RENAMEDTABLE.DBF");
    EXPECT_EQ(table.FileName(), folder / "RENAMEDTABLE.DBF");
    EXPECT_EQ(table.OpenMemo()->FileName(), folder / ("RENAMEDTABLE" + ext));
    EXPECT_EQ(ReadBack(*table.OpenMemo(), version == 0xF5 ? 8 : 1), "seed");
    const std::string header = ReadFileBytes(folder / ("RENAMEDTABLE" + ext)).substr(8, 9);
    if (version != 0xF5) {
      EXPECT_EQ(header, std::string("RENAMEDT\0", 9));
    }
    table.Rename(folder / "NOTES.DBF");
  }
  GSO_dBaseDBF table(MemoTable(folder, 0x83), false, true, "");
  std::remove((folder / "NOTES.dbt").c_str());
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { table.OpenMemo(); }),
            "File " + (folder / "NOTES.dbt") + " could not be found");
}

}  // namespace
