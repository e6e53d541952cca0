// Float and currency text: the format-string language, the five float formats, text to
// number with its error text, and the two rounding rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "support/RaisedMessage.h"

namespace formatfloat_test {

const TFormatSettings kBrazil = BrazilianFormatSettings();
const TFormatSettings kInvariant = InvariantFormatSettings();

TEST(FormatFloatTest, FormatStringLanguageWithBrazilianSettings) {
  const struct {
    const char* format;
    double value;
    const char* expected;
  } cases[] = {
      {"#,##0.00", 1234.565, "1.234,57"},
      {"0.00", 2.675, "2,68"},
      {"0.00", 1.005, "1,01"},
      {"0", 2.5, "3"},
      {"0.0", -0.05, "-0,1"},
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"#,##0.00", -1234.5, "-1.234,50"},
      {"#,##0", 999999.5, "1.000.000"},
      {"0,000.00", 1234.5, "1.234,50"},
      {"0.00,", 1234.5, "1234,50"},
      {"#,##0.00", 0.5, "0,50"},
      {"#.##", 0.5, ",5"},
      {"#.##", 0, ""},
      {".00", 12.5, "12,50"},
      {"0.0#", 5, "5,0"},
      {"0.0#", 5.256, "5,26"},
      {"0.#", 5, "5"},
      {"000", 5, "005"},
      {"00-00", 1234, "12-34"},
      {"00-00", 123456, "1234-56"},
      {"0.0.0", 1.25, "1,25"},
      {"0%", 5, "5%"},
      {"\"R$ \"#,##0.00", -5, "-R$ 5,00"},
      {"'abc'0", 5, "abc5"},
      {"\"a;b\"0", 5, "a;b5"},
      {"'E+0'0", 5, "E+05"},
      {"", 1234.5, "1234,5"},
      {"0.00", 1e20, "1E20"},
      {"#,##0", 1e17, "100.000.000.000.000.000"},
      {"#,##0", 1e18, "1E18"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.format, c.value, kBrazil), c.expected) << c.format << " " << c.value;
}

TEST(FormatFloatTest, SectionsChooseBySignAndZero) {
  const struct {
    const char* format;
    double value;
    const char* expected;
  } cases[] = {
      {"#,##0.00;(#,##0.00)", -1234.5, "(1.234,50)"},
      {"#,##0.00;(#,##0.00)", 1234.5, "1.234,50"},
      {"0.00;(0.00);\"zero\"", 0, "zero"},
      {"0.00;(0.00);\"zero\"", -0.0, "zero"},
      {"0.00;;\"zero\"", -5, "-5,00"},
      {"0.00;", -5, "-5,00"},
      {"0.00;(0.00);", 0, "0,00"},
      {"0;\"neg\"", -3, "neg"},
      {"\"P\";\"N\";\"Z\";\"ignored\"", -1, "N"},
      // A value that rounds to nothing is zero: the zero section, else the positive one and
      // never "-0,00".
      {"0.00;(0.00);\"zero\"", -0.001, "zero"},
      {"0.00;(0.00);\"zero\"", 0.004, "zero"},
      {"0.00;(0.00)", -0.001, "0,00"},
      {"0.00", -0.001, "0,00"},
      {"0.0000;(0.00)", -0.001, "0,0000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.format, c.value, kBrazil), c.expected) << c.format << " " << c.value;
}

TEST(FormatFloatTest, ScientificFormats) {
  const struct {
    const char* format;
    double value;
    const char* expected;
  } cases[] = {
      {"0.00E+00", 1234.5, "1,23E+03"},      {"0.00E-00", 1234.5, "1,23E03"},
      {"0.00E-00", 0.0012345, "1,23E-03"},   {"0.00e+00", 0.0012355, "1,24e-03"},
      {"#.##E+0", 0.000123, "1,23E-4"},      {"00.0E+0", 1234, "12,3E+2"},
      {"0.000E+000", -12345, "-1,235E+004"}, {"0.00E+00", 0, "0,00E+00"},
      {"0.0E+000000", 5e100, "5,0E+0100"},   {"0.00E+00 \"kg\"", 9.999, "1,00E+01 kg"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.format, c.value, kBrazil), c.expected) << c.format << " " << c.value;
}

TEST(FormatFloatTest, SettingsAndSpecialValues) {
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.565, kInvariant), "1,234.57");
  TFormatSettings noGrouping = kBrazil;
  noGrouping.ThousandSeparator = '\0';
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, noGrouping), "1234,50");
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(FormatFloat("0.00", std::nan(""), kBrazil), "NAN");
  EXPECT_EQ(FormatFloat("0.00", inf, kBrazil), "INF");
  EXPECT_EQ(FloatToStr(-inf, kBrazil), "-INF");
  EXPECT_EQ(FloatToStrF(std::nan(""), ffFixed, 15, 2, kBrazil), "NAN");
}

