// NTX files: keys as texts (numbers, negative numbers, dates), the update counter, the empty
// root, the even fill of the builder, the separator a leaf borrows from its parent, a
// three-level tree through 1,000 random edits and a reopen against the model and the checker,
// pages of the longest keys, two a page, and damaged headers and pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DBaseTestFiles.h"
#include "IndexModel.h"
#include "TestIndexFormat.h"
#include "dbase/GSO_dBHandler.h"
#include "dbase/fuzz/IndexFuzzTable.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_ntx.h"
#include "platform/rtl/Streams.h"
#include "support/DbfWriter.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

namespace {

constexpr int kNtxPage = gsNtxPageSize;

TDbfFixture NtxRows(const std::vector<std::vector<std::string>>& rows, int nameWidth = 10) {
  TDbfFixture f;
  f.Fields = {{"NAME", 'C', nameWidth}, {"AMOUNT", 'N', 6, 2}, {"DUE", 'D', 8}};
  f.Rows = rows;
  return f;
}

void BuildNtx(const TDBaseTestFolder& folder, const TDbfFixture& fixture, const std::string& key,
              const std::string& index = "T.NTX") {
  ASSERT_TRUE(WriteDbfFixture(folder / "T.DBF", fixture));
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  GSobjNTXFile file(&handler, folder / index, true);
  ASSERT_TRUE(file.AddTag("T", key, "", true, false));
}

// The counted keys of the page at offset, read through its item-offset table.
std::vector<std::string> PageKeys(const std::string& bytes, int32_t offset, int keyLength) {
  std::vector<std::string> keys;
  const char* page = bytes.data() + offset;
  for (int i = 0; i < GetUInt16LE(page); ++i)
    keys.push_back(std::string(page + GetUInt16LE(page + 2 + 2 * i) + 8, size_t(keyLength)));
  return keys;
}

TEST(DBaseNtx, KeysAsTexts) {
  TDBaseTestFolder folder;
  BuildNtx(folder, NtxRows({{"A", "1", ""}}), "AMOUNT");
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  ASSERT_EQ(handler.OpenIndexFile("T.NTX"), 0);
  auto& tag = static_cast<GSobjNTXTag&>(*handler.IndexFile(1)->TagAt(0));
  EXPECT_EQ(tag.KeyLength(), 6);
  EXPECT_EQ(tag.Decimals(), 2);
  struct TCase {
    double Value;
    const char* Text;
  };
  for (const TCase& t : std::vector<TCase>{{12.5, "012.50"},
                                           {-12.5, ",+*.',"},
                                           {0, "000.00"},
                                           {-9.99, ",,#.##"},
                                           {12, "012.00"},
                                           {-12, ",+*.,,"},
                                           {12345.5, "12345."},  // too wide: cut
                                           {123456, "123456"}}) {
    TgsVariant key;
    key.SetFloat(t.Value);
    tag.NormalizeKey(key, true);
    EXPECT_EQ(key.AsString(), t.Text) << t.Value;
  }
}

// An empty date's key is eight blanks, as the other programs writing these files store it;
// an index this library wrote with zeros for it before reads the same.
TEST(DBaseNtx, EmptyDatesFirstAndNegativeNumbersBelowPositive) {
  TDBaseTestFolder folder;
  const TDbfFixture rows = NtxRows({{"A", "-1.5", "20240229"},
                                    {"B", "2", ""},
                                    {"C", "-12.5", "19991231"},
                                    {"D", "0", "20240101"},
                                    {"E", "3", ""}});
  BuildNtx(folder, rows, "AMOUNT", "A.NTX");
  BuildNtx(folder, rows, "DUE");
  std::string bytes = ReadFileBytes(folder / "T.NTX");
  EXPECT_EQ(PageKeys(bytes, kNtxPage, 8)[0], "        ");
  EXPECT_EQ(PageKeys(bytes, kNtxPage, 8)[1], "        ");
  std::string zeros = bytes;
  for (size_t at = zeros.find("        ", kNtxPage); at != std::string::npos;
       at = zeros.find("        ", at))
    zeros.replace(at, 8, "00000000");
  SaveBytes(folder / "Z.NTX", zeros);
  for (const std::string index : {"T.NTX", "Z.NTX"}) {
    SCOPED_TRACE(index);
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    ASSERT_EQ(handler.OpenIndexList(index, ""), 0);
    EXPECT_EQ(Walk(*handler.IndexFile(1)->TagAt(0), true), (std::vector<int>{2, 5, 3, 4, 1}));
    handler.SelectTag(index.substr(0, 1), false);
    for (const auto& [key, record] : {std::pair{std::string(""), 2}, {"20240101", 4}}) {
      EXPECT_TRUE(handler.FindKey(key)) << key;
      EXPECT_EQ(handler.RecordNumber(), record) << key;
    }
  }
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  ASSERT_EQ(handler.OpenIndexFile("A.NTX"), 0);
  EXPECT_EQ(Walk(*handler.IndexFile(1)->TagAt(0), true), (std::vector<int>{3, 1, 4, 2, 5}));
}

// The descending flag is byte 280, where the other programs writing these files keep it; an
// index this library wrote with it at 279 reads descending too.
TEST(DBaseNtx, DescendingFlagAt280AndTheFormerPlace) {
  TDBaseTestFolder folder;
  ASSERT_TRUE(WriteDbfFixture(folder / "T.DBF", NtxRows({{"B"}, {"C"}, {"A"}})));
  {
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    GSobjNTXFile file(&handler, folder / "T.NTX", true);
    ASSERT_TRUE(file.AddTag("T", "NAME", "", false, false));
  }
  std::string bytes = ReadFileBytes(folder / "T.NTX");
  EXPECT_EQ(int(bytes[279]), 0);
  EXPECT_EQ(int(bytes[280]), 1);
  std::swap(bytes[279], bytes[280]);
  SaveBytes(folder / "OLD.NTX", bytes);
  for (const std::string index : {"T.NTX", "OLD.NTX"}) {
    SCOPED_TRACE(index);
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    ASSERT_EQ(handler.OpenIndexFile(index), 0);
    EXPECT_EQ(Walk(*handler.IndexFile(1)->TagAt(0), true), (std::vector<int>{2, 1, 3}));
  }
}

// Equal keys stay in record order through edits, as in a fresh build; in an index whose equal
// keys are out of that order (as this library wrote them before) an edit still finds and
// replaces the record's old key. A table with an NTX file open takes ClipLock's locks under
// Default.
TEST(DBaseNtx, EqualKeysInRecordOrderAndTheClipperLocks) {
  TDBaseTestFolder folder;
  const TDbfFixture rows = NtxRows({{"B"}, {"A"}, {"B"}, {"A"}, {"C"}});
  BuildNtx(folder, rows, "NAME");
  std::string bytes = ReadFileBytes(folder / "T.NTX");
  // The single leaf A 2, A 4, B 1, B 3, C 5 with its two B keys swapped.
  const int32_t leaf = GetInt32LE(bytes.data() + 4);
  char* page = bytes.data() + leaf;
  char* third = page + GetUInt16LE(page + 2 + 2 * 2);
  char* fourth = page + GetUInt16LE(page + 2 + 2 * 3);
  ASSERT_EQ(GetInt32LE(third + 4), 1);
  PutInt32LE(third + 4, 3);
  PutInt32LE(fourth + 4, 1);
  SaveBytes(folder / "OLD.NTX", bytes);
  for (const std::string index : {"T.NTX", "OLD.NTX"}) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(WriteDbfFixture(folder / "T.DBF", rows));
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    EXPECT_EQ(handler.LocksInForce(), TgsLokProtocol::Default);
    ASSERT_EQ(handler.OpenIndexFile(index), 0);
    EXPECT_EQ(handler.LocksInForce(), TgsLokProtocol::ClipLock);
    GSobjIndexTag& tag = *handler.IndexFile(1)->TagAt(0);
    for (const auto& [record, name] : {std::pair{3, "A"}, {5, "B"}, {1, "C"}}) {
      handler.GSO_dBaseFld::GoToRecord(record);
      handler.PutTextByName("NAME", name);
      handler.PutRecord(record);
    }
    EXPECT_EQ(Walk(tag, true), (std::vector<int>{2, 3, 4, 5, 1}));
    handler.CloseIndexFiles();
    EXPECT_EQ(handler.LocksInForce(), TgsLokProtocol::Default);
  }
}

