// PDF syntax: reals trimmed and fixed as the exact value rounds, whatever the locale; literal and
// text strings, names and dates.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "platform/pdf/PdfSyntax.h"
#include "platform/rtl/DateTime.h"

namespace {

std::string Real(double value, int decimals = 4) {
  std::string text;
  pdf::AppendReal(text, value, decimals);
  return text;
}

// printf's rounding of the binary value, without a sign on zero.
std::string ExactFixed(double value, int decimals) {
  char text[340];
  const char* end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  std::string written(text, size_t(end - text));
  if (written[0] == '-' && written.find_first_not_of("0.", 1) == std::string::npos)
    written.erase(0, 1);
  return written;
}

TEST(PdfSyntax, RealsDropTrailingZerosAndNeverReadTheLocale) {
  // A locale with a decimal comma, where the machine has one, changes nothing.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");
  const struct {
    double Value;
    int Decimals;
    const char* Text;
  } cases[] = {{0, 4, "0"},
               {0.75, 4, "0.75"},
               {1.0 / 3, 4, "0.3333"},
               {-2.5, 4, "-2.5"},
               {10, 4, "10"},
               {595.5, 4, "595.5"},
               {2.0 / 3, 4, "0.6667"},
               {-0.00001, 4, "0"},
               {1610612735.25, 4, "1610612735.25"},
               {-0.0, 4, "0"},
               {0.0001, 4, "0.0001"},
               {-1234.5678, 4, "-1234.5678"},
               {1e-300, 4, "0"},
               {1e15 + 0.5, 4, "1000000000000000.5"},
               {2.0 / 3, 2, "0.67"},
               {-7.25, 0, "-7"},
               {std::nan(""), 4, "0"},
               {HUGE_VAL, 4, "0"}};
  for (const auto& c : cases) EXPECT_EQ(Real(c.Value, c.Decimals), c.Text) << c.Value;
  // Whole ten-thousandths take a shortcut; it writes what fixed-point formatting writes.
  for (int pixels = -3000; pixels <= 3000; ++pixels)
    for (double scale : {0.75, 0.3, 72.0 / 96, 1.0 / 3, 0.0001}) {
      const double value = pixels * scale;
      std::string expected = ExactFixed(value, 4);
      expected.erase(expected.find_last_not_of('0') + 1);
      if (expected.back() == '.') expected.pop_back();
      ASSERT_EQ(Real(value), expected) << pixels << " x " << scale;
    }
  std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(PdfSyntax, FixedNumbersKeepEveryPlaceAndNoNegativeZero) {
  const struct {
    double Value;
    const char* Text;
  } cases[] = {{0, "0.00"},        {-0.004, "0.00"},    {-0.0, "0.00"},         {0.75, "0.75"},
               {1.005, "1.00"},    {2.675, "2.67"},     {-3.5, "-3.50"},        {-0.006, "-0.01"},
               {841.89, "841.89"}, {1e6, "1000000.00"}, {std::nan(""), "0.00"}, {-HUGE_VAL, "0.00"},
               {5 / 255.0, "0.02"}};
  for (const auto& c : cases) EXPECT_EQ(pdf::Fixed(c.Value, 2), c.Text) << c.Value;
  EXPECT_EQ(pdf::Fixed(-0.00004, 4), "0.0000");
  EXPECT_EQ(pdf::Fixed(1.5, 1), "1.5");
}

// Fixed numbers are written on a quick path away from ties between two last places; every
// value, near a tie or not, reads as the exact rounding of its binary value would write it, and
// FixedUnits gives that very number.
TEST(PdfSyntax, FixedNumbersRoundAsTheExactValueDoes) {
  std::vector<double> values;
  // Ties and their neighbours: the hundredths and halves, pixels at 0.75 points, and steps apart.
  for (int k = -200000; k <= 200000; ++k) {
    const double tie = (k + 0.5) / 100;
    for (const double v : {tie, std::nextafter(tie, 1e9), std::nextafter(tie, -1e9), k / 1000.0,
                           k * 0.75 / 7, k * 0.0075})
      values.push_back(v);
  }
  // Magnitudes on both sides of the quick path's bound.
  for (double v = 1e-9; v < 1e12; v *= 1.37) {
    values.push_back(v);
    values.push_back(-v);
    values.push_back(v + 0.005);
  }
  for (const int decimals : {2, 3}) {
    for (const double v : values) {
      const std::string text = ExactFixed(v, decimals);
      ASSERT_EQ(pdf::Fixed(v, decimals), text) << std::hexfloat << v;
      std::string digits = text;
      digits.erase(digits.size() - size_t(decimals) - 1, 1);
      ASSERT_EQ(pdf::FixedUnits(v, decimals), std::stoll(digits)) << std::hexfloat << v;
    }
  }
}

TEST(PdfSyntax, StringsNamesAndDates) {
  struct TTextCase {
    std::string Text;
    std::string String;
    std::string Name;
  };
  for (const TTextCase& c : std::vector<TTextCase>{
           {"plain", "(plain)", "/plain"},
           {"a(b)c\\d", "(a\\(b\\)c\\\\d)", "/a#28b#29c\\d"},
           {"tab\there", "(tab\\011here)", "/tab#09here"},
           {"cr\r\nlf", "(cr\\015\\012lf)", "/cr#0D#0Alf"},
           {std::string("nul\0x\x7F\xFF", 7), std::string("(nul\\000x\\177\xFF)"),
            "/nul#00x#7F#FF"},
           {"a\xE7\xE3o", "(a\xE7\xE3o)", "/a#E7#E3o"},
           {"A B#/%[]<>{}", "(A B#/%[]<>{})", "/A#20B#23#2F#25#5B#5D#3C#3E#7B#7D"}}) {
    std::string name;
    pdf::AppendName(name, c.Text);
    EXPECT_EQ(pdf::LiteralString(c.Text), c.String);
    EXPECT_EQ(name, c.Name);
  }
  EXPECT_EQ(pdf::HexTextString(u""), "<FEFF>");
  EXPECT_EQ(pdf::HexTextString(u"A\u00E9\u20AC"), "<FEFF004100E920AC>");
  EXPECT_EQ(pdf::Utf16BEText(u"A\u20AC"), std::string("\xFE\xFF\x00\x41\x20\xAC", 6));
  EXPECT_EQ(pdf::Ref(12), "12 0 R");
  EXPECT_EQ(pdf::ObjectHeader(7), "7 0 obj");

  std::string date;
  // Days before 1899-12-30 are negative and carry their time of day as a subtracted fraction.
  pdf::AppendDate(date, EncodeDate(987, 6, 5) - EncodeTime(4, 3, 2, 999));
  EXPECT_EQ(date, "D:09870605040302");
}

}  // namespace
