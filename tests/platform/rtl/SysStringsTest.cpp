// Trimming, ASCII case, integer text conversions with the platform's error text, replacing
// and quoting.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"

namespace {

TEST(SysStringsTest, TrimRemovesBlanksAndControlsOnly) {
  const std::string text = "\t\r\n a b \x01\x7F\xA0 \n";
  EXPECT_EQ(Trim(text), "a b \x01\x7F\xA0");
  EXPECT_EQ(TrimLeft(text), "a b \x01\x7F\xA0 \n");
  EXPECT_EQ(TrimRight(text), "\t\r\n a b \x01\x7F\xA0");
  EXPECT_EQ(Trim(" \t "), "");
  EXPECT_EQ(Trim(std::string("\0x\0", 3)), "x");
}

TEST(SysStringsTest, AsciiCaseLeavesAccentedLettersAlone) {
  EXPECT_EQ(UpperCase("a\xE7\xE3o_z"), "A\xE7\xE3O_Z");
  EXPECT_EQ(LowerCase("A\xC7\xC3O"), "a\xC7\xC3o");
  EXPECT_TRUE(SameText("Nome", "NOME"));
  EXPECT_FALSE(SameText("\xE7", "\xC7"));
  EXPECT_GT(CompareText("a_", "aZ"), 0);  // letters fold up, so "_" sorts after them
  EXPECT_LT(CompareText("abc", "ABCD"), 0);
  EXPECT_LT(CompareStr("Z", "a"), 0);
  EXPECT_GT(CompareStr("\xE9", "z"), 0);
  EXPECT_EQ(CompareStr("ab", "ab"), 0);
}

TEST(SysStringsTest, IntegersFormatWithoutLocale) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-1234567), "-1234567");
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0x1A2B, 2), "1A2B");
  EXPECT_EQ(IntToHex(0, 0), "0");
  EXPECT_EQ(IntToHex(-1, 4), "FFFFFFFFFFFFFFFF");
}

TEST(SysStringsTest, StrToIntAcceptsThePlatformForms) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"0", 0},
               {"  42", 42},
               {"-17", -17},
               {"+5", 5},
               {"007", 7},
               {"$FF", 255},
               {"$ff", 255},
               {"0x1f", 31},
               {"0X1F", 31},
               {"-$10", -16},
               {"2147483647", 2147483647},
               {"-2147483648", std::numeric_limits<int32_t>::min()},
               {"$7FFFFFFF", 2147483647},
               {"$FFFFFFFF", -1}};
  for (auto [text, value] : cases) {
    EXPECT_EQ(StrToInt(text), value) << text;
    int32_t parsed = 0;
    EXPECT_TRUE(TryStrToInt(text, parsed)) << text;
    EXPECT_EQ(parsed, value) << text;
  }
}

TEST(SysStringsTest, MalformedOrOverflowingIntegersRaiseThePlatformText) {
  const char* cases[] = {"",    " ",          "abc",         "12a",        "12 ",
                         "1 2", "-",          "$",           "0x",         "$G",
                         "1.5", "2147483648", "-2147483649", "$100000000", "99999999999999999999",
                         "--1", "0x-1"};
  for (const char* text : cases) {
    try {
      StrToInt(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + std::string(text) + "' is not a valid integer value");
    }
    int32_t untouched = 99;
    EXPECT_FALSE(TryStrToInt(text, untouched)) << text;
    EXPECT_EQ(untouched, 99);
    EXPECT_EQ(StrToIntDef(text, -5), -5) << text;
  }
}

TEST(SysStringsTest, StrToInt64CoversTheWholeRange) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64(" 4294967296"), 4294967296LL);
  EXPECT_EQ(StrToInt64Def("9223372036854775808", 3), 3);
  EXPECT_THROW(StrToInt64("-9223372036854775809"), EConvertError);
  EXPECT_THROW(StrToInt64("$10000000000000000"), EConvertError);
  int64_t value = 0;
  EXPECT_TRUE(TryStrToInt64("-0x10", value));
  EXPECT_EQ(value, -16);
}

TEST(SysStringsTest, StringReplaceHonoursItsFlags) {
  const struct {
    const char* s;
    const char* from;
    const char* to;
    unsigned flags;
    const char* result;
  } cases[] = {{"aXbXc", "X", "-", 0, "a-bXc"},
               {"aXbXc", "X", "-", rfReplaceAll, "a-b-c"},
               {"aXbxc", "x", "--", rfReplaceAll, "aXb--c"},
               {"aXbxc", "x", "", rfReplaceAll | rfIgnoreCase, "abc"},
               {"A\xC7\xC3O a\xE7\xE3o", "\xE7\xE3o", "x", rfReplaceAll | rfIgnoreCase, "Ax ax"},
               {"aaa", "aa", "b", rfReplaceAll, "ba"},
               {"abc", "", "x", rfReplaceAll, "abc"},
               {"ab", "abc", "x", rfReplaceAll, "ab"}};
  for (const auto& c : cases)
    EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.result) << c.s << " " << c.from;
}

TEST(SysStringsTest, PosAndStringOfChar) {
  EXPECT_EQ(Pos("b", "abcb"), 2u);
  EXPECT_EQ(Pos("abcb", "abcb"), 1u);
  EXPECT_EQ(Pos("x", "abc"), 0u);
  EXPECT_EQ(Pos("", "abc"), 0u);
  EXPECT_EQ(StringOfChar('0', 3), "000");
  EXPECT_EQ(StringOfChar('0', 0), "");
  EXPECT_EQ(StringOfChar('0', -4), "");
}

TEST(SysStringsTest, QuotingDoublesTheQuoteAndDequotingUndoesIt) {
  EXPECT_EQ(QuotedStr("It's"), "'It''s'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
  const struct {
    const char* s;
    const char* result;
  } cases[] = {{"'It''s' rest", "It's"}, {"''", ""},         {"''''", "'"},
               {"'open", "open"},        {"plain", "plain"}, {"", ""}};
  for (auto [s, result] : cases) EXPECT_EQ(AnsiDequotedStr(s, '\''), result) << s;
  EXPECT_EQ(AnsiDequotedStr(AnsiQuotedStr("x\"\"y", '"'), '"'), "x\"\"y");
}

}  // namespace