// The platform's number settings here write a decimal comma: a sought number keeps its point,
// and a text that is no number never lands on the blank amount (the key of 0).
TEST(DBaseNtx, NumbersSoughtAsTextsReadWithAPoint) {
  TDBaseTestFolder folder;
  BuildNtx(folder, NtxRows({{"A", "12.50", ""}, {"B", "", ""}, {"C", "-3.75", ""}}), "AMOUNT");
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  ASSERT_EQ(handler.OpenIndexFile("T.NTX"), 0);
  handler.SelectTag("T", false);
  const struct {
    const char* Key;
    int Record;
  } found[] = {{"12.50", 1}, {" 12.5 ", 1}, {"-3.75", 3}, {"0", 2}, {"", 3}};
  for (const auto& f : found) {
    EXPECT_TRUE(handler.FindKey(f.Key)) << f.Key;
    EXPECT_EQ(handler.RecordNumber(), f.Record) << f.Key;
  }
  EXPECT_FALSE(handler.FindKey("12.49"));
  for (const char* key : {"abc", "12,50", "1e"})
    EXPECT_EQ(MessageOf<ETirvaneError>([&] { handler.FindKey(key); }),
              "Invalid numeric value in field AMOUNT (" + std::string(key) + ")");
}

TEST(DBaseNtx, HeaderOfAnEmptyTableAndTheUpdateCounter) {
  TDBaseTestFolder folder;
  BuildNtx(folder, NtxRows({}), "NAME");
  std::string bytes = ReadFileBytes(folder / "T.NTX");
  ASSERT_EQ(bytes.size(), size_t(2 * kNtxPage));
  EXPECT_EQ(GetUInt16LE(bytes.data()), 6);
  EXPECT_EQ(GetUInt16LE(bytes.data() + 2), 1);
  EXPECT_EQ(GetInt32LE(bytes.data() + 4), kNtxPage);
  EXPECT_EQ(GetUInt16LE(bytes.data() + 12), 18);
  EXPECT_EQ(GetUInt16LE(bytes.data() + 14), 10);
  EXPECT_EQ(GetUInt16LE(bytes.data() + 18), 50);  // f = 1020 / 20 - 1 = 50
  EXPECT_EQ(GetUInt16LE(bytes.data() + 20), 25);
  EXPECT_EQ(bytes.substr(22, 5), std::string("NAME\0", 5));
  EXPECT_EQ(GetUInt16LE(bytes.data() + kNtxPage), 0);
  EXPECT_EQ(GetUInt16LE(bytes.data() + kNtxPage + 2), 2 * 50 + 4);
  EXPECT_EQ(GetUInt16LE(bytes.data() + kNtxPage + 4), 2 * 50 + 4 + 18);

  PutUInt16LE(bytes.data() + 2, 0x7FFE);
  SaveBytes(folder / "T.NTX", bytes);
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  ASSERT_EQ(handler.OpenIndexFile("T.NTX"), 0);
  const std::vector<int> expected = {0x7FFF, 1, 2};
  for (const int counter : expected) {
    handler.BlankRecord();
    handler.PutTextByName("NAME", "X");
    handler.AppendRecord();
    handler.FlushAppends();
    EXPECT_EQ(GetUInt16LE(ReadFileBytes(folder / "T.NTX").data() + 2), counter);
  }
  EXPECT_EQ(Walk(*handler.IndexFile(1)->TagAt(0), true), (std::vector<int>{1, 2, 3}));
}

