// MDX files: packed decimals byte by byte, the tag table in name order, empty dates, renaming,
// a read-only close, the 48-tag limit, two tags through 1,000 random edits and a reopen against
// the model and the tree checker, and damaged headers and pages.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "DBaseTestFiles.h"
#include "IndexModel.h"
#include "TestIndexFormat.h"
#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_mdx.h"
#include "platform/rtl/Streams.h"
#include "support/DbfWriter.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

namespace {

TDbfFixture MdxRows(const std::vector<std::vector<std::string>>& rows) {
  TDbfFixture f;
  f.Version = 0x8B;
  f.Fields = {{"NAME", 'C', 10}, {"AMOUNT", 'N', 8, 2}, {"DUE", 'D', 8}};
  f.Rows = rows;
  return f;
}

std::string MdxHex(const uint8_t* bytes, size_t length) {
  std::string text;
  char piece[4];
  for (size_t i = 0; i < length; ++i) {
    std::snprintf(piece, sizeof piece, "%02X ", unsigned(bytes[i]));
    text += piece;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

TEST(DBaseMdx, PackedDecimals) {
  struct TCase {
    double Value;
    const char* Bytes;
    double Back;
  };
  const std::vector<TCase> cases = {
      {0, "34 01 00 00 00 00 00 00 00 00 00 00", 0},
      {123.45, "37 19 12 34 50 00 00 00 00 00 00 00", 123.45},
      {-0.5, "34 89 50 00 00 00 00 00 00 00 00 00", -0.5},
      {1.0E20, "43 41 99 99 99 99 99 99 99 90 00 00", 999999999999999.0},
      {0.001, "32 09 10 00 00 00 00 00 00 00 00 00", 0.001},
      {1234567890123456789.0, "43 41 99 99 99 99 99 99 99 90 00 00", 999999999999999.0},
      {123456789012.345678, "40 41 12 34 56 78 90 12 34 60 00 00", 123456789012.346},
      // Whole numbers of up to fifteen digits take a way of their own.
      {1000, "38 09 10 00 00 00 00 00 00 00 00 00", 1000},
      {-123456, "3A 99 12 34 56 00 00 00 00 00 00 00", -123456},
      {999999999999999.0, "43 41 99 99 99 99 99 99 99 90 00 00", 999999999999999.0},
      {1.0E15, "43 41 99 99 99 99 99 99 99 90 00 00", 999999999999999.0},
  };
  for (const TCase& t : cases) {
    const auto packed = PackDecimal(t.Value);
    EXPECT_EQ(MdxHex(packed.data(), packed.size()), t.Bytes) << t.Value;
    EXPECT_DOUBLE_EQ(UnpackDecimal(packed.data()), t.Back) << t.Value;
  }
}

TEST(DBaseMdx, TagTableInNameOrderAndTheFileHeader) {
  TDBaseTestFolder folder;
  ASSERT_TRUE(WriteDbfFixture(folder / "ORDERS.DBF", MdxRows({{"B", "1", ""}})));
  {
    GSO_dBHandler handler(folder / "ORDERS.DBF", false, true, "");
    GSobjMDXFile file(&handler, folder / "ORDERS.MDX", true);
    ASSERT_TRUE(file.AddTag("ZIP", "NAME", "", true, false));
    ASSERT_TRUE(file.AddTag("CITY", "AMOUNT", "", true, true));
    ASSERT_TRUE(file.AddTag("NAME", "DUE", "AMOUNT > 0", false, false));
  }
  const std::string bytes = ReadFileBytes(folder / "ORDERS.MDX");
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes.substr(4, 7), std::string("ORDERS\0", 7));
  EXPECT_EQ(GetUInt16LE(bytes.data() + 20), 2);
  EXPECT_EQ(GetUInt16LE(bytes.data() + 22), 1024);
  EXPECT_EQ(uint8_t(bytes[25]), 48);
  EXPECT_EQ(GetUInt16LE(bytes.data() + 28), 3);
  EXPECT_EQ(GetInt32LE(bytes.data() + 32), int32_t(bytes.size() / 512));
  EXPECT_EQ(bytes[529], 1);
  const char* names[] = {"CITY", "NAME", "ZIP"};
  const char types[] = {'N', 'D', 'C'};
  for (int i = 0; i < 3; ++i) {
    const char* entry = bytes.data() + 544 + 32 * i;
    EXPECT_STREQ(entry + 4, names[i]);
    EXPECT_EQ(entry[17], i < 2 ? i + 2 : 0);
    EXPECT_EQ(entry[20], types[i]);
  }
  const char* city = bytes.data() + GetInt32LE(bytes.data() + 544) * 512;
  EXPECT_EQ(uint8_t(city[8]), 0x50);  // unique
  EXPECT_EQ(GetUInt16LE(city + 12), 12);
  EXPECT_EQ(GetUInt16LE(city + 14), 62);
  EXPECT_EQ(GetUInt16LE(city + 18), 16);
  const char* due = bytes.data() + GetInt32LE(bytes.data() + 544 + 32) * 512;
  EXPECT_EQ(uint8_t(due[8]), 0x18);  // descending
  EXPECT_EQ(GetUInt16LE(due + 14), 83);
  EXPECT_EQ(due[245], 1);
  EXPECT_STREQ(due + 762, "AMOUNT > 0");

  // Only read: the header's date stays.
  std::string dated = bytes;
  dated[1] = 99;
  SaveBytes(folder / "ORDERS.MDX", dated);
  {
    GSO_dBHandler handler(folder / "ORDERS.DBF", false, true, "");
    ASSERT_EQ(handler.OpenIndexFile("ORDERS.MDX"), 0);
    EXPECT_EQ(Walk(*handler.IndexFile(1)->TagAt(2), true), std::vector<int>{1});
  }
  EXPECT_EQ(ReadFileBytes(folder / "ORDERS.MDX"), dated);

  // Grown through the table and closed by it: the next free block follows the pages added.
  {
    GSO_dBHandler handler(folder / "ORDERS.DBF", false, true, "");
    ASSERT_EQ(handler.OpenIndexFile("ORDERS.MDX"), 0);
    for (int i = 0; i < 300; ++i) {
      handler.BlankRecord();
      handler.PutTextByName("NAME", "N" + std::to_string(i));
      handler.AppendRecord();
    }
    handler.CloseIndexFiles();
  }
  const std::string grown = ReadFileBytes(folder / "ORDERS.MDX");
  EXPECT_GT(grown.size(), bytes.size());
  EXPECT_EQ(GetInt32LE(grown.data() + 32), int32_t(grown.size() / 512));

  GSO_dBHandler handler(folder / "ORDERS.DBF", false, true, "");
  GSobjMDXFile file(&handler, folder / "ORDERS.MDX");
  file.RenameFile(folder / "orders2");
  EXPECT_EQ(ReadFileBytes(folder / "orders2.MDX").substr(4, 9), std::string("ORDERS2\0\0", 9));
}

TEST(DBaseMdx, EmptyDatesLastAscendingFirstDescending) {
  TDBaseTestFolder folder;
  ASSERT_TRUE(WriteDbfFixture(
      folder / "T.DBF",
      MdxRows({{"A", "1", "20240229"}, {"B", "1", ""}, {"C", "1", "19991231"}})));
  {
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    GSobjMDXFile file(&handler, folder / "T.MDX", true);
    ASSERT_TRUE(file.AddTag("UP", "DUE", "", true, false));
    ASSERT_TRUE(file.AddTag("DOWN", "DUE", "", false, false));
  }
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  ASSERT_EQ(handler.OpenIndexFile("T.MDX"), 0);
  GSobjIndexFile& file = *handler.IndexFile(1);
  EXPECT_EQ(Walk(*file.FindTag("UP"), true), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(Walk(*file.FindTag("DOWN"), true), (std::vector<int>{2, 1, 3}));
}

TEST(DBaseMdx, FortyNinthTagIsRefusedAndTheFileKept) {
  TDBaseTestFolder folder;
  ASSERT_TRUE(WriteDbfFixture(folder / "T.DBF", MdxRows({{"B", "1", ""}})));
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  GSobjMDXFile file(&handler, folder / "T.MDX", true);
  for (int i = 0; i < gsMdxMaxTags; ++i)
    ASSERT_TRUE(file.AddTag("T" + std::to_string(100 + i), "NAME", "", true, false));
  const std::string before = ReadFileBytes(folder / "T.MDX");
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { file.AddTag("MORE", "NAME", "", true, false); }),
            "Index file T.MDX cannot take another tag: it holds at most 48 tags");
  EXPECT_EQ(ReadFileBytes(folder / "T.MDX"), before);
  EXPECT_EQ(file.TagCount(), gsMdxMaxTags);
  EXPECT_TRUE(file.AddTag("T100", "AMOUNT", "", true, false));  // replacing one still works
  EXPECT_TRUE(file.DeleteTag("T101"));
  EXPECT_EQ(file.TagCount(), gsMdxMaxTags - 1);
}

std::string RandomMdxName(std::mt19937& random) {
  std::string name(1 + random() % 4, 'A');
  for (char& c : name) c = "ABCDE"[random() % 5];
  return name;
}

TEST(DBaseMdx, TagsSurviveRandomEditsAndAReopen) {
  std::mt19937 random(4133);
  TDBaseTestFolder folder;
  std::vector<TRecordState> rows;
  TDbfFixture fixture = MdxRows({});
  for (int i = 0; i < 5000; ++i) {
    rows.push_back({RandomMdxName(random), int(random() % 2001) - 1000, false});
    fixture.Rows.push_back({rows.back().Name, std::to_string(rows.back().Amount), ""});
  }
  ASSERT_TRUE(WriteDbfFixture(folder / "T.DBF", fixture));
  auto amountKey = [](int amount) {
    const std::string text = std::to_string(amount + 1000);
    return std::string(4 - text.size(), '0') + text;
  };
  TModel names(false, true, false, false), amounts(false, false, false, false);
  for (size_t i = 0; i < rows.size(); ++i) {
    names.Add(rows[i].Name, int(i) + 1);
    amounts.Add(amountKey(rows[i].Amount), int(i) + 1);
  }
  {
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    GSobjMDXFile file(&handler, folder / "T.MDX", true);
    ASSERT_TRUE(file.AddTag("NAME", "NAME", "", false, false));
    ASSERT_TRUE(file.AddTag("AMOUNT", "AMOUNT", "", true, false));
  }
  GSO_dBHandler handler(folder / "T.DBF", false, true, "");
  auto check = [&](const char* when) {
    ASSERT_EQ(handler.OpenIndexFile("T.MDX"), 0);
    GSobjIndexFile& file = *handler.IndexFile(1);
    for (const char* name : {"NAME", "AMOUNT"}) {
      SCOPED_TRACE(std::string(when) + " " + name);
      auto& tag = static_cast<GSobjMDXTag&>(*file.FindTag(name));
      const TModel& model = std::string(name) == "NAME" ? names : amounts;
      ASSERT_EQ(Walk(tag, true), model.Order());
      std::vector<int> backward = Walk(tag, false);
      std::reverse(backward.begin(), backward.end());
      ASSERT_EQ(backward, model.Order());
      tag.ReleaseNodes();
      const std::string bytes = ReadFileBytes(folder / "T.MDX");
      const TTestIndexContent content =
          CheckIndexTree(tag, GetInt32LE(bytes.data() + tag.HeaderBlock() * 512), true);
      ASSERT_EQ(content.Problems, std::vector<std::string>());
    }
  };
  check("built");
  if (HasFailure()) return;
  for (int step = 0; step < 1000; ++step) {
    const TEdit e = ApplyEdit(handler, rows, int(random() % 10), random, RandomMdxName, 1000);
    names.Update(e.Before.Name, e.After.Name, e.Record, e.Append, true);
    amounts.Update(amountKey(e.Before.Amount), amountKey(e.After.Amount), e.Record, e.Append,
                   true);
  }
  handler.CloseIndexFiles();
  check("edited and reopened");
}

TEST(DBaseMdx, DamagedFilesAreReported) {
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 300; ++i) rows.push_back({"K" + std::to_string(1000 + i), "0", ""});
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
  // The tag's header lies at block 6 (byte 3072), its first page at block 8.
  const std::vector<TDamage> damages = {
      {"block length not the page length's", put16(22, 4096)},
      {"page length 0", put16(20, 0)},
      {"page and block lengths overflowing their product",
       [&](std::string& b) {
         put16(20, 65533)(b);
         put16(22, 64511)(b);
       }},
      {"tag count above 48", put16(28, 49)},
      {"tag entry length 16", put16(26, 16)},
      {"tag header inside the file header", put32(544, 1)},
      {"key type X", [](std::string& b) { b[3072 + 9] = 'X'; }},
      {"key length 0", put16(3072 + 12, 0)},
      {"entry size not the key length's", put16(3072 + 18, 24)},
      {"maximum keys not the entry size's", put16(3072 + 14, 70)},
      {"root inside the file header", put32(3072, 2)},
      {"root outside the file", put32(3072, 100000)},
      {"no key expression", [](std::string& b) { b[3072 + 24] = 0; }},
      {"page count above the maximum", put32(4096, 63)},
  };
  for (const TDamage& damage : damages) {
    SCOPED_TRACE(damage.What);
    TDBaseTestFolder folder;
    ASSERT_TRUE(WriteDbfFixture(folder / "T.DBF", MdxRows(rows)));
    {
      GSO_dBHandler handler(folder / "T.DBF", false, true, "");
      GSobjMDXFile file(&handler, folder / "T.MDX", true);
      ASSERT_TRUE(file.AddTag("NAME", "NAME", "", true, false));
    }
    std::string bytes = ReadFileBytes(folder / "T.MDX");
    damage.Apply(bytes);
    SaveBytes(folder / "T.MDX", bytes);
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    const std::string message = MessageOf<ETirvaneError>([&] {
      handler.OpenIndexFile("T.MDX");
      GSobjIndexTag& tag = *handler.IndexFile(1)->TagAt(0);
      Walk(tag, true);
      Walk(tag, false);
    });
    EXPECT_EQ(message, "Index file T.MDX is corrupted");
  }
}

}  // namespace

