// Code page tables, best fits, UTF-8 damage handling, case folding and collation of ANSI text.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

namespace {

std::string CpByte(int c) { return std::string(1, char(c)); }

TEST(CodePagesTest, PortugueseLettersRoundTripThroughOem850) {
  const struct {
    int ansi, oem;
  } letters[] = {{0xE1, 0xA0}, {0xE0, 0x85}, {0xE2, 0x83}, {0xE3, 0xC6}, {0xE9, 0x82}, {0xEA, 0x88},
                 {0xED, 0xA1}, {0xF3, 0xA2}, {0xF4, 0x93}, {0xF5, 0xE4}, {0xFA, 0xA3}, {0xFC, 0x81},
                 {0xE7, 0x87}, {0xC1, 0xB5}, {0xC0, 0xB7}, {0xC2, 0xB6}, {0xC3, 0xC7}, {0xC9, 0x90},
                 {0xCA, 0xD2}, {0xCD, 0xD6}, {0xD3, 0xE0}, {0xD4, 0xE2}, {0xD5, 0xE5}, {0xDA, 0xE9},
                 {0xDC, 0x9A}, {0xC7, 0x80}};
  for (auto [ansi, oem] : letters) {
    EXPECT_EQ(CharToOem(CpByte(ansi)), CpByte(oem)) << std::hex << ansi;
    EXPECT_EQ(OemToChar(CpByte(oem)), CpByte(ansi)) << std::hex << oem;
  }
}

TEST(CodePagesTest, EveryAnsiCharacterThat850HoldsRoundTrips) {
  for (int c = 0; c < 256; ++c) {
    if (c >= 0x80 && c < 0xA0 && c != 0x83) continue;
    EXPECT_EQ(OemToChar(CharToOem(CpByte(c))), CpByte(c)) << std::hex << c;
  }
}

TEST(CodePagesTest, AnsiCharacters850LacksTakeTheirBestFit) {
  const struct {
    int ansi;
    char oem;
  } cases[] = {{0x93, '"'},    {0x94, '"'}, {0x84, '"'}, {0x91, '\''}, {0x92, '\''}, {0x82, '\''},
               {0x96, '-'},    {0x97, '-'}, {0x85, '.'}, {0x8B, '<'},  {0x9B, '>'},  {0x8A, 'S'},
               {0x9A, 's'},    {0x8E, 'Z'}, {0x9E, 'z'}, {0x8C, 'O'},  {0x9C, 'o'},  {0x9F, 'Y'},
               {0x95, '\xFA'}, {0x80, '?'}, {0x86, '?'}, {0x99, '?'},  {0x81, '?'},  {0x9D, '?'}};
  for (auto [ansi, oem] : cases) EXPECT_EQ(CharToOem(CpByte(ansi)), std::string(1, oem)) << ansi;
  EXPECT_EQ(CharToOem("\x93Ol\xE1\x94 \x96 \x80"), "\"Ol\xA0\" - ?");
}

TEST(CodePagesTest, OemCharactersWithoutAnsiFormAreDrawnWithAscii) {
  const struct {
    int oem;
    char ansi;
  } cases[] = {{0xC4, '-'}, {0xCD, '-'}, {0xB3, '|'}, {0xBA, '|'}, {0xDA, '+'},
               {0xBF, '+'}, {0xC5, '+'}, {0xCE, '+'}, {0xB9, '+'}, {0xB0, '?'},
               {0xDB, '?'}, {0xFE, '?'}, {0xD5, 'i'}, {0xF2, '_'}};
  for (auto [oem, ansi] : cases) EXPECT_EQ(OemToChar(CpByte(oem)), std::string(1, ansi)) << oem;
  EXPECT_EQ(OemToChar("\xDA\xC4\xC4\xBF\n\xB3\x87\xB3"), "+--+\n|\xE7|");
}

TEST(CodePagesTest, AnsiSurvivesWideAndUtf8RoundTrips) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += char(c);
  EXPECT_EQ(WideToAnsi(AnsiToWide(all)), all);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
  EXPECT_EQ(AnsiToUtf8("a\xE7\xE3o \x80"), "a\xC3\xA7\xC3\xA3o \xE2\x82\xAC");
  EXPECT_EQ(AnsiToWide("\x80\x81\x9F"), u"\u20AC\u0081\u0178");
  EXPECT_EQ(AnsiCharToWide(0x93), u'\u201C');
}