// 100 keys, at most 50 a page: three leaves of at most 34 keys (one fewer counted where the
// last key went up to the root).
TEST(DBaseNtx, BuilderFillsLeavesEvenly) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 100; ++i) rows.push_back({"K" + std::to_string(100 + i), "0", ""});
  TDBaseTestFolder folder;
  BuildNtx(folder, NtxRows(rows), "NAME");
  const std::string bytes = ReadFileBytes(folder / "T.NTX");
  const int32_t root = GetInt32LE(bytes.data() + 4);
  const char* page = bytes.data() + root;
  const int count = GetUInt16LE(page);
  ASSERT_EQ(count, 2);
  int keys = count;
  for (int i = 0; i <= count; ++i) {
    const int32_t child = GetInt32LE(page + GetUInt16LE(page + 2 + 2 * i));
    const int leafCount = GetUInt16LE(bytes.data() + child);
    EXPECT_LE(leafCount, 34);
    EXPECT_GE(leafCount, 30);
    keys += leafCount;
  }
  EXPECT_EQ(keys, 100);
}

// Long keys, four and two a page: whatever the number of keys, the builder's last page of a
// level must not be left one item (a page with one child and no key of its own, or, with two
// keys at two a page, a level sending its one key up again for ever).
TEST(DBaseNtx, BuilderLeavesEveryPageAKeyOfItsOwn) {
  for (const int keyLength : {150, 200, 239}) {
    for (int records = 1; records <= 40; ++records) {
      SCOPED_TRACE(std::to_string(records) + " keys of " + std::to_string(keyLength));
      std::vector<std::vector<std::string>> rows;
      std::vector<int> order;
      for (int i = 0; i < records; ++i) {
        rows.push_back({"K" + std::to_string(100 + i), "0", ""});
        order.push_back(i + 1);
      }
      TDBaseTestFolder folder;
      BuildNtx(folder, NtxRows(rows, keyLength), "NAME");
      GSO_dBHandler handler(folder / "T.DBF", false, true, "");
      ASSERT_EQ(handler.OpenIndexFile("T.NTX"), 0);
      GSobjIndexTag& tag = *handler.IndexFile(1)->TagAt(0);
      ASSERT_EQ(Walk(tag, true), order);
      tag.ReleaseNodes();
      const std::string bytes = ReadFileBytes(folder / "T.NTX");
      ASSERT_EQ(CheckIndexTree(tag, GetInt32LE(bytes.data() + 4), true).Problems,
                std::vector<std::string>());
    }
  }
}

std::string RandomNtxName(std::mt19937& random) {
  std::string name(1 + random() % 4, 'A');
  for (char& c : name) c = "ABCDEF"[random() % 6];
  return name;
}

// Keys of 40 bytes give 18 items a page, so 2,000 records build three levels.
TEST(DBaseNtx, ThreeLevelTreeSurvivesRandomEditsAndAReopen) {
  std::mt19937 random(4135);
  TDBaseTestFolder folder;
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 2000; ++i) {
    names.push_back(RandomNtxName(random));
    rows.push_back({names.back(), "0", ""});
  }
  BuildNtx(folder, NtxRows(rows, 40), "NAME");
  TModel model(false, false, true, false);
  for (size_t i = 0; i < names.size(); ++i) model.Add(names[i], int(i) + 1);
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(handler.OpenIndexFile("T.NTX"), 0);
    GSobjIndexTag& tag = *handler.IndexFile(1)->TagAt(0);
    ASSERT_EQ(Walk(tag, true), model.Order());
    std::vector<int> backward = Walk(tag, false);
    std::reverse(backward.begin(), backward.end());
    ASSERT_EQ(backward, model.Order());
    tag.ReleaseNodes();
    const std::string bytes = ReadFileBytes(folder / "T.NTX");
    const TTestIndexContent content = CheckIndexTree(tag, GetInt32LE(bytes.data() + 4), true);
    ASSERT_EQ(content.Problems, std::vector<std::string>());
    EXPECT_GE(content.Depth, 2);
    handler.SetExact(true);
    for (int i = 0; i < 100; ++i) {
      const std::string name = RandomNtxName(random);
      TgsVariant key;
      key.SetString(name);
      const auto [from, to] = model.Keys.equal_range(name);
      ASSERT_EQ(tag.Seek(key), from == to ? 0 : from->second) << name;
    }
  };
  check("built");
  if (HasFailure()) return;
  {
    // A leaf that is the last child of a parent that is not the root's last child borrows
    // that parent's separator from the root, one key more than its page counts.
    GSobjIndexTag& tag = *handler.IndexFile(1)->TagAt(0);
    GSobjIndexKey root(&tag, tag.ReadRootPage(), nullptr);
    tag.ReadNode(root.Page, root);
    ASSERT_FALSE(root.IsLeaf());
    root.Position = 0;
    GSobjIndexKey middle(&tag, root.Key(0)->Link, &root);
    tag.ReadNode(middle.Page, middle);
    ASSERT_FALSE(middle.IsLeaf());
    middle.Position = middle.Count() - 1;
    GSobjIndexKey leaf(&tag, middle.LastKey()->Link, &middle);
    tag.ReadNode(leaf.Page, leaf);
    ASSERT_TRUE(leaf.IsLeaf());
    EXPECT_EQ(leaf.LastKey()->AsString(), root.Key(0)->AsString());
    const std::string bytes = ReadFileBytes(folder / "T.NTX");
    EXPECT_EQ(GetUInt16LE(bytes.data() + leaf.Page), leaf.Count() - 1);
  }
  std::vector<TRecordState> records;
  for (const std::string& name : names) records.push_back({name, 0, false});
  for (int step = 0; step < 1000; ++step) {
    const TEdit e = ApplyEdit(handler, records, int(random() % 10), random, RandomNtxName, 1000);
    model.Update(e.Before.Name, e.After.Name, e.Record, e.Append, true);
  }
  handler.CloseIndexFiles();
  check("edited and reopened");
}

