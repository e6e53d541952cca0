// NDX files: the bytes of small indexes over character, numeric and date keys (derived here from
// the file layout, since no outside reader of the format is packaged), a 10,000-record build
// against the index model, random edits through the handler with the tree checked after a
// reopen, rebuilding, and headers and pages that cannot be right.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DBaseTestFiles.h"
#include "IndexModel.h"
#include "TestIndexFormat.h"
#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_ndx.h"
#include "platform/rtl/Streams.h"
#include "support/DbfWriter.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

namespace {

constexpr int kPage = gsNdxPageSize;

// The header page as the layout gives it.
std::string Header(int32_t root, int32_t next, int keyLength, int maxKeys, bool numeric,
                   int entrySize, bool unique, const std::string& expression) {
  std::string page(kPage, '\0');
  PutInt32LE(page.data(), root);
  PutInt32LE(page.data() + 4, next);
  PutUInt16LE(page.data() + 12, uint16_t(keyLength));
  PutUInt16LE(page.data() + 14, uint16_t(maxKeys));
  PutUInt16LE(page.data() + 16, numeric ? 1 : 0);
  PutUInt16LE(page.data() + 18, uint16_t(entrySize));
  page[23] = unique ? 1 : 0;
  expression.copy(page.data() + 24, expression.size());
  return page;
}

struct TEntry {
  int32_t Child, Record;
  std::string Key;  // the key's bytes as stored
};

std::string Page(int32_t count, int entrySize, const std::vector<TEntry>& entries) {
  std::string page(kPage, '\0');
  PutInt32LE(page.data(), count);
  for (size_t i = 0; i < entries.size(); ++i) {
    char* at = page.data() + 4 + i * size_t(entrySize);
    PutInt32LE(at, entries[i].Child);
    PutInt32LE(at + 4, entries[i].Record);
    entries[i].Key.copy(at + 8, entries[i].Key.size());
  }
  return page;
}

std::string Double(double value) {
  std::string bytes(8, '\0');
  PutDoubleLE(bytes.data(), value);
  return bytes;
}

std::string Padded(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// A table of the given fields and rows with an NDX made on key beside it, closed again.
std::string BuildIndexed(const TDBaseTestFolder& folder, const TDbfFixture& fixture,
                         const std::string& key, bool unique = false) {
  const std::string table = folder / "T.DBF";
  if (!WriteDbfFixture(table, fixture)) return {};
  GSO_dBHandler handler(table, false, true, "");
  GSobjNDXFile file(&handler, folder / "T.NDX", true);
  file.AddTag("T", key, "", true, unique);
  file.Close();
  return folder / "T.NDX";
}

TDbfFixture Names(const std::vector<std::string>& names) {
  TDbfFixture f;
  f.Fields = {{"NAME", 'C', 10}, {"AMOUNT", 'N', 6, 1}, {"DUE", 'D', 8}};
  for (const std::string& name : names) f.Rows.push_back({name, "0", ""});
  return f;
}

TEST(DBaseNdx, GoldenBytesOfSmallIndexes) {
  struct TCase {
    const char* What;
    TDbfFixture Table;
    std::string Key;
    std::string Expected;
  };
  auto rows = [](std::vector<std::vector<std::string>> values) {
    TDbfFixture f = Names({});
    f.Rows = std::move(values);
    return f;
  };
  const std::string c = "NAME";
  const std::vector<TCase> cases = {
      {"character keys, the blank one first, padded to 10 in entries of 20, 25 a page",
       rows({{"BETA", "1", ""}, {"ALPHA", "2", ""}, {"", "3", ""}}), c,
       Header(1, 2, 10, 25, false, 20, false, c) +
           Page(3, 20,
                {{0, 3, Padded("", 10)}, {0, 2, Padded("ALPHA", 10)}, {0, 1, Padded("BETA", 10)}})},
      {"numeric keys: length 8 in the header, entries of 20, 25 a page",
       rows({{"A", "2.5", ""}, {"B", "-1", ""}, {"C", "10", ""}}), "AMOUNT",
       Header(1, 2, 8, 25, true, 20, false, "AMOUNT") +
           Page(3, 20, {{0, 2, Double(-1)}, {0, 1, Double(2.5)}, {0, 3, Double(10)}})},
      {"date keys: Julian days, the empty date last, entries of 16, 31 a page",
       rows({{"A", "0", "20240229"}, {"B", "0", ""}, {"C", "0", "19991231"}}), "DUE",
       Header(1, 2, 8, 31, true, 16, false, "DUE") +
           Page(3, 16,
                {{0, 3, Double(2451544)}, {0, 1, Double(2460370)}, {0, 2, Double(1.0E+100)}})},
      {"an empty table: an empty root at page 1", rows({}), c,
       Header(1, 2, 10, 25, false, 20, false, c) + std::string(kPage, '\0')},
      {"unique keeps the first record of a key", rows({{"X", "", ""}, {"X", "", ""}}), c,
       Header(1, 2, 10, 25, false, 20, true, c) + Page(1, 20, {{0, 1, Padded("X", 10)}})},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.What);
    TDBaseTestFolder folder;
    const std::string index =
        BuildIndexed(folder, t.Table, t.Key, std::string(t.What).starts_with("unique"));
    EXPECT_EQ(ReadFileBytes(index), t.Expected);
  }
}

// 76 keys fill three leaves of 25 and start a fourth; the root above them holds three keys and
// the rightmost child, which reading turns into four entries, the last above every key.
TEST(DBaseNdx, InteriorPageKeepsItsRightmostChildAsASentinel) {
  std::vector<std::string> names;
  for (int i = 0; i < 76; ++i) names.push_back("K" + std::to_string(100 + i));
  TDBaseTestFolder folder;
  const std::string index = BuildIndexed(folder, Names(names), "NAME");
  const std::string bytes = ReadFileBytes(index);
  ASSERT_EQ(bytes.size(), size_t(6 * kPage));
  EXPECT_EQ(bytes.substr(0, kPage), Header(5, 6, 10, 25, false, 20, false, "NAME"));
  EXPECT_EQ(bytes.substr(5 * kPage), Page(3, 20,
                                          {{1, 0, Padded("K124", 10)},
                                           {2, 0, Padded("K149", 10)},
                                           {3, 0, Padded("K174", 10)},
                                           {4, 0, Padded("K175", 10)}}));
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  ASSERT_EQ(handler.OpenIndexFile("T"), 0);
  GSobjIndexTag& tag = *handler.IndexFile(1)->TagAt(0);
  GSobjIndexKey root(&tag, 5, nullptr);
  tag.ReadNode(5, root);
  ASSERT_EQ(root.Count(), 4);
  EXPECT_FALSE(root.IsLeaf());
  EXPECT_EQ(root.Key(2)->AsString(), "K174");
  EXPECT_EQ(root.Key(3)->AsString(), "\xFF");
  EXPECT_EQ(root.Key(3)->Link, 4);
  EXPECT_EQ(tag.TagName(), "T");
}

std::string RandomNdxName(std::mt19937& random) {
  std::string name(1 + random() % 4, 'A');
  for (char& c : name) c = "ABCDE"[random() % 5];
  return name;
}

// The amount as a text whose byte order is number order (amounts are 0 to 9999).
std::string AmountKey(int amount) {
  std::string text = std::to_string(amount);
  return std::string(5 - text.size(), '0') + text;
}

int32_t HeaderRoot(const std::string& index) {
  const std::string bytes = ReadFileBytes(index);
  return bytes.size() >= 4 ? GetInt32LE(bytes.data()) : -1;
}

// Every walk and seek of an NDX equals the model: over 10,000 records built at once (deleted
// records, the table's filter and hidden deleted records notwithstanding), then after 1,000
// random edits through the handler and a reopen.
TEST(DBaseNdx, BuildAndEditsMatchTheModel) {
  std::mt19937 random(4134);
  TDBaseTestFolder folder;
  std::vector<TRecordState> rows;
  TDbfFixture fixture = Names({});
  fixture.Fields = {{"NAME", 'C', 6}, {"AMOUNT", 'N', 5}};
  for (int i = 0; i < 10000; ++i) {
    rows.push_back({RandomNdxName(random), int(random() % 10000), i % 7 == 3});
    fixture.Rows.push_back({rows.back().Name, std::to_string(rows.back().Amount)});
    fixture.Deleted.push_back(rows.back().Deleted);
  }
  const std::string table = folder / "T.DBF";
  ASSERT_TRUE(WriteDbfFixture(table, fixture));
  TModel names(false, false, false, false), amounts(false, false, false, false);
  for (size_t i = 0; i < rows.size(); ++i) {
    names.Add(rows[i].Name, int(i) + 1);
    amounts.Add(AmountKey(rows[i].Amount), int(i) + 1);
  }
  {
    GSO_dBHandler handler(table, false, true, "");
    handler.SetUseDeleted(false);
    handler.SetFilter("AMOUNT > 5000", false, false);
    handler.SetFilterActive(true);
    GSobjNDXFile byName(&handler, folder / "NAME.NDX", true);
    ASSERT_TRUE(byName.AddTag("NAME", "NAME", "", true, false));
    GSobjNDXFile byAmount(&handler, folder / "AMOUNT.NDX", true);
    ASSERT_TRUE(byAmount.AddTag("AMOUNT", "AMOUNT", "", true, false));
  }
  GSO_dBHandler handler(table, false, true, "");
  ASSERT_EQ(handler.OpenIndexFile("NAME"), 0);
  ASSERT_EQ(handler.OpenIndexFile("amount.ndx"), 0);
  GSobjIndexTag* tags[] = {handler.IndexFile(1)->TagAt(0), handler.IndexFile(2)->TagAt(0)};
  TModel* models[] = {&names, &amounts};

  auto check = [&](const char* when) {
    for (int t = 0; t < 2; ++t) {
      SCOPED_TRACE(std::string(when) + (t == 0 ? " NAME" : " AMOUNT"));
      GSobjIndexTag& tag = *tags[t];
      const std::vector<int> order = models[t]->Order();
      ASSERT_EQ(Walk(tag, true), order);
      std::vector<int> backward = Walk(tag, false);
      std::reverse(backward.begin(), backward.end());
      ASSERT_EQ(backward, order);
      const TTestIndexContent content =
          CheckIndexTree(tag, HeaderRoot(folder / (t == 0 ? "NAME.NDX" : "AMOUNT.NDX")), true);
      ASSERT_EQ(content.Problems, std::vector<std::string>());
    }
    // Seeks: the first record of a key, the next key's record when it is missing, and a prefix
    // match with exact off.
    for (int i = 0; i < 200; ++i) {
      const std::string name = RandomNdxName(random);
      const auto& keys = names.Keys;
      handler.SetExact(true);
      TgsVariant key;
      key.SetString(name);
      const auto [from, to] = keys.equal_range(name);
      ASSERT_EQ(tags[0]->Seek(key), from == to ? 0 : from->second) << name;
      if (from == to) {
        ASSERT_EQ(tags[0]->Move(gsCurrentRecord), from == keys.end() ? 0 : from->second);
      }
      handler.SetExact(false);
      key.SetString(name.substr(0, 1));
      ASSERT_EQ(tags[0]->Seek(key), keys.lower_bound(name.substr(0, 1))->second);
      const int amount = int(random() % 10000);
      key.SetString(std::to_string(amount));
      const auto [first, end] = amounts.Keys.equal_range(AmountKey(amount));
      ASSERT_EQ(tags[1]->Seek(key), first == end ? 0 : first->second) << amount;
    }
  };
  check("built");
  if (HasFailure()) return;

  for (int step = 0; step < 1000; ++step) {
    const TEdit edit = ApplyEdit(handler, rows, int(random() % 10), random, RandomNdxName, 10000);
    names.Update(edit.Before.Name, edit.After.Name, edit.Record, edit.Append, true);
    amounts.Update(AmountKey(edit.Before.Amount), AmountKey(edit.After.Amount), edit.Record,
                   edit.Append, true);
  }
  // Pages changed in place and pages added behind those the file had at its opening.
  check("edited");
  if (HasFailure()) return;
  handler.CloseIndexFiles();
  ASSERT_EQ(handler.OpenIndexFile("NAME"), 0);
  ASSERT_EQ(handler.OpenIndexFile("AMOUNT"), 0);
  tags[0] = handler.IndexFile(1)->TagAt(0);
  tags[1] = handler.IndexFile(2)->TagAt(0);
  check("edited and reopened");
}

TEST(DBaseNdx, ClearFileAndReindex) {
  TDBaseTestFolder folder;
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back(std::string(1, char('Z' - i % 26)) + "N");
  const std::string index = BuildIndexed(folder, Names(names), "NAME");
  const std::string built = ReadFileBytes(index);
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  ASSERT_EQ(handler.OpenIndexFile("T"), 0);
  auto& file = static_cast<GSobjNDXFile&>(*handler.IndexFile(1));
  GSobjIndexTag& tag = *file.TagAt(0);
  const std::vector<int> order = Walk(tag, true);
  ASSERT_EQ(order.size(), names.size());
  file.ClearFile();
  EXPECT_EQ(Walk(tag, true), std::vector<int>());
  EXPECT_EQ(file.Disk()->FileSize(), 2 * kPage);
  // The selected tag is rebuilt from the records, not from its own (now empty) order, whatever
  // the table hides.
  handler.SelectTag("T", false);
  handler.SetUseDeleted(false);
  handler.GSO_dBaseFld::GoToRecord(3);
  handler.DeleteRecord();
  file.Reindex();
  EXPECT_EQ(Walk(tag, true), order);
  tag.ReleaseNodes();
  EXPECT_EQ(ReadFileBytes(index), built);
}

TEST(DBaseNdx, DamagedFilesAreReported) {
  std::vector<std::string> names;
  for (int i = 0; i < 80; ++i) names.push_back("K" + std::to_string(100 + i));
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
  // The build gives leaves at pages 1 to 4 and the root at page 5.
  const std::vector<TDamage> damages = {
      {"key length 0", put16(12, 0)},
      {"key length 241", put16(12, 241)},
      {"entry size not the key length's", put16(18, 24)},
      {"keys per page not the entry size's", put16(14, 26)},
      {"numeric type over a character key", put16(16, 1)},
      {"root 0", put32(0, 0)},
      {"root outside the file", put32(0, 6)},
      {"no key expression", [](std::string& b) { b[24] = 0; }},
      {"expression without its end",
       [](std::string& b) { std::fill(b.begin() + 24, b.begin() + kPage, 'A'); }},
      {"header only", [](std::string& b) { b.resize(kPage); }},
      {"short file", [](std::string& b) { b.resize(100); }},
      {"short page", [](std::string& b) { b.resize(b.size() - 100); }},
      {"count beyond the page", put32(5 * kPage, 30)},
      {"negative count", put32(5 * kPage, -2)},
      {"record 0 in a leaf", put32(kPage + 4 + 20 * 3 + 4, 0)},
      {"child outside the file", put32(5 * kPage + 4, 77)},
      {"child on the header", put32(5 * kPage + 24, 0)},
      {"looping child", put32(5 * kPage + 4, 5)},
  };
  for (const TDamage& damage : damages) {
    SCOPED_TRACE(damage.What);
    TDBaseTestFolder folder;
    const std::string index = BuildIndexed(folder, Names(names), "NAME");
    std::string bytes = ReadFileBytes(index);
    ASSERT_EQ(bytes.size(), size_t(6 * kPage));
    damage.Apply(bytes);
    SaveBytes(index, bytes);
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    const std::string message = MessageOf<ETirvaneError>([&] {
      handler.OpenIndexFile("T");
      GSobjIndexTag& tag = *handler.IndexFile(1)->TagAt(0);
      Walk(tag, true);
      Walk(tag, false);
    });
    EXPECT_EQ(message, "Index file T.ndx is corrupted");
  }
}

// Another program ignoring the lock cuts the index and the table we have to ourselves: seeks
// and the records they find then answer from what was read before or raise an error, and none
// ends the process.
TEST(DBaseNdx, SeeksOutliveFilesCutBehindTheirBack) {
  std::vector<std::string> names;
  for (int i = 0; i < 4000; ++i) names.push_back("K" + std::to_string(10000 + i));
  TDBaseTestFolder folder;
  const std::string index = BuildIndexed(folder, Names(names), "NAME");
  const std::string table = folder / "T.DBF";
  ASSERT_GT(ReadFileBytes(index).size(), size_t(64 << 10));
  GSO_dBHandler handler(table, false, false, "");
  ASSERT_EQ(handler.OpenIndexFile("T"), 0);
  handler.SelectTag("T", false);
  for (size_t i = 0; i < names.size(); i += 7) ASSERT_TRUE(handler.FindKey(names[i]));
  ASSERT_EQ(::truncate(index.c_str(), 3 * kPage), 0);
  ASSERT_EQ(::truncate(table.c_str(), 200), 0);
  int found = 0, errors = 0;
  for (const std::string& name : names) {
    try {
      // A record found is read when its bytes are asked for.
      if (handler.FindKey(name) && handler.RecordBuffer()[0] == ' ') ++found;
    } catch (const ETirvaneError&) {
      ++errors;
    }
  }
  EXPECT_GT(found, 0);
  EXPECT_GT(errors, 0);
}

// A key out of order inside a range ends a walk through it: resuming from the record before it
// would otherwise return to it forever.
TEST(DBaseNdx, KeysOutOfOrderEndARangedWalk) {
  std::vector<std::string> names;
  for (int i = 0; i < 80; ++i) names.push_back("K" + std::to_string(100 + i));
  TDBaseTestFolder folder;
  const std::string index = BuildIndexed(folder, Names(names), "NAME");
  std::string bytes = ReadFileBytes(index);
  std::string("K000").copy(bytes.data() + 2 * kPage + 4 + 2 * 20 + 8, 4);
  SaveBytes(index, bytes);
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  ASSERT_EQ(handler.OpenIndexFile("T"), 0);
  handler.SelectTag("T", false);
  handler.SetRange("K126", "K14", true, true, true);
  std::vector<int> records;
  for (int i = 0; i < 100 && !handler.IsEOF(); handler.GoToRecord(gsNextRecord), ++i)
    records.push_back(handler.RecordNumber());
  EXPECT_EQ(records, std::vector<int>({27}));
  // An upside-down range holds no record, whichever way it is walked.
  handler.SetRange("K15", "K13", true, true, true);
  EXPECT_TRUE(handler.IsEOF());
  handler.GoToRecord(gsPriorRecord);
  EXPECT_TRUE(handler.IsBOF() || handler.IsEOF());
}

// Parents that share their children make a walk revisit pages: it ends as corrupted instead of
// going on for the product of the fan-outs.
TEST(DBaseNdx, SharedChildrenEndTheWalk) {
  std::vector<std::string> names;
  for (int i = 0; i < 650; ++i) names.push_back("K" + std::to_string(1000 + i));
  TDBaseTestFolder folder;
  const std::string index = BuildIndexed(folder, Names(names), "NAME");
  std::string bytes = ReadFileBytes(index);
  // Leaves 1-25, the first interior page 26, leaf 27, interior 28, the root 29.
  ASSERT_EQ(bytes.size(), size_t(30 * kPage));
  ASSERT_EQ(GetInt32LE(bytes.data()), 29);
  for (int entry = 0; entry < 2; ++entry)
    PutInt32LE(bytes.data() + 29 * kPage + 4 + entry * 20, 26);
  for (int entry = 0; entry < 25; ++entry)
    PutInt32LE(bytes.data() + 26 * kPage + 4 + entry * 20, 1);
  SaveBytes(index, bytes);
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  ASSERT_EQ(handler.OpenIndexFile("T"), 0);
  GSobjIndexTag& tag = *handler.IndexFile(1)->TagAt(0);
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { Walk(tag, true); }), "Index file T.ndx is corrupted");
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { Walk(tag, false); }), "Index file T.ndx is corrupted");
}

}  // namespace