TEST(CodePagesTest, CharactersOutside1252BecomeOneQuestionMark) {
  EXPECT_EQ(WideToAnsi(u"a\u4E2Db\U0001F600c"), "a?b?c");
  EXPECT_EQ(Utf8ToAnsi("a\xE4\xB8\xAD"
                       "b\xF0\x9F\x98\x80"
                       "c"),
            "a?b?c");
  EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80"), u"\U0001F600");
  EXPECT_EQ(WideToUtf8(u"\U0001F600\u00E9"), "\xF0\x9F\x98\x80\xC3\xA9");
}

TEST(CodePagesTest, DamagedUtf8DecodesAsReplacementCharacters) {
  const struct {
    const char* utf8;
    const char* ansi;
  } cases[] = {
      {"\xC3", "?"},  // truncated at the end
      {"\xE2\x82"
       "x",
       "?x"},                        // truncated sequence consumed as one character
      {"\xC0\xAF", "??"},            // overlong form
      {"\xED\xA0\x80", "???"},       // encoded surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"\xFF"
       "a\x80",
       "?a?"},                              // bytes that never start a sequence
      {"\xE2\x82\xAC\xC3\xA9", "\x80\xE9"}  // valid input for contrast
  };
  for (auto [utf8, ansi] : cases) EXPECT_EQ(Utf8ToAnsi(utf8), ansi) << utf8;
  EXPECT_EQ(Utf8ToWide("\xC3x"), u"\uFFFDx");
  EXPECT_EQ(WideToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

TEST(CodePagesTest, NamedEncodingsConvertToAnsi) {
  const struct {
    const char* encoding;
    std::string bytes;
    std::string ansi;
  } cases[] = {{"UTF-8", "a\xC3\xA7\xE2\x82\xAC", "a\xE7\x80"},
               {"utf8", "\xC3\xA3", "\xE3"},
               {"ISO-8859-1", "\xE7\x80", "\xE7\x80"},
               {"latin1", "\xE9", "\xE9"},
               {"Windows-1252", "\x93x\x94", "\x93x\x94"},
               {"IBM850", "\x87\xC6o", "\xE7\xE3o"},
               {"cp850", "\xC4", "-"},
               {"US-ASCII", "a\xE7z", "a?z"}};
  for (const auto& c : cases) {
    std::string ansi = "old";
    EXPECT_TRUE(EncodingToAnsi(c.bytes, c.encoding, ansi)) << c.encoding;
    EXPECT_EQ(ansi, c.ansi) << c.encoding;
  }
  std::string untouched = "kept";
  EXPECT_FALSE(EncodingToAnsi("x", "EBCDIC-037", untouched));
  EXPECT_EQ(untouched, "kept");
}

TEST(CodePagesTest, AnsiCaseFoldsAsTheCodePage) {
  std::vector<std::pair<int, int>> pairs = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
  for (int c = 'a'; c <= 'z'; ++c) pairs.push_back({c, c - 0x20});
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7) pairs.push_back({c, c - 0x20});
  std::vector<int> upperOf(256), lowerOf(256);
  for (int c = 0; c < 256; ++c) upperOf[c] = lowerOf[c] = c;
  for (auto [lower, upper] : pairs) {
    upperOf[lower] = upper;
    lowerOf[upper] = lower;
  }
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ((unsigned char)AnsiUpperChar(char(c)), upperOf[c]) << std::hex << c;
    EXPECT_EQ((unsigned char)AnsiLowerChar(char(c)), lowerOf[c]) << std::hex << c;
  }
  EXPECT_EQ(AnsiUpperCase("a\xE7\xE3o \xDF\xB5\xF7"), "A\xC7\xC3O \xDF\xB5\xF7");
  EXPECT_EQ(AnsiLowerCase("JOS\xC9 \x8A\x9F\xD7"), "jos\xE9 \x9A\xFF\xD7");
}