// The highest keys moved to the front one after the other, from the last record down, empty
// the last leaf (and with enough of them the last child of the root): the leaf that then ends
// the tree counts the separator it borrowed from its parents, which they keep uncounted from
// then on, so that no key goes missing.
TEST(DBaseNtx, TheLeafThatBecomesTheLastKeepsTheKeyItBorrowed) {
  const struct { int Records, Moved, KeyLength; } cases[] = {{3000, 120, 20}, {2600, 400, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Records) + " records, keys of " + std::to_string(c.KeyLength));
    TDBaseTestFolder folder;
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < c.Records; ++i) rows.push_back({"N" + std::to_string(10000 + i), "0", ""});
    BuildNtx(folder, NtxRows(rows, c.KeyLength), "NAME");
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    ASSERT_EQ(handler.OpenIndexFile("T.NTX"), 0);
    std::vector<int> order;
    for (int record = c.Records; record > c.Records - c.Moved; --record) {
      handler.GoToRecord(record);
      handler.PutTextByName("NAME", "A" + std::to_string(10000 + record));
      handler.PutRecord(record);
      order.insert(order.begin(), record);
    }
    for (int record = 1; record <= c.Records - c.Moved; ++record) order.push_back(record);
    for (const char* when : {"edited", "reopened"}) {
      SCOPED_TRACE(when);
      if (when[0] == 'r') {
        handler.CloseIndexFiles();
        ASSERT_EQ(handler.OpenIndexFile("T.NTX"), 0);
      }
      GSobjIndexTag& tag = *handler.IndexFile(1)->TagAt(0);
      EXPECT_EQ(Walk(tag, true), order);
      tag.ReleaseNodes();
      const std::string bytes = ReadFileBytes(folder / "T.NTX");
      const TTestIndexContent content = CheckIndexTree(tag, GetInt32LE(bytes.data() + 4), true);
      EXPECT_EQ(content.Problems, std::vector<std::string>());
      EXPECT_EQ(content.Depth, 2);
    }
  }
}

// The pages of the tree under root that count no key (the root itself may be an empty leaf).
std::vector<int32_t> PagesWithoutKeys(const std::string& bytes, int32_t root) {
  std::vector<int32_t> empty;
  std::function<void(int32_t, int)> visit = [&](int32_t page, int depth) {
    if (page <= 0 || size_t(page) + kNtxPage > bytes.size() || depth > 8) return;
    const char* at = bytes.data() + page;
    const int count = GetUInt16LE(at);
    const bool interior = GetInt32LE(at + GetUInt16LE(at + 2)) != 0;
    if (count == 0 && (page != root || interior)) empty.push_back(page);
    if (!interior) return;
    for (int i = 0; i <= count; ++i) visit(GetInt32LE(at + GetUInt16LE(at + 2 + 2 * i)), depth + 1);
  };
  visit(root, 0);
  return empty;
}

// A copy of a tree another program built (tests/data/dbase/judge) over NAME C(n), record r
// holding "N" followed by 9999 + r, opened with its NTX. Move changes a record's key as an update
// does; the test keeps Order, the records in the order their keys now have. Check walks the order
// both ways, seeks every key and checks that every page holds a key of its own and the tree is
// sound.
class TJudgeNtxTree {
public:
  TJudgeNtxTree(const std::string& fixture, int records)
      : FHandler(CopyTable(FFolder, fixture), false, true, "") {
    for (int record = 1; record <= records; ++record) {
      FNames.push_back("N" + std::to_string(9999 + record));
      Order.push_back(record);
    }
    EXPECT_EQ(FHandler.OpenIndexFile("T.ntx"), 0);
    FHandler.SetExact(true);
  }

  void Move(int record, const std::string& name) {
    FNames[size_t(record - 1)] = name;
    FHandler.GoToRecord(record);
    FHandler.PutTextByName("NAME", name);
    FHandler.PutRecord(record);
  }

  void Check(const std::string& when) {
    SCOPED_TRACE(when);
    GSobjIndexTag& tag = *FHandler.IndexFile(1)->TagAt(0);
    ASSERT_EQ(Walk(tag, true), Order);
    std::vector<int> backward = Walk(tag, false);
    std::reverse(backward.begin(), backward.end());
    ASSERT_EQ(backward, Order);
    for (int record = 1; record <= int(FNames.size()); ++record) {
      TgsVariant key;
      key.SetString(FNames[size_t(record - 1)]);
      EXPECT_EQ(tag.Seek(key), record) << FNames[size_t(record - 1)];
    }
    tag.ReleaseNodes();
    const std::string bytes = ReadFileBytes(FFolder / "T.ntx");
    const int32_t root = GetInt32LE(bytes.data() + 4);
    EXPECT_EQ(PagesWithoutKeys(bytes, root), std::vector<int32_t>());
    EXPECT_EQ(CheckIndexTree(tag, root, true).Problems, std::vector<std::string>());
  }

  void Reopen() {
    FHandler.CloseIndexFiles();
    ASSERT_EQ(FHandler.OpenIndexFile("T.ntx"), 0);
  }

  std::vector<int> Order;

private:
  // The fixture's table and index copied into folder as T; the table's name.
  static std::string CopyTable(const TDBaseTestFolder& folder, const std::string& fixture) {
    for (const std::string extension : {"dbf", "ntx"})
      std::filesystem::copy_file(QUELVIMO_TEST_DATA "/dbase/judge/" + fixture + "." + extension,
                                 folder / ("T." + extension));
    return folder / "T.dbf";
  }

