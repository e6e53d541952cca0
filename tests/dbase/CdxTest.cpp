// CDX files: leaf pages byte by byte (derived here from the file layout), the GENERAL
// collation's sort strings worked out from its weight and accent tables, three tags through
// 1,000 random edits and a reopen against the index model and the tree checker, the directory,
// the production flag, the change counter seen by a second descriptor, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "DBaseTestFiles.h"
#include "IndexModel.h"
#include "JudgeAnswers.h"
#include "TestIndexFormat.h"
#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_cdx.h"
#include "dbase/gs6_glbl.h"
#include "platform/rtl/Streams.h"
#include "support/DbfWriter.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

namespace {

constexpr int kCdxPage = gsCdxPageSize;
// A new file: the directory's header at 0, its root leaf at 1024; the first tag's header at
// 1536 and its first page at 2560.
constexpr int kCdxTagHeader = 1536;
constexpr int kCdxTagPage = 2560;

TDbfFixture CdxRows(const std::vector<std::vector<std::string>>& rows) {
  TDbfFixture f;
  f.Version = 0x30;
  f.Fields = {{"NAME", 'C', 10}, {"AMOUNT", 'N', 8, 2}, {"DUE", 'D', 8}};
  f.Rows = rows;
  return f;
}

// Makes T.DBF and T.CDX with one tag per key expression (named T1, T2, ...).
void BuildCdx(const TDBaseTestFolder& folder, const TDbfFixture& fixture,
              const std::vector<std::string>& keys, bool general = false,
              bool descending = false) {
  ASSERT_TRUE(WriteDbfFixture(folder / "T.DBF", fixture));
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  GSobjCDXFile file(&handler, folder / "T.CDX", true);
  if (general) file.SetNewTagCollation(gsCollationGeneral);
  for (size_t i = 0; i < keys.size(); ++i)
    ASSERT_TRUE(file.AddTag("T" + std::to_string(i + 1), keys[i], "", !descending, false));
}

// A leaf page as the layout gives it: entries of n bytes from offset 24, key bytes from the
// end down.
struct TCdxLeafEntry {
  uint32_t Record;
  int Duplicate, Trailing;
  std::string Stored;
};

std::string CdxLeaf(int attribute, int bytesPerEntry, int recordBits, int countBits,
                 const std::vector<TCdxLeafEntry>& entries) {
  std::string page(kCdxPage, '\0');
  PutUInt16LE(page.data(), uint16_t(attribute));
  PutUInt16LE(page.data() + 2, uint16_t(entries.size()));
  PutInt32LE(page.data() + 4, -1);
  PutInt32LE(page.data() + 8, -1);
  int free = 488, end = kCdxPage;
  for (size_t i = 0; i < entries.size(); ++i) {
    const TCdxLeafEntry& e = entries[i];
    const int n = bytesPerEntry;
    const uint64_t value = e.Record | uint64_t(e.Duplicate) << (8 * n - 2 * countBits) |
                           uint64_t(e.Trailing) << (8 * n - countBits);
    for (int b = 0; b < n; ++b) page[24 + i * size_t(n) + size_t(b)] = char(value >> (8 * b));
    end -= int(e.Stored.size());
    e.Stored.copy(page.data() + end, e.Stored.size());
    free -= int(e.Stored.size()) + n;
  }
  PutUInt16LE(page.data() + 12, uint16_t(free));
  PutUInt32LE(page.data() + 14, uint32_t((uint64_t(1) << recordBits) - 1));
  page[18] = page[19] = char((1 << countBits) - 1);
  page[20] = char(recordBits);
  page[21] = page[22] = char(countBits);
  page[23] = char(bytesPerEntry);
  return page;
}

std::string CdxHex(std::string_view bytes) {
  std::string text;
  char piece[4];
  for (const char c : bytes) {
    std::snprintf(piece, sizeof piece, "%02X ", unsigned(uint8_t(c)));
    text += piece;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

TEST(DBaseCdx, LeafPagesByteByByte) {
  struct TCase {
    const char* What;
    std::vector<std::vector<std::string>> Rows;
    std::string Key;
    std::string Expected;
  };
  const std::string ff6(6, '\xFF');
  const std::vector<TCase> cases = {
      {"SMITH after SMALL: duplicate 2, trailing 5 and ITH; key length 10 gives 16 record bits "
       "in 3 bytes",
       {{"SMALL", "0", ""}, {"SMITH", "0", ""}},
       "NAME",
       CdxLeaf(3, 3, 16, 4, {{1, 0, 5, "SMALL"}, {2, 2, 5, "ITH"}})},
      {"numbers: -2 and -1 keep all 8 bytes, 0.0 is the single byte 80",
       {{"A", "0", ""}, {"B", "-1", ""}, {"C", "-2", ""}},
       "AMOUNT",
       CdxLeaf(3, 3, 16, 4,
            {{3, 0, 0, "\x3F" + std::string(7, '\xFF')},
             {2, 0, 0, std::string("\x40\x0F") + ff6},
             {1, 0, 7, "\x80"}})},
      {"equal keys of records 9 and 4 come back as 4, 9",
       {{"B", "0", ""}, {"B", "0", ""}, {"B", "0", ""}, {"X", "0", ""}, {"B", "0", ""},
        {"B", "0", ""}, {"B", "0", ""}, {"B", "0", ""}, {"X", "0", ""}},
       "NAME",
       CdxLeaf(3, 3, 16, 4,
            {{1, 0, 9, "B"}, {2, 1, 9, ""}, {3, 1, 9, ""}, {5, 1, 9, ""}, {6, 1, 9, ""},
             {7, 1, 9, ""}, {8, 1, 9, ""}, {4, 0, 9, "X"}, {9, 1, 9, ""}})},
      {"an empty table: an empty root leaf of 3 bytes per entry", {}, "NAME",
       CdxLeaf(3, 3, 16, 4, {})},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.What);
    TDBaseTestFolder folder;
    BuildCdx(folder, CdxRows(t.Rows), {t.Key});
    const std::string bytes = ReadFileBytes(folder / "T.CDX");
    ASSERT_EQ(bytes.size(), size_t(kCdxTagPage + kCdxPage));
    EXPECT_EQ(CdxHex(bytes.substr(kCdxTagPage)), CdxHex(t.Expected));
    EXPECT_EQ(GetInt32LE(bytes.data() + kCdxTagHeader), kCdxTagPage);
  }
}

TEST(DBaseCdx, NumericKeysTrimOnlyZeroBytes) {
  TDBaseTestFolder folder;
  BuildCdx(folder, CdxRows({{"A", "1", "20240229"}}), {"AMOUNT", "DUE"});
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  ASSERT_EQ(handler.OpenIndexFile("T.CDX"), 0);
  GSobjIndexTag& amount = *handler.IndexFile(1)->TagAt(0);
  struct TCase {
    double Value;
    const char* Trimmed;
  };
  for (const TCase& t : std::vector<TCase>{{0.0, "80"},
                                           {-0.0, "80"},
                                           {-1.0, "40 0F FF FF FF FF FF FF"},
                                           {1.0, "BF F0"},
                                           {-2.5, "3F FB FF FF FF FF FF FF"}}) {
    TgsVariant key;
    key.SetFloat(t.Value);
    amount.NormalizeKey(key, true);
    EXPECT_EQ(CdxHex(key.Bytes()), t.Trimmed) << t.Value;
  }
  TgsVariant day;
  day.SetDate(2460370);
  handler.IndexFile(1)->TagAt(1)->NormalizeKey(day, false);
  TgsVariant same;
  same.SetFloat(2460370.0);
  amount.NormalizeKey(same, false);
  EXPECT_EQ(CdxHex(day.Bytes()), CdxHex(same.Bytes()));
  EXPECT_EQ(day.Length(), 8u);
}

TEST(DBaseCdx, BuilderGrowsEntriesWithTheRecordCount) {
  TDbfFixture fixture = CdxRows({});
  fixture.Fields = {{"NAME", 'C', 10}};
  for (int i = 0; i < 70000; ++i) fixture.Rows.push_back({"N" + std::to_string(i)});
  TDBaseTestFolder folder;
  BuildCdx(folder, fixture, {"NAME"});
  const std::string bytes = ReadFileBytes(folder / "T.CDX");
  ASSERT_GT(bytes.size(), size_t(kCdxTagPage + kCdxPage));
  const char* leaf = bytes.data() + kCdxTagPage;
  EXPECT_EQ(GetUInt16LE(leaf), 2);  // a leaf, not the root
  EXPECT_EQ(leaf[20], 24);          // record bits
  EXPECT_EQ(leaf[23], 4);           // bytes per entry
  EXPECT_EQ(GetUInt32LE(leaf + 14), 0xFFFFFFu);
}

// Latin-1 words; weights and accents from the collation's tables: a 60 F0, c 62 F0, o 72 F0,
// C-cedilla 62 F7, A-tilde 60 F5, A-circumflex 60 F3, n 70 F0, g 68, u 78 F0, l 6D. Accents
// of F0 at the end are dropped.
TEST(DBaseCdx, GeneralSortStringsWorkedOutByHand) {
  struct TCase {
    std::string Word;
    const char* SortString;
  };
  const std::vector<TCase> cases = {
      {"acao", "60 62 60 72"},
      {"A\xC7\xC3O", "60 62 60 72 F0 F7 F5"},
      {"A\xE7\xE3o", "60 62 60 72 F0 F7 F5"},
      {"\xC2ngulo", "60 70 68 78 6D 72 F3"},
      {"\xC6", "60 66"},          // AE expands to two weights; its accents are plain
      {"\xDE", "77 69"},          // TH
      {"\x8C", "72 66"},          // OE
  };
  for (const TCase& t : cases) EXPECT_EQ(CdxHex(GeneralSortString(t.Word)), t.SortString) << t.Word;

  TDBaseTestFolder folder;
  BuildCdx(folder, CdxRows({{"\xC2ngulo"}, {"A\xC7\xC3O"}, {"acao"}, {"A\xE7\xE3o"}}), {"NAME"},
           true);
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  ASSERT_EQ(handler.OpenIndexFile("T.CDX"), 0);
  auto& file = static_cast<GSobjCDXFile&>(*handler.IndexFile(1));
  GSobjCDXTag& tag = *file.Tag(0);
  EXPECT_EQ(tag.Collation(), gsCollationGeneral);
  EXPECT_EQ(tag.KeyLength(), 20);
  EXPECT_EQ(Walk(tag, true), (std::vector<int>{3, 2, 4, 1}));
  handler.SetExact(true);
  TgsVariant key;
  key.SetString("A\xC7\xC3O");
  EXPECT_EQ(tag.Seek(key), 2);
  key.SetString("ACAO");
  EXPECT_EQ(tag.Seek(key), 3);
  const std::string bytes = ReadFileBytes(folder / "T.CDX");
  EXPECT_EQ(bytes[kCdxTagHeader + 15], 2);
  EXPECT_EQ(bytes.substr(kCdxTagHeader + 494, 8), std::string("GENERAL\0", 8));
}

std::string RandomCdxName(std::mt19937& random) {
  std::string name(1 + random() % 5, 'A');
  for (char& c : name) c = "ABCDEFG"[random() % 7];
  return name;
}

// Amounts -5000 to 5000 as texts in number order.
std::string CdxAmountKey(int amount) {
  std::string text = std::to_string(amount + 5000);
  return std::string(5 - text.size(), '0') + text;
}

// A name tag, an amount tag with negative values and a descending name tag with a FOR
// condition match the model after the build and after 1,000 random edits and a reopen, and
// every tree passes the checker.
TEST(DBaseCdx, ThreeTagsSurviveRandomEditsAndAReopen) {
  std::mt19937 random(4132);
  TDBaseTestFolder folder;
  std::vector<TRecordState> rows;
  TDbfFixture fixture = CdxRows({});
  fixture.Fields = {{"NAME", 'C', 6}, {"AMOUNT", 'N', 6}};
  for (int i = 0; i < 6000; ++i) {
    rows.push_back({RandomCdxName(random), int(random() % 10001) - 5000, false});
    fixture.Rows.push_back({rows.back().Name, std::to_string(rows.back().Amount)});
  }
  ASSERT_TRUE(WriteDbfFixture(folder / "T.DBF", fixture));
  TModel names(false, false, true, false), amounts(false, false, true, false),
      positive(false, true, true, true);
  for (size_t i = 0; i < rows.size(); ++i) {
    names.Add(rows[i].Name, int(i) + 1);
    amounts.Add(CdxAmountKey(rows[i].Amount), int(i) + 1);
    if (rows[i].Amount > 0) positive.Add(rows[i].Name, int(i) + 1);
  }
  {
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    GSobjCDXFile file(&handler, folder / "T.CDX", true);
    ASSERT_TRUE(file.AddTag("NAME", "NAME", "", true, false));
    ASSERT_TRUE(file.AddTag("AMOUNT", "AMOUNT", "", true, false));
    ASSERT_TRUE(file.AddTag("POSITIVE", "NAME", "AMOUNT > 0", false, false));
  }
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  TModel* models[] = {&names, &amounts, &positive};
  const char* tagNames[] = {"NAME", "AMOUNT", "POSITIVE"};
  auto check = [&](const char* when) {
    ASSERT_EQ(handler.OpenIndexFile("T.CDX"), 0);
    auto& file = static_cast<GSobjCDXFile&>(*handler.IndexFile(1));
    ASSERT_EQ(file.TagCount(), 3);
    for (int t = 0; t < 3; ++t) {
      auto& tag = static_cast<GSobjCDXTag&>(*file.FindTag(tagNames[t]));
      SCOPED_TRACE(std::string(when) + " " + tag.TagName());
      const std::vector<int> order = models[t]->Order();
      ASSERT_EQ(Walk(tag, true), order);
      std::vector<int> backward = Walk(tag, false);
      std::reverse(backward.begin(), backward.end());
      ASSERT_EQ(backward, order);
      tag.ReleaseNodes();
      const std::string bytes = ReadFileBytes(folder / "T.CDX");
      const TTestIndexContent content =
          CheckIndexTree(tag, GetInt32LE(bytes.data() + tag.HeaderAddress()), false, true);
      ASSERT_EQ(content.Problems, std::vector<std::string>());
      // Three levels: leaves below the root's children.
      if (std::string(when) == "edited") {
        EXPECT_GE(content.Depth, 2);
      }
    }
    handler.SetExact(true);
    for (int i = 0; i < 100; ++i) {
      const int amount = int(random() % 10001) - 5000;
      TgsVariant key;
      key.SetFloat(amount);
      const auto [first, end] = amounts.Keys.equal_range(CdxAmountKey(amount));
      ASSERT_EQ(file.FindTag("AMOUNT")->Seek(key), first == end ? 0 : first->second) << amount;
    }
  };
  check("built");
  if (HasFailure()) return;
  // Deleted records keep their keys; edits give amounts 0 to 4999, so negative keys go too.
  for (int step = 0; step < 1000; ++step) {
    const TEdit e = ApplyEdit(handler, rows, int(random() % 10), random, RandomCdxName, 5000);
    names.Update(e.Before.Name, e.After.Name, e.Record, e.Append, true);
    amounts.Update(CdxAmountKey(e.Before.Amount), CdxAmountKey(e.After.Amount), e.Record,
                   e.Append, true);
    positive.Update(e.Before.Name, e.After.Name, e.Record, e.Append, e.After.Amount > 0);
  }
  handler.CloseIndexFiles();
  check("edited");
}

// The nodes an update leaves are taken again by the next one under the same lock, each page
// written dropping only its own: a tree another program built with eight tags (tests/data/
// dbase/judge: equal names, a descending tag, negative amounts, empty dates, a FOR and a
// unique tag), edited under one table lock by one handler, reads after every edit as the same
// tree edited by a handler that opens the file again for each, alone and shared.
TEST(DBaseCdx, NodesKeptFromUpdateToUpdateWriteWhatFreshOnesWould) {
  const std::string judge = QUELVIMO_TEST_DATA "/dbase/judge/";
  const std::vector<std::string> names = {"Ana",  "Ana Maria", "Ant Silva", "Edu Lima",      "Bia",
                                          "Zeca", "",          "Mar",       "Mariana Costa", " Jo"};
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "alone");
    TDBaseTestFolder folder;
    for (const std::string copy : {"A", "B"})
      for (const std::string extension : {".dbf", ".fpt", ".cdx"})
        std::filesystem::copy_file(judge + "CDXT" + extension, folder / (copy + extension));
    GSO_dBHandler kept(folder / "A.dbf", shared, true, "");
    ASSERT_EQ(kept.OpenIndexFile("A.cdx"), 0);
    kept.LockTable();
    std::mt19937 random(6132);
    for (int round = 1; round <= 300; ++round) {
      const TJudgeTableEdit edit(random);
      GSO_dBHandler fresh(folder / "B.dbf", shared, true, "");
      ASSERT_EQ(fresh.OpenIndexFile("B.cdx"), 0);
      edit.ApplyTo(kept);
      edit.ApplyTo(fresh);
      fresh.CloseIndexFiles();
      for (int i = 0; i < kept.IndexFile(1)->TagCount(); ++i)
        kept.IndexFile(1)->TagAt(i)->ReleaseNodes();
      // The change counters apart, which each handler raises from what it read.
      std::string a = ReadFileBytes(folder / "A.cdx"), b = ReadFileBytes(folder / "B.cdx");
      ASSERT_EQ(a.size(), b.size()) << "round " << round;
      std::fill_n(a.begin() + 8, 4, '\0');
      std::fill_n(b.begin() + 8, 4, '\0');
      const auto differs = std::mismatch(a.begin(), a.end(), b.begin());
      ASSERT_TRUE(differs.first == a.end()) << "round " << round << ", record " << edit.Record
                                            << ": byte " << differs.first - a.begin();
    }
    kept.UnlockTable();
  }
}