TEST(FormatFloatTest, FormatCurrUsesTheExactScaledValue) {
  const struct {
    const char* format;
    int64_t raw;
    const char* expected;
  } cases[] = {
      {"#,##0.00", 12345650, "1.234,57"},
      {"#,##0.00", 12345649, "1.234,56"},
      {"0.0000", -1, "-0,0001"},
      {"0.00", -49, "0,00"},
      {"0.00;(0.00);\"zero\"", -49, "zero"},
      {"", 123456789, "12345,6789"},
      {"#,##0.0000", INT64_MAX, "922.337.203.685.477,5807"},
      {"#,##0.0000", INT64_MIN, "-922.337.203.685.477,5808"},
      {"0", INT64_MIN, "-922337203685478"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatCurr(c.format, Currency::FromRaw(c.raw), kBrazil), c.expected) << c.format;
}

TEST(FormatFloatTest, FloatToStrTakesFifteenSignificantDigits) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {1234.5, "1234,5"},
      {0.1 + 0.2, "0,3"},
      {2.0 / 3, "0,666666666666667"},
      {-2.5, "-2,5"},
      {0, "0"},
      {-0.0, "0"},
      {123456789012345, "123456789012345"},
      {1e15, "1E15"},
      {1.5e300, "1,5E300"},
      {0.0001, "0,0001"},
      {0.00001, "1E-5"},
      {-1.25e-10, "-1,25E-10"},
      {12345678901234.5, "12345678901234,5"},
      {999999999999999.9, "1E15"},
      // Amounts with few decimals take a shorter way to the same digits than the others.
      {38.5, "38,5"},
      {1234567.891, "1234567,891"},
      {0.000001, "1E-6"},
      {99999999999999.95, "100000000000000"},
      {5e-324, "4,94065645841247E-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value, kBrazil), c.expected) << c.value;
}

TEST(FormatFloatTest, FloatToStrFFormats) {
  const struct {
    double value;
    TFloatFormat format;
    int precision, digits;
    const char* expected;
  } cases[] = {
      {1234.5, ffExponent, 15, 3, "1,23450000000000E+003"},
      {-0.000123456, ffExponent, 4, 2, "-1,235E-04"},
      {0, ffExponent, 3, 2, "0,00E+00"},
      {1234.5, ffFixed, 15, 2, "1234,50"},
      {-0.001, ffFixed, 15, 2, "0,00"},
      {0.125, ffFixed, 15, 2, "0,13"},
      {1e20, ffFixed, 15, 2, "1E20"},
      {1234567.891, ffNumber, 15, 2, "1.234.567,89"},
      {-1234567.891, ffNumber, 15, 0, "-1.234.568"},
      {1234.5, ffCurrency, 15, 2, "R$ 1.234,50"},
      {-1234.5, ffCurrency, 15, 2, "-R$ 1.234,50"},
      {1e20, ffGeneral, 15, 3, "1E020"},
      {0.5, ffGeneral, 1, 0, "0,5"},
      {1234.5, ffGeneral, 2, 0, "1,2E3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, kBrazil), c.expected)
        << c.value << " format " << c.format;
}

TEST(FormatFloatTest, CurrToStrAndTheSixteenNegativeLayouts) {
  EXPECT_EQ(CurrToStr(Currency::FromRaw(12345), kBrazil), "1,2345");
  EXPECT_EQ(CurrToStr(Currency(100), kBrazil), "100");
  EXPECT_EQ(CurrToStr(Currency::FromRaw(-5000), kBrazil), "-0,5");
  EXPECT_EQ(CurrToStr(Currency::FromRaw(1), kBrazil), "0,0001");
  EXPECT_EQ(CurrToStrF(Currency::FromRaw(12345678), ffCurrency, 2, kBrazil), "R$ 1.234,57");
  EXPECT_EQ(CurrToStrF(Currency::FromRaw(12345678), ffFixed, 6, kBrazil), "1234,567800");
  EXPECT_EQ(CurrToStrF(Currency::FromRaw(12345), ffExponent, 3, kBrazil), "1,2345E+000");

  const char* negative[16] = {"($1,50)", "-$1,50",  "$-1,50",   "$1,50-",  "(1,50$)", "-1,50$",
                              "1,50-$",  "1,50$-",  "-1,50 $",  "-$ 1,50", "1,50 $-", "$ 1,50-",
                              "$ -1,50", "1,50- $", "($ 1,50)", "(1,50 $)"};
  const char* positive[4] = {"$1,50", "1,50$", "$ 1,50", "1,50 $"};
  TFormatSettings s = kBrazil;
  s.CurrencyString = "$";
  for (int layout = 0; layout < 16; ++layout) {
    s.NegCurrFormat = (unsigned char)layout;
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(-15000), ffCurrency, 2, s), negative[layout]) << layout;
  }
  for (int layout = 0; layout < 4; ++layout) {
    s.CurrencyFormat = (unsigned char)layout;
    EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, 2, s), positive[layout]) << layout;
  }
  s.NegCurrFormat = 200;
  EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2, s), "($1,50)");
}