  TDBaseTestFolder FFolder;
  std::vector<std::string> FNames;
  GSO_dBHandler FHandler;
};

// The same with trees another program built (tests/data/dbase/judge), whose leaves are full,
// as this library's never are: keys of 150 bytes, four a page. The leaf that becomes the last
// has no room for the separator it borrowed, which goes in as any key does and splits it; in
// the three levels, later, the parent left with that leaf alone merges into its neighbour
// first. Every record stays in the order once and is found by its key, after every move and a
// reopen.
TEST(DBaseNtx, AFullLeafThatBecomesTheLastSplitsForTheKeyItBorrowed) {
  const struct {
    const char* Name;
    int Records, Moved;
  } cases[] = {{"fullleaf2", 14, 9}, {"fullleaf3", 27, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TJudgeNtxTree tree(c.Name, c.Records);
    for (int record = c.Records; record > c.Records - c.Moved; --record) {
      tree.Move(record, "A" + std::to_string(10000 + record));
      tree.Order.pop_back();
      tree.Order.insert(tree.Order.begin(), record);
      tree.Check("record " + std::to_string(record) + " moved");
      if (HasFailure()) return;
    }
    tree.Reopen();
    tree.Check("reopened");
  }
}

// Keys moved in runs, as when a column empty on every record gets filled in one record after
// the other and emptied again: every page keeps a key of its own (the readers of the other
// programs stop on one without), in order both ways; with a FOR condition that the empty
// column fails, the tree shrinks to an empty root and grows again.
TEST(DBaseNtx, KeysMovedInRunsLeaveNoPageWithoutKeys) {
  TDbfFixture fixture;
  fixture.Fields = {{"CITY", 'C', 20}, {"NAME", 'C', 20}};
  constexpr int kRecords = 300;
  for (int i = 0; i < kRecords; ++i) fixture.Rows.push_back({"", "N" + std::to_string(1000 + i)});
  TDBaseTestFolder folder;
  ASSERT_TRUE(WriteDbfFixture(folder / "T.DBF", fixture));
  const std::vector<std::pair<std::string, std::string>> indexes = {{"ALL.NTX", ""},
                                                                    {"FILLED.NTX", "!EMPTY(CITY)"}};
  for (const auto& [index, forText] : indexes) {
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    GSobjNTXFile file(&handler, folder / index, true);
    ASSERT_TRUE(file.AddTag("T", "CITY+NAME", forText, true, false));
  }
  std::vector<std::string> cities(kRecords);
  auto key = [&](int record) {
    std::string city = cities[size_t(record - 1)];
    city.resize(20, ' ');
    return city + "N" + std::to_string(999 + record);
  };
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  ASSERT_EQ(handler.OpenIndexList("ALL.NTX;FILLED.NTX", ""), 0);
  std::mt19937 random(4136);
  struct TRun {
    const char* What;
    std::function<std::string(int)> City;
    bool Backwards;
  };
  const std::vector<TRun> runs = {
      {"filled in record order", [](int r) { return "C" + std::to_string(r % 7); }, false},
      {"emptied from the last record", [](int) { return std::string(); }, true},
      {"filled at random", [&](int) { return std::string(1, char('A' + random() % 26)); }, false},
      {"all to one city", [](int) { return std::string("Z"); }, false},
      {"emptied from the first record", [](int) { return std::string(); }, false},
      {"filled again backwards", [](int r) { return "D" + std::to_string(r % 3); }, true},
  };
  for (const TRun& run : runs) {
    SCOPED_TRACE(run.What);
    for (int i = 0; i < kRecords; ++i) {
      const int record = run.Backwards ? kRecords - i : i + 1;
      cities[size_t(record - 1)] = run.City(record);
      handler.GoToRecord(record);
      handler.PutTextByName("CITY", cities[size_t(record - 1)]);
      handler.PutRecord(record);
    }
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(indexes[size_t(i)].first);
      std::vector<int> order;
      for (int record = 1; record <= kRecords; ++record)
        if (i == 0 || !cities[size_t(record - 1)].empty()) order.push_back(record);
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
      GSobjIndexTag& tag = *handler.IndexFile(i + 1)->TagAt(0);
      ASSERT_EQ(Walk(tag, true), order);
      std::vector<int> backward = Walk(tag, false);
      std::reverse(backward.begin(), backward.end());
      ASSERT_EQ(backward, order);
      tag.ReleaseNodes();
      const std::string bytes = ReadFileBytes(folder / indexes[size_t(i)].first);
      const int32_t root = GetInt32LE(bytes.data() + 4);
      EXPECT_EQ(PagesWithoutKeys(bytes, root), std::vector<int32_t>());
      EXPECT_EQ(CheckIndexTree(tag, root, true).Problems, std::vector<std::string>());
    }
  }
}

// Keys of 200 bytes, two a page: a page of two items split in halves would leave a part one
// item, the separator it lends its parent, and so no key of its own; the readers of the other
// programs stop on such a page. On a tree the judge built (tests/data/dbase/judge), the lowest
// key moves behind the highest, as an update does, round after round: the leaves and interior
// pages split and merge, and every record stays found in the order and by its key.
TEST(DBaseNtx, PagesOfTheLongestKeysKeepAKeyOfTheirOwn) {
  constexpr int kRecords = 12;
  TJudgeNtxTree tree("longkey", kRecords);
  for (int move = 1; move <= 3 * kRecords; ++move) {
    const int record = tree.Order.front();
    tree.Move(record, "P" + std::to_string(10000 + move));
    tree.Order.erase(tree.Order.begin());
    tree.Order.push_back(record);
    tree.Check("move " + std::to_string(move) + ", record " + std::to_string(record));
    if (HasFailure()) return;
  }
  tree.Reopen();
  tree.Check("reopened");
}