// A leaf whose every key moves elsewhere leaves its parent and the chain of its neighbours:
// other programs walk a level along the links and stop on a page no parent lists.
TEST(DBaseCdx, AnEmptiedLeafLeavesTheLinksOfItsNeighbours) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 600; ++i) rows.push_back({"K" + std::to_string(1000 + i), "0", ""});
  TDBaseTestFolder folder;
  BuildCdx(folder, CdxRows(rows), {"NAME"});
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  ASSERT_EQ(handler.OpenIndexFile("T.CDX"), 0);
  auto& tag = static_cast<GSobjCDXTag&>(*handler.IndexFile(1)->TagAt(0));
  for (int record = 150; record <= 450; ++record) {
    handler.GSO_dBaseFld::GoToRecord(record);
    handler.PutTextByName("NAME", "Z" + std::to_string(record));
    handler.PutRecord(record);
  }
  const TTestIndexContent content = CheckIndexTree(
      tag, GetInt32LE(ReadFileBytes(folder / "T.CDX").data() + tag.HeaderAddress()), false, true);
  EXPECT_EQ(content.Problems, std::vector<std::string>());
  EXPECT_EQ(content.Leaves.size(), rows.size());
}

// Tags built with a condition or as unique hold fewer keys than the table has records: each
// level ends on its last page, linked to none on the right, where the judge's walk read a page
// never written when the last key filled the last leaf. The condition's walks are the judge's
// walks of the file this build writes.
TEST(DBaseCdx, ConditionAndUniqueBuildsEndEachLevel) {
  auto checkTree = [](GSobjCDXTag& tag, const std::string& index) {
    const std::string bytes = ReadFileBytes(index);
    const TTestIndexContent content =
        CheckIndexTree(tag, GetInt32LE(bytes.data() + tag.HeaderAddress()), false, true);
    EXPECT_EQ(content.Problems, std::vector<std::string>());
  };
  {
    SCOPED_TRACE("UPPER(NAME) for !ACTIVE: 353 of 1,070 records");
    TDBaseTestFolder folder;
    std::filesystem::copy_file(QUELVIMO_TEST_DATA "/dbase/judge/fortag.dbf", folder / "FORTAG.DBF");
    GSO_dBHandler handler(folder / "FORTAG.DBF", false, true, "");
    GSobjCDXFile file(&handler, folder / "FORTAG.CDX", true);
    ASSERT_TRUE(file.AddTag("T", "UPPER(NAME)", "!ACTIVE", true, false));
    GSobjCDXTag& tag = *file.Tag(0);
    checkTree(tag, folder / "FORTAG.CDX");
    std::vector<int> forward, backward;
    judge_answers::Order(judge_answers::Lines(QUELVIMO_TEST_DATA "/dbase/judge/fortag-T.order"),
                         forward, backward);
    EXPECT_EQ(forward.size(), 353u);
    EXPECT_EQ(Walk(tag, true), forward);
    EXPECT_EQ(Walk(tag, false), backward);
  }
  {
    SCOPED_TRACE("NAME unique: 224 names, each twice");
    std::vector<std::vector<std::string>> rows;
    std::vector<int> firsts;
    for (int i = 0; i < 448; ++i) {
      rows.push_back({"K" + std::to_string(1000 + i / 2), "0", ""});
      if (i % 2 == 0) firsts.push_back(i + 1);
    }
    TDBaseTestFolder folder;
    ASSERT_TRUE(WriteDbfFixture(folder / "T.DBF", CdxRows(rows)));
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    GSobjCDXFile file(&handler, folder / "T.CDX", true);
    ASSERT_TRUE(file.AddTag("U", "NAME", "", true, true));
    GSobjCDXTag& tag = *file.Tag(0);
    checkTree(tag, folder / "T.CDX");
    EXPECT_EQ(Walk(tag, true), firsts);
  }
}

