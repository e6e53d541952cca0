// The shared tools of the dBase library: wildcard match, Julian days, value comparison, the
// record-number set, numbers printed as fields hold them, the cipher and the numbered messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "dbase/SysTirv.h"
#include "dbase/gs6_date.h"
#include "dbase/gs6_encrxm.h"
#include "dbase/gs6_glbl.h"
#include "dbase/gs6_tool.h"
#include "platform/rtl/DateTime.h"
#include "support/RaisedMessage.h"

namespace {

int Julian(int y, int m, int d) { return TgsDBFDate::FromDateTime(EncodeDate(y, m, d)); }

TEST(DBaseTools, WildcardMatch) {
  struct Case {
    const char* Pattern;
    const char* Text;
    int Position;
  };
  const Case cases[] = {
      {"*", "", 0},       {"*", "x", 1},      {"AB*", "XABY", 2}, {"A?C", "ABC", 1},
      {"*BC", "BC", 0},   {"", "ABC", 0},     {"*B*", "ABC", 2},  {"?B", "XBXB", 1},
      {"*?B", "XXYB", 0}, {"ABCD", "ABC", 0}, {"C*", "ABC", 3},   {"*Z*", "ABCZ", 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WildcardMatch(c.Pattern, c.Text), c.Position) << c.Pattern << " in " << c.Text;
}

TEST(DBaseTools, JulianDays) {
  const TgsDBFDate& date = DBFDate();
  EXPECT_EQ(Julian(1980, 1, 1), 2444240);
  struct Case {
    const char* Text;
    int Day;
  };
  const Case cases[] = {
      {"20050130", Julian(2005, 1, 30)},
      {"20050130  ", Julian(2005, 1, 30)},
      {"        ", 0},
      {"00000000", 0},
      {"", 0},
      {"20050231", 0},
      {"20051301", 0},
      {"30/01/2005", Julian(2005, 1, 30)},
  };
  for (const Case& c : cases) EXPECT_EQ(date.TextToDay(c.Text), c.Day) << '"' << c.Text << '"';
  EXPECT_THROW(date.TextToDay("not a date"), EConvertError);

  EXPECT_EQ(date.DayOfWeek(Julian(2005, 1, 30)), 1);
  EXPECT_EQ(date.DayOfWeek(Julian(2005, 2, 5)), 7);
  EXPECT_EQ(date.DayOfWeek(0), 0);
  EXPECT_EQ(date.DayToText(Julian(2005, 1, 30)), "20050130");
  EXPECT_EQ(date.DayToText(0), "        ");
  EXPECT_EQ(date.DayToDisplay(Julian(2005, 1, 30)), "30/01/2005");
  EXPECT_EQ(date.DayToDisplay(-1), "          ");
}

TEST(DBaseTools, VariantCompare) {
  TgsVariant abc, abcd, abd, none, bin;
  abc.SetString("ABC");
  abcd.SetString("ABCD");
  abd.SetString("ABD");
  int position = 0;
  EXPECT_EQ(abc.Compare(&abcd, position, nullptr, 0), 0);
  EXPECT_EQ(abc.Compare(&abcd, position, nullptr, -1), -1);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(abd.Compare(&abcd, position, nullptr, 0), 1);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(abcd.Compare(&abc, position, nullptr, 0), 1);
  EXPECT_EQ(abc.Compare(nullptr, position, nullptr, 0), 1);
  EXPECT_EQ(none.Compare(&abc, position, nullptr, 0), -1);

  TgsVariant one, two, day;
  one.SetFloat(2.0);
  two.SetFloat(1.5);
  day.SetDate(5);
  EXPECT_EQ(one.Compare(&two, position, nullptr, 0), 1);
  // Little-endian bytes: 2.0 is 00 .. 00 00 40 and 1.5 is 00 .. 00 F8 3F.
  EXPECT_EQ(one.CompareBinary(&two, position), -1);
  EXPECT_EQ(MessageOf<ETirvaneError>([&] { one.Compare(&day, position, nullptr, 0); }),
            "Variant types mismatch for compare");
  bin.SetBinary("ABC", 3);
  EXPECT_EQ(bin.Compare(&abcd, position, nullptr, 0), 0);

  // Long values are compared eight bytes at a time: the first differing byte decides and gives
  // the position, in or past the first eight bytes, with and without a collation.
  struct TLongCase {
    const char *A, *B;
    int Result, Position;
  };
  const TLongCase longCases[] = {{"ABCDEFGHIJKL", "ABCDEFGHIJKL", 0, 12},
                                 {"ABCDEFGHIJKL", "ABCDEFGHIJKM", -1, 12},
                                 {"ABCDEFGZ", "ABCDEFGHIJ", 1, 8},
                                 {"ABCDEFGHIJ", "ABCDEFGH", 1, 8},
                                 {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPZ", -1, 17},
                                 {"\x01" "BCDEFGHI", "\xFF", -1, 1},
                                 {"ABC\x80" "EFGHIJ", "ABC\x7F" "EFGHIJ", 1, 4}};
  uint8_t identity[256];
  for (int i = 0; i < 256; ++i) identity[i] = uint8_t(i);
  for (const TLongCase& c : longCases) {
    TgsVariant a, b;
    a.SetString(c.A);
    b.SetString(c.B);
    for (const uint8_t* collation : {static_cast<const uint8_t*>(nullptr),
                                     static_cast<const uint8_t*>(identity)}) {
      position = 0;
      EXPECT_EQ(a.Compare(&b, position, collation, -1), c.Result) << c.A << " " << c.B;
      EXPECT_EQ(position, c.Position) << c.A << " " << c.B;
    }
  }

  // A value given as the bytes a key is stored as compares as a value holding those bytes.
  TgsVariant empty, negative;
  empty.SetString("");
  negative.SetFloat(-3);
  const std::vector<std::pair<const TgsVariant*, const TgsVariant*>> pairs = {
      {&abc, &abcd},     {&abd, &abcd}, {&abcd, &abc},   {&abc, &abc}, {&abc, &empty},
      {&empty, &abc},    {&none, &abc}, {&none, &empty}, {&one, &two}, {&two, &one},
      {&negative, &two}, {&one, &one},  {&bin, &abcd},   {&abcd, &bin}};
  for (const auto& [a, b] : pairs)
    for (int prefix : {0, -1}) {
      EXPECT_EQ(a->CompareValue(b->Kind(), b->Data(), b->Length(), prefix),
                a->Compare(b, position, nullptr, prefix))
          << a->AsString() << " " << b->AsString() << " " << prefix;
    }
  EXPECT_EQ(
      MessageOf<ETirvaneError>([&] { one.CompareValue(gsvDate, day.Data(), day.Length(), 0); }),
      "Variant types mismatch for compare");

  // Texts read as numbers: plain digits (the usual code sought) and everything else alike.
  struct TNumberCase {
    const char* Text;
    double Value;
  };
  for (const TNumberCase& c : std::vector<TNumberCase>{{"123456", 123456},
                                                       {"000042", 42},
                                                       {"999999999999999", 999999999999999.0},
                                                       {"1234567890123456", 1234567890123456.0},
                                                       {"-7", -7},
                                                       {" 12", 12},
                                                       {"12a", 0},
                                                       {"", 0}}) {
    TgsVariant number;
    number.SetString(c.Text);
    EXPECT_EQ(number.AsFloat(), c.Value) << c.Text;
  }

  TgsVariant text;
  text.SetString("ab  ");
  text.TrimRight();
  text.UpperCase();
  text.PadTo(3);
  EXPECT_EQ(text.AsString(), "AB ");
  EXPECT_TRUE(abd.AsBoolean() == false);
  text.SetString("y");
  EXPECT_TRUE(text.AsBoolean());
  text.SetString("20050130");
  EXPECT_EQ(text.AsDate(), Julian(2005, 1, 30));
}

TEST(DBaseTools, HugeSet) {
  TgsHugeSet set;
  set.Change(200000, TgsHugeSet::Set);
  set.Change(7, TgsHugeSet::Toggle);
  EXPECT_EQ(set.PageCount(), 2u);
  EXPECT_TRUE(set.Contains(200000));
  EXPECT_TRUE(set.Contains(7));
  EXPECT_FALSE(set.Contains(8));
  EXPECT_FALSE(set.Contains(300000));
  set.Change(7, TgsHugeSet::Toggle);
  EXPECT_FALSE(set.Contains(7));
  set.ClearAll();
  EXPECT_EQ(set.PageCount(), 2u);
  EXPECT_FALSE(set.Contains(200000));
  EXPECT_EQ(set.Highest(), -1);
}

// Whole numbers take a shorter way than the others: both print what printf prints.
TEST(DBaseTools, FixedTextIsWhatPrintfWrites) {
  const std::pair<double, int> cases[] = {{0, 0},
                                          {-0.0, 0},
                                          {-0.0, 2},
                                          {12, 0},
                                          {-12, 2},
                                          {1e15 - 1, 3},
                                          {1e15, 0},
                                          {-1e16, 1},
                                          {0.5, 0},
                                          {2.5, 0},
                                          {2.675, 2},
                                          {-0.004, 2},
                                          {123.456, 1},
                                          {1e300, 2},
                                          {5e-324, 255},
                                          {7, 255},
                                          {-999999.5, 0},
                                          {4503599627370497.0, 0},
                                          {std::numeric_limits<double>::infinity(), 2},
                                          {std::nan(""), 0}};
  for (const auto& [value, decimals] : cases) {
    char text[gsFixedTextRoom];
    const std::string ours(text, FixedText(value, decimals, text));
    std::vector<char> expected(gsFixedTextRoom + 1);
    std::snprintf(expected.data(), expected.size(), "%.*f", decimals, value);
    EXPECT_EQ(ours, std::string(expected.data())) << value << " with " << decimals << " decimals";
  }
}

TEST(DBaseTools, Cipher) {
  std::vector<unsigned char> bytes(300, 0);
  std::vector<unsigned char> out(300);
  EXPECT_EQ(Cipher("K", bytes.data(), out.data(), out.size(), true), 1);
  EXPECT_EQ(out[0], 'K');
  EXPECT_EQ(out[1], 'K' | 1);
  EXPECT_EQ(out[2], 'K' | 2);
  EXPECT_EQ(out[255], 'K' | 255);
  EXPECT_EQ(out[256], 'K');
  EXPECT_EQ(Cipher("K", out.data(), out.data(), out.size(), false), -1);
  EXPECT_EQ(out, bytes);

  const std::string key = "ab";
  std::string text = "Enciphered twice";
  std::string twice = text;
  Cipher(key, twice.data(), twice.data(), twice.size(), true);
  EXPECT_NE(twice, text);
  EXPECT_EQ(twice[1], char('n' ^ ('b' | 1)));
  Cipher(key, twice.data(), twice.data(), twice.size(), true);
  EXPECT_EQ(twice, text);

  std::string copy(text.size(), '\0');
  EXPECT_EQ(Cipher("", text.data(), copy.data(), text.size(), true), 0);
  EXPECT_EQ(copy, text);
}

TEST(DBaseTools, MessagesByNumber) {
  EXPECT_EQ(ETirvaneError(65011, {7, "X.DBF"}).Message(), "Record number 7 is not in table X.DBF");
  EXPECT_EQ(ETirvaneError(65044, {"Truncate", "A.DBF"}).Message(),
            "Truncate requires full access to file A.DBF");
  EXPECT_EQ(ETirvaneEncryption(65017, {"B.DBF"}).Message(), "No Password for encrypted file B.DBF");
  EXPECT_EQ(TirvaneMessage(65087), "Index file %s already open");
  EXPECT_EQ(TirvaneMessage(65018), "");
}

TEST(DBaseTools, OemConversion) {
  char buffer[] = "\x82\x87";
  OemToAnsiBuff(buffer, buffer, 2);
  EXPECT_EQ(std::string(buffer), "\xE9\xE7");
  AnsiToOemBuff(buffer, buffer, 2);
  EXPECT_EQ(std::string(buffer), "\x82\x87");
}

}  // namespace