// Every page of an NTX file as the readers see it: the header whole; of the others the count,
// the items counted and the child link that follows them; not the bytes past these.
std::vector<std::string> ReadPages(const std::string& bytes) {
  std::vector<std::string> pages{bytes.substr(0, kNtxPage)};
  const size_t itemSize = size_t(GetUInt16LE(bytes.data() + 12));
  for (size_t at = kNtxPage; at + kNtxPage <= bytes.size(); at += kNtxPage) {
    const char* page = bytes.data() + at;
    const int count = GetUInt16LE(page);
    std::string read(page, 2);
    for (int i = 0; i <= count; ++i)
      read.append(page + GetUInt16LE(page + 2 + 2 * i), i < count ? itemSize : 4);
    pages.push_back(read);
  }
  return pages;
}

// The items of every page of an NTX file laid out in the reverse order of their offsets, as
// the other programs' edits leave them (they move offsets, not items); the pages read the same.
std::string ReverseItems(std::string bytes) {
  const int slots = GetUInt16LE(bytes.data() + 18) + 1;
  const size_t itemSize = size_t(GetUInt16LE(bytes.data() + 12));
  for (size_t at = kNtxPage; at + kNtxPage <= bytes.size(); at += kNtxPage) {
    char* page = bytes.data() + at;
    std::vector<int> offsets;
    std::vector<std::string> items;
    for (int slot = 0; slot < slots; ++slot) {
      offsets.push_back(GetUInt16LE(page + 2 + 2 * slot));
      items.emplace_back(page + offsets.back(), itemSize);
    }
    for (int slot = 0; slot < slots; ++slot) {
      const int offset = offsets[size_t(slots - 1 - slot)];
      PutUInt16LE(page + 2 + 2 * slot, uint16_t(offset));
      items[size_t(slot)].copy(page + offset, itemSize);
    }
  }
  return bytes;
}

// An update with no path to keep moves the key in the leaves themselves when no other page
// changes; the pages must read as the ones the path's nodes write. Trees another program built
// (tests/data/dbase/judge: its own item-offset tables, equal names, a descending order,
// negative numbers, empty dates; one with its items in another order than their offsets), one
// copy edited as a plain update is, the other with a path held through each update, read the
// same after every one: edits within one leaf, between two, of keys in interior pages, and ones
// that fill or empty a leaf.
TEST(DBaseNtx, AnUpdateWithoutAPathWritesThePagesAPathWould) {
  const std::string judge = QUELVIMO_TEST_DATA "/dbase/judge/";
  for (const std::string index : {"NTNAME", "NTNAMED", "NTAMT", "NTBD", "NTCOMP", "reversed"})
    for (const bool shared : {false, true}) {
      SCOPED_TRACE(index + (shared ? " shared" : " alone"));
      TDBaseTestFolder folder;
      std::vector<std::unique_ptr<GSO_dBHandler>> tables;
      for (const std::string copy : {"A", "B"}) {
        std::filesystem::copy_file(judge + "NTXT.dbf", folder / (copy + ".dbf"));
        std::filesystem::copy_file(judge + "NTXT.dbt", folder / (copy + ".dbt"));
        SaveBytes(folder / (copy + ".ntx"), index == "reversed"
                                                ? ReverseItems(ReadFileBytes(judge + "NTNAME.ntx"))
                                                : ReadFileBytes(judge + index + ".ntx"));
        tables.push_back(
            std::make_unique<GSO_dBHandler>(folder / (copy + ".dbf"), shared, true, ""));
        ASSERT_EQ(tables.back()->OpenIndexFile(copy + ".ntx"), 0);
      }
      std::mt19937 random(6332);
      for (int round = 1; round <= 1500; ++round) {
        const TJudgeTableEdit edit(random);
        for (auto& table : tables) {
          GSobjIndexTag& tag = *table->IndexFile(1)->TagAt(0);
          if (table == tables.back()) tag.Reset(2);
          edit.ApplyTo(*table);
          tag.ReleaseNodes();
        }
        const std::vector<std::string> plain = ReadPages(ReadFileBytes(folder / "A.ntx")),
                                       held = ReadPages(ReadFileBytes(folder / "B.ntx"));
        ASSERT_EQ(plain.size(), held.size()) << "round " << round;
        for (size_t page = 0; page < plain.size(); ++page)
          ASSERT_EQ(plain[page], held[page])
              << "round " << round << ", record " << edit.Record << ", page " << page * kNtxPage;
      }
      GSobjIndexTag& tag = *tables.front()->IndexFile(1)->TagAt(0);
      const std::string bytes = ReadFileBytes(folder / "A.ntx");
      EXPECT_EQ(CheckIndexTree(tag, GetInt32LE(bytes.data() + 4), true).Problems,
                std::vector<std::string>());
    }
}