TEST(FormatFloatTest, StrToFloatAcceptsThePlatformsSyntax) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"1234,5", 1234.5},     {"  -1,5e3  ", -1500},
      {"+,5", 0.5},           {"5,", 5},
      {"1E-400", 0},          {"0012,50", 12.5},
      {"1,5E+2", 150},        {"-0", 0},
      {"4,9e-324", 4.9e-324}, {"0,000000000000000000000001e24", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToFloat(c.text, kBrazil), c.expected) << c.text;
  EXPECT_EQ(StrToFloat("1.5", kInvariant), 1.5);
  EXPECT_EQ(StrToFloatDef("x", 7, kBrazil), 7);
  double untouched = 3;
  EXPECT_FALSE(TryStrToFloat("1e", untouched, kBrazil));
  EXPECT_EQ(untouched, 3);
}

TEST(FormatFloatTest, MalformedNumbersRaiseTheConversionError) {
  const char* texts[] = {"1.5", "",      "   ", "abc", "1e",   "1,2,3", "1e400",
                         "- 1", "1 000", ",",   "1e+", "0x10", "1,5R$", "INF"};
  for (const char* text : texts) {
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToFloat(text, kBrazil); }),
              std::string("'") + text + "' is not a valid floating point value");
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToCurr(text, kBrazil); }),
              std::string("'") + text + "' is not a valid floating point value");
  }
}

TEST(FormatFloatTest, StrToCurrIsExactAndRoundsHalfToEven) {
  const struct {
    const char* text;
    int64_t raw;
  } cases[] = {
      {"1234,5678", 12345678},
      {"1234,56785", 12345678},
      {"1234,56775", 12345678},
      {"1234,567850001", 12345679},
      {"0,00015", 2},
      {"-0,00015", -2},
      {"1e-5", 0},
      {"1,5e2", 1500000},
      {"-922337203685477,5808", INT64_MIN},
      {"922337203685477,5807", INT64_MAX},
      {"0,1", 1000},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToCurr(c.text, kBrazil).Raw(), c.raw) << c.text;
  Currency result;
  EXPECT_FALSE(TryStrToCurr("922337203685477,5808", result, kBrazil));
  EXPECT_FALSE(TryStrToCurr("1e15", result, kBrazil));
  EXPECT_FALSE(TryStrToCurr("1e100000000000", result, kBrazil));
  EXPECT_TRUE(TryStrToCurr("0e100000000000", result, kBrazil));
  EXPECT_EQ(result.Raw(), 0);
}

TEST(FormatFloatTest, RoundIsBankersAndTruncGoesTowardZero) {
  const struct {
    double value;
    int64_t rounded, truncated;
  } cases[] = {
      {2.5, 2, 2},
      {-2.5, -2, -2},
      {3.5, 4, 3},
      {-3.5, -4, -3},
      {0.5, 0, 0},
      {1.5, 2, 1},
      {2.4999, 2, 2},
      {2.5000001, 3, 2},
      {-0.6, -1, 0},
      {-2.7, -3, -2},
      {-9223372036854775808.0, INT64_MIN, INT64_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.value), c.rounded) << c.value;
    EXPECT_EQ(Trunc(c.value), c.truncated) << c.value;
  }
  for (double bad :
       {9223372036854775808.0, -1e19, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(MessageOf<EOverflow>([&] { Round(bad); }), "Floating point overflow") << bad;
    EXPECT_EQ(MessageOf<EOverflow>([&] { Trunc(bad); }), "Floating point overflow") << bad;
  }
}

}  // namespace formatfloat_test
