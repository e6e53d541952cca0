// The index framework on the test format of four keys per page: a long random run of appends,
// rewrites and deletes against a multimap model, the framework's edge cases, locks, and pages
// that cannot be right.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "DBaseTestFiles.h"
#include "IndexModel.h"
#include "TestIndexFormat.h"
#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_glbl.h"
#include "platform/rtl/Streams.h"
#include "support/DbfWriter.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

namespace {

TDbfFixture Items(const std::vector<std::pair<std::string, int>>& rows) {
  TDbfFixture f;
  f.Fields = {{"NAME", 'C', 6}, {"AMOUNT", 'N', 5}};
  for (const auto& [name, amount] : rows) f.Rows.push_back({name, std::to_string(amount)});
  return f;
}

TgsVariant Key(const std::string& text) {
  TgsVariant key;
  key.SetString(text);
  return key;
}

std::string RandomName(std::mt19937& random) {
  static const char letters[] = "ABCD";
  std::string name(1 + random() % 3, 'A');
  for (char& c : name) c = letters[random() % 4];
  return name;
}

TEST(DBaseIndex, RandomWritesAgainstModel) {
  TTestIndexFormat format;
  TDBaseTestFolder folder;
  const std::string table = folder / "MODEL.DBF";
  ASSERT_TRUE(WriteDbfFixture(table, Items({})));
  const std::string forText = "AMOUNT > 100 .AND. .NOT. DELETED()";
  struct TVariant {
    const char* File;
    bool Unique, Descending, ByRecord;
    std::string For;
  };
  const std::vector<TVariant> variants = {
      {"ASC.TIX", false, false, false, forText},  {"UNI.TIX", true, false, false, ""},
      {"DESC.TIX", false, true, false, forText},  {"DUNI.TIX", true, true, false, ""},
      {"BYREC.TIX", false, false, true, forText}, {"MIRROR.TIX", false, true, true, forText},
  };
  std::vector<std::unique_ptr<TModel>> models;
  for (const TVariant& v : variants) {
    ASSERT_TRUE(
        CreateTestIndex(folder / v.File, {"NAME", v.For, 6, v.Unique, v.Descending, v.ByRecord}));
    models.push_back(std::make_unique<TModel>(v.Unique, v.Descending, v.ByRecord, !v.For.empty()));
  }
  GSO_dBHandler handler(table, false, true, "");
  for (const TVariant& v : variants) ASSERT_EQ(handler.OpenIndexFile(folder / v.File), 0);
  std::vector<GSobjIndexTag*> tags;
  for (int slot = 1; slot <= int(variants.size()); ++slot)
    tags.push_back(handler.IndexFile(slot)->TagAt(0));

  constexpr int kSteps = 10000;
  std::mt19937 random(20261212);
  std::vector<TRecordState> records;
  auto check = [&](int step, bool full) {
    for (size_t t = 0; t < tags.size(); ++t) {
      SCOPED_TRACE(std::string(variants[t].File) + " step " + std::to_string(step));
      GSobjIndexTag& tag = *tags[t];
      const std::vector<int> order = models[t]->Order();
      tag.Reset(2);
      const int first = tag.Move(gsFirstRecord);
      const int last = tag.Move(gsLastRecord);
      ASSERT_EQ(first, order.empty() ? 0 : order.front());
      ASSERT_EQ(last, order.empty() ? 0 : order.back());
      if (!full) continue;
      ASSERT_EQ(Walk(tag, true), order);
      std::vector<int> backward = Walk(tag, false);
      std::reverse(backward.begin(), backward.end());
      ASSERT_EQ(backward, order);
      // A partial range of one first letter holds exactly the model's keys with that letter.
      if (!(models[t]->ByRecord && models[t]->Descending)) {
        const std::string letter(1, "ABCD"[step / 500 % 4]);
        const TgsVariant bound = Key(letter);
        std::vector<int> inRange;
        for (const auto& [k, r] : models[t]->Keys)
          if (k[0] == letter[0]) inRange.push_back(r);
        ASSERT_TRUE(tag.SetRange(&bound, true, &bound, true, true));
        ASSERT_EQ(Walk(tag, true), inRange);
        ASSERT_TRUE(tag.SetRange(nullptr, true, nullptr, true, false));
      }
      const TTestIndexContent content = CheckTestIndex(tag);
      ASSERT_EQ(content.Problems, std::vector<std::string>());
      ASSERT_EQ(content.HeaderRoot, 1);
      // Enough keys for trees of many levels, so that splits reach the root again and again.
      if (step == kSteps) {
        ASSERT_GE(content.Depth, variants[t].Unique ? 3 : 6);
      }
    }
  };
  auto seeks = [&](const std::string& key) {
    for (size_t t = 0; t < tags.size(); ++t) {
      if (models[t]->ByRecord && models[t]->Descending) continue;
      SCOPED_TRACE(std::string(variants[t].File) + " seek " + key);
      const auto& keys = models[t]->Keys;
      handler.SetExact(true);
      auto exact = keys.find(key);
      auto range = keys.equal_range(key);
      ASSERT_EQ(tags[t]->Seek(Key(key)), exact == keys.end() ? 0 : range.first->second);
      // Near: the next key in order stands on the path when the key is missing.
      if (exact == keys.end()) {
        auto next = keys.upper_bound(key);
        ASSERT_EQ(tags[t]->Move(gsCurrentRecord), next == keys.end() ? 0 : next->second);
      }
      // A prefix matches with exact off.
      handler.SetExact(false);
      int expected = 0;
      for (const auto& [k, r] : keys)
        if (k.compare(0, 1, key, 0, 1) == 0) {
          expected = r;
          break;
        }
      ASSERT_EQ(tags[t]->Seek(Key(key.substr(0, 1))), expected);
    }
  };

  for (int step = 1; step <= kSteps; ++step) {
    const int action = records.size() < 50 ? 0 : int(random() % 10);
    const TEdit edit = ApplyEdit(handler, records, action, random, RandomName, 200);
    for (auto& model : models) {
      const bool passes = !model->HasFor || (edit.After.Amount > 100 && !edit.After.Deleted);
      model->Update(edit.Before.Name, edit.After.Name, edit.Record, edit.Append, passes);
    }
    check(step, step % 500 == 0);
    if (HasFailure()) return;
    if (step % 10 == 0) seeks(RandomName(random));
    if (HasFailure()) return;
  }
}

// A table of the given rows with one test index per definition, opened and filled by rewriting
// every record once (the test format has no builder).
struct TIndexedTable {
  TTestIndexFormat Format;
  TDBaseTestFolder Folder;
  std::unique_ptr<GSO_dBHandler> Table;