// A shared file's update counter goes up once an update, after its pages, as the other programs
// writing these files raise it; an update that fails part way (here on a damaged leaf) raises
// it too, so that a reader does not keep pages the update may have written.
TEST(DBaseNtx, ASharedUpdateRaisesTheCounterOnceAfterItsPages) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 200; ++i) rows.push_back({"K" + std::to_string(1000 + i), "0", ""});
  TDBaseTestFolder folder;
  BuildNtx(folder, NtxRows(rows), "NAME");
  auto counter = [&] { return GetUInt16LE(ReadFileBytes(folder / "T.NTX").data() + 2); };
  const int built = counter();
  {
    GSO_dBHandler handler(folder / "T.DBF", true, true, "");
    ASSERT_EQ(handler.OpenIndexFile("T.NTX"), 0);
    for (int record = 1; record <= 3; ++record) {
      handler.GoToRecord(record);
      handler.PutTextByName("NAME", "J" + std::to_string(record));
      handler.PutRecord(record);
      EXPECT_EQ(counter(), built + record);
    }
  }
  // The leaf of record 10's key counts more keys than a page holds.
  std::string bytes = ReadFileBytes(folder / "T.NTX");
  const int32_t root = GetInt32LE(bytes.data() + 4);
  const int32_t leaf = GetInt32LE(bytes.data() + root + GetUInt16LE(bytes.data() + root + 2));
  PutUInt16LE(bytes.data() + leaf, 0xFFFF);
  SaveBytes(folder / "T.NTX", bytes);
  GSO_dBHandler handler(folder / "T.DBF", true, true, "");
  ASSERT_EQ(handler.OpenIndexFile("T.NTX"), 0);
  handler.GoToRecord(10);
  handler.PutTextByName("NAME", "Z");
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { handler.PutRecord(10); }),
            "Index file T.NTX is corrupted");
  EXPECT_EQ(counter(), built + 4);
}

// Two writers of one shared index: the header one writes next keeps what the other wrote there,
// the update counter going on from the other's (readers cache pages by it) and the root where
// the other moved it (a root left behind would lose the keys under the new one).
TEST(DBaseNtx, SharedWriterKeepsTheOthersCounterAndRoot) {
  TDBaseTestFolder folder;
  BuildNtx(folder, NtxRows({{"K0000"}}), "NAME");
  GSO_dBHandler first(folder / "T.DBF", true, true, ""), second(folder / "T.DBF", true, true, "");
  ASSERT_EQ(first.OpenIndexFile("T.NTX"), 0);
  ASSERT_EQ(second.OpenIndexFile("T.NTX"), 0);
  auto append = [](GSO_dBHandler& handler, const std::string& name) {
    handler.BlankRecord();
    handler.PutTextByName("NAME", name);
    handler.AppendRecord();
  };
  append(first, "A");
  for (int i = 1; i <= 120; ++i) append(second, "K" + std::to_string(1000 + i));
  // The other program moves the root to a new page and frees the old one.
  std::string bytes = ReadFileBytes(folder / "T.NTX");
  const int32_t root = GetInt32LE(bytes.data() + 4), moved = int32_t(bytes.size());
  bytes += bytes.substr(size_t(root), kNtxPage);
  std::fill_n(bytes.begin() + root, kNtxPage, '\0');
  PutUInt16LE(bytes.data() + 2, uint16_t(GetUInt16LE(bytes.data() + 2) + 1));
  PutInt32LE(bytes.data() + 4, moved);
  PutInt32LE(bytes.data() + 8, root);
  SaveBytes(folder / "T.NTX", bytes);
  const int counter = GetUInt16LE(bytes.data() + 2);
  append(first, "B");
  bytes = ReadFileBytes(folder / "T.NTX");
  EXPECT_GT(GetUInt16LE(bytes.data() + 2), counter);
  EXPECT_EQ(GetInt32LE(bytes.data() + 4), moved);
  EXPECT_EQ(GetInt32LE(bytes.data() + 8), root);
  GSO_dBHandler reader(folder / "T.DBF", true, false, "");
  ASSERT_EQ(reader.OpenIndexFile("T.NTX"), 0);
  EXPECT_EQ(Walk(*reader.IndexFile(1)->TagAt(0), true).size(), size_t(123));
}

// Walks the selected tag to its end, each step freeing the path as a write does, so that every
// step first finds the table's record again; the records visited, at most limit of them.
std::vector<int> ReturningWalk(GSO_dBHandler& handler, const std::function<void()>& betweenSteps,
                               size_t limit = 100) {
  std::vector<int> visited;
  for (handler.GoToRecord(gsFirstRecord); !handler.IsEOF() && visited.size() < limit;) {
    visited.push_back(handler.RecordNumber());
    betweenSteps();
    handler.IndexFile(1)->TagAt(0)->ReleaseNodes();
    handler.GoToRecord(gsNextRecord);
  }
  return visited;
}

// A file found by fuzzing: a leaf key whose record is 0 between the keys of records 37 and 3.
// The table could not follow the step onto it, stayed on record 37, found that record again
// before the key and stepped onto it again, for ever.
TEST(DBaseNtx, KeyWithoutARecordEndsTheWalkAsCorrupted) {
  TDBaseTestFolder folder;
  ASSERT_TRUE(WriteDbfFixture(folder / "T.DBF", IndexFuzzTable()));
  SaveBytes(folder / "T.NTX", ReadFileBytes(QUELVIMO_TEST_DATA "/dbase/ntx-sync-cycle.ntx"));
  GSO_dBHandler handler(folder / "T.DBF", true, false, "");
  ASSERT_EQ(handler.OpenIndexFile("T.NTX"), 0);
  handler.SelectTag(handler.IndexFile(1)->TagAt(0)->TagName(), false);
  EXPECT_EQ(MessageOf<ETirvaneError>([&] {
              handler.SetRange("NAME1", "NAME3", true, true, true);
              int steps = 0;
              for (handler.GoToRecord(gsFirstRecord); !handler.IsEOF() && steps < 1000; ++steps)
                handler.GoToRecord(gsNextRecord);
            }),
            "Index file T.NTX is corrupted");
}

