// Tables and indexes other programs wrote and kept up (the files and the reference's answers in
// tests/data/dbase/foreign, see its README): seeks landing where the reference's land and walks
// on from them through equal keys out of record order, accented keys in descending tags, blank
// keys, a step back from the end; through the dataset, a locate in such an order, numbers
// written as stars, a version 0x30 table's doubles and text in the code page the header names.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "JudgeAnswers.h"
#include "dbase/GSO_dBHandler.h"
#include "dbase/TirvaneDataSet.h"
#include "platform/rtl/CodePages.h"

// Named: the test files are compiled together, and the judge files' test has helpers of the
// same names.
namespace foreign_files {

const std::string kForeign = QUELVIMO_TEST_DATA "/dbase/foreign/";

using judge_answers::FromHex;

std::vector<std::string> Lines(const std::string& name) {
  return judge_answers::Lines(kForeign + name);
}

// One seek of the judge: the key's bytes and the record found, 0 for none.
struct TSought {
  std::string Key;
  int Found;
};

std::vector<TSought> Seeks(const std::string& name) {
  std::vector<TSought> seeks;
  for (const std::string& line : Lines(name)) {
    const size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;
    const std::string answer = line.substr(arrow + 4);
    seeks.push_back({FromHex(line.substr(2, arrow - 2)),
                     answer.rfind("found ", 0) == 0 ? std::stoi(answer.substr(6)) : 0});
  }
  return seeks;
}

// Every seek of the judge's lands on its record, and the walk on from there meets the records
// the judge's order has after it (up to four, while their keys match the one sought, as a
// SEEK and DO WHILE loop over one key goes); a step back from the end of the order stands on
// its last record.
void ExpectSeeksAndWalks(GSO_dBHandler& table, const std::string& seekFile,
                         const std::string& orderFile) {
  std::vector<int> forward, backward;
  judge_answers::Order(Lines(orderFile), forward, backward);
  ASSERT_FALSE(forward.empty());
  for (const TSought& s : Seeks(seekFile)) {
    SCOPED_TRACE("seek of \"" + s.Key + "\"");
    EXPECT_EQ(table.FindKey(s.Key), s.Found != 0);
    if (s.Found == 0) {
      EXPECT_TRUE(table.IsEOF());
      table.Skip(-1);
      EXPECT_FALSE(table.IsEOF());
      EXPECT_EQ(table.RecordNumber(), forward.back());
      continue;
    }
    EXPECT_EQ(table.RecordNumber(), s.Found);
    size_t at = size_t(std::find(forward.begin(), forward.end(), s.Found) - forward.begin());
    for (int step = 0; step < 4 && ++at < forward.size(); ++step) {
      table.GoToRecord(gsNextRecord);
      ASSERT_FALSE(table.IsEOF());
      ASSERT_EQ(table.RecordNumber(), forward[at]) << "step " << step + 1;
    }
  }
  table.GoToRecord(gsLastRecord);
  table.GoToRecord(gsNextRecord);
  ASSERT_TRUE(table.IsEOF());
  table.GoToRecord(gsPriorRecord);
  EXPECT_EQ(table.RecordNumber(), forward.back());
}

TEST(DBaseForeignFiles, SeeksAndWalksInIndexesOthersKeptUp) {
  struct TCase {
    std::string Table, Index, Tag, Seeks, Order;
  };
  const std::vector<TCase> cases = {
      {"WALK", "WALKCODE.ntx", "", "WALKCODE.seek", "WALKCODE.order"},
      {"WALK", "WALKDESC.ntx", "", "WALKDESC.seek", "WALKDESC.order"},
      {"ACCN", "ACCND.ntx", "", "ACCND.seek", "ACCND.order"},
      {"ACCC", "ACCC.cdx", "NAMED", "ACCC-NAMED.seek", "ACCC-NAMED.order"},
      {"ACCC", "ACCC.cdx", "NAME", "ACCC-NAME.seek", "ACCC-NAME.order"},
      {"BLANKN", "BLANKN.ntx", "", "BLANKN.seek", "BLANKN.order"},
      {"BLANKC", "BLANKC.cdx", "NAME", "BLANKC.seek", "BLANKC.order"},
      {"NAMESN", "NAMESNA.ntx", "", "NAMESNA.seek", "NAMESNA.order"},
      {"NAMESN", "NAMESND.ntx", "", "NAMESND.seek", "NAMESND.order"},
      {"NAMESC", "NAMESC.cdx", "NAME", "NAMESC-NAME.seek", "NAMESC-NAME.order"},
      {"NAMESC", "NAMESC.cdx", "NAMED", "NAMESC-NAMED.seek", "NAMESC-NAMED.order"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Index + " " + c.Tag);
    GSO_dBHandler table(kForeign + c.Table + ".dbf", true, false, "");
    ASSERT_EQ(table.OpenIndexFile(kForeign + c.Index), 0);
    table.SelectTag(c.Tag.empty() ? table.IndexFile(1)->TagAt(0)->TagName() : c.Tag, false);
    ExpectSeeksAndWalks(table, c.Seeks, c.Order);
  }
}

// Through the dataset: a locate by the tag's field stands on the record the judge's seek
// finds, whose key is the one asked for.
TEST(DBaseForeignFiles, LocateInAnOrderOthersKeptUp) {
  auto dataSet = std::make_unique<TTirvaneDataSet>(nullptr);
  dataSet->SetDatabaseName(kForeign);
  dataSet->SetTableName("WALK.dbf");
  dataSet->SetReadOnly(true);
  dataSet->SetIndexFiles("WALKCODE.ntx");
  dataSet->SetIndexName("WALKCODE");
  dataSet->SetActive(true);
  for (const TSought& s : Seeks("WALKCODE.seek")) {
    SCOPED_TRACE(s.Key);
    EXPECT_EQ(dataSet->Locate("CODE", Variant(s.Key), {}), s.Found != 0);
    if (s.Found == 0) continue;
    EXPECT_EQ(dataSet->FieldByName("CODE").AsString(), s.Key);
    EXPECT_EQ(dataSet->RecNo(), s.Found);
  }
}

// A text of blanks is a prefix like any other: it finds nothing where no key begins with a
// blank.
TEST(DBaseForeignFiles, BlankSeekWithoutBlankKeys) {
  GSO_dBHandler table(kForeign + "NOBLANK.dbf", true, false, "");
  ASSERT_EQ(table.OpenIndexFile(kForeign + "NOBLANK.ntx"), 0);
  table.SelectTag(table.IndexFile(1)->TagAt(0)->TagName(), false);
  for (const TSought& s : Seeks("NOBLANK.seek")) {
    SCOPED_TRACE("seek of \"" + s.Key + "\"");
    EXPECT_EQ(table.FindKey(s.Key), s.Found != 0);
    if (s.Found != 0) {
      EXPECT_EQ(table.RecordNumber(), s.Found);
    }
  }
}

// With deleted records hidden, as the judge hides them: a seek whose only matching records are
// deleted finds nothing, a soft seek stands on the next record shown, and a step back from the
// top to the beginning of the order and on again stands on the second record shown.
TEST(DBaseForeignFiles, SeeksAndStepsPassOverDeletedRecords) {
  // "found N", "notfound N" or "notfound eof" as FindKey and the record should answer it.
  auto expect = [](GSO_dBHandler& table, const std::string& key, const std::string& answer) {
    const bool found = answer.rfind("found ", 0) == 0;
    EXPECT_EQ(table.FindKey(key), found) << answer;
    if (answer == "notfound eof") {
      EXPECT_TRUE(table.IsEOF()) << answer;
      return;
    }
    EXPECT_FALSE(table.IsEOF()) << answer;
    EXPECT_EQ(table.RecordNumber(), std::stoi(answer.substr(answer.rfind(' ') + 1))) << answer;
  };
  std::unique_ptr<GSO_dBHandler> table;
  int sections = 0;
  for (const std::string& line : Lines("DELETED.seek")) {
    SCOPED_TRACE(line);
    if (line.rfind("index ", 0) == 0) {
      // "index DELNA" (an NTX of DELN) or "index DELC NAMED" (a tag of the CDX of DELC).
      std::string index, tag;
      std::stringstream(line.substr(6)) >> index >> tag;
      const bool cdx = !tag.empty();
      table = std::make_unique<GSO_dBHandler>(
          kForeign + (cdx ? index : index.substr(0, 4)) + ".dbf", true, false, "");
      ASSERT_EQ(table->OpenIndexFile(kForeign + index + (cdx ? ".cdx" : ".ntx")), 0);
      table->SelectTag(tag.empty() ? table->IndexFile(1)->TagAt(0)->TagName() : tag, false);
      table->SetUseDeleted(false);
      ++sections;
      continue;
    }
    ASSERT_TRUE(table);
    int top = 0, back = 0, next = 0;
    char bof = 0;
    if (std::sscanf(line.c_str(), "top %d, skip -1 %d bof %c, skip %d", &top, &back, &bof, &next) ==
        4) {
      table->GoToRecord(gsFirstRecord);
      EXPECT_EQ(table->RecordNumber(), top);
      table->Skip(-1);
      EXPECT_EQ(table->IsBOF(), bof == 'T');
      EXPECT_EQ(table->RecordNumber(), back);
      table->Skip(1);
      EXPECT_FALSE(table->IsEOF());
      EXPECT_EQ(table->RecordNumber(), next);
      continue;
    }
    const size_t arrow = line.find(" -> seek "), soft = line.find(", soft ");
    ASSERT_NE(soft, std::string::npos);
    const std::string key = FromHex(line.substr(2, arrow - 2));
    table->SetNear(false);
    expect(*table, key, line.substr(arrow + 9, soft - arrow - 9));
    table->SetNear(true);
    expect(*table, key, line.substr(soft + 7));
  }
  EXPECT_EQ(sections, 4);
}

std::unique_ptr<TTirvaneDataSet> OpenForeign(const std::string& table) {
  auto dataSet = std::make_unique<TTirvaneDataSet>(nullptr);
  dataSet->SetDatabaseName(kForeign);
  dataSet->SetTableName(table);
  dataSet->SetReadOnly(true);
  dataSet->SetActive(true);
  return dataSet;
}

// The judge's dump of a table: per record, the fields' texts.
std::vector<std::vector<std::pair<std::string, std::string>>> Dump(const std::string& name) {
  std::vector<std::vector<std::pair<std::string, std::string>>> records;
  for (const std::string& line : Lines(name)) {
    if (line.rfind("records", 0) == 0) continue;
    std::stringstream in(line);
    std::string part;
    std::getline(in, part, '|');
    std::getline(in, part, '|');
    records.emplace_back();
    while (std::getline(in, part, '|')) {
      const size_t at = part.find('=');
      records.back().emplace_back(part.substr(0, at), part.substr(at + 1));
    }
  }
  return records;
}

// Text read by the code page the header's byte names, as the judge's bytes are in that page;
// a header naming none, or naming one not known, reads as code page 850, the unknown id told
// once.
TEST(DBaseForeignFiles, TextInTheCodePageTheHeaderNames) {
  testing::internal::CaptureStderr();
  const std::vector<std::pair<std::string, unsigned>> tables = {
      {"WIN03", 1252}, {"WIN57", 1252}, {"WIN58", 1252}, {"WINC8", 1250},
      {"OEM02", 850},  {"NONE00", 850}, {"ODD7F", 850}};
  for (const auto& [table, codePage] : tables) {
    SCOPED_TRACE(table);
    auto dataSet = OpenForeign(table + ".dbf");
    const auto records = Dump(table + ".dump");
    ASSERT_EQ(dataSet->RecordCount(), int(records.size()));
    dataSet->First();
    for (const auto& record : records) {
      std::string bytes = FromHex(record[0].second);
      bytes.erase(bytes.find_last_not_of(' ') + 1);
      EXPECT_EQ(dataSet->FieldByName("CITY").AsString(),
                WideToAnsi(CodePageToWide(codePage, bytes)));
      dataSet->Next();
    }
  }
  OpenForeign("ODD7F.dbf");
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(told, "dBase table " + kForeign +
                      "ODD7F.dbf names code page id 0x7F, which this system does not convert; "
                      "its text is read as code page 850\n");
  // The ANSI text the service reads of the first city of each Windows table.
  EXPECT_EQ(OpenForeign("WIN03.dbf")->FieldByName("CITY").AsString(), "Uberl\xE2ndia");
  EXPECT_EQ(OpenForeign("WINC8.dbf")->FieldByName("CITY").AsString(),
            "?\xF3"
            "d?");
}

// Stars where a number did not fit are read as no value (the judge reads 0, as the table
// layer does for expressions and keys), the fields around them as the judge reads them.
TEST(DBaseForeignFiles, OverflowStarsReadAsNull) {
  GSO_dBHandler table(kForeign + "STARS.dbf", true, false, "");
  table.GoToRecord(6);
  EXPECT_EQ(table.NumberByName("AMOUNT"), 0);
  EXPECT_EQ(table.NumberByName("QTY"), 0);

  auto dataSet = OpenForeign("STARS.dbf");
  const auto records = Dump("STARS.dump");
  ASSERT_EQ(dataSet->RecordCount(), int(records.size()));
  const std::string stars[] = {"", "******", "", "******", "", "******"};
  const std::string qtyStars[] = {"", "", "***", "", "", "***"};
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1));
    dataSet->SetRecNo(int(i + 1));
    EXPECT_EQ(dataSet->FieldByName("AMOUNT").IsNull(), !stars[i].empty());
    EXPECT_EQ(dataSet->FieldByName("QTY").IsNull(), !qtyStars[i].empty());
    if (stars[i].empty()) {
      EXPECT_DOUBLE_EQ(dataSet->FieldByName("AMOUNT").AsFloat(), std::stod(records[i][1].second));
    }
    if (qtyStars[i].empty()) {
      EXPECT_EQ(dataSet->FieldByName("QTY").AsInteger(), std::stoi(records[i][2].second));
    }
  }
}

// A version 0x30 table: a double field is a number, as the judge reads it.
TEST(DBaseForeignFiles, VersionThirtyDoubles) {
  auto dataSet = OpenForeign("VFP.dbf");
  const auto records = Dump("VFP.dump");
  ASSERT_EQ(dataSet->RecordCount(), int(records.size()));
  EXPECT_EQ(dataSet->FieldByName("PRICE").DataType(), ftFloat);
  dataSet->First();
  for (const auto& record : records) {
    EXPECT_DOUBLE_EQ(dataSet->FieldByName("PRICE").AsFloat(), std::stod(record[1].second));
    EXPECT_EQ(dataSet->FieldByName("COUNT").AsInteger(), std::stoi(record[2].second));
    dataSet->Next();
  }
}

}  // namespace foreign_files