  TIndexedTable(const std::vector<std::pair<std::string, int>>& rows,
                const std::vector<TTestIndexDefinition>& definitions, bool shared = false) {
    const std::string name = Folder / "T.DBF";
    if (!WriteDbfFixture(name, Items(rows))) return;
    Table = std::make_unique<GSO_dBHandler>(name, shared, true, "");
    for (size_t i = 0; i < definitions.size(); ++i) {
      const std::string index = Folder / ("I" + std::to_string(i) + ".TIX");
      if (!CreateTestIndex(index, definitions[i])) return;
      Table->OpenIndexFile(index);
    }
    for (int r = 1; r <= Table->RecordCount(); ++r) {
      Table->GSO_dBaseFld::GoToRecord(r);
      Table->SetRecordChanged();
      Table->PutRecord(r);
    }
  }
  GSobjIndexTag& Tag(int slot = 1) { return *Table->IndexFile(slot)->TagAt(0); }
  std::vector<std::string> Keys(int slot = 1) {
    std::vector<std::string> keys;
    for (const auto& [key, record] : CheckTestIndex(Tag(slot)).Leaves)
      keys.push_back(key + "#" + std::to_string(record));
    return keys;
  }
};

GSobjIndexKeyData KeyOf(const std::string& text, int record) {
  GSobjIndexKeyData key;
  key.SetString(text);
  key.Link = key.RecordNo = record;
  return key;
}

TEST(DBaseIndex, InsertionOrderAndUniqueRefusal) {
  TIndexedTable t({{"K", 1}},
                  {{"NAME", "", 6, true}, {"NAME", "", 6, false, false, true}, {"NAME", "", 6}});
  // A unique tag refuses a second equal key and leaves the tree as it was.
  EXPECT_FALSE(t.Tag(1).AddKey(KeyOf("K", 9)));
  EXPECT_EQ(t.Keys(1), std::vector<std::string>({"K#1"}));
  // Ordered by record number: 7 and 3 stored as 3, 7. Otherwise after the equal keys present.
  for (int slot : {2, 3}) {
    EXPECT_TRUE(t.Tag(slot).AddKey(KeyOf("K", 7)));
    EXPECT_TRUE(t.Tag(slot).AddKey(KeyOf("K", 3)));
  }
  EXPECT_EQ(t.Keys(2), std::vector<std::string>({"K#1", "K#3", "K#7"}));
  EXPECT_EQ(t.Keys(3), std::vector<std::string>({"K#1", "K#7", "K#3"}));
}

TEST(DBaseIndex, RangesAndSeeks) {
  TIndexedTable t({{"AZ", 1}, {"B", 2}, {"BA", 3}, {"BZ", 4}, {"C", 5}, {"ABC", 6}},
                  {{"NAME", "", 6}});
  GSobjIndexTag& tag = t.Tag();
  tag.Reset(0);
  TgsVariant b = Key("B"), z = Key("Z");

  // A lower bound above every key: both ends at once and no record.
  ASSERT_TRUE(tag.SetRange(&z, true, nullptr, true, false));
  EXPECT_EQ(tag.Move(gsFirstRecord), 0);
  EXPECT_TRUE(tag.IsBOF());
  EXPECT_TRUE(tag.IsEOF());

  // "B" to "B" as partial holds BA and BZ but not C; as not partial only B itself.
  ASSERT_TRUE(tag.SetRange(&b, true, &b, true, true));
  EXPECT_EQ(Walk(tag, true), std::vector<int>({2, 3, 4}));
  EXPECT_FALSE(tag.SetRange(&b, true, &b, true, true));
  ASSERT_TRUE(tag.SetRange(&b, true, &b, true, false));
  EXPECT_EQ(Walk(tag, true), std::vector<int>({2}));
  EXPECT_EQ(Walk(tag, false), std::vector<int>({2}));
  ASSERT_TRUE(tag.SetRange(nullptr, true, nullptr, true, false));

  // "AB" finds ABC with exact off; with exact on it fails and stands on ABC.
  t.Table->SetExact(false);
  EXPECT_EQ(tag.Seek(Key("AB")), 6);
  t.Table->SetExact(true);
  EXPECT_EQ(tag.Seek(Key("AB")), 0);
  EXPECT_FALSE(tag.IsEOF());
  EXPECT_EQ(tag.Move(gsCurrentRecord), 6);
  // Another tag's seek leaves the path and current key where they were.
  EXPECT_EQ(tag.SeekInTag(Key("C")), 5);
  EXPECT_EQ(tag.CurrentRecord(), 6);
  EXPECT_EQ(tag.Move(gsNextRecord), 1);
}

TEST(DBaseIndex, KeyUpkeepOnRewrites) {
  TIndexedTable t({{"A", 150}, {"B", 150}},
                  {{"NAME", "", 6}, {"NAME", "AMOUNT > 100", 6}, {"NAME+NAME", "", 8}});
  GSO_dBHandler& table = *t.Table;
  auto rewrite = [&](int record, const std::string& name, int amount) {
    table.GSO_dBaseFld::GoToRecord(record);
    table.PutTextByName("NAME", name);
    table.PutNumberByName("AMOUNT", amount);
    table.PutRecord(record);
  };
  // The key unchanged: the plain tag is left alone.
  rewrite(1, "A", 120);
  EXPECT_FALSE(t.Tag(1).KeyChanged());
  // Failing the FOR condition removes the key, passing again adds it.
  rewrite(1, "A", 50);
  EXPECT_TRUE(t.Tag(2).KeyChanged());
  EXPECT_EQ(t.Keys(2), std::vector<std::string>({"B#2"}));
  rewrite(1, "A", 150);
  EXPECT_EQ(t.Keys(2), std::vector<std::string>({"A#1", "B#2"}));
  // Keys longer than the tag's are cut, so each record keeps exactly one key through changes.
  EXPECT_EQ(t.Keys(3), std::vector<std::string>({"A     A#1", "B     B#2"}));
  rewrite(2, "CC", 150);
  EXPECT_EQ(t.Keys(3), std::vector<std::string>({"A     A#1", "CC    CC#2"}));
}

TEST(DBaseIndex, IndexLockOfClipLockIsOneByteAtOneBillion) {
  TIndexedTable t({{"A", 1}}, {{"NAME", "", 6}}, true);
  t.Table->SetLockProtocol(TgsLokProtocol::ClipLock);
  GSobjIndexFile& file = *t.Table->IndexFile(1);
  file.LockIndex();
  TOtherDescriptor other(t.Folder / "I0.TIX");
  EXPECT_EQ(other.HeldLock(), "1000000000+1");
  file.Unlock();
  EXPECT_EQ(other.HeldLock(), "none");
}

// Pages held for a build reach the file as written one by one: a page below the window goes
// straight out, one above it moves the window on, a write of another size and a read first
// write what is held, pages never written in the window keep the file's bytes, and dropped
// pages never arrive.
TEST(DBaseIndex, HeldPagesReachTheFileAsWritten) {
  TIndexedTable t({{"A", 1}}, {{"NAME", "", 6}});
  GSobjIndexFile& file = *t.Table->IndexFile(1);
  constexpr size_t kPage = 512, kWindow = 2048;
  const auto at = [](size_t page) { return int64_t((16 + page) * kPage); };
  const auto page = [](char c) { return std::string(kPage, c); };
  for (size_t i = 0; i < kWindow + 8; ++i) file.WritePage(at(i), page('z').data(), kPage);
  file.HoldWrites(true);
  file.WritePage(at(2), page('a').data(), kPage);
  file.WritePage(at(4), page('b').data(), kPage);
  file.WritePage(at(1), page('c').data(), kPage);
  file.WritePage(at(2 + kWindow), page('d').data(), kPage);
  file.WritePage(at(2 + kWindow) + 50, std::string(100, 'e').data(), 100);
  file.WritePage(at(3 + kWindow), page('f').data(), kPage);
  std::string read(kPage, '\0');
  ASSERT_TRUE(file.ReadPage(at(3 + kWindow), read.data(), kPage));
  EXPECT_EQ(read, page('f'));
  file.WritePage(at(4 + kWindow), page('g').data(), kPage);
  file.DropHeldWrites();
  file.HoldWrites(true);
  file.WritePage(at(6), page('h').data(), kPage);
  file.HoldWrites(false);
  const std::string bytes = ReadFileBytes(t.Folder / "I0.TIX");
  ASSERT_GE(bytes.size(), size_t(at(kWindow + 8)));
  const struct {
    size_t Page;
    std::string Bytes;
  } expected[] = {{0, page('z')},
                  {1, page('c')},
                  {2, page('a')},
                  {3, page('z')},
                  {4, page('b')},
                  {5, page('z')},
                  {6, page('h')},
                  {2 + kWindow, page('d').replace(50, 100, 100, 'e')},
                  {3 + kWindow, page('f')},
                  {4 + kWindow, page('z')}};
  for (const auto& e : expected)
    EXPECT_EQ(bytes.substr(size_t(at(e.Page)), kPage), e.Bytes) << "page " << e.Page;
}

// A walk through the table whose path is freed before every step, as writes free it, finds the
// table's record again each time and goes on from there: it meets the records a walk keeping its
// path meets, forwards, backwards and back and forth, in every order of the framework, among
// equal keys, inside a range, through a filter and past deleted records.
TEST(DBaseIndex, WalksFindingTheirRecordAgainEveryStep) {
  std::vector<std::pair<std::string, int>> rows;
  for (int i = 0; i < 40; ++i) rows.push_back({std::string(1, "ABCD"[i * 7 % 4]) + "XY"[i % 2], i});
  const std::vector<TTestIndexDefinition> orders = {{"NAME", "", 6},
                                                    {"NAME", "", 6, false, true},
                                                    {"NAME", "", 6, false, false, true},
                                                    {"NAME", "", 6, false, true, true}};
  const std::vector<int> moves = {gsNextRecord, gsNextRecord,  gsPriorRecord, gsNextRecord,
                                  gsNextRecord, gsPriorRecord, gsPriorRecord, gsNextRecord};
  for (size_t order = 0; order < orders.size(); ++order) {
    SCOPED_TRACE("order " + std::to_string(order));
    TIndexedTable t(rows, {orders[order]});
    GSO_dBHandler& table = *t.Table;
    for (int record : {6, 14, 23}) {
      table.GSO_dBaseFld::GoToRecord(record);
      table.DeleteRecord();
    }
    table.SetUseDeleted(false);
    table.SetFilter("AMOUNT <> 30", false, false);
    table.SelectTag(t.Tag().TagName(), false);
    // Keys stored descending have their bounds the other way round.
    const bool storedDescending = orders[order].Descending && !orders[order].OrdersByRecord;
    table.SetRange(storedDescending ? "C" : "B", storedDescending ? "B" : "C", true, true, true);
    // From one end, each move of the list in turn (mirrored backwards) until the walk ends.
    auto walk = [&](bool forward, bool release) {
      std::vector<int> visited;
      table.GoToRecord(forward ? gsFirstRecord : gsLastRecord);
      for (size_t step = 0; !table.IsBOF() && !table.IsEOF() && step < 200; ++step) {
        visited.push_back(table.RecordNumber());
        if (release) t.Tag().ReleaseNodes();
        const int move = moves[step % moves.size()];
        table.GoToRecord(forward ? move : move == gsNextRecord ? gsPriorRecord : gsNextRecord);
      }
      return visited;
    };
    for (bool forward : {true, false}) {
      SCOPED_TRACE(forward ? "forwards" : "backwards");
      const std::vector<int> kept = walk(forward, false);
      EXPECT_GE(kept.size(), 20u);
      EXPECT_EQ(walk(forward, true), kept);
    }
  }
}

TEST(DBaseIndex, DamagedPagesAreReported) {
  std::vector<std::pair<std::string, int>> rows;
  for (int i = 0; i < 40; ++i)
    rows.push_back({std::string(1, char('A' + i % 26)) + char('A' + i / 26), i});
  struct TDamage {
    const char* What;
    std::function<void(std::string&)> Apply;
  };
  const std::vector<TDamage> damages = {
      {"short page", [](std::string& b) { b.resize(b.size() - 100); }},
      {"count beyond the page", [](std::string& b) { b[gsTestIndexPageSize + 1] = char(200); }},
      {"child outside the file", [](std::string& b) { b[gsTestIndexPageSize + 4] = char(0x7F); }},
      {"looping child",
       [](std::string& b) {
         b[gsTestIndexPageSize + 4] = 1;
         b[gsTestIndexPageSize + 5] = b[gsTestIndexPageSize + 6] = b[gsTestIndexPageSize + 7] = 0;
       }},
      {"header", [](std::string& b) { b[0] = 'X'; }},
  };
  for (const TDamage& damage : damages) {
    SCOPED_TRACE(damage.What);
    std::string indexName;
    std::string tableName;
    {
      TIndexedTable t(rows, {{"NAME", "", 6}});
      indexName = t.Folder / "I0.TIX";
      tableName = t.Folder / "T.DBF";
      ASSERT_EQ(CheckTestIndex(t.Tag()).Depth, 3);
      t.Table->CloseIndexFiles();
      std::string bytes = ReadFileBytes(indexName);
      ASSERT_EQ(bytes[gsTestIndexPageSize], char(gsNodeInterior));
      damage.Apply(bytes);
      SaveBytes(indexName, bytes);
      const std::string message = MessageOf<ETirvaneError>([&] {
        t.Table->OpenIndexFile(indexName);
        GSobjIndexTag& tag = t.Tag();
        tag.Reset(0);
        Walk(tag, true);
        Walk(tag, false);
      });
      EXPECT_EQ(message, "Index file I0.TIX is corrupted");
    }
  }
}

// A seek halves only pages it found in order. In a leaf stored as C, A, B, D the entry by entry
// search for B stops at C and finds nothing; halving would land on B. The file is opened alone,
// so that the second seek takes the page kept by the first.
TEST(DBaseIndex, SeeksHalveOnlyPagesInOrder) {
  std::vector<std::pair<std::string, int>> rows;
  for (int i = 0; i < 40; ++i)
    rows.push_back({std::string(1, char('A' + i % 26)) + char('A' + i / 26), i});
  TIndexedTable t(rows, {{"NAME", "", 6}});
  const std::string indexName = t.Folder / "I0.TIX";
  t.Table->CloseIndexFiles();
  std::string bytes = ReadFileBytes(indexName);
  const size_t entrySize = 9 + 6;
  size_t leaf = 0;
  for (size_t at = gsTestIndexPageSize; at < bytes.size() && !leaf; at += gsTestIndexPageSize)
    if (bytes[at] == char(gsNodeLeaf) && bytes[at + 1] == 4) leaf = at;
  ASSERT_NE(leaf, 0u);
  auto entry = [&](int i) { return bytes.substr(leaf + 4 + size_t(i) * entrySize, entrySize); };
  auto keyOf = [&](const std::string& e) { return e.substr(9, size_t(uint8_t(e[8]))); };
  const std::string a = entry(0), b = entry(1), c = entry(2), d = entry(3);
  bytes.replace(leaf + 4, 4 * entrySize, c + a + b + d);
  SaveBytes(indexName, bytes);
  t.Table->OpenIndexFile(indexName);
  GSobjIndexTag& tag = t.Tag();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(tag.Seek(Key(keyOf(b))), 0);
    EXPECT_EQ(tag.Seek(Key(keyOf(d))), GetInt32LE(reinterpret_cast<const uint8_t*>(d.data())));
  }
}

}  // namespace
