// Tables, memos and indexes written by the reference programs of the two families (the files
// and their answers in tests/data/dbase/judge, see its README), read by the library: every
// value, every order both ways, and a seek of every record's own key landing where theirs
// lands, also in descending orders and with keys that share prefixes.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "IndexModel.h"
#include "JudgeAnswers.h"
#include "dbase/GSO_dBHandler.h"
#include "dbase/gs6_date.h"
#include "dbase/gs6_indx.h"

namespace {

const std::string kJudge = QUELVIMO_TEST_DATA "/dbase/judge/";

using judge_answers::FromHex;

std::vector<std::string> Lines(const std::string& name) {
  return judge_answers::Lines(kJudge + name);
}

std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// One record of the judge's dump: its number, deleted flag and FIELD=value texts.
struct TDumped {
  int Record = 0;
  bool Deleted = false;
  std::vector<std::pair<std::string, std::string>> Values;
};

std::vector<TDumped> Dump(const std::string& name) {
  std::vector<TDumped> records;
  for (const std::string& line : Lines(name)) {
    if (line.rfind("records", 0) == 0) continue;
    std::stringstream in(line);
    std::string part;
    TDumped d;
    std::getline(in, part, '|');
    d.Record = std::stoi(part);
    std::getline(in, part, '|');
    d.Deleted = part == "*";
    while (std::getline(in, part, '|')) {
      const size_t at = part.find('=');
      d.Values.emplace_back(part.substr(0, at), part.substr(at + 1));
    }
    records.push_back(d);
  }
  return records;
}

// The judge's keys of a tag in its order: record and key text (characters in hex, numbers
// with three decimals, dates as yyyymmdd or blanks).
struct TKeyed {
  int Record;
  std::string Key;
};

std::vector<TKeyed> Keys(const std::string& name, const std::string& tag) {
  std::vector<TKeyed> keys;
  bool in = false;
  for (const std::string& line : Lines(name)) {
    if (line.rfind("tag ", 0) == 0) {
      in = line.rfind("tag " + tag + " ", 0) == 0;
      continue;
    }
    if (!in) continue;
    const size_t blank = line.find(' ');
    keys.push_back({std::stoi(line.substr(0, blank)), line.substr(blank + 1)});
  }
  return keys;
}

// The key the library makes of a record, as the judge writes it.
std::string KeyText(GSobjIndexTag& tag, const TgsVariant& key) {
  switch (tag.KeyType()) {
    case 'N': {
      char text[64];
      std::snprintf(text, sizeof text, "%.3f", key.AsFloat());
      return text;
    }
    case 'D':
      return key.AsDate() <= 0 ? std::string(8, ' ') : DBFDate().DayToText(key.AsDate());
    default:
      return TrimRight(key.AsString());
  }
}

std::string JudgeKey(GSobjIndexTag& tag, const std::string& text) {
  return tag.KeyType() == 'C' ? TrimRight(FromHex(text)) : text;
}

void ExpectValues(GSO_dBHandler& table, const std::string& dump) {
  const std::vector<TDumped> records = Dump(dump);
  ASSERT_EQ(int(records.size()), table.RecordCount());
  for (const TDumped& d : records) {
    SCOPED_TRACE("record " + std::to_string(d.Record));
    table.GoToRecord(d.Record);
    EXPECT_EQ(table.IsDeleted(), d.Deleted);
    for (const auto& [field, value] : d.Values) {
      const int number = table.FieldNumber(field);
      switch (table.FieldType(number)) {
        case 'C':
          EXPECT_EQ(table.RawTextByNumber(number), FromHex(value)) << field;
          break;
        case 'M':
          EXPECT_EQ(table.MemoText(number), FromHex(value)) << field;
          break;
        case 'D':
          EXPECT_EQ(table.RawTextByNumber(number), value) << field;
          break;
        default:
          EXPECT_EQ(table.TextByNumber(number), value) << field;
      }
    }
  }
}

// The first record of the order whose key is text, or with exact off starts with it.
int FirstOf(GSobjIndexTag& tag, const std::vector<TKeyed>& keys, const std::string& text,
            bool exact) {
  for (const TKeyed& k : keys) {
    const std::string key = JudgeKey(tag, k.Key);
    if (exact ? key == text : key.rfind(text, 0) == 0) return k.Record;
  }
  return 0;
}

// Both walks as the judge's, every record's own key as the judge's, and its seek landing on
// the first record of that key in the order, with exact on or off: a character key has all its
// blanks, so it is no prefix of a longer key; prefixes of character keys too.
void ExpectTag(GSO_dBHandler& table, GSobjIndexTag& tag, const std::string& order,
               const std::vector<TKeyed>& keys) {
  std::vector<int> forward, backward;
  judge_answers::Order(Lines(order), forward, backward);
  EXPECT_EQ(Walk(tag, true), forward);
  EXPECT_EQ(Walk(tag, false), backward);
  ASSERT_EQ(keys.size(), forward.size());
  int misses = 0;
  for (const TKeyed& k : keys) {
    table.GoToRecord(k.Record);
    TgsVariant key;
    bool ok = false;
    tag.EvaluateKey(key, ok);
    ASSERT_TRUE(ok);
    const std::string text = JudgeKey(tag, k.Key);
    EXPECT_EQ(KeyText(tag, key), text) << "record " << k.Record;
    for (const bool exact : {true, false}) {
      table.SetExact(exact);
      const int first = FirstOf(tag, keys, text, true);
      const int32_t found = tag.SeekInTag(key);
      if (found != first) ++misses;
      EXPECT_EQ(found, first) << "seek of the key of record " << k.Record << " exact " << exact;
    }
  }
  EXPECT_EQ(misses, 0);
  table.SetExact(false);
  if (tag.KeyType() != 'C') return;
  for (const std::string prefix : {"Ant", "Edu", "Mar", "Jo", "Z", "ANA", "Q"}) {
    TgsVariant key;
    key.SetString(prefix);
    EXPECT_EQ(tag.SeekInTag(key), FirstOf(tag, keys, prefix, false)) << "seek of " << prefix;
  }
}

TEST(DBaseJudgeFiles, NtxIndexesOfEveryKind) {
  GSO_dBHandler table(kJudge + "NTXT.dbf", false, false, "");
  ExpectValues(table, "NTXT.dump");
  for (const std::string index :
       {"NTNAME", "NTNAMED", "NTCOMP", "NTAMT", "NTBD", "NTFOR", "NTUNIQ"}) {
    SCOPED_TRACE(index);
    table.CloseIndexFiles();
    ASSERT_EQ(table.OpenIndexFile(kJudge + index + ".ntx"), 0);
    GSobjIndexTag& tag = *table.IndexFile(1)->TagAt(0);
    ExpectTag(table, tag, index + ".order", Keys(index + ".check", index));
  }
}

TEST(DBaseJudgeFiles, CdxTagsOfEveryKind) {
  GSO_dBHandler table(kJudge + "CDXT.dbf", false, false, "");
  ExpectValues(table, "CDXT.dump");
  ASSERT_EQ(table.OpenIndexFile(kJudge + "CDXT.cdx"), 0);
  const GSobjIndexFile& file = *table.IndexFile(1);
  ASSERT_EQ(file.TagCount(), 8);
  for (const std::string name : {"NAME", "NAMED", "COMP", "AMT", "BD", "FORN", "UNIQ", "SHORT"}) {
    SCOPED_TRACE(name);
    GSobjIndexTag* tag = file.FindTag(name);
    ASSERT_NE(tag, nullptr);
    ExpectTag(table, *tag, "CDX-" + name + ".order", Keys("CDXT.check", name));
  }
}

}  // namespace
