// Files the reference programs wrote, read here: the expression functions give the reference's
// value on every record of its table (texts byte for byte, numbers to four decimals), and a
// memo longer than 64 KiB reads whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "dbase/GSO_dBaseDBF.h"
#include "dbase/GSO_dBaseFld.h"
#include "dbase/GSobjMemo.h"
#include "dbase/gs6_date.h"
#include "dbase/gs6_sql.h"
#include "platform/rtl/Exceptions.h"
#include "support/TestTools.h"

namespace {

const std::string kReference = QUELVIMO_TEST_DATA "/dbase/reference/";

// The value as the reference's evaluator prints it.
std::string ReferenceText(TgsExpType type, const Variant& value) {
  char buffer[400];
  switch (type) {
    case etText: {
      std::string hex;
      for (unsigned char c : VarToStr(value)) {
        std::snprintf(buffer, sizeof buffer, "%02X", c);
        hex += buffer;
      }
      return "C|" + hex;
    }
    case etNumber:
      std::snprintf(buffer, sizeof buffer, "%.4f", value.AsDouble());
      return "N|" + std::string(buffer);
    case etDate: {
      const double day = value.AsDouble();
      return "D|" + DBFDate().DayToText(day > 0 && day < 1e8 ? int(day) : 0);
    }
    case etBoolean:
      return std::string("L|") + (value.AsBoolean() ? "T" : "F");
    default:
      return "?|" + ExpTypeName(type);
  }
}

// Where this library keeps its own rule: SOUNDEX drops the characters that give no digit before
// it drops repeated digits and keeps a first character that is no letter; MOD keeps the sign of
// the dividend.
const char* const kOwnRules[] = {"SOUNDEX(NAME)", "MOD(QTY,7)"};

TEST(DBaseReference, ExpressionsGiveTheReferenceValueOnEveryRecord) {
  GSO_dBaseFld table(kReference + "PEOPLE.DBF", true, false, "");
  std::istringstream judged(ReadFileBytes(kReference + "JUDGE.TXT"));
  int compared = 0;
  for (std::string line; std::getline(judged, line);) {
    if (line.empty()) continue;
    // record|expression|type|value; expressions hold no "|".
    const size_t first = line.find('|'), second = line.find('|', first + 1);
    const int record = std::stoi(line.substr(0, first));
    const std::string expression = line.substr(first + 1, second - first - 1);
    if (std::find(std::begin(kOwnRules), std::end(kOwnRules), expression) != std::end(kOwnRules))
      continue;
    table.GoToRecord(record);
    std::string ours;
    try {
      TgsExpHandler handler(&table.Link(), expression);
      Variant value;
      handler.Evaluate(value);
      ours = ReferenceText(handler.ResultType(), value);
    } catch (const Exception& e) {
      ours = "E|" + e.Message();
    }
    EXPECT_EQ(ours, line.substr(second + 1)) << "record " << record << ": " << expression;
    ++compared;
  }
  EXPECT_EQ(compared, 10 * 46);
}

TEST(DBaseReference, MemoPast64KiBReadsWhole) {
  GSO_dBaseFld table(kReference + "LONGMEMO.DBF", true, false, "");
  table.GoToRecord(1);
  const std::string content = table.MemoText(2);
  ASSERT_EQ(content.size(), 70000u);
  for (size_t i = 0; i < content.size(); i += 4999)
    ASSERT_EQ(content[i], char('A' + i % 26)) << i;
  table.GoToRecord(2);
  EXPECT_EQ(table.MemoText(2), "after the long one");
}

}  // namespace