TEST(CodePagesTest, CollationSortsAccentedLettersBesideTheirBase) {
  const std::vector<std::string> sorted = {"",
                                           "1",
                                           "_a",
                                           "a",
                                           "A",
                                           "\xE1",
                                           "\xC1",
                                           "ab",
                                           "c",
                                           "\xE7",
                                           "\xC7",
                                           "d",
                                           "e",
                                           "E",
                                           "\xE9",
                                           "\xC9",
                                           "\xEA",
                                           "\xE9"
                                           "e",
                                           "ef",
                                           "f",
                                           "jos\xE9",
                                           "Jos\xE9",
                                           "josu\xE9",
                                           "o",
                                           "\x9C",
                                           "\xF5",
                                           "p",
                                           "\x80"};
  std::vector<std::string> shuffled = sorted;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  std::sort(shuffled.begin(), shuffled.end(),
            [](const std::string& a, const std::string& b) { return AnsiCompareStr(a, b) < 0; });
  EXPECT_EQ(shuffled, sorted);
  for (size_t i = 0; i + 1 < sorted.size(); ++i) {
    EXPECT_GT(AnsiCompareStr(sorted[i + 1], sorted[i]), 0) << sorted[i + 1];
    EXPECT_EQ(AnsiCompareStr(sorted[i], sorted[i]), 0);
  }
}

TEST(CodePagesTest, CompareTextIgnoresCaseButNotAccents) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {{"A\xC7\xC3O", "a\xE7\xE3o", 0},
               {"\xC9", "\xE9", 0},
               {"\x9F", "\xFF", 0},
               {"e", "\xE9", -1},
               {"\xE9", "f", -1},
               {"acao", "a\xE7\xE3o", -1},
               {"ABC", "abd", -1},
               {"abc", "AB", 1},
               {"_", "a", -1},
               // Texts sharing a long start, which is skipped several bytes at a time: the
               // first difference decides even when it is far in, and one of case only is
               // passed over for a later one of letters.
               {"customer number 10", "Customer Number 9", -1},
               {"line ABCDEFGHij", "line abcdefghIK", -1},
               {"ABCDEFGH2", "abcdefgh1", 1},
               {"report \xC9t\xC9 2026", "report \xE9t\xE9 2026", 0},
               {"report \xE9t\xE9 2026", "report ete 2026", 1}};
  for (auto [a, b, sign] : cases) {
    int d = AnsiCompareText(a, b);
    EXPECT_EQ((d > 0) - (d < 0), sign) << a << " " << b;
    EXPECT_EQ(AnsiSameText(a, b), sign == 0) << a << " " << b;
  }
}

TEST(CodePagesTest, NumberedCodePagesReplaceWhatTheyCannotHold) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 850u);
  const struct {
    unsigned CodePage;
    std::string Bytes;
    std::u16string Wide;
  } cases[] = {
      {CP_ACP, "\x80\x81", u"\u20AC\u0081"},
      {CP_OEMCP, "\x87\xC9", u"\u00E7\u2554"},
      {1251, "\xCF\xF0\xE8", u"\u041F\u0440\u0438"},
      {1253, "\xC1\xAA", u"\u0391\uFFFD"},     // 0xAA is undefined in Greek
      {932, "\x82\xA0\x82", u"\u3042\uFFFD"},  // a lead byte cut off by the end
      {949, "\xB0\xA1", u"\uAC00"},
      {CP_MACCP, "\x8A", u"\u00E4"},
  };
  for (const auto& c : cases) EXPECT_EQ(CodePageToWide(c.CodePage, c.Bytes), c.Wide) << c.CodePage;
  EXPECT_EQ(WideToCodePage(1251, u"\u041F\u00E9\U0001F600x"), "\xCF??x");
  EXPECT_EQ(WideToCodePage(850, u"\u00E7\u20AC"), "\x87?");
  EXPECT_FALSE(IsValidCodePage(1200));
  EXPECT_THROW(CodePageToWide(1200, "a"), EConvertError);
  unsigned page = 0;
  EXPECT_TRUE(CharsetCodePage(222, page));
  EXPECT_EQ(page, 874u);
  EXPECT_FALSE(CharsetCodePage(77, page));
}

}  // namespace