TEST(DBaseCdx, DirectoryTagsAndTheProductionFlag) {
  TDBaseTestFolder folder;
  ASSERT_TRUE(WriteDbfFixture(folder / "T.DBF", CdxRows({{"B", "2", ""}, {"A", "1", ""}})));
  EXPECT_EQ(ReadFileBytes(folder / "T.DBF")[28] & 1, 0);
  {
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    GSobjCDXFile file(&handler, folder / "T.CDX", true);
    ASSERT_TRUE(file.AddTag("zip", "NAME", "", true, false));
    ASSERT_TRUE(file.AddTag("CITY", "AMOUNT", "", false, false));
    ASSERT_TRUE(file.AddTag("ZIP", "AMOUNT", "", true, true));  // replaces the first
    EXPECT_EQ(file.TagCount(), 2);
  }
  EXPECT_EQ(ReadFileBytes(folder / "T.DBF")[28] & 1, 1);
  const std::string bytes = ReadFileBytes(folder / "T.CDX");
  EXPECT_EQ(uint8_t(bytes[14]), 0xE0);
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  ASSERT_EQ(handler.OpenIndexFile("T.CDX"), 0);
  auto& file = static_cast<GSobjCDXFile&>(*handler.IndexFile(1));
  ASSERT_EQ(file.TagCount(), 2);
  EXPECT_EQ(file.TagAt(0)->TagName(), "CITY");  // the directory's order
  EXPECT_EQ(file.TagAt(1)->TagName(), "ZIP");
  EXPECT_TRUE(file.TagAt(1)->IsUnique());
  GSobjIndexTag& city = *file.TagAt(0);
  city.Reset(2);
  EXPECT_EQ(city.Move(gsFirstRecord), 1);  // descending: the largest amount first
  EXPECT_EQ(Walk(city, true), (std::vector<int>{1, 2}));
  EXPECT_EQ(uint8_t(bytes[file.Tag(0)->HeaderAddress() + 14]), 0x60);
  EXPECT_EQ(GetUInt16LE(bytes.data() + file.Tag(0)->HeaderAddress() + 502), 1);
  EXPECT_EQ(uint8_t(bytes[file.Tag(1)->HeaderAddress() + 14]), 0x61);
  EXPECT_TRUE(file.DeleteTag("zip"));
  EXPECT_FALSE(file.DeleteTag("ZIP"));
  EXPECT_TRUE(file.DeleteTag("CITY"));
  EXPECT_EQ(file.TagCount(), 0);
  EXPECT_EQ(file.Disk()->FileSize(), 1536);
  handler.CloseIndexFiles();
  ASSERT_EQ(handler.OpenIndexFile("T.CDX"), 0);
  EXPECT_EQ(handler.IndexFile(1)->TagCount(), 0);
}