namespace {

// A tag whose keys are not the table's: walking the table in its order finds no record again
// and would restart from the first key for ever; it ends as corrupted.
TEST(DBaseMdx, TagNotMatchingItsTableEndsAsCorrupted) {
  std::vector<std::vector<std::string>> rows, renamed;
  for (int i = 0; i < 40; ++i) {
    rows.push_back({"K" + std::to_string(1000 + i), "0", ""});
    renamed.push_back({"Z" + std::to_string(1000 + i), "0", ""});
  }
  TDBaseTestFolder folder;
  ASSERT_TRUE(WriteDbfFixture(folder / "T.DBF", MdxRows(rows)));
  {
    GSO_dBHandler handler(folder / "T.DBF", false, true, "");
    GSobjMDXFile file(&handler, folder / "T.MDX", true);
    ASSERT_TRUE(file.AddTag("NAME", "NAME", "", true, false));
  }
  ASSERT_TRUE(WriteDbfFixture(folder / "T.DBF", MdxRows(renamed)));
  GSO_dBHandler handler(folder / "T.DBF", true, false, "");
  ASSERT_EQ(handler.OpenIndexFile("T.MDX"), 0);
  handler.SelectTag("NAME", false);
  EXPECT_EQ(MessageOf<ETirvaneError>([&] {
              for (handler.GoToRecord(gsFirstRecord); !handler.IsEOF();) {
                handler.IndexFile(1)->TagAt(0)->ReleaseNodes();
                handler.GoToRecord(gsNextRecord);
              }
            }),
            "Index file T.MDX is corrupted");
}

}  // namespace
