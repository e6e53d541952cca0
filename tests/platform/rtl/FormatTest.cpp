// Format: each conversion with width, precision, "*" and index specifiers, argument kinds,
// and the two error texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace format_test {

const TFormatSettings kBrazil = BrazilianFormatSettings();

TEST(FormatTest, IntegerConversions) {
  const struct {
    const char* format;
    TVarRec arg;
    const char* expected;
  } cases[] = {
      {"%d", 42, "42"},
      {"%5d|", 42, "   42|"},
      {"%-5d|", 42, "42   |"},
      {"%.5d", -42, "-00042"},
      {"%8.5d", -42, "  -00042"},
      {"%1d", 12345, "12345"},
      {"%D", -7, "-7"},
      {"%d", INT64_MIN, "-9223372036854775808"},
      {"%u", -1, "4294967295"},
      {"%u", int64_t(-1), "18446744073709551615"},
      {"%x", 255, "FF"},
      {"%.4x", 255, "00FF"},
      {"%x", -1, "FFFFFFFF"},
      {"%x", int64_t(-1), "FFFFFFFFFFFFFFFF"},
      {"%d", 4000000000u, "4000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.format, {c.arg}, kBrazil), c.expected) << c.format;
}

TEST(FormatTest, FloatConversionsWithBrazilianSettings) {
  const struct {
    const char* format;
    TVarRec arg;
    const char* expected;
  } cases[] = {
      {"%8.2f", 3.14159, "    3,14"},
      {"%-8.2f|", 3.14159, "3,14    |"},
      {"%f", 2.675, "2,68"},
      {"%.0f", 2.5, "3"},
      {"%.3f", -0.0001, "0,000"},
      {"%e", 1234.5, "1,23450000000000E+003"},
      {"%.3e", -1234.5, "-1,23E+003"},
      {"%g", 1234.5, "1234,5"},
      {"%g", 1e20, "1E020"},
      {"%.3g", 0.00001234, "1,23E-005"},
      {"%n", 1234567.891, "1.234.567,89"},
      {"%.0n", 1234567.5, "1.234.568"},
      {"%m", 1234.5, "R$ 1.234,50"},
      {"%m", -1234.5, "-R$ 1.234,50"},
      {"%.0m", 1234.5, "R$ 1.235"},
      {"%.4f", Currency::FromRaw(12345678), "1234,5678"},
      {"%m", Currency::FromRaw(-12345650), "-R$ 1.234,57"},
      {"%.2f", Currency::FromRaw(INT64_MAX), "922337203685477,58"},
      {"%e", Currency::FromRaw(12345), "1,23450000000000E+000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.format, {c.arg}, kBrazil), c.expected) << c.format;
  EXPECT_EQ(Format("%.2f|%m", {3.14159, 1234.5}, InvariantFormatSettings()),
            "3.14|\xA4"
            "1,234.50");
}

TEST(FormatTest, StringConversions) {
  const std::u16string wide = u"a\u00E7\u00E3\u20AC";
  const std::string owned = "owned";
  EXPECT_EQ(Format("%s", {"abc"}, kBrazil), "abc");
  EXPECT_EQ(Format("%-10s|", {"abc"}, kBrazil), "abc       |");
  EXPECT_EQ(Format("%10s|", {"abc"}, kBrazil), "       abc|");
  EXPECT_EQ(Format("%.2s|", {"abcdef"}, kBrazil), "ab|");
  EXPECT_EQ(Format("%5.2s|", {"abcdef"}, kBrazil), "   ab|");
  EXPECT_EQ(Format("[%s]", {'x'}, kBrazil), "[x]");
  EXPECT_EQ(Format("%s", {wide}, kBrazil), "a\xE7\xE3\x80");
  EXPECT_EQ(Format("%s=%s", {owned, std::string_view("view")}, kBrazil), "owned=view");
  EXPECT_EQ(Format("100%% %s", {"ok"}, kBrazil), "100% ok");
  EXPECT_EQ(Format("no specifiers", {}, kBrazil), "no specifiers");
  EXPECT_EQ(Format(std::string_view("a\0b%s", 5), {"c"}, kBrazil), std::string("a\0bc", 4));
}

TEST(FormatTest, StarAndIndexSpecifiersTakeTheArgumentList) {
  EXPECT_EQ(Format("%*d|", {5, 42}, kBrazil), "   42|");
  EXPECT_EQ(Format("%-*d|", {4, 7}, kBrazil), "7   |");
  EXPECT_EQ(Format("%.*f", {3, 1.5}, kBrazil), "1,500");
  EXPECT_EQ(Format("%*.*f|", {8, 2, 3.14159}, kBrazil), "    3,14|");
  EXPECT_EQ(Format("%*d|", {-3, 7}, kBrazil), "7|");
  EXPECT_EQ(Format("%1:s %0:s %s", {"a", "b"}, kBrazil), "b a b");
  EXPECT_EQ(Format("%0:s-%0:s-%0:5s", {"x"}, kBrazil), "x-x-    x");
  EXPECT_EQ(Format("%1:-4d|%0:d", {1, 2}, kBrazil), "2   |1");
}

TEST(FormatTest, PointerShowsEveryHexDigitOfTheAddress) {
  int object = 0;
  const std::string text = Format("%p", {static_cast<const void*>(&object)}, kBrazil);
  EXPECT_EQ(text.size(), sizeof(void*) * 2);
  EXPECT_EQ(std::stoull(text, nullptr, 16), reinterpret_cast<uintptr_t>(&object));
  EXPECT_EQ(Format("%p", {static_cast<const void*>(nullptr)}, kBrazil),
            std::string(sizeof(void*) * 2, '0'));
}

TEST(FormatTest, MalformedFormatsAndWrongArgumentsGiveTheExactTexts) {
  const struct {
    std::string_view format;
    std::vector<TVarRec> args;
    const char* expected;
  } cases[] = {
      {"%d", {1.5}, "Format '%d' invalid or incompatible with argument"},
      {"Total: %f", {1}, "Format 'Total: %f' invalid or incompatible with argument"},
      {"%s", {42}, "Format '%s' invalid or incompatible with argument"},
      {"%d", {true}, "Format '%d' invalid or incompatible with argument"},
      {"%d", {'x'}, "Format '%d' invalid or incompatible with argument"},
      {"%p", {1}, "Format '%p' invalid or incompatible with argument"},
      {"%m", {"1"}, "Format '%m' invalid or incompatible with argument"},
      {"%k", {1}, "Format '%k' invalid or incompatible with argument"},
      {"abc%", {}, "Format 'abc%' invalid or incompatible with argument"},
      {"%5.", {1}, "Format '%5.' invalid or incompatible with argument"},
      {"%*d", {1.5, 2}, "Format '%*d' invalid or incompatible with argument"},
      {"%2000000000d", {1}, "Format '%2000000000d' invalid or incompatible with argument"},
      {"%*d", {int64_t(1) << 40, 2}, "Format '%*d' invalid or incompatible with argument"},
      {"%d %d", {1}, "No argument for format '%d %d'"},
      {"%2:d", {1, 2}, "No argument for format '%2:d'"},
      {"%*d", {5}, "No argument for format '%*d'"},
      {"%s", {}, "No argument for format '%s'"},
  };
  for (const auto& c : cases) {
    try {
      Format(c.format, std::span<const TVarRec>(c.args), kBrazil);
      ADD_FAILURE() << c.format << " raised nothing";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.expected);
    }
  }
}

TEST(FormatTest, DefaultSettingsAreBrazilian) {
  EXPECT_EQ(Format("%.2f %n", {1.5, 1234.5}), "1,50 1.234,50");
}

}  // namespace format_test