TEST(DBaseCdx, ReindexKeepsEveryTag) {
  TDBaseTestFolder folder;
  BuildCdx(folder, CdxRows({{"B", "2", ""}, {"C", "-1", ""}, {"A", "1", ""}}), {"NAME", "AMOUNT"},
           false, true);
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  ASSERT_EQ(handler.OpenIndexFile("T.CDX"), 0);
  auto& file = static_cast<GSobjCDXFile&>(*handler.IndexFile(1));
  const std::string before = ReadFileBytes(folder / "T.CDX");
  file.Reindex();
  ASSERT_EQ(file.TagCount(), 2);
  EXPECT_EQ(Walk(*file.TagAt(0), true), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(Walk(*file.TagAt(1), true), (std::vector<int>{1, 3, 2}));
  file.TagAt(0)->ReleaseNodes();
  file.TagAt(1)->ReleaseNodes();
  EXPECT_EQ(ReadFileBytes(folder / "T.CDX"), before);
}

TEST(DBaseCdx, ChangedByOthersAfterASecondDescriptorWrites) {
  TDBaseTestFolder folder;
  BuildCdx(folder, CdxRows({{"B", "2", ""}, {"A", "1", ""}}), {"NAME"});
  GSO_dBHandler first(folder / "T.DBF", true, true, "");
  GSO_dBHandler second(folder / "T.DBF", true, true, "");
  ASSERT_EQ(first.OpenIndexFile("T.CDX"), 0);
  ASSERT_EQ(second.OpenIndexFile("T.CDX"), 0);
  GSobjIndexFile& mine = *first.IndexFile(1);
  EXPECT_FALSE(mine.ChangedByOthers());
  second.GSO_dBaseFld::GoToRecord(1);
  ASSERT_TRUE(second.LockRecord());
  second.PutTextByName("NAME", "C");
  second.PutRecord(1);
  second.UnlockTable();
  EXPECT_TRUE(mine.ChangedByOthers());
  EXPECT_FALSE(second.IndexFile(1)->ChangedByOthers());
}

TEST(DBaseCdx, DamagedFilesAreReported) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 400; ++i) rows.push_back({"K" + std::to_string(1000 + i), "0", ""});
  struct TDamage {
    const char* What;
    std::function<void(std::string&)> Apply;
  };
  auto at = [](size_t offset, std::function<void(char*)> change) {
    return [offset, change](std::string& b) { change(b.data() + offset); };
  };
  const size_t header = kCdxTagHeader, leaf = kCdxTagPage;
  const std::vector<TDamage> damages = {
      {"key length 241", at(header + 12, [](char* p) { PutUInt16LE(p, 241); })},
      {"root 0", at(header, [](char* p) { PutInt32LE(p, 0); })},
      {"root off a page boundary", at(header, [](char* p) { PutInt32LE(p, kCdxTagPage + 7); })},
      {"root outside the file", at(header, [](char* p) { PutInt32LE(p, 1 << 30); })},
      {"no key expression", at(header + 512, [](char* p) { *p = 0; })},
      {"directory entry off a page boundary", at(1024 + 24, [](char* p) { p[0] = 3; })},
      {"bytes per entry 9", at(leaf + 23, [](char* p) { *p = 9; })},
      {"record bits that do not add up", at(leaf + 20, [](char* p) { *p = 17; })},
      {"record mask not the bits'", at(leaf + 14, [](char* p) { PutUInt32LE(p, 0x1FFFF); })},
      {"duplicate mask not the bits'", at(leaf + 18, [](char* p) { *p = 3; })},
      {"free space beyond the page", at(leaf + 12, [](char* p) { PutUInt16LE(p, 600); })},
      {"too many keys for the page", at(leaf + 2, [](char* p) { PutUInt16LE(p, 200); })},
      {"attribute 7", at(leaf, [](char* p) { PutUInt16LE(p, 7); })},
      {"a leaf zeroed", at(leaf, [](char* p) { std::fill_n(p, 512, '\0'); })},
      {"a leaf without keys under its parent", at(leaf + 2, [](char* p) { PutUInt16LE(p, 0); })},
      {"a leaf marked as the root", at(leaf, [](char* p) { PutUInt16LE(p, 3); })},
      {"no bytes at all", [](std::string& b) { b.clear(); }},
      {"shorter than the directory's header", [](std::string& b) { b.resize(512); }},
  };
  for (const TDamage& damage : damages) {
    SCOPED_TRACE(damage.What);
    TDBaseTestFolder folder;
    BuildCdx(folder, CdxRows(rows), {"NAME"});
    std::string bytes = ReadFileBytes(folder / "T.CDX");
    damage.Apply(bytes);
    SaveBytes(folder / "T.CDX", bytes);
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    const std::string message = MessageOf<ETirvaneError>([&] {
      handler.OpenIndexFile("T.CDX");
      // A file opened without its tags has none to walk.
      if (GSobjIndexTag* tag = handler.IndexFile(1)->TagAt(0)) {
        Walk(*tag, true);
        Walk(*tag, false);
      }
    });
    EXPECT_EQ(message, "Index file T.CDX is corrupted");
    handler.CloseIndexFiles();
    EXPECT_EQ(ReadFileBytes(folder / "T.CDX"), bytes) << "a damaged file is left as it is";
  }
  // An append through a damaged tag, the last of three, changes neither the table nor any tag,
  // whether the table is shared or not.
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "alone");
    TDBaseTestFolder folder;
    BuildCdx(folder, CdxRows(rows), {"NAME", "AMOUNT", "NAME"});
    int32_t last = 0;
    {
      GSO_dBHandler handler(folder / "T.DBF", false, false, "");
      ASSERT_EQ(handler.OpenIndexFile("T.CDX"), 0);
      last = static_cast<GSobjCDXTag*>(handler.IndexFile(1)->TagAt(2))->HeaderAddress();
    }
    std::string bytes = ReadFileBytes(folder / "T.CDX");
    const int32_t root = GetInt32LE(bytes.data() + last);
    ASSERT_EQ(GetUInt16LE(bytes.data() + root), 1);  // an interior root
    std::fill_n(bytes.begin() + root, 512, '\0');
    SaveBytes(folder / "T.CDX", bytes);
    const std::string table = ReadFileBytes(folder / "T.DBF");
    {
      GSO_dBHandler handler(folder / "T.DBF", shared, true, "");
      ASSERT_EQ(handler.OpenIndexFile("T.CDX"), 0);
      EXPECT_EQ(MessageOf<ETirvaneError>([&] {
                  handler.BlankRecord();
                  handler.PutTextByName("NAME", "K0999");
                  handler.AppendRecord();
                }),
                "Index file T.CDX is corrupted");
      EXPECT_EQ(handler.RecordCount(), int(rows.size()));
    }
    EXPECT_EQ(ReadFileBytes(folder / "T.CDX"), bytes);
    EXPECT_EQ(ReadFileBytes(folder / "T.DBF"), table);
  }
  // The root's interior count and a child that loops back to the root.
  for (int variant = 0; variant < 2; ++variant) {
    TDBaseTestFolder folder;
    BuildCdx(folder, CdxRows(rows), {"NAME"});
    std::string bytes = ReadFileBytes(folder / "T.CDX");
    const int32_t root = GetInt32LE(bytes.data() + header);
    ASSERT_EQ(GetUInt16LE(bytes.data() + root), 1);
    if (variant == 0) {
      PutUInt16LE(bytes.data() + root + 2, 40);
    } else {
      // The first entry's child (big-endian, behind the key and the record number).
      const auto r = uint32_t(root);
      char* child = bytes.data() + root + 12 + 10 + 4;
      child[0] = char(r >> 24), child[1] = char(r >> 16), child[2] = char(r >> 8);
      child[3] = char(r);
    }
    SaveBytes(folder / "T.CDX", bytes);
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    const std::string message = MessageOf<ETirvaneError>([&] {
      handler.OpenIndexFile("T.CDX");
      Walk(*handler.IndexFile(1)->TagAt(0), true);
    });
    EXPECT_EQ(message, "Index file T.CDX is corrupted") << variant;
  }
}

}  // namespace