// A leaf holding the key and record of an earlier entry a second time: a walk that finds the
// table's record again after stepping onto the copy, or writes it, would land on the first one,
// behind the step's start, and go round for ever; it ends as corrupted. Keys changed by another
// writer between the steps move their records without such an error.
TEST(DBaseNtx, ReturnBehindTheStepEndsTheWalkAsCorrupted) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 10; ++i) rows.push_back({"K" + std::to_string(1000 + i), "0", ""});
  TDBaseTestFolder folder;
  BuildNtx(folder, NtxRows(rows), "NAME");
  const std::string sound = ReadFileBytes(folder / "T.NTX");
  {
    GSO_dBHandler handler(folder / "T.DBF", true, true, "");
    ASSERT_EQ(handler.OpenIndexFile("T.NTX"), 0);
    handler.SelectTag("T", false);
    GSO_dBHandler other(folder / "T.DBF", true, true, "");
    ASSERT_EQ(other.OpenIndexFile("T.NTX"), 0);
    auto rename = [&](int record, const char* name) {
      other.GoToRecord(record);
      other.PutTextByName("NAME", name);
      other.PutRecord(record);
    };
    // Record 2, behind the walk, moves ahead of it, so that the walk's place moves back one
    // key; record 6, where the walk stands, moves to the end.
    EXPECT_EQ(ReturningWalk(handler,
                            [&] {
                              const int at = handler.RecordNumber();
                              if (at == 4 && handler.TextByName("NAME") == "K1003")
                                rename(2, "K1004A");
                              if (at != 6) return;
                              rename(6, "Z");
                              handler.GoToRecord(6);
                            }),
              std::vector<int>({1, 2, 3, 4, 5, 2, 6}));
  }
  ASSERT_TRUE(WriteDbfFixture(folder / "T.DBF", NtxRows(rows)));
  std::string bytes = sound;
  const int32_t root = GetInt32LE(bytes.data() + 4);
  auto item = [&](int index) { return root + GetUInt16LE(bytes.data() + root + 2 + 2 * index); };
  bytes.replace(size_t(item(6) + 4), 14, bytes, size_t(item(2) + 4), 14);
  // A walk that writes every record it meets finds the record again in the write.
  for (bool writes : {false, true}) {
    SCOPED_TRACE(writes ? "writing" : "reading");
    SaveBytes(folder / "T.NTX", bytes);
    GSO_dBHandler handler(folder / "T.DBF", true, true, "");
    ASSERT_EQ(handler.OpenIndexFile("T.NTX"), 0);
    handler.SelectTag("T", false);
    EXPECT_EQ(MessageOf<ETirvaneError>([&] {
                ReturningWalk(handler, [&] {
                  if (!writes) return;
                  handler.PutTextByName("AMOUNT", "1");
                  handler.PutRecord(handler.RecordNumber());
                });
              }),
              "Index file T.NTX is corrupted");
  }
}

TEST(DBaseNtx, DamagedFilesAreReported) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 200; ++i) rows.push_back({"K" + std::to_string(1000 + i), "0", ""});
  struct TDamage {
    const char* What;
    std::function<void(std::string&)> Apply;
  };
  auto put16 = [](size_t at, int value) {
    return [at, value](std::string& b) { PutUInt16LE(b.data() + at, uint16_t(value)); };
  };
  auto put32 = [](size_t at, int32_t value) {
    return [at, value](std::string& b) { PutInt32LE(b.data() + at, value); };
  };
  const std::vector<TDamage> damages = {
      {"signature 9", put16(0, 9)},
      {"key length 0", put16(14, 0)},
      {"key length 241", put16(14, 241)},
      {"item size not the key length's", put16(12, 20)},
      {"maximum not the key length's", put16(18, 60)},
      {"half page not the maximum's", put16(20, 3)},
      {"root 0", put32(4, 0)},
      {"root off the page grid", put32(4, kNtxPage + 12)},
      {"root outside the file", put32(4, 64 * kNtxPage)},
      {"no key expression", [](std::string& b) { b[22] = 0; }},
      {"header only", [](std::string& b) { b.resize(kNtxPage); }},
      {"count above the maximum", put16(kNtxPage, 51)},
      {"item offset outside the page", put16(kNtxPage + 2, 1020)},
  };
  for (const TDamage& damage : damages) {
    SCOPED_TRACE(damage.What);
    TDBaseTestFolder folder;
    BuildNtx(folder, NtxRows(rows), "NAME");
    std::string bytes = ReadFileBytes(folder / "T.NTX");
    damage.Apply(bytes);
    SaveBytes(folder / "T.NTX", bytes);
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    const std::string message = MessageOf<ETirvaneError>([&] {
      handler.OpenIndexFile("T.NTX");
      GSobjIndexTag& tag = *handler.IndexFile(1)->TagAt(0);
      Walk(tag, true);
      Walk(tag, false);
    });
    EXPECT_EQ(message, "Index file T.NTX is corrupted");
  }
  // A root moved past the end of the second of two files by another writer: the append raises
  // and leaves the table and both files as they were.
  TDBaseTestFolder folder;
  BuildNtx(folder, NtxRows(rows), "NAME", "A.NTX");
  BuildNtx(folder, NtxRows(rows), "NAME", "B.NTX");
  const std::string table = ReadFileBytes(folder / "T.DBF"),
                    first = ReadFileBytes(folder / "A.NTX");
  std::string second = ReadFileBytes(folder / "B.NTX");
  {
    GSO_dBHandler handler(folder / "T.DBF", true, true, "");
    ASSERT_EQ(handler.OpenIndexFile("A.NTX"), 0);
    ASSERT_EQ(handler.OpenIndexFile("B.NTX"), 0);
    PutInt32LE(second.data() + 4, 64 * kNtxPage);
    SaveBytes(folder / "B.NTX", second);
    EXPECT_EQ(MessageOf<ETirvaneError>([&] {
                handler.BlankRecord();
                handler.PutTextByName("NAME", "K0999");
                handler.AppendRecord();
              }),
              "Index file B.NTX is corrupted");
  }
  EXPECT_EQ(ReadFileBytes(folder / "T.DBF"), table);
  EXPECT_EQ(ReadFileBytes(folder / "A.NTX"), first);
  EXPECT_EQ(ReadFileBytes(folder / "B.NTX"), second);
}

}  // namespace
